// Runs one classification section of Black's reply ordering on one reply of
// a position read from FEN (Black to move), after the real call survey,
// cycle survey and reply preparation, and reports what the section did to
// the reply's two scores. A test may adjust the surveyed values first.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mate_search_setup.h"
#include "engine/ordering/black_reply_ordering_state.h"
#include "engine/ordering/reply_sections.h"

namespace replyprobe {

using TFullMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using TReducedMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;

struct TScoreChange {
    bool bJudged = false; // the reply reached the sections
    int coarse = 0;
    int fine = 0;
};

// The position with `plies` plies left (even: Black to move), pass mode 2 (no
// verdict) and the given SH_ mask.
struct TReplyProbe {
    matesearch::TSearchSetup setup;
    ordering::TOrderingCall call;

    TReplyProbe(const std::string& fen, int plies, DWORD heuristics = 0)
    {
        EXPECT_TRUE(setup.SetUp(fen, 10, 2)) << fen;
        setup.root.m_shPliesLeft = static_cast<WORD>(plies);
        setup.root.m_shPliesAtStart = static_cast<WORD>(plies + 1);
        setup.root.m_dwSpecialHeuristics = heuristics;
        setup.problem->m_shPlies = setup.problem->m_shStartPlies = static_cast<WORD>(plies + 1);
    }

    // Surveys, prepares the reply (coordinates) and runs the section of the
    // member on it; `adjust` may change the call's values before the section.
    template <class Member>
    TScoreChange Run(ordering::TSectionFlow (*section)(TChessboard&, ordering::TOrderingCall&, TMove*, int&),
                     const char* reply, const std::function<void(ordering::TOrderingCall&)>& adjust = {})
    {
        call = ordering::TOrderingCall();
        ordering::SurveyCall<Member>(setup.root, call);
        ordering::SurveyCycle<Member>(setup.root, call);
        return RunInCycle<Member>(section, reply, adjust);
    }

    // The same for a further reply of the cycle that Run surveyed: what the
    // earlier replies left in the cycle's values is kept.
    template <class Member>
    TScoreChange RunInCycle(ordering::TSectionFlow (*section)(TChessboard&, ordering::TOrderingCall&, TMove*, int&),
                            const char* reply, const std::function<void(ordering::TOrderingCall&)>& adjust = {})
    {
        TChessboard& position = setup.root;
        TMove moves[2] = {matesearch::ParseCoordinates(reply), {}};
        call.replyIndex = 0;
        int result = 0;
        TScoreChange change;
        if (ordering::PrepareReply<Member>(position, call, moves, result) != ordering::TReplyStep::Judge)
            return change;
        if (adjust)
            adjust(call);
        const int coarse = call.coarseScore, fine = call.fineScore;
        EXPECT_EQ(section(position, call, moves, result), ordering::TSectionFlow::Next) << reply;
        change.bJudged = true;
        change.coarse = call.coarseScore - coarse;
        change.fine = call.fineScore - fine;
        return change;
    }
};

} // namespace replyprobe

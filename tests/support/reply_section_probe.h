// One reply of Black's ordering taken through the real call survey, cycle
// survey and reply preparation, so that a classification section can be run
// on it alone and the changes of the reply's two scores read. TReplyProbe
// parses the reply and lets a test adjust the surveyed values first;
// TReplySectionProbe finds it among the legal replies and hands back the
// section's flow as well; ordering_probe::ProbeSection runs it on a position
// the test sets up itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "mate_search_setup.h"
#include "board/legality.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/black_replies/reply_sections.h"

namespace replyprobe {

using TFullMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using TReducedMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;
using TVerifyingFull = TFullMember;
using TNonVerifyingFull = ordering::TMemberKind<ordering::NoVerify, ordering::NoLog, ordering::Full>;
using TVerifyingReduced = TReducedMember;

// What a section did to the reply's scores (compared by the two changes).
struct TScoreChange {
    int coarse = 0;
    int fine = 0;
    bool bJudged = false; // the reply reached the sections
    friend bool operator==(const TScoreChange& a, const TScoreChange& b) { return a.coarse == b.coarse && a.fine == b.fine; }
};

inline std::string ToText(const TScoreChange& c)
{
    return "coarse " + std::to_string(c.coarse) + ", fine " + std::to_string(c.fine);
}

// The surveys of a call and of its first cycle, as the ordering makes them
// before it judges a reply (the position's mask is the call's full mask).
template <class Member>
void SurveyAsTheOrderingDoes(TChessboard& position, ordering::TOrderingCall& call)
{
    call.fullMask = position.m_dwSpecialHeuristics;
    call.fullParams = position.m_dwHeurParams;
    ordering::SurveyCall<Member>(position, call);
    ordering::SurveyCycle<Member>(position, call);
}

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
        SurveyAsTheOrderingDoes<Member>(setup.root, call);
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

template <class Member = TVerifyingFull>
struct TReplySectionProbe {
    matesearch::TSearchSetup setup;
    std::unique_ptr<ordering::TOrderingCall> call;
    TMove list[kMaxMoves] = {};
    int count = 0;
    std::int16_t coarseBefore = 0;
    std::int16_t fineBefore = 0;

    // Black to move with `plies` (even) left and the SH_ mask given, in pass
    // mode 2 (no verdict), so that every legal reply reaches the sections.
    bool SetUp(const char* fen, int plies, DWORD mask, int pliesAtStart = 0)
    {
        if (plies % 2 != 0 || !setup.SetUp(fen, plies / 2, 2))
            return false;
        TChessboard& root = setup.root;
        root.m_shPliesLeft = static_cast<WORD>(plies);
        root.m_shPliesAtStart = static_cast<WORD>(pliesAtStart != 0 ? pliesAtStart : plies);
        root.m_dwSpecialHeuristics = mask;
        root.m_dwHeurParams = ComputeHeurParams(root);
        setup.problem->m_shPlies = setup.problem->m_shStartPlies = root.m_shPliesAtStart;
        return !root.IsWhiteToMove();
    }

    TChessboard& Position() { return setup.root; }
    TSearchContext& Context() { return *setup.context; }
    TChessboard& Reply() { return *call->replyPosition; }

    // Surveys the call and the cycle and prepares the reply ("e7e5", "b2b1q");
    // true when it reaches the classification.
    bool Prepare(const char* text)
    {
        TChessboard& root = setup.root;
        count = GenerateLegalBlackMoves(root, list);
        const TMove wanted = matesearch::ParseCoordinates(text);
        int index = -1;
        for (int i = 0; i < count; ++i)
            if (IsSameMove(list[i], wanted))
                index = i;
        if (index < 0)
            return false;
        call = std::make_unique<ordering::TOrderingCall>();
        SurveyAsTheOrderingDoes<Member>(root, *call);
        call->replyIndex = index;
        int result = 0;
        if (ordering::PrepareReply<Member>(root, *call, list, result) != ordering::TReplyStep::Judge)
            return false;
        coarseBefore = call->coarseScore;
        fineBefore = call->fineScore;
        return true;
    }

    // Runs a section on the prepared reply: its flow and the score changes.
    template <class Section>
    std::pair<ordering::TSectionFlow, TScoreChange> Run(Section section)
    {
        int result = 0;
        const ordering::TSectionFlow flow = section(setup.root, *call, list, result);
        return {flow, TScoreChange{call->coarseScore - coarseBefore, call->fineScore - fineBefore}};
    }
};

} // namespace replyprobe

namespace ordering_probe {

using TFullVerifying = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using TReducedVerifying = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;

struct TScoreChange {
    bool bJudged = false; // the preparation handed the reply to the classification
    int coarse = 0;
    int fine = 0;
    ordering::TSectionFlow flow = ordering::TSectionFlow::Next;
};

// Prepares the reply (coordinates) of the position (Black to move), lets
// `adjust` change the call's values, and runs `section` on the reply.
template <class Member, class Section, class Adjust>
TScoreChange ProbeSection(TChessboard& position, const std::string& reply, Section section, Adjust adjust)
{
    ordering::TOrderingCall call;
    replyprobe::SurveyAsTheOrderingDoes<Member>(position, call);
    TMove moves[1] = {matesearch::ParseCoordinates(reply)};
    call.replyIndex = 0;
    int result = 0;
    TScoreChange change;
    if (ordering::PrepareReply<Member>(position, call, moves, result) != ordering::TReplyStep::Judge)
        return change;
    change.bJudged = true;
    adjust(call);
    const int coarse = call.coarseScore, fine = call.fineScore;
    change.flow = section(position, call, moves, result);
    change.coarse = call.coarseScore - coarse;
    change.fine = call.fineScore - fine;
    return change;
}

template <class Member, class Section>
TScoreChange ProbeSection(TChessboard& position, const std::string& reply, Section section)
{
    return ProbeSection<Member>(position, reply, section, [](ordering::TOrderingCall&) {});
}

// A problem whose root is the FEN's position with Black to move, `plies`
// left (even) at the given depth of the problem, pass mode 2 (no verdict) and
// the SH_ mask given.
inline bool SetUpBlackToMove(matesearch::TSearchSetup& setup, const std::string& fen, WORD plies, DWORD mask,
                             WORD pliesAtStart = 0)
{
    const WORD start = pliesAtStart != 0 ? pliesAtStart : static_cast<WORD>(plies + 1);
    if (!setup.SetUp(fen, (start + 1) / 2, 2, start))
        return false;
    setup.root.m_shPliesLeft = plies;
    setup.root.m_dwSpecialHeuristics = mask;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    return true;
}

} // namespace ordering_probe

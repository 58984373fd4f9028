// One reply of Black's ordering judged up to a section of the classification:
// the call and cycle surveys and the reply's preparation run as the ordering
// runs them, then the section alone, so that a test reads what that section
// changed in the reply's two scores.
#pragma once

#include <string>

#include "engine/ordering/black_reply_ordering_state.h"
#include "engine/ordering/reply_sections.h"
#include "support/mate_search_setup.h"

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
    ordering::TOrderingCall call({Member::bVerify, Member::bLog, Member::bReduced});
    ordering::SurveyCall(position, call);
    ordering::SurveyCycle(position, call);
    TMove moves[1] = {matesearch::ParseCoordinates(reply)};
    call.replyIndex = 0;
    int result = 0;
    TScoreChange change;
    if (ordering::PrepareReply(position, call, moves, result) != ordering::TReplyStep::Judge)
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

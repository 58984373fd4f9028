// One reply of Black's ordering taken through the real survey and reply
// preparation, so that a classification section can be run on it alone and
// the changes of the reply's two scores read.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "mate_search_setup.h"
#include "board/legality.h"
#include "engine/ordering/reply_sections.h"

namespace replyprobe {

using TVerifyingFull = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using TNonVerifyingFull = ordering::TMemberKind<ordering::NoVerify, ordering::NoLog, ordering::Full>;
using TVerifyingReduced = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;

struct TScoreChange {
    int coarse = 0;
    int fine = 0;
    friend bool operator==(const TScoreChange&, const TScoreChange&) = default;
};

inline std::string ToText(const TScoreChange& c)
{
    return "coarse " + std::to_string(c.coarse) + ", fine " + std::to_string(c.fine);
}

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
        call = std::make_unique<ordering::TOrderingCall>(
            ordering::TOrderingMember{Member::bVerify, Member::bLog, Member::bReduced});
        ordering::SurveyCall(root, *call);
        ordering::SurveyCycle(root, *call);
        call->replyIndex = index;
        int result = 0;
        if (ordering::PrepareReply(root, *call, list, result) != ordering::TReplyStep::Judge)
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

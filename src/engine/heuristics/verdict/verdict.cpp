// The verdict's frame: the three-moves pre-section, the in-check rule, one
// section per heuristic of the mask in a fixed order, then the rules for
// every mask. The plain verdict and its twin with reasons are this one
// template; only the twin writes the reason.
#include "engine/heuristics/verdict/verdict.h"

#include <bit>
#include <cstdint>
#include <iterator>

#include "board/check_evasion.h"
#include "board/check_info.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/white_king_room.h"
#include "engine/heuristics/verdict/keep_king_on_edge_section.h"
#include "engine/ordering/white_answers/white_check_answers.h"

namespace verdict {
namespace {

using TKind = TStepOutcome::TKind;

TStepOutcome KingsNearSection(TChessboard& p, TMove*) { return JudgeKingsNear(p); }
TStepOutcome KingNearCornerSection(TChessboard& p, TMove*) { return JudgeKingNearCorner(p); }
TStepOutcome CaptureKnightSection(TChessboard& p, TMove*) { return JudgeCaptureKnight(p); }
TStepOutcome SurroundedKingSection(TChessboard& p, TMove*) { return JudgeSurroundedKing(p); }
TStepOutcome KeyLineSection(TChessboard& p, TMove*) { return JudgeKeyLine(p); }
TStepOutcome KeyDiagonalSection(TChessboard& p, TMove*) { return JudgeKeyDiagonal(p); }
TStepOutcome QueenChecksSection(TChessboard& p, TMove*) { return JudgeDontLetBlackQueenCheckTwice(p); }
TStepOutcome LostFiguresSection(TChessboard& p, TMove* reply) { return JudgeDontLoseAnyFigures(p, reply); }
TStepOutcome KeyWhiteFigureSection(TChessboard& p, TMove*) { return JudgeKeyWhiteFigure(p); }
TStepOutcome ReductionSection(TChessboard& p, TMove*) { return JudgeReduction(p); }
TStepOutcome MainDiagonalSection(TChessboard& p, TMove*) { return JudgeDontLeaveMainDiagonal(p); }
TStepOutcome SeaSnakeSection(TChessboard& p, TMove*) { return JudgeSeaSnake(p); }
TStepOutcome SweepingRookSection(TChessboard& p, TMove*) { return JudgeSweepingWhiteRook(p); }
TStepOutcome OneColourSection(TChessboard& p, TMove*) { return JudgeOneColourPlay(p); }

bool Always(const TChessboard&) { return true; }
bool HasBlackPromoted(const TChessboard& p) { return PromotionCount(p) != 0; }
bool HasWhiteOfficer(const TChessboard& p)
{
    return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights != 0;
}
// The extended edge is left to the sweeping rook once Black has nothing but
// a newly promoted figure and White has a piece to mate with.
bool ShouldJudgeExtendedEdge(const TChessboard& p)
{
    return (p.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) == 0 || HasBlackFigureBesidesNewPromotion(p) ||
           !HasWhiteOfficer(p);
}
bool ShouldJudgeSurrounded(const TChessboard& p)
{
    return (p.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) == 0 || p.m_pSearchContext->m_forcedMateState.ForcedMateCustomMode() == 0;
}
bool IsReducible(const TChessboard& p) { return p.m_shPliesLeft >= 18 && p.m_nBlackPawns < 4; }
bool PlaysOneColour(const TChessboard& p) { return (p.m_byPlayBits & kOneColourModeMask) != 0; }

struct TSection {
    DWORD bits;
    bool (*applies)(const TChessboard&);
    TStepOutcome (*judge)(TChessboard&, TMove*);
};

// The fixed order of the sections.
constexpr TSection kSections[] = {
    {SH_SAVEQUEENROOK, Always, JudgeSaveQueenRook},
    {SH_DONTLETFIGUREUNBLOCK, Always, JudgeDontLetFigureUnblock},
    {SH_DONTLETPROMOTEDQUEENMOVE, HasBlackPromoted, JudgePromotedQueenMove},
    {SH_DONTLETPROMOTEDFIGUREMOVE, HasBlackPromoted, JudgePromotedFigureMove},
    {SH_KEYLINE, Always, KeyLineSection},
    {SH_KEYDIAGONAL, Always, KeyDiagonalSection},
    {SH_DONTLETBLACKQUEENCHECKTWICE, IsWhiteInCheck, QueenChecksSection},
    {SH_DONTLOSEANYFIGURES, Always, LostFiguresSection},
    {SH_AREKINGSNEAR, Always, KingsNearSection},
    {SH_KEEPKINGNEARCORNER, Always, KingNearCornerSection},
    {SH_KEEPKINGONTHEEDGE, Always, JudgeKeepKingOnTheEdge},
    {SH_KEEPKINGWITHINEXTEDGE, ShouldJudgeExtendedEdge, JudgeKeepKingWithinExtEdge},
    {SH_ASSERTBLACKKINGSURROUNDED, ShouldJudgeSurrounded, SurroundedKingSection},
    {SH_CAPTUREKNIGHT, Always, CaptureKnightSection},
    {SH_KEYWHITEFIGURE, Always, KeyWhiteFigureSection},
    {SH_ZUGZWANGTRIANGLES | SH_REDUCTIONTOGLOBREGPOS, IsReducible, ReductionSection},
    {SH_DONTLEAVEMAINDIAGONAL, Always, MainDiagonalSection},
    {SH_SEASNAKE, Always, SeaSnakeSection},
    {SH_SWEEPINGWHITEROOK, Always, SweepingRookSection},
    {SH_ONECOLORPLAYPOSSIBLE, PlaysOneColour, OneColourSection},
};
static_assert(std::size(kSections) == 20);

// Each heuristic bit enables at most one section: the sections a mask
// enables, as a set of section indices, are the union over its bits.
constexpr bool AreSectionBitsDisjoint()
{
    DWORD seen = 0;
    for (const TSection& section : kSections) {
        if ((seen & section.bits) != 0)
            return false;
        seen |= section.bits;
    }
    return true;
}
static_assert(AreSectionBitsDisjoint());

struct TSectionOfBit {
    BYTE index[32] = {};
    DWORD bits = 0;
};

constexpr TSectionOfBit MakeSectionOfBit()
{
    TSectionOfBit table;
    for (BYTE i = 0; i < std::size(kSections); ++i)
        for (int bit = 0; bit < 32; ++bit)
            if ((kSections[i].bits >> bit) & 1u) {
                table.index[bit] = i;
                table.bits |= DWORD{1} << bit;
            }
    return table;
}
constexpr TSectionOfBit kSectionOfBit = MakeSectionOfBit();

// The indices of the sections the mask enables, one bit each, so that
// walking the set from its lowest bit keeps the sections' fixed order.
std::uint32_t SectionsEnabledBy(DWORD mask)
{
    std::uint32_t sections = 0;
    for (DWORD bits = mask & kSectionOfBit.bits; bits != 0; bits &= bits - 1)
        sections |= std::uint32_t{1} << kSectionOfBit.index[std::countr_zero(bits)];
    return sections;
}

// The reason a firing section records: its bit (the reduction section, which
// either bit enables, records the reduction's).
std::int32_t SectionReason(const TSection& section, const TStepOutcome& outcome)
{
    if (outcome.reason != 0)
        return outcome.reason;
    const DWORD bits = section.bits == (SH_ZUGZWANGTRIANGLES | SH_REDUCTIONTOGLOBREGPOS) ? SH_REDUCTIONTOGLOBREGPOS
                                                                                          : section.bits;
    return static_cast<std::int32_t>(bits);
}

// White in check with nothing but a move of the king, which has none.
bool IsWhiteCheckmated(const TChessboard& p)
{
    return p.m_chWhiteKingChecker != NO_CHECKER && !CanWhiteKingMove(p) && !CanWhiteTakeOrBlockChecker(p);
}

// The verdict's answer and whether the twin records its reason.
struct TJudgement {
    TAnswer answer = kNotDoubtful;
    bool bRecord = false;
    std::int32_t reason = 0;
};

TJudgement JudgeSteps(TChessboard& position, TMove* reply)
{
    const DWORD mask = position.m_dwSpecialHeuristics;
    if ((mask & SH_3MOVESTOMATE) != 0) {
        const TStepOutcome pre = JudgeThreeMovesToMate(position);
        if (pre.kind == TKind::Fires)
            return {kDoubtful, true, static_cast<std::int32_t>(SH_3MOVESTOMATE)};
    }
    if (IsWhiteCheckmated(position))
        return {kRefuted, false, 0};

    bool bUndecided = false;
    if (mask != 0 && position.m_shPliesLeft != 0)
        for (std::uint32_t sections = SectionsEnabledBy(mask); sections != 0; sections &= sections - 1) {
            const TSection& section = kSections[std::countr_zero(sections)];
            if (!section.applies(position))
                continue;
            const TStepOutcome outcome = section.judge(position, reply);
            if (outcome.kind == TKind::Good)
                return {};
            if (outcome.kind == TKind::Fires)
                return {outcome.answer, true, SectionReason(section, outcome)};
            bUndecided |= outcome.bUndecided;
        }

    if (mask != 0 || position.m_shPliesAtStart >= 6) {
        const TStepOutcome rule = ApplyEveryMaskRules(position);
        if (rule.kind == TKind::Fires)
            return {rule.answer, true, rule.reason};
    }
    return {bUndecided ? kUndecided : kNotDoubtful};
}

} // namespace

TAnswer JudgeReply(TChessboard& position, TMove* reply, TReasonRecord record)
{
    TQ_CHECK(position.m_pSearchContext != nullptr && position.IsWhiteToMove());
    TQ_CHECK(position.m_shPliesLeft < TSearchContext::kPlyStackSize);
    TSearchContext& context = *position.m_pSearchContext;
    context.m_nesting.EnterVerdict();
    const TJudgement judgement = JudgeSteps(position, reply);
    context.m_nesting.LeaveVerdict();
    if (record == TReasonRecord::Record && judgement.bRecord)
        context.m_analysisLog.NoteDoubtfulReason(judgement.reason);
    return judgement.answer;
}

} // namespace verdict

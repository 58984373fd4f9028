// The forced-mate node members of level 5 ("#2"): the level's member table,
// the entries that pick a member by a slot's bytes, the candidate levels a
// level-5 node rises to (7 where it repeats, 6 where its grandparent does),
// and the quicker-mate test's mask of the three VerifyHeuristics values.
#include <gtest/gtest.h>

#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/search_results.h"
#include "support/ffm_level_cases.h"
#include "support/ffm_member_check.h"

namespace {

using ffmlevel::TEntryCase;
using ffmlevel::TQuickMaskCase;

constexpr TFFMVariant kMinusOneLogNoRegCap11{5, -1, true, false, true, 11};
constexpr TFFMVariant kMinusOneLogMain{5, -1, true, true, false, 9};
constexpr TFFMVariant kOneNoLogNoRegCap11{5, 1, false, false, true, 11};
constexpr TFFMVariant kOneNoLogMain{5, 1, false, true, false, 9};
constexpr TFFMVariant kZeroLogRegNoCap11{5, 0, true, true, false, 11};
constexpr TFFMVariant kZeroNoLogMain{5, 0, false, true, false, 9};

TEST(FFMLevel5Members, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    ffmlevel::ExpectEveryMemberOfTable(ffmcheck::LevelTableRows(5));
}

TEST(FFMLevel5Members, EntriesPickTheMemberTheSlotNames)
{
    const TEntryCase cases[] = {
        {{5, 255, 1, 0, 1, 11}, &kMinusOneLogNoRegCap11},
        {{5, 255, 1, 1, 0, 9}, &kMinusOneLogMain}, // the main member, none of the fourteen
        {{5, 1, 0, 0, 1, 11}, &kOneNoLogNoRegCap11},
        {{5, 1, 0, 0, 2, 11}, &kOneNoLogNoRegCap11}, // any byte but 0 is on
        {{5, 1, 0, 0, 255, 11}, &kOneNoLogNoRegCap11},
        {{5, 1, 0, 2, 0, 9}, &kOneNoLogMain},
        {{5, 1, 0, 255, 0, 9}, &kOneNoLogMain},
        {{5, 0, 7, 1, 0, 11}, &kZeroLogRegNoCap11},
        {{5, 0, 0, 1, 0, 9}, &kZeroNoLogMain},
        {{5, 1, 0, 1, 0, 10}, nullptr}, // no member of depth 10
        {{5, 0, 1, 0, 0, -11}, nullptr}, // the pre-stage depth is level 2's alone
        {{5, 2, 0, 1, 0, 9}, nullptr},
    };
    ffmlevel::ExpectEntriesPick(cases, std::size(cases));
}

TEST(FFMLevel5Members, AnUnknownDepthIsRefusedByTheEntryAndStartsNoWorker)
{
    ffmlevel::ExpectUnknownDepthsRefused(5);
}

TEST(FFMLevel5Members, CandidatesRiseToLevelsSevenAndSix) { ffmlevel::ExpectCandidateLevelsOf(5); }

// White's forces for the mask cases: a queen and a bishop (and pawns); a
// queen and a rook; a rook, two bishops and a knight with the kings three
// and two apart; two rooks and two knights; a rook and two knights.
constexpr const char* kQueenBishop = "4k3/8/8/8/8/8/PPP5/QB2K3 w - - 0 1";
constexpr const char* kQueenRook = "4k3/8/8/8/8/8/8/QR2K3 w - - 0 1";
constexpr const char* kRookThreeMinorsApart = "8/8/8/8/4k3/B6B/8/RN2K3 w - - 0 1";
constexpr const char* kRookThreeMinorsClose = "8/8/8/8/8/B3k2B/8/RN2K3 w - - 0 1";
constexpr const char* kTwoRooksTwoKnights = "4k3/8/8/8/8/8/8/RN2K1NR w - - 0 1";
constexpr const char* kRookTwoKnights = "4k3/8/8/8/8/8/8/RN2K1N1 w - - 0 1";

constexpr DWORD kFFM = SH_FINDFORCEDMATE;
constexpr DWORD kEdge = SH_KEEPKINGONTHEEDGE;
constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED;
constexpr DWORD kRook = SH_SWEEPINGWHITEROOK;

TEST(FFMLevel5Members, TheQuickerMateTestRunsUnderTheMaskOfItsVerifyHeuristics)
{
    const TQuickMaskCase cases[] = {
        // VerifyHeuristics -1: the strict edge heuristic becomes the
        // surrounded king for a queen and a bishop, and is loosened.
        {kQueenBishop, -1, kFFM | kEdge, false, true, kSurrounded, true},
        {kQueenRook, -1, kFFM | kEdge, false, true, kEdge, true},
        // Not strict: no queen, at most one rook, four forces, kings apart.
        {kRookThreeMinorsApart, -1, kFFM | kEdge, false, false, kSurrounded, false},
        {kRookThreeMinorsClose, -1, kFFM | kEdge, false, false, kEdge, false},
        {kTwoRooksTwoKnights, -1, kFFM | kEdge, false, false, kEdge, false},
        {kRookTwoKnights, -1, kFFM | kEdge, false, false, kEdge, false},
        // No edge heuristic: only SH_FINDFORCEDMATE goes, the strictness is left alone.
        {kQueenBishop, -1, kFFM | kRook, false, true, kRook, false},
        {kQueenBishop, -1, kFFM | kSurrounded, true, true, 0, false},
        // The custom flag drops the surrounded king first; the swap sets it again.
        {kQueenBishop, -1, kFFM | kEdge | kSurrounded, true, true, kSurrounded, true},
        // The swap keeps a surrounded-king bit the node had.
        {kQueenBishop, -1, kFFM | kEdge | kSurrounded, false, true, kSurrounded, true},
        {kRookThreeMinorsApart, -1, kFFM | kEdge | kSurrounded | kRook, false, false, kSurrounded | kRook, false},
        // VerifyHeuristics 0: no heuristic at all.
        {kQueenBishop, 0, kFFM | kEdge | kSurrounded | kRook, true, true, 0, false},
        {kRookThreeMinorsApart, 0, kFFM | kEdge, false, false, 0, false},
        // VerifyHeuristics 1: the strict edge heuristic stays as it is.
        {kQueenBishop, 1, kFFM | kEdge, false, true, kEdge, false},
        {kQueenBishop, 1, kFFM | kSurrounded, false, false, kSurrounded, false},
        {kQueenBishop, 1, kFFM | kSurrounded | kRook, true, false, kRook, false},
    };
    ffmlevel::ExpectQuickTestMasks(cases, std::size(cases));
}

} // namespace

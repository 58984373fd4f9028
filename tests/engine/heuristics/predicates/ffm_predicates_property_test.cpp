// The safe-move, safe-check, probe and FindForcedMate-choice predicates over
// some 3,000 legal positions of random games from every fixture position (the
// fixture positions themselves included): none changes the position it is
// asked about or the part of the search context's ply stack that holds the
// position's ancestors, and every answer stays in its range.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/position_walk.h"
#include "board/black_king_region.h"
#include "board/white_safe_moves.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/heuristics/selection/short_forced_mate_probe.h"
#include "engine/heuristics/predicates/ffm_custom_decision.h"
#include "engine/heuristics/predicates/ffm_material_rules.h"
#include "engine/heuristics/predicates/ffm_pattern_rules.h"
#include "engine/heuristics/predicates/ffm_settings_choice.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/search/probes/white_piece_checks.h"

namespace {

// Used twice: as the size asked of the walk and as the least number of positions that must get
// through the checks.
constexpr int kPositions = 3000;

// The slots from the position's own upwards: the position and its ancestors.
std::vector<TChessboard> AncestorSlots(const TChessboard& b)
{
    const TSearchContext* context = b.m_pSearchContext;
    std::vector<TChessboard> slots;
    // Slots are indexed by plies left plus one, so ancestors sit above the position. With 4 plies
    // left of 6 at the start, slots 5, 6 and 7 are copied. Slots below are left out, so a
    // predicate may use them as working space. The last condition keeps the index inside the
    // array.
    for (int i = b.m_shPliesLeft + 1; i <= b.m_shPliesAtStart + 1 && i < TSearchContext::kPlyStackSize; ++i)
        slots.push_back(context->m_stacks.PlyStack()[i]);
    return slots;
}

bool SameSlots(const TChessboard& b, const std::vector<TChessboard>& saved)
{
    // The slot range is worked out again from the ply counters of b, so b itself has to be
    // compared before this is called.
    const std::vector<TChessboard> now = AncestorSlots(b);
    // The sizes are compared first so that memcmp cannot run past the shorter vector; an empty
    // vector may have a null data pointer, which memcmp must not be given.
    return now.size() == saved.size() &&
           (saved.empty() || std::memcmp(now.data(), saved.data(), saved.size() * sizeof(TChessboard)) == 0);
}

std::int16_t Material(const TChessboard& b, bool bWhite)
{
    // Kings are not counted: a queen, a rook and two pawns give 9 + 5 + 2 = 16. The sum is an int,
    // hence the cast.
    return bWhite ? static_cast<std::int16_t>(9 * b.m_nWhiteQueens + 5 * b.m_nWhiteRooks +
                                              3 * (b.m_nWhiteBishops + b.m_nWhiteKnights) + b.m_nWhitePawns)
                  : static_cast<std::int16_t>(9 * b.m_nBlackQueens + 5 * b.m_nBlackRooks +
                                              3 * (b.m_nBlackBishops + b.m_nBlackKnights) + b.m_nBlackPawns);
}

void AskSquarePredicates(TChessboard& b)
{
    const int bk = b.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        const bool bMoves = CanWhiteManMoveWithoutLoss(b, s);
        // An implication: the answer may be true only for a white man other than the king, so
        // empty squares and black men must give false.
        ASSERT_TRUE(!bMoves || (IsWhitePiece(man) && man != WHITE_KING)) << b.GetFENString(false) << " " << s;
        ASSERT_LE(DoesRookSquareReachBlackKingBox(b, s), 2);
        (void)DoesSquareSeeBlackKingLines(b, s);
        // Asked for empty squares and black men too. NO_SQUARE is an allowed answer and is passed
        // on to the next predicate as it is.
        const BYTE approach = FindApproachSquare(b, s, bk);
        ASSERT_TRUE(approach < 64 || approach == NO_SQUARE);
        (void)CanWhiteStopDefender(b, s, approach);
        if (man == WHITE_ROOK) {
            (void)IsWhiteRookUseless(b, s);
            (void)IsWhiteRookIdle(b, s);
        }
        if (IsWhitePiece(man))
            (void)AnalyseCaptureOnSquare(b, s);
        // Ranks count from 0, so 4 is the fifth rank. From e5 (36) the targets are d6 (43) and f6
        // (45). Without the file test a5 (32) would give 39, which is h5. The move is built
        // whether or not a black pawn has just passed.
        if (man == WHITE_PAWN && SquareRank(s) == 4)
            for (int side : {-1, 1})
                if (SquareFile(s) + side >= 0 && SquareFile(s) + side < 8)
                    (void)DoesWhiteEnPassantOpenLineToKing(b, TMove{static_cast<BYTE>(s), static_cast<BYTE>(s + 8 + side), 0, 0});
    }
}

void AskPositionPredicates(TChessboard& b, int index)
{
    const std::int16_t w = Material(b, true), black = Material(b, false);
    const bool bBlackInCheck = b.m_chBlackKingChecker != NO_CHECKER;
    // With Black to move these questions suppose that Black passes, which makes no sense while his
    // king is in check.
    if (b.IsWhiteToMove() || !bBlackInCheck) {
        (void)HasWhiteSafeCheck(b);
        (void)HasNonRepeatingWhiteSafeCheck(b);
        (void)HasWhiteCheckToUnattackedSquare(b);
    }
    // 7 lies outside the valid answers 0 and 1, so a true result that leaves the flag unwritten
    // fails the next check.
    BYTE flag = 7;
    const bool bPromotes = HasWhitePawnAboutToPromote(b, &flag);
    ASSERT_TRUE(!bPromotes || flag <= 1);
    ASSERT_EQ(bPromotes, HasWhitePawnAboutToPromote(b));
    (void)CountBlackUncapturableChecks(b);
    (void)IsWhiteAttackWorthForcing(b, w, black, 2);
    if (index % 4 == 0) {
        TMove list[kMaxMoves];
        const BYTE count = AddWhiteChecksAndThreatsToList(b, 0, list);
        // A second call on the filled list must add nothing: moves already listed are not entered
        // twice.
        ASSERT_EQ(AddWhiteChecksAndThreatsToList(b, count, list), count);
        (void)CollectWhiteChecksAndThreats(b, 0, list);
    }
    if (index % 25 == 0 && b.IsWhiteToMove())
        (void)ProbeShortForcedMate(b, 1, 1);
    const WORD code = ChooseFindForcedMateSettings(b, w, black, 1);
    ASSERT_TRUE(code <= 5 || code == 0x502) << b.GetFENString(false);
    ASSERT_LE(ChooseFindForcedMateSettingsByMaterial(b, w, black, 0), 4);
    const WORD raw = ChooseFindForcedMateSettingsByPattern(b, w, black, 0);
    ASSERT_TRUE(raw <= 3 || raw == 0x302);
    (void)IsBlackKingBoxOpenToWhitePieces(b);
    ASSERT_GE(AddBlackPawnPromotionBonus(b, 0), 0);
    (void)AdjustWhiteMaterialForPromotionAndQueen(b, w);
    ASSERT_LE(CountWhitePawnsNotBlockedByPawns(b), b.m_nWhitePawns);
    ASSERT_LE(CountBlackPawnsOnSecondRank(b), 8);
    ASSERT_LE(CountBlackPawnsOnLowRanks(b, 2), 16);
    (void)IsBlackKingBoxSideCutByWhiteRook(b);
    ASSERT_LE(CountWhiteAttackingUnits(b), 17);
    (void)IsCorneredBlackKingGuardedByRook(b);
    (void)DoBlackPawnsGuardCentre(b);
    TSquareList65 region;
    CollectBlackKingRegion(b, region);
    // Checked in both directions: the king's own square belongs to the region exactly when he is
    // not in check.
    ASSERT_EQ(region.Contains(static_cast<BYTE>(b.BlackKingSquare())), b.m_chBlackKingChecker == NO_CHECKER);
    if (code != 0)
        SetDefaultFindForcedMateSettings(b, code);
    // The custom decision reads the mask; asked on a copy carrying the rules' heuristics.
    TChessboard masked = b;
    // Only the copy gets the new mask, so b still matches its snapshot afterwards. The copy holds
    // the same context pointer, so the decision works on the context of b.
    masked.m_dwSpecialHeuristics = SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLETPROMOTEDQUEENMOVE | SH_KEEPKINGONTHEEDGE;
    DecideFindForcedMateCustom(masked);
}

} // namespace

TEST(FfmPredicatesProperty, PredicatesLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 22, [&](TChessboard& b) {
        const TChessboard before = b;
        const std::vector<TChessboard> slots = AncestorSlots(b);
        const WORD sideIndex = b.m_pSearchContext->m_placement.SideIndex();
        AskSquarePredicates(b);
        AskPositionPredicates(b, positions);
        // This comes before the slot comparison, which relies on the ply counters of b. The
        // message prints the snapshot because b may have changed.
        ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0) << before.GetFENString(false);
        ASSERT_TRUE(SameSlots(b, slots)) << before.GetFENString(false);
        ASSERT_EQ(b.m_pSearchContext->m_placement.SideIndex(), sideIndex);
        // Reached only if the three comparisons above hold; a failed ASSERT leaves the lambda
        // early. The counter is also the index that picks every 4th and 25th position for the
        // extra questions.
        ++positions;
    });
    // Keeps the test from passing when the walk delivers too few positions.
    EXPECT_GE(positions, kPositions);
}

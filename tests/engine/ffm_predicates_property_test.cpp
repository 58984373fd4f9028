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

namespace {

// Walks random games and, at each position, saves the board, its ancestor slots and the side
// index, asks the per-square and then the whole-position questions, and compares all three
// afterwards. Calls cast to void are made for that comparison alone; the others are also held to a
// range or to a second call. A failed ASSERT in a helper leaves just that helper, so the
// comparisons still run.
constexpr int kPositions = 3000;

// The slots from the position's own upwards: the position and its ancestors.
std::vector<TChessboard> AncestorSlots(const TChessboard& b)
{
    const TSearchContext* context = b.m_pSearchContext;
    std::vector<TChessboard> slots;
    // With 9 plies at the start and 7 left this copies slots 8, 9 and 10; slots 0 to 7 are left
    // out, so a predicate may write there without failing the test.
    for (int i = b.m_shPliesLeft + 1; i <= b.m_shPliesAtStart + 1 && i < TSearchContext::kPlyStackSize; ++i)
        slots.push_back(context->m_pPlyStack[i]);
    return slots;
}

bool SameSlots(const TChessboard& b, const std::vector<TChessboard>& saved)
{
    const std::vector<TChessboard> now = AncestorSlots(b);
    // Sizes come first, so memcmp never reads past the shorter vector; two empty vectors count as
    // equal.
    return now.size() == saved.size() &&
           (saved.empty() || std::memcmp(now.data(), saved.data(), saved.size() * sizeof(TChessboard)) == 0);
}

// The king is left out: a queen, two rooks, a bishop and four pawns give 9 + 10 + 3 + 4 = 26.
std::int16_t Material(const TChessboard& b, bool bWhite)
{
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
        const bool bMoves = b.CanWhiteManMoveWithoutLoss(s);
        // A one-way check: a yes needs a white man other than the king, while a no is accepted on
        // any square.
        ASSERT_TRUE(!bMoves || (IsWhitePiece(man) && man != WHITE_KING)) << b.GetFENString(false) << " " << s;
        ASSERT_LE(b.DoesRookSquareReachBlackKingBox(s), 2);
        (void)b.DoesSquareSeeBlackKingLines(s);
        const BYTE approach = b.FindApproachSquare(s, bk);
        ASSERT_TRUE(approach < 64 || approach == NO_SQUARE);
        (void)b.CanWhiteStopDefender(s, approach);
        if (man == WHITE_ROOK) {
            (void)b.IsWhiteRookUseless(s);
            (void)b.IsWhiteRookIdle(s);
        }
        if (IsWhitePiece(man))
            (void)b.AnalyseCaptureOnSquare(s);
        // Square 36 asks about targets 43 and 45; on square 32 the file test drops side -1, whose
        // target 39 would be the far edge of the pawn's own rank.
        if (man == WHITE_PAWN && SquareRank(s) == 4)
            for (int side : {-1, 1})
                if (SquareFile(s) + side >= 0 && SquareFile(s) + side < 8)
                    (void)b.DoesWhiteEnPassantOpenLineToKing(TMove{static_cast<BYTE>(s), static_cast<BYTE>(s + 8 + side), 0, 0});
    }
}

void AskPositionPredicates(TChessboard& b, int index)
{
    const std::int16_t w = Material(b, true), black = Material(b, false);
    const bool bBlackInCheck = b.m_chBlackKingChecker != NO_CHECKER;
    // Skipped just when Black is to move and already in check.
    if (b.IsWhiteToMove() || !bBlackInCheck) {
        (void)b.HasWhiteSafeCheck();
        (void)b.HasNonRepeatingWhiteSafeCheck();
        (void)b.HasWhiteCheckToUnattackedSquare();
    }
    // 7 lies outside 0..1, so a yes that leaves the flag unwritten fails the check below.
    BYTE flag = 7;
    const bool bPromotes = b.HasWhitePawnAboutToPromote(&flag);
    ASSERT_TRUE(!bPromotes || flag <= 1);
    ASSERT_EQ(bPromotes, b.HasWhitePawnAboutToPromote());
    (void)b.CountBlackUncapturableChecks();
    (void)b.IsWhiteAttackWorthForcing(w, black, 2);
    if (index % 4 == 0) {
        TMove list[kMaxMoves];
        const BYTE count = b.AddWhiteChecksAndThreatsToList(0, list);
        // The list already holds these moves, so asking again must add none: a count of 5 stays 5.
        ASSERT_EQ(b.AddWhiteChecksAndThreatsToList(count, list), count);
        (void)b.CollectWhiteChecksAndThreats(0, list);
    }
    if (index % 25 == 0)
        (void)b.ProbeShortForcedMate(1, 1);
    const WORD code = b.ChooseFindForcedMateSettings(w, black, 1);
    ASSERT_TRUE(code <= 5 || code == 0x502) << b.GetFENString(false);
    ASSERT_LE(b.ChooseFindForcedMateSettingsByMaterial(w, black, 0), 4);
    const WORD raw = b.ChooseFindForcedMateSettingsByPattern(w, black, 0);
    ASSERT_TRUE(raw <= 3 || raw == 0x302);
    (void)b.IsBlackKingBoxOpenToWhitePieces();
    ASSERT_GE(b.AddBlackPawnPromotionBonus(0), 0);
    (void)b.AdjustWhiteMaterialForPromotionAndQueen(w);
    ASSERT_LE(b.CountWhitePawnsNotBlockedByPawns(), b.m_nWhitePawns);
    ASSERT_LE(b.CountBlackPawnsOnSecondRank(), 8);
    ASSERT_LE(b.CountBlackPawnsOnLowRanks(2), 16);
    (void)b.IsBlackKingBoxSideCutByWhiteRook();
    ASSERT_LE(b.CountWhiteAttackingUnits(), 17);
    (void)b.IsCorneredBlackKingGuardedByRook();
    (void)b.DoBlackPawnsGuardCentre();
    TSquareList65 region;
    b.CollectBlackKingRegion(b.BlackKingSquare(), region);
    ASSERT_FALSE(region.Contains(static_cast<BYTE>(b.BlackKingSquare())));
    // This runs on b itself, so the byte comparison in the test requires the setter to leave the
    // board's own fields alone.
    if (code != 0)
        b.SetDefaultFindForcedMateSettings(code);
    // The custom decision reads the mask; asked on a copy carrying the rules' heuristics.
    TChessboard masked = b;
    // Set on the copy, since a changed mask in b would fail that comparison.
    masked.m_dwSpecialHeuristics = SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLETPROMOTEDQUEENMOVE | SH_KEEPKINGONTHEEDGE;
    masked.DecideFindForcedMateCustom();
}

} // namespace

TEST(FfmPredicatesProperty, PredicatesLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 22, [&](TChessboard& b) {
        const TChessboard before = b;
        const std::vector<TChessboard> slots = AncestorSlots(b);
        // The index lives in the context, behind a pointer, where comparing the board's bytes
        // cannot show a change.
        const WORD sideIndex = b.m_pSearchContext->m_shSideIndex;
        AskSquarePredicates(b);
        AskPositionPredicates(b, positions);
        ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0) << before.GetFENString(false);
        ASSERT_TRUE(SameSlots(b, slots)) << before.GetFENString(false);
        ASSERT_EQ(b.m_pSearchContext->m_shSideIndex, sideIndex);
        // Raised after the checks, so a position that fails one is not counted.
        ++positions;
    });
    EXPECT_GE(positions, kPositions);
}

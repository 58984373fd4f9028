// Over legal positions of random games from the fixture positions: every test
// of the scoring-pass set-up leaves the position record, the ply slots of its
// ancestors and the side-stack index byte-identical, and answers in range.
// The black king's region and the white king's approach map are checked
// against a flood fill of the test's own over an attack scan of its own, and
// the pawn-catching search's wins against a brute-force search where the
// stopper's side is not in check.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/black_king_region.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/shared/ordering_survey_services.h"
#include "engine/ordering/preevaluation/black_pawn_census.h"
#include "engine/ordering/preevaluation/black_pawn_sets.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/ordering/preevaluation/capture_distance_checks.h"
#include "engine/ordering/preevaluation/king_checkers.h"
#include "engine/ordering/preevaluation/king_distance_maps.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "engine/ordering/preevaluation/pawn_catching_search.h"
#include "engine/ordering/preevaluation/promotion_pattern_predicates.h"
#include "engine/ordering/preevaluation/setup_piece_checks.h"
#include "support/pawn_catch_brute_force.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

// Passed to the three walks below. The first test also counts its callbacks against it, so a walk
// that ends early fails there.
constexpr int kPositions = 2000;

// The squares the men of one colour attack, scanned from the 64 bytes alone.
bool IsAttackedOnBytes(const BYTE* b, int square, bool bWhite, bool bWithKing)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const BYTE colour = bWhite ? COLOR_WHITE : COLOR_BLACK;
    // Off the board this reads as 0, so the pawn, knight and king tests need no edge checks of
    // their own.
    const auto at = [&](int file, int rank) -> BYTE { return OnBoard(file, rank) ? b[MakeSquare(file, rank)] : 0; };
    // Looks back from the target to where the pawn would stand: d5 has rank index 4, so a white
    // pawn attacks it from c4 or e4 (index 3) and a black one from c6 or e6 (index 5).
    const int pawnRank = bWhite ? r - 1 : r + 1;
    for (const int side : {-1, 1}) {
        const BYTE p = at(f + side, pawnRank);
        if (bWhite ? p == WHITE_PAWN : IsBlackPawnByte(p))
            return true;
    }
    for (const auto& j : kKnightJumpSteps)
        if (at(f + j[0], r + j[1]) == (colour | TYPE_KNIGHT))
            return true;
    // The eight directions serve the king's single step and the line pieces alike. Pins are not
    // considered: a pinned man still bars the enemy king from the squares it attacks.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            if (bWithKing && at(f + df, r + dr) == (colour | TYPE_KING))
                return true;
            int x = f + df, y = r + dr;
            // Steps over empty squares to the first man or the edge, so a man behind a blocker
            // does not count.
            while (OnBoard(x, y) && b[MakeSquare(x, y)] == PIECE_EMPTY) {
                x += df;
                y += dr;
            }
            const BYTE man = at(x, y);
            const BYTE kind = df != 0 && dr != 0 ? TYPE_BISHOP : TYPE_ROOK;
            if (man == (colour | kind) || man == (colour | TYPE_QUEEN))
                return true;
        }
    return false;
}

std::vector<int> RegionByFloodFill(const TChessboard& p)
{
    const int bk = p.BlackKingSquare();
    BYTE bytes[64];
    std::copy(p.m_aBoard, p.m_aBoard + 64, bytes);
    // The king is lifted so that he does not shield the squares behind him. With a rook on a1 and
    // the king on a4, a5 must count as attacked, or he could seem to escape along the line of the
    // check.
    bytes[bk] = PIECE_EMPTY;
    std::vector<int> region;
    // In check his own square stays out, and the fill cannot add it later because the checker
    // still attacks it. The walk starts from it either way.
    if (p.m_chBlackKingChecker == NO_CHECKER)
        region.push_back(bk);
    std::vector<int> todo{bk};
    while (!todo.empty()) {
        const int s = todo.back();
        todo.pop_back();
        // A white man may be taken if nothing guards his square. He is not removed from the copy,
        // so he goes on attacking and blocking for the rest of the fill: after the king takes a
        // lone rook on b1, the b-file above it remains closed.
        for (int q = 0; q < 64; ++q)
            if (KingDistance(s, q) == 1 && !IsBlackPiece(bytes[q]) &&
                std::find(region.begin(), region.end(), q) == region.end() && !IsAttackedOnBytes(bytes, q, true, true)) {
                region.push_back(q);
                todo.push_back(q);
            }
    }
    // The fill finds squares in stack order, so both sides are sorted before they are compared.
    std::sort(region.begin(), region.end());
    return region;
}

// The approach steps without one-colour play: distances from the black king
// over squares free of white men (the white king lifted), passing on only
// from squares Black's men other than the king leave alone.
int ApproachStepsByFloodFill(const TChessboard& p)
{
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    BYTE bytes[64];
    std::copy(p.m_aBoard, p.m_aBoard + 64, bytes);
    // White men's squares are refused below, so with the king left standing his own square would
    // get no distance and the answer would be 255 each time.
    bytes[wk] = PIECE_EMPTY;
    int dist[64];
    std::fill(std::begin(dist), std::end(dist), -1);
    dist[bk] = 0;
    std::vector<int> frontier{bk};
    while (!frontier.empty()) {
        // Working layer by layer makes the first distance written to a square the shortest one.
        std::vector<int> next;
        for (const int s : frontier)
            for (int q = 0; q < 64; ++q)
                if (KingDistance(s, q) == 1 && dist[q] < 0 && !IsWhitePiece(bytes[q])) {
                    // The distance is written before the attack test: an attacked square is
                    // reached but leads no further. The black king is left out of that test
                    // because he attacks all his neighbours, and counting him would end the walk
                    // after its first ring.
                    dist[q] = dist[s] + 1;
                    if (!IsAttackedOnBytes(bytes, q, false, false))
                        next.push_back(q);
                }
        frontier = next;
    }
    // The white king has arrived when he is two steps from the black one, hence the subtraction:
    // from a1 to h8 is 7 steps, which gives 5. An unreached square still holds -1 and gives 255.
    return dist[wk] >= 2 ? dist[wk] - 2 : 255;
}

TSquareList24 BlackPawns(const TChessboard& p)
{
    TSquareList24 list;
    // Ascending squares give the list the order that the census comparison in AskEveryTest relies
    // on.
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnByte(p.m_aBoard[s]))
            list.AddUnique(static_cast<BYTE>(s));
    return list;
}

// Every test of the set-up once on the position, each checked for its range.
void AskEveryTest(TChessboard& p)
{
    // The contents of the region are compared in the flood-fill test. Here, as with the results
    // cast to void below, the call is made so that the caller's snapshot can show any change it
    // leaves behind.
    TSquareList65 region;
    CollectBlackKingRegion(p, region);
    EXPECT_LE(GetBlackKingRegionSpan(p), 8);
    if (p.IsWhiteToMove()) {
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(p, moves);
        for (BYTE i = 0; i < n; ++i)
            EXPECT_LE(GetBlackKingRegionSpanAfter(p, moves[i].from, moves[i].to), 8);
    }
    const BYTE steps = GetWhiteKingApproachSteps(p);
    EXPECT_TRUE(steps == 255 || steps <= 62);

    const TSquareList24 pawns = BlackPawns(p);
    TBlackPawnCensus census;
    (void)SurveyBlackPawns(p, census);
    // The counts are nested: a winnable pawn is also an attacked one, and on the low ranks a lost
    // pawn is also winnable.
    EXPECT_LE(census.attacked, pawns.Count());
    EXPECT_LE(census.winnable, census.attacked);
    EXPECT_LE(census.lostLow, census.winnableLow);
    EXPECT_LE(census.winnableLow, census.attackedLow);
    EXPECT_LE(census.nearestUnprotected, census.nearestFree);
    // The white king's square holds no black pawn, so this extra entry must be skipped and leave
    // the result unchanged.
    TSquareList24 listed = pawns;
    listed.AddUnique(static_cast<BYTE>(p.WhiteKingSquare()));
    TBlackPawnCensus fromList;
    const BYTE viaList = SurveyBlackPawns(p, fromList, &listed);
    EXPECT_EQ(viaList, SurveyBlackPawns(p, census)); // the list holds every black pawn in square order
    for (const BYTE b : pawns) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE n = p.ListUnpinnedWhiteAttackersExceptKing(SquareFile(b), SquareRank(b), attackers);
        // The mask keeps the low six bits of the list entry, which are the square from 0 to 63.
        for (BYTE i = 0; i < n; ++i)
            (void)IsCaptureSafeFromPromotion(p, attackers[i] & 63, b);
        (void)IsPawnChainBehindGuarded(p, b);
        for (int w = 8; w < 56; ++w)
            if (p.m_aBoard[w] == WHITE_PAWN)
                (void)IsWhitePawnPassedWithout(p, w, b);
    }
    TSquareList24 stop, stopped, free, blocking;
    CollectPawnsToStop(p, TSquareList24{}, stop);
    const int file = FindFileBetweenRookPawns(p, pawns);
    // 0 means no such file. For two pawns four files apart the lower file is 0 to 3, so the one
    // midway is 2 to 5: a and e give 2, the c-file.
    EXPECT_TRUE(file == 0 || (file >= 2 && file <= 5));
    ClassifyUndefendedBlackPawns(p, stopped, free);
    // A defended pawn belongs to neither set, so the sum may fall short of the number of pawns but
    // not exceed it.
    EXPECT_LE(stopped.Count() + free.Count(), pawns.Count());
    CollectPawnsBlockingPassers(p, blocking);

    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        // The function asks about the board without this man, and a position without a king would
        // have no meaning.
        if (man != PIECE_EMPTY && man != WHITE_KING && man != BLACK_KING)
            (void)CanWhiteForcePawnPromotionWithout(p, s);
        if (man == WHITE_PAWN)
            (void)HasOtherWhitePawnSafeMove(p, s);
        EXPECT_LE(CountBlackMenAroundSquare(p, SquareFile(s), SquareRank(s)), 8);
        if (man == WHITE_KNIGHT) {
            EXPECT_LE(RateKnightAgainstRunningPawns(p, s, pawns.Count() > 0 ? pawns[0] : -1, pawns, stop), 2);
        }
    }
    const BYTE guard = FindWeakPromotionGuard(p);
    // 0 is also the index of a1, so a weak guard standing there gives the same answer as no weak
    // guard. Other squares must hold a black man.
    EXPECT_TRUE(guard == 0 || guard == 255 || (guard < 64 && IsBlackPiece(p.m_aBoard[guard])));
    BYTE files[2];
    (void)IsRookAgainstPawnsPattern(p, files);
    const BYTE figure = FindFirstBlackFigure(p);
    EXPECT_TRUE(figure == 255 || IsBlackPiece(p.m_aBoard[figure]));
    const BYTE checker = FindBlackCheckerOfWhiteKing(p);
    EXPECT_EQ(checker != 255, p.m_chWhiteKingChecker != NO_CHECKER);
    if (p.m_chWhiteKingChecker != NO_CHECKER) {
        BYTE f = 0, r = 0;
        EXPECT_TRUE(IsBlackPiece(GetWhiteKingCheckerPiece(p, f, r)));
    }
    if (pawns.Count() >= 2)
        (void)CanStopTwoBlackPawns(p, pawns);

    // The capture, distance and mobility measures of the scoring rules.
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s), r = SquareRank(s);
        // 13 is a bishop's reach from a central square of an empty board: from d4 it is 4 + 3 + 3
        // + 3.
        EXPECT_LE(CountWhiteBishopMobility(p, s), 13);
        EXPECT_TRUE(HasBlackFigureAdjacent(p, f, r) == 1 || HasBlackFigureAdjacent(p, f, r) == 255);
        int counter = 0;
        IncrementIfCommonNeighboursBlocked(p, counter, f, r, SquareFile(p.BlackKingSquare()), SquareRank(p.BlackKingSquare()));
        EXPECT_LE(counter, 1);
        (void)CanBlackKingReachSquareInTwo(p, s);
        if (!p.IsWhiteToMove() && IsBlackPiece(p.m_aBoard[s]) && s != p.BlackKingSquare())
            (void)HasBlackReplyAvoidingCaptureOnSquare(p, f, r);
    }
    // Both finders must agree with the checker field on whether there is a check at all.
    EXPECT_EQ(GetBlackKingCheckerSquare(p) != 255, p.m_chBlackKingChecker != NO_CHECKER);
    EXPECT_EQ(FindWhiteCheckerOfBlackKing(p) != 255, p.m_chBlackKingChecker != NO_CHECKER);
    (void)CanBlackWinWhiteFigure(p);
    const BYTE route = GetWhiteKingRouteLength(p);
    EXPECT_TRUE(route == 255 || (route > 0 && route < 64));

    // The passed-pawn and race tests.
    TSquareList24 advanced;
    CollectMostAdvancedRunningBlackPawns(p, advanced);
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        const int f = SquareFile(s), r = SquareRank(s);
        (void)HasOutsidePassedPawnAboveRank(p, s);
        (void)HasPassedWhitePawnBelowOnFile(p, s);
        (void)IsFileBelowSquareEmpty(p, s);
        (void)IsFileBelowSquareAttackedByWhite(p, s);
        if (man == WHITE_PAWN) {
            (void)IsWhitePawnUnstoppable(p, r > 1 ? r - 1 : r, f, r);
            (void)HasOtherOutsidePassedPawnOnRank(p, s);
            // A pawn stands on the seventh rank at most, so s + 8 is still on the board.
            if (p.m_aBoard[s + 8] == PIECE_EMPTY)
                (void)HasRunningBlackPawnOnPawnFile(p, s, s + 8);
        }
        if (man == BLACK_KNIGHT)
            for (int w = 8; w < 56; ++w)
                if (p.m_aBoard[w] == WHITE_PAWN)
                    (void)CanBlackKnightCatchWhitePawn(p, s, SquareFile(w), SquareRank(w));
        if (IsBlackPawnByte(man) && r >= 1)
            for (int q = 0; q < 64; ++q)
                if (IsWhitePiece(p.m_aBoard[q]))
                    (void)IsStalemateAfterBlockingPawnBy(p, f, r, q);
    }
}

} // namespace

TEST(ScoringSetupProperty, TestsLeaveThePositionAsTheyFoundIt)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 45, [&](TChessboard& p) {
        const TPositionSnapshot before(p);
        AskEveryTest(p);
        // ASSERT leaves just this callback, before the count goes up, so a mismatch also shows in
        // the final count.
        ASSERT_TRUE(before.Matches(p)) << p.GetFENString(false);
        // In one-colour play the approach map's trial placements of the white king.
        for (const BYTE mode : {BYTE{ONE_COLOUR_LIGHT_SQUARES}, BYTE{ONE_COLOUR_DARK_SQUARES}}) {
            const BYTE saved = p.m_byPlayBits;
            SetOneColourMode(p, mode);
            // Taken after the mode is set, since setting it changes the play bits that the
            // snapshot would otherwise report.
            const TPositionSnapshot coloured(p);
            (void)GetWhiteKingApproachSteps(p);
            ASSERT_TRUE(coloured.Matches(p)) << p.GetFENString(false);
            p.m_byPlayBits = saved;
        }
        ++positions;
    });
    EXPECT_EQ(positions, kPositions);
}

TEST(ScoringSetupProperty, KingMapsAgreeWithAFloodFill)
{
    positionwalk::Walk(kPositions, 46, [&](TChessboard& p) {
        TSquareList65 region;
        CollectBlackKingRegion(p, region);
        std::vector<int> found(region.begin(), region.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, RegionByFloodFill(p)) << p.GetFENString(false);
        // The flood fill knows no colour restriction, so the approach steps can be compared only
        // with one-colour play off.
        if (OneColourMode(p) == ONE_COLOUR_OFF) {
            ASSERT_EQ(GetWhiteKingApproachSteps(p), ApproachStepsByFloodFill(p)) << p.GetFENString(false);
        }
    });
}

TEST(ScoringSetupProperty, PawnCatchesAreWinsByBruteForce)
{
    int catches = 0, asked = 0;
    positionwalk::Walk(kPositions, 47, [&](TChessboard& p) {
        // Either count ends on a white move, the one that can take the pawn: White, Black, White
        // makes 3, and Black, White makes 2.
        const int plies = p.IsWhiteToMove() ? 3 : 2;
        if (p.m_shPliesLeft < 4 || p.m_chWhiteKingChecker != NO_CHECKER)
            return;
        const int stoppers[2] = {p.WhiteKingSquare(), FindFirstWhiteFigure(p)};
        for (const BYTE m : BlackPawns(p))
            for (const int s : stoppers) {
                // Drops an answer off the board when there is no white figure to name.
                if (s < 0 || s >= 64)
                    continue;
                ++asked;
                // The check runs one way: a claimed catch must be a real win, while a catch the
                // search misses is not reported.
                if (!CanWhiteManCatchBlackPawn(p, m, s, plies))
                    continue;
                ++catches;
                EXPECT_TRUE(pawncatch::WinsPawnByBruteForce(p, m, s, plies)) << p.GetFENString(false) << " pawn " << int(m) << " stopper " << s;
            }
    });
    // Without these floors the test would pass even if the search claimed no catch and nothing was
    // verified.
    EXPECT_GT(asked, 1000);
    EXPECT_GT(catches, 10);
    std::printf("pawn catches: %d of %d asked\n", catches, asked);
}

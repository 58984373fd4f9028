// The black king neighbourhood, bishop reach, pawn stopper, pawn list,
// promotion, white king route and small position tests over a few thousand
// legal positions of random games from the fixture positions: none changes the
// position it is asked about, the stack slots of its ancestors or the
// side-stack index, and the ones with a plain chess meaning agree with a brute
// force over the moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/black_king_zone.h"
#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/pawn_mobility.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/pretests/bishop_reach.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "engine/ordering/pretests/black_pawn_lists.h"
#include "board/black_pawn_stoppers.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"
#include "engine/search/probes/small_position_predicates.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

// Shared by the three tests, each of which walks with its own seed, so a failure in one can be
// repeated without running the others.
constexpr int kPositions = 3000;

// The answers are thrown away: the calls matter only for what they might change in b, which the
// caller checks afterwards against a snapshot.
void AskTheSquareTests(TChessboard& b)
{
    // Negative when there is no black king, so the zone test below is asked only for bk >= 0.
    const int bk = b.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const int f = s % 8, r = s / 8;
        const BYTE man = b.m_aBoard[s];
        (void)AreAllKnightJumpsOnBlackPieces(b, f, r);
        (void)CanWhitePieceComeNextToBlackKing(b, f, r);
        (void)HasWhiteControlledSquareInRegionWithoutMan(b, 0, f, r, s);
        (void)CanWhitePieceTakeOnSquare(b, f, r);
        (void)CanWhiteManReachPawnPath(b, f, r);
        (void)IsBlackQueenNearlyTrapped(b, s);
        if (b.m_nWhiteQueens == 1 && b.m_bPieceSquaresValid)
            (void)HasBlackKingFlightWithQueenOn(b, s);
        if (PieceType(man) == TYPE_BISHOP) {
            (void)CanBishopStepTowardsCentre(b, s);
            if (bk >= 0)
                (void)CanBishopReachZoneAroundSquare(b, s, bk);
        }
        if (IsBlackPiece(man) && PieceType(man) == TYPE_PAWN) {
            (void)CanBlackPawnMove(b, s);
            (void)CanWhitePieceStopBlackPawn(b, s);
        }
        if (man == WHITE_ROOK)
            (void)CanRookReachSquareInTwoMoves(b, s, f, 0, false);
        // The target file is mirrored, so a bishop on file 2 is asked about file 5, while the rook
        // above is asked about its own file.
        if (man == WHITE_BISHOP)
            (void)CanBishopReachSquareInTwoMoves(b, s, 7 - f, 0, false);
        // A pawn one step from promotion is asked about the push and both captures, whatever
        // stands on the target. The file check keeps an edge pawn on the board: from file 0 only
        // files 0 and 1 are asked.
        if (man == WHITE_PAWN && r == 6)
            for (const int side : {-1, 0, 1})
                if (f + side >= 0 && f + side < 8)
                    (void)CanWhitePromoteWithSafeCheck(b, f, r, f + side, 7);
        if (man != PIECE_EMPTY)
            (void)HasWhitePawnPromotingInTimeWithoutMan(b, s);
    }
}

// index is the number of positions visited before this one; it serves only to thin out the last
// group of calls.
void AskThePositionTests(TChessboard& b, int index)
{
    (void)HasWhitePawnOnSeventhNearBlackKing(b);
    (void)CountBlackPiecesNextToBlackKing(b);
    (void)HasBlackManNextToBlackKing(b);
    (void)FindMostAdvancedWhitePawn(b);
    (void)HasWhitePawnSafeToPromote(b);
    (void)DoesWhiteKingMoveFreeSeventhRankPawn(b);
    (void)HasBlackPawnUsefulMove(b);
    (void)IsLastMoveToBlockingFigureSquare(b);
    TSquareList24 running, other;
    BYTE flags[23] = {};
    // The two lists go straight on to ClassifyBlackPawnsByRace, so these calls must keep their
    // order.
    CollectRunningBlackPawns(b, running, flags, other);
    ClassifyBlackPawnsByRace(b, running, other);
    TSquareList65 loose, unprotected;
    BYTE key = 0;
    (void)CollectLooseBlackPawns(b, loose, &key);
    (void)CollectUnprotectedWhitePawns(b, unprotected);
    // Built from the board itself, in square order, so it holds every black pawn whatever the
    // collecting calls above returned.
    TSquareList24 pawns;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(b.m_aBoard[s]) && PieceType(b.m_aBoard[s]) == TYPE_PAWN)
            pawns.AddUnique(static_cast<BYTE>(s));
    BYTE route[66] = {};
    // The follow-up runs only after a decided answer and when route[1] is a board square, as 64
    // and above lie off the board. It takes the same pawns and route, so it must come second.
    if (IsBlackKingFarFromListedPawns(b, pawns, route) != kBlackKingPawnsUndecided && route[1] < 64)
        (void)IsBlackKingFarFromPawnsAfterWhiteKingStep(b, pawns, route);
    const int wk = b.WhiteKingSquare();
    if (wk < 0)
        return;
    (void)GetWhiteKingStepTowardsBlackKing(b);
    // 63 - wk is the king's square turned through the centre of the board: from e1 (4) the path is
    // sought to d8 (59).
    BYTE path[64];
    (void)FindWhiteKingPathAvoidingSquares(b, wk, 63 - wk, path, nullptr);
    // Counting starts at 0, so positions 0, 5, 10 and so on go through the 64-square loop below
    // and the rest stop here.
    if (index % 5 != 0)
        return;
    for (int s = 0; s < 64; ++s) {
        (void)IsSquareNextWhiteKingStepWhenCleared(b, s);
        TMove out{};
        // The opening move is White's: it is asked only where White is to move
        // (with Black to move and in check a white man could take the king).
        if (IsWhitePiece(b.m_aBoard[s]) && b.IsWhiteToMove())
            (void)FindPieceMoveOpeningWhiteKingRoute(b, s, out);
    }
}

// Some white knight, bishop, rook or queen attacks the square, pins ignored.
bool BruteForceWhitePieceAttack(const TChessboard& b, int square)
{
    // The choice of men rests on the numeric order of the type codes, so renumbering them would
    // change which men count here. DoesPieceAttackSquare takes the target first and the attacker's
    // square second.
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (IsWhitePiece(man) && PieceType(man) >= TYPE_BISHOP && DoesPieceAttackSquare(b, square, s))
            return true;
    }
    return false;
}

} // namespace

TEST(PreEvaluationPositionTestsProperty, OperationsLeaveThePositionAndItsAncestorsAsTheyWere)
{
    int visited = 0;
    // A failed ASSERT leaves only this lambda, before visited is raised. The snapshot is compared
    // after each group, so the message tells which group changed the position.
    positionwalk::Walk(kPositions, 4301u, [&](TChessboard& b) {
        const TPositionSnapshot before(b);
        AskTheSquareTests(b);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the square tests";
        AskThePositionTests(b, visited);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false) << ": the position tests";
        ++visited;
    });
    EXPECT_GE(visited, kPositions);
}

TEST(PreEvaluationPositionTestsProperty, PawnAndQueenMobilityAgreeWithTheMoveGenerators)
{
    int pawns = 0, queens = 0;
    positionwalk::Walk(kPositions, 4302u, [&](TChessboard& b) {
        for (int s = 0; s < 64; ++s) {
            const BYTE man = b.m_aBoard[s];
            if (man == BLACK_QUEEN) {
                TMove moves[kMaxMovesPerMan];
                // Nearly trapped means fewer than three generated moves: two give true, three give
                // false. The moves are not filtered for legality, and the side to move does not
                // matter.
                ASSERT_EQ(IsBlackQueenNearlyTrapped(b, s), b.GenerateBlackPieceMoves(s, moves) < 3) << b.GetFENString(false);
                ++queens;
            }
            // The legal filter is consulted only with Black to move and not in check. In check, a
            // pawn able to move might still have no legal move.
            if (man == BLACK_PAWN && !b.IsWhiteToMove() && b.m_chBlackKingChecker == NO_CHECKER) {
                TMove moves[kMaxMovesPerMan];
                const bool bLegal = b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(s, moves)) != 0;
                ASSERT_EQ(CanBlackPawnMove(b, s), bLegal) << b.GetFENString(false) << " pawn on " << s;
                ++pawns;
            }
        }
    });
    // These bounds keep the test from passing on a walk that met hardly any pawns or no queen.
    EXPECT_GT(pawns, 1000);
    EXPECT_GT(queens, 0);
}

TEST(PreEvaluationPositionTestsProperty, PinFilterAndPieceAttackAgreeWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 4303u, [&](TChessboard& b) {
        // Out of check, and with king moves skipped below, a move can be illegal only because it
        // exposes the king. In check the legal filter would also drop moves that fail to answer
        // the check.
        if (!b.IsWhiteToMove() || b.m_chWhiteKingChecker != NO_CHECKER)
            return;
        for (int s = 0; s < 64; ++s) {
            const BYTE man = b.m_aBoard[s];
            if (!IsWhitePiece(man) || man == WHITE_KING)
                continue;
            TMove moves[kMaxMovesPerMan];
            BYTE n = b.GenerateWhitePieceMoves(s, moves);
            // En passant also tests the line the captured pawn leaves: not a pin of the mover.
            n = static_cast<BYTE>(std::remove_if(moves, moves + n, [&](const TMove& m) {
                                      // A pawn that changes file onto an empty square is capturing
                                      // en passant, such as e5 to an empty d6.
                                      return man == WHITE_PAWN && SquareFile(m.from) != SquareFile(m.to) &&
                                             b.m_aBoard[m.to] == PIECE_EMPTY;
                                  }) -
                                  moves);
            // Each filter gets its own array, so neither sees what the other does to the moves.
            // Only the numbers of moves left are compared, not the moves themselves.
            TMove legal[kMaxMovesPerMan];
            std::copy(moves, moves + n, legal);
            ASSERT_EQ(DropWhiteMovesBreakingPins(b, moves, n), b.FilterLegalWhiteMoves(legal, n)) << b.GetFENString(false);
            ++compared;
        }
        // A position with, say, a second queen from promotion skips the square comparison, though
        // its pins have already been compared above.
        const bool bFewMen = b.m_nWhiteKnights <= 2 && b.m_nWhiteBishops <= 2 && b.m_nWhiteRooks <= 2 && b.m_nWhiteQueens <= 1;
        for (int s = 0; s < 64 && bFewMen; ++s) {
            if (b.m_aBoard[s] != PIECE_EMPTY)
                continue;
            BYTE out[2];
            // Only the yes or no answer is checked; what is written to out is not looked at.
            ASSERT_EQ(FindWhitePieceAttackingSquare(b, s % 8, s / 8, out), BruteForceWhitePieceAttack(b, s))
                << b.GetFENString(false) << " square " << s;
        }
    });
    // compared counts men rather than positions, including those with no moves.
    EXPECT_GT(compared, kPositions);
}

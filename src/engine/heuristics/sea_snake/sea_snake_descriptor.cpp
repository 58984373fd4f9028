// The Sea snake descriptor of a position: Black's pendulum man and its two
// squares, and the facts the SH_SEASNAKE heuristic reads later.
#include <algorithm>

#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/sea_snake_records.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "board/material_patterns.h"
#include "board/pawn_bands.h"
#include "engine/heuristics/mobility/mobility_counts.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/sea_snake/black_figure_blockade.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/heuristics/sea_snake/sea_snake_fields.h"
#include "engine/heuristics/sea_snake/white_target_sets.h"
#include "engine/ordering/white_answers/white_check_answers.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"

namespace {

// Builds the Sea snake descriptor in stages, each able to end the attempt: candidate tests on
// material and mobility, the blockade analysis, White's target sets, the completion of the fields,
// and last the facts about the pendulum man. Failure is reported through a descriptor that is not
// set, not through an error. Lists and target sets reach the search context and the problem only
// after the completion has succeeded, so an attempt rejected earlier stores none of them. Several
// probes lift or shift men on the caller's board and rely on scope guards to put them back.
TSeaSnakeDescriptor Dropped(TSeaSnakeDescriptor d)
{
    d.m_ucPendulumSquare2 = NO_SQUARE;
    d.m_ucPendulumSquare1 = NO_SQUARE;
    return d;
}

bool HasBlackRookFrozenByPin(const TChessboard& b)
{
    for (int sq = 0; sq < 64; ++sq)
        if (b.m_aBoard[sq] == BLACK_ROOK && b.IsBlackPieceFrozenByPin(SquareFile(sq), SquareRank(sq)))
            return true;
    return false;
}

// Without a mobile black pawn and with at most one mobile black figure the
// zugzwang needs a boxed-in king beside a pinned rook, or the free pawn pair.
bool HasZugzwangShapeForFewMovers(TChessboard& b)
{
    if (HasMobileBlackPawn(b) || CountMobileBlackFigures(b) > 1)
        return true;
    if (CountBlackKingFlightSquaresLifted(b) == 0 && HasBlackRookFrozenByPin(b))
        return true;
    return HasFreePawnPairBesideBlackKing(b);
}

void StoreAcceptedLists(TChessboard& b, const TSeaSnakeLists& lists, const TSeaSnakeTargetSets& targetSets)
{
    TSearchContext& X = *b.m_pSearchContext;
    X.m_seaSnakeState.StoreSeaSnakeBlockadeLists(lists.tiedFigures, lists.guards, lists.breakSquares, lists.pawnMateSquares);
    X.m_seaSnakeState.SetSeaSnakeVariant(lists.variant);
    // The target sets live in the problem, so without one they are discarded while the lists above
    // are still kept.
    if (b.m_pProblem != nullptr)
        b.m_pProblem->SeaSnakeTargetSets() = targetSets;
}

// The diagonal region a bishop pendulum sweeps: from both pendulum squares by
// diagonal steps onto squares it may use safely, away from the turn-back square
// unless Black holds the square without the bishop.
void CollectBishopRegion(TChessboard& b, TSeaSnakeDescriptor& d, int bishopSquare)
{
    // The list is both result and work queue: the loop below walks it while new squares are
    // appended, and the membership test keeps a square from entering twice, so the sweep ends.
    TSquareList65 region;
    for (const BYTE s : {d.m_ucPendulumSquare2, d.m_ucPendulumSquare1})
        if (s < 64)
            region.AddUnique(s);
    const BYTE turnBack = d.m_ucTurnBackSquare;
    for (int i = 0; i < region.Count() && !region.IsFull(); ++i) {
        const int from = region[i];
        for (const auto& step : kDiagonalNeighbourSteps) {
            const int f = SquareFile(from) + step[0], r = SquareRank(from) + step[1];
            if (!OnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (region.Contains(static_cast<BYTE>(s)) || IsBlackPiece(b.m_aBoard[s]) ||
                CanWhitePawnCaptureOnSquare(b, f, r))
                continue;
            // Squares on or next to the turn-back square need another black man's cover. The
            // bishop is lifted for the question because he could otherwise block a line of that
            // cover; the guard sets him back when this block is left, also by continue.
            if (turnBack < 64 && KingDistance(s, turnBack) <= 1) {
                TPieceLiftGuard lifted(b, bishopSquare);
                if (!b.IsSquareAttackedByBlack(f, r))
                    continue;
            }
            region.AddUnique(static_cast<BYTE>(s));
        }
    }
    int minFile = 7, maxFile = 0, minRank = 7, maxRank = 0;
    for (const BYTE s : region) {
        minFile = std::min(minFile, SquareFile(s));
        maxFile = std::max(maxFile, SquareFile(s));
        minRank = std::min(minRank, SquareRank(s));
        maxRank = std::max(maxRank, SquareRank(s));
    }
    // A region more than two files wide and more than two ranks high is given up. Squares c1, d2,
    // e3 span 3 by 3 and fail; c1, d2, e1, f2 span 4 by 2 and pass. The region count is not
    // written on this exit.
    if (maxFile - minFile + 1 > 2 && maxRank - minRank + 1 > 2) {
        d.m_bBishopRegion = 0;
        return;
    }
    // At most 23 squares are stored; later ones are cut off, though they have already counted for
    // the width and height above.
    const int n = std::min(region.Count(), 23);
    for (int i = 0; i < n; ++i)
        d.m_aBishopRegion[i] = region[i];
    d.m_ucBishopRegionCount = static_cast<BYTE>(n);
    // Four squares are needed for the flag. With three or fewer the squares and their count are
    // still written, so readers must look at the flag.
    d.m_bBishopRegion = n > 3 ? 1 : 0;
}

// The facts about the pendulum man the heuristic reads: mate without it, the
// free pawn pair, and a bishop's region.
void DescribePendulumMan(TChessboard& b, TSeaSnakeDescriptor& d)
{
    const BYTE man = FindPendulumManSquare(b, d);
    // The answer 255, given when the question does not apply, is above zero as well and therefore
    // sets the flag just like a found mate.
    if (man < 64)
        d.m_bMateWithoutPendulum = IsMateInTwoWithoutPiece(b, man) > 0 ? 1 : 0;
    d.m_bFreePawnPair = HasFreePawnPairBesideBlackKing(b) ? 1 : 0;
    // The man is always found here: he stands on one of the two pendulum squares
    // (the completion may swap them, never the board); the region is swept with
    // him lifted, so it needs his square.
    if (man < 64 && d.m_ucPendulumPiece == BLACK_BISHOP && d.m_bMateWithoutPendulum == 0)
        CollectBishopRegion(b, d, man);
}

} // namespace

const TSeaSnakeDescriptor& SeaSnakeDescriptorOf(const TChessboard& position)
{
    // The context is used without a null test, so callers need a position that has one attached.
    return position.m_pSearchContext->m_seaSnakeState.SeaSnake();
}

TSeaSnakeDescriptor AnalyseWithTriangleShift(TChessboard& b, TSeaSnakeLists& lists, bool bDeep)
{
    const int wk = b.WhiteKingSquare();
    const int bk = b.BlackKingSquare();
    BYTE triangle = NO_SQUARE;
    // The triangle matters only with White to move and the kings at most two steps apart;
    // otherwise the position is analysed as it stands.
    if (b.IsWhiteToMove() && wk >= 0 && bk >= 0 && KingDistance(wk, bk) <= 2)
        triangle = FindZugzwangTriangleSquare(b);
    if (triangle == NO_SQUARE || b.m_aBoard[triangle] != PIECE_EMPTY)
        return AnalyseBlackFigureBlockade(b, lists, bDeep);
    // The white king stands on the triangle square for the whole analysis, and the guard returns
    // it on either exit below.
    TTemporaryMoveGuard shifted(b, wk, triangle);
    // Moving the king may open a white line onto the black king. Black in check with White to move
    // is no legal position, so an empty descriptor is returned.
    if (b.IsSquareAttackedByWhite(SquareFile(bk), SquareRank(bk)))
        return TSeaSnakeDescriptor{};
    return AnalyseBlackFigureBlockade(b, lists, bDeep);
}

TSeaSnakeDescriptor ComputeSeaSnakeDescriptor(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeRoute& route)
{
    // The context test comes first because later steps write to it. A white king in check also
    // ends the attempt here.
    if (board.m_pSearchContext == nullptr || !IsSeaSnakeCandidate(board) || board.m_chWhiteKingChecker != NO_CHECKER)
        return TSeaSnakeDescriptor{};
    if (!HasZugzwangShapeForFewMovers(board))
        return TSeaSnakeDescriptor{};
    TSeaSnakeLists lists;
    TSeaSnakeDescriptor d = AnalyseWithTriangleShift(board, lists, false);
    if (d.m_ucPendulumSquare2 < 64) {
        // The man's type is taken from the board at square 2, before the completion, which may
        // swap the two squares.
        d.m_ucPendulumPiece = board.m_aBoard[d.m_ucPendulumSquare2];
        // A white man on the other pendulum square leaves the man nowhere to swing, and if Black
        // is stalemated once he is gone the descriptor is dropped as well.
        if ((d.m_ucPendulumSquare1 < 64 && IsWhitePiece(board.m_aBoard[d.m_ucPendulumSquare1])) ||
            IsBlackStalematedWithoutPiece(board, d.m_ucPendulumSquare2))
            d = Dropped(d);
    }
    if (!d.IsSet())
        return d;
    TSquareList24 pawns;
    TSeaSnakeTargetSets targetSets;
    // This call also fills the pawns and the route that the steps below use, so it must precede
    // them. On failure only square 2 is cleared.
    if (!CollectWhitePieceTargetSets(board, d, lists, pawns, targetSets, route)) {
        d.m_ucPendulumSquare2 = NO_SQUARE;
        return d;
    }
    // An open descriptor still needs its fields completed. Otherwise the approach square is the
    // last but one of the route: with 5 entries it is entry 3, and with fewer than two there is
    // none.
    if (d.IsOpen())
        CompleteSeaSnakeFields(board, table, d, lists.guards, pawns, lists.mateSquares, nullptr);
    else
        d.m_ucApproachSquare = route.size() >= 2 ? route[route.size() - 2].square : NO_SQUARE;
    if (!d.IsSet()) {
        // Only failures from the completion onwards are marked as incomplete; the earlier returns
        // leave the context without this mark.
        board.m_pSearchContext->m_seaSnakeState.MarkSeaSnakeIncomplete();
        return d;
    }
    StoreAcceptedLists(board, lists, targetSets);
    if (board.m_pProblem != nullptr)
        StoreKingFieldSetIfMissing(board.m_pProblem->Run().m_kingFieldCache, board, table, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1,
                                   d.m_ucApproachSquare, {});
    CollectPawnsBoxingInBlackBishops(board);
    DescribePendulumMan(board, d);
    if (!d.IsSet())
        board.m_pSearchContext->m_seaSnakeState.MarkSeaSnakeIncomplete();
    return d;
}

bool IsSeaSnakeCandidate(TChessboard& board)
{
    // At least 15 plies must remain.
    if (board.m_shPliesLeft <= 14 || HasOnlyKingsQueensAndRooks(board))
        return false;
    if (CountWhiteKingFreeSquares(board) == 0)
        return false;
    if (!board.IsWhiteToMove() && !PassesSeaSnakeFlightTest(board))
        return false;
    if (HasRunningBlackPawn(board))
        return false;
    // The counter also hands back the last figure it counted, which the safe-move test below
    // examines; returning on zero keeps that test from running without a figure.
    BYTE recorded = NO_SQUARE;
    const BYTE n = CountMobileBlackFigures(board, &recorded);
    if (n == 0)
        return false;
    // Exactly two mobile figures skip this test. With one, or with three and more, the last
    // counted figure may have at most two safe moves, so a single figure with three rejects the
    // position. White to move and in check skips it too.
    if (n != 2 && !(board.IsWhiteToMove() && board.m_chWhiteKingChecker != NO_CHECKER) && CountSafeMovesOfBlackMan(board, recorded) > 2)
        return false;
    return !IsWhiteKingExposedToUncapturableChecks(board) && CountBlackFiguresWithUsefulMoves(board) < 4;
}

BYTE CountMobileBlackFigures(TChessboard& board, BYTE* lastCounted)
{
    return CountMovableBlackMen(board, false, false, lastCounted);
}

bool IsBlackStalematedWithoutPiece(TChessboard& board, int square)
{
    if (square < 0 || square >= 64 || board.m_aBoard[square] == PIECE_EMPTY)
        return false;
    // The guard must exist before the man is removed, since each return below relies on it to
    // restore the board.
    TRecordRestoreGuard restore(board);
    board.PutPiece(square, PIECE_EMPTY);
    if (!board.IsWhiteToMove())
        return board.IsBlackStalemated();
    // Stalemate is a question for Black's turn, so White has to pass first, and a side in check
    // cannot pass.
    if (board.m_chWhiteKingChecker != NO_CHECKER)
        return false;
    TChessboard* passed = MakeWhitePassOnChildCopy(board);
    return passed != nullptr && passed->IsBlackStalemated();
}

BYTE FindZugzwangTriangleSquare(const TChessboard& board)
{
    const int wk = board.WhiteKingSquare();
    const int bk = board.BlackKingSquare();
    if (wk < 0 || bk < 0 || KingDistance(wk, bk) > 3)
        return NO_SQUARE;
    bool safe[64];
    // Attacks are computed once for the whole board, since each square is consulted again as a
    // neighbour of others.
    for (int sq = 0; sq < 64; ++sq)
        safe[sq] = !board.IsSquareAttackedByBlack(SquareFile(sq), SquareRank(sq));
    BYTE remembered = NO_SQUARE;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            // The square itself must be empty, unattacked and at least four king steps from the
            // black king. Its neighbours need only be unattacked.
            if (board.m_aBoard[sq] != PIECE_EMPTY || !safe[sq] || KingDistance(sq, bk) < 4)
                continue;
            BYTE near[8];
            int n = 0;
            // Returning false each time keeps the walk going, so all safe neighbours are
            // collected; a square has at most eight.
            AnyNeighbour(file, rank, [&](int f, int r) {
                if (safe[MakeSquare(f, r)])
                    near[n++] = static_cast<BYTE>(MakeSquare(f, r));
                return false;
            });
            bool triangle = false;
            // Two safe neighbours that touch each other complete the triangle, such as a2 and b1
            // for a1. A king circling three such squares is back after three moves instead of two,
            // which passes the turn to the opponent.
            for (int i = 0; i < n && !triangle; ++i)
                for (int j = i + 1; j < n && !triangle; ++j)
                    triangle = KingDistance(near[i], near[j]) == 1;
            if (!triangle)
                continue;
            // A square Black cannot reach wins at once; the first reachable one is merely
            // remembered and returned if no better follows.
            if (!CanBlackReachSquare(board, file, rank))
                return static_cast<BYTE>(sq);
            if (remembered == NO_SQUARE)
                remembered = static_cast<BYTE>(sq);
        }
    return remembered;
}

BYTE IsMateInTwoWithoutPiece(TChessboard& board, int square)
{
    if (board.m_chBlackKingChecker != NO_CHECKER || square < 0 || square >= 64 || board.m_aBoard[square] == PIECE_EMPTY)
        return 255;
    // If the man shields his own king, lifting him would leave Black in check, so the question
    // does not apply (255). Shielding the white king instead gives a plain no (0).
    if (WouldLiftingDiscoverCheck(board, square, board.BlackKingSquare(), true))
        return 255;
    if (WouldLiftingDiscoverCheck(board, square, board.WhiteKingSquare(), false))
        return 0;
    TRecordRestoreGuard restore(board);
    board.PutPiece(square, PIECE_EMPTY);
    // The heuristics stay off for the mate tests below, until the function returns.
    THeuristicsOffGuard heuristicsOff(board);
    // The mate tests scan White's moves and read the side to move from the ply count:
    // with Black to move (the descriptor's usual position) Black passes first, as the
    // blockade analysis does; else at 2 plies they would answer for Black's turn, and
    // a bare cap to 3 plies would give White the move behind White's own last move.
    TChessboard* white = &board;
    if (!board.IsWhiteToMove())
        white = MakeBlackPassOnChildCopy(board);
    if (white == nullptr || white->m_shPliesLeft == 0) // no white move left to mate with
        return 0;
    // One ply is a single white move, enough only for mate in one.
    if (white->m_shPliesLeft == 1)
        return IsMateInOne(*white) ? 1 : 0;
    // The cap is set on a copy, leaving the ply count of the caller's board alone. Three plies are
    // White, Black, White: 9 plies left become 3.
    TChessboard capped = *white;
    if (capped.m_shPliesLeft > 3)
        capped.m_shPliesLeft = 3;
    return IsMateInTwo(capped) ? 1 : 0;
}

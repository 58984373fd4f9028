#include "engine/ordering/evaluator/scoring_rule_services.h"

#include <algorithm>
#include <optional>

#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/square_lists.h"
#include "board/square_geometry.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "engine/heuristics/routes/black_king_route.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/search_context.h"

namespace {

bool IsMateWithinPlies(TChessboard& position, int plies);

// Black to move after White's move: every legal reply (out of check, or every
// pseudo-legal move and the pass in one-colour play) is mated within the
// plies, and without a legal reply Black is mated.
bool AreAllRepliesMatedWithin(TChessboard& afterWhite, int plies)
{
    TMove replies[kMaxMoves + 1];
    const int count = ordering::GenerateBlackTrialMoves(afterWhite, replies);
    return AreRepliesAnswered(afterWhite, replies, count,
                              [plies](TChessboard& reply) { return IsMateWithinPlies(reply, plies); });
}

// White to move mates within the plies: the full-width search over White's
// legal moves and all of Black's replies, as far as the position's plies
// left and the ply stack reach.
bool IsMateWithinPlies(TChessboard& position, int plies)
{
    plies = std::min<int>(plies, position.m_shPliesLeft);
    if (plies < 1)
        return false;
    if (IsMateInOne(position))
        return true;
    if (plies < 3 || !HasChildSlot(position))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move) || !HasChildSlot(*after))
            continue;
        if (AreAllRepliesMatedWithin(*after, plies - 2))
            return true;
    }
    return false;
}

} // namespace

// Black's replies one by one; after each legal one White must mate within the
// depth, or within two plies more after a check or an attack on the man White
// moved last when plies enough are left.
bool DoesEveryBlackReplyLoseWithin(TChessboard& position, int plies)
{
    // Without a ply left for Black's reply there is no line to look at.
    if (!HasChildSlot(position))
        return false;
    const int moved = position.m_LastMove.to;
    TMove replies[kMaxMoves + 1];
    const int count = ordering::GenerateBlackTrialMoves(position, replies);
    return AreRepliesAnswered(position, replies, count, [plies, moved](TChessboard& reply) {
        const bool bForcing = reply.m_chWhiteKingChecker != NO_CHECKER ||
                              (moved >= 0 && moved < 64 && IsWhitePiece(reply.m_aBoard[moved]) &&
                               reply.IsSquareAttackedByBlack(SquareFile(moved), SquareRank(moved)));
        const int depth = bForcing && reply.m_shPliesLeft > plies + 4 ? plies + 2 : plies;
        return IsMateWithinPlies(reply, depth);
    });
}

// Some black pawn can step forward: the square in front is empty and the pawn
// is not pinned off its file.
bool CanSomeBlackPawnAdvance(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    for (int s = 8; s < 64; ++s) {
        if (position.m_aBoard[s] != BLACK_PAWN || position.m_aBoard[s - 8] != PIECE_EMPTY)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (!position.IsPinnedToBlackKing(f, r) || (king >= 0 && SquareFile(king) == f))
            return true;
    }
    return false;
}

// A white pawn stands on the file below the rank.
bool HasWhitePawnOnFileBelowRank(const TChessboard& position, int file, int rank)
{
    for (int r = 0; r < rank && r < 8; ++r)
        if (position.m_aBoard[MakeSquare(file, r)] == WHITE_PAWN)
            return true;
    return false;
}

namespace {

// The white men, the king among them when next to it, that attack the square.
int CountWhiteAttackersOfSquare(const TChessboard& position, int file, int rank)
{
    int count = 0;
    auto sink = [&count](BYTE) {
        ++count;
        return false;
    };
    attackscan::ScanAttackers<true, attackscan::TScanOptions{true, false, false}>(position, file, rank, sink);
    return count;
}

// A square that no black man but the king attacks is held firmly when it is
// next to the white king, when it lies next to the black king and two white
// men cover it, or, away from both kings, when a white man attacks it.
bool IsBoxSquareHeldByWhite(const TChessboard& position, int file, int rank)
{
    if (position.IsSquareAttackedByBlackExceptKing(file, rank))
        return false;
    const int square = MakeSquare(file, rank);
    const int whiteKing = position.WhiteKingSquare();
    if (IsNextTo(whiteKing, square))
        return true;
    const int blackKing = position.BlackKingSquare();
    if (blackKing >= 0 && KingDistance(blackKing, square) <= 1)
        return CountWhiteAttackersOfSquare(position, file, rank) >= 2;
    return position.IsSquareAttackedByWhiteExceptKing(file, rank);
}

} // namespace

bool DoesWhiteControlBoxSquare(TChessboard& position, int firstFile, int lastFile, int lastRank)
{
    firstFile = std::max(firstFile, 0);
    lastFile = std::min(lastFile, 7);
    lastRank = std::min(lastRank, 7);
    for (int file = firstFile; file <= lastFile; ++file)
        for (int rank = 0; rank <= lastRank; ++rank)
            if (IsBoxSquareHeldByWhite(position, file, rank))
                return true;
    return false;
}

// The bishop on the square has a diagonal step onto an inner square that
// holds no man of its own side, along its pin line when it is pinned.
bool HasBishopFreeInnerStep(const TChessboard& position, int square)
{
    if (square < 0 || square > 63)
        return false;
    const BYTE bishop = position.m_aBoard[square];
    if (PieceType(bishop) != TYPE_BISHOP)
        return false;
    const bool bWhite = IsWhitePiece(bishop);
    const int f = SquareFile(square), r = SquareRank(square);
    const bool bPinned = bWhite ? position.IsPinnedToWhiteKing(f, r) : position.IsPinnedToBlackKing(f, r);
    const int king = bWhite ? position.WhiteKingSquare() : position.BlackKingSquare();
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1}) {
            const int tf = f + df, tr = r + dr;
            if (tf < 1 || tf > 6 || tr < 1 || tr > 6)
                continue;
            const BYTE man = position.m_aBoard[MakeSquare(tf, tr)];
            if (man != PIECE_EMPTY && IsWhitePiece(man) == bWhite)
                continue;
            // A pinned bishop may only step along the line of the pin.
            if (bPinned && !(king >= 0 && LineStep(king, square) == LineStep(king, MakeSquare(tf, tr))))
                continue;
            return true;
        }
    return false;
}

namespace {

// After Black took on the square: White takes back there (with the king only
// when Black does not guard it) or mates at once.
bool IsCaptureOnSquareAnswered(TChessboard& reply, int square)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    if (reply.IsSquareAttackedByWhiteExceptKing(file, rank))
        return true;
    if (IsNextTo(reply.WhiteKingSquare(), square) && !reply.IsSquareAttackedByBlack(file, rank))
        return true;
    return IsMateInOne(reply);
}

} // namespace

// Every legal black capture on the square is answered (none is also true);
// without a legal black move at all the answer is true as well.
bool TestBlackCapturesOnSquare(TChessboard& position, int square)
{
    if (square < 0 || square > 63 || !HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    bool bLegal = false;
    for (int i = 0; i < count; ++i) {
        const bool bCapture = replies[i].to == square && replies[i].from != replies[i].to;
        if (!bCapture && bLegal)
            continue;
        TChessboard* reply = PrepareChildSlot(position);
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, replies[i]));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        bLegal = true;
        if (bCapture && (made != BLACK_MOVE_MADE || !IsCaptureOnSquareAnswered(*reply, square)))
            return false;
    }
    return true;
}

// Black is in check and cannot take the checker: every reply is a king step,
// each towards the edge or one after which White mates in four.
bool IsForcingCheckTowardsEdge(TChessboard& position)
{
    const int checker = position.m_chBlackKingChecker;
    const int king = position.BlackKingSquare();
    if (checker == NO_CHECKER || king < 0 || !HasChildSlot(position))
        return false;
    // A double check cannot be answered by taking a checker.
    if (checker >= 0 && checker < 64 && CanBlackTakeOnSquareOrEnPassant(position, checker))
        return false;
    const int edge = KingEdgeDistance(SquareFile(king), SquareRank(king));
    TMove replies[kMaxMoves + 1];
    const int count = position.GenerateBlackMovesOutOfCheck(replies);
    return AreRepliesAnswered(position, replies, count, [&](TChessboard& reply) {
        const int to = reply.BlackKingSquare();
        if (reply.m_LastMove.from != king)
            return false;
        return KingEdgeDistance(SquareFile(to), SquareRank(to)) < edge || IsMateInFourHeuristic(reply);
    });
}

// White attacks a square of the box with the man on the emptied square lifted.
bool IsBoxAttackedByWhite(TChessboard& position, int firstFile, int lastFile, int lastRank, int emptiedSquare)
{
    TSquareLift lifted(position, emptiedSquare);
    for (int file = std::max(firstFile, 0); file <= lastFile && file < 8; ++file)
        for (int rank = 0; rank <= lastRank && rank < 8; ++rank)
            if (position.IsSquareAttackedByWhiteScanningLines(file, rank))
                return true;
    return false;
}

// DoesWhiteControlBoxSquare with the man on the square lifted (counts and
// lists kept exact) and put back.
bool DoesWhiteControlBoxSquareWithout(TChessboard& position, int firstFile, int lastFile, int lastRank, int square)
{
    if (square < 0 || square > 63)
        return DoesWhiteControlBoxSquare(position, firstFile, lastFile, lastRank);
    TPositionRestore restore(position);
    const BYTE man = position.m_aBoard[square];
    position.m_aBoard[square] = PIECE_EMPTY;
    LowerCountOfLiftedMan(position, square, man);
    return DoesWhiteControlBoxSquare(position, firstFile, lastFile, lastRank);
}

namespace {

// The white figure lifted for the route rating: the one there is, when White
// has exactly one besides king and pawns; -1 otherwise.
int LoneWhiteFigureSquare(const TChessboard& position)
{
    int square = -1;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = position.m_aBoard[s];
        if (!IsWhitePiece(man) || PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
            continue;
        if (square >= 0)
            return -1;
        square = s;
    }
    return square;
}

int CountWhiteFigures(const TChessboard& position)
{
    return position.m_nWhiteQueens + position.m_nWhiteRooks + position.m_nWhiteBishops + position.m_nWhiteKnights;
}

int CountBlackFigures(const TChessboard& position)
{
    return position.m_nBlackQueens + position.m_nBlackRooks + position.m_nBlackBishops + position.m_nBlackKnights;
}

} // namespace

// The black king's routes to the listed black pawns, with at most one white
// figure (lifted for the walk) and no black one: 255 when they are long on
// average (above 5, or above 4 with one above 7), 1 without a listed pawn or
// with one out of reach, else 0. The record names the pawn of the longest
// route and both kings.
BYTE RateBlackKingRoutesToPawnsWithRoute(TChessboard& position, const TSquareList24& pawns, TBlackKingRouteRecord& route)
{
    route = TBlackKingRouteRecord{};
    const int king = position.BlackKingSquare();
    if (CountBlackFigures(position) != 0 || CountWhiteFigures(position) > 1 || king < 0)
        return 0;
    std::optional<TPieceLiftGuard> lift;
    if (const int figure = LoneWhiteFigureSquare(position); figure >= 0)
        lift.emplace(position, figure);
    int routes = 0, total = 0, longest = -1;
    for (const BYTE square : pawns) {
        if (square > 63 || !IsBlackPawnByte(position.m_aBoard[square]))
            continue;
        const BYTE length = GetBlackKingRouteLength(position, king, square, nullptr);
        if (length == kNoKingRoute)
            return 1;
        ++routes;
        total += length;
        if (length > longest) {
            longest = length;
            route.target = square;
        }
    }
    if (routes == 0)
        return 1;
    route.blackKing = static_cast<BYTE>(king);
    route.whiteKing = static_cast<BYTE>(position.WhiteKingSquare() < 0 ? 255 : position.WhiteKingSquare());
    const int average = total / routes;
    return average > 5 || (average > 4 && longest > 7) ? 255 : 0;
}

// The white king two steps from the record's pawn: with the kings on the
// record's squares, some square next to both the white king and the pawn,
// free of white men and not attacked by Black, from which the route rating
// above answers not 0 (the black king's routes to the pawns are long or cut).
bool CanWhiteKingEscortCapture(TChessboard& position, const TSquareList24& pawns, const TBlackKingRouteRecord& route)
{
    if (route.target > 63 || route.whiteKing > 63 || route.blackKing > 63 ||
        KingDistance(route.whiteKing, route.target) != 2)
        return false;
    TChessboard placed = position;
    const int blackKing = placed.BlackKingSquare(), whiteKing = placed.WhiteKingSquare();
    if (blackKing < 0 || whiteKing < 0)
        return false;
    if (blackKing != route.blackKing) {
        if (placed.m_aBoard[route.blackKing] != PIECE_EMPTY)
            return false;
        MoveManForTest(placed, blackKing, route.blackKing);
    }
    if (whiteKing != route.whiteKing) {
        if (placed.m_aBoard[route.whiteKing] != PIECE_EMPTY)
            return false;
        MoveManForTest(placed, whiteKing, route.whiteKing);
    }
    BYTE common[4] = {};
    GetCommonNeighbourSquares(route.whiteKing, route.target, common);
    for (int i = 1; i <= common[0]; ++i) {
        const int square = common[i];
        if (IsWhitePiece(placed.m_aBoard[square]) || placed.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square)))
            continue;
        TChessboard escorted = placed;
        MoveManForTest(escorted, route.whiteKing, square);
        TBlackKingRouteRecord routeThere;
        if (RateBlackKingRoutesToPawnsWithRoute(escorted, pawns, routeThere) != 0)
            return true;
    }
    return false;
}

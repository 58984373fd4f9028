// Forcing-move primitives of the FindForcedMate generators.
#include "engine/forcedmate/forcing_primitives.h"

#include "board/attack_lists.h"
#include "board/pawn_moves_to_seventh.h"
#include "board/capture_safety.h"
#include "board/make_move.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/promotion_guards.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/candidate_list.h"
#include "board/pin_lines.h"
#include "engine/ordering/pretests/white_moves_onto_square.h"
#include "engine/search/probes/small_position_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

// Extends a candidate list with White's forcing moves: queen promotions, retreats of attacked line
// pieces, answers to a check and pawn moves to the seventh rank; a separate test tells whether the
// moves onto a square all stalemate Black. The builders share no state but the list. Each takes
// the number of entries held and returns the new number, so a caller must carry that result into
// the next builder or the new entries are overwritten. The small helpers judge checks, guards and
// line geometry for them.
bool IsWhiteFreeOfPin(const TChessboard& board, int from, int to) { return IsFreeOfPinFor(board, from, to, true); }

// A promotion on `target` answers the single check on the white king.
bool AnswersCheck(const TChessboard& board, int target)
{
    const int checker = board.m_chWhiteKingChecker;
    if (checker == NO_CHECKER)
        return true;
    // One promotion can neither capture nor block two checkers at once.
    if (checker == DOUBLE_CHECK)
        return false;
    if (target == checker)
        return true;
    // A promotion lands on the eighth rank, so it can block a check only along that rank: a square
    // strictly between two men on a file or diagonal has a rank strictly between theirs. With the
    // checker on file 2 and the king on file 6, files 3 to 5 pass.
    const int kingFile = board.m_byWhiteKingFile, checkerFile = SquareFile(checker), file = SquareFile(target);
    return SquareRank(checker) == 7 && board.m_byWhiteKingRank == 7 &&
           ((file > checkerFile && file < kingFile) || (file < checkerFile && file > kingFile));
}

bool IsGuardedByNearlyTrappedQueen(const TChessboard& board, int target)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedBlackAttackersExceptKing(SquareFile(target), SquareRank(target), attackers);
    for (BYTE i = 0; i < n; ++i) {
        // The low six bits hold the square, 0 to 63; the mask drops whatever else the entry
        // carries.
        const int s = attackers[i] & 0x3F;
        if (board.m_aBoard[s] == BLACK_QUEEN && IsBlackQueenNearlyTrapped(board, s))
            return true;
    }
    return false;
}

// The squares a line piece moves along: rook lines, bishop lines or both.
bool MovesAlong(BYTE man, int from, int king)
{
    if (AreOnFileOrRank(from, king))
        return PieceType(man) == TYPE_ROOK || PieceType(man) == TYPE_QUEEN;
    if (AreOnDiagonal(from, king))
        return PieceType(man) == TYPE_BISHOP || PieceType(man) == TYPE_QUEEN;
    return false;
}

// The white line pieces: rooks, bishops, queens, from the piece-square lists
// when they are valid.
BYTE CollectWhiteSliders(const TChessboard& board, BYTE (&squares)[16])
{
    BYTE n = 0;
    auto collect = [&](BYTE man, const BYTE* listed, int listedCount) {
        if (board.m_bPieceSquaresValid) {
            for (int i = 0; i < listedCount && n < 16; ++i)
                squares[n++] = listed[i];
            return;
        }
        for (int s = 0; s < 64 && n < 16; ++s)
            if (board.m_aBoard[s] == man)
                squares[n++] = static_cast<BYTE>(s);
    };
    // This order (rooks, bishops, queens) is also the order in which the retreats reach the
    // candidate list.
    collect(WHITE_ROOK, board.m_aWhiteRookSquares, board.m_nWhiteRooks < 2 ? board.m_nWhiteRooks : 2);
    collect(WHITE_BISHOP, board.m_aWhiteBishopSquares, board.m_nWhiteBishops < 2 ? board.m_nWhiteBishops : 2);
    collect(WHITE_QUEEN, &board.m_byWhiteQueenSquare, board.m_nWhiteQueens > 0 ? 1 : 0);
    return n;
}

// A pawn on `square` (White's seventh rank) can promote with a safe check on
// the copy, Black having passed.
bool HasSafeCheckingPromotion(TChessboard& board, int square)
{
    int targets[3];
    // The step of 8 is one rank up for White. A negative target marks a move the pawn does not
    // have.
    PawnTargets(board.m_aBoard, square, 8, IsBlackManNotKing, targets);
    for (const int t : targets)
        if (t >= 0 && CanWhitePromoteWithSafeCheck(board, SquareFile(square), SquareRank(square), SquareFile(t), SquareRank(t)))
            return true;
    return false;
}

} // namespace

BYTE AddWhitePromotionMoves(TChessboard& board, BYTE count, TMove* list)
{
    if (board.m_chWhiteKingChecker == DOUBLE_CHECK)
        return count;
    // Squares 48 to 55 are White's seventh rank, so each target found below is a promotion square.
    for (int s = 48; s < 56; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN)
            continue;
        int targets[3];
        PawnTargets(board.m_aBoard, s, 8, IsBlackManNotKing, targets);
        for (const int t : targets) {
            // The negative test comes first because the other three take a real square.
            if (t < 0 || !IsWhiteFreeOfPin(board, s, t) || !AnswersCheck(board, t) || IsGuardedByNearlyTrappedQueen(board, t))
                continue;
            // Promotions to a rook, bishop or knight are not listed.
            const TMove move{static_cast<BYTE>(s), static_cast<BYTE>(t), TYPE_QUEEN, 0};
            if (!ListHolds(list, count, move))
                AppendCandidate(list, count, move);
        }
    }
    return count;
}

BYTE AddSafeWhiteSliderMoves(TChessboard& board, BYTE count, TMove* list)
{
    // A retreat is not tested as an answer to a check, so a white king in check ends the method at
    // once, as does a board without a black king.
    const int king = board.BlackKingSquare();
    if (board.m_chWhiteKingChecker != NO_CHECKER || king < 0)
        return count;
    // Duplicates are sought among the entries held on arrival only; the retreats made here already
    // differ from one another in their from or to square.
    const BYTE entry = count;
    BYTE pieces[16];
    const BYTE n = CollectWhiteSliders(board, pieces);
    for (BYTE i = 0; i < n; ++i) {
        const int m = pieces[i];
        if (!MovesAlong(board.m_aBoard[m], m, king))
            continue;
        const int front = FindOnlyManBetween(board.m_aBoard, king, m);
        // The man in front must be White's, so that moving it can open the line, and a line piece
        // that no unpinned black man attacks has no need to retreat.
        if (front < 0 || !IsWhitePiece(board.m_aBoard[front]) || IsFreeOfUnpinnedBlackAttacker(board, m))
            continue;
        // The step points from the king through the front man and the line piece. With the king on
        // 60, the front man on 36 and a rook on 12 it is (0, -1), and the walk visits 28, 20, 12
        // and 4.
        const int df = Sign(SquareFile(m) - SquareFile(king)), dr = Sign(SquareRank(m) - SquareRank(king));
        for (int f = SquareFile(front) + df, r = SquareRank(front) + dr; OnBoard(f, r); f += df, r += dr) {
            const int q = MakeSquare(f, r);
            // The line piece still stands on its own square, so without this skip the occupied
            // test below would end the walk there and the squares behind it would be lost.
            if (q == m)
                continue;
            if (board.m_aBoard[q] != PIECE_EMPTY)
                break;
            const TMove move{static_cast<BYTE>(m), static_cast<BYTE>(q), 0, 0};
            if (IsFreeOfUnpinnedBlackAttacker(board, q) && !ListHolds(list, entry, move))
                AppendCandidate(list, count, move);
        }
    }
    return count;
}

BYTE AddCheckingKingAndEvasionMoves(TChessboard& board, BYTE count, TMove* list)
{
    TMove evasions[kMaxMoves];
    const BYTE n = board.GenerateWhiteMovesOutOfCheck(evasions);
    // The test sees the position after the evasion. A check on the black king is accepted at once;
    // otherwise Black passes on a copy and a pawn on the seventh rank must have a safe checking
    // promotion.
    return AppendAcceptedMoves(board, evasions, n, count, list, false, [](TChessboard& after, const TMove&) {
        if (after.m_chBlackKingChecker != NO_CHECKER)
            return true;
        TChessboard* pass = MakeBlackPassOnChildCopy(after);
        // Without a position after the pass no threat can be shown, so the evasion is refused.
        if (pass == nullptr)
            return false;
        for (int s = 48; s < 56; ++s)
            if (pass->m_aBoard[s] == WHITE_PAWN && HasSafeCheckingPromotion(*pass, s))
                return true;
        return false;
    });
}

BYTE AddWhitePawnMovesToSeventhRank(TChessboard& board, BYTE count, TMove* list)
{
    TMove moves[kMaxWhitePawnMovesToSeventh];
    const BYTE n = ListWhitePawnMovesToSeventhRank(board, moves);
    // The new moves are compared with the entries held on arrival, not with each other.
    const BYTE entry = count;
    for (BYTE i = 0; i < n; ++i)
        if (!ListHolds(list, entry, moves[i]))
            AppendCandidate(list, count, moves[i]);
    return count;
}

bool DoAllMovesToSquareStalemateBlack(TChessboard& board, int square)
{
    TMove moves[kMaxMovesLandingOnSquare];
    const BYTE n = GenerateWhiteMovesLandingOnSquare(board, square, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* after = TryWhiteMove(board, moves[i]);
        // One move that leaves Black a legal reply settles the answer; a move that could not be
        // made (nullptr) counts for neither side.
        if (after != nullptr && !after->IsBlackStalemated())
            return false;
    }
    return true;
}

/*
 * Answers questions about a position with Black to move: whether Black's replies leave a man to be
 * taken or allow mate, and whether a black pawn can come to guard a square. Two of the reply tests
 * play the moves and answer false when no child slot is left. The hang test works on the board in
 * place, lifting the moving man and putting it back. The last test joins the pawn question to the
 * queen square kept in the search context's pinned-rook state.
 */
#include "engine/ordering/evaluator/strong_check_predicates.h"

#include "board/attack_lists.h"
#include "board/black_checking_moves.h"
#include "board/move_list.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/position_flags.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

bool IsBlackRookOrQueen(BYTE man) { return man == BLACK_ROOK || man == BLACK_QUEEN; }

} // namespace

bool CanWhiteAlwaysCaptureBlackPiece(TChessboard& position, int square)
{
    if (!HasChildSlot(position) || square < 0 || square >= 64)
        return false;
    return AreAllRepliesAnswered(position, [square](TChessboard& after) {
        // The target follows the man: if the one on 35 goes to 43, White must be able to take on
        // 43; if another man moves, it stays 35.
        const int target = after.m_LastMove.from == square ? after.m_LastMove.to : square;
        return CanWhiteCaptureOnSquare(after, SquareFile(target), SquareRank(target));
    });
}

// Judges the replies without playing them. A pass or a move by any man but a rook or queen fails
// at once; with no legal reply the answer is true.
bool DoAllBlackRepliesHangRookOrQueen(TChessboard& position)
{
    TMove replies[kMaxMoves + 1];
    const BYTE count = GenerateLegalBlackReplies(position, replies);
    const int king = position.BlackKingSquare();
    for (BYTE i = 0; i < count; ++i) {
        const int from = replies[i].from, to = replies[i].to;
        const BYTE man = position.m_aBoard[from];
        if (!IsBlackRookOrQueen(man) || from == to)
            return false;
        // With the mover left on its square it would count as guarding its own destination: a rook
        // going from 56 to 59 already attacks 59. It goes back before any return, so the caller's
        // board is unchanged.
        position.m_aBoard[from] = PIECE_EMPTY;
        const bool bGuarded = position.IsSquareAttackedByBlackExceptKing(SquareFile(to), SquareRank(to));
        position.m_aBoard[from] = man;
        if (bGuarded)
            return false;
        BYTE attackers[kMaxAttackListEntries];
        // Beside its king the man can be retaken, so one white attacker is not enough; a second,
        // X-rays included, must back up the capture.
        if (king >= 0 && KingDistance(king, to) <= 1 &&
            position.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(to), SquareRank(to), attackers) < 2)
            return false;
    }
    return true;
}

// The answer demanded depends on the mover: a king move must allow mate in one, a rook or queen
// move must allow a capture where it lands, and any other man's move fails.
bool DoAllBlackRepliesAllowMateOrCapture(TChessboard& position)
{
    if (!HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const BYTE count = GenerateLegalBlackReplies(position, replies);
    return IsUnrefuted(ForEachBlackReply(position, replies, count, [&position](TChessboard& after, TMove& reply) {
        const BYTE man = position.m_aBoard[reply.from];
        const int to = reply.to;
        if (man == BLACK_KING)
            return IsMateInOne(after);
        return IsBlackRookOrQueen(man) && CanWhiteCaptureOnSquare(after, SquareFile(to), SquareRank(to));
    }));
}

namespace {

// The pawn may step straight on: no pin to its king holds it, or the pin runs
// along the king's file. A pawn on the a- or h-file can only be pinned along
// that file, so the pin query is skipped there.
bool MayBlackPawnStep(const TChessboard& p, int pawn)
{
    const int king = p.BlackKingSquare();
    if (king < 0 || SquareFile(pawn) == SquareFile(king) || !AreAligned(pawn, king))
        return true;
    if (IsEdgeSquare(pawn) && BlackKingEdgeDistance(p) != 0)
        return true;
    return !p.IsPinnedToBlackKing(SquareFile(pawn), SquareRank(pawn));
}

bool IsEmptyOn(const TChessboard& p, int file, int rank) { return p.m_aBoard[MakeSquare(file, rank)] == PIECE_EMPTY; }

// A pawn on the file beside Q reaches, in one step, the square that attacks Q.
bool CanStepOnceToGuard(const TChessboard& p, int file, int rank)
{
    // Black pawns move down the ranks. To guard 27 (file 3, rank 3), a pawn on 42 steps to 34,
    // from where it attacks 27.
    return HoldsBlackPawn(p, file, rank + 2) && IsEmptyOn(p, file, rank + 1) && MayBlackPawnStep(p, MakeSquare(file, rank + 2));
}

// A pawn on its seventh rank beside Q (on the fourth) double-steps to attack it.
bool CanStepTwiceToGuard(const TChessboard& p, int file)
{
    return HoldsBlackPawn(p, file, 6) && IsEmptyOn(p, file, 5) && IsEmptyOn(p, file, 4) && MayBlackPawnStep(p, MakeSquare(file, 6));
}

constexpr int kFourthRank = 3;
constexpr int kFirstSquareOfSixthRank = 40;

} // namespace

bool CanBlackPawnGuardSquare(const TChessboard& position, int square)
{
    // The guarding pawn starts two ranks above the square, so rank 4 is the highest that works:
    // its pawn comes from rank 6, where black pawns begin.
    if (square < 0 || square >= kFirstSquareOfSixthRank)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    if (f > 0 && CanStepOnceToGuard(position, f - 1, r))
        return true;
    if (f < 7 && CanStepOnceToGuard(position, f + 1, r))
        return true;
    // A double step ends on rank 4 and guards rank 3 only.
    if (r != kFourthRank)
        return false;
    if (f > 0 && CanStepTwiceToGuard(position, f - 1))
        return true;
    return f < 7 && CanStepTwiceToGuard(position, f + 1);
}

bool CanBlackPawnGuardStoredQueenSquare(TChessboard& position)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (ctx == nullptr || position.m_chBlackKingChecker != NO_CHECKER)
        return false;
    if (position.m_nWhiteQueens != 1 || position.m_nBlackRooks != 1)
        return false;
    const int white = position.WhiteKingSquare(), black = position.BlackKingSquare();
    if (white < 0 || black < 0 || KingDistance(white, black) != 2)
        return false;
    const int stored = ctx->m_pinnedRookState.PinningQueen();
    const int queen = position.m_byWhiteQueenSquare;
    // The cached queen square is used only while the piece squares are marked valid, and the board
    // must confirm it. A stored square of 64 or more ends the test.
    if (position.m_bPieceSquaresValid == 0 || stored >= 64 || queen >= 64 || position.m_aBoard[queen] != WHITE_QUEEN)
        return false;
    if (HasBlackUncapturableCheck(position) != 0)
        return false;
    const int qf = SquareFile(queen), qr = SquareRank(queen);
    // A queen touching the black king needs white cover, or the king could take her.
    if (KingDistance(queen, black) <= 1 && !position.IsSquareAttackedByWhite(qf, qr))
        return false;
    BYTE attacker = 0;
    if (position.FindUnpinnedBlackAttackerExceptKing(qf, qr, &attacker))
        return false;
    // The pawn must guard the stored square, while the attack tests above look at the queen's
    // present one. The mate probe runs only once such a pawn is found.
    return CanBlackPawnGuardSquare(position, stored) && !IsMateInOneAfterBlackPass(position);
}

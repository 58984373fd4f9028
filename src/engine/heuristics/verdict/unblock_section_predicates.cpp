// Small counts and pattern tests of the SH_DONTLETFIGUREUNBLOCK section (and
// one of the keep-king-on-the-edge section): the listed heavy figures, white
// line pieces and queens aimed at the black king, black officers around it,
// and whether a capture keeps White's promotion. None changes the position;
// the capture test plays its trial moves on the context's child slots.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdint>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/pawn_races.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/heuristics/verdict/unblock_section_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

constexpr int kListCapacity = 8;

// The squares of White's rooks and queens: from the piece lists when they are
// kept (two rooks and one queen at most), else by a scan from a1 to h8.
int CollectWhiteLinePieces(const TChessboard& p, BYTE (&out)[64])
{
    int n = 0;
    if (p.m_bPieceSquaresValid) {
        for (int i = 0; i < std::min<int>(p.m_nWhiteRooks, 2); ++i)
            if (p.m_aWhiteRookSquares[i] < 64)
                out[n++] = p.m_aWhiteRookSquares[i];
        if (p.m_nWhiteQueens != 0 && p.m_byWhiteQueenSquare < 64)
            out[n++] = p.m_byWhiteQueenSquare;
        return n;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == WHITE_ROOK || p.m_aBoard[s] == WHITE_QUEEN)
            out[n++] = static_cast<BYTE>(s);
    return n;
}

bool AreSquaresBetweenEmpty(const TChessboard& p, int from, int to)
{
    const int step = LineStep(from, to);
    if (step == 0)
        return true;
    for (int s = from + step; s != to; s += step)
        if (p.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}

// A queen on h aims at the squares around the king on k: close by, along its
// own file or rank to the line next to the king, or along a free diagonal.
bool DoesQueenReachKingZone(const TChessboard& p, int h, int k)
{
    if (KingDistance(h, k) <= 2)
        return true;
    const int fh = SquareFile(h), rh = SquareRank(h), fk = SquareFile(k), rk = SquareRank(k);
    const int df = fk - fh, dr = rk - rh;
    if (std::abs(df) <= 1 && AreSquaresBetweenEmpty(p, h, MakeSquare(fh, rk - Sign(dr))))
        return true;
    if (std::abs(dr) <= 1 && AreSquaresBetweenEmpty(p, h, MakeSquare(fk - Sign(df), rh)))
        return true;
    if (df == 0 || dr == 0 || std::abs(std::abs(df) - std::abs(dr)) > 2)
        return false;
    for (int f = fh + Sign(df), r = rh + Sign(dr); OnBoard(f, r); f += Sign(df), r += Sign(dr)) {
        const int s = MakeSquare(f, r);
        if (KingDistance(s, k) <= 1)
            return true;
        if (p.m_aBoard[s] != PIECE_EMPTY)
            return false;
    }
    return false;
}

// Every black recapture on the square is illegal or leaves White a promotion.
bool DoesEveryRecaptureKeepPromotion(TChessboard& afterCapture, int square)
{
    TMove recaptures[kMaxAttackListEntries + 1];
    BYTE count = GenerateBlackCapturesOnSquare(afterCapture, square, recaptures);
    // The black king takes back too; make-move refuses it where White guards the square.
    const int king = afterCapture.BlackKingSquare();
    const signed char checker = afterCapture.m_chBlackKingChecker;
    if (king >= 0 && KingDistance(king, square) == 1 && (checker == NO_CHECKER || checker == square))
        recaptures[count++] = TMove{static_cast<BYTE>(king), static_cast<BYTE>(square), 0, 0};
    return IsUnrefuted(ForEachBlackReply(afterCapture, recaptures, count, [](TChessboard& after) {
        return HasWhitePromotionMove(after);
    }));
}

} // namespace

BYTE CountListedBlackHeavyFigures(const TChessboard& board)
{
    const TSearchContext& context = *board.m_pSearchContext;
    const int n = std::min<int>(context.m_unblockState.BlockingFigureCount(), kListCapacity);
    unsigned count = context.m_unblockState.UnblockOmittedHeavyCount();
    for (int i = 0; i < n; ++i) {
        const BYTE s = board.m_aBlockingFigureSquares[i];
        count += s < 64 && (board.m_aBoard[s] == BLACK_ROOK || board.m_aBoard[s] == BLACK_QUEEN);
    }
    return static_cast<BYTE>(count);
}

bool IsRookOrQueenLinedUpWithSquare(const TChessboard& board, int file, int rank)
{
    const int t = MakeSquare(file, rank);
    BYTE pieces[64];
    const int n = CollectWhiteLinePieces(board, pieces);
    for (int i = 0; i < n; ++i) {
        const int h = pieces[i];
        if (!AreOnFileOrRank(h, t))
            continue;
        const int step = LineStep(t, h);
        int passed = 0;
        for (int s = t + step; s != h && passed <= 1; s += step)
            passed += board.m_aBoard[s] != PIECE_EMPTY;
        if (passed <= 1)
            return true;
    }
    return false;
}

BYTE CountWhiteQueensReachingBlackKingZone(const TChessboard& board)
{
    const int k = board.BlackKingSquare();
    if (k < 0)
        return 0;
    if (board.m_bPieceSquaresValid)
        return board.m_nWhiteQueens != 0 && board.m_byWhiteQueenSquare < 64 &&
               DoesQueenReachKingZone(board, board.m_byWhiteQueenSquare, k);
    BYTE count = 0;
    for (int s = 0; s < 64; ++s)
        count += board.m_aBoard[s] == WHITE_QUEEN && DoesQueenReachKingZone(board, s, k);
    return count;
}

bool CanWhiteCaptureOnSquareKeepingPromotion(TChessboard& board, int square)
{
    if (board.m_shPliesLeft < 3 || square < 0 || square > 63)
        return false;
    if (std::none_of(board.m_aBoard + 48, board.m_aBoard + 56, [](BYTE man) { return man == WHITE_PAWN; }))
        return false;
    TMove captures[kMaxAttackListEntries];
    const BYTE count = GenerateWhiteCapturesOnSquare(board, square, captures);
    return ForEachWhiteMove(board, captures, count, [square](TChessboard& after) {
        return DoesEveryRecaptureKeepPromotion(after, square);
    }) == TWhiteWalkOutcome::Found;
}

BYTE CountBlackOfficersNearBlackKing(const TChessboard& board, int square)
{
    const int k = board.BlackKingSquare();
    if (k < 0)
        return 0;
    BYTE count = 0;
    for (int f = std::max(0, SquareFile(k) - 2); f <= std::min(7, SquareFile(k) + 2); ++f)
        for (int r = std::max(0, SquareRank(k) - 2); r <= std::min(7, SquareRank(k) + 2); ++r) {
            const int s = MakeSquare(f, r);
            if (IsBlackOfficer(board.m_aBoard[s]) && (s != square || !board.IsSquareAttackedByWhite(f, r)))
                ++count;
        }
    return count;
}

BYTE CountWhiteAttackersOfBlackKingZoneForUnblock(const TChessboard& board)
{
    const int k = board.BlackKingSquare();
    if (k < 0)
        return 0;
    std::uint64_t attackers = 0;
    AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        BYTE list[kMaxAttackListEntries];
        const BYTE n = board.ListUnpinnedWhiteAttackersExceptKing(f, r, list);
        for (BYTE i = 0; i < n; ++i)
            attackers |= std::uint64_t{1} << (list[i] & 63);
        return false;
    });
    return static_cast<BYTE>(std::popcount(attackers));
}

bool IsDoubtfulDontLetFigureUnblockE(const TChessboard& board)
{
    // The taken officer is read by type, not as a byte of 0x84 or more: a marked pawn (0xA2) is a pawn, no officer.
    if (board.m_pParent == nullptr || board.m_LastMove.IsNull() || !IsBlackOfficer(board.m_pParent->m_aBoard[board.m_LastMove.to]))
        return false;
    if (board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights == 0)
        return true;
    return verdict::AreBlackPiecesLocallyBlocked(board);
}

// Ways out for black heavy pieces, the black moves that bring a man to bear
// on a square, and the white heavy-piece moves that cut the black king off
// from one side (members of TChessboard, declared in chessboard.h). The attack
// questions about a man's ways out are asked on a copy with the man lifted.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/black_exits.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"

namespace {

constexpr int kDirections[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The excluded direction packed as the file step in the low byte and the
// rank step in the high byte, each a signed byte.
bool IsDirection(WORD packed, int df, int dr)
{
    return static_cast<signed char>(packed & 0xFF) == df && static_cast<signed char>(packed >> 8) == dr;
}

// A white man next to the black piece blocks its way unless Black may pass
// through it: not when a white pawn can take there, nor when White guards it
// and no unpinned black man could take it first.
bool IsWhiteManBlocking(const TChessboard& b, int f, int r)
{
    if (CanWhitePawnCaptureOnSquare(b, f, r))
        return true;
    BYTE attackers[kMaxAttackListEntries];
    return b.IsSquareAttackedByWhiteScanningLines(f, r) && b.ListUnpinnedBlackAttackers(f, r, attackers) == 0;
}

} // namespace

BYTE CountBlackRookExits(const TChessboard& position, int square, WORD excluded)
{
    if (square < 0 || square >= 64)
        return 0;
    const TChessboard board = CopyWithSquareEmptied(position, square);
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE count = 0;
    for (int d = 0; d < 4; ++d) {
        const int df = kDirections[d][0], dr = kDirections[d][1];
        if (IsDirection(excluded, df, dr) || !OnBoard(f + df, r + dr))
            continue;
        const BYTE n = board.m_aBoard[MakeSquare(f + df, r + dr)];
        if (IsBlackPiece(n))
            continue;
        if (n > WHITE_BISHOP && IsWhitePiece(n)) { // a rook, queen or knight to take
            ++count;
            continue;
        }
        if (n != PIECE_EMPTY && IsWhiteManBlocking(board, f + df, r + dr))
            continue;
        const int bf = f + 2 * df, br = r + 2 * dr;
        count += OnBoard(bf, br) && !IsBlackPiece(board.m_aBoard[MakeSquare(bf, br)]);
    }
    return count;
}

BYTE CountBlackQueenExits(const TChessboard& position, int square, WORD excluded)
{
    if (square < 0 || square >= 64)
        return 0;
    const TChessboard board = CopyWithSquareEmptied(position, square);
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE count = 0;
    for (const auto& d : kDirections) {
        const int df = d[0], dr = d[1];
        if (IsDirection(excluded, df, dr) || IsDirection(excluded, -df, -dr) || !OnBoard(f + df, r + dr))
            continue;
        const BYTE n = board.m_aBoard[MakeSquare(f + df, r + dr)];
        if (IsBlackPiece(n))
            continue;
        if (n == WHITE_QUEEN) {
            ++count;
            continue;
        }
        if (n != PIECE_EMPTY && IsWhiteManBlocking(board, f + df, r + dr))
            continue;
        for (int wf = f + 2 * df, wr = r + 2 * dr; OnBoard(wf, wr); wf += df, wr += dr) {
            const BYTE w = board.m_aBoard[MakeSquare(wf, wr)];
            if (IsBlackPiece(w))
                break;
            if (w == WHITE_QUEEN) {
                ++count;
                break;
            }
            // A square White does not hold, or one only White's queen could take back.
            if (!board.IsSquareAttackedByWhite(wf, wr) ||
                (board.IsSquareAttackedByBlackExceptKing(wf, wr) && GetCheapestWhiteAttackerCode(board, wf, wr) == WHITE_QUEEN)) {
                ++count;
                break;
            }
            if (w != PIECE_EMPTY)
                break;
        }
    }
    return count;
}

namespace {

// Black moves after which the moving man attacks the target. A pawn is never
// skipped as frozen: its moves are listed under the pin rule one by one, so a
// pawn pinned on a diagonal still takes its pinner, from next to its king or
// from further up the line. Any other man frozen by a pin is skipped, the king
// never. Men already attacking the target are left out when bNewOnly is set.
BYTE CollectBlackMovesAttackingSquare(const TChessboard& p, int t, int excluded, bool bNewOnly, TMove* out)
{
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        if (!IsBlackPiece(man) || s == t || s == excluded)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // Wide test: a marked pawn takes along its pin line as well.
        if (!IsBlackPawnByte(man) && man != BLACK_KING && p.IsBlackPieceFrozenByPin(f, r))
            continue;
        if (bNewOnly && DoesPieceAttackSquare(p, t, s))
            continue;
        TMove moves[kMaxMoves];
        const BYTE n = p.GenerateBlackPieceMovesAttackingSquare(s, t, moves);
        for (BYTE i = 0; i < n && count < kMaxMoves - 1; ++i)
            out[count++] = moves[i];
    }
    return static_cast<BYTE>(count);
}

} // namespace

BYTE GenerateBlackMovesAttackingSquare(const TChessboard& board, int file, int rank, TMove* out)
{
    if (!OnBoard(file, rank) || out == nullptr)
        return 0;
    return CollectBlackMovesAttackingSquare(board, MakeSquare(file, rank), -1, true, out);
}

BYTE ListBlackMovesAttackingSquareExcept(const TChessboard& board, int file, int rank, TMove* out, int excluded)
{
    if (!OnBoard(file, rank) || out == nullptr)
        return 0;
    return CollectBlackMovesAttackingSquare(board, MakeSquare(file, rank), excluded < 64 ? excluded : -1, false, out);
}

BYTE GenerateWhiteMajorMovesBetweenFiles(const TChessboard& board, int file, TMove* out)
{
    const int kf = board.m_byBlackKingFile;
    if (out == nullptr || kf > 7 || std::abs(kf - file) <= 1 || board.m_nWhiteQueens + board.m_nWhiteRooks == 0)
        return 0;
    int men[12];
    int nMen = 0;
    if (board.m_bPieceSquaresValid) {
        if (board.m_nWhiteQueens > 0 && board.m_byWhiteQueenSquare < 64)
            men[nMen++] = board.m_byWhiteQueenSquare;
        for (int i = 0; i < std::min<int>(board.m_nWhiteRooks, 2); ++i)
            if (board.m_aWhiteRookSquares[i] < 64)
                men[nMen++] = board.m_aWhiteRookSquares[i];
    } else {
        for (const BYTE kind : {WHITE_QUEEN, WHITE_ROOK})
            for (int s = 0; s < 64 && nMen < 12; ++s)
                if (board.m_aBoard[s] == kind)
                    men[nMen++] = s;
    }
    const int low = std::min(file, kf), high = std::max(file, kf);
    // The capture test lifts the moving man for a moment: this const query asks a copy.
    TChessboard probe = board;
    int count = 0;
    for (int i = 0; i < nMen; ++i) {
        TMove moves[kMaxMovesPerMan];
        const BYTE n = board.FilterLegalWhiteMoves(moves, board.GenerateWhitePieceMoves(men[i], moves));
        for (BYTE j = 0; j < n && count < kMaxMoves - 1; ++j) {
            const int tf = SquareFile(moves[j].to);
            if (tf > low && tf < high &&
                !CanBlackCaptureOnSquareIgnoringSquare(probe, tf, SquareRank(moves[j].to), men[i]))
                out[count++] = moves[j];
        }
    }
    return static_cast<BYTE>(count);
}

// Position tests of the pinned-rook mate try: the geometry of a white queen
// pinning a black rook to the black king along a diagonal, and whether Black
// still has pawn moves that matter (a capture, or freeing a blocked figure).
#include <cstdlib>

#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/pawn_mobility.h"
#include "engine/search/probes/pinned_rook_predicates.h"
#include "engine/search/probes/small_position_predicates.h"

namespace {

// The squares strictly between two squares on one line, stepping (df, dr), are empty.
bool IsPathEmpty(const TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    const int df = Sign(toFile - fromFile);
    const int dr = Sign(toRank - fromRank);
    for (int f = fromFile + df, r = fromRank + dr; f != toFile || r != toRank; f += df, r += dr)
        if (p.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    return true;
}

// A landing square of the queen at (f, r), reached from a along a diagonal,
// seeing the mirror square along one line and the king along the other, and
// leaving the king no flight.
bool IsUsableLanding(TChessboard& p, int af, int ar, int f, int r, int mf, int mr, int kf, int kr)
{
    if (IsWhitePiece(p.m_aBoard[MakeSquare(f, r)]))
        return false;
    if (std::abs(f - af) != std::abs(r - ar) || !IsPathEmpty(p, af, ar, f, r))
        return false;
    if ((f != mf || r != mr) && !IsPathEmpty(p, f, r, mf, mr))
        return false;
    if (!IsPathEmpty(p, f, r, kf, kr))
        return false;
    return !HasBlackKingFlightWithQueenOn(p, MakeSquare(f, r));
}

// The pawn's capture can be made despite a pin: off the king's lines, no
// pinner possible, or a capture along the pinning diagonal.
bool IsCaptureFree(const TChessboard& p, int pawn, int target)
{
    const int kf = p.m_byBlackKingFile;
    const int kr = p.m_byBlackKingRank;
    const int pf = SquareFile(pawn);
    const int pr = SquareRank(pawn);
    const int df = pf - kf;
    const int dr = pr - kr;
    const bool bOnLine = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
    if (!bOnLine)
        return true;
    const bool bKingOnEdge = kf == 0 || kf == 7 || kr == 0 || kr == 7;
    if ((pf == 0 || pf == 7) && (!bKingOnEdge || kf != pf))
        return true;
    const int tf = SquareFile(target) - kf;
    const int tr = SquareRank(target) - kr;
    if (df != 0 && std::abs(df) == std::abs(dr) && std::abs(tf) == std::abs(tr) && Sign(tf) == Sign(df) && Sign(tr) == Sign(dr))
        return true;
    return !p.IsPinnedToBlackKing(pf, pr);
}

} // namespace

void ComputeMirrorSquaresOfBlackKing(TChessboard& board, BYTE (&out)[7], WORD& counter, int a)
{
    for (BYTE& square : out)
        square = NO_SQUARE;
    counter = 0;
    const int kf = board.m_byBlackKingFile;
    const int kr = board.m_byBlackKingRank;
    const int af = SquareFile(a);
    const int ar = SquareRank(a);
    if (af == kf || ar == kr)
        return;
    const int mf = 2 * af - kf;
    const int mr = 2 * ar - kr;
    if (!OnBoard(mf, mr) || IsWhitePiece(board.m_aBoard[MakeSquare(mf, mr)]) || !IsPathEmpty(board, mf, mr, af, ar))
        return;
    out[3] = static_cast<BYTE>(a);
    if (IsUsableLanding(board, af, ar, kf, mr, mf, mr, kf, kr))
        out[1] = static_cast<BYTE>(MakeSquare(kf, mr));
    if (IsUsableLanding(board, af, ar, mf, kr, mf, mr, kf, kr))
        out[2] = static_cast<BYTE>(MakeSquare(mf, kr));
    // The first black man from a toward the king must be a rook.
    const int sf = Sign(kf - af);
    const int sr = Sign(kr - ar);
    int rook = -1;
    for (int f = af + sf, r = ar + sr; OnBoard(f, r) && (f != kf || r != kr); f += sf, r += sr) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (IsBlackPiece(man)) {
            rook = PieceType(man) == TYPE_ROOK ? MakeSquare(f, r) : -1;
            break;
        }
    }
    if (rook >= 0) {
        out[0] = static_cast<BYTE>(MakeSquare(mf, mr));
        out[4] = static_cast<BYTE>(rook);
        out[5] = static_cast<BYTE>(MakeSquare(kf, SquareRank(rook)));
        out[6] = static_cast<BYTE>(MakeSquare(SquareFile(rook), kr));
    }
    if (out[1] == NO_SQUARE && out[2] == NO_SQUARE)
        out[0] = NO_SQUARE;
}

bool CanBlackPawnCaptureWhitePiece(const TChessboard& board)
{
    if (board.m_nBlackPawns == 0)
        return false;
    for (int pawn = 0; pawn < 64; ++pawn) {
        const BYTE man = board.m_aBoard[pawn];
        if (!IsBlackPiece(man) || PieceType(man) != TYPE_PAWN || SquareRank(pawn) == 0)
            continue;
        for (int df : {-1, 1}) {
            const int f = SquareFile(pawn) + df;
            const int r = SquareRank(pawn) - 1;
            if (!OnBoard(f, r) || !IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]))
                continue;
            if (IsCaptureFree(board, pawn, MakeSquare(f, r)))
                return true;
        }
    }
    return false;
}

bool CanListedBlackFigureBeUnblockedByPawn(const TChessboard& board)
{
    const TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || X->m_unblockState.BlockingFigureCount() == 0 || board.m_nBlackPawns == 0)
        return false;
    const int listed = X->m_immobilityState.ImmobileFigureCount() < 16 ? X->m_immobilityState.ImmobileFigureCount() : 16;
    for (int i = 0; i < listed; ++i) {
        const int figure = X->m_immobilityState.ImmobileFigureSquares()[i];
        if (figure >= 64 || !IsBlackPiece(board.m_aBoard[figure]))
            continue;
        const BYTE type = PieceType(board.m_aBoard[figure]);
        if (type != TYPE_BISHOP && type != TYPE_ROOK && type != TYPE_QUEEN && type != TYPE_KNIGHT)
            continue;
        for (int pawn = 0; pawn < 64; ++pawn) {
            const BYTE man = board.m_aBoard[pawn];
            if (!IsBlackPiece(man) || PieceType(man) != TYPE_PAWN || !CanBlackPawnMove(board, pawn))
                continue;
            const int df = std::abs(SquareFile(pawn) - SquareFile(figure));
            const int dr = std::abs(SquareRank(pawn) - SquareRank(figure));
            if (type == TYPE_KNIGHT) {
                if ((df == 1 && dr == 2) || (df == 2 && dr == 1))
                    return true;
                continue;
            }
            if (df > 1 || dr > 1)
                continue;
            const bool bDiagonal = df == 1 && dr == 1;
            if ((type == TYPE_BISHOP && bDiagonal) || (type == TYPE_ROOK && !bDiagonal) || type == TYPE_QUEEN)
                return true;
        }
    }
    return false;
}

// The rook-pair edge pattern: the black king on the edge near a corner, two
// white rooks and a white minor piece against a lone black minor piece. The
// rooks close the net along an edge rank and an edge file; the white minor
// piece is valued by how well it covers those two lines.
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/rook_pair_edge_pattern.h"

namespace {

// The first white man of a type: from the piece-square list when it is kept, else by scan.
int FirstWhiteMinor(const TChessboard& p, BYTE man)
{
    if (p.m_bPieceSquaresValid != 0) {
        const BYTE list = man == WHITE_BISHOP ? p.m_aWhiteBishopSquares[0] : p.m_aWhiteKnightSquares[0];
        if (list < 64 && p.m_aBoard[list] == man)
            return list;
    }
    return FindFirstSquareOf(p, man);
}

int WhiteMinorSquare(const TChessboard& p)
{
    return p.m_nWhiteBishops != 0 ? FirstWhiteMinor(p, WHITE_BISHOP) : FirstWhiteMinor(p, WHITE_KNIGHT);
}

int BlackMinorSquare(const TChessboard& p)
{
    return p.m_nBlackBishops != 0 ? FindFirstSquareOf(p, BLACK_BISHOP) : FindFirstSquareOf(p, BLACK_KNIGHT);
}

// The white rooks in the order the edge searches try them.
int WhiteRooksInSearchOrder(const TChessboard& p, int (&rooks)[2])
{
    int n = 0;
    if (p.m_bPieceSquaresValid != 0) {
        for (int i = 0; i < 2 && i < p.m_nWhiteRooks; ++i)
            if (p.m_aWhiteRookSquares[i] < 64 && p.m_aBoard[p.m_aWhiteRookSquares[i]] == WHITE_ROOK)
                rooks[n++] = p.m_aWhiteRookSquares[i];
        if (n == p.m_nWhiteRooks)
            return n;
        n = 0;
    }
    for (int s = 0; s < 64 && n < 2; ++s)
        if (p.m_aBoard[s] == WHITE_ROOK)
            rooks[n++] = s;
    return n;
}

// Squares of one line strictly between two coordinates (either order) are empty.
bool IsSpanEmpty(const BYTE* board, int fixed, int a, int b, bool alongFile)
{
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    for (int c = lo + 1; c < hi; ++c)
        if (board[alongFile ? MakeSquare(fixed, c) : MakeSquare(c, fixed)] != PIECE_EMPTY)
            return false;
    return true;
}

// The rook on (rf, rr) stands at most one line from the king across `along`
// and can get to the king's line or already looks at the king. For the file
// test `along` is true: rf, kf are files; for the rank test the roles swap.
bool HoldsCheckLine(const BYTE* board, int rf, int rr, int kf, int kr, bool alongFile)
{
    if (std::abs(rf - kf) > 1)
        return false;
    if (rf == kf)
        return IsSpanEmpty(board, rf, rr, kr, alongFile);
    if (rr == kr)
        return true;
    const int landing = alongFile ? MakeSquare(rf, kr) : MakeSquare(kr, rf);
    return IsSpanEmpty(board, rf, rr, kr, alongFile) && board[landing] == PIECE_EMPTY;
}

// The rook leaves its line for the edge line `edge` (0 or 7), crossing its own
// coordinate towards the edge and then running along the edge to the king's
// neighbour line; the landing square must not be covered by a black man.
bool CanRookReachEdgeLine(const TChessboard& p, int rook, int kingAcross, int edge, bool edgeIsRank)
{
    const int along = edgeIsRank ? SquareRank(rook) : SquareFile(rook); // towards the edge
    const int across = edgeIsRank ? SquareFile(rook) : SquareRank(rook);
    if (!IsSpanEmpty(p.m_aBoard, across, along, edge, edgeIsRank))
        return false;
    if (across != kingAcross) {
        const int next = kingAcross + (across > kingAcross ? 1 : -1);
        const int lo = next < across ? next : across + 1, hi = next < across ? across : next + 1;
        for (int c = lo; c < hi; ++c)
            if (p.m_aBoard[edgeIsRank ? MakeSquare(c, edge) : MakeSquare(edge, c)] != PIECE_EMPTY)
                return false;
    }
    const int landing = edgeIsRank ? MakeSquare(across, edge) : MakeSquare(edge, across);
    return !p.IsSquareAttackedByBlackExceptKing(SquareFile(landing), SquareRank(landing));
}

// The edge rank (edgeIsRank) or edge file along which a rook can close the net.
BYTE FindRookPairEdgeLine(const TChessboard& p, BYTE& usedRook, bool edgeIsRank)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    const int kingLine = edgeIsRank ? kr : kf, kingAcross = edgeIsRank ? kf : kr;
    const int minor = BlackMinorSquare(p);
    if (minor >= 0 && (edgeIsRank ? SquareRank(minor) : SquareFile(minor)) == kingLine)
        return static_cast<BYTE>(kingLine);
    int rooks[2];
    const int n = WhiteRooksInSearchOrder(p, rooks);
    for (int i = 0; i < n; ++i) {
        const int e = rooks[i];
        const int line = edgeIsRank ? SquareRank(e) : SquareFile(e);
        if (std::abs(line - kingLine) > 1)
            continue;
        if (line == 0 || line == 7)
            return static_cast<BYTE>(line);
        if (e == usedRook)
            continue;
        int edge = -1;
        if (kingLine <= 1)
            edge = 0;
        else if (kingLine >= 6)
            edge = 7;
        if (edge >= 0 && CanRookReachEdgeLine(p, e, kingAcross, edge, edgeIsRank)) {
            usedRook = static_cast<BYTE>(e);
            return kingLine < 4 ? 0 : 7;
        }
    }
    return NO_SQUARE;
}

// The bishop covers the line `target` (a file when alongFile): it stands on it,
// or reaches one of the two squares of that line on its diagonals over empty squares.
bool BishopCoversLine(const BYTE* board, int b, int target, bool alongFile)
{
    const int own = alongFile ? SquareFile(b) : SquareRank(b);
    const int other = alongFile ? SquareRank(b) : SquareFile(b);
    if (own == target)
        return true;
    const int d = std::abs(own - target);
    for (int sign = -1; sign <= 1; sign += 2) {
        const int c = other + sign * d;
        if (c < 0 || c > 7)
            continue;
        const int s = alongFile ? MakeSquare(target, c) : MakeSquare(c, target);
        if (board[s] == PIECE_EMPTY && IsPathClear(board, b, s))
            return true;
    }
    return false;
}

} // namespace

bool IsRookPairPattern(const TChessboard& board)
{
    if (board.m_chWhiteKingChecker != NO_CHECKER || board.m_chBlackKingChecker != NO_CHECKER || board.m_byBlackKingFile == NO_SQUARE)
        return false;
    if (BlackKingEdgeDistance(board) != 0 || kEdgeDistanceOfLine[board.m_byBlackKingFile] > 1 ||
        kEdgeDistanceOfLine[board.m_byBlackKingRank] > 1)
        return false;
    if (board.m_nWhiteRooks != 2 || board.m_nWhiteQueens != 0 || board.m_nWhiteBishops + board.m_nWhiteKnights != 1)
        return false;
    if (board.m_nBlackBishops + board.m_nBlackKnights != 1 || board.m_nBlackRooks != 0 || board.m_nBlackQueens != 0)
        return false;
    return CountRookPairCheckLines(board) != 0;
}

BYTE CountRookPairCheckLines(const TChessboard& position)
{
    if (position.m_byBlackKingFile == NO_SQUARE)
        return 0;
    // Both minor pieces are lifted for the line tests: either may step aside.
    BYTE board[64];
    std::memcpy(board, position.m_aBoard, sizeof board);
    const int white = WhiteMinorSquare(position), black = BlackMinorSquare(position);
    if (white >= 0)
        board[white] = PIECE_EMPTY;
    if (black >= 0)
        board[black] = PIECE_EMPTY;
    const int kf = position.m_byBlackKingFile, kr = position.m_byBlackKingRank, king = position.BlackKingSquare();
    BYTE count = 0;
    for (int r = 0; r < 64; ++r) {
        if (position.m_aBoard[r] != WHITE_ROOK)
            continue;
        const int rf = SquareFile(r), rr = SquareRank(r);
        if (!HoldsCheckLine(board, rf, rr, kf, kr, true) && !HoldsCheckLine(board, rr, rf, kr, kf, false))
            continue;
        const bool safe = !position.IsSquareAttackedByBlackExceptKing(rf, rr) &&
                          (KingDistance(r, king) > 1 || position.IsSquareAttackedByWhite(rf, rr));
        count += safe ? 1 : 0;
    }
    return count;
}

BYTE FindRookPairEdgeRank(const TChessboard& board, BYTE& usedRook)
{
    return board.m_byBlackKingFile == NO_SQUARE ? NO_SQUARE : FindRookPairEdgeLine(board, usedRook, true);
}

BYTE FindRookPairEdgeFile(const TChessboard& board, BYTE& usedRook)
{
    return board.m_byBlackKingFile == NO_SQUARE ? NO_SQUARE : FindRookPairEdgeLine(board, usedRook, false);
}

BYTE EvaluateRookPair(const TChessboard& board, int edgeFile, int edgeRank)
{
    if (board.m_nWhiteBishops != 0) {
        const int b = FirstWhiteMinor(board, WHITE_BISHOP);
        if (b < 0)
            return 0;
        return static_cast<BYTE>((BishopCoversLine(board.m_aBoard, b, edgeFile, true) ? 1 : 0) +
                                 (BishopCoversLine(board.m_aBoard, b, edgeRank, false) ? 1 : 0));
    }
    const int k = FirstWhiteMinor(board, WHITE_KNIGHT);
    if (k < 0)
        return 0;
    return static_cast<BYTE>((std::abs(SquareFile(k) - edgeFile) <= 2 ? 1 : 0) +
                             (std::abs(SquareRank(k) - edgeRank) <= 2 ? 1 : 0));
}

// Small board patterns many heuristics ask (members of TChessboard, declared
// in chessboard.h): pin lines to the black king, pawn boxes and bands, a
// mirrored board with the colours exchanged, the black rook and queen tests of
// the verdict's tail rules, and the mobility of single white men.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/pins.h"
#include "board/square_geometry.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/small_patterns.h"

namespace {

constexpr int kKnightSteps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

bool IsOnEdgeLine(int file, int rank) { return file == 0 || file == 7 || rank == 0 || rank == 7; }

// The first occupied square from a walking by (df, dr), -1 at the edge.
int FirstOccupied(const BYTE* board, int file, int rank, int df, int dr)
{
    // The starting square itself is not looked at. The step must not be (0, 0), or a walk from an
    // empty square would never end.
    for (file += df, rank += dr; OnBoard(file, rank); file += df, rank += dr)
        if (board[MakeSquare(file, rank)] != PIECE_EMPTY)
            return MakeSquare(file, rank);
    return -1;
}

} // namespace

// Looks from the black king through the square to the first man beyond it. What stands on the
// square is not asked, so it may be empty or hold either colour: king e8, square e5 and a white
// rook on e1 give true when the squares between are empty.
bool IsOnPinLineToBlackKing(const TChessboard& board, int square)
{
    const int k = board.BlackKingSquare();
    if (k < 0 || square < 0 || square >= 64 || square == k)
        return false;
    const int df = SquareFile(square) - SquareFile(k), dr = SquareRank(square) - SquareRank(k);
    if (!(df == 0 || dr == 0 || df == dr || df == -dr) || !IsPathClear(board.m_aBoard, k, square))
        return false;
    const int beyond = FirstOccupied(board.m_aBoard, SquareFile(square), SquareRank(square), Sign(df), Sign(dr));
    if (beyond < 0)
        return false;
    const BYTE lineBit = (df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP;
    // A white slider of the line's kind (a knight's byte lacks the line bit).
    return (board.m_aBoard[beyond] & (COLOR_WHITE | lineBit)) > COLOR_WHITE;
}

// Judges only the first black rook in square order, a1 first; further rooks are not looked at.
// Without a black rook or a black king the answer is false.
bool TestFirstBlackRookSquares(const TChessboard& board)
{
    const int k = board.BlackKingSquare();
    int rook = -1;
    for (int s = 0; s < 64 && rook < 0; ++s)
        if (board.m_aBoard[s] == BLACK_ROOK)
            rook = s;
    if (rook < 0 || k < 0)
        return false;
    const int rf = SquareFile(rook), rr = SquareRank(rook), kf = SquareFile(k), kr = SquareRank(k);
    const int fileDist = std::abs(rf - kf), rankDist = std::abs(rr - kr);
    const int dist = KingDistance(rook, k);
    if (dist == 1 || board.IsSquareAttackedByWhite(rf, rr) || fileDist == rankDist)
        return false;
    const int w = board.WhiteKingSquare();
    if (dist <= 2 && w >= 0) {
        const int wdf = SquareFile(w) - kf, wdr = SquareRank(w) - kr;
        // The case sought is a black bishop or queen as the next man behind its king on the white
        // king's diagonal: white king c3, black king e5, bishop g7. A step of the black king off
        // that diagonal would open a check.
        if (wdf != 0 && (wdf == wdr || wdf == -wdr) && IsPathClear(board.m_aBoard, w, k)) {
            // Past the black king, away from the white king.
            const int beyond = FirstOccupied(board.m_aBoard, kf, kr, -Sign(wdf), -Sign(wdr));
            if (beyond >= 0 && (board.m_aBoard[beyond] & BLACK_BISHOP) == BLACK_BISHOP)
                return false;
        }
    }
    // One knight can attack two squares at these distances: king e1 and rook e5 are both a jump
    // from d3, king e1 and rook f4 both from g2. Where the knights stand is not tested.
    if (board.m_nWhiteKnights > 0) {
        if (rf == kf)
            return !(rankDist == 2 || rankDist == 4);
        if (rr == kr)
            return !(fileDist == 2 || fileDist == 4);
        if (fileDist == 1)
            return rankDist != 3;
    }
    return true;
}

// The counter must be exactly 1, so the first queen found settles the answer. The diagonal test is
// pure geometry: men between the queen and the last move's from square do not matter.
bool IsCapturableBlackQueenOnLastFromDiagonal(const TChessboard& board)
{
    if (board.m_nBlackQueens != 1)
        return false;
    const int from = board.m_LastMove.from;
    for (int q = 0; q < 64; ++q) {
        if (board.m_aBoard[q] != BLACK_QUEEN)
            continue;
        if (from >= 64 || std::abs(SquareFile(q) - SquareFile(from)) != std::abs(SquareRank(q) - SquareRank(from)))
            return false;
        return CanWhiteCaptureOnSquare(board, SquareFile(q), SquareRank(q));
    }
    return false;
}

bool HasWhitePawnInBox(const TChessboard& board, int fileFrom, int rankFrom, int fileTo, int rankTo)
{
    if (board.m_nWhitePawns == 0)
        return false;
    auto inBox = [&](int s) {
        return SquareFile(s) >= fileFrom && SquareFile(s) <= fileTo && SquareRank(s) >= rankFrom && SquareRank(s) <= rankTo;
    };
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN) {
            // A lone pawn decides at once. This relies on m_nWhitePawns matching the board: were
            // it 1 with two pawns there, the second would go unseen.
            if (board.m_nWhitePawns == 1)
                return inBox(s);
            if (inBox(s))
                return true;
        }
    return false;
}

bool HasBlackPawnInFileBand(const TChessboard& board, int fileFrom, int rankFrom, int fileTo)
{
    for (int r = std::max(rankFrom, 0); r <= 6; ++r)
        for (int f = std::max(fileFrom, 0); f <= fileTo && f < 8; ++f)
            if (board.m_aBoard[MakeSquare(f, r)] == BLACK_PAWN)
                return true;
    return false;
}

void MirrorBoardSwapColours(TChessboard& board)
{
    // The copy is needed because a square and its mirror partner read each other: writing a1 in
    // place would spoil the value a8 still needs.
    BYTE mirrored[64];
    for (int s = 0; s < 64; ++s) {
        const BYTE b = board.m_aBoard[MakeSquare(SquareFile(s), 7 - SquareRank(s))];
        // For type bits t below 0x40 this swaps 0x80 + t and 0x40 + t: the mask clears the top
        // bit, and the addition sets the next one or carries back into the top.
        mirrored[s] = b == PIECE_EMPTY ? BYTE{0} : static_cast<BYTE>((b & 0x7F) + 0x40);
    }
    // Only the squares change; the piece counters, checker fields and last move keep their old
    // values.
    for (int s = 0; s < 64; ++s)
        board.m_aBoard[s] = mirrored[s];
}

bool IsWhitePieceHemmedIn(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return false;
    const BYTE man = board.m_aBoard[square];
    if (!IsWhitePiece(man))
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    auto whiteOn = [&](int nf, int nr) { return IsWhitePiece(board.m_aBoard[MakeSquare(nf, nr)]); };
    if (PieceType(man) == TYPE_KNIGHT) {
        for (const auto& s : kKnightSteps)
            if (OnBoard(f + s[0], r + s[1]) && !whiteOn(f + s[0], r + s[1]))
                return false;
        return true;
    }
    if (man & TYPE_ROOK) {
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : steps)
            if (OnBoard(f + s[0], r + s[1]) && !whiteOn(f + s[0], r + s[1]))
                return false;
        if (PieceType(man) == TYPE_ROOK)
            return true;
    }
    if (!(man & TYPE_BISHOP))
        return false;
    const int k = board.BlackKingSquare();
    const int steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& s : steps) {
        // A diagonal step onto the edge cannot go on, so one test covers the whole ray. Bishop g2
        // with white men on f1, h1 and f3 and the black king on h4 still counts as hemmed in when
        // no other white man guards h3.
        const int nf = f + s[0], nr = r + s[1];
        if (!OnBoard(nf, nr) || whiteOn(nf, nr))
            continue;
        // A dead end next to the black king where the king would take the man.
        if (!IsOnEdgeLine(nf, nr) || k < 0 || KingDistance(k, MakeSquare(nf, nr)) != 1)
            return false;
        // Guarded with the man itself gone from its square.
        if (board.IsSquareAttackedByWhiteIgnoringSquare(nf, nr, square))
            return false;
    }
    return true;
}

// Jumps are symmetric, so the knights are found by jumping back from the target. What stands on
// the target is not asked, and a pinned knight only sends the search on to the next.
bool HasUnpinnedWhiteKnightReachingSquare(const TChessboard& board, int file, int rank)
{
    if (board.m_nWhiteKnights == 0 || !OnBoard(file, rank))
        return false;
    const int k = board.WhiteKingSquare();
    for (const auto& s : kKnightSteps) {
        const int jf = file + s[0], jr = rank + s[1];
        if (!OnBoard(jf, jr) || board.m_aBoard[MakeSquare(jf, jr)] != WHITE_KNIGHT)
            continue;
        const int j = MakeSquare(jf, jr);
        if (k < 0)
            return true;
        const int kf = SquareFile(k), kr = SquareRank(k);
        const int df = jf - kf, dr = jr - kr;
        if (!(df == 0 || dr == 0 || df == dr || df == -dr))
            return true;
        // A man on the edge can be pinned only along that edge, for on any other line from the
        // king no square lies beyond him: king d4, knight a4. This spares the full pin test.
        if (IsEdgeSquare(j)) {
            const bool sameEdgeLine = (jf == kf && (jf == 0 || jf == 7)) || (jr == kr && (jr == 0 || jr == 7));
            if (!IsOnEdgeLine(kf, kr) || !sameEdgeLine)
                return true;
        }
        if (!board.IsPinnedToWhiteKing(jf, jr))
            return true;
    }
    return false;
}

bool IsPawnBetweenSquares(const TChessboard& board, int fileA, int rankA, int fileB, int rankB)
{
    if (!OnBoard(fileA, rankA) || !OnBoard(fileB, rankB))
        return false;
    const int df = fileB - fileA, dr = rankB - rankA;
    if ((df == 0 && dr == 0) || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    // The line test above makes sure the walk meets the second square; from an unaligned pair it
    // would run off the board. Pawns of both colours count, the end squares do not.
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = fileA + sf, r = rankA + sr; f != fileB || r != rankB; f += sf, r += sr)
        if (board.m_aBoard[MakeSquare(f, r)] & TYPE_PAWN)
            return true;
    return false;
}

bool HasProtectedFlightSquare(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return false;
    const BYTE man = board.m_aBoard[square];
    if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
        return false;
    // Defended with the man itself gone from its square.
    auto protectedFlight = [&](int q) {
        if (IsBlackPiece(board.m_aBoard[q]) || CanWhitePawnCaptureOnSquare(board, SquareFile(q), SquareRank(q)))
            return false;
        // Emptying the man's square keeps him from defending his own flight and opens the line
        // behind him: when a black rook goes from e5 to e8, a second one on e1 can defend it along
        // the open file.
        return board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(q), SquareRank(q), square);
    };
    const int f = SquareFile(square), r = SquareRank(square);
    if (man == BLACK_KNIGHT) {
        for (const auto& s : kKnightSteps)
            if (OnBoard(f + s[0], r + s[1]) && protectedFlight(MakeSquare(f + s[0], r + s[1])))
                return true;
        return false;
    }
    const int rays[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int d = 0; d < 8; ++d) {
        const bool straight = d < 4;
        if ((straight && !(man & TYPE_ROOK)) || (!straight && !(man & TYPE_BISHOP)))
            continue;
        for (int rf = f + rays[d][0], rr = r + rays[d][1]; OnBoard(rf, rr); rf += rays[d][0], rr += rays[d][1]) {
            const int q = MakeSquare(rf, rr);
            if (protectedFlight(q))
                return true;
            if (board.m_aBoard[q] != PIECE_EMPTY)
                break;
        }
    }
    return false;
}

// Whether a pawn stands on the square is not checked. With a false answer, out is 1 when the black
// king's nearness decided it; a blocked file or a square out of range leaves it 0.
bool IsWhitePawnFreeToAdvance(const TChessboard& board, int square, BYTE& out)
{
    out = 0;
    if (square < 0 || square >= 56)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    for (int side : {-1, 1})
        if (OnBoard(f + side, r + 1) && IsBlackPiece(board.m_aBoard[MakeSquare(f + side, r + 1)]))
            return true;
    const int k = board.BlackKingSquare();
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r + 1) || k < 0 || KingDistance(k, MakeSquare(f + side, r + 1)) != 1)
            continue;
        BYTE found = 0;
        if (!board.FindWhiteAttackerExceptKingMarkPinned(f + side, r + 1, &found)) {
            out = 1;
            return false;
        }
    }
    // A black pawn marked as barred from advancing blocks the file all the same.
    for (int rr = r + 1; rr < 8; ++rr)
        if (IsBlackPawnByte(board.m_aBoard[MakeSquare(f, rr)]))
            return false;
    // Only black pawns on the same file count as blockers; other men ahead and pawns on the
    // neighbouring files do not.
    return true;
}

// The white king's route to the black king over squares it can really use,
// for the king-near pair under one-colour play: squares of its own men,
// squares Black covers and squares whose use would let a black pawn run are
// closed, and so is the wrong colour.
#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/search/search_context.h"
#include "board/square_attack_moves.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "engine/ordering/pretests/king_near_pair.h"

namespace {

// The white king stands on `square` for a test; the destructor puts back the
// square's own content and the king on its home square.
class TWhiteKingPlaced {
public:
    TWhiteKingPlaced(TChessboard& p, int square)
        : m_p(p), m_square(square), m_home(p.WhiteKingSquare()), m_content(p.m_aBoard[square])
    {
        if (m_square == m_home)
            return;
        m_p.m_aBoard[m_home] = PIECE_EMPTY;
        m_p.m_aBoard[m_square] = WHITE_KING;
        m_p.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(m_square));
        m_p.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(m_square));
    }
    ~TWhiteKingPlaced()
    {
        if (m_square == m_home)
            return;
        m_p.m_aBoard[m_square] = m_content;
        m_p.m_aBoard[m_home] = WHITE_KING;
        m_p.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(m_home));
        m_p.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(m_home));
    }
    TWhiteKingPlaced(const TWhiteKingPlaced&) = delete;
    TWhiteKingPlaced& operator=(const TWhiteKingPlaced&) = delete;

private:
    TChessboard& m_p;
    int m_square;
    int m_home;
    BYTE m_content;
};

bool IsOpenOrWhiteKing(const TChessboard& p, int square)
{
    return p.m_aBoard[square] == PIECE_EMPTY || p.m_aBoard[square] == WHITE_KING;
}

// White covers the square; from the king's own square the king itself is lifted.
bool DoesWhiteCoverFrom(TChessboard& p, int kingSquare, int target)
{
    const int f = SquareFile(target), r = SquareRank(target);
    if (kingSquare != p.WhiteKingSquare())
        return p.IsSquareAttackedByWhite(f, r);
    p.m_aBoard[kingSquare] = PIECE_EMPTY;
    const bool covered = p.IsSquareAttackedByWhiteScanningLines(f, r);
    p.m_aBoard[kingSquare] = WHITE_KING;
    return covered;
}

bool IsPawnReleasedByKingOn(TChessboard& p, int q, int pawn)
{
    const int below = pawn - 8;
    const bool third = SquareRank(pawn) == 2;
    if (!DoesWhiteCoverFrom(p, q, below))
        return false;
    const TWhiteKingPlaced placed(p, q);
    if (p.IsSquareAttackedByWhite(SquareFile(below), SquareRank(below)))
        return false;
    if (!third)
        return true;
    const int twoBelow = pawn - 16;
    return !p.IsSquareAttackedByWhite(SquareFile(twoBelow), SquareRank(twoBelow)) &&
           !CanWhiteReachSquareInTwoMoves(p, SquareFile(twoBelow), SquareRank(twoBelow));
}

// The black king has a free step with a second white king put on the empty
// square `extra`, the one at home staying where it is: the extra king covers
// the squares next to it and stands in the lines through its square.
bool CanBlackKingMoveWithSecondWhiteKingOn(TChessboard& p, int extra)
{
    const int bk = p.BlackKingSquare();
    p.m_aBoard[extra] = WHITE_KING;
    bool bMoves = false;
    for (int df = -1; df <= 1 && !bMoves; ++df)
        for (int dr = -1; dr <= 1 && !bMoves; ++dr) {
            const int f = SquareFile(bk) + df, r = SquareRank(bk) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r) || IsBlackPiece(p.m_aBoard[MakeSquare(f, r)]))
                continue;
            bMoves = KingDistance(MakeSquare(f, r), extra) > 1 && !p.IsSquareAttackedByWhiteWithSquareEmptied(f, r, bk);
        }
    p.m_aBoard[extra] = PIECE_EMPTY;
    return bMoves;
}

// Under one-colour play the king keeps to its colour; with a strict edge and a
// bishop bearing on the king field, it also keeps off the bishop's diagonals
// from which the black king would get away.
void CloseOffColourSquares(TChessboard& p, BYTE (&usable)[64])
{
    const BYTE mode = OneColourMode(p);
    if (mode == ONE_COLOUR_OFF)
        return;
    for (int s = 0; s < 64; ++s) {
        const int parity = (SquareFile(s) + SquareRank(s)) & 1;
        if ((mode == ONE_COLOUR_LIGHT_SQUARES && parity == 0) || (mode == ONE_COLOUR_DARK_SQUARES && parity == 1))
            usable[s] = 0;
    }
    const TSearchContext* ctx = p.m_pSearchContext;
    if (p.m_nWhiteBishops == 0 || (p.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) == 0 || ctx == nullptr ||
        ctx->m_heuristicParams.EdgeStrict() == 0)
        return;
    for (int b = 0; b < 64; ++b) {
        if (p.m_aBoard[b] != WHITE_BISHOP || ((SquareFile(b) + SquareRank(b)) & 1) != (mode & 1))
            continue;
        if (!CanWhitePieceComeNextToBlackKing(p, SquareFile(b), SquareRank(b)))
            return;
        // A white king is put on the square for the test beside the one at home,
        // which keeps covering what it covers.
        for (int s = 0; s < 64; ++s)
            if (usable[s] != 0 && p.m_aBoard[s] == PIECE_EMPTY && AreOnDiagonal(s, b) &&
                CanBlackKingMoveWithSecondWhiteKingOn(p, s))
                usable[s] = 0;
        return;
    }
}

} // namespace

bool DoesKingSquareReleaseBlackPawn(TChessboard& board, int q)
{
    if (board.m_byWhiteKingFile == NO_SQUARE)
        return false;
    for (int pawn = 8; pawn < 24; ++pawn) {
        if (!IsBlackPawnByte(board.m_aBoard[pawn]) || !IsOpenOrWhiteKing(board, pawn - 8))
            continue;
        if (SquareRank(pawn) == 2 && !IsOpenOrWhiteKing(board, pawn - 16))
            continue;
        if (IsPawnReleasedByKingOn(board, q, pawn))
            return true;
    }
    return false;
}

void ListKingNearPairSquares(TChessboard& board, BYTE (&usable)[64])
{
    const int bk = board.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        const bool ownMan = IsWhitePiece(man) && man != WHITE_KING;
        const bool covered = s != bk && board.IsSquareAttackedByBlackExceptKing(SquareFile(s), SquareRank(s));
        // Only the squares next to the black king are spared the pawn test; his own
        // square is not, so a route whose end would let a pawn run is no route.
        const bool releases = KingDistance(s, bk) != 1 && DoesKingSquareReleaseBlackPawn(board, s);
        usable[s] = ownMan || covered || releases ? 0 : 1;
    }
    if (board.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE)
        CloseOffColourSquares(board, usable);
}

std::pair<BYTE, BYTE> EvaluateKingNearPair(TChessboard& board, BYTE& firstStep, BYTE& length)
{
    firstStep = NO_SQUARE;
    length = NO_SQUARE;
    const int wk = board.WhiteKingSquare(), bk = board.BlackKingSquare();
    if (wk < 0 || bk < 0)
        return {firstStep, length};
    BYTE usable[64];
    ListKingNearPairSquares(board, usable);
    BYTE route[kMaxKingRoute];
    const BYTE n = FindKingRoute(board, SquareFile(wk), SquareRank(wk), SquareFile(bk), SquareRank(bk), usable, route, 0,
                                 nullptr, kNoKingRoute);
    // No route (the search's own "none" and an interrupted search included)
    // leaves both bytes at none.
    if (!IsKingRouteLength(n) || n < 2)
        return {firstStep, length};
    firstStep = route[1];
    length = static_cast<BYTE>(n - 1);
    return {firstStep, length};
}

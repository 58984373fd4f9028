#include "board/castling_en_passant.h"

#include <atomic>

#include "board/attacks.h"
#include "board/pins.h"
#include "board/square_geometry.h"
#include "board/validation.h"

namespace {

std::atomic<TSearchRootLookup> g_searchRootLookup{nullptr};

// The castling right: king and rook at home here and in the root, and no
// move of the whole chain ended on either home square (a man that left and
// came back, or a null move of the king, ends there). The chain is walked past
// the search root up to the first position without a parent: a king or rook
// that moved in the line played before the search started (a later start
// position, a worker's copied chain) has lost the right.
bool HasCastlingRight(const TChessboard& b, BYTE king, int kingSquare, BYTE rook, int rookSquare)
{
    if (b.m_aBoard[kingSquare] != king || b.m_aBoard[rookSquare] != rook)
        return false;
    const TChessboard* root = b.GetSearchRoot();
    if (root->m_aBoard[kingSquare] != king || root->m_aBoard[rookSquare] != rook)
        return false;
    return !IsSquareReachedOnParentChain(b, kingSquare) && !IsSquareReachedOnParentChain(b, rookSquare);
}

// The exposure test of an en passant capture on the line of the taken pawn.
// taken: square of the taken pawn; king: the capturer's king; the capturing
// pawn is read as gone (emptied) when the king stands on the capture rank.
// Sliders of the enemy are recognised by colour and the slider bit.
bool IsLineOpenFromTakenPawnToSlider(const BYTE* squares, int taken, int king, BYTE enemyColour, BYTE sliderBit,
                                     int emptied = -1)
{
    const auto board = [&](int sq) { return sq == emptied ? BYTE{PIECE_EMPTY} : squares[sq]; };
    if (taken == king)
        return false;
    const int df = Sign(SquareFile(taken) - SquareFile(king));
    const int dr = Sign(SquareRank(taken) - SquareRank(king));
    // Squares between king and the taken pawn.
    int f = SquareFile(king) + df;
    int r = SquareRank(king) + dr;
    while (MakeSquare(f, r) != taken) {
        if (board(MakeSquare(f, r)) != PIECE_EMPTY)
            return false;
        f += df;
        r += dr;
    }
    // Beyond the taken pawn, away from the king: the first man decides.
    for (f += df, r += dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
        const BYTE piece = board(MakeSquare(f, r));
        if (piece != PIECE_EMPTY)
            return (piece & enemyColour) && (piece & sliderBit);
    }
    return false;
}

bool IsOnDiagonal(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b);
    const int dr = SquareRank(a) - SquareRank(b);
    return a != b && (df == dr || df == -dr);
}

} // namespace

bool IsSquareReachedOnParentChain(const TChessboard& b, int square)
{
    // A record that names itself as parent (a slot reused in place) ends the walk.
    for (const TChessboard* p = &b; p->m_pParent != nullptr && p->m_pParent != p; p = p->m_pParent)
        if (p->m_LastMove.to == square)
            return true;
    return false;
}

void SetSearchRootLookup(TSearchRootLookup lookup) { g_searchRootLookup.store(lookup, std::memory_order_release); }

const TChessboard* TChessboard::GetSearchRoot() const
{
    if (m_pSearchContext != nullptr) {
        const TSearchRootLookup lookup = g_searchRootLookup.load(std::memory_order_acquire);
        if (const TChessboard* root = lookup != nullptr ? lookup(m_pSearchContext) : nullptr)
            return root;
    }
    // A record that names itself as parent (a slot reused in place) ends the walk too.
    const TChessboard* p = this;
    while (p->m_pParent != nullptr && p->m_pParent != p)
        p = p->m_pParent;
    return p;
}

bool TChessboard::HasWhiteCastlingRight(bool bKingSide) const
{
    return HasCastlingRight(*this, WHITE_KING, kWhiteKingHome, WHITE_ROOK,
                            bKingSide ? kWhiteRookHomeKingSide : kWhiteRookHomeQueenSide);
}

bool TChessboard::HasBlackCastlingRight(bool bKingSide) const
{
    return HasCastlingRight(*this, BLACK_KING, kBlackKingHome, BLACK_ROOK,
                            bKingSide ? kBlackRookHomeKingSide : kBlackRookHomeQueenSide);
}

bool TChessboard::CanWhiteCastle(bool bKingSide) const
{
    return CanCastle<true>(*this, bKingSide);
}

bool TChessboard::CanBlackCastle(bool bKingSide) const
{
    return CanCastle<false>(*this, bKingSide);
}

int TChessboard::GetWhiteEnPassantSquare() const
{
    // Never in the root: no en passant capture in the first move of a search.
    if (m_pParent == nullptr)
        return -1;
    const int from = m_LastMove.from;
    const int to = m_LastMove.to;
    // Wide pawn test: a marked pawn that has double-stepped is taken en passant too.
    if (from < 48 || from > 55 || to != from - 16 || !IsBlackPawnByte(m_aBoard[to]))
        return -1;
    return to + 8;
}

int TChessboard::GetBlackEnPassantSquare() const
{
    if (m_pParent == nullptr)
        return -1;
    const int from = m_LastMove.from;
    const int to = m_LastMove.to;
    if (from < 8 || from > 15 || to != from + 16 || m_aBoard[to] != WHITE_PAWN)
        return -1;
    return to - 8;
}

namespace {

// Whether the en passant capture by a pawn of the given side leaves that
// side's king in check: by a pin of the capturing pawn, or along the line that
// the taken pawn opens (a diagonal, or the rank both pawns leave when the king
// stands on it).
template <bool White>
BYTE DoesEnPassantExposeKing(const TChessboard& pos, const TMove& move)
{
    const int king = White ? pos.WhiteKingSquare() : pos.BlackKingSquare();
    if (king < 0 || move.from >= 64 || move.to >= 64)
        return 0;
    const bool kingOnEdge = White ? IsWhiteKingOnEdge(pos) : BlackKingEdgeDistance(pos) == 0;
    const int ff = SquareFile(move.from), fr = SquareRank(move.from);
    if (CanPinMatter(move.from, move.to, king, kingOnEdge) &&
        (White ? pos.IsPinnedToWhiteKing(ff, fr) : pos.IsPinnedToBlackKing(ff, fr)))
        return 1;

    constexpr int captureRank = White ? 4 : 3;
    constexpr BYTE enemy = White ? COLOR_BLACK : COLOR_WHITE;
    const int taken = MakeSquare(SquareFile(move.to), captureRank);
    if (IsOnDiagonal(taken, king))
        return IsLineOpenFromTakenPawnToSlider(pos.m_aBoard, taken, king, enemy, TYPE_BISHOP) ? 1 : 0;
    if (SquareRank(king) == captureRank) {
        // The capturing pawn leaves the rank too: its square reads as empty.
        return IsLineOpenFromTakenPawnToSlider(pos.m_aBoard, taken, king, enemy, TYPE_ROOK, move.from) ? 1 : 0;
    }
    return 0;
}

} // namespace

BYTE TChessboard::DoesBlackEnPassantExposeKing(const TMove& move) const
{
    return DoesEnPassantExposeKing<false>(*this, move);
}

BYTE TChessboard::DoesWhiteEnPassantExposeKing(const TMove& move) const
{
    return DoesEnPassantExposeKing<true>(*this, move);
}

bool TChessboard::IsPathClearWithManPlaced(int fromFile, int fromRank, int toFile, int toRank, BYTE piece, int square)
{
    const int df = toFile - fromFile;
    const int dr = toRank - fromRank;
    // Only squares on one line are walked: anything else would step off the board.
    const bool onBoard = fromFile >= 0 && fromFile < 8 && fromRank >= 0 && fromRank < 8 && toFile >= 0 &&
                         toFile < 8 && toRank >= 0 && toRank < 8 && square >= 0 && square < 64;
    if (!onBoard || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    m_aBoard[square] = piece;
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    const bool clear = from == to || IsPathClear(m_aBoard, from, to);
    m_aBoard[square] = PIECE_EMPTY;
    return clear;
}

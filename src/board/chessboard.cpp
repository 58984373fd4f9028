/*
 * Builds position records and answers small questions about them, without generating any moves. A
 * record starts blank from the constructor, then gets its men either one at a time through
 * PutPiece, which also updates counts and king coordinates, or all at once from
 * SetupInitialPosition, which writes squares and king fields only. GetCheckState and IsRecordSane
 * read those derived fields and never look at the board itself.
 */
#include "board/chessboard.h"

#include <bit>
#include <cstring>

#include "board/position_flags.h"

// The four bytes are reinterpreted, not shifted, so the number depends on byte order: on a
// little-endian machine from 12, to 28 gives 0x00001C0C.
DWORD TMove::ToWord() const { return std::bit_cast<DWORD>(*this); }

TMove TMove::FromWord(DWORD w) { return std::bit_cast<TMove>(w); }

int CompareMoveOrderKeyUnsigned(const void* a, const void* b)
{
    // Ascending order with the key read as 0 to 255, so a key of -1 counts as 255 and sorts last;
    // the signed comparator puts it before 0.
    return static_cast<int>(static_cast<BYTE>(static_cast<const TMove*>(a)->key)) -
           static_cast<int>(static_cast<BYTE>(static_cast<const TMove*>(b)->key));
}

int CompareMoveOrderKeySigned(const void* a, const void* b)
{
    return static_cast<int>(static_cast<const TMove*>(a)->key) - static_cast<int>(static_cast<const TMove*>(b)->key);
}

TChessboard::TChessboard(TSearchContext* context)
{
    // Must come first, as it wipes every field; the lines after it set those whose neutral value
    // is not zero.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    m_pSearchContext = context;
    std::memset(m_aBlockingFigureSquares, NO_SQUARE, sizeof m_aBlockingFigureSquares);
    m_wPositionBits = kMarkMarkedLine;
    m_byPassMode = 1;
    // Zero would mean a1, a real square, hence the separate markers for no king and no checker.
    m_byWhiteKingFile = m_byWhiteKingRank = m_byBlackKingFile = m_byBlackKingRank = NO_SQUARE;
    m_chWhiteKingChecker = m_chBlackKingChecker = NO_CHECKER;
}

void TChessboard::PutPiece(int square, BYTE piece)
{
    m_aBoard[square] = piece;
    switch (piece) {
    case WHITE_KING:
        m_byWhiteKingFile = static_cast<BYTE>(SquareFile(square));
        m_byWhiteKingRank = static_cast<BYTE>(SquareRank(square));
        break;
    case BLACK_KING:
        m_byBlackKingFile = static_cast<BYTE>(SquareFile(square));
        m_byBlackKingRank = static_cast<BYTE>(SquareRank(square));
        break;
    case WHITE_QUEEN:
        if (m_nWhiteQueens == 0 && m_bPieceSquaresValid)
            m_byWhiteQueenSquare = static_cast<BYTE>(square);
        ++m_nWhiteQueens;
        break;
    case WHITE_ROOK:
        // The list has two slots: a third rook is still counted but its square is not stored.
        if (m_nWhiteRooks < 2 && m_bPieceSquaresValid)
            m_aWhiteRookSquares[m_nWhiteRooks] = static_cast<BYTE>(square);
        ++m_nWhiteRooks;
        break;
    case WHITE_BISHOP:
        if (m_nWhiteBishops < 2 && m_bPieceSquaresValid)
            m_aWhiteBishopSquares[m_nWhiteBishops] = static_cast<BYTE>(square);
        ++m_nWhiteBishops;
        break;
    case WHITE_KNIGHT:
        if (m_nWhiteKnights < 2 && m_bPieceSquaresValid)
            m_aWhiteKnightSquares[m_nWhiteKnights] = static_cast<BYTE>(square);
        ++m_nWhiteKnights;
        break;
    case WHITE_PAWN: ++m_nWhitePawns; break;
    case BLACK_QUEEN: ++m_nBlackQueens; break;
    case BLACK_ROOK: ++m_nBlackRooks; break;
    case BLACK_BISHOP: ++m_nBlackBishops; break;
    case BLACK_KNIGHT: ++m_nBlackKnights; break;
    case BLACK_PAWN:
    // A marked pawn is counted as a pawn.
    case BLACK_PAWN | BLACK_PAWN_NO_PUSH: ++m_nBlackPawns; break;
    default: break;
    }
}

BYTE TChessboard::GetCheckState() const
{
    const signed char checker = IsWhiteToMove() ? m_chWhiteKingChecker : m_chBlackKingChecker;
    // Checker 0 is a man on a1, so only negative values mean no check.
    if (checker < 0)
        return 0;
    return checker == DOUBLE_CHECK ? 2 : 1;
}

bool TChessboard::IsRecordSane() const
{
    const BYTE counts[] = {m_nWhiteQueens, m_nBlackQueens, m_nWhiteRooks, m_nBlackRooks,
                           m_nWhiteBishops, m_nBlackBishops, m_nWhiteKnights, m_nBlackKnights};
    for (BYTE c : counts)
        if (c > 64)
            return false;
    // NO_SQUARE is 255, so a record lacking either king fails here.
    const BYTE kings[] = {m_byWhiteKingFile, m_byWhiteKingRank, m_byBlackKingFile, m_byBlackKingRank};
    for (BYTE k : kings)
        if (k >= 8)
            return false;
    // 64 is let through because it is the double check code, one past the last square.
    for (signed char checker : {m_chWhiteKingChecker, m_chBlackKingChecker})
        if (checker < -1 || checker > 64)
            return false;
    return m_bPieceSquaresValid <= 1;
}

void SetupInitialPosition(TChessboard& board)
{
    static constexpr BYTE kWhiteRank[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP, WHITE_QUEEN,
                                           WHITE_KING, WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK};
    for (int file = 0; file < 8; ++file) {
        board.m_aBoard[file] = kWhiteRank[file];
        // The xor flips both colour bits: 0x48 becomes 0x88, a white rook a black one.
        board.m_aBoard[56 + file] = static_cast<BYTE>(kWhiteRank[file] ^ (COLOR_WHITE | COLOR_BLACK));
        board.m_aBoard[8 + file] = WHITE_PAWN;
        board.m_aBoard[48 + file] = BLACK_PAWN;
    }
    board.m_byWhiteKingFile = 4;
    board.m_byWhiteKingRank = 0;
    board.m_byBlackKingFile = 4;
    board.m_byBlackKingRank = 7;
    board.m_chWhiteKingChecker = board.m_chBlackKingChecker = NO_CHECKER;
}

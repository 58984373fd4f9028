/*
 * Checks placement texts by their totals, finds a year in a text, counts men, and checks an edited
 * position that has one pawn on its promotion rank. The text functions only read their input,
 * whereas the position check also stores the man counts in the board it is given and returns a key
 * of the material.
 */
#include "board/fen_placement.h"

#include "board/chessboard.h"

bool IsFenPlacementValid(const std::wstring& placement)
{
    if (placement.empty())
        return false;
    int separators = 0;
    int whiteKings = 0;
    int blackKings = 0;
    long squares = 0;
    for (wchar_t c : placement) {
        if (c == L'/') {
            ++separators;
        } else if (c >= L'A' && c <= L'Z') {
            ++squares;
            whiteKings += c == L'K';
        } else if (c >= L'a' && c <= L'z') {
            ++squares;
            blackKings += c == L'k';
        } else if (c >= L'1' && c <= L'9') {
            squares += c - L'0';
        } else {
            // The first other character, such as the space before the side to move, ends the
            // placement; what follows is not looked at.
            break;
        }
    }
    // The tests compare totals over the whole placement: digits add their value to squares and
    // each letter adds one.
    return separators == 7 && whiteKings == 1 && blackKings == 1 && squares == 64;
}

int FindYearInText(const std::wstring& text, int start)
{
    const auto isSeparator = [](wchar_t c) {
        return (c >= 9 && c <= 13) || c == L' ' || c == L'|' || c == L'(' || c == L'/';
    };
    const auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    if (start < 0)
        start = 0;
    // A match needs five characters, the separator and four more, and adding on the left avoids an
    // unsigned underflow for short texts.
    for (std::size_t i = static_cast<std::size_t>(start); i + 5 <= text.size(); ++i) {
        if (isSeparator(text[i]) && (text[i + 1] == L'1' || text[i + 1] == L'|' || text[i + 1] == L'2') &&
            isDigit(text[i + 2]) && isDigit(text[i + 3]) && isDigit(text[i + 4]))
            return static_cast<int>(i);
    }
    return -1;
}

unsigned char CountMenInFenPlacement(const std::string& placement)
{
    unsigned count = 0;
    for (const char c : placement)
        count += c != '/' && (c < '0' || c > '9');
    return static_cast<unsigned char>(count);
}

unsigned long long CheckEditedPositionSquares(TChessboard& position)
{
    // Counts by piece type & 0x1F, white and black apart.
    int white[TYPE_MASK + 1] = {};
    int black[TYPE_MASK + 1] = {};
    int whitePromotion = 0;
    int blackPromotion = 0;
    for (int square = 0; square < 64; ++square) {
        const BYTE man = position.m_aBoard[square];
        if (man == PIECE_EMPTY)
            continue;
        const int rank = SquareRank(square);
        if (man == WHITE_PAWN && rank == 0)
            throw ChessException("White pawn cannot be located on first line");
        if (PieceType(man) == TYPE_PAWN && IsBlackPiece(man) && rank == 7)
            throw ChessException("Black pawn cannot be located on 8th line");
        // A pawn on its promotion rank is kept out of the ordinary pawn counts, and so out of the
        // counts stored below.
        if (man == WHITE_PAWN && rank == 7)
            ++whitePromotion;
        else if (PieceType(man) == TYPE_PAWN && IsBlackPiece(man) && rank == 0)
            ++blackPromotion;
        else
            ++(IsWhitePiece(man) ? white : black)[PieceType(man)];
    }
    // Exactly one such pawn is required, of either colour.
    if (whitePromotion + blackPromotion != 1)
        throw ChessException("Improper number of pawns on promotion field");
    if (white[TYPE_KING] != 1 || black[TYPE_KING] != 1)
        throw ChessException("Improper number of kings");
    static constexpr BYTE kOrder[5] = {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT, TYPE_PAWN};
    unsigned long long key = 0;
    for (int i = 0; i < 5; ++i)
        for (int n = 0; n < white[kOrder[i]]; ++n)
            key = key * 16 + static_cast<unsigned>(i + 1);
    if (whitePromotion != 0)
        key = key * 16 + 11;
    for (int i = 0; i < 5; ++i)
        for (int n = 0; n < black[kOrder[i]]; ++n)
            key = key * 16 + static_cast<unsigned>(i + 6);
    if (blackPromotion != 0)
        key = key * 16 + 12;
    // The board is written only after the checks have passed, so an exception leaves it unchanged.
    position.m_nWhiteQueens = static_cast<BYTE>(white[TYPE_QUEEN]);
    position.m_nWhiteRooks = static_cast<BYTE>(white[TYPE_ROOK]);
    position.m_nWhiteBishops = static_cast<BYTE>(white[TYPE_BISHOP]);
    position.m_nWhiteKnights = static_cast<BYTE>(white[TYPE_KNIGHT]);
    position.m_nWhitePawns = static_cast<BYTE>(white[TYPE_PAWN]);
    position.m_nBlackQueens = static_cast<BYTE>(black[TYPE_QUEEN]);
    position.m_nBlackRooks = static_cast<BYTE>(black[TYPE_ROOK]);
    position.m_nBlackBishops = static_cast<BYTE>(black[TYPE_BISHOP]);
    position.m_nBlackKnights = static_cast<BYTE>(black[TYPE_KNIGHT]);
    position.m_nBlackPawns = static_cast<BYTE>(black[TYPE_PAWN]);
    // Doubling leaves the lowest bit zero: a white queen and a white promoting pawn give 1 * 16 +
    // 11 = 27, returned as 54.
    return key * 2;
}

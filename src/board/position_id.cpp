/*
 * Turns a board's 64 squares into a compact bit string and back, and names files after it. The
 * constructor writes the squares through AppendBit, and ToSquares reads them back in the same
 * order. ToAlphanum6 and FromAlphanum6 carry the same bits as text, six to a character, and the
 * path methods build on that text through GetFileName. Reordering the piece table or the character
 * ranges would therefore change the name of every file kept under an id.
 */
#include "board/position_id.h"

#include <cstring>

#include "board/letter_case.h"
#include "platform/program_folder.h"

namespace {

// Piece byte of each 4-bit short code; codes 12..15 are unused.
constexpr BYTE kShortCodeToPiece[12] = {
    WHITE_KING, BLACK_KING, WHITE_PAWN, BLACK_PAWN, WHITE_QUEEN, BLACK_QUEEN,
    WHITE_ROOK, BLACK_ROOK, WHITE_BISHOP, BLACK_BISHOP, WHITE_KNIGHT, BLACK_KNIGHT,
};

// Gives -1 for a byte outside the table, which the constructor turns into an exception.
int ShortCodeOf(BYTE piece)
{
    for (int code = 0; code < 12; ++code)
        if (kShortCodeToPiece[code] == piece)
            return code;
    return -1;
}

// Must stay the exact inverse of Alphanum6Value: 16 gives 'g', 48 gives 'M'.
char Alphanum6Char(unsigned value)
{
    if (value < 10)
        return static_cast<char>('0' + value);
    if (value < 36)
        return static_cast<char>('a' + (value - 10));
    if (value < 62)
        return static_cast<char>('A' + (value - 36));
    if (value == 62)
        return '(';
    if (value == 63)
        return ')';
    throw std::string("Error in ToAlphanum6");
}

int Alphanum6Value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 36;
    if (c == '(')
        return 62;
    if (c == ')')
        return 63;
    return -1;
}

} // namespace

TChessboardId::TChessboardId(const BYTE* pSquares)
{
    // Needs no overflow check of its own: 64 men at five bits each come to exactly 320.
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE piece = pSquares[sq];
        if (piece == PIECE_EMPTY) {
            AppendBit(false);
            continue;
        }
        const int code = ShortCodeOf(piece);
        if (code < 0)
            throw std::string("Unknown figure code");
        AppendBit(true);
        for (int k = 0; k < 4; ++k)
            AppendBit(((code >> k) & 1) != 0);
    }
}

void TChessboardId::Reset()
{
    m_shBitCount = 0;
    // Equality compares the whole array, and ToAlphanum6 may read past the count, so stale bits
    // must not survive here.
    std::memset(m_aBits, 0, sizeof m_aBits);
}

void TChessboardId::AppendBit(bool bit)
{
    if (m_shBitCount < 0 || m_shBitCount >= MAX_BYTES * 8)
        throw std::string("Exception in TChessboardId");
    const int k = m_shBitCount;
    if (bit)
        m_aBits[k / 8] |= static_cast<BYTE>(1u << (k % 8));
    else
        m_aBits[k / 8] &= static_cast<BYTE>(~(1u << (k % 8)));
    ++m_shBitCount;
}

// The squares decoded before an exception stay written, so after a throw the caller's array is
// only partly replaced.
void TChessboardId::ToSquares(BYTE* pSquares) const
{
    const int count = m_shBitCount < 0 ? 0 : m_shBitCount;
    int k = 0;
    auto nextBit = [&]() -> unsigned {
        if (k >= count)
            throw std::string("Wrong chessboard id");
        const unsigned bit = (m_aBits[k / 8] >> (k % 8)) & 1u;
        ++k;
        return bit;
    };
    for (int sq = 0; sq < 64; ++sq) {
        if (nextBit() == 0) {
            pSquares[sq] = PIECE_EMPTY;
            continue;
        }
        unsigned code = 0;
        for (int b = 0; b < 4; ++b)
            code |= nextBit() << b;
        // Four bits can hold 12 to 15, which would index past the table.
        if (code >= 12)
            throw std::string("Unknown figure short code");
        pSquares[sq] = kShortCodeToPiece[code];
    }
}

std::string TChessboardId::ToAlphanum6() const
{
    // A last partial group takes the zero bits that follow the written ones;
    // with all 320 bits written its top bits lie past the array and count as 0.
    const int count = m_shBitCount < 0 ? 0 : m_shBitCount;
    std::string text;
    // Rounds up to whole characters: two kings take 62 + 10 = 72 bits, so 12 characters; a third
    // man makes 76 bits, so 13.
    text.reserve((count + 5) / 6);
    for (int first = 0; first < count; first += 6) {
        unsigned value = 0;
        for (int b = 0; b < 6 && first + b < MAX_BYTES * 8; ++b) {
            const int k = first + b;
            // The first bit is the lowest: a1 to d1 empty and a white king on e1 give 0,0,0,0,1,0,
            // which is 16, or 'g'.
            value |= ((m_aBits[k / 8] >> (k % 8)) & 1u) << b;
        }
        text += Alphanum6Char(value);
    }
    return text;
}

bool TChessboardId::FromAlphanum6(std::string_view text)
{
    Reset();
    for (char c : text) {
        const int value = Alphanum6Value(c);
        if (value < 0)
            return false;
        // Checked before the whole group, so AppendBit cannot throw below.
        if (m_shBitCount + 6 > MAX_BYTES * 8)
            return false;
        for (int b = 0; b < 6; ++b)
            AppendBit(((value >> b) & 1) != 0);
    }
    // The count is now a multiple of six: 76 bits written out return as 78. ToSquares ignores the
    // padding, but operator== compares the counts too.
    return true;
}

std::string TChessboardId::GetFileName(std::string_view extension) const
{
    const std::string text = ToAlphanum6();
    std::string name = text;
    name += '.';
    // Upper and lower case stand for different values, so the mask tells apart ids whose texts
    // differ only in case.
    name += EncodeLetterCaseAsAlphanum5(text);
    name += extension;
    return name;
}

std::filesystem::path TChessboardId::GetCspdbFilePath() const
{
    return platform::DataPath("SolvedProblemsDB") / GetFileName(".cspdb");
}

std::filesystem::path TChessboardId::GetCpdbFilePath() const
{
    return platform::DataPath("SolvedProblemsDB") / GetFileName(".cpdb");
}

// The id's file-name rule (id text, ".", case mask) names the tablebase cache too, though the cache's own
// description puts the mask first: one rule for every file named after an id, and the user's cache files keep it.
std::filesystem::path TChessboardId::GetLichessFilePath() const
{
    return platform::DataPath("SavedTmpSyzygyData") / GetFileName(".lichess");
}

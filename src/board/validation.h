// Position validation (members of TChessboard, declared in chessboard.h),
// square names and the snapshot that lets a failed rebuild leave a record
// untouched.
#pragma once

#include <string_view>

#include "board/chessboard.h"

// Messages of ChessException for a position the engine cannot handle.
inline constexpr const char* kPawnsOnEdgeRanksMessage = "Pawns cannot occupy 1st nor 8th line of the chessboard.";
inline constexpr const char* kIllegalKingCountMessage = "Illegal number of kings.";
inline constexpr const char* kBothKingsAttackedMessage = "Both kings attacked.";

// Square index of a name such as "e4" or "E4" (characters after the second are
// ignored). Throws the std::string "Error in String2Field() " plus the text.
BYTE String2Field(std::string_view text);

// Name of a square 0..63 ("a1".."h8"); "??" for anything else.
std::string_view FieldName(int square);

// Black king's distance from the nearest edge, 0..3, as kept in bits 3-4 of
// m_wPositionBits.
constexpr int KingEdgeDistance(int file, int rank)
{
    constexpr int d[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    return d[file & 7] < d[rank & 7] ? d[file & 7] : d[rank & 7];
}
constexpr WORD kEdgeDistanceMask = 0x18;
constexpr int BlackKingEdgeDistance(const TChessboard& b) { return (b.m_wPositionBits & kEdgeDistanceMask) >> 3; }

// The whole record as bytes, to put it back when a rebuild fails part way.
class TBoardSnapshot {
public:
    explicit TBoardSnapshot(const TChessboard& board);
    void Restore(TChessboard& board) const;

private:
    alignas(TChessboard) unsigned char m_bytes[sizeof(TChessboard)];
};

// Position validation (members of TChessboard, declared in chessboard.h),
// square names and the snapshot that lets a failed rebuild leave a record
// untouched.
#pragma once

#include <string_view>

#include "board/chessboard.h"
#include "board/position_flags.h"

// Messages of ChessException for a position the engine cannot handle.
inline constexpr const char* kPawnsOnEdgeRanksMessage = "Pawns cannot occupy 1st nor 8th line of the chessboard.";
inline constexpr const char* kIllegalKingCountMessage = "Illegal number of kings.";
inline constexpr const char* kBothKingsAttackedMessage = "Both kings attacked.";

// Square index of a name such as "e4" or "E4" (characters after the second are
// ignored). Throws the std::string "Error in String2Field() " plus the text.
BYTE String2Field(std::string_view text);

// Name of a square 0..63 ("a1".."h8"); "??" for anything else.
std::string_view FieldName(int square);

// The whole record as bytes, to put it back when a rebuild fails part way.
class TBoardSnapshot {
public:
    explicit TBoardSnapshot(const TChessboard& board);
    void Restore(TChessboard& board) const;

private:
    alignas(TChessboard) unsigned char m_bytes[sizeof(TChessboard)];
};

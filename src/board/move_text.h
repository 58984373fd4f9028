// Move text: the long notation written to logs, move lists and collections
// (e2-e4, e5:d6, Ng1-f3, e7-e8Q, 0-0, 0-0-0, "-" for the null move), its
// reader, and the short notation of moves made on the board (Nbd2, ed5).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/chessboard.h"

// Buffer sizes: the long form needs 7 bytes with its zero, the printed form of
// PrintMoveText and the short form 8.
inline constexpr std::size_t kMoveTextSize = 7;
inline constexpr std::size_t kPrintedMoveTextSize = 8;
inline constexpr std::size_t kShortMoveTextSize = 8;

// The text without its leading and trailing spaces.
std::string TrimmedText(const char* text);

// Writes the long form of a move made by movingPiece (capture: ':' separator)
// into a buffer of kMoveTextSize bytes.
void MoveToText(const TMove& move, char* buffer, BYTE movingPiece, bool bCapture);

// Reads the long form; castling squares by side. Only files a-h and ranks 1-8
// are accepted. Throws ChessException ("Empty string", "Improper string
// length", "Improper full description of move") or the plain string of an
// unknown promotion letter.
void ParseMoveText(TMove& move, const char* text, bool bWhite);

// Long form judged from the squares before the move (castling, capture mark,
// piece letter), or the bare squares when squares is null. Written into a
// buffer of kPrintedMoveTextSize bytes, or to standard output when buffer is null.
void PrintMoveText(const TMove& move, char* buffer, const BYTE* squares);

// Per move its 1-based number, ". " and its long form as PrintMoveText writes
// it (from squares, or bare squares when squares is null). With bLines a line
// feed comes first and one after each move; without, the moves follow one
// another directly.
std::string PrintNumberedMoveList(const TMove* moves, std::size_t count, bool bLines, const BYTE* squares);

// A move and its text, as the move lists shown to the user hold them.
struct TMoveWithText {
    TMove move{};
    std::string text;
};
struct TMoveWithTextList {
    std::vector<TMoveWithText> moves;
    std::uint8_t bSkipDuplicates = 0;
};
// The long text of a move made from the position (piece and capture read there).
std::string MoveTextFrom(const TChessboard& position, const TMove& move);
// Appends the record unless the list skips duplicates and holds the same move.
void FindOrAppendMoveRecord(TMoveWithTextList& list, const TMoveWithText& record);

// The one mark of a move, read from the position it reached: "x" when the side to move is
// mated, "++" for a double check, "+" for a check, "=" when Black to move is stalemated,
// else nothing. The key moves, the moves made and the moves to redo all carry it.
std::string MoveMarkAfter(const TChessboard& after);

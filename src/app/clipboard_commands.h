// The clipboard commands: copying the displayed position (FEN, problem text),
// the moves made and the stored variants, and pasting a move list, a FEN, a
// position id, a problem text, a database listing or a picture of a diagram
// into the displayed problem. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TChessboard;
class TChessProblem;
struct TBoardView;

// What the clipboard holds, as the paste command reads it. Pixels are 32-bit
// values (blue, green, red, unused), rows bottom-up.
struct TClipboardContent {
    enum class TKind { Nothing, Text, Bitmap } kind = TKind::Nothing;
    bool bUnicode = false;
    std::wstring text;
    int width = 0, height = 0, depth = 0;
    std::vector<std::uint32_t> pixels;
};

// The clipboard itself (replaceable by tests). open answers false when the
// clipboard cannot be used; putText answers false when the text could not be
// placed.
struct TClipboardBackend {
    std::function<bool(const std::wstring& text, bool bUnicode)> putText;
    std::function<bool(TClipboardContent& content)> read;
};
// Installs a backend; an empty one restores the toolkit's clipboard.
void SetClipboardBackend(TClipboardBackend backend);

// Whether the last move's double step could be taken en passant by a pawn
// beside it, so that the position read on its own (a FEN) may be read
// otherwise than in its game.
bool EnPassantAmbiguous(const TChessboard& position);

// Largest picture the paste reads (either side, pixels); larger ones are
// refused before their pixels are read.
inline constexpr int kMaxPastedImageSide = 4096;
// Largest encoded picture the paste takes from the clipboard (bytes).
inline constexpr std::size_t kMaxPastedImageBytes = 64u << 20;
// Smallest board a picture can show readably (either side, pixels).
inline constexpr int kMinPastedImageSide = 64;

// 8-bit and UTF-16 text writers; "Operation failed" when the clipboard refuses.
void CopyTextToClipboard(const std::string& text);
void CopyUnicodeTextToClipboard(const std::wstring& text);

// The board view is that of the window the command came from (its progress
// panel's preview).
void CopyFENCommand(const TBoardView& board, bool bPlacementOnly);
// position null: the board the progress panel previews.
void CopyPositionCommand(const TBoardView& board, const TChessboard* position, bool bWithVariants, bool bWithTags);
void CopyAnalysedMoveFENCommand(const TBoardView& board);
bool CopyMovesMadeCommand(bool bShortNotation);
std::wstring BuildVariantsText(TChessProblem& problem, bool bShortNotation);
void CopyVariantsCommand(bool bShortNotation);

// Pastes into the displayed problem (with bMirror, files a-h reversed).
void PasteCommand(TChessProblem& problem, bool bMirror);
// Reads a picture as a diagram into the problem's start position; false
// (after telling the user) when it is refused or shows no board.
bool PasteBitmapAsPosition(const TClipboardContent& picture, TChessProblem& problem);

// The clipboard itself: the toolkit's, or a backend a test installs; its
// content read for the paste, and the one text writer, which tells the user
// when the clipboard refuses. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Largest picture the paste reads (either side, pixels); larger ones are
// refused before their pixels are read.
inline constexpr int kMaxPastedImageSide = 4096;
// Largest encoded picture the paste takes from the clipboard (bytes).
inline constexpr std::size_t kMaxPastedImageBytes = 64u << 20;

// Reads what the clipboard holds; false when it cannot be opened.
bool ReadClipboard(TClipboardContent& content);
// "Operation failed" in the language of the interface.
std::wstring OperationFailedText();

// 8-bit and UTF-16 text writers; "Operation failed" when the clipboard refuses.
void CopyTextToClipboard(const std::string& text);
void CopyUnicodeTextToClipboard(const std::wstring& text);

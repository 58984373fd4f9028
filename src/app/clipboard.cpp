/*
 * Moves text and pictures between the system clipboard and the copy and paste commands. Both copy
 * writers go through PutText and the paste through ReadClipboard; each of these uses the installed
 * backend function or, without one, the toolkit's clipboard. A read yields text first, then a PNG,
 * then any other bitmap, and brings both picture kinds to one pixel layout. A picture beyond the
 * size limits still comes back as a bitmap with its size but no pixels, which the paste answers
 * with a message.
 */
#include "app/clipboard.h"

#include <algorithm>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/text_utils.h"

namespace {

// Each function is tested separately before use, so a backend that sets only one of them leaves
// the other operation to the toolkit.
TClipboardBackend g_backend;

// The flag matters only to a backend: here both writers place the same wide text. The result
// reports SetData alone; a failed Flush is not noticed.
bool ToolkitPutText(const std::wstring& text, bool /*bUnicode*/)
{
    if (!wxTheClipboard->Open())
        return false;
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool bPlaced = wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return bPlaced;
}

// The pixels of an image as the paste reads them: 32-bit values, rows bottom-up.
void TakeImagePixels(const wxImage& image, TClipboardContent& content)
{
    content.kind = TClipboardContent::TKind::Bitmap;
    content.width = image.GetWidth();
    content.height = image.GetHeight();
    content.depth = 32;
    const unsigned char* rgb = image.GetData();
    content.pixels.resize(static_cast<std::size_t>(content.width) * content.height);
    for (int y = 0; y < content.height; ++y)
        for (int x = 0; x < content.width; ++x) {
            // Flips the rows and packs the RGB bytes. In a 3x2 image, the pixel x=1, y=0 goes to
            // index (2-1-0)*3+1 = 4, and bytes 0x10, 0x20, 0x30 become 0x00102030.
            const unsigned char* p = rgb + (static_cast<std::size_t>(y) * content.width + x) * 3;
            content.pixels[static_cast<std::size_t>(content.height - 1 - y) * content.width + x] =
                static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[0]) << 16);
        }
}

// A PNG picture on the clipboard: its size is read from its header, and only
// a picture within the limits is decoded. False when there is none.
bool ReadPngPicture(TClipboardContent& content)
{
    const wxDataFormat png("image/png");
    if (!wxTheClipboard->IsSupported(png))
        return false;
    wxCustomDataObject data(png);
    // 24 bytes is the least that holds the fields read below: the height occupies bytes 20 to 23.
    if (!wxTheClipboard->GetData(data) || data.GetSize() < 24 || data.GetSize() > kMaxPastedImageBytes)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data.GetData());
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(bytes, kSignature, sizeof kSignature) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    // PNG numbers are big-endian: bytes 00 00 01 00 give 256.
    const auto word = [bytes](int at) {
        return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
               (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    const std::uint32_t width = word(16), height = word(20);
    content.kind = TClipboardContent::TKind::Bitmap;
    // The cap keeps the conversion to int positive; 0xFFFFFFFF would otherwise turn into -1.
    content.width = static_cast<int>(std::min<std::uint32_t>(width, 1u << 30));
    content.height = static_cast<int>(std::min<std::uint32_t>(height, 1u << 30));
    content.depth = 32;
    // True also keeps ToolkitRead from falling back to the toolkit's bitmap, which would decode
    // the same picture.
    if (width == 0 || height == 0 || width > kMaxPastedImageSide || height > kMaxPastedImageSide)
        return true; // refused by its size, never decoded
    wxMemoryInputStream stream(bytes, data.GetSize());
    wxImage image;
    if (image.LoadFile(stream, wxBITMAP_TYPE_PNG) && image.IsOk())
        TakeImagePixels(image, content);
    return true;
}

// Text wins when the clipboard offers both text and a picture. True means only that the clipboard
// opened: the kind stays Nothing when no format could be read. When it cannot be opened, content
// is left untouched.
bool ToolkitRead(TClipboardContent& content)
{
    if (!wxTheClipboard->Open())
        return false;
    content = {};
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            content.kind = TClipboardContent::TKind::Text;
            content.bUnicode = true;
            content.text = data.GetText().ToStdWstring();
        }
    }
    if (content.kind == TClipboardContent::TKind::Nothing && !ReadPngPicture(content) &&
        wxTheClipboard->IsSupported(wxDF_BITMAP)) {
        // Other picture formats come decoded by the toolkit; their size is
        // still judged before any pixel is copied.
        wxBitmapDataObject data;
        if (wxTheClipboard->GetData(data) && data.GetBitmap().IsOk()) {
            const wxBitmap& bitmap = data.GetBitmap();
            content.kind = TClipboardContent::TKind::Bitmap;
            content.width = bitmap.GetWidth();
            content.height = bitmap.GetHeight();
            content.depth = 32;
            if (content.width > 0 && content.height > 0 && content.width <= kMaxPastedImageSide &&
                content.height <= kMaxPastedImageSide)
                TakeImagePixels(bitmap.ConvertToImage(), content);
        }
    }
    wxTheClipboard->Close();
    return true;
}

bool PutText(const std::wstring& text, bool bUnicode)
{
    return g_backend.putText ? g_backend.putText(text, bUnicode) : ToolkitPutText(text, bUnicode);
}

} // namespace

std::wstring OperationFailedText()
{
    return SelectTextByLanguage(L"Operacja nie powiodła się", L"Operation failed",
                                L"Не вдалося виконати операцію з буфером обміну");
}

bool ReadClipboard(TClipboardContent& content)
{
    return g_backend.read ? g_backend.read(content) : ToolkitRead(content);
}

void SetClipboardBackend(TClipboardBackend backend)
{
    // Replaces both functions at once; nothing of the previous backend remains.
    g_backend = std::move(backend);
}

void CopyTextToClipboard(const std::string& text)
{
    if (!PutText(NarrowToWide(text), false))
        InformUser(OperationFailedText());
}

void CopyUnicodeTextToClipboard(const std::wstring& text)
{
    if (!PutText(text, true))
        InformUser(OperationFailedText());
}

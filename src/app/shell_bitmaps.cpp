/*
 * Decodes the PNG files of the resource table into one map keyed by resource id and answers
 * lookups from it. LoadBitmaps also fills two maps that take a piece byte to the id of its light
 * or dark image; PieceBitmap goes through one of them to an id, then through ShellBitmap to the
 * picture. The maps have no lock, so loading has to finish before another thread looks anything
 * up.
 */
#include "app/shell_bitmaps.h"

#include <map>

#include <wx/image.h>

#include "board/chessboard.h"
#include "platform/program_folder.h"
#include "resources/bitmaps.h"
#include "resources/ids.h"

namespace {

std::map<int, wxBitmap> g_bitmaps;
std::map<std::uint8_t, int> g_lightIds;
std::map<std::uint8_t, int> g_darkIds;
bool g_loaded = false;

struct TPieceIds {
    std::uint8_t piece;
    int light;
    int dark;
};
// The piece table in its order: empty square, then pawn, knight, bishop, rook,
// queen and king of each side.
constexpr TPieceIds kPieceIds[] = {
    {PIECE_EMPTY, res::BMP_EMPTY_LIGHT, res::BMP_EMPTY_DARK},
    {WHITE_PAWN, res::BMP_WHITE_PAWN_LIGHT, res::BMP_WHITE_PAWN_DARK},
    {BLACK_PAWN, res::BMP_BLACK_PAWN_LIGHT, res::BMP_BLACK_PAWN_DARK},
    {WHITE_KNIGHT, res::BMP_WHITE_KNIGHT_LIGHT, res::BMP_WHITE_KNIGHT_DARK},
    {BLACK_KNIGHT, res::BMP_BLACK_KNIGHT_LIGHT, res::BMP_BLACK_KNIGHT_DARK},
    {WHITE_BISHOP, res::BMP_WHITE_BISHOP_LIGHT, res::BMP_WHITE_BISHOP_DARK},
    {BLACK_BISHOP, res::BMP_BLACK_BISHOP_LIGHT, res::BMP_BLACK_BISHOP_DARK},
    {WHITE_ROOK, res::BMP_WHITE_ROOK_LIGHT, res::BMP_WHITE_ROOK_DARK},
    {BLACK_ROOK, res::BMP_BLACK_ROOK_LIGHT, res::BMP_BLACK_ROOK_DARK},
    {WHITE_QUEEN, res::BMP_WHITE_QUEEN_LIGHT, res::BMP_WHITE_QUEEN_DARK},
    {BLACK_QUEEN, res::BMP_BLACK_QUEEN_LIGHT, res::BMP_BLACK_QUEEN_DARK},
    {WHITE_KING, res::BMP_WHITE_KING_LIGHT, res::BMP_WHITE_KING_DARK},
    {BLACK_KING, res::BMP_BLACK_KING_LIGHT, res::BMP_BLACK_KING_DARK},
};

bool LoadOne(int id)
{
    const res::TBitmapFile* file = res::FindBitmapFile(id);
    if (!file)
        return false;
    const auto path = ResourcesFolder() / file->file;
    wxImage image;
    if (!std::filesystem::exists(path) || !image.LoadFile(wxString(path.string()), wxBITMAP_TYPE_PNG))
        return false;
    // The entry stays even when the conversion fails, so ShellBitmap then returns this invalid
    // bitmap and the second loop of LoadBitmaps skips the id.
    g_bitmaps[id] = wxBitmap(image);
    return g_bitmaps[id].IsOk();
}

} // namespace

std::filesystem::path ResourcesFolder()
{
    const auto beside = platform::ShippedFilePath("resources");
    // The pieces subfolder decides: a resources folder without it gives way to the compiled-in
    // source folder, if there is one.
    if (std::filesystem::exists(beside / "pieces"))
        return beside;
#ifdef TQ_SOURCE_RESOURCES_DIR
    return TQ_SOURCE_RESOURCES_DIR;
#else
    return beside;
#endif
}

bool LoadBitmaps()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    bool all = true;
    for (const TPieceIds& p : kPieceIds) {
        // LoadOne stands left of && so that it still runs after an earlier failure.
        all = LoadOne(p.light) && all;
        all = LoadOne(p.dark) && all;
        g_lightIds[p.piece] = p.light;
        g_darkIds[p.piece] = p.dark;
    }
    for (const res::TBitmapFile& file : res::BitmapFiles())
        if (!g_bitmaps.count(file.id))
            all = LoadOne(file.id) && all;
    g_loaded = all;
    return all;
}

bool BitmapsLoaded()
{
    return g_loaded;
}

const wxBitmap& ShellBitmap(int id)
{
    static const wxBitmap none;
    // find, unlike operator[], adds no empty entry for an unknown id.
    const auto it = g_bitmaps.find(id);
    return it == g_bitmaps.end() ? none : it->second;
}

const wxBitmap& PieceBitmap(std::uint8_t piece, bool lightSquare)
{
    // The flagged black pawn has no entry in the piece table, so the flag is dropped before the
    // lookup.
    if (piece == (BLACK_PAWN | BLACK_PAWN_NO_PUSH))
        piece = BLACK_PAWN;
    const auto& ids = lightSquare ? g_lightIds : g_darkIds;
    auto it = ids.find(piece);
    if (it == ids.end())
        it = ids.find(PIECE_EMPTY);
    // The id maps are empty until LoadBitmaps runs, hence the fixed ids as a last resort.
    return ShellBitmap(it == ids.end() ? (lightSquare ? res::BMP_EMPTY_LIGHT : res::BMP_EMPTY_DARK) : it->second);
}

wxIcon ShellIcon(int id)
{
    wxIcon icon;
    const wxBitmap& bitmap = ShellBitmap(id);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}

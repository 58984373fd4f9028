// The images the main window and the menus draw: piece images on light and
// dark squares, the icons and the pictures of the panels, loaded once at
// start-up from the PNG files of the resources folder.
#pragma once

#include <cstdint>
#include <filesystem>

#include <wx/bitmap.h>
#include <wx/icon.h>

// The folder holding pieces/ and images/: resources/ beside the executable,
// else the source tree's copy.
std::filesystem::path ResourcesFolder();

// Loads every image; true only when all of them loaded (loading goes on past
// a failure). Call on the user-interface thread after the toolkit started.
bool LoadBitmaps();
bool BitmapsLoaded();

// The image of a resource id; an invalid bitmap when it did not load.
const wxBitmap& ShellBitmap(int id);
// The 50 x 50 image of a piece byte on a light or dark square; bytes that are
// no piece draw as an empty square, 0xA2 as a black pawn.
const wxBitmap& PieceBitmap(std::uint8_t piece, bool lightSquare);
// The program's icon (ids 300 and 301) as an icon.
wxIcon ShellIcon(int id);

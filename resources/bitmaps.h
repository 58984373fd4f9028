// The image files of the program's bitmaps and icons, by resource id. The
// files lie below the resources folder that is copied next to the executable.
#pragma once

#include <string>
#include <vector>

namespace res {

struct TBitmapFile {
    int id;
    const char* file; // relative to the resources folder
    int width;
    int height;
};

// Every bitmap and icon, pieces first in the order of the piece table.
const std::vector<TBitmapFile>& BitmapFiles();
const TBitmapFile* FindBitmapFile(int id);

// Square colours of the piece images (light and dark squares).
inline constexpr unsigned char kLightSquare[3] = {240, 222, 184};
inline constexpr unsigned char kDarkSquare[3] = {170, 128, 88};

} // namespace res

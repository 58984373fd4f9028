// The men read at a glance as White's or Black's at every size the window
// draws them: on the board's squares, in the position-setting palette and in
// the promotion choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "app/shell_bitmaps.h"
#include "board/chessboard.h"
#include "resources/ids.h"
#include "wx_test_app.h"

namespace {

struct TInk {
    int white = 0;
    int black = 0;
};

bool IsWhite(const wxImage& image, int x, int y)
{
    return std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) > 225;
}
bool IsBlack(const wxImage& image, int x, int y)
{
    return std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 70;
}

// The near-white and near-black pixels of the upper and of the lower half of
// the man drawn in the rectangle (halves of the rows that hold black ink).
std::array<TInk, 2> CountInk(const wxImage& image, const wxRect& area)
{
    int top = area.GetBottom(), bottom = area.y;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (IsBlack(image, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::array<TInk, 2> halves;
    for (int y = top; y <= bottom; ++y)
        for (int x = area.x; x <= area.GetRight(); ++x) {
            TInk& half = halves[y <= (top + bottom) / 2 ? 0 : 1];
            half.white += IsWhite(image, x, y) ? 1 : 0;
            half.black += IsBlack(image, x, y) ? 1 : 0;
        }
    return halves;
}

// A white man has a white body inside its black lines in both halves (at
// least a third of its white and black pixels are white); a black man is
// black with at most a little white.
void ExpectColour(const std::array<TInk, 2>& halves, bool white, const std::string& what)
{
    for (int i = 0; i < 2; ++i) {
        const TInk& ink = halves[i];
        const std::string where = what + (i == 0 ? ", upper half: " : ", lower half: ") + std::to_string(ink.white) +
                                  " white and " + std::to_string(ink.black) + " black pixels";
        ASSERT_GT(ink.black, 0) << where;
        if (white)
            EXPECT_GE(3 * ink.white, ink.white + ink.black) << where;
        else
            EXPECT_LE(10 * ink.white, ink.white + ink.black) << where;
    }
}

using PieceImages = TWxAppTest<>;

const struct {
    std::uint8_t type;
    const char* name;
} kMen[] = {{TYPE_KING, "king"},   {TYPE_QUEEN, "queen"},   {TYPE_ROOK, "rook"},
            {TYPE_BISHOP, "bishop"}, {TYPE_KNIGHT, "knight"}, {TYPE_PAWN, "pawn"}};

TEST_F(PieceImages, WhiteMenHaveWhiteBodiesAndBlackMenBlackOnesOnBothSquareColours)
{
    if (!s_ready)
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(LoadBitmaps());
    for (const auto& man : kMen)
        for (bool white : {true, false})
            for (bool light : {true, false}) {
                const auto piece = static_cast<std::uint8_t>(man.type | (white ? COLOR_WHITE : COLOR_BLACK));
                const wxImage image = PieceBitmap(piece, light).ConvertToImage();
                ExpectColour(CountInk(image, wxRect(0, 0, image.GetWidth(), image.GetHeight())), white,
                             std::string(white ? "white " : "black ") + man.name + (light ? " on light" : " on dark"));
            }
}

TEST_F(PieceImages, PaletteAndPromotionMenReadAsTheirColourToo)
{
    if (!s_ready)
        GTEST_SKIP() << "no display";
    ASSERT_TRUE(LoadBitmaps());
    // The palette: White's men in the top row of 32 x 27 cells, Black's below,
    // king to pawn from the left.
    const wxImage palette = ShellBitmap(res::BMP_PALETTE).ConvertToImage();
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 2; ++row)
            ExpectColour(CountInk(palette, wxRect(column * 32 + 1, row * 27 + 1, 30, 25)), row == 0,
                         std::string("palette ") + (row == 0 ? "white " : "black ") + kMen[column].name);
    // The promotion choice: queen, rook, bishop, knight in the quarters of a square.
    const char* promoted[] = {"queen", "rook", "bishop", "knight"};
    for (bool white : {true, false}) {
        const wxImage choice = ShellBitmap(white ? res::BMP_PROMOTION_WHITE : res::BMP_PROMOTION_BLACK).ConvertToImage();
        for (int i = 0; i < 4; ++i)
            ExpectColour(CountInk(choice, wxRect((i % 2) * 25, (i / 2) * 25, 25, 25)), white,
                         std::string("promotion ") + (white ? "white " : "black ") + promoted[i]);
    }
}

} // namespace

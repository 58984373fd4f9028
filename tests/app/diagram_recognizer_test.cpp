// The board search and the figure table of the diagram reader on drawn
// pictures: men on wide bases (the style the table was made for) and on narrow feet.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/diagram_recognizer.h"
#include "board/chessboard.h"

namespace {

// A 400 x 400 board of light (230) and dark (150) squares, a1 dark at the
// bottom left; men are drawn as rows of a 2-pixel dark outline around a
// light (white men) or dark (black men) fill.
class TDrawnBoard {
public:
    TDrawnBoard()
        : m_grey(400 * 400)
    {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                const int file = x / 50, rank = 7 - y / 50;
                m_grey[static_cast<std::size_t>(y) * 400 + x] = (file + rank) % 2 == 1 ? 230 : 150;
            }
    }

    struct TRow {
        int top, bottom, left, right; // inclusive, within the square's inner 48 x 48 area
    };

    void DrawMan(int file, int rank, const std::vector<TRow>& rows, bool bWhite)
    {
        const int ox = file * 50 + 1, oy = (7 - rank) * 50 + 1;
        int first = 48, last = -1;
        for (const TRow& r : rows) {
            first = std::min(first, r.top);
            last = std::max(last, r.bottom);
        }
        for (const TRow& r : rows)
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x) {
                    const bool bOutline = x <= r.left + 1 || x >= r.right - 1 || y <= first + 1 || y >= last - 1;
                    Set(ox + x, oy + y, bOutline ? 0 : (bWhite ? 255 : 20));
                }
    }

    // Rectangles of one grey inside a square's inner area (lines drawn inside a man).
    void DrawLines(int file, int rank, const std::vector<TRow>& lines, std::uint8_t grey)
    {
        for (const TRow& r : lines)
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x)
                    Set(file * 50 + 1 + x, (7 - rank) * 50 + 1 + y, grey);
    }

    void Set(int x, int y, std::uint8_t grey) { m_grey[static_cast<std::size_t>(y) * 400 + x] = grey; }

    // 32-bit pixels, rows bottom-up, as the clipboard hands them over.
    std::vector<std::uint32_t> Pixels() const
    {
        std::vector<std::uint32_t> pixels(400 * 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                const std::uint32_t g = m_grey[static_cast<std::size_t>(y) * 400 + x];
                pixels[static_cast<std::size_t>(399 - y) * 400 + x] = g | (g << 8) | (g << 16);
            }
        return pixels;
    }

private:
    std::vector<std::uint8_t> m_grey;
};

const std::vector<TDrawnBoard::TRow> kRook = {{8, 11, 12, 36}, {12, 35, 16, 32}, {36, 41, 6, 42}};
const std::vector<TDrawnBoard::TRow> kPawn = {{10, 13, 20, 27}, {14, 35, 16, 31}, {36, 41, 6, 42}};

TEST(DiagramRecognizer, MenOnWideBasesReadByTheTable)
{
    TDrawnBoard board;
    board.DrawMan(0, 0, kRook, true);  // a1
    board.DrawMan(7, 7, kRook, false); // h8
    board.DrawMan(3, 1, kPawn, true);  // d2
    board.DrawMan(4, 6, kPawn, false); // e7
    board.DrawMan(2, 0, kPawn, true);  // c1: a pawn shape on the first rank is a bishop
    board.Set(5 * 50 + 20, 4 * 50 + 20, 0); // a speck of one pixel on f4 is no man
    const auto pixels = board.Pixels();
    TDiagramRecognizer reader;
    ASSERT_TRUE(reader.Recognize(400, 400, pixels.data()));
    EXPECT_EQ(reader.m_left, 0);
    EXPECT_EQ(reader.m_right, 399);
    std::array<std::uint8_t, 64> expected{};
    expected[MakeSquare(0, 0)] = WHITE_ROOK;
    expected[MakeSquare(7, 7)] = BLACK_ROOK;
    expected[MakeSquare(3, 1)] = WHITE_PAWN;
    expected[MakeSquare(4, 6)] = BLACK_PAWN;
    expected[MakeSquare(2, 0)] = WHITE_BISHOP;
    for (int square = 0; square < 64; ++square)
        EXPECT_EQ(reader.m_squares[static_cast<std::size_t>(square)], expected[static_cast<std::size_t>(square)])
            << "square " << square;
}

// A rook whose foot is no wider than its body (no base row) and that stands
// lower than three quarters of the square goes through the whole table: its
// flat top and narrow middle make it a rook, not a pawn.
TEST(DiagramRecognizer, ANarrowFootedRookIsReadByTheTable)
{
    const std::vector<TDrawnBoard::TRow> narrowRook = {{8, 11, 12, 36}, {12, 35, 16, 32}};
    TDrawnBoard board;
    board.DrawMan(3, 3, narrowRook, true);  // d4
    board.DrawMan(4, 4, narrowRook, false); // e5
    const auto pixels = board.Pixels();
    TDiagramRecognizer reader;
    ASSERT_TRUE(reader.Recognize(400, 400, pixels.data()));
    EXPECT_EQ(reader.m_squares[static_cast<std::size_t>(MakeSquare(3, 3))], WHITE_ROOK);
    EXPECT_EQ(reader.m_squares[static_cast<std::size_t>(MakeSquare(4, 4))], BLACK_ROOK);
}

// Men without base rows, as the program's own diagrams draw them: the table
// alone reads them, the first rule that holds deciding, whatever they were
// drawn as. Each case gives the rows of the man and what the table reads.
struct TNarrowFootedCase {
    const char* name;
    std::vector<TDrawnBoard::TRow> rows;
    std::uint8_t white, black;
    std::vector<TDrawnBoard::TRow> lines; // drawn inside the man in the other colour
    // The measurements that bring the man to the rule the table would misread it by.
    std::function<bool(const TSquareFigure&)> bReachesRule;
};

// A knight with a narrow ear over its head, a chest reaching far to the left
// and a mane line drawn inside its head: the ear is a narrow top and the
// mane makes it hollow, so the king rule takes it before any other.
const TNarrowFootedCase kEaredKnight = {
    "knight",
    {{4, 7, 22, 25}, {8, 18, 16, 34}, {19, 30, 8, 34}, {31, 43, 16, 34}},
    WHITE_KING,
    BLACK_KING,
    {{10, 16, 24, 25}},
    [](const TSquareFigure& f) { return f.leaningRows < 2 && f.narrowTop >= 3 && f.transitionRows > 2; }};
// A rook whose battlements are no wider than its foot and whose foot is
// wider than its body: its middle spans more than half the square, so the
// rook rule (a narrow middle) fails, and off the first and last ranks the
// table's last rule makes it a pawn.
const TNarrowFootedCase kWideMiddleRook = {
    "rook",
    {{6, 10, 12, 36}, {11, 40, 14, 36}, {41, 43, 12, 38}},
    WHITE_PAWN,
    BLACK_PAWN,
    {},
    [](const TSquareFigure& f) { return f.thinTop == 0 && !f.bWideTop && f.averageSpan < 6 * f.innerWidth / 10; }};

TEST(DiagramRecognizer, MenWithoutBaseRowsAreReadByTheTableAlone)
{
    for (const TNarrowFootedCase* c : {&kEaredKnight, &kWideMiddleRook}) {
        TDrawnBoard board;
        board.DrawMan(3, 3, c->rows, true);  // d4
        board.DrawMan(4, 4, c->rows, false); // e5
        board.DrawLines(3, 3, c->lines, 0);
        board.DrawLines(4, 4, c->lines, 255);
        const auto pixels = board.Pixels();
        TDiagramRecognizer reader;
        ASSERT_TRUE(reader.Recognize(400, 400, pixels.data()));
        // No base row, a middle wider than half the square, and what brings the
        // man to the rule that reads it (the square d4).
        const TSquareFigure f = reader.MeasureSquareFigure({150, 200, 199, 249});
        EXPECT_EQ(f.baseRows, 0) << c->name;
        EXPECT_GT(f.middleWidth, f.innerWidth / 2) << c->name;
        EXPECT_TRUE(c->bReachesRule(f)) << c->name;
        EXPECT_EQ(reader.m_squares[static_cast<std::size_t>(MakeSquare(3, 3))], c->white) << c->name;
        EXPECT_EQ(reader.m_squares[static_cast<std::size_t>(MakeSquare(4, 4))], c->black) << c->name;
    }
}

// A hollow man 40 pixels tall on a square of 48 inner pixels, with a thin top
// of more than three rows, a middle no wider than half the square and no base
// row: no rule before the last one holds, which off the first and last ranks
// reads a pawn.
TEST(DiagramRecognizer, AHollowNarrowManWithoutABaseIsAPawnOffTheEdgeRanks)
{
    const std::vector<TDrawnBoard::TRow> tall = {{4, 9, 22, 25}, {10, 43, 14, 33}};
    TDrawnBoard board;
    board.DrawMan(3, 3, tall, true); // d4
    board.DrawLines(3, 3, {{14, 40, 20, 20}, {14, 40, 26, 26}}, 0);
    const auto pixels = board.Pixels();
    TDiagramRecognizer reader;
    ASSERT_TRUE(reader.Recognize(400, 400, pixels.data()));
    const TSquareFigure f = reader.MeasureSquareFigure({150, 200, 199, 249});
    EXPECT_EQ(f.baseRows, 0);
    EXPECT_GE(f.thinTop, 3);
    EXPECT_LE(f.middleWidth, f.innerWidth / 2);
    EXPECT_GT(f.transitionRows, 2) << "hollow";
    EXPECT_EQ(reader.m_squares[static_cast<std::size_t>(MakeSquare(3, 3))], WHITE_PAWN);
}

TEST(DiagramRecognizer, APictureWithoutAlternatingSquaresHasNoBoard)
{
    std::vector<std::uint32_t> plain(400 * 300, 0x808080);
    TDiagramRecognizer reader;
    EXPECT_FALSE(reader.Recognize(400, 300, plain.data()));
    EXPECT_FALSE(reader.Recognize(0, 0, plain.data()));
}

// A white man as tall as a square 300 pixels wide allows, hollow with two
// thin inner lines: each of its 257 interior rows crosses ink four times. The
// count of such rows is a byte's, taken modulo 256: 1.
TEST(DiagramRecognizer, TheRowsWithTransitionsAreCountedModulo256)
{
    constexpr int kSide = 2400, kSquare = kSide / 8;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    const auto set = [&pixels](int x, int y, std::uint32_t grey) {
        pixels[static_cast<std::size_t>(kSide - 1 - y) * kSide + x] = grey | (grey << 8) | (grey << 16);
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int file = x / kSquare, rank = 7 - y / kSquare;
            set(x, y, (file + rank) % 2 == 1 ? 230 : 150);
        }
    // On a8 (light): the outline at inner columns 50-51 and 247-248, rows 10 and 270, the fill white,
    // ink lines at inner columns 100 and 150.
    constexpr int kTop = 10, kBottom = 270, kLeft = 50, kRight = 248;
    for (int row = kTop; row <= kBottom; ++row)
        for (int c = kLeft; c <= kRight; ++c) {
            const bool bOutline = row == kTop || row == kBottom || c <= kLeft + 1 || c >= kRight - 1;
            const bool bLine = c == 100 || c == 150;
            set(1 + c, 1 + row, bOutline || bLine ? 0 : 255);
        }
    TDiagramRecognizer reader;
    ASSERT_TRUE(reader.Recognize(kSide, kSide, pixels.data()));
    ASSERT_EQ(reader.m_left, 0);
    ASSERT_EQ(reader.m_top, 0);
    const TSquareFigure f = reader.MeasureSquareFigure({0, 0, kSquare - 1, kSquare - 1});
    EXPECT_EQ(f.figureHeight, kBottom - kTop + 1);
    // The interior rows lie strictly inside the figure's top + 1 and bottom - 1.
    EXPECT_EQ((kBottom - 2) - (kTop + 2) + 1, 257);
    EXPECT_EQ(f.transitionRows, 257 % 256);
}

} // namespace

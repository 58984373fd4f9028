/*
 * Finds a chessboard in a picture and names the piece on each of its 64 squares. Recognize turns
 * the pixels into a top-down grey image, picks the light/dark threshold, looks for the outermost
 * rows and columns that show a board's alternation, and cuts the area between them into squares.
 * ClassifySquare then has MeasureSquareFigure reduce a square to a few counts and widths and runs
 * them through an ordered list of rules. The steps share the grey image, the threshold and the
 * board edges as members, so their order is fixed.
 */
#include "app/diagram_recognizer.h"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <new>

#include "board/chessboard.h"

namespace {

// One inner row's edge scans (positions relative to the inner area).
struct TRowEdges {
    bool bLeft = false; // the left scan stopped
    // The raw value is the pixel where the scan stopped; the other one lies just inside the
    // figure's outline.
    int left = 0, rawLeft = 0;
    // The right scan may find nothing although the left one stopped, as in a row that goes from
    // middle grey to light and stays light. The -1 then makes the row's width zero or less.
    int right = -1, rawRight = 0;
};

} // namespace

bool TDiagramRecognizer::Recognize(int width, int height, const std::uint32_t* pixels)
{
    // The sizes are kept in 16-bit signed members, hence the limit of 32767.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || !pixels)
        return false;
    m_width = static_cast<std::int16_t>(width);
    m_height = static_cast<std::int16_t>(height);
    try {
        m_grey.assign(static_cast<std::size_t>(width) * height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < height; ++r) {
        // The source holds its bottom row first; from here on row 0 is the top one.
        const std::uint32_t* row = pixels + static_cast<std::size_t>(height - 1 - r) * width;
        std::uint8_t* out = m_grey.data() + static_cast<std::size_t>(r) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            out[x] = static_cast<std::uint8_t>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
        }
    }
    ChooseBoardThreshold();

    // -1 means not found and also ends each scan at its first hit. The threshold must be set
    // before, since the row and column tests read it.
    m_left = m_right = m_top = m_bottom = -1;
    for (int x = 0; x < width && m_left < 0; ++x)
        if (IsBoardColumn(x))
            m_left = static_cast<std::int16_t>(x);
    for (int x = width - 1; x >= 0 && m_right < 0; --x)
        if (IsBoardColumn(x))
            m_right = static_cast<std::int16_t>(x);
    for (int y = 0; y < height && m_top < 0; ++y)
        if (IsBoardRow(y))
            m_top = static_cast<std::int16_t>(y);
    for (int y = height - 1; y >= 0 && m_bottom < 0; --y)
        if (IsBoardRow(y))
            m_bottom = static_cast<std::int16_t>(y);
    if (m_left < 0 || m_right < 0 || m_top < 0 || m_bottom < 0)
        return false;

    const int boardWidth = BoardWidth();
    const int boardHeight = BoardHeight();
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            // Multiplying before dividing spreads the remainder and leaves neither gap nor
            // overlap: a board 100 wide has files at 0-11, 12-24, 25-36 and so on up to 99. Rank 0
            // is the bottom row of the picture.
            const TSquareRect square{m_left + boardWidth * file / 8, m_top + boardHeight * (7 - rank) / 8,
                                     m_left + boardWidth * (file + 1) / 8 - 1, m_top + boardHeight * (8 - rank) / 8 - 1};
            m_squares[static_cast<std::size_t>(rank * 8 + file)] = ClassifySquare(square, file, rank);
        }
    return true;
}

// Builds a histogram of every fourth pixel in 16 bins of 16 grey levels and places the threshold
// under the bright part of the picture. 210 stays when no bin qualifies.
void TDiagramRecognizer::ChooseBoardThreshold()
{
    int bins[16] = {};
    int n = 0;
    for (std::size_t i = 0; i < m_grey.size(); i += 4) {
        ++bins[m_grey[i] / 16];
        ++n;
    }
    const int quarter = n / 4;
    m_boardThreshold = 210;
    // More than a quarter of the samples at 240 or above: only those levels are to count as light.
    if (bins[15] > quarter) {
        m_boardThreshold = 240;
        return;
    }
    int above = 0;
    for (int i = 15; i >= 0; --i) {
        // Going from bright to dark, stops at the first bin that outnumbers its brighter neighbour
        // by over a hundredth of the samples, once more than a quarter lie above it. Bin 9 gives
        // 160, or 176 if it alone holds over a quarter.
        if (above > quarter && i < 15 && bins[i] > bins[i + 1] && bins[i] - bins[i + 1] > n / 100) {
            int threshold = (i + 1) * 16;
            if (threshold < 180 && bins[i] > quarter)
                threshold += 16;
            m_boardThreshold = static_cast<std::uint8_t>(std::min(threshold, 255));
            return;
        }
        above += bins[i];
    }
}

// Walks `count` pixels, `step` apart, and asks for at least eight long runs of one shade, four
// light and four dark, as a line across eight alternating squares gives.
bool TDiagramRecognizer::IsBoardRun(int count, int step, int start) const
{
    // The shortest run that counts: 10 for 80 pixels, 12 for 160, 25 for 400. Shorter runs are
    // ignored, but they still split the run around them.
    const int m = std::max(std::min(count / 8, 12), count / 16);
    int runs = 0, lightRuns = 0, darkRuns = 0;
    int length = 0;
    bool bLight = false;
    const auto closeRun = [&] {
        if (length >= m) {
            ++runs;
            ++(bLight ? lightRuns : darkRuns);
        }
    };
    for (int i = 0; i < count; ++i) {
        const bool bPixelLight = m_grey[static_cast<std::size_t>(start + i * step)] > m_boardThreshold;
        if (i > 0 && bPixelLight != bLight) {
            closeRun();
            length = 0;
        }
        bLight = bPixelLight;
        ++length;
    }
    // The loop closes a run only when the shade changes, so the last one is closed here.
    closeRun();
    return runs >= 8 && lightRuns >= 4 && darkRuns >= 4;
}

bool TDiagramRecognizer::IsBoardRow(int y) const
{
    return IsBoardRun(m_width, 1, y * m_width);
}

bool TDiagramRecognizer::IsBoardColumn(int x) const
{
    // Stepping by the image width walks down a column.
    return IsBoardRun(m_height, m_width, x);
}

TSquareFigure TDiagramRecognizer::MeasureSquareFigure(const TSquareRect& square) const
{
    TSquareFigure f;
    // Leaves out a one-pixel rim on each side, so that the neighbouring square or a border line is
    // not measured.
    const int w = square.x1 - square.x0 - 1;
    const int h = square.y1 - square.y0 - 1;
    f.innerWidth = static_cast<std::int16_t>(w);
    if (w <= 0 || h <= 0)
        return f;
    const std::uint8_t T = m_boardThreshold;
    const std::uint8_t D = m_inkThreshold;
    const auto grey = [&](int row, int c) { return Grey(square.x0 + 1 + c, square.y0 + 1 + row); };
    // A pixel equal to the threshold is light here, while IsBoardRun takes it as dark. What is
    // neither light nor ink counts as middle grey.
    const auto light = [&](int row, int c) { return grey(row, c) >= T; };
    const auto ink = [&](int row, int c) { return grey(row, c) < D; };

    std::vector<TRowEdges> edges(static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        TRowEdges& e = edges[static_cast<std::size_t>(row)];
        for (int c = 0; c < w; ++c) {
            if (ink(row, c)) {
                e.bLeft = true;
                e.rawLeft = c;
                // Steps over the outline: two pixels when the second is not light but the third
                // is, otherwise one.
                e.left = (c < w - 2 && !light(row, c + 1) && light(row, c + 2)) ? c + 2 : c + 1;
                break;
            }
            // A change to light also marks an edge, which finds a light figure on a shaded square
            // without any ink.
            if (c > 0 && light(row, c) && !light(row, c - 1)) {
                e.bLeft = true;
                e.rawLeft = e.left = c;
                break;
            }
        }
        for (int c = w - 1; c >= 0; --c) {
            if (ink(row, c)) {
                e.rawRight = c;
                e.right = (c >= 2 && !light(row, c - 1) && light(row, c - 2)) ? c - 2 : c - 1;
                break;
            }
            if (c < w - 1 && light(row, c) && !light(row, c + 1)) {
                e.rawRight = e.right = c;
                break;
            }
        }
    }

    int top = -1, bottom = -1;
    for (int row = 0; row < h; ++row)
        if (edges[static_cast<std::size_t>(row)].bLeft) {
            if (top < 0)
                top = row;
            bottom = row;
        }
    // No row has a left edge; the row count stays untouched and ClassifySquare reads the square as
    // empty.
    if (top < 0)
        return f;
    const auto at = [&](int row) -> const TRowEdges& { return edges[static_cast<std::size_t>(row)]; };

    // Base rows, and K: the raw right end of the last row examined.
    int K = 0;
    for (int row = bottom; row >= top; --row) {
        // Set before the test, so the row that ends the count of base rows also supplies K. The
        // widths below run from a row's own left edge to this common right end.
        K = at(row).rawRight;
        if (!at(row).bLeft || at(row).right - at(row).left + 1 < 2 * w / 3)
            break;
        ++f.baseRows;
    }
    if (top < bottom) {
        const int mid = (top + bottom) / 2;
        // The largest width over the rows with a left edge, negative ones too (K may stand left of a
        // row's edge), kept modulo 256 as the one-byte field holds it; 0 when no row has an edge.
        std::optional<int> widest;
        for (int row = std::max(0, mid - h / 12); row <= std::min(h - 1, mid + h / 12); ++row)
            if (at(row).bLeft)
                widest = std::max(widest.value_or(K - at(row).rawLeft + 1), K - at(row).rawLeft + 1);
        // A widest value of -3, for instance, is stored as 253.
        f.middleWidth = static_cast<std::uint8_t>(widest.value_or(0) & 0xFF);
        // The top 16 percent of a square's height, 8 rows below the first for a square of 50, but
        // not past the figure's last row.
        const int topRows = std::min(top + (BoardHeight() / 8) * 16 / 100, bottom);
        for (int row = top; row <= topRows; ++row)
            if (at(row).bLeft && K - at(row).rawLeft + 1 >= (BoardWidth() / 8) * 3 / 4)
                f.bWideTop = true;
    }
    for (int row = top; row <= bottom; ++row) {
        const TRowEdges& e = at(row);
        if (!e.bLeft)
            continue;
        // Twice the distance of the row's middle from the centre, roughly: with w = 48, edges 10
        // and 26 give -12, a leaning row, and 15 and 32 give -1. The count stops at the first
        // centred row with proper edges.
        const int d = e.left + e.right - w;
        if (std::abs(d) > 5)
            ++f.leaningRows;
        else if (e.left <= e.right && e.rawLeft < e.rawRight)
            break;
    }
    int spanSum = 0;
    for (int row = top; row <= bottom; ++row) {
        const TRowEdges& e = at(row);
        if (!e.bLeft)
            continue;
        const int span = e.right <= e.left ? 1 : e.rawRight - e.rawLeft + 1;
        // Equality with the rows counted so far means that no earlier row failed, so this is an
        // unbroken run from the top. Spans 3, 4, 9, 2 with w = 48 give narrowTop 2 and thinTop 4.
        // Both tests must precede the increment of rows.
        if (f.narrowTop == f.rows && w >= 35 && span <= 4)
            ++f.narrowTop;
        if (f.thinTop == f.rows && span <= w / 4)
            ++f.thinTop;
        ++f.rows;
        spanSum += span;
        // The two outermost rows at the top and bottom are left out of the pixel counts.
        if (top + 1 < row && row < bottom - 1 && e.right > e.left) {
            f.interiorWidth += static_cast<std::uint32_t>(e.right - e.left + 1);
            int transitions = 0;
            for (int c = e.left; c <= e.right; ++c) {
                if (c < 0 || c >= w)
                    continue;
                if (light(row, c))
                    ++f.lightCount;
                else if (!ink(row, c))
                    ++f.midCount;
                // Only ink directly beside light is a transition; a change that passes through
                // middle grey is not counted.
                if (c > e.left && c < e.right && c > 0 &&
                    ((ink(row, c) && light(row, c - 1)) || (light(row, c) && ink(row, c - 1))))
                    ++transitions;
            }
            // A 16-bit field that counts modulo 256, as the figure table reads it.
            if (transitions >= 2)
                f.transitionRows = static_cast<std::uint16_t>((f.transitionRows + 1) & 0xFF);
        }
    }
    f.averageSpan = static_cast<std::int16_t>(f.rows > 0 ? spanSum / f.rows : 0);
    f.figureHeight = static_cast<std::int16_t>(bottom - top + 1);
    // Each interior pixel was counted as light, middle grey or neither, so the remainder is ink.
    f.inkCount = static_cast<std::uint16_t>(f.interiorWidth - f.midCount - f.lightCount);
    return f;
}

// The first rule that holds decides, so each one may rely on those before it having failed;
// changing the order changes the result.
std::uint8_t TDiagramRecognizer::ClassifySquare(const TSquareRect& square, int file, int rank) const
{
    const TSquareFigure f = MeasureSquareFigure(square);
    if (f.rows <= 2)
        return PIECE_EMPTY;
    const int w = f.innerWidth;
    // Equal counts of light and ink give White.
    const BYTE colour = f.lightCount < f.inkCount ? COLOR_BLACK : COLOR_WHITE;
    if (f.leaningRows >= 2 && f.middleWidth > w / 2)
        return static_cast<std::uint8_t>(colour | TYPE_KNIGHT);
    // Half the average interior width per row of height: 600 pixels over 30 rows give 10. A figure
    // is solid if it has at most that many pixels not of its own shade, and at most two rows with
    // inner transitions.
    const std::uint32_t q = f.figureHeight > 0 ? f.interiorWidth / (2u * static_cast<std::uint32_t>(f.figureHeight)) : 0;
    const long long minor = colour == COLOR_WHITE
                                ? static_cast<long long>(static_cast<std::int16_t>(f.inkCount)) + f.midCount
                                : static_cast<long long>(f.lightCount) + f.midCount;
    const bool bSolid = f.transitionRows <= 2 && minor <= static_cast<long long>(q);
    if (f.thinTop >= 3 && !bSolid && f.baseRows >= 2)
        return static_cast<std::uint8_t>(colour | TYPE_BISHOP);
    // Pawns cannot stand on the first or last rank, so a solid figure there goes on to the later
    // rules.
    if (rank != 0 && rank != 7 && f.thinTop >= 3 && bSolid)
        return static_cast<std::uint8_t>(colour | TYPE_PAWN);
    if (!bSolid && f.middleWidth > w / 2 && (f.narrowTop >= 3 || (f.thinTop >= 3 && f.middleWidth >= 3 * w / 4)))
        return static_cast<std::uint8_t>(colour | TYPE_KING);
    if (f.middleWidth > w / 2 && (f.bWideTop || f.averageSpan >= 6 * w / 10)) {
        // On a1 and the squares of its colour the queen's colour is decided anew, and Black needs
        // a clear surplus of ink. With 120 light and 90 middle pixels, 205 of ink passes the first
        // test (200) but not the second (210), so the queen is white.
        if ((file + rank) % 2 == 1)
            return static_cast<std::uint8_t>(colour | TYPE_QUEEN);
        const bool bBlack = f.inkCount >= 10u * f.lightCount / 6 && f.inkCount >= f.lightCount + f.midCount;
        return static_cast<std::uint8_t>((bBlack ? COLOR_BLACK : COLOR_WHITE) | TYPE_QUEEN);
    }
    // Neither thin at the top nor wide in the middle: what is left with this shape is read as a
    // rook.
    if (f.thinTop < 3 && f.middleWidth <= w / 2)
        return static_cast<std::uint8_t>(colour | TYPE_ROOK);
    // The table's rules in their order, the first that holds deciding; the last one reads every figure left.
    return static_cast<std::uint8_t>(colour | (rank == 0 || rank == 7 ? TYPE_BISHOP : TYPE_PAWN));
}

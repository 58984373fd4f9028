// Draws the program's piece and icon images once and saves them as PNG files
// below the resources folder given on the command line:
//     xvfb-run -a tq_make_images /path/to/resources
// Pieces come from the chess glyphs of the free DejaVu Sans font: the solid
// glyph gives the body (white for White's men, black for Black's), the
// outlined glyph the contour and the inner lines. Everything else is drawn
// from simple shapes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/app.h>
#include <wx/init.h>

#include "resources/bitmaps.h"
#include "resources/ids.h"

namespace {

// Paints images through callbacks and writes them as PNG files. main stores the target folder in
// g_root, starts the toolkit, registers the PNG format and runs MakePieces and MakeIcons. Both
// pass an image number and a painter to Save, which looks up size and file name, clears a canvas
// to the background colour, runs the painter and writes the result. Painters are lambdas built
// from shared shape helpers; these leave pen and brush set on the context, so the order of calls
// matters. Failures are counted in g_failures, which decides the exit status.
std::filesystem::path g_root;
// Save adds to this and goes on, so one run reports the failures of the whole set instead of
// stopping at the first.
int g_failures = 0;

// The square colours are taken from the resource header, so the squares painted into images follow
// a change made there.
const wxColour kLight(res::kLightSquare[0], res::kLightSquare[1], res::kLightSquare[2]);
const wxColour kDark(res::kDarkSquare[0], res::kDarkSquare[1], res::kDarkSquare[2]);
const wxColour kWhite(255, 255, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kGrey(150, 150, 150);
const wxColour kGreen(40, 160, 60);
const wxColour kBlue(40, 90, 190);
const wxColour kStopRed(200, 40, 40);
const wxColour kResumeOrange(230, 150, 20);

using TPainter = std::function<void(wxGraphicsContext&, int w, int h)>;

// The painter gets the size from the file table, so the size of an image is changed there and not
// here. The painter runs before Save returns, which is why callers may capture local variables by
// reference. The bitmap has 24 bits and no alpha: the background colour becomes part of the
// picture.
void Save(int id, const TPainter& paint, const wxColour& background = kWhite)
{
    const res::TBitmapFile* f = res::FindBitmapFile(id);
    if (!f) {
        std::fprintf(stderr, "no file for image %d\n", id);
        ++g_failures;
        return;
    }
    wxBitmap bmp(f->width, f->height, 24);
    {
        // The block ends the drawing before the bitmap is read. The graphics context is destroyed
        // first, which completes its output, and then the DC, which releases the bitmap for
        // ConvertToImage.
        wxMemoryDC dc(bmp);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        paint(*gc, f->width, f->height);
    }
    const auto path = g_root / f->file;
    // SaveFile does not create folders, so those in the table's relative path are made first;
    // folders that exist are left as they are.
    std::filesystem::create_directories(path.parent_path());
    if (!bmp.ConvertToImage().SaveFile(wxString(path.string()), wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        ++g_failures;
    }
}

// ---- pieces ----

enum class Kind { King, Queen, Rook, Bishop, Knight, Pawn };

// Both glyph functions add the enumerator's position to the code of the king, so Kind must keep
// the Unicode order of the chess symbols. A knight has position 4 and gives 0x2658 outlined and
// 0x265E solid.
wchar_t OutlineGlyph(Kind k) { return static_cast<wchar_t>(0x2654 + static_cast<int>(k)); }
wchar_t SolidGlyph(Kind k) { return static_cast<wchar_t>(0x265A + static_cast<int>(k)); }

wxFont PieceFont(double pixels)
{
    // The size is given in pixels, not points, so that a measured glyph scales with the number
    // passed in. A width of 0 leaves the width to the font.
    wxFont font(wxFontInfo(wxSize(0, static_cast<int>(pixels))).FaceName("DejaVu Sans"));
    return font;
}

// The box of the dark pixels, not the text extent that the toolkit reports, which includes the
// font's spacing around the glyph. Left and top may be negative if ink lies before the origin.
struct TInk {
    double left, top, width, height; // relative to the text origin
};

// Where a glyph leaves ink when drawn at the origin with the given font size.
TInk MeasureInk(wchar_t glyph, int pixels)
{
    // The canvas is three font sizes wide and high with the text origin one size in, which leaves
    // room for ink that reaches left of or above the origin.
    const int size = pixels * 3;
    wxBitmap bmp(size, size, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetFont(PieceFont(pixels), *wxBLACK);
        gc->DrawText(wxString(glyph), pixels, pixels);
    }
    const wxImage img = bmp.ConvertToImage();
    int x0 = size, y0 = size, x1 = -1, y1 = -1;
    // The glyph is black on white, so one colour channel is enough. A smoothed edge pixel counts
    // as ink when it is darker than the middle grey.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (img.GetRed(x, y) < 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Without a dark pixel x1 keeps its start value of -1. The answer is then a full square, so
    // PlaceGlyph has no zero width or height to divide by.
    if (x1 < 0)
        return {0, 0, double(pixels), double(pixels)};
    // The origin is taken off again and both end pixels are counted. At font size 200, ink from
    // column 210 to 369 gives left 10 and width 160.
    return {double(x0 - pixels), double(y0 - pixels), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// The font size and origin that centre the solid glyph's ink in the box with
// the given share of its height (the outlined twin has the same contour).
struct TPlacement {
    // Font size for PieceFont; x and y below are the text origin for DrawText, already corrected
    // for the glyph's own offset.
    int pixels;
    double x, y;
};
TPlacement PlaceGlyph(wchar_t solid, double x, double y, double box, double share)
{
    // Measures at a large size first, where rounding to whole pixels matters little, and scales
    // down from there.
    const int probe = 200;
    const TInk big = MeasureInk(solid, probe);
    // The height is to fill the given share of the box, unless the width would then pass 90
    // percent of it. With a box of 50, a share of 0.80 and probe ink 160 high and 150 wide, the
    // factors are 40 / 160 = 0.25 and 45 / 150 = 0.30; the smaller one wins and gives font size
    // 50.
    const double scale = std::min(box * share / big.height, box * 0.90 / big.width);
    const int pixels = std::max(6, static_cast<int>(std::lround(probe * scale)));
    // Measured again at the final size, because the ink of a small glyph is not an exact reduction
    // of the large one.
    const TInk ink = MeasureInk(solid, pixels);
    // Half of the free space goes before the ink, and the ink's own offset is taken off. In a box
    // of 50, ink 38 wide with left 2 puts the origin at x + 6 - 2 = x + 4.
    return {pixels, x + (box - ink.width) / 2 - ink.left, y + (box - ink.height) / 2 - ink.top};
}

// Draws a glyph with its ink centred in the box.
void DrawGlyph(wxGraphicsContext& gc, wchar_t glyph, wchar_t solid, const wxColour& colour, double x, double y,
               double box, double share)
{
    // Size and place come from the solid glyph even when the outlined one is drawn. Body and
    // contour therefore get the same font size and origin and lie exactly on each other.
    const TPlacement p = PlaceGlyph(solid, x, y, box, share);
    gc.SetFont(PieceFont(p.pixels), colour);
    gc.DrawText(wxString(glyph), p.x, p.y);
}

// A white man drawn from the solid glyph alone, for a glyph whose outlined
// twin fills part of the man black (the font's white bishop has a solid black
// mitre and reads as a black bishop's head): the body white, a black rim along
// its contour, and the solid glyph's inner lines (its holes) black. Drawn
// eight times larger and averaged down, so that the edges are smooth.
wxImage OutlinedFromSolid(Kind kind, int box, double share, const wxColour& bodyColour, const wxColour& lineColour)
{
    constexpr int kScale = 8;
    // A box of 50 becomes a working picture of 400 x 400, so an output pixel stands for 8 x 8 = 64
    // big ones.
    const int size = box * kScale;
    const wchar_t solid = SolidGlyph(kind);
    wxBitmap big(size, size, 24);
    {
        wxMemoryDC dc(big);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        // Without smoothing the big picture is plain black and white, which gives a clear ink
        // test; the smooth edges come from the averaging at the end.
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        DrawGlyph(*gc, solid, solid, kBlack, 0, 0, size, share);
    }
    const wxImage glyph = big.ConvertToImage();
    // Row by row index into the flat arrays below, all of which have size * size entries.
    auto at = [size](int x, int y) { return static_cast<std::size_t>(y) * size + x; };
    std::vector<char> ink(static_cast<std::size_t>(size) * size), outside(ink.size(), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ink[at(x, y)] = glyph.GetRed(x, y) < 128;
    // The outside is what the border reaches without crossing ink; the rest,
    // holes included, is the man's body.
    std::vector<std::pair<int, int>> stack;
    // The four edges are the seeds of the fill. Corners are pushed twice, which does no harm
    // because a pixel already marked is skipped when popped.
    for (int i = 0; i < size; ++i)
        for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, size - 1}, std::pair{0, i}, std::pair{size - 1, i}})
            stack.emplace_back(x, y);
    // A flood fill with its own stack, as recursion over this many pixels could go too deep. It
    // steps to the four direct neighbours and not diagonally, so it cannot slip between two ink
    // pixels that touch at a corner.
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked and tested here. The bounds must come first, since at()
        // would otherwise index beyond the arrays.
        if (x < 0 || y < 0 || x >= size || y >= size || outside[at(x, y)] || ink[at(x, y)])
            continue;
        outside[at(x, y)] = 1;
        stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    // Chamfer distance (3 along a row, 4 across a diagonal) of each body
    // pixel to the outside, in big pixels times 3.
    constexpr int kFar = 1 << 20;
    // Outside pixels start at 0 and the others at a large value that the two passes lower. The
    // value is far enough below the int limit that adding a step cost cannot overflow.
    std::vector<int> distance(ink.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        distance[i] = outside[i] ? 0 : kFar;
    // Lowers a pixel's distance if the way through the given neighbour is shorter; neighbours
    // beyond the picture are ignored.
    auto relax = [&](int x, int y, int dx, int dy, int cost) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < size && ny < size)
            distance[at(x, y)] = std::min(distance[at(x, y)], distance[at(nx, ny)] + cost);
    };
    // The first pass looks left and up, at pixels already settled in this pass, and so carries
    // distances down and to the right. The second runs backwards for the other directions. Both
    // are needed, as one alone would miss the contour on the far side.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
        }
    for (int y = size - 1; y >= 0; --y)
        for (int x = size - 1; x >= 0; --x) {
            // The costs approximate true length: a diagonal step is 1.41 pixels, or 4.2 thirds,
            // taken as 4. A pixel two columns from the outside gets 3 + 3 = 6, which is two big
            // pixels.
            relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
        }
    // The rim about as thick as the outlined glyphs' lines of the other men.
    const int rim = static_cast<int>(std::lround(std::max(0.8, box * 0.032) * kScale * 3));
    wxImage out(box, box);
    // The alpha channel must exist before SetAlpha is called. It lets the square below show
    // through around the man.
    out.InitAlpha();
    for (int oy = 0; oy < box; ++oy)
        for (int ox = 0; ox < box; ++ox) {
            int body = 0, light = 0;
            for (int y = oy * kScale; y < (oy + 1) * kScale; ++y)
                for (int x = ox * kScale; x < (ox + 1) * kScale; ++x) {
                    if (outside[at(x, y)])
                        continue;
                    ++body;
                    // Light needs ink deeper than the rim. Holes have no ink and stay in the line
                    // colour, and since distance starts at the outer contour they get no rim of
                    // their own. For a box of 50 the rim is 1.6 * 8 * 3 = 38.4, rounded to 38, so
                    // a pixel at 36 belongs to it and one at 39 is light.
                    if (ink[at(x, y)] && distance[at(x, y)] > rim)
                        ++light;
                }
            // The colour is averaged over the man's pixels alone, and coverage goes into alpha;
            // mixing the outside in here as well would tint the edge. With 32 body pixels, 16 of
            // them light, white on black gives 255 * 16 / 32 = 127. A block without body would
            // divide by zero and gets 0 instead.
            const auto mix = [&](unsigned char bright, unsigned char dark) {
                return static_cast<unsigned char>(body ? dark + (bright - dark) * light / body : 0);
            };
            out.SetRGB(ox, oy, mix(bodyColour.Red(), lineColour.Red()), mix(bodyColour.Green(), lineColour.Green()),
                       mix(bodyColour.Blue(), lineColour.Blue()));
            // Full coverage of 64 pixels gives 255, half of them 127, and none leaves the pixel
            // transparent.
            out.SetAlpha(ox, oy, static_cast<unsigned char>(255 * body / (kScale * kScale)));
        }
    return out;
}

// Draws a white man in the two colours; the bishop from its solid glyph.
void DrawWhiteMan(wxGraphicsContext& gc, Kind kind, const wxColour& bodyColour, const wxColour& lineColour, double x,
                  double y, double box, double share)
{
    const wchar_t solid = SolidGlyph(kind);
    if (kind == Kind::Bishop) {
        // The bitmap needs a whole number of pixels, so the box is rounded, and it is drawn at
        // that same size to avoid scaling it again.
        const int size = static_cast<int>(std::lround(box));
        gc.DrawBitmap(wxBitmap(OutlinedFromSolid(kind, size, share, bodyColour, lineColour)), x, y, size, size);
        return;
    }
    // The body goes first and the contour over it; the other way round the solid glyph would cover
    // the lines.
    DrawGlyph(gc, solid, solid, bodyColour, x, y, box, share);
    DrawGlyph(gc, OutlineGlyph(kind), solid, lineColour, x, y, box, share);
}

void DrawPiece(wxGraphicsContext& gc, Kind kind, bool white, double x, double y, double box)
{
    // Pawns are drawn a little smaller than the officers, as on a real board.
    const double share = kind == Kind::Pawn ? 0.66 : 0.80;
    // A black man needs just the solid glyph, whose holes let the square show as inner lines.
    // White goes through DrawWhiteMan, which needs two colours.
    const wchar_t solid = SolidGlyph(kind);
    if (white) {
        DrawWhiteMan(gc, kind, kWhite, kBlack, x, y, box, share);
    } else {
        DrawGlyph(gc, solid, solid, kBlack, x, y, box, share);
    }
}

void MakePieces()
{
    // One man with the numbers of its two images, on a light and on a dark square.
    struct Entry {
        Kind kind;
        bool white;
        int light, dark;
    };
    using namespace res;
    const Entry entries[] = {
        {Kind::Pawn, true, BMP_WHITE_PAWN_LIGHT, BMP_WHITE_PAWN_DARK},
        {Kind::Pawn, false, BMP_BLACK_PAWN_LIGHT, BMP_BLACK_PAWN_DARK},
        {Kind::Knight, true, BMP_WHITE_KNIGHT_LIGHT, BMP_WHITE_KNIGHT_DARK},
        {Kind::Knight, false, BMP_BLACK_KNIGHT_LIGHT, BMP_BLACK_KNIGHT_DARK},
        {Kind::Bishop, true, BMP_WHITE_BISHOP_LIGHT, BMP_WHITE_BISHOP_DARK},
        {Kind::Bishop, false, BMP_BLACK_BISHOP_LIGHT, BMP_BLACK_BISHOP_DARK},
        {Kind::Rook, true, BMP_WHITE_ROOK_LIGHT, BMP_WHITE_ROOK_DARK},
        {Kind::Rook, false, BMP_BLACK_ROOK_LIGHT, BMP_BLACK_ROOK_DARK},
        {Kind::Queen, true, BMP_WHITE_QUEEN_LIGHT, BMP_WHITE_QUEEN_DARK},
        {Kind::Queen, false, BMP_BLACK_QUEEN_LIGHT, BMP_BLACK_QUEEN_DARK},
        {Kind::King, true, BMP_WHITE_KING_LIGHT, BMP_WHITE_KING_DARK},
        {Kind::King, false, BMP_BLACK_KING_LIGHT, BMP_BLACK_KING_DARK},
    };
    // The empty squares need no painting, as the background that Save fills in is the whole
    // picture.
    Save(BMP_EMPTY_LIGHT, [](wxGraphicsContext&, int, int) {}, kLight);
    Save(BMP_EMPTY_DARK, [](wxGraphicsContext&, int, int) {}, kDark);
    for (const Entry& e : entries) {
        // The image width serves as the box, so the man is centred in a square image. The square's
        // colour is passed as background because the saved file has no transparency.
        Save(e.light, [&](wxGraphicsContext& gc, int w, int) { DrawPiece(gc, e.kind, e.white, 0, 0, w); }, kLight);
        Save(e.dark, [&](wxGraphicsContext& gc, int w, int) { DrawPiece(gc, e.kind, e.white, 0, 0, w); }, kDark);
    }
}

// ---- helpers for the icons ----

void Fill(wxGraphicsContext& gc, const wxColour& c)
{
    // Sets up filled shapes without an outline. The setting lasts until the next change, so one
    // call serves the shapes that follow it.
    gc.SetBrush(wxBrush(c));
    gc.SetPen(*wxTRANSPARENT_PEN);
}

// The counterpart of Fill: outline without filling. The pen is made by the context because its
// width may be a fraction, such as 1.6 or 2.2.
void Stroke(wxGraphicsContext& gc, const wxColour& c, double width)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(c).Width(width)));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
}

// Uses the pen and brush that are set at the time of the call, so Fill or an explicit pen and
// brush must come before it. The last point is joined to the first by closing the path.
void Polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
    gc.DrawPath(path);
}

void Text(wxGraphicsContext& gc, const wxString& text, double cx, double cy, double pixels, const wxColour& colour,
          bool bold = false)
{
    wxFontInfo info(wxSize(0, static_cast<int>(pixels)));
    info.FaceName("DejaVu Sans");
    if (bold)
        info.Bold();
    // The font must be set before the extent is asked for, as the measurement uses the current
    // one. The text is then centred on (cx, cy) by its extent, not by its ink.
    gc.SetFont(wxFont(info), colour);
    double w = 0, h = 0;
    gc.GetTextExtent(text, &w, &h);
    gc.DrawText(text, cx - w / 2, cy - h / 2);
}

// Weighs the channels by how bright they look (30, 59 and 11 percent) and squeezes the result into
// the light range from 150 to 250. For (200, 100, 50) the grey is 124 and the result 150 + 48 =
// 198, so light and dark squares stay distinguishable.
wxColour Faded(const wxColour& c)
{
    const int grey = (c.Red() * 30 + c.Green() * 59 + c.Blue() * 11) / 100;
    const int v = 150 + grey * 100 / 255;
    return wxColour(v, v, v);
}

// A rounded button face; the brush is left white for the sign on it.
void ButtonFace(wxGraphicsContext& gc, const wxColour& colour, double x, double y, double w, double h, double radius)
{
    Fill(gc, colour);
    gc.DrawRoundedRectangle(x, y, w, h, radius);
    Fill(gc, kWhite);
}

// The green start button, optionally with books and an exclamation mark.
void StartButton(wxGraphicsContext& gc, int w, int h, const wxColour& body, int books, bool exclamation)
{
    // The face ends 6 pixels above the lower edge of the image. The triangle relies on the white
    // brush that ButtonFace leaves behind; its tip lies halfway between its upper and lower
    // corners, at (8 + h - 14) / 2.
    ButtonFace(gc, body, 2, 2, w - 4, h - 8, 6);
    Polygon(gc, {{14, 8}, {14, h - 14.0}, {30, (h - 6) / 2.0}});
    // The books are stacked upwards in steps of 5 with a height of 4, leaving a gap of one pixel.
    // At a height of 40 they start at 26, 21 and 16, in blue, red and blue.
    for (int i = 0; i < books; ++i) {
        const double y = h - 14.0 - i * 5;
        Fill(gc, i % 2 ? wxColour(200, 60, 40) : wxColour(60, 80, 200));
        gc.DrawRectangle(33, y, 14, 4);
    }
    if (exclamation)
        Text(gc, "!", 40, 11, 14, wxColour(255, 230, 60), true);
}

// A white triangle on a blue disc. The disc follows the image size, while the triangle keeps its
// size of 12 x 16 around the centre; the left version mirrors the right one.
void Arrow(wxGraphicsContext& gc, int w, int h, bool right)
{
    Fill(gc, kBlue);
    gc.DrawEllipse(1, 1, w - 2, h - 2);
    Fill(gc, kWhite);
    const double cx = w / 2.0, cy = h / 2.0;
    if (right)
        Polygon(gc, {{cx - 5, cy - 8}, {cx + 7, cy}, {cx - 5, cy + 8}});
    else
        Polygon(gc, {{cx + 5, cy - 8}, {cx - 7, cy}, {cx + 5, cy + 8}});
}

// The radius leaves 6 pixels beside the arc for half of the arrowhead, which therefore just
// reaches the image edge. At a width of 30, r is 9 and the forward head spans 18 to 30.
void CurvedArrow(wxGraphicsContext& gc, int w, int h, bool forward, const wxColour& colour)
{
    Stroke(gc, colour, 3);
    wxGraphicsPath path = gc.CreatePath();
    const double cx = w / 2.0, cy = h / 2.0 + 3, r = w / 2.0 - 6;
    // With y growing downwards, the clockwise way from pi to 2 pi runs from the left over the top
    // to the right. The head sits on the right end for forward and on the left end for back,
    // pointing down in both cases.
    path.AddArc(cx, cy, r, M_PI, 2 * M_PI, true);
    gc.StrokePath(path);
    Fill(gc, colour);
    if (forward)
        Polygon(gc, {{cx + r - 6, cy - 1}, {cx + r + 6, cy - 1}, {cx + r, cy + 8}});
    else
        Polygon(gc, {{cx - r - 6, cy - 1}, {cx - r + 6, cy - 1}, {cx - r, cy + 8}});
}

// Horizontal measures are fixed and just the palm's height follows h. The fingers start at 7, 13,
// 19 and 25. The palm is drawn after them to cover their lower ends, and the thumb last, over the
// palm's edge.
void Hand(wxGraphicsContext& gc, int w, int h, const wxColour& skin, const wxColour& line)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(line).Width(1.2)));
    gc.SetBrush(wxBrush(skin));
    const double fingerW = 5.5;
    const double tops[] = {6, 3, 4, 8};
    for (int i = 0; i < 4; ++i)
        gc.DrawRoundedRectangle(7 + i * (fingerW + 0.5), tops[i], fingerW, 20, 2.5);
    gc.DrawRoundedRectangle(7, 15, 4 * fingerW + 2, h - 19, 5);
    // The thumb.
    wxGraphicsPath thumb = gc.CreatePath();
    thumb.MoveToPoint(8, 26);
    thumb.AddLineToPoint(2, 17);
    thumb.AddLineToPoint(5, 15);
    thumb.AddLineToPoint(11, 22);
    thumb.CloseSubpath();
    gc.DrawPath(thumb);
    (void)w;
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it, giving five
// points. The start angle of -pi / 2 puts the first point at the top, as y grows downwards.
void Star(wxGraphicsContext& gc, double cx, double cy, double r, const wxColour& fill, const wxColour& line)
{
    wxGraphicsPath path = gc.CreatePath();
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        const wxPoint2DDouble p(cx + rr * std::cos(a), cy + rr * std::sin(a));
        if (i == 0)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
    }
    path.CloseSubpath();
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(line).Width(1)));
    gc.SetBrush(wxBrush(fill));
    gc.DrawPath(path);
}

void Floppy(wxGraphicsContext& gc, int w, int h, const wxColour& body)
{
    // The order builds up the layers: the body with its upper right corner cut, two white fields
    // on it, then a slot in the body colour on the upper field. The brush is left in the body
    // colour.
    Fill(gc, body);
    Polygon(gc, {{3, 3}, {w - 8.0, 3}, {w - 3.0, 8}, {w - 3.0, h - 3.0}, {3, h - 3.0}});
    Fill(gc, kWhite);
    gc.DrawRectangle(8, 4, w - 18, 9);
    gc.DrawRectangle(7, h - 14, w - 14, 10);
    Fill(gc, body);
    gc.DrawRectangle(w - 16, 5, 4, 6);
}

// Three strokes at x = 6, 14 and 22. The control points lie 5 to the right and then 5 to the left,
// which bends each stroke into an S. Only the length follows the height.
void Threads(wxGraphicsContext& gc, int w, int h, const wxColour& colour)
{
    for (int i = 0; i < 3; ++i) {
        Stroke(gc, colour, 2.2);
        wxGraphicsPath path = gc.CreatePath();
        const double x = 6 + i * 8;
        path.MoveToPoint(x, 3);
        path.AddCurveToPoint(x + 5, 10, x - 5, 18, x, h - 4.0);
        gc.StrokePath(path);
    }
    (void)w;
}

void Palette(wxGraphicsContext& gc, int, int h, bool grayed)
{
    const Kind kinds[] = {Kind::King, Kind::Queen, Kind::Rook, Kind::Bishop, Kind::Knight, Kind::Pawn};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Columns are 32 wide and rows 27 apart, but the squares are 28 high, so the second
            // row overlaps the first by a pixel and no gap shows. White men fill the upper row and
            // black men the lower one; the box of 28 is shifted by 2 to sit in the middle of the
            // column.
            const double x = col * 32, y = row * 27;
            Fill(gc, grayed ? Faded((col + row) % 2 ? kDark : kLight) : ((col + row) % 2 ? kDark : kLight));
            gc.DrawRectangle(x, y, 32, 28);
            if (grayed && row == 0) {
                DrawWhiteMan(gc, kinds[col], wxColour(235, 235, 235), wxColour(110, 110, 110), x + 2, y, 28, 0.8);
            } else if (grayed) {
                // Solid and outlined glyph are laid over each other in the same grey.
                const wchar_t solid = SolidGlyph(kinds[col]);
                DrawGlyph(gc, solid, solid, wxColour(110, 110, 110), x + 2, y, 28, 0.8);
                DrawGlyph(gc, OutlineGlyph(kinds[col]), solid, wxColour(110, 110, 110), x + 2, y, 28, 0.8);
            } else {
                DrawPiece(gc, kinds[col], row == 0, x + 2, y, 28);
            }
        }
    }
    // The frame comes last, over the squares. Stroke clears the brush, without which the rectangle
    // would paint over the men. The offset of 0.5 puts the thin line on pixel centres, from 0.5 to
    // 191.5 across the six columns of 32.
    Stroke(gc, grayed ? kGrey : wxColour(90, 70, 50), 1);
    gc.DrawRectangle(0.5, 0.5, 191, h - 1.0);
}

// A cog centred in the image: eight round teeth of the given size on a ring,
// a body as wide as the ring, and a white hole.
void Cog(wxGraphicsContext& gc, int w, int h, double ring, double tooth, double hole)
{
    // The teeth are circles centred on the ring, so the body drawn after them hides their inner
    // halves. The cog reaches ring + tooth / 2 from the centre: 9 and 6 give 12, and the menu
    // version with 5.5 and 4 gives 7.5.
    const double cx = w / 2.0, cy = h / 2.0;
    Fill(gc, wxColour(90, 100, 115));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        gc.DrawEllipse(cx + ring * std::cos(a) - tooth / 2, cy + ring * std::sin(a) - tooth / 2, tooth, tooth);
    }
    gc.DrawEllipse(cx - ring, cy - ring, 2 * ring, 2 * ring);
    Fill(gc, kWhite);
    gc.DrawEllipse(cx - hole / 2, cy - hole / 2, hole, hole);
}

// Draws a figure designed at w x h into a 16 x 16 menu image.
void ShrinkToMenuImage(wxGraphicsContext& gc, double w, double h, const std::function<void()>& draw)
{
    // The scale applies to what draw() paints, line widths included, and PopState removes it
    // again. Callers pass their design size to the helper inside draw, not the size of the image:
    // for 34 x 38 the factors are 16 / 34 and 16 / 38.
    gc.PushState();
    gc.Scale(16.0 / w, 16.0 / h);
    draw();
    gc.PopState();
}

void MakeIcons()
{
    using namespace res;
    // Coordinates below and beside the board: a square is 50 pixels wide.
    for (bool flipped : {false, true}) {
        // Letters are centred on the squares at 25, 75 and so on up to 375. The flipped strip
        // counts down from h, so its first letter is h.
        Save(flipped ? BMP_FILES_STRIP_FLIPPED : BMP_FILES_STRIP, [flipped](wxGraphicsContext& gc, int, int) {
            for (int f = 0; f < 8; ++f)
                Text(gc, wxString(wxUniChar(flipped ? 'h' - f : 'a' + f)), 25 + 50 * f, 14, 16, wxColour(60, 60, 60));
        });
        // Rows are counted from the top, so the normal strip starts with 8 and the flipped one
        // with 1.
        Save(flipped ? BMP_RANKS_STRIP_FLIPPED : BMP_RANKS_STRIP, [flipped](wxGraphicsContext& gc, int, int) {
            for (int r = 0; r < 8; ++r)
                Text(gc, wxString::Format("%d", flipped ? r + 1 : 8 - r), 13, 25 + 50 * r, 16, wxColour(60, 60, 60));
        });
    }
    // The four promotion choices in the quarters of a square.
    for (bool white : {true, false}) {
        // Column i % 2 and row i / 2 place the queen upper left, the rook upper right, the bishop
        // lower left and the knight lower right. The order of kinds fixes these places.
        Save(white ? BMP_PROMOTION_WHITE : BMP_PROMOTION_BLACK, [white](wxGraphicsContext& gc, int, int) {
            const Kind kinds[] = {Kind::Queen, Kind::Rook, Kind::Bishop, Kind::Knight};
            for (int i = 0; i < 4; ++i)
                DrawPiece(gc, kinds[i], white, (i % 2) * 25, (i / 2) * 25, 25);
        }, wxColour(255, 250, 205));
    }
    Save(BMP_PALETTE, [](wxGraphicsContext& gc, int w, int h) { Palette(gc, w, h, false); });
    Save(BMP_PALETTE_GRAYED, [](wxGraphicsContext& gc, int w, int h) { Palette(gc, w, h, true); });
    Save(BMP_UNDO, [](wxGraphicsContext& gc, int w, int h) { CurvedArrow(gc, w, h, false, kBlue); });
    Save(BMP_REDO, [](wxGraphicsContext& gc, int w, int h) { CurvedArrow(gc, w, h, true, kBlue); });
    Save(BMP_VARIANT_BRANCH, [](wxGraphicsContext& gc, int, int) {
        Stroke(gc, wxColour(200, 90, 20), 1.6);
        gc.StrokeLine(1, 6.5, 6, 6.5);
        gc.StrokeLine(6, 6.5, 11, 2);
        gc.StrokeLine(6, 6.5, 11, 11);
    });
    // The three star images share centre and radius and differ in colour alone, so the shape stays
    // in place when one replaces another.
    Save(BMP_MAIN_VARIANT_EQUAL, [](wxGraphicsContext& gc, int, int) {
        Star(gc, 8, 8.5, 7.5, wxColour(250, 200, 30), wxColour(160, 110, 0));
    });
    Save(BMP_MAIN_VARIANT_DIFFERENT, [](wxGraphicsContext& gc, int, int) {
        Star(gc, 8, 8.5, 7.5, kWhite, wxColour(200, 140, 0));
    });
    Save(BMP_MAIN_VARIANT_NONE, [](wxGraphicsContext& gc, int, int) {
        Star(gc, 8, 8.5, 7.5, wxColour(230, 230, 230), kGrey);
    });
    Save(BMP_HAND, [](wxGraphicsContext& gc, int w, int h) {
        Hand(gc, w, h, wxColour(250, 215, 175), wxColour(120, 70, 30));
    });
    Save(BMP_HAND_GRAYED, [](wxGraphicsContext& gc, int w, int h) {
        Hand(gc, w, h, wxColour(225, 225, 225), kGrey);
    });
    Save(BMP_NEXT_PROBLEM, [](wxGraphicsContext& gc, int w, int h) { Arrow(gc, w, h, true); });
    Save(BMP_PREVIOUS_PROBLEM, [](wxGraphicsContext& gc, int w, int h) { Arrow(gc, w, h, false); });
    Save(BMP_OPTIONS, [](wxGraphicsContext& gc, int w, int h) { Cog(gc, w, h, 9, 6, 7); });
    // The same disk as the unchanged image, in blue, with a red dot over its lower right corner.
    // The dot needs its own Fill, because Floppy leaves the body colour set.
    Save(BMP_SAVE_CHANGED, [](wxGraphicsContext& gc, int w, int h) {
        Floppy(gc, w, h, kBlue);
        Fill(gc, wxColour(230, 40, 40));
        gc.DrawEllipse(w - 12, h - 12, 9, 9);
    });
    Save(BMP_SAVE_UNCHANGED, [](wxGraphicsContext& gc, int w, int h) { Floppy(gc, w, h, wxColour(175, 180, 190)); });
    // The start images differ in the last two arguments, the number of books and the exclamation
    // mark; the greyed one has another body colour as well.
    Save(BMP_START, [](wxGraphicsContext& gc, int w, int h) { StartButton(gc, w, h, kGreen, 0, false); });
    Save(BMP_START_EXCLAMATION, [](wxGraphicsContext& gc, int w, int h) { StartButton(gc, w, h, kGreen, 0, true); });
    Save(BMP_START_BOOK_EXCLAMATION,
         [](wxGraphicsContext& gc, int w, int h) { StartButton(gc, w, h, kGreen, 1, true); });
    Save(BMP_START_BOOKS, [](wxGraphicsContext& gc, int w, int h) { StartButton(gc, w, h, kGreen, 3, false); });
    Save(BMP_START_BOOK, [](wxGraphicsContext& gc, int w, int h) { StartButton(gc, w, h, kGreen, 1, false); });
    Save(BMP_START_GRAYED,
         [](wxGraphicsContext& gc, int w, int h) { StartButton(gc, w, h, wxColour(190, 190, 190), 0, false); });
    Save(BMP_STOP, [](wxGraphicsContext& gc, int w, int h) {
        ButtonFace(gc, kStopRed, 2, 2, w - 4, h - 8, 6);
        // Centred at the same height as the tip of the start button's triangle, and white because
        // ButtonFace has set the brush.
        gc.DrawRectangle(w / 2.0 - 7, (h - 6) / 2.0 - 7, 14, 14);
    });
    Save(BMP_RESUME, [](wxGraphicsContext& gc, int w, int h) {
        // This face has a margin of 1 on each side, unlike those of start and stop, so the sign is
        // centred on h / 2.
        ButtonFace(gc, kResumeOrange, 1, 1, w - 2, h - 2, 6);
        gc.DrawRectangle(8, 9, 4, h - 18);
        Polygon(gc, {{15, 9}, {15, h - 9.0}, {27, h / 2.0}});
    });
    Save(BMP_TAG, [](wxGraphicsContext& gc, int w, int h) {
        // Pen and brush are set directly here, as Fill would remove the outline; the hole is
        // painted afterwards with Fill and has none.
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(150, 100, 20)).Width(1.2)));
        gc.SetBrush(wxBrush(wxColour(250, 205, 90)));
        Polygon(gc, {{4, 14}, {14, 4}, {w - 4.0, 4}, {w - 4.0, h - 14.0}, {14, h - 4.0}});
        Fill(gc, kWhite);
        gc.DrawEllipse(9, 11, 5, 5);
    });
    Save(BMP_THREADS, [](wxGraphicsContext& gc, int w, int h) { Threads(gc, w, h, kBlue); });
    Save(BMP_THREADS_GRAYED, [](wxGraphicsContext& gc, int w, int h) { Threads(gc, w, h, wxColour(190, 190, 190)); });
    Save(BMP_PEEKED_THREAD, [](wxGraphicsContext& gc, int w, int h) {
        Fill(gc, kBlue);
        Polygon(gc, {{1, 1}, {w - 1.0, h / 2.0}, {1, h - 1.0}});
    });
    // Two triangles, one pointing up and one down, with their bases 4 pixels apart around the
    // middle.
    for (bool grayed : {false, true}) {
        Save(grayed ? BMP_STIPULATION_ARROWS_GRAYED : BMP_STIPULATION_ARROWS, [grayed](wxGraphicsContext& gc, int w, int h) {
            Fill(gc, grayed ? wxColour(200, 200, 200) : kBlue);
            Polygon(gc, {{w / 2.0, 2}, {w - 4.0, h / 2.0 - 2}, {4, h / 2.0 - 2}});
            Polygon(gc, {{w / 2.0, h - 2.0}, {w - 4.0, h / 2.0 + 2}, {4, h / 2.0 + 2}});
        });
    }
    Save(BMP_COMMENT_MARK, [](wxGraphicsContext& gc, int w, int h) {
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(120, 120, 40)).Width(1)));
        gc.SetBrush(wxBrush(wxColour(255, 245, 150)));
        // The bubble ends at h - 5 and its tail starts at h - 5.5, so the two overlap slightly and
        // look joined.
        gc.DrawRoundedRectangle(1, 1, w - 2, h - 6, 3);
        Polygon(gc, {{4, h - 5.5}, {9, h - 5.5}, {4, h - 1.0}});
    });
    Save(BMP_STARTUP_PICTURE, [](wxGraphicsContext& gc, int w, int h) {
        // The 4 x 4 board covers 46 to 286 across and 70 to 310 down. The knight's box of 180
        // starts at (76, 100), so both have their centre at (166, 190); moving one means moving
        // the other.
        for (int r = 0; r < 4; ++r)
            for (int f = 0; f < 4; ++f) {
                Fill(gc, (r + f) % 2 ? kDark : kLight);
                gc.DrawRectangle(46 + f * 60, 70 + r * 60, 60, 60);
            }
        DrawPiece(gc, Kind::Knight, true, 76, 100, 180);
        Text(gc, "Tarnwick", w / 2.0, 360, 44, wxColour(50, 80, 140), true);
        Text(gc, "Quillmere", w / 2.0, 410, 28, wxColour(90, 110, 150));
        (void)h;
    }, wxColour(173, 216, 230));
    // Small images of menu items.
    Save(BMP_MENU_SOLVE, [](wxGraphicsContext& gc, int w, int h) {
        ButtonFace(gc, kGreen, 0.5, 0.5, w - 1, h - 1, 3);
        Polygon(gc, {{5, 3.5}, {5, h - 3.5}, {12, h / 2.0}});
    });
    Save(BMP_MENU_STOP, [](wxGraphicsContext& gc, int w, int h) {
        ButtonFace(gc, kStopRed, 0.5, 0.5, w - 1, h - 1, 3);
        gc.DrawRectangle(4.5, 4.5, 7, 7);
    });
    Save(BMP_MENU_RESUME, [](wxGraphicsContext& gc, int w, int h) {
        ButtonFace(gc, kResumeOrange, 0.5, 0.5, w - 1, h - 1, 3);
        gc.DrawRectangle(3.5, 4, 2, h - 8);
        Polygon(gc, {{7, 4}, {7, h - 4.0}, {13, h / 2.0}});
    });
    Save(BMP_MENU_BEST_DEFENCE, [](wxGraphicsContext& gc, int w, int) { DrawPiece(gc, Kind::Pawn, false, 0, 0, w); });
    Save(BMP_MENU_ROTATE_BOARD, [](wxGraphicsContext& gc, int w, int h) {
        Stroke(gc, kBlue, 2);
        wxGraphicsPath path = gc.CreatePath();
        // The arc leaves a gap of 0.9 radians at the right, and the head is placed at its
        // clockwise end, pointing down.
        path.AddArc(w / 2.0, h / 2.0, 5.5, 0.3, 2 * M_PI - 0.6, true);
        gc.StrokePath(path);
        Fill(gc, kBlue);
        Polygon(gc, {{w - 1.0, 4}, {w - 6.0, 4}, {w - 3.5, 9}});
    });
    Save(BMP_MENU_POSITION_SETTING, [](wxGraphicsContext& gc, int, int) {
        // Hand is laid out in fixed coordinates, so it is drawn at 34 x 38 and scaled as a whole.
        ShrinkToMenuImage(gc, 34, 38, [&gc] { Hand(gc, 34, 38, wxColour(250, 215, 175), wxColour(120, 70, 30)); });
    });
    Save(BMP_MENU_SAVE, [](wxGraphicsContext& gc, int, int) {
        ShrinkToMenuImage(gc, 33, 33, [&gc] { Floppy(gc, 33, 33, kBlue); });
    });
    Save(BMP_MENU_NEXT_PROBLEM, [](wxGraphicsContext& gc, int w, int h) { Arrow(gc, w, h, true); });
    Save(BMP_MENU_PREVIOUS_PROBLEM, [](wxGraphicsContext& gc, int w, int h) { Arrow(gc, w, h, false); });
    Save(BMP_MENU_OPTIONS, [](wxGraphicsContext& gc, int w, int h) { Cog(gc, w, h, 5.5, 4, 4); });
    Save(BMP_MENU_SAVE_VARIANT, [](wxGraphicsContext& gc, int, int) {
        Star(gc, 8, 8.5, 7.5, wxColour(250, 200, 30), wxColour(160, 110, 0));
    });
    Save(BMP_MENU_MOVE_BACK, [](wxGraphicsContext& gc, int, int) {
        ShrinkToMenuImage(gc, 29, 29, [&gc] { CurvedArrow(gc, 29, 29, false, kBlue); });
    });
    Save(BMP_MENU_REDO_MOVE, [](wxGraphicsContext& gc, int, int) {
        ShrinkToMenuImage(gc, 31, 31, [&gc] { CurvedArrow(gc, 31, 31, true, kBlue); });
    });
    // Drawn directly at the image size instead of through ShrinkToMenuImage, so its outline keeps
    // a width of 1.
    Save(BMP_MENU_TAG, [](wxGraphicsContext& gc, int w, int h) {
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(150, 100, 20)).Width(1)));
        gc.SetBrush(wxBrush(wxColour(250, 205, 90)));
        Polygon(gc, {{1, 7}, {7, 1}, {w - 1.0, 1}, {w - 1.0, h - 7.0}, {7, h - 1.0}});
        Fill(gc, kWhite);
        gc.DrawEllipse(4, 5.5, 3, 3);
    });
    // Program icons and the busy animation.
    Save(ICON_MAIN, [](wxGraphicsContext& gc, int w, int) { DrawPiece(gc, Kind::Knight, true, 0, 0, w); }, kLight);
    Save(ICON_SMALL, [](wxGraphicsContext& gc, int w, int) { DrawPiece(gc, Kind::Knight, true, 0, 0, w); }, kLight);
    // The large icons while engine jobs run: the knight with a green disc
    // (busy) or with the orange pause bars (every running job paused).
    Save(ICON_LARGE_BUSY, [](wxGraphicsContext& gc, int w, int h) {
        DrawPiece(gc, Kind::Knight, true, 0, 0, w);
        // The white outline separates the disc from the knight beneath it.
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kWhite).Width(1.5)));
        gc.SetBrush(wxBrush(kGreen));
        gc.DrawEllipse(w - 14.5, h - 14.5, 13, 13);
    }, kLight);
    Save(ICON_LARGE_PAUSED, [](wxGraphicsContext& gc, int w, int h) {
        DrawPiece(gc, Kind::Knight, true, 0, 0, w);
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kWhite).Width(1)));
        gc.SetBrush(wxBrush(kResumeOrange));
        // Two bars 4.5 wide with 2.5 between them, at the same height as the busy disc.
        gc.DrawRectangle(w - 13.5, h - 14.5, 4.5, 13);
        gc.DrawRectangle(w - 6.5, h - 14.5, 4.5, 13);
    }, kLight);
    // The frames take consecutive image numbers from ICON_BUSY_FIRST on, so the file table needs
    // an entry for each.
    for (int i = 0; i < ICON_BUSY_COUNT; ++i) {
        Save(ICON_BUSY_FIRST + i, [i](wxGraphicsContext& gc, int w, int h) {
            for (int k = 0; k < 8; ++k) {
                // Dot 0 is the dark one and moves back by 45 degrees per frame, which is
                // anticlockwise on the screen; after eight frames the picture repeats. Dot 1 lies
                // where the dark one was a frame earlier, and the following dots get lighter,
                // which makes a fading trail.
                const double a = (k - i) * M_PI / 4;
                const int shade = k == 0 ? 30 : 120 + k * 15;
                // The blue part is limited because the lightest dot has shade 225, and 225 + 60 =
                // 285 would not fit a colour channel.
                Fill(gc, wxColour(shade, shade, std::min(255, shade + 60)));
                gc.DrawEllipse(w / 2.0 + 5.5 * std::cos(a) - 2, h / 2.0 + 5.5 * std::sin(a) - 2, 4, 4);
            }
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    // The application object must be set before wxEntryStart, which initialises it; wxEntryCleanup
    // deletes it at the end.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
        return 1;
    }
    // SaveFile can write PNG only once this handler is registered, so it must come before the
    // first image. wxImage takes over the handler and deletes it on cleanup.
    wxImage::AddHandler(new wxPNGHandler);
    MakePieces();
    MakeIcons();
    wxEntryCleanup();
    // The status is 1 even if a single image failed; those that succeeded have been written all
    // the same.
    return g_failures == 0 ? 0 : 1;
}

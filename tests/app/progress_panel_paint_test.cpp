#include <gtest/gtest.h>

#include <map>

#include <wx/app.h>
#include <wx/dcmemory.h>

#include "app/progress_panel.h"
#include "board/special_heuristics.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "wx_test_app.h"

namespace {

TEST(ProgressPanelTexts, MemorySizeInMegabytesBelowAThousandElseGigabytes)
{
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {900ull << 20, "900MB"},
        {(999ull << 20) + (9ull << 20) / 10, "999MB"},
        {1536ull << 20, "1.5GB"},
        {0, "0MB"},
        {1000ull << 20, "1.0GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMemorySize(c.bytes), c.text) << c.bytes;
}

TEST(ProgressPanelTexts, PassChipNamesRelaxationStepsAndTheMask)
{
    struct Case {
        BYTE pass, step;
        std::uint32_t mask;
        bool safe;
        const char* text;
    };
    const Case cases[] = {
        {1, 2, 0x204, false, "Pass 1c SH(204h) "},
        {1, 0, 0, false, "Pass 1 "},
        {2, 3, 0, false, "Pass 2 "}, // no relaxation letter after pass 1
        {0, 1, 0x1, true, "Pass 0b SH(1h) Safe mode ON "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPassChip(c.pass, c.step, c.mask, c.safe), c.text);
}

TEST(ProgressPanelTexts, HeuristicChipsPutTheShortMateDepthInsideTheParentheses)
{
    EXPECT_EQ(FormatHeuristicChip(SH_CAPTUREKNIGHT, "", 5), "SH_CAPTUREKNIGHT(5)");
    EXPECT_EQ(FormatHeuristicChip(SH_CAPTUREKNIGHT, "b1", 5), "SH_CAPTUREKNIGHT(b1, 5)");
    EXPECT_EQ(FormatHeuristicChip(SH_CAPTUREKNIGHT, "", 0), "SH_CAPTUREKNIGHT");
    EXPECT_EQ(FormatHeuristicChip(SH_KEEPKINGONTHEEDGE, "strict", 5), "SH_DONTLETKINGMOVE");
    EXPECT_EQ(FormatHeuristicChip(SH_KEEPKINGONTHEEDGE, "ALMOST_STRICT", 0), "SH_DONTLETKINGMOVE(excptns)");
}

TEST(ProgressPanelTexts, PreviewListsOnlyWellFormedMoves)
{
    struct Case {
        TMove move;
        const char* text;
    };
    const Case cases[] = {
        {{MakeSquare(4, 1), MakeSquare(4, 3), 0, 0}, "e2-e4 "},
        {{MakeSquare(0, 6), MakeSquare(0, 7), 12, 0}, "a7-a8Q"},
        {{MakeSquare(0, 6), MakeSquare(1, 7), 16, 0}, "a7-b8N"},
        {{MakeSquare(4, 0), MakeSquare(6, 0), 1, 0}, "e1-g1K"},
        {{MakeSquare(4, 1), MakeSquare(4, 3), 3, 0}, ""},  // flag bits 3: not listed
        {{MakeSquare(4, 1), MakeSquare(4, 1), 0, 0}, ""},  // null move
        {{64, 3, 0, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPreviewMove(c.move), c.text);
}

class ProgressPanelPaintTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        m_saved = *Panel();
        *Panel() = TProgressPanelState{};
    }
    void TearDown() override { *Panel() = m_saved; }

    // The shared panel state, under its lock while the guard lives.
    static TStatusPanel::TAccess Panel() { return SolveShared().status.Lock(); }

    // Paints the panel into a white bitmap and tells whether any pixel below
    // the given panel-relative row is not white.
    bool InkBelow(const TPanelRect& panel, int row)
    {
        wxBitmap bitmap(640, 700, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            ProgressPanelPainter(dc, panel, nullptr, 435, 130);
        }
        const wxImage image = bitmap.ConvertToImage();
        for (int y = panel.top + row; y <= panel.bottom; ++y)
            for (int x = panel.left; x <= panel.right; ++x)
                if (image.GetRed(x, y) < 200)
                    return true;
        return false;
    }

    static TAnalysedLineEntry Entry(const char* text, WORD plies, WORD ply)
    {
        TAnalysedLineEntry e;
        e.text = text;
        e.pliesLeftBefore = plies;
        e.plyNumber = ply;
        return e;
    }

    TProgressPanelState m_saved;
};

TEST_F(ProgressPanelPaintTest, MessageModeShowsOnlyTheMessage)
{
    const TPanelRect panel{55, 470, 610, 584};
    Panel()->m_bMessageMode = 1;
    Panel()->m_message = L"short";
    Panel()->m_analysedLine = {Entry("e2-e4", 3, 1), Entry("e7-e5", 2, 2)};
    EXPECT_TRUE(InkBelow(panel, 0));
    // One line of text: nothing below the first line, no line drawn.
    EXPECT_FALSE(InkBelow(panel, 20));
    EXPECT_TRUE(Panel()->m_analysedLine[0].hitRect.IsEmpty());
}

TEST_F(ProgressPanelPaintTest, AnalysedLineRecordsHitRectanglesAndHoverShowsItsBoard)
{
    TPanelRect panel{55, 470, 610, 584};
    Panel()->m_panelRect = panel;
    Panel()->m_bMessageMode = 0;
    Panel()->m_progressText = L"Solving";
    Panel()->m_analysedLine = {Entry("Qb8-g3", 7, 1), Entry("Kh7-h6", 6, 2), Entry("Ng8-f6", 5, 3)};
    Panel()->m_analysedLine[1].board[10] = 0x41;
    EXPECT_TRUE(InkBelow(panel, 0));
    const wxRect second = Panel()->m_analysedLine[1].hitRect;
    ASSERT_FALSE(second.IsEmpty());
    // The first move's rectangle starts at its number chip.
    EXPECT_LT(Panel()->m_analysedLine[0].hitRect.x, second.x);

    const int x = panel.left + second.x + second.width / 2;
    const int y = panel.top + second.y + second.height / 2;
    EXPECT_TRUE(ProgressPanelHitTest(x, y));
    EXPECT_EQ(Panel()->m_shHoveredEntry, 1);
    EXPECT_EQ(Panel()->m_previewBoard[10], 0x41);
    EXPECT_EQ(Panel()->m_wHoveredPliesLeft, 6);
    // Outside the panel the hover ends.
    EXPECT_FALSE(ProgressPanelHitTest(10, 10));
    EXPECT_EQ(Panel()->m_shHoveredEntry, -1);
}

TEST_F(ProgressPanelPaintTest, AMovesHitRectangleWithItsNumberEndsAtTheMovesOwnRightEdge)
{
    const TPanelRect panel{55, 470, 610, 584};
    Panel()->m_panelRect = panel;
    Panel()->m_bMessageMode = 0;
    Panel()->m_progressText = L"Solving";
    Panel()->m_analysedLine = {Entry("Qb8-g3", 7, 1), Entry("Kh7-h6", 6, 2), Entry("Ng8-f6", 5, 3)};
    InkBelow(panel, 0);
    const wxRect first = Panel()->m_analysedLine[0].hitRect;
    const wxRect second = Panel()->m_analysedLine[1].hitRect;
    const wxRect third = Panel()->m_analysedLine[2].hitRect;
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_EQ(first.y, second.y);
    ASSERT_EQ(second.y, third.y);
    // On one row each chip starts one pixel after the rectangle before it ends (the gap of 5 is the
    // chip's own), whether or not a number chip opens the rectangle.
    EXPECT_EQ(first.GetRight() + 1, second.x);
    EXPECT_EQ(second.GetRight() + 1, third.x);
    // The last column of the first move is the first move's.
    EXPECT_TRUE(ProgressPanelHitTest(panel.left + second.x - 1, panel.top + first.y + first.height / 2));
    EXPECT_EQ(Panel()->m_shHoveredEntry, 0);
}

TEST_F(ProgressPanelPaintTest, PanelTooLowForASecondLineStopsAfterTheProgressText)
{
    const TPanelRect panel{55, 470, 610, 484};
    Panel()->m_bMessageMode = 0;
    Panel()->m_progressText = L"first line\nsecond line";
    Panel()->m_analysedLine = {Entry("e2-e4", 3, 1)};
    InkBelow(panel, 0);
    EXPECT_TRUE(Panel()->m_analysedLine[0].hitRect.IsEmpty());
}

TEST_F(ProgressPanelPaintTest, PassChipHoverNeedsAMask)
{
    const TPanelRect panel{55, 470, 610, 584};
    Panel()->m_panelRect = panel;
    Panel()->m_bMessageMode = 0;
    InkBelow(panel, 0);
    const TPanelRect chip = Panel()->m_passChipRect;
    EXPECT_FALSE(ProgressPanelHitTest(panel.left + chip.left + 2, panel.top + chip.top + 2));
    EXPECT_EQ(Panel()->m_bPassChipHovered, 0);
    Panel()->m_dwShownHeuristics = 0x204;
    EXPECT_FALSE(ProgressPanelHitTest(panel.left + chip.left + 2, panel.top + chip.top + 2));
    EXPECT_EQ(Panel()->m_bPassChipHovered, 1);
}

// The chips go by the progress text's own extent, its line breaks counted but not its wrapping:
// one line of text too long for the panel is drawn on two rows, and the pass chip, which no
// longer fits after it, opens the second line.
TEST_F(ProgressPanelPaintTest, AProgressTextThatWrapsIsOneLineForThePassChip)
{
    const TPanelRect panel{55, 470, 610, 584};
    Panel()->m_bMessageMode = 0;
    std::wstring text = L"Solutions found so far:";
    for (int i = 0; i < 12; ++i)
        text += L" Re6-g6,";
    Panel()->m_progressText = text;
    InkBelow(panel, 0);
    wxBitmap probe(10, 10, 24);
    wxMemoryDC dc(probe);
    const int rows = static_cast<int>(WrapTextToWidth(dc, wxString(text) + "... ", panel.right - panel.left + 1).size());
    ASSERT_GE(rows, 2);
    EXPECT_EQ(Panel()->m_passChipRect.left, 0);
    EXPECT_EQ(Panel()->m_passChipRect.top, dc.GetTextExtent("|ILE|").y + 1);
}

TEST_F(ProgressPanelPaintTest, AOneLineProgressTextKeepsABlankBeforeThePassChip)
{
    const TPanelRect panel{55, 470, 610, 584};
    Panel()->m_bMessageMode = 0;
    Panel()->m_progressText = L"Solutions found so far: Qf7-f3";
    InkBelow(panel, 0);
    wxBitmap probe(10, 10, 24);
    wxMemoryDC dc(probe);
    const int text = dc.GetTextExtent("Solutions found so far: Qf7-f3...").x;
    const TPanelRect chip = Panel()->m_passChipRect;
    EXPECT_EQ(chip.top, 0) << "on the text's line";
    EXPECT_GE(chip.left, text + dc.GetTextExtent(" ").x);
}

// The percentage and the node count follow the line under analysis: after a
// short line they show; a line that fills the strip leaves them out.
TEST_F(ProgressPanelPaintTest, ThePercentageAndTheNodeCountFollowTheLineWhenThereIsRoom)
{
    struct TCase {
        int bottom;
        std::size_t moves;
        bool shown;
    };
    for (const TCase c : {TCase{502, 2, true}, TCase{584, 2, true}, TCase{502, 40, false}, TCase{584, 200, false}}) {
        const TPanelRect panel{55, 470, 610, c.bottom};
        *Panel() = TProgressPanelState{};
        Panel()->m_panelRect = panel;
        Panel()->m_bMessageMode = 0;
        Panel()->m_progressText = L"Solving";
        Panel()->m_fPercent = 8.3f;
        Panel()->m_nNodeCount = 1234567;
        for (std::size_t i = 0; i < c.moves; ++i)
            Panel()->m_analysedLine.push_back(
                Entry(i % 2 == 0 ? "Ka1-a2" : "Re1-e3", static_cast<WORD>(200 - i), static_cast<WORD>(i + 1)));
        InkBelow(panel, 0);
        const TPanelRect percent = Panel()->m_percentChipRect;
        EXPECT_EQ(percent.left <= percent.right, c.shown) << "panel bottom " << c.bottom << ", " << c.moves << " moves";
        if (!c.shown)
            continue;
        EXPECT_GE(percent.top, 0);
        EXPECT_LE(percent.bottom, panel.bottom - panel.top + 1);
        EXPECT_LE(percent.right, panel.right - panel.left + 1);
    }
}

// While a defence search runs the panel shows neither the percentage nor the
// node count; a solve from a position shows both.
TEST_F(ProgressPanelPaintTest, ADefenceSearchShowsNoPercentage)
{
    for (const TLaterSolveKind kind : {TLaterSolveKind::DefenceSearch, TLaterSolveKind::FromPosition}) {
        const bool bDefence = kind == TLaterSolveKind::DefenceSearch;
        const TPanelRect panel{55, 470, 610, 584};
        *Panel() = TProgressPanelState{};
        Panel()->m_panelRect = panel;
        Panel()->m_bMessageMode = 0;
        Panel()->m_progressText = L"Solving";
        Panel()->m_fPercent = 8.3f;
        Panel()->m_nNodeCount = 1234567;
        Panel()->m_analysedLine.push_back(Entry("Ka1-a2", 200, 1));
        SolveShared().board.AdmitLaterSolve(kind);
        InkBelow(panel, 0);
        SolveShared().board.LeaveLaterSolve(kind);
        const TPanelRect percent = Panel()->m_percentChipRect;
        EXPECT_EQ(percent.left <= percent.right, !bDefence) << (bDefence ? "defence search" : "solve from a position");
    }
}

// A chip of the line keeps the gap it was measured with when it is pushed to a
// new row: the first chip of every later row starts 5 pixels in.
TEST_F(ProgressPanelPaintTest, AChipPushedToANewRowKeepsItsGap)
{
    const TPanelRect panel{55, 470, 610, 584};
    Panel()->m_panelRect = panel;
    Panel()->m_bMessageMode = 0;
    Panel()->m_progressText = L"Solving";
    for (std::size_t i = 0; i < 40; ++i)
        Panel()->m_analysedLine.push_back(
            Entry(i % 2 == 0 ? "Ka1-a2" : "Re1-e3", static_cast<WORD>(200 - i), static_cast<WORD>(i + 1)));
    InkBelow(panel, 0);
    std::map<int, int> rowStarts; // row top -> leftmost hit rectangle
    const auto panelState = Panel();
    for (const TAnalysedLineEntry& e : panelState->m_analysedLine)
        if (!e.hitRect.IsEmpty()) {
            auto [it, inserted] = rowStarts.try_emplace(e.hitRect.y, e.hitRect.x);
            if (!inserted)
                it->second = std::min(it->second, e.hitRect.x);
        }
    ASSERT_GE(rowStarts.size(), 3u) << "the line wraps onto later rows";
    for (auto it = std::next(rowStarts.begin()); it != rowStarts.end(); ++it)
        EXPECT_EQ(it->second, 5) << "row at " << it->first;
}

// The line's chips fill the panel's rows; the chip that no longer fits its row is pushed to the
// next one and drawn there even where that row reaches below the panel, and no chip after it is
// drawn. Over a range of panel heights some pushed move chip reaches below the panel, never two.
TEST_F(ProgressPanelPaintTest, AChipPushedToTheRowBelowThePanelIsDrawnAndEndsTheLine)
{
    int reachingBelow = 0;
    for (int bottom = 560; bottom <= 600; ++bottom) {
        SCOPED_TRACE(bottom);
        const TPanelRect panel{55, 470, 610, bottom};
        const int H = panel.bottom - panel.top + 1;
        *Panel() = TProgressPanelState{};
        Panel()->m_panelRect = panel;
        Panel()->m_bMessageMode = 0;
        Panel()->m_progressText = L"Solving";
        for (std::size_t i = 0; i < 80; ++i)
            Panel()->m_analysedLine.push_back(
                Entry(i % 2 == 0 ? "Ka1-a2" : "Re1-e3", static_cast<WORD>(200 - i), static_cast<WORD>(i + 1)));
        InkBelow(panel, 0);
        int below = 0;
        bool drawnAfterBelow = false;
        for (const TAnalysedLineEntry& e : Panel()->m_analysedLine) {
            if (e.hitRect.IsEmpty())
                continue;
            drawnAfterBelow = drawnAfterBelow || below > 0;
            if (e.hitRect.y + e.hitRect.height > H)
                ++below;
        }
        EXPECT_LE(below, 1);
        EXPECT_FALSE(drawnAfterBelow);
        reachingBelow += below;
    }
    EXPECT_GT(reachingBelow, 0);
}

// A move chip wider than the whole panel is drawn where its row starts: it is not pushed on for ever.
TEST_F(ProgressPanelPaintTest, AChipWiderThanThePanelIsDrawnAtTheStartOfARow)
{
    const TPanelRect panel{55, 470, 75, 584};
    Panel()->m_panelRect = panel;
    Panel()->m_bMessageMode = 0;
    Panel()->m_analysedLine = {Entry("Qb8-g3", 7, 1)};
    InkBelow(panel, 0);
    const wxRect chip = Panel()->m_analysedLine[0].hitRect;
    ASSERT_FALSE(chip.IsEmpty());
    EXPECT_GT(chip.width, panel.right - panel.left + 1);
    EXPECT_LE(chip.x, 5);
}

} // namespace

// The strip of the normal window is 33 pixels high: a list of keys found so far that wraps
// into four rows is word-wrapped in the panel's own font, every word kept in order; the rows
// below the panel are clipped when drawn, nothing is drawn below it.
TEST_F(ProgressPanelPaintTest, AListFoundSoFarIsWordWrappedAndClippedAtThePanel)
{
    wxBitmap probe(10, 10, 24);
    wxMemoryDC dc(probe);
    const int rowHeight = dc.GetCharHeight();
    const TPanelRect panel{55, 470, 610, 470 + 3 * rowHeight - 1}; // room for three rows
    std::wstring text = L"Solutions found so far:";
    for (int i = 0; WrapTextToWidth(dc, wxString(text) + "... ", panel.right - panel.left + 1).size() < 4; ++i)
        text += L" Q" + std::wstring(1, static_cast<wchar_t>(L'a' + i % 8)) + std::to_wstring(i % 8 + 1) + L"-h" +
                std::to_wstring(i % 7 + 1) + L"+,";
    const TStatusTextLayout layout = LayoutProgressText(dc, text, panel);
    ASSERT_GE(layout.lines.size(), 4u);
    EXPECT_EQ(layout.font, dc.GetFont());
    wxString shown;
    for (const wxString& line : layout.lines)
        shown += (shown.empty() ? wxString() : wxString(" ")) + line;
    EXPECT_EQ(shown.ToStdWstring(), (wxString(text) + "...").ToStdWstring());

    Panel()->m_bMessageMode = 0;
    Panel()->m_progressText = text;
    wxBitmap bitmap(640, 700, 24);
    {
        wxMemoryDC paint(bitmap);
        paint.SetBackground(*wxWHITE_BRUSH);
        paint.Clear();
        ProgressPanelPainter(paint, panel, nullptr, 435, 130);
    }
    const wxImage image = bitmap.ConvertToImage();
    int inside = 0;
    for (int y = panel.top; y < image.GetHeight(); ++y)
        for (int x = panel.left; x <= panel.right; ++x) {
            if (image.GetRed(x, y) >= 200)
                continue;
            ASSERT_LE(y, panel.bottom) << "ink below the panel at " << x << "," << y;
            ++inside;
        }
    EXPECT_GT(inside, 0);
}

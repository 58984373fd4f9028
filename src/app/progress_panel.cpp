#include "app/progress_panel.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/window.h>

#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "engine/shell/editable_settings.h"
#include "engine/shell/progress.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "problems/scheduler_state.h"
#include "registers/global/global_register.h"
#include "board/special_heuristics.h"

void SetStatusText(const std::wstring& text)
{
    const auto panel = SolveShared().status.Lock();
    panel->m_message = text;
    panel->m_bMessageMode = 1;
    panel->m_bPassChipHovered = 0;
    panel->m_analysedLine.clear();
}

namespace {

platform::CriticalSection g_painterLock(1000);
std::atomic<wxWindow*> g_panelWindow{nullptr};

const wxColour kBlue(0, 0, 255);
const wxColour kLightBlue(200, 200, 255);
const wxColour kLightGrey(200, 200, 200);
const wxColour kGrey(128, 128, 128);
const wxColour kOrangeRed(255, 69, 0);
const wxColour kOrange(255, 128, 0);
const wxColour kGreen(0, 128, 0);
const wxColour kDarkRed(128, 0, 0);
const wxColour kBlack(0, 0, 0);
const wxColour kYellow(255, 255, 0);

// A chip: one line of text at a panel-relative point, optionally on a yellow
// background.
void DrawChip(wxDC& dc, const TPanelRect& panel, const wxString& text, int x, int y, const wxColour& colour,
              bool highlighted)
{
    const wxSize size = dc.GetTextExtent(text);
    if (highlighted) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kYellow));
        dc.DrawRectangle(panel.left + x, panel.top + y, size.x, size.y);
    }
    dc.SetTextForeground(colour);
    dc.DrawText(text, panel.left + x, panel.top + y);
}

void DrawLaidOutText(wxDC& dc, const TStatusTextLayout& layout, const TPanelRect& panel)
{
    if (layout.lines.empty())
        return;
    // Drawn into the panel: the rows below its bottom are clipped.
    const wxDCClipper clip(dc, wxRect(wxPoint(panel.left, panel.top), wxPoint(panel.right, panel.bottom)));
    const wxFont saved = dc.GetFont();
    dc.SetFont(layout.font);
    dc.SetTextForeground(kBlack);
    int y = panel.top;
    for (const wxString& line : layout.lines) {
        dc.DrawText(line, panel.left, y);
        y += layout.lineHeight;
    }
    dc.SetFont(saved);
}

// The status text drawn within its box, every line whole.
void DrawStatusText(wxDC& dc, const wxString& text, const TPanelRect& panel)
{
    DrawLaidOutText(dc, LayoutStatusText(dc, text, panel), panel);
}

TChessProblem* ProblemOf(const TChessboard* position)
{
    return position ? position->m_pProblem : nullptr;
}

} // namespace

std::vector<wxString> WrapTextToWidth(wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    wxString rest = text;
    while (true) {
        const int breakAt = rest.Find('\n');
        wxString paragraph = breakAt == wxNOT_FOUND ? rest : rest.Left(breakAt);
        paragraph.Replace("\r", "");
        wxString line;
        wxString word;
        auto flushWord = [&] {
            if (word.empty())
                return;
            const wxString candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            word.clear();
        };
        for (wxUniChar ch : paragraph) {
            if (ch == ' ')
                flushWord();
            else
                word += ch;
        }
        flushWord();
        lines.push_back(line);
        if (breakAt == wxNOT_FOUND)
            break;
        rest = rest.Mid(breakAt + 1);
    }
    return lines;
}

TStatusTextLayout LayoutStatusText(wxDC& dc, const wxString& text, const TPanelRect& box)
{
    TStatusTextLayout layout;
    layout.font = dc.GetFont();
    layout.lineHeight = std::max(1, dc.GetCharHeight());
    layout.lines = WrapTextToWidth(dc, text, box.right - box.left + 1);
    return layout;
}

TStatusTextLayout LayoutProgressText(wxDC& dc, const std::wstring& progressText, const TPanelRect& panel)
{
    if (progressText.empty())
        return {dc.GetFont(), std::max(1, dc.GetCharHeight()), {}};
    return LayoutStatusText(dc, wxString(progressText) + "... ", panel);
}

std::string FormatMemorySize(std::uint64_t bytes)
{
    const std::uint32_t mb = static_cast<std::uint32_t>(bytes >> 20);
    char buffer[32];
    if (mb < 1000)
        std::snprintf(buffer, sizeof buffer, "%dMB", static_cast<int>(mb));
    else
        std::snprintf(buffer, sizeof buffer, "%0.1fGB", static_cast<double>(static_cast<float>(mb) / 1024.0f));
    return buffer;
}

std::string FormatHeuristicChip(DWORD bit, const std::string& params, WORD shortMateTryDepth)
{
    std::string inner = params;
    if (bit == SH_CAPTUREKNIGHT && shortMateTryDepth != 0)
        inner += (inner.empty() ? "" : ", ") + std::to_string(shortMateTryDepth);
    std::string name = SpecialHeuristic2String(bit);
    if (!inner.empty())
        name += "(" + inner + ")";
    if (name == "SH_KEEPKINGONTHEEDGE(strict)" || name == "SH_KEEPKINGONTHEEDGE(STRICT)")
        return "SH_DONTLETKINGMOVE";
    if (name == "SH_KEEPKINGONTHEEDGE(ALMOST_STRICT)")
        return "SH_DONTLETKINGMOVE(excptns)";
    return name;
}

std::string FormatPassChip(BYTE passMode, BYTE relaxationStep, std::uint32_t shownHeuristics, bool safeMode)
{
    std::string text = "Pass " + std::to_string(passMode);
    if (passMode <= 1 && relaxationStep != 0)
        text += static_cast<char>('a' + relaxationStep);
    if (shownHeuristics != 0)
        text += " SH(" + HeuristicsMaskToHexText(shownHeuristics) + ")";
    text += " ";
    if (safeMode)
        text += "Safe mode ON ";
    return text;
}

std::string FormatPreviewMove(const TMove& move)
{
    if (move.from >= 64 || move.to >= 64 || move.from == move.to)
        return {};
    char suffix = 0;
    switch (move.Promotion()) {
    case 0:
    case 2: suffix = ' '; break;
    case 12: suffix = 'Q'; break;
    case 8: suffix = 'R'; break;
    case 4: suffix = 'B'; break;
    case 16: suffix = 'N'; break;
    case 1: suffix = 'K'; break;
    default: return {};
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%d-%c%d%c", 'a' + SquareFile(move.from), SquareRank(move.from) + 1,
                  'a' + SquareFile(move.to), SquareRank(move.to) + 1, suffix);
    return buffer;
}

namespace {

// The hovered entries above the multithreading levels are the start
// thread's, those below the workers': whether the painted position's context
// holds this entry's ply. c is the number of branch ids the levels above the
// last one hand out; -1 is never below it.
bool PreviewComesFromContext(const TChessProblem& problem, const TSearchContext& context, int entry)
{
    const int levels = problem.m_byMultithreadingLevels;
    const unsigned threads = problem.m_byBoardThreads;
    unsigned c = 0;
    if (levels >= 2) {
        c = 1;
        for (int i = 1; i < levels; ++i)
            c *= threads + 1;
        c -= 1;
    }
    const bool bAboveLevels = static_cast<unsigned>(static_cast<std::uint16_t>(context.m_placement.BranchId())) < c;
    return entry < 2 * levels - 2 ? bAboveLevels : !bAboveLevels;
}

// What a context's ply J says of its moves.
struct TPlyMoves {
    int firstOpen = 0;
    int current = 0;
    int count = 0;
    const TMove* moves = nullptr;
    bool firstMovePly = false;
};

TPlyMoves ReadPly(const TSearchContext& context, int J)
{
    TPlyMoves ply;
    ply.firstOpen = context.m_plyMoves.ListedMoveIndex(J);
    ply.current = context.m_plyMoves.CurrentMoveIndex(J);
    ply.count = context.m_plyMoves.MoveCount(J);
    ply.moves = context.m_plyMoves.MoveList(J);
    ply.firstMovePly = (J == TSearchContext::kPlies - 1 || context.m_plyMoves.MoveList(J + 1) == nullptr) &&
                       context.m_plyMoves.SharedVector(0) != nullptr;
    return ply;
}

// The search of the displayed problem stands still for every thread: the
// window may then read its contexts.
bool IsSearchPausedForAll(const TChessProblem& problem)
{
    const TSchedulerState& state = problem.ReadRun().m_schedulerState;
    return state.State() == SCHEDULER_PAUSE && state.Owner() == kAllBranches;
}

} // namespace

void PrepareHoveredPreview(TProgressPanelState& s, const TChessboard& position, const TSearchContext* peeked)
{
    const int entry = s.m_shHoveredEntry;
    TChessProblem* problem = position.m_pProblem;
    const TSearchContext* context = position.m_pSearchContext;
    // The window shows a copy of a start position being solved, without a
    // context: the start position's own is the one painted.
    if (context == nullptr && problem != nullptr && problem->GetStartPosition() != nullptr)
        context = problem->GetStartPosition()->m_pSearchContext;
    if (problem == nullptr || context == nullptr || entry < 0 || entry >= static_cast<int>(s.m_analysedLine.size()) ||
        !PreviewComesFromContext(*problem, *context, entry))
        return;
    const int J = s.m_analysedLine[static_cast<std::size_t>(entry)].pliesLeftBefore;
    if (J >= TSearchContext::kPlies)
        return;
    s.m_bPreviewValid = 0;
    TPlyMoves ply = ReadPly(*context, J);
    const int levels = problem->m_byMultithreadingLevels;
    // A context never works for another one (there is no link between
    // contexts), so the peeked context itself stands in.
    if (ply.current == 255 && peeked != nullptr &&
        (levels < 2 || position.m_shPliesAtStart >= position.m_shPliesLeft + 2 * levels))
        ply = ReadPly(*peeked, J);
    const int n = std::min<int>(ply.count, static_cast<int>(s.m_previewMoves.size()));
    s.m_wPreviewFirstOpen = static_cast<WORD>(ply.firstOpen);
    s.m_wPreviewCurrent = static_cast<WORD>(ply.current);
    s.m_byPreviewCount = static_cast<BYTE>(n);
    s.m_bPreviewFirstMoveStates = 0;
    s.m_nFirstMoveStateCount = 0;
    // The state lists are the painted position's context's: those of the
    // problem's multithreaded start position, copied under their lock.
    if (TMultithreadedChessboard* start = ply.firstMovePly ? problem->GetMultithreadedStartPosition() : nullptr) {
        if (context->m_plyMoves.SharedVector(0) == &start->m_vFirstMoveResults) {
            s.m_nFirstMoveStateCount = start->CopyFirstMoveStates(static_cast<std::size_t>(n), s.m_firstMoveResults.data(),
                                                                  s.m_firstMoveMarks.data(), s.m_firstMoveOrder.data());
            s.m_bPreviewFirstMoveStates = s.m_nFirstMoveStateCount != 0 ? 1 : 0;
        }
    }
    if (ply.moves != nullptr) {
        std::copy_n(ply.moves, n, s.m_previewMoves.begin());
        s.m_bPreviewValid = 1;
    }
}

void ProgressPanelPainter(wxDC& dc, const TPanelRect& panel, const TChessboard* position, int listX, int listY)
{
    const auto access = SolveShared().status.Lock();
    TCriticalSectionLock lock(g_painterLock);
    TProgressPanelState& s = *access;
    dc.SetBackgroundMode(wxTRANSPARENT);
    if (s.m_bMessageMode) {
        DrawStatusText(dc, wxString(s.m_message), panel);
        return;
    }
    const int W = panel.right - panel.left + 1;
    const int H = panel.bottom - panel.top + 1;
    const int LH = dc.GetTextExtent("|ILE|").y;
    int x = 0, y = 0;

    // A chip that does not fit the rest of the line opens a new one; false
    // when the panel is full.
    auto place = [&](int width) {
        if (x + width > W) {
            x = 0;
            y += LH + 1;
            if (y + LH > H)
                return false;
        }
        return true;
    };

    // The chips go by the text's own extent, its line breaks counted but not the wrapping.
    wxCoord w = 0, h = 0;
    const TStatusTextLayout text = LayoutProgressText(dc, s.m_progressText, panel);
    if (!s.m_progressText.empty())
        dc.GetMultiLineTextExtent(wxString(s.m_progressText) + "... ", &w, &h);
    if (LH > 0 && (h + 1 + LH / 2) / LH > 1) {
        y = h;
        x = 0;
    } else {
        x = w;
        y = 0;
    }
    DrawLaidOutText(dc, text, panel);
    if (y + LH > H)
        return;

    TChessProblem* problem = ProblemOf(position);
    const bool safeMode =
        problem && problem->m_bFullSearch != 0 && problem->m_bFullSearch == (Settings().quickMode ? 1 : 0);
    const wxString pass(FormatPassChip(s.m_byPassMode, s.m_byRelaxationStep, s.m_dwShownHeuristics, safeMode));
    int cx = dc.GetTextExtent(pass).x;
    if (!place(cx))
        return;
    DrawChip(dc, panel, pass, x, y, kBlack, s.m_bPassChipHovered != 0);
    s.m_passChipRect = {x, y, x + cx, y + dc.GetTextExtent(pass).y};
    x += cx;

    const auto trBytes = static_cast<std::uint64_t>(
        static_cast<double>(static_cast<std::uint64_t>(s.m_nTempRegisterEntries) * 96) * 1.36986301369863);
    std::string memory = "TR=" + FormatMemorySize(trBytes);
    if (const std::uint64_t gr = GetGlobalRegisterMemoryInUse())
        memory += " GR=" + FormatMemorySize(gr);
    if (problem && s.m_bShowThreads) {
        const int threads = s.m_nBoardThreads;
        std::string levels;
        if (s.m_nThreadLevels > 1) {
            const unsigned saved = s.m_nSavedThreads;
            const unsigned t = (saved != 0 && saved < static_cast<unsigned>(threads)) ? saved : static_cast<unsigned>(threads);
            for (int i = 1; i < s.m_nThreadLevels; ++i)
                levels += "*" + std::to_string(t);
        }
        // The workers less the finished ones: in a solve whose other workers start only after a short delay, they
        // count as running until started or, taken back, counted finished (a figure off for at most that delay).
        memory += " Thrds=" + std::to_string(threads - problem->ReadRun().m_counters.FinishedWorkers()) + levels;
        if (const int workers = CountRunningSchedulerWorkers())
            memory += "+" + std::to_string(workers);
    }
    cx = dc.GetTextExtent(memory).x;
    if (!place(cx))
        return;
    DrawChip(dc, panel, memory, x, y, kGrey, false);
    x += cx;

    if (s.m_bPassChipHovered) {
        x += 5;
        const bool ffm = (s.m_dwShownHeuristics & SH_FINDFORCEDMATE) != 0;
        const bool preliminary = ffm && s.m_bFFMPreliminary;
        const int verify = ffm ? s.m_nVerifyHeuristicsSource : 0;
        const bool custom = ffm && s.m_bFFMCustom;
        std::set<DWORD> bits;
        SpecialHeuristicsMask2Set(s.m_dwShownHeuristics, bits);
        for (DWORD bit : bits) {
            const std::string name = FormatHeuristicChip(bit, HeuristicParams2String(bit, s.m_shownHeuristicParams),
                                                         s.m_wShortMateTryDepth);
            wxColour colour = kBlue;
            if (preliminary && (bit == SH_FINDFORCEDMATE || bit == SH_KEEPKINGWITHINEXTEDGE))
                colour = kOrangeRed;
            else if (!preliminary && verify == 0 && bit != SH_FINDFORCEDMATE)
                colour = kLightGrey;
            else if (!preliminary && verify < 0 && !custom && bit != SH_FINDFORCEDMATE)
                colour = kLightBlue;
            cx = dc.GetTextExtent(name).x;
            if (!place(cx))
                return;
            DrawChip(dc, panel, name, x, y, colour, false);
            x += cx + 5;
        }
    }

    // The percentage and the node count are left out while a defence search runs.
    const bool showTail = SolveShared().board.Running(TCountedSolve::DefenceSearch) == 0;
    s.m_percentChipRect = {};

    // The alternatives of the hovered move are read from the painted
    // position's context, or the context that reported last, only while the
    // search stands still: a running search's context is its own thread's,
    // and the report prepares them there.
    const bool bReadContexts = position != nullptr && problem != nullptr && IsSearchPausedForAll(*problem);

    // The line under analysis.
    int R = 12;
    bool full = false;
    for (std::size_t i = 0; i < s.m_analysedLine.size() && !full; ++i) {
        TAnalysedLineEntry& e = s.m_analysedLine[i];
        int numberLeft = -1, numberRow = -1;
        auto drawChip = [&](const wxString& text, bool isMove) {
            const wxSize ext = dc.GetTextExtent(text);
            R = std::max(R, ext.y + 1);
            // The gap is the chip's own: a chip pushed to a new row keeps it.
            const int g = x > 0 ? 5 : 0;
            const int hh = ext.y + (y > 0 ? 1 : 0);
            if (H - y < hh) {
                full = true;
                return;
            }
            // A chip that starts a row stays there: one wider than the panel would otherwise wrap for ever.
            while (x > 0 && W - x < ext.x + g) {
                y += R;
                x = 0;
            }
            const wxRect r(x + g, y, ext.x + g, hh);
            const bool hovered = isMove && static_cast<std::int16_t>(i) == s.m_shHoveredEntry;
            DrawChip(dc, panel, text, r.x, r.y, kBlack, hovered);
            if (isMove) {
                e.hitRect = r;
                // Widened to the left only: the move's own right edge stays the rectangle's.
                if (numberRow == y && numberLeft >= 0)
                    e.hitRect = wxRect(wxPoint(numberLeft, r.y), r.GetBottomRight());
            } else {
                numberLeft = r.x;
                numberRow = y;
            }
            x += ext.x + g;
        };
        if (i % 2 == 0) {
            const int number = s.m_bShowRemainingPlies ? e.pliesLeftBefore : (e.plyNumber + 1) / 2;
            drawChip(wxString::Format("%d.", number), false);
            if (full)
                break;
        }
        if (bReadContexts && static_cast<std::int16_t>(i) == s.m_shHoveredEntry)
            PrepareHoveredPreview(s, *position, SolveShared().peekedSearchContext.Get());
        drawChip(wxString(e.text), true);
    }
    // Drawn at every paint while an entry is hovered, prepared here or not: the reports of the
    // solve's threads prepare the alternatives without painting, and this paint shows what they hold.
    if (s.m_shHoveredEntry >= 0)
        DrawFirstMovePreview(dc, s, listX, listY);

    if (y + LH <= H && showTail) {
        x += 5;
        const wxString percent = wxString::Format("%0.1f%%", static_cast<double>(s.m_fPercent));
        cx = dc.GetTextExtent(percent).x;
        if (!place(cx))
            return;
        DrawChip(dc, panel, percent, x, y, kGreen, false);
        s.m_percentChipRect = {x, y, x + cx, y + dc.GetTextExtent(percent).y};
        x += cx + 5;
        const wxString nodes = wxString::Format("%llu", static_cast<unsigned long long>(s.m_nNodeCount));
        cx = dc.GetTextExtent(nodes).x;
        if (!place(cx))
            return;
        DrawChip(dc, panel, nodes, x, y, kBlack, false);
    }
}

void DrawFirstMovePreview(wxDC& dc, const TProgressPanelState& s, int x, int y)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // From (x - 15, y) to (x + 170, y + 333), both corners filled, as the window's other two-corner rectangles.
    dc.DrawRectangle(x - 15, y, 186, 334);
    if (!s.m_bPreviewValid)
        return;
    const int n = std::min<int>(s.m_byPreviewCount, 248);
    const int cur = s.m_wPreviewCurrent < n ? s.m_wPreviewCurrent : 0;
    const bool states = s.m_bPreviewFirstMoveStates && s.m_nFirstMoveStateCount >= static_cast<std::size_t>(n);
    int least = 255;
    if (states)
        for (int k = 0; k < n; ++k)
            if (static_cast<signed char>(s.m_firstMoveResults[k]) < 0)
                least = std::min<int>(least, s.m_firstMoveOrder[k]);
    int d = 0;
    for (int k = 0; k < n; ++k) {
        const std::string text = FormatPreviewMove(s.m_previewMoves[k]);
        if (text.empty())
            continue;
        wxColour colour = kBlack;
        if (states) {
            if (static_cast<signed char>(s.m_firstMoveResults[k]) >= 0)
                colour = kDarkRed;
            else if (s.m_firstMoveMarks[k] != 0)
                colour = kGreen;
            else if (s.m_firstMoveOrder[k] == least)
                colour = kBlack;
            else
                colour = kGrey;
        } else if (d < s.m_wPreviewFirstOpen) {
            colour = kGrey;
        } else if (d <= cur) {
            colour = s.m_wPreviewFirstOpen < s.m_wPreviewCurrent ? kOrange : kGreen;
        }
        const wxRect cell(x + 50 * (d / 20), y + 15 * (d % 20), 50, 15);
        dc.SetTextForeground(colour);
        const wxSize ext = dc.GetTextExtent(text);
        dc.DrawText(text, cell.x, cell.y + (cell.height - ext.y) / 2);
        ++d;
    }
}

void SetProgressPanelWindow(wxWindow* window)
{
    g_panelWindow = window;
}

void RepaintProgressPanel(const TChessboard* position)
{
    // Workers never paint: the panel is repainted by the window's own paint
    // on the user-interface thread, which this only asks for.
    if (position)
        SolveShared().peekedSearchContext.Set(position->m_pSearchContext);
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([] {
        wxWindow* window = g_panelWindow.load();
        if (!window)
            return;
        TPanelRect r;
        bool bHovered = false;
        {
            const auto panel = SolveShared().status.Lock();
            r = panel->m_panelRect;
            bHovered = panel->m_shHoveredEntry >= 0;
        }
        window->RefreshRect(wxRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1), false);
        // The alternatives of a hovered move, beside the board, are the panel's too.
        if (bHovered)
            window->RefreshRect(wxRect(kPreviewListX - 15, kPreviewListY, 186, 334), false);
    });
}

bool ProgressPanelHitTest(int x, int y)
{
    // Reports from the solve threads write the same state.
    const auto panel = SolveShared().status.Lock();
    TProgressPanelState& s = *panel;
    wxWindow* window = g_panelWindow.load();
    auto invalidate = [window] {
        if (window)
            window->Refresh(false);
    };
    if (!s.m_panelRect.Contains(x, y)) {
        const bool changed = s.m_shHoveredEntry != -1 || s.m_bPassChipHovered;
        s.m_bPassChipHovered = 0;
        s.m_shHoveredEntry = -1;
        if (changed)
            invalidate();
        return false;
    }
    const int px = x - s.m_panelRect.left;
    const int py = y - s.m_panelRect.top;
    if (s.m_passChipRect.Contains(px, py)) {
        const bool wasHovered = s.m_shHoveredEntry != -1;
        const BYTE before = s.m_bPassChipHovered;
        s.m_shHoveredEntry = -1;
        if (s.m_dwShownHeuristics != 0)
            s.m_bPassChipHovered = 1;
        if (wasHovered || before != s.m_bPassChipHovered)
            invalidate();
        return false;
    }
    const bool chipWasHovered = s.m_bPassChipHovered != 0;
    s.m_bPassChipHovered = 0;
    std::int16_t hovered = -1;
    bool boardChanged = false;
    for (std::size_t i = 0; i < s.m_analysedLine.size(); ++i) {
        const TAnalysedLineEntry& e = s.m_analysedLine[i];
        if (!e.hitRect.IsEmpty() && e.hitRect.Contains(px, py)) {
            hovered = static_cast<std::int16_t>(i);
            s.m_shHoveredBranchId = e.branchId;
            s.m_wHoveredPliesLeft = e.pliesLeftBefore;
            s.m_wHoveredPlyNumber = e.plyNumber;
            if (s.m_previewBoard != e.board) {
                s.m_previewBoard = e.board;
                boardChanged = true;
            }
            break;
        }
    }
    const bool indexChanged = hovered != s.m_shHoveredEntry;
    s.m_shHoveredEntry = hovered;
    // While the search runs, a newly hovered move's alternatives come with the
    // next report (the window reads no running search): none are shown until then.
    if (indexChanged)
        s.m_bPreviewValid = 0;
    if (indexChanged || chipWasHovered || boardChanged)
        invalidate();
    return true;
}

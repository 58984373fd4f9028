#include "app/board_painter.h"
#include "engine/shell/positions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <wx/dc.h>

#include "app/description_links.h"
#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/piece_palette.h"
#include "app/position_utilities.h"
#include "app/precalc_commands.h"
#include "app/problem_clocks.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/shell_utils.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "board/drawable_piece.h"
#include "engine/shell/heuristics_view.h"
#include "registers/global/global_register.h"
#include "platform/system_info.h"
#include "problems/chess_problem.h"
#include "registers/temporary/solved_register.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/variants.h"
#include "resources/ids.h"
#include "tablebase/lichess_cache.h"

namespace {

const wxColour kPanelColour(255, 255, 255);
const wxColour kSettingBoxColour(195, 227, 235);
const wxColour kStartupBackground(173, 216, 230);
const wxColour kLegalTarget(34, 204, 34);
const wxColour kIllegalTarget(255, 0, 0);
const wxColour kSettingModeFrame(128, 128, 255);

wxFont SmallFont()
{
    return wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_SWISS).FaceName("Arial"));
}

// The two pens of the dashed frames of the position-setting mode.
wxPen DashPen(int which)
{
    return wxPen(which == 0 ? wxColour(0, 0, 242) : wxColour(195, 227, 235), 1);
}

void Blit(wxDC& dc, int id, int x, int y)
{
    const wxBitmap& bitmap = ShellBitmap(id);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, x, y, false);
}

// Rectangle from a corner and a size with inclusive right and bottom edges.
wxRect RecordRect(int left, int top, int width, int height)
{
    return wxRect(wxPoint(left, top), wxPoint(std::max(left, left + width - 1), std::max(top, top + height - 1)));
}

void FillRect(wxDC& dc, int left, int top, int right, int bottom, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(left, top, right - left, bottom - top);
}

void PanelRectangle(wxDC& dc, int left, int top, int right, int bottom)
{
    dc.SetPen(wxPen(kPanelColour, 1));
    dc.SetBrush(wxBrush(kPanelColour));
    dc.DrawRectangle(left, top, right - left, bottom - top);
}

// One-pixel frame with a brush colour, as FrameRect draws it.
void FrameRect(wxDC& dc, const wxRect& r, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(r.x, r.y, r.width, 1);
    dc.DrawRectangle(r.x, r.y + r.height - 1, r.width, 1);
    dc.DrawRectangle(r.x, r.y, 1, r.height);
    dc.DrawRectangle(r.x + r.width - 1, r.y, 1, r.height);
}

// The frame's top, right and left edges, the bottom left open: a selected tab
// opens onto the panel below it.
void FrameRectOpenBottom(wxDC& dc, const wxRect& r, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(r.x, r.y, r.width, 1);
    dc.DrawRectangle(r.x, r.y, 1, r.height);
    dc.DrawRectangle(r.x + r.width - 1, r.y, 1, r.height);
}

void TextVCentred(wxDC& dc, const wxString& text, const wxRect& r)
{
    const wxSize ext = dc.GetTextExtent(text);
    dc.DrawText(text, r.x, r.y + (r.height - ext.y) / 2);
}

void PaintStartup(wxDC& dc, const wxSize& size)
{
    FillRect(dc, 0, 0, size.x, size.y, kStartupBackground);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    std::wstring text;
    {
        TCriticalSectionLock lock(g_collectionLock);
        text = L"Initialization... " + std::to_wstring(SolveShared().startUp.ProblemsLoaded()) + L"...";
    }
    TextVCentred(dc, wxString(text), wxRect(5, 5, 635, 25));
    Blit(dc, res::BMP_STARTUP_PICTURE, 130, 40);
}

// The colour of the description's links and of their underlines.
const wxColour kLinkColour(0, 0, 255);

// Left edge of the next-problem button.
constexpr int kNextProblemLeft = 599;

void PaintHeader(wxDC& dc, TChessProblem* problem, bool playMode, TMainWindowLayout& layout, TWindowView& window)
{
    const wxString number = wxString::Format("%d.", problem->GetNumber());
    std::wstring stipulation;
    try {
        stipulation = problem->GetStipulationText();
    } catch (...) {
    }
    const wxString header = wxString::Format("%d. ", problem->GetNumber()) + wxString(stipulation);
    const wxSize headerExt = dc.GetTextExtent(header);
    dc.SetTextForeground(*wxBLACK);
    TextVCentred(dc, header, wxRect(31, 0, 609, 30));
    const wxSize numberExt = dc.GetTextExtent(number);
    layout.problemNumber = RecordRect(31, 0, numberExt.x, numberExt.y);
    window.scalingDetected = headerExt.y > 18;
    const int w = headerExt.x;
    Blit(dc, playMode ? res::BMP_STIPULATION_ARROWS_GRAYED : res::BMP_STIPULATION_ARROWS, w + 31, 0);
    layout.stipulation = RecordRect(w + 31, 0, 22, 30);

    for (wxRect& link : layout.links)
        link = wxRect();
    const int s = numberExt.x + w + 22;
    const wxString description(problem->GetDescription());
    layout.descriptionText = wxRect();
    if (description.empty()) {
        layout.description = RecordRect(120, 0, 470, 30);
        return;
    }
    // The text is laid out in the width the header leaves it and centred between s / 2 and the
    // header's right edge.
    const wxRect area(s / 2, 0, 640 - s / 2, 30);
    std::vector<TLinkSegment> segments;
    const std::wstring wideDescription = description.ToStdWstring();
    const bool bLinks = BuildDatabaseUrl(wideDescription, segments) ||
                        (segments.clear(), SplitAtFirstWebAddress(wideDescription, segments));
    // With links or without, one layout: a text too wide is cut and ends in "...".
    const wxString shown(LayoutTextWithLinks(
        wideDescription, [&dc](const std::wstring& text) { return dc.GetTextExtent(wxString(text)).x; }, 580 - s,
        segments));
    const wxSize ext = dc.GetTextExtent(shown);
    const int textLeft = area.x + (area.width - ext.x) / 2;
    layout.descriptionText = wxRect(textLeft, (30 - ext.y) / 2, ext.x, ext.y);
    if (!bLinks) {
        dc.DrawText(shown, textLeft, (30 - ext.y) / 2);
    } else {
        int x = textLeft;
        for (const TLinkSegment& segment : segments) {
            dc.SetTextForeground(segment.target.empty() ? *wxBLACK : kLinkColour);
            dc.DrawText(wxString(segment.displayText), x, (30 - ext.y) / 2);
            x += dc.GetTextExtent(wxString(segment.displayText)).x;
        }
        dc.SetTextForeground(*wxBLACK);
    }
    if (bLinks) {
        const wxRect textRect(wxPoint(textLeft, (30 - ext.y) / 2),
                              wxPoint(std::max(textLeft, area.x + area.width - 41), (30 - ext.y) / 2 + ext.y - 1));
        LayoutDescriptionLinks(dc, segments, textRect, layout);
        // Every link is underlined along its rectangle's bottom edge.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kLinkColour));
        for (const wxRect& link : layout.links)
            if (!link.IsEmpty())
                dc.DrawRectangle(link.GetLeft(), link.GetBottom(), link.GetWidth(), 1);
    } else {
        layout.linkTargets.clear();
    }
    int left = std::max({textLeft - 5, 100, layout.stipulation.GetRight()});
    int right = std::min(textLeft + ext.x + 4, 540);
    if (right < left)
        right = left;
    layout.description = wxRect(wxPoint(left, (30 - ext.y) / 2), wxPoint(right, (30 - ext.y) / 2 + ext.y - 1));
}

void PaintBoard(wxDC& dc, const TChessboard* position, bool playMode, const TBoardView& board)
{
    const bool preview = board.progressPreviewIndex != -1;
    for (int square = 0; square < 64; ++square) {
        BYTE piece =
            preview ? board.progressPreviewPlacement[square] : (position ? position->m_aBoard[square] : 0);
        // A code no man has (a damaged record) shows as an empty square.
        if (!IsDrawablePieceCode(piece))
            piece = PIECE_EMPTY;
        const bool light = (SquareFile(square) + SquareRank(square)) % 2 == 1;
        const wxPoint at = SquareOrigin(square, board.boardFlipped);
        dc.DrawBitmap(PieceBitmap(piece, light), at.x, at.y, false);
    }
    for (const int square :
         {static_cast<int>(board.highlightedSquare), static_cast<int>(board.hoverSquare)}) {
        if (square < 0 || square > 63)
            continue;
        const wxColour frame =
            playMode ? (board.illegalTarget ? kIllegalTarget : kLegalTarget) : kSettingModeFrame;
        const wxPoint at = SquareOrigin(square, board.boardFlipped);
        wxRect r(at.x, at.y, kSquareSize, kSquareSize);
        if (square == board.hoverSquare && board.promotionTarget) {
            Blit(dc, SquareRank(square) == 7 ? res::BMP_PROMOTION_WHITE : res::BMP_PROMOTION_BLACK, at.x, at.y);
            FrameRect(dc, r, frame);
        } else {
            for (int i = 0; i < 3; ++i) {
                FrameRect(dc, r, frame);
                r.Deflate(1);
            }
        }
    }
    Blit(dc, board.boardFlipped ? res::BMP_FILES_STRIP_FLIPPED : res::BMP_FILES_STRIP, 0, 430);
    Blit(dc, board.boardFlipped ? res::BMP_RANKS_STRIP_FLIPPED : res::BMP_RANKS_STRIP, 400, 30);
}

// The moves made from the start position to the displayed one, oldest first.
std::vector<const TChessboard*> PositionsSinceStart(const TChessboard* position, const TChessboard* start)
{
    std::vector<const TChessboard*> chain;
    for (const TChessboard* p = position; p && p != start && p->m_pParent; p = p->m_pParent)
        chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<std::wstring> VariantNames(const TVariantSet& set)
{
    std::vector<std::wstring> names;
    for (const TProblemVariant* variant : set)
        names.push_back(variant->GetName());
    return names;
}

// The branch marks of the listed moves made (and after the last one when the
// stored variants go on with different moves), with what a click on them offers.
void RecordVariantMarkers(wxDC& dc, TChessProblem& problem, const TChessboard* position,
                          const std::vector<const TChessboard*>& moves, int offset, int firstRow, int rowHeight,
                          bool bMovesToRedo, TMainWindowLayout& layout)
{
    layout.markers.clear();
    if (problem.m_variants.empty() || !position)
        return;
    std::map<const TChessboard*, TVariantSet> branching, following;
    std::map<std::string, TVariantSet> nextMove;
    ComputeVariantBranches(problem, *position, branching, following, nextMove);
    const auto place = [&](int cell) -> wxRect {
        const int row = cell / 2 - firstRow;
        if (row < 0 || row > 20 || layout.markers.size() >= 64)
            return wxRect();
        const int x = (cell % 2 == 0 ? 475 : 555) - 14;
        const int y = 130 + row * rowHeight + 2;
        Blit(dc, res::BMP_VARIANT_BRANCH, x, y);
        return RecordRect(x, y, 13, 13);
    };
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const TChessboard* before = k == 0 ? problem.GetStartPosition() : moves[k - 1];
        const auto it = branching.find(before);
        if (it == branching.end())
            continue;
        const wxRect rect = place(static_cast<int>(k) + offset);
        if (rect.IsEmpty())
            continue;
        TVariantMarker marker{rect, before, VariantNames(it->second), {}, false};
        if (const auto f = following.find(before); f != following.end())
            marker.following = VariantNames(f->second);
        layout.markers.push_back(std::move(marker));
    }
    if (!bMovesToRedo && nextMove.size() >= 2) {
        const wxRect rect = place(static_cast<int>(moves.size()) + offset);
        if (!rect.IsEmpty()) {
            TVariantSet all;
            for (const auto& [text, set] : nextMove)
                all.insert(set.begin(), set.end());
            layout.markers.push_back({rect, nullptr, VariantNames(all), VariantNames(all), true});
        }
    }
}

void PaintMovesMade(wxDC& dc, TChessProblem* problem, const TChessboard* position, TMainWindowLayout& layout)
{
    const TChessboard* start = ShownStartPosition(problem);
    const auto moves = PositionsSinceStart(position, start);
    struct TCell {
        std::string text;
        bool redo;
    };
    std::vector<TCell> cells;
    for (const TChessboard* after : moves) {
        char buffer[32] = {};
        after->LastMoveToText(buffer);
        cells.push_back({buffer, false});
    }
    // The moves that can be redone follow, the next one to replay first; when
    // the whole list does not fit they are shortened from their end.
    const auto redo = DisplayedProblem().redoLists.find(problem->GetNumber());
    std::size_t redoShown = 0;
    if (redo != DisplayedProblem().redoLists.end()) {
        const auto& list = redo->second.moves;
        std::size_t shown = list.size();
        const std::size_t room = cells.size() >= 42 ? 0 : 42 - cells.size();
        while (shown > room && shown > 22)
            shown -= std::min<std::size_t>(2, shown - 22);
        redoShown = std::min(shown, room);
    }
    // The marks of the moves made: the last one listed shows a mate or a
    // stalemate, every other one its check. The mate is looked for only while
    // no problem is being solved (an engine job is marked from its start to its
    // end, paused or not).
    const bool bMateTested = !IsAnySolvePending();
    for (std::size_t i = 0; i < moves.size(); ++i)
        cells[i].text += MovesMadeMark(*moves[i], i + 1 == moves.size() && redoShown == 0, bMateTested);
    if (redo != DisplayedProblem().redoLists.end()) {
        const auto& list = redo->second.moves;
        for (std::size_t i = 0; i < redoShown; ++i)
            cells.push_back(
                {list[list.size() - 1 - i].text + (i + 1 == redoShown && redoShown < list.size() ? "..." : ""), true});
    }
    layout.movesCellTexts.clear();
    for (const TCell& cell : cells)
        layout.movesCellTexts.push_back(cell.text);
    const int rowHeight = cells.size() < 25 ? 25 : 16;
    layout.movesRowHeight = rowHeight;
    // Black's first move starts in the right column when the start had Black to move.
    const int offset = start && !start->IsWhiteToMove() ? 1 : 0;
    const int total = static_cast<int>(cells.size()) + offset;
    const int firstRow = std::max(0, (total + 1) / 2 - 21);
    layout.movesFirstRow = firstRow;
    layout.movesOffset = offset;
    layout.lastListedRow = cells.empty() ? -1 : (static_cast<int>(cells.size()) - 1 + offset) / 2 - firstRow;
    layout.lastListedColumn = cells.empty() ? 0 : (static_cast<int>(cells.size()) - 1 + offset) % 2;
    layout.movesToRedoListed = static_cast<int>(cells.size() - moves.size());
    for (int k = static_cast<int>(moves.size()) - 1; k >= 0; --k)
        if ((k + offset) % 2 == 0) {
            const int row = (k + offset) / 2 - firstRow;
            layout.latestWhiteMoveRow = row >= 0 ? row : -1;
            break;
        }
    RecordVariantMarkers(dc, *problem, position, moves, offset, firstRow, rowHeight,
                         redo != DisplayedProblem().redoLists.end() && !redo->second.moves.empty(), layout);
    // Moves within the main variant's match are green, within the longest
    // stored variant's match blue; moves to redo in paler tones.
    static const std::vector<TMoveWithText> kNoRedo;
    const auto& redoMoves = redo != DisplayedProblem().redoLists.end() ? redo->second.moves : kNoRedo;
    const int inMain = MainVariantMatchLength(*problem, *position, redoMoves);
    const TProblemVariant* longest = nullptr;
    const int inLongest = LongestVariantMatch(*problem, *position, redoMoves, &longest);
    for (int k = 0; k < static_cast<int>(cells.size()); ++k) {
        const int cell = k + offset;
        const int row = cell / 2 - firstRow;
        if (row < 0)
            continue;
        const int y = 130 + row * rowHeight;
        dc.SetTextForeground(*wxBLACK);
        if (cell % 2 == 0 || k == 0)
            TextVCentred(dc, wxString::Format("%d.", cell / 2 + 1), wxRect(440, y, 30, rowHeight));
        const bool bRedo = cells[k].redo;
        if (k < inMain)
            dc.SetTextForeground(bRedo ? wxColour(166, 240, 166) : wxColour(0, 64, 0));
        else if (k < inLongest)
            dc.SetTextForeground(bRedo ? wxColour(166, 166, 240) : wxColour(0, 0, 64));
        else
            dc.SetTextForeground(bRedo ? wxColour(186, 186, 186) : *wxBLACK);
        const int x = cell % 2 == 0 ? 475 : 555;
        TextVCentred(dc, wxString(cells[k].text), wxRect(x, y, 75, rowHeight));
        if (!ListedMoveComment(*problem, *position, k).empty())
            Blit(dc, res::BMP_COMMENT_MARK, x - 18, y + (rowHeight - 15) / 2);
    }
}

// The king, checker and count fields of a record hold values a position can
// have: the tablebase key is written from them.
bool HasSoundKingCheckerAndCountFields(const TChessboard& position)
{
    const BYTE counts[] = {position.m_nWhiteQueens,  position.m_nBlackQueens,  position.m_nWhiteRooks,
                           position.m_nBlackRooks,   position.m_nWhiteBishops, position.m_nBlackBishops,
                           position.m_nWhiteKnights, position.m_nBlackKnights, position.m_nWhitePawns,
                           position.m_nBlackPawns};
    for (BYTE count : counts)
        if (count > 64)
            return false;
    for (BYTE field : {position.m_byWhiteKingFile, position.m_byWhiteKingRank, position.m_byBlackKingFile,
                       position.m_byBlackKingRank})
        if (field >= 8)
            return false;
    for (signed char checker : {position.m_chWhiteKingChecker, position.m_chBlackKingChecker})
        if (checker < -1 || checker > 64)
            return false;
    return true;
}

// The tablebase's answer for the displayed position (at most seven men), when
// one is cached.
std::optional<TLichessAnswer> CachedTablebaseAnswer(const TChessboard& position)
{
    int men = 0;
    for (BYTE square : position.m_aBoard)
        men += square != PIECE_EMPTY;
    if (men > 7 || !HasSoundKingCheckerAndCountFields(position))
        return std::nullopt;
    std::optional<TLichessAnswer> answer = FindLichessAnswer(position);
    if (!answer || answer->moveCount < 0)
        return std::nullopt;
    return answer;
}

// A tab's label in the window's own font, word-wrapped to the tab's width.
std::vector<wxString> TabLabelLines(wxDC& dc, const wxString& label, const wxRect& tab)
{
    dc.SetFont(*wxNORMAL_FONT);
    return WrapTextToWidth(dc, label, tab.width);
}

void PaintDataTabs(wxDC& dc, TMainWindowLayout& layout, const TWindowView& window)
{
    FillRect(dc, 429, 30, 624, 86, kPanelColour);
    layout.movesTab = wxRect(wxPoint(430, 30), wxPoint(526, 84));
    layout.detailsTab = wxRect(wxPoint(527, 30), wxPoint(622, 84));
    const wchar_t* labels[2] = {SelectTextByLanguage(L"Wykonane posunięcia", L"Moves made so far", L"Зроблені ходи"),
                                SelectTextByLanguage(L"Szczegóły pozycji", L"Position details", L"Деталі позиції")};
    const wxRect tabs[2] = {wxRect(wxPoint(430, 37), wxPoint(526, 77)), wxRect(wxPoint(527, 37), wxPoint(622, 77))};
    for (int i = 0; i < 2; ++i) {
        const bool bSelected = window.rightPanelTab == i;
        if (bSelected)
            FrameRectOpenBottom(dc, tabs[i], wxColour(62, 176, 247));
        else
            FrameRect(dc, tabs[i], wxColour(160, 174, 184));
        dc.SetTextForeground(bSelected ? wxColour(247, 176, 62) : wxColour(184, 174, 160));
        const std::vector<wxString> lines = TabLabelLines(dc, wxString(labels[i]), tabs[i]);
        const int lineHeight = dc.GetCharHeight();
        int y = tabs[i].y + 2 + std::max(0, (tabs[i].height - lineHeight * static_cast<int>(lines.size())) / 2);
        for (const wxString& line : lines) {
            dc.DrawText(line, tabs[i].x + (tabs[i].width - dc.GetTextExtent(line).x) / 2, y);
            y += lineHeight;
        }
    }
    dc.SetFont(*wxNORMAL_FONT);
}

// A tablebase value as the details show it, with its colour.
std::pair<std::wstring, wxColour> TablebaseValueText(std::int16_t value, const TChessboard& position)
{
    if (value == -0x8000)
        return {L"n.a.", *wxBLACK};
    if (value == -0x7FFF)
        return {SelectTextByLanguage(L"Przegrana", L"Lose", L"Програш"), wxColour(250, 5, 46)};
    if (value == 0x7FFF)
        return {SelectTextByLanguage(L"Wygrana", L"Win", L"Виграш"), wxColour(0, 64, 0)};
    if (value > 0)
        return {L"#" + std::to_wstring(value / 2 + 1),
                position.m_shPliesLeft < value ? wxColour(51, 63, 138) : wxColour(42, 171, 10)};
    // A loss in -value plies is a mate in (-value) / 2 + 1 moves against the side to move; value / 2 + 1
    // of a negative value would read as "L#0" or below.
    if (value < 0)
        return {L"L#" + std::to_wstring(-value / 2 + 1), wxColour(250, 5, 46)};
    return {SelectTextByLanguage(L"Remis", L"Draw", L"Нічия"), wxColour(252, 173, 3)};
}

// A value from the precalculated data as the details show it, with its colour;
// complete: every move of the position got a value.
std::pair<std::wstring, wxColour> RegisterValueText(std::int16_t value, bool complete, const TChessboard& position)
{
    if (value == std::numeric_limits<std::int16_t>::min())
        return {L"n.a.", *wxBLACK};
    if (value > 0 && value != 0x7FFF)
        return {L"#" + std::to_wstring(value),
                position.m_shPliesLeft < 2 * value - 1 ? wxColour(51, 63, 138) : wxColour(42, 171, 10)};
    if (value < 0)
        return {L"L#" + std::to_wstring(-value), wxColour(250, 5, 46)};
    bool blackMen = false;
    for (BYTE square : position.m_aBoard)
        blackMen = blackMen || (IsBlackPiece(square) && PieceType(square) != TYPE_KING);
    if (!complete && blackMen)
        return {SelectTextByLanguage(L"Brak #", L"No #", L"Немає #"), wxColour(252, 173, 3)};
    return {SelectTextByLanguage(L"Remis", L"Draw", L"Нічия"), wxColour(252, 173, 3)};
}

// The moves of the position with their values, from the precalculated data
// (entry) or else the tablebase's answer, best first for the side to move,
// each cell recorded with its move.
void PaintPositionDetails(wxDC& dc, const TChessboard& position, const TGlobalRegister* entry,
                          const TLichessAnswer* answer, TMainWindowLayout& layout)
{
    std::map<std::int16_t, TDefenceRecordSet> groups;
    bool complete = true;
    if (entry != nullptr)
        complete = GroupRegisterMovesByValue(position, entry, groups);
    else if (!GroupTablebaseMovesByValue(answer, groups, position))
        return;
    std::vector<std::pair<std::int16_t, TDefenceRecord>> entries;
    for (const auto& [value, records] : groups)
        for (const TDefenceRecord& record : records)
            entries.emplace_back(value, record);
    if (!position.IsWhiteToMove())
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (entries.empty() && position.m_shPliesLeft < 2) {
        dc.SetTextForeground(*wxBLACK);
        const wxString text(SelectTextByLanguage(L"Ostatni ruch - szczegóły niedostępne",
                                                 L"Last move - details unavailable", L"Останній хід - деталі недоступні"));
        int y = 130;
        for (const wxString& line : WrapTextToWidth(dc, text, 192)) {
            if (y >= 162)
                break;
            dc.DrawText(line, 440, y);
            y += dc.GetCharHeight();
        }
        return;
    }
    // From the fourth column on (k >= 63, x 728) a cell lies wholly beyond the 640-pixel window: none is drawn or recorded.
    for (std::size_t k = 0; k < entries.size() && k < 63; ++k) {
        const int c = static_cast<int>(k / 21), r = static_cast<int>(k % 21);
        const wxRect cell(wxPoint(440 + 96 * c, 130 + 16 * r), wxPoint(535 + 96 * c, 145 + 16 * r));
        const auto [text, colour] = entry != nullptr ? RegisterValueText(entries[k].first, complete, position)
                                                     : TablebaseValueText(entries[k].first, position);
        dc.SetTextForeground(colour);
        TextVCentred(dc, wxString(NarrowToWide(entries[k].second.record.text) + L" " + text), cell);
        layout.details.push_back({cell, entries[k].second.record.move.ToWord()});
    }
    dc.SetTextForeground(*wxBLACK);
}

// The register of the displayed position's type, taken in every mode and held
// for the whole paint (its first use loads it): only while no problem is being
// solved, no generation or verification runs and no register is being loaded,
// for a sound record of at most seven men or one the single-queen mate pattern
// fits.
//
// The paint never waits here on another thread's load of the type: every other
// loader starts behind a mark that this thread sees before it asks (a solve's
// pending mark, set on this thread before the solve's thread starts; the
// free-play thread's mark, raised before it has this thread copy the position
// it then searches; a generation's run flag, set on this thread), and a load
// under way leaves no entry taken. What the paint may read from disk is the
// first load of the type it shows.
TGlobalRegister* DisplayedRegisterEntry(const TChessboard& position)
{
    // Nor while a generation, verification or files scan runs (engine jobs too, not all of them
    // marking a problem pending): they write and free the very registers an entry would read.
    if (IsAnySolvePending() || IsPrecalcWorkRunning() || GetGlobalRegistersBeingLoadedCount() != 0 ||
        !position.IsRecordSane())
        return nullptr;
    int men = 0;
    for (BYTE square : position.m_aBoard)
        men += square != PIECE_EMPTY;
    if (men > 7) {
        // The pattern check writes the state of the copy's search context: a
        // context of its own, never the board's, which a solve's thread reads.
        TChessboard copy = position;
        const TSearchContextLease own(copy);
        if (!TrySetSingleQueenMateHeuristicForDisplay(copy))
            return nullptr;
    }
    return GetGlobalRegisterForPositionAnyPly(position);
}

// What the precalculated data or the tablebase say of the displayed position:
// the register entry the paint holds, else the cached tablebase answer.
struct TDisplayedPositionData {
    const TGlobalRegister* entry = nullptr;
    const TLichessAnswer* answer = nullptr;
    bool Any() const { return entry != nullptr || answer != nullptr; }
};

} // namespace

const wchar_t* PositionSettingHelpText()
{
    static const wchar_t* const help[] = {
        L"Tryb ustawiania pozycji\n(użyj narzędzia \"ręka\" w prawym dolnym rogu szachownicy, aby zakończyć "
        L"ustawianie pozycji)\n\nTutaj przeciągnij bierki, które chcesz usunąć z szachownicy (możesz też użyć "
        L"prawego klawisza myszy)\n\nAby postawić bierkę na szachownicy, przeciągnij ją z prostokąta powyżej "
        L"(albo kliknij bierkę powyżej, a potem pole szachownicy). Możesz też wkleić kod FEN pozycji do okna "
        L"programu.\n\nKażdą zmianę można cofnąć (Ctrl+Z) lub ponowić (Ctrl+Y)",
        L"Position setting mode\n(use the \"hand\" tool - at the bottom right corner of the board - to exit the "
        L"position setting mode)\n\nHere drag'n'drop pieces you want to remove from chessboard (alternatively, "
        L"you can use the right mouse button to do this)\n\nTo place a piece on the board, drag it onto the "
        L"board from the rectangle above (alternatively, you can click on the piece above and then on the "
        L"square on the board where you want to place it). Also note that you can paste the FEN code of the "
        L"position into the program window.\n\nEvery change can be undone (Cltr+Z) or redone (Ctrl+Y)",
        L"Режим встановлення позиції\n(скористайтеся інструментом \"рука\" в правому нижньому куті дошки, щоб "
        L"вийти з режиму встановлення позиції)\n\nСюди перетягніть фігури, які хочете прибрати з дошки (можна "
        L"також скористатися правою клавішею миші)\n\nЩоб поставити фігуру на дошку, перетягніть її з "
        L"прямокутника вище (або клацніть фігуру вище, а потім поле дошки). Можна також вставити код FEN "
        L"позиції у вікно програми.\n\nКожну зміну можна скасувати (Ctrl+Z) або повторити (Ctrl+Y)",
    };
    const int language = CurrentLanguageId();
    return help[language == 0 ? 0 : language == 2 ? 2 : 1];
}

namespace {

void PaintRightPanel(wxDC& dc, TChessProblem* problem, const TChessboard* position, bool playMode, bool pending,
                     const TDisplayedPositionData& data, TMainWindowLayout& layout, const TMainWindowView& view)
{
    if (playMode || pending) {
        FillRect(dc, 435, 130, 625, 467, kPanelColour);
    } else {
        FillRect(dc, 435, 130, 625, 467, kPanelColour);
        FillRect(dc, 435, 130, 610, 447, kSettingBoxColour);
        DrawTwoColourFrame(dc, TFrameRect{435, 130, 610, 447}, DashPen(0), DashPen(1));
        const wxString text(PositionSettingHelpText());
        dc.SetFont(SmallFont());
        const auto lines = WrapTextToWidth(dc, text, 173);
        const int lineHeight = dc.GetCharHeight();
        int y = 131 + std::max(0, (316 - lineHeight * static_cast<int>(lines.size())) / 2);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            dc.SetTextForeground(i == 0 ? wxColour(50, 117, 255) : wxColour(50, 117, 168));
            const int w = dc.GetTextExtent(lines[i]).x;
            dc.DrawText(lines[i], 436 + (173 - w) / 2, y);
            y += lineHeight;
        }
        dc.SetFont(*wxNORMAL_FONT);
    }

    // In play mode a position the precalculated data or the tablebase answer
    // gets the two tabs in place of the palette.
    layout.movesTab = layout.detailsTab = wxRect();
    if (playMode && data.Any())
        PaintDataTabs(dc, layout, view.window);
    else
        Blit(dc, playMode ? res::BMP_PALETTE_GRAYED : res::BMP_PALETTE, 430, 30);
    if (!playMode && view.board.paletteSelection != 0) {
        try {
            const int column = PieceToColumn(view.board.paletteSelection);
            const bool white = (view.board.paletteSelection & COLOR_WHITE) != 0;
            wxRect r(wxPoint(430 + 32 * column, white ? 30 : 57), wxPoint(462 + 32 * column, white ? 58 : 85));
            FrameRect(dc, r, kLegalTarget);
            r.Deflate(1);
            FrameRect(dc, r, kLegalTarget);
        } catch (...) {
        }
    }

    // Undo and redo, or the clock while the problem is solved.
    layout.undo = wxRect(wxPoint(430, 95), wxPoint(458, 123));
    layout.redo = wxRect(wxPoint(463, 95), wxPoint(493, 124));
    if (!pending) {
        FillRect(dc, 427, 92, 493, 128, kPanelColour);
        const bool playing =
            SolveShared().mainVariantPlay.IsActive() || SolveShared().variantPresentation.IsActive();
        const bool movesMade = position && problem && position != ShownStartPosition(problem);
        if (movesMade && !playing)
            Blit(dc, res::BMP_UNDO, 430, 95);
        const auto redo =
            problem ? DisplayedProblem().redoLists.find(problem->GetNumber()) : DisplayedProblem().redoLists.end();
        if (redo != DisplayedProblem().redoLists.end() && !redo->second.moves.empty() && !playing)
            Blit(dc, res::BMP_REDO, 463, 95);
    }

    Blit(dc, IsCurrentProblemModified() ? res::BMP_SAVE_CHANGED : res::BMP_SAVE_UNCHANGED, 590, 90);
    layout.save = wxRect(wxPoint(590, 90), wxPoint(622, 125));

    const bool atStartWhite = position && problem && position == ShownStartPosition(problem) &&
                              position->IsWhiteToMove();
    layout.threads = wxRect(wxPoint(562, 93), wxPoint(589, 125));
    Blit(dc, pending || !atStartWhite ? res::BMP_THREADS_GRAYED : res::BMP_THREADS, 562, 93);
    if (atStartWhite) {
        const int threads = SolveShared().threadCount.Count();
        const int levels = Settings().multithreadingLevels;
        const double total = std::pow(static_cast<double>(threads), levels == 0 ? 1 : levels);
        const auto cores = static_cast<double>(platform::GetProcessorCount(false));
        const auto logical = static_cast<double>(platform::GetProcessorCount(true));
        wxColour colour(0, 255, 0);
        if (total > cores + logical)
            colour = wxColour(255, 0, 0);
        else if (total > cores)
            colour = wxColour(219, 109, 34);
        wxRect r = layout.threads;
        if (levels > 1 && threads > 1)
            r.Offset(-3, 3);
        dc.SetTextForeground(colour);
        const wxString count = wxString::Format("%d", threads);
        const wxSize ext = dc.GetTextExtent(count);
        dc.DrawText(count, r.x + (r.width - ext.x) / 2, r.y + (r.height - ext.y) / 2);
        if (levels > 1 && threads > 1) {
            dc.SetFont(SmallFont());
            const wxString level = wxString::Format("%d", levels);
            const wxSize lext = dc.GetTextExtent(level);
            dc.DrawText(level, r.x + r.width / 2 + (r.width / 2 - lext.x) / 2, r.y + (r.height / 2 - lext.y) / 2);
            dc.SetFont(*wxNORMAL_FONT);
        }
    }

    Blit(dc, res::BMP_TAG, 498, 93);
    layout.tag = wxRect(wxPoint(498, 93), wxPoint(530, 125));
    Blit(dc, res::BMP_OPTIONS, 532, 95);
    layout.options = wxRect(wxPoint(532, 95), wxPoint(557, 122));

    // Peeked-thread indicator of a solve with more than one thread.
    layout.peekedThread = wxRect();
    if (pending && problem && problem->m_byBoardThreads > 1) {
        Blit(dc, res::BMP_PEEKED_THREAD, 610, 480);
        layout.peekedThread = RecordRect(620, 477, 25, 20);
        const int peeked = SolveShared().peekedThread.Index();
        if (peeked >= 10)
            dc.SetFont(SmallFont());
        dc.SetTextForeground(*wxBLACK);
        TextVCentred(dc, peeked == -1 ? wxString("A") : wxString::Format("%d", peeked), layout.peekedThread);
        dc.SetFont(*wxNORMAL_FONT);
    }
    // While the problem is solved its clock stands in the undo and redo area.
    if (pending && problem) {
        // The box spans the undo and redo boxes (430, 95)-(493, 123); the text is
        // centred in it moved by its difference from 59 x 35 and with its top 11 lower.
        constexpr int kLeft = 430, kTop = 95, kRight = 493, kBottom = 123;
        PanelRectangle(dc, kLeft, kTop, kRight, kBottom);
        const int w = kRight - kLeft;
        const int h = kBottom - kTop;
        const wxRect text(kLeft + (w - 59) / 2, kTop + (h - 35) / 2 + 11, w, h - 11);
        // A pending problem whose clock has not started shows 0:00.
        const int seconds = ProblemClockSeconds(problem);
        const wxString clock(FormatProblemClock(seconds < 0 ? 0 : seconds));
        const wxSize ext = dc.GetTextExtent(clock);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(clock, text.x + (text.width - ext.x) / 2, text.y + (text.height - ext.y) / 2);
    }

    layout.lastListedRow = -1;
    layout.movesToRedoListed = 0;
    layout.latestWhiteMoveRow = -1;
    layout.markers.clear();
    layout.details.clear();
    bool detailsShown = false;
    if (!pending && !SolveShared().displayedProblemBusy.IsRaised() && position && problem) {
        detailsShown = playMode && data.Any() && view.window.rightPanelTab == 1;
        if (detailsShown)
            PaintPositionDetails(dc, *position, data.entry, data.answer, layout);
        else
            PaintMovesMade(dc, problem, position, layout);
    }
    const bool noMove = !position || !problem || position == ShownStartPosition(problem);
    const int markId = noMove                                  ? res::BMP_MAIN_VARIANT_NONE
                       : problem && MovesMadeEqualMainVariant(*problem) ? res::BMP_MAIN_VARIANT_EQUAL
                                                                        : res::BMP_MAIN_VARIANT_DIFFERENT;
    const int markY = layout.latestWhiteMoveRow < 0 ? 131 : 131 + layout.movesRowHeight * layout.latestWhiteMoveRow;
    Blit(dc, markId, 607, markY);
    layout.mainVariantMark = RecordRect(607, markY, 16, 16);
}

} // namespace

void LayoutDescriptionLinks(wxDC& dc, const std::vector<TLinkSegment>& segments, const wxRect& textRect,
                            TMainWindowLayout& layout)
{
    for (wxRect& link : layout.links)
        link = wxRect();
    layout.linkTargets.clear();
    int left = textRect.x;
    std::size_t recorded = 0;
    for (const TLinkSegment& segment : segments) {
        const int width = dc.GetTextExtent(wxString(segment.displayText)).x;
        if (!segment.target.empty() && recorded < layout.links.size()) {
            const int right = std::min(left + width, textRect.GetRight());
            if (right > left)
                layout.links[recorded] = wxRect(wxPoint(left, textRect.y), wxPoint(right, textRect.GetBottom()));
            layout.linkTargets.push_back(segment.target);
            ++recorded;
        }
        left += width;
    }
}

std::wstring ListedMoveComment(TChessProblem& problem, const TChessboard& position, int moveIndex)
{
    if (moveIndex < 0 || problem.m_variants.empty())
        return {};
    const auto redoIt = DisplayedProblem().redoLists.find(problem.m_nNumber);
    static const std::vector<TMoveWithText> kNoRedo;
    const auto& redo = redoIt == DisplayedProblem().redoLists.end() ? kNoRedo : redoIt->second.moves;
    const auto index = static_cast<std::size_t>(moveIndex);
    if (moveIndex < MainVariantMatchLength(problem, position, redo)) {
        const auto main = problem.m_variants.find(MainVariantName(CurrentLanguageId()));
        if (main != problem.m_variants.end() && index < main->second.m_moves.size() &&
            !main->second.m_moves[index].m_annotation.empty())
            return main->second.m_moves[index].m_annotation;
    }
    const TProblemVariant* best = nullptr;
    if (moveIndex < LongestVariantMatch(problem, position, redo, &best) && best && index < best->m_moves.size())
        return best->m_moves[index].m_annotation;
    return {};
}

int ChooseStartStopImage(const TBoardView& board)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    const bool pending = IsCurrentProblemPending();
    const bool busy = pending || SolveShared().mainVariantPlay.IsActive() ||
                      SolveShared().variantPresentation.IsActive() ||
                      SolveShared().regression.IsActive();
    if (busy) {
        const bool paused = (problem && problem->ReadRun().m_schedulerState.State() == SCHEDULER_PAUSE) ||
                            SolveShared().mainVariantPlay.IsPaused() ||
                            SolveShared().variantPresentation.IsPaused();
        return paused ? res::BMP_RESUME : res::BMP_STOP;
    }
    const bool playMode = IsMovePlayMode(board);
    if (playMode && position && !position->IsWhiteToMove() && problem && problem->GetType() != 4) {
        if (position->m_shPliesLeft == 0)
            return res::BMP_START_GRAYED;
        TChessboardRegister<bool>* solved = problem->GetSolvedSubproblemsRegister();
        const bool bKnown = solved != nullptr && solved->FindDefence(position->m_shPliesLeft, *position, nullptr) != REGISTER_UNDECIDED;
        return bKnown ? res::BMP_START_BOOK_EXCLAMATION : res::BMP_START_EXCLAMATION;
    }
    if (playMode && problem && position && position == ShownStartPosition(problem))
        if (const TChessboardRegister<bool>* solved = problem->GetSolvedSubproblemsRegister()) {
            const WORD plies = static_cast<WORD>(problem->m_shPlies);
            if (solved->MatchesPlies(plies))
                return res::BMP_START_BOOKS;
            if (solved->GetVerdictForPlies(plies))
                return res::BMP_START_BOOK;
        }
    // Away from the start of a direct mate: a verdict recorded for the position at any depth that covers its plies.
    if (playMode && problem && position && position != ShownStartPosition(problem) && problem->GetType() == 1)
        if (TChessboardRegister<bool>* solved = problem->GetSolvedSubproblemsRegister();
            solved != nullptr && solved->FindMate(position->m_shPliesLeft, *position) != REGISTER_UNDECIDED)
            return res::BMP_START_BOOK;
    return res::BMP_START;
}

namespace {

// Counts the paint as under way for its lifetime, however it ends: the solve
// threads wait for no paint before they change the displayed position, so a
// count left raised would hold every later solve at its start.
class TPaintInProgressGuard {
public:
    TPaintInProgressGuard() { SolveShared().board.BeginPaint(); }
    ~TPaintInProgressGuard() { SolveShared().board.EndPaint(); }
    TPaintInProgressGuard(const TPaintInProgressGuard&) = delete;
    TPaintInProgressGuard& operator=(const TPaintInProgressGuard&) = delete;
};

std::function<void()> g_paintFaultForTesting;

// What a paint that failed half-way leaves in the header strip (the
// allocation of a drawing object is what fails in practice).
void PaintFailureNotice(wxDC& dc)
{
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(*wxBLACK);
    TextVCentred(dc, wxString(L"Out of memory..."), wxRect(5, 5, 635, 25));
}

void PaintWholeWindow(wxDC& dc, const wxSize& size, TMainWindowLayout& layout, TMainWindowView& view);

} // namespace

void SetPaintFaultForTesting(std::function<void()> fault)
{
    g_paintFaultForTesting = std::move(fault);
}

void PaintMainWindow(wxDC& dc, TMainWindowLayout& layout, TMainWindowView& view)
{
    const TPaintInProgressGuard paintGuard;
    const wxSize size = dc.GetSize();
    dc.SetFont(*wxNORMAL_FONT);
    if (!SolveShared().startUp.IsShellInitialised()) {
        PaintStartup(dc, size);
        SolveShared().paints.NotePaintEnded();
        return;
    }
    // A failure ends the paint, not the program: the locks, the register
    // entry and the paint count are released on the way out, and the next
    // paint draws everything again.
    try {
        PaintWholeWindow(dc, size, layout, view);
    } catch (...) {
        AppendGuiLogLine("The main window's paint failed: %s", WideToNarrow(CurrentExceptionText()).c_str());
        PaintFailureNotice(dc);
    }
    SolveShared().paints.NotePaintEnded();
}

namespace {

// The paint of the initialised window, in drawing order.
void PaintWholeWindow(wxDC& dc, const wxSize& size, TMainWindowLayout& layout, TMainWindowView& view)
{
    // No wait for a starting solve thread to show its start position: from the start on this
    // thread shows the window's own copy of it, and the solve thread changes the displayed
    // position only through this thread, so the paint draws the starting problem as it stands
    // (pending, its copy on the board); a wait here held the window until the thread ran.
    const auto panelState = SolveShared().status.Lock();
    // The board shows the hovered entry's position as the panel holds it now:
    // a report may have dropped the entry or changed its board.
    if (view.board.progressPreviewIndex != -1) {
        view.board.progressPreviewIndex = panelState->m_shHoveredEntry;
        view.board.progressPreviewPlacement = panelState->m_previewBoard;
    }
    const bool playMode = IsMovePlayMode(view.board);
    const bool pending = IsCurrentProblemPending();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    // The register entry of the position shown, whatever the mode; given back
    // when the paint ends, however it ends.
    const TGlobalRegisterUse entry(position ? DisplayedRegisterEntry(*position) : nullptr);
    dc.SetBackgroundMode(wxTRANSPARENT);
    // Everything not drawn below is the window's background.
    FillRect(dc, 0, 0, size.x, size.y, wxColour(240, 240, 240));

    PanelRectangle(dc, 0, 0, 640, 30);
    PanelRectangle(dc, 0, 470, 640, 500);
    if (problem)
        PaintHeader(dc, problem, playMode, layout, view.window);
    if (g_paintFaultForTesting)
        g_paintFaultForTesting();
    Blit(dc, res::BMP_PREVIOUS_PROBLEM, 0, 0);
    layout.previousProblem = RecordRect(0, 0, 29, 29);
    Blit(dc, res::BMP_NEXT_PROBLEM, kNextProblemLeft, 0);
    layout.nextProblem = RecordRect(kNextProblemLeft, 0, 29, 29);

    PaintBoard(dc, position, playMode, view.board);

    Blit(dc, ChooseStartStopImage(view.board), 0, 463);
    layout.startStop = RecordRect(0, 463, 51, 31);

    // Without an entry the tablebase's cached answer, whatever the mode.
    const std::optional<TLichessAnswer> answer =
        position && entry.Get() == nullptr ? CachedTablebaseAnswer(*position) : std::nullopt;
    const TDisplayedPositionData data{entry.Get(), answer ? &*answer : nullptr};
    PaintRightPanel(dc, problem, position, playMode, pending, data, layout, view);

    TPanelRect panel{55, 470, 610, 502};
    if (view.window.panelEnlarged) {
        panel.bottom += EnlargedPanelExtra(position ? position->m_shPliesAtStart : 0);
        PanelRectangle(dc, panel.left, panel.top, panel.right, panel.bottom);
    }
    panelState->m_panelRect = panel;
    layout.progressPanel = wxRect(wxPoint(panel.left, panel.top), wxPoint(panel.right, panel.bottom));
    ProgressPanelPainter(dc, panel, position, kPreviewListX, kPreviewListY);

    Blit(dc, playMode ? res::BMP_HAND_GRAYED : res::BMP_HAND, 400, 430);
    layout.hand = wxRect(wxPoint(400, 430), wxPoint(433, 469));

    if (!pending || SolveShared().paints.IsRegisterClearing()) {
        const std::string counts = FormatEntryCount(panelState->m_nTempRegisterEntries);
        dc.SetFont(SmallFont());
        dc.SetTextForeground(wxColour(0, 128, 0));
        const wxSize ext = counts.empty() ? wxSize(0, 0) : dc.GetTextExtent(counts);
        constexpr int kCountsTop = 492;
        if (!counts.empty())
            TextVCentred(dc, wxString(counts), wxRect(1, kCountsTop, 99, 15));
        layout.registerCounts =
            wxRect(wxPoint(1, kCountsTop), wxPoint(std::max(ext.x, 2), std::max(kCountsTop - 1 + ext.y, kCountsTop)));
        dc.SetFont(*wxNORMAL_FONT);
    }
    if (!playMode && !pending)
        DrawTwoColourFrame(dc, TFrameRect{0, 30, 400, 430}, DashPen(0), DashPen(1));

    SolveShared().paints.NoteFullPaintEnded();
}

} // namespace

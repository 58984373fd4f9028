/*
 * Keeps the status text of the mode's first solve and, when the line ends, joins it with the moves
 * that led to the shown position. BeginMainVariantPlay empties the kept text,
 * KeepMainVariantFirstReport fills it once while the mode runs, and EndMainVariantPlay takes it
 * out on the UI thread and writes the joined status. Threads share the kept string, so it is
 * touched only under the status lock.
 */
#include "app/main_variant_play.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/progress_panel.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "problems/variants.h"

namespace {

// The first report of the running mode (guarded by the status-text lock).
std::wstring g_firstReport;

// "1. Rb3-b7+ Ke7-e8 2. Ra6-a8x": the moves made from the start position to
// the displayed one, with their marks.
std::wstring LineText(const TChessProblem& problem, const TChessboard& shown)
{
    const TChessboard* start = ShownStartPosition(&problem);
    std::vector<const TChessboard*> chain;
    // Walks back from the newest position and leaves out the one without a parent, so m_pParent
    // can be dereferenced for each entry below.
    for (const TChessboard* p = &shown; p && p != start && p->m_pParent; p = p->m_pParent)
        chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    std::wstring text;
    int moveNumber = 1;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const TChessboard& after = *chain[i];
        const bool white = !after.IsWhiteToMove();
        if (!text.empty())
            text += L" ";
        if (white)
            text += std::to_wstring(moveNumber) + L". ";
        text += NarrowToWide(MoveTextFrom(*after.m_pParent, after.m_LastMove) + MovesMadeMark(after, i + 1 == chain.size()));
        // The number rises after Black's move. A line that opens with Black's move gives that move
        // no number, and White's reply gets "2. ".
        if (!white)
            ++moveNumber;
    }
    return text;
}

} // namespace

bool MainVariantGoesOnFrom(const TChessboard& shown)
{
    if (shown.m_shPliesLeft == 0)
        return false;
    // The legality filter only reads the shown position, which the window may paint meanwhile.
    TMove moves[kMaxMoves] = {};
    return (shown.IsWhiteToMove() ? GenerateLegalWhiteMoves(shown, moves) : GenerateLegalBlackMoves(shown, moves)) != 0;
}

void BeginMainVariantPlay()
{
    const auto hold = SolveShared().status.Hold();
    g_firstReport.clear();
}

void KeepMainVariantFirstReport()
{
    if (!SolveShared().mainVariantPlay.IsRunning())
        return;
    const auto panel = SolveShared().status.Lock();
    // Later searches of the same run find the string filled and leave it alone.
    if (g_firstReport.empty())
        g_firstReport = panel->m_message;
}

void EndMainVariantPlay(TChessProblem& problem)
{
    PostToUiThread([&problem] {
        // The displayed problem may have changed before this runs; the status then stays as it is.
        if (DisplayedProblem().currentProblem.load() != &problem)
            return;
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        std::wstring first;
        {
            const auto hold = SolveShared().status.Hold();
            // The swap also empties the shared string, and the hold ends before SetStatusText is
            // called.
            first.swap(g_firstReport);
        }
        if (shown && !first.empty())
            SetStatusText(first + L"; " +
                          SelectTextByLanguage(L"wariant główny: ", L"main variant: ", L"головний варіант: ") +
                          LineText(problem, *shown));
        RequestMenuRefresh();
        RepaintMainWindow(false);
    });
}

// What the progress panel shows: the texts, the figures and the analysed line
// that the solve reports write and the painter reads, and the record that
// keeps it under the status-text lock. Solve control's shared state
// (app/solve_thread_services.h) holds the one record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "board/chessboard.h"
#include "engine/shell/editable_settings.h"
#include "platform/critical_section.h"

// One move of the line under analysis, root move first.
struct TAnalysedLineEntry {
    TMove move{};
    std::string text;
    WORD pliesLeftBefore = 0; // also the ply's index in the search context's arrays
    WORD plyNumber = 0;       // plies from the search's start up to this move (1 for the first)
    std::int16_t branchId = 0;
    std::array<BYTE, 64> board{};
    wxRect hitRect;           // relative to the panel's corner; empty until painted
};

// A rectangle with inclusive right and bottom edges, as the panel records it.
struct TPanelRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct TProgressPanelState {
    BYTE m_bMessageMode = 1;
    std::wstring m_message;
    std::wstring m_progressText;
    BYTE m_byPassMode = 0;
    BYTE m_byRelaxationStep = 0;
    std::uint32_t m_dwShownHeuristics = 0;
    std::uint32_t m_nTempRegisterEntries = 0;
    float m_fPercent = 0.0f;
    std::uint64_t m_nNodeCount = 0;
    std::vector<TAnalysedLineEntry> m_analysedLine;
    std::int16_t m_shHoveredEntry = -1;
    BYTE m_bPassChipHovered = 0;
    TPanelRect m_passChipRect;
    TPanelRect m_percentChipRect; // panel-relative; empty when the percentage is not shown
    std::array<BYTE, 64> m_previewBoard{};
    std::int16_t m_shHoveredBranchId = 0;
    WORD m_wHoveredPliesLeft = 0;
    WORD m_wHoveredPlyNumber = 0;
    BYTE m_bPreviewValid = 0;
    std::array<TMove, 248> m_previewMoves{};
    BYTE m_byPreviewCount = 0;
    WORD m_wPreviewFirstOpen = 0;
    WORD m_wPreviewCurrent = 0;
    BYTE m_bPreviewFirstMoveStates = 0;
    // Copies of the first-move state lists of a parallel solve (results read
    // as signed, workers on each move, times taken), taken by the report.
    std::array<BYTE, 248> m_firstMoveResults{};
    std::array<BYTE, 248> m_firstMoveMarks{};
    std::array<BYTE, 248> m_firstMoveOrder{};
    std::size_t m_nFirstMoveStateCount = 0; // bytes each of the three copies holds
    TPanelRect m_panelRect;                 // client coordinates
    BYTE m_bShowRemainingPlies = 0;
    // What the last report said of its problem and search, for the chips: the
    // painter reads no problem or search context that a solve is writing.
    BYTE m_bShowThreads = 0; // scheduler levels in use, neither a defence analysis nor a move history
    int m_nBoardThreads = 0;
    int m_nThreadLevels = 0;
    unsigned m_nSavedThreads = 0;
    BYTE m_bFFMPreliminary = 0;
    signed char m_nVerifyHeuristicsSource = -1;
    BYTE m_bFFMCustom = 0;
    THeuristicParameters m_shownHeuristicParams{};
    // The depth of the short-mate try under way (0 none), shown beside SH_CAPTUREKNIGHT.
    WORD m_wShortMateTryDepth = 0;
};

// The progress panel's state and the status-text lock that guards it, as one
// record: the state is reached only through Lock(), whose guard holds the
// lock for its life. The painter holds it for its whole paint, the mouse
// handler while it reads the hover, and every thread while it changes the
// status text or the lists the panel shows; it is taken before the progress
// lock when both are held. Recursive; any thread.
class TStatusPanel {
public:
    // The panel's state, the lock held from construction to destruction.
    class TAccess {
    public:
        TAccess(const TAccess&) = delete;
        TAccess& operator=(const TAccess&) = delete;
        TProgressPanelState* operator->() const { return &m_state; }
        TProgressPanelState& operator*() const { return m_state; }

    private:
        friend class TStatusPanel;
        TAccess(platform::CriticalSection& lock, TProgressPanelState& state) : m_lock(lock), m_state(state) {}
        TCriticalSectionLock m_lock;
        TProgressPanelState& m_state;
    };
    // The lock alone, for work that no paint and no status change may
    // overlap but that reads nothing of the panel.
    class THold {
    public:
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        friend class TStatusPanel;
        explicit THold(platform::CriticalSection& lock) : m_lock(lock) {}
        TCriticalSectionLock m_lock;
    };

    [[nodiscard]] TAccess Lock() { return TAccess(m_lock, m_state); }
    [[nodiscard]] THold Hold() { return THold(m_lock); }
    // A copy of the status text the panel shows in its message mode (const:
    // an assignment to the copy would change nothing, so it does not compile).
    const std::wstring Message() { return Lock()->m_message; }

private:
    platform::CriticalSection m_lock;
    TProgressPanelState m_state;
};

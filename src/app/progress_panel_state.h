// What the progress panel shows: the texts, the figures and the analysed line
// that the solve reports write and the painter reads. Solve control's shared
// state (app/solve_thread_services.h) holds the one panel state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "board/chessboard.h"
#include "engine/shell/editable_settings.h"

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

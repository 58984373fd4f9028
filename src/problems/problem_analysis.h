// What a problem keeps of its analysis from one solve to the next, apart from
// the record of a solve (problems/solve_run.h): the defence analysis's marked
// replies, the heuristics snapshot, the marked pieces, the Sea snake sets and
// the zugzwang positions. The user (through the shell's dialogs) and a solve
// write it; a later solve, and the window, read it again. The problem holds it
// behind one pointer, made on first use.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "problems/heuristic_parameter_state.h"
#include "problems/on_first_use.h"

// Orders moves by from, to and promotion type, the key that move sets of a problem compare by.
struct TMoveIdentityLess {
    bool operator()(const TMove& a, const TMove& b) const
    {
        if (a.from != b.from)
            return a.from < b.from;
        if (a.to != b.to)
            return a.to < b.to;
        return a.Promotion() < b.Promotion();
    }
};

using TSquares64 = std::array<BYTE, 64>;

// The heuristic settings of a position as a plain value: its squares, SH_ mask and packed
// parameters, the heuristic parameters of its search context and the key line and diagonal of
// its problem. Taken once the settings are known good (accepted in the heuristics dialog, or
// those of a pass that found a mate) and put back into positions of the same problem, but only
// while the problem's start position still has the captured squares.
// Capture and apply read the search context (engine/search/heuristics_settings.h).
struct THeuristicsSettings {
    TSquares64 board{};
    // 0 empty; 1 captured in a solve from the start position; -1 from a later position.
    signed char valid = 0;
    DWORD dwHeuristics = 0;
    DWORD dwHeurParams = 0;
    // The heuristic parameters of the search context, as one value.
    THeuristicParameterState parameters = THeuristicParameterState::None();
    BYTE nBlockingFigures = 0;
    std::array<BYTE, 8> blockingSquares{};      // where the listed men stood at the capture
    std::array<BYTE, 8> blockingStartSquares{}; // where they stood when the list was made
    BYTE bBlockingListHasBlackPawn = 0;
    BYTE bBlockingListAsGiven = 0;
    BYTE byKeyLineFile = 255;
    std::array<BYTE, 2> keyDiagonal{0xFF, 0xFF};
    // These three are read only from a filled record (valid != 0): an empty one restores nothing.
    BYTE bRelaxHeuristics = 0;
    BYTE bHeuristicsFallback = 0;
    BYTE bAllowSecondPass = 0;
    BYTE bApplyUnblockDynamically = 0;
    BYTE nFFMLevel = 0;
    BYTE nFFMRelaxCount = 0;
    BYTE nFFMFirstLevel = 0;
    BYTE bFFMAddCaptures = 0;
    signed char cVerifyHeuristics = -1;
    BYTE bVerifyHeuristics2 = 0;
    BYTE bFFMPreliminary = 0;
    DWORD dwSavedMaskFFM = 0;
    BYTE nRelaxationStep = 0;

    bool IsValid() const { return valid != 0; }
    void Clear() { valid = 0; }
};

// An entry of the position map: the position after a move (the position itself for a null
// move) with the 24 bytes of its evaluation; a map with entries holds zugzwang positions.
struct TSolvePositionMapEntry {
    std::array<BYTE, sizeof(TChessboard)> position{};
    std::array<BYTE, 24> evaluation{};
};

struct TProblemAnalysis {
    // Black's replies marked by the defence analysis, and their marks (kept in step):
    // a later analysis of the problem goes on from them.
    std::vector<TMove> markedMoves;
    std::vector<bool> markBits; // one mark per entry of markedMoves
    // The heuristics of an earlier solve (or of the dialog), put back into the next one.
    THeuristicsSettings savedHeuristics;
    // Pieces the user marked, by their squares.
    std::set<BYTE> markedPieces;
    std::set<BYTE> secondMarkedPieces;
    // The Sea snake sets as the analysis of a solve or the heuristics dialog left them.
    std::set<TMove, TMoveIdentityLess> seaSnakeFirstMoves;
    std::set<TMove, TMoveIdentityLess> seaSnakeSecondMoves;
    TSeaSnakeTargetSets seaSnakeTargetSets;
    // The zugzwang positions (SH_ZUGZWANG) by the move that leads to them, as the
    // heuristics dialog entered them or a solve stored them; the dialog shows them again.
    TOnFirstUse<std::map<TMove, TSolvePositionMapEntry, TMoveIdentityLess>> positionMap;
    // Positions known to be mates (with their plies), recorded by solves and copied
    // into the temporary register before the passes of a later one.
    TOnFirstUse<std::map<std::pair<TSquares64, WORD>, BYTE>> m_knownMates;

    // What a copy of the problem for solving takes: the heuristics snapshot, the
    // marked pieces (both sets: the second decides how the first is traced), the
    // Sea snake first-move set and the known mates. The marks, the zugzwang
    // positions, the second-move set and the target sets stay empty. The copy's
    // solve chooses its heuristics afresh at its root (its record has none put
    // back; the Sea snake needs a root deep enough for that choice to run), and the
    // choice empties the three Sea snake sets and detects them again before any of
    // its searches reads them: the copy searches under the Sea snake its own root
    // gives, as its source's solve did.
    void CopyForSolving(const TProblemAnalysis& source);
};

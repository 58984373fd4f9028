// The heuristics dialog's edits of a search context as one settings value: the
// dialog sets in it what the user changed, and the engine writes the edits into
// the context's records (the heuristic parameters, the blocking-figure list,
// the Sea snake, the FindForcedMate settings, the automatic choice's
// relaxation step and the pass options) through ApplyHeuristicsDialogSettings.
// An edit left unset leaves its field as the context has it.
#pragma once

#include <array>
#include <optional>

#include "board/chessboard.h"

struct THeuristicsDialogSettings {
    // The king group: "incl.corner", the near-corner limit (squares when
    // positive, moves when negative), the edge strictness (strict and almost
    // strict), the extended edge's strictness, the surrounded strictness.
    std::optional<BYTE> edgeInclCorner;
    std::optional<signed char> nearCornerLimit;
    std::optional<std::array<bool, 2>> edgeStrictness;
    std::optional<BYTE> extEdgeStrict;
    std::optional<BYTE> surroundedStrict;

    // The band relaxation: its switches (extended edge only, no deferred
    // check, dynamic, advanced pawn), the capture count and the deferred moves.
    std::optional<std::array<bool, 4>> bandSwitches;
    std::optional<BYTE> bandCaptures;
    std::optional<WORD> bandDeferMoves;

    // The black men: the lost-figures mode, the promoted-figure strictness,
    // the main-diagonal square.
    std::optional<BYTE> lostFiguresMode;
    std::optional<BYTE> promotedStrict;
    std::optional<BYTE> mainDiagonalSquare;

    // The blocking-figure list as the dialog made it afresh: the root squares
    // of its first `listed` entries and its count (0 until the list is whole).
    struct TBlockingList {
        std::array<BYTE, 8> squares{};
        BYTE listed = 0;
        BYTE count = 0;
    };
    std::optional<BYTE> unblockDynamic;
    std::optional<TBlockingList> blockingList;
    std::optional<BYTE> unblockPawnsAllowed;
    bool markUnblockListAtRoot = false;

    // The key white figure: cleared, or its square, the square of the man it
    // pins and whether it is a rook.
    struct TKeyFigure {
        BYTE square = NO_SQUARE;
        BYTE pinned = NO_SQUARE;
        bool isRook = false;
    };
    bool clearKeyFigure = false;
    std::optional<TKeyFigure> keyFigure;

    // The Sea snake asked for, and its approach, turn-back and pendulum squares.
    std::optional<bool> seaSnakeRequested;
    std::optional<std::array<BYTE, 4>> seaSnakeSquares;
    // SH_SEASNAKE taken with no first moves: it applies from the root.
    bool seaSnakeFromRoot = false;

    // The pass options: relax the heuristics after a pass, fall back to
    // stricter ones, allow the second pass.
    std::optional<BYTE> relaxHeuristics;
    std::optional<BYTE> heuristicsFallback;
    std::optional<BYTE> allowSecondPass;

    // FindForcedMate: the level, the first level and relaxations, whether
    // captures are added, and how the heuristics are verified.
    enum class TVerify : BYTE { Always, Never, Partially, PartiallyWithEdgePass };
    std::optional<BYTE> ffmLevel;
    std::optional<BYTE> ffmFirstLevel;
    std::optional<BYTE> ffmRelaxations;
    std::optional<bool> ffmAddCaptures;
    std::optional<TVerify> verify;
    // The SH_ mask saved while the preliminary FindForcedMate heuristics run.
    std::optional<DWORD> preliminaryMask;

    // The automatic choice's relaxation step put back.
    std::optional<BYTE> relaxationStep;
};

// Writes the edits set in `settings` into the position's search context and
// leaves `settings` without edits, so that a later call writes only what was
// set since. A position without a search context takes nothing (the edits are
// dropped all the same).
void ApplyHeuristicsDialogSettings(TChessboard& position, THeuristicsDialogSettings& settings);

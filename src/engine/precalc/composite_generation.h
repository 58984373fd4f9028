// Generation of the data of a composite position type: one level per move n,
// every open placement of the mobile men decided by the composite mate search
// for mate in n, the data file saved after every level (one byte per index:
// n for a mate in n, 0 no mate or no position, 0xFF open), its LZ4 copy once
// every placement is decided.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/chessboard.h"
#include "engine/precalc/composite_mate_search.h"
#include "engine/precalc/generation.h"
#include "registers/global/global_register.h"

class TChessProblem;

inline constexpr BYTE kCompositeOpenValue = 0xFF;

struct TCompositeGenerationOptions {
    // Polled before every placement; true stops the generation (the last saved level stays).
    std::function<bool()> isStopped;
    // Polled with the stop: while true the generation waits.
    std::function<bool()> isPaused;
    // Called on the generation's thread every 100 ms while it waits paused: a
    // caller on the window's thread serves the window there.
    std::function<void()> idle;
    // About once a second: the level's n, the percent of the placements, false, the estimate.
    std::function<void(int moves, double percent, bool bBlack, int expected)> progress;
    // A data file found at the first level; without a callback the generation continues after it.
    std::function<TStoredDataAnswer(int largestStored)> askAboutStoredData;
    // Called once the working buffer is allocated, before the first level.
    std::function<void()> bufferChecked;
    // The register manager is in tool mode for the whole generation.
    bool bToolMode = false;
};

// The largest mate (in moves) of the data of the types reached by taking the
// mobile black pawns or the men on the capturable squares off the board, any
// number of them at once; 0 when there is no such man. Throws the plain string
// "Not implemented yet!!!" for a mobile black pawn of the name without bound.
WORD EstimateLongestCompositeSubtypeMate(const TGlobalRegister& reg, const TChessboard& start,
                                         const TFixedSquareSet& capturableSquares);

// Empties the square of one item of the estimate (a mobile black pawn's upper
// bound square, or a capturable square; the estimate revalidates the
// position): a pawn that stands below its bound square stays on the board.
void TakeEstimateItemOff(TChessboard& position, int square);

// Generates the data of the composite register (its m_fixedSquares filled)
// over the problem's start position, which holds the last placement tested
// afterwards; the problem's two stipulation fields are overwritten. Runs on
// the calling thread; before every placement the problem's scheduler state is
// polled too: a pause waits, a stop ends the generation as cancelled. A
// failure (the estimate, a short read, the mate search, a save) is reported
// in the outcome's message and leaves the data file on disk.
TGenerationOutcome GenerateCompositePrecalcData(TGlobalRegister& reg, TChessProblem& problem,
                                                const TFixedSquareSet& capturableSquares,
                                                const TCompositeGenerationOptions& options);

// The start position of a generation made ready for it: its special
// heuristics cleared and its packed parameters recomputed, then the
// single-queen-mate heuristic tried on it (in its search context, or in one
// made for the call). The key of its type afterwards (0: none); a composite
// key fills the two square lists.
std::uint64_t PrepareGenerationStart(TChessboard& start, TSquareList65& fixedSquares, TSquareList65& capturableSquares);
// The name of the type of a prepared start position, empty when it has no key.
std::string GenerationTypeName(TChessboard& start);

// The composite register of a prepared start position (in the search context
// it was prepared in), constructed (not loaded), with its capturable squares
// and its short-analysis flag (set: the name leaves the mobile black pawns'
// bounds out); null when the position's key is not composite.
std::unique_ptr<TGlobalRegister> MakeCompositeRegisterOfPosition(const TChessboard& position,
                                                                 TFixedSquareSet& capturableSquares,
                                                                 bool bNoShortAnalysis);
// Whether the position has a mobile black pawn (one on no fixed square).
bool HasUnfixedBlackPawn(const TChessboard& position, const TSquareList65& fixedSquares);

// The state one call of the white-move pre-evaluation shares between its
// sections, and the key scale they all write into.
#pragma once

#include <array>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "engine/ordering/preevaluation/preevaluation_setup.h"
#include "engine/search/node_hooks.h"

// Keys of the scoring pass, read signed and sorted ascending.
inline constexpr signed char kWhiteKeyFirst = -128;     // placed first by a rule
inline constexpr signed char kWhiteKeyLowest = -127;    // lowest computed key
inline constexpr signed char kWhiteKeyHighest = 125;    // highest computed key
inline constexpr signed char kWhiteKeyKeptLast = 126;   // kept behind every computed key
inline constexpr signed char kWhiteKeyRejected = 127;   // refused by the make-move, not counted
inline constexpr BYTE kNoTablebaseKey = 255;
// Below this many kept moves the worst-moves trim leaves the list alone.
inline constexpr int kSkipWorstWhiteMovesFloor = 25;

struct TWhiteMoveSortCall {
    TWhiteMoveSortCall(TChessboard& position, int count, TMove* list, bool bMid);

    TChessboard& node;
    int nMoves;
    TMove* moves;
    bool bMidDepth;
    // What the call hands back; its sections count into it (the tablebase
    // wins, the preferred moves, SH_DONTLETFIGUREUNBLOCK switched on).
    TWhiteMoveOrder order;

    // The tablebase answer ordered the list; tablebaseKey[i] is the key byte
    // tablebaseMove[i] carried right after the tablebase filter (kNoTablebaseKey
    // none). The keys go with their moves, not with the slots of the list,
    // which later steps sort.
    bool bTablebaseOrdered = false;
    int nTablebaseKeys = 0;
    std::array<TMove, kMaxMoves> tablebaseMove{};
    std::array<BYTE, kMaxMoves> tablebaseKey;

    // Records the key byte every move of the list carries now as its tablebase key.
    void AttachTablebaseKeys();
    // The tablebase key recorded for move (kNoTablebaseKey when none was).
    BYTE TablebaseKeyOf(const TMove& move) const;
    // Every computed key is raised by one and lowered again at the exit.
    bool bKeyOffset = false;
    // Some move received kWhiteKeyFirst.
    bool bFirstKeyGiven = false;
    // Moves the scoring pass did not reject.
    int nKept;
    // What the set-up worked out for the passes.
    TPreEvaluationSetUp setUp;
    // The short-mate tries at the root found a mate; its first move.
    bool bShortMateFound = false;
    TMove shortMateMove{};
};

struct TSortIndication;
// The first of the problem's sort indications that the move leading to
// `after` (a child of call.node) matches, those for call's move number first,
// then those for any move; nullptr when none does.
const TSortIndication* FindMatchingSortIndication(const TWhiteMoveSortCall& call, const TChessboard& after);

// The scoring-pass key of moves[index] from its fine and coarse scores: fine
// (plus the offset) + 4 x coarse (plus the tablebase key - 5), summed in a
// wide integer and clamped to kWhiteKeyLowest..kWhiteKeyHighest.
signed char ComposeScoringKey(const TWhiteMoveSortCall& call, int index, int fine, int coarse);
// Sorts the first count moves by the comparator, moves of equal keys keeping
// their order (no allocation; a list mostly in order costs one pass).
void SortMovesKeepingTies(TMove* moves, int count, int (*compare)(const void*, const void*));
// How many of nKept moves a node under SH_SKIPWORSTWHITEMOVES goes on with.
int TrimWorstWhiteMoves(DWORD specialHeuristics, int nKept);
// The exit of the scoring pass: the offset undone, the list sorted by the
// signed keys, the worst moves trimmed; the number of moves to try.
int FinishScoringPass(TWhiteMoveSortCall& call);

// Sections of one call, in their order (each in a source of its own).
// Entry: switches SH_SAVEQUEENROOK on after an uncapturable promoted queen.
void SwitchOnSaveQueenRookAfterPromotion(TChessboard& node);
// The global-register gate and the tablebase shortcut; true when the
// tablebase decided the node and the call returns nMoves at once.
bool ApplyRegisterGateAndTablebase(TWhiteMoveSortCall& call);
// Sets kStatusNoPromotablePawn after a capture when White has no promotion chance.
void TestPromotionChancesAfterCapture(TChessboard& node);
// The set-up: SetUpWhiteMovePreEvaluation (preevaluation_setup.h).
// The evaluation pass; true when it ended the call with the count in call.nKept.
bool RunWhiteMoveEvaluationPass(TWhiteMoveSortCall& call);
// The scoring-pass set-up and the scoring pass: keys written, nKept counted.
void RunWhiteMoveScoringPass(TWhiteMoveSortCall& call);
// The set-up's short-mate tries of a lone white piece against a knight at
// the root (short_mate_tries.cpp): bShortMateFound and shortMateMove.
void RunShortMateTries(TWhiteMoveSortCall& call);

// The automatic choice of the special heuristics at the root of a solve: the
// run's shared values and local state, and the rule groups its driver calls in
// a fixed order (later groups read and override what earlier ones set).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "engine/heuristics/predicates/trial_search_cache.h"

// Scores of White's first moves: score -> the moves filed under it, in
// evaluation order (the answer map and the first-move map).
using TFirstMoveMap = std::map<std::int32_t, std::vector<TMove>>;

// The values every rule reads, computed once per run. The opening rules
// lower the three queen-dependent counts when the white queen is trapped and
// fill the promotion flag and the mobile black men.
struct TChoiceValues {
    int wq = 0, wr = 0, wb = 0, wn = 0, wp = 0;
    int bq = 0, br = 0, bb = 0, bn = 0, bp = 0;
    int queens = 0;       // wq, less a trapped queen
    int heavy = 0;        // wq + wr, less a trapped queen
    int officers = 0;     // wq + wr + wb + wn, less a trapped queen
    int blackOfficers = 0;
    int men = 0, pawns = 0;           // kings among the men
    int whiteMen = 0, whitePawns = 0; // the white king among the men
    int blackMen = 0;
    int flights = 0; // the black king's flight squares, the king lifted
    WORD whiteMaterial = 0, blackMaterial = 0;
    bool bPromotion = false;
    int edgeDistance = 0;
    bool bCorner = false;
    int kingDistance = 0;
    int mobileBlackMen = 0;
};
// White's officers as counted, a trapped queen not left out.
constexpr int RawOfficers(const TChoiceValues& v) { return v.wq + v.wr + v.wb + v.wn; }

// One run of the choice: the trial cache, the memo bytes of the edge trials
// (255 until asked), the register flag as the run found it, the first-move
// map (read only) and the result word the rules build.
struct TChoiceRun {
    explicit TChoiceRun(const TFirstMoveMap& map) : firstMoves(map) {}
    TTrialSearchCache cache;
    BYTE edgeTrialStrict = 255;       // strict edge without ALMOST_STRICT
    BYTE edgeTrialAlmostStrict = 255; // strict edge with ALMOST_STRICT
    BYTE edgeTrialLoose = 255;        // the edge without STRICT
    BYTE extEdgeTrial = 255;
    bool bRegisterAtStart = false;
    bool bSingleQueenSquares = false; // the single-queen squares were set by the opening rules
    bool bEarlyClassification = false; // the opening rules ran the choice by material first
    bool bLowMaterial = false;         // low material with a free black king, as that step found it
    // Left by the edge rules for the closing rules: no rule of the off-edge
    // section set the strict edge, the attack is strong enough to surround,
    // and a white pawn is to promote before the material is won.
    bool bNoStrictEdgeYet = true;
    bool bAttackStrength = false;
    bool bPromotionFirst = false;
    const TFirstMoveMap& firstMoves;
    TChoiceValues values;
    WORD result = 0;
    // The memo byte of the edge trial with the given ALMOST_STRICT setting.
    BYTE* EdgeTrialMemo(bool bAlmostStrict) { return bAlmostStrict ? &edgeTrialAlmostStrict : &edgeTrialStrict; }
};

// The shared counts of the position, before any rule adjusts them.
TChoiceValues ComputeChoiceValues(const TChessboard& position);

// The strict edge under the current ALMOST_STRICT, once per run and setting:
// true when the trial search finds nothing.
bool AskEdgeTrial(TChessboard& position, TChoiceRun& run);

// The rule groups, in the order the driver runs them.
// Opening rules: the shared values, the mask replaced, the pattern heuristics.
// Every legal black move of the position (White passing first when White is
// to move) leaves White a forced pawn promotion.
bool IsPawnPromotionForcedAgainstEveryBlackMove(TChessboard& position);
void ApplyOpeningRules(TChessboard& position, TChoiceRun& run);
// The part of the opening rules that only the full sequence runs.
void ApplyFullSequenceOpeningRules(TChessboard& position, TChoiceRun& run);
void ApplyMaterialGuardRules(TChessboard& position, TChoiceRun& run);
void ApplyEdgeRules(TChessboard& position, TChoiceRun& run);
// The closing rules up to the first-move rule, and the rest of them.
void ApplyClosingRulesToFirstMoveRule(TChessboard& position, TChoiceRun& run);
void ApplyRestOfClosingRules(TChessboard& position, TChoiceRun& run);
// The Sea snake's descriptor flags, when the position holds SH_SEASNAKE or the
// choice found a Sea snake (bSeaSnake): a mate without the pendulum man takes
// the men on the pendulum squares off the unblock list; a free pawn pair drops
// the edge heuristics.
void ApplySeaSnakeDescriptorFlags(TChessboard& position, bool bSeaSnake);

// The automatic choice; answers the result word for the status word.
WORD ChooseSpecialHeuristics(TChessboard& board, const std::map<std::int32_t, std::vector<TMove>>& firstMoves);

// The engine's part of the defence analysis the window runs on a shown
// position with Black to move: the shortcuts before any search (the
// registers, the only reply, the endgame data), the defence search under the
// heuristics with its relaxation and exact closing pass, and the small
// questions the choice of the main line asks (White's single threat, the
// quickest mate after a defence). The window reports and plays what they find.
#pragma once

#include <functional>
#include <vector>

#include "board/chessboard.h"
#include "board/move_text.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

// The endgame data gave no answer.
constexpr WORD kNoPrecalcDefenceAnswer = 0xFFFF;

// What the shortcuts found before any search.
struct TDefenceShortcuts {
    std::vector<TMoveWithText> registerList;  // the registers' defences, best first
    std::vector<TMoveWithText> precalcList;   // the endgame data's defences, best first
    TSearchResult r = TSearchResult::SEARCH_UNDECIDED;       // the registers' (later the search's) answer
    WORD g = kNoPrecalcDefenceAnswer;         // the endgame data's answer
    bool bOnly = false;                       // Black has a single reply worth considering
    bool bOnlyFast = false;                   // ... found as the only one that stops a fast mate
    bool bConfirmed = false;                  // ... and it is known to be the answer
    bool bRegisterMate = false;               // ... and the temporary register knows White's mate after it
    TMove onlyMove{};
};

// The steps before the search: the registers' defences (over 11 plies), the
// only legal reply or the single surviving one, whether it is confirmed (at
// once in quick mode, else by the registers), and the endgame data's answer.
// bQuick asks for the first defence only.
void TakeDefenceShortcuts(TChessboard& position, bool bQuick, TDefenceShortcuts& found);

// Whether the user stopped the analysis or the scheduler asked for a change.
bool IsDefenceAnalysisStopAsked(const TChessProblem& problem);

// The defence search under the heuristics, relaxed step by step while it finds
// no mate, then once more without heuristics when it could not decide. The
// heuristics the problem kept from its last solve are applied to the position;
// without them, and with no heuristics chosen yet, they are chosen first by a
// solve of a copy of the problem (onChoosingHeuristics runs before that, which
// may take minutes); a stop then answers undecided. Interrupted when a reply
// was left unsearched: the analysis then has no verdict.
TSearchResult SearchDefenceWithRelaxation(TChessProblem& problem, TChessboard& position,
                                          const std::function<void()>& onChoosingHeuristics);

// What the window is told while a defence to show is chosen: the note that
// the temporary register holds no data to choose by.
struct TDefenceChoiceCallbacks {
    std::function<void()> noRegisterData;
};

// The defences the choice of the main line collected, the threat's answers last.
struct TMainLineDefences {
    std::vector<TMoveWithText> defences;
    std::size_t notAnsweredByThreat = 0; // how many of them come before the threat's answers
};

// The main line after a defence search that found mate within eight plies or
// less: among the defences that hold as long as the first marked one, the one
// after which White's play is most forced (the most nodes measured among
// those the threat does not answer, a queen preferred to the under-promotion
// of the same move) becomes the first mark, and the defences go to `out`.
// False, with the marks as they were, when no such choice is asked (no mate
// found, more plies, no mark), none qualifies, or a stop or a failure cut it short.
bool ChooseMainLineDefence(TChessProblem& problem, TChessboard& position, TSearchResult r, TMainLineDefences& out);

// No refutation was marked (the search found every reply mated, or was
// stopped): the defence that survives longest by elimination becomes the only
// mark (no mark when there is none).
void MarkDefenceByElimination(TChessProblem& problem, TChessboard& position, const TDefenceChoiceCallbacks& calls);

// White's only threat in the position (Black to move), when there is exactly one.
bool FindSingleThreat(TChessboard& position, TMove& threat);

// White's quickest mate after the defence made on `after`, in plies (up to
// seven; the plies left when none is shorter).
WORD QuickestMateAfter(TChessboard& after);

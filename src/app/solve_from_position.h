// The solve of a position reached by moves made on the board, White to move:
// the shortest mate first, over a ladder of depths from one ply upward, each
// depth tried first from the problem's temporary register and then by the
// engine. The key found is shown in the status text and played on the board.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/solve_thread.h"
#include "board/chessboard.h"
#include "board/square_lists.h"

struct TMoveIdentityLess;

// Solves from a position with White to move running at the moment.
std::atomic<std::int64_t>& FromPositionSolveCount();

// The thread body; the problem is pending when it starts and leaves the
// pending sets on every way out. `displayed` is the position shown when the
// solve was asked for; the thread works on a private copy of it.
void SolveFromPositionThread(TSolveRequest request, TChessboard* displayed);

// Texts of key moves by mate depth in plies.
using TMateDepthTexts = std::map<WORD, std::vector<std::wstring>>;

// The text cut before its first "+", else its first "x", else its first "=".
std::wstring StripMoveMarks(const std::wstring& text);
// Removes the first text of the depth equal to the given one, marks ignored.
void RemoveMoveTextAtDepth(TMateDepthTexts& texts, const std::wstring& text, WORD depth);
// The groups in increasing depth, texts joined by ", ", groups by " | ",
// each closed group (unless plain) followed by " (#k) ".
std::wstring JoinMateDepthGroups(const TMateDepthTexts& texts, bool bPlain);

// What a solve by increasing depth found.
struct TIncreasingDepthResult {
    bool bFound = false;
    TMoveVector solutions;                               // in increasing order of mate depth
    std::vector<std::pair<TMove, WORD>> depthOfMove;     // the shallowest depth each key mates at
    TMateDepthTexts texts;
    std::wstring text;
};

// The two passes over the ladder (increasing depths in plies): the temporary
// register, then the engine. `position` is the root of the solve (White to
// move), `status` its status word to start each engine depth with.
void SolveByIncreasingDepth(TChessProblem& problem, TChessboard& position, const std::vector<WORD>& ladder, bool bAsk,
                            WORD status, TIncreasingDepthResult& result);

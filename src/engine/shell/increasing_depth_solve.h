// The solve of a later position (White to move) by increasing depth: the
// shortest mate first, over a ladder of depths from one ply upward, each depth
// tried first from the problem's temporary register and then by the engine.
// The engine finds the keys and their depths; the texts of the keys, and the
// list of keys found so far, are the window's, asked through callbacks on the
// solving thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"

class TChessProblem;

// Texts of key moves by mate depth in plies.
using TMateDepthTexts = std::map<WORD, std::vector<std::wstring>>;

// The text cut before its first "+", else its first "x", else its first "=".
std::wstring StripMoveMarks(const std::wstring& text);
// Removes the first text of the depth equal to the given one, marks ignored.
void RemoveMoveTextAtDepth(TMateDepthTexts& texts, const std::wstring& text, WORD depth);
// The groups in increasing depth, texts joined by ", ", groups by " | ",
// each closed group (unless plain) followed by " (#k) ".
std::wstring JoinMateDepthGroups(const TMateDepthTexts& texts, bool bPlain);

// Members other than 1, 3, 5 and 7: the depths past the short mates.
std::size_t CountPlyCountsExceptShortMates(const std::set<std::uint16_t>& plyCounts);

// What a solve by increasing depth found.
struct TIncreasingDepthResult {
    bool bFound = false;
    TMoveVector solutions;                               // in increasing order of mate depth
    std::vector<std::pair<TMove, WORD>> depthOfMove;     // the shallowest depth each key mates at
    TMateDepthTexts texts;
    std::wstring text;
};

// What the window gives the solve: the texts it shows, and the list of keys
// found so far. Each is called on the solving thread.
struct TIncreasingDepthCallbacks {
    // A key with its marks and the kind of its mate, written against the root.
    std::function<std::wstring(const TChessboard& root, const TMove& key)> keyText;
    // A key the temporary register knows, written against the root: "+" when it checks and
    // Black escapes, "x" and the mate's grade when Black cannot, no other mark.
    std::function<std::wstring(const TChessboard& root, const TMove& key)> registerKeyText;
    // What closes a group of register keys that mate in `moves` moves or less.
    std::function<std::wstring(int moves)> orLessText;
    // A key the register knows, listed at once (its text without mark) while every key is sought.
    std::function<void(const TChessboard& root, const TMove& key)> keyFoundSoFar;
};

// What the solve is asked for.
struct TIncreasingDepthRequest {
    std::vector<WORD> ladder;   // the depths in plies, increasing; the last is the full depth
    bool bAskHeuristics = false; // ask the user for the heuristics at each engine depth
    WORD status = 0;            // the root's status word each engine depth starts with
    TIncreasingDepthCallbacks callbacks;
};

// What the start of a later-position solve is given.
struct TLaterSolveStart {
    WORD plies = 0;                   // the plies left at the root
    std::int16_t schedulerLevels = 0; // the scheduler levels the settings ask for
};

// What the start found: the ladder of depths and the root's status word each
// engine depth starts with, or the global register's verdict on every white
// move, which leaves nothing to search.
struct TLaterSolvePlan {
    std::vector<WORD> ladder;
    WORD status = 0;
    bool bDecidedByRegister = false;
    // White's moves by key: 0 no mate, 1 mate at once, k + 2 when the worst
    // reply leaves a mate of k plies by the register.
    std::map<WORD, std::vector<TMove>> registerKeys;
};

// Sets the root (White to move, on a started record of the problem) and the
// problem up for the passes: the context's search fields and relaxation step
// afresh, the temporary register sized for the start position's plies, the
// scheduler levels clamped to the depth, the global register's permission,
// the heuristics of the problem's last solve when the start position is still
// the same; then the ladder of depths, and with three plies or more the global
// register's pre-analysis, which may decide the solve without a search.
TLaterSolvePlan StartLaterPositionSolve(TChessProblem& problem, TChessboard& position, const TLaterSolveStart& start);

// Whether the user stopped the problem's solve or its scheduler asked for a reorder or more.
bool IsStopOrReorderAsked(const TChessProblem& problem);

// The two passes over the ladder: the temporary register, then the engine.
// `position` is the root of the solve (White to move). The passes wait while
// the solve is paused and end early on a stop; unless every key is sought, they
// end at the first depth that finds one.
void SolveByIncreasingDepth(TChessProblem& problem, TChessboard& position, const TIncreasingDepthRequest& request,
                            TIncreasingDepthResult& result);

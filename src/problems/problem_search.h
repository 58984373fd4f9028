// Searching the open collection: the criteria the Find dialog collects, the walk over the
// problems that collects the matching numbers, and the choice of the problem that F3 and
// Shift+F3 move to among those found.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/chessboard.h"

class TChessProblem;

// A count range over the start position; from/to are inclusive.
struct TCountRange {
    BYTE from = 0;
    BYTE to = 0;
    bool operator==(const TCountRange&) const = default;
};

struct TProblemSearchCriteria {
    bool bCaseSensitive = false;
    bool bRegularExpression = false;
    std::int16_t stipulationFrom = 1;
    std::int16_t stipulationTo = 300;
    TCountRange men{3, 64};
    TCountRange figures{2, 64}; // men other than pawns, kings included
    TCountRange whiteMen{2, 63};
    TCountRange blackMen{1, 63};
    TCountRange whiteFigures{1, 63};
    TCountRange blackFigures{1, 63};
    TCountRange majorFigures{0, 62}; // queens and rooks
    TCountRange whiteMajor{0, 62};
    TCountRange blackMajor{0, 62};
    TCountRange pawns{0, 62};
    TCountRange whitePawns{0, 62};
    TCountRange blackPawns{0, 62};
    bool bBlackKingOnEdgeOnly = false;
    bool bUnsolvedOnly = false;
    std::string fenPlacement{}; // empty: no FEN criterion
    std::wstring tag{};         // empty: no tag criterion
    DWORD heuristicMask = 0;  // 0: no heuristic criterion
    signed char ffmMode = 0;
    BYTE kingMoveMode = 0;
    bool bIncludeRelaxed = false;
    bool bForcedSafeModeOnly = false;
    bool bSimilarOnly = false;

    // True when every count range is at its default (the walk then skips counting).
    bool CountsAtDefault() const;
};

struct TProblemSearchResult {
    std::vector<std::int32_t> found; // ascending problem numbers
    std::size_t currentIndex = 0;
    std::vector<std::wstring> descriptions;
    BYTE onlySimilarState = 0; // 0 exact, 1 only similar found and not yet reported, 2 reported
    std::wstring errorText;
    bool bStopped = false; // the walk was stopped by the caller
};

// The Find dialog's search field holds at most this many characters; a longer text from any
// other caller is refused before the walk rather than compiled (the library's pattern compiler
// recurses along the pattern).
constexpr std::size_t kMaxSearchPatternLength = 254;
// A regular expression is matched against this much of a description only: the library's
// matcher recurses along the subject and a long one exhausts the stack. A plain text is
// looked for in the whole description; the Find dialog tells the user of the cut.
constexpr std::size_t kMaxPatternSearchedDescriptionLength = 4096;

// Thrown for a pattern that is too long or does not compile; what() says why.
struct TSearchPatternError {
    std::string message;
};

// What the walk calls before each problem: the fraction visited and the count found; false stops
// the walk (the Find dialog's Stop).
using TSearchProgress = std::function<bool(double fraction, std::size_t found)>;
// The progress shown to the user: called for a problem that reaches the heuristic test when the
// problems visited in the level, that one counted, are one more than a multiple of ten.
using TSearchReport = std::function<void(double fraction, std::size_t found)>;

// The heuristic criterion for one problem, answered by the engine (which the collection cannot
// see): nullopt when the problem fails, else the heuristic text the search log writes after its
// number (may be empty). bClearAfterwards: the problem is not the displayed one, so what the
// test allocated for it is freed again.
using THeuristicsTest = std::function<std::optional<std::string>(TChessProblem& problem,
                                                                 const TProblemSearchCriteria& criteria,
                                                                 bool bClearAfterwards)>;

// The search's logs in the program folder: the found numbers (each followed by its heuristic
// text when there is one) and the numbers of the problems whose heuristics were examined.
inline constexpr const char* kSearchProblemsLog = "SearchProblems.log";
inline constexpr const char* kSearchHeuristicsLog = "SearchHeuristics.log";

// Walks the problems in number order and collects those meeting the criteria. A FEN text
// that finds nothing widens itself to similar placements level by level. Throws
// TSearchPatternError before visiting any problem when the pattern is invalid (the logs are
// empty by then). The walk stops (bStopped, with the found so far) when progress answers false. A heuristic
// criterion needs the heuristics test (the result otherwise carries an error text); the
// displayed problem's number keeps its registers. The logs are written as the walk goes.
TProblemSearchResult RunProblemSearch(const std::map<std::int32_t, TChessProblem*>& problems,
                                      const std::wstring& searchText, const TProblemSearchCriteria& criteria,
                                      const TSearchProgress& progress = {},
                                      const TSearchReport& report = {},
                                      const THeuristicsTest& heuristicsTest = {}, std::int32_t displayedNumber = -1);

// Where F3 / Shift+F3 / the first jump go from the displayed problem, and the status text
// to show after the switch. The result's current index moves as described at the type.
struct TFoundTarget {
    std::int32_t number = 0;
    std::wstring statusText;
};
std::optional<TFoundTarget> ChooseFoundProblem(TProblemSearchResult& result, std::int32_t displayedNumber,
                                               bool bFirst, bool bBackwards, bool bSimilarCommand);

// The text shown when no target exists: the criteria descriptions follow it.
std::wstring NoProblemFoundText(const TProblemSearchResult& result);

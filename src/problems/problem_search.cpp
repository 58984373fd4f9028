/*
 * Searches a collection of problems by text and criteria and steps through what was found.
 * RunProblemSearch prepares the search text once, then walks the map and tests each problem on its
 * published start position, its solved record and, when asked, a heuristics test supplied by the
 * caller. A placement with no exact match is tried again at growing distances. The result holds
 * the found numbers in ascending order and a current index; ChooseFoundProblem reads the numbers
 * and moves the index on each later command, and NoProblemFoundText words an empty result from the
 * descriptions kept there.
 */
#include "problems/problem_search.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <regex>
#include <set>

#include "board/fen.h"
#include "board/validation.h"
#include "platform/any_script_text.h"
#include "platform/program_folder.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/text_encoding.h"
#include "registers/temporary/solved_register.h"

namespace {

// The user's language of a text (0 Polish, 2 Ukrainian, anything else English).
const wchar_t* ByLanguage(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    switch (engine_settings::LanguageId.load()) {
    case 0: return polish;
    case 2: return ukrainian;
    default: return english;
    }
}

// Figures are all men other than pawns, kings included. Rooks and queens count twice, as figures
// and as major figures: the normal starting array gives each side 8 figures, 8 pawns and 3 major
// figures.
struct TMenCounts {
    int whiteFigures = 0, blackFigures = 0, whitePawns = 0, blackPawns = 0, whiteMajor = 0, blackMajor = 0;
};

// The walk takes everything it tests of a start position from its 64 squares:
// the counts, the major figures and the black king's place included, never the
// record's piece counters, king squares or edge distance. The walk runs on the
// window's thread while a solve may be starting on the same record: a start
// position replaced for another thread count holds its squares alone (default
// counters, no kings) until the engine's start validates it, and that
// validation clears the counters before it counts them again. A walk reading
// those fields then would miss the problem or find it wrongly. The squares are
// the part of the record a solve's start leaves as it is, and on a validated
// record they give what its fields hold.
TMenCounts CountMenOfEachSide(const TChessboard& board)
{
    TMenCounts c;
    for (BYTE piece : board.m_aBoard) {
        if (piece == PIECE_EMPTY)
            continue;
        // The BLACK_PAWN_NO_PUSH flag is cleared before the comparison; a pawn carrying it would
        // otherwise not equal TYPE_PAWN and would be counted as a figure.
        const BYTE type = PieceType(piece) & ~BLACK_PAWN_NO_PUSH;
        const bool white = IsWhitePiece(piece);
        if (type == TYPE_PAWN)
            ++(white ? c.whitePawns : c.blackPawns);
        else
            ++(white ? c.whiteFigures : c.blackFigures);
        if (type == TYPE_ROOK || type == TYPE_QUEEN)
            ++(white ? c.whiteMajor : c.blackMajor);
    }
    return c;
}

// Both ends belong to the range, so from 3 to 3 asks for exactly three, and a range whose from
// exceeds its to matches nothing.
bool InRange(int value, const TCountRange& range) { return value >= range.from && value <= range.to; }

// Every range must hold at once. A new range has to be added here, in CountsAtDefault and in
// DescribeCriteria: ProblemMatches skips this test when CountsAtDefault answers true, so a range
// missing there would have no effect when set alone.
bool CountsMatch(const TChessboard& board, const TProblemSearchCriteria& k)
{
    const TMenCounts c = CountMenOfEachSide(board);
    const int figures = c.whiteFigures + c.blackFigures;
    const int pawns = c.whitePawns + c.blackPawns;
    return InRange(figures + pawns, k.men) && InRange(figures, k.figures) &&
           InRange(c.whiteFigures + c.whitePawns, k.whiteMen) && InRange(c.blackFigures + c.blackPawns, k.blackMen) &&
           InRange(c.whiteFigures, k.whiteFigures) && InRange(c.blackFigures, k.blackFigures) &&
           InRange(c.whiteMajor + c.blackMajor, k.majorFigures) && InRange(c.whiteMajor, k.whiteMajor) &&
           InRange(c.blackMajor, k.blackMajor) && InRange(pawns, k.pawns) && InRange(c.whitePawns, k.whitePawns) &&
           InRange(c.blackPawns, k.blackPawns);
}

// From the squares, as the counts above and for the same reason.
bool BlackKingOnEdge(const TChessboard& board)
{
    // The first black king found decides. A board without one answers false, so it drops out of a
    // search for kings on the edge.
    for (int sq = 0; sq < 64; ++sq)
        if (board.m_aBoard[sq] == BLACK_KING)
            return KingEdgeDistance(SquareFile(sq), SquareRank(sq)) == 0;
    return false;
}

// Leading spaces are dropped and the text is cut at the next space, so "  4k3/8/8/8/8/8/8/4K3 w -
// -" leaves only the squares' part. Side to move and castling rights therefore play no part in a
// comparison; a blank text gives an empty string.
std::string PlacementOf(const std::string& fen)
{
    std::string text = fen;
    const auto first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    return text.substr(0, text.find(' '));
}

// How the search text is read: as a FEN placement, a position id or a description pattern.
struct TTextCriterion {
    // PrepareText fills these fields once per search. TextMatches takes the first reading that is
    // present, in the order placement, id, regular expression, plain text.
    std::wstring text;
    // Filled only when case is ignored; it is compared with the upper-cased description.
    std::wstring upper;
    std::optional<std::string> placement;
    // The number of men in the placement, from which RunProblemSearch works out how far it may
    // widen the search.
    int placementMen = 0;
    std::optional<std::array<BYTE, 64>> idSquares;
    std::wregex pattern;
    bool bRegex = false;
    bool bCaseSensitive = false;
};

// An exception from the FEN check counts as "not a FEN": most search texts are ordinary words, and
// they must go on to be read as a description pattern.
bool ReadsAsFEN(const std::string& text)
{
    try {
        return !text.empty() && IsValidFEN(text);
    } catch (...) {
        return false;
    }
}

TTextCriterion PrepareText(const std::wstring& searchText, const TProblemSearchCriteria& k)
{
    // The length is tested before anything else, so an overlong text is neither converted nor
    // compiled as a pattern. The exception leaves through RunProblemSearch to its caller.
    if (searchText.size() > kMaxSearchPatternLength)
        throw TSearchPatternError{"The search text is longer than " + std::to_string(kMaxSearchPatternLength) +
                                  " characters."};
    TTextCriterion t;
    t.text = searchText;
    t.bRegex = k.bRegularExpression;
    t.bCaseSensitive = k.bCaseSensitive;
    const std::string narrow = WideToUtf8(searchText);
    if (ReadsAsFEN(narrow)) {
        t.placement = PlacementOf(narrow);
        // Letters are men, digits and slashes are not: "4k3/8/8/8/8/8/4P3/4K3" gives 3. The cast
        // is needed because isalpha is undefined for negative char values, which bytes of UTF-8
        // text can be.
        for (char ch : *t.placement)
            t.placementMen += std::isalpha(static_cast<unsigned char>(ch)) ? 1 : 0;
    }
    BYTE squares[64];
    // The id is decoded into a local array first, so idSquares is set only when the whole text was
    // accepted and its presence alone marks the criterion as an id.
    if (!narrow.empty() && SetPositionFromIdText(squares, narrow)) {
        t.idSquares.emplace();
        std::memcpy(t.idSquares->data(), squares, 64);
    }
    if (!k.bCaseSensitive)
        t.upper = UpperCase(searchText);
    auto flags = std::regex_constants::ECMAScript;
    if (!k.bCaseSensitive)
        flags |= std::regex_constants::icase;
    // The locale must be set before the pattern is assigned: by the standard, imbue leaves a regex
    // without any compiled pattern.
    try {
        // Case is ignored for letters of any script, not by the program's "C" locale's ASCII alone.
        t.pattern.imbue(platform::AnyScriptLocale());
        // Plain text is never compiled. A search for "(a" without the regular expression option
        // compiles the harmless ".*" instead and so cannot fail as a malformed pattern.
        t.pattern.assign(k.bRegularExpression ? searchText : std::wstring(L".*"), flags);
    } catch (const std::regex_error& error) {
        throw TSearchPatternError{error.what()};
    }
    return t;
}

bool TextMatches(const TTextCriterion& t, const TChessboard& start, const std::wstring& description, int level,
                 bool bSimilarOnly)
{
    if (t.placement) {
        const std::string own = start.GetFENString(true);
        // Level 0 accepts the exact placement only. With similar positions alone wanted it accepts
        // nothing, which makes the walk go on to the wider levels.
        if (level == 0)
            return !bSimilarOnly && own == *t.placement;
        // A level includes the nearer ones, since the distance may be anything up to it; the exact
        // placement is left out again when only similar positions are wanted.
        return start.GetPlacementDistance(*t.placement, true) <= level && !(bSimilarOnly && own == *t.placement);
    }
    // An id stands for one set of 64 squares, compared byte for byte; the level has no influence,
    // here or in the description tests below.
    if (t.idSquares)
        return std::memcmp(t.idSquares->data(), start.m_aBoard, 64) == 0;
    // The pattern may match anywhere in the description. Only the first part of a long description
    // is searched, which bounds the work of a single match, so a match further on is not found.
    if (t.bRegex)
        return std::regex_search(description.substr(0, kMaxPatternSearchedDescriptionLength), t.pattern);
    if (t.bCaseSensitive)
        return description.find(t.text) != std::wstring::npos;
    return UpperCase(description).find(t.upper) != std::wstring::npos;
}

// A solved problem carries its verdict or its solution in its solved-problem record.
bool IsMarkedSolved(const TChessProblem& problem)
{
    // A problem without a solved register has no stored verdict and counts as unsolved.
    TChessboardRegister<bool>* solved = problem.GetSolvedSubproblemsRegister();
    if (solved == nullptr)
        return false;
    // The problem's solve thread may be storing its result now.
    TReadSpinLockGuard lock(solved->m_RegisterLock);
    // The header is read through a reference, so both flags must be tested while the guard is
    // alive; the return value is worked out before the guard releases the lock.
    const auto& header = solved->GetProblemRecord().header;
    return header.bVerdictValid != 0 || header.bSolutionValid != 0;
}

bool ProblemMatches(const TChessProblem& problem, const TTextCriterion& text, const TProblemSearchCriteria& k,
                    int level)
{
    // A solve or a regression run may be replacing the start position meanwhile: its
    // tests run while the problem keeps the record read from being freed.
    const bool bStartMatches = problem.ReadPublishedStartPosition([&](const TChessboard& start) {
        // An empty search text sets no condition and is skipped here.
        if (!text.text.empty() && !TextMatches(text, start, problem.GetDescription(), level, k.bSimilarOnly))
            return false;
        if (!k.tag.empty() && problem.m_tags.count(k.tag) == 0)
            return false;
        // This placement has to match exactly at every level; only the one typed as search text is
        // widened.
        if (!k.fenPlacement.empty() && start.GetFENString(true) != PlacementOf(k.fenPlacement))
            return false;
        // Turns plies back into moves, rounding up: 5 plies give (5 + 1) / 2 = 3, the reverse of
        // 2n - 1.
        const int moves = (problem.m_shPlies + 1) / 2;
        if (moves < k.stipulationFrom || moves > k.stipulationTo)
            return false;
        if (k.bBlackKingOnEdgeOnly && !BlackKingOnEdge(start))
            return false;
        // With all ranges at their defaults the men are not counted at all, which saves the walk
        // over the squares and lets a position pass whatever its counts are.
        return k.CountsAtDefault() || CountsMatch(start, k);
    });
    // Outside the hold: the solved mark is read under the solved register's lock.
    return bStartMatches && !(k.bUnsolvedOnly && IsMarkedSolved(problem));
}

// Only a range that differs from its default adds a line, so the list names just what the user
// narrowed.
void AddRangeDescription(std::vector<std::wstring>& out, const wchar_t* name, const TCountRange& range,
                         const TCountRange& byDefault)
{
    if (range == byDefault)
        return;
    out.push_back(std::wstring(L"Search by num.of ") + name + L" on board: from " + std::to_wstring(range.from) +
                  L" to " + std::to_wstring(range.to));
}

std::vector<std::wstring> DescribeCriteria(const std::wstring& text, const TProblemSearchCriteria& k)
{
    std::vector<std::wstring> out;
    // This line must stay the first: RunProblemSearch takes front() of a description made with
    // only this criterion set, and relies on it being there.
    if (k.bSimilarOnly)
        out.push_back(ByLanguage(L"Tylko podobne pozycje", L"Similar positions only", L"Лише схожі позиції"));
    if (!text.empty())
        out.push_back(ByLanguage(L"Szukanie problemów według FEN lub z opisem zawierającym: ",
                                 L"Search for problems by FEN or with description containing: ",
                                 L"Пошук задач за FEN або з описом, що містить: ") +
                      text);
    if (!k.tag.empty())
        out.push_back(ByLanguage(L"Szukanie problemów oznaczonych etykietą: ",
                                 L"Search for problems tagged/labelled with: ", L"Пошук задач, позначених міткою: ") +
                      k.tag);
    if (!k.fenPlacement.empty())
        out.push_back(ByLanguage(L"Szukanie według kodu FEN: ", L"Search by FEN code: ", L"Пошук за кодом FEN: ") +
                      Utf8ToWide(k.fenPlacement));
    // The full span of 1 to 300 moves is taken as no restriction and adds no line; moving either
    // end does.
    if (k.stipulationFrom != 1 || k.stipulationTo != 300)
        out.push_back(L"Search by stipulation (num.of moves) : from #" + std::to_wstring(k.stipulationFrom) + L" to #" +
                      std::to_wstring(k.stipulationTo));
    if (k.bBlackKingOnEdgeOnly)
        out.push_back(L"Search positions when black king on band only");
    if (k.bUnsolvedOnly)
        out.push_back(L"Search for unsolved problems only (solved problems are marked with book(s) sign in the left "
                      L"bottom corner)");
    // A default-made set of criteria supplies the values to compare with, so the defaults are not
    // repeated here.
    const TProblemSearchCriteria d;
    AddRangeDescription(out, L"pieces", k.men, d.men);
    AddRangeDescription(out, L"figures", k.figures, d.figures);
    AddRangeDescription(out, L"white pieces", k.whiteMen, d.whiteMen);
    AddRangeDescription(out, L"black pieces", k.blackMen, d.blackMen);
    AddRangeDescription(out, L"white figures", k.whiteFigures, d.whiteFigures);
    AddRangeDescription(out, L"black figures", k.blackFigures, d.blackFigures);
    AddRangeDescription(out, L"major figures", k.majorFigures, d.majorFigures);
    AddRangeDescription(out, L"white major figures", k.whiteMajor, d.whiteMajor);
    AddRangeDescription(out, L"black major figures", k.blackMajor, d.blackMajor);
    AddRangeDescription(out, L"pawns", k.pawns, d.pawns);
    AddRangeDescription(out, L"white pawns", k.whitePawns, d.whitePawns);
    AddRangeDescription(out, L"black pawns", k.blackPawns, d.blackPawns);
    if (k.heuristicMask != 0) {
        std::wstring line = L"Search by the following heuristics:";
        // The unsigned shift drops the top bit after the last step, bit becomes 0 and the loop
        // ends. A mask of binary 101 adds the names of bits 1 and 4, in that order.
        for (DWORD bit = 1; bit != 0; bit <<= 1)
            if (k.heuristicMask & bit)
                line += L" " + Utf8ToWide(SpecialHeuristic2String(bit));
        out.push_back(line);
    }
    if (k.bForcedSafeModeOnly)
        out.push_back(L"Search positions with forced SafeMode only");
    return out;
}

} // namespace

// True only when no count range was changed. The other criteria, such as the tag or the
// stipulation, are not looked at.
bool TProblemSearchCriteria::CountsAtDefault() const
{
    const TProblemSearchCriteria d;
    return men == d.men && figures == d.figures && whiteMen == d.whiteMen && blackMen == d.blackMen &&
           whiteFigures == d.whiteFigures && blackFigures == d.blackFigures && majorFigures == d.majorFigures &&
           whiteMajor == d.whiteMajor && blackMajor == d.blackMajor && pawns == d.pawns &&
           whitePawns == d.whitePawns && blackPawns == d.blackPawns;
}

namespace {

// A log of the search, created empty; nothing is written when it cannot be created.
class TSearchLog {
public:
    explicit TSearchLog(const char* name) : m_path(platform::LogPath(name))
    {
        // Mode "w" empties the log of the previous search. On failure m_file stays null, and Line
        // and the destructor then do nothing, so a search runs without its log.
        m_file = std::fopen(m_path.c_str(), "w");
    }
    ~TSearchLog()
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    // A copy would hold the same FILE pointer, and the second destructor would close it again.
    TSearchLog(const TSearchLog&) = delete;
    TSearchLog& operator=(const TSearchLog&) = delete;

    void Line(const std::string& text)
    {
        if (m_file == nullptr)
            return;
        std::fputs((text + "\n").c_str(), m_file);
        // Flushed after each line, so the numbers found so far can be read from the file while the
        // walk is still running.
        std::fflush(m_file);
    }

private:
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
};

// QuickMode is on while the walk looks for problems that the engine forces into safe mode.
class TQuickModeForSearch {
public:
    // The setting belongs to the whole program, so its old value is kept for the destructor. That
    // puts it back on every way out of the search, including the exception for a bad pattern.
    explicit TQuickModeForSearch(bool bOn) : m_saved(engine_settings::QuickMode.load()), m_bOn(bOn)
    {
        if (bOn)
            engine_settings::QuickMode = true;
    }
    ~TQuickModeForSearch()
    {
        // Restored only when this object changed it. Otherwise a change made elsewhere during the
        // walk would be overwritten with the value from its start.
        if (m_bOn)
            engine_settings::QuickMode = m_saved;
    }
    TQuickModeForSearch(const TQuickModeForSearch&) = delete;
    TQuickModeForSearch& operator=(const TQuickModeForSearch&) = delete;

private:
    bool m_saved;
    bool m_bOn;
};

} // namespace

TProblemSearchResult RunProblemSearch(const std::map<std::int32_t, TChessProblem*>& problems,
                                      const std::wstring& searchText, const TProblemSearchCriteria& criteria,
                                      const TSearchProgress& progress, const TSearchReport& report,
                                      const THeuristicsTest& heuristicsTest, std::int32_t displayedNumber)
{
    const bool bHeuristics = criteria.heuristicMask != 0 || criteria.bForcedSafeModeOnly;
    // Refused before the logs are emptied and before the text is read, so the logs of the last
    // search survive; the caller finds the reason in errorText and an empty found list.
    if (bHeuristics && !heuristicsTest) {
        TProblemSearchResult refused;
        refused.errorText = L"Search by heuristics is not available here.";
        return refused;
    }
    const TQuickModeForSearch quickMode(criteria.bForcedSafeModeOnly);
    // Both logs start empty, also for a pattern refused below; the heuristics log is appended
    // problem by problem, so it shows where a long walk is.
    std::FILE* heuristicsLog = std::fopen(platform::LogPath(kSearchHeuristicsLog).c_str(), "w");
    // Opening with "w" has already emptied the file; it is closed at once because each later entry
    // opens it again to append.
    if (heuristicsLog != nullptr)
        std::fclose(heuristicsLog);
    TSearchLog problemsLog(kSearchProblemsLog);
    // A bad pattern or an overlong text throws from here, before any problem is visited.
    const TTextCriterion text = PrepareText(searchText, criteria);
    TProblemSearchResult result;
    // "Similar positions only" is noted at once; the other criteria are
    // described at the first problem visited, so a search over no problem
    // (or stopped before its first) names no criterion but that one.
    if (criteria.bSimilarOnly)
        result.descriptions = {DescribeCriteria(L"", TProblemSearchCriteria{.bSimilarOnly = true}).front()};
    bool bDescribed = false;
    // A set, because a problem found at one level matches the wider ones too and must be kept
    // once. Its ascending order is also what the binary searches in ChooseFoundProblem need.
    std::set<std::int32_t> found;
    bool bFoundAboveZero = false;
    // A FEN that finds nothing widens to similar placements, unless a heuristic is asked for.
    const int maxLevel = text.placement && criteria.heuristicMask == 0 ? text.placementMen / 5 + 1 : 0;
    // With 12 men the limit is 12 / 5 + 1 = 3, with 3 men it is 1. Each level walks the whole
    // collection again.
    for (int level = 0; level <= maxLevel; ++level) {
        std::size_t visited = 0;
        for (const auto& [number, problem] : problems) {
            // A false answer from progress stops the search, and what was found until then is
            // kept. The fraction starts again from 0 at each level; the size cannot be zero inside
            // the loop, so the division is sound.
            if (progress && !progress(double(visited) / double(problems.size()), found.size())) {
                result.bStopped = true;
                break;
            }
            if (!bDescribed) {
                result.descriptions = DescribeCriteria(searchText, criteria);
                bDescribed = true;
            }
            ++visited;
            // The plain tests come first, so the heuristics test runs only for problems that
            // passed all of them. A null entry still counts as visited, which keeps the progress
            // fraction right.
            if (problem == nullptr || !ProblemMatches(*problem, text, criteria, level))
                continue;
            std::string heuristicText;
            if (bHeuristics) {
                if (std::FILE* log = std::fopen(platform::LogPath(kSearchHeuristicsLog).c_str(), "a")) {
                    std::fprintf(log, "%d\n", number);
                    std::fclose(log);
                }
                // Reports only at the 1st, 11th, 21st and so on problem visited, and only if that
                // one got past the plain tests.
                if (report && visited % 10 == 1)
                    report(double(visited) / double(problems.size()), found.size());
                // The last argument is false only for the problem now displayed. No answer means
                // no match, while an empty text is a match with nothing to add to the log.
                const auto answer = heuristicsTest(*problem, criteria, number != displayedNumber);
                if (!answer)
                    continue;
                heuristicText = *answer;
            }
            problemsLog.Line(std::to_string(number));
            if (!heuristicText.empty())
                problemsLog.Line(heuristicText);
            // True for a number new to the set. A level above 0 is reached only when the exact one
            // found nothing, so one such number marks the whole result as similar positions.
            if (found.insert(number).second && level > 0)
                bFoundAboveZero = true;
        }
        // Exact matches end the search. Once widening has begun it runs through to the last level,
        // even if a nearer one has already found something. A stop must be tested here too, since
        // the break above leaves only the inner loop.
        if (result.bStopped || (level == 0 && !found.empty()) || !text.placement)
            break;
    }
    result.found.assign(found.begin(), found.end());
    result.onlySimilarState = bFoundAboveZero ? 1 : 0;
    return result;
}

std::optional<TFoundTarget> ChooseFoundProblem(TProblemSearchResult& result, std::int32_t displayedNumber,
                                               bool bFirst, bool bBackwards, bool bSimilarCommand)
{
    const auto& found = result.found;
    if (found.empty())
        return std::nullopt;
    const std::wstring count = std::to_wstring(found.size());
    // The first command after a search goes to the lowest number and sets the index to 0, whatever
    // is displayed; later commands go by the displayed number.
    if (bFirst) {
        result.currentIndex = 0;
        TFoundTarget target{found.front(), {}};
        target.statusText =
            (bSimilarCommand || result.onlySimilarState != 0)
                ? ByLanguage(L"Znalezione podobne problemy: ", L"Found similar problems: ", L"Знайдено схожі задачі: ")
                : ByLanguage(L"Znalezione problemy spełniające kryteria: ", L"Found problems that match criteria: ",
                             L"Знайдено задачі, що відповідають критеріям: ");
        target.statusText += count;
        // The key hint appears only when there is a second problem to go to.
        if (found.size() > 1)
            target.statusText += ByLanguage(L" (F3/Shift+F3 przechodzi do następnego/poprzedniego pasującego problemu)",
                                            L" (use F3/Shift+F3 to navigate to next/previous matching problem)",
                                            L" (F3/Shift+F3 переходить до наступної/попередньої відповідної задачі)");
        return target;
    }
    // The user may have moved to a problem outside the found ones. The target is still searched
    // from that number, but the index steps only when the displayed problem is itself a found one.
    const bool bDisplayedFound = std::binary_search(found.begin(), found.end(), displayedNumber);
    std::optional<std::int32_t> number;
    if (!bBackwards) {
        // The first found number above the displayed one. With 3, 7 and 12 found, 7 leads to 12
        // and so does 8; from 12 there is none.
        auto it = std::upper_bound(found.begin(), found.end(), displayedNumber);
        if (it != found.end())
            number = *it;
        // With 7 of 3, 7, 12 displayed and index 1, the index becomes 2 and the text says "Problem
        // 3 of 3". At the last entry the bound holds it in place.
        if (bDisplayedFound && result.currentIndex + 1 < found.size())
            ++result.currentIndex;
    } else {
        // lower_bound gives the first number not below the displayed one, so the entry before it
        // is the nearest smaller: 8 leads back to 7, and 7 to 3. At begin() there is nothing
        // before it, and prev must not be taken.
        auto it = std::lower_bound(found.begin(), found.end(), displayedNumber);
        if (it != found.begin())
            number = *std::prev(it);
        if (bDisplayedFound && result.currentIndex > 0)
            --result.currentIndex;
    }
    // There is no wrapping round: past either end the caller gets no target.
    if (!number)
        return std::nullopt;
    // The index counts from 0 and the text from 1, hence the added one.
    return TFoundTarget{*number, ByLanguage(L"Problem ", L"Problem ", L"Задача ") +
                                     std::to_wstring(result.currentIndex + 1) + ByLanguage(L" z ", L" of ", L" з ") +
                                     count +
                                     ByLanguage(L" spełniających kryteria", L" that match criteria",
                                                L", що відповідають критеріям")};
}

std::wstring NoProblemFoundText(const TProblemSearchResult& result)
{
    std::wstring text = ByLanguage(L"Nie znaleziono problemu spełniającego kryteria wyszukiwania",
                                   L"No problem found that matches search criteria",
                                   L"Не знайдено задачі, що відповідає критеріям пошуку");
    // After a blank line each description gets a line of its own. The list is empty when no
    // problem was visited and similar positions were not asked for; the headline then stands
    // alone.
    if (!result.descriptions.empty()) {
        text += L"\n\n";
        for (const auto& line : result.descriptions)
            text += line + L"\n";
    }
    return text;
}

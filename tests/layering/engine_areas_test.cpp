// The engine's areas include one way only, lowest first:
//   engine settings < search core (engine/search) < position predicates
//   (engine/heuristics/predicates) < heuristics and ordering < forcedmate
//   < runner < the precalculation and the text-move reader.
// A lower area calls up only through a hook it declares and the higher one
// fills in. The records the search context holds by value are declared in
// small state headers of the lowest area that writes them; any area may
// include those, and they include nothing of the engine. The access header
// beside each, through which the record is written, counts with its area: a
// lower area that includes it points up. The includes that still point up are listed
// in engine_upward_includes.h, each with its reason; a new one fails, and so
// does a listed one that is gone (the list only shrinks).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine_upward_includes.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";

// The headers of the records the search context holds by value.
const std::set<std::string> kContextRecordHeaders = {
    "engine/search/analysis_log_state.h",
    "engine/search/progress_report_state.h",
    "engine/search/hand_over_state.h",
    "engine/search/sub_search_nesting_state.h",
    "engine/search/solve_flags_state.h",
    "engine/search/ply_moves_state.h",
    "engine/heuristics/selection/heuristic_choice_record.h",
    "engine/heuristics/mobility/immobility_state.h",
    "engine/heuristics/sea_snake/sea_snake_state.h",
    "engine/heuristics/selection/automatic_choice_state.h",
    "engine/ordering/preevaluation/preevaluation_state.h",
    "engine/search/forced_mate_state.h",
    "engine/search/heuristic_parameters_state.h",
    "engine/search/pinned_rook_try_state.h",
    "engine/search/quicker_mate_state.h",
    "engine/search/single_queen_mate_state.h",
    "engine/search/unblock_state.h",
    "engine/search/context/position_stacks_state.h",
    "engine/search/context/run_binding_state.h",
    "engine/search/context/found_keys_state.h",
    "engine/search/context/scheduler_levels_state.h",
    "engine/search/context/heuristic_choice_list_state.h",
    "engine/search/context/pause_state.h",
};

// The records that keep their fields private and carry their writing
// operations as members: the compiler guards them, and they have no access header.
const std::set<std::string> kRecordsWithMemberOperations = {
    "engine/search/analysis_log_state.h",
    "engine/search/progress_report_state.h",
    "engine/search/hand_over_state.h",
    "engine/search/sub_search_nesting_state.h",
    "engine/search/solve_flags_state.h",
    "engine/search/ply_moves_state.h",
    "engine/heuristics/selection/automatic_choice_state.h",
    "engine/heuristics/sea_snake/sea_snake_state.h",
    "engine/search/heuristic_parameters_state.h",
    "engine/search/quicker_mate_state.h",
    "engine/search/single_queen_mate_state.h",
    "engine/search/unblock_state.h",
    "engine/search/forced_mate_state.h",
    "engine/ordering/preevaluation/preevaluation_state.h",
    "engine/heuristics/mobility/immobility_state.h",
    "engine/search/pinned_rook_try_state.h",
    "engine/search/context/position_stacks_state.h",
    "engine/search/context/run_binding_state.h",
    "engine/search/context/found_keys_state.h",
    "engine/search/context/scheduler_levels_state.h",
    "engine/search/context/heuristic_choice_list_state.h",
    "engine/search/context/pause_state.h",
};

// The header beside a record header that declares the operations writing it
// ("x_state.h" -> "x_state_access.h"): it counts with its record.
bool IsRecordAccessHeader(const std::string& header)
{
    const std::string suffix = "_access.h";
    return header.size() > suffix.size() && header.compare(header.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           kContextRecordHeaders.count(header.substr(0, header.size() - suffix.size()) + ".h") != 0;
}

struct TArea {
    const char* name;
    int rank;
};

// The area of a file under src/engine (relative to src/), or none.
std::optional<TArea> EngineAreaOf(const std::string& file)
{
    static const std::vector<std::pair<std::string, TArea>> prefixes = {
        {"engine/engine_settings.", {"settings", 0}},
        {"engine/search/", {"search", 1}},
        {"engine/heuristics/predicates/", {"predicates", 2}},
        {"engine/heuristics/", {"heuristics", 3}},
        {"engine/ordering/", {"ordering", 3}},
        {"engine/forcedmate/", {"forcedmate", 4}},
        {"engine/runner/", {"runner", 5}},
        {"engine/precalc/", {"precalc", 6}},
        {"engine/moves_from_text.", {"moves_from_text", 6}},
        {"engine/shell/", {"shell", 7}},
    };
    for (const auto& [prefix, area] : prefixes)
        if (file.rfind(prefix, 0) == 0)
            return area;
    return std::nullopt;
}

struct TEngineInclude {
    std::string file; // relative to src/
    int line = 0;
    std::string target; // relative to src/
};

// The quoted includes of the engine's files that name another engine file,
// with includes beside the file made relative to src/.
std::vector<TEngineInclude> ReadEngineIncludes()
{
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<TEngineInclude> includes;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "engine")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string file = fs::relative(entry.path(), kSourceDir).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch match;
            if (!std::regex_search(text, match, includeLine))
                continue;
            std::string target = match[1].str();
            if (target.rfind("engine/", 0) != 0) {
                const fs::path beside = entry.path().parent_path() / target;
                if (!fs::exists(beside))
                    continue;
                target = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(kSourceDir)).generic_string();
            }
            includes.push_back({file, number, target});
        }
    }
    std::sort(includes.begin(), includes.end(), [](const TEngineInclude& a, const TEngineInclude& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return includes;
}

// Whether the include points to a higher area. A record header never does:
// any area reads a record. An access header does when a lower area includes
// it: a record is written only by its own area and those above it.
bool PointsUp(const std::string& file, const std::string& target)
{
    if (kContextRecordHeaders.count(target))
        return false;
    const auto from = EngineAreaOf(file);
    const auto to = EngineAreaOf(target);
    return from && to && to->rank > from->rank;
}

bool IsListed(const std::string& file, const std::string& target)
{
    for (const TUpwardInclude& allowed : kUpwardIncludes)
        if (file == allowed.file && target == allowed.target)
            return true;
    return false;
}

TEST(EngineAreas, EveryEngineFileLiesInAnArea)
{
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "engine")) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
            EXPECT_TRUE(EngineAreaOf(fs::relative(entry.path(), kSourceDir).generic_string()))
                << entry.path() << " lies in no engine area";
        }
    }
}

TEST(EngineAreas, NoAreaIncludesAHigherOneBeyondTheList)
{
    const std::vector<TEngineInclude> includes = ReadEngineIncludes();
    ASSERT_GT(includes.size(), 1000u) << "no engine sources read under " << kSourceDir;
    for (const TEngineInclude& include : includes)
        if (PointsUp(include.file, include.target) && !IsListed(include.file, include.target))
            ADD_FAILURE() << "src/" << include.file << ":" << include.line << " (" << EngineAreaOf(include.file)->name
                          << ") includes the higher area " << EngineAreaOf(include.target)->name << ": \""
                          << include.target << "\"; "
                          << (IsRecordAccessHeader(include.target)
                                  ? "a record is written by its own area and those above: move the record down to the lowest "
                                    "area that writes it, or ask the write through a hook the lower area declares"
                                  : "call it through a hook the lower area declares");
}

TEST(EngineAreas, EveryListedUpwardIncludeStillExistsAndHasAReason)
{
    const std::vector<TEngineInclude> includes = ReadEngineIncludes();
    for (const TUpwardInclude& allowed : kUpwardIncludes) {
        EXPECT_TRUE(std::string(allowed.reason).size() > 10) << allowed.file << " -> " << allowed.target;
        EXPECT_TRUE(PointsUp(allowed.file, allowed.target))
            << allowed.file << " -> " << allowed.target << " does not point up: take it off the list";
        const bool bFound = std::any_of(includes.begin(), includes.end(), [&](const TEngineInclude& include) {
            return include.file == allowed.file && include.target == allowed.target;
        });
        EXPECT_TRUE(bFound) << allowed.file << " no longer includes " << allowed.target << ": take it off the list";
    }
}

TEST(EngineAreas, RecordHeadersIncludeNothingOfTheEngine)
{
    const std::vector<TEngineInclude> includes = ReadEngineIncludes();
    for (const std::string& header : kContextRecordHeaders) {
        ASSERT_TRUE(fs::exists(kSourceDir / header)) << header;
        for (const TEngineInclude& include : includes)
            if (include.file == header) {
                EXPECT_TRUE(kContextRecordHeaders.count(include.target))
                    << header << " includes " << include.target << ", which is no record header";
            }
    }
}

TEST(EngineAreas, RecordAccessHeadersIncludeOnlyTheirRecord)
{
    const std::vector<TEngineInclude> includes = ReadEngineIncludes();
    int headers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "engine")) {
        const std::string header = fs::relative(entry.path(), kSourceDir).generic_string();
        if (!IsRecordAccessHeader(header))
            continue;
        ++headers;
        const std::string record = header.substr(0, header.size() - std::string("_access.h").size()) + ".h";
        for (const TEngineInclude& include : includes)
            if (include.file == header) {
                EXPECT_EQ(include.target, record) << header << " includes " << include.target << ", not its record header";
            }
    }
    // Every record header but the heuristic choice record's (whose records the context keeps in a vector).
    const int records = static_cast<int>(kContextRecordHeaders.size()) - 1;
    EXPECT_EQ(headers, records - static_cast<int>(kRecordsWithMemberOperations.size()))
        << "one access header per record of the search context whose fields are public";
    for (const std::string& record : kRecordsWithMemberOperations) {
        EXPECT_EQ(kContextRecordHeaders.count(record), 1u) << record;
        const std::string access = record.substr(0, record.size() - std::string(".h").size()) + "_access.h";
        EXPECT_FALSE(fs::exists(kSourceDir / access)) << access << " beside a record that writes itself";
    }
}

TEST(EngineAreas, TheAreaRuleSeesTheDirection)
{
    struct TCase {
        const char* file;
        const char* target;
        bool bUp;
    };
    const TCase cases[] = {
        {"engine/search/nodes/black_node.cpp", "engine/heuristics/verdict/verdict.h", true},
        {"engine/search/nodes/black_node.cpp", "engine/heuristics/predicates/king_zone_counters.h", true},
        {"engine/heuristics/predicates/x.cpp", "engine/heuristics/verdict/verdict.h", true},
        {"engine/ordering/x.cpp", "engine/forcedmate/threat_moves.h", true},
        {"engine/forcedmate/x.cpp", "engine/runner/scheduler_level.h", true},
        {"engine/search/x.cpp", "engine/engine_settings.h", false},
        {"engine/heuristics/x.cpp", "engine/ordering/black_replies/black_reply_ordering.h", false},
        {"engine/ordering/x.cpp", "engine/heuristics/verdict/verdict.h", false},
        {"engine/runner/x.cpp", "engine/search/nodes/white_node.h", false},
        {"engine/search/search_context.h", "engine/heuristics/sea_snake/sea_snake_state.h", false},
        {"engine/precalc/x.cpp", "engine/runner/engine_entry.h", false},
        {"engine/search/nodes/white_node_steps.cpp", "engine/runner/scheduler_level.h", true},
        {"engine/search/copy_solve.cpp", "engine/runner/solve_entry.h", true},
        {"engine/runner/solve_entry.cpp", "engine/search/nodes/root_services.h", false},
        {"engine/forcedmate/search_protocol.cpp", "engine/forcedmate/branch_ids.h", false},
        {"engine/search/x.cpp", "engine/heuristics/sea_snake/sea_snake_state.h", false},
        {"engine/search/x.cpp", "engine/heuristics/sea_snake/sea_snake_state_access.h", true},
        {"engine/heuristics/predicates/x.cpp", "engine/heuristics/selection/automatic_choice_state_access.h", true},
        {"engine/heuristics/x.cpp", "engine/search/unblock_state_access.h", false},
        {"engine/forcedmate/x.cpp", "engine/search/forced_mate_state_access.h", false},
        {"engine/ordering/x.cpp", "engine/heuristics/mobility/immobility_state_access.h", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PointsUp(c.file, c.target), c.bUp) << c.file << " -> " << c.target;
}

} // namespace

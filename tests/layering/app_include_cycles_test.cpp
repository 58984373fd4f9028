// The shell's units include one another without a cycle. A unit is a header
// and its source (app/x.h and app/x.cpp count as one unit app/x); unit A leans
// on unit B when a file of A includes the header of B. No two units of src/app
// may reach each other through such includes; a failure names the units of
// each cycle and the includes inside it. scripts/include_cycle --area app
// prints the same measure. The solve threads reach neither one another nor
// solve control through includes: they see solve control only through
// app/solve_thread_services.h and the request they run for. That no call runs
// back up without an include is checked on the archive
// (scripts/app_call_cycles).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";

// The quoted includes of each file, by the file's path relative to src/.
using TFileIncludes = std::map<std::string, std::vector<std::string>>;

std::string UnitOf(const std::string& file)
{
    return fs::path(file).replace_extension().generic_string();
}

TFileIncludes ReadAreaIncludes(const std::string& area)
{
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    TFileIncludes includes;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / area)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string file = fs::relative(entry.path(), kSourceDir).generic_string();
        auto& targets = includes[file];
        std::ifstream in(entry.path());
        std::string text;
        while (std::getline(in, text)) {
            std::smatch match;
            if (!std::regex_search(text, match, includeLine))
                continue;
            std::string target = match[1].str();
            if (target.rfind(area + "/", 0) != 0) {
                // An include written beside the file.
                const fs::path beside = (fs::path(file).parent_path() / target).lexically_normal();
                if (!fs::exists(kSourceDir / beside))
                    continue;
                target = beside.generic_string();
            }
            targets.push_back(target);
        }
    }
    return includes;
}

// A cycle: its units, and the includes inside it as "file -> header".
struct TIncludeCycle {
    std::vector<std::string> units;
    std::vector<std::string> includes;
};

// The strongly connected components of more than one unit of the include graph.
std::vector<TIncludeCycle> FindIncludeCycles(const TFileIncludes& files)
{
    std::set<std::string> units;
    for (const auto& [file, targets] : files)
        units.insert(UnitOf(file));
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [file, targets] : files)
        for (const std::string& target : targets) {
            const std::string to = UnitOf(target);
            if (units.count(to) != 0 && to != UnitOf(file))
                edges[UnitOf(file)].insert(to);
        }

    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> components;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (index.count(w) == 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w) != 0) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] == index[v]) {
            std::vector<std::string> component;
            std::string w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                component.push_back(w);
            } while (w != v);
            components.push_back(std::move(component));
        }
    };
    for (const std::string& unit : units)
        if (index.count(unit) == 0)
            visit(unit);

    std::vector<TIncludeCycle> cycles;
    for (auto& component : components) {
        if (component.size() < 2)
            continue;
        std::sort(component.begin(), component.end());
        const std::set<std::string> inside(component.begin(), component.end());
        TIncludeCycle cycle{component, {}};
        for (const auto& [file, targets] : files)
            for (const std::string& target : targets)
                if (inside.count(UnitOf(file)) != 0 && inside.count(UnitOf(target)) != 0 &&
                    UnitOf(file) != UnitOf(target))
                    cycle.includes.push_back(file + " -> " + target);
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

std::string Describe(const std::vector<TIncludeCycle>& cycles)
{
    std::string text;
    for (const TIncludeCycle& cycle : cycles) {
        text += std::to_string(cycle.units.size()) + " units in a cycle:";
        for (const std::string& unit : cycle.units)
            text += " " + unit;
        text += "\n";
        for (const std::string& include : cycle.includes)
            text += "    " + include + "\n";
    }
    return text;
}

TEST(AppIncludeCycles, FinderReportsEveryCycleAndOnlyCycles)
{
    const TFileIncludes files = {
        {"app/a.h", {}},
        {"app/a.cpp", {"app/a.h", "app/b.h"}},
        {"app/b.h", {}},
        {"app/b.cpp", {"app/b.h", "app/c.h"}},
        {"app/c.h", {"app/a.h"}},
        {"app/d.h", {"app/a.h"}},
        {"app/e.cpp", {"app/f.h"}},
        {"app/f.h", {"board/chessboard.h"}},
        {"app/f.cpp", {"app/f.h", "app/d.h"}},
    };
    const auto cycles = FindIncludeCycles(files);
    ASSERT_EQ(cycles.size(), 1u) << Describe(cycles);
    EXPECT_EQ(cycles[0].units, (std::vector<std::string>{"app/a", "app/b", "app/c"}));
    EXPECT_EQ(cycles[0].includes,
              (std::vector<std::string>{"app/a.cpp -> app/b.h", "app/b.cpp -> app/c.h", "app/c.h -> app/a.h"}));
}

TEST(AppIncludeCycles, ShellUnitsIncludeOneAnotherWithoutCycle)
{
    const TFileIncludes files = ReadAreaIncludes("app");
    ASSERT_GT(files.size(), 100u) << "src/app was not read";
    const auto cycles = FindIncludeCycles(files);
    EXPECT_TRUE(cycles.empty()) << Describe(cycles);
}

// The solve threads' units and what a thread must not reach through its
// includes: another thread, solve control, which starts the threads, and the
// regression run, which drives solve control.
const std::set<std::string> kSolveThreadUnits = {"app/defence_search_thread", "app/free_play_thread",
                                                 "app/solve_from_position", "app/solve_thread"};
const std::set<std::string> kAboveTheThreads = {"app/regression_run", "app/solve_control"};

// The units a unit reaches through its files' includes, itself left out; a
// reached unit's own source counts as well as its header ("a file of A
// includes the header of B" makes B's includes A's).
std::set<std::string> ReachedUnits(const TFileIncludes& files, const std::string& unit)
{
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [file, targets] : files)
        for (const std::string& target : targets)
            edges[UnitOf(file)].insert(UnitOf(target));
    std::set<std::string> reached;
    std::vector<std::string> todo = {unit};
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        for (const std::string& to : edges[next])
            if (to != unit && reached.insert(to).second)
                todo.push_back(to);
    }
    return reached;
}

TEST(AppSolveThreads, FinderFollowsIncludesThroughOtherUnits)
{
    const TFileIncludes files = {
        {"app/t.cpp", {"app/t.h", "app/s.h"}},
        {"app/s.h", {}},
        {"app/s.cpp", {"app/s.h", "app/c.h"}},
        {"app/c.h", {}},
        {"app/u.cpp", {"app/t.h"}},
    };
    EXPECT_EQ(ReachedUnits(files, "app/t"), (std::set<std::string>{"app/c", "app/s"}));
    EXPECT_EQ(ReachedUnits(files, "app/u"), (std::set<std::string>{"app/t", "app/s", "app/c"}));
}

TEST(AppSolveThreads, ThreadsReachNoOtherThreadNorSolveControl)
{
    const TFileIncludes files = ReadAreaIncludes("app");
    ASSERT_GT(files.size(), 100u) << "src/app was not read";
    for (const std::string& thread : kSolveThreadUnits) {
        ASSERT_NE(files.count(thread + ".cpp"), 0u) << thread << " is gone: the list of threads is stale";
        const std::set<std::string> reached = ReachedUnits(files, thread);
        EXPECT_NE(reached.count("app/solve_thread_services"), 0u) << thread << " does not see its interface";
        for (const std::string& unit : reached)
            EXPECT_TRUE(kSolveThreadUnits.count(unit) == 0 && kAboveTheThreads.count(unit) == 0)
                << thread << " reaches " << unit << " through its includes";
    }
}

} // namespace

// Every free function name under src/ is defined in one source file: a query
// has one home, called from everywhere, and helpers that answer different
// questions have names that say which. scripts/duplicate-definitions lists
// the names defined in two or more files; the few listed below are one
// function each in the sense that matters, and say why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRepository = fs::path(TQ_SOURCE_DIR);

// Names that may stand in two source files, with the reason.
const std::map<std::string, std::string> kAllowed = {
    {"FindMateFFMForIsMateDoubtful",
     "explicit specialisations of one node template, each beside the node members it runs"},
    {"NoteProbe", "one counting hook: the counting build's body, and the empty inline every other build compiles"},
    {"NoteStore", "one counting hook: the counting build's body, and the empty inline every other build compiles"},
    {"WriteSlotVariant",
     "one overload per kind of worker slot, chosen by the shared multithreading-level driver template"},
};

// A name for a scratch file or folder that no other test run picks.
fs::path ScratchPath(const std::string& tag)
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() / ("tq_" + tag + "_" + std::to_string(ticks));
}

struct TListing {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs the script on the folders (relative to the repository, or absolute)
// and returns what it printed.
TListing RunScript(const std::string& folders)
{
    const fs::path out = ScratchPath("duplicate_definitions.txt");
    const std::string command = "\"" + (kRepository / "scripts" / "duplicate-definitions").string() + "\" " + folders +
                                " > \"" + out.string() + "\" 2>&1";
    TListing listing;
    const int status = std::system(command.c_str());
    listing.exitCode = status == -1 ? -1 : (status >> 8) & 0xFF;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        listing.lines.push_back(line);
    in.close();
    std::error_code ec;
    fs::remove(out, ec);
    return listing;
}

// The duplicated names of a listing (every line but the closing count).
std::map<std::string, std::string> DuplicatedNames(const TListing& listing)
{
    std::map<std::string, std::string> names;
    for (const std::string& line : listing.lines) {
        std::istringstream words(line);
        int files = 0;
        std::string name;
        if (!(words >> files >> name) || name == "names")
            continue;
        names[name] = line;
    }
    return names;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(OneHomePerQuery, NoNameIsDefinedInTwoSourceFilesBeyondTheList)
{
    const TListing listing = RunScript("src");
    ASSERT_EQ(listing.exitCode, 0) << "scripts/duplicate-definitions did not run (scripts/install-deps installs "
                                      "universal-ctags):\n"
                                   << Joined(listing.lines);
    for (const auto& [name, line] : DuplicatedNames(listing))
        EXPECT_TRUE(kAllowed.contains(name))
            << name << " is defined in more than one source file: " << line
            << "\nCall the one home of the query, or name each helper for what it answers.";
}

TEST(OneHomePerQuery, EveryListedNameIsStillDefinedTwice)
{
    const TListing listing = RunScript("src");
    ASSERT_EQ(listing.exitCode, 0) << Joined(listing.lines);
    const auto names = DuplicatedNames(listing);
    for (const auto& [name, reason] : kAllowed) {
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_TRUE(names.contains(name)) << name << " has one definition now: take it off the list";
    }
}

// The script sees a free function defined in two files, static or in an
// anonymous namespace, and passes over members, declarations and a name
// defined twice in one file.
TEST(OneHomePerQuery, TheScriptSeesADuplicateAndNothingElse)
{
    const fs::path folder = ScratchPath("one_home");
    fs::create_directories(folder);
    std::ofstream(folder / "a.cpp") << "namespace {\nint Twice(int v) { return 2 * v; }\n}\n"
                                       "struct TCounter { int Next() { return ++n; } int n = 0; };\n"
                                       "int Once(int v);\n"
                                       "int Overload(int v) { return v; }\nint Overload(long v) { return 1; }\n";
    std::ofstream(folder / "b.cpp") << "static int Twice(int v) { return v + v; }\n"
                                       "struct TOther { int Next() { return 0; } };\n"
                                       "int Once(int v) { return v; }\n";
    const TListing listing = RunScript("\"" + folder.string() + "\"");
    std::error_code ec;
    fs::remove_all(folder, ec);
    ASSERT_EQ(listing.exitCode, 0) << Joined(listing.lines);
    const auto names = DuplicatedNames(listing);
    EXPECT_EQ(names.size(), 1u) << Joined(listing.lines);
    EXPECT_TRUE(names.contains("Twice")) << Joined(listing.lines);
}

} // namespace

// The layers of src/ include one way only:
//   platform < board < registers < problems < engine, tablebase beside engine < app.
// Engine and tablebase include neither each other. Toolkit headers belong to the
// shell, POSIX and Linux headers to the platform layer. Every #include line under
// src/ is read; a failure names the file and the line. No layer defines a
// member of a class that a lower layer defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// TQ_SOURCE_DIR is not defined here: the build has to pass it in as the path of the source tree.
// Files are reported relative to this folder, so their first path part is the layer name that
// kLayerRank is keyed by.
const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";

// The rank of each layer; engine and tablebase share one.
const std::map<std::string, int> kLayerRank = {
    {"platform", 0}, {"board", 1}, {"registers", 2}, {"problems", 3}, {"engine", 4}, {"tablebase", 4}, {"app", 5},
};

// System headers that only the platform layer may include.
const std::regex kPlatformOnlyHeader(
    R"(^(unistd\.h|sys/.*|pthread\.h|sched\.h|signal\.h|fcntl\.h|dirent\.h|dlfcn\.h|poll\.h|termios\.h|pwd\.h|)"
    R"(grp\.h|spawn\.h|netinet/.*|arpa/.*|netdb\.h|semaphore\.h|syslog\.h|linux/.*)$)");

// An aggregate filled by position, both in ReadIncludes and in the case table at the end of the
// file, so the order of the fields matters.
struct TInclude {
    std::string file; // relative to src/
    int line = 0;
    // The text between the delimiters as written, not resolved to a file: a header named without a
    // folder stays that way.
    std::string target;
    // Selects the rules in Fault: a quoted include is judged by layer rank, one in angle brackets
    // only by the system and toolkit header rules.
    bool bQuoted = false;
};

// The part before the first slash: "engine/search/x.h" gives "engine". A path without a slash
// gives an empty string, which is no key of kLayerRank, so callers looking it up find no layer.
std::string TopFolder(const std::string& relative)
{
    const auto slash = relative.find('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::vector<TInclude> ReadIncludes()
{
    // Group 1 is the opening delimiter, from which bQuoted is set, and group 2 the path. The
    // anchor at the line start lets only blanks stand before the #, so an include behind // is not
    // read.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<TInclude> includes;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch match;
            if (std::regex_search(text, match, includeLine))
                includes.push_back({fs::relative(entry.path(), kSourceDir).generic_string(), number, match[2].str(),
                                    match[1].str() == "\""});
        }
    }
    // Directory iteration comes in no specified order; sorting by file and line makes failures
    // appear in the same order on every run.
    std::sort(includes.begin(), includes.end(),
              [](const TInclude& a, const TInclude& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
    return includes;
}

// What is wrong with one include, or nothing.
std::optional<std::string> Fault(const TInclude& include)
{
    const std::string fromLayer = TopFolder(include.file);
    const auto from = kLayerRank.find(fromLayer);
    // A file directly under src/ has an empty top folder and ends up here too, so each of its
    // includes is reported, whatever the target.
    if (from == kLayerRank.end())
        return std::string("lies in no layer folder");
    if (!include.bQuoted) {
        // rfind with start position 0 can only match at the beginning, so this is a prefix test.
        if (include.target.rfind("wx/", 0) == 0 && fromLayer != "app")
            return "includes the toolkit header <" + include.target + "> below the shell";
        if (std::regex_match(include.target, kPlatformOnlyHeader) && fromLayer != "platform")
            return "includes the system header <" + include.target + "> outside src/platform";
        return std::nullopt;
    }
    const std::string toLayer = TopFolder(include.target);
    const auto to = kLayerRank.find(toLayer);
    if (to == kLayerRank.end())
        return std::nullopt; // a header beside the file, or the shell's resources
    // The ranks decide: board/pins.cpp (1) including an engine header (4) is reported, while
    // engine/x.cpp (4) including board/chessboard.h (1) passes.
    if (to->second > from->second)
        return "(" + fromLayer + ") includes the higher layer " + toLayer + ": \"" + include.target + "\"";
    // Equal rank alone is no fault, since a layer may include itself; the names must differ too,
    // which in the table is possible only between engine and tablebase.
    if (to->second == from->second && toLayer != fromLayer)
        return "(" + fromLayer + ") includes " + toLayer + ", which stands beside it: \"" + include.target + "\"";
    return std::nullopt;
}

TEST(Layering, NoLayerIncludesAHigherOne)
{
    const std::vector<TInclude> includes = ReadIncludes();
    // An empty list would let the loop below pass without having checked anything, so a minimum
    // count is asserted first.
    ASSERT_GT(includes.size(), 100u) << "no sources read under " << kSourceDir;
    for (const TInclude& include : includes)
        if (const auto fault = Fault(include))
            ADD_FAILURE() << "src/" << include.file << ":" << include.line << " " << *fault;
}

// The shell reaches the engine through the few headers of engine/shell, made
// for it, and through no other engine header.
TEST(Layering, TheShellIncludesOnlyTheEnginesShellHeaders)
{
    // The limit is on distinct headers, not on include lines: an eleventh different engine header
    // under src/app fails the test even if it lies in engine/shell/.
    constexpr std::size_t kMostShellHeaders = 10;
    const std::vector<TInclude> includes = ReadIncludes();
    std::vector<std::string> used;
    for (const TInclude& include : includes) {
        if (!include.bQuoted || TopFolder(include.file) != "app" || TopFolder(include.target) != "engine")
            continue;
        EXPECT_EQ(include.target.rfind("engine/shell/", 0), 0u)
            << "src/" << include.file << ":" << include.line << " includes \"" << include.target
            << "\": the shell reaches the engine through engine/shell/";
        // A header included by many shell files is counted once. One that failed the prefix check
        // above is counted as well, because EXPECT_EQ does not leave the loop.
        if (std::find(used.begin(), used.end(), include.target) == used.end())
            used.push_back(include.target);
    }
    EXPECT_GT(used.size(), 0u) << "no engine include read under src/app";
    EXPECT_LE(used.size(), kMostShellHeaders);
}

// The quoted includes of a test source, and of the test support headers it
// includes, one level after another.
std::vector<std::string> TestIncludesOf(const fs::path& file)
{
    // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string, hence the "re" delimiter.
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const fs::path testsDir = fs::path(TQ_SOURCE_DIR) / "tests";
    std::vector<std::string> found;
    std::vector<fs::path> pending{file};
    std::vector<fs::path> seen;
    while (!pending.empty()) {
        const fs::path next = pending.back();
        pending.pop_back();
        // Headers that include each other would otherwise keep the loop running forever; a header
        // reached by two ways is read once.
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            continue;
        seen.push_back(next);
        std::ifstream in(next);
        std::string text;
        while (std::getline(in, text)) {
            std::smatch match;
            if (!std::regex_search(text, match, includeLine))
                continue;
            const std::string target = match[1].str();
            // Recorded before any lookup, so a target that is found neither beside the file nor
            // under tests/ is still returned, though not followed. The list may hold duplicates.
            found.push_back(target);
            const fs::path beside = next.parent_path() / target;
            // The including file's own folder is tried before tests/, as the compiler does for
            // quoted includes.
            if (fs::exists(beside))
                pending.push_back(beside);
            else if (fs::exists(testsDir / target))
                pending.push_back(testsDir / target);
        }
    }
    return found;
}

TEST(Layering, BoardAndRegisterTestsUseNoHigherLayer)
{
    const fs::path testsDir = fs::path(TQ_SOURCE_DIR) / "tests";
    for (const std::string area : {"board", "registers"}) {
        const int rank = kLayerRank.at(area);
        for (const auto& entry : fs::recursive_directory_iterator(testsDir / area)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp")
                continue;
            for (const std::string& target : TestIncludesOf(entry.path())) {
                // Targets whose top folder is no layer, such as a support header named without a
                // folder, pass here; what they include is already in the list, so a higher layer
                // reached through them is still seen.
                const auto to = kLayerRank.find(TopFolder(target));
                if (to != kLayerRank.end() && to->second > rank)
                    ADD_FAILURE() << fs::relative(entry.path(), testsDir).generic_string() << " uses \"" << target
                                  << "\" above the " << area << " layer";
            }
        }
    }
}

// The source files under src/, as paths relative to it.
std::vector<std::string> SourceFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(fs::relative(entry.path(), kSourceDir).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The class a line defines (not merely declares): "class TName {" or
// "struct TName : base", not "class TName;".
std::optional<std::string> ClassDefinedBy(const std::string& line)
{
    // The whole line must match. After the name only "final", a base list, an opening brace or the
    // line end may follow, so the semicolon of a forward declaration rules it out, as does a
    // leading "friend". The line end is allowed because the brace may stand on the next line.
    static const std::regex classLine(R"(^\s*(?:class|struct)\s+(T\w+)\b(?:\s+final)?\s*(?:[:{].*)?$)");
    std::smatch match;
    if (!std::regex_match(line, match, classLine))
        return std::nullopt;
    return match[1].str();
}

// The class whose member a line starts to define outside the class body: a
// definition begins in the first column ("void TName::Member(" or
// "TName::TName("); calls and uses inside function bodies are indented.
std::optional<std::string> MemberClassDefinedBy(const std::string& line)
{
    // The optional first part takes the return type: in "void TChessProblem::AddFoundKeyMove(" it
    // matches "void " and group 1 is TChessProblem. Constructors and destructors match without it.
    // It admits no parenthesis, so a class named in a parameter list is not taken for the owner,
    // and it cannot begin with a blank or a slash, which leaves out indented calls and comments.
    static const std::regex memberLine(R"(^(?:[A-Za-z_][\w:<>,\*& ]*?[ \*&])?(T\w+)::~?\w+\s*\()");
    std::smatch match;
    if (!std::regex_search(line, match, memberLine))
        return std::nullopt;
    return match[1].str();
}

TEST(Layering, NoLayerDefinesMembersOfALowerLayersClass)
{
    const std::vector<std::string> files = SourceFiles();
    // Filled completely before any member is judged, since a definition may be read before the
    // file that holds its class. A class name maps to a list because several layers may define a
    // class of the same name.
    std::map<std::string, std::vector<std::string>> layersOfClass;
    for (const std::string& file : files) {
        std::ifstream in(kSourceDir / file);
        std::string text;
        while (std::getline(in, text))
            if (const auto name = ClassDefinedBy(text))
                layersOfClass[*name].push_back(TopFolder(file));
    }
    // Two classes that must be found show that the class pattern still reads the sources; with an
    // empty map the second pass would skip every member.
    ASSERT_TRUE(layersOfClass.count("TChessboard") && layersOfClass.count("TChessProblem"));
    for (const std::string& file : files) {
        const std::string layer = TopFolder(file);
        const auto rank = kLayerRank.find(layer);
        if (rank == kLayerRank.end())
            continue;
        std::ifstream in(kSourceDir / file);
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            const auto name = MemberClassDefinedBy(text);
            if (!name || !layersOfClass.count(*name))
                continue;
            const std::vector<std::string>& owners = layersOfClass.at(*name);
            // When the file's own layer defines a class of this name, the member is taken to
            // belong to that one, even if a lower layer has a namesake.
            if (std::find(owners.begin(), owners.end(), layer) != owners.end())
                continue;
            for (const std::string& owner : owners)
                if (kLayerRank.count(owner) && kLayerRank.at(owner) < rank->second) {
                    ADD_FAILURE() << "src/" << file << ":" << number << " (" << layer << ") defines a member of "
                                  << *name << ", a class of the lower layer " << owner;
                    // One failure per line is enough, even when several lower layers define the
                    // class.
                    break;
                }
        }
    }
}

TEST(Layering, TheMemberRuleReadsDefinitionsOnly)
{
    // value_or turns a missing match into an ordinary comparison failure instead of reading an
    // empty optional.
    EXPECT_EQ(ClassDefinedBy("class TChessProblem {").value_or(""), "TChessProblem");
    EXPECT_EQ(ClassDefinedBy("struct TMoveVector : std::vector<TMove> {").value_or(""), "TMoveVector");
    EXPECT_EQ(ClassDefinedBy("class TChessboard final").value_or(""), "TChessboard");
    EXPECT_FALSE(ClassDefinedBy("class TChessProblem;"));
    EXPECT_FALSE(ClassDefinedBy("    friend class TChessProblem;"));

    EXPECT_EQ(MemberClassDefinedBy("void TChessProblem::AddFoundKeyMove(const TMove& move)").value_or(""),
              "TChessProblem");
    // The parameter list stays open on this line: the pattern stops at the opening parenthesis, so
    // definitions that run over several lines are seen.
    EXPECT_EQ(MemberClassDefinedBy("TMoveVector TChessProblem::RunSolver(std::uint64_t* elapsed,").value_or(""),
              "TChessProblem");
    EXPECT_EQ(MemberClassDefinedBy("bool TChessboard::IsFoo() const { return true; }").value_or(""), "TChessboard");
    EXPECT_EQ(MemberClassDefinedBy("TChessboard::~TChessboard()").value_or(""), "TChessboard");
    EXPECT_FALSE(MemberClassDefinedBy("    TChessProblem::ApplyHeuristicOptions(problem, &position);"));
    EXPECT_FALSE(MemberClassDefinedBy("    char fen[TChessboard::kFENBufferSize] = {};"));
    EXPECT_FALSE(MemberClassDefinedBy("// TChessProblem::RunSolver (elapsed, bAnswerFromRecord,"));
    EXPECT_FALSE(MemberClassDefinedBy("void Helper(const TChessProblem& problem);"));
}

TEST(Layering, TheRuleSeesEveryKindOfFault)
{
    struct TCase {
        TInclude include;
        bool bFault;
    };
    // Fault works on the strings alone, so these files need not exist. The shell including
    // engine/runner/solve_entry.h is no fault here, because the limit to engine/shell/ is checked
    // by a test of its own.
    const TCase cases[] = {
        {{"board/pins.cpp", 1, "engine/search/search_context.h", true}, true},
        {{"registers/x.cpp", 1, "problems/chess_problem.h", true}, true},
        {{"problems/x.h", 1, "engine/engine_settings.h", true}, true},
        {{"engine/x.cpp", 1, "tablebase/http_connect.h", true}, true},
        {{"tablebase/x.cpp", 1, "engine/runner/solve_entry.h", true}, true},
        {{"engine/x.cpp", 1, "app/main_window.h", true}, true},
        {{"board/x.cpp", 1, "wx/string.h", false}, true},
        {{"engine/x.cpp", 1, "unistd.h", false}, true},
        {{"problems/x.cpp", 1, "sys/stat.h", false}, true},
        {{"engine/x.cpp", 1, "board/chessboard.h", true}, false},
        {{"app/x.cpp", 1, "engine/runner/solve_entry.h", true}, false},
        {{"app/x.cpp", 1, "wx/string.h", false}, false},
        {{"platform/x.cpp", 1, "unistd.h", false}, false},
        {{"board/x.cpp", 1, "attack_scan.h", true}, false},
        {{"board/x.cpp", 1, "vector", false}, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Fault(c.include).has_value(), c.bFault) << c.include.file << " -> " << c.include.target;
}

} // namespace

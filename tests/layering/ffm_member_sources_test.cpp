// Where the FindForcedMate node members and their driver members are
// compiled: each forcing level's source (ffm_members_level<k>.cpp) expands
// its own part of the variant list once, into both members of every
// combination, and no other source defines either member. A level added to
// the list, or a combination, then gets its node and its driver in one place,
// and one level's source can be rebuilt without the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";
const fs::path kForcedMateDir = kSourceDir / "engine" / "forcedmate";

// The one header that holds the definitions the level sources expand.
const fs::path kMemberBody = kForcedMateDir / "ffm_node_body.h";

constexpr int kLevels = 10;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path LevelSource(int level) { return kForcedMateDir / ("ffm_members_level" + std::to_string(level) + ".cpp"); }

int CountOf(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

bool IsLevelSource(const fs::path& path)
{
    for (int level = 0; level < kLevels; ++level)
        if (fs::equivalent(path, LevelSource(level)))
            return true;
    return false;
}

// The sources that hold an explicit definition (not an extern declaration)
// of a node member or a driver member.
std::vector<std::string> SourcesDefiningMembers()
{
    const std::regex definition(R"(\btemplate\s+(TSearchResult\s+FindMateFFM|TFFMHandOff\s+StartMultithreadingLevelFFM)\s*<)");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::istringstream lines(ReadFile(entry.path()));
        for (std::string line; std::getline(lines, line);)
            if (line.find("template") != std::string::npos && line.find("extern") == std::string::npos &&
                std::regex_search(line, definition)) {
                found.push_back(fs::relative(entry.path(), kSourceDir).string());
                break;
            }
    }
    return found;
}

TEST(FFMMemberSources, EachLevelSourceExpandsItsOwnListIntoBothMembers)
{
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const fs::path source = LevelSource(level);
        ASSERT_TRUE(fs::exists(source)) << source;
        const std::string text = ReadFile(source);
        const std::string own = "TQ_FFM_DEFINE_LEVEL_MEMBERS(TQ_FFM_NODE_VARIANTS_L" + std::to_string(level) + ")";
        EXPECT_EQ(CountOf(text, own), 1) << "the level's source expands its own list once into both members";
        EXPECT_EQ(CountOf(text, "TQ_FFM_NODE_VARIANTS"), 1) << "and no other list";
    }
}

TEST(FFMMemberSources, NoOtherSourceDefinesANodeOrDriverMember)
{
    for (const std::string& source : SourcesDefiningMembers()) {
        const fs::path path = kSourceDir / source;
        EXPECT_TRUE(IsLevelSource(path) || fs::equivalent(path, kMemberBody))
            << source << " defines FindForcedMate node or driver members outside the level sources";
    }
}

TEST(FFMMemberSources, TheMemberBodyDefinesBothMembersOfAListEntry)
{
    const std::string body = ReadFile(kMemberBody);
    const std::size_t at = body.find("#define TQ_FFM_DEFINE_NODE_AND_DRIVER_MEMBER");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = body.find("#define TQ_FFM_DEFINE_LEVEL_MEMBERS", at);
    ASSERT_NE(end, std::string::npos);
    const std::string macro = body.substr(at, end - at);
    EXPECT_NE(macro.find("template TSearchResult FindMateFFM<"), std::string::npos);
    EXPECT_NE(macro.find("template TFFMHandOff StartMultithreadingLevelFFM<"), std::string::npos);
    EXPECT_NE(body.find("#define TQ_FFM_DEFINE_LEVEL_MEMBERS(LEVEL_LIST) LEVEL_LIST(TQ_FFM_DEFINE_NODE_AND_DRIVER_MEMBER)"),
              std::string::npos);
}

} // namespace

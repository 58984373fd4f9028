// Code that may only read a position never writes it: no file under src/
// casts the constness off a position (a TChessboard), to lift a man for a
// question or for anything else. A question that needs a man gone reads the
// square as empty (the attack tests with a square emptied) or asks a copy; a
// function that must change the position takes it writable and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";

// A const_cast whose target type is a position, by reference or pointer,
// with or without a const or volatile on either side of the name.
const std::regex kPositionConstCast(R"(const_cast\s*<\s*(const\s+|volatile\s+)*(::\s*)?TChessboard\b)");

std::string WithoutLineComment(const std::string& line)
{
    const auto comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

// The lines of the file that cast the constness off a position.
std::vector<std::string> PositionConstCasts(const fs::path& path)
{
    std::vector<std::string> found;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (std::regex_search(WithoutLineComment(line), kPositionConstCast))
            found.push_back(fs::relative(path, kSourceDir).generic_string() + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

struct TDetectionCase {
    const char* line;
    bool bCast;
};

TEST(ConstPositions, TheDetectionSeesTheForms)
{
    const TDetectionCase cases[] = {
        {"auto& mut = const_cast<TChessboard&>(*this);", true},
        {"TChessboard& b = const_cast<TChessboard &>(board);", true},
        {"SetDisplayedPosition(const_cast<TChessboard*>(displayed->m_pParent));", true},
        {"return const_cast< ::TChessboard* >(current);", true},
        {"const_cast<const TChessboard*>(p)", true},
        {"const_cast<BYTE&>(list[kCountedListCountByte])", false},
        {"const_cast<platform::CriticalSection&>(problem.m_lock)", false},
        {"const_cast<TChessboardView&>(view)", false},
        {"TChessboard copy = board; // no const_cast<TChessboard&> here", false},
    };
    for (const TDetectionCase& c : cases)
        EXPECT_EQ(std::regex_search(WithoutLineComment(c.line), kPositionConstCast), c.bCast) << c.line;
}

TEST(ConstPositions, NoSourceCastsTheConstnessOffAPosition)
{
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        ++files;
        for (const std::string& cast : PositionConstCasts(entry.path()))
            ADD_FAILURE() << cast << "\n  read the square as empty, or ask a copy, or take the position writable";
    }
    EXPECT_GT(files, 1000) << "no sources read under " << kSourceDir;
}

} // namespace

// The records the search context holds by value keep their fields private
// and are written only through their own member operations: the compiler
// guards them, and each record's own test checks it. This text check reads
// the sources of the engine and the shell for a direct write of a record's
// field (an assignment, a step, a clearing call) and finds none; it catches
// a field made public again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";

const char* const kRecords = "m_(heuristicParams|unblockState|immobilityState|choiceState|pinnedRookState|quickerMateState|"
                             "singleQueenState|seaSnakeState|preEvaluationState|forcedMateState)";

bool IsAccessHeader(const std::string& file)
{
    const std::string suffix = "_state_access.h";
    return file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The lines of `text` (comments dropped) that write a record's field directly.
std::vector<std::string> DirectWrites(const std::string& file)
{
    const std::string path = std::string("(->|\\.)\\s*") + kRecords + "\\s*\\.\\s*m_\\w+(\\s*\\.\\s*m_\\w+)*(\\s*\\[[^\\]]*\\])*";
    static const std::regex assignment(path + "\\s*(=[^=]|\\+=|-=|\\*=|/=|\\|=|&=|\\^=|<<=|>>=|\\+\\+|--)");
    static const std::regex step(std::string("(\\+\\+|--)\\s*[\\w.>()-]*") + kRecords + "\\s*\\.");
    static const std::regex method(path + "\\s*\\.\\s*(Clear|AddUnique|Merge|Assign|push_back|clear)\\s*\\(");
    std::vector<std::string> found;
    std::ifstream in(kSourceDir / file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string code = line.substr(0, line.find("//"));
        if (std::regex_search(code, assignment) || std::regex_search(code, step) || std::regex_search(code, method))
            found.push_back(file + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

TEST(RecordWriters, TheDetectionSeesTheForms)
{
    const std::regex assignment(std::string("(->|\\.)\\s*") + kRecords + "\\s*\\.\\s*m_\\w+(\\s*\\[[^\\]]*\\])*\\s*(=[^=]|\\+\\+)");
    EXPECT_TRUE(std::regex_search("ctx->m_unblockState.m_nBlockingFigures = 0;", assignment));
    EXPECT_TRUE(std::regex_search("X.m_unblockState.m_aBlockingFigureSquares[i] = s;", assignment));
    EXPECT_FALSE(std::regex_search("if (ctx->m_unblockState.m_nBlockingFigures == 0)", assignment));
    EXPECT_FALSE(std::regex_search("SetBlockingFigureCount(ctx->m_unblockState, 0);", assignment));
}

TEST(RecordWriters, NoFileOfTheEngineOrTheShellWritesARecordsFieldItself)
{
    int files = 0;
    for (const char* area : {"engine", "app"})
        for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / area)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            const std::string file = fs::relative(entry.path(), kSourceDir).generic_string();
            ++files;
            if (IsAccessHeader(file))
                continue;
            for (const std::string& write : DirectWrites(file))
                ADD_FAILURE() << write << "\n  write the record through its access header";
        }
    EXPECT_GT(files, 500) << "no sources read under " << kSourceDir;
}

} // namespace

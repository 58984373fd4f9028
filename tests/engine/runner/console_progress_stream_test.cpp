// The console progress goes to the stream a program names: solve-bench
// keeps its standard output for its rows and names standard error (on a
// terminal) or none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/runner/watchdog.h"
#include "support/mate_search_setup.h"

namespace {

// What the stream holds, from its start.
std::string Contents(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
        text += static_cast<char>(c);
    return text;
}

TEST(ConsoleProgressStream, TheLinesGoToTheNamedStreamAndNoneToNoStream)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", 3, 1));
    setup.root.m_pSearchContext->m_placement.SetRoot(&setup.root);
    char expected[2048];
    FormatProgressLine(setup.root, expected, sizeof expected);

    std::FILE* named = std::tmpfile();
    ASSERT_NE(named, nullptr);
    SetConsoleProgressStream(named);
    PrintConsoleProgress(&setup.root, nullptr);
    PrintConsoleProgress(nullptr, nullptr); // a thread's end prints nothing
    EXPECT_EQ(Contents(named), std::string(expected));

    SetConsoleProgressStream(nullptr);
    PrintConsoleProgress(&setup.root, nullptr);
    EXPECT_EQ(Contents(named), std::string(expected));
    std::fclose(named);
    SetConsoleProgressStream(stdout);
}

} // namespace

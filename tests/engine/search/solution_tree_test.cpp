// The solution tree's text dump: lines indented by depth, a register marker
// ending its line, nothing written for an empty tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/search/solution_tree.h"
#include "support/squares.h"
#include "support/temp_folder.h"

namespace {

TMove M(const char* from, const char* to)
{
    // Value-initialisation zeroes whatever else a TMove holds, so only the two squares differ
    // between the moves built here.
    TMove m{};
    m.from = static_cast<BYTE>(Sq(from));
    m.to = static_cast<BYTE>(Sq(to));
    return m;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A missing file and an empty one both come back as an empty string, so absence has to be
    // tested with exists().
    text << in.rdbuf();
    return text.str();
}

TEST(SolutionTree, DumpsLinesByDepth)
{
    support::TTempFolder folder("solution_tree");
    const std::filesystem::path path = folder.Path() / "P7.log";
    TSolutionTreeNode root;
    root.AppendToFile(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "an empty tree creates no file";

    TSolutionTreeNode& first = root.AddChild(M("d1", "d7"));
    // first is used again after reply gains a child, so the reference from AddChild must survive
    // deeper insertions.
    TSolutionTreeNode& reply = first.AddChild(M("e8", "f8"));
    reply.AddChild(M("d7", "f7"));
    // The marker prints one level below its move: e8-e7 has one tab, the marker two.
    first.AddChild(M("e8", "e7")).AddRegisterMarker();
    root.AddChild(M("h1", "h8"));
    root.AppendToFile(path);
    // The second dump must follow the first, not replace it, with its own dashed rule.
    root.AppendToFile(path);
    const std::string once = std::string(58, '-') + "\n" +
                             "d1-d7\n"
                             "\te8-f8\n"
                             "\t\td7-f7\n"
                             "\te8-e7\n"
                             "\t\tFrom temporary register\n"
                             "h1-h8\n";
    EXPECT_EQ(ReadAll(path), once + once);

    root.ClearChildren();
    EXPECT_TRUE(root.Children().empty());
}

TEST(SolutionTree, OnlyANodeWithoutSquaresIsARoot)
{
    TSolutionTreeNode a1a1;
    EXPECT_TRUE(a1a1.IsRoot());
    TMove half{};
    // from stays 0 and to is 1: one nonzero square is enough.
    half.to = 1;
    EXPECT_FALSE(TSolutionTreeNode(half).IsRoot());
}

} // namespace

/*
 * Grows a tree whose nodes own their children, then prints it depth first, siblings in the order
 * they were added.
 */
#include "engine/search/solution_tree.h"

TSolutionTreeNode& TSolutionTreeNode::AddChild(const TMove& move)
{
    m_children.push_back(std::make_unique<TSolutionTreeNode>(move));
    // The child lives on the heap, so this reference survives later growth of the vector.
    return *m_children.back();
}

void TSolutionTreeNode::AdoptChild(std::unique_ptr<TSolutionTreeNode> child)
{
    if (child != nullptr)
        m_children.push_back(std::move(child));
}

void TSolutionTreeNode::AddRegisterMarker()
{
    TMove marker{};
    // No move has equal squares, and a nonzero one keeps the marker distinct from a root.
    marker.from = marker.to = kRegisterMarkerSquare;
    AddChild(marker);
}

void TSolutionTreeNode::ClearChildren()
{
    // Deep lines are released child by child by each node's own destructor.
    m_children.clear();
}

void TSolutionTreeNode::AppendToFile(const std::filesystem::path& path) const
{
    if (m_children.empty())
        return;
    std::FILE* file = std::fopen(path.string().c_str(), "at");
    if (file == nullptr)
        return;
    std::fputs("----------------------------------------------------------\n", file);
    Dump(file, 0);
    std::fclose(file);
}

void TSolutionTreeNode::Dump(std::FILE* file, WORD depth) const
{
    if (IsRoot()) {
        // Depth passes on unchanged, so the first moves start unindented.
        for (const auto& child : m_children)
            child->Dump(file, depth);
        return;
    }
    for (WORD i = 0; i < depth; ++i)
        std::fputc('\t', file);
    if (IsRegisterMarker()) {
        std::fputs("From temporary register\n", file);
        return;
    }
    // Squares count from a1 = 0 rank by rank: 12 to 28 prints e2-e4.
    std::fprintf(file, "%c%d-%c%d\n", 'a' + (m_move.from & 7), (m_move.from >> 3) + 1, 'a' + (m_move.to & 7), (m_move.to >> 3) + 1);
    for (const auto& child : m_children)
        child->Dump(file, static_cast<WORD>(depth + 1));
}

// The lines of a short mate that White's move pre-evaluation proved, kept as
// a small tree of moves and appended as text to the problem's "P<n>.log".
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "board/chessboard.h"

class TSolutionTreeNode {
public:
    TSolutionTreeNode() = default;
    explicit TSolutionTreeNode(const TMove& move) : m_move(move) {}
    ~TSolutionTreeNode() { ClearChildren(); }
    TSolutionTreeNode(const TSolutionTreeNode&) = delete;
    TSolutionTreeNode& operator=(const TSolutionTreeNode&) = delete;

    // A child for the move, appended after the others.
    TSolutionTreeNode& AddChild(const TMove& move);
    // Appends a line made apart from the tree (nothing for null).
    void AdoptChild(std::unique_ptr<TSolutionTreeNode> child);
    // Ends the line here: it was closed by a temporary-register hit.
    void AddRegisterMarker();
    void ClearChildren();

    // Appends the tree to the file, after a separator line; a tree without
    // lines writes nothing (and creates no file), a file that cannot be opened is skipped.
    void AppendToFile(const std::filesystem::path& path) const;
    // The node and its children, one tab per depth below the first moves.
    void Dump(std::FILE* file, WORD depth) const;

    const TMove& Move() const { return m_move; }
    const std::vector<std::unique_ptr<TSolutionTreeNode>>& Children() const { return m_children; }
    // A root stands for no move: it only holds the first moves of the lines.
    bool IsRoot() const { return m_move.from == 0 && m_move.to == 0; }
    bool IsRegisterMarker() const { return m_move.from == kRegisterMarkerSquare && m_move.to == kRegisterMarkerSquare; }

    static constexpr BYTE kRegisterMarkerSquare = 9;

private:
    TMove m_move{};
    std::vector<std::unique_ptr<TSolutionTreeNode>> m_children;
};

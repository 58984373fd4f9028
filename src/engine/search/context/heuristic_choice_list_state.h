// The working list of the automatic heuristic choice. Its field is private:
// it is read through Records and written only through the named operations.
#pragma once

#include <vector>

struct THeuristicChoiceRecord;

class THeuristicChoiceListState {
public:
    const std::vector<THeuristicChoiceRecord>& Records() const { return m_vHeuristicChoiceRecords; }
    // Takes a copy of another context's list (a clone starts with its parent's).
    void CopyOf(const THeuristicChoiceListState& other);
    // Empties the list and gives its storage back.
    void Release();

private:
    std::vector<THeuristicChoiceRecord> m_vHeuristicChoiceRecords;
};

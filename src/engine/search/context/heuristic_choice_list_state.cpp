/*
 * Copies and empties the list here, where the record type is complete; the header only
 * forward-declares it.
 */
#include "engine/search/context/heuristic_choice_list_state.h"

#include "engine/heuristics/selection/heuristic_choice_record.h"

void THeuristicChoiceListState::CopyOf(const THeuristicChoiceListState& other)
{
    m_vHeuristicChoiceRecords = other.m_vHeuristicChoiceRecords;
}

void THeuristicChoiceListState::Release()
{
    m_vHeuristicChoiceRecords.clear();
    // clear() alone would keep the capacity.
    m_vHeuristicChoiceRecords.shrink_to_fit();
}

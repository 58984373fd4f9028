// The automatic choice's working list is private: no code outside the
// record can write it, also not through its read, which the compiler checks here.
#include <gtest/gtest.h>

#include "engine/heuristics/selection/heuristic_choice_record.h"
#include "engine/search/context/heuristic_choice_list_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(THeuristicChoiceListState, m_vHeuristicChoiceRecords);

namespace {

template <class T>
concept WritesListField = requires(T& t) { t.m_vHeuristicChoiceRecords.clear(); };
template <class T>
concept WritesListThroughItsRead = requires(T& t) { t.Records().clear(); };
template <class T>
concept ReadsList = requires(const T& t) { t.Records().size(); };

static_assert(!WritesListField<THeuristicChoiceListState>);
static_assert(!WritesListThroughItsRead<THeuristicChoiceListState>);
static_assert(ReadsList<THeuristicChoiceListState>);

TEST(HeuristicChoiceListState, ACopyOfAnEmptyListIsEmpty)
{
    THeuristicChoiceListState list;
    THeuristicChoiceListState copy;
    copy.CopyOf(list);
    copy.Release();
    EXPECT_TRUE(copy.Records().empty());
}

} // namespace

// The run binding's fields are private: no code outside the record can write
// the run or its problem but through Bind, which the compiler checks here.
#include <gtest/gtest.h>

#include "engine/search/context/run_binding_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TRunBindingState, m_pRun);
TQ_RECORD_HAS_FIELD(TRunBindingState, m_pRunProblem);

namespace {

template <class T>
concept WritesRunField = requires(T& t) { t.m_pRun = nullptr; };
template <class T>
concept WritesProblemField = requires(T& t) { t.m_pRunProblem = nullptr; };
template <class T>
concept WritesRunThroughItsRead = requires(T& t) { t.Run() = nullptr; };
template <class T>
concept ReadsRun = requires(const T& t) { t.Run(); };

static_assert(!WritesRunField<TRunBindingState>);
static_assert(!WritesProblemField<TRunBindingState>);
static_assert(!WritesRunThroughItsRead<TRunBindingState>);
static_assert(ReadsRun<TRunBindingState>);

} // namespace

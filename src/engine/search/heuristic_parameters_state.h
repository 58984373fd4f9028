// The heuristic parameters a search context holds (m_heuristicParams): the
// problems' plain value, so that a problem's heuristics snapshot keeps the same
// value the context reads. The value's own named operations write it.
#pragma once

#include "problems/heuristic_parameter_state.h"

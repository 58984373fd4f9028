// The heuristic parameters a search context holds (m_heuristicParams): the
// problems' plain value, so that a problem's heuristics snapshot keeps the same
// value the context reads. Written through heuristic_parameters_state_access.h.
#pragma once

#include "problems/heuristic_parameter_state.h"

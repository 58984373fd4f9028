// Hand-over points between the search nodes and the solve runner: the
// multithreading levels, the scheduler levels, the progress callback, the
// scheduler-state changes and the zugzwang steering helpers.
#pragma once

#include <atomic>
#include <set>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/node_hooks.h"
#include "engine/search/solve_run_services.h"

class TChessProblem;
class TSchedulerLevel;
struct TMoveIdentityLess;

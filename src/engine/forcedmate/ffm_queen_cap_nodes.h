// The heuristic verdict's checking forced-mate search with the queen-move
// cap: FindMateFFMForIsMateDoubtful<0, QCap> tries White's checks (levels 1
// or 2 where the line repeats, quiet moves skipped) against every evasion and
// hands a reply it cannot refute after a knight-check cycle to
// FindMateFFMForIsMateDoubtful<3, QCap>, the level-3 node without progress
// report, quicker-mate test or published lists. After a white queen move, with
// fewer than three black officers off the blocking list, both search the
// replies with at most four moves. Declared in engine/forcedmate/ffm_verdict_node.h.
#pragma once

#include "engine/forcedmate/ffm_verdict_node.h"

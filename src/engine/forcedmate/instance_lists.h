// Which instances of the forced-mate generators exist: the levels and tiers
// each template is compiled for. A generator's header declares its instances
// `extern template` through these lists and its source defines them through
// the same lists, so a level added here is declared, compiled and tabled at
// once and the two sides cannot drift apart.
#pragma once

#include "engine/forcedmate/candidate_list.h"

// Levels 1 to 9 of the level and root generators, each in the Verify and the
// NoVerify form (level 0, checks only, has its one NoVerify form apart).
// X(P, L) is expanded once per level, P passed through (`extern` or nothing).
#define TQ_FFM_INNER_LEVELS(X, P) X(P, 1) X(P, 2) X(P, 3) X(P, 4) X(P, 5) X(P, 6) X(P, 7) X(P, 8) X(P, 9)

// The level and tier pairs of the threat moves: the First tier from level 3,
// the All tier from level 4, both up to level 9. X(P, L, T) once per pair.
#define TQ_FFM_THREAT_FORMS(X, P)                                                                          \
    X(P, 3, ffm::First) X(P, 4, ffm::First) X(P, 5, ffm::First) X(P, 6, ffm::First) X(P, 7, ffm::First)    \
    X(P, 8, ffm::First) X(P, 9, ffm::First) X(P, 4, ffm::All) X(P, 5, ffm::All) X(P, 6, ffm::All)          \
    X(P, 7, ffm::All) X(P, 8, ffm::All) X(P, 9, ffm::All)

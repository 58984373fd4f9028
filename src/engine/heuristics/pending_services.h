// What do the auxiliary searches answer until their owners are built (stand-ins, each saying what it
// answers)?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these routines call whose owners are not
// built yet (engine/heuristics/pending_services.cpp says what each answers).
// None is left: every service once declared here is built by its owner.

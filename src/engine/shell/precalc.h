// The shell's way into the engine. The endgame data the shell generates and verifies.
#pragma once

#include "engine/precalc/composite_generation.h"
#include "engine/precalc/generation.h"
#include "engine/precalc/verification.h"

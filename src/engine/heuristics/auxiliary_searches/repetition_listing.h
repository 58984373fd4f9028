// Which white moves pass the repetition test?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Its calls are declared in engine/search/position_services_hook.h, where the
// search core asks them too.

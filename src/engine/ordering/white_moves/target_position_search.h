// How far is the position from the target position of SH_ZUGZWANG, and can White force it within the
// plies?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

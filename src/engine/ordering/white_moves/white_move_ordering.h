// In which order, and how many, of White's candidate moves does a white node try?
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"


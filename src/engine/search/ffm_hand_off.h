// The answer of a FindForcedMate node's hand-off of its candidates to the
// workers of a multithreading level: the hand-off of every kind of node
// (engine/search/level_hand_off.h), under the names the forced-mate nodes use.
#pragma once

#include "engine/search/level_hand_off.h"

using TFFMHandOffKind = TLevelHandOffKind;
using TFFMHandOff = TLevelHandOff;

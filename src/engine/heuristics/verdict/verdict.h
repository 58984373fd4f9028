// The heuristic verdict on a black reply: after the reply, with White to
// move, is White's mate still worth searching under the position's special
// heuristics? Callers prune a reply judged doubtful.
#pragma once

#include "engine/search/reply_verdict_hook.h"

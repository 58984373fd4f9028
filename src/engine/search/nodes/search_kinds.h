// The search kinds that the white and black node templates are instantiated for.
#pragma once

// Search kinds of the node templates: the main search, the root of the
// defence analysis (a black node: its position has Black to move) and the
// nodes below that root. Each kind calls only nodes of its own kind.
enum : int {
    kSearchKindMain = 0,
    kSearchKindRefutationRoot = 1,
    kSearchKindRefutation = 2,
};

#include "engine/forcedmate/ffm_node.h"

// STAND-IN: the node template and its variant list are not built yet; no
// member is listed, so no worker runs one and no node hands off.
TFFMNodeMember FindFFMNodeMember(const TFFMVariant&) { return nullptr; }

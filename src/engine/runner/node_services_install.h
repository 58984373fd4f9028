// The engine's node services (engine/search/node_services.h) installed: the
// entries of the engine call it before any search; the first call installs
// the record, later calls return at once.
#pragma once

void InstallNodeServicesOnce();

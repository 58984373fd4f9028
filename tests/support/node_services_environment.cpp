// The engine's node services installed before the first test of a program,
// as the engine's entries install them before a search: the tests that call
// nodes directly find the services the nodes ask for.
#include <gtest/gtest.h>

#include "engine/runner/node_services_install.h"

namespace {

class TNodeServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallNodeServicesOnce(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TNodeServicesEnvironment);

} // namespace

#include "platform/invariant_check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void FailInvariant(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace platform

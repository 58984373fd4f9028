// Entry of the desktop program. The main window is not built yet: until it
// is, the program says so and exits.
#include <cstdio>

int main()
{
    std::puts("Tarnwick - Quillmere: the engine core is being built; the main window is not available yet.");
    return 0;
}

// Temporary-register dumps as read from "SavedTmpRegisterData": records,
// section markers and the LZ4 container around them.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "registers/temporary/aggregated_register.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::tmpfile();
    if (!file)
        return 0;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return 0;
    }
    std::rewind(file);
    fuzz::Guarded([&] {
        TAggregatedTemporaryChessboardRegister reg;
        reg.Load(file, kSmallRegisterBuckets, size);
    });
    std::fclose(file);
    return 0;
}

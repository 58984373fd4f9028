// What the fuzz targets share: turning the fuzzer's bytes into the inputs of
// the readers, and the one kind of failure a reader may report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "board/chessboard.h"
#include "platform/program_folder.h"

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process below the temporary folder, made the program
// folder once, for the readers that take their input from files.
inline const std::filesystem::path& ScratchFolder()
{
    // Never destroyed: the exit handler that removes the folder runs after
    // the destructors of function-local statics.
    static const std::filesystem::path* folder = [] {
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("tq_fuzz_" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path);
        platform::SetProgramFolder(*path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return path;
    }();
    return *folder;
}

inline void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Runs a reader on the input. The readers report bad input by throwing a
// narrow or wide text, a ChessException or a standard exception; anything
// else escapes and counts as a fault, as do crashes and sanitizer reports.
template <class F>
void Guarded(F&& reader)
{
    try {
        reader();
    } catch (const std::string&) {
    } catch (const std::wstring&) {
    } catch (const ChessException&) {
    } catch (const std::exception&) {
    }
}

} // namespace fuzz

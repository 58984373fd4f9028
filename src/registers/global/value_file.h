// The value file of a type generated in the 2-bit form: one entry per index
// (one byte, or a little-endian word once widened) holding n for a mate in n.
#pragma once

#include <cstddef>
#include <filesystem>

// Entries a register queues before it writes them to the value file.
inline constexpr std::size_t kValueQueueCapacity = 16384;

// Rewrites a one-byte value file with two-byte entries; the old file stays as
// the backup. A file already under the backup name is moved aside first. On
// failure the one-byte file is back under its name.
bool WidenValueFile(const std::filesystem::path& name, const std::filesystem::path& backup);

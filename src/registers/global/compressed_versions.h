// Writers of the compressed versions of a raw table: the LZ4 copy of the
// run-length image and the LZ4e bucket file. Each writes a temporary file and
// renames it over the target, so a failure leaves the old file or none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

// The image compressed in the LZ4 container, written whole or not at all.
bool WriteLz4CompressedFile(const std::uint8_t* image, std::uint64_t size, const std::filesystem::path& name);
// The table read from the source's current position (count elements, 2 bytes
// each when the flags say so) in buckets of 2^24 bytes, each compressed
// without its container header. Progress goes to the name plus ".log".
bool WriteLz4eBucketFile(const std::filesystem::path& name, std::FILE* source, std::uint64_t count,
                         std::uint16_t flags);

// The compressed copies of a type's raw data file: the LZ4 copy the loader
// brings into memory first, and the random-access LZW file of large types.
// Both are made from the raw file, and made again when the raw file changes;
// each gets its sum file (data_checks.h).
#pragma once

#include <filesystem>
#include <vector>

#include "board/chessboard.h"

// The raw data file's name plus the suffix.
std::filesystem::path DataFileCopyName(const std::filesystem::path& dataFile, const char* suffix);

// Writes the table as the LZ4 copy (the data file's name plus ".lz4"); a
// failed or short write leaves no copy.
bool WriteLz4DataCopy(const std::filesystem::path& dataFile, const std::vector<BYTE>& table);

// Packs the raw data file into the random-access LZW form (its name plus
// ".packed.lzw"), of one- or two-byte elements as its first byte says.
bool WritePackedLzwDataCopy(const std::filesystem::path& dataFile);

// After the raw data file was changed in place: every copy that exists is
// made again from it. False when one could not be made (it is then gone, so
// that the loader falls back to the raw file).
bool RefreshDataFileCopies(const std::filesystem::path& dataFile);

// After the raw data file was changed in a way no check has vouched for yet:
// every copy loses its sum, so that the loader refuses it as it refuses the
// raw file, until RefreshDataFileCopies makes it again.
void WithdrawDataFileCopies(const std::filesystem::path& dataFile);

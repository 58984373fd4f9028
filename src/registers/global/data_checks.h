// Checks of the precalculated data files before a register uses them. A data
// file is outside input: a damaged one must never change what the search
// finds. What the format itself allows is checked (the flags byte against the
// type, the size, the values a table can hold); beside every file the program
// writes goes a small sum file of its own (the data file's name plus ".sum")
// that catches what the format cannot tell from true data, such as a flipped
// mate length or the data of another type of the same size. A file without
// one answers no solve until the verification has checked its values and
// written its sum. The data files themselves stay byte for byte as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "board/chessboard.h"

class TGlobalRegister;

// A 64-bit digest of a byte stream (the XXH64 function, seed 0), fed in pieces.
class TDataDigest {
public:
    void Update(const void* bytes, std::size_t size);
    std::uint64_t Final() const;
    std::uint64_t Size() const { return m_size; }

private:
    std::uint64_t m_lanes[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                                0 - 0x9E3779B185EBCA87ull};
    unsigned char m_pending[32] = {};
    std::size_t m_pendingSize = 0;
    std::uint64_t m_size = 0;
};

// The digest of a whole buffer.
std::uint64_t DigestOfBytes(const void* bytes, std::size_t size);

// What a sum is taken of: the length of the file and its digest.
struct TDataSum {
    std::uint64_t bytes = 0;
    std::uint64_t digest = 0;
    bool operator==(const TDataSum&) const = default;
};
TDataSum SumOfBytes(const void* bytes, std::size_t size);
// Reads the file once; false when it cannot be read whole.
bool ComputeDataFileSum(const std::filesystem::path& file, TDataSum& sum);

// The sum file beside a data file: its name plus ".sum". A level saved by a
// generation under way has its sum under the name plus ".level.sum", so that
// no loader takes it for finished data. A sum file names the data file it was
// written for (its type and its form of table) and whether it is the sum of
// finished data or of a saved level, so that the data of another type copied
// with its own sum file does not pass.
inline constexpr const char* kDataSumSuffix = ".sum";
inline constexpr const char* kSavedLevelSumSuffix = ".level.sum";
std::filesystem::path DataSumFileName(const std::filesystem::path& dataFile, const char* suffix = kDataSumSuffix);
// Writes the sum file of the data file as it now stands; false (and no sum
// file left) when the file cannot be read or the sum cannot be written.
bool WriteDataSumFile(const std::filesystem::path& dataFile, const char* suffix = kDataSumSuffix);
bool WriteDataSumFile(const std::filesystem::path& dataFile, const TDataSum& sum, const char* suffix = kDataSumSuffix);
// Removes the sum file: the data file is about to change.
void RemoveDataSumFile(const std::filesystem::path& dataFile, const char* suffix = kDataSumSuffix);

enum class TSumCheck {
    Matches,
    NoSumFile, // nothing but the format checks speaks for the file
    // The file is not the one the sum was written for: other bytes, another
    // file's sum, the sum of a saved level, a sum file of the older form that
    // names no file, or a damaged sum file.
    Mismatch,
};
// reason, when given, receives the reason of a mismatch.
TSumCheck CheckDataSum(const std::filesystem::path& dataFile, const TDataSum& sum,
                       const char* suffix = kDataSumSuffix, std::string* reason = nullptr);
// The same, reading the data file for its sum (a file read from disk at each lookup).
TSumCheck CheckDataFileSum(const std::filesystem::path& dataFile, std::string* reason = nullptr);
// A table beside which a generation's saved level has its sum: the working
// table of a generation that has not finished, which only that generation reads.
bool IsUnfinishedGenerationTable(const std::filesystem::path& dataFile);
// The marker a generation keeps beside the data file while it saves a level
// (the data file's name plus this): a table found beside it may be half
// written, and the generation cannot continue from it.
inline constexpr const char* kSavePendingSuffix = ".SAVE_PENDING";
bool IsTableOfAnInterruptedSave(const std::filesystem::path& dataFile);
// What to do with the working table of a generation that has not finished:
// resume the generation of the type, which continues from its saved level.
std::string ResumeGenerationHint(const std::string& typeName);
// How the user gets a file without a (current) sum file checked and used.
std::string DataFileVerificationHint(const std::string& typeName);

// The flags byte of a table (its element 0), or the flags field of a packed
// file's header, against the register's type: no unknown bit, the pawn bit
// exactly for a type with pawns, combination indexing and 2-byte elements
// only for the types that can use them. Empty when sound, else the reason.
std::string CheckTableFlags(const TGlobalRegister& reg, unsigned flags);
// The first byte of a 2-bit table: its two low bits are flags bits 0 and 1,
// the rest are the codes of indexes 1 to 3.
std::string CheckTwoBitTableFlags(const TGlobalRegister& reg, unsigned firstByte);
// The flags field of a random-access packed file: bits 1 and 2 only.
std::string CheckPackedFileFlags(const TGlobalRegister& reg, unsigned flags);

// The stored values (element 1 on; element 0 is the flags byte of a standard
// type) against what the type's data can hold: mates of at most 126 moves in
// a 1-byte table that the one-byte working form generates, of at most 254
// moves in the other 1-byte tables, of at most 16384 moves in 2-byte tables;
// 255 (0xFFFF) is "no value". Empty when sound, else the reason.
// firstElement: the element that data starts with (a table read in pieces).
std::string CheckTableValues(const TGlobalRegister& reg, const BYTE* data, std::uint64_t bytes, BYTE elementSize,
                             std::uint64_t firstElement = 0);

// The longest mate (in moves) a table of the type can hold in its element size.
unsigned LongestStorableMate(const TGlobalRegister& reg, BYTE elementSize);

// Tells that a data file is not used: one GUI-log line (logLine when given,
// else the note itself) and a status note.
void RefuseDataFile(const TGlobalRegister& reg, const std::filesystem::path& file, const std::string& reason,
                    const std::string& logLine = {});
// The text of that note.
std::string DataFileRefusalText(const TGlobalRegister& reg, const std::filesystem::path& file,
                                const std::string& reason);
// A file without a sum file read by the verification: one GUI-log line per file.
void NoteDataFileWithoutSum(const std::filesystem::path& file);

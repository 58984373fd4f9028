/*
 * Decides whether a precalculated data file may be used, by its sum file, its flags and its
 * values. TDataDigest computes XXH64 over bytes fed in pieces; the sum functions write the result
 * with the file's name and kind into a small text file and later compare against it. The flag and
 * value checks need no sum file: they test what the register's type allows. Checks that return a
 * string give an empty one for acceptance and otherwise the reason, which RefuseDataFile turns
 * into a log line and a status text.
 */
#include "registers/global/data_checks.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "registers/byte_order.h"
#include "platform/file_replace.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"

namespace {

// These are the fixed constants of XXH64. Changing one would make the existing sum files mismatch
// their data.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

constexpr std::uint64_t RotateLeft(std::uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// Builds the value from bytes lowest first, so the digest does not depend on the byte order of the
// machine.
std::uint64_t Read64(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The XXH64 step for one 8-byte word, used for the four lanes and again, with acc 0, for the tail
// words in Final.
std::uint64_t Round(std::uint64_t acc, std::uint64_t input)
{
    acc += input * kPrime2;
    return RotateLeft(acc, 31) * kPrime1;
}

std::uint64_t MergeRound(std::uint64_t acc, std::uint64_t lane)
{
    acc ^= Round(0, lane);
    return acc * kPrime1 + kPrime4;
}

// The first line of a sum file names its form, so that a later form can be told apart.
// The first form held only the length and the digest; the second also names
// the file it was written for (its type and its form of table) and whether it
// is the sum of finished data or of a generation's saved level.
constexpr const char* kOldSumFileHeader = "tarnwick precalculated data sum 1";
constexpr const char* kSumFileHeader = "tarnwick precalculated data sum 2";
// The two kinds are written into sum files and compared as text, so a changed wording would make
// existing files be refused.
constexpr const char* kFinishedDataKind = "finished data";
constexpr const char* kSavedLevelKind = "saved level";
// Pieces in which files are read for their sums.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Types whose 1-byte tables come from the one-byte working form of the
// generation, which holds White's mates of at most 126 moves.
bool IsOneByteWorkingFormType(const TGlobalRegister& reg)
{
    // The length test passes names of at most three letters; of those PPp is excepted and gets the
    // wider limit of 254.
    return !reg.IsComposite() && reg.GetTypeName().size() + 2 < 6 && reg.GetTypeName() != "PPp";
}

// Whether the type's groups of equal letters can be indexed as combinations.
bool MayUseCombinations(const TGlobalRegister& reg)
{
    // Needs at least four letters with two equal neighbours, upper and lower case being different:
    // QRRb passes by its two Rs, QRBb does not. Equal letters that are apart would not be found.
    const std::string& name = reg.GetTypeName();
    if (reg.IsComposite() || name.size() + 2 < 6)
        return false;
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i] == name[i + 1])
            return true;
    return false;
}

std::string Hex(unsigned value)
{
    // Room for "0x", five digits and the end mark; 16-bit flags need four digits at most.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Unknown bits are reported first, then bits the type cannot have. An empty result means that the
// flags fit the type, the pawn bit's agreement with it being left to CheckPawnBit.
std::string CheckFlagBits(const TGlobalRegister& reg, unsigned flags, unsigned known, const char* what)
{
    if ((flags & ~known) != 0)
        return std::string(what) + " " + Hex(flags) + " has bits of no meaning";
    if ((flags & kDataFlagCombinations) && !MayUseCombinations(reg))
        return std::string(what) + " " + Hex(flags) + " asks for combination indexing, which the type has not";
    if ((flags & kDataFlagTwoByteElements) && (reg.IsComposite() || reg.GetTypeName().size() < 4))
        return std::string(what) + " " + Hex(flags) + " asks for 2-byte elements, which the type has not";
    return {};
}

// The bit must agree both ways, so a table made for a type with pawns is refused for one without,
// and the reverse.
std::string CheckPawnBit(const TGlobalRegister& reg, unsigned flags, const char* what)
{
    const bool bPawnBit = (flags & kDataFlagPawnSquares) != 0;
    if (bPawnBit == reg.m_bHasPawns)
        return {};
    return std::string(what) + " " + Hex(flags) +
           (reg.m_bHasPawns ? " lacks the pawn bit of a type with pawns" : " has the pawn bit in a type without pawns");
}

// Any suffix other than that of the saved level counts as finished data.
const char* SumKindOfSuffix(const char* suffix)
{
    return std::string_view(suffix) == kSavedLevelSumSuffix ? kSavedLevelKind : kFinishedDataKind;
}

// What a sum file says.
struct TStoredSum {
    std::string file; // the name of the data file it was written for
    std::string kind;
    TDataSum sum;
};

enum class TSumFileForm { Current, Old, Unreadable };

// Takes the next line, which must start with the name and one blank. The rest of the line is the
// value, so file names with blanks survive; an empty value fails.
bool ReadField(std::istream& in, const char* name, std::string& value)
{
    std::string line;
    const std::string prefix = std::string(name) + " ";
    if (!std::getline(in, line) || line.rfind(prefix, 0) != 0)
        return false;
    value = line.substr(prefix.size());
    return !value.empty();
}

// Accepts exactly what WriteDataSumFile prints: 16 digits with lower-case letters. Each digit
// shifts the value by four bits, so an ending "1f" adds 1 * 16 + 15 = 31.
bool ParseHex64(const std::string& digest, std::uint64_t& value)
{
    if (digest.size() != 16)
        return false;
    value = 0;
    for (const char c : digest) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

bool ParseWholeNumber(const std::string& text, std::uint64_t& value)
{
    // 19 digits stay below 10^19, which fits 64 bits, so std::stoull cannot throw for range; the
    // digit test rules out signs and blanks.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return true;
}

TSumFileForm ParseSumFile(const std::filesystem::path& name, TStoredSum& stored)
{
    std::ifstream in(name);
    std::string header, bytes, digest, rest;
    // A file that cannot be opened fails here too and counts as unreadable.
    if (!std::getline(in, header))
        return TSumFileForm::Unreadable;
    if (header == kOldSumFileHeader)
        return TSumFileForm::Old;
    // The fields are read in the order in which WriteDataSumFile writes them, and the tests must
    // keep it, since each one consumes a line. Any further word after the digest makes the file
    // unreadable.
    if (header != kSumFileHeader || !ReadField(in, "file", stored.file) || !ReadField(in, "kind", stored.kind) ||
        !ReadField(in, "bytes", bytes) || !ReadField(in, "xxh64", digest) ||
        !ParseWholeNumber(bytes, stored.sum.bytes) || !ParseHex64(digest, stored.sum.digest) || (in >> rest))
        return TSumFileForm::Unreadable;
    return TSumFileForm::Current;
}

} // namespace

std::string DataFileVerificationHint(const std::string& typeName)
{
    return "to have its values checked, verify the type's data (in the window: Advanced > Verify correctness of "
           "generated precalculated data (Nalimov) for this position type, on a position of type " +
           typeName + "; or solve-bench --precalc DIR --verify-data " + typeName +
           "), which writes its sum file when no fault is found";
}

// Between calls fewer than 32 bytes wait in m_pending, so the digest depends on the bytes and not
// on how they were cut into pieces. With 20 waiting and 50 arriving, 12 complete a block, 32 go
// straight through and 6 wait.
void TDataDigest::Update(const void* bytes, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    m_size += size;
    if (m_pendingSize + size < 32) {
        std::memcpy(m_pending + m_pendingSize, p, size);
        m_pendingSize += size;
        return;
    }
    // The waiting bytes come before the new ones, so their block must enter the lanes first.
    if (m_pendingSize != 0) {
        const std::size_t fill = 32 - m_pendingSize;
        std::memcpy(m_pending + m_pendingSize, p, fill);
        for (int lane = 0; lane < 4; ++lane)
            m_lanes[lane] = Round(m_lanes[lane], Read64(m_pending + 8 * lane));
        p += fill;
        size -= fill;
        m_pendingSize = 0;
    }
    std::uint64_t v0 = m_lanes[0], v1 = m_lanes[1], v2 = m_lanes[2], v3 = m_lanes[3];
    for (; size >= 32; p += 32, size -= 32) {
        v0 = Round(v0, Read64(p));
        v1 = Round(v1, Read64(p + 8));
        v2 = Round(v2, Read64(p + 16));
        v3 = Round(v3, Read64(p + 24));
    }
    m_lanes[0] = v0, m_lanes[1] = v1, m_lanes[2] = v2, m_lanes[3] = v3;
    // The loop has left less than 32 bytes, which fits the pending buffer.
    std::memcpy(m_pending, p, size);
    m_pendingSize = size;
}

// Changes no state, so more data can be added afterwards. Tests the total length and not the
// waiting bytes, because the lanes count once one full block has gone through them.
std::uint64_t TDataDigest::Final() const
{
    std::uint64_t h = 0;
    if (m_size >= 32) {
        h = RotateLeft(m_lanes[0], 1) + RotateLeft(m_lanes[1], 7) + RotateLeft(m_lanes[2], 12) +
            RotateLeft(m_lanes[3], 18);
        for (const std::uint64_t lane : m_lanes)
            h = MergeRound(h, lane);
    } else {
        h = kPrime5;
    }
    h += m_size;
    const unsigned char* p = m_pending;
    std::size_t rest = m_pendingSize;
    // The tail goes in words of 8, then 4, then single bytes: 15 waiting bytes make one 8, one 4
    // and three singles. The order is part of XXH64.
    for (; rest >= 8; p += 8, rest -= 8) {
        h ^= Round(0, Read64(p));
        h = RotateLeft(h, 27) * kPrime1 + kPrime4;
    }
    if (rest >= 4) {
        h ^= static_cast<std::uint64_t>(ReadLittleEndian32(p)) * kPrime1;
        h = RotateLeft(h, 23) * kPrime2 + kPrime3;
        p += 4;
        rest -= 4;
    }
    for (; rest > 0; ++p, --rest) {
        h ^= *p * kPrime5;
        h = RotateLeft(h, 11) * kPrime1;
    }
    // The closing mix spreads the high bits into the low ones, so that inputs differing little get
    // unlike digests.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

std::uint64_t DigestOfBytes(const void* bytes, std::size_t size)
{
    TDataDigest digest;
    digest.Update(bytes, size);
    return digest.Final();
}

TDataSum SumOfBytes(const void* bytes, std::size_t size) { return TDataSum{size, DigestOfBytes(bytes, size)}; }

// Streams the file in pieces, so memory use does not grow with its size. On failure sum is left as
// it was; an empty file succeeds with 0 bytes.
bool ComputeDataFileSum(const std::filesystem::path& file, TDataSum& sum)
{
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return false;
    std::vector<unsigned char> piece(kReadPiece);
    TDataDigest digest;
    std::size_t got = 0;
    while ((got = std::fread(piece.data(), 1, piece.size(), in)) > 0)
        digest.Update(piece.data(), got);
    // fread returns 0 both at the end and on an error, so the error flag must be asked, and before
    // the file is closed.
    const bool bRead = std::ferror(in) == 0;
    std::fclose(in);
    if (!bRead)
        return false;
    sum = TDataSum{digest.Size(), digest.Final()};
    return true;
}

// Appends to the full name and keeps its extension, so a data file can have a sum file for each
// suffix beside it.
std::filesystem::path DataSumFileName(const std::filesystem::path& dataFile, const char* suffix)
{
    std::filesystem::path name = dataFile;
    name += suffix;
    return name;
}

bool WriteDataSumFile(const std::filesystem::path& dataFile, const char* suffix)
{
    TDataSum sum;
    // Data that cannot be read must not keep an earlier sum file, which would vouch for contents
    // nobody has checked.
    if (!ComputeDataFileSum(dataFile, sum)) {
        RemoveDataSumFile(dataFile, suffix);
        return false;
    }
    return WriteDataSumFile(dataFile, sum, suffix);
}

// Trusts the given sum and does not read the data file, for callers that already have the digest.
bool WriteDataSumFile(const std::filesystem::path& dataFile, const TDataSum& sum, const char* suffix)
{
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, sum.digest);
    // Holds the bare file name without its folder: the data and its sum can move together to
    // another folder, but a renamed data file will be refused.
    const std::string text = std::string(kSumFileHeader) + "\nfile " + dataFile.filename().string() + "\nkind " +
                             SumKindOfSuffix(suffix) + "\nbytes " + std::to_string(sum.bytes) + "\nxxh64 " + digest +
                             "\n";
    if (platform::ReplaceFileAtomically(DataSumFileName(dataFile, suffix), text) == platform::ReplaceOutcome::Replaced)
        return true;
    // With the old sum file gone, the data counts as having no sum instead of failing against an
    // outdated one.
    RemoveDataSumFile(dataFile, suffix);
    LogGlobalRegisterLine("Cannot write the sum file of " + dataFile.string());
    return false;
}

void RemoveDataSumFile(const std::filesystem::path& dataFile, const char* suffix)
{
    // Errors are swallowed through ec; a file that is not there is not an error.
    std::error_code ec;
    std::filesystem::remove(DataSumFileName(dataFile, suffix), ec);
}

// Compares a sum the caller already has with the stored one. The name and the kind are tested
// before the numbers, so a file copied from another type gets that reason and not a plain
// mismatch. The reason pointer may be null and is written only on a mismatch.
TSumCheck CheckDataSum(const std::filesystem::path& dataFile, const TDataSum& sum, const char* suffix,
                       std::string* reason)
{
    const std::filesystem::path name = DataSumFileName(dataFile, suffix);
    if (!DataFileExists(name))
        return TSumCheck::NoSumFile;
    auto mismatch = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return TSumCheck::Mismatch;
    };
    TStoredSum stored;
    switch (ParseSumFile(name, stored)) {
    case TSumFileForm::Old:
        // An old form is a mismatch even if its numbers would agree, since it cannot show which
        // file it belongs to.
        return mismatch("its sum file " + name.string() +
                        " is of an older form, which does not say which type's file it was written for");
    case TSumFileForm::Unreadable:
        return mismatch("its sum file " + name.string() + " cannot be read");
    case TSumFileForm::Current:
        break;
    }
    // A data file of another type, or another form of table, copied with its own sum file.
    if (stored.file != dataFile.filename().string())
        return mismatch("its sum file " + name.string() + " was written for " + stored.file +
                        ", not for this file (the data of another type or form copied in its place)");
    if (stored.kind != SumKindOfSuffix(suffix))
        return mismatch("its sum file " + name.string() + " is the sum of " + stored.kind + ", not of " +
                        SumKindOfSuffix(suffix));
    if (!(stored.sum == sum))
        return mismatch("the file does not match its sum file " + name.string());
    return TSumCheck::Matches;
}

TSumCheck CheckDataFileSum(const std::filesystem::path& dataFile, std::string* reason)
{
    // Looking for the sum file first saves reading a whole table when there is nothing to compare
    // it with.
    if (!DataFileExists(DataSumFileName(dataFile)))
        return TSumCheck::NoSumFile;
    TDataSum sum;
    if (!ComputeDataFileSum(dataFile, sum)) {
        if (reason)
            *reason = "the file cannot be read for its sum";
        return TSumCheck::Mismatch;
    }
    return CheckDataSum(dataFile, sum, kDataSumSuffix, reason);
}

// The saved level's sum file serves as a marker: its presence alone counts, and its contents are
// not read here.
bool IsUnfinishedGenerationTable(const std::filesystem::path& dataFile)
{
    return DataFileExists(DataSumFileName(dataFile, kSavedLevelSumSuffix));
}

// Here too the marker's existence is the whole test.
bool IsTableOfAnInterruptedSave(const std::filesystem::path& dataFile)
{
    std::filesystem::path marker = dataFile;
    marker += kSavePendingSuffix;
    return DataFileExists(marker);
}

std::string ResumeGenerationHint(const std::string& typeName)
{
    return "resume the generation of the type to finish it (in the window: Advanced > Precalculate data on a "
           "position of type " +
           typeName + ", answering Yes to continue from the saved level; or solve-bench --precalc DIR --generate " +
           typeName + ")";
}

std::string CheckTableFlags(const TGlobalRegister& reg, unsigned flags)
{
    // A composite type has no flags to check: its element 0 is an ordinary value.
    if (reg.IsComposite())
        return {};
    std::string reason = CheckFlagBits(
        reg, flags, kDataFlagPawnSquares | kDataFlagCombinations | kDataFlagTwoByteElements, "the flags byte");
    return reason.empty() ? CheckPawnBit(reg, flags, "the flags byte") : reason;
}

std::string CheckTwoBitTableFlags(const TGlobalRegister& reg, unsigned firstByte)
{
    // Other bits of this byte are masked off and not judged, so what remains to check is whether
    // the type may use combinations and whether the pawn bit agrees.
    const unsigned flags = firstByte & (kDataFlagPawnSquares | kDataFlagCombinations);
    std::string reason = CheckFlagBits(reg, flags, kDataFlagPawnSquares | kDataFlagCombinations,
                                       "the flags of the 2-bit table");
    return reason.empty() ? CheckPawnBit(reg, flags, "the flags of the 2-bit table") : reason;
}

// The pawn bit is not among the known ones, so a packed header that has it is refused;
// OfferCompressedVersions does not set it.
std::string CheckPackedFileFlags(const TGlobalRegister& reg, unsigned flags)
{
    return CheckFlagBits(reg, flags, kDataFlagCombinations | kDataFlagTwoByteElements,
                         "the flags of the packed file's header");
}

// The largest value an element may hold, apart from the all-ones value that CheckTableValues lets
// through. The 2-byte limit is the same for all types; the 1-byte one depends on the type.
unsigned LongestStorableMate(const TGlobalRegister& reg, BYTE elementSize)
{
    if (elementSize == 2)
        return 16384;
    return IsOneByteWorkingFormType(reg) ? 126 : 254;
}

// Can check a table piece by piece: firstElement is the index of data's first element in the whole
// table. It serves the messages, so i = 5 in a piece from 1000 is reported as element 1005, and
// tells whether the piece holds the flags.
std::string CheckTableValues(const TGlobalRegister& reg, const BYTE* data, std::uint64_t bytes, BYTE elementSize,
                             std::uint64_t firstElement)
{
    const unsigned longest = LongestStorableMate(reg, elementSize);
    // Element 0 holds the flags of a standard type; a composite type's is a value like any other.
    const std::uint64_t skip = !reg.IsComposite() && firstElement == 0 ? 1 : 0;
    auto refusal = [&](std::uint64_t i, unsigned v) {
        return "element " + std::to_string(firstElement + i) + " holds " + std::to_string(v) +
               ", more than the type's data can hold";
    };
    if (elementSize == 2) {
        // Values are stored low byte first: bytes 0x01 0x40 make 0x4001 = 16385, one above the
        // limit, and are refused. A single byte left at the end is not looked at.
        for (std::uint64_t i = skip; 2 * i + 1 < bytes; ++i) {
            const unsigned v = data[2 * i] | (data[2 * i + 1] << 8);
            if (v > longest && v != 0xFFFF)
                return refusal(i, v);
        }
        return {};
    }
    // With a limit of 254 no byte can fail, as 255 is let through, so the scan is skipped.
    if (longest >= 254)
        return {};
    for (std::uint64_t i = skip; i < bytes; ++i)
        if (data[i] > longest && data[i] != 255)
            return refusal(i, data[i]);
    return {};
}

std::string DataFileRefusalText(const TGlobalRegister& reg, const std::filesystem::path& file,
                                const std::string& reason)
{
    return "Precalculated data of type " + reg.GetTypeName() + " refused: " + file.string() + ": " + reason +
           "; going on without it";
}

// The log can get a line of its own through logLine, while the status shows the standard text
// either way.
void RefuseDataFile(const TGlobalRegister& reg, const std::filesystem::path& file, const std::string& reason,
                    const std::string& logLine)
{
    const std::string text = DataFileRefusalText(reg, file, reason);
    LogGlobalRegisterLine(logLine.empty() ? text : logLine);
    TellGlobalRegisterStatus(text);
}

void NoteDataFileWithoutSum(const std::filesystem::path& file)
{
    // Once per file and run: loads of a type can repeat after releases.
    static std::mutex lock;
    static std::set<std::string> noted;
    {
        // Guards the set against loads on several threads. The block ends before logging, so the
        // lock is not held during the write.
        std::lock_guard guard(lock);
        if (!noted.insert(file.string()).second)
            return;
    }
    LogGlobalRegisterLine("No sum file beside " + file.string() + ": the verification checks its values");
}

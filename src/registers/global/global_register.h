// The global register of precalculated endgame data: one register per
// position type, and the process-wide manager that owns the registers that
// have been loaded, counts the searches holding each, and loads a type on the
// thread that first needs it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "platform/critical_section.h"
#include "registers/global/combination_index.h"
#include "registers/global/data_checks.h"

// Values of the data: 0 no mate, 2n - 1 mate in n, this when nothing is known.
inline constexpr WORD kGlobalRegisterNoValue = 0xFFFF;
// The index of a position whose men do not match the register's type.
inline constexpr std::uint64_t kNoPositionIndex = ~std::uint64_t{0};
// The pawnless white king's code in the index (a1, b1, c1, d1, b2, c2, d2, c3,
// d3, d4 are 0 to 9), or kNoTriangleCode outside the triangle.
inline constexpr BYTE kNoTriangleCode = 255;
BYTE WhiteKingTriangleCode(int square);

namespace RandomAccessLZWBuffer {
class CRandomAccessPackedBufferBase;
}

// Storage forms of a register's data (m_byStorageMode).
enum : BYTE {
    kStorageRawArray = 0,     // raw elements or the 2-bit table in memory (or disk access)
    kStorageSimplePacked = 1, // the run-length image in memory; no load installs it
    kStoragePackedBuffer = 2, // a random-access packed buffer
};

class TGlobalRegister {
public:
    // A standard register, not loaded, named by decoding its key.
    explicit TGlobalRegister(std::uint64_t key);
    // An empty register, which the generation of the data fills.
    TGlobalRegister();
    // A composite register of the position's type, not loaded; its name
    // without the mobile black pawns' bounds when asked (a generation without
    // the short analysis names its type so).
    static std::unique_ptr<TGlobalRegister> ConstructComposite(std::uint64_t key, const TChessboard& position,
                                                               const std::set<signed char>& fixedSquares,
                                                               bool bWithoutBounds = false);
    ~TGlobalRegister();
    TGlobalRegister(const TGlobalRegister&) = delete;
    TGlobalRegister& operator=(const TGlobalRegister&) = delete;

    // The value of the position in the data: 0 no mate, 2n - 1 mate in n,
    // kGlobalRegisterNoValue when nothing is known (also for a position whose
    // men do not match the type, and for every position of a 2-bit table,
    // whose codes are no values).
    WORD IsMateByIndex(const TChessboard& position) const;
    // The same for an index of the type; the raw code 0..3 of a 2-bit table.
    WORD GetValueOfIndex(std::uint64_t index) const;
    // Stores the element value (n for a mate in n) during generation or repair.
    // Throws a plain string when the register holds no writable table.
    void SetMateByIndex(std::uint64_t index, WORD value);
    // Brings the type's data into one storage form (register_load.cpp).
    bool Load(bool bToolUsers, bool bMemoryAllowed);
    // The raw data file alone, into memory as for a tool: the form that a
    // verification checks and corrects, whatever copies exist beside it. A
    // file without a sum file of its own, or that does not match it, is
    // refused unless the caller checks every value itself
    // (bSumMismatchAllowed); the format checks hold always.
    bool LoadRawDataFile(bool bSumMismatchAllowed = false);
    // The level a generation of the type saved last, for the generation's next
    // level: the one-byte table (matching its level's sum, when it has one) or
    // the 2-bit table with its value file, writable in memory whatever the
    // settings and the copies beside it; the register is marked as generated.
    // Not the ordinary load, which could take a packed, stale or other-folder copy.
    bool LoadSavedGenerationLevel();
    // Frees the data in memory, the data file, the packed buffer and the value file.
    void FreeStorage();
    // The table of an LZ4 copy into memory.
    bool LoadLz4DataFile(const std::filesystem::path& name);
    // A packed buffer over a random-access LZW file.
    bool LoadPackedDataFile(const std::filesystem::path& name, bool bFileBacked, bool bSkipQuota);
    // Offers the compressed versions of the raw table (level 0 nothing .. 3 all).
    void OfferCompressedVersions(const std::filesystem::path& rawName, int level);
    // Packs the raw table of a five-man type as an LZ4-compressed run-length image.
    bool PrepareSimplePackedFile(const std::filesystem::path& rawName);
    // The name of a data file: kind 0 raw (or 2-bit), 1 ".lz4", 2 ".packed.lzw", 3 ".packed.lz4".
    std::filesystem::path GetDataFileName(int kind, bool bDetails, bool bAlternativeFolder) const;

    // Position index (position_index.cpp). The index forms answer
    // kNoPositionIndex when a man of the type is missing from the board.
    std::uint64_t GetIndexOfPosition(const TChessboard& position) const;
    std::uint64_t GetIndexOfPositionWithPawns(const TChessboard& position) const;
    std::uint64_t GetIndexOfSimplePosition(const TChessboard& position) const;
    std::uint64_t GetIndexOfSimplePositionWithPawns(const TChessboard& position) const;
    std::uint64_t GetIndexOfCompositePosition(const TChessboard& position) const;
    // The one the layout of the type asks for.
    std::uint64_t GetIndexOfAnyPosition(const TChessboard& position) const;
    BYTE GetSquareOfNameLetter(const TChessboard& position, std::size_t letter) const;
    // Number of indexes of the type.
    std::uint64_t GetIndexCount() const;
    // The inverse: false when the index is no placement (kings touching or
    // coinciding, men colliding). The 64 squares, the kings' fields and (not in
    // the square-only forms) the white piece-square lists are set; the piece
    // counters are the caller's.
    bool SetPositionFromIndex(std::uint64_t index, TChessboard& position) const;
    bool SetPositionFromIndexWithPawns(std::uint64_t index, TChessboard& position) const;
    bool SetSquaresFromIndex(std::uint64_t index, TChessboard& position) const;
    bool SetSquaresFromIndexWithPawns(std::uint64_t index, TChessboard& position) const;
    // The inverse for a composite type: its fixed men as the name gives them,
    // its mobile men by the digits of GetIndexOfCompositePosition; the 64
    // squares and the kings' fields are set. False when the index is no
    // placement or lies beyond the type.
    bool SetCompositeSquaresFromIndex(std::uint64_t index, TChessboard& position) const;
    // Index weights: one per name letter, then the black king's and the white king's.
    void ComputeIndexMultipliers();

    // Largest-mate index cache (max_mate_cache.cpp): the largest stored value
    // (n for a mate in n) and up to maxCount indexes holding it, cached in an
    // ".idx" file per type when asked.
    WORD GetMaxMateIndexes(std::set<std::uint64_t>& indexes, std::size_t maxCount, bool bUseCache);
    bool WriteMaxMateIndexesCache(WORD largest, const std::set<std::uint64_t>& indexes) const;
    // kGlobalRegisterNoValue when there is no readable cache.
    WORD ReadMaxMateIndexesCache(std::set<std::uint64_t>& indexes) const;
    // Whether the cache can be of the type: a value and indexes inside the type's range.
    bool IsCacheOfData(WORD largest, const std::set<std::uint64_t>& indexes) const;
    // Steps the process-wide cursor over the largest-mate indexes and sets the
    // position's squares: the mate length in moves (0 no mate, 1 when unknown);
    // 0 at the end going forwards, -1 at the start going backwards. With a
    // square list, positions where a listed square holds no black pawn are
    // skipped and counted.
    int GoToNextMaxMatePosition(TChessboard& position, const TSquareList24* squares, std::size_t& skipped);
    int GoToPreviousMaxMatePosition(TChessboard& position, const TSquareList24* squares, std::size_t& skipped);

    bool IsLoaded() const { return m_bLoaded; }
    bool UsesDiskAccess() const { return m_pDiskFile != nullptr; }
    RandomAccessLZWBuffer::CRandomAccessPackedBufferBase* GetPackedBuffer() const { return m_pPackedBuffer.get(); }
    // Lookups read a file (disk access, or a packed buffer reading its blocks from its file).
    bool ReadsDisk() const;
    bool IsPacked() const { return m_byStorageMode != 0; }
    bool IsComposite() const { return !m_fixedSquares.empty(); }
    // Bytes of data held in memory.
    std::uint64_t GetMemorySize() const;
    // Men of the type, kings included.
    BYTE GetPieceCount() const;
    // Pawn letters before any "+" (flags per letter written to pawnLetters).
    int CountPawnsInName(std::array<BYTE, 8>& pawnLetters) const;
    // The fixed men of a composite name on a board (colour or'ed with type)
    // and in a list; false without a "+" part, or when a square repeats or
    // more than 23 squares are named.
    bool ParseFixedMenOfTypeName(BYTE (&board)[64], TSquareList24& squares) const;
    // Builds the mappings of the name's groups of equal letters (six men or
    // more); true when it built one.
    bool CreateCombinationMappings();

    const std::string& GetTypeName() const { return m_typeName; }
    std::uint64_t GetKey() const { return m_nKey; }

    // The members in the order of the register record; the storage members
    // are the storage's own.
    std::string m_dataFileName;
    std::string m_typeName;
    std::uint64_t m_nKey = 0;
    std::array<BYTE, 8> m_pawnLetters{};
    std::array<std::uint64_t, 8> m_indexWeights{};
    bool m_bLoaded = false;
    bool m_bHasPawns = false;
    bool m_bCountPawnSquares = true;
    bool m_bXLetter = false;
    bool m_bCombinationIndexing = false;
    std::vector<std::unique_ptr<CMappingCombinationIndexIntoSetBase>> m_mappings;
    std::vector<BYTE> m_runLengths;
    std::vector<std::uint64_t> m_runCounts;
    std::FILE* m_pDiskFile = nullptr;
    bool m_bGenerating = false;
    bool m_bTwoBitTable = false;
    BYTE m_byElementSize = 1;
    BYTE m_byStorageMode = 0;
    std::uint32_t m_nPackedSize = 0;
    std::unique_ptr<RandomAccessLZWBuffer::CRandomAccessPackedBufferBase> m_pPackedBuffer;
    bool m_bNoShortAnalysis = false;
    // The table in memory: raw elements (little-endian), the 2-bit table or simple packed data.
    std::vector<BYTE> m_pData;
    // The value file beside a 2-bit table.
    std::FILE* m_pValueFile = nullptr;

    // Value file of a generation in the 2-bit form (value_file.cpp): the exact
    // values, written in batches from a queue that generation threads share.
    // The handle above, or null when it cannot be opened or created.
    std::FILE* OpenValueFile(const std::filesystem::path& name, std::uint64_t entryCount);
    // Queues a value for an index, writing out a full queue first; false when that write failed.
    bool QueueValueWrite(std::uint64_t index, WORD value);
    // Writes the pending queue (which 0) or the flush copy (1); the queue stays as it is.
    bool FlushValueQueue(int which);
    // Closes the value file (queued values not yet written are dropped).
    void CloseValueFile();
    // Byte position of the value file after its last write, and its entry size in bytes.
    std::uint64_t m_nValueFilePosition = 0;
    BYTE m_byValueEntrySize = 1;
    std::vector<std::uint64_t> m_pendingValueIndexes;
    std::vector<WORD> m_pendingValues;
    std::vector<std::uint64_t> m_flushValueIndexes;
    std::vector<WORD> m_flushValues;
    // The pending lock is taken before the flush lock.
    platform::CriticalSection m_pendingValuesLock{2000};
    platform::CriticalSection m_flushValuesLock{4000};
    std::set<signed char> m_fixedSquares;
    std::unique_ptr<std::array<BYTE, 64>> m_squareRenumbering;

private:
    // One digit of the index: a letter, or a group of equal letters under combination indexing.
    struct TIndexDigit {
        BYTE firstLetter;
        BYTE letters;
        BYTE piece;
        bool bPawn;
        std::uint64_t radix;
        const CMappingCombinationIndexIntoSetBase* mapping;
    };
    // The fields that follow from the name: pawns, X letters, mapping slots.
    void SetUpFromName(bool bComposite);
    // Squares of the men the name's letters stand for (255 for a missing man).
    bool CollectLetterSquares(const TChessboard& position, std::array<BYTE, 8>& squares) const;
    std::uint64_t IndexOfLetterSquares(std::array<BYTE, 8>& squares, bool bResort, bool bPawnDigits) const;
    bool PlaceMen(std::uint64_t rest, TChessboard& position, bool bPawnRadix, bool bLists) const;
    bool SetFromIndex(std::uint64_t index, TChessboard& position, bool bPawns, bool bLists) const;
    bool ReadRawFile(const std::filesystem::path& name, bool bToolUsers, bool bRefused,
                     bool bSumMismatchAllowed = false);
    bool OpenDiskAccess(const std::filesystem::path& name, bool bSumMismatchAllowed);
    // Whether the file may be used as its sum file stands. A file without a
    // matching sum file of the current form is refused (with the way to have
    // it checked); bUnverifiedAllowed (the verification, which recomputes every
    // value) reads it all the same, with a note in the log.
    bool AcceptSum(const std::filesystem::path& name, TSumCheck check, const std::string& reason,
                   bool bUnverifiedAllowed);
    bool LoadPackedIntoMemory(bool bToolUsers, bool bRefused);

    std::vector<TIndexDigit> m_digits;
};

struct TGlobalRegisterUseInfo {
    std::int32_t nUses = 0;
    std::uint64_t nLastUseTick = 0;
};

struct TGlobalRegisterStatus {
    std::string name;        // the type's name
    std::int64_t nBytes = 0; // -1 for a type whose data is missing
    std::int32_t nUses = 0;
    std::uint64_t nLastUseTick = 0;
    const TGlobalRegister* pRegister = nullptr;
};

// What the manager needs to find or load the register of one position.
struct TGlobalRegisterRequest {
    std::uint64_t key = 0;
    const TChessboard* position = nullptr; // names a composite type
    TSquareList65 fixedSquares;             // empty for a standard type
    int men = 0;                            // kings included
    // Loads only when the type is neither loaded nor known to be missing; a
    // false value answers null without recording anything.
    bool bFirstLoadAllowed = true;
    // Before each load: null for a standard type with more men than the first
    // limit, or for any type with more than the second.
    int maxStandardMen = 7;
    int maxMen = 64;
    bool bQuickerMateActive = false;
    // The generation of the type asks for its last saved level
    // (TGlobalRegister::LoadSavedGenerationLevel): a loaded register of the
    // key that holds no generated table is no answer, and a register of a
    // generation is the answer to no other request.
    bool bSavedGenerationLevel = false;
    // Polled while another thread loads the type: true ends the wait with null.
    std::function<bool()> isStopped;
};

class TGlobalRegisterManager {
public:
    static TGlobalRegisterManager& Instance();
    ~TGlobalRegisterManager();

    // The loaded register of the request's key with one use counted, loading
    // it on this thread when no thread has tried yet; null when the key is 0,
    // the type's data is missing, the request refuses the load, the wait was
    // stopped, the register was released meanwhile, or the key's register is
    // of another composite type (composite keys can coincide).
    TGlobalRegister* GetRegister(const TGlobalRegisterRequest& request);
    // The register of a key as it stands: null when absent or missing. No use counted.
    TGlobalRegister* FindRegister(std::uint64_t key);
    // Whether the key has an entry, loaded or recorded as missing.
    bool HasEntry(std::uint64_t key);
    // Whether the key's register is loaded, reads no disk and holds a plain
    // array, all asked under the key map's lock (a register not in use may be
    // destroyed by another thread as soon as the lock is left).
    bool HasPlainLoadedRegister(std::uint64_t key);

    bool AcquireRegister(TGlobalRegister* reg);
    void MarkUsed(TGlobalRegister* reg, bool bForce);
    // Waits until no search holds the register, destroys it and forgets it.
    void ReleaseRegister(TGlobalRegister* reg, bool bForce);
    // Releases the register of the key, or forgets that its type is missing.
    void ReleaseKey(std::uint64_t key);
    // Takes over a register its caller has loaded: it becomes the loaded
    // register of its key (whatever the key held before is released first),
    // with one use counted for the caller, and the manager owns it.
    TGlobalRegister* Adopt(std::unique_ptr<TGlobalRegister> reg);
    // Forgets every type recorded as missing, so that the next request looks
    // for its data again (data generated or copied in since).
    void ForgetMissingTypes();
    void Reset(bool bOnlyNotInUse);
    void AddFileUser(const std::string& typeName, bool bAdd);
    bool HasToolUsers() const { return m_byToolUsers.load() != 0; }
    std::uint64_t GetMemoryInUse();
    // Bytes held by loaded registers and planned by loads under way, the key's own plan left out.
    std::uint64_t GetMemoryInUseExcept(std::uint64_t key);
    // Records the bytes the key's load plans to hold; answers the memory used by everything else.
    std::uint64_t PlanLoadBytes(std::uint64_t key, std::uint64_t bytes);
    // Whether bytes more may be held under the quota, evicting idle registers
    // (least recently used first) when needed.
    bool CheckMemoryQuotaForLoad(std::uint64_t bytes, std::uint64_t key);
    void GetRegisterStatus(std::map<std::uint64_t, TGlobalRegisterStatus>& out);
    // The uses counted for the register; 0 when it has no entry.
    std::int32_t GetUses(const TGlobalRegister* reg);

    // The loading of a type's data (TGlobalRegister::Load unless replaced, as
    // the tools do when they supply data of their own).
    using TLoader = std::function<bool(TGlobalRegister&, bool bToolUsers, bool bQuickerMateActive)>;
    void SetLoader(TLoader loader);

private:
    TGlobalRegisterManager() = default;
    TGlobalRegister* FinishFound(TGlobalRegister* reg, const TGlobalRegisterRequest& request);
    static std::unique_ptr<TGlobalRegister> CreateRegister(const TGlobalRegisterRequest& request);
    TGlobalRegister* LoadCreated(const TGlobalRegisterRequest& request, TGlobalRegister* reg);
    // The type's data could not be had: later requests answer null at once.
    void RecordMissing(std::uint64_t key);

    std::map<std::uint64_t, TGlobalRegister*> m_registers;
    std::atomic<BYTE> m_byToolUsers{0};
    std::map<std::string, std::uint64_t> m_toolTypes;
    std::map<const TGlobalRegister*, TGlobalRegisterUseInfo> m_uses;
    platform::CriticalSection m_usesLock{4000};
    platform::CriticalSection m_registersLock{4000};
    std::mutex m_loaderMutex;
    TLoader m_loader;
};

// Gives one use of the register back (nothing for null).
void MarkGlobalRegisterUsed(TGlobalRegister* reg, bool force);

// Holds one use of a register and gives it back when it goes.
class TGlobalRegisterUse {
public:
    explicit TGlobalRegisterUse(TGlobalRegister* reg) : m_pRegister(reg) {}
    ~TGlobalRegisterUse() { MarkGlobalRegisterUsed(m_pRegister, false); }
    TGlobalRegisterUse(const TGlobalRegisterUse&) = delete;
    TGlobalRegisterUse& operator=(const TGlobalRegisterUse&) = delete;
    TGlobalRegister* Get() const { return m_pRegister; }
    // Gives the use back now; nothing is held afterwards.
    void GiveBack()
    {
        MarkGlobalRegisterUsed(m_pRegister, false);
        m_pRegister = nullptr;
    }

private:
    TGlobalRegister* m_pRegister;
};

// Bytes held by loaded registers plus those reserved by loads under way.
std::uint64_t GetGlobalRegisterMemoryInUse();
// Registers whose loading is under way.
std::size_t GetGlobalRegistersBeingLoadedCount();

// The register of the position's material signature when it is loaded; never loads, counts no use.
TGlobalRegister* FindLoadedGlobalRegister(const TChessboard& position);

// The global register of precalculated endgame data: one register per
// position type, and the process-wide manager that owns the registers that
// have been loaded, counts the searches holding each, and loads a type on the
// thread that first needs it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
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

// Values of the data: 0 no mate, 2n - 1 mate in n, this when nothing is known.
inline constexpr WORD kGlobalRegisterNoValue = 0xFFFF;

class TGlobalRegister {
public:
    // A standard register, not loaded, named by decoding its key.
    explicit TGlobalRegister(std::uint64_t key);
    // An empty register, which the generation of the data fills.
    TGlobalRegister();
    // A composite register of the position's type, not loaded.
    static std::unique_ptr<TGlobalRegister> ConstructComposite(std::uint64_t key, const TChessboard& position,
                                                               const std::set<signed char>& fixedSquares);
    ~TGlobalRegister();
    TGlobalRegister(const TGlobalRegister&) = delete;
    TGlobalRegister& operator=(const TGlobalRegister&) = delete;

    // STAND-IN: the value of the position in the data; nothing is known
    // (kGlobalRegisterNoValue) until the storage of the data is built.
    WORD IsMateByIndex(const TChessboard& position) const;
    // STAND-IN: reads the type's data files; until they are built every type
    // is missing (false), so the manager records it as such.
    bool Load(bool bToolUsers, bool bQuickerMateActive);

    bool IsLoaded() const { return m_bLoaded; }
    bool UsesDiskAccess() const { return m_pDiskFile != nullptr; }
    const void* GetPackedBuffer() const { return m_pPackedBuffer; }
    bool IsPacked() const { return m_byStorageMode != 0; }
    bool IsComposite() const { return !m_fixedSquares.empty(); }
    // Bytes of data held in memory.
    std::uint64_t GetMemorySize() const;
    // STAND-IN: number of indexes of the type; 0 until the position index is built.
    std::uint64_t GetIndexCount() const;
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
    void* m_pDiskFile = nullptr;
    bool m_bGenerating = false;
    bool m_bTwoBitTable = false;
    BYTE m_byElementSize = 1;
    BYTE m_byStorageMode = 0;
    std::uint32_t m_nPackedSize = 0;
    void* m_pPackedBuffer = nullptr;
    bool m_bNoShortAnalysis = false;
    std::vector<BYTE> m_data;
    std::set<signed char> m_fixedSquares;
    std::unique_ptr<std::array<BYTE, 64>> m_squareRenumbering;

private:
    // The fields that follow from the name: pawns, X letters, mapping slots.
    void SetUpFromName(bool bComposite);
    // STAND-IN: the index weights of the type stay 0 until the position index is built.
    void ComputeIndexMultipliers();
};

struct TGlobalRegisterUseInfo {
    std::int32_t nUses = 0;
    std::uint64_t nLastUseTick = 0;
};

struct TGlobalRegisterStatus {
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

    bool AcquireRegister(TGlobalRegister* reg);
    void MarkUsed(TGlobalRegister* reg, bool bForce);
    // Waits until no search holds the register, destroys it and forgets it.
    void ReleaseRegister(TGlobalRegister* reg, bool bForce);
    // Releases the register of the key, or forgets that its type is missing.
    void ReleaseKey(std::uint64_t key);
    void Reset(bool bOnlyNotInUse);
    void AddFileUser(const std::string& typeName, bool bAdd);
    bool HasToolUsers() const { return m_byToolUsers.load() != 0; }
    std::uint64_t GetMemoryInUse();
    void GetRegisterStatus(std::map<std::string, TGlobalRegisterStatus>& out);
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

private:
    TGlobalRegister* m_pRegister;
};

// Bytes held by loaded registers plus those reserved by loads under way.
std::uint64_t GetGlobalRegisterMemoryInUse();

// The register of the position's material signature when it is loaded; never loads, counts no use.
TGlobalRegister* FindLoadedGlobalRegister(const TChessboard& position);

// The entries of the search, defined with it (engine/search/global_register_entries.cpp)
// because their keys and gate read the problem and the search context.
TGlobalRegister* GetGlobalRegisterForPositionGated(const TChessboard& position);

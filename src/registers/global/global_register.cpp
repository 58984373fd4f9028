/*
 * Holds the table objects for material types and the manager that loads, shares and frees them.
 * GetRegister answers from the map or marks the key as being loaded, creates the register and
 * loads it without holding a lock; a failure leaves a null entry, so the type is not tried again.
 * Users hold counted uses and give them back through MarkUsed, and the memory quota frees idle
 * registers, oldest use first. While tool users are registered, this counting is mostly suspended.
 * Where locks nest, the load lock comes first, then registers, uses and the keys being loaded.
 */
#include "registers/global/global_register.h"

#include <algorithm>
#include <thread>

#include "platform/invariant_check.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_buffer.h"
#include "registers/global/position_type.h"
#include "registers/long_wait_look.h"

namespace {

// Serialises the start of loads and resets; taken before the manager's locks.
platform::CriticalSection g_globalRegisterLoadLock(4000);
// Keys whose data a thread is loading, with the bytes the load has reserved.
platform::CriticalSection g_globalRegistersBeingLoadedLock(4000);
// GetRegister enters a key with 0 bytes, PlanLoadBytes replaces that by the planned size, and
// ForgetBeingLoaded removes it. Reset waits until the map is empty, so an entry left behind would
// block it for good.
std::map<std::uint64_t, std::uint64_t> g_globalRegistersBeingLoaded;
// Guards the tool users' counts.
platform::CriticalSection g_toolTypesLock(4000);

std::size_t BeingLoadedCount()
{
    TCriticalSectionLock lock(g_globalRegistersBeingLoadedLock);
    return g_globalRegistersBeingLoaded.size();
}

void ForgetBeingLoaded(std::uint64_t key)
{
    TCriticalSectionLock lock(g_globalRegistersBeingLoadedLock);
    g_globalRegistersBeingLoaded.erase(key);
}

} // namespace

std::size_t GetGlobalRegistersBeingLoadedCount() { return BeingLoadedCount(); }

// --- the register ---

TGlobalRegister::TGlobalRegister(std::uint64_t key) : m_typeName(DecodePositionTypeKey(key)), m_nKey(key)
{
    // The name must be decoded before this call, which sizes the per-letter arrays from it.
    SetUpFromName(false);
    ComputeIndexMultipliers();
}

// Leaves name and key empty; ConstructComposite fills them in before it runs the set-up.
TGlobalRegister::TGlobalRegister() : m_bCountPawnSquares(false), m_bNoShortAnalysis(true) {}

// Builds a register for a type in which some men stand on fixed squares. The type name comes from
// the position and those squares, while the key is taken from the caller as given.
std::unique_ptr<TGlobalRegister> TGlobalRegister::ConstructComposite(std::uint64_t key, const TChessboard& position,
                                                                     const std::set<signed char>& fixedSquares,
                                                                     bool bWithoutBounds)
{
    std::unique_ptr<TGlobalRegister> reg(new TGlobalRegister());
    reg->m_fixedSquares = fixedSquares;
    TSquareList65 list;
    for (const signed char square : fixedSquares)
        list.AddUnique(static_cast<BYTE>(square));
    reg->m_typeName = GetCompositeTypeName(position, list, bWithoutBounds);
    reg->m_nKey = key;
    reg->m_bCountPawnSquares = true;
    reg->m_bNoShortAnalysis = false;
    reg->SetUpFromName(true);
    // Numbers the free squares without gaps and marks the fixed ones with 255. With squares 6 and
    // 62 fixed, square 5 stays 5, square 7 becomes 6 and square 63 becomes 61.
    reg->m_squareRenumbering = std::make_unique<std::array<BYTE, 64>>();
    int below = 0;
    for (int square = 0; square < 64; ++square) {
        if (fixedSquares.count(static_cast<signed char>(square)) != 0) {
            (*reg->m_squareRenumbering)[square] = 255;
            ++below;
        } else {
            (*reg->m_squareRenumbering)[square] = static_cast<BYTE>(square - below);
        }
    }
    reg->ComputeIndexMultipliers();
    return reg;
}

TGlobalRegister::~TGlobalRegister() { FreeStorage(); }

void TGlobalRegister::SetUpFromName(bool bComposite)
{
    m_bXLetter = m_typeName.find_first_of("Xx") != std::string::npos;
    // The call also fills m_pawnLetters, not just the flag.
    m_bHasPawns = CountPawnsInName(m_pawnLetters) != 0;
    m_bCountPawnSquares = true;
    m_bGenerating = false;
    // Four letters and the two kings make six men: from there on a standard type uses the 2-bit
    // table, a composite one does not.
    m_bTwoBitTable = !bComposite && m_typeName.size() >= 4;
    m_mappings.clear();
    m_mappings.resize(m_typeName.size());
    m_runLengths.assign(m_typeName.size(), 0);
    m_runCounts.assign(m_typeName.size(), 0);
}

// The bytes this register counts against the memory quota. Data read from disk at each lookup
// counts as 0.
std::uint64_t TGlobalRegister::GetMemorySize() const
{
    if (m_pDiskFile)
        return 0;
    // The storage mode is looked at just for standard types of five men or more; composite and
    // smaller types are counted as raw tables. A 2-bit table holds four elements to the byte,
    // hence the division by 4.
    if (!IsComposite() && GetPieceCount() >= 5) {
        switch (m_byStorageMode) {
        case 1: return m_nPackedSize;
        case 2: return m_pPackedBuffer ? m_pPackedBuffer->GetMemoryInUse() : 0;
        default:
            if (m_bTwoBitTable)
                return GetIndexCount() / 4;
        }
    }
    // A raw table holds one element per index, and a table of two-byte
    // elements twice as many bytes: the quota counts what memory it takes.
    return GetIndexCount() * m_byElementSize;
}

BYTE TGlobalRegister::GetPieceCount() const
{
    const std::size_t plus = m_typeName.find('+');
    if (plus == std::string::npos)
        return static_cast<BYTE>(m_typeName.size() + 2);
    const auto bounds = std::count(m_typeName.begin(), m_typeName.begin() + static_cast<std::ptrdiff_t>(plus), '(');
    // Each bounds group takes four characters of the name, which are no men, so they are taken
    // off. With the '+' at position 6, one group and three fixed squares, the result is 6 + 3 - 4
    // = 5.
    return static_cast<BYTE>(plus + m_fixedSquares.size() - 4 * static_cast<std::size_t>(bounds));
}

// Counts the pawns in front of the '+', so the fixed pawns behind it are left out. The flags go by
// position in the name and cover its first eight characters, while the count covers them all.
int TGlobalRegister::CountPawnsInName(std::array<BYTE, 8>& pawnLetters) const
{
    pawnLetters.fill(0);
    int pawns = 0;
    for (std::size_t i = 0; i < m_typeName.size() && m_typeName[i] != '+'; ++i) {
        const bool bPawn = m_typeName[i] == 'P' || m_typeName[i] == 'p';
        if (i < pawnLetters.size())
            pawnLetters[i] = bPawn ? 1 : 0;
        pawns += bPawn;
    }
    return pawns;
}

// Reads the part behind the first '+': a letter, then its squares, until the next '+'.
// "+Kg1+Pa2b2" puts K on g1 and P on a2 and b2. The board is written only on the squares read, so
// the caller clears it first; after a false result it may hold some of the men.
bool TGlobalRegister::ParseFixedMenOfTypeName(BYTE (&board)[64], TSquareList24& squares) const
{
    std::size_t i = m_typeName.find('+');
    if (i == std::string::npos)
        return false;
    BYTE piece = PIECE_EMPTY;
    while (i < m_typeName.size()) {
        const char c = m_typeName[i];
        if (c == '+') {
            piece = PIECE_EMPTY;
            ++i;
            continue;
        }
        if (piece == PIECE_EMPTY) {
            // The letter's type with the colour of its case (upper case white), as the name was written.
            piece = LetterToPiece(c);
            if (piece == PIECE_EMPTY)
                return false;
            ++i;
            continue;
        }
        if (i + 1 >= m_typeName.size() || c < 'a' || c > 'h' || m_typeName[i + 1] < '1' || m_typeName[i + 1] > '8')
            return false;
        const BYTE square = static_cast<BYTE>(MakeSquare(c - 'a', m_typeName[i + 1] - '1'));
        // A square named twice or more squares than the list can take makes the name invalid.
        if (squares.Contains(square) || squares.IsFull())
            return false;
        squares.AddUnique(square);
        board[square] = piece;
        i += 2;
    }
    return true;
}

// Looks for runs of equal letters and stores the mapping, length and combination count of a run at
// the index of its first letter; the other entries stay empty. In "QRRr" the run starts at index 1
// with length 2. Returns whether there was a run, and false for types below six men.
bool TGlobalRegister::CreateCombinationMappings()
{
    m_mappings.clear();
    m_mappings.resize(m_typeName.size());
    m_runLengths.assign(m_typeName.size(), 0);
    m_runCounts.assign(m_typeName.size(), 0);
    if (m_typeName.size() + 2 < 6)
        return false;
    bool bBuilt = false;
    for (std::size_t i = 0; i + 1 < m_typeName.size();) {
        if (m_typeName[i + 1] != m_typeName[i]) {
            ++i;
            continue;
        }
        std::size_t k = 1;
        // A run is cut at five letters, and the search goes on behind it: six equal letters give a
        // run of five and a single letter.
        while (i + k < m_typeName.size() && m_typeName[i + k] == m_typeName[i] && k < 5)
            ++k;
        const bool bPawns = m_typeName[i] == 'P' || m_typeName[i] == 'p';
        m_mappings[i] = MakeCombinationMapping(static_cast<int>(k), bPawns);
        m_runLengths[i] = static_cast<BYTE>(k);
        m_runCounts[i] = m_mappings[i]->GetCombinationCount();
        bBuilt = true;
        i += k;
    }
    return bBuilt;
}

// --- the manager ---

TGlobalRegisterManager& TGlobalRegisterManager::Instance()
{
    static TGlobalRegisterManager manager;
    return manager;
}

// Deletes every register without regard to its uses, so no lookup may still be running when the
// manager goes.
TGlobalRegisterManager::~TGlobalRegisterManager() { Reset(false); }

void TGlobalRegisterManager::SetLoader(TLoader loader)
{
    std::lock_guard lock(m_loaderMutex);
    m_loader = std::move(loader);
}

// Takes a use so that a release waits for it. The pointer serves just as a key and is not
// followed, so a register already released is answered with false. With tool users present no use
// is counted, and MarkUsed skips its part in the same way.
bool TGlobalRegisterManager::AcquireRegister(TGlobalRegister* reg)
{
    if (m_byToolUsers.load() != 0)
        return true;
    TCriticalSectionLock lock(m_usesLock);
    const auto it = m_uses.find(reg);
    if (it == m_uses.end())
        return false;
    ++it->second.nUses;
    return true;
}

// Gives back one use and notes the time, by which the quota check picks what to free first. A use
// counted before the tools started needs bForce to be given back while they run.
void TGlobalRegisterManager::MarkUsed(TGlobalRegister* reg, bool bForce)
{
    if (m_byToolUsers.load() != 0 && !bForce)
        return;
    TCriticalSectionLock lock(m_usesLock);
    const auto it = m_uses.find(reg);
    if (it == m_uses.end())
        return;
    --it->second.nUses;
    it->second.nLastUseTick = platform::GetTickCount64();
}

std::int32_t TGlobalRegisterManager::GetUses(const TGlobalRegister* reg)
{
    TCriticalSectionLock lock(m_usesLock);
    const auto it = m_uses.find(reg);
    return it == m_uses.end() ? 0 : it->second.nUses;
}

// Takes no use, so the pointer holds only as long as nobody releases the register. Null stands
// both for a type never requested and for one known to have no data; HasEntry tells them apart.
TGlobalRegister* TGlobalRegisterManager::FindRegister(std::uint64_t key)
{
    TCriticalSectionLock lock(m_registersLock);
    const auto it = m_registers.find(key);
    return it == m_registers.end() ? nullptr : it->second;
}

// Also true for the null entry of a type whose load failed.
bool TGlobalRegisterManager::HasEntry(std::uint64_t key)
{
    TCriticalSectionLock lock(m_registersLock);
    return m_registers.count(key) != 0;
}

// The register is inspected under the lock, since it has no use here that would keep it alive.
bool TGlobalRegisterManager::HasPlainLoadedRegister(std::uint64_t key)
{
    TCriticalSectionLock lock(m_registersLock);
    const auto it = m_registers.find(key);
    const TGlobalRegister* reg = it == m_registers.end() ? nullptr : it->second;
    return reg && reg->IsLoaded() && !reg->UsesDiskAccess() && !reg->IsPacked();
}

namespace {

// Composite keys encode only some of the fixed men, so two composite types
// can share one: a register of another type than the request's is no answer.
bool IsRegisterOfRequestedType(const TGlobalRegister& reg, const TGlobalRegisterRequest& request)
{
    if (!reg.IsComposite() || request.fixedSquares.Count() == 0 || !request.position)
        return true;
    return reg.GetTypeName() == GetCompositeTypeName(*request.position, request.fixedSquares);
}

} // namespace

TGlobalRegister* TGlobalRegisterManager::FinishFound(TGlobalRegister* reg, const TGlobalRegisterRequest& request)
{
    // A table still being generated answers only a request for the saved level, and a finished one
    // only an ordinary request. The use is taken last, so a refusal has nothing to give back.
    if (!reg || !IsRegisterOfRequestedType(*reg, request) || reg->m_bGenerating != request.bSavedGenerationLevel)
        return nullptr;
    return AcquireRegister(reg) ? reg : nullptr;
}

// A non-null result carries a use that the caller gives back with MarkUsed. Null means that there
// is no data, that loading is not allowed or exceeds the limits on men, or that the search was
// stopped while waiting.
TGlobalRegister* TGlobalRegisterManager::GetRegister(const TGlobalRegisterRequest& request)
{
    if (request.key == 0)
        return nullptr;
    {
        TCriticalSectionLock lock(m_registersLock);
        // A null entry counts as found: it ends the request here without another look at the disk
        // until ForgetMissingTypes or ReleaseKey removes it.
        const auto it = m_registers.find(request.key);
        if (it != m_registers.end()) {
            TGlobalRegister* reg = it->second;
            lock.Unlock();
            return FinishFound(reg, request);
        }
    }
    if (!request.bFirstLoadAllowed)
        return nullptr;
    for (;;) {
        {
            // Looked up anew in each round, because the load this thread waited for may have put
            // its result here.
            TCriticalSectionLock lock(m_registersLock);
            const auto it = m_registers.find(request.key);
            if (it != m_registers.end()) {
                TGlobalRegister* reg = it->second;
                lock.Unlock();
                return FinishFound(reg, request);
            }
        }
        if ((request.fixedSquares.Count() == 0 && request.men > request.maxStandardMen) || request.men > request.maxMen)
            return nullptr;
        // This thread now loads the type's data (from disk, for as long as
        // that takes) or waits for another thread's load: its look before a
        // long wait comes first, while it holds none of the manager's locks.
        NoteLongWaitAhead();
        TCriticalSectionLock loadLock(g_globalRegisterLoadLock);
        TCriticalSectionLock beingLoadedLock(g_globalRegistersBeingLoadedLock);
        // Another thread is loading this type. Both locks are dropped before the sleep, as that
        // load needs the second one to report its end.
        if (g_globalRegistersBeingLoaded.count(request.key) != 0) {
            beingLoadedLock.Unlock();
            loadLock.Unlock();
            platform::SleepMs(1);
            if (request.isStopped && request.isStopped())
                return nullptr;
            continue;
        }
        // The key is entered while the load lock is still held. Reset takes that lock before its
        // last look at the map, so it cannot miss a load that has just begun.
        g_globalRegistersBeingLoaded[request.key] = 0;
        beingLoadedLock.Unlock();
        TGlobalRegister* reg = nullptr;
        try {
            std::unique_ptr<TGlobalRegister> created = CreateRegister(request);
            TCriticalSectionLock usesLock(m_usesLock);
            // The creator's use is entered directly as 1, before any other thread can find the
            // register.
            m_uses[created.get()] = TGlobalRegisterUseInfo{1, 0};
            reg = created.release();
        } catch (...) {
            // Construction failed: the key is recorded as missing, which also takes it off the
            // list of loads, so that waiting threads do not wait forever.
            loadLock.Unlock();
            RecordMissing(request.key);
            return nullptr;
        }
        // Released before the data is read, so that other types can load at the same time.
        loadLock.Unlock();
        return LoadCreated(request, reg);
    }
}

std::unique_ptr<TGlobalRegister> TGlobalRegisterManager::CreateRegister(const TGlobalRegisterRequest& request)
{
    // Without fixed squares or without a position there is nothing to build a composite name from,
    // so the key is decoded as a standard type.
    if (request.fixedSquares.Count() == 0 || !request.position)
        return std::make_unique<TGlobalRegister>(request.key);
    std::set<signed char> fixed;
    for (const BYTE square : request.fixedSquares)
        fixed.insert(static_cast<signed char>(square));
    return TGlobalRegister::ConstructComposite(request.key, *request.position, fixed);
}

// Stores the null entry before it ends the load. In the other order a waiting thread could find
// neither and start the same load again.
void TGlobalRegisterManager::RecordMissing(std::uint64_t key)
{
    {
        TCriticalSectionLock lock(m_registersLock);
        m_registers[key] = nullptr;
    }
    ForgetBeingLoaded(key);
}

// The register holds the use of its creator; no lock is held while it loads.
TGlobalRegister* TGlobalRegisterManager::LoadCreated(const TGlobalRegisterRequest& request, TGlobalRegister* reg)
{
    bool bLoaded = false;
    try {
        // The loader is copied under its mutex and called without it, so a long load does not
        // block SetLoader.
        TLoader loader;
        {
            std::lock_guard lock(m_loaderMutex);
            loader = m_loader;
        }
        const bool bToolUsers = m_byToolUsers.load() != 0;
        // A saved level is read by the register itself, even when a loader is set.
        if (request.bSavedGenerationLevel)
            bLoaded = reg->LoadSavedGenerationLevel();
        else
            bLoaded = loader ? loader(*reg, bToolUsers, request.bQuickerMateActive)
                             : reg->Load(bToolUsers, request.bQuickerMateActive);
    } catch (...) {
        // An exception counts as a failed load, so the clean-up below runs in both cases.
        bLoaded = false;
    }
    if (!bLoaded) {
        {
            TCriticalSectionLock usesLock(m_usesLock);
            // Drops the creator's use first: ReleaseRegister waits for the count to reach zero and
            // would otherwise wait for this very thread.
            m_uses[reg].nUses = 0;
        }
        ReleaseRegister(reg, false);
        RecordMissing(request.key);
        return nullptr;
    }
    // Set before the register enters the map, where other threads can find it.
    reg->m_bLoaded = true;
    {
        TCriticalSectionLock lock(m_registersLock);
        m_registers[request.key] = reg;
    }
    ForgetBeingLoaded(request.key);
    return reg;
}

// Waits until the uses are given back, then deletes the register and removes its map entry. While
// tools are registered and bForce is not set, it does not wait. A caller that still holds a
// counted use would wait for itself.
void TGlobalRegisterManager::ReleaseRegister(TGlobalRegister* reg, bool bForce)
{
    if (!reg)
        return;
    if (m_byToolUsers.load() == 0 || bForce) {
        for (;;) {
            {
                TCriticalSectionLock lock(m_usesLock);
                const auto it = m_uses.find(reg);
                // The entry is erased under the same lock that saw the count at zero, so
                // AcquireRegister cannot slip in a new use between the look and the deletion.
                if (it == m_uses.end() || it->second.nUses <= 0) {
                    if (it != m_uses.end())
                        m_uses.erase(it);
                    break;
                }
            }
            // The destruction polls the use count, yielding between looks without the lock: a use given back signals nothing.
            std::this_thread::yield();
        }
    } else {
        // The use entry goes with the register, as after the wait: left keyed by the freed pointer, it would let
        // a search that found the register before its release acquire it once the tools have ended.
        TCriticalSectionLock lock(m_usesLock);
        m_uses.erase(reg);
    }
    delete reg;
    TCriticalSectionLock lock(m_registersLock);
    for (auto it = m_registers.begin(); it != m_registers.end(); ++it)
        if (it->second == reg) {
            m_registers.erase(it);
            break;
        }
}

void TGlobalRegisterManager::ReleaseKey(std::uint64_t key)
{
    TCriticalSectionLock lock(m_registersLock);
    const auto it = m_registers.find(key);
    if (it == m_registers.end())
        return;
    // ReleaseRegister enters m_registersLock again, so that lock must allow the same thread in
    // twice. MarkUsed needs just m_usesLock, so uses can still be given back during the wait.
    if (it->second)
        ReleaseRegister(it->second, false);
    else
        m_registers.erase(it);
}

// Takes ownership of a finished register and puts it in place of whatever its key had. The use
// count starts at 1 for the caller, who gives it back like any other use.
TGlobalRegister* TGlobalRegisterManager::Adopt(std::unique_ptr<TGlobalRegister> reg)
{
    if (!reg)
        return nullptr;
    const std::uint64_t key = reg->GetKey();
    ReleaseKey(key);
    reg->m_bLoaded = true;
    TGlobalRegister* adopted = reg.release();
    {
        TCriticalSectionLock usesLock(m_usesLock);
        m_uses[adopted] = TGlobalRegisterUseInfo{1, platform::GetTickCount64()};
    }
    TCriticalSectionLock lock(m_registersLock);
    // A load of the key finished meanwhile: the adopted register takes its place.
    const auto it = m_registers.find(key);
    TGlobalRegister* replaced = it != m_registers.end() ? it->second : nullptr;
    m_registers[key] = adopted;
    // Unlocked before the replaced register is released, as that may wait for its users.
    lock.Unlock();
    if (replaced && replaced != adopted)
        ReleaseRegister(replaced, false);
    return adopted;
}

// Drops the null entries, so that the next request for such a type tries to load it again, for
// instance after new files have appeared.
void TGlobalRegisterManager::ForgetMissingTypes()
{
    TCriticalSectionLock lock(m_registersLock);
    std::erase_if(m_registers, [](const auto& entry) { return entry.second == nullptr; });
}

void TGlobalRegisterManager::Reset(bool bOnlyNotInUse)
{
    // Waits until no load is under way, then keeps loads from starting.
    for (;;) {
        if (BeingLoadedCount() != 0) {
            // A reset polls the loads in progress, yielding between looks without a lock: a load's end signals nothing.
            std::this_thread::yield();
            continue;
        }
        g_globalRegisterLoadLock.Enter();
        // A second look, now under the load lock: a load may have begun between the first look and
        // the lock. From here on none can start until Leave.
        if (BeingLoadedCount() == 0)
            break;
        g_globalRegisterLoadLock.Leave();
    }
    if (bOnlyNotInUse) {
        TCriticalSectionLock registersLock(m_registersLock);
        TCriticalSectionLock usesLock(m_usesLock);
        for (auto it = m_registers.begin(); it != m_registers.end();) {
            TGlobalRegister* reg = it->second;
            const auto use = reg ? m_uses.find(reg) : m_uses.end();
            // A register without a use entry counts as idle. The null entries of missing types
            // stay in this mode.
            if (reg && (use == m_uses.end() || use->second.nUses == 0)) {
                if (use != m_uses.end())
                    m_uses.erase(use);
                delete reg;
                it = m_registers.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        {
            // The full reset deletes registers even when they have uses, so no caller may still
            // hold a pointer.
            TCriticalSectionLock registersLock(m_registersLock);
            for (auto& [key, reg] : m_registers)
                delete reg;
            m_registers.clear();
        }
        TCriticalSectionLock usesLock(m_usesLock);
        m_uses.clear();
    }
    g_globalRegisterLoadLock.Leave();
}

// Counts the running tools in total and per type name. As long as the total is not zero,
// AcquireRegister takes no uses and ReleaseRegister without bForce does not wait for any.
void TGlobalRegisterManager::AddFileUser(const std::string& typeName, bool bAdd)
{
    TCriticalSectionLock lock(g_toolTypesLock);
    if (bAdd) {
        ++m_byToolUsers;
        ++m_toolTypes[typeName];
        return;
    }
    // Every removal follows its addition (the tools bracket their work): a count wrapped to 255 would keep
    // every register for good.
    TQ_CHECK(m_byToolUsers.load() != 0);
    --m_byToolUsers;
    const auto it = m_toolTypes.find(typeName);
    TQ_CHECK(it != m_toolTypes.end());
    if (it != m_toolTypes.end() && --it->second == 0)
        m_toolTypes.erase(it);
}

// Key 0 names no type, so nothing is left out.
std::uint64_t TGlobalRegisterManager::GetMemoryInUse() { return GetMemoryInUseExcept(0); }

// Adds the loaded registers and the bytes reserved by loads under way. A load leaves out its own
// key, otherwise its reservation would be counted against itself.
std::uint64_t TGlobalRegisterManager::GetMemoryInUseExcept(std::uint64_t key)
{
    std::uint64_t bytes = 0;
    {
        TCriticalSectionLock lock(m_registersLock);
        for (const auto& [registerKey, reg] : m_registers)
            if (reg)
                bytes += reg->GetMemorySize();
    }
    TCriticalSectionLock lock(g_globalRegistersBeingLoadedLock);
    for (const auto& [loadingKey, reserved] : g_globalRegistersBeingLoaded)
        if (loadingKey != key)
            bytes += reserved;
    return bytes;
}

// Writes the reservation before it adds up the rest, so that of two loads planning at once the
// later one sees the bytes of the earlier. A key that is not being loaded gets no entry.
std::uint64_t TGlobalRegisterManager::PlanLoadBytes(std::uint64_t key, std::uint64_t bytes)
{
    TCriticalSectionLock registersLock(m_registersLock);
    {
        TCriticalSectionLock lock(g_globalRegistersBeingLoadedLock);
        const auto it = g_globalRegistersBeingLoaded.find(key);
        if (it != g_globalRegistersBeingLoaded.end())
            it->second = bytes;
    }
    return GetMemoryInUseExcept(key);
}

namespace {

// Whether `bytes` more fit under the quota beside `used`, also counting, when
// the process holds less than the registers claim, the middle of the two.
bool FitsUnderQuota(std::uint64_t quota, std::uint64_t used, std::uint64_t bytes)
{
    // The first comparison guards the unsigned subtraction, which would wrap when more than the
    // quota is in use.
    if (used <= quota && quota - used >= bytes)
        return true;
    const std::uint64_t resident = platform::ProcessResidentMemory();
    // With quota 1000, used 1100 and resident 500 the middle is 800, so a load of 150 still fits
    // into the remaining 200.
    const std::uint64_t middle = (used + resident) / 2;
    return resident < used && middle <= quota && quota - middle >= bytes;
}

} // namespace

// Reserves the bytes for the key and, when they do not fit, frees idle registers until they do.
// Called for a load under way; the reservation stays until the load ends, whatever the answer.
bool TGlobalRegisterManager::CheckMemoryQuotaForLoad(std::uint64_t bytes, std::uint64_t key)
{
    const std::uint64_t quota = GetGlobalRegisterSettings().nMemoryQuota;
    const bool bTools = HasToolUsers();
    const std::string refusal = "Cannot load subregister: memory quota for data generation exceeded";
    if (bytes >= quota) {
        if (bTools)
            TellGlobalRegisterUser(TGlobalRegisterCaption::QuotaWarning, refusal);
        return false;
    }
    const std::uint64_t used = PlanLoadBytes(key, bytes);
    if (FitsUnderQuota(quota, used, bytes))
        return true;
    // What has to be freed: the load, less the free part of the quota, plus what already exceeds
    // it. With quota 1000 and a load of 300, used 900 gives 300 - 100 = 200, and used 1100 gives
    // 300 + 100 = 400.
    std::int64_t shortfall = static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(quota > used ? quota - used : 0) +
                             (used > quota ? static_cast<std::int64_t>(used - quota) : 0);
    std::set<TGlobalRegister*> released;
    // Registers busy in one pass may have become idle by the next, so the list is built anew up to
    // three times.
    for (int pass = 0; pass < 3 && shortfall > 0; ++pass) {
        // The idle registers by their last use, oldest first, taken under the manager's locks.
        std::multimap<std::uint64_t, std::pair<TGlobalRegister*, std::uint64_t>> byLastUse;
        {
            TCriticalSectionLock registersLock(m_registersLock);
            TCriticalSectionLock usesLock(m_usesLock);
            TCriticalSectionLock loadingLock(g_globalRegistersBeingLoadedLock);
            for (const auto& [registerKey, reg] : m_registers) {
                const auto use = reg ? m_uses.find(reg) : m_uses.end();
                if (!reg || released.count(reg) || g_globalRegistersBeingLoaded.count(registerKey) ||
                    (use != m_uses.end() && use->second.nUses != 0))
                    continue;
                // A register without a use entry gets tick 0 and so is among the first to go.
                const std::uint64_t tick = use == m_uses.end() ? 0 : use->second.nLastUseTick;
                byLastUse.emplace(tick, std::make_pair(reg, reg->GetMemorySize()));
            }
        }
        for (const auto& [tick, entry] : byLastUse) {
            if (shortfall <= 0)
                break;
            released.insert(entry.first);
            // Runs after the locks of the scan are gone, since the release may have to wait for a
            // use taken meanwhile. The size was noted in the scan, as the register cannot be asked
            // afterwards.
            ReleaseRegister(entry.first, false);
            shortfall -= static_cast<std::int64_t>(entry.second);
        }
    }
    // Only tool users are told; a search just goes on without the register.
    if (shortfall > 0 && bTools)
        TellGlobalRegisterUser(TGlobalRegisterCaption::QuotaWarning, refusal);
    return shortfall <= 0;
}

// Keyed by the 64-bit key, not by the type name: the status box lists the types in key order, and two
// registers whose names decode alike (composites) each keep their line instead of the later replacing the earlier.
void TGlobalRegisterManager::GetRegisterStatus(std::map<std::uint64_t, TGlobalRegisterStatus>& out)
{
    // Both locks are held for the whole copy, so sizes and uses belong to the same moment. The
    // register pointers handed out carry no use.
    TCriticalSectionLock registersLock(m_registersLock);
    TCriticalSectionLock usesLock(m_usesLock);
    out.clear();
    for (const auto& [key, reg] : m_registers) {
        TGlobalRegisterStatus status;
        status.pRegister = reg;
        if (reg) {
            const TGlobalRegisterUseInfo& use = m_uses[reg];
            status.nBytes = static_cast<std::int64_t>(reg->GetMemorySize());
            status.nUses = use.nUses;
            status.nLastUseTick = use.nLastUseTick;
        } else {
            // Marks a type without data; 0 would look like a register that reads from disk, whose
            // size is 0.
            status.nBytes = -1;
        }
        // A composite key is no string of letters: its register carries its name.
        status.name = reg && reg->IsComposite() ? reg->GetTypeName() : DecodePositionTypeKey(key);
        out[key] = status;
    }
}

void MarkGlobalRegisterUsed(TGlobalRegister* reg, bool force)
{
    if (reg)
        TGlobalRegisterManager::Instance().MarkUsed(reg, force);
}

std::uint64_t GetGlobalRegisterMemoryInUse() { return TGlobalRegisterManager::Instance().GetMemoryInUse(); }

// Uses the material signature as the key, so it finds standard types. It starts no load and takes
// no use, and the result must not be given back with MarkGlobalRegisterUsed.
TGlobalRegister* FindLoadedGlobalRegister(const TChessboard& position)
{
    return TGlobalRegisterManager::Instance().FindRegister(GetMaterialSignature(position));
}

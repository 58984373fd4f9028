// The problem's cache of white-king field sets: keys, look-up with extension,
// stores, and the flood and route computation of one entry.
#include "engine/heuristics/sea_snake/king_field_sets.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/piece_history.h"
#include "engine/heuristics/sea_snake/sea_snake_fields.h"
#include "engine/search/search_context.h"
#include "platform/critical_section.h"

namespace {

// One lock for every problem's cache: it guards the maps only; the entries
// they point to never change once published.
platform::CriticalSection& CacheLock()
{
    // GetOrCreateKingFieldSet holds this lock while it calls functions that take it again, so it
    // must be a lock its own holder can enter once more.
    static platform::CriticalSection lock;
    return lock;
}

BYTE ApproachSquareOf(const TChessboard& position)
{
    // Without a search context the answer is NO_SQUARE, and ComputeRoutesOfFlood then leaves the
    // routes out.
    return position.m_pSearchContext != nullptr ? position.m_pSearchContext->m_seaSnakeState.SeaSnake().m_ucApproachSquare : NO_SQUARE;
}

// Pendulum man unknown to the search context: a black figure next to one
// pendulum square that could stand guard over the other. Two passes, each
// square once the centre and the other its partner; an unset square takes
// part in neither pass.
bool RemoveGuardNextToPendulumSquares(TSquares64& key, BYTE square1, BYTE square2)
{
    if (square1 >= 64 || square2 >= 64)
        return false;
    for (const auto& [centre, partner] : {std::pair{square2, square1}, std::pair{square1, square2}}) {
        const int cf = SquareFile(centre), cr = SquareRank(centre);
        const int pf = SquareFile(partner), pr = SquareRank(partner);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = cf + df, r = cr + dr;
                if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7)
                    continue;
                const int sq = MakeSquare(f, r);
                const BYTE man = key[sq];
                if (!IsBlackPiece(man))
                    continue;
                // The no-push bit is masked off so that the code compares equal to the plain piece
                // constants.
                const BYTE kind = man & ~BLACK_PAWN_NO_PUSH;
                const bool linesPartner = f == pf || r == pr;
                const bool diagonal = df != 0 && dr != 0;
                const bool bishopLike = kind == BLACK_BISHOP || kind == BLACK_QUEEN;
                const bool rookLike = kind == BLACK_ROOK || kind == BLACK_QUEEN;
                // With the centre on a8 and the partner on b8, a bishop on b7 matches (diagonal to
                // a8, on the partner's file) and so does a rook on a7 (straight beside a8, on
                // neither line of b8). A rook on b7 does not.
                if ((diagonal && bishopLike && linesPartner) || (!diagonal && rookLike && !linesPartner)) {
                    // The first match ends the search, so the key loses at most one man here.
                    key[sq] = PIECE_EMPTY;
                    return true;
                }
            }
    }
    return false;
}

// An entry gathers the floods of several king squares over time; adding only new squares keeps the
// list free of duplicates when the floods overlap.
void MergeReached(TSquareList65& into, const TSquareList65& flood)
{
    for (const BYTE sq : flood)
        into.AddUnique(sq);
}

// False when the solve was stopped, or a reorder above ended the searches,
// while the routes were searched: the entry, kept for the whole problem, must
// not take an interruption for a square without a route.
bool ComputeRoutesOfFlood(TChessboard& board, TKingFieldSet& entry, const TSquareList65& flood, BYTE approach)
{
    // No approach square counts as success: the entry is still usable for its reached squares, and
    // its route lengths stay as they were.
    if (approach >= 64)
        return true;
    BYTE usable[64];
    MakeKingRouteTable(entry.weights, usable);
    for (const BYTE sq : flood) {
        BYTE route[kMaxKingRoute];
        const BYTE length = FindWhiteKingRoute(board, SquareFile(sq), SquareRank(sq), SquareFile(approach),
                                               SquareRank(approach), usable, route, &entry.perSquareLists);
        if (length == kKingRouteInterrupted || (length == kNoKingRoute && IsSolveStoppedFor(board)))
            return false;
        entry.routeLengths[sq] = static_cast<signed char>(length);
        // A route of length 1 steps straight onto the approach square; a longer one takes its next
        // square from route[1]. Squares without a route keep the first step they had.
        if (IsKingRouteLength(length))
            entry.firstSteps[sq] = static_cast<signed char>(length == 1 ? approach : route[1]);
    }
    return true;
}

// The third square of the 2 x 2 block of x and its neighbour y that makes an
// L with them and is open; -1 when none is.
int CornerOfTriple(const signed char* w, int x, int y)
{
    // The order of the tests decides which corner wins. For e4 and e5 they are d4, d5, f4, f5; for
    // d4 and e4 they are d3, e3, d5, e5; for the diagonal d4 and e5 they are d5, then e4. The
    // diagonal case needs no edge test, as both corners use files and ranks of x and y.
    const int xf = SquareFile(x), xr = SquareRank(x), yf = SquareFile(y), yr = SquareRank(y);
    // Squares already raised to weight 2 still count as open, while 0 and -1 do not.
    auto open = [&](int f, int r) { return w[MakeSquare(f, r)] > 0; };
    if (xf == yf) {
        if (xf > 0 && open(xf - 1, xr))
            return MakeSquare(xf - 1, xr);
        if (xf > 0 && open(yf - 1, yr))
            return MakeSquare(yf - 1, yr);
        if (xf < 7 && open(xf + 1, xr))
            return MakeSquare(xf + 1, xr);
        if (xf < 7 && open(yf + 1, yr))
            return MakeSquare(yf + 1, yr);
        return -1;
    }
    if (xr == yr) {
        if (xr > 0 && open(xf, xr - 1))
            return MakeSquare(xf, xr - 1);
        if (xr > 0 && open(yf, yr - 1))
            return MakeSquare(yf, yr - 1);
        if (xr < 7 && open(xf, xr + 1))
            return MakeSquare(xf, xr + 1);
        if (xr < 7 && open(yf, yr + 1))
            return MakeSquare(yf, yr + 1);
        return -1;
    }
    if (open(xf, yr))
        return MakeSquare(xf, yr);
    if (open(yf, xr))
        return MakeSquare(yf, xr);
    return -1;
}

// In a triple of squares with equal shortest routes all three become detour
// squares; otherwise those farther than the nearest do.
void MarkDetourTriple(TKingFieldSet& entry, const int (&triple)[3])
{
    // Route lengths 3, 3 and 4 raise only the square with 4 to weight 2; lengths 3, 3 and 3 raise
    // all three.
    const signed char* len = entry.routeLengths;
    const signed char nearest = std::min({len[triple[0]], len[triple[1]], len[triple[2]]});
    const bool allEqual = len[triple[0]] == nearest && len[triple[1]] == nearest && len[triple[2]] == nearest;
    for (const int sq : triple)
        if (allEqual || len[sq] != nearest)
            entry.weights[sq] = 2;
}

// The weights change while the scan runs, file by file and upwards within each file, so the result
// depends on this order. The neighbour y must still have weight 1, whereas x may already have been
// raised to 2 by an earlier triple.
void MarkDetourSquares(TKingFieldSet& entry)
{
    signed char* w = entry.weights;
    for (int xf = 0; xf < 8; ++xf)
        for (int xr = 0; xr < 8; ++xr) {
            const int x = MakeSquare(xf, xr);
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int f = xf + df, r = xr + dr;
                    if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7 || w[x] <= 0)
                        continue;
                    const int y = MakeSquare(f, r);
                    if (w[y] != 1)
                        continue;
                    const int z = CornerOfTriple(w, x, y);
                    if (z >= 0)
                        MarkDetourTriple(entry, {x, y, z});
                }
        }
}

std::shared_ptr<TKingFieldSet> NewEntryFromVerdicts(const TSeaSnakeKingTable& table,
                                                    const std::map<BYTE, TSquareList24>& perSquareLists)
{
    auto entry = std::make_shared<TKingFieldSet>();
    // The builder's verdicts become the starting weights; route lengths and first steps keep the
    // -1 of the constructor until the routes are computed.
    std::memcpy(entry->weights, table.m_aVerdicts, sizeof entry->weights);
    for (const auto& [square, list] : perSquareLists)
        entry->perSquareLists.lists[static_cast<signed char>(square)] = list;
    return entry;
}

// Computes the entry outside the lock and publishes it under the key unless
// the solve was stopped meanwhile.
void ComputeAndPublish(TKingFieldSetCache& cache, const TSquares64& key, const TChessboard& position,
                       const TSeaSnakeKingTable& table, BYTE approach,
                       const std::map<BYTE, TSquareList24>& perSquareLists)
{
    // The searches get their own copy of the position, because the caller's is const and
    // ComputeKingFieldSet needs one it may change.
    std::shared_ptr<TKingFieldSet> entry = NewEntryFromVerdicts(table, perSquareLists);
    TChessboard board = position;
    if (!ComputeKingFieldSet(board, *entry, approach))
        return;
    // An entry computed with few plies left is marked so that StoreKingFieldSetIfMissing replaces
    // it later. The flag has to be set before publishing, since other threads may read the entry
    // from then on.
    if (position.m_shPliesLeft < kKingFieldFreshPlies)
        entry->bStale = 1;
    // The lock covers just the assignment. An entry already under the key is replaced, and threads
    // still holding the old one keep it alive through their reference.
    TCriticalSectionLock lock(CacheLock());
    (*cache)[key] = std::move(entry);
}

TKingFieldSetRef Lookup(TKingFieldSetCache& cache, const TSquares64& key)
{
    TCriticalSectionLock lock(CacheLock());
    // No map means nothing has been stored yet, which is an ordinary miss.
    const auto* map = cache.Peek();
    if (map == nullptr)
        return nullptr;
    const auto it = map->find(key);
    return it != map->end() ? it->second : nullptr;
}

} // namespace

void MakeKingRouteTable(const signed char* weights, BYTE (&usable)[64])
{
    // Weights 1 and 2 pass through unchanged, -1 becomes kUsableOnceTaken, and 0 or anything below
    // -1 closes the square.
    for (int sq = 0; sq < 64; ++sq)
        usable[sq] = weights[sq] > 0 ? static_cast<BYTE>(weights[sq])
                     : weights[sq] == -1 ? kUsableOnceTaken
                                         : 0;
}

TKingWalkTable MakeKingWalkTable(const TKingFieldSet& entry)
{
    TKingWalkTable table;
    for (int sq = 0; sq < 64; ++sq) {
        table.weights[sq] = entry.weights[sq];
        // A length of -1 turns into 255 in the byte table, so readers of the table must treat that
        // value as no route.
        table.values[sq] = static_cast<BYTE>(entry.routeLengths[sq]);
    }
    // This points into the entry instead of copying the lists, so the caller has to keep the entry
    // alive as long as the table is in use.
    table.successors = &entry.perSquareLists;
    return table;
}

TKingFieldSet::TKingFieldSet()
{
    // Filling with 0xFF bytes sets each signed char to -1.
    std::memset(weights, 0xFF, sizeof weights);
    std::memset(routeLengths, 0xFF, sizeof routeLengths);
    std::memset(firstSteps, 0xFF, sizeof firstSteps);
}

// The members are first put into their empty state, then assigned; the lock of the lists is not
// copied, so each entry has its own.
TKingFieldSet::TKingFieldSet(const TKingFieldSet& source) : TKingFieldSet() { *this = source; }

TKingFieldSet& TKingFieldSet::operator=(const TKingFieldSet& source)
{
    // Without this test a self-assignment would ask for the write lock while holding the read lock
    // of the same object.
    if (this == &source)
        return *this;
    std::memcpy(weights, source.weights, sizeof weights);
    std::memcpy(routeLengths, source.routeLengths, sizeof routeLengths);
    std::memcpy(firstSteps, source.firstSteps, sizeof firstSteps);
    reached = source.reached;
    bStale = source.bStale;
    // The source is held for reading while its lists are copied, so that no writer changes them
    // halfway. The plain arrays above are copied without a lock.
    source.perSquareLists.lock.LockRead();
    perSquareLists.lock.LockWrite();
    perSquareLists.lists = source.perSquareLists.lists;
    perSquareLists.lock.UnlockWrite();
    source.perSquareLists.lock.UnlockRead();
    return *this;
}

bool MakeKingFieldSetCacheKey(TSquares64& key, BYTE square1, BYTE square2, const TChessboard& position)
{
    // The key is the board without the white king and without the pendulum man, so positions that
    // differ only in where these two stand share one entry.
    std::copy(position.m_aBoard, position.m_aBoard + 64, key.begin());
    const auto king = std::find(key.begin(), key.end(), WHITE_KING);
    if (king != key.end())
        *king = PIECE_EMPTY;
    const TSeaSnakeDescriptor* d = position.m_pSearchContext != nullptr ? &position.m_pSearchContext->m_seaSnakeState.SeaSnake() : nullptr;
    if (d != nullptr && d->m_ucPendulumSquare2 < 64) {
        const BYTE man = FindPendulumManSquare(position, *d);
        // False says only that no pendulum man was taken out. The key is filled in all the same,
        // and the callers in this file go on to use it.
        if (man >= 64)
            return false;
        key[man] = PIECE_EMPTY;
        return true;
    }
    // Without a pendulum square in the descriptor, the first of the two squares holding a black
    // man other than a pawn is emptied. If both hold one, only square1 is cleared; if neither
    // does, the neighbouring guards are tried.
    for (const BYTE sq : {square1, square2})
        if (sq < 64 && IsBlackPiece(key[sq]) && !IsBlackPawnByte(key[sq])) {
            key[sq] = PIECE_EMPTY;
            return true;
        }
    return RemoveGuardNextToPendulumSquares(key, square1, square2);
}

void CollectKingFieldsRecursive(const TChessboard& board, TSquareList65& reached, int file, int rank,
                                const signed char* weights, BYTE* path, int depth)
{
    const BYTE here = static_cast<BYTE>(MakeSquare(file, rank));
    // Marking the square before going deeper is what ends the recursion. The start square is added
    // whatever its weight, so a finished flood contains the king's own square.
    reached.AddUnique(here);
    path[depth] = here;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7)
                continue;
            const BYTE next = static_cast<BYTE>(MakeSquare(f, r));
            // The depth test keeps path within its kMaxKingRoute entries. Squares farther away
            // than that along this walk are left to other branches.
            if (reached.Contains(next) || depth + 1 >= kMaxKingRoute)
                continue;
            if (weights[next] == -1) {
                // Each black pawn that could take on the square must have been
                // taken by the king on its way here.
                bool guarded = false;
                for (const int pf : {f - 1, f + 1})
                    if (r < 7 && pf >= 0 && pf <= 7) {
                        // Black pawns take downwards, so the guards of d5 stand on c6 and e6. If
                        // both are there and the king's path went only over e6, the pawn on c6
                        // still closes d5.
                        const BYTE pawnSquare = static_cast<BYTE>(MakeSquare(pf, r + 1));
                        if (IsBlackPawnByte(board.m_aBoard[pawnSquare]) && std::find(path, path + depth + 1, pawnSquare) == path + depth + 1)
                            guarded = true;
                    }
                // A refused square is not marked as reached, so a later branch that has taken the
                // guarding pawns can still enter it.
                if (guarded)
                    continue;
            } else if (weights[next] <= 0) {
                continue;
            }
            CollectKingFieldsRecursive(board, reached, f, r, weights, path, depth + 1);
        }
}

bool ComputeKingFieldSet(TChessboard& board, TKingFieldSet& entry, BYTE approach)
{
    const int king = board.WhiteKingSquare();
    // With no king on the board there is nothing to flood, and the entry is left unchanged and
    // reported as complete.
    if (king < 0 || king >= 64)
        return true;
    TSquareList65 flood;
    BYTE path[kMaxKingRoute];
    CollectKingFieldsRecursive(board, flood, SquareFile(king), SquareRank(king), entry.weights, path, 0);
    // The entry is already altered when the routes are interrupted, so callers have to drop it on
    // false; both callers here work on an unpublished one.
    MergeReached(entry.reached, flood);
    if (!ComputeRoutesOfFlood(board, entry, flood, approach))
        return false;
    // This comes last because it compares the route lengths just filled in. On an extension the
    // weights already carry the marks of earlier rounds.
    MarkDetourSquares(entry);
    return true;
}

TKingFieldSetRef FindKingFieldSetInCache(TKingFieldSetCache& cache, const TChessboard& position, BYTE square1,
                                         BYTE square2)
{
    TSquares64 key;
    MakeKingFieldSetCacheKey(key, square1, square2, position);
    const int king = position.WhiteKingSquare();
    for (;;) {
        const TKingFieldSetRef current = Lookup(cache, key);
        // The entry is good as it stands if it covers the king's square; a missing entry comes
        // back as null and is not built here.
        if (current == nullptr || king < 0 || king >= 64 || current->reached.Contains(static_cast<BYTE>(king)))
            return current;
        // A new version extended for this king square replaces the one read,
        // unless another thread published a newer one meanwhile: then the
        // newer one is looked at again.
        auto extended = std::make_shared<TKingFieldSet>(*current);
        TChessboard board = position;
        // The grown version keeps the stale flag of the one it grew from: only the stores set it.
        if (!ComputeKingFieldSet(board, *extended, ApproachSquareOf(position)))
            return current;
        TCriticalSectionLock lock(CacheLock());
        auto* map = cache.Peek();
        if (map == nullptr || map->count(key) == 0)
            return extended; // the cache was emptied meanwhile
        TKingFieldSetRef& stored = (*map)[key];
        // Comparing the pointers shows whether the version read is still the current one. If two
        // threads both grow V1 and the first publishes V2, the second finds V2 here, drops its own
        // result and goes round again, growing V2 if its king square is missing there. Neither
        // thread's squares are lost.
        if (stored == current) {
            stored = extended;
            return extended;
        }
    }
}

TKingFieldSetRef GetOrCreateKingFieldSet(TKingFieldSetCache& cache, TChessboard& position, BYTE square1, BYTE square2)
{
    // Held over look-up and build together, so two threads missing the same key do not both build
    // it. As the lock is shared, work on other caches waits for this build too.
    TCriticalSectionLock lock(CacheLock());
    if (TKingFieldSetRef found = FindKingFieldSetInCache(cache, position, square1, square2))
        return found;
    if (!BuildAndStoreKingFieldSet(cache, position, square1, square2))
        return nullptr;
    // The key is made afresh, since the build may have completed the descriptor it depends on. The
    // result can still be null when an interrupted computation published nothing.
    return FindKingFieldSetInCache(cache, position, square1, square2);
}

bool BuildAndStoreKingFieldSet(TKingFieldSetCache& cache, TChessboard& position, BYTE square1, BYTE square2)
{
    TSearchContext* ctx = position.m_pSearchContext;
    if (ctx == nullptr)
        return false;
    std::map<BYTE, TSquareList24> perSquareLists;
    TSeaSnakeKingTable table;
    const signed char mode = ctx->m_seaSnakeState.SeaSnakeVariant();
    // The builders settle the context's own descriptor in place.
    ctx->m_seaSnakeState.CompleteSeaSnakeDescriptor([&](TSeaSnakeDescriptor& descriptor) {
        // Variant 0 uses the first builder, 1 and negative values the second, and 2 or more the
        // third.
        if (mode == 0)
            BuildSquareVerdictTableMode0(position, table, descriptor, perSquareLists);
        else if (mode < 2)
            BuildSquareVerdictTableMode1(position, table, descriptor, perSquareLists);
        else
            BuildSquareVerdictTableMode2(position, table, descriptor, perSquareLists);
    });
    const TSeaSnakeDescriptor& d = ctx->m_seaSnakeState.SeaSnake();
    // Tested after the builder has run, as it may settle this square. Without a turn-back square
    // the table is dropped and nothing is stored.
    if (d.m_ucTurnBackSquare == NO_SQUARE)
        return false;
    StoreKingFieldSetIfMissing(cache, position, table, square1, square2, d.m_ucApproachSquare, perSquareLists);
    // True means that the table was built, not that a new entry was stored: a fresh entry may have
    // been kept, or the computation interrupted.
    return true;
}

void StoreKingFieldSetIfMissing(TKingFieldSetCache& cache, const TChessboard& position, const TSeaSnakeKingTable& table,
                                BYTE square1, BYTE square2, BYTE approach,
                                const std::map<BYTE, TSquareList24>& perSquareLists)
{
    TSquares64 key;
    MakeKingFieldSetCacheKey(key, square1, square2, position);
    const TKingFieldSetRef present = Lookup(cache, key);
    // A fresh entry is kept and the new table goes unused; a stale one is computed again and
    // replaced.
    if (present != nullptr && present->bStale == 0)
        return;
    ComputeAndPublish(cache, key, position, table, approach, perSquareLists);
}

// Unlike StoreKingFieldSetIfMissing, this replaces even a fresh entry. Taking the lock and
// releasing it at once lets a build running under GetOrCreateKingFieldSet finish first, without
// holding the lock during the long computation that follows.
void StoreKingFieldSet(TKingFieldSetCache& cache, const TChessboard& position, const TSeaSnakeKingTable& table,
                       BYTE square1, BYTE square2, BYTE approach, const std::map<BYTE, TSquareList24>& perSquareLists)
{
    TSquares64 key;
    MakeKingFieldSetCacheKey(key, square1, square2, position);
    { TCriticalSectionLock waitForHolder(CacheLock()); }
    ComputeAndPublish(cache, key, position, table, approach, perSquareLists);
}

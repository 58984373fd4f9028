// The problem's cache of white-king field sets. While the pendulum man swings
// between its two squares the white king walks towards the approach square;
// which squares it may use, which of them it reaches from where it stands and
// how far each lies from the approach square depend only on the other men, so
// one entry serves every position that differs only in the white king and the
// pendulum man.
//
// Entries are published as immutable versions under shared ownership: a
// lookup that meets a new white king square, or a store that recomputes an
// entry, replaces the map's pointer with a new version, and a reader keeps the
// version it was handed alive and unchanged for as long as it holds it.
#pragma once

#include <map>
#include <memory>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/king_routes.h"
#include "problems/chess_problem.h"

// An entry never computed holds this in its route lengths and first steps.
inline constexpr signed char kKingFieldUnset = -1;
// Entries computed with fewer plies left than this are recomputed by the
// next store for their key (the route search is bounded by the plies left).
inline constexpr int kKingFieldFreshPlies = 9;

struct TKingFieldSet {
    // Above 0 the white king may stand there (2 marks a detour square); -1
    // only once the black pawns guarding the square have been taken on the
    // way; anything else closed.
    signed char weights[64];
    // King route from the square to the approach square in squares, both ends
    // counted; 0 or below none; -1 where never computed.
    signed char routeLengths[64];
    // The next square of that route; -1 where never set.
    signed char firstSteps[64];
    // The squares the white king was found able to reach, in the order found.
    TSquareList65 reached;
    BYTE bStale = 0;
    // Squares a king may step to from a square, for the route search.
    TKingStepLists perSquareLists;

    TKingFieldSet();
    TKingFieldSet(const TKingFieldSet& source);
    TKingFieldSet& operator=(const TKingFieldSet& source);
};

using TKingFieldSetRef = std::shared_ptr<const TKingFieldSet>;
using TKingFieldSetCache = decltype(TSolveRun::m_kingFieldCache);

// The route table of the king-route search from field-set weights: above 0
// as they are, -1 usable once the guarding pawns are taken, the rest closed.
void MakeKingRouteTable(const signed char* weights, BYTE (&usable)[64]);
// The walk table of a field set: its weights, its route lengths choosing the
// last step (255 none) and its per-square lists; valid while the set lives.
TKingWalkTable MakeKingWalkTable(const TKingFieldSet& entry);

// The cache key of the position: its squares without the white king and, by
// square1/square2 (the two pendulum squares), without the pendulum man. True
// when a black man was removed.
bool MakeKingFieldSetCacheKey(TSquares64& key, BYTE square1, BYTE square2, const TChessboard& position);

// The entry of the position's key, extended first when the white king stands
// outside its reached squares; null when there is none.
TKingFieldSetRef FindKingFieldSetInCache(TKingFieldSetCache& cache, const TChessboard& position, BYTE square1,
                                         BYTE square2);
// As the look-up; without an entry, the square-verdict builder chosen by the
// search context builds and stores one. Null when none can be built.
TKingFieldSetRef GetOrCreateKingFieldSet(TKingFieldSetCache& cache, TChessboard& position, BYTE square1, BYTE square2);
// The square-verdict builder chosen by the search context's builder mode
// judges the position's squares; when it finds a turn-back square the
// entry is stored unless present. False when it found none.
bool BuildAndStoreKingFieldSet(TKingFieldSetCache& cache, TChessboard& position, BYTE square1, BYTE square2);

// Computes and stores the entry of the position's key from the 64 verdicts
// of the table when the key has none or a stale one. Nothing is stored when
// the solve is stopped while the entry is computed.
void StoreKingFieldSetIfMissing(TKingFieldSetCache& cache, const TChessboard& position, const TSeaSnakeKingTable& table,
                                BYTE square1, BYTE square2, BYTE approach,
                                const std::map<BYTE, TSquareList24>& perSquareLists);
// The same without the presence test: the new entry replaces any stored one.
void StoreKingFieldSet(TKingFieldSetCache& cache, const TChessboard& position, const TSeaSnakeKingTable& table,
                       BYTE square1, BYTE square2, BYTE approach, const std::map<BYTE, TSquareList24>& perSquareLists);

// Fills or extends the entry for the white king of the board: flood from its
// square, routes of the flooded squares to the approach square, detour marks.
// False when the solve was stopped on the way (the entry is then incomplete).
bool ComputeKingFieldSet(TChessboard& board, TKingFieldSet& entry, BYTE approach);
// The flood of the king's reachable squares over the weights; path holds
// the squares walked to the current one (64 entries).
void CollectKingFieldsRecursive(const TChessboard& board, TSquareList65& reached, int file, int rank,
                                const signed char* weights, BYTE* path, int depth);

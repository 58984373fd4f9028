// The state one call of GenerateWhiteCandidateMoves shares between its rule
// groups, and the rule groups themselves: the frame (white_candidate_moves.cpp)
// runs them in order, and the first that answers ends the call.
//   capture and pawn rules   candidate_capture_rules.cpp
//   return and route rules   candidate_return_rules.cpp
//   field sets and king walk candidate_king_walk.cpp
#pragma once

#include <optional>

#include "board/chessboard.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/sea_snake/black_check_mates.h"
#include "engine/heuristics/sea_snake/forcing_move_collectors.h"
#include "engine/heuristics/sea_snake/king_walk_plan.h"
#include "engine/search/position_services_hook.h"

struct TSearchContext;
struct TSeaSnakeDescriptor;

// The caller's array holds kMaxMoves records and the count is a byte.
inline constexpr int kSeaSnakeCandidateCapacity = kMaxMoves - 1;
// Room of the side lists the king walk appends.
inline constexpr int kSavedPawnCaptures = 24;
inline constexpr int kSavedPawnPushes = 16;
inline constexpr int kFigureCaptures = 32;

// A fixed list of moves whose appends stop at the capacity: the first moves
// collected are kept, nothing is written past the end.
template <int Capacity>
struct TBoundedMoveList {
    TMove moves[Capacity];
    int count = 0;

    bool Append(const TMove& move)
    {
        if (count >= Capacity)
            return false;
        moves[count++] = move;
        return true;
    }
    void AppendAll(const TMove* from, int n)
    {
        for (int i = 0; i < n && Append(from[i]); ++i) {
        }
    }
    bool Contains(const TMove& move) const
    {
        for (int i = 0; i < count; ++i)
            if (IsSameMove(moves[i], move))
                return true;
        return false;
    }
    const TMove* begin() const { return moves; }
    const TMove* end() const { return moves + count; }
};

// The state of one candidate call.
struct TSeaSnakeCandidateCall {
    TSeaSnakeCandidateCall(TChessboard& position, TMove* out);

    TChessboard& board;
    TSearchContext& context;
    const TSeaSnakeDescriptor& snake;
    TMove* moves;
    // The output cursor: the moves written so far.
    int cursor = 0;
    // The parent chain: P the parent (its last move is White's previous
    // move), G its parent (Black's previous move), H the parent of G.
    const TChessboard* P = nullptr;
    const TChessboard* G = nullptr;
    const TChessboard* H = nullptr;
    // The pendulum man's square, 255 when it was not found.
    BYTE S = NO_SQUARE;

    // Rules of the walking pawns.
    TSquareList24 walkingPawns;
    BYTE bWalk = 0;
    BYTE flaggedCaptures = 0;
    TBoundedMoveList<kSavedPawnCaptures> savedCaptures;
    TBoundedMoveList<kSavedPawnPushes> savedPushes;
    // Captures of a black figure that just moved, and the planned-route move.
    TBoundedMoveList<kFigureCaptures> figureCaptures;
    std::optional<TMove> routeMove;

    // The field set the king walk runs with (null: none).
    TKingFieldSetRef fieldSet;

    // Appends at the cursor unless the array is full.
    bool Append(const TMove& move);
    void AppendAll(const TMove* from, int n);
    template <int Capacity>
    void AppendAll(const TBoundedMoveList<Capacity>& list)
    {
        AppendAll(list.moves, list.count);
    }
    // Keeps the moves at and after first for which keep answers true.
    template <class Keep>
    void KeepFrom(int first, Keep&& keep)
    {
        int w = first;
        for (int i = first; i < cursor; ++i)
            if (keep(moves[i]))
                moves[w++] = moves[i];
        cursor = w;
    }
    // The mate's first move becomes the only candidate: {1, 1}.
    TSeaSnakeCandidates MateWithMove(const TMove& move);
    TSeaSnakeCandidates Written() const { return {static_cast<BYTE>(cursor), 0}; }

    // Shared operations of the rule groups.
    void AppendAllWhiteMoves();
    void AppendWhiteMovesToSquare(int square);
    void AppendWhitePieceMoves(int square);
    // The field set of the pendulum squares in the cache, or created.
    TKingFieldSetRef FindFieldSet(const TChessboard& position) const;
    TKingFieldSetRef GetOrCreateFieldSet(TChessboard& position) const;
};

using TCandidateAnswer = std::optional<TSeaSnakeCandidates>;

// Switching SH_SEASNAKE off for the rest of the node and the line below it.
void SwitchSeaSnakeOffForNode(TChessboard& board);
// Plays the white move on the next node; the node, or null when refused.
TChessboard* PlayWhiteMoveOnNextNode(const TChessboard& board, const TMove& move);
// The last move of the position put a black pawn on its destination.
bool LastMovePutBlackPawn(const TChessboard& position);
// The position's last move carries a promotion type.
inline bool IsPromotionMove(const TMove& move) { return move.Promotion() != 0; }
// A promotion capture at X: X's parent Y has a parent, Y's last move was a
// promotion whose new piece stands on Y's destination, and X's last move
// ended there.
bool IsPromotionCaptureAt(const TChessboard* X);
// The position's heuristics mask with the Sea snake left out.
inline DWORD WithoutSeaSnake(const TChessboard& b) { return b.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_SEASNAKE); }

// Rule groups in the order the frame runs them.
TCandidateAnswer ApplyPromotionFieldRule(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyFreePawnPairRule(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyBlackPromotionRule(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyCapturesOnArrivalRule(TSeaSnakeCandidateCall& call);
// The walking pawns with the captures of the pendulum man and the pushes.
TCandidateAnswer ApplyWalkingPawnRules(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyFreeMenCaptureRule(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyCheckingManReturnRule(TSeaSnakeCandidateCall& call);
void CollectCapturesOfMovedFigure(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyPlannedRouteRule(TSeaSnakeCandidateCall& call);
TCandidateAnswer ApplyPromotedPieceRules(TSeaSnakeCandidateCall& call);
// The field-set refresh and look-up, the checks before the king walk and the
// walk; answers the fallback's result when no field set can be used.
TSeaSnakeCandidates RunSeaSnakeKingWalk(TSeaSnakeCandidateCall& call);
// SH_SEASNAKE off for the node, then a quicker-mate search or all moves.
TSeaSnakeCandidates RunSeaSnakeFallback(TSeaSnakeCandidateCall& call);

// The white pawn on (file, rank) cannot walk up its file unchallenged: a
// black man stands beyond the first square, or a square is attacked by a
// black man free of pins (the king only where White does not attack the
// square) that is neither an ignored attacker nor on the ignored square.
bool IsWhitePawnPathContested(const TChessboard& board, int file, int rank, int ignoredSquare);


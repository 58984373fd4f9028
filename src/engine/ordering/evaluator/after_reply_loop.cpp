// After the reply loop of a cycle: a pending near repetition ends the node;
// far from the horizon the replies that escape White's checking attack come
// forward; the list is sorted; when every kept reply moves one black man the
// judgement runs once more, and rook moves next to the white king come forward.
#include <algorithm>
#include <cstdlib>

#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/ordering/evaluator/after_reply_loop.h"
#include "engine/ordering/white_answers/checking_mate_escape.h"
#include "engine/ordering/evaluator/short_key_sort.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace ordering {
namespace {

constexpr WORD kEscapePassPlies = 17;
constexpr BYTE kEscapePassFlights = 2;
constexpr int kEscapePlies = 3;
constexpr int kEscapeBonus = 5;
constexpr WORD kRookFavouringPlies = 12;
constexpr int kLowestKey = -128;

signed char Lowered(signed char key, int by) { return static_cast<signed char>(std::max(kLowestKey, key - by)); }

template <class Member>
bool IsEscapePassDue(const TChessboard& b, const TOrderingCall& call)
{
    return !Member::bReduced && !call.bMidHorizon && b.m_shPliesLeft >= kEscapePassPlies && !call.bNoSafeCheck &&
           call.nestingDepth == 0 && b.m_chBlackKingChecker != NO_CHECKER && call.flightSquares >= kEscapePassFlights;
}

// Replies after which Black survives every line of checks come forward.
void FavourCheckEscapes(TChessboard& b, int count, TMove* moves)
{
    // The list's records keep their keys but for the bonus: each reply is played on a copy.
    const TMove* list = moves;
    ForEachBlackReply(b, list, count, [&](TChessboard& reply, TMove&, int i) {
        if (EscapesCheckingMate(reply, kEscapePlies) != 0)
            moves[i].key = Lowered(moves[i].key, kEscapeBonus);
        return true;
    }, TCutOffMoves::Skip);
}

// The one-square test: the kept replies all move one black man (not a pawn);
// false when the list goes to the trimming as it is.
bool AreKeptRepliesOfOneMan(const TChessboard& b, const TOrderingCall& call, int count, const TMove* moves)
{
    return call.oneSquareBlocks == 0 && b.m_chBlackKingChecker == NO_CHECKER && count != 0 &&
           AreAllKeptMovesFromOneSquare(b, moves, static_cast<BYTE>(count));
}

// The one man stands next to its king on a square White does not attack:
// judging its moves again would change nothing.
bool IsOneManBesideItsKing(const TChessboard& b, const TMove* moves)
{
    const int s = moves[0].from;
    return KingDistance(s, b.BlackKingSquare()) == 1 && !b.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s));
}

} // namespace

void SortRepliesByKey(const TChessboard& position, int count, TMove* moves)
{
    const bool bLoneKnight = position.m_nWhiteKnights == 1 && position.m_nWhiteQueens == 0 && position.m_nWhiteRooks == 0 &&
                             position.m_nWhiteBishops == 0;
    if (bLoneKnight && (position.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) != 0)
        std::qsort(moves, static_cast<std::size_t>(count), sizeof(TMove), CompareMoveOrderKeySigned);
    else if (count <= kShortKeySortLimit)
        SortShortListByKey(count, moves);
    else
        std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
}

template <class Member>
TCycleEnd FinishCycle(TChessboard& position, TOrderingCall& call, int count, TMove* moves)
{
    TChessboard& b = position;
    if (call.bNearRepetition) {
        WORD& word = b.m_pSearchContext->m_plyMoves.RepetitionWordSlot(b.m_shPliesLeft - 1);
        if (word < call.smallestRepeatedPlies)
            word = call.smallestRepeatedPlies;
        return TCycleEnd::Repetition;
    }
    if (IsEscapePassDue<Member>(b, call))
        FavourCheckEscapes(b, count, moves);
    SortRepliesByKey(b, count, moves);
    if (!call.bSecondCycle) {
        if (!AreKeptRepliesOfOneMan(b, call, count, moves))
            return TCycleEnd::Trim;
        if (!IsOneManBesideItsKing(b, moves)) {
            call.bSecondCycle = true;
            return TCycleEnd::SecondCycle;
        }
    }
    if (b.m_shPliesLeft >= kRookFavouringPlies && b.m_aBoard[moves[0].from] == BLACK_ROOK)
        FavourBlackRookMovesNextToWhiteKing(b, moves, count);
    return TCycleEnd::Trim;
}


#define INSTANTIATE(M) template TCycleEnd FinishCycle<M>(TChessboard&, TOrderingCall&, int, TMove*);
ORDERING_FOR_EACH_MEMBER(INSTANTIATE)
#undef INSTANTIATE

} // namespace ordering

bool AreAllKeptMovesFromOneSquare(const TChessboard& board, const TMove* moves, BYTE count)
{
    if (count == 0 || moves[0].key == ordering::kDroppedKey)
        return false;
    const BYTE first = board.m_aBoard[moves[0].from];
    if (IsBlackPiece(first) && PieceType(first) == TYPE_PAWN)
        return false;
    for (BYTE i = 1; i < count && moves[i].key != ordering::kDroppedKey; ++i)
        if (moves[i].from != moves[0].from)
            return false;
    return true;
}

void FavourBlackRookMovesNextToWhiteKing(const TChessboard& board, TMove* moves, int count)
{
    static constexpr int kReductionByEdgeDistance[3] = {18, 9, 5};
    const int rook = moves[0].from;
    const int wf = board.m_byWhiteKingFile, wr = board.m_byWhiteKingRank;
    auto isRookMove = [&](const TMove& m) { return m.key != ordering::kDroppedKey && m.from == rook; };
    bool bLowered = false;
    for (int i = 0; i < 3; ++i) {
        const bool bFileEdge = wf == i || wf == 7 - i;
        const bool bRankEdge = wr == i || wr == 7 - i;
        for (int j = 0; j < count; ++j) {
            const TMove& m = moves[j];
            if (!isRookMove(m))
                continue;
            const int tf = SquareFile(m.to), tr = SquareRank(m.to);
            if ((bFileEdge && tr == wr && std::abs(tf - wf) == 1) || (bRankEdge && tf == wf && std::abs(tr - wr) == 1)) {
                moves[j].key = ordering::Lowered(m.key, kReductionByEdgeDistance[i]);
                bLowered = true;
            }
        }
    }
    if (!bLowered) {
        for (int j = 0; j < count; ++j) {
            const TMove& m = moves[j];
            const int tf = SquareFile(m.to), tr = SquareRank(m.to);
            if (isRookMove(m) && std::abs(tf - wf) + std::abs(tr - wr) == 1) {
                moves[j].key = ordering::Lowered(m.key, 4);
                bLowered = true;
            }
        }
        if (!bLowered)
            return;
    }
    std::qsort(moves, static_cast<std::size_t>(count), sizeof(TMove), CompareMoveOrderKeySigned);
}

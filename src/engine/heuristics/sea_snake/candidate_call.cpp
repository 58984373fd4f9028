// The state of one call of the Sea snake candidate moves and the operations
// its rule groups share, the fallback among them (declared in candidate_call.h).
#include "engine/heuristics/sea_snake/candidate_call.h"

#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

// Holds what the rule groups of one candidate call share: the output array with its cursor, the
// three ancestor positions and the pendulum squares used as cache key. Generated moves go through
// a local buffer and then Append, so the capacity check sits in one place. The constructor reads
// through the position's search context, which must therefore be set, while each ancestor may be
// null near the root. The fallback switches the heuristic off, then returns all white moves or the
// verdict of a mate search.
TSeaSnakeCandidateCall::TSeaSnakeCandidateCall(TChessboard& position, TMove* out)
    : board(position), context(*position.m_pSearchContext), snake(position.m_pSearchContext->m_seaSnakeState.SeaSnake()), moves(out)
{
    P = board.m_pParent;
    G = P != nullptr ? P->m_pParent : nullptr;
    H = G != nullptr ? G->m_pParent : nullptr;
}

bool TSeaSnakeCandidateCall::Append(const TMove& move)
{
    // The limit is one below the array size so that the count still fits the byte that Written()
    // casts it to.
    if (cursor >= kSeaSnakeCandidateCapacity)
        return false;
    moves[cursor++] = move;
    return true;
}

void TSeaSnakeCandidateCall::AppendAll(const TMove* from, int n)
{
    for (int i = 0; i < n && Append(from[i]); ++i) {
    }
}

TSeaSnakeCandidates TSeaSnakeCandidateCall::MateWithMove(const TMove& move)
{
    // Overwrites the first slot and resets the cursor, so moves collected earlier are dropped from
    // the answer.
    moves[0] = move;
    cursor = 1;
    return {1, 1};
}

void TSeaSnakeCandidateCall::AppendAllWhiteMoves()
{
    TMove all[kMaxMoves];
    int n = 0;
    if (board.m_chWhiteKingChecker != NO_CHECKER) {
        n = board.GenerateWhiteMovesOutOfCheck(all);
    } else {
        // Another man is generated only while a full kMaxMovesPerMan still fits behind n; past
        // that the remaining squares are skipped, so the buffer cannot overflow.
        for (int sq = 0; sq < 64 && n <= kMaxMoves - kMaxMovesPerMan; ++sq)
            if (IsWhitePiece(board.m_aBoard[sq]))
                n += board.GenerateWhitePieceMoves(sq, all + n);
    }
    AppendAll(all, n);
}

void TSeaSnakeCandidateCall::AppendWhiteMovesToSquare(int square)
{
    TMove onto[kMaxMovesOntoSquare];
    const BYTE n = board.m_bPieceSquaresValid ? board.GenerateWhiteMovesToSquareFromPieceLists(onto, square)
                                              : board.GenerateWhiteMovesToSquareByScan(onto, square);
    AppendAll(onto, n);
}

void TSeaSnakeCandidateCall::AppendWhitePieceMoves(int square)
{
    TMove own[kMaxMovesPerMan + 2];
    const BYTE n = board.GenerateWhitePieceMoves(square, own);
    AppendAll(own, n);
}

TKingFieldSetRef TSeaSnakeCandidateCall::FindFieldSet(const TChessboard& position) const
{
    if (position.m_pProblem == nullptr)
        return nullptr;
    // Square 2 goes before square 1, as in GetOrCreateFieldSet; both calls must keep the same
    // order to address the same set.
    return FindKingFieldSetInCache(position.m_pProblem->Run().m_kingFieldCache, position, snake.m_ucPendulumSquare2,
                                   snake.m_ucPendulumSquare1);
}

TKingFieldSetRef TSeaSnakeCandidateCall::GetOrCreateFieldSet(TChessboard& position) const
{
    if (position.m_pProblem == nullptr)
        return nullptr;
    return GetOrCreateKingFieldSet(position.m_pProblem->Run().m_kingFieldCache, position, snake.m_ucPendulumSquare2,
                                   snake.m_ucPendulumSquare1);
}

void SwitchSeaSnakeOffForNode(TChessboard& board)
{
    // The bit is cleared first because the parameters are recomputed from the board.
    board.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_SEASNAKE);
    board.m_dwHeurParams = ComputeHeurParams(board);
}

TChessboard* PlayWhiteMoveOnNextNode(const TChessboard& board, const TMove& move)
{
    TChessboard* next = PrepareChildSlot(board);
    TMove played = move;
    return MakeWhiteMove(*next, played) ? next : nullptr;
}

bool LastMovePutBlackPawn(const TChessboard& position)
{
    return position.m_pParent != nullptr && IsBlackPawnByte(position.m_aBoard[position.m_LastMove.to]);
}

bool IsPromotionCaptureAt(const TChessboard* X)
{
    if (X == nullptr || X->m_pParent == nullptr || X->m_pParent->m_pParent == nullptr)
        return false;
    const TChessboard& Y = *X->m_pParent;
    // Y is the position before X's move, so the promoted piece still stands on its square there.
    return IsPromotionMove(Y.m_LastMove) && Y.m_aBoard[Y.m_LastMove.to] != PIECE_EMPTY &&
           X->m_LastMove.to == Y.m_LastMove.to;
}

// --- the fallback ---

namespace {

// Below this many plies left the fallback gives all moves instead of a
// quicker-mate search.
constexpr int kFallbackSearchPlies = 14;

// Each black pawn falls down its file as far as the squares below are empty;
// the number of squares fallen in all.
int CountFreeBlackPawnSteps(const TChessboard& board)
{
    TChessboard b = board;
    int steps = 0;
    // Ascending order lets lower pawns fall first and make room. With pawns on 32 and 48 of an
    // otherwise empty file, the first falls 4 squares to 0 and the second 5 to 8, giving 9; the
    // reverse order would give 5.
    for (int sq = 8; sq <= 55; ++sq) {
        if (!IsBlackPawnByte(b.m_aBoard[sq]))
            continue;
        int at = sq;
        while (at >= 8 && b.m_aBoard[at - 8] == PIECE_EMPTY) {
            at -= 8;
            ++steps;
        }
        if (at != sq) {
            b.m_aBoard[at] = b.m_aBoard[sq];
            b.m_aBoard[sq] = PIECE_EMPTY;
        }
    }
    return steps;
}

bool SearchFallbackMate(TChessboard& b)
{
    const int c = CountFreeBlackPawnSteps(b);
    // The mobility test runs only from 6 steps up; a black piece move that avoids the mate keeps
    // the search at depth 13 however many pawn steps remain.
    if (c < 6 || HasBlackPieceMoveAvoidingMateInOne(b))
        return LookForQuickerMateDepth13(b);
    if (c == 6)
        return LookForQuickerMateDepth15(b);
    if (c == 7)
        return LookForQuickerMateDepth17(b);
    return LookForQuickerMateDepth19(b);
}

} // namespace

TSeaSnakeCandidates RunSeaSnakeFallback(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    SwitchSeaSnakeOffForNode(b);
    // With 13 plies left all moves are appended behind those already collected; with 14 the search
    // decides, and the answer carries no moves, only 1 or 0 for the mate.
    if (b.m_shPliesLeft < kFallbackSearchPlies) {
        call.AppendAllWhiteMoves();
        return call.Written();
    }
    return {0, static_cast<BYTE>(SearchFallbackMate(b) ? 1 : 0)};
}

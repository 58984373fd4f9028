// Is a black piece locked in? Every move of it refuted at once, the line and
// flood tests around a blockade square, and a way out along the rook lines
// (declared in engine/heuristics/blockades/blockade_hold_predicates.h). Trial moves are
// played on children in the search context's slots; the position is not changed.
#include <algorithm>
#include <set>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/heuristics/blockades/blockade_hold_predicates.h"
#include "engine/heuristics/blockades/blockade_squares.h"
#include "engine/heuristics/mate_patterns/mate_essential_men.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"

namespace {

enum TRefutation : int { kNone = -1, kPatternMate = 0, kShortMate = 1, kWinningCapture = 2 };

// The capturing man on g (Black to move) stands safe: the black king cannot
// take it and no unpinned black man attacks it.
bool IsCapturerSafe(TChessboard& g)
{
    const int t = g.m_LastMove.to, bk = g.BlackKingSquare();
    const int f = SquareFile(t), r = SquareRank(t);
    if (bk >= 0 && KingDistance(t, bk) == 1 && !g.IsSquareAttackedByWhite(f, r))
        return false;
    BYTE found = 0;
    return !g.FindUnpinnedBlackAttackerExceptKing(f, r, &found);
}

// Every legal black reply on g is mated within nine plies (or Black has none
// and is in check).
bool AreAllRepliesMatedInNinePlies(TChessboard& g)
{
    if (g.m_shPliesLeft == 0) {
        // No ply left to reply in: only the capture's own mate counts.
        TMove legal[kMaxMoves];
        return g.m_chBlackKingChecker != NO_CHECKER && GenerateLegalBlackMoves(g, legal) == 0;
    }
    return AreAllRepliesAnswered(g, [](TChessboard& h) {
        return h.m_shPliesLeft != 0 && (h.m_shPliesLeft == 1 ? IsMateInOne(h) : SolveSubPosition(*MakeCappedCopy(h, 9)));
    });
}

// A white capture on c (White to move) that wins: a check, or an officer taken
// by a man that stays safe, and a mate after every reply.
bool FindWinningCapture(TChessboard& c)
{
    TMove captures[kMaxMoves];
    const BYTE n = static_cast<BYTE>(AppendWhiteCapturesInOrder(c, captures, 0));
    const TMove* list = captures;
    return ForEachWhiteMove(c, list, n, [&](TChessboard& g, TMove&, int i) {
        const BYTE taken = c.m_aBoard[captures[i].to];
        if (g.m_chBlackKingChecker == NO_CHECKER &&
            (PieceType(taken) < TYPE_BISHOP || PieceType(taken) == TYPE_KING || !IsCapturerSafe(g)))
            return false;
        if (!AreAllRepliesMatedInNinePlies(g))
            return false;
        c.m_pSearchContext->m_notedMoves.RecordPatternMate(captures[i]);
        return true;
    }) == TWhiteWalkOutcome::Found;
}

// The first occupied square behind the man on s, away from its king, when it
// holds a white line piece of the line's kind; -1 otherwise.
int FindPinnerBehind(const TChessboard& b, int s)
{
    const int k = b.BlackKingSquare();
    if (k < 0 || !AreAligned(s, k) || !IsPathClear(b.m_aBoard, k, s))
        return -1;
    const int df = Sign(SquareFile(s) - SquareFile(k)), dr = Sign(SquareRank(s) - SquareRank(k));
    const BYTE bits = static_cast<BYTE>(COLOR_WHITE | (AreOnDiagonal(s, k) ? TYPE_BISHOP : TYPE_ROOK));
    for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return (man & bits) == bits ? MakeSquare(f, r) : -1;
    }
    return -1;
}

} // namespace

bool AreAllBlackPieceMovesRefuted(TChessboard& board, int square, TSquareList24& refuters, TSquareList24& matedTargets,
                                  TSquareList24& pawnBackedTargets, BYTE& grade)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || board.m_shPliesLeft == 0 || square < 0 || square >= 64 || !IsBlackPiece(board.m_aBoard[square]))
        return false;
    if (board.IsWhiteToMove()) {
        // No pass out of check: callers never ask so, and no recursion is left open.
        if (board.m_chWhiteKingChecker != NO_CHECKER)
            return false;
        TChessboard* passed = MakeWhitePassOnChildCopy(board);
        return passed != nullptr && AreAllBlackPieceMovesRefuted(*passed, square, refuters, matedTargets, pawnBackedTargets, grade);
    }
    const int wk = board.WhiteKingSquare();
    std::set<BYTE> refuting;
    bool escaped = false;
    int highest = kNone;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = board.GenerateBlackPieceMoves(square, moves);
    // Every move that stands and is not cut off is judged; none stops the walk.
    ForEachBlackReply(board, moves, n, [&](TChessboard& c, TMove& m) {
        const int to = m.to;
        int refutation = kNone;
        if (c.m_shPliesLeft == 0) {
            refutation = kNone;
        } else if (FindMateInOneByPattern(c)) {
            refutation = kPatternMate;
            const TMove mate = ctx->m_notedMoves.PatternMate();
            CollectMateEssentialWhiteMen(c, mate, refuters);
            if (mate.to == to)
                matedTargets.AddUnique(static_cast<BYTE>(to));
            if (SquareRank(mate.to) >= 2 &&
                (board.m_aBoard[mate.to - 8] == WHITE_PAWN || (mate.to >= 16 && board.m_aBoard[mate.to - 16] == WHITE_PAWN)))
                pawnBackedTargets.AddUnique(mate.to);
        } else {
            // The checking-continuation solver names its first move; the mate in
            // one does not, and then refutes without a refuter.
            ctx->m_notedMoves.ForgetPatternMate();
            const bool mated = c.m_shPliesLeft == 1 ? IsMateInOne(c) : SolveSubPositionByChecks(*MakeCappedCopy(c, 5));
            if (mated)
                refutation = kShortMate;
            else if (FindWinningCapture(c))
                refutation = kWinningCapture;
        }
        if (refutation == kNone) {
            escaped = true;
            return true;
        }
        highest = std::max(highest, refutation);
        const TMove by = ctx->m_notedMoves.PatternMate();
        if (by.IsNull())
            return true;
        if (by.from == wk && by.to == to)
            escaped = true; // only the king takes it: the piece is traded, not locked in
        else
            refuting.insert(by.from);
        return true;
    }, TCutOffMoves::Skip);
    if (escaped)
        return false;
    for (const BYTE s : refuting)
        refuters.AddUnique(s);
    if (refuting.empty() && highest == kNone) {
        const int pinner = FindPinnerBehind(board, square);
        if (pinner >= 0)
            refuters.AddUnique(static_cast<BYTE>(pinner));
    }
    if (highest > grade)
        grade = static_cast<BYTE>(highest);
    return true;
}

BYTE TestBlockadeSquareNeighbours(TChessboard& board, int file, int rank, TSquareList24& list1, TSquareList24& list2,
                                  TSquareList24& list3, TSquareList24& list4)
{
    if (!OnBoard(file, rank))
        return 0;
    list1.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    BYTE result = 1;
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!OnBoard(f, r) || IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]))
            continue;
        if (TestSquareAndNeighboursForWhiteLines(board, file, rank, list1, list2, list3, list4))
            continue;
        if (!FloodSquaresReachableByBlackCaptures(board, file, rank, list1, list2))
            return 0;
        result = 2;
    }
    return result;
}

bool CanBlackPieceLeaveAlongLines(TChessboard& board, int file, int rank, int refFile, int refRank, BYTE mode,
                                  TSquareList24& pawns)
{
    if (!OnBoard(file, rank))
        return false;
    const int reference = OnBoard(refFile, refRank) ? MakeSquare(refFile, refRank) : -1;
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kSteps)
        for (int f = file + step[0], r = rank + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
            const int q = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[q];
            if (IsBlackPiece(man))
                break;
            if (man == PIECE_EMPTY && reference >= 0 && KingDistance(q, reference) <= 1)
                continue;
            if (IsWhitePiece(man)) {
                const BYTE type = PieceType(man);
                const bool prize = mode == 0 ? (man & TYPE_ROOK) != 0 : (type != TYPE_KING && type != TYPE_PAWN);
                if (prize)
                    return true;
            }
            BYTE single = 0;
            if (PickCheapestWhiteAttacker(board, f, r, refFile, refRank, single, pawns))
                return true;
            if (man != PIECE_EMPTY)
                break;
        }
    return false;
}

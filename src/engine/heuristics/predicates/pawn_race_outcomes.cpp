// Pawn races and pawn mobility (members of TChessboard, declared in
// board/chessboard.h): whether a white pawn promotes before Black can stop
// it, whether other black men reach its path, which black pawns can still
// move and whether the black pawn that just moved threatens a white piece.
// They read the search context's blocking and set-aside lists.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "board/material_patterns.h"
#include "board/pawn_bands.h"
#include "board/pawn_races.h"
#include "board/square_attack_moves.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/safe_arrival.h"

namespace {

// The pawn on s may leave its square now under the pin rule.
bool CanBlackPawnMoveNow(const TChessboard& b, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    if (r == 0)
        return false;
    const TSearchContext* ctx = b.m_pSearchContext;
    // The context pointer is tested together with the flag, so the pendulum squares are read only
    // when a context exists. They bar the push alone; a capture below is still accepted.
    const bool seaSnake = (b.m_dwSpecialHeuristics & SH_SEASNAKE) != 0 && ctx != nullptr;
    const int push = s - 8;
    const bool bMayAdvance = (b.m_aBoard[s] & BLACK_PAWN_NO_PUSH) == 0;
    if (bMayAdvance && b.m_aBoard[push] == PIECE_EMPTY && !IsBlackMoveBlockedByPin(b, s, push) &&
        !(seaSnake && (ctx->m_seaSnakeState.SeaSnake().m_ucPendulumSquare1 == push ||
                       ctx->m_seaSnakeState.SeaSnake().m_ucPendulumSquare2 == push)))
        return true;
    // Each capture is tested against the pin with its own target square, since a pin that stops
    // the push may still allow taking along the pin line.
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r - 1))
            continue;
        const int c = MakeSquare(f + side, r - 1);
        if (IsWhitePiece(b.m_aBoard[c]) && !IsBlackMoveBlockedByPin(b, s, c))
            return true;
    }
    return false;
}

} // namespace

bool CanWhitePawnPromoteInTime(TChessboard& board, int square)
{
    return IsWhitePawnRaceWon(board, square, CountFreeBlackOfficers(board), 0);
}

bool CanWhitePawnPromoteSoon(TChessboard& board, int square)
{
    return IsWhitePawnRaceWon(board, square, CountFreeBlackOfficers(board), 1);
}

// Walks up the file from the square in front of the given one to the 8th rank. The excluded square
// is left out only as an attacker: a black man standing there on the path itself can still give
// true.
bool CanOtherBlackManReachPawnPath(const TChessboard& board, int file, int rank, int excludedSquare)
{
    if (!OnBoard(file, rank))
        return false;
    const TSearchContext* ctx = board.m_pSearchContext;
    for (int i = rank + 1; i < 8; ++i) {
        const int s = MakeSquare(file, i);
        // A black man directly in front does not settle the answer, only one further on. From rank
        // index 4 the squares at 5, 6 and 7 are walked, and occupation counts at 6 and 7.
        if (i > rank + 1 && IsBlackPiece(board.m_aBoard[s]))
            return true;
        BYTE attackers[kMaxAttackListEntries];
        // Where White attacks the square the black king could not step onto it, so he is left out
        // of the attackers.
        const BYTE n = board.IsSquareAttackedByWhite(file, i) ? board.ListUnpinnedBlackAttackersExceptKing(file, i, attackers)
                                                        : board.ListUnpinnedBlackAttackers(file, i, attackers);
        for (BYTE k = 0; k < n; ++k) {
            const BYTE a = attackers[k] & 63;
            if (a != excludedSquare && (ctx == nullptr || !ctx->m_choiceState.SetAsideBlackMen().Contains(a)))
                return true;
        }
    }
    return false;
}

BYTE CountMobileBlackPawns(const TChessboard& board, int excludedSquare)
{
    BYTE count = 0;
    for (int s = 8; s < 64; ++s)
        if (s != excludedSquare && IsBlackPawnByte(board.m_aBoard[s]) && CanBlackPawnMoveNow(board, s))
            ++count;
    return count;
}

bool DoesMovedBlackPawnThreatenWhitePiece(const TChessboard& board)
{
    const int t = board.m_LastMove.to;
    if (t >= 64 || !IsBlackPawnByte(board.m_aBoard[t]))
        return false;
    const int f = SquareFile(t), r = SquareRank(t);
    for (int side : {-1, 1})
        if (OnBoard(f + side, r - 1) && IsWhiteOfficer(board.m_aBoard[MakeSquare(f + side, r - 1)]))
            return true;
    // From here on the pawn's next step is judged. It needs an empty square below and a further
    // rank for the new diagonals, so a pawn on the 2nd rank ends here.
    if (r < 2 || board.m_aBoard[t - 8] != PIECE_EMPTY)
        return false;
    const int below = t - 8;
    const int w = board.WhiteKingSquare();
    // The white king can answer the step only if Black does not attack the square below. At
    // distance 1 he can take the pawn there at once.
    if (w >= 0 && !board.IsSquareAttackedByBlack(f, r - 1)) {
        const int d = KingDistance(w, below);
        if (d <= 1)
            return false;
        if (d == 2) {
            BYTE common[4];
            GetCommonNeighbourSquares(w, below, common);
            for (int i = 1; i <= common[0]; ++i) {
                BYTE found = 0;
                if (board.FindBlackAttackerMarkPinned(SquareFile(common[i]), SquareRank(common[i]), &found) == 0) {
                    // One approach square without a black attacker is enough. The pawn count does
                    // not depend on which square it was, so the loop ends here: another mobile
                    // black pawn denies the threat, none leaves the decision to the diagonals
                    // below.
                    if (CountMobileBlackPawns(board, t) != 0)
                        return false;
                    break;
                }
            }
        }
    }
    // After the step the pawn attacks two ranks below its present square: from e5 it steps to e4
    // and would hit d3 or f3.
    for (int side : {-1, 1})
        if (OnBoard(f + side, r - 2) && IsWhiteOfficer(board.m_aBoard[MakeSquare(f + side, r - 2)]))
            return true;
    return false;
}

// The promotion of a black pawn on the 2nd rank, against White's answers along its route.
namespace {

// The answer read from White's answering moves: 1 when the first answers at
// once (order key 0), else 2 when the last one comes late (key 2), else 255.
BYTE ReadAnswerKeys(const TMove* moves, int count)
{
    // Needs at least one move and ascending low bytes of the keys, since only the two ends are
    // read. Keys 0, 2 give 1; keys 1, 2 give 2; keys 1, 1 give 255.
    if (static_cast<BYTE>(moves[0].key) == 0)
        return 1;
    return static_cast<BYTE>(moves[count - 1].key) == 2 ? 2 : 255;
}

int BlackKingDistanceTo(const TChessboard& b, int square)
{
    const int king = b.BlackKingSquare();
    return king < 0 ? 8 : KingDistance(king, square);
}

} // namespace

BYTE AnalyseBlackPawnPromotion(TChessboard& board, int file, BYTE mode)
{
    if (file < 0 || file > 7 || board.BlackKingSquare() < 0 || board.WhiteKingSquare() < 0)
        return 1;
    const int promotion = file, pawn = 8 + file;
    const int officers = board.m_nWhiteQueens + board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights;
    if (IsWhitePiece(board.m_aBoard[promotion])) {
        int lowBlackPawns = 0;
        for (int s = 0; s < 24; ++s)
            lowBlackPawns += IsBlackPawnByte(board.m_aBoard[s]) ? 1 : 0;
        const bool bRuns = officers == 1 || (board.m_nWhiteQueens + board.m_nWhiteRooks == 0 && officers == 2) ||
                           ((board.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) != 0 &&
                            board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights != 0 && lowBlackPawns >= 3);
        const bool bTakeable = (BlackKingDistanceTo(board, promotion) == 1 && !board.IsSquareAttackedByWhite(file, 0)) ||
                               board.IsSquareAttackedByBlackExceptKing(file, 0);
        const bool bWeak = BlackKingDistanceTo(board, pawn) == 1 || board.IsSquareAttackedByBlackExceptKing(file, 1) ||
                           !board.IsSquareAttackedByWhite(file, 1);
        if (bRuns && bTakeable && bWeak) {
            TMove answers[kMaxMoves];
            const BYTE n = GenerateWhiteMovesAttackingSquare(board, file, 0, answers);
            bool bAllFromSquare = true;
            // One answer from another man rules out the 255. With no answers at all the flag stays
            // true and 255 is returned as well, whatever the mode and without a black pawn on the
            // 2nd rank.
            for (BYTE i = 0; i < n && bAllFromSquare; ++i)
                bAllFromSquare = answers[i].from == promotion;
            if (bAllFromSquare)
                return 255;
        }
    }
    if (mode != 1 || !IsBlackPawnByte(board.m_aBoard[pawn]))
        return 1;
    int targets[3], nTargets = 0;
    if (board.m_aBoard[promotion] == PIECE_EMPTY && !(board.m_aBoard[pawn] & BLACK_PAWN_NO_PUSH) &&
        !IsBlackMoveBlockedByPin(board, pawn, promotion))
        targets[nTargets++] = promotion;
    // The file test must come before the board is read: on the h-file promotion + 1 is 8, which is
    // a2 and not a neighbour, and on the a-file promotion - 1 is -1.
    for (const int side : {-1, 1})
        if (file + side >= 0 && file + side <= 7 && IsWhitePiece(board.m_aBoard[promotion + side]) &&
            !IsBlackMoveBlockedByPin(board, pawn, promotion + side))
            targets[nTargets++] = promotion + side;
    if (nTargets == 0)
        return 1;
    TMove lists[3][kMaxMoves];
    BYTE counts[3];
    for (int i = 0; i < nTargets; ++i) {
        counts[i] = FilterWhiteMovesAlongRoute(board, file, 1, SquareFile(targets[i]), 0, lists[i]);
        // One promotion without an answer is enough for Black, so the remaining targets need not
        // be tried.
        if (counts[i] == 0)
            return 0;
    }
    if (nTargets == 1)
        return ReadAnswerKeys(lists[0], counts[0]);
    // Only the answers that meet every promotion move count.
    TMove common[kMaxMoves];
    int nCommon = 0;
    // The first list is the base, and a kept move carries the key it has there. With lists {A, B}
    // and {B, C} only B is left. If nothing is left, each promotion had an answer but no one move
    // met them all.
    for (BYTE i = 0; i < counts[0]; ++i) {
        bool bEverywhere = true;
        for (int l = 1; l < nTargets && bEverywhere; ++l)
            bEverywhere = std::any_of(lists[l], lists[l] + counts[l],
                                      [&](const TMove& m) { return IsSameMove(m, lists[0][i]); });
        if (bEverywhere)
            common[nCommon++] = lists[0][i];
    }
    if (nCommon == 0)
        return 0;
    // ReadAnswerKeys expects the smallest key first and the largest last, so the merged list is
    // put in order before it is read.
    std::stable_sort(common, common + nCommon,
                     [](const TMove& a, const TMove& b) { return static_cast<BYTE>(a.key) < static_cast<BYTE>(b.key); });
    return ReadAnswerKeys(common, nCommon);
}

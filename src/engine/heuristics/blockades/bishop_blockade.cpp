// Black's blockade test of a black bishop: can it stay blocked, finding at
// most one square along its diagonals it could flee to (declared in
// engine/heuristics/blockades/bishop_blockade.h)? Each flight is tried on a
// local copy of the position with the same plies left, as if the bishop
// stood on its new square with the same side to move, so the position itself
// is never touched.
#include "board/attack_lists_marked.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/pawn_bands.h"
#include "engine/heuristics/blockades/bishop_blockade.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_mates/short_sub_searches.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"

namespace {

// White to move on w mates at once: in one, or in two looked at three plies deep.
bool WhiteMatesAtOnce(TChessboard& w)
{
    if (w.m_shPliesLeft == 0 || !w.IsWhiteToMove())
        return false;
    if (w.m_shPliesLeft == 1)
        return IsMateInOne(w);
    TChessboard* shortened = &w;
    if (w.m_shPliesLeft > 3) {
        shortened = PrepareChildSlot(w);
        shortened->m_shPliesLeft = 3;
    }
    return IsMateInTwo(*shortened);
}

// The position's own mate test: with Black to move, asked after Black's pass.
bool DoesWhiteMateNow(TChessboard& b)
{
    if (b.IsWhiteToMove())
        return WhiteMatesAtOnce(b);
    if (b.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* passed = MakeBlackPassOnChildCopy(b);
    return passed != nullptr && WhiteMatesAtOnce(*passed);
}

void RemoveMan(TChessboard& c, int square)
{
    const BYTE man = c.m_aBoard[square];
    if (man == PIECE_EMPTY)
        return;
    c.m_aBoard[square] = PIECE_EMPTY;
    LowerCountOfLiftedMan(c, square, man);
}

// The bishop on t instead of s, written on c (a copy of the position with
// its plies left, its parent and its last move): the position as it would be
// with the bishop there. c is not in the context's slots, so the tests' own
// children, in the slot below, never land on it.
void SimulateFlight(TChessboard& c, int s, int t)
{
    RemoveMan(c, t);
    c.m_aBoard[s] = PIECE_EMPTY;
    c.PutPiece(t, BLACK_BISHOP);
    c.m_chBlackKingChecker = static_cast<signed char>(c.CollectWhiteAttackersOfSquare(c.m_byBlackKingFile, c.m_byBlackKingRank));
    c.m_chWhiteKingChecker = static_cast<signed char>(c.CollectBlackAttackersOfSquare(c.m_byWhiteKingFile, c.m_byWhiteKingRank));
    if (c.m_chBlackKingChecker == static_cast<signed char>(NO_SQUARE))
        c.m_chBlackKingChecker = NO_CHECKER;
    if (c.m_chWhiteKingChecker == static_cast<signed char>(NO_SQUARE))
        c.m_chWhiteKingChecker = NO_CHECKER;
}

bool IsBlockingFigureUnderUnblockRule(const TChessboard& b, int s)
{
    if (!(b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    for (const BYTE listed : b.m_aBlockingFigureSquares)
        if (listed == s)
            return true;
    return false;
}

// The white king's check after the flight, on the square it stands on now:
// none when it is not attacked; when it is, the king steps to a safe
// neighbour when it can, else the check is recorded for the mate test.
void SettleWhiteKing(TChessboard& c)
{
    const int wk = c.WhiteKingSquare();
    if (!c.IsSquareAttackedByBlack(SquareFile(wk), SquareRank(wk))) {
        c.m_chWhiteKingChecker = NO_CHECKER;
        return;
    }
    if (StepWhiteKingToSafeSquare(c, SquareFile(wk), SquareRank(wk)) && c.WhiteKingSquare() != wk) {
        c.m_chWhiteKingChecker = NO_CHECKER;
        return;
    }
    BYTE attackers[kMaxMarkedAttackEntries];
    const BYTE n = c.ListBlackAttackersOfSquareWithPins(SquareFile(wk), SquareRank(wk), attackers);
    if (n == 1)
        c.m_chWhiteKingChecker = static_cast<signed char>(attackers[0] & 63);
    else if (n > 1)
        c.m_chWhiteKingChecker = DOUBLE_CHECK;
}

// A white pawn under the square with a white rook or queen behind it down the
// file: with both gone, does every black reply still allow a short mate?
// With White to move the replies are asked after White's pass, one ply down.
bool IsPawnLeverDecisive(TChessboard& c, int t)
{
    if (t < 8 || c.m_aBoard[t - 8] != WHITE_PAWN)
        return false;
    int behind = -1;
    for (int q = t - 16; q >= 0; q -= 8)
        if (c.m_aBoard[q] != PIECE_EMPTY) {
            behind = q;
            break;
        }
    if (behind < 0 || (c.m_aBoard[behind] != WHITE_ROOK && c.m_aBoard[behind] != WHITE_QUEEN))
        return false;
    TChessboard d = c;
    if (c.IsWhiteToMove()) {
        d.m_shPliesLeft = static_cast<WORD>(c.m_shPliesLeft - 1);
        d.m_pParent = &c;
    }
    // A black reply and White's mate need two plies.
    if (d.m_shPliesLeft < 2)
        return false;
    RemoveMan(d, t - 8);
    RemoveMan(d, behind);
    return DoAllBlackRepliesAllowShortMate(d);
}

// White takes a man safely after the flight, every black reply then allowing
// a mate in four; with Black to move, asked after Black's pass. The capture
// is left in the context's pattern-mate move.
bool FindCaptureAfterFlight(TChessboard& c)
{
    if (c.IsWhiteToMove())
        return FindWhiteCaptureForcingMate(c);
    if (c.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* passed = MakeBlackPassOnChildCopy(c);
    return passed != nullptr && FindWhiteCaptureForcingMate(*passed);
}

} // namespace

bool CanBlackBishopStayBlocked(TChessboard& board, int file, int rank, TSquareList24& visited, TSquareList24& moved,
                               TSquareList24& safeExcluded, TSquareList24& attackers,
                               TSquareList65& safeExcluded2, const TSquareList24& excluded)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || !OnBoard(file, rank) || board.WhiteKingSquare() < 0 || board.BlackKingSquare() < 0)
        return false;
    const int s = MakeSquare(file, rank);
    if (board.m_aBoard[s] != BLACK_BISHOP || DoesWhiteMateNow(board))
        return false;
    visited.AddUnique(static_cast<BYTE>(s));
    for (int df : {-1, 1})
        for (int dr : {-1, 1})
            for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
                const int t = MakeSquare(f, r);
                const BYTE man = board.m_aBoard[t];
                if (IsBlackPiece(man))
                    break;
                const bool last = man != PIECE_EMPTY;
                if (excluded.Contains(static_cast<BYTE>(t)) ||
                    !IsSquareSafeForBlackBishop(board, f, r, safeExcluded, attackers, safeExcluded2)) {
                    if (last)
                        break;
                    continue;
                }
                TChessboard c = board;
                SimulateFlight(c, s, t);
                const int wk = board.WhiteKingSquare();
                bool counted = true;
                if (board.m_pParent != nullptr && board.m_LastMove.to == wk && c.IsSquareAttackedByBlack(SquareFile(wk), SquareRank(wk))) {
                    counted = false;
                } else {
                    MoveWhiteKingAwayFromSquare(c, f, r);
                    if (IsBlockingFigureUnderUnblockRule(board, s)) {
                        c.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETFIGUREUNBLOCK);
                        c.m_dwHeurParams = ComputeHeurParams(c);
                    }
                    if (c.IsSquareAttackedByWhite(c.m_byBlackKingFile, c.m_byBlackKingRank)) {
                        counted = false;
                    } else {
                        SettleWhiteKing(c);
                        if (DoesWhiteMateNow(c)) {
                            counted = false;
                        } else if (FindCaptureAfterFlight(c)) {
                            const int o = ctx->m_notedMoves.PatternMate().to;
                            const bool guardsT = DoesPieceAttackSquare(c, t, o);
                            const bool guardsS = DoesPieceAttackSquare(board, s, o);
                            if (o != t && (guardsT || guardsS)) {
                                counted = false;
                                if (guardsS && !guardsT)
                                    moved.AddUnique(ctx->m_notedMoves.PatternMate().from);
                            }
                        }
                        if (counted && IsPawnLeverDecisive(c, t))
                            counted = false;
                    }
                }
                if (counted) {
                    visited.AddUnique(static_cast<BYTE>(t));
                    if (visited.Count() > 2)
                        return false;
                }
                if (last)
                    break;
            }
    return true;
}

// Black's blockade test of a black bishop: can it stay blocked, finding at
// most one square along its diagonals it could flee to (declared in
// engine/heuristics/blockades/bishop_blockade.h)? Each flight is tried on a
// scratch copy in the search context's slots with White to move, so the
// position itself is never touched.
#include "board/attack_lists_marked.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/pawn_bands.h"
#include "engine/heuristics/blockades/bishop_blockade.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_sub_searches.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_two.h"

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

// The bishop's flight from s to t on a scratch copy, White to move after it.
// The copy has fewer plies left than its slot's index, so its own children
// never land on it: one less with Black to move, two less with White (the
// flight then stands for a whole move of Black's).
TChessboard* SimulateFlight(TChessboard& b, int s, int t)
{
    TChessboard* c = PrepareChildSlot(b);
    c->m_shPliesLeft = static_cast<WORD>(b.m_shPliesLeft - (b.IsWhiteToMove() ? 2 : 1));
    RemoveMan(*c, t);
    c->m_aBoard[s] = PIECE_EMPTY;
    c->PutPiece(t, BLACK_BISHOP);
    c->m_LastMove = TMove{static_cast<BYTE>(s), static_cast<BYTE>(t), 0, 0};
    c->m_chBlackKingChecker = static_cast<signed char>(c->CollectWhiteAttackersOfSquare(c->m_byBlackKingFile, c->m_byBlackKingRank));
    c->m_chWhiteKingChecker = static_cast<signed char>(c->CollectBlackAttackersOfSquare(c->m_byWhiteKingFile, c->m_byWhiteKingRank));
    if (c->m_chBlackKingChecker == static_cast<signed char>(NO_SQUARE))
        c->m_chBlackKingChecker = NO_CHECKER;
    if (c->m_chWhiteKingChecker == static_cast<signed char>(NO_SQUARE))
        c->m_chWhiteKingChecker = NO_CHECKER;
    return c;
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

// After the flight the white king is in check: it steps to a safe neighbour
// when it can, else the check is recorded for the mate test.
void SettleWhiteKing(TChessboard& c)
{
    const int wk = c.WhiteKingSquare();
    if (!c.IsSquareAttackedByBlack(SquareFile(wk), SquareRank(wk)))
        return;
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
bool IsPawnLeverDecisive(TChessboard& c, int t)
{
    if (t < 8 || c.m_aBoard[t - 8] != WHITE_PAWN || c.m_shPliesLeft < 3)
        return false;
    int behind = -1;
    for (int q = t - 16; q >= 0; q -= 8)
        if (c.m_aBoard[q] != PIECE_EMPTY) {
            behind = q;
            break;
        }
    if (behind < 0 || (c.m_aBoard[behind] != WHITE_ROOK && c.m_aBoard[behind] != WHITE_QUEEN))
        return false;
    TChessboard* d = PrepareChildSlot(c);
    d->m_shPliesLeft = static_cast<WORD>(c.m_shPliesLeft - 1);
    RemoveMan(*d, t - 8);
    RemoveMan(*d, behind);
    return DoAllBlackRepliesAllowShortMate(*d);
}

} // namespace

bool CanBlackBishopStayBlocked(TChessboard& board, int file, int rank, TSquareList24& visited, TSquareList24& moved,
                               TSquareList24& safeExcluded, TSquareList24& attackers,
                               TSquareList65& safeExcluded2, const TSquareList24& excluded)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || !OnBoard(file, rank) || board.m_shPliesLeft < 3 || board.WhiteKingSquare() < 0 || board.BlackKingSquare() < 0)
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
                TChessboard* c = SimulateFlight(board, s, t);
                const int wk = board.WhiteKingSquare();
                bool counted = true;
                if (board.m_pParent != nullptr && board.m_LastMove.to == wk && c->IsSquareAttackedByBlack(SquareFile(wk), SquareRank(wk))) {
                    counted = false;
                } else {
                    MoveWhiteKingAwayFromSquare(*c, f, r);
                    if (IsBlockingFigureUnderUnblockRule(board, s)) {
                        c->m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETFIGUREUNBLOCK);
                        c->m_dwHeurParams = ComputeHeurParams(*c);
                    }
                    if (c->IsSquareAttackedByWhite(c->m_byBlackKingFile, c->m_byBlackKingRank)) {
                        counted = false;
                    } else {
                        SettleWhiteKing(*c);
                        if (WhiteMatesAtOnce(*c)) {
                            counted = false;
                        } else if (FindWhiteCaptureForcingMate(*c)) {
                            const int o = ctx->m_movePatternMate.to;
                            const bool guardsT = DoesPieceAttackSquare(*c, t, o);
                            const bool guardsS = DoesPieceAttackSquare(board, s, o);
                            if (o != t && (guardsT || guardsS)) {
                                counted = false;
                                if (guardsS && !guardsT)
                                    moved.AddUnique(ctx->m_movePatternMate.from);
                            }
                        }
                        if (counted && IsPawnLeverDecisive(*c, t))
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

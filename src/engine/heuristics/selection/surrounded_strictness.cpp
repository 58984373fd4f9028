// Whether SH_ASSERTBLACKKINGSURROUNDED runs strict: the black king must be
// hemmed in closely, or a safe check must take its last flight square and
// leave Black one saving reply next to his king.
#include "board/attacks.h"
#include "board/line_predicates.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/selection/surrounded_strictness.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

int WhiteOfficerCount(const TChessboard& p)
{
    return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
}

// The king's distance from the edge picks the rule. Off the edge, four adjacent black men and five
// white-attacked squares are needed, plus either three white officers or at most six free squares
// in the outer ring. On the edge, every condition of the second return must hold.
bool IsTightlyHemmedIn(const TChessboard& p)
{
    const int a = CountBlackPiecesAdjacentToBlackKing(p);
    const int w = CountWhiteAttackedSquaresAround(p, p.m_byBlackKingFile, p.m_byBlackKingRank);
    if (BlackKingEdgeDistance(p) != 0)
        return a >= 4 && w >= 5 && (WhiteOfficerCount(p) > 2 || CountFreeSquaresInBlackKingOuterRing(p) < 7);
    return a >= 3 && CountBlackKingFlightSquaresLifted(p) == 0 && WhiteOfficerCount(p) > 2 &&
           CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(p) >= 3 && CountFreeSquaresInBlackKingOuterRing(p) < 3;
}

// A safe check takes the last flight square and leaves one saving reply next to the king.
bool HasCheckLeavingOneReplyBesideKing(TChessboard& p)
{
    TMove checks[kMaxMoves];
    const BYTE n = CollectSafeWhiteChecks(p, 255, checks);
    const int king = p.BlackKingSquare();
    for (BYTE i = 0; i < n; ++i) {
        // Only checks that leave the king no flight square go on to the reply search.
        if (CountBlackKingFlightSquaresAfterMove(p, checks[i]) != 0)
            continue;
        TChessboard* child = PrepareChildSlot(p);
        TMove move = checks[i];
        if (child == nullptr || !MakeWhiteMove(*child, move))
            continue;
        // The saving reply must land on a square touching the one where the king stood when
        // checked, so a one-square king move counts as well as a block or capture there.
        TMove reply{};
        // A 2 (no saving reply) leaves no reply to judge: only a single one counts.
        if (FindSingleBlackReplyAvoidingMateInOne(*child, reply, 255) == 1 && KingDistance(reply.to, king) == 1)
            return true;
    }
    return false;
}

// Here child is the position after m has been played, with Black to reply. Safe means that Black
// cannot simply take the man that moved; other defences are not looked at.
bool IsSafeCheck(TChessboard& child, const TMove& m)
{
    const int checker = child.m_chBlackKingChecker;
    const int king = child.BlackKingSquare();
    if (checker == m.to || checker == NO_CHECKER) {
        const int f = SquareFile(m.to), r = SquareRank(m.to);
        // The king can take an adjacent checker that White does not guard. The attacker search
        // below leaves the king out, so he is dealt with here.
        if (KingDistance(m.to, king) == 1 && !child.IsSquareAttackedByWhite(f, r))
            return false;
        BYTE attacker = 0;
        if (child.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker))
            return false;
        // An en passant capture lands behind the pawn, so a search for attackers of its own square
        // misses it. After e2-e4, f is 4: a black pawn on d4 or f4 could take on e3, which spoils
        // the check unless that capture exposes Black's king.
        if (child.m_aBoard[m.to] == WHITE_PAWN && SquareRank(m.from) == 1 && SquareRank(m.to) == 3) {
            for (const int side : {-1, 1}) {
                const int beside = f + side;
                if (beside < 0 || beside > 7 || !IsBlackPawnByte(child.m_aBoard[MakeSquare(beside, 3)]))
                    continue;
                const TMove enPassant{static_cast<BYTE>(MakeSquare(beside, 3)), static_cast<BYTE>(MakeSquare(f, 2)), 0, 0};
                if (!child.DoesBlackEnPassantExposeKing(enPassant))
                    return false;
            }
        }
        return true;
    }
    // Another man is recorded as the checker, so the moved man matters only if the king can reach
    // it.
    if (KingDistance(m.to, king) != 1)
        return true;
    // A king who takes leaves his square, so guarding is tested with that square empty, on a local
    // copy that leaves child intact.
    TChessboard lifted = child;
    lifted.m_aBoard[king] = PIECE_EMPTY;
    return lifted.IsSquareAttackedByWhiteScanningLines(SquareFile(m.to), SquareRank(m.to));
}

} // namespace

// This only ever switches strictness on; when neither case holds, the earlier setting stays. With
// two or more flight squares nothing is tried.
void ChooseSurroundedStrictness(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.BlackKingSquare() < 0)
        return;
    const int f = CountBlackKingFlightSquaresLifted(board);
    if ((f == 0 && IsTightlyHemmedIn(board)) || (f == 1 && HasCheckLeavingOneReplyBesideKing(board)))
        board.m_pSearchContext->m_heuristicParams.SetSurroundedStrict(1);
}

// Fills out from the front in generation order and returns the count. The caller provides the
// room, and entries past the count are not written.
BYTE CollectSafeWhiteChecks(TChessboard& board, BYTE, TMove* out)
{
    if (board.m_pSearchContext == nullptr || board.BlackKingSquare() < 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (!board.IsWhiteToMove()) {
        // Black in check cannot pass: no check of White's to look at.
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return 0;
        TChessboard* passed = PrepareChildSlot(board);
        // Zero plies must be refused before the decrement below.
        if (passed == nullptr || board.m_shPliesLeft == 0)
            return 0;
        const BYTE king = static_cast<BYTE>(board.BlackKingSquare());
        --passed->m_shPliesLeft;
        // A king move onto its own square stands for Black's pass, as no man changes place.
        passed->m_LastMove = TMove{king, king, 0, 0};
        return CollectSafeWhiteChecks(*passed, 255, out);
    }
    TMove checks[kMaxMoves];
    const BYTE n = board.GenerateWhiteCheckingMoves(checks);
    BYTE safe = 0;
    for (BYTE i = 0; i < n; ++i) {
        const TMove& m = checks[i];
        // A plain king step stays only if it discovers a check. Castling moves the king two files,
        // so the distance test lets it through.
        if (board.m_aBoard[m.from] == WHITE_KING && KingDistance(m.from, m.to) == 1 && !IsDiscoveringKingStep(board, m))
            continue;
        TChessboard* child = PrepareChildSlot(board);
        TMove played = m;
        if (child == nullptr || !MakeWhiteMove(*child, played))
            continue;
        if (IsSafeCheck(*child, m))
            out[safe++] = m;
    }
    return safe;
}

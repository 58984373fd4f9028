// The SH_DONTLETBLACKQUEENCHECKTWICE section: a black queen that checks the
// white king again and again is taken for a perpetual check unless White can
// win her or she is about to be caught in the seventh-rank net.
#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "board/capture_safety.h"
#include "board/piece_history.h"

namespace verdict {
namespace {

bool IsOnBoardEdge(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// Two plies above, or null.
const TChessboard* TwoPliesAbove(const TChessboard* p)
{
    return p != nullptr && p->m_pParent != nullptr ? p->m_pParent->m_pParent : nullptr;
}

// The position, with a parent, in which White was in check by a double
// check or from the square.
bool WasWhiteCheckedFrom(const TChessboard* p, int square)
{
    return p != nullptr && p->m_pParent != nullptr &&
           (p->m_chWhiteKingChecker == DOUBLE_CHECK || p->m_chWhiteKingChecker == square);
}

// The net of one side: black king, white queen, white pawn, the empty
// promotion square, the square the white king must be near.
struct TNet {
    int king, queen, pawn, empty, near;
};

bool IsNetInPlace(const TChessboard& p, const TNet& net)
{
    const int wk = p.WhiteKingSquare();
    return p.m_aBoard[net.king] == BLACK_KING && p.m_aBoard[net.queen] == WHITE_QUEEN &&
           p.m_aBoard[net.pawn] == WHITE_PAWN && p.m_aBoard[net.empty] == PIECE_EMPTY && wk >= 0 &&
           KingDistance(wk, net.near) <= 2 &&
           !p.IsSquareAttackedByBlackExceptKing(SquareFile(net.queen), SquareRank(net.queen)) &&
           !p.IsSquareAttackedByBlackExceptKing(SquareFile(net.pawn), SquareRank(net.pawn));
}

// The cheapest man of an attack list that is neither pinned nor behind another.
int CheapestFreeAttackerValue(const TChessboard& p, const BYTE* list, BYTE count)
{
    const BYTE s = PickCheapestPieceSquare(p, count, list);
    return s < 64 ? PieceValue(p.m_aBoard[s]) : 0;
}

} // namespace

bool IsSeventhRankQueenPawnNet(const TChessboard& p)
{
    // h7/f7/g7 with g8 empty and the white king near g6, or its mirror.
    constexpr TNet kKingSide{MakeSquare(7, 6), MakeSquare(5, 6), MakeSquare(6, 6), MakeSquare(6, 7), MakeSquare(6, 5)};
    constexpr TNet kQueenSide{MakeSquare(0, 6), MakeSquare(2, 6), MakeSquare(1, 6), MakeSquare(1, 7), MakeSquare(1, 5)};
    return IsNetInPlace(p, kKingSide) || IsNetInPlace(p, kQueenSide);
}

bool HasBlackQueenCheckedFourTimes(const TChessboard& p)
{
    if (p.m_chWhiteKingChecker == NO_CHECKER)
        return false;
    const TChessboard* q = &p;
    for (int step = 0; step < 3; ++step) {
        const TMove& move = q->m_LastMove;
        if (move.to >= 64 || p.m_aBoard[move.to] != BLACK_QUEEN)
            return false;
        const TChessboard* earlier = TwoPliesAbove(q);
        if (!WasWhiteCheckedFrom(earlier, move.from))
            return false;
        q = earlier;
    }
    return true;
}

bool CanWhiteWinCheckingQueen(const TChessboard& p)
{
    const int t = p.m_LastMove.to;
    const int f = SquareFile(t), r = SquareRank(t);
    if (CanWhitePawnCaptureOnSquare(p, f, r))
        return true;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE whiteCount = p.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
    const int attacker = CheapestFreeAttackerValue(p, attackers, whiteCount);
    if (attacker == 0)
        return false;
    if (attacker < PieceValue(WHITE_QUEEN))
        return true;
    BYTE defenders[kMaxAttackListEntries];
    const BYTE blackCount = p.ListBlackAttackersMarkPinnedWithXRays(f, r, defenders);
    if (blackCount == 0)
        return true;
    const int defender = CheapestFreeAttackerValue(p, defenders, blackCount);
    if (defender == 0)
        return attacker == PieceValue(WHITE_QUEEN);
    if (defender < PieceValue(BLACK_KING))
        return false;
    return whiteCount > blackCount;
}

TStepOutcome JudgeDontLetBlackQueenCheckTwice(TChessboard& p)
{
    const int from = p.m_LastMove.from, t = p.m_LastMove.to;
    if (t >= 64 || p.m_aBoard[t] != BLACK_QUEEN)
        return TStepOutcome::Pass();
    const TChessboard* before = TwoPliesAbove(&p);
    if (!WasWhiteCheckedFrom(before, from))
        return TStepOutcome::Pass();
    if (IsOnBoardEdge(t) && KingDistance(from, t) <= 1)
        return TStepOutcome::Pass();
    const bool bFarKings = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) > 2;
    if (p.m_nWhiteQueens > 1 || !bFarKings) {
        const TChessboard* third = TwoPliesAbove(before);
        if (third == nullptr || third->m_pParent == nullptr || third->m_chWhiteKingChecker == NO_CHECKER)
            return TStepOutcome::Pass();
    }
    if (IsSeventhRankQueenPawnNet(p) && !HasBlackQueenCheckedFourTimes(p))
        return TStepOutcome::Pass();
    if (CanWhiteWinCheckingQueen(p))
        return TStepOutcome::Pass();
    if (p.m_nWhiteQueens <= 1)
        return TStepOutcome::Fires(kDoubtful, 0);
    BYTE attacker = 0;
    return p.FindUnpinnedWhiteAttackerExceptKing(SquareFile(t), SquareRank(t), &attacker)
               ? TStepOutcome::Pass()
               : TStepOutcome::Fires(kDoubtful, 0);
}

} // namespace verdict

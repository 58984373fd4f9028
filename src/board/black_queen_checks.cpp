// The black queen's checks against the white king: the seventh-rank net of
// queen and pawn that ends them, and whether White wins the checking queen
// (declared in board/black_queen_checks.h).
#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/black_queen_checks.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/piece_history.h"
#include "board/square_geometry.h"

namespace {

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

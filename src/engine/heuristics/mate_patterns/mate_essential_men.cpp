#include "engine/heuristics/mate_patterns/mate_essential_men.h"

#include "board/capture_safety.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"

namespace {

// The white men attacking the target (the black king lifted beforehand), at
// most two of them: enough to tell a sole guard.
int FindWhiteGuards(const TChessboard& mated, int target, int (&guards)[2])
{
    int count = 0;
    for (int s = 0; s < 64 && count < 2; ++s)
        if (s != target && IsWhitePiece(mated.m_aBoard[s]) && DoesPieceAttackSquare(mated, target, s))
            guards[count++] = s;
    return count;
}

} // namespace

void CollectMateEssentialWhiteMen(const TChessboard& board, const TMove& mate, TSquareList24& list)
{
    if (mate.from >= 64 || mate.to >= 64)
        return;
    list.AddUnique(mate.from);
    if (board.m_pSearchContext == nullptr)
        return;
    TChessboard* mated = PrepareChildSlot(board);
    TMove played = mate;
    if (MakeWhiteMoveUnpruned(*mated, played) != WHITE_MOVE_MADE)
        return;
    const int king = mated->BlackKingSquare();
    if (king < 0)
        return;
    // Where the man now on a square stood before the mate.
    const auto before = [&](int s) { return static_cast<BYTE>(s == mate.to ? mate.from : s); };
    TPieceLiftGuard lifted(*mated, king);
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(mated->m_aBoard[s]) && DoesPieceAttackSquare(*mated, king, s))
            list.AddUnique(before(s));
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        const int flight = MakeSquare(f, r);
        int guards[2] = {};
        if (!IsBlackPiece(mated->m_aBoard[flight]) && FindWhiteGuards(*mated, flight, guards) == 1)
            list.AddUnique(before(guards[0]));
        return false;
    });
}

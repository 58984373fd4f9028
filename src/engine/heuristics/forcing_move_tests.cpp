/*
 * Tests whether a white move forces mate by playing it and then each black reply on successive
 * child positions, where the quicker-mate search must succeed every time. The king-move test feeds
 * steps into direct opposition to that same proof.
 */
#include "engine/heuristics/forcing_move_tests.h"

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/quicker_mate.h"

namespace {

// Kings in direct opposition: two squares apart on one file or one rank.
bool AreInDirectOpposition(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return (df == 0 && (dr == 2 || dr == -2)) || (dr == 0 && (df == 2 || df == -2));
}

} // namespace

bool DoesMoveForceMate(TChessboard& position, const TMove& move)
{
    if (!HasChildSlot(position))
        return false;
    TChessboard* afterMove = PrepareChildSlot(position);
    TMove played = move;
    if (!MakeWhiteMove(*afterMove, played) || !HasChildSlot(*afterMove))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*afterMove, replies);
    bool bReplied = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* afterReply = PrepareChildSlot(*afterMove);
        TMove reply = replies[i];
        const BYTE made = MakeBlackMove(*afterReply, reply);
        // Make-move refused this reply, so it neither refutes the move nor counts as an answer.
        if (made == 0)
            continue;
        if ((made & 0x80) != 0 || !LookForQuickerMateDepth13(*afterReply))
            return false;
        bReplied = true;
    }
    // With no reply made, the move wins only if Black stands in check: that is mate, otherwise
    // stalemate.
    return bReplied || afterMove->m_chBlackKingChecker != NO_CHECKER;
}

int GetSquareBetweenOpposedKings(const TChessboard& position)
{
    const int wk = position.WhiteKingSquare(), bk = position.BlackKingSquare();
    if (wk < 0 || bk < 0 || !AreInDirectOpposition(wk, bk))
        return 0;
    // Two squares apart on one line, the kings' square numbers average to the square between: e5
    // for kings on e4 and e6.
    return (wk + bk) / 2;
}

bool HasMatingOppositionKingMove(TChessboard& position)
{
    const int wk = position.WhiteKingSquare(), bk = position.BlackKingSquare();
    // One king step shortens the distance by at most one, so from four squares away the distance
    // of two is out of reach.
    if (wk < 0 || bk < 0 || KingDistance(wk, bk) > 3)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.GenerateWhitePieceMoves(wk, moves);
    for (BYTE i = 0; i < count; ++i)
        if (AreInDirectOpposition(moves[i].to, bk) && DoesMoveForceMate(position, moves[i]))
            return true;
    return false;
}

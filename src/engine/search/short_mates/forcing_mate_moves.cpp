/*
 * Proves a white move by playing it on a child slot and running the quicker-mate search after the
 * black replies; the opposition test feeds the king's moves through this same proof until one
 * succeeds.
 */
#include "engine/search/short_mates/forcing_mate_moves.h"

#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"

bool DoesMoveForceMate(TChessboard& position, const TMove& move)
{
    if (!HasChildSlot(position))
        return false;
    TChessboard* afterMove = PrepareChildSlot(position);
    TMove played = move;
    // An illegal move proves nothing, and the replies need a second free slot below this one.
    if (!MakeWhiteMove(*afterMove, played) || !HasChildSlot(*afterMove))
        return false;
    return AreAllRepliesAnswered(*afterMove, [](TChessboard& afterReply) { return LookForQuickerMateDepth13(afterReply); });
}

bool HasMatingOppositionKingMove(TChessboard& position)
{
    const int wk = position.WhiteKingSquare(), bk = position.BlackKingSquare();
    // Direct opposition is a distance of two, so one king step from four squares away, leaving
    // three, cannot reach it.
    if (wk < 0 || bk < 0 || KingDistance(wk, bk) > 3)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.GenerateWhitePieceMoves(wk, moves);
    for (BYTE i = 0; i < count; ++i)
        if (AreInDirectOpposition(moves[i].to, bk) && DoesMoveForceMate(position, moves[i]))
            return true;
    return false;
}

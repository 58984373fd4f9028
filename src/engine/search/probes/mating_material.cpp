// Classification by the material that can still mate (members declared in
// board/chessboard.h): no mate at all, a mate only at once, or a search.
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mating_material.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

bool FindWhiteMateInOneExhaustive(TChessboard& board)
{
    // The search's mate-in-one test is already exhaustive: it tries every
    // checking move the material allows.
    return IsMateInOne(board);
}

// Plays each white move and asks whether it mates or leaves every reply open to a mate in one.
// From three plies left, White's move takes one, Black's reply one, and the last is for the mating
// move.
bool ClassifyAllMovesByMatingMaterial(TChessboard& board)
{
    // A false here only means the test could not run, for want of a context, a ply to play or room
    // on the ply stack.
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 1 || board.m_shPliesLeft + 1 >= TSearchContext::kPlyStackSize)
        return false;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    // Every reply mated, or mate now; a stalemate counts for nothing.
    return ForEachWhiteMove(board, moves, count, [](TChessboard& child) {
        // A reply reached with no plies left counts as an escape, since there is no ply for the
        // mating move.
        return AreAllRepliesAnswered(child, [](TChessboard& reply) {
            return reply.m_shPliesLeft != 0 && FindWhiteMateInOneExhaustive(reply);
        });
    }) == TWhiteWalkOutcome::Found;
}

namespace {

// The deep test of the classification: exhaustive up to three plies.
BYTE DeepMatingMaterialTest(TChessboard& position)
{
    const WORD plies = position.m_shPliesLeft;
    if (plies <= 1)
        return FindWhiteMateInOneExhaustive(position) ? 1 : 0;
    if (plies <= 3)
        return ClassifyAllMovesByMatingMaterial(position) ? 1 : 0;
    // The cut to three plies is made on a copy in the child slot, so the caller's position keeps
    // its own count.
    TChessboard* copy = PrepareChildSlot(position);
    copy->m_shPliesLeft = 3;
    return ClassifyAllMovesByMatingMaterial(*copy) ? 1 : 0;
}

} // namespace

// The rules run from few men to many and each relies on the earlier returns, so their order
// matters.
TMatingMaterialClass ClassOfMatingMaterial(const TMatingMaterialCounts& men)
{
    const int wq = men.whiteQueens, wr = men.whiteRooks, wb = men.whiteBishops, wn = men.whiteKnights, wp = men.whitePawns;
    const int bq = men.blackQueens, br = men.blackRooks, bb = men.blackBishops, bn = men.blackKnights, bp = men.blackPawns;
    // The white king is counted in w but the black king is not in b, so t is one less than the men
    // on the board: knight against pawn gives w = 2, b = 1, t = 3.
    const int w = 1 + wq + wr + wb + wn + wp;
    const int b = bq + br + bb + bn + bp;
    const int t = w + b;
    const int h = wq + wr;
    using C = TMatingMaterialClass;
    if (w == 1)
        return C::CannotMate;
    // With w at least 2 here, this is a lone bishop or knight against the bare king.
    if (t == 2 && h == 0 && wp == 0)
        return C::CannotMate;
    if (t == 3) {
        if (wn == 2)
            return C::MateInOneOnly;
        if (b == 0 || h > 0 || wp > 0 || (wn == 1 && bp == 1))
            return C::Undecided;
        if (bq == 1)
            return C::CannotMate;
        // What remains is a lone knight against rook, bishop or knight, or a lone bishop against
        // one of these or a pawn.
        return C::MateInOneOnly;
    }
    if (t == 4) {
        if (w == 2) {
            if (wp + wq + wr != 0)
                return C::Undecided;
            if (bp == 0)
                return C::MateInOneOnEdge;
            if (wn != 0 || br + bq == 0)
                return C::Undecided;
            // Only a bishop against a pawn plus a rook or queen gets here, for example wb = 1, bp
            // = 1, br = 1.
            return C::DeepTest;
        }
        if (w == 3 && wn == 2) {
            if (bq == 1)
                return C::MateInOneOnly;
            if (br == 1)
                return C::DeepTest;
        }
        return C::Undecided;
    }
    // Three and four men have returned above, so Black has at least two men here, all of them
    // queens or rooks.
    if (w == 3 && wn == 2 && bp + bb + bn == 0)
        return C::MateInOneOnly;
    return C::Undecided;
}

BYTE ClassifyByMatingMaterial(TChessboard& board)
{
    TMatingMaterialCounts men;
    men.whiteQueens = board.m_nWhiteQueens;
    men.whiteRooks = board.m_nWhiteRooks;
    men.whiteBishops = board.m_nWhiteBishops;
    men.whiteKnights = board.m_nWhiteKnights;
    men.whitePawns = board.m_nWhitePawns;
    men.blackQueens = board.m_nBlackQueens;
    men.blackRooks = board.m_nBlackRooks;
    men.blackBishops = board.m_nBlackBishops;
    men.blackKnights = board.m_nBlackKnights;
    men.blackPawns = board.m_nBlackPawns;
    const auto mateInOne = [&]() -> BYTE { return IsMateInOne(board) ? 1 : 0; };
    switch (ClassOfMatingMaterial(men)) {
    case TMatingMaterialClass::CannotMate:
        return 0;
    case TMatingMaterialClass::MateInOneOnly:
        return mateInOne();
    case TMatingMaterialClass::MateInOneOnEdge: {
        // Without a black king on the board the edge rule cannot apply, and the mate-in-one test
        // answers.
        const int king = board.BlackKingSquare();
        return king >= 0 && !IsEdgeSquare(king) ? 0 : mateInOne();
    }
    case TMatingMaterialClass::DeepTest:
        // Without a context the answer must stay 255: the exhaustive test would return false at
        // two or three plies, and that 0 would read as a proven absence of mate.
        return board.m_pSearchContext != nullptr ? DeepMatingMaterialTest(board) : 255;
    case TMatingMaterialClass::Undecided:
        break;
    }
    return 255;
}

// Classification by the material that can still mate (members declared in
// board/chessboard.h): no mate at all, a mate only at once, or a search.
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

bool TChessboard::FindWhiteMateInOneExhaustive()
{
    // The search's mate-in-one test is already exhaustive: it tries every
    // checking move the material allows.
    return IsMateInOne();
}

bool TChessboard::ClassifyAllMovesByMatingMaterial()
{
    // The upper limit is one ply stricter than in IsMateInOne, because two levels of child boards
    // are set up below this one.
    if (m_pSearchContext == nullptr || m_shPliesLeft < 1 || m_shPliesLeft + 1 >= TSearchContext::kPlyStackSize)
        return false;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(*this, moves);
    for (int i = 0; i < count; ++i) {
        // The child slot is prepared anew for each move, and the move is copied because
        // MakeWhiteMove takes it by non-const reference.
        TChessboard* child = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (!child->MakeWhiteMove(move))
            continue;
        TMove replies[kMaxMoves + 1];
        const int replyCount = GenerateBlackReplies(*child, replies);
        bool bAccepted = false;
        bool bRefuted = false;
        // One reply that escapes is enough to drop the white move, so the loop stops there.
        for (int j = 0; j < replyCount && !bRefuted; ++j) {
            TChessboard* reply = PrepareChildSlot(*child);
            const BYTE made = reply->MakeBlackMove(replies[j]);
            // A refused reply is no defence and does not set bAccepted. If all are refused, Black
            // has no move, and the check test after the loop tells mate from stalemate.
            if (made == BLACK_MOVE_REFUSED)
                continue;
            bAccepted = true;
            // Any result other than a plainly made move counts for Black, as does having no ply
            // left for the mating move.
            bRefuted = made != BLACK_MOVE_MADE || reply->m_shPliesLeft == 0 || !reply->FindWhiteMateInOneExhaustive();
        }
        if (bRefuted)
            continue;
        if (bAccepted || child->m_chBlackKingChecker != NO_CHECKER)
            return true; // every reply mated, or mate now; a stalemate counts for nothing
    }
    return false;
}

namespace {

// The deep test of the classification: exhaustive up to three plies.
BYTE DeepMatingMaterialTest(TChessboard& position)
{
    // With 0 or 1 ply left only an immediate mate is tested, with 2 or 3 a mate in two.
    const WORD plies = position.m_shPliesLeft;
    if (plies <= 1)
        return position.FindWhiteMateInOneExhaustive() ? 1 : 0;
    if (plies <= 3)
        return position.ClassifyAllMovesByMatingMaterial() ? 1 : 0;
    TChessboard* copy = PrepareChildSlot(position);
    // The cap is set on the child slot, so the caller's ply count is kept: with 9 plies left the
    // test still looks only three deep.
    copy->m_shPliesLeft = 3;
    return copy->ClassifyAllMovesByMatingMaterial() ? 1 : 0;
}

} // namespace

BYTE TChessboard::ClassifyByMatingMaterial()
{
    const int wq = m_nWhiteQueens, wr = m_nWhiteRooks, wb = m_nWhiteBishops, wn = m_nWhiteKnights, wp = m_nWhitePawns;
    const int bq = m_nBlackQueens, br = m_nBlackRooks, bb = m_nBlackBishops, bn = m_nBlackKnights, bp = m_nBlackPawns;
    // The white king is counted but the black king is not. King and knight against king and pawn
    // give w = 2, b = 1 and t = 3.
    const int w = 1 + wq + wr + wb + wn + wp;
    const int b = bq + br + bb + bn + bp;
    const int t = w + b;
    const int h = wq + wr;
    const auto mateInOne = [&]() -> BYTE { return IsMateInOne() ? 1 : 0; };
    if (w == 1)
        return 0;
    // One bishop or knight against a bare king cannot mate.
    if (t == 2 && h == 0 && wp == 0)
        return 0;
    if (t == 3) {
        if (wn == 2)
            return mateInOne();
        // With t = 3, b = 0 means two white men besides the king. Such pairs stay undecided unless
        // they are two knights, handled above; so does knight against pawn.
        if (b == 0 || h > 0 || wp > 0 || (wn == 1 && bp == 1))
            return 255;
        if (bq == 1)
            return 0;
        return mateInOne();
    }
    if (t == 4) {
        if (w == 2) {
            if (wp + wq + wr != 0)
                return 255;
            // A lone bishop or knight faces two pieces here. Off the edge the black king is taken
            // as out of reach and the answer is 0; on the edge only a mate at once counts.
            if (bp == 0) {
                const int king = BlackKingSquare();
                return king >= 0 && !IsEdgeSquare(king) ? 0 : mateInOne();
            }
            // What passes this line is a bishop against a pawn together with a rook or queen, and
            // that gets the deeper test.
            if (wn != 0 || br + bq == 0)
                return 255;
            return m_pSearchContext != nullptr ? DeepMatingMaterialTest(*this) : 255;
        }
        // Two knights face one black man: against a queen only an immediate mate counts, against a
        // rook the deeper test runs, and against anything else the result is undecided.
        if (w == 3 && wn == 2) {
            if (bq == 1)
                return mateInOne();
            if (br == 1)
                return m_pSearchContext != nullptr ? DeepMatingMaterialTest(*this) : 255;
        }
        return 255;
    }
    // At least five men are counted by now, so Black has two or more, all of them rooks or queens.
    if (w == 3 && wn == 2 && bp + bb + bn == 0)
        return mateInOne();
    return 255;
}

// Null-move probes and the black reply tests built on them (members declared
// in board/chessboard.h). Every reply or pass is played on a copy in the
// context's child slot; the probed position is never changed.
#include "engine/search/null_move_probes.h"

#include "board/attack_lists.h"
#include "board/black_mobility.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// The per-ply result word of the search context at the position's plies left,
// which a null move resets as every make-move does.
void ClearPlyResultWord(const TChessboard& b)
{
    if (b.m_pSearchContext != nullptr && b.m_shPliesLeft < TSearchContextBlock::kPlies)
        b.m_pSearchContext->m_ashRepetitionPlies[b.m_shPliesLeft] = 0;
}

TChessboard* MakePassOnChildCopy(const TChessboard& position, int kingSquare)
{
    if (kingSquare < 0 || !HasChildSlot(position))
        return nullptr;
    TChessboard* copy = PrepareChildSlot(position);
    --copy->m_shPliesLeft;
    copy->m_LastMove.from = copy->m_LastMove.to = static_cast<BYTE>(kingSquare);
    copy->m_LastMove.flags = 0;
    copy->m_pSearchContext->m_ashRepetitionPlies[copy->m_shPliesLeft] = 0;
    return copy;
}

template <bool StrictSafety>
bool HasQualifyingBlackMove(TChessboard& position, int square, bool bCapturesOnly)
{
    if (!HasChildSlot(position) || square < 0 || square > 63 || !IsBlackPiece(position.m_aBoard[square]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.GenerateBlackPieceMoves(square, moves);
    const bool bPawn = PieceType(position.m_aBoard[square]) == TYPE_PAWN;
    for (BYTE i = 0; i < count; ++i) {
        TMove& move = moves[i];
        if (bCapturesOnly && position.m_aBoard[move.to] == PIECE_EMPTY &&
            !(bPawn && SquareFile(move.from) != SquareFile(move.to)))
            continue;
        TChessboard* child = PrepareChildSlot(position);
        const BYTE made = child->MakeBlackMove(move);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if constexpr (StrictSafety) {
            if (child->IsLastMovedPieceCapturable() || child->IsCapturableBlackQueenOnLastFromDiagonal())
                continue;
        }
        if (!child->IsMateInOne())
            return true;
    }
    return false;
}


} // namespace

bool HasChildSlot(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr && position.m_shPliesLeft != 0 &&
           position.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

TChessboard* MakeBlackPassOnChildCopy(const TChessboard& position)
{
    // The copy keeps the white king's checker of the position.
    return MakePassOnChildCopy(position, position.BlackKingSquare());
}

TChessboard* MakeWhitePassOnChildCopy(const TChessboard& position)
{
    // The copy keeps the black king's checker of the position.
    return MakePassOnChildCopy(position, position.WhiteKingSquare());
}

bool TChessboard::IsMateInOneThreat()
{
    if (m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(*this);
    return pass != nullptr && pass->IsMateInOne();
}

bool TChessboard::IsMateThreatAfterBlackPass()
{
    if (m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(*this);
    if (pass == nullptr)
        return false;
    if (pass->IsMateInOne())
        return true;
    const WORD plies = pass->m_shPliesLeft;
    if (plies <= 1)
        return false;
    if (plies <= 3)
        return pass->IsMateInTwo();
    // A deeper position asks only for the mate in two, on a copy cut to 3 plies
    // that hangs below the probed position.
    TChessboard* cut = m_pSearchContext->ChildSlot(plies);
    if (cut != pass)
        *cut = *pass;
    cut->m_shPliesLeft = 3;
    cut->m_pParent = this;
    return cut->IsMateInTwo();
}

bool TChessboard::HasBlackLegalMove()
{
    if (IsWhiteToMove()) {
        TChessboard* pass = MakeWhitePassOnChildCopy(*this);
        // The copy has Black to move, so this does not recurse further.
        return pass != nullptr && pass->HasBlackLegalMove();
    }
    if (m_LastMove.IsNull() && m_pParent != nullptr && m_pParent->m_chWhiteKingChecker != NO_CHECKER) {
        // White passed while in check: taking the king counts as a reply.
        const int checker = m_pParent->m_chWhiteKingChecker;
        if (checker >= 0 && checker < 64 && IsBlackPiece(m_aBoard[checker]))
            return true;
        for (int square = 0; square < 64; ++square) {
            if (!IsBlackPiece(m_aBoard[square]))
                continue;
            TMove moves[kMaxMovesPerMan];
            const BYTE count = GenerateBlackPieceMoves(square, moves);
            if (FilterLegalBlackMoves(moves, count) != 0)
                return true;
        }
        return false;
    }
    for (int square = 0; square < 64; ++square)
        if (IsBlackPiece(m_aBoard[square]) && CanBlackPieceMoveSafely(square, false))
            return true;
    return false;
}

bool TChessboard::CanBlackPieceMoveSafely(int square, bool bCapturesOnly)
{
    return HasQualifyingBlackMove<true>(*this, square, bCapturesOnly);
}

bool TChessboard::CanBlackPieceAvoidMateInOne(int square, bool bCapturesOnly)
{
    return HasQualifyingBlackMove<false>(*this, square, bCapturesOnly);
}

BYTE TChessboard::ClassifyBlackRepliesAgainstMateInOne(TMove& out)
{
    if (!HasChildSlot(*this))
        return 0;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*this, replies);
    bool bLegalReply = false;
    int avoiding = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        const BYTE made = child->MakeBlackMove(replies[i]);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        bLegalReply = true;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return 0;
        if (!child->IsMateInOne()) {
            out = replies[i];
            if (++avoiding == 2)
                return 0;
        }
    }
    if (avoiding == 1)
        return 1;
    return (bLegalReply || m_chBlackKingChecker != NO_CHECKER) ? 2 : 0;
}

bool TChessboard::DoAllBlackRepliesAllowMateOrSafeQueen()
{
    if (!HasChildSlot(*this))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*this, replies);
    bool bReplyMade = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        const BYTE made = child->MakeBlackMove(replies[i]);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !child->CanWhiteForceSafeQueenPromotion())
            return false;
        bReplyMade = true;
    }
    return bReplyMade || m_chBlackKingChecker != NO_CHECKER;
}

bool TChessboard::IsLastMovedBlackPieceProtectedFromKing() const
{
    if (m_pSearchContext != nullptr && m_pSearchContext->m_bStrictPromoted)
        return true;
    const int s = m_LastMove.to;
    if (m_pParent == nullptr || s >= 64)
        return true;
    // Only a capture of a white man frozen by a pin matters here.
    const BYTE taken = m_pParent->m_aBoard[s];
    if (!(taken & COLOR_WHITE) || !m_pParent->IsWhitePieceFrozenByPin(SquareFile(s), SquareRank(s)))
        return true;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = ListWhiteAttackersMarkPinnedWithXRays(SquareFile(s), SquareRank(s), attackers);
    if (n == 0)
        return true;
    if (n >= 2 || m_aBoard[attackers[0] & 63] != WHITE_KING)
        return false;
    // The king alone cannot take a defended man.
    return IsSquareAttackedByBlack(SquareFile(s), SquareRank(s));
}

BYTE TChessboard::MakeBlackNullMoveInPlace()
{
    const int k = BlackKingSquare();
    if (m_pParent == nullptr || k < 0 || m_shPliesLeft == 0 || m_pParent->m_chBlackKingChecker >= 0)
        return 0;
    m_LastMove.from = m_LastMove.to = static_cast<BYTE>(k);
    m_LastMove.flags = 0;
    --m_shPliesLeft;
    ClearPlyResultWord(*this);
    m_chWhiteKingChecker = m_pParent->m_chWhiteKingChecker;
    return 1;
}

bool TChessboard::IsMateInOneAfterBlackPass()
{
    const int k = BlackKingSquare();
    if (m_pSearchContext == nullptr || k < 0 || m_shPliesLeft == 0 ||
        m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    if (m_chBlackKingChecker >= 0) {
        // Black cannot pass out of check, so the unchanged position is probed.
        // A copy in the child slot would keep these plies left and so take that
        // same slot for its own trials, becoming its own parent; a copy here
        // hangs its trials below it in the slot as usual.
        TChessboard copy = *this;
        copy.m_pParent = this;
        return copy.IsMateInOne();
    }
    TChessboard* node = PrepareChildSlot(*this);
    --node->m_shPliesLeft;
    node->m_LastMove.from = node->m_LastMove.to = static_cast<BYTE>(k);
    node->m_LastMove.flags = 0;
    ClearPlyResultWord(*node);
    node->m_chWhiteKingChecker = m_chWhiteKingChecker;
    return node->IsMateInOne() != 0;
}

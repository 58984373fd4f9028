// King-zone counters and black mobility counts that the position tests ask of
// the heuristic predicates (members declared in
// board/chessboard.h). Each body is a STAND-IN until its owner is built.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

// STAND-IN: the distinct white men other than pawns and the king that attack a
// square next to the black king, counted from the plain attack lists.
BYTE TChessboard::CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing() const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return 0;
    bool seen[64] = {};
    BYTE count = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE n = ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
        for (BYTE i = 0; i < n; ++i) {
            const int from = attackers[i] & 63;
            const BYTE man = m_aBoard[from];
            if (attackers[i] < 128 && man != WHITE_KING && man != WHITE_PAWN && IsWhitePiece(man) && !seen[from]) {
                seen[from] = true;
                ++count;
            }
        }
        return false;
    });
    return count;
}

// STAND-IN: 1 when some black man other than the king and pawns has a legal
// move (White passes first when it is to move), else 0; the count stops at
// the first such man.
BYTE TChessboard::CountMobileBlackPieces()
{
    if (IsWhiteToMove()) {
        if (m_pSearchContext == nullptr || m_shPliesLeft == 0 || m_shPliesLeft >= TSearchContextBlock::kPlies)
            return 0;
        TChessboard* passed = PrepareChildSlot(*this);
        passed->MakeNullMoveForWhite();
        return passed->CountMobileBlackPieces();
    }
    for (int square = 0; square < 64; ++square) {
        const BYTE man = m_aBoard[square];
        if (!IsBlackPiece(man) || man == BLACK_KING || PieceType(man) == TYPE_PAWN)
            continue;
        TMove moves[kMaxMovesPerMan];
        if (FilterLegalBlackMoves(moves, GenerateBlackPieceMoves(square, moves)) != 0)
            return 1;
    }
    return 0;
}

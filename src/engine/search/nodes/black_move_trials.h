// Steps of the Black-to-move counters: the White pass they start from when
// White is to move, the pass-in-check exception, and Black's trial moves on
// copies in the search context's child slots. The position asked about is
// never changed.
#pragma once

#include "board/capture_safety.h"
#include "board/chessboard.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "engine/search/probes/child_passes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move/make_move_black.h"

namespace blacktrials {

// White has just passed while in check, a double check included.
inline bool IsPassInCheck(const TChessboard& b)
{
    return b.m_LastMove.IsNull() && b.m_pParent != nullptr && b.m_pParent->m_chWhiteKingChecker != NO_CHECKER;
}

// The black man on the square gives the check White passed in (either man of
// a double check does), so he may take the white king.
inline bool IsPassChecker(const TChessboard& b, int square)
{
    if (!IsPassInCheck(b) || !IsBlackPiece(b.m_aBoard[square]))
        return false;
    const int checker = b.m_pParent->m_chWhiteKingChecker;
    if (checker != DOUBLE_CHECK)
        return square == checker;
    const int king = b.WhiteKingSquare();
    return king >= 0 && DoesPieceAttackSquare(b, king, square);
}

// The king or a black man "above 0x82", read by type: a marked pawn (0xA2) is a
// pawn, whatever its byte.
inline bool IsBlackKingOrOfficer(BYTE man) { return IsBlackPiece(man) && PieceType(man) != TYPE_PAWN; }

inline BYTE LegalMovesOfMan(const TChessboard& b, int square, TMove* moves)
{
    return b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(square, moves));
}

// The black move played on a copy in the child slot: 0 refused, 1 played,
// 255 played and White left without a mate to play for. *child gets the copy.
inline BYTE TryBlackMove(const TChessboard& b, const TMove& move, TChessboard** child)
{
    *child = PrepareChildSlot(b);
    TMove played = move;
    return SettleOwedBlackMoveCuts(**child, MakeBlackMove(**child, played));
}

// Runs the counting body on the position, or on a White pass in the child slot
// when White is to move; 0 when there is no room for the pass.
template <class Body>
BYTE OnBlackToMove(const TChessboard& b, Body&& body)
{
    if (!b.IsWhiteToMove())
        return body(b);
    const TChessboard* pass = MakeWhitePassOnChildCopy(b);
    return pass != nullptr ? body(*pass) : 0;
}

// Counts the men the filter admits that pass the qualifier, the man on the
// pass checker's square counting untested; stops once the count reaches cap.
// Each counted square is handed to counted.
template <class Filter, class Qualifies, class Counted>
BYTE CountQualifyingMen(const TChessboard& b, BYTE cap, Filter&& filter, Qualifies&& qualifies, Counted&& counted)
{
    BYTE count = 0;
    for (int square = 0; square < 64 && count < cap; ++square) {
        if (!filter(b.m_aBoard[square]))
            continue;
        if (IsPassChecker(b, square) || qualifies(square)) {
            ++count;
            counted(square);
        }
    }
    return count;
}

template <class Filter, class Qualifies>
BYTE CountQualifyingMen(const TChessboard& b, BYTE cap, Filter&& filter, Qualifies&& qualifies)
{
    return CountQualifyingMen(b, cap, filter, qualifies, [](int) {});
}

// The counters' common frame: Black to move (after a White pass when White is
// to move); after a pass in check any man with a legal move counts untested,
// since White must first answer the check; otherwise the qualifier decides.
template <class Filter, class Qualifies, class Counted>
BYTE CountMenUnlessPassInCheck(const TChessboard& b, BYTE cap, Filter&& filter, Qualifies&& qualifies, Counted&& counted)
{
    return OnBlackToMove(b, [&](const TChessboard& p) {
        const bool bPassInCheck = IsPassInCheck(p);
        return CountQualifyingMen(
            p, cap, filter,
            [&](int square) {
                if (bPassInCheck) {
                    TMove moves[kMaxMovesPerMan];
                    return LegalMovesOfMan(p, square, moves) != 0;
                }
                return qualifies(p, square);
            },
            counted);
    });
}

template <class Filter, class Qualifies>
BYTE CountMenUnlessPassInCheck(const TChessboard& b, BYTE cap, Filter&& filter, Qualifies&& qualifies)
{
    return CountMenUnlessPassInCheck(b, cap, filter, qualifies, [](int) {});
}

// Some move of the man (legal ones only when asked) is cut off by the
// make-move (White has no mate to play for) or, played, passes the test.
template <class After>
bool HasMoveKeepingBlackGoing(const TChessboard& b, int square, bool bLegalOnly, After&& after)
{
    if (!HasChildSlot(b))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = bLegalOnly ? LegalMovesOfMan(b, square, moves) : b.GenerateBlackPieceMoves(square, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(b, moves[i], &child);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (made != BLACK_MOVE_REFUSED && after(*child))
            return true;
    }
    return false;
}

} // namespace blacktrials

// Steps the Sea snake descriptor, fields and detection share.
#include "engine/heuristics/sea_snake/sea_snake_steps.h"

#include "board/black_king_zone.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_king_box.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/king_zone/king_zone_predicates.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/black_reply_walk.h"

// The initialisers save the old mask and parameters before the body overwrites them, so the
// destructor can put both back.
THeuristicMaskGuard::THeuristicMaskGuard(TChessboard& position, DWORD mask)
    : m_pPosition(&position), m_dwMask(position.m_dwSpecialHeuristics), m_dwParams(position.m_dwHeurParams)
{
    position.m_dwSpecialHeuristics = mask;
    // Computed only after the new mask is in place, since the position handed over must already
    // carry it.
    position.m_dwHeurParams = ComputeHeurParams(position);
}

// Restores the saved parameters rather than computing them again. The guard keeps a bare pointer,
// so the position must outlive it, and nested guards must end in reverse order.
THeuristicMaskGuard::~THeuristicMaskGuard()
{
    m_pPosition->m_dwSpecialHeuristics = m_dwMask;
    m_pPosition->m_dwHeurParams = m_dwParams;
}

// Kings are left out of both sums, so a position with bare kings gives 0 == 0 and answers true.
bool HasOnlyKingsQueensAndRooks(const TChessboard& p)
{
    const BYTE all = static_cast<BYTE>(p.m_nWhiteQueens + p.m_nBlackQueens + p.m_nWhiteRooks + p.m_nBlackRooks +
                                       p.m_nWhiteBishops + p.m_nBlackBishops + p.m_nWhiteKnights + p.m_nBlackKnights +
                                       p.m_nWhitePawns + p.m_nBlackPawns);
    const BYTE heavy = static_cast<BYTE>(p.m_nWhiteQueens + p.m_nBlackQueens + p.m_nWhiteRooks + p.m_nBlackRooks);
    return all == heavy;
}

// Fails at the first flight square from which the black king would have too many safe squares.
// Positions the test does not apply to (White to move, no black king, no search context) pass.
bool PassesSeaSnakeFlightTest(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    if (p.IsWhiteToMove() || king < 0 || p.m_pSearchContext == nullptr)
        return true;
    BYTE flights[8];
    BYTE n = 0;
    {
        // The king is off the board while its flights are listed, so it does not shield squares
        // behind it on a checking line. The block ends the lift before the counts below.
        TPieceLiftGuard lifted(p, king);
        n = ListBlackKingFlightSquares(p, flights);
    }
    // A flight with one safe square around it passes when Black is not in check (1 > 1 is false)
    // but fails when he is (1 > 0).
    const int limit = p.m_chBlackKingChecker != NO_CHECKER ? 0 : 1;
    for (BYTE i = 0; i < n; ++i) {
        const int f = SquareFile(flights[i]), r = SquareRank(flights[i]);
        // Stepping onto a white man captures it, so the squares around are counted as if that man
        // were gone.
        const BYTE safe = IsWhitePiece(p.m_aBoard[flights[i]])
                              ? CountSafeSquaresForBlackKingAroundWithoutPiece(p, f, r, flights[i])
                              : CountSafeSquaresForBlackKingAround(p, f, r);
        if (safe > limit)
            return false;
    }
    return true;
}

namespace {

// The man has a legal move that counts (see CountMovableBlackMen).
bool HasCountingMove(TChessboard& b, int square, bool bMateTest)
{
    TMove moves[kMaxMovesPerMan];
    BYTE n = b.GenerateBlackPieceMoves(square, moves);
    n = b.FilterLegalBlackMoves(moves, n);
    if (!bMateTest)
        return n != 0;
    // A move that stands and is cut off or escapes the mate in one.
    return !IsUnrefuted(ForEachBlackReply(b, moves, n, [](TChessboard& child) { return IsMateInOne(child); }));
}

// A pass is a null last move whose from square is the white king's; the check itself is read from
// the parent, where White was still to move.
bool IsPassMadeInCheck(const TChessboard& b)
{
    return b.m_pParent != nullptr && b.m_LastMove.IsNull() && b.m_LastMove.from == b.WhiteKingSquare() &&
           b.m_pParent->m_chWhiteKingChecker != NO_CHECKER;
}

} // namespace

// Answers 0, 1 or 2, where 2 means two or more because the scan stops there. lastCounted gets the
// highest square counted so far and stays untouched when the answer is 0.
BYTE CountMovableBlackMen(TChessboard& b, bool bMateTest, bool bWithKing, BYTE* lastCounted)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0 || b.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (b.IsWhiteToMove()) {
        // With White to move the count is made on a child after a white pass, which goes through
        // the ply checks above again; no child gives 0.
        TChessboard* passed = MakeWhitePassOnChildCopy(b);
        return passed == nullptr ? 0 : CountMovableBlackMen(*passed, bMateTest, bWithKing, lastCounted);
    }
    const bool passInCheck = IsPassMadeInCheck(b);
    // The man on the parent's checker square counts without a test; a double
    // check (64) names no square, so there both checkers need a legal move.
    const int checker = passInCheck ? b.m_pParent->m_chWhiteKingChecker : -1;
    BYTE count = 0;
    for (int sq = 0; sq < 64 && count < 2; ++sq) {
        const BYTE man = b.m_aBoard[sq];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_PAWN || (man == BLACK_KING && !bWithKing))
            continue;
        // The filter above comes first, so a checking pawn is still not counted. After a pass made
        // in check, the other men need just a legal move, without the mate test.
        const bool counts = sq == checker || HasCountingMove(b, sq, bMateTest && !passInCheck);
        if (!counts)
            continue;
        ++count;
        if (lastCounted != nullptr)
            *lastCounted = static_cast<BYTE>(sq);
    }
    return count;
}

bool WouldLiftingDiscoverCheck(const TChessboard& b, int square, int kingSquare, bool bOnBlackKing)
{
    // Any man between the square and the king would keep the line closed after the lift, so the
    // answer is false.
    if (kingSquare < 0 || square < 0 || !AreAligned(square, kingSquare) || !IsPathClear(b.m_aBoard, square, kingSquare))
        return false;
    const bool straight = AreOnFileOrRank(square, kingSquare);
    const BYTE colour = bOnBlackKing ? COLOR_WHITE : COLOR_BLACK;
    const BYTE type = straight ? TYPE_ROOK : TYPE_BISHOP;
    int f = SquareFile(square), r = SquareRank(square);
    // The direction runs from the king through the square and onwards: king e1 and man e4 give (0,
    // 1), so the walk looks at e5 to e8.
    const int df = Sign(SquareFile(square) - SquareFile(kingSquare)), dr = Sign(SquareRank(square) - SquareRank(kingSquare));
    for (f += df, r += dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        // The first man met decides, whatever it is, as it shields those behind it. The type is
        // tested as a bit mask, so a code holding more bits than the slider's also matches.
        return (man & colour) != 0 && (man & type) == type;
    }
    return false;
}

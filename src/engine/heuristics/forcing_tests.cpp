// Does White threaten a short mate if Black passes (a member of TChessboard
// declared in board/chessboard.h)? The passes and the shortened copy live in
// the search context's child slots; the position is left as it was.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/white_piece_checks.h"
#include "engine/search/search_context.h"

bool TChessboard::IsMateInTwoAfterBlackPass()
{
    if (m_pSearchContext == nullptr || m_chBlackKingChecker != NO_CHECKER || m_shPliesLeft == 0 || IsWhiteToMove())
        return false;
    TChessboard* passed = PrepareChildSlot(*this);
    if (passed->MakeBlackNullMoveInPlace() == 0)
        return false;
    if (passed->m_shPliesLeft == 1)
        return passed->IsMateInOne();
    if (passed->m_shPliesLeft <= 3)
        return passed->IsMateInTwo();
    // Only three plies deep, whatever the plies left; the pass is left out of the chain.
    TChessboard* shortened = PrepareChildSlot(*passed);
    shortened->m_shPliesLeft = 3;
    shortened->m_pParent = this;
    return shortened->IsMateInTwo();
}

namespace {

void PlaceWhiteKing(TChessboard& b, int from, int to)
{
    b.m_aBoard[from] = PIECE_EMPTY;
    b.m_aBoard[to] = WHITE_KING;
    b.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(to));
    b.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(to));
    b.m_chBlackKingChecker =
        static_cast<signed char>(b.CollectWhiteAttackersOfSquare(b.m_byBlackKingFile, b.m_byBlackKingRank));
}

// Steps the white king to a neighbour at least minDistance from x, not
// attacked by Black; one after which Black has no check White cannot answer
// by a capture is preferred, else the first such neighbour is taken.
bool RelocateWhiteKing(TChessboard& b, int file, int rank, int minDistance)
{
    const int w = b.WhiteKingSquare();
    if (w < 0 || !OnBoard(file, rank) || b.BlackKingSquare() < 0)
        return false;
    const int x = MakeSquare(file, rank);
    if (KingDistance(w, x) >= minDistance)
        return true;
    const signed char checker = b.m_chBlackKingChecker;
    BYTE candidates[8];
    int n = 0;
    b.m_aBoard[w] = PIECE_EMPTY;
    AnyNeighbour(SquareFile(w), SquareRank(w), [&](int f, int r) {
        const int m = MakeSquare(f, r);
        if (m != x && b.m_aBoard[m] == PIECE_EMPTY && KingDistance(m, x) >= minDistance && !b.IsSquareAttackedByBlack(f, r))
            candidates[n++] = static_cast<BYTE>(m);
        return false;
    });
    b.m_aBoard[w] = WHITE_KING;
    for (int i = 0; i < n; ++i) {
        PlaceWhiteKing(b, w, candidates[i]);
        if (b.HasBlackUncapturableCheck() == 0)
            return true;
        PlaceWhiteKing(b, candidates[i], w);
        b.m_chBlackKingChecker = checker;
    }
    if (n == 0)
        return false;
    PlaceWhiteKing(b, w, candidates[0]);
    return true;
}

} // namespace

bool TChessboard::MoveWhiteKingAwayFromSquare(int file, int rank) { return RelocateWhiteKing(*this, file, rank, 2); }

bool TChessboard::StepWhiteKingToSafeSquare(int file, int rank) { return RelocateWhiteKing(*this, file, rank, 1); }

bool TChessboard::FindWhiteCaptureForcingMate()
{
    if (m_pSearchContext == nullptr || !IsWhiteToMove() || m_shPliesLeft == 0)
        return false;
    TMove captures[kMaxMoves];
    BYTE n = 0;
    for (int s = 0; s < 64 && n + kMaxMovesPerMan <= kMaxMoves; ++s)
        if (IsWhitePiece(m_aBoard[s]))
            n = static_cast<BYTE>(n + GenerateWhitePieceCaptures(s, captures + n));
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove m = captures[i];
        if (!child->MakeWhiteMove(m) || !IsMovedWhiteManSafe(*child))
            continue;
        if (child->DoAllBlackRepliesAllowMateInFour()) {
            m_pSearchContext->m_movePatternMate = captures[i];
            return true;
        }
    }
    return false;
}

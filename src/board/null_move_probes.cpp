// Null-move probes and the black reply tests built on them (members declared
// in board/chessboard.h). Every reply or pass is played on a copy in the
// context's child slot; the probed position is never changed, except that
// HasMoreBlackKingFreeSquaresThan lifts the black king for a moment.
#include "board/null_move_probes.h"

#include <cstdlib>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

namespace {

// The table only serves to ask whether some jump is open, so its order has no effect on the
// result.
constexpr int kKnightJumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};


// The context's child slot can hold a copy of the position.
inline bool HasChildSlot(const TChessboard& position)
{
    // With 0 plies left there is no level below for a child, and a count of kPlyStackSize or more
    // lies outside the stack.
    return position.m_pSearchContext != nullptr && position.m_shPliesLeft != 0 &&
           position.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

// Writes a pass as a move whose from and to are both the passing side's king square. Returns null
// when that king is missing or there is no child slot. The board returned lives in the search
// context: the caller must not delete it and must be done with it before the slot is filled again.
TChessboard* MakePassOnChildCopy(const TChessboard& position, int kingSquare)
{
    if (kingSquare < 0 || !HasChildSlot(position))
        return nullptr;
    TChessboard* copy = PrepareChildSlot(position);
    --copy->m_shPliesLeft;
    copy->m_LastMove.from = copy->m_LastMove.to = static_cast<BYTE>(kingSquare);
    copy->m_LastMove.flags = 0;
    // This count is kept in the context per ply level, not in the board, so it is reset separately
    // for the level of the pass.
    copy->m_pSearchContext->m_ashRepetitionPlies[copy->m_shPliesLeft] = 0;
    return copy;
}

// The square on the board and free of black men.
inline bool IsOpenForBlack(const TChessboard& position, int file, int rank)
{
    return OnBoard(file, rank) && !IsBlackPiece(position.m_aBoard[MakeSquare(file, rank)]);
}

// The one shared loop of the two safety tests of a black man.
template <bool StrictSafety>
bool HasQualifyingBlackMove(TChessboard& position, int square, bool bCapturesOnly)
{
    // Plays the man's moves one by one and stops at the first that qualifies. False can also mean
    // that nothing could be tried: no child slot, a square off the board, or no black man on it.
    if (!HasChildSlot(position) || square < 0 || square > 63 || !IsBlackPiece(position.m_aBoard[square]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.GenerateBlackPieceMoves(square, moves);
    const bool bPawn = PieceType(position.m_aBoard[square]) == TYPE_PAWN;
    for (BYTE i = 0; i < count; ++i) {
        TMove& move = moves[i];
        // An en passant capture lands on an empty square, so it is known by a pawn changing file:
        // 27 to 18 goes from file 3 to file 2 and is kept as a capture.
        if (bCapturesOnly && position.m_aBoard[move.to] == PIECE_EMPTY &&
            !(bPawn && SquareFile(move.from) != SquareFile(move.to)))
            continue;
        // Each move needs a fresh copy, because MakeBlackMove changes the child it is played on.
        TChessboard* child = PrepareChildSlot(position);
        const BYTE made = child->MakeBlackMove(move);
        if (made == 0)
            continue;
        // 255 qualifies at once, ahead of the safety and mate tests.
        if (made == 255)
            return true;
        if constexpr (StrictSafety) {
            // The strict form also rejects a move after which White can take the moved man, or the
            // queen in the case the second test covers.
            if (child->IsLastMovedPieceCapturable() || child->IsCapturableBlackQueenOnLastFromDiagonal())
                continue;
        }
        if (!child->IsMateInOne())
            return true;
    }
    return false;
}

} // namespace

// Answers by geometry first and asks IsPinnedToBlackKing only when a pin is still possible.
// Whether the man can move to (tf, tr) at all is not checked.
bool IsBlackMoveFreeOfPin(const TChessboard& position, int file, int rank, int tf, int tr)
{
    const int kf = position.m_byBlackKingFile;
    const int kr = position.m_byBlackKingRank;
    if (kf == NO_SQUARE)
        return true;
    // df and dr lead from the king to the man. With the king on (4, 7) and the man on (4, 4), a
    // step to (4, 3) gives 0 * -4 == -3 * 0 in the test below and stays in line; a step to (3, 4)
    // gives 0 against 3 and goes on to the pin tests.
    const int df = file - kf;
    const int dr = rank - kr;
    const bool bAligned = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
    if (!bAligned)
        return true;
    // Staying on the line through the king keeps any pin harmless.
    if (df * (tr - kr) == dr * (tf - kf))
        return true;
    // A line from the king to a man on the edge ends there unless it runs along that edge, so no
    // pinner fits behind him. King (4, 7) and man (7, 4): the diagonal stops at file 7 and the man
    // is free.
    const bool bOnEdge = file == 0 || file == 7 || rank == 0 || rank == 7;
    if (bOnEdge) {
        const bool bKingOffEdge = ((position.m_wPositionBits >> 3) & 3) != 0;
        const bool bAlongEdge = ((file == 0 || file == 7) && kf == file) || ((rank == 0 || rank == 7) && kr == rank);
        if (bKingOffEdge || !bAlongEdge)
            return true;
    }
    return !position.IsPinnedToBlackKing(file, rank);
}

namespace {

// One open step that no pin forbids is enough. The man on (file, rank) is not looked at, so the
// caller must choose steps that suit him.
template <int N>
bool CanStepTo(const TChessboard& position, int file, int rank, const int (&steps)[N][2])
{
    for (const auto& s : steps) {
        const int tf = file + s[0];
        const int tr = rank + s[1];
        if (IsOpenForBlack(position, tf, tr) && IsBlackMoveFreeOfPin(position, file, rank, tf, tr))
            return true;
    }
    return false;
}

} // namespace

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

// Asks whether White would mate at once if Black did nothing. A side in check may not pass, so
// that case answers false, as does a pass that could not be made.
bool TChessboard::IsMateInOneThreat()
{
    if (m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(*this);
    return pass != nullptr && pass->IsMateInOne();
}

// Looks for the threat in stages: mate in one first, then mate in two if enough plies remain. As
// in IsMateInOneThreat, false also covers a check and a failed pass.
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
    // With 2 or 3 plies the pass board itself can be asked. From 8 plies left in this position the
    // pass has 7, so the cut below is needed.
    if (plies <= 3)
        return pass->IsMateInTwo();
    // A deeper position asks only for the mate in two, on a copy cut to 3 plies
    // that hangs below the probed position.
    TChessboard* cut = m_pSearchContext->ChildSlot(plies);
    // The slot may be the very one that holds the pass, in which case the board is already in
    // place.
    if (cut != pass)
        *cut = *pass;
    cut->m_shPliesLeft = 3;
    cut->m_pParent = this;
    return cut->IsMateInTwo();
}

// With White to move, the question is put to a copy on which White has passed; if no pass can be
// made the answer is false, which then does not prove that Black has no move.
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
        // A single black checker can take the king, so no move needs generating. Any value that is
        // not the square of a black man falls through to the search for a legal move below.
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
    // In the ordinary case legality alone is not enough: a move counts only if it passes the
    // strict test of HasQualifyingBlackMove.
    for (int square = 0; square < 64; ++square)
        if (IsBlackPiece(m_aBoard[square]) && CanBlackPieceMoveSafely(square, false))
            return true;
    return false;
}

bool TChessboard::CanBlackPieceMoveSafely(int square, bool bCapturesOnly)
{
    return HasQualifyingBlackMove<true>(*this, square, bCapturesOnly);
}

// Unlike CanBlackPieceMoveSafely, this accepts a move that lets White take the moved man, as long
// as it leaves no mate in one.
bool TChessboard::CanBlackPieceAvoidMateInOne(int square, bool bCapturesOnly)
{
    return HasQualifyingBlackMove<false>(*this, square, bCapturesOnly);
}

// Returns 1 when exactly one reply avoids mate in one, 2 when none does, and 0 otherwise. With
// three legal replies of which one avoids the mate, the result is 1 and out holds that reply.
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
        if (made == 0)
            continue;
        bLegalReply = true;
        if (made == 255)
            return 0;
        if (!child->IsMateInOne()) {
            // out is written at the first avoiding reply, before a second one may turn the result
            // into 0, so it is meaningful only when 1 is returned.
            out = replies[i];
            if (++avoiding == 2)
                return 0;
        }
    }
    if (avoiding == 1)
        return 1;
    // With no legal reply the check decides: in check Black is already mated and the result is 2,
    // while a stalemate gives 0.
    return (bLegalReply || m_chBlackKingChecker != NO_CHECKER) ? 2 : 0;
}

// Every reply that can be made must leave White able to force mate or a safe queen; the first
// exception ends the search with false.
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
        if (made == 0)
            continue;
        if (made == 255 || !child->CanWhiteForceMateOrSafeQueen())
            return false;
        bReplyMade = true;
    }
    // Without any reply made, a mated king counts as true and a stalemate as false.
    return bReplyMade || m_chBlackKingChecker != NO_CHECKER;
}

// A quick look at the nearest squares, without playing a move. For men other than the king pins
// are ignored, so true does not prove a legal move.
bool TChessboard::CanBlackPieceMove(int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const BYTE piece = m_aBoard[MakeSquare(file, rank)];
    switch (piece & ~BLACK_PAWN_NO_PUSH) {
    case BLACK_KING:
        return CanBlackKingMove(m_byBlackKingFile, m_byBlackKingRank) != 0;
    case BLACK_PAWN: {
        // On rank 0 the squares at rank - 1 read below would lie off the board.
        if (rank == 0)
            return false;
        if (m_aBoard[MakeSquare(file, rank - 1)] == PIECE_EMPTY)
            return true;
        if ((file > 0 && IsWhitePiece(m_aBoard[MakeSquare(file - 1, rank - 1)])) ||
            (file < 7 && IsWhitePiece(m_aBoard[MakeSquare(file + 1, rank - 1)])))
            return true;
        // En passant needs a white pawn beside this one whose double step was the last move: a
        // black pawn on 27 may take the pawn on 28 only after 12 to 28.
        if (rank == 3) {
            for (const int side : {file - 1, file + 1}) {
                if (side < 0 || side > 7 || m_aBoard[MakeSquare(side, 3)] != WHITE_PAWN)
                    continue;
                if (m_LastMove.from == MakeSquare(side, 1) && m_LastMove.to == MakeSquare(side, 3))
                    return true;
            }
        }
        return false;
    }
    case BLACK_BISHOP:
        // For sliders the adjacent squares are enough: if each is off the board or holds a black
        // man, nothing farther along can be reached either.
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                if (IsOpenForBlack(*this, file + df, rank + dr))
                    return true;
        return false;
    case BLACK_ROOK:
        return IsOpenForBlack(*this, file - 1, rank) || IsOpenForBlack(*this, file + 1, rank) ||
               IsOpenForBlack(*this, file, rank - 1) || IsOpenForBlack(*this, file, rank + 1);
    case BLACK_QUEEN:
        return CanBlackQueenStep(file, rank);
    case BLACK_KNIGHT:
        for (const auto& j : kKnightJumps)
            if (IsOpenForBlack(*this, file + j[0], rank + j[1]))
                return true;
        return false;
    default:
        return false;
    }
}

bool TChessboard::CanBlackQueenStep(int file, int rank) const
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && IsOpenForBlack(*this, file + df, rank + dr))
                return true;
    return false;
}

// Counts neighbour squares that are not held by black men and not attacked by White, so an
// undefended white man counts as free. Although the method is const, it writes to the board while
// it runs, so nothing else may read this position meanwhile.
bool TChessboard::HasMoreBlackKingFreeSquaresThan(int n) const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return false;
    // The king is lifted so that it shadows none of the squares behind it.
    TChessboard& self = const_cast<TChessboard&>(*this);
    self.m_aBoard[king] = PIECE_EMPTY;
    int count = 0;
    bool bMore = false;
    for (int df = -1; df <= 1 && !bMore; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = m_byBlackKingFile + df;
            const int r = m_byBlackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOpenForBlack(*this, f, r) || IsSquareAttackedByWhite(f, r))
                continue;
            // Stops as soon as the answer is known: with n = 1 the second free square ends the
            // count.
            if (++count > n) {
                bMore = true;
                break;
            }
        }
    // The king must be put back on every way out of the loops, which is why they end through bMore
    // and break, not through a return.
    self.m_aBoard[king] = BLACK_KING;
    return bMore;
}

// A pinned man still gets true if one of the four steps keeps him on the line to his king.
bool TChessboard::CanBlackPieceStepOrthogonally(int file, int rank) const
{
    static constexpr int kStraight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    return CanStepTo(*this, file, rank, kStraight);
}

// The diagonal counterpart, for men that move that way; only the first square in each direction is
// tested.
bool TChessboard::CanBlackPieceStepDiagonally(int file, int rank) const
{
    static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    return CanStepTo(*this, file, rank, kDiagonal);
}

// Mate tests of one white move: on a copy, or in place for a quiet checking
// rook, bishop or knight move; and the checking-move mate-in-two tests.
#include "engine/heuristics/mate_by_move.h"

#include <cstdlib>

#include "board/square_geometry.h"
#include "engine/search/search_context.h"

namespace {


// Squares run from 0 to 63 as rank times 8 plus file, so file 4, rank 1 is 12. For a promotion the
// flags carry the piece type; otherwise they stay 0.
TMove BuildMove(int from, int to, BYTE flags = 0)
{
    TMove move;
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    move.flags = flags;
    return move;
}

// The mate test on a copy: the move stands, checks, and Black has no reply.
bool IsMateOnCopy(const TChessboard& position, TMove move)
{
    TChessboard* child = PrepareChildSlot(position);
    if (!child->MakeWhiteMoveQuick(move))
        return false;
    // The escape test is asked just of a position in check, so a move that gives none ends here
    // with false.
    if (child->m_chBlackKingChecker == NO_CHECKER)
        return false;
    return !child->CanBlackEscapeCheck();
}

// The first man met walking out from the black king through square s (which
// shares the given kind of line with the king) matches the white line mask.
bool IsWhiteSliderBehind(const TChessboard& position, int s, bool bDiagonal, BYTE lineMask)
{
    const int king = position.BlackKingSquare();
    const int df = SquareFile(s) - SquareFile(king);
    const int dr = SquareRank(s) - SquareRank(king);
    // Without a black king, or with s on the king's own square, there is no direction to walk in.
    if (king < 0 || (df == 0 && dr == 0))
        return false;
    // A diagonal needs equal distances, a file or rank needs one of them zero. With the king on 60
    // and s on 39 the differences are 3 and -3, so the walk visits 53, 46, 39 and on to the edge.
    if (bDiagonal ? std::abs(df) != std::abs(dr) : (df != 0 && dr != 0))
        return false;
    const int stepFile = Sign(df);
    const int stepRank = Sign(dr);
    int f = SquareFile(king) + stepFile;
    int r = SquareRank(king) + stepRank;
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += stepFile, r += stepRank) {
        const BYTE piece = position.m_aBoard[MakeSquare(f, r)];
        // The first man met decides, match or not. The mask's bits must all be present, but the
        // byte may carry others as well.
        if (piece != PIECE_EMPTY)
            return (piece & lineMask) == lineMask;
    }
    return false;
}

// The lines that a departing man can open toward the black king, used to look for a second
// checker. A rook is asked about diagonals, a bishop about files and ranks, a knight about both.
enum class TLineKinds { Diagonal, Straight, Both };

// The quiet checking move of a rook, bishop or knight tried in place: pin
// test, lift, checker, escape test, restore.
bool IsMateByPieceMoveInPlace(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank, BYTE piece,
                              BYTE (&list)[2], TLineKinds uncovered)
{
    // The caller must pass an empty target square, a move that checks from that square, and a man
    // whose square is in one of the two list entries; none of this is tested here.
    const int from = MakeSquare(fromFile, fromRank);
    const int to = MakeSquare(toFile, toRank);
    const int kingFile = position.m_byWhiteKingFile;
    const int kingRank = position.m_byWhiteKingRank;

    // A king file of 8 or more means there is no white king to expose, so the pin test is skipped.
    if (kingFile < 8) {
        const int kdf = fromFile - kingFile;
        const int kdr = fromRank - kingRank;
        const bool bAligned = (kdf == 0) != (kdr == 0) || (kdf != 0 && std::abs(kdf) == std::abs(kdr));
        // The cross product compares the move's direction with the line from king to man. With the
        // king on (4,0) and the man on (4,3), a move to (4,6) gives 0 and 0 and stays on the line;
        // a move to (6,3) gives -6 and 0 and leaves it.
        const bool bLeavesLine = (fromFile - toFile) * (fromRank - kingRank) != (fromRank - toRank) * (fromFile - kingFile);
        // Nothing can pin a man on an edge line from beyond the board, unless
        // the king stands on that same edge line.
        const bool bEdgeFile = fromFile == 0 || fromFile == 7;
        const bool bEdgeRank = fromRank == 0 || fromRank == 7;
        const bool bSkipPinTest = (bEdgeFile || bEdgeRank) && !(bEdgeFile && kingFile == fromFile) &&
                                  !(bEdgeRank && kingRank == fromRank);
        if (bAligned && bLeavesLine && !bSkipPinTest && position.IsPinnedToWhiteKing(fromFile, fromRank))
            return false;
    }

    // Both entries are saved, so the restore need not know which one was changed.
    const BYTE oldEntry0 = list[0];
    const BYTE oldEntry1 = list[1];
    // Just the board array, the piece list and the checker are changed for the test. Side to move,
    // last move and plies left keep their values, and whatever is changed here must be put back
    // below.
    position.m_aBoard[from] = PIECE_EMPTY;
    position.m_aBoard[to] = piece;
    if (list[0] == from)
        list[0] = static_cast<BYTE>(to);
    else
        list[1] = static_cast<BYTE>(to);

    bool bDouble = false;
    // This must follow the lift, or the walk from the king would stop at the man itself. A rook
    // cannot land on the same diagonal again, nor a bishop on the same file or rank, nor a knight
    // on either, so the moved man never hides the slider behind.
    if (uncovered != TLineKinds::Straight)
        bDouble = IsWhiteSliderBehind(position, from, true, WHITE_BISHOP);
    if (!bDouble && uncovered != TLineKinds::Diagonal) {
        const int king = position.BlackKingSquare();
        if (SquareFile(king) == fromFile || SquareRank(king) == fromRank)
            bDouble = IsWhiteSliderBehind(position, from, false, WHITE_ROOK);
    }
    position.m_chBlackKingChecker = bDouble ? DOUBLE_CHECK : static_cast<signed char>(to);

    const bool bMate = !position.CanBlackEscapeCheck();

    // White is to move, so Black was not in check before, and clearing the checker restores the
    // old state.
    position.m_chBlackKingChecker = NO_CHECKER;
    position.m_aBoard[from] = piece;
    position.m_aBoard[to] = PIECE_EMPTY;
    list[0] = oldEntry0;
    list[1] = oldEntry1;
    return bMate;
}

// The mate-in-two test of one checking move on a copy.
bool DoesMoveMateInTwo(const TChessboard& position, TMove move)
{
    TChessboard* child = PrepareChildSlot(position);
    if (!child->MakeWhiteMove(move))
        return false;
    const int checker = child->m_chBlackKingChecker;
    if (checker == NO_CHECKER)
        return false;
    if (!child->CanBlackEscapeCheck())
        return true;
    // With one ply left just the immediate mate above counts, since White has no second move
    // within the budget.
    if (position.m_shPliesLeft <= 1)
        return false;
    // A checker that Black can capture ends the test early, so false means not proven rather than
    // no mate. A double check has no single checker square to ask about.
    if (checker != DOUBLE_CHECK && child->CanBlackCaptureOnSquare(SquareFile(checker), SquareRank(checker)))
        return false;
    return child->DoAllBlackMovesAllowMateInOne();
}

} // namespace

bool TChessboard::IsMateByMove(int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateOnCopy(*this, BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool TChessboard::IsMateBySquareMove(int from, int to) { return IsMateOnCopy(*this, BuildMove(from, to)); }

bool TChessboard::IsMateByPromotion(int from, int to, BYTE pieceType)
{
    return IsMateOnCopy(*this, BuildMove(from, to, pieceType));
}

// Castling is passed as a king move from square 4 to 6 or 2, without a flag of its own.
bool TChessboard::IsMateByCastling(int kingTo) { return IsMateOnCopy(*this, BuildMove(4, kingTo)); }

bool TChessboard::IsMateByRookMove(int fromFile, int fromRank, int toFile, int toRank)
{
    // A capture goes to the copy, because the restore in place empties the target square and would
    // lose the captured man.
    if (m_aBoard[MakeSquare(toFile, toRank)] != PIECE_EMPTY)
        return IsMateByMove(fromFile, fromRank, toFile, toRank);
    return IsMateByPieceMoveInPlace(*this, fromFile, fromRank, toFile, toRank, WHITE_ROOK, m_aWhiteRookSquares,
                                    TLineKinds::Diagonal);
}

bool TChessboard::IsMateByBishopMove(int fromFile, int fromRank, int toFile, int toRank)
{
    if (m_aBoard[MakeSquare(toFile, toRank)] != PIECE_EMPTY)
        return IsMateByMove(fromFile, fromRank, toFile, toRank);
    return IsMateByPieceMoveInPlace(*this, fromFile, fromRank, toFile, toRank, WHITE_BISHOP, m_aWhiteBishopSquares,
                                    TLineKinds::Straight);
}

bool TChessboard::IsMateByKnightMove(int fromFile, int fromRank, int toFile, int toRank)
{
    if (m_aBoard[MakeSquare(toFile, toRank)] != PIECE_EMPTY)
        return IsMateByMove(fromFile, fromRank, toFile, toRank);
    return IsMateByPieceMoveInPlace(*this, fromFile, fromRank, toFile, toRank, WHITE_KNIGHT, m_aWhiteKnightSquares,
                                    TLineKinds::Both);
}

bool TChessboard::DoesCheckingMoveMateInTwo(int from, int to) { return DoesMoveMateInTwo(*this, BuildMove(from, to)); }

bool TChessboard::DoesCheckingMoveMateInTwoByFileRank(int fromFile, int fromRank, int toFile, int toRank)
{
    return DoesMoveMateInTwo(*this, BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool TChessboard::DoesCheckingMoveMateInTwoWithFlags(int from, int to, BYTE pieceType)
{
    return DoesMoveMateInTwo(*this, BuildMove(from, to, pieceType));
}

bool TChessboard::DoesCheckingMoveMateInTwoVariant(int kingTo) { return DoesMoveMateInTwo(*this, BuildMove(4, kingTo)); }

bool TChessboard::DoesCheckingMoveMateInTwoRecordingMove(int fromFile, int fromRank, int toFile, int toRank)
{
    const TMove move = BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
    // The search context's move is written after success alone; a failed test leaves the earlier
    // entry as it was.
    if (!DoesMoveMateInTwo(*this, move))
        return false;
    m_pSearchContext->m_movePatternMate = move;
    return true;
}

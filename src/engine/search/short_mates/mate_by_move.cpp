// Mate tests of one white move: on a copy, or in place for a quiet checking
// rook, bishop or knight move; and the checking-move mate-in-two tests.
#include "engine/search/short_mates/mate_by_move.h"

#include <cstdlib>

#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/probes/capture_on_square.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one_replies.h"
#include "engine/search/make_move/quick_white_move.h"

namespace {

// Answers, for one white move at a time, whether it mates at once or leaves a mate in one after
// every black reply. The general tests play the move on a child copy, while quiet checks by a
// rook, bishop or knight are tried on the given board and undone before returning. The public
// functions turn squares, files and ranks, a promotion piece or a castling target into a move and
// pass it to one of these tests. The recording forms also store the move in the search context,
// but only after the test has succeeded.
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
    if (!MakeWhiteMoveQuick(*child, move))
        return false;
    // A move that gives no check is turned down here, so the escape test runs only on a king in
    // check, and stalemate never counts as mate.
    if (child->m_chBlackKingChecker == NO_CHECKER)
        return false;
    return !child->CanBlackEscapeCheck();
}

// The first man met walking out from the black king through square s (which
// shares the given kind of line with the king) matches the white line mask.
bool IsLineMaskMetFromBlackKingThrough(const TChessboard& position, int s, bool bDiagonal, BYTE lineMask)
{
    const int king = position.BlackKingSquare();
    const int df = SquareFile(s) - SquareFile(king);
    const int dr = SquareRank(s) - SquareRank(king);
    if (king < 0 || (df == 0 && dr == 0))
        return false;
    if (bDiagonal ? std::abs(df) != std::abs(dr) : (df != 0 && dr != 0))
        return false;
    // Only the direction towards s matters. With the king on e8 and s on c6, df and dr are both
    // -2, the steps become -1 and -1, and the walk visits d7, c6, b5 and a4. It does not skip s,
    // so the caller must have emptied that square first.
    const int stepFile = Sign(df);
    const int stepRank = Sign(dr);
    int f = SquareFile(king) + stepFile;
    int r = SquareRank(king) + stepRank;
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += stepFile, r += stepRank) {
        const BYTE piece = position.m_aBoard[MakeSquare(f, r)];
        // Comparing only the mask's bits lets a queen match as well as a bishop or rook, since she
        // carries the bits of both. Any other man met first shuts the line and ends the walk.
        if (piece != PIECE_EMPTY)
            return (piece & lineMask) == lineMask;
    }
    return false;
}

enum class TLineKinds { Diagonal, Straight, Both };

// The quiet checking move of a rook, bishop or knight tried in place: pin
// test, lift, checker, escape test, restore.
bool IsMateByPieceMoveInPlace(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank, BYTE piece,
                              BYTE (&list)[2], TLineKinds uncovered)
{
    const int from = MakeSquare(fromFile, fromRank);
    const int to = MakeSquare(toFile, toRank);
    const int kingFile = position.m_byWhiteKingFile;
    const int kingRank = position.m_byWhiteKingRank;

    // A file of 8 or more is off the board, so there is no king to be pinned to and the test is
    // skipped.
    if (kingFile < 8) {
        const int kdf = fromFile - kingFile;
        const int kdr = fromRank - kingRank;
        const bool bAligned = (kdf == 0) != (kdr == 0) || (kdf != 0 && std::abs(kdf) == std::abs(kdr));
        // A cross product that is zero when the destination stays on the line through the king.
        // With the king on e1, a rook going e4 to e7 compares 0 with 0 and may move even if
        // pinned; e4 to a4 compares 12 with 0 and needs the pin test.
        const bool bLeavesLine = (fromFile - toFile) * (fromRank - kingRank) != (fromRank - toRank) * (fromFile - kingFile);
        // Nothing can pin a man on an edge line from beyond the board, unless
        // the king stands on that same edge line.
        const bool bEdgeFile = fromFile == 0 || fromFile == 7;
        const bool bEdgeRank = fromRank == 0 || fromRank == 7;
        const bool bSkipPinTest = (bEdgeFile || bEdgeRank) && !(bEdgeFile && kingFile == fromFile) &&
                                  !(bEdgeRank && kingRank == fromRank);
        // This is the only legality test of the in-place path. A check already standing against
        // White is not looked at, so callers must come here only when White is not in check.
        if (bAligned && bLeavesLine && !bSkipPinTest && position.IsPinnedToWhiteKing(fromFile, fromRank))
            return false;
    }

    // Both entries are saved, so the undo need not know which one the move changed.
    const BYTE oldEntry0 = list[0];
    const BYTE oldEntry1 = list[1];
    position.m_aBoard[from] = PIECE_EMPTY;
    position.m_aBoard[to] = piece;
    if (list[0] == from)
        list[0] = static_cast<BYTE>(to);
    else
        list[1] = static_cast<BYTE>(to);

    bool bDouble = false;
    // The man already stands on its new square and its old one is empty, so the walk sees the
    // position after the move. A line man found behind the old square gives a second check.
    if (uncovered != TLineKinds::Straight)
        bDouble = IsLineMaskMetFromBlackKingThrough(position, from, true, WHITE_BISHOP);
    if (!bDouble && uncovered != TLineKinds::Diagonal) {
        const int king = position.BlackKingSquare();
        if (SquareFile(king) == fromFile || SquareRank(king) == fromRank)
            bDouble = IsLineMaskMetFromBlackKingThrough(position, from, false, WHITE_ROOK);
    }
    // The moved man is entered as the checker without testing that it attacks the king. A move
    // that gives no check of its own would therefore get a meaningless answer.
    position.m_chBlackKingChecker = bDouble ? DOUBLE_CHECK : static_cast<signed char>(to);

    const bool bMate = !position.CanBlackEscapeCheck();

    // The checker is reset to a constant instead of a saved value, so the black king must not be
    // in check on entry.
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
    if (!MakeWhiteMove(*child, move))
        return false;
    const int checker = child->m_chBlackKingChecker;
    if (checker == NO_CHECKER)
        return false;
    // Mate at once is accepted before the ply limit is read, so it counts even with one ply left.
    if (!child->CanBlackEscapeCheck())
        return true;
    if (position.m_shPliesLeft <= 1)
        return false;
    // A lone checker that Black can take ends the test without trying the replies, so false does
    // not prove that no mate in two exists. A double check has no single checker square to look up
    // and goes straight to the replies.
    if (checker != DOUBLE_CHECK && CanBlackCaptureOnSquare(*child, SquareFile(checker), SquareRank(checker)))
        return false;
    return DoAllBlackMovesAllowMateInOne(*child);
}

using TMateTest = bool (*)(TChessboard&, int, int, int, int);

bool RecordPatternMate(TChessboard& board, TMateTest test, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!test(board, fromFile, fromRank, toFile, toRank))
        return false;
    // A failed test leaves the slot as it was, so a move recorded earlier survives.
    board.m_pSearchContext->m_notedMoves.RecordPatternMate(BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
    return true;
}

} // namespace

bool IsMateByMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateOnCopy(board, BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool IsMateBySquareMove(TChessboard& board, int from, int to) { return IsMateOnCopy(board, BuildMove(from, to)); }

bool IsMateByPromotion(TChessboard& board, int from, int to, BYTE pieceType)
{
    return IsMateOnCopy(board, BuildMove(from, to, pieceType));
}

// Castling is passed as the king's step from e1, square 4, to square 6 or 2.
bool IsMateByCastling(TChessboard& board, int kingTo) { return IsMateOnCopy(board, BuildMove(4, kingTo)); }

bool IsMateByRookMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    // The in-place undo puts an empty square back on the destination, which would lose a captured
    // man, so captures go to the copy.
    if (board.m_aBoard[MakeSquare(toFile, toRank)] != PIECE_EMPTY)
        return IsMateByMove(board, fromFile, fromRank, toFile, toRank);
    // A rook standing first on the king's file or rank would already be giving check, so its
    // leaving can open only a diagonal. For a bishop the same holds the other way round.
    return IsMateByPieceMoveInPlace(board, fromFile, fromRank, toFile, toRank, WHITE_ROOK, board.m_aWhiteRookSquares,
                                    TLineKinds::Diagonal);
}

bool IsMateByBishopMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (board.m_aBoard[MakeSquare(toFile, toRank)] != PIECE_EMPTY)
        return IsMateByMove(board, fromFile, fromRank, toFile, toRank);
    return IsMateByPieceMoveInPlace(board, fromFile, fromRank, toFile, toRank, WHITE_BISHOP, board.m_aWhiteBishopSquares,
                                    TLineKinds::Straight);
}

bool IsMateByKnightMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (board.m_aBoard[MakeSquare(toFile, toRank)] != PIECE_EMPTY)
        return IsMateByMove(board, fromFile, fromRank, toFile, toRank);
    // A knight gives no check along a line it blocks, so its jump may open either kind.
    return IsMateByPieceMoveInPlace(board, fromFile, fromRank, toFile, toRank, WHITE_KNIGHT, board.m_aWhiteKnightSquares,
                                    TLineKinds::Both);
}

bool DoesCheckingMoveMateInTwo(TChessboard& board, int from, int to) { return DoesMoveMateInTwo(board, BuildMove(from, to)); }

bool DoesCheckingMoveMateInTwoByFileRank(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return DoesMoveMateInTwo(board, BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool DoesCheckingMoveMateInTwoWithFlags(TChessboard& board, int from, int to, BYTE pieceType)
{
    return DoesMoveMateInTwo(board, BuildMove(from, to, pieceType));
}

bool DoesCheckingMoveMateInTwoVariant(TChessboard& board, int kingTo) { return DoesMoveMateInTwo(board, BuildMove(4, kingTo)); }

bool DoesCheckingMoveMateInTwoRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    const TMove move = BuildMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
    if (!DoesMoveMateInTwo(board, move))
        return false;
    // The stored move may be only the first of two, not itself mate.
    board.m_pSearchContext->m_notedMoves.RecordPatternMate(move);
    return true;
}

bool TryPatternMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return RecordPatternMate(board, IsMateByMove, fromFile, fromRank, toFile, toRank);
}

bool TryPatternMateByRook(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return RecordPatternMate(board, IsMateByRookMove, fromFile, fromRank, toFile, toRank);
}

bool TryPatternMateByBishop(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return RecordPatternMate(board, IsMateByBishopMove, fromFile, fromRank, toFile, toRank);
}

bool TryPatternMateByKnight(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return RecordPatternMate(board, IsMateByKnightMove, fromFile, fromRank, toFile, toRank);
}

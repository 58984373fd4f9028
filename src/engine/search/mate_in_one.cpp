// Mate in one (TChessboard::IsMateInOne): only the checking moves of the men
// that the material leaves able to mate are tried, each by its mate-by-move test.
#include <cstdlib>
#include <cstring>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/mate_by_move.h"
#include "engine/search/search_context.h"

namespace {


// Whether a white man attacks the square on the given board (the white king
// is left out: it can never give check).
bool IsAttackedByWhiteMan(const BYTE* board, int square)
{
    // The search runs outward from the target square: pawns first, then knight jumps, then the
    // eight lines. It reads only the array it is given, so a caller can pass a board with a move
    // already played on it.
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    // White pawns advance toward higher ranks, so an attacking pawn stands one rank lower. Square
    // 36 (e5) is hit from 27 (d4) and 29 (f4). The file tests stop a wrap round the edge: for 32
    // (a5), minus 9 would land on 23 (h3).
    if (rank > 0) {
        if (file > 0 && board[square - 9] == WHITE_PAWN)
            return true;
        if (file < 7 && board[square - 7] == WHITE_PAWN)
            return true;
    }
    static constexpr int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : kKnight) {
        const int f = file + j[0];
        const int r = rank + j[1];
        if (f >= 0 && f < 8 && r >= 0 && r < 8 && board[MakeSquare(f, r)] == WHITE_KNIGHT)
            return true;
    }
    static constexpr int kLines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : kLines) {
        // A direction with both steps nonzero is a diagonal and looks for the bishop bit, a
        // straight one for the rook bit. The knight is ruled out by its type below, because its
        // attacks come from the jump table and not along lines.
        const BYTE kind = (d[0] != 0 && d[1] != 0) ? TYPE_BISHOP : TYPE_ROOK;
        for (int f = file + d[0], r = rank + d[1]; f >= 0 && f < 8 && r >= 0 && r < 8; f += d[0], r += d[1]) {
            const BYTE piece = board[MakeSquare(f, r)];
            if (piece == PIECE_EMPTY)
                continue;
            if (IsWhitePiece(piece) && (piece & kind) != 0 && PieceType(piece) != TYPE_KNIGHT)
                return true;
            // The first man met ends the line whatever its colour, since it shields the square
            // from everything behind it.
            break;
        }
    }
    return false;
}

// Whether the pseudo-legal white move attacks the black king once played:
// a direct, discovered, en passant or castling check.
bool GivesCheck(const TChessboard& position, const TMove& move, int blackKing)
{
    // The move is played on a bare copy of the squares, so the position and its counters stay
    // untouched.
    BYTE board[64];
    std::memcpy(board, position.m_aBoard, sizeof board);
    const BYTE mover = board[move.from];
    const int fileShift = SquareFile(move.to) - SquareFile(move.from);
    // A pawn that changes file onto an empty square captures en passant. The taken pawn stands one
    // rank below the destination: for a move to 45 (f6) square 37 (f5) is cleared, which may open
    // a line to the king. This must be read before the destination is filled.
    if (mover == WHITE_PAWN && board[move.to] == PIECE_EMPTY && fileShift != 0)
        board[move.to - 8] = PIECE_EMPTY;
    // Castling is a king move of two files, and the rook must be moved too because it is the man
    // that can check. From 4 (e1) to 6 the rook goes from 7 to 5; to 2 it goes from 0 to 3.
    if (mover == WHITE_KING && std::abs(fileShift) == 2) {
        const int rookHome = fileShift > 0 ? move.from + 3 : move.from - 4;
        board[move.from + Sign(fileShift)] = board[rookHome];
        board[rookHome] = PIECE_EMPTY;
    }
    // A promoted pawn is put down as its new piece, so that the check of that piece is the one
    // looked for.
    board[move.to] = move.Promotion() != 0 ? static_cast<BYTE>(COLOR_WHITE | move.Promotion()) : mover;
    board[move.from] = PIECE_EMPTY;
    return IsAttackedByWhiteMan(board, blackKing);
}

// Tries every checking move of the white man on the square; true at the first mate.
bool TryCheckingMovesOfMan(TChessboard& position, int square, int blackKing)
{
    TMove moves[kMaxMovesPerMan];
    const BYTE piece = position.m_aBoard[square];
    const BYTE count = position.GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < count; ++i) {
        const TMove& move = moves[i];
        // A move that gives no check cannot mate, so this cheap test on a copied array spares the
        // mate test for the others.
        if (!GivesCheck(position, move, blackKing))
            continue;
        const int fromFile = SquareFile(move.from);
        const int fromRank = SquareRank(move.from);
        const int toFile = SquareFile(move.to);
        const int toRank = SquareRank(move.to);
        bool bMate = false;
        // The branch order matters: promotions need their piece passed on, and castling must be
        // caught before the king falls through to the general test at the end.
        if (move.Promotion() != 0) {
            bMate = position.IsMateByPromotion(move.from, move.to, move.Promotion());
        } else if (piece == WHITE_KING && std::abs(toFile - fromFile) == 2) {
            bMate = position.IsMateByCastling(move.to);
        } else if (position.m_aBoard[move.to] == PIECE_EMPTY && (piece == WHITE_ROOK || piece == WHITE_BISHOP ||
                                                                  piece == WHITE_KNIGHT)) {
            // The in-place tests need the check to come from the destination itself.
            BYTE board[64];
            std::memcpy(board, position.m_aBoard, sizeof board);
            board[move.from] = PIECE_EMPTY;
            board[move.to] = piece;
            // Direct check: the man alone on its destination, lines blocked by the others.
            bool bDirect = false;
            if (piece == WHITE_KNIGHT) {
                const int df = std::abs(SquareFile(blackKing) - toFile);
                const int dr = std::abs(SquareRank(blackKing) - toRank);
                // The product is 2 only for distances 1 and 2, the knight's jump: from f6 to a
                // king on g8 it is 1 * 2.
                bDirect = df * dr == 2;
            } else {
                const int df = SquareFile(blackKing) - toFile;
                const int dr = SquareRank(blackKing) - toRank;
                // A rook must share the king's file or rank, a bishop must be equally far in both.
                // The walk below relies on this alignment, since only then do its steps land
                // exactly on the king and end.
                const bool bLine = piece == WHITE_ROOK ? (df == 0 || dr == 0) : std::abs(df) == std::abs(dr);
                if (bLine && (df != 0 || dr != 0)) {
                    bDirect = true;
                    // One rank is 8 squares and one file is 1. A rook on 4 (e1) facing a king on
                    // 60 (e8) steps by 8 and looks at 12 to 52; any man there means that the check
                    // is not direct.
                    const int step = Sign(dr) * 8 + Sign(df);
                    for (int s = move.to + step; s != blackKing; s += step)
                        if (board[s] != PIECE_EMPTY) {
                            bDirect = false;
                            break;
                        }
                }
            }
            // The check was already established, so without a direct line it is a discovered one
            // and goes to the general test.
            if (!bDirect)
                bMate = position.IsMateBySquareMove(move.from, move.to);
            else if (piece == WHITE_ROOK)
                bMate = position.IsMateByRookMove(fromFile, fromRank, toFile, toRank);
            else if (piece == WHITE_BISHOP)
                bMate = position.IsMateByBishopMove(fromFile, fromRank, toFile, toRank);
            else
                bMate = position.IsMateByKnightMove(fromFile, fromRank, toFile, toRank);
        } else {
            // Captures by any man come here, as do the remaining queen, king and pawn moves. En
            // passant does too, although its destination is empty, because the mover is a pawn.
            bMate = position.IsMateBySquareMove(move.from, move.to);
        }
        if (bMate)
            return true;
    }
    return false;
}

// None ends the test with no mate, Pawns restricts the loop to white pawns, and All leaves out no
// white man.
enum class TExamined { None, Pawns, All };

// From the material alone: which white men can possibly mate at once.
TExamined ChooseMenToExamine(const TChessboard& position)
{
    // Rooks are counted here as well, so this is the number of white pieces other than queens.
    const int minor = position.m_nWhiteRooks + position.m_nWhiteBishops + position.m_nWhiteKnights;
    const int kingFile = position.m_byBlackKingFile;
    const int kingRank = position.m_byBlackKingRank;
    bool bPawnOnSeventh = false;
    // A pawn on squares 48 to 55 may promote at once, adding force that the piece counts do not
    // show.
    for (int square = MakeSquare(0, 6); square <= MakeSquare(7, 6); ++square)
        bPawnOnSeventh |= position.m_aBoard[square] == WHITE_PAWN;
    // Any of these conditions rules out the short cuts. Below this point White has at most one
    // piece besides king and pawns, and the black king has all eight neighbouring squares on the
    // board.
    if (position.m_nWhiteQueens != 0 || (position.m_wStatus & 0x20) != 0 || !position.m_bPieceSquaresValid ||
        minor > 1 || kingFile == 0 || kingFile == 7 || kingRank == 0 || kingRank == 7 || bPawnOnSeventh)
        return TExamined::All;

    BYTE pairShape = 0;
    BYTE columnShape = 0;
    const int open = position.AnalyseBlackKingBox(pairShape, columnShape);
    // With only king and pawns, any nonzero count from the box analysis dismisses the position.
    if (minor == 0)
        return open >= 1 ? TExamined::None : TExamined::All;
    if (position.m_nWhiteBishops == 1) {
        if (open >= 3)
            return TExamined::None;
        // Exactly two is the borderline for a bishop: the pair shape decides between trying every
        // man and pawns alone. Three or more was dismissed above, fewer tries all.
        if (open == 2)
            return pairShape ? TExamined::All : TExamined::Pawns;
        return TExamined::All;
    }
    if (position.m_nWhiteKnights == 1) {
        if (open >= 4)
            return TExamined::None;
        // The knight's borderline lies one higher, at three, and there the column shape leaves at
        // most the pawns.
        if (open == 3)
            return columnShape ? TExamined::Pawns : TExamined::None;
        return TExamined::All;
    }
    // Only a single rook can reach this line, as bishop, knight and no piece have returned.
    return open >= 3 ? TExamined::None : TExamined::All;
}

} // namespace

bool TChessboard::IsMateInOne()
{
    const int blackKing = BlackKingSquare();
    // False is also the answer when the test cannot run, for want of a context, a black king or a
    // usable ply count, so it does not by itself prove that there is no mate.
    if (m_pSearchContext == nullptr || blackKing < 0 || m_shPliesLeft == 0 ||
        m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;

    // When White is in check, only the evasions count. They skip the material short cut and the
    // check filter; ordinary moves go through the same test with a promotion of 0.
    if (m_chWhiteKingChecker != NO_CHECKER) {
        TMove moves[kMaxMoves];
        const BYTE count = GenerateWhiteMovesOutOfCheck(moves);
        for (BYTE i = 0; i < count; ++i)
            if (IsMateByPromotion(moves[i].from, moves[i].to, moves[i].Promotion()))
                return true;
        return false;
    }

    const TExamined examined = ChooseMenToExamine(*this);
    if (examined == TExamined::None)
        return false;
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = m_aBoard[square];
        // In the Pawns case the king and the pieces are passed over, so their discovered checks
        // are not tried either.
        if (!IsWhitePiece(piece) || (examined == TExamined::Pawns && piece != WHITE_PAWN))
            continue;
        if (TryCheckingMovesOfMan(*this, square, blackKing))
            return true;
    }
    return false;
}

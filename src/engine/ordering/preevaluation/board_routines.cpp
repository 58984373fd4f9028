/*
 * Answers small questions about a position: how far a white slider reaches, whether a pawn can
 * promote, whether a square cuts two black lines, what stands between two squares. The two
 * mobility counts share one walker and differ only in their step tables. The promotion test works
 * on a copy with the pawn lifted, while the other position tests only read the board they are
 * given. The king-move filter needs no board and rewrites the caller's move array in place.
 */
#include "engine/ordering/preevaluation/board_routines.h"

#include "board/attack_lists.h"
#include "board/square_geometry.h"

namespace {

// The squares a white slider on the square could move to along the four
// steps: the empty ones up to the first man, that man too when it is black.
BYTE CountWhiteSliderMobility(const TChessboard& board, int square, const int (&steps)[4][2])
{
    int count = 0;
    for (const auto& step : steps)
        for (int f = SquareFile(square) + step[0], r = SquareRank(square) + step[1]; OnBoard(f, r);
             f += step[0], r += step[1]) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man == PIECE_EMPTY) {
                ++count;
                continue;
            }
            // A black man ends the line but counts as a capture; a white one ends it uncounted. A
            // rook on a1 with a white man on b1 and a black man on a4 gets a2, a3 and a4, so 3.
            count += IsBlackPiece(man) ? 1 : 0;
            break;
        }
    return static_cast<BYTE>(count);
}

} // namespace

BYTE CountWhiteRookMobility(const TChessboard& board, int square)
{
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    return CountWhiteSliderMobility(board, square, kSteps);
}

BYTE CountWhiteBishopMobility(const TChessboard& board, int square)
{
    // Up-right, down-right, up-left, down-left.
    static constexpr int kSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    return CountWhiteSliderMobility(board, square, kSteps);
}

bool CanWhitePawnPromoteOnSquare(const TChessboard& board, int square)
{
    // The range test comes first, so the reads of the square and of the one below it stay on the
    // board.
    if (square < 56 || square > 63 || board.m_aBoard[square - 8] != WHITE_PAWN || board.m_aBoard[square] != PIECE_EMPTY)
        return false;
    const int file = SquareFile(square), rank = SquareRank(square);
    TChessboard lifted = board;
    // With the pawn gone, a rook behind it on the file sees the promotion square.
    lifted.m_aBoard[square - 8] = PIECE_EMPTY;
    --lifted.m_nWhitePawns;
    BYTE attacker = 0;
    if (lifted.FindUnpinnedWhiteAttackerExceptKing(file, rank, &attacker))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    return lifted.ListBlackAttackersMarkPinnedWithXRays(file, rank, attackers) == 1;
}

bool DoesSquareCutTwoBlackLines(const TChessboard& position, const TMove& move)
{
    const int s = move.to;
    if (s > 63 || IsBlackPiece(position.m_aBoard[s]))
        return false;
    int recorded = 0;
    int firstDf = 0, firstDr = 0;
    bool bOpposite = false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const int man = FirstManFrom(position.m_aBoard, s, df, dr);
            // The line must go on past the square, or a man there cuts nothing: for a4, a rook on
            // h4 is skipped because nothing lies beyond the a-file.
            if (man < 0 || !OnBoard(SquareFile(s) - df, SquareRank(s) - dr))
                continue;
            const BYTE piece = position.m_aBoard[man];
            const BYTE slider = (df != 0 && dr != 0) ? TYPE_BISHOP : TYPE_ROOK;
            if (!IsBlackPiece(piece) || (PieceType(piece) != slider && PieceType(piece) != TYPE_QUEEN))
                continue;
            if (++recorded == 1) {
                firstDf = df;
                firstDr = dr;
            } else if (recorded == 2) {
                bOpposite = df == -firstDf && dr == -firstDr;
            }
        }
    // Two opposite directions are one line, as with rooks on d1 and d8 around d4. Three directions
    // cannot all lie on one line, so no further test is needed.
    return recorded >= 3 || (recorded == 2 && !bOpposite);
}

bool IsLineOfHeavyPiecesBetween(const TChessboard& position, int file1, int rank1, int file2, int rank2)
{
    // The shared file or rank guarantees that the walk below lands on the second square and stops.
    if (!OnBoard(file1, rank1) || !OnBoard(file2, rank2) || (file1 != file2 && rank1 != rank2))
        return false;
    if (file1 == file2 && rank1 == rank2)
        return true;
    const BYTE first = position.m_aBoard[MakeSquare(file1, rank1)];
    const int df = Sign(file2 - file1), dr = Sign(rank2 - rank1);
    int others = 0;
    for (int f = file1 + df, r = rank1 + dr; f != file2 || r != rank2; f += df, r += dr) {
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        if (PieceType(man) != TYPE_ROOK && PieceType(man) != TYPE_QUEEN)
            return false;
        const bool bSameColour = first != PIECE_EMPTY && (IsWhitePiece(man) == IsWhitePiece(first));
        if (!bSameColour && ++others > 1)
            return false;
    }
    return true;
}

BYTE RemoveKingMovesNextToSquare(TMove* moves, BYTE count, int kingSquare, int square)
{
    // The kept count never passes the read index, so no unread move is overwritten. Entries from
    // the returned count on are leftovers.
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i)
        if (!(moves[i].from == kingSquare && KingDistance(moves[i].to, square) <= 1))
            moves[kept++] = moves[i];
    return kept;
}

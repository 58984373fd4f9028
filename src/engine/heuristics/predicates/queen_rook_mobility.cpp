// Whether a queen or rook can still move usefully: the white queen's safe
// moves and traps, the safe directions of black rooks and queens, and the
// nearly trapped black heavy pieces. A man treated as gone for a test is a
// square read as empty, or gone from a copy; the position itself is only read.
// Declared in engine/heuristics/predicates/queen_rook_mobility.h.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/black_exits.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/search/probes/small_position_predicates.h"
#include "engine/search/probes/white_piece_checks.h"

namespace {

constexpr int kRookDirections[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
constexpr int kQueenDirections[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

WORD PackDirection(int df, int dr) { return static_cast<WORD>(static_cast<BYTE>(df) | (static_cast<BYTE>(dr) << 8)); }

// What differs between the black rook's and the black queen's direction count.
struct THeavyPieceRules {
    bool bQueen;

    // White's cheapest attacker that a black defender makes harmless.
    bool IsHarmlessCheapest(BYTE cheapest) const
    {
        return bQueen ? cheapest == WHITE_QUEEN : (cheapest == WHITE_ROOK || cheapest == WHITE_QUEEN);
    }
    // A white man worth going to for good.
    bool IsWorthTaking(BYTE man) const
    {
        return bQueen ? man == WHITE_QUEEN : (man == WHITE_ROOK || man == WHITE_QUEEN || man == WHITE_KNIGHT);
    }
    // A white man on the walk beyond the first square that makes the direction count.
    bool IsWorthReaching(BYTE man) const { return bQueen ? man == WHITE_QUEEN : (man == WHITE_ROOK || man == WHITE_QUEEN); }
    BYTE Exits(const TChessboard& b, int square, int df, int dr) const
    {
        return bQueen ? CountBlackQueenExits(b, square, PackDirection(-df, -dr))
                      : CountBlackRookExits(b, square, PackDirection(-df, -dr));
    }
};

// The piece on `from` could stand on the square: White does not attack it, or
// Black defends it and White's cheapest attacker is a heavy piece. The attack
// tests read the piece's square as empty; the cheapest attacker is asked with
// the piece on it.
bool IsLandingSquare(const TChessboard& b, int from, int square, const THeavyPieceRules& rules)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (!b.IsSquareAttackedByWhiteIgnoringSquare(f, r, from))
        return true;
    if (!b.IsSquareAttackedByBlackExceptKingWithSquareEmptied(f, r, from))
        return false;
    return rules.IsHarmlessCheapest(GetCheapestWhiteAttackerCode(b, f, r));
}

bool IsAttackedByWhiteWithoutPiece(const TChessboard& b, int from, int square)
{
    return b.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(square), SquareRank(square), from);
}

// Rules 3 to 5 of a direction whose first square is neither a landing square
// with exits nor a white man worth taking.
bool DoesDirectionCountBeyond(const TChessboard& b, int from, int n, int df, int dr, const THeavyPieceRules& rules)
{
    const BYTE onN = b.m_aBoard[n];
    if (IsWhitePiece(onN)) {
        if (CanWhitePawnCaptureOnSquare(b, SquareFile(n), SquareRank(n)))
            return false;
        if (IsAttackedByWhiteWithoutPiece(b, from, n)) {
            const TChessboard lifted = CopyWithSquareEmptied(b, from);
            BYTE defenders[kMaxAttackListEntries];
            if (lifted.ListUnpinnedBlackAttackers(SquareFile(n), SquareRank(n), defenders) == 0)
                return false;
        }
    }
    for (int f = SquareFile(n) + df, r = SquareRank(n) + dr; OnBoard(f, r); f += df, r += dr) {
        const int s = MakeSquare(f, r);
        const BYTE man = b.m_aBoard[s];
        if (IsBlackPiece(man))
            break;
        if (rules.IsWorthReaching(man) || IsLandingSquare(b, from, s, rules))
            return true;
        if (!rules.bQueen && man == WHITE_KNIGHT)
            return true;
        if (man != PIECE_EMPTY)
            break;
    }
    return !IsAttackedByWhiteWithoutPiece(b, from, n) && rules.Exits(b, n, df, dr) != 0;
}

template <int N>
BYTE CountSafeDirections(const TChessboard& b, int from, const int (&directions)[N][2], const THeavyPieceRules& rules)
{
    if (from < 0 || from > 63)
        return 0;
    BYTE count = 0;
    for (const auto& d : directions) {
        const int f = SquareFile(from) + d[0], r = SquareRank(from) + d[1];
        if (!OnBoard(f, r) || IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]))
            continue;
        const int n = MakeSquare(f, r);
        if ((IsLandingSquare(b, from, n, rules) && rules.Exits(b, n, d[0], d[1]) != 0) || rules.IsWorthTaking(b.m_aBoard[n]) ||
            DoesDirectionCountBeyond(b, from, n, d[0], d[1], rules))
            ++count;
    }
    return count;
}

bool IsBlackHeavyPiece(BYTE man) { return man == BLACK_ROOK || man == BLACK_QUEEN; }

// The first square a1..h8 of a white queen, the listed one when the lists hold.
int FindOnlyWhiteQueenSquare(const TChessboard& b)
{
    if (b.m_bPieceSquaresValid && b.m_byWhiteQueenSquare < 64 && b.m_aBoard[b.m_byWhiteQueenSquare] == WHITE_QUEEN)
        return b.m_byWhiteQueenSquare;
    if (b.m_nWhiteQueens > 1)
        return -1;
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == WHITE_QUEEN)
            return s;
    return -1;
}

// With the queen lifted (her counter lowered), some destination is safe: no
// unpinned black man but the king attacks it, and the black king is not next
// to it unless White guards it.
bool HasSafeQueenDestination(const TChessboard& b, int queen)
{
    TMove moves[kMaxMovesPerMan];
    const BYTE count = DropWhiteMovesBreakingPins(b, moves, b.GenerateWhitePieceMoves(queen, moves));
    TChessboard lifted = b;
    lifted.m_aBoard[queen] = PIECE_EMPTY;
    --lifted.m_nWhiteQueens;
    const int blackKing = b.BlackKingSquare();
    for (BYTE i = 0; i < count; ++i) {
        const int s = moves[i].to, f = SquareFile(s), r = SquareRank(s);
        BYTE attacker = 0;
        if (lifted.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker))
            continue;
        if (blackKing < 0 || KingDistance(blackKing, s) > 1 || lifted.IsSquareAttackedByWhite(f, r))
            return true;
    }
    return false;
}

// White's king is checked by the single man on t: the queen takes or blocks,
// or is lost. a is the number of Black's attackers of the queen.
bool IsQueenTrappedInCheck(const TChessboard& b, int queen, int t, int a, const BYTE* queenAttackers, BYTE& out)
{
    if (!AreAligned(queen, t) || !IsPathClear(b.m_aBoard, queen, t))
        return true;
    BYTE list[kMaxAttackListEntries];
    const int blacks = b.ListBlackAttackersMarkPinnedWithXRays(SquareFile(t), SquareRank(t), list);
    const int whites = b.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(t), SquareRank(t), list);
    if (blacks == 0)
        return false;
    if (a == 1 && (queenAttackers[0] & 63) == t) {
        if (whites > 1)
            return false;
        out = 1;
        return true;
    }
    return whites <= blacks || a > 1;
}

} // namespace

bool HasMovableWhiteQueen(TChessboard& board)
{
    if (!board.IsWhiteToMove() && board.m_chBlackKingChecker == DOUBLE_CHECK)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] != WHITE_QUEEN || (!board.IsWhiteToMove() && board.m_chBlackKingChecker == s))
            continue;
        if (HasWhitePieceSafeMove(board, s, 0))
            return true;
    }
    return false;
}

bool IsWhiteQueenTrapped(const TChessboard& board, BYTE& out)
{
    out = 0;
    if (board.m_nWhiteQueens == 0)
        return false;
    const int queen = FindOnlyWhiteQueenSquare(board);
    if (queen < 0)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const int a = board.ListBlackAttackersMarkPinnedWithXRays(SquareFile(queen), SquareRank(queen), attackers);
    if (a == 0)
        return false;
    if (board.m_chWhiteKingChecker == DOUBLE_CHECK)
        return true;
    if (board.m_chWhiteKingChecker == NO_CHECKER || board.m_chWhiteKingChecker < 0 || board.m_chWhiteKingChecker > 63)
        return !HasSafeQueenDestination(board, queen);
    return IsQueenTrappedInCheck(board, queen, board.m_chWhiteKingChecker, a, attackers, out);
}

BYTE CountBlackRookSafeDirections(const TChessboard& board, int square)
{
    return CountSafeDirections(board, square, kRookDirections, THeavyPieceRules{false});
}

BYTE CountBlackQueenSafeDirections(const TChessboard& board, int square)
{
    return CountSafeDirections(board, square, kQueenDirections, THeavyPieceRules{true});
}

bool IsBlackRookNearlyTrapped(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    const bool bFigureBeside = AnyNeighbour(f, r, [&](int nf, int nr) {
        const BYTE man = board.m_aBoard[MakeSquare(nf, nr)];
        return IsBlackPiece(man) && PieceType(man) > TYPE_PAWN && PieceType(man) != TYPE_KING;
    });
    if (!bFigureBeside || CountBlackRookSafeDirections(board, square) != 1)
        return false;
    if (board.m_nBlackRooks + board.m_nBlackQueens < 3)
        return true;
    if (AnyNeighbour(f, r, [&](int nf, int nr) { return IsBlackHeavyPiece(board.m_aBoard[MakeSquare(nf, nr)]); }))
        return true;
    int free = 0;
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] == BLACK_ROOK && CountBlackRookSafeDirections(board, s) > 1)
            ++free;
        else if (board.m_aBoard[s] == BLACK_QUEEN && CountBlackQueenSafeDirections(board, s) > 1)
            ++free;
    }
    return free <= 1;
}

bool HasNearlyTrappedBlackQueenOrRook(const TChessboard& board)
{
    if (board.m_nBlackQueens + board.m_nBlackRooks == 0)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] != BLACK_QUEEN || CountBlackQueenSafeDirections(board, s) != 1)
            continue;
        int whiteQueen = -1;
        for (const auto& d : kQueenDirections) {
            const int f = SquareFile(s) + d[0], r = SquareRank(s) + d[1];
            if (OnBoard(f, r) && board.m_aBoard[MakeSquare(f, r)] == WHITE_QUEEN) {
                whiteQueen = MakeSquare(f, r);
                break;
            }
        }
        if (whiteQueen < 0)
            return true;
        BYTE guards[kMaxAttackListEntries];
        if (board.ListUnpinnedBlackAttackersExceptKing(SquareFile(whiteQueen), SquareRank(whiteQueen), guards) <= 1)
            return true;
    }
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == BLACK_ROOK && IsBlackRookNearlyTrapped(board, s))
            return true;
    return false;
}

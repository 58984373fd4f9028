// Can a white man move without simply being lost? A static exchange look at
// each of his targets, and the en passant test it relies on (members declared
// in board/chessboard.h). The man is lifted on a copy of the position, so the
// position itself is never written and may be read meanwhile.
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/piece_history.h"
#include "board/white_safe_moves.h"

namespace {

// Takes the man off the square, counters and piece lists kept in step; PutPiece puts him back.
void Lift(TChessboard& b, int square)
{
    const BYTE man = b.m_aBoard[square];
    b.m_aBoard[square] = PIECE_EMPTY;
    LowerCountOfLiftedMan(b, square, man);
}

// The square holding the cheapest man of an attack list (marked entries
// skipped), or the given king's square when the list has none.
int CheapestOr(const TChessboard& b, const BYTE* list, BYTE count, int kingSquare)
{
    const BYTE square = PickCheapestPieceSquare(b, count, list);
    return square == NO_SQUARE ? kingSquare : square;
}

int ValueOn(const TChessboard& b, int square) { return square < 0 ? 10 : PieceValue(b.m_aBoard[square]); }

} // namespace

bool IsGuardedByBlackPawn(const TChessboard& b, int target)
{
    const int f = SquareFile(target), r = SquareRank(target);
    if (b.m_nBlackPawns == 0 || r > 5)
        return false;
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r + 1))
            continue;
        const int pawn = MakeSquare(f + side, r + 1);
        // Wide pawn test: a marked pawn still takes, so it guards the square.
        if (IsBlackPawnByte(b.m_aBoard[pawn]) && !IsBlackMoveBlockedByPin(b, pawn, target))
            return true;
    }
    return false;
}

namespace {

enum class TExchange { Safe, Lost, NotGoodEnough };

// Black's attackers of a target: the unpinned men other than the king, and
// whether the black king stands next to it.
struct TBlackAttack {
    BYTE list[kMaxAttackListEntries];
    BYTE n = 0;
    bool bKing = false;
    bool IsNone() const { return n == 0 && !bKing; }
};

TBlackAttack CountBlackAttack(const TChessboard& b, int target)
{
    TBlackAttack attack;
    attack.n = b.ListUnpinnedBlackAttackersExceptKing(SquareFile(target), SquareRank(target), attack.list);
    const int bk = b.BlackKingSquare();
    attack.bKing = bk >= 0 && KingDistance(bk, target) == 1;
    return attack;
}

// The exchange on a target for a man worth `value`, lifted from the board b,
// against Black's attackers as the caller counted them.
TExchange JudgeExchange(const TChessboard& b, int target, int value, const TBlackAttack& attack)
{
    const int f = SquareFile(target), r = SquareRank(target);
    const BYTE* black = attack.list;
    const BYTE nBlack = attack.n;
    const int bk = b.BlackKingSquare();
    if (attack.IsNone())
        return TExchange::Safe;
    BYTE white[kMaxAttackListEntries];
    const BYTE nWhite = b.ListUnpinnedWhiteAttackersExceptKing(f, r, white);
    const int wk = b.WhiteKingSquare();
    const bool bWhiteKing = wk >= 0 && KingDistance(wk, target) == 1;
    if (nWhite + (bWhiteKing ? 1 : 0) == 0)
        return TExchange::Lost;
    if (nBlack == 0 && nWhite > 0)
        return TExchange::Safe; // only the black king attacks, and a man defends
    const int defender = ValueOn(b, CheapestOr(b, white, nWhite, wk));
    const int attacker = ValueOn(b, CheapestOr(b, black, nBlack, bk));
    const int content = IsBlackPiece(b.m_aBoard[target]) ? PieceValue(b.m_aBoard[target]) : 0;
    return defender + value < attacker + content ? TExchange::Safe : TExchange::NotGoodEnough;
}

bool CanPawnMove(TChessboard& b, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r >= 7)
        return false;
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r + 1))
            continue;
        const int target = MakeSquare(f + side, r + 1);
        if (IsBlackPiece(b.m_aBoard[target]) && !IsWhiteMoveBlockedByPin(b, square, target))
            return true;
    }
    const int ahead = square + 8;
    if (b.m_aBoard[ahead] == PIECE_EMPTY && !IsWhiteMoveBlockedByPin(b, square, ahead)) {
        Lift(b, square);
        BYTE black[kMaxAttackListEntries];
        BYTE white[kMaxAttackListEntries];
        const BYTE nBlack = b.ListUnpinnedBlackAttackersWithXRays(f, r + 1, black);
        const BYTE nWhite = nBlack == 0 ? 0 : b.ListUnpinnedWhiteAttackersWithXRays(f, r + 1, white);
        bool bSafe = nBlack == 0;
        if (!bSafe && nWhite > 0) {
            const BYTE cheapestWhite = PickCheapestPieceSquare(b, nWhite, white);
            const BYTE cheapestBlack = PickCheapestPieceSquare(b, nBlack, black);
            // Marked entries (pinned, x-ray) are never the cheapest: with every white entry marked the step
            // is not safe, with every black one marked nothing can take first and it is.
            bSafe = nBlack == 1 ||
                    (cheapestWhite != NO_SQUARE &&
                     (cheapestBlack == NO_SQUARE || ValueOn(b, cheapestWhite) + 1 < ValueOn(b, cheapestBlack)));
        }
        b.PutPiece(square, WHITE_PAWN);
        if (bSafe)
            return true;
    }
    if (r != 4)
        return false;
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r))
            continue;
        const int beside = square + side;
        // Wide pawn test: a marked pawn that has just double-stepped is taken en passant too.
        if (!IsBlackPawnByte(b.m_aBoard[beside]) || b.m_LastMove.from != beside + 16 || b.m_LastMove.to != beside)
            continue;
        const TMove capture{static_cast<BYTE>(square), static_cast<BYTE>(beside + 8), 0, 0};
        if (!IsWhiteMoveBlockedByPin(b, square, capture.to) && !DoesWhiteEnPassantOpenLineToKing(b, capture))
            return true;
    }
    return false;
}

bool CanKnightMove(TChessboard& b, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    static constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& jump : kJumps) {
        if (!OnBoard(f + jump[0], r + jump[1]))
            continue;
        const int target = MakeSquare(f + jump[0], r + jump[1]);
        const BYTE content = b.m_aBoard[target];
        if (IsWhitePiece(content) || IsWhiteMoveBlockedByPin(b, square, target))
            continue;
        if (IsBlackPiece(content) && PieceType(content) != TYPE_PAWN && content != BLACK_KING)
            return true;
        if (IsGuardedByBlackPawn(b, target))
            continue;
        // Black's attackers are counted with the knight on its square (it may
        // shield a pin of one of them); only the defenders without it.
        const TBlackAttack attack = CountBlackAttack(b, target);
        if (attack.IsNone())
            return true;
        Lift(b, square);
        const TExchange verdict = JudgeExchange(b, target, 3, attack);
        b.PutPiece(square, WHITE_KNIGHT);
        if (verdict == TExchange::Safe)
            return true;
    }
    return false;
}

// What a slider of this kind wins at once by taking the man, whatever follows.
bool IsImmediateGain(BYTE slider, BYTE victim)
{
    switch (slider) {
    case WHITE_BISHOP:
        return victim == BLACK_BISHOP || victim == BLACK_ROOK || victim == BLACK_QUEEN || victim == BLACK_KNIGHT;
    case WHITE_ROOK: return victim == BLACK_ROOK || victim == BLACK_QUEEN || victim == BLACK_KNIGHT;
    case WHITE_QUEEN: return victim == BLACK_QUEEN;
    default: return false;
    }
}

bool CanSliderMove(TChessboard& b, int square, BYTE man)
{
    static constexpr int kSteps[8][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int first = man == WHITE_ROOK ? 4 : 0;
    const int last = man == WHITE_BISHOP ? 4 : 8;
    const int f = SquareFile(square), r = SquareRank(square);
    const int value = PieceValue(man);
    // The pin rule needs only the first square of a ray: the rest lie on the same line.
    bool bPinned[8] = {};
    for (int d = first; d < last; ++d)
        bPinned[d] = OnBoard(f + kSteps[d][0], r + kSteps[d][1]) &&
                     IsWhiteMoveBlockedByPin(b, square, MakeSquare(f + kSteps[d][0], r + kSteps[d][1]));
    Lift(b, square);
    bool bMoves = false;
    for (int d = first; d < last && !bMoves; ++d) {
        const int sf = kSteps[d][0], sr = kSteps[d][1];
        if (bPinned[d])
            continue;
        for (int tf = f + sf, tr = r + sr; OnBoard(tf, tr); tf += sf, tr += sr) {
            const int target = MakeSquare(tf, tr);
            const BYTE content = b.m_aBoard[target];
            if (IsWhitePiece(content))
                break;
            if (IsImmediateGain(man, content)) {
                bMoves = true;
                break;
            }
            if (IsGuardedByBlackPawn(b, target))
                break;
            const TExchange verdict = JudgeExchange(b, target, value, CountBlackAttack(b, target));
            if (verdict == TExchange::Safe) {
                bMoves = true;
                break;
            }
            if (verdict == TExchange::Lost || content != PIECE_EMPTY)
                break;
        }
    }
    b.PutPiece(square, man);
    return bMoves;
}

} // namespace

bool CanWhiteManMoveWithoutLoss(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return false;
    TChessboard copy = board;
    switch (const BYTE man = board.m_aBoard[square]) {
    case WHITE_PAWN: return CanPawnMove(copy, square);
    case WHITE_KNIGHT: return CanKnightMove(copy, square);
    case WHITE_BISHOP:
    case WHITE_ROOK:
    case WHITE_QUEEN: return CanSliderMove(copy, square, man);
    default: return false;
    }
}

bool DoesWhiteEnPassantOpenLineToKing(const TChessboard& board, const TMove& move)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || move.from >= 64 || move.to >= 64)
        return false;
    const int taken = MakeSquare(SquareFile(move.to), 4);
    const int kf = SquareFile(king), kr = SquareRank(king);
    if (AreOnDiagonal(king, taken)) {
        if (!IsPathClear(board.m_aBoard, king, taken))
            return false;
        return board.IsBlackBishopOrQueenFirstOnRay(SquareFile(taken), 4, Sign(SquareFile(taken) - kf), Sign(4 - kr));
    }
    if (kr != 4 || king == taken)
        return false;
    TChessboard copy = board;
    Lift(copy, move.from);
    if (!IsPathClear(copy.m_aBoard, king, taken))
        return false;
    return copy.IsBlackRookOrQueenFirstOnRay(SquareFile(taken), 4, Sign(SquareFile(taken) - kf), 0);
}

bool IsMovedManExposed(const TChessboard& board, const TMove& move)
{
    const int tf = SquareFile(move.to), tr = SquareRank(move.to);
    const int k = board.BlackKingSquare();
    const bool bKingNext = k >= 0 && KingDistance(k, move.to) == 1;
    // Asked with the moving man's square read as empty.
    const bool bTakenByMan = board.IsSquareAttackedByBlackExceptKingWithSquareEmptied(tf, tr, move.from);
    const bool bHeldByWhite = bKingNext && board.IsSquareAttackedByWhiteIgnoringSquare(tf, tr, move.from);
    if (!bTakenByMan && (!bKingNext || bHeldByWhite))
        return false;
    if (bKingNext)
        return true;
    const BYTE man = board.m_aBoard[move.from];
    if (man == WHITE_PAWN && SquareFile(move.from) != tf && board.m_aBoard[move.to] == PIECE_EMPTY)
        return !board.DoesWhitePawnMoveDiscoverCheck(move);
    if (k < 0 || !AreAligned(k, move.from) || !IsWhiteSliderBehind(board.m_aBoard, k, move.from))
        return true;
    return AreAligned(k, move.to) && LineStep(k, move.to) == LineStep(k, move.from);
}

// Small geometric services of the heuristics: the captures onto one square by
// either side, the first man on a ray, the knight's surroundings, whether a
// blocked line can be opened, and the white figures with a move along their
// lines. Declared in engine/heuristics/predicates/capture_lists_rays.h; none changes the position.
#include "board/attack_lists.h"
#include "board/black_mobility.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/heuristics/predicates/heuristic_services_hook.h"

namespace {

template <bool White>
BYTE GenerateCapturesOnSquare(const TChessboard& b, int square, TMove* out)
{
    if (square < 0 || square > 63)
        return 0;
    const signed char checker = White ? b.m_chWhiteKingChecker : b.m_chBlackKingChecker;
    if (checker != NO_CHECKER && checker != square)
        return 0;
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = White ? b.ListUnpinnedWhiteAttackersExceptKing(f, r, attackers)
                         : b.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
    BYTE count = 0;
    for (BYTE i = 0; i < n; ++i) {
        const int from = attackers[i] & 63;
        if (White ? IsWhiteMoveBlockedByPin(b, from, square) : IsBlackMoveBlockedByPin(b, from, square))
            continue;
        TMove& move = out[count++];
        move.from = static_cast<BYTE>(from);
        move.to = static_cast<BYTE>(square);
        const bool bPromotes = PieceType(b.m_aBoard[from]) == TYPE_PAWN && r == (White ? 7 : 0);
        move.flags = bPromotes ? TYPE_KNIGHT : 0;
    }
    return count;
}

// The white pawn on the square has a move that takes it off the line of the
// given step (a file, rank or diagonal), pins to its own king obeyed.
bool CanWhitePawnLeaveLine(const TChessboard& b, int square, int df, int dr)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r >= 7)
        return false;
    const auto capture = [&](int cf) {
        return cf >= 0 && cf < 8 && IsBlackPiece(b.m_aBoard[MakeSquare(cf, r + 1)]) &&
               !IsWhiteMoveBlockedByPin(b, square, MakeSquare(cf, r + 1));
    };
    const auto push = [&] {
        return b.m_aBoard[square + 8] == PIECE_EMPTY && !IsWhiteMoveBlockedByPin(b, square, square + 8);
    };
    if (df == 0)
        return capture(f - 1) || capture(f + 1);
    if (dr == 0)
        return push() || capture(f - 1) || capture(f + 1);
    // On a diagonal the push leaves it, and so does the capture along the other diagonal.
    const int otherFile = (df == dr) ? f - 1 : f + 1;
    return push() || capture(otherFile);
}

// The man met on the way may leave the line or fall without loss.
bool CanManOnLineGiveWay(const TChessboard& b, int square, int df, int dr)
{
    const BYTE man = b.m_aBoard[square];
    const int f = SquareFile(square), r = SquareRank(square);
    if (IsBlackPiece(man)) {
        if (b.IsSquareAttackedByBlackExceptKing(f, r))
            return false;
        const int king = b.BlackKingSquare();
        BYTE attackers[kMaxAttackListEntries];
        return !(king >= 0 && KingDistance(king, square) == 1 && b.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers) == 0);
    }
    if (PieceType(man) != TYPE_PAWN)
        return !b.IsWhitePieceFrozenByPin(f, r);
    return CanWhitePawnLeaveLine(b, square, df, dr);
}

} // namespace

BYTE GenerateBlackCapturesOnSquare(const TChessboard& board, int square, TMove* out) { return GenerateCapturesOnSquare<false>(board, square, out); }
BYTE GenerateWhiteCapturesOnSquare(const TChessboard& board, int square, TMove* out) { return GenerateCapturesOnSquare<true>(board, square, out); }

bool IsWhiteRookOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    const BYTE man = FirstManMetByStep(board, file, rank, fileStep, rankStep);
    return (man & WHITE_ROOK) == WHITE_ROOK && PieceType(man) != TYPE_KNIGHT;
}

bool IsWhiteBishopOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    const BYTE man = FirstManMetByStep(board, file, rank, fileStep, rankStep);
    return (man & WHITE_BISHOP) == WHITE_BISHOP && PieceType(man) != TYPE_KNIGHT;
}

bool AreKnightTargetsAllBlack(const TChessboard& board, int file, int rank, BYTE bAllowBlackKing)
{
    if (!OnBoard(file, rank))
        return false;
    for (const auto& j : kKnightJumpSteps) {
        const int f = file + j[0], r = rank + j[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (!IsBlackPiece(man) || (man == BLACK_KING && bAllowBlackKing != 1))
            return false;
    }
    return true;
}

bool CanLineBetweenSquaresBeOpened(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank))
        return false;
    const int a = MakeSquare(fromFile, fromRank), b = MakeSquare(toFile, toRank);
    if (!AreAligned(a, b))
        return false;
    const int df = Sign(toFile - fromFile), dr = Sign(toRank - fromRank);
    bool bManMet = false;
    for (int f = fromFile + df, r = fromRank + dr; MakeSquare(f, r) != b; f += df, r += dr) {
        const int s = MakeSquare(f, r);
        if (board.m_aBoard[s] == PIECE_EMPTY || board.m_aBoard[s] == WHITE_KING)
            continue;
        if (bManMet || !CanManOnLineGiveWay(board, s, df, dr))
            return false;
        bManMet = true;
    }
    return true;
}

BYTE CollectWhiteFiguresWithDirectionalMove(const TChessboard& board, TSquareList24& list)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsWhitePiece(man) || PieceType(man) <= TYPE_PAWN || list.Contains(static_cast<BYTE>(s)))
            continue;
        if (HasWhiteFigureDirectionalMove(board, s, 0))
            list.AddUnique(static_cast<BYTE>(s));
    }
    return static_cast<BYTE>(list.Count());
}

// Can White give a double check after which the black king stays boxed in,
// with fewer than three flight squares (for the automatic choice: even after
// it steps aside)? The men that stand alone between a white line piece and
// the black king (the front men of batteries) give the candidates; each is
// played on a child slot.
#include "engine/heuristics/selection/double_check_confinement.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_king_box.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

bool IsStraightStep(int df, int dr) { return df == 0 || dr == 0; }

// The white line piece that acts along a line of this kind.
bool ActsAlong(BYTE man, bool bStraight)
{
    return man == WHITE_QUEEN || man == (bStraight ? WHITE_ROOK : WHITE_BISHOP);
}

bool IsLightSquare(int square) { return ((SquareFile(square) + SquareRank(square)) & 1) != 0; }

// A pawn two ranks below the black king that can take onto a square from which it checks.
bool CanPawnTakeIntoCheck(const TChessboard& p, int pawn)
{
    const int pf = SquareFile(pawn), pr = SquareRank(pawn);
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    if (kr != pr + 2 || pr >= 6)
        return false;
    for (const int side : {-1, 1}) {
        const int tf = pf + side;
        if (tf < 0 || tf > 7 || std::abs(tf - kf) != 1)
            continue;
        const int target = MakeSquare(tf, pr + 1);
        if (IsBlackPiece(p.m_aBoard[target]) && !IsWhiteMoveBlockedByPin(p, pawn, target))
            return true;
        // En passant right after a black double step to the square beside the pawn.
        const int beside = MakeSquare(tf, pr);
        if (pr == 4 && IsBlackPawnByte(p.m_aBoard[beside]) && p.m_LastMove.to == beside &&
            p.m_LastMove.from == MakeSquare(tf, 6) && p.m_aBoard[target] == PIECE_EMPTY &&
            !p.IsWhitePinnedWithSquareEmptied(pf, pr, tf, pr + 1, beside))
            return true;
    }
    return false;
}

bool IsAcceptedFrontMan(const TChessboard& p, int square, BYTE linePiece)
{
    const BYTE man = p.m_aBoard[square];
    switch (PieceType(man)) {
    case TYPE_ROOK:
    case TYPE_QUEEN:
    case TYPE_KNIGHT: return true;
    case TYPE_BISHOP:
        if (linePiece == WHITE_ROOK)
            return IsLightSquare(square) == IsLightSquare(p.BlackKingSquare());
        return linePiece == WHITE_QUEEN;
    case TYPE_PAWN: return SquareRank(square) == 6 || CanPawnTakeIntoCheck(p, square);
    default: return false;
    }
}

// The one man between the line piece on s and the black king, or -1.
int FrontManBetween(const TChessboard& p, int s)
{
    const int king = p.BlackKingSquare();
    const int df = Sign(SquareFile(king) - SquareFile(s)), dr = Sign(SquareRank(king) - SquareRank(s));
    int front = -1;
    for (int sq = s + dr * 8 + df; sq != king; sq += dr * 8 + df) {
        if (p.m_aBoard[sq] == PIECE_EMPTY)
            continue;
        if (front >= 0 || !IsWhitePiece(p.m_aBoard[sq]))
            return -1;
        front = sq;
    }
    return front;
}

struct TFrontMan {
    int square;
    bool bStraight; // the line he blocks is a rank or file
};

// One front man per line through the black king.
struct TFrontMen {
    TFrontMan men[8];
    int n = 0;
    void push_back(const TFrontMan& man)
    {
        if (n < 8)
            men[n++] = man;
    }
    const TFrontMan* begin() const { return men; }
    const TFrontMan* end() const { return men + n; }
};

// Moves of at most eight men, each move once.
struct TCandidates {
    TMove moves[8 * kMaxMovesPerMan];
    int n = 0;
    const TMove* begin() const { return moves; }
    const TMove* end() const { return moves + n; }
};

void AddFrontMan(const TChessboard& p, int lineSquare, TSquareList24& seen, TFrontMen& men)
{
    const int king = p.BlackKingSquare();
    const int df = SquareFile(king) - SquareFile(lineSquare), dr = SquareRank(king) - SquareRank(lineSquare);
    if (lineSquare == king || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return;
    const int front = FrontManBetween(p, lineSquare);
    if (front < 0 || seen.Contains(static_cast<BYTE>(front)) || !IsAcceptedFrontMan(p, front, p.m_aBoard[lineSquare]))
        return;
    seen.AddUnique(static_cast<BYTE>(front));
    men.push_back({front, IsStraightStep(df, dr)});
}

// With valid lists the queen is looked at on her diagonals only, unless
// bQueenStraight: then on her files and ranks too (as the scan without lists does).
TFrontMen FindFrontMen(const TChessboard& p, bool bQueenStraight)
{
    TFrontMen men;
    TSquareList24 seen;
    const int king = p.BlackKingSquare();
    if (p.m_bPieceSquaresValid) {
        for (int i = 0; i < std::min<int>(p.m_nWhiteRooks, 2); ++i) {
            const int s = p.m_aWhiteRookSquares[i];
            if (s < 64 && (SquareFile(s) == SquareFile(king) || SquareRank(s) == SquareRank(king)))
                AddFrontMan(p, s, seen, men);
        }
        for (int i = 0; i < std::min<int>(p.m_nWhiteBishops, 2); ++i) {
            const int s = p.m_aWhiteBishopSquares[i];
            if (s < 64 && std::abs(SquareFile(s) - SquareFile(king)) == std::abs(SquareRank(s) - SquareRank(king)))
                AddFrontMan(p, s, seen, men);
        }
        const int q = p.m_byWhiteQueenSquare;
        if (p.m_nWhiteQueens != 0 && q < 64 &&
            (std::abs(SquareFile(q) - SquareFile(king)) == std::abs(SquareRank(q) - SquareRank(king)) ||
             (bQueenStraight && (SquareFile(q) == SquareFile(king) || SquareRank(q) == SquareRank(king)))))
            AddFrontMan(p, q, seen, men);
        return men;
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            int first = -1;
            for (int f = SquareFile(king) + df, r = SquareRank(king) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
                 f += df, r += dr) {
                const int sq = MakeSquare(f, r);
                if (p.m_aBoard[sq] == PIECE_EMPTY)
                    continue;
                if (first < 0) {
                    first = sq;
                    continue;
                }
                if (ActsAlong(p.m_aBoard[sq], IsStraightStep(df, dr)))
                    AddFrontMan(p, sq, seen, men);
                break;
            }
        }
    return men;
}

// From the square, would the man check the black king (the from square emptied)?
bool WouldManCheckBlackKingFrom(const TChessboard& p, BYTE man, int from, int to)
{
    const int king = p.BlackKingSquare();
    const int df = SquareFile(king) - SquareFile(to), dr = SquareRank(king) - SquareRank(to);
    switch (PieceType(man)) {
    case TYPE_PAWN: return dr == 1 && std::abs(df) == 1;
    case TYPE_KNIGHT: return std::abs(df * dr) == 2;
    case TYPE_BISHOP: return std::abs(df) == std::abs(dr) && df != 0 && IsPathClear(p.m_aBoard, to, king, from);
    case TYPE_ROOK: return (df == 0) != (dr == 0) && IsPathClear(p.m_aBoard, to, king, from);
    case TYPE_QUEEN:
        return (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) && (df != 0 || dr != 0) &&
               IsPathClear(p.m_aBoard, to, king, from);
    default: return false;
    }
}

BYTE GenerateManMoves(const TChessboard& p, int square, TMove* out)
{
    const int f = SquareFile(square), r = SquareRank(square);
    switch (PieceType(p.m_aBoard[square])) {
    case TYPE_PAWN: return p.GenerateWhitePawnMoves(f, r, out);
    case TYPE_KNIGHT: return p.GenerateWhiteKnightMoves(f, r, out);
    case TYPE_BISHOP: return p.GenerateWhiteBishopMoves(square, out);
    case TYPE_ROOK: return p.GenerateWhiteRookMoves(square, out);
    case TYPE_QUEEN: {
        const BYTE n = p.GenerateWhiteBishopMoves(square, out);
        return static_cast<BYTE>(n + p.GenerateWhiteRookMoves(square, out + n));
    }
    default: return 0;
    }
}

void CollectFrontManMoves(const TChessboard& p, const TFrontMen& men, TCandidates& candidates)
{
    TMove moves[kMaxMovesPerMan * 2];
    for (const TFrontMan& front : men) {
        const BYTE man = p.m_aBoard[front.square];
        // A man that moves along the kind of line he blocks uncovers nothing by
        // moving along it: only his own checks count. Any other man uncovers
        // the line piece wherever he goes.
        const bool bOwnChecksOnly = man == WHITE_QUEEN || (man == WHITE_ROOK && front.bStraight) ||
                                    (man == WHITE_BISHOP && !front.bStraight);
        const BYTE n = GenerateManMoves(p, front.square, moves);
        for (BYTE i = 0; i < n; ++i) {
            const TMove& m = moves[i];
            if (bOwnChecksOnly && !WouldManCheckBlackKingFrom(p, man, m.from, m.to))
                continue;
            if (candidates.n < static_cast<int>(std::size(candidates.moves)) &&
                std::none_of(candidates.begin(), candidates.end(), [&](const TMove& c) { return IsSameMove(c, m); }))
                candidates.moves[candidates.n++] = m;
        }
    }
}

// The candidate is a double check after which the lifted black king has
// fewer than three flight squares; the position after it is left in `child`.
bool IsConfiningDoubleCheck(TChessboard& p, const TMove& candidate, TChessboard*& child)
{
    child = PrepareChildSlot(p);
    TMove move = candidate;
    if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker != DOUBLE_CHECK)
        return false;
    const int king = child->BlackKingSquare();
    child->m_aBoard[king] = PIECE_EMPTY;
    const BYTE flights = CountBlackKingFlightSquares(*child);
    child->m_aBoard[king] = BLACK_KING;
    return flights < 3;
}

// The double check keeps the king boxed in, wherever it steps.
bool KeepsKingConfined(TChessboard& p, const TMove& candidate)
{
    TChessboard* child = nullptr;
    if (!IsConfiningDoubleCheck(p, candidate, child))
        return false;
    const int king = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        if (s == king || KingDistance(s, king) != 1 || p.m_aBoard[s] != PIECE_EMPTY ||
            p.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s)))
            continue;
        TChessboard* step = PrepareChildSlot(*child);
        TMove kingStep{static_cast<BYTE>(king), static_cast<BYTE>(s), 0, 0};
        if (SettleOwedBlackMoveCuts(*step, MakeBlackMove(*step, kingStep)) == BLACK_MOVE_REFUSED)
            continue;
        if (CountBlackKingFlightSquaresLifted(*step) >= 3)
            return false;
    }
    return true;
}

} // namespace

bool HasConfiningDoubleCheck(TChessboard& position, TDoubleCheckConfinement confinement)
{
    if (position.m_pSearchContext == nullptr || position.BlackKingSquare() < 0 ||
        position.m_chWhiteKingChecker == DOUBLE_CHECK ||
        position.m_nWhiteQueens + position.m_nWhiteRooks + position.m_nWhiteBishops == 0 ||
        position.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    const bool bAfterKingSteps = confinement == TDoubleCheckConfinement::AfterKingSteps;
    // The king's steps are tried one ply below the check.
    if (position.m_shPliesLeft < (bAfterKingSteps ? 2 : 1))
        return false;
    TCandidates candidates;
    CollectFrontManMoves(position, FindFrontMen(position, !bAfterKingSteps), candidates);
    return std::any_of(candidates.begin(), candidates.end(), [&](const TMove& m) {
        if (bAfterKingSteps)
            return KeepsKingConfined(position, m);
        TChessboard* child = nullptr;
        return IsConfiningDoubleCheck(position, m, child);
    });
}

bool HasDoubleCheckConfiningBlackKing(TChessboard& board)
{
    return HasConfiningDoubleCheck(board, TDoubleCheckConfinement::AfterKingSteps);
}

bool IsDoubtfulAssertBlackKingSurroundedB(TChessboard& board, BYTE)
{
    return HasConfiningDoubleCheck(board, TDoubleCheckConfinement::AtOnce);
}

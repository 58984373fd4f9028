// Pawn promotion and races (declared in board/pawn_races.h): safe and
// unstoppable white promotions, guards that must stay, slow white pawns, and
// black pawns near a low black king.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "board/black_attack_reach.h"
#include "board/black_king_region.h"
#include "board/pawn_races.h"
#include "board/material_patterns.h"
#include "board/pawn_bands.h"

namespace {

// Strictly above: a black king level with the pawn does not count. IsWhitePawnRaceWon uses this
// twice, to cut the moves it grants the pawn and to ask for one rank more.
bool IsBlackKingAboveWithinOneFile(const TChessboard& b, int f, int r)
{
    return b.m_byBlackKingRank > r && std::abs(b.m_byBlackKingFile - f) <= 1;
}

// Without a black king the answer is 8, more than two squares can ever be apart, so the callers'
// "further than 1" tests pass.
int BlackKingDistance(const TChessboard& b, int square)
{
    const int king = b.BlackKingSquare();
    return king < 0 ? 8 : KingDistance(king, square);
}

} // namespace

// Looks only at the target squares; a pin on the pawn or a check on the white king is not
// considered here, unlike in HasWhitePromotionMove.
bool CanWhitePawnPromoteSafely(const TChessboard& board)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int f = SquareFile(pawn);
        // Black's men are asked with the pawn's square read as empty.
        const auto safe = [&](int file, bool bCapture) {
            if (file < 0 || file > 7)
                return false;
            const int target = MakeSquare(file, 7);
            const bool bFits = bCapture ? IsBlackPiece(board.m_aBoard[target]) : board.m_aBoard[target] == PIECE_EMPTY;
            // The attack test leaves the king out, so the distance stands in for him. Reading the
            // pawn's square as empty matters for line pieces behind it: with a pawn on e7, a black
            // rook on e2 bears on e8 only once the pawn has gone.
            return bFits && BlackKingDistance(board, target) > 1 &&
                   !board.IsSquareAttackedByBlackExceptKingWithSquareEmptied(file, 7, pawn);
        };
        if (safe(f, false) || safe(f - 1, true) || safe(f + 1, true))
            return true;
    }
    return false;
}

bool IsWhitePawnPromotionUnstoppable(const TChessboard& board, int square)
{
    if (square < 48 || square > 55 || board.m_aBoard[square] != WHITE_PAWN)
        return false;
    const int king = board.BlackKingSquare();
    // The pawn is on rank index 6 here, so a king within two squares counts as a stopper only on
    // index 5 or higher. From e5 (index 4) against a pawn on e7 he is two away, but one step still
    // leaves him two ranks from e8.
    if (king >= 0 && KingDistance(king, square) <= 2 && SquareRank(king) > SquareRank(square) - 2)
        return false;
    if (BlackOfficers(board) == 0)
        return true;
    const int f = SquareFile(square);
    // Both the promotion square and the pawn's own square must be free of attack, since an officer
    // could stop the pawn on either.
    return !board.IsSquareAttackedByBlackExceptKing(f, 7) && !board.IsSquareAttackedByBlackExceptKing(f, 6);
}

bool HasUnstoppableWhitePawnPromotion(const TChessboard& board)
{
    for (int square = 48; square < 56; ++square)
        if (IsWhitePawnPromotionUnstoppable(board, square))
            return true;
    return false;
}

// The caller must make sure that the target is empty for a push or holds a black man for a
// capture; this method tests only check, pin and the safety of the target.
bool IsWhitePromotionMoveSafe(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank))
        return false;
    const int from = MakeSquare(fromFile, fromRank);
    const int to = MakeSquare(toFile, toRank);
    // In check, only taking the checking man passes; a promotion that would merely block the line
    // is refused.
    if (board.m_chWhiteKingChecker != NO_CHECKER && board.m_chWhiteKingChecker != to)
        return false;
    if (IsWhiteMoveBlockedByPin(board, from, to))
        return false;
    // Asked on a copy with the moving man lifted.
    const TChessboard lifted = CopyWithManLifted(board, from);
    BYTE attacker = 0;
    if (lifted.FindUnpinnedBlackAttackerExceptKing(toFile, toRank, &attacker))
        return false;
    // Next to the black king the new piece needs a white guard. The count is made on the lifted
    // copy, so the pawn cannot count as its own guard and lines through its old square are open.
    return BlackKingDistance(lifted, to) > 1 || lifted.IsSquareAttackedByWhite(toFile, toRank);
}

bool HasWhitePromotionMove(const TChessboard& board)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int f = SquareFile(pawn);
        if (board.m_aBoard[MakeSquare(f, 7)] == PIECE_EMPTY && IsWhitePromotionMoveSafe(board, f, 6, f, 7))
            return true;
        for (const int file : {f - 1, f + 1})
            if (file >= 0 && file < 8 && IsBlackPiece(board.m_aBoard[MakeSquare(file, 7)]) &&
                IsWhitePromotionMoveSafe(board, f, 6, file, 7))
                return true;
    }
    return false;
}

// True means that the move from a to b lets no black pawn through; it is also the answer when
// there are no black pawns or the squares are off the board or equal.
bool CanBlackPawnPromoteWithSquaresVacated(const TChessboard& board, int a, int b)
{
    if (board.m_nBlackPawns == 0 || a < 0 || a > 63 || b < 0 || b > 63 || a == b)
        return true;
    for (int pawn = 8; pawn < 16; ++pawn) {
        // The no-push mark is masked out, so marked pawns are examined too. A pawn on b is skipped
        // because the move takes it.
        if ((board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN || pawn == b || board.m_aBoard[pawn - 8] != PIECE_EMPTY)
            continue;
        const int promotion = pawn - 8;
        BYTE guards[kMaxAttackListEntries];
        // Only a promotion square whose single unpinned guard is the man on a can be given up by
        // this move. With two guards one remains, and with none the move changes nothing.
        if (board.ListUnpinnedWhiteAttackers(SquareFile(promotion), SquareRank(promotion), guards) != 1 || guards[0] != a)
            continue;
        int g = 0;
        {
            // The man's move is tried on a copy.
            TChessboard trial = board;
            TTemporaryMoveGuard moved(trial, a, b);
            // Counted again after the move, because the man may still guard the promotion square
            // from b.
            g = trial.ListUnpinnedWhiteAttackers(SquareFile(promotion), SquareRank(promotion), guards);
            if (g == 0) {
                const int king = trial.BlackKingSquare();
                // With the guard gone, an attack on the black king counts as a substitute: Black
                // has to answer the check before he can promote.
                g = king >= 0 && trial.IsSquareAttackedByWhite(SquareFile(king), SquareRank(king));
            }
        }
        if (g == 0)
            return false;
    }
    return true;
}

bool AreWhitePawnsOutOfReach(const TChessboard& board)
{
    // White's moves within the plies left, rounded up: 5 plies give 3 moves.
    const int m = (board.m_shPliesLeft + 1) / 2;
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    const int bf = SquareFile(king);
    const int br = SquareRank(king);
    for (int pawn = 8; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int pf = SquareFile(pawn);
        const int pr = SquareRank(pawn);
        int g = pr;
        if (pr == 1) {
            // From the second rank the double step saves a move, so promotion takes five moves
            // instead of six.
            if (m >= 5)
                return false;
            g = 1;
        } else if (m >= 7 - pr) {
            return false;
        }
        // A pawn changes file by at most one per move and attacks one file further, so beyond m +
        // 1 files it cannot bother the king where he stands.
        if (std::abs(bf - pf) > m + 1)
            continue;
        if (br > pr) {
            // Moves needed to reach the rank just below the king, from which a pawn attacks his
            // rank. From rank index 2 against a king on index 5 that is 2; from index 1 it would
            // be 3, and the double step makes it 2.
            int l = std::abs(br - g) - 1;
            if (pr == 1 && l != 0)
                --l;
            if (m >= l)
                return false;
        } else {
            // The king is level with the pawn or below it. Three white moves are then enough to
            // count as reach when they are level, and each rank the king stands lower adds one.
            if (board.m_shPliesLeft == 1 || pr - br + 3 <= m)
                return false;
        }
    }
    return true;
}

bool HasBlackPawnNearLowBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || SquareRank(king) >= 4)
        return false;
    for (int pawn = 0; pawn < 24; ++pawn) {
        if ((board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        const int distance = KingDistance(king, pawn);
        if (distance <= 1)
            return true;
        // Two squares away, a pawn counts only on the two lowest ranks, and only if Black guards
        // it or White does not attack it.
        if (distance == 2 && pawn < 16 &&
            (board.IsSquareAttackedByBlack(SquareFile(pawn), SquareRank(pawn)) ||
             !board.IsSquareAttackedByWhite(SquareFile(pawn), SquareRank(pawn))))
            return true;
    }
    return false;
}


// True means the pawn is stopped. Short distances with White to move are settled by direct tests;
// otherwise the bishop's moves to a square on the pawn's file are counted against the pawn's
// steps.
bool CanBlackBishopStopWhitePawn(TChessboard& board, int bishopSquare, int file, int rank)
{
    if (bishopSquare < 0 || bishopSquare > 63 || !OnBoard(file, rank) || rank > 6 ||
        board.m_aBoard[bishopSquare] != BLACK_BISHOP || board.m_aBoard[MakeSquare(file, rank)] != WHITE_PAWN)
        return false;
    const int bf = SquareFile(bishopSquare), br = SquareRank(bishopSquare);
    const bool bWhiteToMove = board.IsWhiteToMove();
    if (bWhiteToMove)
        for (const int side : {-1, 1}) {
            const int f = file + side;
            if (f < 0 || f > 7 || !IsBlackPiece(board.m_aBoard[MakeSquare(f, rank + 1)]))
                continue;
            // A capture that is free of a pin and lands on a square Black does not attack takes
            // the pawn off its file, so the bishop's plan against that file no longer holds.
            if (!IsWhiteMoveBlockedByPin(board, MakeSquare(file, rank), MakeSquare(f, rank + 1)) &&
                !board.IsSquareAttackedByBlack(f, rank + 1))
                return false;
        }
    const int promotion = MakeSquare(file, 7);
    if (bWhiteToMove && rank == 6) {
        if (board.m_aBoard[promotion] != PIECE_EMPTY || board.IsSquareAttackedByBlack(file, 7))
            return true;
        if (!AreOnDiagonal(bishopSquare, promotion) || !IsPathClear(board.m_aBoard, bishopSquare, promotion))
            return false;
        return !IsBlackMoveBlockedByPin(board, bishopSquare, promotion);
    }
    if (bWhiteToMove && rank == 5) {
        if (board.m_aBoard[promotion] != PIECE_EMPTY || board.m_aBoard[promotion - 8] != PIECE_EMPTY ||
            board.IsSquareAttackedByBlackExceptKing(file, 7))
            return true;
        // After the pawn's step Black has one move before it promotes. A king already next to an
        // unguarded promotion square can take there; otherwise some black man must be able to
        // attack the square in that one move.
        if (BlackKingDistance(board, promotion) != 1 || board.IsSquareAttackedByWhite(file, 7))
            return CanBlackAttackSquareInOneMove(board, file, 7);
        return true;
    }
    if (bf == file && br > rank)
        return true;
    // Picks the square of the bishop's colour among the last two on the pawn's file. For a pawn on
    // the e-file, a bishop from c1 gives c = 0 and e7, one from f1 gives c = 1 and e8.
    const int c = (file + bf + br) & 1;
    const int t = MakeSquare(file, 6 + c);
    int d = 0;
    if (bishopSquare != t) {
        BYTE map[64];
        std::fill(std::begin(map), std::end(map), NO_SQUARE);
        map[t] = 0;
        TSquareList65 frontier;
        frontier.AddUnique(static_cast<BYTE>(t));
        // The search runs backwards from t to the bishop, so its entry becomes the number of moves
        // it needs. If it is never reached, the entry keeps its large filler value and fails the
        // comparison below.
        SpreadWhiteBishopDistances(board, map, frontier, bishopSquare);
        d = map[bishopSquare];
    }
    // For a pawn on e4 and the target e8 (rank 3, c = 1) the bishop has 4 moves with White to move
    // and 5 with Black to move. Aiming at e7 costs one move, as the pawn gets there earlier.
    return d <= c - rank + (bWhiteToMove ? 6 : 7);
}

bool IsPassedWhitePawnOutsideKingSquare(TChessboard& board, int file, int rank)
{
    const int king = board.BlackKingSquare();
    if (!OnBoard(file, rank) || king < 0 || board.m_aBoard[MakeSquare(file, rank)] != WHITE_PAWN)
        return false;
    if (board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackKnights != 0 || board.m_nBlackBishops > 1)
        return false;
    if (board.m_nBlackBishops == 1) {
        int bishop = 0;
        while (bishop < 64 && board.m_aBoard[bishop] != BLACK_BISHOP)
            ++bishop;
        if (bishop < 64 && CanBlackBishopStopWhitePawn(board, bishop, file, rank))
            return false;
    }
    const int bf = SquareFile(king), br = SquareRank(king);
    // The king is inside the pawn's square when his distance to the promotion square is no more
    // than the pawn's steps: a pawn on index 4 has 3 steps, so a king 3 away is inside. He may
    // still be cut off from the file, which the region test decides.
    if (7 - rank >= std::max(7 - br, std::abs(bf - file))) {
        if (std::abs(bf - file) < 2)
            return false;
        TSquareList65 region;
        CollectBlackKingRegion(board, region);
        for (const BYTE s : region)
            if (SquareFile(s) == file)
                return false;
    }
    for (int r = rank + 1; r < 8; ++r) {
        const BYTE ahead = board.m_aBoard[MakeSquare(file, r)];
        // White men other than pawns are let pass, since they can step off the file; a white pawn
        // ahead cannot be counted on to do so.
        if (IsBlackPiece(ahead) || ahead == WHITE_PAWN)
            return false;
        for (const int f : {file - 1, file + 1})
            if (f >= 0 && f < 8 && IsBlackPawnByte(board.m_aBoard[MakeSquare(f, r)]))
                return false;
    }
    return true;
}

namespace {

// With the man on `from` moved to `to`, White's cheapest unpinned attacker of
// (file, rank) wins it: cheaper than the man, or the square undefended (the
// white king only when the square is undefended).
bool CanWhiteWinManMovedToSquare(TChessboard& b, int file, int rank, int from, int to)
{
    // Only the two board entries are changed, and both are put back before any return; the man
    // counts stay untouched throughout.
    const BYTE man = b.m_aBoard[from], there = b.m_aBoard[to];
    b.m_aBoard[from] = PIECE_EMPTY;
    b.m_aBoard[to] = man;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedWhiteAttackersExceptKing(file, rank, attackers);
    int cheapest = 100;
    for (BYTE i = 0; i < n; ++i)
        cheapest = std::min(cheapest, PieceValue(b.m_aBoard[attackers[i] & 63]));
    const bool bKingNext = b.WhiteKingSquare() >= 0 && KingDistance(b.WhiteKingSquare(), MakeSquare(file, rank)) == 1;
    const bool bDefended = b.IsSquareAttackedByBlack(file, rank);
    b.m_aBoard[to] = there;
    b.m_aBoard[from] = man;
    // On a defended square an attacker of equal value is not a win, only a cheaper one is.
    if (n > 0 && (cheapest < PieceValue(man) || !bDefended))
        return true;
    return bKingNext && !bDefended;
}

// The bishop reaching l from the target a may stay there: White cannot win it
// on l, and the white king next to l cannot take it because Black covers l.
bool MayBishopPassSquare(TChessboard& b, int l, int a)
{
    if (CanWhiteWinManMovedToSquare(b, SquareFile(l), SquareRank(l), a, l))
        return false;
    const int wk = b.WhiteKingSquare();
    if (wk < 0 || KingDistance(wk, l) != 1)
        return true;
    const BYTE man = b.m_aBoard[a];
    // The man is lifted so that black lines through its old square count as cover and it does not
    // itself count as a guard from there.
    b.m_aBoard[a] = PIECE_EMPTY;
    const bool bCovered = b.IsSquareAttackedByBlack(SquareFile(l), SquareRank(l));
    b.m_aBoard[a] = man;
    return bCovered;
}

} // namespace

void SpreadWhiteBishopDistances(TChessboard& board, BYTE (&dist)[64], TSquareList65& frontier, int target)
{
    static constexpr int kDiagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // Works in layers, one bishop move per round, so the first number a square gets is its
    // smallest. Each square enters a later layer at most once, which ends the loop; the caller's
    // frontier is empty afterwards.
    while (frontier.Count() > 0) {
        TSquareList65 next;
        for (const BYTE c : frontier)
            for (const auto& d : kDiagonals)
                for (int f = SquareFile(c) + d[0], r = SquareRank(c) + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
                    const int l = MakeSquare(f, r);
                    const BYTE man = board.m_aBoard[l];
                    if (IsBlackPiece(man) && l != target)
                        break;
                    // A square already numbered is not numbered again, but the walk goes on past
                    // it because squares behind it may still be new.
                    if (dist[l] == NO_SQUARE) {
                        dist[l] = static_cast<BYTE>(dist[c] + 1);
                        if (l == target || MayBishopPassSquare(board, l, target))
                            next.AddUnique(static_cast<BYTE>(l));
                    }
                    if (l == target || (man != PIECE_EMPTY && man != WHITE_KING))
                        break;
                }
        frontier = next;
    }
}

bool IsWhitePawnRaceWon(const TChessboard& b, int square, int freeBlackOfficers, int officerLimit)
{
    if (square < 0 || square >= 64 || b.m_aBoard[square] != WHITE_PAWN)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    const int p = b.m_shPliesLeft;
    // On the seventh rank an immediate promotion wins whatever the officer count, provided Black,
    // king included, does not attack the target.
    if (r == 6) {
        if (b.m_aBoard[square + 8] == PIECE_EMPTY && !b.IsSquareAttackedByBlack(f, 7))
            return true;
        for (int side : {-1, 1})
            if (OnBoard(f + side, 7) && IsBlackPiece(b.m_aBoard[MakeSquare(f + side, 7)]) &&
                !b.IsSquareAttackedByBlack(f + side, 7))
                return true;
    }
    const bool stoppable = HasBlackPawnInFrontBand(b, f, r);
    if (freeBlackOfficers <= officerLimit && !stoppable) {
        // A king on a lower rank than the pawn is treated as too late, so only White's moves
        // count: from index 4 with 5 plies left, 3 steps fit into 3 moves.
        if (b.m_byBlackKingRank < r)
            return 7 - r <= (p + 1) / 2;
        const int w = b.WhiteKingSquare();
        // The white king must be close enough to help: with 5 plies left the bound is 6 / 3 = 2,
        // so he must stand next to the pawn.
        if (WhiteOfficers(b) > 0 && w >= 0 && KingDistance(w, square) < ((p + 1) & ~1) / 3) {
            // A black king in front halves the steps allowed: with 7 plies left, 2 instead of 4.
            const int allowance = IsBlackKingAboveWithinOneFile(b, f, r) ? (p + 1) / 4 : (p + 1) / 2;
            if (7 - r <= allowance)
                return true;
        }
    }
    if (b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops > 0 || b.m_nBlackKnights > 1)
        return false;
    const int h = std::min((p + 1) / 2, 127);
    // Lowest rank from which the pawn still gets home if only half of White's moves go to it. With
    // 8 plies left h is 4 and t is 5, or 6 in the next test when the black king stands in front.
    const int t = std::max(7 - h / 2, 0);
    if (r < t + (IsBlackKingAboveWithinOneFile(b, f, r) ? 1 : 0))
        return false;
    if (!stoppable)
        return true;
    // Against black pawns in the way White needs two officers to clear them, no black officer left
    // at all, and a pawn two ranks further on than t.
    if (WhiteOfficers(b) < 2 || b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights > 0 || r < t + 2)
        return false;
    if (f >= 2 && f <= 5 && CountBlackPawnsInPawnPath(b, f, r) <= 1)
        return true;
    const int heavyOrKnights = b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteKnights;
    if (heavyOrKnights >= 2)
        return true;
    if (heavyOrKnights != 1 || b.m_nWhiteBishops == 0)
        return false;
    if (b.m_nWhiteBishops >= 2 && HasWhiteBishopsOnBothColours(b))
        return true;
    int bishop = b.m_bPieceSquaresValid ? b.m_aWhiteBishopSquares[0] : NO_SQUARE;
    // The stored square is used only if a white bishop really stands there; otherwise the board is
    // scanned and stops at the first one found.
    for (int s = 0; s < 64 && (bishop >= 64 || b.m_aBoard[bishop] != WHITE_BISHOP); ++s)
        if (b.m_aBoard[s] == WHITE_BISHOP)
            bishop = s;
    if (bishop >= 64)
        return false;
    // A black pawn the bishop cannot touch blocks the way.
    for (int rr = r; rr < 8; ++rr)
        for (int ff = std::max(f - 1, 0); ff <= std::min(f + 1, 7); ++ff) {
            const int s = MakeSquare(ff, rr);
            if (IsBlackPawnByte(b.m_aBoard[s]) && SquareColour(s) != SquareColour(bishop))
                return false;
        }
    return true;
}

BYTE ListWhitePawnQueenPromotions(const TChessboard& position, int square, TMove* out)
{
    if (square < 0 || square >= 64 || position.m_aBoard[square] != WHITE_PAWN || SquareRank(square) != 6)
        return 0;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.FilterLegalWhiteMoves(moves, position.GenerateWhitePieceMoves(square, moves));
    BYTE listed = 0;
    // Each target also yields underpromotions, so only the queen moves are kept. A push and two
    // captures make three at most, which is the room the caller provides.
    for (BYTE i = 0; i < count && listed < 3; ++i)
        if (moves[i].Promotion() == TYPE_QUEEN)
            out[listed++] = moves[i];
    return listed;
}

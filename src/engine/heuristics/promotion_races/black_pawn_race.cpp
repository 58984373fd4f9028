/*
 * Judges whether a black pawn gets through to promotion by walking down its file square by square.
 * Before the walk, White to move is asked whether the pawn can be taken, and Black to move whether
 * the pawn can capture its way to safety, which calls the race again one rank lower. A stop found
 * on the path overrides the verdict on the pawn's own square. When White has few men, attackers
 * are counted instead of merely detected, and some stops soften to unclear. The optional flag is
 * only ever set to 1, so the caller must clear it first.
 */
#include "engine/heuristics/promotion_races/black_pawn_race.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "board/square_attack_moves.h"

namespace {

// White has a single figure, or two minor pieces and nothing heavier, or the
// edge heuristic holds Black's figures while many black pawns stand low.
bool IsFewMenMode(const TChessboard& b)
{
    if (WhiteOfficers(b) == 1)
        return true;
    if (b.m_nWhiteQueens == 0 && b.m_nWhiteRooks == 0 && b.m_nWhiteBishops + b.m_nWhiteKnights == 2)
        return true;
    if ((b.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) == 0 ||
        b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights == 0)
        return false;
    int lowPawns = 0;
    for (int s = 0; s < 24; ++s)
        lowPawns += IsBlackPawnByte(b.m_aBoard[s]) ? 1 : 0;
    // The loop covers the three lowest ranks, so at least three black pawns must stand there.
    return lowPawns > 2;
}

// A missing king counts as 8 away, farther than two squares can be, so every adjacency test fails
// for it.
int Distance(int square, int king) { return king < 0 ? 8 : KingDistance(square, king); }

// The file of the square and its neighbours, below its rank, hold a white king,
// a white pawn or a black pawn.
bool IsThreeFileScanBelowMet(const TChessboard& b, int file, int rank)
{
    // Files off the board are skipped by the inner condition: for file 0 only files 0 and 1 are
    // scanned.
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = 0; r < rank && f >= 0 && f <= 7; ++r) {
            const BYTE man = b.m_aBoard[MakeSquare(f, r)];
            if (man == WHITE_KING || man == WHITE_PAWN || IsBlackPawnByte(man))
                return true;
        }
    return false;
}

// The verdict is stopped in any case; only the flag varies. It is set when no king or pawn of the
// scan stands below the stopping square, and always when that square is on the first rank.
BYTE LoneStopper(const TChessboard& b, int file, int rank, BYTE* outFlag)
{
    if (outFlag != nullptr && !(rank > 0 && IsThreeFileScanBelowMet(b, file, rank)))
        *outFlag = 1;
    return kBlackPawnStopped;
}

BYTE BlockedPath(const TChessboard& b, int file, int rank, bool bFewMen, BYTE* outFlag)
{
    const BYTE blocker = b.m_aBoard[MakeSquare(file, rank)];
    if (outFlag == nullptr || !bFewMen || blocker == WHITE_KING || blocker == WHITE_PAWN)
        return kBlackPawnStopped;
    if (rank > 0 && IsThreeFileScanBelowMet(b, file, rank))
        return kBlackPawnStopped;
    // The flag marks a blocker that White does not cover, and is reached only for a figure in
    // few-men mode with nothing met below.
    if (!b.IsSquareAttackedByWhite(file, rank))
        *outFlag = 1;
    return kBlackPawnStopped;
}

// The pawn on its second rank facing a white man on its promotion square
// while only few white men are left: Black may still win the blocker.
bool CanPawnWinPromotionBlocker(const TChessboard& b, int file, int pawnRank)
{
    const int q = MakeSquare(file, 0), p = MakeSquare(file, pawnRank);
    const int bk = b.BlackKingSquare();
    const bool bBlockerAttacked = (Distance(q, bk) == 1 && !b.IsSquareAttackedByWhite(file, 0)) ||
                                  b.IsSquareAttackedByBlackExceptKing(file, 0);
    const bool bPawnHeld = Distance(p, bk) == 1 || b.IsSquareAttackedByBlackExceptKing(file, pawnRank) ||
                           !b.IsSquareAttackedByWhite(file, pawnRank);
    // Black must attack the blocker, the pawn must be protected or unattacked, and White must not
    // cover the promotion square.
    if (!bBlockerAttacked || !bPawnHeld || b.IsSquareAttackedByWhite(file, 0))
        return false;
    TMove moves[kMaxMovesOntoSquare];
    const BYTE n = GenerateWhiteMovesAttackingSquare(b, file, 0, moves);
    // If another white man could move to guard the square, the blocker is not won. Moves of the
    // blocker itself do not count, and an empty list passes.
    for (BYTE i = 0; i < n; ++i)
        if (moves[i].from != q)
            return false;
    return true;
}

// A black pawn diagonally above the square guards it and may take there.
bool IsGuardedByFreeBlackPawn(const TChessboard& b, int file, int rank)
{
    // The guarding pawn would have to stand one rank higher, which from here is the last rank,
    // where no black pawn can be.
    if (rank >= 6 || b.m_nBlackPawns == 0)
        return false;
    const int target = MakeSquare(file, rank);
    const int king = b.BlackKingSquare();
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7 || !IsBlackPawnByte(b.m_aBoard[MakeSquare(side, rank + 1)]))
            continue;
        const int pawn = MakeSquare(side, rank + 1);
        // A pin matters only if the capture leaves its line. With the king on h7 and the pawn on
        // g6, taking on f5 stays on the diagonal, so the pawn still guards.
        const bool bPinned = king >= 0 && AreAligned(king, pawn) && LineStep(king, pawn) != LineStep(pawn, target) &&
                             b.IsPinnedToBlackKing(side, rank + 1);
        if (!bPinned)
            return true;
    }
    return false;
}

// White to move: White takes or wins the pawn at once (254), cannot tell (255),
// or the pawn runs on (1).
BYTE JudgeWhiteAttackOnPawn(const TChessboard& b, int file, int rank)
{
    const int p = MakeSquare(file, rank);
    const int wk = b.WhiteKingSquare();
    if (Distance(p, wk) <= 1) {
        // The king's own square is emptied for the test, so a black line piece behind him still
        // protects the pawn.
        if (!b.IsSquareAttackedByBlackWithSquareEmptied(file, rank, wk))
            return kBlackPawnTakenAtOnce;
    }
    if (CanWhitePawnCaptureOnSquare(b, file, rank))
        return kBlackPawnTakenAtOnce;
    BYTE attacker[kMaxMarkedAttackEntries] = {};
    // The low six bits of an entry are the attacker's square and bit 64 is its mark; a marked
    // first attacker counts as none.
    if (b.HasWhiteAttackerExceptKingMarkPinned(file, rank, attacker) == 0 || (attacker[0] & 64) != 0)
        return kBlackPawnRuns;
    if (!IsBlackPawnByte(b.m_aBoard[p]) || WhiteOfficers(b) != 1)
        return kBlackPawnTakenAtOnce;
    if (IsGuardedByFreeBlackPawn(b, file, rank))
        return kBlackPawnUnclear;
    return Distance(p, b.BlackKingSquare()) > 1 && CanBlackPawnPromoteWithSquaresVacated(b, attacker[0] & 63, p)
               ? kBlackPawnTakenAtOnce
               : kBlackPawnUnclear;
}

// Black to move: the pawn takes a white man diagonally in front and stands
// unattacked there.
bool CanPawnTakeIntoSafetyUnstopped(const TChessboard& b, int file, int rank)
{
    if (rank == 0)
        return false;
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7 || !IsWhitePiece(b.m_aBoard[MakeSquare(side, rank - 1)]))
            continue;
        // A capture onto the first rank promotes at once and needs no race. Otherwise the race
        // from the new square must not be stopped; an unclear one is good enough. Each call goes
        // one rank down, so the recursion ends.
        if (rank != 1 && SearchBlackPawnRaceWithFlag(b, side, rank - 1, nullptr) == kBlackPawnStopped)
            continue;
        // The pawn has left its old square by then, so a white line through that square counts as
        // an attack.
        if (!b.IsSquareAttackedByWhiteIgnoringSquare(side, rank - 1, MakeSquare(file, rank)))
            return true;
    }
    return false;
}

} // namespace

BYTE SearchBlackPawnRaceWithFlag(const TChessboard& b, int file, int rank, BYTE* outFlag)
{
    if (!OnBoard(file, rank))
        return kBlackPawnStopped;
    BYTE result = kBlackPawnRuns;
    // White's answer is kept rather than returned, because the squares ahead may still turn it
    // into stopped or unclear.
    if (b.IsWhiteToMove())
        result = JudgeWhiteAttackOnPawn(b, file, rank);
    else if (CanPawnTakeIntoSafetyUnstopped(b, file, rank))
        return kBlackPawnRuns;
    const bool bFewMen = IsFewMenMode(b);
    const int wk = b.WhiteKingSquare(), bk = b.BlackKingSquare();
    for (int s = rank - 1; s >= 0; --s) {
        const int q = MakeSquare(file, s);
        const BYTE man = b.m_aBoard[q];
        if (IsWhitePiece(man)) {
            if (s == 0 && rank == 1 && bFewMen && CanPawnWinPromotionBlocker(b, file, rank))
                return kBlackPawnUnclear;
            return BlockedPath(b, file, s, bFewMen, outFlag);
        }
        // Only pawns of Black's own end the walk; other black men on the file are passed over.
        if (IsBlackPawnByte(man))
            return kBlackPawnStopped;
        BYTE attackers[kMaxAttackListEntries];
        const int count = bFewMen ? b.ListUnpinnedWhiteAttackersExceptKing(file, s, attackers)
                                  : (b.FindUnpinnedWhiteAttackerExceptKing(file, s, attackers) ? 1 : 0);
        if (count > 0) {
            if (!bFewMen)
                return kBlackPawnStopped;
            // A square that a black man other than the king covers is merely unclear, however many
            // attackers it has. Without such cover two attackers stop the pawn, and one does so
            // unless the black king is next to the square and the white king is not.
            if (!b.IsSquareAttackedByBlackExceptKing(file, s)) {
                if (count > 1)
                    return kBlackPawnStopped;
                if (Distance(q, bk) > 1 || Distance(q, wk) <= 1)
                    return LoneStopper(b, file, s, outFlag);
            }
            result = kBlackPawnUnclear;
        }
        // Tested after the attackers, so a white king beside an uncovered square also ends a race
        // that was just called unclear.
        if (Distance(q, wk) == 1 && !b.IsSquareAttackedByBlack(file, s))
            return kBlackPawnStopped;
    }
    return result;
}

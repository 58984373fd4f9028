/*
 * Judges whether a black pawn can run down its file to rank 0, and answers related questions about
 * White's few figures, men near a file and pins to the black king. The race search splits by the
 * side to move: with White to move it first asks whether the pawn can be taken, with Black to move
 * whether a capture wins at once. If that does not settle it, the walk tests each square ahead and
 * may lower the result to support or lost. The results 0, 1 and 255 are labels, not a scale, so
 * they must not be compared by size. The board is read as it stands; no move is played on it.
 */
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/pawn_races.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_attack_moves.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/material_activity_checks.h"

namespace {

// A missing king counts as 8, one more than the largest distance on the board, so every nearness
// test fails for it.
int DistanceTo(int square, int king) { return king < 0 ? 8 : KingDistance(square, king); }

// A man on the edge has nothing beyond it on any line through its king but
// the edge line itself: only there can it be pinned.
bool CanEdgeManBePinnedToEdgeKing(const TChessboard& b, int square, int king)
{
    if (!IsEdgeSquare(square))
        return true;
    if (BlackKingEdgeDistance(b) != 0)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    // With the king on a8 a man on a4 can be pinned along the file. With the king on e8 it cannot,
    // although a4 lies on its diagonal, because that line ends at a4.
    return ((f == 0 || f == 7) && f == SquareFile(king)) || ((r == 0 || r == 7) && r == SquareRank(king));
}

bool HasPawnOrWhiteKingNearFile(const TChessboard& b, int file, int rankFrom, int rankTo)
{
    // The file range is cut at the board's edge: file 0 looks at files 0 and 1, file 7 at files 6
    // and 7.
    for (int f = file > 0 ? file - 1 : 0; f <= (file < 7 ? file + 1 : 7); ++f)
        for (int r = rankFrom; r <= rankTo; ++r) {
            const BYTE man = b.m_aBoard[MakeSquare(f, r)];
            if (man == WHITE_KING || man == WHITE_PAWN || IsBlackPawnByte(man))
                return true;
        }
    return false;
}

// The black pawn on `pawn` may take on `target`: it is not pinned, or its
// capture keeps it on the line to its king.
bool MayPawnTakeOn(const TChessboard& b, int pawn, int target)
{
    const int king = b.BlackKingSquare();
    if (king < 0 || !AreAligned(king, pawn))
        return true;
    const int line = LineStep(king, pawn), step = target - pawn;
    // With the king on f6 (45) and the pawn on e5 (36) the line step is -9. Taking on d4 (27) is
    // also -9, so the pawn stays on the line and a pin does not matter.
    if (step == line || step == -line)
        return true;
    // The geometric test comes first and spares the pin search for edge men that cannot be pinned.
    return !CanEdgeManBePinnedToEdgeKing(b, pawn, king) || !b.IsPinnedToBlackKing(SquareFile(pawn), SquareRank(pawn));
}

// White to move and an unpinned white man other than the king attacking the
// pawn: lost (0) or running only with support (255).
BYTE JudgeAttackedPawn(const TChessboard& b, int file, int rank, int attacks, BYTE attacker)
{
    const int p = MakeSquare(file, rank);
    if (!IsBlackPawnByte(b.m_aBoard[p]) || WhiteOfficers(b) != 1)
        return kPawnRaceLost;
    // A black pawn takes towards rank 0, so cover comes from one rank higher: a pawn on d4 is held
    // from c5 or e5. From rank 6 up no pawn can stand behind it.
    if (b.m_nBlackPawns != 0 && rank < 6)
        for (const int side : {file - 1, file + 1})
            if (side >= 0 && side <= 7 && IsBlackPawnByte(b.m_aBoard[MakeSquare(side, rank + 1)]) &&
                MayPawnTakeOn(b, MakeSquare(side, rank + 1), p))
                return kPawnRaceWithSupport;
    // The black king beside the pawn makes up for one attacker, but not for two.
    if (DistanceTo(p, b.BlackKingSquare()) <= 1)
        return attacks <= 1 ? kPawnRaceWithSupport : kPawnRaceLost;
    if (attacks != 1)
        return kPawnRaceLost;
    return CanBlackPawnPromoteWithSquaresVacated(b, attacker & 63, p) ? kPawnRaceLost : kPawnRaceWithSupport;
}

// White to move: 0 when White takes the pawn at once, else the walk's start
// (1, or 255 when the pawn lives only by support). kNoAnswer: the pawn is lost.
constexpr int kNoAnswer = -1;
int JudgeWhiteToMove(const TChessboard& b, int file, int rank)
{
    const int wk = b.WhiteKingSquare();
    if (DistanceTo(MakeSquare(file, rank), wk) <= 1) {
        // The king's own square is read as empty, so a black line piece that sees the pawn through
        // the king counts as cover. Without cover the king takes the pawn.
        if (!b.IsSquareAttackedByBlackWithSquareEmptied(file, rank, wk))
            return kNoAnswer;
    }
    if (CanWhitePawnCaptureOnSquare(b, file, rank))
        return kNoAnswer;
    BYTE attackers[kMaxMarkedAttackEntries] = {};
    const int n = b.HasWhiteAttackerExceptKingMarkPinned(file, rank, attackers);
    bool bFreeAttacker = false;
    // Entries below 64 are unpinned attackers. If all of them are pinned, none can take the pawn
    // and it runs.
    for (int i = 0; i < n; ++i)
        bFreeAttacker = bFreeAttacker || attackers[i] < 64;
    if (!bFreeAttacker)
        return kPawnRaceRuns;
    // The count passed on includes pinned attackers, so one free and one pinned man are judged as
    // two.
    const BYTE answer = JudgeAttackedPawn(b, file, rank, n, attackers[0]);
    // A lost pawn becomes -1, so the caller can tell it from a start value for the walk.
    return answer == kPawnRaceLost ? kNoAnswer : answer;
}

// Black to move: the pawn takes a white man diagonally in front, promoting
// or winning the race from there, onto a square White does not cover.
bool CanPawnTakeIntoSafety(const TChessboard& b, int file, int rank)
{
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7 || rank < 1 || !IsWhitePiece(b.m_aBoard[MakeSquare(side, rank - 1)]))
            continue;
        // From rank 1 the capture itself promotes and needs no race. Otherwise the search calls
        // itself from the capture square, one rank lower each time, so it ends at rank 1 at the
        // latest.
        if (rank != 1 && SearchBlackPawnRace(b, side, rank - 1, 0) == kPawnRaceLost)
            continue;
        // The pawn's old square is left out, because the capture vacates it and may open a white
        // line to the new square.
        if (!b.IsSquareAttackedByWhiteIgnoringSquare(side, rank - 1, MakeSquare(file, rank)))
            return true;
    }
    return false;
}

// The pawn on its second rank with a white man on its promotion square q:
// 255 when Black may win the blocker, else 0.
BYTE JudgeBlockedPromotion(const TChessboard& b, int file, int rank)
{
    const int q = MakeSquare(file, 0), p = MakeSquare(file, rank);
    const int bk = b.BlackKingSquare();
    const bool bKingNextToQ = DistanceTo(q, bk) == 1;
    const bool bQAttacked = b.IsSquareAttackedByWhite(file, 0);
    // The black king counts as an attacker of the blocker only when White does not cover that
    // square; otherwise another black man must attack it.
    if (!(bKingNextToQ && !bQAttacked) && !b.IsSquareAttackedByBlackExceptKing(file, 0))
        return kPawnRaceLost;
    // The pawn must also survive: its king stands next to it, another man covers it, or White does
    // not attack it.
    if (DistanceTo(p, bk) != 1 && !b.IsSquareAttackedByBlackExceptKing(file, rank) &&
        b.IsSquareAttackedByWhite(file, rank))
        return kPawnRaceLost;
    if (bQAttacked)
        return kPawnRaceLost;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateWhiteMovesAttackingSquare(b, file, 0, moves);
    // Any white move that would bring cover to the promotion square refutes, except moves of the
    // blocker itself, which leave that square.
    for (BYTE i = 0; i < n; ++i)
        if (moves[i].from != q)
            return kPawnRaceLost;
    return kPawnRaceWithSupport;
}

// The pawn's way down its file, with the result it starts from.
BYTE WalkPawnPath(const TChessboard& b, int file, int rank, BYTE result)
{
    // With few white figures attacked squares are weighed against Black's support; otherwise one
    // free attacker on the way ends the race.
    const bool bFew = PassesFewWhiteFiguresTest(b);
    const int wk = b.WhiteKingSquare(), bk = b.BlackKingSquare();
    for (int r = rank - 1; r >= 0; --r) {
        const int s = MakeSquare(file, r);
        const BYTE man = b.m_aBoard[s];
        if (IsWhitePiece(man))
            return r == 0 && rank == 1 && bFew ? JudgeBlockedPromotion(b, file, rank) : kPawnRaceLost;
        if (IsBlackPawnByte(man))
            return kPawnRaceLost;
        BYTE attackers[kMaxAttackListEntries];
        const int a = bFew ? b.ListUnpinnedWhiteAttackersExceptKing(file, r, attackers)
                           : (b.FindUnpinnedWhiteAttackerExceptKing(file, r, attackers) ? 1 : 0);
        if (a != 0) {
            if (!bFew)
                return kPawnRaceLost;
            // An attacked square is still passable when a black man other than the king covers it.
            // The black king alone is enough only against a single attacker and with the white
            // king more than one step away.
            if (!b.IsSquareAttackedByBlackExceptKing(file, r) &&
                (DistanceTo(s, bk) > 1 || a != 1 || DistanceTo(s, wk) <= 1))
                return kPawnRaceLost;
            // Once support was needed the result stays so: no later square turns it back to
            // running freely.
            result = kPawnRaceWithSupport;
        }
        // The attackers above leave out the white king, so its control of a square is tested here,
        // where any black cover, the king's included, keeps it off.
        if (DistanceTo(s, wk) == 1 && !b.IsSquareAttackedByBlack(file, r))
            return kPawnRaceLost;
    }
    return result;
}

} // namespace

bool HasFewWhiteFigures(const TChessboard& position)
{
    const int figures = WhiteOfficers(position);
    // A single figure of any kind passes. Two pass only without queen and rook: bishop and knight
    // do, rook and knight do not.
    return figures == 1 || (figures == 2 && position.m_nWhiteQueens + position.m_nWhiteRooks == 0);
}

bool HoldsEdgeWithLowBlackPawns(const TChessboard& position)
{
    return (position.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) != 0 &&
           position.m_nBlackQueens + position.m_nBlackRooks + position.m_nBlackBishops + position.m_nBlackKnights != 0 &&
           CountAdvancedBlackPawns(position, true) >= 3;
}

bool PassesFewWhiteFiguresTest(const TChessboard& position)
{
    return HasFewWhiteFigures(position) || HoldsEdgeWithLowBlackPawns(position);
}

bool HasPawnOrWhiteKingNearFileAbove(const TChessboard& position, int file, int rank)
{
    // The search ends at rank 6, the highest a pawn can stand on, so a white king on rank 7 is not
    // seen. A rank of 6 or more leaves nothing to search and gives false.
    return rank + 1 <= 6 && HasPawnOrWhiteKingNearFile(position, file, rank + 1, 6);
}

bool HasPawnOrWhiteKingNearFileBelow(const TChessboard& position, int file, int rankCount)
{
    // The last argument is a number of ranks, not a rank: 3 searches ranks 0 to 2, and 0 gives
    // false.
    return rankCount > 0 && HasPawnOrWhiteKingNearFile(position, file, 0, rankCount - 1);
}

int CountListedSquaresNearBlackKing(const TChessboard& position, const TSquareList24& squares)
{
    const int king = position.BlackKingSquare();
    int count = 0;
    for (const BYTE s : squares)
        count += s <= 16 && s >= 8 && DistanceTo(s - 8, king) <= 2 ? 1 : 0;
    return count;
}

bool IsSquareAttackedByBlackExceptKingWithSquareEmptied(const TChessboard& position, int file, int rank,
                                                       int emptied)
{
    return position.IsSquareAttackedByBlackExceptKingWithSquareEmptied(file, rank, emptied);
}

BYTE SearchBlackPawnRace(const TChessboard& position, int file, int rank, BYTE)
{
    if (!OnBoard(file, rank))
        return kPawnRaceLost;
    if (position.IsWhiteToMove()) {
        const int start = JudgeWhiteToMove(position, file, rank);
        // A pawn that White takes at once never reaches the walk; otherwise the start value
        // becomes the walk's result unless a square lowers it.
        return start == kNoAnswer ? kPawnRaceLost : WalkPawnPath(position, file, rank, static_cast<BYTE>(start));
    }
    // A good capture settles the race before the file ahead is looked at, so a blocked file does
    // not matter then.
    if (CanPawnTakeIntoSafety(position, file, rank))
        return kPawnRaceRuns;
    return WalkPawnPath(position, file, rank, kPawnRaceRuns);
}

bool IsPawnStepPinnedToBlackKing(const TChessboard& position, int square)
{
    const int king = position.BlackKingSquare();
    // A pin along the king's own file does not hinder a step down that file, so it is answered
    // false without the pin search.
    if (king < 0 || !AreAligned(square, king) || SquareFile(square) == SquareFile(king) ||
        !CanEdgeManBePinnedToEdgeKing(position, square, king))
        return false;
    return position.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}

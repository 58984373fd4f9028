// White promotions that Black cannot win back at once.
#include "engine/ordering/white_answers/held_promotion_predicates.h"

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/shared/ordering_captures.h"

namespace ordering {
namespace {

using predicatesteps::TLiftedMan;

constexpr int kSeventhRankFirst = 48;
constexpr int kSeventhRankEnd = 56;
constexpr int kEighthRankFirst = 56;

// What one promotion square gives the pawn.
enum class TTargetVerdict {
    Holds,   // the promotion holds whatever its pin
    PinTest, // Black cannot take there: the promotion holds when it is legal
    Skip,    // no good: try the next square
};

struct TTargets {
    int squares[3] = {};
    bool bCapture[3] = {}; // a diagonal capture that a second pawn may back up
    int count = 0;

    void Add(int square, bool bIsCapture)
    {
        squares[count] = square;
        bCapture[count] = bIsCapture;
        ++count;
    }
};

// The promotion squares in the order they are tried: out of check only the
// capture of a checker standing on the eighth rank; else the straight square
// when empty, then the captures of black men to the left and to the right
// (never of the black king, whose square is no promotion square).
TTargets ChooseTargets(const TChessboard& b, int p)
{
    TTargets targets;
    const int f = SquareFile(p);
    const int checker = b.m_chWhiteKingChecker;
    if (checker != NO_CHECKER) {
        const bool bTakesChecker = checker >= kEighthRankFirst && checker < 64 &&
                                   ((f > 0 && checker == p + 7) || (f < 7 && checker == p + 9));
        if (bTakesChecker)
            targets.Add(checker, false);
        return targets;
    }
    // Any black man but the king: a king is never taken, so its square promotes nothing.
    // (Asked on the position before Black's reply, the black king may stand there in
    // check from the pawn; a reply position, White to move, never has it there.)
    auto isTakeable = [&](int s) { return IsBlackPiece(b.m_aBoard[s]) && b.m_aBoard[s] != BLACK_KING; };
    if (b.m_aBoard[p + 8] == PIECE_EMPTY)
        targets.Add(p + 8, false);
    if (f > 0 && isTakeable(p + 7))
        targets.Add(p + 7, true);
    if (f < 7 && isTakeable(p + 9))
        targets.Add(p + 9, true);
    return targets;
}

// A queen on s would see the black king over empty squares (the lifted pawn's
// square reads as empty).
bool SeesBlackKing(const TChessboard& b, int s, int p)
{
    const int k = b.BlackKingSquare();
    return k >= 0 && AreAligned(s, k) && IsPathClear(b.m_aBoard, s, k, p);
}

// Black takes a new piece on s, but a second white pawn covers s and, lifted,
// leaves Black at most one attacker there: the taker is lost again.
bool DoesSecondPawnWinTheTakerBack(TChessboard& b, int p, int s)
{
    if (!CanWhitePawnCaptureOnSquare(b, SquareFile(s), SquareRank(s)))
        return false;
    const int second = s == p + 7 ? p - 2 : p + 2;
    if (SquareRank(second) != SquareRank(p) || b.m_aBoard[second] != WHITE_PAWN)
        return false;
    TLiftedMan support(b, second);
    BYTE attackers[kMaxAttackListEntries];
    return b.ListUnpinnedBlackAttackersWithXRays(SquareFile(s), SquareRank(s), attackers) <= 1;
}

template <bool bChecking>
TTargetVerdict JudgeTarget(TChessboard& b, int p, int s, bool bCapture)
{
    TLiftedMan pawn(b, p);
    if (bChecking && !SeesBlackKing(b, s, p))
        return TTargetVerdict::Skip;
    if (!CanBlackTakeAtOnce(b, s))
        return TTargetVerdict::PinTest;
    if (bChecking || !bCapture)
        return TTargetVerdict::Skip;
    return DoesSecondPawnWinTheTakerBack(b, p, s) ? TTargetVerdict::Holds : TTargetVerdict::Skip;
}

template <bool bChecking>
bool CanPromoteAndHold(TChessboard& b, int p)
{
    const TTargets targets = ChooseTargets(b, p);
    for (int i = 0; i < targets.count; ++i) {
        const int s = targets.squares[i];
        switch (JudgeTarget<bChecking>(b, p, s, targets.bCapture[i])) {
        case TTargetVerdict::Holds: return true;
        case TTargetVerdict::PinTest:
            if (PassesWhitePinRule(b, p, s))
                return true;
            break;
        case TTargetVerdict::Skip: break;
        }
    }
    return false;
}

template <bool bChecking>
bool HasHeldPromotion(TChessboard& b)
{
    for (int p = kSeventhRankFirst; p < kSeventhRankEnd; ++p)
        if (b.m_aBoard[p] == WHITE_PAWN && CanPromoteAndHold<bChecking>(b, p))
            return true;
    return false;
}

} // namespace

bool CanWhitePawnPromoteAndHold(TChessboard& position, int pawn) { return CanPromoteAndHold<false>(position, pawn); }

bool HasWhiteHeldPromotion(TChessboard& position) { return HasHeldPromotion<false>(position); }

bool HasWhiteHeldCheckingPromotion(TChessboard& position) { return HasHeldPromotion<true>(position); }

} // namespace ordering

// The walking-pawn tests of the Sea snake white node.
#include "engine/heuristics/sea_snake/walking_pawn_checks.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

constexpr int kSeventhRank = 6;
constexpr int kLastRank = 7;
constexpr int kLastFile = 7;
constexpr signed char kIllegalKey = 127;

BYTE At(const TChessboard& b, int file, int rank) { return b.m_aBoard[MakeSquare(file, rank)]; }
bool IsWhitePawnOn(const TChessboard& b, int file, int rank)
{
    return OnBoard(file, rank) && At(b, file, rank) == WHITE_PAWN;
}
bool IsEmptyOrWhiteKing(BYTE man) { return man == PIECE_EMPTY || man == WHITE_KING; }

// A pawn on (file, rank) of the given colour that its pins let take on target.
template <bool White>
bool IsPawnFreeToCaptureOnto(const TChessboard& b, int file, int rank, int target)
{
    if (White ? !IsWhitePawnOn(b, file, rank) : !HoldsBlackPawn(b, file, rank))
        return false;
    return !attackscan::IsPinnedOffLine<White>(b, MakeSquare(file, rank), target);
}

// A black pawn on file between the ranks (inclusive) other than on skipRank.
bool HasBlackPawnOnFileBetween(const TChessboard& b, int file, int fromRank, int toRank, int skipRank = -1)
{
    if (file < 0 || file > kLastFile)
        return false;
    for (int r = fromRank; r <= toRank; ++r)
        if (r != skipRank && IsBlackPawnByte(At(b, file, r)))
            return true;
    return false;
}

bool HasWhitePawnOnFile(const TChessboard& b, int file, int fromRank, int toRank)
{
    if (file < 0 || file > kLastFile)
        return false;
    for (int r = fromRank; r <= toRank; ++r)
        if (At(b, file, r) == WHITE_PAWN)
            return true;
    return false;
}

TSearchContext& Context(const TChessboard& b) { return *b.m_pSearchContext; }

// --- AddPawnToWalkingSet steps ---

// Up the pawn's own file: a black pawn ahead keeps it out of the set.
bool IsBlockedByBlackPawnAhead(const TChessboard& b, int file, int rank)
{
    for (int r = rank + 1; r <= kSeventhRank; ++r) {
        const BYTE man = At(b, file, r);
        if (IsBlackPawnByte(man))
            return true;
        if (!IsEmptyOrWhiteKing(man))
            return false;
    }
    return false;
}

// A black pawn on (file, pawnRank) that can still come down to meet the
// walker: its file below it is clear and no white pawn beside can take it.
bool CanFarBlackPawnMeetWalker(const TChessboard& b, int file, int pawnRank)
{
    for (int r = pawnRank - 1; r >= 0; --r)
        if (!IsEmptyOrWhiteKing(At(b, file, r)))
            return false;
    for (const int side : {file - 1, file + 1})
        if (HasWhitePawnOnFile(b, side, 1, pawnRank - 2))
            return false;
    return true;
}

// On the file on the far side of the walker from Black's last move.
bool IsMetFromFarSide(const TChessboard& b, int file, int rank)
{
    const int far = 2 * file - SquareFile(b.m_LastMove.to);
    if (far < 0 || far > kLastFile)
        return false;
    for (int r = rank + 2; r <= kSeventhRank; ++r) {
        const BYTE man = At(b, far, r);
        if (IsBlackPawnByte(man))
            return CanFarBlackPawnMeetWalker(b, far, r);
        if (!IsEmptyOrWhiteKing(man))
            return false;
    }
    return false;
}

// --- ClassifyWalkingPawnCapture steps ---

// The file of the black pawn that could retake on the target, 255 none.
int RetakingFile(const TChessboard& b, int tx, int ty)
{
    if (ty >= kSeventhRank || b.m_nBlackPawns == 0)
        return NO_SQUARE;
    const int target = MakeSquare(tx, ty);
    if (tx > 0 && IsPawnFreeToCaptureOnto<false>(b, tx - 1, ty + 1, target))
        return tx;
    if (tx < kLastFile && IsPawnFreeToCaptureOnto<false>(b, tx + 1, ty + 1, target))
        return tx;
    return NO_SQUARE;
}

// A capture by a pawn with a black pawn straight ahead: refused only when the
// white pawns behind it back it up one at a time from the retaking file.
BYTE ClassifyCaptureBesideBlockedPawn(const TChessboard& b, int x, int y, int tx, int ty)
{
    const int c = RetakingFile(b, tx, ty);
    bool bCounted = false;
    for (int r = y; r >= 1; --r) {
        if (r < y && At(b, x, r) == WHITE_PAWN)
            return kWalkingCaptureFlagged;
        const BYTE g = FindWhitePawnCapturerOfSquare(b, x, r);
        if (g == 64)
            return kWalkingCaptureFlagged;
        if (g == NO_SQUARE)
            continue;
        if (c == NO_SQUARE || SquareFile(g) != c || bCounted)
            return kWalkingCaptureFlagged;
        bCounted = true;
    }
    return kWalkingCaptureRefused;
}

BYTE ClassifyCaptureWithOpenFront(const TChessboard& b, int x, int y, int tx, int ty)
{
    if (ty >= kSeventhRank || b.m_nBlackPawns == 0)
        return kWalkingCaptureAccepted;
    const int target = MakeSquare(tx, ty);
    const bool bLeftFree = tx > 0 && IsPawnFreeToCaptureOnto<false>(b, tx - 1, ty + 1, target);
    if (!bLeftFree && !(tx < kLastFile && IsPawnFreeToCaptureOnto<false>(b, tx + 1, ty + 1, target)))
        return kWalkingCaptureAccepted;
    const TSquareList24& refused = Context(b).m_seaSnakeState.SeaSnakeRefusedPawnTargets();
    const bool bLeftPawn = tx > 0 && HoldsBlackPawn(b, tx - 1, ty + 1);
    const bool bRightPawn = tx < kLastFile && HoldsBlackPawn(b, tx + 1, ty + 1);
    if ((bLeftPawn && refused.Contains(static_cast<BYTE>(MakeSquare(tx - 1, ty + 1)))) ||
        (bRightPawn && refused.Contains(static_cast<BYTE>(MakeSquare(tx + 1, ty + 1)))))
        return kWalkingCaptureRefused;
    if (HasWhitePawnOnFile(b, x, 1, y - 1))
        return kWalkingCaptureFlagged;
    if (bLeftPawn && HasBlackPawnOnFileBetween(b, tx - 1, 1, kSeventhRank, ty + 1))
        return kWalkingCaptureRefused;
    if (tx == kLastFile)
        return kWalkingCaptureFlagged;
    if (bRightPawn && HasBlackPawnOnFileBetween(b, tx + 1, 1, kSeventhRank, ty + 1))
        return kWalkingCaptureRefused;
    return kWalkingCaptureFlagged;
}

// --- IsPawnCaptureRefusedByPendulumCheck steps ---

// The squares from which the pendulum man checks the white king after one of
// its moves in the position (its moves tried in order until one is cut short).
TSquareList24 CollectPendulumCheckSquares(const TChessboard& after, int pendulumSquare)
{
    TSquareList24 checks;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = after.GenerateBlackPieceMoves(pendulumSquare, moves);
    // Up to the first move that make-move cuts off.
    ForEachBlackReply(after, moves, n, [&checks](TChessboard& trial, TMove& move) {
        if (trial.m_chWhiteKingChecker != NO_CHECKER)
            checks.AddUnique(move.to);
        return true;
    });
    return checks;
}

// --- CollectWalkingPawnPushes steps ---

// A square in front of the pawn next to the black king that White covers only
// once keeps the pawn where it is.
bool IsGuardingSquareNextToBlackKing(const TChessboard& b, int file, int rank)
{
    const int bk = b.BlackKingSquare();
    if (!OnBoard(file, rank) || bk < 0 || KingDistance(MakeSquare(file, rank), bk) != 1)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    return b.ListWhiteAttackersOfSquareWithPins(file, rank, attackers) < 2;
}

// Whether some unpinned black man other than the king, not an ignored
// attacker, attacks the square; with bFiguresOnly pawns do not count.
bool IsAttackedByCountedBlackMan(const TChessboard& b, int file, int rank, bool bFiguresOnly)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedBlackAttackersExceptKing(file, rank, attackers);
    const TSquareList65& ignored = Context(b).m_seaSnakeState.SeaSnakeIgnoredAttackers();
    for (BYTE i = 0; i < n; ++i) {
        const BYTE s = attackers[i];
        if (ignored.Contains(s))
            continue;
        if (bFiguresOnly && IsBlackPawnByte(b.m_aBoard[s]))
            continue;
        return true;
    }
    return false;
}

// A black pawn two ranks up beside the file could take the pushed pawn in
// passing: the push needs a white pawn behind it on that side and no black
// attacker of the push square.
bool IsPushAllowedBesideBlackPawns(const TChessboard& b, int x, int y)
{
    if (y >= kSeventhRank)
        return true;
    for (const int side : {x - 1, x + 1}) {
        if (!HoldsBlackPawn(b, side, y + 2))
            continue;
        if (!CanWhitePawnCaptureOnSquare(b, x, y + 1) || !HasWhitePawnOnFile(b, side, 0, y + 1) ||
            IsAttackedByCountedBlackMan(b, x, y + 1, false))
            return false;
    }
    return true;
}

bool IsPinnedOffKingFile(const TChessboard& b, int x, int y)
{
    const int wk = b.WhiteKingSquare();
    const int s = MakeSquare(x, y);
    return wk >= 0 && AreAligned(s, wk) && SquareFile(wk) != x && b.IsPinnedToWhiteKing(x, y);
}

// A root walking pawn that stands in the way of a black figure: lifted, the
// figure would attack its push square.
bool DoesPawnShieldPushSquare(const TChessboard& b, int x, int y)
{
    TChessboard lifted = b;
    lifted.PutPiece(MakeSquare(x, y), PIECE_EMPTY);
    return IsAttackedByCountedBlackMan(lifted, x, y + 1, true);
}

struct TPushCall {
    const TChessboard& board;
    BYTE pendulumSquare;
    const signed char* fieldSet;
    BYTE pendulumField1;
    TMove* out;
    BYTE count = 0;

    void Append(int from, int to, BYTE flags) { out[count++] = TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), flags, 0}; }
    bool IsRefusedByCheck(int x, int y, int tx, int ty, BYTE& bCheck) const
    {
        return IsPawnCaptureRefusedByPendulumCheck(board, x, y, tx, ty, pendulumSquare, bCheck, fieldSet,
                                                   pendulumField1);
    }
};

// The single push; true when it was a promotion (the pawn is then done).
bool AddSinglePush(TPushCall& call, int x, int y)
{
    const TChessboard& b = call.board;
    if (At(b, x, y + 1) != PIECE_EMPTY || !IsPushAllowedBesideBlackPawns(b, x, y) || IsPinnedOffKingFile(b, x, y) ||
        Context(b).m_seaSnakeState.SeaSnakeForbiddenPushSquares().Contains(static_cast<BYTE>(MakeSquare(x, y + 1))))
        return false;
    BYTE bCheck = 0;
    if (call.IsRefusedByCheck(x, y, x, y + 1, bCheck))
        return false;
    if (Context(b).m_seaSnakeState.SeaSnakePawnRoots().Contains(static_cast<BYTE>(MakeSquare(x, y))) &&
        DoesPawnShieldPushSquare(b, x, y))
        return false;
    const BYTE first = call.count;
    const int from = MakeSquare(x, y), to = MakeSquare(x, y + 1);
    const bool bPromotion = y == kSeventhRank;
    if (bPromotion) {
        for (const BYTE flags : {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT})
            call.Append(from, to, flags);
    } else {
        call.Append(from, to, 0);
    }
    if (first > 0 && bCheck == 0) {
        const TMove push = call.out[first];
        call.out[first] = call.out[0];
        call.out[0] = push;
    }
    return bPromotion;
}

void AddDoubleStep(TPushCall& call, int x, int y)
{
    const TChessboard& b = call.board;
    constexpr int kSecondRank = 1, kThirdRank = 2, kFourthRank = 3, kFifthRank = 4;
    if (y != kSecondRank || At(b, x, kThirdRank) != PIECE_EMPTY || At(b, x, kFourthRank) != PIECE_EMPTY)
        return;
    if (Context(b).m_seaSnakeState.SeaSnakeForbiddenPushSquares().Contains(static_cast<BYTE>(MakeSquare(x, kFourthRank))))
        return;
    for (const int side : {x - 1, x + 1})
        if (HoldsBlackPawn(b, side, kFourthRank) || HoldsBlackPawn(b, side, kFifthRank))
            return;
    if (attackscan::IsPinnedOffLine<true>(b, MakeSquare(x, y), MakeSquare(x, kFourthRank)))
        return;
    BYTE bCheck = 0;
    if (!call.IsRefusedByCheck(x, y, x, kFourthRank, bCheck))
        call.Append(MakeSquare(x, y), MakeSquare(x, kFourthRank), 0);
}

// --- OrderWhitePawnCaptures steps ---

signed char PawnCaptureKey(const TChessboard& before, const TChessboard& after, const TMove& move)
{
    const int of = SquareFile(move.from);
    const int df = SquareFile(move.to), dr = SquareRank(move.to);
    if (before.m_aBoard[move.from] != WHITE_PAWN || of == df)
        return 0;
    const bool bRisk = dr < kSeventhRank && after.m_nBlackPawns > 0 &&
                       (IsPawnFreeToCaptureOnto<false>(after, df - 1, dr + 1, move.to) ||
                        IsPawnFreeToCaptureOnto<false>(after, df + 1, dr + 1, move.to));
    const int far = 2 * of - df;
    if (!HasBlackPawnOnFileBetween(after, of, 1, kSeventhRank) && !HasBlackPawnOnFileBetween(after, far, 1, kSeventhRank))
        return bRisk ? -5 : -15;
    return bRisk ? 0 : -10;
}

} // namespace

void AddPawnToWalkingSet(const TChessboard& board, TSquareList24& walkingPawns, int file, int rank)
{
    const BYTE square = static_cast<BYTE>(MakeSquare(file, rank));
    if (Context(board).m_seaSnakeState.SeaSnakeKeptWhiteMen().Contains(square))
        return;
    if (IsBlockedByBlackPawnAhead(board, file, rank) || IsMetFromFarSide(board, file, rank))
        return;
    walkingPawns.AddUnique(square);
}

BYTE ClassifyWalkingPawnCapture(const TChessboard& board, int file, int rank, int targetFile, int targetRank)
{
    if (HoldsBlackPawn(board, file, targetRank))
        return ClassifyCaptureBesideBlockedPawn(board, file, rank, targetFile, targetRank);
    return ClassifyCaptureWithOpenFront(board, file, rank, targetFile, targetRank);
}

bool IsPawnCaptureRefusedByPendulumCheck(const TChessboard& board, int file, int rank, int targetFile, int targetRank,
                                         BYTE pendulumSquare, BYTE& bCheckFound, const signed char* fieldSet,
                                         BYTE pendulumField1)
{
    bCheckFound = 0;
    if (pendulumSquare >= 64)
        return false;
    TChessboard* after = PrepareChildSlot(board);
    TMove move{static_cast<BYTE>(MakeSquare(file, rank)), static_cast<BYTE>(MakeSquare(targetFile, targetRank)),
               static_cast<BYTE>(targetRank == kLastRank ? TYPE_QUEEN : 0), 0};
    if (!MakeWhiteMove(*after, move))
        return false;
    const BYTE pendulumMan = after->m_aBoard[pendulumSquare];
    if (!IsBlackPiece(pendulumMan))
        return false;
    const int wk = after->WhiteKingSquare();
    if (pendulumMan == BLACK_BISHOP &&
        (SquareFile(wk) + SquareRank(wk)) % 2 != (SquareFile(pendulumSquare) + SquareRank(pendulumSquare)) % 2)
        return false;
    const TSquareList24 checks = CollectPendulumCheckSquares(*after, pendulumSquare);
    for (const BYTE g : checks) {
        if (g == pendulumField1)
            continue;
        if (fieldSet != nullptr && fieldSet[g] != 0 && KingDistance(g, wk) < 2)
            continue;
        bCheckFound = 1;
        Context(board).m_seaSnakeState.MarkSeaSnakeFigureCheck();
        if (std::abs(SquareFile(g) - file) == 1 && SquareRank(g) == rank + 1)
            return true;
    }
    return false;
}

BYTE CollectWalkingPawnPushes(const TChessboard& board, const TSquareList24& walkingPawns, BYTE pendulumSquare,
                              TMove* out, const signed char* fieldSet, BYTE pendulumField1)
{
    TPushCall call{board, pendulumSquare, fieldSet, pendulumField1, out};
    for (const BYTE square : walkingPawns) {
        const int x = SquareFile(square), y = SquareRank(square);
        if (IsGuardingSquareNextToBlackKing(board, x - 1, y + 1) || IsGuardingSquareNextToBlackKing(board, x + 1, y + 1))
            continue;
        if (AddSinglePush(call, x, y))
            continue;
        AddDoubleStep(call, x, y);
    }
    return call.count;
}

void OrderWhitePawnCaptures(const TChessboard& board, TMove* moves, BYTE count)
{
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        moves[i].key = MakeWhiteMove(*after, move) ? PawnCaptureKey(board, *after, moves[i]) : kIllegalKey;
    }
    std::qsort(moves, count, sizeof(TMove), CompareMoveOrderKeySigned);
}

BYTE FindWhitePawnCapturerOfSquare(const TChessboard& board, int file, int rank)
{
    if (rank < 2 || board.m_nWhitePawns == 0)
        return NO_SQUARE;
    const int target = MakeSquare(file, rank);
    BYTE left = NO_SQUARE;
    if (file > 0 && IsPawnFreeToCaptureOnto<true>(board, file - 1, rank - 1, target))
        left = static_cast<BYTE>(MakeSquare(file - 1, rank - 1));
    if (file == kLastFile)
        return left;
    if (IsPawnFreeToCaptureOnto<true>(board, file + 1, rank - 1, target))
        return left != NO_SQUARE ? BYTE{64} : static_cast<BYTE>(MakeSquare(file + 1, rank - 1));
    return left;
}

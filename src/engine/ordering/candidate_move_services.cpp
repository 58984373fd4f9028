// Services of the per-move evaluators and the candidate-move preparation.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/attacks.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/search_context.h"

// STAND-IN until the candidate-move preparation's services are built: answers
// that the man does not bear on the king field, so the bishop diagonals stay open.
bool TChessboard::DoesWhitePieceBearOnKingField(int, int) const
{
    return false;
}

// STAND-IN until the per-move evaluators' services are built: every legal black
// reply (none: true only when mated) leaves White the win of the rook one level shallower.
bool TChessboard::DoAllBlackRepliesLeadToGoal(WORD depth)
{
    if (m_pSearchContext == nullptr || depth < 2)
        return false;
    TMove moves[kMaxMoves];
    BYTE n = 0;
    if (m_chBlackKingChecker != NO_CHECKER)
        n = GenerateBlackMovesOutOfCheck(moves);
    else
        for (int s = 0; s < 64 && n + kMaxMovesPerMan <= kMaxMoves; ++s)
            if (IsBlackPiece(m_aBoard[s]))
                n = static_cast<BYTE>(n + GenerateBlackPieceMoves(s, moves + n));
    n = FilterLegalBlackMoves(moves, n);
    if (n == 0)
        return m_chBlackKingChecker != NO_CHECKER;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (after->MakeBlackMoveNoCutoff(move, true) == 0)
            continue;
        if (!after->CanQueenWinBlackRook(static_cast<WORD>(depth - 1)))
            return false;
    }
    return true;
}

// STAND-IN until the check ordering of White's moves is built: keeps the given
// order and count (the make-move skips the illegal ones).
BYTE TChessboard::OrderWhiteMovesByCheck(TMove*, BYTE count)
{
    return count;
}

// STAND-IN until the pawn-race services are built: no black pawn is counted as
// running on the white pawn's file.
bool TChessboard::HasRunningBlackPawnOnPawnFile(int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no white figure is counted as stopping the pawn.
bool TChessboard::CanWhiteFigureStopPawn(int)
{
    return false;
}

// ---- Services the evaluation pass of the white-move pre-evaluation asks ----

int TChessboard::CountWhiteAttacksOnBlackKingField() const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return 0;
    int sum = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        sum += ListUnpinnedWhiteAttackersWithXRays(f, r, attackers);
        return false;
    });
    return sum;
}

bool TChessboard::HasWhitePawnReadyNearBlackKing() const
{
    const int king = BlackKingSquare();
    if (king < 0)
        return false;
    for (int f = SquareFile(king) - 1; f <= SquareFile(king) + 1; ++f)
        if (f >= 0 && f < 8 && m_aBoard[MakeSquare(f, 6)] == WHITE_PAWN && m_aBoard[MakeSquare(f, 7)] == PIECE_EMPTY)
            return true;
    return false;
}

int TChessboard::CountBlackFiguresNearBlackKing() const
{
    const int king = BlackKingSquare();
    int n = 0;
    for (int s = 0; s < 64 && king >= 0; ++s) {
        const BYTE man = m_aBoard[s];
        if (IsBlackPiece(man) && PieceType(man) != TYPE_PAWN && PieceType(man) != TYPE_KING && KingDistance(s, king) <= 2)
            ++n;
    }
    return n;
}

bool TChessboard::IsPieceStillActiveAfterReply(int square, const TMove& reply)
{
    if (m_pSearchContext == nullptr)
        return false;
    TChessboard* next = PrepareChildSlot(*this);
    TMove move = reply;
    if (next->MakeBlackMoveNoCutoff(move, true) == 0)
        return false;
    return IsWhitePiece(next->m_aBoard[square]) && next->HasWhiteFigureDirectionalMove(square);
}

// STAND-IN until the squares' guards are told apart: every square Black
// attacks counts as guarded, undefended black pawns included.
int TChessboard::CountUnguardedSquaresOnRay(int file, int rank, int fileStep, int rankStep) const
{
    int n = 0;
    for (int f = file, r = rank; OnBoard(f, r); f += fileStep, r += rankStep) {
        n += IsSquareAttackedByBlack(f, r) ? 0 : 1;
        if (fileStep == 0 && rankStep == 0)
            break;
    }
    return n;
}

// STAND-IN until the per-move evaluators' services are built: no king move
// uncovers a safe check.
bool TChessboard::HasSafeDiscoveredCheckByKingMove(BYTE, BYTE)
{
    return false;
}

// STAND-IN until the per-move evaluators' services are built: no black figure is winnable.
bool TChessboard::HasWinnableBlackPiece(BYTE, BYTE)
{
    return false;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD TChessboard::FindRecordedSquareWinA(TMove&, int)
{
    return 0;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD TChessboard::FindRecordedSquareWinB(TMove&, int)
{
    return 0;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD TChessboard::FindRecordedSquareWinC(TMove&, int)
{
    return 0;
}

// STAND-IN until the evaluators' forcing-move search is built: the reply is
// taken to allow the mate, which leaves the single-defence rule alone.
bool TChessboard::DoesReplyAllowForcedMate(const TMove&)
{
    return true;
}

// STAND-IN until the per-move evaluators' services are built: a safe
// checking capture is taken to exist, which leaves the score alone.
bool TChessboard::HasSafeCheckingCapture(int, BYTE)
{
    return true;
}

// STAND-IN until the per-move evaluators' services are built: nothing at risk.
BYTE TChessboard::GetWhiteMaterialAtRisk()
{
    return 0;
}

// STAND-IN until the white king's route steps are built: the route over the
// squares no black man but the king attacks (the twin without the exception
// for squares Black could only take by giving up a promotion square).
BYTE TChessboard::GetWhiteKingStepTowardsBlackKing()
{
    return GetWhiteKingRouteStepToBlackKing();
}

bool TChessboard::IsSquareNextWhiteKingStepWhenCleared(int square)
{
    if (m_aBoard[square] == PIECE_EMPTY)
        return GetWhiteKingStepTowardsBlackKing() == square;
    const TPieceLiftGuard lift(*this, square);
    return GetWhiteKingStepTowardsBlackKing() == square;
}

bool TChessboard::FindPieceMoveOpeningWhiteKingRoute(int square, TMove& out)
{
    if (m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (child->MakeWhiteMove(move) && child->GetWhiteKingStepTowardsBlackKing() < 128) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

BYTE TChessboard::FindSquareNotAttackedByBlackBetween(int a, int b) const
{
    const auto range = [](int x, int y, int& low, int& high) {
        low = x < y ? x : y;
        high = x < y ? y : x;
        if (x == y) {
            low = low > 0 ? low - 1 : 0;
            high = high < 7 ? high + 1 : 7;
        }
    };
    int f0, f1, r0, r1;
    range(SquareFile(a), SquareFile(b), f0, f1);
    range(SquareRank(a), SquareRank(b), r0, r1);
    for (int f = f0; f <= f1; ++f)
        for (int r = r0; r <= r1; ++r) {
            const int s = MakeSquare(f, r);
            if (s != a && s != b && !IsSquareAttackedByBlack(f, r))
                return static_cast<BYTE>(s);
        }
    return NO_SQUARE;
}

bool TChessboard::HasSafeCaptureOfBlackPieceWithThreat()
{
    if (m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(*this, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int d = moves[i].to;
        const BYTE victim = m_aBoard[d];
        if (!IsBlackPiece(victim) || PieceType(victim) == TYPE_KING || PieceType(victim) == TYPE_PAWN)
            continue;
        TChessboard* after = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (!after->MakeWhiteMove(move))
            continue;
        const int checker = after->m_chBlackKingChecker;
        const int k = after->BlackKingSquare();
        const bool bNextToKing = k >= 0 && KingDistance(k, d) <= 1;
        const int df = SquareFile(d), dr = SquareRank(d);
        if (checker == NO_CHECKER || checker == d) {
            BYTE attacker = 0;
            if ((bNextToKing && !after->IsSquareAttackedByWhite(df, dr)) ||
                after->FindUnpinnedBlackAttackerExceptKing(df, dr, &attacker))
                continue;
        } else if (bNextToKing) {
            const TPieceLiftGuard lift(*after, k);
            if (!after->IsSquareAttackedByWhiteScanningLines(df, dr))
                continue;
        }
        if (checker != NO_CHECKER || after->IsMateInOneAfterBlackPass())
            return true;
    }
    return false;
}

BYTE TChessboard::ListBlackMovesAttackingSquareExcept(int file, int rank, TMove* out, int excluded) const
{
    const int target = MakeSquare(file, rank);
    const int k = BlackKingSquare();
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = m_aBoard[s];
        if (!IsBlackPiece(man) || s == excluded || s == target)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        bool bFree = man == BLACK_KING;
        if (!bFree && IsBlackPawnByte(man) && k >= 0) {
            const bool bPushesOnKingFile = f == SquareFile(k) && r > 0 && m_aBoard[s - 8] == PIECE_EMPTY;
            const int side = SquareFile(k) - f;
            bool bTakesOnKingDiagonal = false;
            if ((side == 1 || side == -1) && SquareRank(k) == r + 1) {
                const int cf = f - side, cr = r - 1;
                bTakesOnKingDiagonal = !OnBoard(cf, cr) || IsWhitePiece(m_aBoard[MakeSquare(cf, cr)]);
            }
            bFree = bPushesOnKingFile || bTakesOnKingDiagonal;
        }
        if (!bFree && IsBlackPieceFrozenByPin(f, r) != 0)
            continue;
        count += GenerateBlackPieceMovesAttackingSquare(s, target, out + count);
    }
    return static_cast<BYTE>(count);
}

// STAND-IN until the queen manoeuvre search is built: no manoeuvre is found,
// so the white king's routes keep every square.
bool TChessboard::SearchQueenManoeuvreToPosition(WORD, TMoveTreeLevel&, const TChessboard&, bool, bool)
{
    return false;
}

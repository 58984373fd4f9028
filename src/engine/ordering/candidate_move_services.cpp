// Services of the per-move evaluators and the candidate-move preparation.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/king_routes.h"
#include "engine/heuristics/safe_checking_move.h"
#include "engine/ordering/candidate_move_services.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/null_move_probes.h"

// STAND-IN until the candidate-move preparation's services are built: answers
// that the man does not bear on the king field, so the bishop diagonals stay open.
bool DoesWhitePieceBearOnKingField(const TChessboard& board, int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no black pawn is counted as
// running on the white pawn's file.
bool HasRunningBlackPawnOnPawnFile(TChessboard& board, int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no white figure is counted as stopping the pawn.
bool CanWhiteFigureStopPawn(TChessboard& board, int)
{
    return false;
}

// ---- Services the evaluation pass of the white-move pre-evaluation asks ----

int CountWhiteAttacksOnBlackKingField(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    int sum = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        sum += board.ListUnpinnedWhiteAttackersWithXRays(f, r, attackers);
        return false;
    });
    return sum;
}

bool HasWhitePawnReadyNearBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    for (int f = SquareFile(king) - 1; f <= SquareFile(king) + 1; ++f)
        if (f >= 0 && f < 8 && board.m_aBoard[MakeSquare(f, 6)] == WHITE_PAWN && board.m_aBoard[MakeSquare(f, 7)] == PIECE_EMPTY)
            return true;
    return false;
}

int CountBlackFiguresNearBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    int n = 0;
    for (int s = 0; s < 64 && king >= 0; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsBlackPiece(man) && PieceType(man) != TYPE_PAWN && PieceType(man) != TYPE_KING && KingDistance(s, king) <= 2)
            ++n;
    }
    return n;
}

bool IsPieceStillActiveAfterReply(TChessboard& board, int square, const TMove& reply)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TChessboard* next = PrepareChildSlot(board);
    TMove move = reply;
    if (MakeBlackMoveNoCutoff(*next, move, true) == 0)
        return false;
    return IsWhitePiece(next->m_aBoard[square]) && HasWhiteFigureDirectionalMove(*next, square);
}

// STAND-IN until the squares' guards are told apart: every square Black
// attacks counts as guarded, undefended black pawns included.
int CountUnguardedSquaresOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    int n = 0;
    for (int f = file, r = rank; OnBoard(f, r); f += fileStep, r += rankStep) {
        n += board.IsSquareAttackedByBlack(f, r) ? 0 : 1;
        if (fileStep == 0 && rankStep == 0)
            break;
    }
    return n;
}

// STAND-IN until the per-move evaluators' services are built: no king move
// uncovers a safe check.
bool HasSafeDiscoveredCheckByKingMove(TChessboard& board, BYTE, BYTE)
{
    return false;
}

// STAND-IN until the per-move evaluators' services are built: no black figure is winnable.
bool HasWinnableBlackPiece(TChessboard& board, BYTE, BYTE)
{
    return false;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD FindRecordedSquareWinA(TChessboard& board, TMove&, int)
{
    return 0;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD FindRecordedSquareWinB(TChessboard& board, TMove&, int)
{
    return 0;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD FindRecordedSquareWinC(TChessboard& board, TMove&, int)
{
    return 0;
}

// STAND-IN until the evaluators' forcing-move search is built: the reply is
// taken to allow the mate, which leaves the single-defence rule alone.
bool DoesReplyAllowForcedMate(TChessboard& board, const TMove&)
{
    return true;
}

// STAND-IN until the per-move evaluators' services are built: a safe
// checking capture is taken to exist, which leaves the score alone.
bool HasSafeCheckingCapture(TChessboard& board, int, BYTE)
{
    return true;
}

// STAND-IN until the per-move evaluators' services are built: nothing at risk.
BYTE GetWhiteMaterialAtRisk(TChessboard& board)
{
    return 0;
}

// STAND-IN until the white king's route steps are built: the route over the
// squares no black man but the king attacks (the twin without the exception
// for squares Black could only take by giving up a promotion square).
BYTE GetWhiteKingStepTowardsBlackKing(TChessboard& board)
{
    return GetWhiteKingRouteStepToBlackKing(board);
}

bool IsSquareNextWhiteKingStepWhenCleared(TChessboard& board, int square)
{
    if (board.m_aBoard[square] == PIECE_EMPTY)
        return GetWhiteKingStepTowardsBlackKing(board) == square;
    const TPieceLiftGuard lift(board, square);
    return GetWhiteKingStepTowardsBlackKing(board) == square;
}

bool FindPieceMoveOpeningWhiteKingRoute(TChessboard& board, int square, TMove& out)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = board.GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move) && GetWhiteKingStepTowardsBlackKing(*child) < 128) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

BYTE FindSquareNotAttackedByBlackBetween(const TChessboard& board, int a, int b)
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
            if (s != a && s != b && !board.IsSquareAttackedByBlack(f, r))
                return static_cast<BYTE>(s);
        }
    return NO_SQUARE;
}

bool HasSafeCaptureOfBlackPieceWithThreat(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int d = moves[i].to;
        const BYTE victim = board.m_aBoard[d];
        if (!IsBlackPiece(victim) || PieceType(victim) == TYPE_KING || PieceType(victim) == TYPE_PAWN)
            continue;
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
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
        if (checker != NO_CHECKER || IsMateInOneAfterBlackPass(*after))
            return true;
    }
    return false;
}

// STAND-IN until the queen manoeuvre search is built: no manoeuvre is found,
// so the white king's routes keep every square.
bool SearchQueenManoeuvreToPosition(TChessboard& board, WORD, TMoveTreeLevel&, const TChessboard&, bool, bool)
{
    return false;
}

// STAND-IN until the evaluators' rook-target tests are built: the pawn counts
// when Black does not defend it; their side-pawn and between-square tests are
// not asked yet.
BYTE FindRookTargetPawnAbove(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return 0;
    const int file = SquareFile(square);
    for (int rank = SquareRank(square) + 1; rank < 8; ++rank) {
        const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
        if (man == PIECE_EMPTY)
            continue;
        if (!IsBlackPawnByte(man) || board.IsSquareAttackedByBlack(file, rank))
            return 0;
        return static_cast<BYTE>(MakeSquare(file, rank));
    }
    return 0;
}

bool IsPatternMateThreat(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_chBlackKingChecker != NO_CHECKER ||
        board.m_shPliesLeft < 2 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TChessboard* passed = PrepareChildSlot(board);
    return MakeBlackNullMoveInPlace(*passed) != 0 && FindMateInOneByPattern(*passed);
}

// STAND-IN until the evaluators' pattern-mate reply test is built: a legal
// reply breaks the mate when it takes the threatening man, occupies the
// mating square, or leaves a black man other than the king guarding it; a
// cut-off reply counts as breaking it.
bool HasReplyBreakingPatternMate(TChessboard& board, int targetSquare, int square)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove reply = replies[i];
        const BYTE made = reply.IsNull() ? MakeBlackNullMoveInPlace(*after) : MakeBlackMove(*after, reply);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (reply.to == square || reply.to == targetSquare)
            return true;
        if (targetSquare >= 0 && targetSquare < 64 &&
            after->IsSquareAttackedByBlackExceptKing(SquareFile(targetSquare), SquareRank(targetSquare)))
            return true;
    }
    return false;
}

bool DoesBlackFigureCoverKingField(const TChessboard& board, int file, int rank)
{
    const int king = board.BlackKingSquare();
    if (!OnBoard(file, rank) || king < 0)
        return false;
    const int square = MakeSquare(file, rank);
    const BYTE man = board.m_aBoard[square];
    if (man != BLACK_KNIGHT && man != BLACK_ROOK && man != BLACK_QUEEN)
        return false;
    if (man == BLACK_KNIGHT && KingDistance(square, king) > 3)
        return false;
    return AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        const int field = MakeSquare(f, r);
        return board.m_aBoard[field] == PIECE_EMPTY && DoesPieceAttackSquare(board, field, square);
    });
}

namespace {

// Which side lines of the board the black king stands against: its edge line
// when it stands on one (a corner has none), else its second line (b2, g2,
// b7 and g7 have none). 255 when neither.
BYTE RookLineAgainstBlackKing(const TChessboard& p, int square, int reach)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    if (kf > 7 || square < 0 || square > 63)
        return NO_SQUARE;
    const auto edge = [](int c) { return c == 0 || c == 7; };
    const auto second = [](int c) { return c == 1 || c == 6; };
    bool fileSide = false, rankSide = false;
    if (edge(kf) || edge(kr)) {
        if (edge(kf) && edge(kr))
            return NO_SQUARE;
        fileSide = edge(kf);
        rankSide = edge(kr);
    } else if (second(kf) || second(kr)) {
        if (second(kf) && second(kr))
            return NO_SQUARE;
        fileSide = second(kf);
        rankSide = second(kr);
    } else {
        return NO_SQUARE;
    }
    const int dr = SquareRank(square) - kr, df = SquareFile(square) - kf;
    const bool far = (fileSide && (dr > reach || dr < -reach)) || (rankSide && (df > reach || df < -reach));
    return far ? 1 : 0;
}

} // namespace

BYTE IsRookLineTwoFromBlackKing(const TChessboard& board, int square) { return RookLineAgainstBlackKing(board, square, 1); }

BYTE IsRookLineThreeFromBlackKing(const TChessboard& board, int square) { return RookLineAgainstBlackKing(board, square, 2); }

// STAND-IN until the evaluators' rook-line test is built: from the square's
// file (at least two files from the king) a square on a rank next to the
// king's that no white man holds and no black man but the king guards, and
// from there along its rank over empty squares the first man is a black
// figure next to the king.
bool FindBlackFigureBesideKingOnRookLine(const TChessboard& board, int square)
{
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    if (kf > 7 || square < 0 || square > 63)
        return false;
    const int file = SquareFile(square);
    if (file - kf < 2 && kf - file < 2)
        return false;
    const int king = MakeSquare(kf, kr);
    const int step = file < kf ? 1 : -1;
    for (const int rank : {kr - 1, kr + 1}) {
        if (rank < 0 || rank > 7)
            continue;
        const int start = MakeSquare(file, rank);
        BYTE attacker = 0;
        if (IsWhitePiece(board.m_aBoard[start]) || board.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
            continue;
        for (int f = file + step; f >= 0 && f < 8; f += step) {
            const BYTE man = board.m_aBoard[MakeSquare(f, rank)];
            if (man == PIECE_EMPTY)
                continue;
            const BYTE type = PieceType(man);
            if (IsBlackPiece(man) && type != TYPE_KING && type != TYPE_PAWN && KingDistance(MakeSquare(f, rank), king) == 1)
                return true;
            break;
        }
    }
    return false;
}

namespace {

// STAND-IN reading of the marked blocked figures until their owner is built:
// an entry of the search context's blocking list is marked while the
// position's own list still has its figure on the listed square.
bool IsMarkedBlockedEntry(const TChessboard& p, int index)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    return ctx != nullptr && index < 8 && ctx->m_aBlockingFigureSquares[index] < 64 &&
           p.m_aBlockingFigureSquares[index] == ctx->m_aBlockingFigureSquares[index];
}

int MarkedBlockedCount(const TChessboard& p)
{
    return p.m_pSearchContext == nullptr ? 0 : std::min<int>(p.m_pSearchContext->m_nBlockingFigures, 8);
}

} // namespace

bool IsMarkedBlockedFigureSquare(const TChessboard& board, int square)
{
    for (int i = 0; i < MarkedBlockedCount(board); ++i)
        if (IsMarkedBlockedEntry(board, i) && board.m_aBlockingFigureSquares[i] == square)
            return true;
    return false;
}

bool HasUndefendedMarkedBlockedFigureNear(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    for (int i = 0; i < MarkedBlockedCount(board); ++i) {
        const int figure = board.m_aBlockingFigureSquares[i];
        if (IsMarkedBlockedEntry(board, i) && KingDistance(figure, square) <= 1 &&
            IsBlackPiece(board.m_aBoard[figure]) && !board.IsSquareAttackedByBlack(SquareFile(figure), SquareRank(figure)))
            return true;
    }
    return false;
}

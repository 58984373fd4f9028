// The sweeping rook's pawn target: the black pawn that the white rook can take
// on its own file, or attack by a lift along its rank. The evaluation pass asks
// once per node and its sweeping-rook rules read the answer.
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_exits.h"
#include "board/capture_safety.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/rook_target_pawn.h"
#include "engine/ordering/preevaluation/sweeping_rook_target.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Black's lowest pawn on each file (ranks 2 to 7), in square order.
struct TLowestBlackPawns {
    BYTE squares[8]{};
    int count = 0;
};

TLowestBlackPawns CollectLowestBlackPawns(const TChessboard& p)
{
    TLowestBlackPawns pawns;
    bool fileSeen[8] = {};
    for (int s = 8; s < 56; ++s)
        if (IsBlackPawnByte(p.m_aBoard[s]) && !fileSeen[SquareFile(s)]) {
            fileSeen[SquareFile(s)] = true;
            pawns.squares[pawns.count++] = static_cast<BYTE>(s);
        }
    return pawns;
}

// Index in the list of the pawn on the file; -1 when none.
int FindPawnOnFile(const TLowestBlackPawns& pawns, int file)
{
    for (int i = 0; i < pawns.count; ++i)
        if (SquareFile(pawns.squares[i]) == file)
            return i;
    return -1;
}

// The rook the rules are about: the piece-square list's first rook, or, with
// the list not valid, the first white rook on the board, written into the list.
int FindSweepingRook(TChessboard& p)
{
    if (p.m_bPieceSquaresValid) {
        const int rook = p.m_nWhiteRooks > 0 ? p.m_aWhiteRookSquares[0] : NO_SQUARE;
        return rook < 64 && p.m_aBoard[rook] == WHITE_ROOK ? rook : -1;
    }
    const int rook = FindFirstSquareOf(p, WHITE_ROOK);
    p.m_aWhiteRookSquares[0] = rook < 0 ? NO_SQUARE : static_cast<BYTE>(rook);
    return rook;
}

// Where the pawn tests of a pawn end: the pawn fails, or the capture check follows.
enum class TPawnTestEnd { Fails, CaptureCheck };

// The pawn tests of one rook and its pawns. The check test moves the rook onto
// the pawn in the node itself; the whole record is put back before it answers.
class TRookPawnTests {
public:
    TRookPawnTests(TChessboard& node, int rook) : m_node(node), m_rook(rook) {}

    TPawnTestEnd Run(int pawn)
    {
        const int other = FindNextBlackPawn(m_node, -1, pawn);
        if (other >= 0 && other < 16)
            return CheckTest(pawn);
        if (IsBlackSidePawnFreeToRun(m_node, pawn))
            return CheckTest(pawn);
        return BetweenKingFileTest(pawn);
    }

    // Under SH_DONTLETFIGUREUNBLOCK the black-reply ordering must not judge
    // the capture doubtful.
    bool PassesCaptureCheck(int pawn)
    {
        if ((m_node.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0)
            return true;
        TChessboard* after = PrepareChildSlot(m_node);
        TMove capture{static_cast<BYTE>(m_rook), static_cast<BYTE>(pawn), 0, 0};
        if (!MakeWhiteMove(*after, capture))
            return false;
        TMove replies[kMaxMoves + 1];
        const int count = GenerateBlackReplies(*after, replies);
        return SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(*after, count, replies) >= 0;
    }

private:
    // Men between the pawn and the black king's file along the pawn's rank.
    TPawnTestEnd BetweenKingFileTest(int pawn)
    {
        return IsBlackKingFileSideGuarded(m_node, pawn) ? CheckTest(pawn) : TPawnTestEnd::CaptureCheck;
    }

    TPawnTestEnd CheckTest(int pawn)
    {
        if (!m_node.IsWhiteToMove() && m_node.m_chBlackKingChecker != NO_CHECKER)
            return TPawnTestEnd::CaptureCheck;
        if (m_node.m_chWhiteKingChecker != NO_CHECKER)
            return TPawnTestEnd::Fails;
        const TChessboard saved = m_node;
        PlaceRookOnPawn(pawn);
        const int king = m_node.BlackKingSquare();
        const bool checks = king >= 0 && AreOnFileOrRank(pawn, king) && IsPathClear(m_node.m_aBoard, pawn, king);
        const bool threatens = checks ? !CanBlackEscapeRookCheck(pawn) : HasUnanswerableFollowUp();
        m_node = saved;
        return threatens ? TPawnTestEnd::CaptureCheck : TPawnTestEnd::Fails;
    }

    void PlaceRookOnPawn(int pawn)
    {
        m_node.m_aBoard[m_rook] = PIECE_EMPTY;
        m_node.m_aBoard[pawn] = WHITE_ROOK;
        if (m_node.m_nBlackPawns > 0)
            --m_node.m_nBlackPawns;
        for (BYTE& entry : m_node.m_aWhiteRookSquares)
            if (entry == m_rook) {
                entry = static_cast<BYTE>(pawn);
                break;
            }
    }

    // The rook on the pawn's square checks the black king: can Black get out?
    bool CanBlackEscapeRookCheck(int pawn)
    {
        TChessboard* q = &m_node;
        if (m_node.IsWhiteToMove()) {
            q = PrepareChildSlot(m_node);
            MakeNullMoveForWhite(*q);
        }
        q->m_chBlackKingChecker = static_cast<signed char>(pawn);
        return q->CanBlackEscapeCheck();
    }

    // With the rook on the pawn's square, White has a check or threat that
    // Black can neither take safely, nor parry by covering its target, nor
    // break as a pattern mate.
    bool HasUnanswerableFollowUp()
    {
        TChessboard* q = &m_node;
        if (!m_node.IsWhiteToMove()) {
            q = PrepareChildSlot(m_node);
            if (MakeBlackNullMoveInPlace(*q) == BLACK_MOVE_REFUSED)
                return false;
        }
        TMove threats[kMaxMoves];
        const BYTE count = CollectWhiteChecksAndThreats(*q, 0, threats);
        for (BYTE i = 0; i < count; ++i) {
            const int to = threats[i].to;
            if (CanBlackCaptureOnSquareWithoutMateInOne(*q, SquareFile(to), SquareRank(to)))
                continue;
            if (IsUnanswerableThreat(*q, threats[i]))
                return true;
        }
        return false;
    }

    static bool IsUnanswerableThreat(TChessboard& q, TMove move)
    {
        TChessboard* after = PrepareChildSlot(q);
        const int to = move.to;
        if (!MakeWhiteMove(*after, move) || !DoAllBlackMovesAllowMateInOne(*after) ||
            CanBlackMeetThreatOnSquare(*after, to))
            return false;
        const bool check = after->m_chBlackKingChecker != NO_CHECKER;
        if (!check && !HasPatternMateAfterBlackPass(*after))
            return false;
        return !CanBlackReplyCoverMatingSquare(*after, q.m_pSearchContext->m_notedMoves.PatternMate().to, to);
    }

    TChessboard& m_node;
    const int m_rook;
};

// The square on the rook's rank at the pawn's file, when the lift there and
// the way up to the pawn are open; -1 otherwise.
int FindLiftSquare(const TChessboard& p, int rook, int pawn)
{
    const int lift = MakeSquare(SquareFile(pawn), SquareRank(rook));
    if (!IsPathClear(p.m_aBoard, lift, pawn) || !IsPathClear(p.m_aBoard, rook, lift))
        return -1;
    if (IsAttackedByBlack(p, lift) || IsWhitePiece(p.m_aBoard[lift]))
        return -1;
    return lift;
}

// A lift of the rook that attacks the pawn; the pawn is one the lift cannot
// simply be answered on (the pawn tests have been passed).
int FindLiftTarget(TChessboard& node, int rook, int pawn)
{
    if (!AreOnFileOrRank(rook, pawn)) {
        const int lift = FindLiftSquare(node, rook, pawn);
        if (lift < 0)
            return 0;
        const int target = FindRookTargetPawnAbove(node, lift);
        if (target == 0)
            return 0;
        TChessboard* after = PrepareChildSlot(node);
        TMove move{static_cast<BYTE>(rook), static_cast<BYTE>(lift), 0, 0};
        return MakeWhiteMove(*after, move) && !HasRookFilePawnEscape(*after, pawn) ? target : 0;
    }
    const int target = FindRookTargetPawnAbove(node, rook);
    return target == 0 ? 0 : -target;
}

// Beyond the origin, seen from the pawn, the first man is a black slider that
// the origin's leaving lets bear on the pawn.
bool UncoversBlackSlider(const TChessboard& p, int origin, int pawn)
{
    if (!AreAligned(pawn, origin) || !IsPathClear(p.m_aBoard, pawn, origin))
        return false;
    const int df = Sign(SquareFile(origin) - SquareFile(pawn)), dr = Sign(SquareRank(origin) - SquareRank(pawn));
    const bool straight = df == 0 || dr == 0;
    for (int f = SquareFile(origin) + df, r = SquareRank(origin) + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = p.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        return man == BLACK_QUEEN || man == (straight ? BLACK_ROOK : BLACK_BISHOP);
    }
    return false;
}

// A black move worth playing out to see whether it defends the pawn: the moved
// man lands where it would guard the pawn (the king and the knight are judged
// by where the rook arrived), or, queen moves apart, its leaving uncovers a slider.
bool CouldDefendPawn(const TChessboard& p, const TMove& move, int pawn, int rookTo)
{
    const BYTE type = PieceType(p.m_aBoard[move.from]);
    const BYTE* board = p.m_aBoard;
    bool lands = false;
    switch (type) {
    case TYPE_KING: lands = rookTo < 64 && KingDistance(rookTo, pawn) == 1; break;
    case TYPE_PAWN:
        lands = SquareRank(move.to) == SquareRank(pawn) + 1 &&
                (SquareFile(move.to) == SquareFile(pawn) + 1 || SquareFile(move.to) == SquareFile(pawn) - 1);
        break;
    case TYPE_BISHOP: lands = AreOnDiagonal(move.to, pawn) && IsPathClear(board, move.to, pawn, move.from); break;
    case TYPE_ROOK: lands = AreOnFileOrRank(move.to, pawn) && IsPathClear(board, move.to, pawn, move.from); break;
    case TYPE_QUEEN: lands = AreAligned(move.to, pawn) && IsPathClear(board, move.to, pawn, move.from); break;
    case TYPE_KNIGHT: lands = rookTo < 64 && IsKnightJump(pawn, rookTo); break;
    default: break;
    }
    if (lands || type == TYPE_QUEEN)
        return lands;
    return UncoversBlackSlider(p, move.from, pawn);
}

bool CanWorkInChildSlots(const TChessboard& p)
{
    return p.m_pSearchContext != nullptr && p.m_shPliesLeft > 0 && p.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

} // namespace

signed char FindRookFilePawnTarget(TChessboard& board)
{
    if (!CanWorkInChildSlots(board))
        return 0;
    const int rook = FindSweepingRook(board);
    const TLowestBlackPawns pawns = CollectLowestBlackPawns(board);
    if (rook < 0 || pawns.count == 0 || (pawns.count >= 2 && pawns.squares[1] < 16))
        return 0;
    TRookPawnTests tests(board, rook);
    const int first = pawns.squares[0];

    // Stage 1: the pawn on the rook's own file, unless it is the lowest one.
    const int onFile = FindPawnOnFile(pawns, SquareFile(rook));
    if (onFile > 0 && first >= 16) {
        const int pawn = pawns.squares[onFile];
        if (!IsAttackedByBlack(board, pawn) && tests.Run(pawn) == TPawnTestEnd::CaptureCheck &&
            tests.PassesCaptureCheck(pawn))
            return static_cast<signed char>(-pawn);
    }

    // Stage 2: a lift along the rook's rank; the further pawns only while the
    // lowest one has not reached the second rank.
    for (int i = 0; i < pawns.count && (i == 0 || first >= 16); ++i) {
        const int pawn = pawns.squares[i];
        if (IsAttackedByBlack(board, pawn) || tests.Run(pawn) != TPawnTestEnd::CaptureCheck)
            continue;
        if (const int target = FindLiftTarget(board, rook, pawn); target != 0)
            return static_cast<signed char>(target);
    }
    return 0;
}

bool HasRookFilePawnEscape(TChessboard& board, int square)
{
    if (!CanWorkInChildSlots(board) || square < 0 || square > 63)
        return false;
    const int rookTo = board.m_LastMove.to;
    for (int s = 0; s < 64; ++s) {
        if (s == square || !IsBlackPiece(board.m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE count = board.GenerateBlackPieceMoves(s, moves);
        for (BYTE i = 0; i < count; ++i) {
            if (!CouldDefendPawn(board, moves[i], square, rookTo))
                continue;
            TChessboard* after = PrepareChildSlot(board);
            TMove move = moves[i];
            const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move));
            if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
                return true;
            if (made != BLACK_MOVE_REFUSED && IsAttackedByBlack(*after, square) && !IsLastMovedPieceCapturable(*after) &&
                !HasMateInTwoByCheckingMove(*after))
                return true;
        }
    }
    return false;
}

bool CanBlackMeetThreatOnSquare(TChessboard& board, int square)
{
    if (!CanWorkInChildSlots(board) || square < 0 || square > 63)
        return false;
    if (board.IsWhiteToMove()) {
        if (board.m_chWhiteKingChecker != NO_CHECKER)
            return false;
        TChessboard* passed = PrepareChildSlot(board);
        MakeNullMoveForWhite(*passed);
        return CanBlackMeetThreatOnSquare(*passed, square);
    }
    TMove moves[kMaxMoves];
    const BYTE count = ListBlackMovesAttackingSquareExcept(board, SquareFile(square), SquareRank(square), moves, NO_SQUARE);
    // A move that stands and is cut off or escapes the mate in one.
    return !IsUnrefuted(ForEachBlackReply(board, moves, count, [](TChessboard& after) { return IsMateInOne(after); }));
}

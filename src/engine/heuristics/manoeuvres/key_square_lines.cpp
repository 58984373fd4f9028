/*
 * Searches for a white move that forces matters against the black replies. A move wins at once
 * through IsStrongCheck or DoAllBlackRepliesAllowQuickMate; otherwise the replies are walked and
 * each must be answered one level down. SearchLineLevel and DoAllRepliesKeepLine form that
 * recursion, with TLineRules supplying the steps in which the plain and the guard-pawn line
 * differ. The Find functions are the root entries: they consult the key square and the scheduler
 * first and record the move found in the search context, while the Has functions recurse without
 * recording. Positions are made in child slots, so a level without a free slot fails.
 */
#include "engine/heuristics/manoeuvres/key_square_lines.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/capture_values.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/black_reply_scoring.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/ordering/evaluator/strong_check_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// As signed values these are -128, -64, -32 and 127. The sort is ascending, so mates come first,
// then won rooks, then strong checks, and illegal moves go to the end, where the returned count
// cuts them off.
constexpr signed char kMatesKey = static_cast<signed char>(0x80);
constexpr signed char kWinsRookKey = static_cast<signed char>(0xC0);
constexpr signed char kStrongCheckKey = static_cast<signed char>(0xE0);
constexpr signed char kIllegalKey = 0x7F;

// The black-side steps of a line: the scoring of the replies, the refutation
// test at the last levels and the inner level the replies recurse into.
struct TLineRules {
    BYTE (*score)(TChessboard&, BYTE, TMove*);
    bool (*refutes)(TChessboard&);
    // Points back to the public function that runs SearchLineLevel with the same rules, so a line
    // keeps its own scoring and refutation test at every depth.
    bool (*deeper)(TChessboard&, WORD);
};

const TLineRules kPlainLine{ScoreAndSortBlackReplies, DoesBlackReplyRefute, HasForcedLineToKeySquare};
const TLineRules kGuardPawnLine{ScoreAndSortBlackRepliesGuardPawn, DoesBlackReplyRefuteGuardPawn,
                                HasForcedLineToKeySquareGuardPawn};

// A board without a search context also gives -1, so a result of 0 or more proves that the context
// pointer may be used.
int KeySquare(const TChessboard& b) { return b.m_pSearchContext != nullptr ? b.m_pSearchContext->m_preEvaluationState.KeySquare() : -1; }

// The first white queen: from the piece-square list when it is valid, else a1 to h8; -1 none.
int FirstWhiteQueen(const TChessboard& b)
{
    if (b.m_nWhiteQueens == 0)
        return -1;
    if (b.m_bPieceSquaresValid && b.m_byWhiteQueenSquare < 64)
        return b.m_byWhiteQueenSquare;
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == WHITE_QUEEN)
            return s;
    return -1;
}

// With several black rooks this is the one on the lowest square index; IsStrongCheck judges by
// that rook alone.
int FirstBlackRook(const TChessboard& b)
{
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == BLACK_ROOK)
            return s;
    return -1;
}

// Black to move, in single check: the checking man can be taken, by the king
// onto an unguarded square, by an unpinned other man, or en passant after
// its double step.
bool CanBlackCaptureChecker(TChessboard& b)
{
    const int c = b.m_chBlackKingChecker;
    if (c < 0 || c >= 64)
        return false;
    const int king = b.BlackKingSquare();
    // The king may take only next to itself and only where no white man covers the checker's
    // square.
    if (king >= 0 && KingDistance(king, c) == 1 && !b.IsSquareAttackedByWhite(SquareFile(c), SquareRank(c)))
        return true;
    BYTE attacker = 0;
    if (b.FindUnpinnedBlackAttackerExceptKing(SquareFile(c), SquareRank(c), &attacker))
        return true;
    const TMove& last = b.m_LastMove;
    // En passant needs the checker to be the pawn that has just gone from rank index 1 to 3; the
    // even number of plies left goes with Black to move.
    const bool bDoubleStep = b.m_aBoard[c] == WHITE_PAWN && SquareRank(c) == 3 && last.to == c &&
                             last.from == MakeSquare(SquareFile(c), 1) && (b.m_shPliesLeft & 1) == 0;
    if (!bDoubleStep)
        return false;
    const int file = SquareFile(c);
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7 || !IsBlackPawnByte(b.m_aBoard[MakeSquare(f, 3)]))
            continue;
        // After e2-e4 the takers looked for are black pawns on d4 and f4, and the capture lands on
        // e3, behind the checker. It counts only if removing both pawns from their squares does
        // not expose the black king.
        const TMove take{static_cast<BYTE>(MakeSquare(f, 3)), static_cast<BYTE>(MakeSquare(file, 2)), 0, 0};
        if (b.DoesBlackEnPassantExposeKing(take) == 0)
            return true;
    }
    return false;
}

// White's moves of a level: every man's moves in square order (the answers to
// a check when in check), ordered by the check ordering above depth 3.
BYTE WhiteMovesOfLevel(TChessboard& b, WORD depth, TMove* moves)
{
    const BYTE count = GenerateAllWhiteMovesInOrder(b, moves);
    // At depth 3 or less the list comes back as generated, so a caller must still heed a failed
    // MakeWhiteMove. Above that the count covers legal moves only.
    return depth > 3 ? OrderWhiteMovesByCheck(b, moves, count) : count;
}

// After the white move (made on `after`), every black reply keeps the line
// going at childDepth; Black mated counts, stalemate does not.
bool DoAllRepliesKeepLine(TChessboard& after, WORD depth, WORD childDepth, const TLineRules& rules)
{
    if (!HasChildSlot(after))
        return false;
    TMove replies[kMaxMoves + 1];
    // The scorer takes the count as a BYTE, so it is capped first; 256 would otherwise wrap to 0
    // and leave no reply to examine.
    int count = std::min(GenerateBlackReplies(after, replies), 255);
    if (depth > 2) {
        // The scorer's result replaces the count, and 255 is its signal that the line has failed,
        // not a number of replies.
        const BYTE scored = rules.score(after, static_cast<BYTE>(count), replies);
        if (scored == 255)
            return false;
        count = scored;
    }
    return AreRepliesAnswered(after, replies, count, [&](TChessboard& reply) {
        // At depth 2 or less the replies were not scored, so the refutation test stands in here
        // and runs before the costlier recursion.
        return !(depth <= 2 && rules.refutes(reply)) && rules.deeper(reply, childDepth);
    });
}

// One level of a line: the first white move that wins at once or keeps the
// line against every reply; recorded in the context when record is set.
bool SearchLineLevel(TChessboard& b, WORD depth, const TLineRules& rules, bool bRecord)
{
    if (depth == 0 || !HasChildSlot(b))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = WhiteMovesOfLevel(b, depth, moves);
    const TMove* list = moves;
    return ForEachWhiteMove(b, list, count, [&](TChessboard& after, TMove&, int i) {
        // Depth counts white moves: from 3 the replies are answered at 2 and then at 1, where only
        // an immediate win is left. The immediate tests come first because they spare the walk
        // over the replies.
        const bool bWins = IsStrongCheck(after) || DoAllBlackRepliesAllowQuickMate(after) ||
                           (depth >= 2 && DoAllRepliesKeepLine(after, depth, static_cast<WORD>(depth - 1), rules));
        // Recording is requested only behind MayStartRootSearch, whose key square test guarantees
        // a context; the inner levels pass false, so just the root move is stored.
        if (bWins && bRecord)
            b.m_pSearchContext->m_preEvaluationState.RecordForcedLineMove(moves[i]);
        return bWins;
    }) == TWhiteWalkOutcome::Found;
}

// A root search gives up at once without a key square or while the scheduler
// asks this thread to pause, reorder or stop.
bool MayStartRootSearch(const TChessboard& b)
{
    if (KeySquare(b) < 0)
        return false;
    if (b.m_pProblem == nullptr)
        return true;
    const TSchedulerState& state = b.m_pProblem->Run().m_schedulerState;
    // A request other than the normal state stops the search only when it is addressed to this
    // branch; other branches carry on.
    return state.State() == SCHEDULER_NORMAL || !IsAddressedToBranch(state, b.m_pSearchContext);
}

// Order key of a legal move after which Black is in check (unchanged otherwise).
signed char CheckKey(const TChessboard& after, signed char key)
{
    const int checker = after.m_chBlackKingChecker;
    if (checker == NO_CHECKER)
        return key;
    if (checker == DOUBLE_CHECK)
        return kStrongCheckKey;
    // A check by a man other than a queen keeps the key the move came with.
    if (checker < 0 || checker >= 64 || after.m_aBoard[checker] != WHITE_QUEEN)
        return key;
    const int queen = FirstWhiteQueen(after);
    if (queen == checker)
        return IsWhiteManLost(after, queen) ? key : kStrongCheckKey;
    // The checker is a different queen from the one found first. That first queen is in danger
    // from the king only when adjacent to it.
    const int king = after.BlackKingSquare();
    if (queen < 0 || king < 0 || KingDistance(king, queen) != 1)
        return kStrongCheckKey;
    // Defended with the king's own square read as empty.
    const bool bDefended = after.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(queen), SquareRank(queen), king);
    return bDefended ? kStrongCheckKey : key;
}

} // namespace

bool HasForcedLineToKeySquare(TChessboard& position, WORD depth)
{
    return SearchLineLevel(position, depth, kPlainLine, false);
}

bool HasForcedLineToKeySquareGuardPawn(TChessboard& position, WORD depth)
{
    return SearchLineLevel(position, depth, kGuardPawnLine, false);
}

bool FindForcedLineToKeySquare(TChessboard& position, WORD depth)
{
    return MayStartRootSearch(position) && SearchLineLevel(position, depth, kPlainLine, true);
}

bool FindForcedLineToKeySquareGuardPawn(TChessboard& position, WORD depth)
{
    return MayStartRootSearch(position) && SearchLineLevel(position, depth, kGuardPawnLine, true);
}

// Differs from the plain root search in its treatment of moves after which
// CanBlackPawnGuardStoredQueenSquare holds: they are searched deeper, and finding one does not end
// the loop.
bool FindForcedLineToKeySquareQueenVsRook(TChessboard& position, WORD depth)
{
    if (!MayStartRootSearch(position) || depth == 0 || !HasChildSlot(position))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = WhiteMovesOfLevel(position, depth, moves);
    bool bFound = false;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        if (IsStrongCheck(*after) || DoAllBlackRepliesAllowQuickMate(*after)) {
            position.m_pSearchContext->m_preEvaluationState.RecordForcedLineMove(moves[i]);
            return true;
        }
        const bool bPattern = CanBlackPawnGuardStoredQueenSquare(*after);
        if (depth < 2)
            continue;
        // From depth 3 a pattern move has its replies answered at depth 5, another move at depth
        // 2. The extension is given here at the root only, so the recursion below still counts
        // down to its end.
        const WORD childDepth = static_cast<WORD>(bPattern ? depth + 2 : depth - 1);
        if (!DoAllRepliesKeepLine(*after, depth, childDepth, kPlainLine))
            continue;
        position.m_pSearchContext->m_preEvaluationState.RecordForcedLineMove(moves[i]);
        if (!bPattern)
            return true;
        // A pattern move is recorded but the search goes on, so later moves may be recorded too; a
        // line without the pattern returns at once.
        bFound = true;
    }
    return bFound;
}

// Can be true without any check: when Black has no rook, a queen that is not lost, or two queens,
// suffices if Black gains nothing by promotion. Otherwise Black must be in check, and mate, a
// cornered king or a loss of material decides.
bool IsStrongCheck(TChessboard& position)
{
    TChessboard& b = position;
    if (b.m_nBlackRooks == 0) {
        if (b.m_nWhiteQueens >= 2 && GetBestBlackPromotionGain(b) == 0)
            return true;
        const int queen = b.m_nWhiteQueens == 1 ? FirstWhiteQueen(b) : -1;
        if (queen >= 0 && !IsWhiteManLost(b, queen) && GetBestBlackPromotionGain(b) == 0)
            return true;
    }
    if (b.m_chBlackKingChecker == NO_CHECKER)
        return false;
    if (!b.CanBlackEscapeCheck())
        return true;
    const bool bDouble = b.m_chBlackKingChecker == DOUBLE_CHECK;
    const int whiteKing = b.WhiteKingSquare(), blackKing = b.BlackKingSquare();
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(b);
    // Flight squares choose the test. With one or more, the king must be in a corner with the
    // white king at distance 2; with none, the checker must be immune and the replies must hang a
    // rook or queen. Failing either still leaves the rook test below.
    if (flights >= 1) {
        if (IsCornerSquare(blackKing) && whiteKing >= 0 && KingDistance(whiteKing, blackKing) == 2 &&
            DoAllBlackRepliesAllowMateOrCapture(b))
            return true;
    } else if (!CanBlackCaptureChecker(b) && DoAllBlackRepliesHangRookOrQueen(b)) {
        return true;
    }
    // Taking the checker answers a single check, but not a double one, so the rook test goes on in
    // that case.
    if (!bDouble && CanBlackCaptureChecker(b))
        return false;
    const int rook = FirstBlackRook(b);
    if (rook < 0 || !b.IsSquareAttackedByWhite(SquareFile(rook), SquareRank(rook)))
        return false;
    return CanWhiteAlwaysCaptureBlackPiece(b, rook);
}

// Applies only when the last move went to the key square without giving check. It holds if no
// black reply refutes it.
bool DoAllBlackRepliesAllowQuickMate(TChessboard& position)
{
    const int key = KeySquare(position);
    if (key < 0 || position.m_LastMove.to != key || position.m_chBlackKingChecker != NO_CHECKER ||
        !HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    return IsUnrefuted(ForEachBlackReply(position, replies, count, [&](TChessboard& after, TMove& reply) {
        const bool bKing = position.m_aBoard[reply.from] == BLACK_KING;
        const int to = reply.to;
        BYTE list[kMaxSafeArrivalEntries];
        if (bKing) {
            if (to == key)
                return false;
            // A king move off the first rank is accepted as it stands; on that rank a white piece
            // must be able to reach the king's new square safely.
            return SquareRank(to) != 0 || FindWhitePieceSafelyReachingSquare(after, SquareFile(to), SquareRank(to), list);
        }
        if (IsMateInOne(after))
            return true;
        bool bMate = false;
        if (after.m_shPliesLeft > 3 && HasChildSlot(after)) {
            // With, say, 7 plies left the probe runs on a copy cut to 3, enough for a mate in two.
            // The copy takes over the parent of `after`, so it stands in its place and not one
            // level below it.
            TChessboard* cut = PrepareChildSlot(after);
            cut->m_shPliesLeft = 3;
            cut->m_pParent = after.m_pParent;
            bMate = HasMateInTwoByCheckWithRegisterProbe(*cut);
        } else if (after.m_shPliesLeft > 1) {
            bMate = HasMateInTwoByCheckWithRegisterProbe(after);
        }
        if (bMate)
            return true;
        // The last resort is winning Black's only rook, considered only when Black has no queen.
        const int rook = after.m_nBlackRooks == 1 && after.m_nBlackQueens == 0 ? FirstBlackRook(after) : -1;
        return rook >= 0 && FindWhitePieceSafelyReachingSquare(after, SquareFile(rook), SquareRank(rook), list);
    }));
}

// Makes each move on a child to set its key, then sorts the list in place. The result is the
// number of legal moves, or 0 with the list untouched when there is no child slot.
BYTE OrderWhiteMovesByCheck(TChessboard& position, TMove* moves, BYTE count)
{
    if (!HasChildSlot(position))
        return 0;
    BYTE legal = 0;
    for (BYTE i = 0; i < count; ++i) {
        const bool bTakesRook = position.m_aBoard[moves[i].to] == BLACK_ROOK;
        TChessboard* after = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move)) {
            moves[i].key = kIllegalKey;
            continue;
        }
        ++legal;
        if (after->m_chBlackKingChecker != NO_CHECKER && !after->CanBlackEscapeCheck()) {
            moves[i].key = kMatesKey;
            continue;
        }
        if (bTakesRook) {
            const int queen = FirstWhiteQueen(*after);
            // Taking a rook ranks high if White had no queen to lose or the queen stays unlost
            // afterwards; otherwise the move is keyed by its check alone.
            if (position.m_nWhiteQueens == 0 || (queen >= 0 && !IsWhiteManLost(*after, queen))) {
                moves[i].key = kWinsRookKey;
                continue;
            }
        }
        moves[i].key = CheckKey(*after, moves[i].key);
    }
    std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
    return legal;
}

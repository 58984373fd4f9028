/*
 * Measures the room around the black king, and asks of black men whether they hang beside it or
 * came from a pawn. The counts run in stages: list the free squares with the king lifted, stop if
 * there are few enough, try the line rule, recount without poorly defended black men, and last
 * judge how tight each free square is. Later stages work on the result of earlier ones, so the
 * order matters. Trial changes go to copies of the position. The promotion questions use no king
 * data and instead go back through Black's moves along the parent chain.
 */
#include "engine/search/probes/king_surroundings.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/black_king_zone.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/legality.h"
#include "board/piece_history.h"
#include "board/square_lists.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/probes/king_zone_counters.h"

namespace {

// Expects the king already lifted but its file and rank still set. With the king off the board a
// line runs on through its square: a rook on e1 covers e8 behind a king from e7. A white man on a
// neighbouring square does not bar it; if White does not cover the square, it is free.
TFreeSquareList ListFreeSquares(const TChessboard& position)
{
    TFreeSquareList list;
    // The visitor returns false throughout, because true would end the scan before all neighbours
    // are seen. At most eight neighbours exist, so the list cannot overflow.
    AnyNeighbour(position.m_byBlackKingFile, position.m_byBlackKingRank, [&](int f, int r) {
        const int s = MakeSquare(f, r);
        if (IsBlackPiece(position.m_aBoard[s]) || IsSquareAttackedByWhiteWithXray(position, f, r))
            return false;
        list.squares[list.n++] = static_cast<BYTE>(s);
        if (IsEdgeSquare(s))
            ++list.edge;
        return false;
    });
    return list;
}

// The rook takes up the line through `middle` (next to the black king): on
// the line with one man between that is White's or that it takes safely, or
// by a safe move along its own file (rank) onto the line.
bool CanRookTakeUpLine(const TChessboard& position, int rook, int middle, bool bRankLine)
{
    const bool bOnLine = bRankLine ? SquareRank(rook) == SquareRank(middle) : SquareFile(rook) == SquareFile(middle);
    if (bOnLine) {
        // A rook already standing on the middle square has nothing to take up.
        if (rook == middle)
            return false;
        const int between = FindOnlyManBetween(position.m_aBoard, rook, middle);
        if (between < 0)
            return false;
        // A white man in between is taken to be able to step aside; neither its moves nor its pin
        // are asked.
        if (IsWhitePiece(position.m_aBoard[between]))
            return true;
        BYTE defender = 0;
        // The rook must take the black man without being pinned, and no unpinned black man may
        // retake. The king's own recapture is left out.
        return !IsWhiteMoveBlockedByPin(position, rook, between) &&
               !position.FindUnpinnedBlackAttackerExceptKing(SquareFile(between), SquareRank(between), &defender);
    }
    // The square where the rook's own file or rank crosses the line. With middle e7 and a rank
    // line, a rook on a1 goes to a7, so both a1-a7 and a7-e7 must be open.
    const int to = bRankLine ? MakeSquare(SquareFile(rook), SquareRank(middle)) : MakeSquare(SquareFile(middle), SquareRank(rook));
    // A black man on the target square is no bar, as the rook may capture there. When the target
    // is the middle itself there is no second stretch to test.
    if (IsWhitePiece(position.m_aBoard[to]) || !IsPathClear(position.m_aBoard, rook, to) ||
        (to != middle && !IsPathClear(position.m_aBoard, to, middle)) || IsWhiteMoveBlockedByPin(position, rook, to))
        return false;
    BYTE defender = 0;
    return !position.FindUnpinnedBlackAttackerExceptKing(SquareFile(to), SquareRank(to), &defender);
}

bool CanQueenTakeUpLine(const TChessboard& position, int queen, int middle, bool bRankLine)
{
    return bRankLine ? CanWhiteQueenReachRankNextToKing(position, SquareFile(middle), SquareRank(middle), queen)
                     : CanWhiteQueenReachFileNextToKing(position, SquareFile(middle), SquareRank(middle), queen);
}

// The first white queen or rook that can take up the line, or -1.
int FindPieceTakingUpLine(const TChessboard& position, int middle, bool bRankLine)
{
    // The caller judges just the first piece returned, so the search order can change its result.
    // With valid lists the queen is asked before the rooks and the board is not scanned. A listed
    // square of 64 or more is no square and is skipped.
    if (position.m_bPieceSquaresValid) {
        if (position.m_nWhiteQueens != 0 && position.m_byWhiteQueenSquare < 64 &&
            CanQueenTakeUpLine(position, position.m_byWhiteQueenSquare, middle, bRankLine))
            return position.m_byWhiteQueenSquare;
        for (int i = 0; i < std::min<int>(position.m_nWhiteRooks, 2); ++i) {
            const int rook = position.m_aWhiteRookSquares[i];
            if (rook < 64 && CanRookTakeUpLine(position, rook, middle, bRankLine))
                return rook;
        }
        return -1;
    }
    // Without valid lists the whole board is scanned, rooks first and then queens, each from
    // square 0 upwards.
    for (int s = 0; s < 64; ++s)
        if (position.m_aBoard[s] == WHITE_ROOK && CanRookTakeUpLine(position, s, middle, bRankLine))
            return s;
    for (int s = 0; s < 64; ++s)
        if (position.m_aBoard[s] == WHITE_QUEEN && CanQueenTakeUpLine(position, s, middle, bRankLine))
            return s;
    return -1;
}

// Line rule of the count: 3 when four free squares in a row of three are
// covered anyway; -1 when the rule does not decide.
// A weighted count of 4 may come from five or six free squares: the corner
// pattern, the file and rank tallies and the all-edge test then all look at
// the first four in neighbour order, the four squares the rule is about.
int ApplyLineRule(const TChessboard& position, const TFreeSquareList& list, bool bTakeUpLine)
{
    // The caller comes here with a count of 4, so the list holds at least four squares: weighting
    // can only lower the number, as with n = 5 and edge = 2, where 5 - 1 = 4.
    constexpr int kLineRuleSquares = 4;
    const int judged = std::min(list.n, kLineRuleSquares);
    if (position.m_nWhiteQueens != 0 && IsCornerPatternAmongSquares(list.squares, judged))
        return 3;
    int perFile[8] = {};
    int perRank[8] = {};
    for (int i = 0; i < judged; ++i) {
        ++perFile[SquareFile(list.squares[i])];
        ++perRank[SquareRank(list.squares[i])];
    }
    const int kf = position.m_byBlackKingFile;
    const int kr = position.m_byBlackKingRank;
    // Zero can stand for "no row found", since the king's own file and rank each hold at most two
    // of its neighbours. Four squares cannot hold two rows of three either, as even two crossing
    // rows need five, so the order of the two searches does not matter.
    int offset = 0;
    for (int f = 0; f < 8 && offset == 0; ++f)
        if (perFile[f] == 3)
            offset = f - kf;
    for (int r = 0; r < 8 && offset == 0; ++r)
        if (perRank[r] == 3)
            offset = (r - kr) * 8;
    if (offset == 0)
        return -1;
    // For a king on e8 with d7, e7, f7 and d8 free, rank index 6 holds three squares, offset is (6
    // - 7) * 8 = -8 and middle is 60 - 8 = 52, which is e7.
    const int middle = MakeSquare(kf, kr) + offset;
    // If the middle and all the judged squares lie on the edge, the rule decides without looking
    // at any white piece.
    bool bAllEdge = IsEdgeSquare(middle);
    for (int i = 0; i < judged && bAllEdge; ++i)
        bAllEdge = IsEdgeSquare(list.squares[i]);
    if (bAllEdge)
        return 3;
    // An offset of 1 or -1 is a step to the next file, so the row stands on a file; 8 or -8 puts
    // it on a rank.
    const bool bRankLine = offset != 1 && offset != -1;
    if (!bRankLine) {
        // The line asked about lies one beyond the row, two from the king. For the king on e8 and
        // the row on the seventh rank that is 7 + 2 * (-1) = 5, the index of the sixth rank.
        if (IsFileHeldByWhiteRookOrQueen(position, kf + 2 * offset))
            return 3;
    } else if (IsRankHeldByWhiteRookOrQueen(position, kr + 2 * Sign(offset))) {
        return 3;
    }
    // The caller chooses whether a piece that still has to move onto the line may count.
    if (bTakeUpLine) {
        // Only the first piece found is judged.
        const int piece = FindPieceTakingUpLine(position, middle, bRankLine);
        if (piece >= 0 && !CanBlackCaptureWhiteQueenOrRook(position, static_cast<BYTE>(piece)))
            return 3;
    }
    // Last chance for the rule: a queen with at least one more queen or rook is enough when no
    // black piece guards the king's zone.
    if (position.m_nWhiteQueens != 0 && position.m_nWhiteQueens + position.m_nWhiteRooks >= 2 &&
        !IsBlackKingZoneGuardedByPiece(position))
        return 3;
    return -1;
}

// The free squares again, with the black men next to the king taken off that
// Black defends only with the king and White attacks twice.
TFreeSquareList RecountWithoutLostDefenders(const TChessboard& position)
{
    // The king is set aside and the men taken off on a copy.
    TChessboard trial = position;
    // File and rank are kept apart because the file is overwritten below while the neighbours are
    // still being visited.
    const int kf = trial.m_byBlackKingFile;
    const int kr = trial.m_byBlackKingRank;
    // Without a square the king defends nothing; the marker is no square, so
    // nothing indexes the board with it.
    trial.m_byBlackKingFile = NO_SQUARE;
    AnyNeighbour(kf, kr, [&](int f, int r) {
        const int s = MakeSquare(f, r);
        const BYTE man = trial.m_aBoard[s];
        // Empty squares, white men and black men with a defender other than the king stay as they
        // are.
        if (!IsBlackPiece(man) || man == BLACK_KING || trial.IsSquareAttackedByBlack(f, r))
            return false;
        // Taken off at once: a man it defended is judged without it.
        BYTE attackers[kMaxAttackListEntries];
        // Pinned attackers and those standing behind others count too, so a queen behind a rook on
        // one line makes two.
        if (trial.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers) > 1)
            trial.m_aBoard[s] = PIECE_EMPTY;
        return false;
    });
    // ListFreeSquares finds the neighbours from the king's file, so it must be put back first. The
    // rank was never changed.
    trial.m_byBlackKingFile = static_cast<BYTE>(kf);
    return ListFreeSquares(trial);
}

// Squares strictly between two squares on one line are all empty.
bool IsLineEmptyBetween(const TChessboard& position, int fromFile, int fromRank, int toFile, int toRank)
{
    // The two squares must share a file, rank or diagonal. Otherwise the steps miss the end square
    // and run off the board. Neither end square is looked at.
    const int sf = Sign(toFile - fromFile);
    const int sr = Sign(toRank - fromRank);
    for (int f = fromFile + sf, r = fromRank + sr; f != toFile || r != toRank; f += sf, r += sr)
        if (position.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
    return true;
}

} // namespace

// Needs a black king on the board, as its file and rank are used unchecked. The man on the given
// square is not read, so the question can also be put for a square where no queen stands yet.
bool IsSquareWithinQueenReachOfBlackKing(const TChessboard& position, int queen)
{
    const int qf = SquareFile(queen);
    const int qr = SquareRank(queen);
    const int kf = position.m_byBlackKingFile;
    const int kr = position.m_byBlackKingRank;
    const int df = std::abs(qf - kf);
    const int dr = std::abs(qr - kr);
    if ((df > dr ? df : dr) < 3)
        return true;
    // Beyond two king steps, a file difference below 2 means the ranks differ by at least 3, so
    // Sign is not zero. With a queen on e1 and the king on e8 the end is rank index 6, and e2 to
    // e6 must be empty; e7 itself may be occupied.
    if (df < 2 && IsLineEmptyBetween(position, qf, qr, qf, kr + Sign(qr - kr)))
        return true;
    if (dr < 2 && IsLineEmptyBetween(position, qf, qr, kf + Sign(qf - kf), qr))
        return true;
    // A diagonal towards the king touches its neighbourhood only if the two distances differ by at
    // most 2. With 5 and 3, four steps leave 1 and 1. As one distance is at least 3 here, the
    // other is at least 1, and both step signs are nonzero.
    if (std::abs(df - dr) < 3) {
        const int sf = Sign(kf - qf);
        const int sr = Sign(kr - qr);
        for (int f = qf + sf, r = qr + sr; OnBoard(f, r); f += sf, r += sr) {
            // Tested before the blocking man, so an occupied square next to the king still counts
            // as reached.
            if (KingDistance(MakeSquare(f, r), MakeSquare(kf, kr)) < 2)
                return true;
            if (position.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
                break;
        }
    }
    return false;
}

namespace {

bool IsQueenInReach(const TChessboard& position, int queen) { return IsSquareWithinQueenReachOfBlackKing(position, queen); }

bool IsAnyQueenInReach(const TChessboard& position)
{
    // The lists name a single queen square, so with valid lists one queen is asked; the board scan
    // asks every queen.
    if (position.m_bPieceSquaresValid) {
        return position.m_nWhiteQueens != 0 && position.m_byWhiteQueenSquare < 64 &&
               IsQueenInReach(position, position.m_byWhiteQueenSquare);
    }
    for (int square = 0; square < 64; ++square)
        if (position.m_aBoard[square] == WHITE_QUEEN && IsQueenInReach(position, square))
            return true;
    return false;
}

} // namespace

// The returned list belongs to the last stage that ran: the first list after an early return or a
// line-rule decision, otherwise the recount. A caller must check bDecided before judging the list
// further.
TFreeSquareTally TallyFreeSquaresAroundBlackKing(const TChessboard& position, int n, bool bWeighted, bool bTakeUpLine)
{
    TFreeSquareTally tally;
    if (position.BlackKingSquare() < 0)
        return tally;
    const TChessboard lifted = CopyWithBlackKingLifted(position);
    tally.list = ListFreeSquares(lifted);
    tally.count = tally.list.Count(bWeighted);
    if (tally.count <= n)
        return tally;
    // The rule's answer of 3 is meaningful only against n = 3, where it brings a count of 4 down
    // to the limit.
    if (tally.count == 4 && n == 3 && (lifted.m_nWhiteQueens != 0 || lifted.m_nWhiteRooks != 0)) {
        const int decided = ApplyLineRule(lifted, tally.list, bTakeUpLine);
        if (decided >= 0) {
            tally.count = decided;
            tally.bDecided = true;
            return tally;
        }
    }
    // Reached when the count exceeds n and the line rule did not decide. The new count may still
    // be above n.
    tally.list = RecountWithoutLostDefenders(lifted);
    tally.count = tally.list.Count(bWeighted);
    return tally;
}

// One square that is not tight settles the answer, so the loop ends there. An empty list gives 0.
int JudgeFreeSquaresTightness(const TChessboard& position, const TFreeSquareList& list, int n, int count, bool bWeighted)
{
    const bool bQueen = position.m_nWhiteQueens != 0;
    for (int i = 0; i < list.n; ++i) {
        const int f = SquareFile(list.squares[i]);
        const int r = SquareRank(list.squares[i]);
        const int k = bWeighted ? CountWeightedFreeSquaresAround(position, f, r) : CountSafeSquaresForBlackKingAround(position, f, r);
        bool bTight = k <= n;
        // One square too many is forgiven in two cases. With n = 3 and k = 4, a supported queen
        // square beside the free square is enough; failing that, an edge square passes if White
        // has a queen or rook and at least three officers while Black has none.
        if (!bTight && k == n + 1) {
            if (bQueen && HasSupportedQueenSquareNextTo(position, f, r))
                bTight = true;
            else if (IsEdgeSquare(list.squares[i]))
                bTight = (bQueen || position.m_nWhiteRooks != 0) && WhiteOfficers(position) >= 3 &&
                         BlackOfficers(position) == 0;
        }
        if (!bTight) {
            // This test does not depend on the square at hand, so it does not matter which loose
            // square is met first.
            if (position.m_nWhiteRooks + position.m_nWhiteQueens >= 3 &&
                position.m_nWhiteKnights + position.m_nWhiteBishops >= 3 && CountFreeRingSquaresUpToThree(position) < 3)
                return 0;
            return count;
        }
    }
    return 0;
}

namespace {

// A result above n means the king keeps its room. The tightness test can turn such a count into 0,
// so 0 does not prove that no square is free.
BYTE CountFreeFields(const TChessboard& position, int n, BYTE mode, bool bByList)
{
    if (position.BlackKingSquare() < 0)
        return 0;
    const TFreeSquareTally tally = TallyFreeSquaresAroundBlackKing(position, n, bByList, false);
    if (tally.bDecided)
        return static_cast<BYTE>(tally.count);
    const TFreeSquareList& list = tally.list;
    const int count = tally.count;
    if (count <= n || mode == 0)
        return static_cast<BYTE>(count);
    // Mode 1 goes straight to the tightness test. Any value other than 0 and 1 first asks whether
    // the material makes that test worthwhile, more strictly the further the count lies above n.
    if (mode != 1) {
        const bool bLightMaterial =
            WhiteOfficers(position) < 3 && position.m_nWhiteQueens + position.m_nWhiteRooks < 2;
        // With n = 3, a count of 4 needs enough white material, a count of 5 also needs a ring
        // without black defenders other than pawns and a queen in reach, and a count of 6 is
        // returned as it is.
        const int over = count - n;
        if (over == 1) {
            if (bLightMaterial)
                return static_cast<BYTE>(count);
        } else if (over == 2) {
            if (bLightMaterial)
                return static_cast<BYTE>(count);
            TSquareList24 defenders;
            if (CollectBlackDefendersOfBlackKingZoneExclPawns(position, defenders) != 0)
                return static_cast<BYTE>(count);
            if (!IsAnyQueenInReach(position))
                return static_cast<BYTE>(count);
        } else {
            return static_cast<BYTE>(count);
        }
    }
    return static_cast<BYTE>(JudgeFreeSquaresTightness(position, list, n, count, bByList));
}

} // namespace

// Stops as soon as the count passes n, so it is cheaper than a full count. Its edge rule also
// differs from the weighted one: with f8, h7 and f7 free around a king on g8 the count is 2.
bool HasMoreFreeFieldsAroundBlackKingThan(const TChessboard& board, int n)
{
    if (board.BlackKingSquare() < 0)
        return false;
    // Asked with the king's own square read as empty.
    const int king = board.BlackKingSquare();
    int count = 0;
    bool bEdgeCounted = false;
    return AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        if (IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) || board.IsSquareAttackedByWhiteWithSquareEmptied(f, r, king))
            return false;
        if (IsEdgeSquare(MakeSquare(f, r))) {
            // All free edge squares together count as one.
            if (bEdgeCounted)
                return false;
            bEdgeCounted = true;
        }
        return ++count > n;
    });
}

BYTE CountFreeFieldsAroundBlackKing(const TChessboard& board, int n, BYTE mode) { return CountFreeFields(board, n, mode, false); }

// Here free edge squares count half, both in the first count and around each free square; the
// variant above counts them whole.
BYTE CountFreeFieldsAroundBlackKingByList(const TChessboard& board, int n, BYTE mode) { return CountFreeFields(board, n, mode, true); }

bool HasFreeCentralFieldNextToBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        // File and rank indexes 2 to 5 are the squares c3 to f6. What stands on the square plays
        // no part, only whether White attacks it.
        if (f < 2 || f > 5 || r < 2 || r > 5)
            return false;
        return !board.IsSquareAttackedByWhiteIgnoringSquare(f, r, board.BlackKingSquare());
    });
}

// True at the first black man next to the king that has no defender but the king and that White
// attacks strongly enough to win it.
bool TestBlackPiecesAroundBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (!IsBlackPiece(man) || man == BLACK_KING || board.IsSquareAttackedByBlackExceptKing(f, r))
            return false;
        // The white king beside the man already supports a capture, so one unpinned attacker
        // besides it is enough. The file is checked first because a position may have no white
        // king.
        if (board.m_byWhiteKingFile != NO_SQUARE && KingDistance(MakeSquare(f, r), board.WhiteKingSquare()) == 1) {
            BYTE attacker = 0;
            return board.FindUnpinnedWhiteAttackerExceptKing(f, r, &attacker);
        }
        BYTE attackers[kMaxMarkedAttackEntries];
        const BYTE count = board.ListWhiteAttackersExceptKingMarkPinnedWithXRays(f, r, attackers);
        // Entries of 64 or more carry the pin mark. Two attackers are needed against the king's
        // defence, and at least one must be free to start the capture.
        return count > 1 && std::any_of(attackers, attackers + count, [](BYTE a) { return a < 64; });
    });
}

namespace {

// The history walks stop at the search root unless the problem keeps the
// moves that led to it.
bool MayWalkHistory(const TChessboard& position)
{
    return position.m_shPliesLeft != position.m_shPliesAtStart ||
           (position.m_pParent != nullptr && position.m_pProblem != nullptr && position.m_pProblem->Run().Mode().m_bHasMoveHistory != 0);
}

// Black's moves up the chain (WalkBlackMovesOfLine), where the history may be walked.
template <class Visit>
const TChessboard* WalkBlackMoves(const TChessboard& position, Visit&& visit)
{
    if (!MayWalkHistory(position))
        return nullptr;
    return WalkBlackMovesOfLine(position, visit);
}

} // namespace

const TChessboard* FindBlackPawnMoveOnto(const TChessboard& position, int square)
{
    return MayWalkHistory(position) ? FindBlackPawnMoveOntoInLine(position, square) : nullptr;
}

// Meant for a black man that is no longer a pawn: the walk stops at any pawn step that leads to
// the square and does not look at what stands there now.
BYTE IsPromotedBlackPiece(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return 0;
    // Follow the man back through its own moves to a pawn's step.
    int s = square;
    bool bFromPawn = false;
    WalkBlackMoves(board, [&](const TChessboard& y) {
        // Moves of other men are passed over. For a pawn that queened on a1 and then went to d4, s
        // runs from 27 to 0, where the mover was a queen, and then to 8, where the pawn on a2 ends
        // the walk.
        if (y.m_LastMove.to != s)
            return false;
        s = y.m_LastMove.from;
        bFromPawn = IsBlackPawnOn(*y.m_pParent, s);
        return bFromPawn;
    });
    return bFromPawn ? 1 : 0;
}

bool IsBlackPieceFromPromotion(const TChessboard& board, int square)
{
    const TChessboard* before = FindBlackPawnMoveOnto(board, square);
    if (before == nullptr)
        return false;
    // A queen that White took just before may have been given back on the promotion square.
    const TChessboard* beforeWhite = before->m_pParent;
    // The last move of this position is White's, so a black queen on its target square one
    // position earlier is the one White captured.
    if (beforeWhite != nullptr && (beforeWhite->m_aBoard[before->m_LastMove.to] & TYPE_QUEEN) == TYPE_QUEEN &&
        IsBlackPiece(beforeWhite->m_aBoard[before->m_LastMove.to])) {
        const TMove& blackMove = beforeWhite->m_LastMove;
        if (blackMove.IsNull())
            return false;
        const TChessboard* beforeBlack = beforeWhite->m_pParent;
        // If Black's move before that went to an empty square, the new piece is not counted as a
        // promotion; if it captured something, it still is.
        if (beforeBlack != nullptr && beforeBlack->m_aBoard[blackMove.to] == PIECE_EMPTY)
            return false;
    }
    return true;
}

// For squares around one king there can be only one corner among them, so the near-corner squares
// found belong to it.
bool IsCornerPatternAmongSquares(const BYTE* squares, int count)
{
    // A near-corner edge square: on the edge, its larger edge distance 1.
    static constexpr int kEdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    const auto isNearCorner = [](int s) {
        return IsEdgeSquare(s) && std::max(kEdgeDistance[SquareFile(s)], kEdgeDistance[SquareRank(s)]) == 1;
    };
    bool bCorner = false;
    int nearCorner = 0;
    int near = -1;
    for (int i = 0; i < count; ++i) {
        bCorner = bCorner || IsCornerSquare(squares[i]);
        if (isNearCorner(squares[i])) {
            ++nearCorner;
            near = squares[i];
        }
    }
    if (!bCorner || nearCorner == 0)
        return false;
    if (nearCorner >= 2)
        return true;
    // With a single near-corner square the row must go on along the edge: a1, b1 and c1 pass,
    // while a1, b1 and b2 do not, as b2 is not on the edge.
    for (int i = 0; i < count; ++i) {
        const int s = squares[i];
        if (s != near && IsEdgeSquare(s) && !IsCornerSquare(s) && KingDistance(s, near) == 1)
            return true;
    }
    return false;
}

// The position's predicates over some 5,000 legal positions of random games
// from the fixture positions: none changes the position it is asked about,
// every answer stays in its range, and the ones with a plain chess meaning
// agree with a brute force over the legal moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "board/attack_reference.h"
#include "board/black_king_zone.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/position_walk.h"
#include "board/black_attack_reach.h"
#include "board/black_exits.h"
#include "board/black_king_box.h"
#include "board/capture_values.h"
#include "board/figure_enclosure.h"
#include "board/material_patterns.h"
#include "board/pawn_bands.h"
#include "board/pinning_moves.h"
#include "board/small_patterns.h"
#include "engine/heuristics/blockades/bishop_blockade.h"
#include "engine/heuristics/blockades/blockade_hold_predicates.h"
#include "board/blocking_figures.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/material_gain/contested_squares.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/routes/king_route_targets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/mobility/reach_probes.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

using positionwalk::SameRecord;

// Each test asks the walk for this many positions, except the last one, which asks for twice as
// many because it skips those with White to move.
constexpr int kPositions = 5000;

// The board after a black move, made by hand (castling and en passant are
// left out by the callers).
TChessboard AfterMove(const TChessboard& b, const TMove& m)
{
    // Only the squares change in the copy. The king's checker, the plies left and the other fields
    // still describe the position before the move, so the result serves for attack lookups and not
    // for further play. The target is written before the origin is emptied, since the moving man
    // is read from the origin.
    TChessboard c = b;
    c.m_aBoard[m.to] = m.Promotion() != 0 ? static_cast<BYTE>(COLOR_BLACK | m.Promotion()) : c.m_aBoard[m.from];
    c.m_aBoard[m.from] = PIECE_EMPTY;
    return c;
}

// Must be asked on the board before the move is played: a pawn that changes file onto an empty
// square can only be taking en passant. Afterwards the origin is empty and the test would fail.
bool IsEnPassant(const TChessboard& b, const TMove& m)
{
    return PieceType(b.m_aBoard[m.from]) == TYPE_PAWN && SquareFile(m.from) != SquareFile(m.to) &&
           b.m_aBoard[m.to] == PIECE_EMPTY;
}

// A legal move of the black man on m after which it attacks t.
bool BruteForceReach(const TChessboard& b, const TMove* legal, int n, int m, int t)
{
    // The attack is looked up on the board after the move, so the square the man left no longer
    // blocks a line and a promoted pawn attacks as its new piece. En passant moves are passed over
    // because AfterMove would leave the taken pawn standing.
    for (int i = 0; i < n; ++i)
        if (legal[i].from == m && !IsEnPassant(b, legal[i]) && testboard::ManAttacks(AfterMove(b, legal[i]), legal[i].to, t))
            return true;
    return false;
}

// The first man beyond m, away from t on their common line, is a black slider
// of that line's kind: a move of m could open a battery, which the brute force
// above does not see.
bool MayOpenBattery(const TChessboard& b, int m, int t)
{
    // The differences point from t to m, so the scan goes on in that direction. With t on e2 and m
    // on e4 they are 0 and 2, the step is one rank up, and e5 to e8 are looked at. The two squares
    // must differ: equal ones would give a zero step and a scan that does not advance.
    const int df = SquareFile(m) - SquareFile(t), dr = SquareRank(m) - SquareRank(t);
    if (!(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    const BYTE bit = (df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP;
    for (int f = SquareFile(m) + sf, r = SquareRank(m) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        // The first man met ends the scan whatever he is, because a white man or a black
        // non-slider shields whatever stands behind him. The knight needs a test of his own, as
        // the bit test is not enough to rule him out.
        if (man != PIECE_EMPTY)
            return IsBlackPiece(man) && (man & bit) && PieceType(man) != TYPE_KNIGHT;
    }
    return false;
}

// The position with Black to move when it can stand so (no white king in
// check): the same squares, an even plies left.
bool AsBlackToMove(const TChessboard& b, TChessboard& out)
{
    // The copy is written even when the answer is false, so callers may use it only after true. A
    // white king in check with Black to move would be an illegal position.
    out = b;
    if (out.m_chWhiteKingChecker != NO_CHECKER)
        return false;
    // The parity of the plies left tells who is to move, so adding one hands the move to Black: 5
    // with White to move becomes 6.
    if (out.IsWhiteToMove())
        out.m_shPliesLeft = static_cast<WORD>(out.m_shPliesLeft + 1);
    return true;
}

} // namespace

// Where an answer is thrown away with a void cast, the call is there for the record comparison
// alone. That comparison runs after each square, so a failure names the square, and once more
// after the predicates that take the whole position.
TEST(PositionKnowledgeFuzz, PredicatesLeaveThePositionAsItWasAndStayInRange)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 18, [&](TChessboard& b) {
        ++positions;
        const TChessboard before = b;
        for (int s = 0; s < 64; ++s) {
            const int f = SquareFile(s), r = SquareRank(s);
            (void)CanBlackAttackSquareInOneMove(b, f, r);
            (void)IsOnPinLineToBlackKing(b, s);
            (void)IsWhitePieceHemmedIn(b, s);
            (void)HasUnpinnedWhiteKnightReachingSquare(b, f, r);
            (void)IsBlackPieceImmobile(b, f, r);
            (void)CanBlackFigureStepOut(b, s);
            ASSERT_LE(CountBlackPawnsInPawnPath(b, f, r), 8);
            (void)HasBlackPawnInFrontBand(b, f, r);
            // Zero stands for no pawn. It is also the index of a1, but no pawn can stand on the
            // first rank, so the two meanings do not clash.
            const BYTE beside = FindWhitePawnPromotingBeside(b, s);
            ASSERT_TRUE(beside == 0 || b.m_aBoard[beside] == WHITE_PAWN);
            // The result is a piece code and not a square, with zero when there is no attacker,
            // hence the colour test on the value itself.
            const BYTE cheapest = GetCheapestWhiteAttackerCode(b, f, r);
            ASSERT_TRUE(cheapest == 0 || IsWhitePiece(cheapest));
            // Steps of nine from 0 to 63 visit the a1-h8 diagonal, one square on each file and
            // rank, which samples the targets without a full 64 by 64 run.
            for (int t = 0; t < 64; t += 9)
                (void)IsShieldingBlackKingFromLinePiece(b, f, r, SquareFile(t), SquareRank(t));
            // Fresh lists for each square, so the bound of one attacker below holds for a single
            // call and not for a sum over the board.
            TSquareList24 excluded, attackers;
            TSquareList65 excluded2;
            (void)IsSquareSafeForBlackBishop(b, f, r, excluded, attackers, excluded2);
            ASSERT_LE(attackers.Count(), 1);
            // The bounds are the numbers of line directions, four for a rook and eight for a
            // queen, not the numbers of squares such a piece could reach.
            ASSERT_LE(CountBlackRookExits(b, s, 0), 4);
            ASSERT_LE(CountBlackQueenExits(b, s, 0), 8);
            // Steps of seven give a1, then the h1-a8 diagonal, then h8: ten targets.
            for (int t = 0; t < 64; t += 7)
                (void)CanBlackPawnReachSquare(b, SquareFile(t), SquareRank(t), s);
            (void)CanOtherBlackManReachPawnPath(b, f, r, s);
            if (b.m_aBoard[s] == WHITE_PAWN)
                (void)CanWhitePawnPromoteSoon(b, s);
            TMove moves[kMaxMoves];
            const BYTE attacking = GenerateBlackMovesAttackingSquare(b, f, r, moves);
            for (BYTE i = 0; i < attacking; ++i)
                ASSERT_TRUE(IsBlackPiece(b.m_aBoard[moves[i].from])) << b.GetFENString(false);
            // The generator takes a file and no rank, so asking it on the first rank alone covers
            // each file once.
            if (r == 0) {
                const BYTE between = GenerateWhiteMajorMovesBetweenFiles(b, f, moves);
                for (BYTE i = 0; i < between; ++i)
                    ASSERT_TRUE(b.m_aBoard[moves[i].from] == WHITE_QUEEN || b.m_aBoard[moves[i].from] == WHITE_ROOK);
            }
            // Nine lies outside the permitted answers, so the checks for at most 1 also prove that
            // the evaluation wrote the first byte. A square is on one rank, so at most one of the
            // two evaluations below runs on this record.
            BYTE record[2] = {9, 9};
            // The promotion is tried straight ahead, from the seventh rank to the eighth on the
            // same file; the black case below goes from the second rank to the first.
            if (r == 6 && b.m_aBoard[s] == WHITE_PAWN) {
                EvaluateWhitePromotion(b, record, f, r, f, 7);
                ASSERT_LE(record[0], 1);
            }
            if (r == 1 && b.m_aBoard[s] == BLACK_PAWN) {
                EvaluateBlackPromotionSafety(b, record, f, r, f, 0);
                ASSERT_LE(record[0], 1);
            }
            ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false) << " square " << s;
        }
        // A white pawn is not an acceptable answer here: the square must hold a white man whose
        // type code is at least the bishop's.
        const BYTE enPrise = FindWhitePieceEnPrise(b);
        ASSERT_TRUE(enPrise == NO_SQUARE || (IsWhitePiece(b.m_aBoard[enPrise]) && PieceType(b.m_aBoard[enPrise]) >= TYPE_BISHOP));
        ASSERT_LE(GetBestBlackCaptureValue(b), 9);
        ASSERT_LE(GetBestBlackPromotionValue(b), 18); // a capture of the white king counts 10
        (void)IsLastMovedBlackPieceEnPrise(b);
        (void)TestFirstBlackRookSquares(b);
        (void)HasFreePawnPairBesideBlackKing(b);
        (void)IsCapturableBlackQueenOnLastFromDiagonal(b);
        (void)AreBlockingFiguresStillEnclosed(b);
        (void)DoesMovedBlackPawnThreatenWhitePiece(b);
        ASSERT_LE(CountMobileBlackPawns(b, NO_SQUARE), 8);
        ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
    });
    // A fatal assertion inside the lambda returns from the lambda and not from the test, so this
    // count shows that the walk really delivered its positions instead of passing with few or
    // none.
    EXPECT_GE(positions, kPositions);
}

// Reaching in two moves means here one legal move of the man and then an attack on the target from
// where he landed. Positions with Black in check are left out, and the work is done on a copy
// because the walk also yields positions with White to move.
TEST(PositionKnowledgeFuzz, ReachInTwoMovesAgreesWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 19, [&](TChessboard& walked) {
        TChessboard b;
        if (!AsBlackToMove(walked, b) || b.m_chBlackKingChecker != NO_CHECKER)
            return;
        // The legal moves are generated once for the position and shared by all pairs of man and
        // target.
        TMove legal[kMaxMoves];
        const int n = GenerateLegalBlackMoves(b, legal);
        for (int m = 0; m < 64; ++m) {
            // Square 60 is e8, the king's home square. A king standing elsewhere cannot castle and
            // is compared like the other men.
            const BYTE man = b.m_aBoard[m];
            // The king's castling rule and the batteries go beyond the man's own moves.
            if (!IsBlackPiece(man) || (man == BLACK_KING && m == 60))
                continue;
            for (int t = 0; t < 64; ++t) {
                // The order matters: t == m must be ruled out before MayOpenBattery, which needs
                // two different squares. Targets the man already attacks are not compared.
                if (t == m || testboard::ManAttacks(b, m, t) || MayOpenBattery(b, m, t))
                    continue;
                ASSERT_EQ(CanBlackPieceReachSquareInTwoMoves(b, m, t), BruteForceReach(b, legal, n, m, t))
                    << b.GetFENString(false) << " man " << m << " target " << t;
                ++compared;
            }
        }
    });
    // Guards against filters that leave almost nothing to compare. Over 5,000 positions the floor
    // amounts to 100 pairs a position.
    EXPECT_GT(compared, 500000) << compared;
}

// The predicate is held to safe checks, whatever its name suggests: a man with quiet safe moves
// but no safe check must give false. The white king is not asked.
TEST(PositionKnowledgeFuzz, SafeCheckAgreesWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 20, [&](TChessboard& b) {
        // White's check and Black's reply take two plies, so a position with fewer left cannot be
        // tested.
        if (!b.IsWhiteToMove() || b.m_shPliesLeft < 2)
            return;
        TMove moves[kMaxMoves];
        const int n = GenerateLegalWhiteMoves(b, moves);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(b.m_aBoard[s]) || b.m_aBoard[s] == WHITE_KING)
                continue;
            // A legal check by this man after which no legal black move lands on its square.
            bool expected = false;
            for (int i = 0; i < n && !expected; ++i) {
                if (moves[i].from != s)
                    continue;
                // The slot is prepared anew for each move tried, so that nothing of the previous
                // move, played or refused, remains on the child board.
                TChessboard* child = PrepareChildSlot(b);
                TMove m = moves[i];
                if (!MakeWhiteMove(*child, m) || child->m_chBlackKingChecker == NO_CHECKER)
                    continue;
                TMove replies[kMaxMoves];
                const int k = GenerateLegalBlackMoves(*child, replies);
                bool taken = false;
                // A pawn that checks by a double step can be taken en passant, and then the
                // capturer lands one rank behind it. After d2-d4 the pawn stands on 27 and the
                // black pawn from e4 lands on 19, which is 27 - 8.
                for (int j = 0; j < k; ++j)
                    taken |= replies[j].to == m.to || (IsEnPassant(*child, replies[j]) && replies[j].to == m.to - 8 &&
                                                       child->m_aBoard[m.to] == WHITE_PAWN);
                // The loop stops at the first check that cannot be taken. A mating check leaves no
                // replies, so nothing is marked as taken and it counts as safe.
                expected = !taken;
            }
            ASSERT_EQ(HasWhitePieceSafeMove(b, s), expected) << b.GetFENString(false) << " man " << s;
            ++compared;
        }
    });
    EXPECT_GT(compared, 5000) << compared;
}

// Positions with White to move are turned into Black's when his king is not in check, so that the
// count can be compared with Black's legal moves there.
TEST(PositionKnowledgeFuzz, MobileBlackPawnsAgreeWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 21, [&](TChessboard& walked) {
        TChessboard b;
        if (!AsBlackToMove(walked, b) || b.m_chBlackKingChecker != NO_CHECKER)
            return;
        TMove legal[kMaxMoves];
        const int n = GenerateLegalBlackMoves(b, legal);
        // Marked by origin square, so a pawn counts once however many moves it has: a single step,
        // a double step and a capture still add 1. A pawn whose sole legal move is en passant is
        // not expected in the count.
        bool mobile[64] = {};
        for (int i = 0; i < n; ++i)
            if (b.m_aBoard[legal[i].from] == BLACK_PAWN && !IsEnPassant(b, legal[i]))
                mobile[legal[i].from] = true;
        int expected = 0;
        for (bool m : mobile)
            expected += m;
        ASSERT_EQ(CountMobileBlackPawns(b, NO_SQUARE), expected) << b.GetFENString(false);
        ++compared;
    });
    EXPECT_GT(compared, 1000) << compared;
}

// Unlike the safe check test, this one also asks the white king, who can check by stepping off a
// line.
TEST(PositionKnowledgeFuzz, CheckingMovesAgreeWithTheLegalMoves)
{
    int compared = 0;
    positionwalk::Walk(kPositions, 22, [&](TChessboard& b) {
        if (!b.IsWhiteToMove() || b.m_shPliesLeft < 2)
            return;
        TMove moves[kMaxMoves];
        const int n = GenerateLegalWhiteMoves(b, moves);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(b.m_aBoard[s]))
                continue;
            bool expected = false;
            for (int i = 0; i < n && !expected; ++i) {
                if (moves[i].from != s)
                    continue;
                TChessboard* child = PrepareChildSlot(b);
                TMove m = moves[i];
                // The child's checker field is set by any check, so a check uncovered by the man's
                // departure counts for him just as a direct one does.
                expected = MakeWhiteMove(*child, m) && child->m_chBlackKingChecker != NO_CHECKER;
            }
            ASSERT_EQ(HasWhitePieceCheckingMove(b, s), expected) << b.GetFENString(false) << " man " << s;
            ++compared;
        }
    });
    EXPECT_GT(compared, 5000) << compared;
}

namespace {

// Goes by the order of the type codes, so a change of their numbering would change which men pass
// as figures.
bool IsBlackFigure(BYTE man) { return IsBlackPiece(man) && PieceType(man) >= TYPE_BISHOP; }

// The immobility search, its probes and the root watch list; the searches of
// a few plies are asked on every fourth position only.
void CheckImmobilityPredicates(TChessboard& b, int index, const TChessboard& before)
{
    // Both values of the extension argument are tried on the same position. The bound on the count
    // is asserted before the loop reads the buffer, which has room for eight squares.
    for (BYTE extension = 0; extension < 2; ++extension) {
        BYTE out[8];
        const BYTE n = FindImmobileBlackPieces(b, out, extension);
        ASSERT_LE(n, 8);
        for (BYTE i = 0; i < n; ++i)
            ASSERT_TRUE(IsBlackFigure(b.m_aBoard[out[i]])) << b.GetFENString(false);
        ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
        // The list belongs to the search context the board points to and not to the board itself,
        // so it is looked at again after each search.
        const TSquareList24& watched = b.m_pSearchContext->m_immobilityState.WatchedBlackFigures();
        for (const BYTE s : watched)
            ASSERT_TRUE(IsBlackFigure(b.m_aBoard[s])) << b.GetFENString(false);
        if (b.IsRoot()) {
            // At the root the watched and the blocking figures together must not exceed eight.
            ASSERT_LE(watched.Count() + b.m_pSearchContext->m_unblockState.BlockingFigureCount(), 8);
        }
    }
    TMove move{};
    ASSERT_LE(FindSingleBlackReplyAvoidingForcedMate(b, move), 2);
    // The move is looked at only after a true answer. The index test comes first, so the costly
    // search is not even started on the other three positions of four.
    if (index % 4 == 0 && FindWhiteMoveLeavingSingleReply(b, move)) {
        ASSERT_TRUE(IsWhitePiece(b.m_aBoard[move.from])) << b.GetFENString(false);
    }
    BYTE flags[64] = {};
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s), r = SquareRank(s);
        // Made-up flags: a black figure is flagged when its square number divides by three. They
        // are filled as the loop runs, so the probes on square s see flags up to s and zeros
        // beyond it.
        flags[s] = static_cast<BYTE>(IsBlackFigure(b.m_aBoard[s]) && s % 3 == 0);
        (void)IsNextToFlaggedBlocker(b, f, r, flags);
        (void)IsNextToImmobileFigureOfEqualValue(b, s, flags);
        (void)IsExcusedByKeyWhiteFigure(b, f, r);
        (void)IsBlackRookNearlyEnclosed(b, f, r);
        (void)AreKnightJumpsUnusable(b, f, r);
        (void)IsKnightJumpUsable(b, s, 63 - s);
        TSquareList65 reach;
        for (const BYTE t : CollectBlackPieceReachableSquares(b, reach, s))
            ASSERT_LT(t, 64);
    }
    ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
}

void CheckKingRoutePredicates(TChessboard& b, int index, const TChessboard& before)
{
    (void)HasSafeWhiteKingRouteAgainstHeavyPieces(b, 0);
    (void)HasSafeWhiteKingRouteAgainstHeavyPieces(b, 1);
    if (index % 4 == 0)
        (void)SearchSafeWhiteKingRoute(b, 1);
    // The number of black figures on the board is the upper bound for the mobile ones.
    int officers = 0;
    for (const BYTE man : b.m_aBoard)
        officers += IsBlackFigure(man);
    ASSERT_LE(CountSafelyMobileBlackOfficers(b), officers);
    TMove moves[kMaxMoves];
    // The three move functions work on one array in turn: this one fills it, the zone filter keeps
    // a part of it in place, and the king moves are appended behind what was kept. Changing their
    // order would break the counts handed on.
    const BYTE forcing = GenerateKingRouteForcingMoves(b, 0, moves);
    for (BYTE i = 0; i < forcing; ++i)
        ASSERT_TRUE(IsWhitePiece(b.m_aBoard[moves[i].from])) << b.GetFENString(false);
    TMove reply{};
    if (FindOnlyBlackReplyAvoidingShortMate(b, reply)) {
        ASSERT_TRUE(IsBlackPiece(b.m_aBoard[reply.from]));
    }
    const BYTE kept = KeepMovesReachingBlackKingZone(b, moves, forcing);
    ASSERT_LE(kept, forcing);
    // The distances below need both kings on the board, so a negative king square skips them.
    if (b.WhiteKingSquare() >= 0 && b.BlackKingSquare() >= 0) {
        // The result is the new total and not the number added, which is why the check starts at
        // the kept count. Two is the nearest the kings may legally stand.
        const BYTE added = AddWhiteKingMovesToDistanceTwo(b, moves, kept);
        for (BYTE i = kept; i < added; ++i)
            ASSERT_EQ(KingDistance(moves[i].to, b.BlackKingSquare()), 2);
        // 255 means that there is no step; any other answer must be a square next to the white
        // king.
        const BYTE step = GetWhiteKingRouteStepToBlackKing(b);
        ASSERT_TRUE(step == 255 || KingDistance(step, b.WhiteKingSquare()) == 1) << b.GetFENString(false);
    }
    for (int s = 0; s < 64; ++s)
        (void)DoesPieceReachBlackKingZone(b, s);
    ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
}

void CheckBlockadeAndLinePredicates(TChessboard& b, int index, const TChessboard& before)
{
    // Twins agree wherever the piece lists can tell; each move is a white man's.
    TChessboard listed = b;
    // The piece lists are rebuilt on a copy, because doing it on the position itself could upset
    // the record comparison.
    RebuildWhitePieceSquares(listed);
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s), r = SquareRank(s);
        TMove a[kMaxMoves], c[kMaxMoves];
        const BYTE na = CollectWhitePinningMovesFromPieceLists(listed, a, f, r);
        const BYTE nc = CollectWhitePinningMovesByScan(b, c, f, r);
        // With a second queen or a third rook or bishop, as after a promotion, the two collectors
        // may differ and are not compared. Elsewhere they must agree in order as well as in
        // content, since the moves are compared byte by byte.
        if (listed.m_nWhiteQueens <= 1 && listed.m_nWhiteRooks <= 2 && listed.m_nWhiteBishops <= 2) {
            ASSERT_EQ(na, nc) << b.GetFENString(false) << " square " << s;
            ASSERT_EQ(std::memcmp(a, c, na * sizeof(TMove)), 0) << b.GetFENString(false);
        }
        for (BYTE i = 0; i < nc; ++i)
            ASSERT_TRUE(IsWhitePiece(b.m_aBoard[c[i].from])) << b.GetFENString(false);
        // The lists are fresh for each square, but the calls below share them, so a later probe
        // receives what an earlier one put in.
        TSquareList24 l1, l2, l3, l4;
        ASSERT_LE(TestBlockadeSquareNeighbours(b, f, r, l1, l2, l3, l4), 2);
        (void)CanBlackPieceLeaveAlongLines(b, f, r, SquareFile(63 - s), SquareRank(63 - s), static_cast<BYTE>(s & 1), l3);
        (void)AreAllNeighboursBlocked(b, f, r, l1, l2, static_cast<BYTE>(s & 1), 0);
        // Starts at 0 and must come back as 1, whatever the answer of the call.
        BYTE o = 0;
        (void)AreDiagonalNeighboursBlocked(b, f, r, &o, l1, static_cast<BYTE>(s & 1), static_cast<BYTE>(s & 2), 0, 1);
        ASSERT_EQ(o, 1);
        (void)HasDiagonalEscapeSquare(b, f, r, SquareFile(63 - s), SquareRank(63 - s), static_cast<BYTE>(s & 1), l4);
        if (IsBlackFigure(b.m_aBoard[s]) && index % 4 == 0) {
            TSquareList24 refuters, mated, backed;
            BYTE grade = 0;
            (void)AreAllBlackPieceMovesRefuted(b, s, refuters, mated, backed, grade);
            ASSERT_LE(grade, 2);
        }
        if (b.m_aBoard[s] == BLACK_BISHOP && index % 4 == 0) {
            TSquareList24 visited, moved, safeExcluded, attackers, excluded;
            TSquareList65 safeExcluded2;
            (void)CanBlackBishopStayBlocked(b, f, r, visited, moved, safeExcluded, attackers, safeExcluded2, excluded);
        }
        // The list takes occupied squares from every fifth one, 0 to 60, without the man himself,
        // so it holds at most thirteen.
        if (IsBlackPiece(b.m_aBoard[s]) || IsWhitePiece(b.m_aBoard[s])) {
            TSquareList24 list;
            for (int t = 0; t < 64; t += 5)
                if (b.m_aBoard[t] != PIECE_EMPTY && t != s)
                    list.AddUnique(static_cast<BYTE>(t));
            std::map<BYTE, TSquareList24> map;
            (void)CollectSoleContestedSquares(b, s, list, map);
        }
        ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false) << " square " << s;
    }
    if (index % 8 == 0)
        (void)FindWhiteCaptureForcingMate(b);
    // A made-up locator: the first black figure counting from a1, and the square one rank above
    // it, wrapped round the board, so that 60 gives 4. The answers drawn from it are therefore not
    // checked.
    TPieceLocator locator;
    for (int s = 0; s < 64 && locator.squareA == NO_SQUARE; ++s)
        if (IsBlackFigure(b.m_aBoard[s])) {
            locator.squareA = static_cast<BYTE>(s);
            locator.squareB = static_cast<BYTE>((s + 8) % 64);
            locator.piece = b.m_aBoard[s];
        }
    if (locator.squareA != NO_SQUARE && b.WhiteKingSquare() >= 0 && b.BlackKingSquare() >= 0) {
        (void)FindPinnedBlackRookForKingRoute(b, locator);
        (void)DoesWhiteKingRouteOpenWithoutRook(b, locator.squareB, locator.squareA, locator.squareB);
        std::vector<TKingRouteRecord> route;
        for (int s = 0; s < 64; ++s)
            if (b.m_aBoard[s] == WHITE_BISHOP && index % 4 == 0)
                (void)CollectWhiteKingRouteWithBishopPin(b, s, locator.squareA, locator, route);
    }
    ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
}

} // namespace

// One snapshot serves all three helpers, so a change made by one is still seen by the next. A
// fatal assertion leaves only the helper it stands in, and the others still run on that position.
TEST(PositionKnowledgeFuzz, ImmobilityRoutesAndBlockadesLeaveThePositionAndStayInRange)
{
    int positions = 0;
    positionwalk::Walk(kPositions, 23, [&](TChessboard& b) {
        const TChessboard before = b;
        CheckImmobilityPredicates(b, positions, before);
        CheckKingRoutePredicates(b, positions, before);
        CheckBlockadeAndLinePredicates(b, positions, before);
        // Counted after the helpers, so the first position has index 0 and gets the costly
        // searches too.
        ++positions;
    });
    EXPECT_GE(positions, kPositions);
}

TEST(PositionKnowledgeFuzz, ReachableSquaresAndOnlyRepliesAgreeWithTheLegalMoves)
{
    int compared = 0;
    // Only positions with Black to move: the probes play on the position's own
    // child slots, which a copy with another side to move would not have.
    positionwalk::Walk(2 * kPositions, 24, [&](TChessboard& b) {
        if (b.IsWhiteToMove())
            return;
        TMove legal[kMaxMoves];
        const int n = GenerateLegalBlackMoves(b, legal);
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(b.m_aBoard[s]))
                continue;
            // Target squares are listed once: the four promotions of a pawn on the same square are
            // one entry here.
            std::vector<int> expected;
            for (int i = 0; i < n; ++i)
                if (legal[i].from == s && std::find(expected.begin(), expected.end(), legal[i].to) == expected.end())
                    expected.push_back(legal[i].to);
            TSquareList65 reach;
            CollectBlackPieceReachableSquares(b, reach, s);
            // Both sides are sorted because the order of collection is not under test. Duplicates
            // are not removed from the collected list, so a square entered twice fails the
            // comparison.
            std::vector<int> got(reach.begin(), reach.end());
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, expected) << b.GetFENString(false) << " man " << s;
            ++compared;
        }
        // Out of check every legal reply counts: one reply and at most one flight square.
        if (b.m_chBlackKingChecker == NO_CHECKER && b.m_byPlayBits == 0) {
            const int k = b.BlackKingSquare();
            // The king is lifted for the flight count alone and must be back before the next call
            // and before the walk goes on, as this is the walk's own board.
            b.m_aBoard[k] = PIECE_EMPTY;
            const int flights = CountBlackKingFlightSquares(b);
            b.m_aBoard[k] = BLACK_KING;
            TMove out{};
            // Both conditions are needed: a single legal reply with two flight squares must give
            // false, and so must a stalemate, where n is 0.
            ASSERT_EQ(FindOnlyBlackReplyNearMate(b, out), flights <= 1 && n == 1) << b.GetFENString(false);
        }
    });
    EXPECT_GT(compared, 10000) << compared;
}

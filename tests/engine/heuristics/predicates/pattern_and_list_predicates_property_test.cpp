// Over a few thousand legal positions of random games from the fixture
// positions: the pattern tests, the blocking-list test of a move, the
// relaxation's tests, the key-figure tests and the queen-check rules leave the
// position record byte-identical and the ply stack above it (the line that
// led to it) unchanged, and their answers stay in range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board/move_list.h"
#include "engine/heuristics/predicates/relaxation_predicates.h"
#include "engine/search/search_context.h"
#include "support/position_walk.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/heuristics/selection/queen_check_side_search.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// Walks random games and puts the positions reached to the predicates in two ways. The first test
// compares the mate-threat answer with a brute-force search: a legal white move, a pass by Black,
// then a white move that gives check and leaves no legal reply. The second runs a table of named
// checks and takes a snapshot before each one to compare with afterwards. Some checks read state
// in the search context, so the blocking list is filled before the table runs, and the key-figure
// pin entry sets its own parameters. Minimum counts at the end keep both tests from passing on too
// few real cases.
constexpr int kPositions = 3000;
// The walk's games are at most eight plies deep from roots of at most ten plies.
constexpr int kStackTop = 16;

// Holds a copy of the position and of the stack slots above its ply. Slots at the ply itself and
// below are left out of the comparison. With 5 plies left, slots 6 to 15 are copied.
struct TSnapshot {
    TChessboard record;
    std::vector<TChessboard> stack;

    explicit TSnapshot(const TChessboard& p) : record(p)
    {
        const TSearchContext* ctx = p.m_pSearchContext;
        for (int i = p.m_shPliesLeft + 1; i < kStackTop; ++i)
            stack.push_back(ctx->m_stacks.PlyStack()[i]);
    }
    bool Matches(const TChessboard& p) const
    {
        // This compares every byte of the record, cached fields and pointers included, so a
        // predicate that merely refreshes a cached value also fails. It has to come first: it
        // proves the ply count unchanged, and the loop below relies on that to stay inside the
        // copied slots.
        if (std::memcmp(&record, &p, sizeof record) != 0)
            return false;
        const TSearchContext* ctx = p.m_pSearchContext;
        for (int i = p.m_shPliesLeft + 1, j = 0; i < kStackTop; ++i, ++j)
            if (std::memcmp(&stack[static_cast<std::size_t>(j)], &ctx->m_stacks.PlyStack()[i], sizeof(TChessboard)) != 0)
                return false;
        return true;
    }
};

// Returns the lowest square holding either man, or -1 if there is none. A c of 0 means that no
// second man is wanted; without that test the default would match squares whose byte is 0.
int FirstSquareOf(const TChessboard& b, BYTE a, BYTE c = 0)
{
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == a || (c != 0 && b.m_aBoard[s] == c))
            return s;
    return -1;
}

// The black officers of the position as the context's list, read from the
// context (EFF off), so that the move test has figures to look at.
void ListBlackOfficers(TChessboard& p)
{
    TSearchContext& ctx = *p.m_pSearchContext;
    ctx.m_unblockState.SetUnblockEffParameter(0);
    ctx.m_unblockState.SetBlockingFigureCount(0);
    const BYTE noSquares[8] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
    // All eight entries are overwritten, so no square listed for the previous position of the walk
    // can survive into this one.
    ctx.m_unblockState.RestoreBlockingFigureSquares(noSquares);
    // The list takes eight squares. If promotions give Black more officers than that, those on the
    // highest squares are left out.
    for (int s = 0; s < 64 && ctx.m_unblockState.BlockingFigureCount() < 8; ++s) {
        const BYTE man = p.m_aBoard[s];
        if (IsBlackPiece(man) && man != BLACK_KING && man != BLACK_PAWN)
            ctx.m_unblockState.AppendBlockingFigureSquare(static_cast<BYTE>(s));
    }
}

// A position after White's move: Black passes, then some legal white move
// leaves Black in check without a legal move.
bool IsMateInOneAfterPassByBruteForce(const TChessboard& afterWhite)
{
    // Black may not pass while in check, so a checking move never counts as a threat here. Two
    // plies are needed, one for the pass and one for the mating move.
    if (afterWhite.m_chBlackKingChecker != NO_CHECKER || afterWhite.m_shPliesLeft < 2)
        return false;
    TChessboard pass = afterWhite;
    pass.m_pParent = &afterWhite;
    pass.m_shPliesLeft = static_cast<WORD>(afterWhite.m_shPliesLeft - 1);
    // A move from the king's square to itself changes nothing on the board and cannot be taken for
    // a double pawn step.
    pass.m_LastMove = TMove{static_cast<BYTE>(afterWhite.BlackKingSquare()), static_cast<BYTE>(afterWhite.BlackKingSquare()), 0, 0};
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(pass, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(pass);
        TMove move = moves[i];
        // The check is required as well as the lack of replies; without this test a stalemating
        // move would be counted as mate.
        if (!perft::Make(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
            continue;
        TMove replies[kMaxMoves];
        if (GenerateLegalBlackMoves(*child, replies) == 0)
            return true;
    }
    return false;
}

// Tries each legal white move and asks the helper above whether mate would follow if Black did
// nothing.
bool HasMateThreatByBruteForce(TChessboard& p)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(p, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(p);
        TMove move = moves[i];
        if (perft::Make(*child, move) && IsMateInOneAfterPassByBruteForce(*child))
            return true;
    }
    return false;
}

} // namespace

TEST(PatternAndListPredicatesProperty, MateThreatAgreesWithTheLegalMoves)
{
    int compared = 0, threats = 0;
    positionwalk::Walk(kPositions, 7u, [&](TChessboard& p) {
        // A threat takes three plies: White's move, the pass and the mate. With fewer left the
        // brute-force side would answer false whatever stands on the board.
        if (!p.IsWhiteToMove() || p.m_shPliesLeft < 3)
            return;
        const bool bThreat = HasWhiteMoveThreateningMateInOne(p);
        EXPECT_EQ(bThreat, HasMateThreatByBruteForce(p)) << p.GetFENString(false);
        ++compared;
        threats += bThreat;
    });
    EXPECT_GE(compared, 1000);
    // Agreement on positions without a threat alone would prove little, so at least 50 positions
    // must have one.
    EXPECT_GE(threats, 50);
}

TEST(PatternAndListPredicatesProperty, PredicatesLeaveThePositionAndTheLineAsTheyWere)
{
    using TCheck = std::function<int(TChessboard&)>;
    // Each entry folds its predicate's answer into one int. A negative value fails the run, and a
    // value above zero counts as a yes in the tally at the end.
    const std::vector<std::pair<const char*, TCheck>> checks = {
        {"IsSweepingWhiteRookPosition", [](TChessboard& p) { return IsSweepingWhiteRookPosition(p); }},
        {"PrefersSweepingRookOverKeyFigure", [](TChessboard& p) { return PrefersSweepingRookOverKeyFigure(p); }},
        {"IsWhiteBishopOrQueenOnBlackKingDiagonal", [](TChessboard& p) { return IsWhiteBishopOrQueenOnBlackKingDiagonal(p); }},
        {"GetKeepKingNearCornerParameter", [](TChessboard& p) { return GetKeepKingNearCornerParameter(p) <= 7; }},
        {"SuitsStrictExtEdge", [](TChessboard& p) { return SuitsStrictExtEdge(p); }},
        {"HasFreeCornerDiagonalNearEdgeKing", [](TChessboard& p) { return HasFreeCornerDiagonalNearEdgeKing(p); }},
        {"HasBlockedBlackPawnWithHeavyPieceBehind", [](TChessboard& p) { return HasBlockedBlackPawnWithHeavyPieceBehind(p); }},
        {"IsBlackKingBehindWhitePawnWall", [](TChessboard& p) { return IsBlackKingBehindWhitePawnWall(p); }},
        {"IsBlackKingCrowdedByOwnMen", [](TChessboard& p) { return IsBlackKingCrowdedByOwnMen(p, 0); }},
        {"IsBlackKingWalledIn", [](TChessboard& p) { return IsBlackKingWalledIn(p); }},
        {"IsMateInThreeWithoutLoneBlackPawn", [](TChessboard& p) { return IsMateInThreeWithoutLoneBlackPawn(p); }},
        {"TestLoneWhiteQueenAroundBlackKing",
         [](TChessboard& p) {
             const BYTE r = TestLoneWhiteQueenAroundBlackKing(p);
             return r == 0 || r == 1 || r == 255;
         }},
        {"DoesWhitePiecePinBlackPieceToKing",
         [](TChessboard& p) {
             int pins = 0;
             // All 64 squares are asked about, so the predicate also has to cope with empty
             // squares and squares holding white men.
             for (int s = 0; s < 64; ++s)
                 pins += DoesWhitePiecePinBlackPieceToKing(p, s);
             return pins;
         }},
        {"DoesMoveUnblockListedFigure",
         [](TChessboard& p) {
             TMove moves[kMaxMoves];
             const BYTE n = GenerateLegalBlackMoves(p, moves);
             int worst = 0;
             for (BYTE i = 0; i < n; ++i) {
                 // The answer depends on the blocking list that ListBlackOfficers filled for this
                 // position. The black moves are generated whichever side is to move.
                 const BYTE r = DoesMoveUnblockListedFigure(p, moves[i].from, moves[i].to);
                 if (r > 2)
                     return -1;
                 worst = std::max<int>(worst, r);
             }
             return worst + CountBlockingListPawns(p);
         }},
        {"CanBlackKingWalkTwoStepsAway", [](TChessboard& p) { return CanBlackKingWalkTwoStepsAway(p); }},
        {"HasMobileBlackPawnDefendedByPiece", [](TChessboard& p) { return HasMobileBlackPawnDefendedByPiece(p); }},
        {"CountFreeSquaresTwoFromBlackKing", [](TChessboard& p) { return CountFreeSquaresTwoFromBlackKing(p) <= 16; }},
        {"HasWhiteLinePieceNextToBlackKing", [](TChessboard& p) { return HasWhiteLinePieceNextToBlackKing(p); }},
        {"CountWhitePiecesWithinFourOfBlackKing", [](TChessboard& p) { return CountWhitePiecesWithinFourOfBlackKing(p) <= 16; }},
        {"HasWhiteMoveThreateningMateInOne", [](TChessboard& p) { return p.IsWhiteToMove() ? HasWhiteMoveThreateningMateInOne(p) : 0; }},
        {"CountMobileWhiteMenForRelaxation", [](TChessboard& p) { return CountMobileWhiteMenForRelaxation(p) <= 16; }},
        {"CanWhiteForcePawnPromotionForRelaxation", [](TChessboard& p) { return CanWhiteForcePawnPromotionForRelaxation(p); }},
        {"HasSecondWhiteLinePieceForSquare",
         [](TChessboard& p) {
             int n = 0;
             // Steps of 5 give the 13 squares 0, 5, 10 up to 60. As 5 and 8 share no factor, these
             // still touch every file and every rank.
             for (int s = 0; s < 64; s += 5)
                 n += HasSecondWhiteLinePieceForSquare(p, SquareFile(s), SquareRank(s));
             return n;
         }},
        {"FindKeyFigurePinOnBlackKing",
         [](TChessboard& p) {
             const int figure = FirstSquareOf(p, WHITE_ROOK, WHITE_BISHOP);
             TSearchContext& ctx = *p.m_pSearchContext;
             // The key figure lives in the search context, outside the record and the ply stack,
             // so setting it after the snapshot does not upset the comparison.
             ctx.m_heuristicParams.SetKeyFigureSquare(figure < 0 ? NO_SQUARE : static_cast<BYTE>(figure));
             ctx.m_heuristicParams.SetKeyFigureIsRook(figure >= 0 && p.m_aBoard[figure] == WHITE_ROOK);
             BYTE out[2];
             FindKeyFigurePinOnBlackKing(p, out);
             // The first byte must be a board square or NO_SQUARE, otherwise the entry reports -1.
             // The array starts unset, so the predicate has to write both bytes even when there is
             // no key figure.
             return out[0] < 64 || out[0] == NO_SQUARE ? out[1] : -1;
         }},
        {"IsKeyFigurePinSecure",
         [](TChessboard& p) {
             const int figure = FirstSquareOf(p, WHITE_ROOK, WHITE_BISHOP);
             const int pinned = FirstSquareOf(p, BLACK_KNIGHT, BLACK_BISHOP);
             // Without both figures one argument would be -1, which is no square, so such
             // positions count as a no.
             return figure >= 0 && pinned >= 0 && p.IsWhiteToMove() ? IsKeyFigurePinSecure(p, figure, pinned) : 0;
         }},
        {"TestDontLetBlackQueenCheckTwice", [](TChessboard& p) { return TestDontLetBlackQueenCheckTwice(p); }},
    };
    int visited = 0;
    // How often each answered true: a predicate that never does over these games would test nothing.
    std::vector<int> trues(checks.size(), 0);
    positionwalk::Walk(kPositions, 20261218u, [&](TChessboard& p) {
        ++visited;
        ListBlackOfficers(p);
        for (std::size_t k = 0; k < checks.size(); ++k) {
            const auto& [name, check] = checks[k];
            // A fresh snapshot for each check means that a failure names the predicate that made
            // the change, not a later one.
            const TSnapshot before(p);
            const int answer = check(p);
            trues[k] += answer > 0;
            // A fatal assertion leaves only this lambda: the remaining checks are skipped for this
            // position, and whether further positions follow is up to the walk.
            ASSERT_GE(answer, 0) << name << " on " << p.GetFENString(false);
            ASSERT_TRUE(before.Matches(p)) << name << " changed " << before.record.GetFENString(false);
        }
    });
    EXPECT_GE(visited, kPositions);
    int answering = 0;
    for (const int t : trues)
        answering += t > 0;
    // The table has 26 entries, so up to 8 whose pattern is rare in these games may stay without a
    // yes.
    EXPECT_GE(answering, 18);
}

// The register-probing short mates against a brute-force mate search, and
// their use of the temporary register deep in long searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/position_walk.h"
#include "board/legality.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/register_probing_mates.h"

namespace {

// A mate in two whose first move checks, by trying every legal move.
bool HasBruteMateInTwoByCheck(const TChessboard& position)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || !bruteforce::IsAttackedByWhite(*child, child->BlackKingSquare()))
            continue;
        if (bruteforce::BlackLosesWithin(*child, 2))
            return true;
    }
    return false;
}

// Brute force that White mates within n moves, asked with the fewest moves first.
bool HasBruteMateWithin(const TChessboard& position, int n)
{
    for (int k = 1; k <= n; ++k)
        if (bruteforce::WhiteMatesIn(position, k))
            return true;
    return false;
}

// The problem's temporary register, small and with room for a thousand entries.
TAggregatedTemporaryChessboardRegister* SmallRegisterWithRoom(TChessProblem& problem)
{
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    reg->ResizeBuckets(kSmallRegisterBuckets, false);
    reg->SetEntryLimit(1000);
    return reg;
}

struct TTally {
    int positions = 0;
    int checkMates = 0;
    int narrowMates = 0;
    int candidateMates = 0;
};

// The three tests on one position (White to move, at least five plies left):
// each claimed mate is a mate for brute force, the check test is exact, and
// the narrow test finds every mate in two.
void CrossCheck(TChessboard& position, const std::string& where, TTally& tally)
{
    const TChessboard before = position;
    const bool bByCheck = HasMateInTwoByCheckWithRegisterProbe(position);
    const bool bNarrow = HasMateInThreeNarrowWithRegisterProbe(position);
    const bool bCandidates = HasMateInThreeNarrowFromCandidates(position);
    ASSERT_EQ(std::memcmp(&before, &position, sizeof before), 0) << where << ": the position is left as it was";

    ++tally.positions;
    tally.checkMates += bByCheck;
    tally.narrowMates += bNarrow;
    tally.candidateMates += bCandidates;
    EXPECT_EQ(bByCheck, HasBruteMateInTwoByCheck(position)) << where;
    const bool bMateInTwo = HasBruteMateWithin(position, 2);
    if (bMateInTwo) {
        EXPECT_TRUE(bNarrow) << where << ": a mate in two is a narrow mate";
    }
    if ((bNarrow || bCandidates) && !bMateInTwo) {
        const bool bMateInThree = bruteforce::WhiteMatesIn(position, 3);
        EXPECT_TRUE(bMateInThree) << where << ": a claimed narrow mate";
    }
    if (bCandidates) {
        EXPECT_TRUE(bNarrow) << where << ": the candidates are some of every first move";
    }
}

} // namespace

TEST(RegisterProbingMates, AgreeWithBruteForceOnTheFixtureMates)
{
    TTally tally;
    for (int n = 1; n <= 3; ++n)
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 5)) << row.fen;
            CrossCheck(root.board, row.fen, tally);
            // Every mate of these rows is found by the narrow test or lies beyond it.
            if (n <= 2) {
                EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(root.board)) << row.fen;
            }
        }
    EXPECT_GT(tally.narrowMates, 10) << "of " << tally.positions;
    EXPECT_GT(tally.checkMates, 3) << "of " << tally.positions;
}

TEST(RegisterProbingMates, NeverClaimAMateBruteForceRefutesOnRandomPositions)
{
    TTally tally;
    int walked = 0;
    for (unsigned seed : {7u, 19u, 31u})
        walked += positionwalk::Walk(
            300, seed,
            [&](TChessboard& node) {
                if (!node.IsWhiteToMove() || node.m_shPliesLeft < 5)
                    return;
                CrossCheck(node, std::string("walk seed ") + std::to_string(seed), tally);
            },
            5);
    EXPECT_GT(walked, 500);
    EXPECT_GT(tally.positions, 300);
    EXPECT_GT(tally.narrowMates, 0) << "of " << tally.positions;
}

TEST(RegisterProbingMates, MateInThreeNarrowNeedsACheckingSecondMove)
{
    // Hand-checked: 1.Kb6 (quiet) Kb8 2.Rd8 mates, so White has a mate in two;
    // a mate in one there is not.
    perft::TRoot two;
    ASSERT_TRUE(matesearch::SetUpWithPlies(two, "k7/8/2K5/8/8/8/8/3R4 w - - 0 1", 5));
    EXPECT_FALSE(IsMateInOne(two.board));
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(two.board));
    // With a single ply left nothing beyond a mate in one is asked.
    two.board.m_shPliesLeft = 1;
    EXPECT_FALSE(HasMateInThreeNarrowWithRegisterProbe(two.board));
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(two.board));
}

TEST(RegisterProbingMates, StoreWhatTheyProveOnlyDeepInLongSearches)
{
    const auto twoMovers = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(twoMovers.empty());
    const std::string mateInTwo = twoMovers.front().fen;

    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = SmallRegisterWithRoom(problem);
    auto lengths = [](TChessboard& position) {
        WORD mate = 0;
        WORD noMate = 0;
        shortmates::ReadMainTableLengths(position, mate, noMate);
        return std::pair<WORD, WORD>(mate, noMate);
    };

    // With 9 plies at the start nothing is stored, whatever the plies left.
    perft::TRoot shallow;
    ASSERT_TRUE(matesearch::SetUpWithPlies(shallow, mateInTwo, 5, 9));
    shallow.board.m_pProblem = &problem;
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(shallow.board));
    EXPECT_EQ(reg->GetCount(), 0u);

    // Deep in a long search a proved mate in two is stored as three plies.
    perft::TRoot deep;
    ASSERT_TRUE(matesearch::SetUpWithPlies(deep, mateInTwo, 5, 11));
    deep.board.m_pProblem = &problem;
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(deep.board));
    EXPECT_EQ(lengths(deep.board), (std::pair<WORD, WORD>(3, 0)));

    // A mate that needed a checking second move is stored as five plies.
    int threeMoveMates = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot three;
        ASSERT_TRUE(matesearch::SetUpWithPlies(three, row.fen, 5, 11));
        three.board.m_pProblem = &problem;
        if (!HasMateInThreeNarrowWithRegisterProbe(three.board))
            continue;
        ++threeMoveMates;
        EXPECT_EQ(lengths(three.board).first, 5) << row.fen;
    }
    EXPECT_GT(threeMoveMates, 0);

    // A stored mate answers without a search, a stored no-mate likewise.
    perft::TRoot quiet;
    ASSERT_TRUE(matesearch::SetUpWithPlies(quiet, "k7/8/8/8/8/8/8/K7 w - - 0 1", 5, 11));
    quiet.board.m_pProblem = &problem;
    reg->Insert(5, quiet.board, true);
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(quiet.board)) << "the register's word is taken";
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(quiet.board)) << "five plies are beyond the check test";

    // A failed check test stores nothing; the narrow one stores its no-mate.
    perft::TRoot bare;
    ASSERT_TRUE(matesearch::SetUpWithPlies(bare, "k7/8/8/8/8/8/8/1K5R w - - 0 1", 5, 11));
    bare.board.m_pProblem = &problem;
    const DWORD before = reg->GetCount();
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(bare.board));
    EXPECT_EQ(reg->GetCount(), before);
    EXPECT_FALSE(HasMateInThreeNarrowFromCandidates(bare.board));
    EXPECT_EQ(reg->GetCount(), before) << "the candidates' failure is never stored";
    EXPECT_FALSE(HasMateInThreeNarrowWithRegisterProbe(bare.board));
    EXPECT_EQ(lengths(bare.board), (std::pair<WORD, WORD>(0, 3)));

    // A stop for every thread ends a test with no mate and nothing stored.
    perft::TRoot stopped;
    ASSERT_TRUE(matesearch::SetUpWithPlies(stopped, twoMovers.back().fen, 5, 11));
    stopped.board.m_pProblem = &problem;
    problem.m_schedulerState.Set(3, -1);
    const DWORD atStop = reg->GetCount();
    EXPECT_FALSE(HasMateInThreeNarrowWithRegisterProbe(stopped.board));
    EXPECT_EQ(reg->GetCount(), atStop);
    problem.m_schedulerState.SetNormal();
}

TEST(RegisterProbingMates, NeverLookUpAPositionWhoseCastlingRightsDiffer)
{
    // The rook leaves h1 and comes back: the squares are those of the root,
    // but White may no longer castle, so a stored entry is not read.
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = SmallRegisterWithRoom(problem);
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 11, 11));
    root.board.m_pProblem = &problem;
    root.board.m_pSearchContext->m_pRootBoard = &root.board;
    // A mate this position does not have, so that only a lookup can answer it.
    reg->Insert(3, root.board, true);
    EXPECT_TRUE(HasMateInTwoByCheckWithRegisterProbe(root.board)) << "the root's own rights: looked up";

    TChessboard* position = &root.board;
    for (const char* text : {"h1h2", "e8d8", "h2h1", "d8e8"}) {
        TChessboard* next = PrepareChildSlot(*position);
        TMove move = matesearch::ParseCoordinates(text);
        ASSERT_TRUE(next->IsWhiteToMove() ? MakeWhiteMove(*next, move) : MakeBlackMove(*next, move) != 0) << text;
        position = next;
    }
    ASSERT_EQ(std::memcmp(position->m_aBoard, root.board.m_aBoard, sizeof root.board.m_aBoard), 0);
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(*position)) << "searched: Rh8+ is met by a king step";
    EXPECT_FALSE(HasBruteMateInTwoByCheck(*position));
}

// With one ply left the register is asked only while the quicker-mate deepening
// looks for additional moves; a stored mate within three plies then answers.
TEST(RegisterProbingMates, TheQuickerMateDeepeningAsksTheRegisterWithOnePlyLeft)
{
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = SmallRegisterWithRoom(problem);
    // Bare kings: no mate at all, so only the register can say mate.
    perft::TRoot quiet;
    ASSERT_TRUE(matesearch::SetUpWithPlies(quiet, "k7/8/8/8/8/8/8/K7 w - - 0 1", 1, 11));
    quiet.board.m_pProblem = &problem;
    reg->Insert(3, quiet.board, true);
    TSearchContext& X = *quiet.board.m_pSearchContext;
    X.m_nQuickerMateNesting = 1;
    X.m_shQuickerMateExtraGain = 1;
    EXPECT_TRUE(HasMateInTwoByCheckWithRegisterProbe(quiet.board));
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(quiet.board));
    EXPECT_TRUE(HasMateInThreeNarrowFromCandidates(quiet.board));
    // Outside the deepening one ply left is too shallow for the register: no mate in one.
    X.m_nQuickerMateNesting = 0;
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(quiet.board));
    EXPECT_FALSE(HasMateInThreeNarrowWithRegisterProbe(quiet.board));
    EXPECT_FALSE(HasMateInThreeNarrowFromCandidates(quiet.board));
}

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
#include "engine/search/short_mates/short_mates.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "board/side_moves.h"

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
    matesearch::AttachProblem(shallow.board, &problem);
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(shallow.board));
    EXPECT_EQ(reg->GetCount(), 0u);

    // Deep in a long search a proved mate in two is stored as three plies.
    perft::TRoot deep;
    ASSERT_TRUE(matesearch::SetUpWithPlies(deep, mateInTwo, 5, 11));
    matesearch::AttachProblem(deep.board, &problem);
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(deep.board));
    EXPECT_EQ(lengths(deep.board), (std::pair<WORD, WORD>(3, 0)));

    // A mate that needed a checking second move is stored as five plies.
    int threeMoveMates = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot three;
        ASSERT_TRUE(matesearch::SetUpWithPlies(three, row.fen, 5, 11));
        matesearch::AttachProblem(three.board, &problem);
        if (!HasMateInThreeNarrowWithRegisterProbe(three.board))
            continue;
        ++threeMoveMates;
        EXPECT_EQ(lengths(three.board).first, 5) << row.fen;
    }
    EXPECT_GT(threeMoveMates, 0);

    // A stored mate answers without a search, a stored no-mate likewise.
    perft::TRoot quiet;
    ASSERT_TRUE(matesearch::SetUpWithPlies(quiet, "k7/8/8/8/8/8/8/K7 w - - 0 1", 5, 11));
    matesearch::AttachProblem(quiet.board, &problem);
    reg->Insert(5, quiet.board, true);
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(quiet.board)) << "the register's word is taken";
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(quiet.board)) << "five plies are beyond the check test";

    // A failed check test stores nothing; the narrow one stores its no-mate.
    perft::TRoot bare;
    ASSERT_TRUE(matesearch::SetUpWithPlies(bare, "k7/8/8/8/8/8/8/1K5R w - - 0 1", 5, 11));
    matesearch::AttachProblem(bare.board, &problem);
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
    matesearch::AttachProblem(stopped.board, &problem);
    problem.Run().m_schedulerState.Set(3, -1);
    const DWORD atStop = reg->GetCount();
    EXPECT_FALSE(HasMateInThreeNarrowWithRegisterProbe(stopped.board));
    EXPECT_EQ(reg->GetCount(), atStop);
    problem.Run().m_schedulerState.SetNormal();
}

TEST(RegisterProbingMates, NeverLookUpAPositionWhoseCastlingRightsDiffer)
{
    // The rook leaves h1 and comes back: the squares are those of the root,
    // but White may no longer castle, so a stored entry is not read.
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = SmallRegisterWithRoom(problem);
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 11, 11));
    matesearch::AttachProblem(root.board, &problem);
    root.board.m_pSearchContext->m_placement.SetRoot(&root.board);
    // A mate this position does not have, so that only a lookup can answer it.
    reg->Insert(3, root.board, true);
    EXPECT_TRUE(HasMateInTwoByCheckWithRegisterProbe(root.board)) << "the root's own rights: looked up";

    TChessboard* position = &root.board;
    for (const char* text : {"h1h2", "e8d8", "h2h1", "d8e8"}) {
        TChessboard* next = PrepareChildSlot(*position);
        TMove move = matesearch::ParseCoordinates(text);
        ASSERT_TRUE(next->IsWhiteToMove() ? MakeWhiteMove(*next, move) : SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, move)) != BLACK_MOVE_REFUSED) << text;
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
    matesearch::AttachProblem(quiet.board, &problem);
    reg->Insert(3, quiet.board, true);
    TSearchContext& X = *quiet.board.m_pSearchContext;
    X.m_quickerMateState.EnterQuickerMateTest(nullptr, 0);
    X.m_quickerMateState.AllowQuickerMateAdditionalMoves(1);
    EXPECT_TRUE(HasMateInTwoByCheckWithRegisterProbe(quiet.board));
    EXPECT_TRUE(HasMateInThreeNarrowWithRegisterProbe(quiet.board));
    EXPECT_TRUE(HasMateInThreeNarrowFromCandidates(quiet.board));
    // Outside the deepening one ply left is too shallow for the register: no mate in one.
    X.m_quickerMateState.LeaveQuickerMateTest(0, 0);
    EXPECT_FALSE(HasMateInTwoByCheckWithRegisterProbe(quiet.board));
    EXPECT_FALSE(HasMateInThreeNarrowWithRegisterProbe(quiet.board));
    EXPECT_FALSE(HasMateInThreeNarrowFromCandidates(quiet.board));
}

namespace {

// The plain forms the tests run: every evasion filtered at once, and the
// replies of each first move tried in the order the search generates them.
bool PlainCheckLeavesOnlyMatedEvasions(TChessboard& position)
{
    TMove checks[kMaxMoves];
    const BYTE count = position.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterCheck = PrepareChildSlot(position);
        if (!MakeWhiteMove(*afterCheck, checks[i]))
            continue;
        TMove evasions[kMaxMoves];
        const BYTE legal = afterCheck->FilterLegalBlackMoves(evasions, afterCheck->GenerateBlackMovesOutOfCheck(evasions));
        if (legal == 0) {
            if (afterCheck->m_chBlackKingChecker != NO_CHECKER)
                return true;
            continue;
        }
        if (legal > 2)
            continue;
        bool bAllMated = true;
        for (BYTE j = 0; j < legal && bAllMated; ++j) {
            TChessboard* evaded = PrepareChildSlot(*afterCheck);
            bAllMated = SettleOwedBlackMoveCuts(*evaded, MakeBlackMove(*evaded, evasions[j], true)) == BLACK_MOVE_MADE && IsMateInOne(*evaded);
        }
        if (bAllMated)
            return true;
    }
    return false;
}

// The narrow mate over every first move; bNeedsThree as the first mating
// move leaves it.
bool PlainNarrowMate(TChessboard& position, bool& bNeedsThree)
{
    if (position.m_shPliesLeft < 3)
        return IsMateInOne(position);
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(position, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard* afterWhite = PrepareChildSlot(position);
        if (!MakeWhiteMove(*afterWhite, moves[i]))
            continue;
        bool bLonger = false;
        const bool bMate = AreAllRepliesAnswered(*afterWhite, [&](TChessboard& reply) {
            if (IsMateInOne(reply))
                return true;
            if (reply.m_shPliesLeft < 3)
                return false;
            bLonger = true;
            return PlainCheckLeavesOnlyMatedEvasions(reply);
        });
        if (bMate) {
            bNeedsThree = bLonger;
            return true;
        }
    }
    return false;
}

struct TFormTally {
    int positions = 0;
    int checkAnswers = 0;
    int narrowMates = 0;
    int longerMates = 0;
};

// Both tests against their plain forms on one position (White to move).
void CompareWithPlainForms(TChessboard& position, const std::string& where, TFormTally& tally)
{
    const TChessboard before = position;
    const bool bCheck = CanCheckLeaveOnlyMatedEvasions(position);
    ASSERT_TRUE(positionwalk::SameRecord(before, position)) << where;
    EXPECT_EQ(bCheck, PlainCheckLeavesOnlyMatedEvasions(position)) << where;
    bool bNeedsThree = false;
    const bool bPlain = PlainNarrowMate(position, bNeedsThree);
    EXPECT_EQ(HasMateInThreeNarrowWithRegisterProbe(position), bPlain) << where;
    ++tally.positions;
    tally.checkAnswers += bCheck;
    tally.narrowMates += bPlain;
    tally.longerMates += bPlain && bNeedsThree;
}

// Deep in a long search the proved length is stored: five plies exactly
// when the first mating move in generation order needed a checking second
// move, three when it did not.
void CompareStoredLength(const std::string& fen, TChessProblem& problem)
{
    perft::TRoot plain;
    ASSERT_TRUE(matesearch::SetUpWithPlies(plain, fen, 5, 11)) << fen;
    bool bNeedsThree = false;
    const bool bMate = PlainNarrowMate(plain.board, bNeedsThree);
    perft::TRoot deep;
    ASSERT_TRUE(matesearch::SetUpWithPlies(deep, fen, 5, 11)) << fen;
    matesearch::AttachProblem(deep.board, &problem);
    ASSERT_EQ(HasMateInThreeNarrowWithRegisterProbe(deep.board), bMate) << fen;
    WORD mate = 0;
    WORD noMate = 0;
    shortmates::ReadMainTableLengths(deep.board, mate, noMate);
    EXPECT_EQ(mate, bMate ? (bNeedsThree ? 5 : 3) : 0) << fen;
}

} // namespace

// The narrow mate tries first the reply that refuted the previous first move,
// and the check test counts evasions only up to three: the answers and the
// stored lengths stay those of the plain forms.
TEST(RegisterProbingMates, NarrowTestsAnswerAsTheirPlainForms)
{
    TFormTally tally;
    for (int n = 1; n <= 4; ++n)
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 5)) << row.fen;
            CompareWithPlainForms(root.board, row.fen, tally);
            TChessProblem problem;
            SmallRegisterWithRoom(problem);
            CompareStoredLength(row.fen, problem);
        }
    for (unsigned seed : {3u, 11u, 23u, 47u})
        positionwalk::Walk(
            400, seed,
            [&](TChessboard& node) {
                if (!node.IsWhiteToMove() || node.m_shPliesLeft < 3 || node.BlackKingSquare() < 0)
                    return;
                CompareWithPlainForms(node, std::string("walk seed ") + std::to_string(seed), tally);
            },
            5);
    EXPECT_GT(tally.positions, 500);
    EXPECT_GT(tally.checkAnswers, 20) << "of " << tally.positions;
    EXPECT_GT(tally.narrowMates, 20) << "of " << tally.positions;
    EXPECT_GT(tally.longerMates, 5) << "of " << tally.positions;
}

// Checks whose evasions are none, one, or many; a double check, discovered
// checks and an en passant evasion among them (each verified by hand).
TEST(RegisterProbingMates, CheckWithFewEvasionsOnItsCorners)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // Rh8 mates at once: no legal evasion.
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", true},
        // Bare kings: no check at all.
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", false},
        // Qa8+ leaves Kh7 alone, and Qh1 mates (Qg8 even mates at once).
        {"7k/5K2/8/8/8/8/Q7/8 w - - 0 1", true},
        // Rook checks to a king in the open: six evasions each.
        {"8/8/8/3k4/8/8/8/K6R w - - 0 1", false},
        // Ne6 is a double check, every other knight move a discovered check:
        // the king keeps three squares after each.
        {"3k4/8/8/3N4/8/8/8/K2R4 w - - 0 1", false},
        // e2-e4+ is met by fxe3 en passant and by five king steps.
        {"8/8/8/3k4/5p2/8/4P3/K7 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(CanCheckLeaveOnlyMatedEvasions(root.board), c.expected) << c.fen;
        EXPECT_EQ(PlainCheckLeavesOnlyMatedEvasions(root.board), c.expected) << c.fen;
    }
}

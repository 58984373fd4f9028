// The register-backed short mates and the mates that set aside blocked-figure
// escapes, against the exhaustive mate in two (run without the register) and
// brute force, on the positions a solve of the fixture's three-movers meets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "board/legality.h"
#include "engine/heuristics/blockades/blocked_figure_mates.h"
#include "engine/heuristics/mate_patterns/register_backed_mates.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// The problem's temporary register, small, with room for every position of the walk.
TAggregatedTemporaryChessboardRegister* RegisterWithRoom(TChessProblem& problem)
{
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    reg->ResizeBuckets(kSmallRegisterBuckets, false);
    reg->SetEntryLimit(400000);
    return reg;
}

// The position with the given plies left, as the callers hand it over: the
// position itself when it has no more, else a copy in its child slot that
// stands in its place in the parent chain.
TChessboard& Capped(TChessboard& position, WORD plies)
{
    if (position.m_shPliesLeft <= plies)
        return position;
    TChessboard* copy = PrepareChildSlot(position);
    copy->m_pParent = position.m_pParent;
    copy->m_shPliesLeft = plies;
    return *copy;
}

// The exhaustive mate in two on a copy capped at three plies, with no
// register to ask or fill.
bool PlainMateInTwo(const TChessboard& position)
{
    TChessboard copy = position;
    copy.m_pProblem = nullptr;
    const TSearchRunBinding binding(copy.m_pSearchContext, nullptr);
    if (copy.m_shPliesLeft > 3)
        copy.m_shPliesLeft = 3;
    return IsMateInTwo(copy);
}

struct TAnswers {
    bool single = false;
    bool forcing = false;
    bool approach = false;
    BYTE exceptTwo = 0;
    BYTE exceptCheck = 0;
    BYTE exceptThree = 0;
};

// The six tests, one by one, on the position as their callers hand it over.
constexpr int kTests = 6;
const char* const kTestNames[kTests] = {"single reply", "forcing continuation", "king approach",
                                        "two except figure", "check except figure", "three except figure"};

BYTE AskOne(TChessboard& position, int test)
{
    switch (test) {
    case 0: return IsMateInTwoByCheckWithSingleReply(Capped(position, 3));
    case 1: return IsMateInThreeByForcingContinuation(Capped(position, 5));
    case 2: return IsMateInTwoByCheckOrKingApproach(Capped(position, 3));
    case 3: return IsMateInTwoExceptBlockedFigure(Capped(position, 3));
    case 4: return IsMateInTwoByCheckExceptBlockedFigure(Capped(position, 3));
    default: return IsMateInThreeExceptBlockedFigure(Capped(position, 5));
    }
}

TAnswers Ask(TChessboard& position)
{
    TAnswers a;
    a.single = AskOne(position, 0) != 0;
    a.forcing = AskOne(position, 1) != 0;
    a.approach = AskOne(position, 2) != 0;
    a.exceptTwo = AskOne(position, 3);
    a.exceptCheck = AskOne(position, 4);
    a.exceptThree = AskOne(position, 5);
    return a;
}

struct TTally {
    int positions = 0;
    int mateInTwo = 0;
    int single = 0;
    int forcing = 0;
    int approach = 0;
    int stored = 0;
};

// One position: mates claimed are mates, the complete parts are complete.
// A root of the fixture (five plies) is a mate in three by the fixture.
void CrossCheck(TChessboard& position, const TAnswers& a, const std::string& where, TTally& tally)
{
    const bool bMateInOne = IsMateInOne(position);
    const bool bMateInTwo = PlainMateInTwo(position);
    const bool bRoot = position.m_shPliesLeft == 5;
    ++tally.positions;
    tally.mateInTwo += bMateInTwo;
    tally.single += a.single;
    tally.forcing += a.forcing;
    tally.approach += a.approach;

    EXPECT_TRUE(!a.single || bMateInTwo) << where;
    EXPECT_TRUE(!a.approach || bMateInTwo) << where;
    EXPECT_TRUE(!a.forcing || bMateInTwo || bRoot) << where;
    EXPECT_TRUE(a.exceptTwo != 1 || bMateInTwo) << where;
    EXPECT_TRUE(a.exceptCheck != 1 || bMateInTwo) << where;
    EXPECT_TRUE(a.exceptThree != 1 || bMateInTwo || bRoot) << where;
    // Complete parts: a mate in one is a check without answer; every first
    // move meets every reply with the mate in one in the three wider tests.
    if (bMateInOne) {
        EXPECT_TRUE(a.single) << where;
        EXPECT_TRUE(a.approach) << where;
    }
    if (bMateInTwo) {
        EXPECT_TRUE(a.forcing) << where;
        EXPECT_NE(a.exceptTwo, 0) << where;
        EXPECT_NE(a.exceptThree, 0) << where;
    }
}

// What the register holds for the position agrees with the plain search.
void CheckStoredEntry(TChessboard& position, const std::string& where, TTally& tally)
{
    WORD mate = 0;
    WORD noMate = 0;
    if (!shortmates::ReadMainTableLengths(position, mate, noMate))
        return;
    ++tally.stored;
    const bool bMateInTwo = PlainMateInTwo(position);
    if (mate != 0 && mate <= 3) {
        EXPECT_TRUE(bMateInTwo) << where << ": stored mate in " << mate;
    }
    if (mate > 3) {
        EXPECT_EQ(position.m_shPliesLeft, 5) << where << ": stored mate in " << mate << " only at a root";
    }
    if (noMate >= 3) {
        EXPECT_FALSE(bMateInTwo) << where << ": stored no mate for " << noMate;
    }
}

} // namespace

TEST(RegisterBackedMates, AgreeWithThePlainSearchOnTheThreeMovers)
{
    TTally tally;
    ASSERT_TRUE(matesearch::ForEachThreeMoverWhitePosition(nullptr, 11, [&](TChessboard& position, const std::string& where) {
        const TChessboard before = position;
        const TAnswers answers = Ask(position);
        ASSERT_EQ(std::memcmp(&before, &position, sizeof before), 0) << where << ": the position is left as it was";
        CrossCheck(position, answers, where, tally);
    }));
    EXPECT_GT(tally.positions, 10000);
    EXPECT_GT(tally.mateInTwo, 100);
    EXPECT_GT(tally.single, 10);
    EXPECT_GT(tally.forcing, tally.mateInTwo);
    EXPECT_GT(tally.approach, 10);
}

// Each test with a register of its own: what it stored agrees with the plain
// search, and a second walk with the register filled gives the same answers.
TEST(RegisterBackedMates, StoreOnlyWhatThePlainSearchConfirmsAndRepeatWithTheRegisterFilled)
{
    for (int test = 0; test < kTests; ++test) {
        TChessProblem problem;
        TAggregatedTemporaryChessboardRegister* reg = RegisterWithRoom(problem);
        std::vector<BYTE> first;
        ASSERT_TRUE(matesearch::ForEachThreeMoverWhitePosition(&problem, 11, [&](TChessboard& position, const std::string&) {
            first.push_back(AskOne(position, test));
        }));
        TTally tally;
        ASSERT_TRUE(matesearch::ForEachThreeMoverWhitePosition(&problem, 11, [&](TChessboard& position, const std::string& where) {
            CheckStoredEntry(position, std::string(kTestNames[test]) + ": " + where, tally);
        }));
        size_t index = 0;
        ASSERT_TRUE(matesearch::ForEachThreeMoverWhitePosition(&problem, 11, [&](TChessboard& position, const std::string& where) {
            ASSERT_LT(index, first.size());
            EXPECT_EQ(AskOne(position, test), first[index]) << kTestNames[test] << ": " << where;
            ++index;
        }));
        EXPECT_EQ(index, first.size());
        // The check test that sets escapes aside stores nothing at all.
        if (test == 4) {
            EXPECT_EQ(reg->GetCount(), 0u);
        } else {
            EXPECT_GT(tally.stored, 100) << kTestNames[test];
        }
    }
}

namespace {

// A position from FEN with White to move, the given plies, a long search's
// plies at the start and the problem attached.
bool SetUpDeep(perft::TRoot& root, const char* fen, WORD plies, TChessProblem* problem, WORD pliesAtStart = 11)
{
    if (!matesearch::SetUpWithPlies(root, fen, plies, pliesAtStart))
        return false;
    matesearch::AttachProblem(root.board, problem);
    return true;
}

std::pair<WORD, WORD> StoredLengths(TChessboard& position)
{
    WORD mate = 0;
    WORD noMate = 0;
    shortmates::ReadMainTableLengths(position, mate, noMate);
    return {mate, noMate};
}

} // namespace

// The single-reply rule: a check answered only by a king step into a corner
// may go on; answered only by a king step elsewhere, or by a capture, it may
// not, though a mate in two follows (brute force) in every case.
TEST(RegisterBackedMates, ASingleReplyMayOnlyBeAQuietStepOrAKingStepIntoACorner)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/6pp/8/8/8/8/4B3/K4R2 w - - 0 1", true, "Bc4+ Kh8 Rf8#"},
        {"8/2K5/1Q6/8/2P5/1p4R1/k7/8 w - - 0 1", true, "Qxb3+ Ka1 and mate"},
        {"6R1/4Pk1b/8/2N5/B7/K7/1P6/8 w - - 0 1", false, "e8=Q+ Kf6 (no corner) and mate"},
        {"8/8/2Q5/k7/3K4/4B1P1/8/2B2n2 w - - 0 1", false, "Bd2+ Nxd2 (a capture) and mate"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 3)) << c.fen;
        EXPECT_TRUE(bruteforce::WhiteMatesIn(root.board, 2)) << c.fen;
        EXPECT_FALSE(IsMateInOne(root.board)) << c.fen;
        EXPECT_EQ(IsMateInTwoByCheckWithSingleReply(root.board), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(RegisterBackedMates, TheRegisterAnswersFirstAndGetsWhatWasProved)
{
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = RegisterWithRoom(problem);

    // A stored mate within three plies answers without a search; a stored
    // no-mate for three plies likewise, even where a mate exists.
    perft::TRoot bare;
    ASSERT_TRUE(SetUpDeep(bare, "k7/8/8/8/8/8/8/K7 w - - 0 1", 3, &problem));
    reg->Insert(3, bare.board, true);
    EXPECT_TRUE(IsMateInTwoByCheckWithSingleReply(bare.board));
    EXPECT_TRUE(IsMateInTwoByCheckOrKingApproach(bare.board));
    perft::TRoot corner;
    ASSERT_TRUE(SetUpDeep(corner, "6k1/6pp/8/8/8/8/4B3/K4R2 w - - 0 1", 3, &problem));
    reg->Insert(3, corner.board, false);
    EXPECT_FALSE(IsMateInTwoByCheckWithSingleReply(corner.board));

    // The forcing continuation stores 3 plies for a mate whose replies all
    // meet a mate in one, 5 when a reply needed the second move, and the
    // absence of a mate within 3 plies when it fails.
    TChessProblem fresh;
    RegisterWithRoom(fresh);
    perft::TRoot two;
    ASSERT_TRUE(SetUpDeep(two, "6k1/6pp/8/8/8/8/4B3/K4R2 w - - 0 1", 5, &fresh));
    EXPECT_TRUE(IsMateInThreeByForcingContinuation(two.board));
    EXPECT_EQ(StoredLengths(two.board), (std::pair<WORD, WORD>(3, 0)));
    int longer = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot three;
        ASSERT_TRUE(SetUpDeep(three, row.fen.c_str(), 5, &fresh));
        if (IsMateInTwo(three.board) || !IsMateInThreeByForcingContinuation(three.board))
            continue;
        ++longer;
        EXPECT_EQ(StoredLengths(three.board).first, 5) << row.fen;
    }
    EXPECT_GT(longer, 0);
    perft::TRoot none;
    ASSERT_TRUE(SetUpDeep(none, "k7/8/8/8/8/8/8/K6R w - - 0 1", 5, &fresh));
    EXPECT_FALSE(IsMateInThreeByForcingContinuation(none.board));
    EXPECT_EQ(StoredLengths(none.board), (std::pair<WORD, WORD>(0, 3)));

    // The check tests store nothing when they fail: they tried only checks.
    const DWORD before = fresh.GetTemporaryRegister()->GetCount();
    perft::TRoot rookOnly;
    ASSERT_TRUE(SetUpDeep(rookOnly, "k7/8/8/8/8/8/8/K5R1 w - - 0 1", 3, &fresh));
    EXPECT_FALSE(IsMateInTwoByCheckWithSingleReply(rookOnly.board));
    EXPECT_FALSE(IsMateInTwoByCheckOrKingApproach(rookOnly.board));
    EXPECT_EQ(fresh.GetTemporaryRegister()->GetCount(), before);
}

// The recording mate in two leaves its first move even when the store is
// not allowed (a short search); the move is a mate in two by brute force.
TEST(RegisterBackedMates, TheRecordingMateInTwoLeavesItsFirstMove)
{
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = RegisterWithRoom(problem);
    perft::TRoot root;
    ASSERT_TRUE(SetUpDeep(root, "6k1/6pp/8/8/8/8/4B3/K4R2 w - - 0 1", 3, &problem, 3));
    ASSERT_TRUE(FindMateInTwoAndRecordKey(root.board));
    EXPECT_EQ(reg->GetCount(), 0u);
    const TMove first = root.board.m_pSearchContext->m_notedMoves.PatternMate();
    TChessboard* after = PrepareChildSlot(root.board);
    TMove played = first;
    ASSERT_TRUE(MakeWhiteMove(*after, played));
    EXPECT_TRUE(bruteforce::BlackLosesWithin(*after, 2)) << matesearch::MoveCoordinates(first);
}

namespace {

// One listed blocked figure: its listed square in the context, its current
// square in the position, and the key entry 0.
void ListBlockedFigure(TChessboard& position, int listed, int current)
{
    TSearchContext& context = *position.m_pSearchContext;
    context.m_unblockState.SetBlockingFigureCount(1);
    context.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(listed));
    context.m_unblockState.SelectUnblockFigure(0);
    for (BYTE& s : position.m_aBlockingFigureSquares)
        s = 0xFF;
    position.m_aBlockingFigureSquares[0] = static_cast<BYTE>(current);
}

} // namespace

// When an escape defeats White's move, by where the key figure stands.
TEST(BlockedFigureMates, AnEscapeCountsByTheKeyFiguresStanding)
{
    struct Case {
        const char* fen;
        const char* listed;
        const char* current; // "-" gone
        bool counts;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/3r4/8/8/8/K6R w - - 0 1", "d6", "d5", false, "next to its listed square, White not in check"},
        {"k7/8/8/3r4/8/8/8/K6R w - - 0 1", "d8", "d5", true, "away, and White cannot take it"},
        {"k7/8/8/3r3R/8/8/8/K7 w - - 0 1", "d8", "d5", false, "away, but White takes it and no other figure is near"},
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", "d8", "-", false, "gone, the only listed figure"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 3)) << c.fen;
        ListBlockedFigure(root.board, Sq(c.listed), c.current[0] == '-' ? 0xFF : Sq(c.current));
        EXPECT_EQ(DoesEscapeCountForBlockedFigure(root.board, 0), c.counts) << c.fen << ": " << c.why;
        EXPECT_FALSE(HasStrongerBlockedFigureNearby(root.board, 0)) << c.fen;
        EXPECT_FALSE(HasEqualOrStrongerBlockedFigureNearby(root.board, 0)) << c.fen;
    }
}

// No mate in two (brute force): the escapes are king steps beside the key
// figure, a pawn White cannot take. Listed where it stands they are set
// aside (2), even with a stored no-mate; listed far away they count (0,
// stored as no mate).
TEST(BlockedFigureMates, EscapesKeepingTheFigureHomeAreSetAside)
{
    const char* fen = "k7/p7/P7/8/8/8/7N/7K w - - 0 1";
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = RegisterWithRoom(problem);
    perft::TRoot root;
    ASSERT_TRUE(SetUpDeep(root, fen, 3, &problem));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(root.board, 2));

    ListBlockedFigure(root.board, Sq("a7"), Sq("a7"));
    reg->Insert(3, root.board, false);
    EXPECT_EQ(IsMateInTwoExceptBlockedFigure(root.board), 2);
    EXPECT_EQ(IsMateInThreeExceptBlockedFigure(root.board), 2);

    TChessProblem fresh;
    RegisterWithRoom(fresh);
    matesearch::AttachProblem(root.board, &fresh);
    ListBlockedFigure(root.board, Sq("e5"), Sq("a7"));
    EXPECT_EQ(IsMateInTwoExceptBlockedFigure(root.board), 0);
    EXPECT_EQ(StoredLengths(root.board), (std::pair<WORD, WORD>(0, 3)));
    EXPECT_EQ(IsMateInTwoByCheckExceptBlockedFigure(root.board), 0);
}

// A mate in one is a check without answer: every test answers 1.
TEST(BlockedFigureMates, AMateIsAMate)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/1K6/8/8/8/8/7R w - - 0 1", 3));
    ListBlockedFigure(root.board, Sq("e5"), 0xFF);
    EXPECT_EQ(IsMateInTwoExceptBlockedFigure(root.board), 1);
    EXPECT_EQ(IsMateInTwoByCheckExceptBlockedFigure(root.board), 1);
    EXPECT_EQ(IsMateInThreeExceptBlockedFigure(root.board), 1);
}

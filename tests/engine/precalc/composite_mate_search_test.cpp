// The mate search of composite types: fixed men never move, a fixed black
// man's direct attack bars White's arrival, and the values behind Black's
// reply come from the data of the type reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "engine/precalc/composite_mate_search.h"
#include "engine/precalc/generation.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/precalc_files.h"

namespace {

// A FEN with White to move from men on squares (0 = a1).
std::string FenOfMen(const std::map<int, char>& men)
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const auto man = men.find(rank * 8 + file);
            if (man == men.end()) {
                ++empty;
                continue;
            }
            if (empty)
                fen += std::to_string(empty);
            empty = 0;
            fen += man->second;
        }
        if (empty)
            fen += std::to_string(empty);
        if (rank)
            fen += '/';
    }
    return fen + " w - - 0 1";
}

// For positions drawn at random, which the caller sorts out itself: one with
// Black in check is no position a game reaches.
bool SetUpForMovesUnchecked(perft::TRoot& root, const std::string& fen, int n)
{
    if (!perft::SetUpUnchecked(root, fen, n - 1))
        return false;
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = static_cast<WORD>(2 * n - 1);
    return true;
}

bool SetUpForMoves(perft::TRoot& root, const std::string& fen, int n)
{
    if (!SetUpForMovesUnchecked(root, fen, n))
        return false;
    return reachable::ExpectReachable(root.board, fen);
}

struct TAttackCase {
    const char* fen;
    int square;
    TFixedSquareSet fixed;
    bool expected;
    const char* why;
};

class FixedSquareAttack : public ::testing::TestWithParam<TAttackCase> {};

TEST_P(FixedSquareAttack, OnlyDirectAttacksOfFixedBlackMenCount)
{
    const TAttackCase& c = GetParam();
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
    EXPECT_EQ(IsSquareAttackedFromFixedSquare(root.board, c.square, c.fixed), c.expected) << c.why;
}

// Squares: a1 = 0, a4 = 24, a5 = 32, a8 = 56, e5 = 36.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedSquareAttack,
    ::testing::Values(TAttackCase{"r6k/8/8/8/8/8/8/4K3 w - - 0 1", 0, {56}, true, "the fixed rook on a8 sees a1"},
                      TAttackCase{"r6k/8/8/8/8/8/8/4K3 w - - 0 1", 0, {}, false, "the rook is not fixed"},
                      TAttackCase{"r6k/8/8/8/n7/8/8/4K3 w - - 0 1", 0, {56}, false,
                                  "the rook sees a1 only through the knight on a4"},
                      TAttackCase{"4k3/8/8/4r3/8/8/8/K3R3 w - - 0 1", 32, {36}, false,
                                  "the rook on e5 is pinned against its king"},
                      TAttackCase{"4k3/8/8/4r3/8/8/8/K3R3 w - - 0 1", 32, {60}, false,
                                  "the fixed square holds the king, which does not reach a5"}));

TEST(CompositeMateSearch, OneMoveIsTheMateInOneTest)
{
    precalc::TDataFolder folder("tq_composite_one");
    // Qg7 mates; the queen's square is fixed, yet a mate in one is the plain test's.
    perft::TRoot root;
    ASSERT_TRUE(SetUpForMoves(root, "7k/8/5KQ1/8/8/8/8/8 w - - 0 1", 1));
    EXPECT_TRUE(FindMateByGlobalRegister(root.board, 1, {46}, {}));
}

// Qh7+ Nxh7 leaves a lone knight against a knight: no escape, since Ng6
// mates at once (the material's mate-in-one test decides it, no data holds a
// mate here).
TEST(CompositeMateSearch, AReplyThatLeavesLittleMaterialStillAllowsTheMateAfterIt)
{
    precalc::TDataFolder folder("tq_composite_knights");
    precalc::TDataWithoutMates data([](const std::string& name) { return name != "Nn" && name != "N"; });
    perft::TRoot root;
    const std::string fen = "5N1k/5K2/5n2/8/8/3Q4/8/8 w - - 0 1";
    ASSERT_TRUE(SetUpForMoves(root, fen, 2));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(root.board, 1)) << fen;
    ASSERT_TRUE(bruteforce::WhiteMatesIn(root.board, 2)) << fen;
    EXPECT_TRUE(FindMateByGlobalRegister(root.board, 2, {}, {}));
}

TEST(CompositeMateSearch, AOnePlyPositionAskedForMoreMovesThrows)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpForMoves(root, "7k/8/5KQ1/8/8/8/8/8 w - - 0 1", 1));
    EXPECT_THROW(FindMateByGlobalRegister(root.board, 2, {}, {}), const char*);
}

TEST(CompositeMateSearch, AReachedTypeWithoutDataThrowsItsName)
{
    precalc::TDataFolder folder("tq_composite_missing");
    perft::TRoot root;
    ASSERT_TRUE(SetUpForMoves(root, "6k1/8/8/8/8/8/1Q6/K7 w - - 0 1", 3));
    try {
        FindMateByGlobalRegister(root.board, 3, {}, {});
        FAIL() << "no data of the queen's type, yet no throw";
    } catch (const char* message) {
        EXPECT_NE(std::string(message).find("No global register found for position type"), std::string::npos)
            << message;
    }
}

// The truth with the queen fixed: White's first move is a king move, Black
// may not take the queen, and then play is free.
bool MatesWithFixedQueen(const TChessboard& pos, int queenSquare, int n)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (moves[i].from == queenSquare)
            continue;
        TChessboard* after = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (!bruteforce::MakeMove(*after, move))
            continue;
        const TChessboard afterMove = *after;
        TMove replies[kMaxMoves];
        const BYTE replyCount = GenerateLegalBlackMoves(afterMove, replies);
        int tried = 0;
        bool bAllMated = true;
        for (BYTE r = 0; r < replyCount && bAllMated; ++r) {
            if (replies[r].to == queenSquare)
                continue;
            ++tried;
            TChessboard* reply = perft::ChildSlot(afterMove);
            TMove played = replies[r];
            if (bruteforce::MakeMove(*reply, played) && !bruteforce::WhiteMatesIn(*reply, n - 1))
                bAllMated = false;
        }
        if (tried == 0)
            bAllMated = bruteforce::IsAttackedByWhite(afterMove, afterMove.BlackKingSquare());
        if (bAllMated)
            return true;
    }
    return false;
}

TEST(CompositeMateSearch, LookupsAgreeWithThePlainSearchOnRandomQueenPositions)
{
    precalc::TDataFolder folder("tq_composite_queen");
    TGenerationOptions options;
    options.threads = 2;
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;

    std::mt19937 random(120);
    int checked = 0;
    int freeMates = 0;
    int fixedMates = 0;
    int differing = 0; // positions whose mate needs the queen's first move
    for (int trial = 0; trial < 5000 && checked < 240; ++trial) {
        const int whiteKing = static_cast<int>(random() % 64);
        const int blackKing = static_cast<int>(random() % 64);
        const int queen = static_cast<int>(random() % 64);
        const bool bKingsTouch = std::abs(whiteKing % 8 - blackKing % 8) <= 1 && std::abs(whiteKing / 8 - blackKing / 8) <= 1;
        if (bKingsTouch || whiteKing == queen || blackKing == queen)
            continue;
        const std::string fen = FenOfMen({{whiteKing, 'K'}, {blackKing, 'k'}, {queen, 'Q'}});
        const int n = 2 + static_cast<int>(random() % 2);
        perft::TRoot root;
        if (!SetUpForMovesUnchecked(root, fen, n) || bruteforce::IsAttackedByWhite(root.board, blackKing))
            continue;
        ++checked;
        const bool bFree = bruteforce::WhiteMatesIn(root.board, n);
        freeMates += bFree;
        EXPECT_EQ(FindMateByGlobalRegister(root.board, static_cast<WORD>(n), {}, {}), bFree) << fen << " #" << n;
        const bool bFixed = MatesWithFixedQueen(root.board, queen, n);
        fixedMates += bFixed;
        differing += bFixed != bFree;
        const TFixedSquareSet fixed{static_cast<signed char>(queen)};
        EXPECT_EQ(FindMateByGlobalRegister(root.board, static_cast<WORD>(n), fixed, {}), bFixed)
            << fen << " #" << n << " queen fixed";
    }
    EXPECT_GE(checked, 200);
    EXPECT_GE(freeMates, 10);
    EXPECT_GE(fixedMates, 3);
    EXPECT_GE(differing, 3);
}

} // namespace

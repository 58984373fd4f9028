// Forced mates after a black check and the forcing-move collectors of the
// Sea snake line, on small positions whose answers are checked with the
// brute-force mate search and the legal move generators.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/heuristics/sea_snake/black_check_mates.h"
#include "engine/heuristics/sea_snake/forcing_move_collectors.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "registers/temporary/aggregated_register.h"
#include "sea_snake_setup.h"
#include "support/brute_force_mate.h"
#include "support/squares.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// Black checks with its move from the FEN (Black to move); the position after
// it with the given plies left, White in check. nullptr when refused.
TChessboard* AfterBlackCheck(TSearchSetup& setup, const char* fen, const char* check, int plies)
{
    if (!seasnake::SetUp(setup, fen, plies + 1))
        return nullptr;
    TChessboard* after = matesearch::Play(setup.root, check);
    if (after == nullptr || after->m_chWhiteKingChecker == NO_CHECKER)
        return nullptr;
    return after;
}

int LegalReplyCount(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    return b.IsWhiteToMove() ? GenerateLegalWhiteMoves(b, moves) : GenerateLegalBlackMoves(b, moves);
}

} // namespace

// Near the leaves the short searches answer alone: with one ply left the
// mate in one, with three the mate in two, whatever the gate would say.
TEST(ForcedMateAfterBlackCheck, ShortSearchesNearTheLeaves)
{
    struct Case {
        const char* fen;
        const char* check;
        int plies;
        const char* why;
    };
    const Case cases[] = {
        {"k7/r7/2Q5/8/4B3/8/1K6/2N5 b - - 0 1", "a7b7", 1, "the rook interposes with check, Bxb7 or Qxb7 answers"},
        {"k7/r7/2Q5/8/4B3/8/1K6/2N5 b - - 0 1", "a7b7", 3, "the same with three plies"},
        {"k7/r1Q5/8/8/8/8/1K6/8 b - - 0 1", "a7b7", 1, "the rook checks unpinned; Qxb7+ is no mate"},
        {"k7/r1Q5/8/8/8/8/1K6/8 b - - 0 1", "a7b7", 3, "the same, a mate in two is asked"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        TChessboard* after = AfterBlackCheck(setup, c.fen, c.check, c.plies);
        ASSERT_NE(after, nullptr) << c.fen;
        const bool bTruth = bruteforce::WhiteMatesIn(*after, (c.plies + 1) / 2);
        EXPECT_EQ(IsMateForcedAfterBlackCheck(*after), bTruth) << c.why;
    }
}

// Further up the answers are tried only when the checking man is, or just
// was, pinned to its king: a rook that interposes on the bishop's diagonal
// with check is frozen there and its capture mates; the same check by an
// unpinned rook is not examined although a capture mates too.
TEST(ForcedMateAfterBlackCheck, GateOnThePinOfTheChecker)
{
    struct Case {
        const char* fen;
        const char* check;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"k1N5/r1Q5/8/8/4B3/8/1K6/8 b - - 0 1", "a7b7", true, "Rb7+ is pinned by Be4; Bxb7 mates"},
        {"k1N5/r1Q5/3N4/8/8/8/1K6/8 b - - 0 1", "a7b7", false, "Rb7+ is not pinned; Qxb7 mates but is not tried"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        TChessboard* after = AfterBlackCheck(setup, c.fen, c.check, 13);
        ASSERT_NE(after, nullptr) << c.fen;
        EXPECT_TRUE(bruteforce::WhiteMatesIn(*after, 1)) << c.why << ": the position has a mate in one";
        EXPECT_EQ(IsMateForcedAfterBlackCheck(*after), c.bExpected) << c.why;
    }
}

// Without a legal reply Black defends only when it is stalemated: a mate is
// no defence, a stalemate is.
TEST(ForcedMateAfterBlackCheck, NoReplyDefendsOnlyByStalemate)
{
    struct Case {
        const char* fen;
        bool bDefence;
        const char* why;
    };
    const Case cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", true, "stalemate"},
        {"k1Q5/8/1K6/8/8/8/8/8 b - - 0 1", false, "checkmate"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 12));
        ASSERT_EQ(LegalReplyCount(setup.root), 0) << c.why;
        EXPECT_EQ(HasBlackDefenceAfterCheckerCaptured(setup.root), c.bDefence) << c.why;
    }
}

// Both collectors take every move after which Black has no legal reply, a
// mate and a stalemate alike.
TEST(ForcingMoveCollectors, MovesLeavingBlackWithoutReplyAreCollected)
{
    const char* fen = "k7/8/1K6/2Q5/8/8/8/8 w - - 0 1";
    for (const bool bQuick : {false, true}) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, fen, 7));
        TMove out[kMaxMoves];
        const BYTE n = bQuick ? CollectWhiteMovesForcingQuickMate(setup.root, out)
                              : CollectWhiteMovesForcingMateOrRepetition(setup.root, out);
        std::set<std::string> collected;
        for (BYTE i = 0; i < n; ++i)
            collected.insert(MoveCoordinates(out[i]));
        // Qc7 stalemates, Qc8 and Qf8 mate (checked with the legal moves).
        for (const char* move : {"c5c7", "c5c8", "c5f8"}) {
            TChessboard* after = matesearch::Play(setup.root, move);
            ASSERT_NE(after, nullptr) << move;
            ASSERT_EQ(LegalReplyCount(*after), 0) << move;
            EXPECT_TRUE(collected.count(move)) << move << (bQuick ? " (quick)" : "");
        }
    }
}

// With fewer than seven plies the promotion search is the mate in three and
// stores nothing; with seven a mate within four moves is found, its first
// move left in the mating-move slot and the verdict stored.
TEST(ForcingMoveCollectors, MateAfterBlackPromotion)
{
    const char* fen = "7k/1R6/6K1/8/8/8/p7/8 b - - 0 1";
    for (const int plies : {5, 7}) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, fen, plies + 1));
        setup.root.m_shPliesAtStart = 15;
        TChessboard* after = matesearch::Play(setup.root, "a2a1q");
        ASSERT_NE(after, nullptr);
        ASSERT_EQ(after->m_shPliesLeft, plies);
        const bool bTruth = bruteforce::WhiteMatesIn(*after, 3);
        const bool bFound = FindMateAfterBlackPromotion(*after);
        EXPECT_EQ(bFound, bTruth) << plies;
        WORD mate = 0, noMate = 0;
        const bool bStored = shortmates::ReadMainTableLengths(*after, mate, noMate);
        if (plies == 5) {
            // The mate in three may store what it found; nothing is stored at seven plies.
            EXPECT_FALSE(bStored && (mate == 7 || noMate == 7));
        } else {
            ASSERT_TRUE(bFound);
            EXPECT_TRUE(bStored && mate == 7);
            const TMove first = setup.context->m_notedMoves.PatternMate();
            TChessboard* line = matesearch::Play(*after, MoveCoordinates(first).c_str());
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(bruteforce::BlackLosesWithin(*line, 3)) << MoveCoordinates(first);
        }
    }
}

// The threatening moves of one man are appended once: a second call adds
// nothing, and every appended move, were Black to pass, leads to a mate in
// at most two.
TEST(ForcingMoveCollectors, ThreateningMovesAreAppendedOnce)
{
    const char* fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, fen, 7));
    TMove moves[kMaxMoves];
    const BYTE first = AddRookMovesThreateningMateInOne(setup.root, Sq("a1"), 0, moves);
    const BYTE second = AddRookMovesThreateningMateInOne(setup.root, Sq("a1"), first, moves);
    EXPECT_EQ(second, first);
    ASSERT_GT(first, 0);
    for (BYTE i = 0; i < first; ++i) {
        TChessboard* after = matesearch::Play(setup.root, MoveCoordinates(moves[i]).c_str());
        ASSERT_NE(after, nullptr);
        TChessboard passed = *after;
        passed.m_shPliesLeft = static_cast<WORD>(after->m_shPliesLeft - 1); // White to move again
        EXPECT_TRUE(bruteforce::WhiteMatesIn(passed, 2)) << MoveCoordinates(moves[i]);
    }
}

// A pendulum piece code left unset (255) matches no man, even one standing on
// a pendulum field: the bishop c8 on the fields c8 and d8 gets the replies'
// plain quicker-mate test, so the answer is the one without pendulum fields.
TEST(ForcedMateAfterBlackCheck, AnUnsetPendulumCodeMatchesNoMan)
{
    const char* fen = "k1b5/8/8/8/5K2/4R3/2R5/8 b - - 0 1";
    bool answers[2] = {};
    for (const bool bFields : {false, true}) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, fen, 12));
        TSeaSnakeDescriptor d = setup.context->m_seaSnakeState.SeaSnake();
        d.m_ucPendulumSquare2 = bFields ? static_cast<BYTE>(Sq("c8")) : NO_SQUARE;
        d.m_ucPendulumSquare1 = bFields ? static_cast<BYTE>(Sq("d8")) : NO_SQUARE;
        d.m_ucPendulumPiece = NO_SQUARE;
        setup.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
        answers[bFields] = HasBlackDefenceAfterCheckerCaptured(setup.root);
    }
    EXPECT_EQ(answers[true], answers[false]);
}

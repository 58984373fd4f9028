// White's mate by checks that refuses repeated positions, on positions worked
// by hand: below three plies a mate in one, with a single ply also a safe
// check; a check that brings back the position four plies up is refused.
#include <gtest/gtest.h>

#include <string>

#include "engine/heuristics/checks/checking_capture_services.h"
#include "support/board_perft.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"

namespace {

// The legal move with these coordinates played on a child of the position.
TChessboard* Play(const TChessboard& position, const std::string& coordinates)
{
    TMove moves[kMaxMoves];
    const BYTE count = bruteforce::LegalMoves(position, moves);
    for (BYTE i = 0; i < count; ++i)
        if (matesearch::MoveCoordinates(moves[i]) == coordinates) {
            TChessboard* child = perft::ChildSlot(position);
            return bruteforce::MakeMove(*child, moves[i]) ? child : nullptr;
        }
    return nullptr;
}

TEST(CheckingCaptureServices, MateByChecksWithinThePlies)
{
    struct Case {
        const char* fen; // White to move
        WORD plies;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 1, true, "Qb8 mates"},
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", 1, true, "Rh8+ is a safe check"},
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", 2, false, "two plies ask for a mate in one"},
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", 1, false, "no check at all"},
        {"k7/8/8/8/8/8/8/1K5R w - - 0 1", 3, true, "Rh8+ and Rh7+ after either king move"},
        {"k7/8/8/8/8/8/r7/1K5R w - - 0 1", 1, true, "Rh8+ cannot be taken"},
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", 3, false, "no check to start the line"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 9));
        EXPECT_EQ(CanWhiteMateByChecksWithoutRepetition(root.board, c.plies), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(CheckingCaptureServices, ACheckThatRepeatsThePositionFourPliesUpIsRefused)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/8/8/8/8/8/1K5R w - - 0 1", 9));
    ASSERT_TRUE(CanWhiteMateByChecksWithoutRepetition(root.board, 3)) << "Rh8+ is the only check and it holds";
    // Rh8+ Ka7 Rh1 Ka8: the squares of the start again; Rh8+ would now bring
    // back the position after the first Rh8+, four plies up.
    TChessboard* p = &root.board;
    for (const char* move : {"h1h8", "a8a7", "h8h1", "a7a8"}) {
        p = Play(*p, move);
        ASSERT_NE(p, nullptr) << move;
    }
    EXPECT_FALSE(CanWhiteMateByChecksWithoutRepetition(*p, 3));
}

} // namespace

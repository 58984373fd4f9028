// White's safe checks (with and without repetitions), the pawn about to
// promote and the forcing-move lists. Answers are worked out by hand; the
// checks of the forcing list are compared with a brute force over the legal moves.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

struct TRoot : matesearch::TSearchSetup {
    explicit TRoot(const std::string& fen, int n = 3)
    {
        EXPECT_TRUE(SetUp(fen, n, 1)) << fen;
        if (fen.find(" b ") != std::string::npos)
            root.m_shPliesLeft = root.m_shPliesAtStart = problem->m_shStartPlies = static_cast<WORD>(2 * n);
    }
};

// Plays the move (coordinates) on the next child slot of the position.
TChessboard* Play(TChessboard& position, const char* text)
{
    TChessboard* child = PrepareChildSlot(position);
    TMove move = matesearch::ParseCoordinates(text);
    // The plain make-moves: the search's own would refuse the move that repeats the root.
    const bool bMade = (position.IsWhiteToMove() ? MakeWhiteMoveUnpruned(*child, move) : SettleOwedBlackMoveCuts(*child, MakeBlackMoveNoCutoff(*child, move))) != BLACK_MOVE_REFUSED;
    EXPECT_TRUE(bMade) << text;
    return child;
}

std::set<std::string> Coordinates(const TMove* moves, int count)
{
    std::set<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.insert(matesearch::MoveCoordinates(moves[i]));
    return texts;
}

} // namespace

TEST(WhiteSafeChecks, WorkedExamples)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // The e4 knight checks from d6 and f6; the a6 rook guards both.
        {"4k3/8/r7/8/4N3/8/8/K7 w - - 0 1", false},
        {"4k3/8/8/8/4N3/8/8/K7 w - - 0 1", true},
        // Re7+ next to the king is safe only while the white king guards e7.
        {"1n2k3/R7/4K3/8/8/8/8/8 w - - 0 1", true},
        {"1n2k3/R7/8/4K3/8/8/8/8 w - - 0 1", false},
        // Bb8 uncovers the a1 rook but lands next to the king, undefended; b6-b7+ is
        // taken by the king as well...
        {"k7/B7/1P6/8/8/8/8/R6K w - - 0 1", false},
        // ...until the d7 knight guards b8.
        {"k7/B2N4/1P6/8/8/8/8/R6K w - - 0 1", true},
        // e2-e4+ is taken en passant by the d4 pawn (Be4+ lands next to the king,
        // and the f7 pawn shuts the g8-d5 diagonal)...
        {"8/5p1B/8/3k4/3p4/8/4P3/4K3 w - - 0 1", false},
        // ...unless that capture would uncover the d1 rook.
        {"8/5p1B/8/3k4/3p4/8/4P3/3RK3 w - - 0 1", true},
        // Black to move, not in check: asked after Black's pass.
        {"4k3/8/8/8/4N3/8/8/K7 b - - 0 1", true},
        // (The white king on b1: on a1 the a6 rook would check it.)
        {"4k3/8/r7/8/4N3/8/8/1K6 b - - 0 1", false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = r.root;
        EXPECT_EQ(HasWhiteSafeCheck(r.root), c.expected) << c.fen;
        EXPECT_EQ(HasNonRepeatingWhiteSafeCheck(r.root), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &r.root, sizeof before), 0) << c.fen;
    }
}

TEST(WhiteSafeChecks, ACheckThatRepeatsThePositionOfFourPliesAgoIsSkipped)
{
    // Rb8+ Kh7 Rb1 Kh8: Rb8+ again gives the position after the first Rb8+.
    TRoot r("7k/8/8/8/8/8/7P/KR6 w - - 0 1", 5);
    TChessboard* p = Play(r.root, "b1b8");
    p = Play(*p, "h8h7");
    p = Play(*p, "b8b1");
    p = Play(*p, "h7h8");
    EXPECT_TRUE(HasWhiteSafeCheck(*p));
    EXPECT_FALSE(HasNonRepeatingWhiteSafeCheck(*p));
    // With a pawn move among the last four the walk stops there: Rb7+ counts.
    TRoot q("7k/p7/8/8/8/8/7P/KR6 w - - 0 1", 5);
    p = Play(q.root, "b1b8");
    p = Play(*p, "h8h7");
    p = Play(*p, "b8b1");
    p = Play(*p, "a7a6");
    EXPECT_TRUE(HasNonRepeatingWhiteSafeCheck(*p));
}

TEST(WhitePawnAboutToPromote, FlagTellsAPawnClearOfTheBlackKing)
{
    // The b7 pawn promotes at once, three files from the black king.
    TRoot far("8/1P6/8/4k3/8/8/8/K7 w - - 0 1");
    BYTE nearKing = 7;
    EXPECT_TRUE(HasWhitePawnAboutToPromote(far.root, &nearKing));
    EXPECT_EQ(nearKing, 0);
    EXPECT_TRUE(HasWhitePawnAboutToPromote(far.root));
    // No white pawn: no promotion.
    TRoot none("8/8/8/4k3/8/8/8/K7 w - - 0 1");
    EXPECT_FALSE(HasWhitePawnAboutToPromote(none.root, &nearKing));
    EXPECT_EQ(nearKing, 1);
}

TEST(WhiteForcingMoves, ChecksAreListedOnceAndTheCollectedListSkipsThem)
{
    // Rook and king against the king in the centre: the forcing moves are the
    // checks (no quiet rook move threatens a mate in one or two), and a check
    // leaves Black more than one flight, so the collected list is empty.
    TRoot r("8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
    const TChessboard before = r.root;
    TMove legal[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(r.root, legal);
    std::set<std::string> checks;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(r.root);
        TMove move = legal[i];
        if (MakeWhiteMove(*child, move) && child->GetCheckState() != 0)
            checks.insert(matesearch::MoveCoordinates(legal[i]));
    }
    TMove list[kMaxMoves];
    const BYTE count = AddWhiteChecksAndThreatsToList(r.root, 0, list);
    EXPECT_EQ(Coordinates(list, count), checks);
    EXPECT_EQ(AddWhiteChecksAndThreatsToList(r.root, count, list), count); // nothing twice
    TMove collected[kMaxMoves];
    EXPECT_EQ(CollectWhiteChecksAndThreats(r.root, 0, collected), 0);
    EXPECT_EQ(std::memcmp(&before, &r.root, sizeof before), 0);
}

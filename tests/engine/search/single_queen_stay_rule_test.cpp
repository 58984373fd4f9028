// Under the single-queen mate the white king makes no step from a square of
// the context's stay list: the legality filter drops those steps (castling and
// moves out of check stay), the board's make-move makes the move, so a legal
// king step stays a legal move for IsLegalMove, and the search's make-moves
// (MakeWhiteMove, MakeWhiteMoveQuick) refuse every king move from the square,
// castling and moves out of check too.
#include <gtest/gtest.h>

#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/moves_from_text.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/make_move/quick_white_move.h"
#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/squares.h"

namespace {

void HoldKingOn(perft::TRoot& root, const char* square)
{
    TSquareList65 stay;
    stay.AddUnique(static_cast<BYTE>(Sq(square)));
    root.context->m_singleQueenState.StoreSquareLists(stay, TSquareList65{});
    root.board.m_dwSpecialHeuristics |= SH_SINGLEQUEENMATE;
}

// The destinations of the king's moves that the legality filter keeps, in square order.
std::string KeptKingMoves(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = b.FilterLegalWhiteMoves(moves, b.GenerateWhitePieceMoves(b.WhiteKingSquare(), moves));
    bool to[64] = {};
    for (BYTE i = 0; i < n; ++i)
        to[moves[i].to] = true;
    std::string out;
    for (int s = 0; s < 64; ++s)
        if (to[s])
            out += std::string{static_cast<char>('a' + SquareFile(s)), static_cast<char>('1' + SquareRank(s)), ' '};
    return out;
}

TMove Move(const char* from, const char* to)
{
    TMove m{};
    m.from = static_cast<BYTE>(Sq(from));
    m.to = static_cast<BYTE>(Sq(to));
    return m;
}

} // namespace

TEST(SingleQueenStayRule, FilterDropsKingStepsFromAStaySquare)
{
    const struct {
        const char* name;
        const char* fen;
        const char* held;    // the stay square, or nullptr
        const char* kept;    // where the kept king moves go
    } cases[] = {
        // Kd4 with nothing near: all eight steps are legal.
        {"free king", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", nullptr, "c3 d3 e3 c4 e4 c5 d5 e5 "},
        {"held on d4", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", "d4", ""},
        {"another square held", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", "e4", "c3 d3 e3 c4 e4 c5 d5 e5 "},
        // Castling is no king step: it stays.
        {"castling from a held e1", "k7/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1 "},
        // In check the rule does not apply: Rd8+ leaves the steps off the d-file.
        {"in check", "3r3k/8/8/8/3K4/8/8/Q7 w - - 0 1", "d4", "c3 e3 c4 e4 c5 e5 "},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.name;
        if (c.held != nullptr)
            HoldKingOn(root, c.held);
        std::string kept = KeptKingMoves(root.board);
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

// The king step is legal chess whatever the heuristic holds: IsLegalMove, which
// plays it with the unpruned make-move, says so.
TEST(SingleQueenStayRule, MakeMoveMakesAHeldKingStep)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", 2));
    HoldKingOn(root, "d4");
    EXPECT_TRUE(IsLegalMove(root.board, Move("d4", "e5")));
    EXPECT_TRUE(IsLegalMove(root.board, Move("d4", "c3")));
}

// The search's make-moves refuse a king move from a held square; the filter's
// exceptions (castling, a king in check) are not theirs.
TEST(SingleQueenStayRule, SearchMakeMovesRefuseAHeldKingMove)
{
    const struct {
        const char* name;
        const char* fen;
        const char* held; // the stay square, or nullptr
        const char* move;
        bool bMade;
    } cases[] = {
        {"held on d4", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", "d4", "d4e5", false},
        {"free king", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", nullptr, "d4e5", true},
        {"another square held", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", "e5", "d4e5", true},
        {"castling from a held e1", "k7/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "e1g1", false},
        {"castling, e1 free", "k7/8/8/8/8/8/8/4K2R w K - 0 1", "d4", "e1g1", true},
        {"in check", "3r3k/8/8/8/3K4/8/8/Q7 w - - 0 1", "d4", "d4e5", false},
        {"a queen move from the held king's position", "7k/8/8/8/3K4/8/8/Q7 w - - 0 1", "d4", "a1a2", true},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 3)) << c.name;
        if (c.held != nullptr)
            HoldKingOn(root, c.held);
        const TMove m = Move(c.move, c.move + 2);
        TMove search = m, quick = m;
        TChessboard* child = PrepareChildSlot(root.board);
        EXPECT_EQ(MakeWhiteMove(*child, search), c.bMade) << c.name;
        child = PrepareChildSlot(root.board);
        EXPECT_EQ(MakeWhiteMoveQuick(*child, quick) != 0, c.bMade) << c.name;
        EXPECT_TRUE(IsLegalMove(root.board, m)) << c.name << ": legal chess all the same";
    }
}

// The sweeping rook's pawn target and its two tests: which black pawn the
// white rook can take on its file or attack by a lift, whether Black can
// defend a pawn the rook attacks, and whether Black can answer a threat on a
// square. The chess facts are worked out beside each position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "board/black_exits.h"
#include "engine/ordering/preevaluation/sweeping_rook_target.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

// A root read from FEN, 5 plies deep for White to move.
bool SetUpFen(perft::TRoot& root, const char* fen, WORD plies = 5) { return matesearch::SetUpFen(root, fen, plies); }
using matesearch::Play;

struct TargetCase {
    const char* fen;
    int expected;
    const char* why;
};

} // namespace

TEST(SweepingRookTarget, PawnOnTheFileOrReachedByALift)
{
    const TargetCase cases[] = {
        // Black's two lowest pawns stand on the second rank: nothing is looked for.
        {"7k/8/8/8/8/8/pp6/R3K3 w - - 0 1", 0, "second listed pawn on rank 2"},
        // With b2 and d3 instead the search goes on: b2 is the lowest pawn, so
        // only the lift stage runs, and Rb1 stands below it on its file.
        {"7k/8/8/8/8/3p4/1p6/1R2K3 w - - 0 1", -Sq("b2"), "second listed pawn above rank 2"},
        {"7k/8/8/8/8/8/8/4K3 w - - 0 1", 0, "no rook"},
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 0, "no black pawn"},
        // a5 stands on the rook's file above c3, nothing defends it and the
        // rank to the king is open: the rook goes after a5 (stage 1).
        {"7k/8/8/p7/8/2p5/8/R3K3 w - - 0 1", -Sq("a5"), "pawn on the rook's file"},
        // b6 defends a5; c3 is free, and Ra1-c1 attacks it with no black man
        // able to guard it in time (Kh8 is far, b6-b5 and a5-a4 do not reach).
        {"7k/8/1p6/p7/8/2p5/8/R3K3 w - - 0 1", Sq("c3"), "lift along the first rank"},
        // The lone pawn on the rook's file is the lowest one: the file stage
        // leaves it, the lift stage finds it above the rook.
        {"7k/8/8/p7/8/8/8/R3K3 w - - 0 1", -Sq("a5"), "lone pawn on the rook's file"},
        // The same pawn guarded by the king.
        {"8/8/1k6/p7/8/8/8/R3K3 w - - 0 1", 0, "lone pawn defended"},
        // b3 and c3 close behind each other send a5 to the check test: Rxa5+
        // would leave Kh5 no flight (g4 knight, h4 pawn g3, g6 king f7, h6 own
        // pawn, g5 on the rook's line) and nothing can block or take.
        {"8/5K2/7p/p6k/8/1pp1N1P1/8/R7 w - - 0 1", -Sq("a5"), "check test passed"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(FindRookFilePawnTarget(root.board), c.expected) << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.why;
    }
    // Without the knight Kh5 escapes to g4, so a5 fails the check test and
    // is never the file target.
    perft::TRoot escape;
    ASSERT_TRUE(SetUpFen(escape, "8/5K2/7p/p6k/8/1pp3P1/8/R7 w - - 0 1"));
    EXPECT_NE(FindRookFilePawnTarget(escape.board), -Sq("a5"));
}

TEST(SweepingRookTarget, InvalidPieceListGetsItsRookEntry)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "7k/8/8/p7/8/2p5/8/R3K3 w - - 0 1"));
    root.board.m_bPieceSquaresValid = 0;
    root.board.m_aWhiteRookSquares[0] = NO_SQUARE;
    EXPECT_EQ(FindRookFilePawnTarget(root.board), -Sq("a5"));
    EXPECT_EQ(root.board.m_aWhiteRookSquares[0], Sq("a1"));
}

TEST(SweepingRookTarget, PawnEscapeAfterTheRookMove)
{
    // Rb1-a1 attacks a5 along the file. Alone, Black cannot defend it: the
    // king is four files away.
    perft::TRoot lone;
    ASSERT_TRUE(SetUpFen(lone, "7k/8/8/p7/8/8/8/1R2K3 w - - 0 1"));
    TChessboard* after = Play(lone.board, "b1a1");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(HasRookFilePawnEscape(*after, Sq("a5")));
    // With a pawn on b7, b7-b6 guards a5, and the rook cannot reach b6.
    perft::TRoot guarded;
    ASSERT_TRUE(SetUpFen(guarded, "7k/1p6/8/p7/8/8/8/1R2K3 w - - 0 1"));
    after = Play(guarded.board, "b1a1");
    ASSERT_NE(after, nullptr);
    const TChessboard before = *after;
    EXPECT_TRUE(HasRookFilePawnEscape(*after, Sq("a5")));
    EXPECT_TRUE(positionwalk::SameRecord(before, *after));
}

TEST(SweepingRookTarget, BlackAnswersAThreatOnASquare)
{
    perft::TRoot root;
    // Black to move: Ke8-d7 or Ke8-d8 brings the king to bear on c8, and
    // White has no mate in one after either; nothing of Black's reaches a4.
    ASSERT_TRUE(SetUpFen(root, "4k3/8/8/8/8/8/8/R3K3 b - - 0 1"));
    EXPECT_TRUE(CanBlackMeetThreatOnSquare(root.board, Sq("c8")));
    EXPECT_FALSE(CanBlackMeetThreatOnSquare(root.board, Sq("a4")));
    // White to move: the question is asked after a white pass.
    perft::TRoot white;
    ASSERT_TRUE(SetUpFen(white, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    EXPECT_TRUE(CanBlackMeetThreatOnSquare(white.board, Sq("c8")));
    EXPECT_FALSE(CanBlackMeetThreatOnSquare(white.board, Sq("a4")));
}

TEST(SweepingRookTarget, BlackMovesAttackingASquare)
{
    perft::TRoot root;
    // Kh8, Rb2 and pawn g5 against d4: Rb2-b4 and Rb2-d2 bring the rook to
    // bear, g5-g4 does not, the king is too far; with b2 excluded none is left.
    ASSERT_TRUE(SetUpFen(root, "7k/8/8/6p1/8/8/1r6/4K3 b - - 0 1"));
    TMove moves[kMaxMoves];
    BYTE n = ListBlackMovesAttackingSquareExcept(root.board, 3, 3, moves, NO_SQUARE);
    std::vector<std::string> listed;
    for (BYTE i = 0; i < n; ++i)
        listed.push_back(matesearch::MoveCoordinates(moves[i]));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"b2b4", "b2d2"}));
    EXPECT_EQ(ListBlackMovesAttackingSquareExcept(root.board, 3, 3, moves, Sq("b2")), 0);

    // Every listed move that is legal leaves Black bearing on the square (by
    // the man that moved or a slider it uncovers), or takes on it.
    int checked = 0;
    positionwalk::Walk(150, 31, [&](TChessboard& p) {
        if (p.IsWhiteToMove())
            return;
        TMove legal[kMaxMoves];
        const BYTE nLegal = perft::LegalMoves(p, legal);
        for (int t = 0; t < 64; t += 3) {
            TMove out[kMaxMoves];
            const BYTE count = ListBlackMovesAttackingSquareExcept(p, SquareFile(t), SquareRank(t), out, NO_SQUARE);
            for (BYTE i = 0; i < count; ++i) {
                EXPECT_NE(out[i].from, t);
                const bool isLegal = std::any_of(legal, legal + nLegal, [&](const TMove& m) { return IsSameMove(m, out[i]); });
                if (!isLegal)
                    continue; // a pseudo-legal move of a man not frozen by a pin
                TChessboard* after = PrepareChildSlot(p);
                TMove m = out[i];
                ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMoveNoCutoff(*after, m)), BLACK_MOVE_REFUSED) << p.GetFENString(false);
                EXPECT_TRUE(after->IsSquareAttackedByBlack(SquareFile(t), SquareRank(t)) || out[i].to == t)
                    << p.GetFENString(false) << " " << matesearch::MoveCoordinates(out[i]);
                ++checked;
            }
        }
    });
    EXPECT_GT(checked, 100);
}

TEST(SweepingRookTarget, TestsLeaveThePositionAndItsPathUnchanged)
{
    int asked = 0;
    positionwalk::Walk(300, 37, [&](TChessboard& p) {
        // The one change allowed: an invalid piece list gets its first rook
        // entry, so the first call is made before the snapshot.
        if (p.IsWhiteToMove() && !p.m_bPieceSquaresValid)
            (void)FindRookFilePawnTarget(p);
        const auto path = positionwalk::PathSlots(p);
        const TChessboard before = p;
        if (p.IsWhiteToMove() && p.m_nWhiteRooks > 0) {
            (void)FindRookFilePawnTarget(p);
            // The capture check asks the black-reply ordering under SH_DONTLETFIGUREUNBLOCK.
            const DWORD heuristics = p.m_dwSpecialHeuristics;
            p.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
            (void)FindRookFilePawnTarget(p);
            p.m_dwSpecialHeuristics = heuristics;
            ++asked;
        }
        for (int s = 0; s < 64; s += 5)
            (void)CanBlackMeetThreatOnSquare(p, s);
        if (!p.IsWhiteToMove() && p.m_LastMove.to < 64)
            for (int s = 8; s < 56; ++s)
                if (IsBlackPawnByte(p.m_aBoard[s]))
                    (void)HasRookFilePawnEscape(p, s);
        EXPECT_TRUE(positionwalk::SameRecord(before, p)) << p.GetFENString(false);
        EXPECT_TRUE(positionwalk::SamePath(p, path)) << p.GetFENString(false);
    });
    EXPECT_GT(asked, 20);
}

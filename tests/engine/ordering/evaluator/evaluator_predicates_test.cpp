// The small position questions of the per-move evaluators: each on positions
// made for it (the facts checked by hand on the diagram), and over random legal
// positions they leave the position and its line as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"

namespace {

using positionwalk::SameRecord;

using matesearch::ParseCoordinates;

// The position after Black's move from the FEN (Black to move), on the root's
// first child slot; null when the move is refused.
TChessboard* AfterBlackMove(perft::TRoot& root, const std::string& fen, const std::string& move)
{
    // The callers in this file that play a move set up with 2, while the tests that only question
    // the root pass 1.
    if (!perft::SetUp(root, fen, 2))
        return nullptr;
    // The slot belongs to the root, so the returned pointer is good only as long as the caller's
    // root lives. Callers therefore declare the root beside it, in the same scope.
    TChessboard* child = PrepareChildSlot(root.board);
    TMove m = ParseCoordinates(move);
    return SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) == BLACK_MOVE_REFUSED ? nullptr : child;
}

TEST(EvaluatorPredicates, BlackMinorPieceLeavingTheEdge)
{
    struct TCase {
        const char* fen;
        const char* move;
        bool expected;
        const char* why;
    };
    // Neighbouring rows change one condition at a time. A pawn on c4 covers b3 and d3, so a1b3
    // counts; with the pawn on d3 only c2 and e2 are covered, and the same knight move does not.
    // For the bishop, the g2 pawn leaves h3 just the step to g4, while g4 has f5, f3 and the
    // vacated h3; without that pawn h3 has two steps and the answer turns to false.
    const TCase cases[] = {
        {"4k3/8/8/8/2p5/8/8/n6K b - - 0 1", "a1b3", true, "a1 undefended, b3 covered by the c4 pawn"},
        {"4k3/8/8/8/2p5/3p4/8/n6K b - - 0 1", "a1c2", true, "c2 covered by the d3 pawn"},
        {"4k3/8/8/8/8/3p4/8/n6K b - - 0 1", "a1b3", false, "b3 not covered after the move"},
        {"4k3/8/8/8/2p5/8/1p6/n6K b - - 0 1", "a1b3", false, "a1 was covered by the b2 pawn"},
        {"4k3/8/8/7p/8/7b/6p1/K7 b - - 0 1", "h3g4", true, "one free diagonal step on h3, three on g4"},
        {"4k3/8/8/7p/8/7b/8/K7 b - - 0 1", "h3g4", false, "two free diagonal steps on h3"},
        {"4k3/8/8/8/8/n1p5/8/7K b - - 0 1", "a3b1", false, "to an edge square"},
        {"4k3/8/8/8/2p5/8/r7/7K b - - 0 1", "a2b2", false, "a rook"},
        {"4k3/6p1/7n/8/8/8/8/K7 b - - 0 1", "h6f7", false, "h6 was covered by the g7 pawn"},
        {"4k3/8/7n/8/8/8/8/K7 b - - 0 1", "h6f7", true, "h6 undefended, f7 covered by the king"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        TChessboard* after = AfterBlackMove(root, c.fen, c.move);
        // A refused or mistyped move gives null here and ends the test before the pointer is
        // dereferenced.
        ASSERT_NE(after, nullptr) << c.fen;
        EXPECT_EQ(DidBlackMinorPieceLeaveEdgeSafely(*after), c.expected) << c.fen << " " << c.move << ": " << c.why;
    }
}

TEST(EvaluatorPredicates, StepSquareCounts)
{
    perft::TRoot root;
    // A neighbour counts when it is empty or holds a man of the other colour than the one on the
    // asked square. Neighbours off the board drop out, so a corner has at most one diagonal and
    // two orthogonal steps.
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/3PpP2/4P3/8/N6K w - - 0 1", 1));
    const TChessboard& b = root.board;
    EXPECT_EQ(CountDiagonalStepSquares(b, Sq("a1")), 1); // b2 empty
    EXPECT_EQ(CountOrthogonalStepSquares(b, Sq("a1")), 2);
    EXPECT_EQ(CountDiagonalStepSquares(b, Sq("h1")), 1); // g2 empty (own colour only would not count)
    EXPECT_EQ(CountDiagonalStepSquares(b, Sq("c6")), 4);  // empty square: every neighbour on the board
    EXPECT_EQ(CountDiagonalStepSquares(b, Sq("h8")), 1);
    // The black pawn on e4: white men on d4, f4 and e3 count, e5 empty counts.
    EXPECT_EQ(CountOrthogonalStepSquares(b, Sq("e4")), 4);
    // The white pawn on e3: d4 and f4 are white, d2 and f2 empty.
    EXPECT_EQ(CountDiagonalStepSquares(b, Sq("e3")), 2);
}

TEST(EvaluatorPredicates, ListedFigures)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 1));
    TChessboard& b = root.board;
    TSearchContext& ctx = *b.m_pSearchContext;
    // Square numbers start at 0, so zeroed entries would read as a real square; each byte is set
    // to the empty mark instead.
    std::memset(b.m_aBlockingFigureSquares, NO_SQUARE, sizeof b.m_aBlockingFigureSquares);
    EXPECT_EQ(FindListedFigureIndex(b, Sq("a8")), NO_SQUARE);
    // Slots 0 and 1 stay empty, which shows that the lookup passes over empty entries and answers
    // with the slot index, not with a square.
    b.m_aBlockingFigureSquares[2] = Sq("a8");
    EXPECT_EQ(FindListedFigureIndex(b, Sq("a8")), 2);

    // Listed when it stood on b8; the immobility search recorded b8.
    b.m_aBlockingFigureSquares[0] = Sq("a8");
    // The board's list holds where the figure stands now, the context's list where it stood when
    // listed. The answer links the two by slot: a8 is in slot 0, slot 0 was listed on b8, and b8
    // is in the immobility record. The entry for a8 in slot 2 remains, but only slot 0 gets a
    // listed square here.
    ctx.m_unblockState.SetBlockingFigureSquare(0, Sq("b8"));
    ctx.m_immobilityState.SetImmobileFigureCount(1);
    ctx.m_immobilityState.RecordImmobileFigure(0, Sq("b8"));
    // Squares and record are already filled in, so the count alone makes the difference between
    // this answer and the next one.
    ctx.m_unblockState.SetBlockingFigureCount(0);
    EXPECT_FALSE(IsListedFigureRecordedImmobile(b, Sq("a8"))) << "a listed count of 0";
    ctx.m_unblockState.SetBlockingFigureCount(1);
    EXPECT_TRUE(IsListedFigureRecordedImmobile(b, Sq("a8")));
    EXPECT_FALSE(IsListedFigureRecordedImmobile(b, Sq("e8")));
    // Overwriting the one recorded square breaks the last link: slot 0 still leads to b8, but only
    // c8 is recorded now.
    ctx.m_immobilityState.RecordImmobileFigure(0, Sq("c8"));
    EXPECT_FALSE(IsListedFigureRecordedImmobile(b, Sq("a8")));
}

TEST(EvaluatorPredicates, ListedFigureAttackAndPins)
{
    struct TCase {
        const char* fen;
        const char* listed;
        const char* target;
        bool expected;
        const char* why;
    };
    // A pinning man must stand behind the figure as seen from its king. In the first row the line
    // from e5 through a5 ends at the edge, so there is no room for one. In the a-file rows the a1
    // rook pins a5 against a8: a step to b5 leaves the line, while taking on a1 stays on it. With
    // the bishop on a1 the line is d4, c3, b2, a1, and a rook on b2 has no move along a diagonal.
    const TCase cases[] = {
        {"8/8/8/r3k3/8/8/8/7K w - - 0 1", "a5", "a1", true, "on the edge with its king off that edge: never pinned"},
        {"k7/8/8/r7/8/8/8/R6K w - - 0 1", "a5", "b5", false, "pinned along the a-file"},
        {"k7/8/8/r7/8/8/8/R6K w - - 0 1", "a5", "a1", true, "takes along its pin line"},
        {"k7/8/8/r7/8/8/8/R6K w - - 0 1", "a5", "a5", false, "its own square"},
        {"k7/8/8/r7/8/8/8/R6K w - - 0 1", "a5", "c3", false, "does not attack it"},
        {"8/8/8/8/3k4/8/1r6/R6K w - - 0 1", "b2", "b1", true, "on a diagonal with its king, but nothing pins it"},
        {"8/8/8/8/3k4/8/1r6/B6K w - - 0 1", "b2", "b1", false, "pinned by the a1 bishop"},
        {"8/8/8/8/3k4/8/1r6/B6K w - - 0 1", "b2", "c3", false, "does not attack c3 (a rook)"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        TChessboard& b = root.board;
        std::memset(b.m_aBlockingFigureSquares, NO_SQUARE, sizeof b.m_aBlockingFigureSquares);
        b.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq(c.listed));
        b.m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
        EXPECT_EQ(DoesUnpinnedListedFigureAttackSquare(b, Sq(c.target)), c.expected) << c.fen << " " << c.target << ": "
                                                                                  << c.why;
        // The square stays in slot 0 and only the count drops, so even the rows that expected true
        // must now answer false.
        b.m_pSearchContext->m_unblockState.SetBlockingFigureCount(0);
        EXPECT_FALSE(DoesUnpinnedListedFigureAttackSquare(b, Sq(c.target))) << "nothing listed";
    }
}

TEST(EvaluatorPredicates, BlackPawnBlockedFromPromotion)
{
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
    };
    // The pawn on e3 can get through straight ahead or by taking on d2 or f2. A capture helps only
    // if the pawn can go on from there: after taking on f2 it needs f1 empty or a man to take on
    // e1 or g1, and in the last row it has neither.
    const TCase cases[] = {
        {"k7/8/8/8/8/4p3/8/K7 w - - 0 1", false, "e2 and e1 empty"},
        {"k7/8/8/8/8/4p3/4n3/K7 w - - 0 1", true, "a man on e2, no white man on d2 or f2"},
        {"k7/8/8/8/8/4p3/3Nn3/K7 w - - 0 1", false, "takes on d2, d1 empty"},
        {"k7/8/8/8/8/3Np3/3Nn3/K7 w - - 0 1", true, "a white man beside it on d3: the capture on d2 is not followed"},
        {"k7/8/8/8/8/4p3/4nN2/K7 w - - 0 1", false, "takes on f2, f1 empty"},
        {"k7/8/8/8/8/4p3/4nN2/K4N2 w - - 0 1", true, "takes on f2, then f1 is occupied and no capture"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        EXPECT_EQ(IsBlackPawnBlockedFromPromotion(root.board, Sq("e3"), true), c.expected) << c.fen << ": " << c.why;
        // False thus also covers a square without a black pawn, so it must not be read as a pawn
        // with a free path.
        EXPECT_FALSE(IsBlackPawnBlockedFromPromotion(root.board, Sq("e4"), true)) << "no pawn there";
    }
}

TEST(EvaluatorPredicates, AttackerIgnoringASquare)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "r3k3/8/8/8/N7/8/8/4K3 w - - 0 1", 1));
    TChessboard& b = root.board;
    // Taken before both calls, so the comparison at the end covers the refused answer as well as
    // the found one.
    const TChessboard before = b;
    BYTE out = NO_SQUARE;
    // The asked square is a1, given as file 0 and rank 0. Ignoring the empty h5 changes nothing,
    // and the knight on a4 still shuts the a8 rook off. Ignoring a4 opens the file down to a1.
    EXPECT_FALSE(FindUnpinnedBlackAttackerIgnoringSquare(b, 0, 0, &out, Sq("h5")));
    EXPECT_TRUE(FindUnpinnedBlackAttackerIgnoringSquare(b, 0, 0, &out, Sq("a4")));
    // Only the low six bits, enough for squares 0 to 63, are compared; higher bits may differ
    // without failing the test.
    EXPECT_EQ(out & 63, Sq("a8"));
    EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0);
}

TEST(EvaluatorPredicates, WhitePassInPlace)
{
    struct TCase {
        const char* fen;
        const char* blackMove;
        bool expected;
    };
    // After Black's move White is to move; the pass is made on a copy of that node.
    const TCase cases[] = {
        {"4k3/8/8/8/8/r7/8/4K3 b - - 0 1", "a3a2", true},
        {"4k3/8/8/8/8/8/8/r1n1K3 b - - 0 1", "c1b3", false}, // the knight uncovers the rook's check
        {"4k3/8/8/8/6n1/8/8/4K3 b - - 0 1", "g4f3", false},  // the knight checks
        {"4k3/8/8/8/8/8/8/r1n1K3 b - - 0 1", "c1d3", false}, // double check
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        TChessboard* after = AfterBlackMove(root, c.fen, c.blackMove);
        ASSERT_NE(after, nullptr) << c.fen;
        // The pass gets a slot of its own, which leaves the position after Black's move intact as
        // the yardstick for the checks below.
        TChessboard* node = PrepareChildSlot(*after);
        const TChessboard copied = *node;
        const bool bPassed = MakeWhiteNullMoveInPlace(*node);
        EXPECT_EQ(bPassed, c.expected) << c.fen << " " << c.blackMove;
        if (!bPassed) {
            EXPECT_EQ(std::memcmp(&copied, node, sizeof copied), 0) << c.fen << ": refused pass changed the node";
            // The remaining checks describe a pass that was made and would not hold on a refused
            // one.
            continue;
        }
        // A pass is recorded as the white king moving from its own square to the same square.
        EXPECT_EQ(node->m_LastMove.from, after->WhiteKingSquare());
        EXPECT_EQ(node->m_LastMove.to, after->WhiteKingSquare());
        EXPECT_EQ(node->m_shPliesLeft, after->m_shPliesLeft - 1);
        // No man moves in a pass, so whatever was stored as checking the black king must carry
        // over.
        EXPECT_EQ(node->m_chBlackKingChecker, after->m_chBlackKingChecker);
    }
}

TEST(EvaluatorPredicates, FindForcedMateBeyondMateInOne)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1));
    TChessboard& b = root.board;
    b.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    b.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(4);
    EXPECT_TRUE(IsFindForcedMateBeyondMateInOne(b));
    b.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(3);
    EXPECT_FALSE(IsFindForcedMateBeyondMateInOne(b));
    // This level is above the limit between 3 and 4 shown before, so the false answer can come
    // only from the cleared heuristic flag.
    b.m_pSearchContext->m_forcedMateState.SetForcedMateLevel(6);
    b.m_dwSpecialHeuristics = 0;
    EXPECT_FALSE(IsFindForcedMateBeyondMateInOne(b));
}

// --- over random legal positions ---

constexpr int kPositions = 3000;
constexpr int kStackTop = 16;

// Snapshot of the unblock state for comparing before and after. The byte array holds two counts at
// 0 and 1, eight current squares from 2, eight root squares from 10 and two flags at 18 and 19.
// Every byte is written by the constructor, so comparing the whole array never meets an unset one.
// A new field needs its place here, or changes to it go unnoticed.
struct TUnblockRecord {
    BYTE bytes[2 + 8 + 8 + 2];
    WORD plies;
    explicit TUnblockRecord(const TSearchContext& c)
    {
        bytes[0] = c.m_unblockState.BlockingFigureCount();
        bytes[1] = c.m_unblockState.SavedBlockingFigureCount();
        std::memcpy(bytes + 2, c.m_unblockState.BlockingFigureSquares(), 8);
        std::memcpy(bytes + 10, c.m_unblockState.BlockingFigureRootSquares(), 8);
        bytes[18] = c.m_unblockState.UnblockListAtRoot();
        bytes[19] = c.m_unblockState.UnblockPawnsAllowed();
        plies = c.m_unblockState.UnblockListPlies();
    }
    bool operator==(const TUnblockRecord& o) const
    {
        return std::memcmp(bytes, o.bytes, sizeof bytes) == 0 && plies == o.plies;
    }
};

TEST(EvaluatorPredicates, LeavePositionsAsTheyWere)
{
    long asked = 0;
    positionwalk::Walk(kPositions, 29, [&](TChessboard& p) {
        // Slots above the position's own ply hold the line that led to it. At 5 plies left, slots
        // 6 to 15 are copied and later compared; at 15 nothing is left to compare and the position
        // is skipped.
        if (p.m_shPliesLeft + 1 >= kStackTop)
            return;
        std::vector<TChessboard> line;
        for (int i = p.m_shPliesLeft + 1; i < kStackTop; ++i)
            line.push_back(p.m_pSearchContext->m_stacks.PlyStack()[i]);
        const TChessboard before = p;
        const TUnblockRecord record(*p.m_pSearchContext);
        auto unchanged = [&](const char* what) {
            EXPECT_TRUE(SameRecord(before, p)) << p.GetFENString(false) << ": " << what;
            // The stack index and the copy's index run side by side, since the copy starts at 0
            // with the slot just above the position.
            for (int i = p.m_shPliesLeft + 1, j = 0; i < kStackTop; ++i, ++j)
                EXPECT_TRUE(SameRecord(line[j], p.m_pSearchContext->m_stacks.PlyStack()[i])) << what << ": the line";
            EXPECT_TRUE(TUnblockRecord(*p.m_pSearchContext) == record) << what << ": the unblock record";
        };
        for (int s = 0; s < 64; ++s) {
            EXPECT_LE(CountDiagonalStepSquares(p, s), 4);
            EXPECT_LE(CountOrthogonalStepSquares(p, s), 4);
            // The answer is dropped on purpose: random positions have no expected value here, and
            // only side effects are tested.
            DoesUnpinnedListedFigureAttackSquare(p, s);
            if (IsBlackPawnByte(p.m_aBoard[s]))
                IsBlackPawnBlockedFromPromotion(p, s, true);
            BYTE out = NO_SQUARE;
            // As 7 is odd, the ignored square runs through all 64 squares once, for example 6 for
            // square 10. It equals the asked square only for 0 and 32.
            FindUnpinnedBlackAttackerIgnoringSquare(p, SquareFile(s), SquareRank(s), &out, (s * 7) & 63);
        }
        unchanged("square questions");
        if (!p.IsWhiteToMove() && p.m_pParent != nullptr)
            DidBlackMinorPieceLeaveEdgeSafely(p);
        if (p.IsWhiteToMove() && p.m_pParent != nullptr && p.m_pParent->m_pParent != nullptr) {
            const DWORD mask = p.m_dwSpecialHeuristics;
            // The flag is switched on for this question only. The old mask must be back before the
            // comparison, because the snapshot was taken with it.
            p.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
            DoesVacatedSquareLetBlackPawnUnblock(p);
            p.m_dwSpecialHeuristics = mask;
            unchanged("vacated square");
        }
        if (!p.IsWhiteToMove()) {
            TMove moves[kMaxMoves] = {};
            const BYTE count = GenerateLegalBlackMoves(p, moves);
            for (BYTE i = 0; i < count; ++i)
                if (moves[i].from == p.BlackKingSquare()) {
                    FindImmobileBlackPiecesAfterBlackMove(p, moves[i]);
                    ++asked;
                }
            // The trial is played on the next node only.
            EXPECT_TRUE(SameRecord(before, p)) << p.GetFENString(false) << ": immobile pieces after a black move";
            EXPECT_TRUE(TUnblockRecord(*p.m_pSearchContext) == record) << "immobile pieces: the unblock record";
        }
    });
    // Without this floor the test could pass although the walk hardly ever reached a legal black
    // king move to try.
    EXPECT_GT(asked, 100);
}

} // namespace

// The white node and its helpers: move suppliers, quick make-move, register-key
// agreement, repetition walk, post-move tests and move-list routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/move_marks.h"
#include "board/position_flags.h"
#include "engine/search/nodes/white_move_suppliers.h"
#include "engine/search/nodes/move_list_routines.h"
#include "engine/search/make_move/quick_white_move.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "board/special_heuristics.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"
#include "support/squares.h"
#include "support/temp_folder.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/post_move_heuristics.h"
#include "engine/search/nodes/white_node_log.h"
#include "engine/search/problem_records.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

constexpr BYTE kPassMode1 = 1;

int Square(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

TMove MoveOf(const char* text)
{
    TMove m{};
    m.from = static_cast<BYTE>(Square(text));
    m.to = static_cast<BYTE>(Square(text + 2));
    return m;
}

// Plays moves from the position on the context's ply stack; null when one is refused.
TChessboard* Play(TChessboard& from, std::initializer_list<const char*> moves)
{
    TChessboard* pos = &from;
    for (const char* text : moves) {
        TChessboard* child = PrepareChildSlot(*pos);
        TMove m = MoveOf(text);
        const bool ok = child->IsWhiteToMove() ? MakeWhiteMove(*child, m) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) != BLACK_MOVE_REFUSED;
        if (!ok)
            return nullptr;
        pos = child;
    }
    return pos;
}

// --- move suppliers ---

TEST(WhiteMoveSuppliers, InCheckAllEvasionsComeAtOnce)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 2, kPassMode1));
    TMove moves[kMaxMoves];
    TMove expected[kMaxMoves];
    BYTE count = 0;
    BYTE cursor = 0;
    EXPECT_FALSE(GenerateNextWhitePieceMoves(setup.root, moves, count, cursor));
    EXPECT_EQ(count, setup.root.GenerateWhiteMovesOutOfCheck(expected));
    EXPECT_GT(count, 0);
}

TEST(WhiteMoveSuppliers, ManWithoutMovesIsPassedOver)
{
    TSearchSetup setup;
    // The a2 pawn is blocked; the king on e1 comes first, then the knight on h2.
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/p7/P6N/4K3 w - - 0 1", 2, kPassMode1));
    TMove moves[kMaxMoves];
    BYTE count = 0;
    BYTE cursor = 0;
    ASSERT_TRUE(GenerateNextWhitePieceMoves(setup.root, moves, count, cursor));
    EXPECT_EQ(moves[0].from, Square("e1"));
    count = 0;
    ASSERT_TRUE(GenerateNextWhitePieceMoves(setup.root, moves, count, cursor));
    EXPECT_EQ(moves[0].from, Square("h2"));
    EXPECT_EQ(count, 3); // Nf1, Nf3, Ng4
    count = 0;
    EXPECT_FALSE(GenerateNextWhitePieceMoves(setup.root, moves, count, cursor));
    EXPECT_EQ(count, 0);
}

struct TriangleCase {
    const char* fen;
    BYTE queenSquares[4];
    BYTE expectedCount;
    bool bHeuristicKept;
    bool bFirstExitHolds = true; // else the two exits change places
};

TEST(WhiteMoveSuppliers, ZugzwangTriangleQueenMoves)
{
    const BYTE c2 = 10, d1 = 3, h5 = 39, a4 = 24;
    const TriangleCase cases[] = {
        // On the turning square: both exits. After Qh5 Black is stalemated
        // (rook and pawns blocked, b8 covered), so no reply refutes the exit.
        {"k7/rpP5/pP6/P7/8/8/8/3QK3 w - - 0 1", {c2, d1, h5, a4}, 2, true},
        // The rook on a1 pins the queen: Qh5 is refused and a4 comes first.
        {"k7/8/8/8/8/8/8/r2QK3 w - - 0 1", {c2, d1, h5, a4}, 2, true, false},
        {"k7/1r6/8/8/8/8/8/3QK3 w - - 0 1", {c2, d1, 0xFF, 0xFF}, 0, true}, // no exit set
        {"k7/1r6/8/8/8/8/3Q4/4K3 w - - 0 1", {c2, d1, h5, a4}, 1, true},  // elsewhere: to the entry square
        {"k7/1b6/8/8/8/8/8/3QK3 w - - 0 1", {c2, d1, h5, a4}, 0, false},  // no black rook
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, kPassMode1));
        setup.root.m_dwSpecialHeuristics = SH_ZUGZWANGTRIANGLES;
        setup.context->m_pinnedRookState.SetPinnedRookQueenSquares(c.queenSquares);
        TMove moves[2];
        EXPECT_EQ(GetZugzwangTriangleQueenMoves(setup.root, moves), c.expectedCount) << c.fen;
        EXPECT_EQ((setup.root.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) != 0, c.bHeuristicKept) << c.fen;
        if (c.expectedCount == 2) {
            EXPECT_EQ(moves[0].to, c.bFirstExitHolds ? h5 : a4) << c.fen;
            EXPECT_EQ(moves[1].to, c.bFirstExitHolds ? a4 : h5) << c.fen;
        }
        if (c.expectedCount == 1) {
            EXPECT_EQ(moves[0].to, c2);
        }
    }
}

// --- move-list routines ---

TEST(MoveListRoutines, TriangleQueenMovesComeToTheFront)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/1r6/8/8/8/8/8/3QK3 w - - 0 1", 3, kPassMode1));
    const BYTE squares[4] = {10, 3, 39, 24};
    setup.context->m_pinnedRookState.SetPinnedRookQueenSquares(squares);
    TMove list[] = {MoveOf("e1e2"), MoveOf("d1d2"), MoveOf("d1a4"), MoveOf("e1f1"), MoveOf("d1h5")};
    MoveZugzwangTriangleQueenMovesToFront(setup.root, 5, list);
    EXPECT_TRUE(IsSameMove(list[0], MoveOf("d1h5")));
    EXPECT_TRUE(IsSameMove(list[1], MoveOf("d1a4")));
    EXPECT_TRUE(IsSameMove(list[2], MoveOf("e1e2")));
    EXPECT_TRUE(IsSameMove(list[3], MoveOf("d1d2")));
    EXPECT_TRUE(IsSameMove(list[4], MoveOf("e1f1")));

    TMove front[] = {MoveOf("d1h5"), MoveOf("e1e2")};
    MoveZugzwangTriangleQueenMovesToFront(setup.root, 2, front);
    EXPECT_TRUE(IsSameMove(front[0], MoveOf("d1h5")));
    EXPECT_TRUE(IsSameMove(front[1], MoveOf("e1e2")));
}

TEST(MoveListRoutines, MapMovesNeedMoreThanThirteenPlies)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/8/3QK3 w - - 0 1", 7, kPassMode1));
    TMove moves[kMaxMapMoves];
    EXPECT_EQ(CollectMovesTowardMapPositions(setup.root, moves), 0);
    EXPECT_FALSE(IsReplyListedInMoveMap(setup.root));
}

TEST(MoveListRoutines, SingleQueenMateNeedsItsHeuristicAndNoGlobalRegister)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/8/3QK3 w - - 0 1", 3, kPassMode1));
    TMoveList solutions;
    EXPECT_FALSE(TrySingleQueenMateCandidates(setup.root, solutions));
    setup.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE | SH_KEEPKINGONTHEEDGE;
    SetStatus(setup.root, kStatusGlobalRegister);
    EXPECT_FALSE(TrySingleQueenMateCandidates(setup.root, solutions));
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, SH_SINGLEQUEENMATE | SH_KEEPKINGONTHEEDGE);
    // A failed pattern search drops the heuristic from the mask.
    ClearStatus(setup.root, kStatusGlobalRegister);
    setup.context->m_singleQueenState.SetTargets(36);
    setup.context->m_singleQueenState.SetPatternMode(0);
    EXPECT_FALSE(TrySingleQueenMateCandidates(setup.root, solutions));
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, static_cast<DWORD>(SH_KEEPKINGONTHEEDGE));
    EXPECT_TRUE(solutions.empty());
}

// The keys the single-queen pattern proves at the root are reported as keys
// found so far: when the callback runs, the problem's found keys hold them.
std::vector<std::size_t> g_foundAtReport;
void RecordFoundKeysAtReport(TChessProblem* problem, TSolutionsNotice notice)
{
    if (notice == TSolutionsNotice::KeysFound)
        g_foundAtReport.push_back(FoundKeyMoves(*problem).size());
}

TEST(MoveListRoutines, SingleQueenMateKeysAreReportedAsFoundKeys)
{
    // Qh3-h8 mates the cornered king on a8, the target (Qc8 mates too).
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/1K6/8/8/7Q/8/8 w - - 0 1", 2, kPassMode1));
    setup.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
    setup.context->m_singleQueenState.SetTargets(static_cast<BYTE>(Sq("a8")));
    setup.context->m_singleQueenState.SetPatternMode(0);
    setup.problem->m_byLastSolveMode = 0;
    setup.problem->m_wOptions |= 0x2;
    modesetup::StartRecordInMode(*setup.problem, {.m_pfnSolutionsSoFar = &RecordFoundKeysAtReport}, setup.context.get());
    g_foundAtReport.clear();
    TMoveList solutions;
    ASSERT_TRUE(TrySingleQueenMateCandidates(setup.root, solutions));
    ASSERT_FALSE(solutions.empty());
    ASSERT_EQ(g_foundAtReport.size(), solutions.size()) << "one report per key";
    EXPECT_EQ(g_foundAtReport.back(), solutions.size());
    EXPECT_GE(g_foundAtReport.front(), 1u);
    const std::vector<TMove> found = FoundKeyMoves(*setup.problem);
    for (const TMove& key : solutions.moves)
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const TMove& m) { return IsSameMove(m, key); }));
}

// --- quick make-move ---

struct QuickCase {
    const char* fen;
    const char* move;
    BYTE playBits;
    TMakeMoveResult expected;
};

TEST(QuickWhiteMove, RefusalsAndMovesThatStand)
{
    const QuickCase cases[] = {
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", 0, WHITE_MOVE_MADE}, // pinned rook along the pin line
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", 0, WHITE_MOVE_REFUSED}, // pinned rook leaving it
        {"7k/8/8/K2pP2r/8/8/8/8 w - d6 0 1", "e5d6", 0, WHITE_MOVE_REFUSED},  // en passant opens the rank to the king
        {"7k/8/8/K2pP3/8/8/8/8 w - d6 0 1", "e5d6", 0, WHITE_MOVE_MADE},
        {"4r1k1/8/8/8/8/8/8/4K2R w - - 0 1", "h1h2", 0, WHITE_MOVE_REFUSED},  // in check, no parry
        {"4r1k1/8/8/8/8/8/8/4K2R w - - 0 1", "e1f2", 0, WHITE_MOVE_MADE},
        {"7k/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "g1f3", 1, WHITE_MOVE_MADE}, // white squares only: light target
        {"7k/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "e1d2", 1, WHITE_MOVE_REFUSED}, // dark target
        {"7k/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "e1d1", 1, WHITE_MOVE_MADE},
        {"7k/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "e2e4", 1, WHITE_MOVE_REFUSED}, // double step
        {"7k/8/8/6n1/8/8/3B4/K1B5 w - - 0 1", "d2g5", 0, WHITE_MOVE_REFUSED}, // bare king against bishops of one colour
        {"7k/8/8/1n6/8/8/4B3/K1B5 w - - 0 1", "e2b5", 0, WHITE_MOVE_MADE}, // bishops of both colours
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, kPassMode1)) << c.fen;
        SetOneColourMode(setup.root, c.playBits);
        TChessboard* copy = PrepareChildSlot(setup.root);
        TMove m = MoveOf(c.move);
        EXPECT_EQ(MakeWhiteMoveQuick(*copy, m), c.expected) << c.fen << " " << c.move;
        if (c.expected == 1) {
            EXPECT_EQ(copy->m_shPliesLeft, setup.root.m_shPliesLeft - 1);
        }
    }
}

TEST(QuickWhiteMove, CheckCodeAndBareKingMark)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/1n6/8/8/4B3/K1B3R1 w - - 0 1", 2, kPassMode1));
    TChessboard* copy = PrepareChildSlot(setup.root);
    TMove m = MoveOf("e2b5");
    ASSERT_EQ(MakeWhiteMoveQuick(*copy, m), WHITE_MOVE_MADE);
    EXPECT_TRUE(HasStatus(*copy, kStatusBareBlackKing));
    EXPECT_EQ(copy->m_chBlackKingChecker, NO_CHECKER);

    // Stepping onto the open h-file the rook checks the king on h8.
    copy = PrepareChildSlot(setup.root);
    m = MoveOf("g1h1");
    ASSERT_EQ(MakeWhiteMoveQuick(*copy, m), WHITE_MOVE_MADE);
    EXPECT_EQ(copy->m_chBlackKingChecker, Square("h1"));
}

TEST(QuickWhiteMove, CastlingRookCheckAndCornerHistory)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/8/8/8/8/1k2K2R w K - 0 1", 3, kPassMode1));
    TChessboard* copy = PrepareChildSlot(setup.root);
    TMove castle = MoveOf("e1g1");
    ASSERT_EQ(MakeWhiteMoveQuick(*copy, castle), WHITE_MOVE_MADE);
    EXPECT_EQ(copy->m_aBoard[Square("f1")], WHITE_ROOK);
    EXPECT_EQ(copy->m_chBlackKingChecker, Square("f1"));

    // The rook went away and came back: the right is gone.
    TChessboard* back = Play(setup.root, {"h1h2", "b1a1", "h2h1", "a1b1"});
    ASSERT_NE(back, nullptr);
    copy = PrepareChildSlot(*back);
    castle = MoveOf("e1g1");
    EXPECT_EQ(MakeWhiteMoveQuick(*copy, castle), WHITE_MOVE_REFUSED);
}

TEST(QuickWhiteMove, SeparatedBishopLeavesTheBoardAtTheRoot)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/b7/8/K1b5 w - - 0 1", 3, kPassMode1));
    SetOneColourMode(setup.root, ONE_COLOUR_SEPARATED_BISHOP);
    TAutomaticChoiceState& choice = setup.context->m_choiceState;
    TSquareList24 wall = choice.SeparatedBishopWall();
    wall.AddUnique(static_cast<BYTE>(Square("b2")));
    choice.StoreSeparatedBishop(wall, choice.SeparatedBishopCage());
    TChessboard* copy = PrepareChildSlot(setup.root);
    TMove m = MoveOf("a1b2"); // refused: onto the wall
    EXPECT_EQ(MakeWhiteMoveQuick(*copy, m), WHITE_MOVE_REFUSED);
    EXPECT_EQ(copy->m_aBoard[Square("c1")], PIECE_EMPTY); // the lowest black bishop is gone all the same
    EXPECT_EQ(copy->m_aBoard[Square("a3")], BLACK_BISHOP);
    EXPECT_EQ(copy->m_nBlackBishops, setup.root.m_nBlackBishops - 1);
}

TEST(QuickWhiteMove, CountedMoveListMatchesFromToAndPromotion)
{
    EXPECT_FALSE(IsMoveInCountedMoveList(nullptr, MoveOf("e2e4")));
    TFoundKeyMoveBlock list;
    ASSERT_TRUE(list.TryClaim());
    EXPECT_FALSE(IsMoveInCountedMoveList(&list, MoveOf("e2e4")));
    const TMove a{12, 28, 0, 5};
    const TMove b{52, 60, TYPE_QUEEN, 0};
    list.Publish(a);
    EXPECT_TRUE(IsMoveInCountedMoveList(&list, TMove{12, 28, 0, 0})); // byte 3 is not compared
    EXPECT_FALSE(IsMoveInCountedMoveList(&list, TMove{52, 60, TYPE_QUEEN, 0})); // not yet published
    list.Publish(b);
    EXPECT_TRUE(IsMoveInCountedMoveList(&list, TMove{52, 60, TYPE_QUEEN, 0}));
    EXPECT_FALSE(IsMoveInCountedMoveList(&list, TMove{52, 60, TYPE_KNIGHT, 0}));
}

// --- register-key agreement ---

struct AgreementCase {
    const char* fen;
    std::initializer_list<const char*> moves;
    bool expected;
};

TEST(RegisterKeyAgreement, EnPassantAndCastlingState)
{
    const AgreementCase cases[] = {
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", {"e2e4"}, false},          // f4 pawn may take en passant
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {"e2e4"}, true},             // nobody to take
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", {"e2e3"}, true},           // single step
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", {}, true},                    // the root agrees with itself
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", {"h1h2", "e8d8", "h2h1"}, false}, // rook went and came back
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", {"h1h2", "e8d8"}, true},       // no rook at home: nothing to agree
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, kPassMode1)) << c.fen;
        const TChessboard* pos = Play(setup.root, c.moves);
        ASSERT_NE(pos, nullptr) << c.fen;
        EXPECT_EQ(AgreesWithRegisterKey(*pos), c.expected) << c.fen;
    }
}

TEST(RegisterKeyAgreement, OneColourMarkerIsPlacedAndRemoved)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 3, kPassMode1));
    SetOneColourMode(setup.root, ONE_COLOUR_LIGHT_SQUARES);
    {
        TOneColourMarkerGuard guard(setup.root);
        EXPECT_EQ(setup.root.m_aBoard[3], BLACK_BISHOP); // b1 is taken: first free odd square is d1
    }
    EXPECT_EQ(setup.root.m_aBoard[3], PIECE_EMPTY);
    SetOneColourMode(setup.root, ONE_COLOUR_OFF);
    EXPECT_EQ(PlaceOneColourMarker(setup.root), -1);
}

// --- repetition walk ---

struct RepetitionCase {
    const char* fen;
    std::initializer_list<const char*> moves; // the last one is the node's candidate
    BYTE thorough;
    WORD expected;
};

TEST(RepetitionTest, EarlierEqualPositionOnThePath)
{
    const RepetitionCase cases[] = {
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h8g8", "a2a1", "g8h8", "a1a2"}, 0, 8},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h8g8", "a2a1", "g8h8", "a1a2"}, 1, 0}, // thorough, p < 14
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h8g8", "a2a1", "g8h8", "a1a3"}, 0, 0},
        {"k7/8/8/8/8/8/8/4K2R w K - 0 1", {"h1h2", "a8b8", "h2h1", "b8a8", "h1h2"}, 0, 8},  // White's rights ignored
        {"4k2r/8/8/8/8/8/8/R5K1 w k - 0 1", {"a1a2", "h8h7", "a2a1", "h7h8", "a1a2"}, 0, 0}, // Black's rights differ
        {"7k/7p/8/8/8/8/8/R5K1 w - - 0 1", {"a1a2", "h7h6", "a2a1", "h8h7", "a1a2"}, 0, 0}, // pawn moved
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 5, kPassMode1)) << c.fen;
        setup.problem->m_bFullSearch = c.thorough;
        const TChessboard* y = Play(setup.root, c.moves);
        ASSERT_NE(y, nullptr) << c.fen;
        EXPECT_EQ(FindEarlierRepetition(*y, y->m_pParent->m_shPliesLeft), c.expected) << c.fen;
    }
}

// --- post-move tests ---

TEST(PostMoveTests, BishopKeepsToTheBlackKingsDiagonals)
{
    TSearchSetup setup;
    // The black pawn g7 stands between the bishop and the king on their diagonal.
    ASSERT_TRUE(setup.SetUp("7k/6p1/8/8/8/8/1B6/K7 w - - 0 1", 3, kPassMode1));
    setup.root.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL;
    setup.context->m_heuristicParams.SetEdgeStrict(1);
    struct {
        const char* move;
        bool skipped;
    } const cases[] = {{"b2c1", true}, {"b2c3", false}, {"a1a2", false}};
    for (const auto& c : cases) {
        TChessboard* y = Play(setup.root, {c.move});
        ASSERT_NE(y, nullptr);
        DWORD reason = 0;
        EXPECT_EQ(ApplyPostMoveHeuristics(*y, setup.root, &reason), c.skipped) << c.move;
        EXPECT_EQ(reason, c.skipped ? static_cast<DWORD>(SH_DONTLEAVEMAINDIAGONAL) : 0u) << c.move;
    }
    // Without the strict parameter the bishop may leave.
    setup.context->m_heuristicParams.SetEdgeStrict(0);
    TChessboard* y = Play(setup.root, {"b2c1"});
    EXPECT_FALSE(ApplyPostMoveHeuristics(*y, setup.root, nullptr));
}

TEST(PostMoveTests, SweepingRookMayNotLeaveABlackPawnBehind)
{
    struct {
        const char* fen;
        const char* move;
        bool skipped;
    } const cases[] = {
        {"7k/8/8/8/8/8/p7/1R4Kn w - - 0 1", "b1b3", true},   // the a2 pawn stays below the rook
        {"7k/p7/8/8/8/8/8/1R4Kn w - - 0 1", "b1b3", false},  // the pawn is above it
        {"7k/8/8/8/8/8/p7/1R4Kn w - - 0 1", "b1c1", false},  // along the first rank
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, kPassMode1)) << c.fen;
        setup.root.m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK;
        TChessboard* y = Play(setup.root, {c.move});
        ASSERT_NE(y, nullptr) << c.fen;
        DWORD reason = 0;
        EXPECT_EQ(ApplyPostMoveHeuristics(*y, setup.root, &reason), c.skipped) << c.fen << " " << c.move;
        EXPECT_EQ(reason, c.skipped ? static_cast<DWORD>(SH_SWEEPINGWHITEROOK) : 0u) << c.fen;
    }
}

TEST(PostMoveTests, MarkedCaptureOfAWhiteOfficerIsRecorded)
{
    struct {
        const char* whiteFirst;
        const char* whiteAfter;
        bool bRecorded;
    } const cases[] = {
        {"g1h1", "h1h2", true},  // Ra2xa1+ takes the rook
        {"a1b1", "g1g2", false}, // Ra2-a1 takes nothing
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/r7/R5K1 w - - 0 1", 3, kPassMode1));
        setup.root.m_dwSpecialHeuristics = SH_DONTLOSEANYFIGURES;
        TChessboard* afterWhite = Play(setup.root, {c.whiteFirst});
        ASSERT_NE(afterWhite, nullptr) << c.whiteFirst;
        TChessboard* p = PrepareChildSlot(*afterWhite);
        TMove reply = MoveOf("a2a1");
        reply.flags = kReplyExamineMark; // the verdict's mark on Black's move
        ASSERT_NE(SettleOwedBlackMoveCuts(*p, MakeBlackMove(*p, reply)), BLACK_MOVE_REFUSED);
        TChessboard* y = Play(*p, {c.whiteAfter});
        ASSERT_NE(y, nullptr) << c.whiteAfter;
        EXPECT_FALSE(ApplyPostMoveHeuristics(*y, *p, nullptr));
        EXPECT_EQ(HasMark(*y, kMarkLostFigure), c.bRecorded) << c.whiteFirst;
    }
}

// The surrounded-king test keeps a move whose rook can close the king's line;
// that keep is no verdict on the tests after it: the bishop leaving the
// king's diagonal is still cut.
TEST(PostMoveTests, AMoveTheSurroundedKingTestKeepsMeetsTheLaterTests)
{
    TSearchSetup setup;
    // Bg2-h3 leaves the long diagonal of the king on b7 (the white king on d5
    // stands between). Afterwards a6, b6 and c7 are free around the king (one
    // more than the two allowed), c6 is covered and the rook can step to f7.
    ASSERT_TRUE(setup.SetUp("5R2/pk6/8/3K4/8/8/6B1/8 w - - 0 1", 3, kPassMode1));
    setup.context->m_heuristicParams.SetEdgeStrict(1);
    setup.context->m_heuristicParams.SetSurroundedStrict(0);
    struct {
        DWORD mask;
        bool skipped;
        DWORD reason;
    } const cases[] = {
        {SH_ASSERTBLACKKINGSURROUNDED, false, 0},
        {SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, true, SH_DONTLEAVEMAINDIAGONAL},
        {SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, true, SH_DONTLEAVEMAINDIAGONAL},
    };
    for (const auto& c : cases) {
        setup.root.m_dwSpecialHeuristics = c.mask;
        TChessboard* y = Play(setup.root, {"g2h3"});
        ASSERT_NE(y, nullptr);
        ASSERT_EQ(CountFreeFieldsAroundBlackKing(*y, 2, 0), 3);
        ASSERT_FALSE(HasFreeCentralFieldNextToBlackKing(*y));
        DWORD reason = 0;
        EXPECT_EQ(ApplyPostMoveHeuristics(*y, setup.root, &reason), c.skipped) << c.mask;
        EXPECT_EQ(reason, c.reason) << c.mask;
    }
}

// The room the surrounded-king test leaves the black king in the corner a8,
// whose three neighbours a7, b7 and b8 no white man covers in any of these
// (counted by hand): two without check, one more for a black officer taken,
// three in single check.
TEST(PostMoveTests, TheSurroundedKingKeepsTwoFreeFieldsOrThreeInCheck)
{
    struct {
        const char* fen;
        const char* move;
        bool skipped;
        const char* why;
    } const cases[] = {
        {"k7/7p/8/8/8/8/8/3Q3K w - - 0 1", "h1g1", true, "three free, no check: two allowed"},
        {"k7/7p/8/7n/8/8/8/3Q3K w - - 0 1", "d1h5", false, "the knight taken allows a third"},
        {"k7/7p/8/1N6/8/8/8/7K w - - 0 1", "b5c7", false, "a single check allows three"},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, kPassMode1)) << c.fen;
        setup.context->m_heuristicParams.SetSurroundedStrict(0);
        setup.root.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
        TChessboard* y = Play(setup.root, {c.move});
        ASSERT_NE(y, nullptr) << c.why;
        DWORD reason = 0;
        EXPECT_EQ(ApplyPostMoveHeuristics(*y, setup.root, &reason), c.skipped) << c.why;
        EXPECT_EQ(reason, c.skipped ? static_cast<DWORD>(SH_ASSERTBLACKKINGSURROUNDED) : 0u) << c.why;
    }
}

// The surrounded-king test stands aside in a FindForcedMate pass while the
// context's automatic verification holds (the default after every reset).
TEST(PostMoveTests, SurroundedKingStandsAsideUnderAutomaticVerification)
{
    struct {
        DWORD mask;
        bool bAutoVerification;
        bool skipped;
    } const cases[] = {
        {SH_ASSERTBLACKKINGSURROUNDED, true, true},
        {SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE, true, false},
        {SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE, false, true},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        // The black king in the middle of the board has many free fields.
        ASSERT_TRUE(setup.SetUp("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 3, kPassMode1));
        EXPECT_EQ(setup.context->m_forcedMateState.AutomaticVerification(), 1);
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.context->m_heuristicParams.SetSurroundedStrict(1);
        setup.context->m_forcedMateState.SetAutomaticVerification(c.bAutoVerification);
        TChessboard* y = Play(setup.root, {"a1a2"});
        ASSERT_NE(y, nullptr);
        DWORD reason = 0;
        EXPECT_EQ(ApplyPostMoveHeuristics(*y, setup.root, &reason), c.skipped) << c.mask << " " << c.bAutoVerification;
    }
}

// At the root of a later position the tests a marked black move defers run
// for Black's last move itself, which carries no verdict mark.
TEST(PostMoveTests, FirstMovesOfALaterPositionRecordTheLostFigure)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/r7/R5K1 w - - 0 1", 3, kPassMode1));
    setup.root.m_dwSpecialHeuristics = SH_DONTLOSEANYFIGURES;
    TChessboard* afterWhite = Play(setup.root, {"g1h1"});
    ASSERT_NE(afterWhite, nullptr);
    TChessboard* later = PrepareChildSlot(*afterWhite);
    TMove reply = MoveOf("a2a1"); // takes the rook, unmarked
    ASSERT_NE(SettleOwedBlackMoveCuts(*later, MakeBlackMove(*later, reply)), BLACK_MOVE_REFUSED);
    for (const bool bFirstMove : {false, true}) {
        TChessboard* y = Play(*later, {"h1h2"});
        ASSERT_NE(y, nullptr);
        const bool bCut = bFirstMove ? ApplyFirstMovePreTests(*y, *later, nullptr) : ApplyPostMoveHeuristics(*y, *later, nullptr);
        EXPECT_FALSE(bCut);
        EXPECT_EQ(HasMark(*y, kMarkLostFigure), bFirstMove) << bFirstMove;
    }
}

// --- the node ---

struct NodeCase {
    const char* fen;
    int n;
    TSearchResult expected;
};

TEST(WhiteNode, AnswersMateAndNoMate)
{
    const NodeCase cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, SEARCH_MATE},    // Ra8#
        {"6k1/5pp1/7p/8/8/8/8/R5K1 w - - 0 1", 1, SEARCH_NO_MATE}, // luft
        {"8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 2, SEARCH_MATE},
        {"8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 1, SEARCH_NO_MATE},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 2, SEARCH_NO_MATE},       // bare kings
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 2, SEARCH_MATE},        // Rh8#... any mate within two
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, c.n, 2)) << c.fen;
        EXPECT_EQ(FindWhiteMate(setup.root, true), c.expected) << c.fen << " n=" << c.n;
    }
}

TEST(WhiteNode, LoggingTwinGivesTheSameAnswers)
{
    const support::TTempProgramFolder logs("tq_white_node_log"); // the analysis log goes there
    const NodeCase cases[] = {
        {"8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 2, SEARCH_MATE},
        {"8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 1, SEARCH_NO_MATE},
        {"6k1/5pp1/7p/8/8/8/8/R5K1 w - - 0 1", 2, SEARCH_NO_MATE},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, c.n, 2)) << c.fen;
        EXPECT_EQ(FindWhiteMateWithLog(setup.root, true), c.expected) << c.fen << " n=" << c.n;
    }
}

TEST(WhiteNode, KingMoveAwayFromTheBlackKingIsDoubtfulUnderItsHeuristic)
{
    struct {
        DWORD mask;
        BYTE passMode;
        TSearchResult expected;
    } const cases[] = {
        {SH_DONTRECEDEBLACKKING, 1, SEARCH_DOUBTFUL}, // Kb2-a1 is not searched
        {SH_DONTRECEDEBLACKKING, 2, SEARCH_NO_MATE},  // the exhaustive pass tries it
        {0, 1, SEARCH_NO_MATE},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/1K6/8 w - - 0 1", 2, c.passMode));
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        EXPECT_EQ(FindWhiteMate(setup.root, true), c.expected) << c.mask << " pass " << int(c.passMode);
    }
}

TEST(WhiteNode, OnePlyLeftIsTheMateInOneTest)
{
    const char* fens[] = {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "6k1/5pp1/7p/8/8/8/8/R5K1 w - - 0 1",
                          "k7/8/1K6/8/8/8/8/7R w - - 0 1"};
    for (const char* fen : fens) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, 1, 2));
        EXPECT_EQ(FindWhiteMate(setup.root, true), IsMateInOne(setup.root) ? SEARCH_MATE : SEARCH_NO_MATE) << fen;
    }
}

TEST(WhiteNode, StopRequestAnswersNoVerdict)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 2, 2));
    setup.problem->Run().m_schedulerState.Set(3, -1);
    EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_INTERRUPTED);
    setup.problem->Run().m_schedulerState.SetNormal();
    setup.context->m_pause.Abort();
    EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_INTERRUPTED);
}

// A skip of the move under analysis at the node's level, written before each
// poll of its search in turn and withdrawn at the next: a move whose search
// gave up for it is not searched again, so the node answers a mate (another
// move mates) or no verdict, never no mate; and a fresh search on the same
// register still finds the mate. The fixture's three-movers with one key,
// deep in a longer problem so that the nodes store.
TEST(WhiteNode, ASkipServedByTheNodeLeavesItWithoutAVerdict)
{
    int rows = 0;
    int interrupted = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        if (row.keys.size() != 1 || ++rows > 4)
            continue;
        SCOPED_TRACE(row.fen);
        std::size_t polls = 0;
        {
            TSearchSetup alone;
            ASSERT_TRUE(alone.SetUp(row.fen, 3, kPassMode1, 15));
            const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
            ASSERT_EQ(FindWhiteMate(alone.root, true), SEARCH_MATE);
            polls = recorder.Plies().size();
        }
        for (std::size_t at = 0; at < polls; ++at) {
            TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, 3, kPassMode1, 15));
            TSearchResult answer;
            {
                const scriptedrequests::TOnePollReorder skip(setup.problem->Run().m_schedulerState, at, setup.context->m_placement.BranchId(),
                                                             setup.root.m_shPliesLeft, 0);
                answer = FindWhiteMate(setup.root, true);
            }
            interrupted += answer == SEARCH_INTERRUPTED;
            EXPECT_NE(answer, SEARCH_NO_MATE) << "skip before poll " << at << " of " << polls;
            EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_MATE) << "skip before poll " << at << ": a false verdict stored";
        }
    }
    EXPECT_GT(interrupted, 0) << "no skip cut the key's search short";
}

} // namespace

// --- a mate after Black's promotion ---

namespace {

// The first moves of White that mate within two moves, by the plain minimax
// over the legal moves (nothing of the search is asked).
std::set<std::string> MatesWithinTwo(const TChessboard& pos)
{
    std::set<std::string> keys;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(pos);
        TMove move = moves[i];
        if (bruteforce::MakeMove(*child, move) && bruteforce::BlackLosesWithin(*child, 2))
            keys.insert(matesearch::MoveCoordinates(move));
    }
    return keys;
}

struct TPromotionMateCase {
    const char* fen;       // Black to move
    const char* promotion; // Black's promotion, as from and to squares
    const char* onlyMate;  // White's only first move that mates within two after it; null: none of the mates takes the new man
    BYTE expectedSkip;     // the mate takes the promoted man
    const char* why;
};

// Does any of the first moves end on the square?
bool AnyEndsOn(const std::set<std::string>& moves, const char* square)
{
    return std::any_of(moves.begin(), moves.end(), [&](const std::string& m) { return m.compare(2, 2, square) == 0; });
}

const TPromotionMateCase kPromotionMateCases[] = {
    {"1Q6/8/8/2B5/8/8/kpK5/8 b - - 0 1", "b2b1", "b8b1", 1,
     "b1=Q+ is met by Qxb1#: after the capture the board is the same whatever Black promoted to"},
    {"1Q6/8/8/2B5/8/8/k1K4p/8 b - - 0 1", "h2h1", nullptr, 0,
     "h1=Q leaves Qb2# (a2 boxed by Kc2, a3 by Bc5) and more: the queen on b8 cannot reach the new queen"},
};

} // namespace

TEST(WhiteNodePromotionMate, MarksWhetherTheMateTakesThePromotedMan)
{
    for (const TPromotionMateCase& c : kPromotionMateCases) {
        SCOPED_TRACE(c.why);
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, kPassMode1));
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove promotion = MoveOf(c.promotion);
        promotion.flags = TYPE_QUEEN;
        ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, promotion)), BLACK_MOVE_REFUSED);
        // The chess fact the case rests on, owed to nothing of the search.
        const std::set<std::string> mates = MatesWithinTwo(*after);
        if (c.onlyMate != nullptr) {
            EXPECT_EQ(mates, std::set<std::string>{c.onlyMate});
        } else {
            EXPECT_FALSE(mates.empty());
            EXPECT_FALSE(AnyEndsOn(mates, c.promotion + 2));
        }
        // A value left from elsewhere must not survive the node's mate.
        setup.context->m_blackMoveSwitches.SetSkipOtherPromotions(c.expectedSkip == 0);
        EXPECT_EQ(FindWhiteMate(*after, false), SEARCH_MATE);
        EXPECT_EQ(setup.context->m_blackMoveSwitches.SkipsOtherPromotions(), c.expectedSkip != 0);
    }
}

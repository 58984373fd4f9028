// The immobility search and its probes, the root watch list, the white-king
// route tests, blockade and route-target tests, contested squares, the
// forcing capture and the bishop blockade: each case worked out by hand, or
// checked against the legal moves in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/black_king_zone.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/board_builder.h"
#include "support/board_perft.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/blockades/bishop_blockade.h"
#include "engine/heuristics/blockades/blockade_hold_predicates.h"
#include "board/blocking_figures.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/material_gain/contested_squares.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/routes/king_route_targets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/king_march/marked_pieces.h"
#include "engine/heuristics/mobility/reach_probes.h"
#include "engine/heuristics/mobility/root_immobility_analysis.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// A root with its problem and search context; plies 2n - 1 for White to move,
// 2n for Black.
struct TRoot : matesearch::TSearchSetup {
    explicit TRoot(const std::string& fen, int n = 4)
    {
        EXPECT_TRUE(SetUp(fen, n, 1)) << fen;
        if (fen.find(" b ") != std::string::npos)
            root.m_shPliesLeft = root.m_shPliesAtStart = problem->m_shStartPlies = static_cast<WORD>(2 * n);
    }
};

bool SameRecord(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<int> Squares(const BYTE* s, int n) { return std::vector<int>(s, s + n); }

} // namespace

TEST(ImmobileBlackFigures, WorkedExamples)
{
    struct Case {
        const char* fen;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // No black figure at all.
        {"7k/6pp/8/8/8/8/8/K6R w - - 0 1", {}},
        // A lone knight on the edge whose two jump squares White covers and Black does not defend.
        {"8/8/7k/8/8/8/6R1/nR5K w - - 0 1", {Sq("a1")}},
        // The same knight with a black pawn on the second rank is not held.
        {"8/8/7k/8/8/8/p5R1/nR5K w - - 0 1", {}},
        // A knight a jump away from its own king is never held by the jump rule.
        {"8/8/8/8/8/8/2k5/nR5K w - - 0 1", {}},
        // A knight walled in by its own pawns and king.
        {"8/8/8/8/8/1pp5/kpp5/n6K w - - 0 1", {Sq("a1")}},
    };
    for (const auto& c : cases) {
        TRoot setup(c.fen);
        const TChessboard before = setup.root;
        BYTE out[8];
        const BYTE n = FindImmobileBlackPieces(setup.root, out, 0);
        EXPECT_EQ(Squares(out, n), c.expected) << c.fen;
        EXPECT_TRUE(SameRecord(before, setup.root)) << c.fen;
        EXPECT_EQ(setup.context->m_immobilityState.ImmobilitySearchAtRoot(), 1) << c.fen;
    }
    // With no black figure the root keeps four still-blocked counts of 0.
    TRoot bare("7k/6pp/8/8/8/8/8/K6R w - - 0 1");
    BYTE out[8];
    FindImmobileBlackPieces(bare.root, out, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bare.context->m_immobilityState.StillBlockedCounts()[i], 0);
}

// At the root the summary also counts White's bishops, rooks, queens and
// knights that cannot move: a bishop on a1 behind its own pawn on b2 has no
// legal move at all (checked against the legal moves).
TEST(ImmobileBlackFigures, TheRootSummaryCountsWhiteFiguresThatCannotMove)
{
    struct Case {
        const char* fen;
        const char* boxed; // a white figure with no legal move, or nullptr
        int count;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/1P6/B6K w - - 0 1", "a1", 1},
        {"k7/8/8/8/8/8/8/B6K w - - 0 1", nullptr, 0},
    };
    for (const Case& c : cases) {
        TRoot setup(c.fen);
        TMove legal[kMaxMoves];
        const BYTE n = perft::LegalMoves(setup.root, legal);
        int fromA1 = 0;
        for (BYTE i = 0; i < n; ++i)
            fromA1 += legal[i].from == Sq("a1");
        EXPECT_EQ(fromA1 == 0, c.boxed != nullptr) << c.fen;
        BYTE out[8];
        FindImmobileBlackPieces(setup.root, out, 0);
        EXPECT_EQ(setup.context->m_immobilityState.ImmobileWhiteFigureCount(), c.count) << c.fen;
        EXPECT_EQ(setup.context->m_immobilityState.SecondPassFlag(), 0) << c.fen << ": no second pass without immobile figures";
    }
}

// Two bishops walled in beside each other (a8, b7 against the pawns a6, c6
// and their king) while a black rook moves freely: the first pass lists them
// only as released figures, so the second pass runs, lists them again and
// leaves its mark; the released-figure filter then drops the first copies.
TEST(ImmobileBlackFigures, ASecondPassThatListsFiguresIsMarked)
{
    TRoot setup("b1k5/1b6/p1p5/8/7r/8/8/6K1 w - - 0 1");
    BYTE out[8];
    const BYTE n = FindImmobileBlackPieces(setup.root, out, 0);
    EXPECT_EQ(Squares(out, n), (std::vector<int>{Sq("b7"), Sq("a8")})); // in square order
    EXPECT_EQ(setup.context->m_immobilityState.SecondPassFlag(), 1);
}

// A rook kept in the result only because it stands beside an immobile figure
// of its value, while another rook is free to move safely, is one the
// relaxation may shed first: it goes once into the context's drop list.
TEST(ImmobileBlackFigures, RooksKeptBesideAnEqualFigureAreListedForTheDrop)
{
    struct Case {
        const char* fen;
        std::vector<int> dropped;
        const char* why;
    };
    const Case cases[] = {
        {"rrk5/pp6/8/4n3/7r/8/8/4K3 w - - 0 1", {Sq("a8"), Sq("b8")},
         "a8 and b8 wall each other in; the h-rook moves safely and the knight is free"},
        {"rrk5/pp6/8/8/7r/8/8/4K3 w - - 0 1", {},
         "no free minor piece, and the king on the edge has squares: no neighbour test"},
    };
    for (const Case& c : cases) {
        TRoot setup(c.fen);
        BYTE out[8];
        const BYTE n = FindImmobileBlackPieces(setup.root, out, 0);
        const TUnblockState& unblock = setup.context->m_unblockState;
        EXPECT_EQ(Squares(unblock.UnblockDropSquares(), unblock.UnblockDropCount()), c.dropped) << c.fen << ": " << c.why;
        EXPECT_GE(n, 2) << c.fen << ": both walled-in rooks are in the result";
        // A second search lists no square twice.
        FindImmobileBlackPieces(setup.root, out, 0);
        EXPECT_EQ(Squares(unblock.UnblockDropSquares(), unblock.UnblockDropCount()), c.dropped) << c.fen;
    }
}

TEST(ImmobileBlackFigures, PrivateStepsOnHandBuiltBoards)
{
    using testboard::MakeBoard;
    // Rook nearly enclosed: one empty neighbour backed by a black man; a white
    // neighbour or a second empty one spoils it.
    EXPECT_TRUE(IsBlackRookNearlyEnclosed(MakeBoard({{"a1", BLACK_ROOK}, {"a2", BLACK_PAWN}, {"b1", PIECE_EMPTY}, {"c1", BLACK_BISHOP}})
                    , 0, 0));
    EXPECT_FALSE(IsBlackRookNearlyEnclosed(MakeBoard({{"a1", BLACK_ROOK}, {"a2", BLACK_PAWN}}), 0, 0));
    EXPECT_FALSE(IsBlackRookNearlyEnclosed(MakeBoard({{"a1", BLACK_ROOK}, {"a2", WHITE_PAWN}, {"b1", BLACK_PAWN}}), 0, 0));
    EXPECT_TRUE(IsBlackRookNearlyEnclosed(MakeBoard({{"a1", BLACK_ROOK}, {"a2", BLACK_PAWN}, {"b1", BLACK_PAWN}}), 0, 0));

    // Flagged neighbours: a rook beside along the rank, a bishop diagonally, a knight a jump away.
    TChessboard b = MakeBoard({{"d4", BLACK_BISHOP}, {"e4", BLACK_ROOK}, {"e5", BLACK_BISHOP}, {"b3", BLACK_KNIGHT}});
    BYTE flags[64] = {};
    EXPECT_FALSE(IsNextToFlaggedBlocker(b, 3, 3, flags));
    flags[Sq("e4")] = 1;
    EXPECT_TRUE(IsNextToFlaggedBlocker(b, 3, 3, flags));
    std::memset(flags, 0, sizeof flags);
    flags[Sq("e5")] = 1;
    EXPECT_TRUE(IsNextToFlaggedBlocker(b, 3, 3, flags));
    std::memset(flags, 0, sizeof flags);
    flags[Sq("b3")] = 1;
    EXPECT_TRUE(IsNextToFlaggedBlocker(b, 3, 3, flags));  // b3 is a knight's jump from d4
    EXPECT_FALSE(IsNextToFlaggedBlocker(b, 3, 2, flags)); // not from d3

    // A figure of at least equal value beside in its own pattern.
    std::memset(flags, 0, sizeof flags);
    flags[Sq("e4")] = 1; // rook beside the bishop on d4 along the rank
    EXPECT_TRUE(IsNextToImmobileFigureOfEqualValue(b, Sq("d4"), flags));
    std::memset(flags, 0, sizeof flags);
    flags[Sq("e5")] = 1; // a bishop diagonally beside the rook on e4? no: e5 is straight above
    EXPECT_FALSE(IsNextToImmobileFigureOfEqualValue(b, Sq("e4"), flags));
    EXPECT_TRUE(IsNextToImmobileFigureOfEqualValue(b, Sq("d4"), flags));
}

TEST(ReachProbes, ReachableSquaresAgreeWithTheLegalMoves)
{
    const char* fens[] = {
        "4k3/8/8/8/1b6/8/3B4/4K3 b - - 0 1", // a bishop, not pinned
        "4k3/4r3/8/8/8/8/8/4R1K1 b - - 0 1", // a rook pinned along the file
        "4k3/4r3/8/8/8/8/8/4R1K1 w - - 0 1", // the same after White's pass
    };
    for (const char* fen : fens) {
        TRoot setup(fen);
        TChessboard& b = setup.root;
        TChessboard black = b;
        if (b.IsWhiteToMove())
            black.m_shPliesLeft = static_cast<WORD>(b.m_shPliesLeft - 1);
        TMove legal[kMaxMoves];
        const int n = GenerateLegalBlackMoves(black, legal);
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(b.m_aBoard[s]) || b.m_aBoard[s] == BLACK_KING)
                continue;
            std::vector<int> expected;
            for (int i = 0; i < n; ++i)
                if (legal[i].from == s && std::find(expected.begin(), expected.end(), legal[i].to) == expected.end())
                    expected.push_back(legal[i].to);
            TSquareList65 reach;
            CollectBlackPieceReachableSquares(b, reach, s);
            std::vector<int> got(reach.begin(), reach.end());
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected) << fen << " man " << s;
        }
    }
    // A pinned rook reaches only squares on the pin line.
    TRoot pinned("4k3/4r3/8/8/8/8/8/4R1K1 b - - 0 1");
    TSquareList65 reach;
    CollectBlackPieceReachableSquares(pinned.root, reach, Sq("e7"));
    for (const BYTE s : reach)
        EXPECT_EQ(SquareFile(s), 4);
}

TEST(ReachProbes, SingleRepliesAndTheWhiteMoveLeavingOne)
{
    TMove out{};
    // Stalemate: 0, not 2.
    TRoot stalemate("k7/2Q5/8/8/8/8/8/7K b - - 0 1");
    EXPECT_EQ(FindSingleBlackReplyAvoidingForcedMate(stalemate.root, out), 0);
    // One legal reply and it escapes: 1, that reply.
    TRoot single("k7/2K5/8/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(FindSingleBlackReplyAvoidingForcedMate(single.root, out), 1);
    EXPECT_EQ(out.from, Sq("a8"));
    EXPECT_EQ(out.to, Sq("a7"));
    // Several escaping replies: 0.
    TRoot several("k7/8/8/8/8/8/8/7K b - - 0 1");
    EXPECT_EQ(FindSingleBlackReplyAvoidingForcedMate(several.root, out), 0);
    // Every reply mated at once: 2 (the rook's check along the back rank).
    TRoot mated("k7/8/1K6/8/8/8/8/7R b - - 0 1", 2);
    EXPECT_EQ(FindSingleBlackReplyAvoidingForcedMate(mated.root, out), 2);
    // One ply left: no white move is looked for.
    TRoot last("k7/8/1K6/8/8/8/8/7R w - - 0 1", 1);
    EXPECT_FALSE(FindWhiteMoveLeavingSingleReply(last.root, out));
}

TEST(WhiteKingRoutes, SafeRouteAgainstHeavyPieces)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // A rook that cannot check the king on its way, a safe queen check, kings four apart.
        {"7k/8/8/8/2PK4/8/rP6/4Q3 w - - 0 1", true},
        // Three apart: false.
        {"7k/8/8/4K3/2P5/8/rP6/4Q3 w - - 0 1", false},
        // A knight instead of the rook: no heavy piece, false.
        {"7k/8/8/8/2PK4/8/nP6/4Q3 w - - 0 1", false},
        // A pawn next to the black king with a safe move defeats the route.
        {"7k/6p1/8/8/2PK4/8/rP6/4Q3 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        TRoot setup(c.fen, 5);
        const TChessboard before = setup.root;
        EXPECT_EQ(HasSafeWhiteKingRouteAgainstHeavyPieces(setup.root, 0), c.expected) << c.fen;
        EXPECT_TRUE(SameRecord(before, setup.root)) << c.fen;
    }
    // The flag demands SH_DONTLETFIGUREUNBLOCK.
    TRoot flagged("7k/8/8/8/2PK4/8/rP6/4Q3 w - - 0 1", 5);
    EXPECT_FALSE(HasSafeWhiteKingRouteAgainstHeavyPieces(flagged.root, 1));
    // Three plies left: no search.
    TRoot shallow("7k/8/8/8/2PK4/8/rP6/4Q3 w - - 0 1", 2);
    EXPECT_FALSE(SearchSafeWhiteKingRoute(shallow.root, 4));
}

TEST(WhiteKingRoutes, OnlyReplyNearMateCountsEveryLegalReplyOutOfCheck)
{
    TMove out{};
    TRoot one("k7/2K5/8/8/8/8/8/8 b - - 0 1");
    EXPECT_TRUE(FindOnlyBlackReplyNearMate(one.root, out));
    EXPECT_EQ(out.to, Sq("a7"));
    TRoot two("k7/3K4/8/8/8/8/8/8 b - - 0 1"); // a7, b8 and b7: too many flights
    EXPECT_FALSE(FindOnlyBlackReplyNearMate(two.root, out));
}

TEST(WhiteKingRoutes, SquaresAroundTheBlackKing)
{
    using testboard::MakeBoard;
    struct Case {
        const char* square;
        BYTE piece;
        bool expected;
    };
    // The black king on e5; nothing else on the board but the man asked about.
    const Case cases[] = {
        {"h8", BLACK_KNIGHT, false}, // three files and three ranks away
        {"h7", BLACK_KNIGHT, true},  // three and two
        {"c7", BLACK_BISHOP, true},  // within two
        {"a1", BLACK_BISHOP, true},  // the long diagonal into the zone
        {"a2", BLACK_BISHOP, true},  // a2-b3-c4-d5
        {"a5", BLACK_BISHOP, false}, // files and ranks differ by more than two
        {"e1", BLACK_ROOK, true},    // up the king's file
        {"a1", BLACK_ROOK, false},
        {"a8", BLACK_QUEEN, true},   // along the diagonal
        {"a4", BLACK_QUEEN, true},   // along the rank next to the king's
        {"e5", BLACK_KING, false},
        {"d4", BLACK_PAWN, false},
    };
    for (const auto& c : cases) {
        TChessboard b = MakeBoard({{"e5", BLACK_KING}});
        if (Sq(c.square) != Sq("e5"))
            b.PutPiece(Sq(c.square), c.piece);
        EXPECT_EQ(DoesPieceReachBlackKingZone(b, Sq(c.square)), c.expected) << c.square;
    }
    // A white piece in the way stops the rook and the bishop.
    TChessboard blocked = MakeBoard({{"e5", BLACK_KING}, {"e1", BLACK_ROOK}, {"e2", WHITE_PAWN}, {"a1", BLACK_BISHOP}, {"b2", WHITE_PAWN}});
    EXPECT_FALSE(DoesPieceReachBlackKingZone(blocked, Sq("e1")));
    EXPECT_FALSE(DoesPieceReachBlackKingZone(blocked, Sq("a1")));

    // Captures kept only when the captured man reaches the zone.
    TChessboard captures = MakeBoard({{"e5", BLACK_KING}, {"h7", BLACK_KNIGHT}, {"h8", BLACK_KNIGHT}, {"d6", BLACK_PAWN}});
    TMove list[3] = {{0, static_cast<BYTE>(Sq("h7")), 0, 0}, {0, static_cast<BYTE>(Sq("h8")), 0, 0}, {0, static_cast<BYTE>(Sq("d6")), 0, 0}};
    ASSERT_EQ(KeepMovesReachingBlackKingZone(captures, list, 3), 1);
    EXPECT_EQ(list[0].to, Sq("h7"));

    // The white king's steps two squares from the black king, the listed one not repeated.
    TChessboard kings = MakeBoard({{"e1", WHITE_KING}, {"e4", BLACK_KING}});
    TMove steps[kMaxMoves] = {{static_cast<BYTE>(Sq("e1")), static_cast<BYTE>(Sq("e2")), 0, 0}};
    const BYTE n = AddWhiteKingMovesToDistanceTwo(kings, steps, 1);
    std::vector<int> added;
    for (BYTE i = 1; i < n; ++i)
        added.push_back(steps[i].to);
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<int>{Sq("d2"), Sq("f2")}));
}

TEST(WhiteKingRoutes, SafelyMobileBlackOfficers)
{
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/r7/K7 w - - 0 1", 1}, // the rook moves freely after White's pass
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 0},
        {"7k/6pp/8/8/8/8/8/K5nr w - - 0 1", 2}, // knight and rook
        // White passed in double check, whose checker byte names no square:
        // Rb7 (pinned on a8-d5) and Na3 (pinned on the a-file) cannot move.
        {"k1N5/1rB5/8/3B4/8/n7/8/RK6 w - - 0 1", 0},
    };
    for (const auto& c : cases) {
        TRoot setup(c.fen);
        EXPECT_EQ(CountSafelyMobileBlackOfficers(setup.root), c.expected) << c.fen;
    }
}

TEST(RootWatchList, LonePawnPromotingAddsBlacksFigures)
{
    // White's only force a pawn on the seventh with a free square: the rook is watched.
    TRoot free("8/P7/8/6r1/8/4p3/3k4/7K w - - 0 1");
    AnalyseImmobileBlackPiecesAtRoot(free.root, nullptr, 0);
    ASSERT_EQ(free.context->m_immobilityState.WatchedBlackFigures().Count(), 1);
    EXPECT_EQ(free.context->m_immobilityState.WatchedBlackFigures()[0], Sq("g5"));
    // The pawn pinned to its king along a diagonal, the capture square guarded: nothing.
    TRoot pinned("2b3r1/1P6/K7/8/8/4p3/3k4/8 w - - 0 1");
    AnalyseImmobileBlackPiecesAtRoot(pinned.root, nullptr, 0);
    EXPECT_EQ(pinned.context->m_immobilityState.WatchedBlackFigures().Count(), 0);
    // The same pawn on g7 with White in check from a rook on rank 1: the pawn
    // cannot take the checker, so the unstoppable-promotion test decides (the
    // rook reaches neither g7 nor g8, the black king is far): the rook is watched.
    TRoot checked("8/6P1/8/8/8/4p3/3k4/r6K w - - 0 1");
    ASSERT_NE(checked.root.m_chWhiteKingChecker, NO_CHECKER);
    AnalyseImmobileBlackPiecesAtRoot(checked.root, nullptr, 0);
    ASSERT_EQ(checked.context->m_immobilityState.WatchedBlackFigures().Count(), 1);
    EXPECT_EQ(checked.context->m_immobilityState.WatchedBlackFigures()[0], Sq("a1"));
    // The result squares of the immobility search are never watched.
    TRoot listed("8/P7/8/6r1/8/4p3/3k4/7K w - - 0 1");
    const BYTE result[1] = {static_cast<BYTE>(Sq("g5"))};
    AnalyseImmobileBlackPiecesAtRoot(listed.root, result, 1);
    EXPECT_EQ(listed.context->m_immobilityState.WatchedBlackFigures().Count(), 0);
}

TEST(BlockadeTests, RefutedMovesAndWaysOut)
{
    TSquareList24 refuters, mated, backed;
    BYTE grade = 0;
    // A rook pinned along a diagonal has no legal move: the pinning queen is listed.
    TRoot pinned("k7/1r6/2Q5/8/8/8/8/7K b - - 0 1");
    EXPECT_TRUE(AreAllBlackPieceMovesRefuted(pinned.root, Sq("b7"), refuters, mated, backed, grade));
    ASSERT_EQ(refuters.Count(), 1);
    EXPECT_EQ(refuters[0], Sq("c6"));
    // A knight in the open escapes.
    refuters.Clear();
    TRoot knight("7k/8/8/8/8/7n/8/5K2 b - - 0 1");
    EXPECT_FALSE(AreAllBlackPieceMovesRefuted(knight.root, Sq("h3"), refuters, mated, backed, grade));

    // Rook lines: mode 0 takes only a rook or queen as a prize; the bishop is judged as a square.
    struct Case {
        const char* fen;
        const char* reference;
        BYTE mode;
        bool expected;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/p7/rB5K b - - 0 1", "a1", 0, true},   // the bishop is undefended
        {"7k/8/8/8/8/8/n1K5/rB6 b - - 0 1", "a1", 0, false}, // the king guards it
        {"7k/8/8/8/8/8/n1K5/rB6 b - - 0 1", "a1", 1, true},  // in mode 1 it is a prize
        {"7k/8/8/8/8/8/p2K4/r1N5 b - - 0 1", "a1", 0, false}, // b1 lies next to the reference
        {"7k/8/8/8/8/8/p2K4/r1N5 b - - 0 1", "h8", 0, true},  // b1 is free of White
    };
    for (const auto& c : cases) {
        TRoot setup(c.fen);
        TSquareList24 pawns;
        EXPECT_EQ(CanBlackPieceLeaveAlongLines(setup.root, 0, 0, SquareFile(Sq(c.reference)), SquareRank(Sq(c.reference)),
                                                          c.mode, pawns),
                  c.expected)
            << c.fen << " " << c.reference;
    }
    // A rook on an open board reaches refuges along its lines; one walled in
    // by its own men passes.
    TRoot open("7k/8/8/8/8/8/7K/r7 b - - 0 1");
    TSquareList24 l1, l2, l3, l4;
    EXPECT_EQ(TestBlockadeSquareNeighbours(open.root, 0, 0, l1, l2, l3, l4), 0);
    EXPECT_TRUE(l1.Contains(0));
    TRoot walled("7k/8/8/8/8/8/pp6/rn5K b - - 0 1");
    TSquareList24 m1, m2, m3, m4;
    EXPECT_EQ(TestBlockadeSquareNeighbours(walled.root, 0, 0, m1, m2, m3, m4), 1);
    EXPECT_TRUE(m1.Contains(0));
}

TEST(ContestedSquares, OnlyTheSoleAttackerCounts)
{
    TRoot attacked("6k1/8/4n3/8/3B4/8/8/K7 w - - 0 1");
    TSquareList24 list;
    list.AddUnique(static_cast<BYTE>(Sq("e6")));
    std::map<BYTE, TSquareList24> map;
    map[7].AddUnique(9);
    EXPECT_TRUE(CollectSoleContestedSquares(attacked.root, Sq("d4"), list, map));
    EXPECT_TRUE(map.empty());

    TRoot sole("6nk/8/8/8/3B4/8/8/K7 b - - 0 1"); // Black to move: the bishop has just checked
    list.Clear();
    list.AddUnique(static_cast<BYTE>(Sq("g8")));
    EXPECT_TRUE(CollectSoleContestedSquares(sole.root, Sq("d4"), list, map));
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map[static_cast<BYTE>(Sq("g8"))].Count(), 1);
    EXPECT_EQ(map[static_cast<BYTE>(Sq("g8"))][0], Sq("f6"));

    TRoot shared("6nk/8/8/8/3B4/8/8/K4R2 b - - 0 1"); // Black to move: the bishop has just checked
    map.clear();
    EXPECT_FALSE(CollectSoleContestedSquares(shared.root, Sq("d4"), list, map));
    EXPECT_TRUE(map.empty());
}

TEST(ForcingTests, CaptureForcingMateAndTheKingRouteStep)
{
    TRoot mate("4r2k/6pp/8/8/8/8/8/4R1K1 w - - 0 1", 3);
    EXPECT_TRUE(FindWhiteCaptureForcingMate(mate.root));
    EXPECT_EQ(mate.context->m_notedMoves.PatternMate().from, Sq("e1"));
    EXPECT_EQ(mate.context->m_notedMoves.PatternMate().to, Sq("e8"));
    TRoot none("7k/6pp/8/8/8/8/8/4R1K1 w - - 0 1", 3);
    EXPECT_FALSE(FindWhiteCaptureForcingMate(none.root));

    TRoot open("7k/8/8/8/8/8/8/K7 w - - 0 1", 8);
    EXPECT_EQ(GetWhiteKingRouteStepToBlackKing(open.root), Sq("b2"));
    TRoot closed("1r5k/8/8/8/8/8/7r/K7 w - - 0 1", 8);
    EXPECT_EQ(GetWhiteKingRouteStepToBlackKing(closed.root), 255);
}

TEST(BishopBlockade, OneEscapeSquareKeepsTheBishopBlocked)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"b5k1/8/2p5/8/8/5N2/8/6K1 b - - 0 1", true},  // only b7
        {"b5k1/8/8/3p4/8/5N2/8/6K1 b - - 0 1", false}, // b7 and c6
    };
    for (const auto& c : cases) {
        TRoot setup(c.fen);
        const TChessboard before = setup.root;
        TSquareList24 visited, moved, safeExcluded, attackers, excluded;
        TSquareList65 safeExcluded2;
        EXPECT_EQ(CanBlackBishopStayBlocked(setup.root, 0, 7, visited, moved, safeExcluded, attackers, safeExcluded2, excluded),
                  c.expected)
            << c.fen;
        EXPECT_TRUE(SameRecord(before, setup.root)) << c.fen;
    }
}

// The flights are judged with the plies the position has: with one ply left
// a mate in one decides and the walk goes on; with three, a flight after which
// White mates in two is no escape. The mate facts come from a plain minimax.
TEST(BishopBlockade, FlightsAreJudgedWithThePliesOfThePosition)
{
    struct Case {
        const char* fen;
        int moves;
        const char* bishop;
        std::vector<const char*> mated; // flights after which White mates in `moves`
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"b5k1/8/2p5/8/8/5N2/8/6K1 w - - 0 1", 1, "a8", {}, true, "one ply: no mate in one, only b7 is free"},
        {"4b2k/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, "e8", {"d7", "b5"}, true,
         "three plies: Ra8+ and mate after d7 or b5; c6 (where Bxa8 answers) is the one escape; a4 is attacked"},
    };
    for (const Case& c : cases) {
        TRoot setup(c.fen, c.moves);
        const int bishop = Sq(c.bishop);
        EXPECT_FALSE(bruteforce::WhiteMatesIn(setup.root, c.moves)) << c.fen;
        for (const char* t : c.mated) {
            TChessboard moved = setup.root;
            moved.m_aBoard[bishop] = PIECE_EMPTY;
            moved.m_aBoard[Sq(t)] = BLACK_BISHOP;
            EXPECT_TRUE(bruteforce::WhiteMatesIn(moved, c.moves)) << c.fen << " bishop on " << t;
            EXPECT_FALSE(bruteforce::WhiteMatesIn(moved, c.moves - 1)) << c.fen << " bishop on " << t;
        }
        const TChessboard before = setup.root;
        TSquareList24 visited, moved, safeExcluded, attackers, excluded;
        TSquareList65 safeExcluded2;
        EXPECT_EQ(CanBlackBishopStayBlocked(setup.root, SquareFile(bishop), SquareRank(bishop), visited, moved, safeExcluded,
                                            attackers, safeExcluded2, excluded),
                  c.expected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(SameRecord(before, setup.root)) << c.fen;
    }
}

TEST(KingRouteTargets, RookRouteAndBishopRouteNeedTheirMen)
{
    TPieceLocator locator;
    locator.squareA = static_cast<BYTE>(Sq("d5"));
    locator.squareB = static_cast<BYTE>(Sq("d6"));
    locator.piece = BLACK_KNIGHT;
    // The black king has a flight square: no pinned rook is looked for.
    TRoot flight("4k3/8/3r4/3n4/8/8/8/B5K1 w - - 0 1");
    EXPECT_EQ(FindPinnedBlackRookForKingRoute(flight.root, locator), 0);
    // No white bishop on the square: no route.
    std::vector<TKingRouteRecord> route;
    EXPECT_FALSE(CollectWhiteKingRouteWithBishopPin(flight.root, Sq("b2"), Sq("d6"), locator, route));
    EXPECT_TRUE(route.empty());
}

TEST(KingRouteTargets, ARookWallThatFallsOpensTheRoute)
{
    // The rook on b8 closes the b-file; without it the king walks to h1.
    TRoot wall("1r5k/8/8/8/8/8/8/K7 w - - 0 1", 8);
    const TChessboard before = wall.root;
    EXPECT_TRUE(DoesWhiteKingRouteOpenWithoutRook(wall.root, Sq("b8"), Sq("h1"), 0));
    EXPECT_TRUE(SameRecord(before, wall.root));
    // With the way open already the answer is no.
    TRoot open("7k/8/8/8/8/8/8/K7 w - - 0 1", 8);
    EXPECT_FALSE(DoesWhiteKingRouteOpenWithoutRook(open.root, Sq("b8"), Sq("h1"), 0));
    // Two rooks: lifting one leaves the other's file closed.
    TRoot two("1r4rk/8/8/8/8/8/8/K7 w - - 0 1", 8);
    EXPECT_FALSE(DoesWhiteKingRouteOpenWithoutRook(two.root, Sq("b8"), Sq("h1"), 0));
}

TEST(BlockingFigures, NeighbourAndDiagonalEnclosureTests)
{
    struct Case {
        const char* fen;
        const char* square;
        BYTE bKingCounts;
        bool allBlocked;
        bool diagonalsBlocked;
    };
    const Case cases[] = {
        // A bishop in the corner behind its own pawn: its one diagonal is closed, a file square is not.
        {"b6k/1p6/8/8/8/8/8/7K w - - 0 1", "a8", 0, false, true},
        // Walled by black men all round.
        {"rbk5/ppp5/8/8/8/8/8/7K w - - 0 1", "a8", 1, true, true},
        // The black king beside counts only when asked.
        {"rbk5/ppp5/8/8/8/8/8/7K w - - 0 1", "b8", 0, false, true},
        {"rbk5/ppp5/8/8/8/8/8/7K w - - 0 1", "b8", 1, true, true},
        // A white pawn held by its king, whose square Black does not attack, walls the bishop in.
        {"7k/8/8/8/8/8/1P6/b1K5 w - - 0 1", "a1", 0, false, true},
        // Unguarded it does not.
        {"7k/8/8/8/8/8/1P6/b6K w - - 0 1", "a1", 0, false, false},
    };
    for (const auto& c : cases) {
        TRoot setup(c.fen);
        const TChessboard before = setup.root;
        const int f = SquareFile(Sq(c.square)), r = SquareRank(Sq(c.square));
        TSquareList24 a, b;
        EXPECT_EQ(AreAllNeighboursBlocked(setup.root, f, r, a, b, c.bKingCounts, 0), c.allBlocked) << c.fen << " " << c.square;
        EXPECT_TRUE(a.Contains(static_cast<BYTE>(Sq(c.square))));
        BYTE out = 0;
        EXPECT_EQ(AreDiagonalNeighboursBlocked(setup.root, f, r, &out, a, c.bKingCounts, 0, 0, 1), c.diagonalsBlocked)
            << c.fen << " " << c.square;
        EXPECT_EQ(out, 1);
        EXPECT_TRUE(SameRecord(before, setup.root)) << c.fen;
    }
    // A white rook on the diagonal walk of a figure test is a way out at once.
    TRoot rook("7k/8/8/8/8/2R5/8/b6K w - - 0 1");
    TSquareList24 pawns;
    EXPECT_TRUE(HasDiagonalEscapeSquare(rook.root, 0, 0, 0, 0, 0, pawns));
    // Walled by its own pawn: no square to flee to.
    TRoot walled("7k/8/8/8/8/8/1p6/b6K w - - 0 1");
    EXPECT_FALSE(HasDiagonalEscapeSquare(walled.root, 0, 0, 0, 0, 0, pawns));
}

TEST(MarkedPieces, TracedFromTheRootToWhereTheyStandNow)
{
    TRoot setup("6k1/8/8/8/8/8/8/K6R w - - 0 1");
    setup.problem->MarkedPieces() = {static_cast<BYTE>(Sq("h1")), static_cast<BYTE>(Sq("a1"))};
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove m{static_cast<BYTE>(Sq("h1")), static_cast<BYTE>(Sq("h7")), 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*child, m));
    TSquareList24 list;
    AddCurrentSquaresOfProblemPieces(*child, list);
    ASSERT_EQ(list.Count(), 2); // in the order of the marked squares
    EXPECT_EQ(list[0], Sq("a1"));
    EXPECT_EQ(list[1], Sq("h7"));
}

TEST(ReachProbes, AWhiteMoveLeavesBlackNoUsefulReply)
{
    // Rook moves along the h-file mate or leave Black only Kb8 before the mate.
    TRoot setup("k7/8/1K6/8/8/8/8/7R w - - 0 1", 3);
    const TChessboard before = setup.root;
    TMove out{};
    ASSERT_TRUE(FindWhiteMoveLeavingSingleReply(setup.root, out));
    TMove legal[kMaxMoves];
    const int n = GenerateLegalWhiteMoves(setup.root, legal);
    EXPECT_TRUE(std::any_of(legal, legal + n, [&](const TMove& m) { return IsSameMove(m, out); }));
    EXPECT_TRUE(SameRecord(before, setup.root));
    // Bare kings with the black king in the open: it always keeps two replies.
    TRoot bare("8/8/8/3k4/8/8/8/K7 w - - 0 1", 3);
    EXPECT_FALSE(FindWhiteMoveLeavingSingleReply(bare.root, out));
}

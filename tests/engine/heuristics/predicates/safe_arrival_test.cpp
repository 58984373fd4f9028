// Safe arrival of White's men on a square, nearness to the black king and the
// route filter, on positions checked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "board/legality.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

using matesearch::TSearchSetup;

// The position with the given side to move, in a problem long enough that it is not its own end.
bool SetUpPosition(TSearchSetup& setup, const std::string& fen, bool bUnreachable = false)
{
    if (!(bUnreachable ? setup.SetUpUnchecked(fen, 6, 1) : setup.SetUp(fen, 6, 1)))
        return false;
    if (fen.find(" b ") != std::string::npos)
        setup.root.m_shPliesLeft = 10;
    return true;
}

} // namespace

TEST(SafeArrival, AcceptsOnlyMenThatStayOnTheSquare)
{
    struct Case {
        const char* fen;
        const char* square;
        int accepted;       // number of men the list form accepts
        const char* first;  // the first accepted man, or nullptr
        const char* why;
        bool bUnreachable = false; // a position no game reaches, set up unchecked
    };
    const Case cases[] = {
        {"7k/1n6/8/p7/8/8/8/R5K1 w - - 0 1", "a5", 0, nullptr, "the rook would be taken by the knight on b7"},
        {"4k3/8/2N5/8/8/8/8/K7 w - - 0 1", "e7", 0, nullptr, "the knight would stand next to the black king"},
        {"4r2k/8/8/8/1b6/8/8/R3K3 w - - 0 1", "d1", 1, "e1", "double check: only the king may go, and d1 is safe"},
        {"4k3/1n6/8/p7/4R3/8/8/4Q1K1 w - - 0 1", "a4", 1, "e4", "Rxa4 uncovers the queen's check, so the knight cannot take",
         true}, // position unreachable in a game: the rook e4 itself checks the king e8
        {"7k/8/8/p7/8/8/8/R5K1 w - - 0 1", "a5", 1, "a1", "nothing guards the pawn"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPosition(setup, c.fen, c.bUnreachable)) << c.fen;
        const TChessboard before = setup.root;
        BYTE list[kMaxSafeArrivalEntries];
        const int f = SquareFile(Sq(c.square)), r = SquareRank(Sq(c.square));
        EXPECT_EQ(ListWhitePiecesSafelyReachingSquare(setup.root, f, r, list), c.accepted) << c.why;
        if (c.first != nullptr) {
            EXPECT_EQ(list[0], Sq(c.first)) << c.why;
        }
        BYTE first[kMaxSafeArrivalEntries];
        EXPECT_EQ(FindWhitePieceSafelyReachingSquare(setup.root, f, r, first), c.accepted != 0) << c.why;
        if (c.first != nullptr) {
            EXPECT_EQ(first[0], Sq(c.first)) << c.why;
        }
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << c.why;
    }
}

TEST(SafeArrival, EnPassantCaptureArrivesAboveThePawn)
{
    // d7-d5 was just played: exd6 takes the pawn and lands on d6, where nothing guards it.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPosition(setup, "7k/3p4/8/4P3/8/8/8/K7 b - - 0 1"));
    TChessboard* after = PrepareChildSlot(setup.root);
    TMove push = matesearch::ParseCoordinates("d7d5");
    ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, push)), BLACK_MOVE_REFUSED);
    BYTE list[kMaxSafeArrivalEntries];
    ASSERT_EQ(ListWhitePiecesSafelyReachingSquare(*after, 3, 4, list), 1);
    EXPECT_EQ(list[0], Sq("e5"));
}

TEST(SafeArrival, NearnessToTheBlackKing)
{
    struct Case {
        const char* man;
        BYTE piece;
        bool near;
    };
    // The black king stands on d5.
    const Case cases[] = {
        {"b5", WHITE_PAWN, true},   // same rank, two files away
        {"a5", WHITE_PAWN, false},  // three files away
        {"d3", WHITE_PAWN, true},   // two ranks below
        {"g7", WHITE_KNIGHT, true}, // distance (3, 2)
        {"g8", WHITE_KNIGHT, false}, // distance (3, 3): sum 6
        {"e1", WHITE_ROOK, true},   // its file walk reaches e4
        {"h8", WHITE_BISHOP, true},  // h8-g7-f6-e5 reaches a square next to d5
        {"g8", WHITE_BISHOP, true},  // g8-f7-e6 reaches a square next to d5
        {"h4", WHITE_BISHOP, false}, // four files and one rank off: no diagonal comes near
        {"a1", WHITE_KING, false},
    };
    for (const Case& c : cases) {
        TChessboard b = testboard::MakeBoard({{"d5", BLACK_KING}, {"h1", WHITE_KING}, {c.man, c.piece}});
        EXPECT_EQ(IsWhitePieceNearBlackKing(b, SquareFile(Sq(c.man)), SquareRank(Sq(c.man))), c.near) << c.man;
    }
}

TEST(SafeArrival, RouteFilterKeysTheStopsOfAPawnRun)
{
    // Black's pawn on a2 runs for a1. Rd1 and Ra4 (through a2 emptied) cover a1 at
    // once; Rh4+ checks but the king on h3 takes the rook (key 1); Rd3+ checks and
    // stays (key 2). Nothing else stops the pawn.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPosition(setup, "7K/8/8/8/3R4/7k/p7/8 w - - 0 1"));
    const TChessboard before = setup.root;
    TMove out[kMaxMoves];
    const BYTE n = FilterWhiteMovesAlongRoute(setup.root, 0, 1, 0, 0, out);
    std::set<std::string> keyed[3];
    for (BYTE i = 0; i < n; ++i) {
        ASSERT_LE(static_cast<BYTE>(out[i].key), 2);
        if (i > 0) {
            EXPECT_LE(static_cast<BYTE>(out[i - 1].key), static_cast<BYTE>(out[i].key));
        }
        keyed[static_cast<BYTE>(out[i].key)].insert(matesearch::MoveCoordinates(out[i]));
    }
    EXPECT_EQ(keyed[0], (std::set<std::string>{"d4a4", "d4d1"}));
    EXPECT_EQ(keyed[1], (std::set<std::string>{"d4h4"}));
    EXPECT_EQ(keyed[2], (std::set<std::string>{"d4d3"}));
    EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0);
}

TEST(SafeArrival, RouteFilterListsOnlyLegalMoves)
{
    // Every listed move is one of White's legal moves, checked against the generator.
    for (const char* fen : {"7K/8/8/8/3R4/7k/p7/8 w - - 0 1", "8/8/8/8/8/2k5/1p6/R3K2R w KQ - 0 1",
                            "4k3/8/8/8/8/8/1p2r3/4K2R w K - 0 1"}) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPosition(setup, fen)) << fen;
        TMove legal[kMaxMoves];
        const BYTE nLegal = GenerateLegalWhiteMoves(setup.root, legal);
        std::set<std::string> legalSet;
        for (BYTE i = 0; i < nLegal; ++i)
            legalSet.insert(matesearch::MoveCoordinates(legal[i]));
        TMove out[kMaxMoves];
        const BYTE n = FilterWhiteMovesAlongRoute(setup.root, 1, 1, 1, 0, out);
        for (BYTE i = 0; i < n; ++i)
            EXPECT_EQ(legalSet.count(matesearch::MoveCoordinates(out[i])), 1u) << fen << " " << matesearch::MoveCoordinates(out[i]);
    }
}

TEST(SafeArrival, RouteFilterTestsATriedEnPassantForExposure)
{
    // Black's pawn on b2 runs for b1; c7-c5 was the last move. b5xc6 e.p. clears
    // the b-file, so the rook b8 covers b1 through b2 emptied (key 0), but the
    // knight e7 takes the pawn on c6: the stop leaves the man exposed (key 1).
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPosition(setup, "1R6/2p1n3/7k/1P6/8/8/1p6/7K b - - 0 1"));
    TChessboard* root = matesearch::Play(setup.root, "c7c5");
    ASSERT_NE(root, nullptr);
    TMove legal[kMaxMoves];
    const BYTE nLegal = GenerateLegalWhiteMoves(*root, legal);
    ASSERT_TRUE(std::any_of(legal, legal + nLegal, [](const TMove& m) { return matesearch::MoveCoordinates(m) == "b5c6"; }));
    TChessboard* after = matesearch::Play(*root, "b5c6");
    ASSERT_NE(after, nullptr);
    TMove replies[kMaxMoves];
    const BYTE nReplies = GenerateLegalBlackMoves(*after, replies);
    ASSERT_TRUE(std::any_of(replies, replies + nReplies, [](const TMove& m) { return matesearch::MoveCoordinates(m) == "e7c6"; }));

    TMove out[kMaxMoves];
    const BYTE n = FilterWhiteMovesAlongRoute(*root, 1, 1, 1, 0, out);
    const TMove* ep = std::find_if(out, out + n, [](const TMove& m) { return matesearch::MoveCoordinates(m) == "b5c6"; });
    ASSERT_NE(ep, out + n);
    EXPECT_EQ(ep->key, 1);
}

// The position tests of Black's reply ordering: White's checking moves and
// answers to a check against the legal move generator, the black king's
// paths and scores, the unstoppable pawn, the material gain, the escape from
// checking attacks and the rook-move favouring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/check_evasion.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/search_context.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "support/mate_search_setup.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/evaluator/after_reply_loop.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/reply_predicates/black_material_gain.h"
#include "engine/ordering/white_answers/checking_mate_escape.h"
#include "engine/ordering/reply_predicates/unstoppable_black_pawn.h"
#include "engine/ordering/white_answers/white_check_answers.h"
#include "engine/ordering/white_moves/white_checking_move_test.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

int KingDistanceOf(const TMove& m)
{
    return std::max(std::abs(SquareFile(m.from) - SquareFile(m.to)), std::abs(SquareRank(m.from) - SquareRank(m.to)));
}

// The position after a legal move gives check to the side to move.
bool GivesCheck(const TChessboard& position, const TMove& move)
{
    TChessboard* child = PrepareChildSlot(position);
    TMove m = move;
    if (!perft::Make(*child, m))
        return false;
    return child->IsWhiteToMove() ? child->m_chWhiteKingChecker != NO_CHECKER : child->m_chBlackKingChecker != NO_CHECKER;
}

bool HasLegalCheckingMove(const TChessboard& position)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < n; ++i)
        if (GivesCheck(position, moves[i]))
            return true;
    return false;
}

int CountLegalKingSteps(const TChessboard& position)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(position, moves);
    int steps = 0;
    for (BYTE i = 0; i < n; ++i)
        steps += moves[i].from == position.WhiteKingSquare() && KingDistanceOf(moves[i]) == 1;
    return steps;
}

// Every position of the walk with White to move, and every position after a
// black check, are asked; the answers must equal the legal move generator's.
TEST(WhiteCheckingMoveTest, AgreesWithTheLegalMovesOnWalkedPositions)
{
    int asked = 0, yes = 0, inCheck = 0;
    positionwalk::Walk(30000, 2512, [&](TChessboard& position) {
        auto ask = [&](const TChessboard& p) {
            const bool expected = HasLegalCheckingMove(p);
            EXPECT_EQ(HasWhiteForcingMove(p), expected) << p.GetFENString(false);
            ++asked;
            yes += expected;
            inCheck += p.m_chWhiteKingChecker != NO_CHECKER;
        };
        if (position.IsWhiteToMove()) {
            ask(position);
            return;
        }
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(position, moves);
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* child = PrepareChildSlot(position);
            TMove m = moves[i];
            if (SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) != BLACK_MOVE_REFUSED && child->m_chWhiteKingChecker != NO_CHECKER)
                ask(*child);
        }
    });
    EXPECT_GT(asked, 3000);
    EXPECT_GT(yes, asked / 10);
    EXPECT_GT(inCheck, 200);
}

TEST(WhiteCheckAnswers, AgreeWithTheLegalMovesAfterEveryBlackCheck)
{
    int asked = 0, mates = 0;
    positionwalk::Walk(30000, 77, [&](TChessboard& position) {
        if (position.IsWhiteToMove())
            return;
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(position, moves);
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* child = PrepareChildSlot(position);
            TMove m = moves[i];
            if (SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) == BLACK_MOVE_REFUSED)
                continue;
            TMove answers[kMaxMoves];
            const BYTE legal = GenerateLegalWhiteMoves(*child, answers);
            const int steps = CountLegalKingSteps(*child);
            EXPECT_EQ(HasWhiteKingSafeStep(*child), steps > 0) << child->GetFENString(false);
            EXPECT_EQ(CountWhiteKingFreeSquares(*child), steps) << child->GetFENString(false);
            if (child->m_chWhiteKingChecker == NO_CHECKER)
                continue;
            EXPECT_EQ(CanWhiteAnswerCheck(*child), legal > 0) << child->GetFENString(false);
            EXPECT_EQ(CanWhiteTakeOrBlockChecker(*child), legal > steps) << child->GetFENString(false);
            ++asked;
            mates += legal == 0;
        }
    });
    EXPECT_GT(asked, 300);
}

TEST(WhiteCheckingMoveTest, HandPositions)
{
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
    } const cases[] = {
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", true, "O-O-O puts the rook on d1 under the king"},
        {"k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1", true, "the rook pinned on the e-file takes on e8 with check"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", true, "O-O puts the rook on f1 under the king"},
        {"8/8/2k5/8/8/8/1P6/4K3 w - - 0 1", false, "the pawn's double step does not reach a check"},
        {"8/8/8/2k5/8/8/1P6/4K3 w - - 0 1", true, "b2-b4 checks the king on c5"},
        {"8/8/8/2k5/8/1n6/1P6/4K3 w - - 0 1", false, "b3 is blocked"},
        {"8/1P6/2k5/8/8/8/8/4K3 w - - 0 1", true, "b8=N checks the king on c6"},
        {"8/1P6/4k3/8/8/8/8/4K3 w - - 0 1", false, "no promotion reaches the king on e6"},
        {"rnb1qk1r/p2P1ppp/2p5/8/1bp3P1/8/PPPB1n1P/RNNQKR2 w Q - 0 5", true, "in check from the queen on e8: d7xe8=Q parries and checks"},
        {"r6k/1P6/8/8/8/8/8/K7 w - - 0 1", true, "in check from the rook on a8: b7xa8=Q checks along the eighth rank"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        EXPECT_EQ(HasWhiteForcingMove(root.board), HasLegalCheckingMove(root.board)) << c.fen;
        EXPECT_EQ(HasWhiteForcingMove(root.board), c.expected) << c.fen << ": " << c.why;
    }
}

// The en-passant capture of a pawn that has just made its double step
// uncovers a white line piece on the black king or not; the truth is the
// position after the legal capture: the black king is in check by a man
// other than the capturing pawn.
TEST(WhiteCheckingMoveTest, EnPassantDiscoveredCheckAgreesWithThePositionAfterTheCapture)
{
    struct TCase {
        const char* fen; // Black to move, before the double step
        const char* doubleStep;
        const char* capture;
        bool expected;
        const char* why;
    } const cases[] = {
        {"6B1/4p3/3n4/3P4/8/1k6/8/7K b - - 0 1", "e7e5", "d5e6", false,
         "the pawn on e6 closes the g8-b3 diagonal again (the knight keeps d5-d6 shut)"},
        {"6Q1/4p3/3n4/3P4/8/1k6/8/7K b - - 0 1", "e7e5", "d5e6", false, "the same with a queen on g8"},
        {"k7/4p3/8/3P4/8/5B2/8/7K b - - 0 1", "e7e5", "d5e6", true, "d5 leaves the f3-a8 diagonal"},
        {"8/4p2k/8/5P2/8/8/8/1B5K b - - 0 1", "e7e5", "f5e6", true, "f5 leaves the b1-h7 diagonal"},
        {"8/4pk2/8/3P4/8/1B6/8/7K b - - 0 1", "e7e5", "d5e6", false, "e6 between the bishop and the king: only the pawn checks"},
        {"8/4p3/8/k2P3R/8/8/8/7K b - - 0 1", "e7e5", "d5e6", true, "both pawns leave the fifth rank"},
        {"3k4/4p3/8/3P4/8/8/8/3R3K b - - 0 1", "e7e5", "d5e6", true, "d5 leaves the d-file"},
        {"3k4/2p5/8/3P4/8/8/8/3B3K b - - 0 1", "c7c5", "d5c6", false, "a bishop behind on the file uncovers nothing"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 3)) << c.fen;
        TChessboard* afterStep = PrepareChildSlot(root.board);
        TMove step = matesearch::ParseCoordinates(c.doubleStep);
        ASSERT_TRUE(perft::Make(*afterStep, step)) << c.fen;
        const TMove wanted = matesearch::ParseCoordinates(c.capture);
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(*afterStep, moves);
        const TMove* capture = std::find_if(moves, moves + n, [&](const TMove& m) { return m.from == wanted.from && m.to == wanted.to; });
        ASSERT_NE(capture, moves + n) << c.fen << ": the capture is legal";
        TChessboard* afterCapture = PrepareChildSlot(*afterStep);
        TMove played = *capture;
        ASSERT_TRUE(perft::Make(*afterCapture, played)) << c.fen;
        const int checker = afterCapture->m_chBlackKingChecker;
        const bool bDiscovered = checker != NO_CHECKER && checker != wanted.to;
        EXPECT_EQ(bDiscovered, c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(DoesWhiteEnPassantDiscoverCheck(*afterStep, SquareFile(wanted.from), 4), c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(HasWhiteForcingMove(*afterStep), HasLegalCheckingMove(*afterStep)) << c.fen;
    }
}

TEST(BlackKingPaths, StepsToTheCentreAndSquareScores)
{
    struct TCase {
        const char* fen;
        int steps;
    } const cases[] = {
        {"8/8/8/8/3k4/8/8/K7 b - - 0 1", 0},
        {"k7/8/8/8/8/8/8/K7 b - - 0 1", 2},
        {"k7/2R5/8/8/8/8/8/1R4K1 b - - 0 1", 6},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CountBlackKingStepsToCentre(root.board), c.steps) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen;
    }
    perft::TRoot e6;
    ASSERT_TRUE(perft::SetUp(e6, "8/8/4k3/8/8/8/8/K7 b - - 0 1", 2));
    EXPECT_EQ(GetBlackKingDistanceScore(e6.board, 5, 6), 12);  // f7
    EXPECT_EQ(GetBlackKingDistanceScore(e6.board, 4, 3), 0);   // e4
    EXPECT_EQ(GetBlackKingDistanceScore(e6.board, 4, 5), 255); // e6
    EXPECT_EQ(GetBlackKingDistanceScore(e6.board, 5, 4), 3);   // f5
    perft::TRoot e7;
    ASSERT_TRUE(perft::SetUp(e7, "8/4k3/8/8/8/8/8/K7 b - - 0 1", 2));
    EXPECT_EQ(GetBlackKingDistanceScore(e7.board, 3, 6), 0);  // d7
    EXPECT_EQ(GetBlackKingDistanceScore(e7.board, 3, 7), 12); // d8
}

TEST(UnstoppableBlackPawn, KingDistanceAndFreeGuards)
{
    struct TCase {
        const char* fen;
        int pawn;
        bool expected;
    } const cases[] = {
        {"7k/8/8/8/8/3K4/1p6/8 b - - 0 1", Sq("b2"), false},
        {"7k/8/8/8/3K4/8/1p6/8 b - - 0 1", Sq("b2"), true},
        {"7k/8/8/8/4B3/8/7p/4K3 b - - 0 1", Sq("h2"), false},
        {"4r2k/8/8/8/4B3/8/7p/4K3 b - - 0 1", Sq("h2"), true},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        EXPECT_EQ(IsBlackPawnPromotionUnstoppable(root.board, c.pawn), c.expected) << c.fen;
    }
    perft::TRoot none;
    ASSERT_TRUE(perft::SetUp(none, "7k/8/8/8/8/1p6/8/K7 b - - 0 1", 2));
    EXPECT_EQ(FindUnstoppableBlackPawn(none.board), NO_SQUARE);
}

TEST(BlackMaterialGain, TheKnightTakesTheLoneRook)
{
    perft::TRoot root;
    // The white rook on d4 hangs to the knight on b5; nothing guards it.
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/1n6/3R4/8/8/K7 b - - 0 1", 4));
    TMove gains[kMaxMoves];
    const BYTE n = CanBlackForceMaterialGain(root.board, 3, 4, 0, gains);
    ASSERT_GE(n, 1);
    bool bCapture = false;
    for (BYTE i = 0; i < n; ++i)
        bCapture |= gains[i].from == Sq("b5") && gains[i].to == Sq("d4");
    EXPECT_TRUE(bCapture);
}

TEST(BlackMaterialGain, WhiteOnlyPlaysLegalMoves)
{
    struct TCase {
        const char* fen;
        int gains;            // qualifying black moves, worked out by hand
        const char* wanted;   // one of them, or null
        const char* why;
    } const cases[] = {
        // The bishop on e5 pins the rook on b2 to the king on a1: White has
        // only the king's and the pawn's moves. Taking the rook costs the
        // bishop (the king takes back): no black move wins four.
        {"7k/8/8/4b3/8/8/1R5P/K7 b - - 0 1", 0, nullptr, "the pinned rook cannot be won"},
        // Twin: a4-a3 attacks the pinned rook, and after any legal white move
        // the pawn takes it, which White cannot answer. (The rook's moves off
        // the pin, which would leave the king to be taken, do not count.)
        {"7k/8/8/4b3/p7/8/1R5P/K7 b - - 0 1", 1, "a4a3", "the pawn wins the pinned rook"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 4)) << c.fen;
        TMove gains[kMaxMoves];
        const BYTE n = CanBlackForceMaterialGain(root.board, 3, 4, 0, gains);
        EXPECT_EQ(n, c.gains) << c.fen << ": " << c.why;
        if (c.wanted != nullptr && n >= 1) {
            bool bFound = false;
            for (BYTE i = 0; i < n; ++i)
                bFound |= gains[i].from == Sq(c.wanted) && gains[i].to == Sq(c.wanted + 2);
            EXPECT_TRUE(bFound) << c.fen << ": " << c.why;
        }
    }
}

// In one-colour play Black's moves include the pass, written from and to the
// king's square: it takes nothing, so it never counts as a material gain.
TEST(BlackMaterialGain, TheOneColourPassTakesNothing)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "1r5k/8/8/8/8/8/8/3R3K b - - 0 1", 4));
    SetOneColourMode(root.board, ONE_COLOUR_LIGHT_SQUARES);
    TMove gains[kMaxMoves];
    const BYTE n = CanBlackForceMaterialGain(root.board, 3, 4, 0, gains);
    for (BYTE i = 0; i < n; ++i)
        EXPECT_NE(gains[i].from, gains[i].to) << "the pass listed as a gain";
}

// An en-passant capture takes a pawn though its target square is empty: after
// e2-e4 the d4 pawn takes on e3, and nothing White has can take it back.
TEST(BlackMaterialGain, AnEnPassantCaptureTakesAPawn)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/3p4/8/4P3/R6K w - - 0 1", 2, 1));
    TChessboard* reply = matesearch::Play(setup.root, "e2e4");
    ASSERT_NE(reply, nullptr);
    TMove gains[kMaxMoves];
    const BYTE n = CanBlackForceMaterialGain(*reply, 1, 1, 0, gains);
    bool bEnPassant = false;
    for (BYTE i = 0; i < n; ++i)
        bEnPassant |= gains[i].from == Sq("d4") && gains[i].to == Sq("e3");
    EXPECT_TRUE(bEnPassant);
}

TEST(CheckingMateEscape, EndsOfTheRecursion)
{
    struct TCase {
        const char* fen;
        int plies;
        BYTE expected;
        const char* why;
    } const cases[] = {
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 3, 1, "no white check at all"},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 2, 0, "Black is checkmated"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 2, 1, "Black is stalemated"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, 0, "the back-rank check mates"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, c.plies)) << c.fen;
        EXPECT_EQ(EscapesCheckingMate(root.board, c.plies), c.expected) << c.fen << ": " << c.why;
    }
    perft::TRoot one;
    ASSERT_TRUE(perft::SetUp(one, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1));
    EXPECT_EQ(EscapesCheckingMate(one.board, 1), HasNonRepeatingWhiteSafeCheck(one.board) ? 0 : 1);
}

TEST(RookMoveFavouring, TheKingOnTheFirstRankAndTheSaturation)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/8/8/8/rN2K3 b - - 0 1", 12));
    const TMove d1{static_cast<BYTE>(Sq("a1")), static_cast<BYTE>(Sq("d1")), 0, 0};
    const TMove a2{static_cast<BYTE>(Sq("a1")), static_cast<BYTE>(Sq("a2")), 0, -120};
    TMove moves[] = {d1, a2, {static_cast<BYTE>(Sq("h8")), static_cast<BYTE>(Sq("g8")), 0, ordering::kDroppedKey}};
    // No rook move reaches e2: the moves beside the king get 4 less.
    FavourBlackRookMovesNextToWhiteKing(root.board, moves, 3);
    EXPECT_EQ(moves[0].to, Sq("a2"));
    EXPECT_EQ(moves[1].to, Sq("d1"));
    EXPECT_EQ(moves[1].key, -4);
    EXPECT_EQ(moves[2].key, ordering::kDroppedKey);

    perft::TRoot e2;
    ASSERT_TRUE(perft::SetUp(e2, "7k/8/8/8/8/8/r7/4K3 b - - 0 1", 12));
    TMove near[] = {{static_cast<BYTE>(Sq("a2")), static_cast<BYTE>(Sq("e2")), 0, -120},
                    {static_cast<BYTE>(Sq("a2")), static_cast<BYTE>(Sq("a3")), 0, 0}};
    FavourBlackRookMovesNextToWhiteKing(e2.board, near, 2);
    EXPECT_EQ(near[0].to, Sq("e2"));
    EXPECT_EQ(near[0].key, -128) << "-120 lowered by 18 saturates";
}

} // namespace

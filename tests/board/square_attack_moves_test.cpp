// White moves that bring a man to bear on a square, checked against every
// legal white move played out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "board/square_geometry.h"
#include "support/board_perft.h"
#include "support/squares.h"
#include "board/capture_safety.h"
#include "board/square_attack_moves.h"
#include "board/make_move.h"

namespace {

using TMoveKey = std::tuple<int, int, int>;

TMoveKey Key(const TMove& m) { return {m.from, m.to, m.Promotion()}; }

// The legal white moves after which White attacks the target. A move onto the
// target counts for a bishop or queen (it stands there, bearing on it), not for
// a pawn; castling counts by its rook alone.
std::set<TMoveKey> BruteForce(const TChessboard& pos, int target)
{
    std::set<TMoveKey> found;
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(pos, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        const BYTE man = pos.m_aBoard[move.from];
        if (MakePlainWhiteMove(*child, move) == WHITE_MOVE_REFUSED)
            continue;
        bool bears;
        if (move.to == target)
            bears = man == WHITE_BISHOP || man == WHITE_QUEEN;
        else if (man == WHITE_KING && (move.to == move.from + 2 || move.to + 2 == move.from))
            bears = DoesPieceAttackSquare(*child, target, (move.from + move.to) / 2);
        else
            bears = child->IsSquareAttackedByWhite(SquareFile(target), SquareRank(target));
        if (bears)
            found.insert(Key(moves[i]));
    }
    return found;
}

std::set<TMoveKey> Generated(const TChessboard& pos, int target)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateWhiteMovesAttackingSquare(pos, SquareFile(target), SquareRank(target), moves);
    std::set<TMoveKey> keys;
    for (BYTE i = 0; i < n; ++i)
        keys.insert(Key(moves[i]));
    return keys;
}

} // namespace

// On positions without pins, check or en passant, for every square White does
// not attack yet (and no white man or king stands on), the list holds exactly
// the legal moves after which White attacks it.
TEST(WhiteMovesAttackingSquare, AgreeWithEveryLegalMovePlayedOut)
{
    const char* fens[] = {
        "4k3/8/8/3p4/8/8/8/R3K2R w KQ - 0 1",
        "r3k3/1P6/8/2p5/8/3N4/1B6/4K1Q1 w - - 0 1",
        "6k1/2P5/1p6/4n3/2R5/5B2/3P4/4K3 w - - 0 1",
        "3q2k1/8/2b5/8/1N1P4/8/R3B3/3QK3 w - - 0 1",
        "k7/8/8/4p3/8/2N5/PP3PPP/R3K2R w KQ - 0 1",
        "4k3/8/3n4/8/8/8/5P2/3RKB2 w - - 0 1",
    };
    int compared = 0;
    for (const char* fen : fens) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, fen, 1)) << fen;
        const TChessboard& pos = root.board;
        ASSERT_EQ(pos.m_chWhiteKingChecker, NO_CHECKER) << fen;
        for (int t = 0; t < 64; ++t) {
            if (IsWhitePiece(pos.m_aBoard[t]) || pos.m_aBoard[t] == BLACK_KING ||
                pos.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
                continue;
            const std::set<TMoveKey> expected = BruteForce(pos, t);
            EXPECT_EQ(Generated(pos, t), expected) << fen << " target " << t;
            EXPECT_EQ(CanWhiteReachSquareInTwoMoves(pos, SquareFile(t), SquareRank(t)), !expected.empty())
                << fen << " target " << t;
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);
}

// The one-man question about the black king's neighbours answers as the list
// does for that man (men standing next to the black king left aside).
TEST(WhiteMovesAttackingSquare, KingZoneQuestionAgreesWithTheList)
{
    const char* fens[] = {
        "6k1/8/8/8/8/8/1B6/1Q3RK1 w - - 0 1",
        "8/2k5/8/1p6/8/3N4/1P3B2/R3K2R w KQ - 0 1",
        "7k/1P6/8/4p3/8/8/8/R3K1Q1 w Q - 0 1",
    };
    for (const char* fen : fens) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, fen, 1)) << fen;
        const TChessboard& pos = root.board;
        const int king = pos.BlackKingSquare();
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(pos.m_aBoard[s]) || KingDistance(s, king) <= 1)
                continue;
            bool bListed = false;
            for (int t = 0; t < 64; ++t) {
                if (KingDistance(t, king) != 1)
                    continue;
                TMove moves[kMaxMoves];
                const BYTE n = GenerateWhiteMovesAttackingSquare(pos, SquareFile(t), SquareRank(t), moves);
                for (BYTE i = 0; i < n; ++i)
                    bListed = bListed || moves[i].from == s;
            }
            EXPECT_EQ(HasWhitePieceMoveAttackingBlackKingZone(pos, s), bListed) << fen << " man " << s;
        }
    }
}

TEST(WhiteMovesAttackingSquare, MenAlreadyBearingOnTheSquare)
{
    struct Case {
        const char* fen;
        const char* target;
        std::set<TMoveKey> moves;
    } cases[] = {
        // A rook seeing the square adds nothing; with one black man between, only its capture.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a8", {}},
        {"4k3/8/8/n7/8/8/8/R3K3 w - - 0 1", "a8", {{Sq("a1"), Sq("a5"), 0}}},
        // A bishop seeing the square: its moves towards it, onto it, and beyond it while it still sees back.
        {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "c3",
         {{Sq("e1"), Sq("d2"), 0}, {Sq("a1"), Sq("b2"), 0}, {Sq("a1"), Sq("c3"), 0}, {Sq("a1"), Sq("d4"), 0}, {Sq("a1"), Sq("e5"), 0},
          {Sq("a1"), Sq("f6"), 0}, {Sq("a1"), Sq("g7"), 0}, {Sq("a1"), Sq("h8"), 0}}},
        // Castling brings the rook to d1 (the h1 rook's way along the rank is shut by the king).
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "d4",
         {{Sq("e1"), Sq("c1"), 0}, {Sq("a1"), Sq("d1"), 0}, {Sq("a1"), Sq("a4"), 0}, {Sq("h1"), Sq("h4"), 0}}},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "c4",
         {{Sq("a1"), Sq("c1"), 0}, {Sq("a1"), Sq("a4"), 0}, {Sq("h1"), Sq("h4"), 0}}},
        // The knight on the file between the rook and the square: both jumps that
        // see d8 directly, then every jump as an uncovering move (set: each once).
        {"3r3k/8/8/8/3N4/8/8/3RK3 w - - 0 1", "d8",
         {{Sq("d4"), Sq("b3"), 0}, {Sq("d4"), Sq("f3"), 0}, {Sq("d4"), Sq("b5"), 0}, {Sq("d4"), Sq("f5"), 0},
          {Sq("d4"), Sq("c2"), 0}, {Sq("d4"), Sq("e2"), 0}, {Sq("d4"), Sq("c6"), 0}, {Sq("d4"), Sq("e6"), 0}}},
        // Promotions: the knight for a jump, queen and bishop for a diagonal, queen and rook for a line.
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "c6", {{Sq("b7"), Sq("b8"), TYPE_KNIGHT}}},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "d6", {{Sq("b7"), Sq("b8"), TYPE_QUEEN}, {Sq("b7"), Sq("b8"), TYPE_BISHOP}}},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b3", {{Sq("b7"), Sq("b8"), TYPE_QUEEN}, {Sq("b7"), Sq("b8"), TYPE_ROOK}}},
        // A knight pinned against its king gives nothing.
        {"4k3/8/8/8/4r3/8/4N3/4K3 w - - 0 1", "c4", {}},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        EXPECT_EQ(Generated(root.board, Sq(c.target)), c.moves) << c.fen << " " << c.target;
    }
}

TEST(WhiteMovesAttackingSquare, TwoMoveReachAndKingZone)
{
    struct Case {
        const char* fen;
        const char* target;
        bool reach;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a8", false},
        {"4k3/8/8/n7/8/8/8/R3K3 w - - 0 1", "a8", true},
        // The king two steps away, both common neighbours attacked by Black.
        {"4kr2/8/8/8/6p1/4K3/8/8 w - - 0 1", "g4", false},
        {"4k3/8/8/8/6p1/4K3/8/8 w - - 0 1", "g4", true},
        // King-side castling with f2 and f3 empty.
        {"4k3/8/8/8/5p2/8/8/4K2R w K - 0 1", "f4", true},
        // A bishop between the square and a rook on its file, free to step aside.
        {"4k3/3p4/8/8/8/3B4/8/3RK3 w - - 0 1", "d7", true},
        // The double step b2-b4 and then b4xc5: the target on the fifth rank.
        {"4k3/8/8/2n5/8/8/1P6/4K3 w - - 0 1", "c5", true},
        // A man on b3 stops the pawn.
        {"4k3/8/8/2n5/8/1p6/1P6/4K3 w - - 0 1", "c5", false},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        EXPECT_EQ(CanWhiteReachSquareInTwoMoves(root.board, SquareFile(Sq(c.target)), SquareRank(Sq(c.target))), c.reach)
            << c.fen;
    }
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/8/8/8/R3K1Q1 w - - 0 1", 1));
    EXPECT_TRUE(HasWhitePieceMoveAttackingBlackKingZone(root.board, Sq("a1")));
    EXPECT_TRUE(HasWhitePieceMoveAttackingBlackKingZone(root.board, Sq("g1")));
    EXPECT_FALSE(HasWhitePieceMoveAttackingBlackKingZone(root.board, Sq("b1")));
    EXPECT_FALSE(HasWhitePieceMoveAttackingBlackKingZone(root.board, Sq("h8")));
}

namespace {

// Some legal move of a white man other than the king after which that man
// itself bears on the target (a bishop or queen standing on it counts, as in
// the list above).
bool MovingManBearsAfterSomeMove(const TChessboard& pos, int target)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(pos, moves);
    for (BYTE i = 0; i < n; ++i) {
        const BYTE man = pos.m_aBoard[moves[i].from];
        if (man == WHITE_KING)
            continue;
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (MakePlainWhiteMove(*child, move) == WHITE_MOVE_REFUSED)
            continue;
        const bool bears = move.to == target ? (man == WHITE_BISHOP || man == WHITE_QUEEN)
                                             : DoesPieceAttackSquare(*child, target, move.to);
        if (bears)
            return true;
    }
    return false;
}

} // namespace

// The whole-side question without the king and without uncovered sliders, on
// every square White does not attack yet, against the moves played out.
TEST(WhiteMovesAttackingSquare, SomeManOtherThanTheKingCanComeToBear)
{
    const char* fens[] = {
        "4k3/8/8/3p4/8/8/8/R3K2R w KQ - 0 1",
        "r3k3/1P6/8/2p5/8/3N4/1B6/4K1Q1 w - - 0 1",
        "6k1/2P5/1p6/4n3/2R5/5B2/3P4/4K3 w - - 0 1",
        "k7/8/8/4p3/8/2N5/PP3PPP/R3K2R w KQ - 0 1",
        "4k3/8/3n4/8/8/8/5P2/3RKB2 w - - 0 1",
        "7k/8/8/8/8/8/8/4K3 w - - 0 1",
    };
    int compared = 0, yes = 0;
    for (const char* fen : fens) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, fen, 1)) << fen;
        const TChessboard& pos = root.board;
        for (int t = 0; t < 64; ++t) {
            if (IsWhitePiece(pos.m_aBoard[t]) || pos.m_aBoard[t] == BLACK_KING ||
                pos.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
                continue;
            const bool expected = MovingManBearsAfterSomeMove(pos, t);
            EXPECT_EQ(HasWhiteMoveAttackingSquare(pos, SquareFile(t), SquareRank(t)), expected) << fen << " target " << t;
            ++compared;
            yes += expected;
        }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(yes, 50);
}

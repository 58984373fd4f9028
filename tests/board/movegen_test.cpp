// Per-man generators, moves onto a square, moves out of check and the legality filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/board_builder.h"
#include "support/board_perft.h"

using testboard::MakeBoard;

namespace {

// Turns a square number into its name: ranks are 8 apart from a1 = 0, so 27 is file 3, rank 3 and
// gives "d4". There is no range check, so sq has to lie in 0 to 63.
std::string Name(int sq) { return {static_cast<char>('a' + SquareFile(sq)), static_cast<char>('1' + SquareRank(sq))}; }

// "d4d5 d4d6 ..." with a promotion letter where flags are set.
std::string Text(const TMove* moves, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The space goes in front of a move only when something is already there, so n = 0 gives
        // an empty string and a list has no trailing space to spoil an exact comparison.
        if (!s.empty())
            s += ' ';
        s += Name(moves[i].from) + Name(moves[i].to);
        // Nothing marks a capture, so "d5e4" reads the same whether or not a man was taken. Moves
        // that do not promote fall to the default and add no letter.
        switch (moves[i].Promotion()) {
        case TYPE_QUEEN: s += 'Q'; break;
        case TYPE_ROOK: s += 'R'; break;
        case TYPE_BISHOP: s += 'B'; break;
        case TYPE_KNIGHT: s += 'N'; break;
        default: break;
        }
    }
    return s;
}

// Drops the order and merges duplicates, for tests that care about which moves are there and not
// about their sequence. A move generated twice does not show here; compare the count or the text
// where that matters.
std::set<std::string> AsSet(const TMove* moves, int n)
{
    std::set<std::string> set;
    for (int i = 0; i < n; ++i)
        set.insert(Text(moves + i, 1));
    return set;
}

// A root from FEN followed by moves in long squares ("e2e4"), each made with make-move.
struct TLine {
    perft::TBoardRoot root;
    // The positions after the root, oldest first. The pointers come from ChildSlot and nothing
    // here deletes them.
    std::vector<TChessboard*> positions;
    // With no move played yet the current position is the root itself, which is how tests look at
    // the first move of a search.
    const TChessboard& Last() const { return positions.empty() ? root.board : *positions.back(); }

    bool Start(const std::string& fen, int depth = 6)
    {
        // A TLine can be started again with another FEN. Dropping the old pointers first makes
        // Last() give the new root and not a position of the previous line.
        positions.clear();
        return perft::SetUp(root, fen, depth);
    }
    bool Play(const char* move, BYTE flags = 0)
    {
        // The next position is built in a slot obtained from the current one, so each position has
        // its predecessor behind it. En passant and castling depend on that history.
        TChessboard* child = perft::ChildSlot(Last());
        // The first two characters are the from-square and the next two the to-square: "e2e4"
        // gives e2 and e4. A promotion needs its flags passed in, as the string has no place for a
        // piece letter.
        TMove m{static_cast<BYTE>(Sq(move)), static_cast<BYTE>(Sq(move + 2)), flags, 0};
        // The child is recorded only after the move succeeds. On failure Last() still gives the
        // position before the move.
        if (!perft::MakeOnBoard(*child, m))
            return false;
        positions.push_back(child);
        return true;
    }
};

} // namespace

TEST(BlackMoveGeneration, NothingFromEmptyOrWhiteSquares)
{
    auto b = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"d4", WHITE_QUEEN}});
    TMove moves[kMaxMoves] = {};
    EXPECT_EQ(b.GenerateBlackPieceMoves(Sq("a1"), moves), 0);
    EXPECT_EQ(b.GenerateBlackPieceMoves(Sq("d4"), moves), 0);
    b.m_aBoard[Sq("a5")] = 0x80; // a black byte of no known type
    EXPECT_EQ(b.GenerateBlackPieceMoves(Sq("a5"), moves), 0);
}

TEST(BlackMoveGeneration, QueenOrderRookDirectionsFirst)
{
    auto b = MakeBoard({{"d4", BLACK_QUEEN}});
    TMove moves[kMaxMoves] = {};
    const int n = b.GenerateBlackPieceMoves(Sq("d4"), moves);
    // The order is fixed as up, down, right, left, then the four diagonals, each ray from the near
    // square outwards. From d4 that is 14 rook moves and 13 bishop moves, 27 in all.
    EXPECT_EQ(Text(moves, n), "d4d5 d4d6 d4d7 d4d8 d4d3 d4d2 d4d1 d4e4 d4f4 d4g4 d4h4 d4c4 d4b4 d4a4 "
                              "d4e5 d4f6 d4g7 d4h8 d4c5 d4b6 d4a7 d4e3 d4f2 d4g1 d4c3 d4b2 d4a1");
}

TEST(BlackMoveGeneration, SlidersStopAtOwnMenAndTakeWhiteOnes)
{
    auto b = MakeBoard({{"h8", BLACK_ROOK}, {"g8", BLACK_KNIGHT}, {"h3", WHITE_PAWN}});
    TMove moves[kMaxMoves] = {};
    const int n = b.GenerateBlackPieceMoves(Sq("h8"), moves);
    // The ray to the left ends at once on the black knight on g8. The ray down includes h3, where
    // the white pawn is taken, and stops there.
    EXPECT_EQ(Text(moves, n), "h8h7 h8h6 h8h5 h8h4 h8h3");
}

TEST(BlackMoveGeneration, PawnPromotionsPushesAndCaptures)
{
    auto b = MakeBoard({{"c2", BLACK_PAWN}, {"b1", WHITE_KNIGHT}, {"d1", WHITE_ROOK}, {"e7", BLACK_PAWN}, {"e5", WHITE_PAWN}});
    TMove moves[kMaxMoves];
    // The last byte of each entry gets a non-zero pattern, so a generator that cleared it would be
    // noticed. With a zeroed buffer the check below could not tell the difference.
    std::fill(std::begin(moves), std::end(moves), TMove{0, 0, 0, 0x55});
    int n = b.GenerateBlackPieceMoves(Sq("c2"), moves);
    // The push comes first, then the capture towards the a-file, then the one towards the h-file,
    // each as queen, rook, bishop, knight: 3 target squares times 4 pieces make 12 moves.
    EXPECT_EQ(Text(moves, n), "c2c1Q c2c1R c2c1B c2c1N c2b1Q c2b1R c2b1B c2b1N c2d1Q c2d1R c2d1B c2d1N");
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(moves[i].key, 0x55) << "byte 3 is left as the buffer held it";
    n = b.GenerateBlackPieceMoves(Sq("e7"), moves);
    // The white pawn on e5 blocks the double step but not the single one. With a bishop put on e6
    // as well, both are gone, since a pawn does not take straight ahead.
    EXPECT_EQ(Text(moves, n), "e7e6");
    b.PutPiece(Sq("e6"), WHITE_BISHOP);
    EXPECT_EQ(b.GenerateBlackPieceMoves(Sq("e7"), moves), 0);
}

TEST(BlackMoveGeneration, MarkedPawnCapturesButDoesNotAdvance)
{
    auto b = MakeBoard({{"d5", BLACK_PAWN | BLACK_PAWN_NO_PUSH}, {"e4", WHITE_KNIGHT}});
    TMove moves[kMaxMoves] = {};
    const int n = b.GenerateBlackPieceMoves(Sq("d5"), moves);
    // The no-push bit is part of the board byte itself. d4 is empty, yet d5d4 is missing, while
    // the capture on e4 is still generated.
    EXPECT_EQ(Text(moves, n), "d5e4");
}

TEST(BlackMoveGeneration, EnPassantOnlyRightAfterTheDoubleStep)
{
    TLine line;
    ASSERT_TRUE(line.Start("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1"));
    TMove moves[kMaxMoves] = {};
    ASSERT_TRUE(line.Play("e2e4"));
    int n = line.Last().GenerateBlackPieceMoves(Sq("d4"), moves);
    // The pawn's push precedes the en passant capture. The to-square is e3, the square passed
    // over, although the white pawn stands on e4.
    EXPECT_EQ(Text(moves, n), "d4d3 d4e3");

    // The same position as the root of a search: no en passant in the first move.
    TLine root;
    // The FEN names e3 as the en passant square, but that has no effect on the generator: what
    // counts is the preceding position, and a root has none to show a double step.
    ASSERT_TRUE(root.Start("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"));
    n = root.Last().GenerateBlackPieceMoves(Sq("d4"), moves);
    EXPECT_EQ(Text(moves, n), "d4d3");

    // A pawn that came from e3 may not be taken.
    TLine single;
    ASSERT_TRUE(single.Start("4k3/8/8/8/3p4/4P3/8/4K3 w - - 0 1"));
    // The men now stand exactly as after e2e4 above. Only the position before differs, so the
    // board alone cannot decide whether d4e3 is possible.
    ASSERT_TRUE(single.Play("e3e4"));
    n = single.Last().GenerateBlackPieceMoves(Sq("d4"), moves);
    EXPECT_EQ(Text(moves, n), "d4d3");
}

TEST(BlackMoveGeneration, CastlingFollowsTheHistoryOfTheLine)
{
    TMove moves[kMaxMoves] = {};
    // The generator call is an argument of Text, so it has finished filling the shared buffer
    // before Text reads it. Each call overwrites the moves of the last one.
    auto kingMoves = [&](const TChessboard& pos) {
        return Text(moves, pos.GenerateBlackPieceMoves(Sq("e8"), moves));
    };
    TLine line;
    ASSERT_TRUE(line.Start("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1"));
    // Five steps come first, then short castling to g8 and long castling to c8. The missing
    // castling in the cases below is therefore always a missing entry at the end.
    EXPECT_EQ(kingMoves(line.Last()), "e8e7 e8d7 e8f7 e8d8 e8f8 e8g8 e8c8");
    ASSERT_TRUE(line.Play("h8h7"));
    ASSERT_TRUE(line.Play("e1e2"));
    ASSERT_TRUE(line.Play("h7h8"));
    ASSERT_TRUE(line.Play("e2e1"));
    // The men are back on their root squares, so a look at the current board would allow e8g8. The
    // a8 rook never moved, which keeps e8c8.
    EXPECT_EQ(kingMoves(line.Last()), "e8e7 e8d7 e8f7 e8d8 e8f8 e8c8") << "the h8 rook went away and back";

    TLine noRootRook;
    ASSERT_TRUE(noRootRook.Start("r3k1r1/8/8/8/8/8/8/4K3 b q - 0 1"));
    ASSERT_TRUE(noRootRook.Play("g8h8"));
    ASSERT_TRUE(noRootRook.Play("e1e2"));
    EXPECT_EQ(kingMoves(noRootRook.Last()), "e8e7 e8d7 e8f7 e8d8 e8f8 e8c8") << "the root had no rook on h8";

    TLine attacked;
    ASSERT_TRUE(attacked.Start("r3k2r/8/8/8/8/8/8/1R2K1R1 b kq - 0 1"));
    // The rook on g1 attacks g8, where the king would land. The one on b1 attacks b8, which only
    // the rook crosses in long castling, so e8c8 stays.
    EXPECT_EQ(kingMoves(attacked.Last()), "e8e7 e8d7 e8f7 e8d8 e8f8 e8c8") << "g8 attacked, only b8 on the other side";

    TLine check;
    ASSERT_TRUE(check.Start("r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1"));
    // e8e7 is listed although it stays on the file of the checking rook on e1. The generator does
    // not test king safety for plain steps; that is left to FilterLegalBlackMoves.
    EXPECT_EQ(kingMoves(check.Last()), "e8e7 e8d7 e8f7 e8d8 e8f8") << "no castling out of check";
}

TEST(WhiteMoveGeneration, KingStepsThenBothCastlings)
{
    TLine line;
    ASSERT_TRUE(line.Start("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"));
    TMove moves[kMaxMoves] = {};
    const int n = line.Last().GenerateWhitePieceMoves(Sq("e1"), moves);
    EXPECT_EQ(Text(moves, n), "e1e2 e1d2 e1f2 e1d1 e1f1 e1g1 e1c1");
    // The white generator gives nothing for a black man or an empty square, as the black one does
    // for white men.
    EXPECT_EQ(line.Last().GenerateWhitePieceMoves(Sq("e8"), moves), 0);
    EXPECT_EQ(line.Last().GenerateWhitePieceMoves(Sq("e4"), moves), 0);
}

TEST(WhiteMoveGeneration, PawnOrderAndPromotions)
{
    auto b = MakeBoard({{"e1", WHITE_KING}, {"a8", BLACK_KING}, {"g7", WHITE_PAWN}, {"h8", BLACK_ROOK}, {"b2", WHITE_PAWN},
                        {"c3", BLACK_KNIGHT}, {"a3", BLACK_PAWN}});
    // Pawn moves are cut down to answers when the white king is in check, so the field is set to
    // no checker to get the full lists here.
    b.m_chWhiteKingChecker = NO_CHECKER;
    TMove moves[kMaxMoves] = {};
    int n = b.GenerateWhitePieceMoves(Sq("g7"), moves);
    EXPECT_EQ(Text(moves, n), "g7g8Q g7g8R g7g8B g7g8N g7h8Q g7h8R g7h8B g7h8N");
    n = b.GenerateWhitePieceMoves(Sq("b2"), moves);
    // Pushes come before captures, and the a-file side before the h-file side. The captures-only
    // form below returns the same two captures without the pushes.
    EXPECT_EQ(Text(moves, n), "b2b3 b2b4 b2a3 b2c3");
    n = b.GenerateWhitePieceCaptures(Sq("b2"), moves);
    EXPECT_EQ(Text(moves, n), "b2a3 b2c3");
}

TEST(WhiteMoveGeneration, PawnAnswersToACheck)
{
    // Bishop b4 checks e1 over c3 and d2: c2-c3 blocks, a3xb4 takes, a2 has no answer.
    TLine line;
    ASSERT_TRUE(line.Start("4k3/8/8/8/1b6/8/2P5/4K3 w - - 0 1"));
    TMove moves[kMaxMoves] = {};
    int n = line.Last().GenerateWhitePieceMoves(Sq("c2"), moves);
    // c2c4 is missing because c4 is not between b4 and e1; the squares that block are c3 and d2.
    EXPECT_EQ(Text(moves, n), "c2c3");
    ASSERT_TRUE(line.Start("4k3/8/8/8/1b6/P7/P7/4K3 w - - 0 1"));
    n = line.Last().GenerateWhitePieceMoves(Sq("a3"), moves);
    EXPECT_EQ(Text(moves, n), "a3b4");
    EXPECT_EQ(line.Last().GenerateWhitePieceMoves(Sq("a2"), moves), 0);
}

TEST(WhiteMoveGeneration, SquareFormsAgree)
{
    auto b = MakeBoard({{"e1", WHITE_KING}, {"a1", BLACK_KING}, {"g7", WHITE_PAWN}, {"e7", WHITE_PAWN}, {"f8", BLACK_ROOK},
                        {"f1", WHITE_ROOK}, {"b4", WHITE_BISHOP}, {"d7", WHITE_KNIGHT}, {"c5", WHITE_QUEEN}});
    TMove a[kMaxMoves] = {};
    TMove c[kMaxMoves] = {};
    const int na = b.GenerateWhiteMovesToSquareFromPieceLists(a, Sq("f8"));
    const int nc = b.GenerateWhiteMovesToSquareByScan(c, Sq("f8"));
    // The two forms may order the pieces differently, so they are compared as sets. Since a set
    // hides duplicates, the count of 10 is checked as well: 2 pawns times 4, plus rook and knight.
    EXPECT_EQ(AsSet(a, na), AsSet(c, nc));
    // Two pawns (four promotions each), the rook and the knight; bishop and queen are blocked.
    EXPECT_EQ(na, 10);
    // Promotions come here as queen, knight, rook, bishop, unlike the queen, rook, bishop, knight
    // of the per-man generators. Code that relies on a position within the group has to know which
    // generator filled the list.
    EXPECT_EQ(Text(a, 4), "e7f8Q e7f8N e7f8R e7f8B");
    EXPECT_EQ(Text(c, 4), "e7f8Q e7f8N e7f8R e7f8B");
}

TEST(WhiteMoveGeneration, LegalMovesOntoASquare)
{
    TMove moves[kMaxMoves] = {};
    TLine line;
    // Rook g8 checks g1. The knight could interpose on g4, but only the king is
    // considered for a square other than the checker's.
    ASSERT_TRUE(line.Start("6r1/8/7N/8/8/2k5/Q7/6K1 w - - 0 1"));
    EXPECT_EQ(line.Last().GenerateLegalWhiteMovesOntoSquare(Sq("g4"), moves), 0);
    int n = line.Last().GenerateLegalWhiteMovesOntoSquare(Sq("g8"), moves);
    // g8 is the checker's own square, so here men other than the king count too: the queen takes
    // along the diagonal from a2 and the knight from h6.
    EXPECT_EQ(AsSet(moves, n), (std::set<std::string>{"a2g8", "h6g8"}));
    // Knight f3 checks g1: f2 is next to the king and not attacked.
    ASSERT_TRUE(line.Start("4k3/8/8/8/8/5n2/8/6K1 w - - 0 1"));
    n = line.Last().GenerateLegalWhiteMovesOntoSquare(Sq("f2"), moves);
    EXPECT_EQ(Text(moves, n), "g1f2");
    // A pawn capture onto the last rank yields one move, a knight promotion.
    ASSERT_TRUE(line.Start("k6r/6P1/8/8/8/8/8/K7 w - - 0 1"));
    n = line.Last().GenerateLegalWhiteMovesOntoSquare(Sq("h8"), moves);
    EXPECT_EQ(Text(moves, n), "g7h8N");
}

TEST(LegalityFilter, PinnedMenKeepOnlyMovesAlongThePin)
{
    TMove moves[kMaxMoves] = {};
    TLine line;
    ASSERT_TRUE(line.Start("4k3/8/8/4n3/8/8/8/K3R3 b - - 0 1"));
    int n = line.Last().GenerateBlackPieceMoves(Sq("e5"), moves);
    // The filter works in place: it keeps the legal moves at the front of the buffer, in their
    // order, and returns the new count. Entries beyond that count must not be read. Here each
    // knight move leaves the e-file, so none is left.
    EXPECT_EQ(line.Last().FilterLegalBlackMoves(moves, static_cast<BYTE>(n)), 0);

    ASSERT_TRUE(line.Start("4k3/8/4r3/8/8/8/8/K3R3 b - - 0 1"));
    n = line.Last().GenerateBlackPieceMoves(Sq("e6"), moves);
    n = line.Last().FilterLegalBlackMoves(moves, static_cast<BYTE>(n));
    // Of the rook's 13 moves, the 7 along the sixth rank would uncover the king and go. The 6 on
    // the e-file stay, including the capture of the pinning rook on e1.
    EXPECT_EQ(Text(moves, n), "e6e7 e6e5 e6e4 e6e3 e6e2 e6e1");

    // A man on the a-file between a king on a8 and a rook on a1 is tested.
    ASSERT_TRUE(line.Start("k7/8/8/n7/8/8/8/R3K3 b - - 0 1"));
    // The rook stands on square 0 and the pin runs along file 0, so a test that read zero as "no
    // pin" would let the knight's moves through.
    n = line.Last().GenerateBlackPieceMoves(Sq("a5"), moves);
    EXPECT_EQ(line.Last().FilterLegalBlackMoves(moves, static_cast<BYTE>(n)), 0);
}

TEST(LegalityFilter, ChecksLeaveOnlyAnswers)
{
    TMove moves[kMaxMoves] = {};
    TLine line;
    // Knight check: king steps to free squares and captures of the knight; no interposition.
    ASSERT_TRUE(line.Start("4k3/8/3N4/8/8/8/3r4/4K3 b - - 0 1"));
    BYTE n = line.Last().GenerateBlackMovesOutOfCheck(moves);
    n = line.Last().FilterLegalBlackMoves(moves, n);
    // f7 is missing because the knight on d6 covers it. The rook reaches d6 over the empty d3, d4
    // and d5.
    EXPECT_EQ(AsSet(moves, n), (std::set<std::string>{"e8d8", "e8f8", "e8d7", "e8e7", "d2d6"}));

    // Double check (rook e1 and bishop b5): only king moves to free squares.
    ASSERT_TRUE(line.Start("4k3/8/8/1B6/8/8/8/K3R2r b - - 0 1"));
    n = line.Last().GenerateBlackMovesOutOfCheck(moves);
    n = line.Last().FilterLegalBlackMoves(moves, n);
    // The rook on h1 could take on e1, but the bishop's check would remain, so h1e1 is not legal.
    // Of the king's squares, d7 lies on the bishop's diagonal and e7 on the rook's file.
    EXPECT_EQ(AsSet(moves, n), (std::set<std::string>{"e8d8", "e8f8", "e8f7"}));
}

TEST(CheckEvasion, PawnTakesTheCheckerWithPromotions)
{
    TLine line;
    ASSERT_TRUE(line.Start("8/8/8/k7/8/8/1p6/R3K3 b - - 0 1"));
    TMove moves[kMaxMoves] = {};
    const BYTE n = line.Last().GenerateBlackMovesOutOfCheck(moves);
    const std::string text = Text(moves, n);
    // Only the four promotions are looked up, side by side and in order. The king's steps may
    // stand before or after them without breaking the test.
    EXPECT_NE(text.find("b2a1Q b2a1R b2a1B b2a1N"), std::string::npos) << text;
}

TEST(CheckEvasion, EnPassantOfTheCheckingPawn)
{
    TLine line;
    ASSERT_TRUE(line.Start("8/8/8/3k4/5p2/8/4P3/K7 w - - 0 1"));
    ASSERT_TRUE(line.Play("e2e4")); // check from e4 (a double step): f4xe3 e.p. answers it
    // Makes sure that playing the move has recorded the checker, as the evasions are worked out
    // from it.
    ASSERT_EQ(line.Last().m_chBlackKingChecker, Sq("e4"));
    TMove moves[kMaxMoves] = {};
    BYTE n = line.Last().GenerateBlackMovesOutOfCheck(moves);
    n = line.Last().FilterLegalBlackMoves(moves, n);
    // The capture lands on e3, not on the checker's square e4, so looking at moves onto e4 alone
    // would miss it. The king has moves of its own too, which is why this move is asked for by
    // name.
    EXPECT_TRUE(AsSet(moves, n).count("f4e3"));
    EXPECT_TRUE(line.Last().CanBlackEscapeCheck());
}

TEST(CheckEscape, MatesAndEscapes)
{
    struct Case {
        const char* fen;
        bool escape;
        const char* why;
    };
    // Each position has Black in check. In the pinned-bishop case, e5xb8 would take the checking
    // rook but open the diagonal from d4 to h8; g7 is covered by the knight and g8 by the rook, so
    // it is mate.
    const Case cases[] = {
        {"4k3/4Q3/4K3/8/8/8/8/8 b - - 0 1", false, "protected queen"},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", false, "back rank"},
        {"R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", true, "h7 is free"},
        {"R5k1/5ppp/8/8/8/8/7K/r7 b - - 0 1", true, "the rook takes on a8"},
        {"R5k1/5ppp/8/8/8/8/7K/4r3 b - - 0 1", true, "the rook interposes on e8"},
        {"4k3/8/4R3/8/8/8/8/4K3 b - - 0 1", true, "the king steps aside"},
        {"1R5k/7p/4N3/4b3/3B4/8/8/K7 b - - 0 1", false, "only the pinned bishop could take"},
        {"8/8/8/8/8/8/4k3/K3R3 b - - 0 1", true, "steps off the file"},
        {"4k3/8/8/1B6/8/8/8/K3R2r b - - 0 1", true, "double check, d8, f8 and f7 free"},
        {"3rkr2/8/8/1B4N1/8/8/8/K3R3 b - - 0 1", false, "double check, d7 and f7 covered"},
    };
    for (const auto& c : cases) {
        TLine line;
        ASSERT_TRUE(line.Start(c.fen)) << c.fen;
        // The escape question is put only for a king in check, so a FEN that gives no check ends
        // the test here instead of producing a meaningless answer.
        ASSERT_NE(line.Last().m_chBlackKingChecker, NO_CHECKER) << c.fen;
        EXPECT_EQ(line.Last().CanBlackEscapeCheck(), c.escape) << c.why;
        TMove moves[kMaxMoves] = {};
        BYTE n = line.Last().GenerateBlackMovesOutOfCheck(moves);
        n = line.Last().FilterLegalBlackMoves(moves, n);
        // The yes-or-no function and the generate-and-filter path must agree: an escape exists
        // exactly when at least one move survives the filter. A change to one of them alone shows
        // up here.
        EXPECT_EQ(n != 0, c.escape) << c.why;
    }
}

TEST(LegalityFilter, KingCannotStepAlongTheCheckingLine)
{
    TLine line;
    ASSERT_TRUE(line.Start("8/4k3/8/8/8/8/8/K3R3 b - - 0 1"));
    TMove moves[kMaxMoves] = {};
    BYTE n = line.Last().GenerateBlackMovesOutOfCheck(moves);
    n = line.Last().FilterLegalBlackMoves(moves, n);
    // e8 is missing although the king itself now shields it from the rook on e1. The attack has to
    // be judged with the king lifted from e7; otherwise stepping straight back would look legal.
    EXPECT_EQ(AsSet(moves, n), (std::set<std::string>{"e7d6", "e7d7", "e7d8", "e7f6", "e7f7", "e7f8"}));
}

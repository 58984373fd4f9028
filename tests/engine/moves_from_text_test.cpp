// Moves from text: the readers' errors, short notation, and move lists
// played half-move by half-move.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "engine/moves_from_text.h"
#include "problems/variants.h"


namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The parser reports errors by throwing, either a ChessException or a bare string. Both are turned
// into their text here, and an empty result means that nothing was thrown. The parsed move itself
// is dropped.
std::string DescriptionError(const TChessboard& b, const char* text)
{
    TMove move{};
    try {
        ParseMoveDescription(b, move, text);
    } catch (const ChessException& e) {
        return e.m_strMessage;
    } catch (const std::string& s) {
        return s;
    }
    return "";
}

// The square is stored only when the search succeeds. After an error, from still holds the value
// of an earlier call, so it may be read only when the returned text is empty.
std::string FindError(const TChessboard& b, BYTE piece, const char* to, char disambiguation, int& from)
{
    try {
        from = FindPosFrom(b, piece, Sq(to), disambiguation);
    } catch (const std::string& s) {
        return s;
    }
    return "";
}

} // namespace

// Blanks around a full move are accepted, but a text of blanks alone does not count as empty: it
// gets the short-notation error. The expected texts are compared exactly, so rewording a message
// in the parser breaks this table.
TEST(MovesFromText, DescriptionErrors)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, kStart, 2));
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"Nf3", "Short notation not supported."},
        {"Nxf3", "Short notation not supported."},
        {"xe4", "Improper move description"},
        {"e2-e5", "Illegal move"},
        {"", "Empty string"},
        {"   ", "Short notation not supported."},
        {"e2-e4", ""},
        {" Ng1-f3 ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionError(root.board, c.text), c.error) << c.text;

    perft::TRoot bishop;
    ASSERT_TRUE(perft::SetUp(bishop, "4k3/8/8/8/8/8/8/4K1B1 w - - 0 1", 2));
    // A bishop stands on g1, so the letter N contradicts the board. The text is refused as
    // improper, before the question of legality comes up.
    EXPECT_EQ(DescriptionError(bishop.board, "Ng1-f3"), "Improper move description");

    // With no plies left (Black to move) the make-move test is skipped: d7-d6
    // opens the bishop's diagonal onto the black king.
    perft::TRoot pinned;
    ASSERT_TRUE(perft::SetUp(pinned, "4k3/3p4/8/8/B7/8/8/4K3 b - - 0 1", 2));
    EXPECT_EQ(DescriptionError(pinned.board, "d7-d6"), "Illegal move");
    pinned.board.m_shPliesLeft = 0;
    EXPECT_EQ(DescriptionError(pinned.board, "d7-d6"), "");
}

TEST(MovesFromText, FindingTheMover)
{
    int from = -1;
    perft::TRoot pawn;
    ASSERT_TRUE(perft::SetUp(pawn, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 2));
    EXPECT_EQ(FindError(pawn.board, TYPE_PAWN, "e4", ' ', from), "");
    EXPECT_EQ(from, Sq("e2"));
    perft::TRoot blocked;
    ASSERT_TRUE(perft::SetUp(blocked, "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", 2));
    // The double step needs e3 empty as well as e4. With the knight on e3 the e2 pawn has no way
    // to e4, and no other pawn is there to be found.
    EXPECT_EQ(FindError(blocked.board, TYPE_PAWN, "e4", ' ', from), "Error in FindPosFrom()");

    // d2-d4 beside the black pawns on c4 and e4: either takes en passant on d3.
    perft::TRoot passant;
    ASSERT_TRUE(perft::SetUp(passant, "4k3/8/8/8/2p1p3/8/3P4/4K3 w - - 0 1", 2));
    // After this move Black is to move, so the colourless pawn type below means the black pawns.
    // The file letter then chooses between the two that can take.
    TChessboard* after = MakeMove(passant.board, "d2-d4");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(FindError(*after, TYPE_PAWN, "d3", 'c', from), "");
    EXPECT_EQ(from, Sq("c4"));
    EXPECT_EQ(FindError(*after, TYPE_PAWN, "d3", 'e', from), "");
    EXPECT_EQ(from, Sq("e4"));

    // Both rooks reach d4, one up the d-file and one along the fourth rank. A file letter or a
    // rank digit settles which is meant; with a blank the search refuses to pick one, with the
    // same error as when no man can make the move.
    perft::TRoot rooks;
    ASSERT_TRUE(perft::SetUp(rooks, "4k3/8/8/8/7R/8/8/3RK3 w - - 0 1", 2));
    EXPECT_EQ(FindError(rooks.board, TYPE_ROOK, "d4", 'h', from), "");
    EXPECT_EQ(from, Sq("h4"));
    EXPECT_EQ(FindError(rooks.board, TYPE_ROOK, "d4", '1', from), "");
    EXPECT_EQ(from, Sq("d1"));
    EXPECT_EQ(FindError(rooks.board, TYPE_ROOK, "d4", ' ', from), "Error in FindPosFrom()");
}

// The result is the move in full notation, ready for the readers that refuse short texts. The
// check sign is dropped, although Nf3 gives no check here. Text that is already full yields no
// value, so a caller has to tell the two forms apart. A missing value shows up as "none" in the
// comparisons.
TEST(MovesFromText, ShortNotation)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, kStart, 2));
    EXPECT_EQ(ParseShortMoveText(root.board, "Nf3+").value_or("none"), "Ng1-f3");
    EXPECT_EQ(ParseShortMoveText(root.board, "e4").value_or("none"), "e2-e4");
    EXPECT_FALSE(ParseShortMoveText(root.board, "e2-e4").has_value());
    perft::TRoot promotion;
    ASSERT_TRUE(perft::SetUp(promotion, "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", 2));
    EXPECT_EQ(ParseShortMoveText(promotion.board, "e8Q").value_or("none"), "e7-e8Q");
    perft::TRoot capture;
    ASSERT_TRUE(perft::SetUp(capture, "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 2));
    // Two file letters are enough for a pawn capture: the only pawn on the e-file that can take on
    // the d-file goes from e4 to d5. The full form is written with a dash, as for a quiet move.
    EXPECT_EQ(ParseShortMoveText(capture.board, "ed").value_or("none"), "e4-d5");
}

TEST(MovesFromText, MakeMoveRefusals)
{
    perft::TRoot promotion;
    ASSERT_TRUE(perft::SetUp(promotion, "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", 2));
    // A pawn reaching the last rank must name its new piece; without one the move is refused, not
    // turned into a queen by default.
    EXPECT_EQ(MakeMove(promotion.board, "e7-e8"), nullptr);
    TChessboard* queen = MakeMove(promotion.board, "e7-e8Q");
    ASSERT_NE(queen, nullptr);
    EXPECT_EQ(queen->m_aBoard[Sq("e8")], WHITE_QUEEN);

    perft::TRoot castle;
    ASSERT_TRUE(perft::SetUp(castle, "4k3/8/8/8/8/8/8/4K2R w - - 0 1", 4));
    TChessboard* castled = MakeMove(castle.board, "0-0");
    ASSERT_NE(castled, nullptr);
    EXPECT_EQ(castled->m_aBoard[Sq("f1")], WHITE_ROOK);
    // The king went to f1 and back: no castling any more.
    TChessboard* line = ReplayMoveText(castle.board, "1. Ke1-f1 Ke8-d8 2. Kf1-e1 Kd8-e8");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(MakeMove(*line, "0-0"), nullptr);
}

TEST(MovesFromText, ReplayPlaysExactlyTheNamedHalfMoves)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, kStart, 4));
    int calls = 0;
    // The callback runs once for each half-move played; the move numbers in the text do not count.
    // The tag is -1 for each move of this plain text.
    TChessboard* last = ReplayMoveText(root.board, "1. e2-e4 e7-e5 2. Ng1-f3", [&](DWORD, int tag) {
        EXPECT_EQ(tag, -1);
        ++calls;
    });
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(last->m_shPliesLeft, root.board.m_shPliesLeft - 3);
    // With true the FEN string holds the placement field only, without side to move or castling
    // rights.
    EXPECT_EQ(last->GetFENString(true), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R");
    int depth = 0;
    // Each position points to the one it was played from, and the root has no parent. Three steps
    // back show that the half-moves were linked one after another.
    for (const TChessboard* p = last; p->m_pParent != nullptr; p = p->m_pParent)
        ++depth;
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(ReplayMoveText(root.board, "1. e2-e4 e7-e6x7777777777"), nullptr) << "a token of 15 characters";
    // An illegal move ends the replay with a null pointer. The lines below show the same for a
    // text whose first two half-moves are good: the caller gets the whole line or nothing, never
    // the part that could be played.
    EXPECT_EQ(ReplayMoveText(root.board, "1. e2-e5"), nullptr);
    EXPECT_EQ(ReplayMoveText(root.board, "1. e2-e4 e7-e5 2."), nullptr) << "a trailing move number plays an empty token";
    EXPECT_EQ(ReplayMoveText(root.board, "1. e2-e4 e7-e5 2. "), nullptr);
    // A tab does not end a token: "e2-e4\te7-e5" is one token, the move e2-e4.
    TChessboard* tabbed = ReplayMoveText(root.board, "1. e2-e4\te7-e5");
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(tabbed->m_shPliesLeft, root.board.m_shPliesLeft - 1);
    EXPECT_EQ(tabbed->GetFENString(true), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
}

// The move asked about may be the last move of the position in the child slot
// the test is played on: it is the asked move that is played, not what the
// copy leaves there. White is in check from e8 and Kd1 is legal; the root's
// own last move (a1-a1, as read from FEN) would leave the check standing.
TEST(MovesFromText, LegalMoveAskedFromTheChildSlotItIsPlayedOn)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k3r3/8/8/8/8/8/8/4K3 w - - 0 1", 2));
    root.board.m_LastMove = TMove{};
    TChessboard* child = PrepareChildSlot(root.board);
    TMove kingStep{BYTE(Sq("e1")), BYTE(Sq("d1")), 0, 0};
    // Playing the king step here leaves it as the last move of the child. The next check passes
    // that very field by reference, so the argument lies inside the slot that is about to be
    // overwritten.
    ASSERT_TRUE(perft::Make(*child, kingStep));
    EXPECT_TRUE(IsLegalMove(root.board, child->m_LastMove));
    EXPECT_FALSE(IsLegalMove(root.board, TMove{BYTE(Sq("e1")), BYTE(Sq("e2")), 0, 0})) << "the rook holds the file";
}

TEST(MovesFromText, StoredVariantMoves)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/8/8/P7/Q3K2R w - - 0 1", 2));
    // Squares and text are set independently of each other, so a case can name a piece in the text
    // that does not stand on the square.
    const auto stored = [](const char* from, const char* to, const char* text) {
        TVariantMove m;
        m.m_move = TMove{BYTE(Sq(from)), BYTE(Sq(to)), 0, 0};
        m.m_text = text;
        return m;
    };
    EXPECT_TRUE(IsStoredVariantMoveValid(root.board, stored("h1", "h7", "Rh1-h7")));
    EXPECT_TRUE(IsStoredVariantMoveValid(root.board, stored("a1", "d1", "Ra1-d1"))) << "a queen passes for a rook";
    EXPECT_FALSE(IsStoredVariantMoveValid(root.board, stored("a1", "a5", "Qa1-a5"))) << "a2 blocks the file";
    EXPECT_FALSE(IsStoredVariantMoveValid(root.board, stored("h1", "f2", "Rh1-f2"))) << "no common line";
    EXPECT_TRUE(IsStoredVariantMoveValid(root.board, stored("a2", "a4", "a2-a4")));
    // Castling is asked for as the king's own two-square step, with no separate mark for it in the
    // move. The last check puts the queen's blocked path to the general legality test, which
    // refuses it just as the test for stored moves does.
    EXPECT_TRUE(IsLegalMove(root.board, TMove{BYTE(Sq("e1")), BYTE(Sq("g1")), 0, 0}));
    EXPECT_FALSE(IsLegalMove(root.board, TMove{BYTE(Sq("a1")), BYTE(Sq("a5")), 0, 0}));
}

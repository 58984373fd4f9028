// Moves that leave a line to the enemy king, promotions that bear on a
// square, and the quick move tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/move_list.h"
#include "board/move_marks.h"
#include "board/movegen_partial.h"
#include "platform/invariant_check.h"
#include "support/board_builder.h"

namespace {

using testboard::MakeBoard;

std::string Name(int sq) { return {static_cast<char>('a' + SquareFile(sq)), static_cast<char>('1' + SquareRank(sq))}; }

// Keeps the order in which the generator wrote the moves, so comparing with a list also checks
// that order. A promotion is shown by its type number: "c7c8/12" is a queen, and 8, 4 and 16 are
// rook, bishop and knight.
std::vector<std::string> Texts(const TMove* moves, BYTE n)
{
    std::vector<std::string> out;
    for (BYTE i = 0; i < n; ++i) {
        std::string s = Name(moves[i].from) + Name(moves[i].to);
        if (moves[i].Promotion() != 0)
            s += "/" + std::to_string(moves[i].Promotion());
        out.push_back(s);
    }
    return out;
}

// The squares are not checked against any board, so a test can ask about a move that is not
// possible there.
TMove Move(const char* from, const char* to, BYTE flags = 0)
{
    return TMove{static_cast<BYTE>(Sq(from)), static_cast<BYTE>(Sq(to)), flags, 0};
}

using TGenerator = BYTE (TChessboard::*)(int, int, TMove*) const;

// Takes the generator as a member pointer, so White and Black, pawn and king cases share one
// table. These generators want file and rank apart, so "e4" is passed as 4 and 3.
std::vector<std::string> Generate(const TChessboard& b, TGenerator g, const char* square)
{
    TMove moves[kMaxMovesPerMan] = {};
    return Texts(moves, (b.*g)(SquareFile(Sq(square)), SquareRank(Sq(square)), moves));
}

// A move counts as leaving when its target is off the line through the man and the enemy king.
// Most boards have no slider behind the man, so the lists rest on geometry and not on a check
// being uncovered.
TEST(LeavingLineGenerators, OnlyMovesOffTheLineToTheEnemyKing)
{
    struct Case {
        const char* name;
        TChessboard board;
        TGenerator generator;
        const char* square;
        std::vector<std::string> expected;
    };
    // With the black king on h8, the pawn on d4 may push to d5 or take on c5, but taking on e5
    // stays on the diagonal. Castling is the exception for kings: from e1 to g1 the king stays on
    // its rank, yet the rook lands on f1 and looks towards a1. A knight on c1 closes that line, so
    // the castling move drops out.
    const Case cases[] = {
        {"white pawn on the king's file: captures only",
         MakeBoard({{"a1", WHITE_KING}, {"e4", WHITE_PAWN}, {"d5", BLACK_KNIGHT}, {"f5", BLACK_KNIGHT}, {"e8", BLACK_KING}}),
         &TChessboard::GenerateWhitePawnMovesLeavingLine, "e4", {"e4d5", "e4f5"}},
        {"white pawn on a diagonal: no capture along it",
         MakeBoard({{"a8", WHITE_KING}, {"d4", WHITE_PAWN}, {"c5", BLACK_KNIGHT}, {"e5", BLACK_KNIGHT}, {"h8", BLACK_KING}}),
         &TChessboard::GenerateWhitePawnMovesLeavingLine, "d4", {"d4d5", "d4c5"}},
        {"white pawn promoting off the king's rank",
         MakeBoard({{"a1", WHITE_KING}, {"c7", WHITE_PAWN}, {"h7", BLACK_KING}}),
         &TChessboard::GenerateWhitePawnMovesLeavingLine, "c7", {"c7c8/12", "c7c8/8", "c7c8/4", "c7c8/16"}},
        {"black pawn on the king's file: captures only",
         MakeBoard({{"e1", WHITE_KING}, {"e5", BLACK_PAWN}, {"d4", WHITE_KNIGHT}, {"f4", WHITE_KNIGHT}, {"h8", BLACK_KING}}),
         &TChessboard::GenerateBlackPawnMovesLeavingLine, "e5", {"e5d4", "e5f4"}},
        {"black pawn double step off the king's rank",
         MakeBoard({{"a7", WHITE_KING}, {"d7", BLACK_PAWN}, {"h1", BLACK_KING}}),
         &TChessboard::GenerateBlackPawnMovesLeavingLine, "d7", {"d7d6", "d7d5"}},
        {"white king on the black king's file",
         MakeBoard({{"e4", WHITE_KING}, {"e8", BLACK_KING}}),
         &TChessboard::GenerateWhiteKingMovesLeavingLine, "e4", {"e4d3", "e4f3", "e4d5", "e4f5", "e4d4", "e4f4"}},
        {"white king on the black king's rank never steps onto its file",
         MakeBoard({{"e4", WHITE_KING}, {"a4", BLACK_KING}}),
         &TChessboard::GenerateWhiteKingMovesLeavingLine, "e4", {"e4e3", "e4d3", "e4f3", "e4e5", "e4d5", "e4f5"}},
        {"white king on a diagonal",
         MakeBoard({{"d4", WHITE_KING}, {"h8", BLACK_KING}}),
         &TChessboard::GenerateWhiteKingMovesLeavingLine, "d4", {"d4d3", "d4e3", "d4d5", "d4c5", "d4c4", "d4e4"}},
        {"castling opens the first rank to the black king",
         MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"a1", BLACK_KING}}),
         &TChessboard::GenerateWhiteKingMovesLeavingLine, "e1", {"e1e2", "e1d2", "e1f2", "e1g1"}},
        {"no castling with a man between the kings",
         MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"c1", WHITE_KNIGHT}, {"a1", BLACK_KING}}),
         &TChessboard::GenerateWhiteKingMovesLeavingLine, "e1", {"e1e2", "e1d2", "e1f2"}},
        {"black castling opens the eighth rank",
         MakeBoard({{"a8", WHITE_KING}, {"e8", BLACK_KING}, {"h8", BLACK_ROOK}}),
         &TChessboard::GenerateBlackKingMovesLeavingLine, "e8", {"e8e7", "e8d7", "e8f7", "e8g8"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Generate(c.board, c.generator, c.square), c.expected) << c.name;
}

TEST(LeavingLineGenerators, WhitePawnInDoubleCheckHasNoMove)
{
    TChessboard b = MakeBoard({{"e1", WHITE_KING}, {"d2", WHITE_PAWN}, {"e8", BLACK_ROOK}, {"f3", BLACK_KNIGHT}, {"a8", BLACK_KING}});
    // This fills in the checker field that the next line reads. The rook on e8 and the knight on
    // f3 both attack e1.
    ASSERT_TRUE(b.SetCheckersAndEdgeDistance());
    ASSERT_EQ(b.m_chWhiteKingChecker, DOUBLE_CHECK);
    // No pawn move can answer two checks at once. The pawn on d2 shares no line with the black
    // king on a8, so the empty list comes from the double check.
    EXPECT_TRUE(Generate(b, &TChessboard::GenerateWhitePawnMovesLeavingLine, "d2").empty());
}

TEST(PerManGenerators, FixedOrdersOfRookBishopAndPawn)
{
    // Neither king stands on a line of the rook. It goes up the file first and then along the
    // rank, each time from the nearest square outwards, which gives 7 + 7 moves.
    const TChessboard rook = MakeBoard({{"h3", WHITE_KING}, {"a1", WHITE_ROOK}, {"f5", BLACK_KING}});
    TMove moves[kMaxMovesPerMan] = {};
    EXPECT_EQ(Texts(moves, rook.GenerateWhiteRookMoves(Sq("a1"), moves)),
              (std::vector<std::string>{"a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8", "a1b1", "a1c1", "a1d1",
                                        "a1e1", "a1f1", "a1g1", "a1h1"}));
    // From the corner only one diagonal is open, so the list is its seven squares, nearest first.
    const TChessboard bishop = MakeBoard({{"a8", WHITE_KING}, {"a1", WHITE_BISHOP}, {"h1", BLACK_KING}});
    EXPECT_EQ(Texts(moves, bishop.GenerateWhiteBishopMoves(Sq("a1"), moves)),
              (std::vector<std::string>{"a1b2", "a1c3", "a1d4", "a1e5", "a1f6", "a1g7", "a1h8"}));
    // The knight on c3 stops the pawn on c2, which has nothing to take on b3 or d3. The pawn on c7
    // has three targets with four promotions each, twelve records in all: the push first, then the
    // captures on b8 and d8.
    TChessboard pawns = MakeBoard({{"h1", WHITE_KING}, {"c2", WHITE_PAWN}, {"c3", BLACK_KNIGHT}, {"c7", WHITE_PAWN},
                                   {"b8", BLACK_ROOK}, {"d8", BLACK_BISHOP}, {"h5", BLACK_KING}});
    ASSERT_TRUE(pawns.SetCheckersAndEdgeDistance());
    // Pawn generators take file and rank, so 2, 1 is c2, while the rook and bishop calls above
    // take a square number.
    EXPECT_EQ(pawns.GenerateWhitePawnMoves(2, 1, moves), 0); // blocked: no double step either
    EXPECT_EQ(Texts(moves, pawns.GenerateWhitePawnMoves(2, 6, moves)),
              (std::vector<std::string>{"c7c8/12", "c7c8/8", "c7c8/4", "c7c8/16", "c7b8/12", "c7b8/8", "c7b8/4",
                                        "c7b8/16", "c7d8/12", "c7d8/8", "c7d8/4", "c7d8/16"}));
}

TEST(PerManGenerators, PawnPinnedOnADiagonalCannotBlockByPushing)
{
    // The rook on a3 checks along the third rank; d2-d3 would block it.
    TChessboard free = MakeBoard({{"e3", WHITE_KING}, {"d2", WHITE_PAWN}, {"a3", BLACK_ROOK}, {"h8", BLACK_KING}});
    ASSERT_TRUE(free.SetCheckersAndEdgeDistance());
    TMove moves[kMaxMovesPerMan] = {};
    // d3 is the only square between rook and king that the pawn can reach, since c3 has no man to
    // take.
    EXPECT_EQ(Texts(moves, free.GenerateWhitePawnMovesInCheck(3, 1, moves)), std::vector<std::string>{"d2d3"});
    // The added bishop on c1 pins the pawn against e3. Pushing to d3 would stop the rook but open
    // the diagonal, so the king would still be in check.
    TChessboard pinned = MakeBoard({{"e3", WHITE_KING}, {"d2", WHITE_PAWN}, {"a3", BLACK_ROOK}, {"c1", BLACK_BISHOP}, {"h8", BLACK_KING}});
    ASSERT_TRUE(pinned.SetCheckersAndEdgeDistance());
    EXPECT_EQ(pinned.GenerateWhitePawnMovesInCheck(3, 1, moves), 0);
}

TEST(PromotionsAttackingSquare, KnightJumpOrClearLineWithThePawnGone)
{
    // On the way from a8 to a1 the pawn's own square a7 must count as empty, because the pawn has
    // left it by the time the new piece stands on a8.
    const TChessboard b = MakeBoard({{"h1", WHITE_KING}, {"a7", WHITE_PAWN}, {"h3", BLACK_KING}});
    // The first name is the promotion square and the second is the square to bear on; the pawn is
    // always the one on a7. From a8, a1 lies on a file (queen and rook), d5 on a diagonal (queen
    // and bishop), and c4 on neither and not a knight's jump away.
    auto promote = [&](const char* q, const char* t) {
        TMove moves[kMaxMovesPerMan] = {};
        const int qs = Sq(q), ts = Sq(t);
        return Texts(moves, b.GeneratePromotionsAttackingSquare(0, 6, SquareFile(qs), SquareRank(qs), SquareFile(ts),
                                                                SquareRank(ts), moves));
    };
    EXPECT_EQ(promote("a8", "a1"), (std::vector<std::string>{"a7a8/12", "a7a8/8"}));
    EXPECT_EQ(promote("a8", "d5"), (std::vector<std::string>{"a7a8/12", "a7a8/4"}));
    // b8 is empty on this board, yet the knight promotion there is returned, so whether the pawn
    // can reach the promotion square is left to the caller.
    EXPECT_EQ(promote("b8", "c6"), std::vector<std::string>{"a7b8/16"});
    EXPECT_TRUE(promote("a8", "c4").empty());
    // A man on a4 cuts the file between a8 and a1, so neither queen nor rook is listed.
    const TChessboard blocked = MakeBoard({{"h1", WHITE_KING}, {"a7", WHITE_PAWN}, {"a4", BLACK_KNIGHT}, {"h3", BLACK_KING}});
    TMove moves[kMaxMovesPerMan] = {};
    EXPECT_EQ(blocked.GeneratePromotionsAttackingSquare(0, 6, 0, 7, 0, 0, moves), 0);
}

TEST(WhiteMoveLegalFast, PinsAndKingStepsDecided_CastlingAndEnPassantLeftToCaller)
{
    const TChessboard b = MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"e2", WHITE_KNIGHT}, {"d2", WHITE_BISHOP},
                                     {"e8", BLACK_ROOK}, {"a5", BLACK_QUEEN}, {"g3", BLACK_PAWN}, {"h8", BLACK_KING}});
    // The answer has three values: 1 legal, 0 illegal and 255 not decided. A caller must look for
    // 255 first, because used as a plain yes or no it would pass for legal.
    EXPECT_EQ(b.IsWhiteMoveLegalFast(Move("e1", "g1")), 255);
    EXPECT_EQ(b.IsWhiteMoveLegalFast(Move("e2", "c3")), 0); // knight pinned on the e-file
    // A pinned man may still move along its pin. The queen on a5 looks through b4, c3 and d2 to
    // e1, so c3 keeps the line shut while e3 opens it.
    EXPECT_EQ(b.IsWhiteMoveLegalFast(Move("d2", "c3")), 1); // bishop stays on the queen's diagonal
    EXPECT_EQ(b.IsWhiteMoveLegalFast(Move("d2", "e3")), 0); // bishop leaves it
    EXPECT_EQ(b.IsWhiteMoveLegalFast(Move("e1", "d1")), 1);
    EXPECT_EQ(b.IsWhiteMoveLegalFast(Move("e1", "f2")), 0); // the g3 pawn guards f2
    // d6 is empty and the pawn changes file, so this is en passant. Two men leave the fifth rank
    // at once, which a pin test of the moving pawn alone cannot settle.
    const TChessboard ep = MakeBoard({{"a1", WHITE_KING}, {"e5", WHITE_PAWN}, {"d5", BLACK_PAWN}, {"h8", BLACK_KING}});
    EXPECT_EQ(ep.IsWhiteMoveLegalFast(Move("e5", "d6")), 255);
}

TEST(MoveTests, AlongDirectionAndMarkedCount)
{
    // The direction stands for a whole line, so its sign does not matter: e2 to e4 fits both 0, 1
    // and 0, -1. From c1 to h6 the step is 5, 5, which fits 1, 1 and -1, -1 but not 1, -1.
    EXPECT_EQ(IsMoveAlongDirection(Move("e2", "e4"), 0, 1), 1);
    EXPECT_EQ(IsMoveAlongDirection(Move("e2", "e4"), 0, -1), 1);
    EXPECT_EQ(IsMoveAlongDirection(Move("e2", "e4"), 1, 1), 0);
    EXPECT_EQ(IsMoveAlongDirection(Move("c1", "h6"), 1, 1), 1);
    EXPECT_EQ(IsMoveAlongDirection(Move("c1", "h6"), -1, -1), 1);
    EXPECT_EQ(IsMoveAlongDirection(Move("c1", "h6"), 1, -1), 0);
    EXPECT_EQ(IsMoveAlongDirection(Move("g1", "f3"), -1, 2), 0); // knight jumps never
    constexpr BYTE kForcing = kMoveMarkedForcing;
    // A record counts when it has the forcing mark and a key other than 0. The second fails on its
    // key and the third on its mark; the fourth counts although its key is negative and a
    // promotion type shares its flags.
    const TMove moves[] = {{0, 8, kForcing, 5},
                           {1, 9, kForcing, 0},
                           {2, 10, 0, 7},
                           {3, 11, static_cast<BYTE>(kForcing | TYPE_QUEEN), -3},
                           {4, 12, kForcing, 1}};
    EXPECT_EQ(CountMarkedMoves(5, moves), 3);
    // The count covers only the given number of records, and among the first three only the first
    // one qualifies.
    EXPECT_EQ(CountMarkedMoves(3, moves), 1);
}

TEST(CanBlackTakeMovedWhiteMan, AttackersKingAndUncoveredChecks)
{
    struct Case {
        const char* name;
        TChessboard board;
        TMove move;
        BYTE expected;
    };
    // The board still has the man on its old square, so the test must think of that square as
    // empty: from a8 the rook reaches a1 only because a2 is vacated. In the check case the knight
    // leaves d3 and opens the bishop's line from b1 to h7, and the pawn taking on b4 would not
    // answer that check.
    const Case cases[] = {
        {"square attacked by a knight", MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_ROOK}, {"c6", BLACK_KNIGHT}, {"h8", BLACK_KING}}),
         Move("d1", "d4"), 1},
        {"nobody reaches the square", MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_ROOK}, {"h8", BLACK_KING}}), Move("d1", "d4"), 0},
        {"the moving man was in the attacker's way",
         MakeBoard({{"h1", WHITE_KING}, {"a2", WHITE_ROOK}, {"a8", BLACK_ROOK}, {"h8", BLACK_KING}}), Move("a2", "a1"), 1},
        {"black king next to an undefended square", MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_ROOK}, {"e6", BLACK_KING}}),
         Move("d1", "d5"), 1},
        {"black king next to a defended square",
         MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_ROOK}, {"a5", WHITE_ROOK}, {"e6", BLACK_KING}}), Move("d1", "d5"), 0},
        {"the move uncovers a check",
         MakeBoard({{"a1", WHITE_KING}, {"b1", WHITE_BISHOP}, {"d3", WHITE_KNIGHT}, {"a5", BLACK_PAWN}, {"h7", BLACK_KING}}),
         Move("d3", "b4"), 0},
        {"no slider behind: no check uncovered",
         MakeBoard({{"a1", WHITE_KING}, {"d3", WHITE_KNIGHT}, {"a5", BLACK_PAWN}, {"h7", BLACK_KING}}), Move("d3", "b4"), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.board.CanBlackTakeMovedWhiteMan(c.move), c.expected) << c.name;
}

TEST(DoesWhitePawnMoveDiscoverCheck, EnPassantOpensARankOrADiagonal)
{
    // Both pawns stand between the rook on a5 and the king on h5. Either one alone would keep the
    // rank shut, so the capture has to be judged with both gone.
    const TChessboard rank =
        MakeBoard({{"c2", WHITE_KING}, {"a5", WHITE_ROOK}, {"e5", WHITE_PAWN}, {"d5", BLACK_PAWN}, {"h5", BLACK_KING}});
    EXPECT_TRUE(rank.DoesWhitePawnMoveDiscoverCheck(Move("e5", "d6")));
    // Here the line is opened by the pawn that is taken: d5 lies between b3 and g8, while the
    // capturing pawn on e5 is not on that diagonal at all.
    const TChessboard diagonal =
        MakeBoard({{"a1", WHITE_KING}, {"b3", WHITE_BISHOP}, {"e5", WHITE_PAWN}, {"d5", BLACK_PAWN}, {"g8", BLACK_KING}});
    EXPECT_TRUE(diagonal.DoesWhitePawnMoveDiscoverCheck(Move("e5", "d6")));
    const TChessboard none = MakeBoard({{"a1", WHITE_KING}, {"e5", WHITE_PAWN}, {"d5", BLACK_PAWN}, {"g8", BLACK_KING}});
    EXPECT_FALSE(none.DoesWhitePawnMoveDiscoverCheck(Move("e5", "d6")));
}

// A list's count byte holds at most kMaxMoves - 1 records: the append that
// would wrap it to 0 is a fault, and the checked builds stop on it.
TEST(MoveList, AnAppendPastTheCountByteIsAFault)
{
    TMove buffer[kMaxMoves];
    // Starts one short of the limit, so the first append is the last one allowed. The buffer still
    // has a slot for one more record; it is the count byte that has no room left.
    BYTE n = kMaxMoves - 2;
    EmitMove(buffer, n, 8, 16);
    EXPECT_EQ(n, kMaxMoves - 1);
    EXPECT_EQ(buffer[kMaxMoves - 2].to, 16);
    // Without the checks EmitMove would not stop, and the death test below would fail for that
    // reason alone.
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    // In this style the child process runs the test again from its start instead of carrying on
    // from a fork, so the first append is repeated there before the fatal one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(EmitMove(buffer, n, 8, 16), "invariant broken");
}

} // namespace

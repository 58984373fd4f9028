// What a black reply leaves to White and what it covers: the rating of the
// figures that stood en prise, the men exposed on lines through the squares
// the reply emptied, and cover with one square read as empty. Positions
// after a black reply, answers worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "board/attack_lists.h"
#include "board/special_heuristics.h"
#include "engine/ordering/reply_predicates/en_prise_ratings.h"
#include "board/square_geometry.h"
#include "support/fen_position.h"
#include "support/position_walk.h"
#include "support/reply_section_bench.h"
#include "support/squares.h"

namespace {

using replybench::TReplyBench;

// A man listed as en prise before the black reply. The rating test unpacks each entry into two
// parallel arrays, one of squares and one of flags, where the same index means the same man.
struct TEntry {
    const char* square;
    // Set to 1 in the cases only for the queen on d5, which the pawn on e4 attacks before the
    // reply; it is 0 for the men listed in the other cases.
    BYTE flag;
};

// The listed squares are those from before the reply, so a figure that moves away leaves an empty
// square behind and counts 0. In the expected ratings a figure left to White adds and a figure the
// reply covers subtracts.
struct TRatingCase {
    const char* fen; // Black to move
    const char* reply;
    std::vector<TEntry> listed;
    bool bPromotingPawn;
    int expected;
    const char* why;
};

TEST(EnPriseRatings, FiguresThatStoodEnPrise)
{
    // The sums go man by man: after c7e6 the knight covers the rook on d4 (-3) while the knight on
    // b5 stays loose (+2), which gives -1. The twins change one detail: with the e4 pawn taken,
    // the queen on d5 rates 5 against a rook on d1 but 0 against a queen there, and 4 if the pawn
    // survives. In the last three White is in check from h1, so only a loose man beside the king
    // on a1 counts.
    const TRatingCase cases[] = {
        {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", "c7e6", {}, false, 0, "nothing listed"},
        {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", "c7e6", {{"d4", 0}}, false, -3, "the rook covered"},
        {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", "c7a6", {{"d4", 0}}, false, 3, "the rook left uncovered"},
        {"6k1/2n5/8/1n6/3r3R/8/7P/K7 b - - 0 1", "c7e6", {{"d4", 0}, {"b5", 0}}, false, -1,
         "the rook covered, the knight left: 2 - 3"},
        {"6k1/2n5/8/8/3r3R/8/7P/K7 b - - 0 1", "d4d7", {{"d4", 0}}, false, 0, "the listed figure moved away"},
        {"6k1/8/8/8/3b4/8/7P/1K2B3 b - - 0 1", "g8g7", {{"d4", 0}}, false, 3, "a bishop counts 3 without queens and rooks"},
        {"6k1/8/8/8/3b4/8/7P/1K2B3 b - - 0 1", "g8g7", {{"d4", 0}}, true, 2, "not with a promoting pawn"},
        {"6k1/8/5n2/3q4/4P3/8/8/K2R4 b - - 0 1", "f6e4", {{"d5", 1}}, false, 5,
         "the queen safe from the pawn, still attacked by a rook"},
        {"6k1/8/5n2/3q4/4P3/8/8/K2Q4 b - - 0 1", "f6e4", {{"d5", 1}}, false, 0, "attacked only by the queen"},
        {"6k1/8/5n2/3q4/4P3/8/8/K2Q4 b - - 0 1", "g8g7", {{"d5", 1}}, false, 4, "the pawn still takes the queen"},
        {"6kr/8/8/8/8/4R3/1n6/K7 b - - 0 1", "h8h1", {{"b2", 0}}, false, 2, "in check: the knight next to the king"},
        {"6kr/8/8/4b3/8/4R3/1n6/K7 b - - 0 1", "h8h1", {{"b2", 0}}, false, 0, "in check: the knight covered"},
        {"6kr/8/8/8/8/2n1R3/8/K7 b - - 0 1", "h8h1", {{"c3", 0}}, false, 0, "in check: the knight not next to the king"},
    };
    for (const TRatingCase& c : cases) {
        TReplyBench bench(c.fen, 40);
        ASSERT_NE(bench.position, nullptr) << c.fen;
        TChessboard* reply = matesearch::Play(*bench.position, c.reply);
        ASSERT_NE(reply, nullptr) << c.fen << " " << c.reply;
        // Room for 16 entries; a case that lists more would write past both arrays.
        BYTE squares[16] = {}, flags[16] = {};
        for (size_t i = 0; i < c.listed.size(); ++i) {
            squares[i] = static_cast<BYTE>(Sq(c.listed[i].square));
            flags[i] = c.listed[i].flag;
        }
        // Copied after the reply is played and before the rating runs, so the comparison below
        // shows that rating a position leaves its record unchanged.
        const TChessboard before = *reply;
        EXPECT_EQ(RateEnPriseFiguresAfterReply(*reply, static_cast<int>(c.listed.size()), squares, flags, c.bPromotingPawn),
                  c.expected)
            << c.why << ": " << c.fen << " " << c.reply;
        EXPECT_TRUE(positionwalk::SameRecord(before, *reply)) << c.fen;
    }
}

using TWon = std::set<std::pair<int, int>>; // (black man, white line piece)

// Folds the two parallel output arrays into a set of pairs, so the cases don't depend on the order
// in which the lines are found. A pair reported twice would look the same as one reported once.
TWon Opened(TChessboard& reply)
{
    BYTE men[kMaxOpenedLineEntries] = {}, pieces[kMaxOpenedLineEntries] = {};
    const int n = ListWhiteLinesOpenedByLastMove(reply, men, pieces);
    TWon won;
    for (int i = 0; i < n; ++i)
        won.insert({men[i], pieces[i]});
    return won;
}

struct TLineCase {
    const char* fen;
    DWORD heuristics;
    const char* whiteMove; // played first when set (the FEN then has White to move)
    const char* reply;
    TWon expected;
    const char* why;
};

TEST(EnPriseRatings, MenExposedOnOpenedLines)
{
    // In the first case b4b3 empties b4, the rook on a4 sees through to d4, and the knight there
    // has no cover because the king on f6 is two steps away; with the king on e5 it is one step
    // away and nothing is won. The queen on d4 is listed although the pawn on e5 covers it, since
    // a rook is cheaper. En passant empties two squares, b4 and c4, and it is c4, neither end of
    // the move, that opens a2-d5.
    const TLineCase cases[] = {
        {"8/8/5k2/8/Rp1n4/8/8/K7 b - - 0 1", 0, nullptr, "b4b3", {{Sq("d4"), Sq("a4")}}, "a loose knight behind"},
        {"8/8/8/4k3/Rp1n4/8/8/K7 b - - 0 1", 0, nullptr, "b4b3", {}, "the black king next to the knight"},
        {"8/8/5k2/4p3/Rp1q4/8/8/1K6 b - - 0 1", 0, nullptr, "b4b3", {{Sq("d4"), Sq("a4")}}, "a queen, covered or not"},
        {"8/8/5k2/8/Rp1p4/8/8/K7 b - - 0 1", 0, nullptr, "b4b3", {}, "a black pawn stops the line"},
        {"6k1/8/8/8/2r5/1p6/B7/7K b - - 0 1", 0, nullptr, "b3b2", {{Sq("c4"), Sq("a2")}}, "a rook exposed to a bishop"},
        {"6k1/8/8/8/2r5/1p6/B7/7K b - - 0 1", SH_SWEEPINGWHITEROOK, nullptr, "b3b2", {}, "only rooks sweep"},
        {"8/2r5/5b1k/2n5/8/2R5/8/K7 b - - 0 1", 0, nullptr, "c5d3", {},
         "the rook on c3 is pinned on a1-f6 and cannot take on c7"},
        {"8/2r5/5b1k/2n5/8/2R5/8/K7 b - - 0 1", SH_SWEEPINGWHITEROOK, nullptr, "c5d3", {},
         "a sweeping rook pinned on a1-f6 cannot take on c7 either"},
        {"8/2r5/7k/2n5/8/2R5/8/K7 b - - 0 1", SH_SWEEPINGWHITEROOK, nullptr, "c5d3", {{Sq("c7"), Sq("c3")}},
         "the same rook unpinned wins the loose rook"},
        {"6k1/8/8/3n4/1p6/8/B1P5/7K w - - 0 1", 0, "c2c4", "b4c3", {{Sq("d5"), Sq("a2")}},
         "en passant: the line through the taken pawn's square"},
        {"6k1/8/8/3n4/8/1p6/B7/7K b - - 0 1", 0, nullptr, "b3b2", {{Sq("d5"), Sq("a2")}},
         "a knight worth the bishop, loose"},
        {"6k1/8/4p3/3n4/8/1p6/B7/7K b - - 0 1", 0, nullptr, "b3b2", {}, "a knight worth the bishop, covered"},
        {"7k/7n/8/8/r7/8/8/R6K b - - 0 1", 0, nullptr, "a4a2", {{Sq("a2"), Sq("a1")}},
         "the rook that left a4 stops on the a1 rook's line, loose: the man met before the square"},
    };
    for (const TLineCase& c : cases) {
        const int plies = 40;
        TReplyBench bench(c.fen, plies, 0, c.heuristics, c.whiteMove);
        ASSERT_NE(bench.position, nullptr) << c.fen;
        TChessboard* reply = matesearch::Play(*bench.position, c.reply);
        ASSERT_NE(reply, nullptr) << c.fen << " " << c.reply;
        EXPECT_EQ(Opened(*reply), c.expected) << c.why << ": " << c.fen << " " << c.reply;
    }
}

TEST(EnPriseRatings, NothingThroughAnOccupiedSquare)
{
    TReplyBench bench("8/8/5k2/8/Rp1n4/8/8/K7 b - - 0 1", 40);
    TChessboard* reply = matesearch::Play(*bench.position, "b4b3");
    ASSERT_NE(reply, nullptr);
    BYTE men[8], pieces[8];
    // The pawn now stands on b3, so no line runs through it; b4, which it left, is empty and gives
    // the one pair of the rook on a4 and the knight on d4.
    EXPECT_EQ(ListBlackMenWonThroughSquare(*reply, Sq("b3"), men, pieces), 0);
    EXPECT_EQ(ListBlackMenWonThroughSquare(*reply, Sq("b4"), men, pieces), 1);
}

TEST(EnPriseRatings, CoverWithASquareEmptied)
{
    TFenPosition position("r2N4/8/8/8/8/8/8/1K4k1 w - - 0 1");
    BYTE out[kMaxAttackListEntries];
    const int e8 = Sq("e8");
    // The baseline: the knight on d8 blocks the rook on a8 from e8, so the non-zero answer below
    // can come only from reading d8 as empty.
    EXPECT_EQ(position->FindBlackAttackerMarkPinned(SquareFile(e8), SquareRank(e8), out), 0);
    EXPECT_NE(FindBlackAttackerWithSquareEmptied(*position, SquareFile(e8), SquareRank(e8), out, Sq("d8")), 0);
    // The knight must still stand on d8 afterwards, as the square is to be empty for the question
    // only.
    EXPECT_EQ(position->m_aBoard[Sq("d8")], WHITE_KNIGHT);
}

} // namespace

namespace {

// The opened lines found the other way round: every white queen, rook and
// bishop on the board on a line with the emptied square (and that may leave
// for it as far as a pin goes), and its target on that line: with the piece
// lists valid the first man from the piece towards the square and beyond (a
// man between them included); without them the piece must see the square over
// empty squares, and the target is the first man behind the square.
TWon WonThroughSquareFromEachPiece(const TChessboard& b, int v)
{
    TWon won;
    if (b.m_aBoard[v] != PIECE_EMPTY)
        return won;
    const bool bRooksOnly = (b.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    for (int a = 0; a < 64; ++a) {
        const BYTE man = b.m_aBoard[a];
        if (!IsWhitePiece(man))
            continue;
        const BYTE type = PieceType(man);
        // With the sweeping-rook heuristic a queen drops out even on files and ranks, and the
        // diagonals drop out altogether.
        const bool bStraight = AreOnFileOrRank(a, v) && (type == TYPE_ROOK || (type == TYPE_QUEEN && !bRooksOnly));
        const bool bDiagonal = AreOnDiagonal(a, v) && !bRooksOnly && (type == TYPE_BISHOP || type == TYPE_QUEEN);
        const bool bFromThePiece = b.m_bPieceSquaresValid != 0;
        // The clear path is asked for only when the search starts at the square. When it starts at
        // the piece, a man in between is itself the target, as with the rook on a2 before the rook
        // on a1 after a4a2.
        if ((!bStraight && !bDiagonal) || (!bFromThePiece && !IsPathClear(b.m_aBoard, a, v)))
            continue;
        const int k = b.WhiteKingSquare();
        // A pinned piece is skipped only if going to v takes it off its king's line. With the king
        // on a1 and a bishop on f6, the rook on c3 cannot leave for c5, but a piece sliding along
        // its own pin line stays in.
        if (AreAligned(k, a) && IsPathClear(b.m_aBoard, k, a) && LineStep(k, v) != LineStep(k, a) &&
            b.IsPinnedToWhiteKing(SquareFile(a), SquareRank(a)))
            continue;
        const int step = LineStep(a, v);
        const int start = bFromThePiece ? a : v;
        int t = -1;
        // File and rank advance together with the index because the index alone does not show the
        // edge of the board. The loop has no condition of its own: it ends at the edge or at the
        // first man.
        for (int s = start, f = SquareFile(start), r = SquareRank(start);;) {
            f += Sign(SquareFile(v) - SquareFile(a));
            r += Sign(SquareRank(v) - SquareRank(a));
            if (!OnBoard(f, r))
                break;
            s += step;
            if (b.m_aBoard[s] != PIECE_EMPTY) {
                t = s;
                break;
            }
        }
        // A negative t means the line ran off the board, so it has to be tested before t indexes
        // the board. A white man or a black pawn stops the line and wins nothing.
        if (t < 0 || !IsBlackPiece(b.m_aBoard[t]) || PieceType(b.m_aBoard[t]) == TYPE_PAWN)
            continue;
        BYTE cover[kMaxAttackListEntries];
        // Strictly cheaper: an even trade, such as rook for rook or bishop for knight, counts only
        // when the target is loose.
        const bool bCheaper = PieceValue(man) < PieceValue(b.m_aBoard[t]);
        // The king is left out of the attacker search and counted by distance instead: standing
        // next to the target is enough to cover it.
        const bool bLoose = !b.FindUnpinnedBlackAttackerExceptKing(SquareFile(t), SquareRank(t), cover) &&
                            KingDistance(b.BlackKingSquare(), t) != 1;
        if (bCheaper || bLoose)
            won.insert({t, a});
    }
    return won;
}

TEST(EnPriseRatings, OpenedLinesAgreeWithAPieceByPieceSearchOnRandomGames)
{
    int checked = 0;
    for (const DWORD heuristics : {DWORD{0}, DWORD{SH_SWEEPINGWHITEROOK}}) {
        positionwalk::Walk(100000, 47, [&](TChessboard& b) {
            // Keeps only positions reached by a real black move; a null move has no square that
            // was emptied.
            if (!b.IsWhiteToMove() || b.m_pParent == nullptr || b.m_LastMove.IsNull())
                return;
            const DWORD saved = b.m_dwSpecialHeuristics;
            // The heuristics are set on the walk's own board, so the copy for comparison is taken
            // after this line and the saved value is put back before the walk goes on.
            b.m_dwSpecialHeuristics = heuristics;
            const TChessboard before = b;
            BYTE men[8], pieces[8];
            const int v = b.m_LastMove.from;
            const int n = ListBlackMenWonThroughSquare(b, v, men, pieces);
            TWon found;
            for (int i = 0; i < n; ++i)
                found.insert({men[i], pieces[i]});
            EXPECT_EQ(found, WonThroughSquareFromEachPiece(b, v)) << b.GetFENString(true);
            EXPECT_TRUE(positionwalk::SameRecord(before, b));
            b.m_dwSpecialHeuristics = saved;
            checked += found.empty() ? 0 : 1;
        });
    }
    // Two empty sets also agree, so more than 20 positions with something won are required for the
    // comparison to mean anything.
    EXPECT_GT(checked, 20) << checked;
}

} // namespace

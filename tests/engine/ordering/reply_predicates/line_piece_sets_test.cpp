// The line and mobility questions of Black's reply ordering answered from
// square sets give what the square-by-square walks give: the walks are kept
// here as the reference and both are asked on the positions of random games
// from the fixtures and on random boards, for every square.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "board/square_geometry.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/ordering/reply_predicates/board_square_sets.h"
#include "engine/ordering/reply_predicates/line_piece_predicates.h"
#include "support/board_builder.h"
#include "support/position_walk.h"

namespace {

// One step along a line, in files and ranks. Walking with the two apart lets OnBoard stop at the
// edge, where a single square number would run on into the next rank.
struct TStep {
    int df, dr;
};
constexpr TStep kBishopSteps[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr TStep kRookSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The man on the starting square is neither read nor counted, so the walk can be asked from any
// square, empty ones included. A line ends at its first man, which adds one if it is white.
int WalkMobility(const TChessboard& board, int square, const TStep (&steps)[4])
{
    int count = 0;
    for (const TStep& step : steps)
        for (int f = SquareFile(square) + step.df, r = SquareRank(square) + step.dr; OnBoard(f, r);
             f += step.df, r += step.dr) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man == PIECE_EMPTY) {
                ++count;
                continue;
            }
            if (IsWhitePiece(man))
                ++count;
            break;
        }
    return count;
}

// Marks the squares of one walk that lie on the target or next to it. The walks of one slider
// share the set, so a square met twice is still counted once.
void NoteWalk(const TChessboard& board, int slider, int target, int df, int dr, std::uint64_t& noted)
{
    for (int f = SquareFile(slider) + df, r = SquareRank(slider) + dr; OnBoard(f, r); f += df, r += dr) {
        const int s = MakeSquare(f, r);
        // Noting comes before the stop, so the square of the man that ends the walk counts too,
        // whatever its colour.
        if (KingDistance(s, target) <= 1)
            noted |= std::uint64_t{1} << s;
        // A step of 0 and 0 would stay on the slider's square for ever. It ends after one round,
        // having noted that square if it is near the target.
        if (board.m_aBoard[s] != PIECE_EMPTY || (df == 0 && dr == 0))
            return;
    }
}

// Keeps a diagonal step diagonal when slider and target share a file or rank. From d1 towards e1
// the rank sign is 0, so the file sign 1 takes its place and the walk goes to e2.
int OrFallback(int step, int fallback) { return step != 0 ? step : fallback; }

int WalkSliderSquares(const TChessboard& board, int target, int slider)
{
    const BYTE man = board.m_aBoard[slider];
    const int pf = SquareFile(slider), pr = SquareRank(slider);
    const int af = SquareFile(target), ar = SquareRank(target);
    std::uint64_t noted = 0;
    // Rook and bishop are separate bits of the type and a queen passes both tests, so all four
    // walks are open to her.
    if (PieceType(man) & TYPE_ROOK) {
        // A file more than one away from the target's holds no square next to it, so the walk
        // would note nothing. The rank test below works the same way.
        if (std::abs(pf - af) <= 1)
            NoteWalk(board, slider, target, 0, Sign(ar - pr), noted);
        if (std::abs(pr - ar) <= 1)
            NoteWalk(board, slider, target, Sign(af - pf), 0, noted);
    }
    if (PieceType(man) & TYPE_BISHOP) {
        // File minus rank is constant on a rising diagonal and differs by at most 2 between
        // neighbouring squares. A bishop on a1 (0) and the target c1 (2) just pass: the walk notes
        // b2, which touches c1.
        if (std::abs((pf - pr) - (af - ar)) <= 2)
            NoteWalk(board, slider, target, OrFallback(Sign(af - pf), Sign(ar - pr)),
                     OrFallback(Sign(ar - pr), Sign(af - pf)), noted);
        // The falling diagonals keep file plus rank constant. File and rank must move in opposite
        // directions here, so the fallback signs are turned round.
        if (std::abs((pf + pr) - (af + ar)) <= 2)
            NoteWalk(board, slider, target, OrFallback(Sign(af - pf), Sign(pr - ar)),
                     OrFallback(Sign(ar - pr), Sign(pf - af)), noted);
    }
    int count = 0;
    // Each round clears the lowest set bit, so the rounds count the noted squares.
    for (; noted != 0; noted &= noted - 1)
        ++count;
    return count;
}

bool WalkHitsLooseMinor(const TChessboard& board, int square)
{
    for (const TStep& step : kRookSteps)
        for (int f = SquareFile(square) + step.df, r = SquareRank(square) + step.dr; OnBoard(f, r);
             f += step.df, r += step.dr) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man == PIECE_EMPTY)
                continue;
            // Loose means that White does not attack the square. A defended minor or any other man
            // ends this line, and the search goes on with the next one.
            if ((man == WHITE_BISHOP || man == WHITE_KNIGHT) && !board.IsSquareAttackedByWhite(f, r))
                return true;
            break;
        }
    return false;
}

// Every question on every square of the board, both ways; the count of
// questions asked.
int CompareOnBoard(const TChessboard& board, const char* where)
{
    // The sets are read once and serve all 64 squares, which holds because nothing here changes
    // the board.
    const ordering::TBoardSquareSets sets = ordering::BoardSquareSetsOf(board);
    int asked = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        const std::uint64_t bit = std::uint64_t{1} << s;
        EXPECT_EQ((sets.occupied & bit) != 0, man != PIECE_EMPTY) << where << " square " << s;
        EXPECT_EQ((sets.white & bit) != 0, IsWhitePiece(man)) << where << " square " << s;
        EXPECT_EQ((sets.whiteMinors & bit) != 0, man == WHITE_BISHOP || man == WHITE_KNIGHT) << where << " " << s;
        // Mobility is asked from every square, whatever stands there, since the count depends on
        // the lines and not on the man at their start.
        EXPECT_EQ(CountBlackRookMobility(sets, s), WalkMobility(board, s, kRookSteps)) << where << " rook " << s;
        EXPECT_EQ(CountBlackBishopMobility(sets, s), WalkMobility(board, s, kBishopSteps)) << where << " bishop " << s;
        EXPECT_EQ(CountBlackRookMobility(board, s), WalkMobility(board, s, kRookSteps)) << where << " rook " << s;
        EXPECT_EQ(DoesLineFromSquareHitUndefendedWhiteMinor(board, sets, s), WalkHitsLooseMinor(board, s))
            << where << " minor " << s;
        asked += 4;
        // The slider question reads the type of the man, so it is only asked where a rook, bishop
        // or queen of either colour stands, then against all 64 targets.
        if ((PieceType(man) & (TYPE_ROOK | TYPE_BISHOP)) == 0)
            continue;
        for (int t = 0; t < 64; ++t) {
            EXPECT_EQ(CountSliderSquaresAroundSquare(board, sets, t, s), WalkSliderSquares(board, t, s))
                << where << " slider " << s << " target " << t;
            ++asked;
        }
    }
    return asked;
}

TEST(LinePieceSets, TheSetFormsAnswerAsTheWalksOnTheFixturesRandomGames)
{
    int asked = 0;
    const int visited = positionwalk::Walk(3000, 4711, [&](TChessboard& board) { asked += CompareOnBoard(board, "walk"); });
    EXPECT_GE(visited, 3000);
    // Four questions on each square make 256 a board, the least a board can add. The strict
    // comparison asks for more than 3000 such boards give.
    EXPECT_GT(asked, 3000 * 64 * 4);
}

TEST(LinePieceSets, TheSetFormsAnswerAsTheWalksOnRandomBoards)
{
    // Every kind of man of both colours, the marked black pawn among them,
    // from a nearly empty board to a crowded one.
    const BYTE men[] = {WHITE_PAWN,  WHITE_BISHOP, WHITE_KNIGHT, WHITE_ROOK, WHITE_QUEEN,
                        BLACK_PAWN,  BLACK_BISHOP, BLACK_KNIGHT, BLACK_ROOK, BLACK_QUEEN,
                        static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH)};
    std::mt19937 rng(99);
    for (int round = 0; round < 2000; ++round) {
        TChessboard board = testboard::MakeBoard({});
        const int wk = std::uniform_int_distribution<int>(0, 63)(rng);
        // Starting on the white king's square makes the distance 0, so at least one draw is made,
        // and drawing goes on until the kings do not touch.
        int bk = wk;
        while (KingDistance(bk, wk) <= 1)
            bk = std::uniform_int_distribution<int>(0, 63)(rng);
        board.PutPiece(wk, WHITE_KING);
        board.PutPiece(bk, BLACK_KING);
        const int fill = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int i = 0; i < fill; ++i) {
            const int s = std::uniform_int_distribution<int>(0, 63)(rng);
            // The kings are already placed, so skipping occupied squares protects them too.
            // Skipped draws are not repeated, and a board may hold fewer men than drawn.
            if (board.m_aBoard[s] == PIECE_EMPTY)
                board.PutPiece(s, men[std::uniform_int_distribution<int>(0, std::size(men) - 1)(rng)]);
        }
        CompareOnBoard(board, "random board");
        // The first differing board is enough. Going on could repeat the same failure for up to
        // 2000 boards.
        if (HasFailure())
            return;
    }
}

// The sets after a black move that only leaves one square for another are
// those read from the board the make-move leaves, for every legal move of a
// black figure or king that is not castling.
TEST(LinePieceSets, TheSetsAfterAPlainBlackMoveAreTheReplyPositionsOwn)
{
    int compared = 0;
    positionwalk::Walk(3000, 17, [&](TChessboard& board) {
        if (board.IsWhiteToMove())
            return;
        const ordering::TBoardSquareSets before = ordering::BoardSquareSetsOf(board);
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(board, moves);
        for (BYTE i = 0; i < n; ++i) {
            const TMove m = moves[i];
            const BYTE mover = board.m_aBoard[m.from];
            // Pawn moves are left out, and so is castling, told by a king step of more than one
            // file: the rook moves as well there, and one pair of squares cannot describe it.
            if (PieceType(mover) == TYPE_PAWN ||
                (mover == BLACK_KING && std::abs(SquareFile(m.from) - SquareFile(m.to)) > 1))
                continue;
            TChessboard* reply = PrepareChildSlot(board);
            // The make-move gets a copy, so m still holds the plain squares for the comparison
            // below.
            TMove played = m;
            if (SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played, false)) == BLACK_MOVE_REFUSED)
                continue;
            // Captures are among these moves. After a knight is taken on c3 the square stays
            // occupied but has to leave both the white set and the set of white minors.
            const ordering::TBoardSquareSets after = ordering::SetsAfterPlainBlackMove(before, m.from, m.to);
            const ordering::TBoardSquareSets read = ordering::BoardSquareSetsOf(*reply);
            EXPECT_EQ(after.occupied, read.occupied) << m.from << "-" << m.to;
            EXPECT_EQ(after.white, read.white) << m.from << "-" << m.to;
            EXPECT_EQ(after.whiteMinors, read.whiteMinors) << m.from << "-" << m.to;
            ++compared;
        }
    });
    EXPECT_GT(compared, 10000);
}

TEST(LinePieceSets, TheSquareCountIsThePopulationCount)
{
    std::mt19937_64 rng(5);
    for (int i = 0; i < 10000; ++i) {
        // Joining two draws with AND leaves a bit set one time in four, about 16 squares a set,
        // nearer to a real board than the 32 of a single draw.
        const std::uint64_t set = rng() & rng();
        EXPECT_EQ(ordering::CountSquares(set), std::popcount(set));
    }
    // The empty and the full set are the ends of the range, which random draws practically never
    // give.
    EXPECT_EQ(ordering::CountSquares(0), 0);
    EXPECT_EQ(ordering::CountSquares(~std::uint64_t{0}), 64);
}

TEST(LinePieceSets, EdgesAndCornersOfTheLines)
{
    using testboard::MakeBoard;
    struct TCase {
        TChessboard board;
        const char* where;
    };
    // Corners and edges leave some directions without a single square: the bishop on a4 has two
    // diagonals, each ended at once by a white minor, for a mobility of 2. The boxed rook on d4
    // reaches three white men and is stopped by its own king on e4, which makes 3.
    const TCase cases[] = {
        {MakeBoard({{"a1", BLACK_ROOK}, {"h8", WHITE_KING}, {"h1", BLACK_KING}}), "rook in the corner, king at the far end"},
        {MakeBoard({{"h8", BLACK_QUEEN}, {"a1", WHITE_KING}, {"a8", BLACK_KING}}), "queen in the corner"},
        {MakeBoard({{"a4", BLACK_BISHOP}, {"b5", WHITE_KNIGHT}, {"b3", WHITE_BISHOP}, {"h1", WHITE_KING},
                    {"h8", BLACK_KING}}),
         "bishop on the edge between two white minors"},
        {MakeBoard({{"d4", BLACK_ROOK}, {"d5", WHITE_KING}, {"e4", BLACK_KING}, {"c4", WHITE_KNIGHT}, {"d3", WHITE_BISHOP}}),
         "rook boxed in by men of both colours"},
    };
    for (const TCase& c : cases)
        CompareOnBoard(c.board, c.where);
}

} // namespace

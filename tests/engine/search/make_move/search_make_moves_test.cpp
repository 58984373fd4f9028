// Make-move for White and Black: exact chess while the heuristic hooks cut nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position_flags.h"
#include "board/make_move.h"
#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "support/placement_board.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"


namespace {

// A line of moves from a FEN root, each made on the next child slot.
struct TLine {
    perft::TRoot root;
    std::vector<TChessboard*> positions;
    const TChessboard& Last() const { return positions.empty() ? root.board : *positions.back(); }

    // bUnreachable: the position is one no game reaches, set up unchecked.
    explicit TLine(const std::string& fen, bool bUnreachable = false)
    {
        EXPECT_TRUE(bUnreachable ? perft::SetUpUnchecked(root, fen, 8) : perft::SetUp(root, fen, 8)) << fen;
    }

    // Makes the move; the child is kept only when it was accepted.
    bool Play(const char* move, BYTE flags = 0, TMove* made = nullptr)
    {
        TChessboard* child = PrepareChildSlot(Last());
        TMove m{static_cast<BYTE>(Sq(move)), static_cast<BYTE>(Sq(move + 2)), flags, 77};
        const bool bMade = perft::Make(*child, m);
        if (made != nullptr)
            *made = m;
        if (bMade)
            positions.push_back(child);
        return bMade;
    }
};

} // namespace

TEST(MakeMove, EnPassantUncoveringARookOnTheRankIsRefused)
{
    // King a5, pawn b5 ... rook h5: after c7-c5 both pawns would leave the fifth rank.
    TLine line("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
    ASSERT_TRUE(line.Play("e2e3"));
    ASSERT_TRUE(line.Play("c7c5"));
    EXPECT_FALSE(line.Play("b5c6"));
    TMove moves[kMaxMoves] = {};
    const BYTE n = GenerateLegalWhiteMoves(line.Last(), moves);
    for (BYTE i = 0; i < n; ++i)
        EXPECT_FALSE(moves[i].from == Sq("b5") && moves[i].to == Sq("c6")) << "the filter drops it as well";

    // Without the rook the same capture stands and removes the black pawn.
    TLine free("8/2p5/3p4/KP6/1R3p1k/8/4P1P1/8 w - - 0 1");
    ASSERT_TRUE(free.Play("e2e3"));
    ASSERT_TRUE(free.Play("c7c5"));
    TMove made{};
    ASSERT_TRUE(free.Play("b5c6", 0, &made));
    EXPECT_EQ(free.Last().m_aBoard[Sq("c5")], PIECE_EMPTY);
    EXPECT_EQ(free.Last().m_nBlackPawns, 2);
    EXPECT_EQ(made.key, 1);
    EXPECT_EQ(free.Last().m_LastMove.key, 1);
}

TEST(MakeMove, CastlingAfterTheRookWentAwayAndBackIsRefused)
{
    TLine line("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_TRUE(line.Play("h1h2"));
    ASSERT_TRUE(line.Play("a8a7"));
    ASSERT_TRUE(line.Play("h2h1"));
    ASSERT_TRUE(line.Play("a7a8"));
    EXPECT_FALSE(line.Play("e1g1"));
    TMove made{};
    ASSERT_TRUE(line.Play("e1c1", 0, &made)) << "the queen-side rook never moved";
    EXPECT_EQ(line.Last().m_aBoard[Sq("d1")], WHITE_ROOK);
    EXPECT_EQ(line.Last().m_aBoard[Sq("a1")], PIECE_EMPTY);
    EXPECT_EQ(line.Last().WhiteKingSquare(), Sq("c1"));
    EXPECT_FALSE(line.Play("e8c8"));
    ASSERT_TRUE(line.Play("e8g8"));
    EXPECT_EQ(line.Last().m_aBoard[Sq("f8")], BLACK_ROOK);
}

TEST(MakeMove, CheckerAfterTheMove)
{
    struct Case {
        const char* fen;
        const char* move;
        BYTE flags;
        int checker;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4f6", 0, DOUBLE_CHECK, "knight check and the rook uncovered"},
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4c3", 0, Sq("e1"), "discovered check only"},
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e4d6", 0, DOUBLE_CHECK, "knight d6 also checks"},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8", TYPE_QUEEN, Sq("a8"), "the new queen checks along the rank"},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8", TYPE_KNIGHT, NO_CHECKER, "a knight on a8 does not"},
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 0, Sq("d1"), "castling rook checks on the d-file"},
    };
    for (const auto& c : cases) {
        TLine line(c.fen);
        ASSERT_TRUE(line.Play(c.move, c.flags)) << c.why;
        EXPECT_EQ(line.Last().m_chBlackKingChecker, c.checker) << c.why;
        EXPECT_EQ(line.Last().m_chWhiteKingChecker, NO_CHECKER);
    }
}

// Corners of the table-driven check and line tests: the board's edges (no
// wrap-around of pawn attacks or lines), a man moving along the line it
// shielded, discovered plus direct checks, en passant opening a diagonal.
TEST(MakeMove, CheckerCornersOfEdgesLinesAndEnPassant)
{
    struct Case {
        const char* fen;
        const char* moves; // one or two moves, separated by a space
        int checker;       // of the king of the side that did not make the last move
        const char* why;
        bool bUnreachable = false; // a position no game reaches, set up unchecked
    };
    const Case cases[] = {
        {"k7/8/8/8/8/p7/8/1K6 b - - 0 1", "a3a2", Sq("a2"), "black pawn a2 checks b1"},
        {"7k/8/8/8/7p/K7/8/8 b - - 0 1", "h4h3", NO_CHECKER, "pawn h3 does not reach a3 round the edge"},
        {"k7/8/8/8/p7/8/8/7K b - - 0 1", "a4a3", NO_CHECKER, "pawn a3 does not reach h1 round the edge"},
        {"k7/8/8/8/B7/8/8/R3K3 w - - 0 1", "a4b5", Sq("a1"), "rook uncovered along the a-file"},
        {"k7/8/8/8/B7/8/8/R3K3 w - - 0 1", "a4c6", DOUBLE_CHECK, "bishop c6 and the rook"},
        {"k7/8/8/8/R7/8/8/Q3K3 w - - 0 1", "a4a6", Sq("a6"), "rook stays on the queen's line",
         true}, // position unreachable in a game: the rook a4 already checks the king a8
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", Sq("a8"), "rook along the last rank to the corner"},
        {"8/2p1k3/8/1P6/8/B7/8/4K3 b - - 0 1", "c7c5 b5c6", Sq("a3"), "en passant opens the bishop's diagonal"},
        {"b3k3/8/8/8/4n3/8/8/7K b - - 0 1", "e4f2", DOUBLE_CHECK, "knight f2 and the bishop a8"},
        {"b3k3/8/8/8/4n3/8/8/7K b - - 0 1", "e4c3", Sq("a8"), "the bishop alone"},
    };
    for (const auto& c : cases) {
        TLine line(c.fen, c.bUnreachable);
        const std::string moves = c.moves;
        bool bWhiteLast = false;
        for (std::size_t at = 0; at < moves.size(); at += 5) {
            bWhiteLast = line.Last().IsWhiteToMove();
            ASSERT_TRUE(line.Play(moves.c_str() + at)) << c.why;
        }
        EXPECT_EQ(bWhiteLast ? line.Last().m_chBlackKingChecker : line.Last().m_chWhiteKingChecker, c.checker) << c.why;
    }
}

TEST(MakeMove, BlackChecksIncludingEnPassantDiscovery)
{
    // After e2-e4, d4xe3 e.p. empties d4 and e4: the rook on a4 checks the king on h4.
    TLine line("4k3/8/8/8/r2p3K/8/4P3/8 w - - 0 1");
    ASSERT_TRUE(line.Play("e2e4"));
    TMove made{};
    ASSERT_TRUE(line.Play("d4e3", 0, &made));
    EXPECT_EQ(made.key, 1);
    EXPECT_EQ(line.Last().m_aBoard[Sq("e4")], PIECE_EMPTY);
    EXPECT_EQ(line.Last().m_chWhiteKingChecker, Sq("a4"));
    EXPECT_EQ(line.Last().m_chBlackKingChecker, NO_CHECKER);
}

TEST(MakeMove, PinnedBishopMovesOnlyAlongThePin)
{
    TLine line("7k/8/5q2/8/8/2B5/8/K7 w - - 0 1");
    EXPECT_FALSE(line.Play("c3b4"));
    EXPECT_FALSE(line.Play("c3e1"));
    EXPECT_TRUE(line.Play("c3d4"));
    TLine capture("7k/8/5q2/8/8/2B5/8/K7 w - - 0 1");
    EXPECT_TRUE(capture.Play("c3f6"));
    EXPECT_EQ(capture.Last().m_nBlackQueens, 0);
}

TEST(MakeMove, KingMayNotStepIntoCheckOrStayInIt)
{
    TLine line("4k3/8/8/8/8/8/r7/4K3 w - - 0 1");
    EXPECT_FALSE(line.Play("e1e2"));
    EXPECT_FALSE(line.Play("e1d2"));
    EXPECT_TRUE(line.Play("e1f1"));
    TLine check("4k3/8/8/8/8/8/8/r3K2N w - - 0 1");
    EXPECT_FALSE(check.Play("h1g3")) << "the king stays in check";
    EXPECT_TRUE(check.Play("e1e2"));
}

TEST(MakeMove, PassesAndTheCheckerBytes)
{
    TLine line("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    ASSERT_TRUE(line.Play("h1h8")); // check
    ASSERT_EQ(line.Last().m_chBlackKingChecker, Sq("h8"));
    // Black's pass leaves the black king's checker as it was.
    TChessboard* pass = PrepareChildSlot(line.Last());
    TMove null{static_cast<BYTE>(Sq("e8")), static_cast<BYTE>(Sq("e8")), 0, 0};
    EXPECT_EQ(SettleOwedBlackMoveCuts(*pass, MakeBlackMove(*pass, null)), BLACK_MOVE_MADE);
    EXPECT_EQ(pass->m_chBlackKingChecker, Sq("h8"));
    EXPECT_EQ(pass->m_shPliesLeft, line.Last().m_shPliesLeft - 1);

    // White's pass copies the parent's black checker.
    TLine quiet("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    TChessboard* white = PrepareChildSlot(quiet.Last());
    white->m_chBlackKingChecker = 5;
    EXPECT_TRUE(MakeNullMoveForWhite(*white));
    EXPECT_EQ(white->m_chBlackKingChecker, NO_CHECKER);
    EXPECT_EQ(white->m_LastMove.from, Sq("e1"));
    EXPECT_EQ(white->m_LastMove.to, Sq("e1"));
}

TEST(MakeMove, FourthByteIsTheEnPassantFlag)
{
    TLine line("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    TMove made{};
    ASSERT_TRUE(line.Play("e2e4", 0, &made)); // order key 77 before the move
    EXPECT_EQ(made.key, 0);
    EXPECT_EQ(line.Last().m_LastMove.key, 0);
    EXPECT_FALSE(HasMark(line.Last(), kMarkMarkedLine)) << "a White move clears the start mark";
}

TEST(MakeMove, CaptureRecordsAndCounters)
{
    TLine line("4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1");
    ASSERT_TRUE(line.Play("d1d5"));
    const TChessboard& after = line.Last();
    EXPECT_EQ(after.m_nBlackRooks, 0);
    EXPECT_EQ(WhiteCaptureCount(after), 1);
    EXPECT_EQ(after.m_pSearchContext->m_captures.BlackManCapturedByWhite(0), BLACK_ROOK);
    EXPECT_EQ(after.m_pSearchContext->m_captures.WhiteCaptureSquare(0), Sq("d5"));
    EXPECT_EQ(after.m_aWhiteRookSquares[0], Sq("d5"));
    EXPECT_FALSE(line.Play("e8d8")) << "d8 is covered by the rook";
    ASSERT_TRUE(line.Play("e8f8"));
    EXPECT_EQ(BlackKingEdgeDistance(line.Last()), 0) << "the black king on the edge";
}

// Black's captures are recorded like White's: the man taken and its square,
// en passant with the square of the pawn taken.
TEST(MakeMove, BlackCaptureRecordsTheManTakenAndItsSquare)
{
    struct Case {
        const char* fen;
        const char* white;
        const char* black;
        BYTE taken;
        const char* square;
    };
    const Case cases[] = {
        {"4k3/8/8/3r4/8/8/8/4K2N w - - 0 1", "h1g3", "d5d1", PIECE_EMPTY, nullptr},
        {"4k3/8/8/3r4/8/8/8/3NK3 w - - 0 1", "e1f2", "d5d1", WHITE_KNIGHT, "d1"},
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", "e2e4", "f4e3", WHITE_PAWN, "e4"},
    };
    for (const Case& c : cases) {
        TLine line(c.fen);
        ASSERT_TRUE(line.Play(c.white)) << c.fen;
        ASSERT_TRUE(line.Play(c.black)) << c.fen;
        const TSearchContext& context = *line.Last().m_pSearchContext;
        if (c.square == nullptr) {
            EXPECT_EQ(BlackCaptureCount(line.Last()), 0) << c.fen;
            continue;
        }
        EXPECT_EQ(BlackCaptureCount(line.Last()), 1) << c.fen;
        EXPECT_EQ(context.m_captures.WhiteManCapturedByBlack(0), c.taken) << c.fen;
        EXPECT_EQ(context.m_captures.BlackCaptureSquare(0), Sq(c.square)) << c.fen;
    }
}

namespace {

// Every legal move of the line's positions down to depth, made on two copies:
// by the search's make-move on a position outside any problem and search, and
// by the board's own make-move. Counts the moves whose answers or records differ.
int CountDifferencesFromTheBoardsMakeMove(const TChessboard& pos, int depth, std::string& first)
{
    TMove moves[kMaxMoves] = {};
    const BYTE n = perft::LegalMoves(pos, moves);
    int differences = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* searchChild = perft::ChildSlot(pos);
        TChessboard boardChild = *searchChild;
        TMove searchMove = moves[i];
        TMove boardMove = moves[i];
        const bool bWhite = pos.IsWhiteToMove();
        const BYTE searchAnswer =
            bWhite ? (MakeWhiteMove(*searchChild, searchMove) ? WHITE_MOVE_MADE : WHITE_MOVE_REFUSED) : SettleOwedBlackMoveCuts(*searchChild, MakeBlackMove(*searchChild, searchMove));
        const BYTE boardAnswer =
            bWhite ? MakePlainWhiteMove(boardChild, boardMove) : MakePlainBlackMove(boardChild, boardMove);
        if (searchAnswer != boardAnswer || !placement::SameBytes(*searchChild, boardChild) ||
            searchMove.key != boardMove.key) {
            if (differences++ == 0)
                first = pos.GetFENString(false) + " move " + std::to_string(moves[i].from) + "-" +
                        std::to_string(moves[i].to);
            continue;
        }
        if (depth > 1 && searchAnswer != 0)
            differences += CountDifferencesFromTheBoardsMakeMove(*searchChild, depth - 1, first);
    }
    return differences;
}

} // namespace

TEST(MakeMove, TheBoardsOwnMakeMoveIsTheSearchsWithoutAProblem)
{
    const auto rows = perft::ReadRows(std::string(TQ_FIXTURES_DIR) + "/perft.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, row.fen, 3)) << row.fen;
        std::string first;
        EXPECT_EQ(CountDifferencesFromTheBoardsMakeMove(root.board, 3, first), 0) << row.fen << ": " << first;
    }
}

TEST(MakeMove, TheBoardsOwnMakeMoveLeavesTheSearchContextAlone)
{
    TLine line("4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1");
    TSearchContext& context = *line.root.context;
    context.m_captures.RecordWhiteCapture(0, PIECE_EMPTY, 0xFF);
    context.m_plyMoves.SetRepetitionWord(line.root.board.m_shPliesLeft - 1, 77);
    TChessboard* child = PrepareChildSlot(line.root.board);
    TMove m{static_cast<BYTE>(Sq("d1d5")), static_cast<BYTE>(Sq("d5")), 0, 0};
    ASSERT_EQ(MakePlainWhiteMove(*child, m), WHITE_MOVE_MADE);
    EXPECT_EQ(child->m_nBlackRooks, 0);
    EXPECT_EQ(child->m_aWhiteRookSquares[0], Sq("d5"));
    // No capture record and no repetition entry: those belong to the search.
    EXPECT_EQ(WhiteCaptureCount(*child), 0);
    EXPECT_EQ(context.m_captures.BlackManCapturedByWhite(0), PIECE_EMPTY);
    EXPECT_EQ(context.m_captures.WhiteCaptureSquare(0), 0xFF);
    EXPECT_EQ(context.m_plyMoves.RepetitionWord(child->m_shPliesLeft), 77);
}

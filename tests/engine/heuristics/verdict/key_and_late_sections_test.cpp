// The verdict's key line, key diagonal, queen-check, lost-figure, key-figure,
// reduction and late sections: each on a line of play made for it, where its
// bit is the reason of the answer, and on its near twin, where it is not.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/black_queen_checks.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr std::int32_t kUntouched = INT_MIN;

using TSetUp = std::function<void(TChessProblem&, TSearchContext&, TChessboard&)>;

struct TLineCase {
    const char* fen;  // the root, Black to move unless the line begins with White
    const char* line; // moves in coordinates, the last one Black's reply
    DWORD mask;
    verdict::TAnswer answer;
    std::int32_t reason; // kUntouched: nothing recorded
    const char* why;
    TSetUp setUp{};
};

std::vector<std::string> Words(const char* text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Plays the line from the root (the search's root; fifteen plies left after
// the reply, so that no rule for every mask rules a mate out by its length) and asks both verdicts on the position it leads to.
void JudgeLine(const TLineCase& c, WORD pliesAfterReply = 15)
{
    const std::vector<std::string> moves = Words(c.line);
    TChessProblem problem;
    perft::TRoot root;
    const WORD plies = static_cast<WORD>(pliesAfterReply + moves.size());
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, plies, plies)) << c.fen;
    root.board.m_pProblem = &problem;
    root.board.m_pSearchContext->BindRun(&problem); // the verdict's searches count in the problem's record
    TSearchContext& context = *root.board.m_pSearchContext;
    context.m_placement.SetRoot(&root.board);
    TChessboard* position = &root.board;
    for (const std::string& text : moves) {
        TChessboard* next = PrepareChildSlot(*position);
        TMove move = matesearch::ParseCoordinates(text);
        const bool bMade = next->IsWhiteToMove() ? MakeWhiteMove(*next, move) : SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, move)) != BLACK_MOVE_REFUSED;
        ASSERT_TRUE(bMade) << c.fen << ": " << text;
        position = next;
    }
    ASSERT_TRUE(position->IsWhiteToMove());
    position->m_dwSpecialHeuristics = c.mask;
    if (c.setUp)
        c.setUp(problem, context, *position);
    position->m_dwHeurParams = ComputeHeurParams(*position);
    for (int i = 0; i < 2; ++i)
        context.m_nesting.EnterVerdict();
    const TChessboard before = *position;

    TMove record = matesearch::ParseCoordinates(moves.back());
    EXPECT_EQ(IsMateDoubtful(*position, &record), c.answer) << c.fen << " " << c.line << ": " << c.why;
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    EXPECT_EQ(IsMateDoubtfulWithReason(*position), c.answer) << c.fen << " " << c.line;
    EXPECT_EQ(context.m_analysisLog.DoubtfulReason(), c.reason) << c.fen << " " << c.line << ": " << c.why;
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 2) << c.fen;
    EXPECT_EQ(std::memcmp(&before, position, sizeof before), 0) << c.fen << " " << c.line << ": left as it was";
}

void RunTable(const std::vector<TLineCase>& cases)
{
    for (const TLineCase& c : cases)
        JudgeLine(c);
}

constexpr verdict::TAnswer kNo = verdict::kNotDoubtful;
constexpr verdict::TAnswer kYes = verdict::kDoubtful;

} // namespace

TEST(KeyLineSections, ABlackLinePieceMovingAlongTheKeyLineOrDiagonal)
{
    const TSetUp dFile = [](TChessProblem& q, TSearchContext&, TChessboard&) { q.m_byKeyLineFile = 3; };
    const TSetUp longDiagonal = [](TChessProblem& q, TSearchContext&, TChessboard&) {
        q.m_shKeyDiagonal = static_cast<std::int16_t>(MakeSquare(0, 0) + 256 * MakeSquare(7, 7));
    };
    RunTable({
        {"3rk3/8/8/8/8/8/8/Q3K2R b - - 0 1", "d8d2", SH_KEYLINE, kYes, SH_KEYLINE, "the rook runs down the d-file",
         dFile},
        {"3rk3/8/8/8/8/8/8/Q3K2R b - - 0 1", "d8c8", SH_KEYLINE, kNo, kUntouched, "the rook leaves the key file",
         dFile},
        {"3nk3/8/8/8/8/8/8/Q3K2R b - - 0 1", "d8c6", SH_KEYLINE, kNo, kUntouched, "a knight leaving the file", dFile},
        {"4k3/8/8/8/8/8/1b6/4K2Q b - - 0 1", "b2e5", SH_KEYDIAGONAL, kYes, SH_KEYDIAGONAL,
         "the bishop runs along a1-h8", longDiagonal},
        {"4k3/8/8/8/8/8/1b6/4K2Q b - - 0 1", "b2a3", SH_KEYDIAGONAL, kNo, kUntouched,
         "the bishop leaves the key diagonal", longDiagonal},
    });
}

TEST(QueenChecksSection, AQueenCheckingAgainUnlessWhiteWinsHer)
{
    RunTable({
        // Qa5+ Kb2 Qb4+: the queen checks again from the square she checked from;
        // nothing white attacks b4.
        {"7k/8/8/3q4/8/8/8/K5R1 b - - 0 1", "d5a5 a1b2 a5b4", SH_DONTLETBLACKQUEENCHECKTWICE, kYes,
         SH_DONTLETBLACKQUEENCHECKTWICE, "a second check the queen keeps up"},
        // Twin: the rook on b7 takes her on b4.
        {"7k/1R6/8/3q4/8/8/8/K7 b - - 0 1", "d5a5 a1b2 a5b4", SH_DONTLETBLACKQUEENCHECKTWICE, kNo, kUntouched,
         "White wins the queen"},
        // Twin: the first check came from elsewhere (the rook on e1 checked, not the queen).
        {"7k/8/8/3q4/8/4r3/8/K5R1 b - - 0 1", "e3e1 a1b2 d5d4", SH_DONTLETBLACKQUEENCHECKTWICE, kNo, kUntouched,
         "no check from the queen's square before"},
    });
}

TEST(QueenChecksSection, SeventhRankNetAndTheFourthCheck)
{
    perft::TRoot net;
    ASSERT_TRUE(matesearch::SetUpWithPlies(net, "8/5QPk/8/6K1/8/8/8/8 w - - 0 1", 5));
    EXPECT_TRUE(IsSeventhRankQueenPawnNet(net.board));
    perft::TRoot mirror;
    ASSERT_TRUE(matesearch::SetUpWithPlies(mirror, "8/kPQ5/8/1K6/8/8/8/8 w - - 0 1", 5));
    EXPECT_TRUE(IsSeventhRankQueenPawnNet(mirror.board));
    perft::TRoot farKing;
    ASSERT_TRUE(matesearch::SetUpWithPlies(farKing, "8/5QPk/8/8/8/8/8/K7 w - - 0 1", 5));
    EXPECT_FALSE(IsSeventhRankQueenPawnNet(farKing.board)) << "the white king is too far from g6";
}

TEST(LostFiguresSection, AWhitePieceLostBeyondTheAllowance)
{
    const TSetUp allowance = [](TChessProblem&, TSearchContext& x, TChessboard&) { x.m_heuristicParams.SetLostFiguresAllowance(1); };
    const TSetUp lostMark = [](TChessProblem&, TSearchContext&, TChessboard& p) { SetMark(p, kMarkLostFigure); };
    RunTable({
        // Rxc3 takes the knight; White has no mate in one, cannot take the rook,
        // and the black king has room.
        {"2r4k/8/8/8/8/2N5/8/3Q2K1 b - - 0 1", "c8c3", SH_DONTLOSEANYFIGURES, kYes, SH_DONTLOSEANYFIGURES,
         "the knight is lost with no allowance"},
        {"2r4k/8/8/8/8/2N5/8/3Q2K1 b - - 0 1", "c8c3", SH_DONTLOSEANYFIGURES, kNo, kUntouched,
         "one piece may be lost", allowance},
        {"2r4k/8/8/8/8/2N5/8/3Q2K1 b - - 0 1", "c8c7", SH_DONTLOSEANYFIGURES, kNo, kUntouched, "nothing taken"},
        {"2r4k/8/8/2n5/8/8/8/2RQ2K1 w - - 0 1", "c1c5 c8c5", SH_DONTLOSEANYFIGURES, kNo, kUntouched,
         "Black only took back on the square where White had taken"},
        // A line already marked as having lost a figure: the free black king decides.
        {"2r4k/8/8/8/8/2N5/8/3Q2K1 b - - 0 1", "c8c7", SH_DONTLOSEANYFIGURES, kYes, SH_DONTLOSEANYFIGURES,
         "a marked line with a free black king", lostMark},
    });
}

TEST(LostFiguresSection, MarksTheReplyWhenTheBlackKingIsHeld)
{
    // Rxc3 takes the knight; the black king on h8 is held by the rook on g1 and
    // the queen on b1 (h7), and White keeps a queen and a rook: the reply passes
    // marked.
    TChessProblem problem;
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "2r4k/8/8/8/8/2N5/8/KQ4R1 b - - 0 1", 6, 6));
    root.board.m_pProblem = &problem;
    root.board.m_pSearchContext->m_placement.SetRoot(&root.board);
    TChessboard* after = PrepareChildSlot(root.board);
    TMove reply = matesearch::ParseCoordinates("c8c3");
    ASSERT_EQ(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply)), BLACK_MOVE_MADE);
    after->m_dwSpecialHeuristics = SH_DONTLOSEANYFIGURES;
    TMove record = reply;
    EXPECT_EQ(IsMateDoubtful(*after, &record), kNo);
    EXPECT_NE(record.flags & verdict::kReplyExamineMark, 0);
}

TEST(KeyWhiteFigureSection, TheRecordedPinnerTakenOrKept)
{
    // The rook on e1 pins the knight on e5 to the king on e8.
    const TSetUp pin = [](TChessProblem&, TSearchContext& x, TChessboard&) {
        x.m_heuristicParams.SetKeyFigureCurrentSquare(static_cast<BYTE>(MakeSquare(4, 0)));
        x.m_heuristicParams.SetKeyFigurePinnedSquare(static_cast<BYTE>(MakeSquare(4, 4)));
    };
    RunTable({
        {"4k3/8/8/4n3/8/8/8/r3R1KQ b - - 0 1", "a1e1", SH_KEYWHITEFIGURE, kYes, SH_KEYWHITEFIGURE,
         "Black takes the pinner and White has no mate in one", pin},
        {"4k3/8/8/4n3/8/8/8/r3R1KQ b - - 0 1", "a1a2", SH_KEYWHITEFIGURE, kNo, kUntouched, "the pin stands", pin},
    });
}

TEST(KeyWhiteFigureSection, TheKeyFigureTakenJustAfterItMoved)
{
    // No pinner recorded: the rook on e1 (the key figure, pinning the knight
    // on e5) went to e3 and the bishop took it there.
    const TSetUp keyRook = [](TChessProblem&, TSearchContext& x, TChessboard& p) {
        x.m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(MakeSquare(4, 0)));
        x.m_heuristicParams.SetKeyFigureIsRook(1);
        x.m_heuristicParams.SetKeyFigureCurrentSquare(NO_SQUARE);
        // The position before White's move carried the heuristic.
        const_cast<TChessboard*>(p.m_pParent->m_pParent)->m_dwSpecialHeuristics = SH_KEYWHITEFIGURE;
    };
    RunTable({
        {"4k3/8/8/2b1n3/8/8/8/4R2K w - - 0 1", "e1e3 c5e3", SH_KEYWHITEFIGURE, kYes, SH_KEYWHITEFIGURE,
         "the key rook is lost on a square White does not guard", keyRook},
        {"4k3/8/8/2b1n3/8/8/3P4/4R2K w - - 0 1", "e1e3 c5e3", SH_KEYWHITEFIGURE, kNo, kUntouched,
         "the pawn on d2 takes back", keyRook},
    });
}

TEST(KeyWhiteFigureSection, ExchangeOnThePinLineTest)
{
    // Rxe4 Nxe4 leaves no mate in one: the exchange does not help White.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/3n4/8/4b3/8/8/4R1K1 w - - 0 1", 5));
    const TChessboard before = root.board;
    EXPECT_TRUE(verdict::IsDoubtfulKeyWhiteFigureA(root.board, MakeSquare(4, 0), MakeSquare(4, 3), MakeSquare(3, 5)));
    EXPECT_TRUE(verdict::IsDoubtfulKeyWhiteFigureA(root.board, MakeSquare(4, 0), MakeSquare(3, 3), MakeSquare(3, 5)))
        << "the rook cannot go to d4";
    EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0);
}

// Rxd1 cxd1=Q: the new queen covers d8, so Rh8 is no mate and the exchange does
// not help White. A marked pawn on c2 takes and promotes all the same.
TEST(KeyWhiteFigureSection, ABlackPawnRetakingOnTheFirstRankPromotes)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, BYTE{BLACK_PAWN | BLACK_PAWN_NO_PUSH}}) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/ppK5/8/8/3R4/8/2p4R/3n4 w - - 0 1", 5));
        root.board.m_aBoard[MakeSquare(2, 1)] = pawn;
        EXPECT_TRUE(verdict::IsDoubtfulKeyWhiteFigureA(root.board, MakeSquare(3, 3), MakeSquare(3, 0), MakeSquare(2, 1)))
            << int(pawn);
    }
}

TEST(LateSections, MainDiagonalSeaSnakeSweepingRookAndOneColour)
{
    const TSetUp mainDiagonal = [](TChessProblem&, TSearchContext& x, TChessboard&) {
        x.m_heuristicParams.SetMainDiagonalSquare(static_cast<BYTE>(MakeSquare(1, 1)));
        x.m_heuristicParams.SetEdgeStrict(1);
    };
    const TSetUp mainDiagonalLoose = [](TChessProblem&, TSearchContext& x, TChessboard&) {
        x.m_heuristicParams.SetMainDiagonalSquare(static_cast<BYTE>(MakeSquare(1, 1)));
        x.m_heuristicParams.SetEdgeStrict(0);
    };
    const TSetUp deepening = [](TChessProblem&, TSearchContext& x, TChessboard&) { x.m_nesting.EnterDeepening(nullptr); };
    const TSetUp laterVariant = [](TChessProblem&, TSearchContext& x, TChessboard&) { x.m_seaSnakeState.SetSeaSnakeVariant(1); };
    const TSetUp oneColour = [](TChessProblem&, TSearchContext&, TChessboard& p) { SetOneColourMode(p, 1); };
    RunTable({
        // The bishop of b2 is off the black king's diagonals, the rook steps to a
        // square White does not hold, and White has no mate in two by a check (Rh8+
        // Kf7, Rg1+ Kf7).
        {"6k1/r7/8/8/8/8/1B6/4K2R b - - 0 1", "a7a6", SH_DONTLEAVEMAINDIAGONAL | SH_KEEPKINGONTHEEDGE, kYes,
         SH_DONTLEAVEMAINDIAGONAL, "the main diagonal is left", mainDiagonal},
        {"6k1/r7/8/8/8/8/1B6/4K2R b - - 0 1", "a7a6", SH_DONTLEAVEMAINDIAGONAL | SH_KEEPKINGONTHEEDGE, kNo,
         kUntouched, "without the strict edge the section stays out", mainDiagonalLoose},
        // The queen steps to d5, which White does not attack; Rh8+ is met.
        {"k7/8/8/8/8/8/3q4/K6R b - - 0 1", "d2d5", SH_SEASNAKE, kYes, SH_SEASNAKE, "the queen breaks out"},
        {"k7/8/8/8/8/8/3q4/K6R b - - 0 1", "d2h6", SH_SEASNAKE, kNo, kUntouched, "White attacks h6"},
        // Qe4 leaves Rh8+ Qe8 Rxe8 mate, but no mate in one: enough in a later
        // variant, not in the first.
        {"k7/8/1K6/8/8/8/4q3/7R b - - 0 1", "e2e4", SH_SEASNAKE, kYes, SH_SEASNAKE, "only a mate in one counts"},
        {"k7/8/1K6/8/8/8/4q3/7R b - - 0 1", "e2e4", SH_SEASNAKE, kNo, kUntouched, "a mate in two counts",
         laterVariant},
        {"k7/8/8/8/8/8/3q4/K6R b - - 0 1", "d2d5", SH_SEASNAKE, kNo, kUntouched,
         "inside the deepening search every reply is searched", deepening},
        // The bishop of c8 went to a6 and now to b5, a light square off c8's
        // diagonals while the king stands on the dark h8.
        {"2b4k/8/8/8/8/8/8/K3R3 b - - 0 1", "c8a6 a1a2 a6b5", SH_SWEEPINGWHITEROOK, kYes, SH_SWEEPINGWHITEROOK,
         "the bishop left for the other colour"},
        {"2b3k1/8/8/8/8/8/8/K3R3 b - - 0 1", "c8a6 a1a2 a6b5", SH_SWEEPINGWHITEROOK, kNo, kUntouched,
         "the bishop keeps to its king's colour"},
        // b1=Q, then the new queen leaves the first rank.
        {"k7/8/8/8/8/8/1p6/4K2R b - - 0 1", "b2b1q e1e2 b1b5", SH_ONECOLORPLAYPOSSIBLE, kYes,
         SH_ONECOLORPLAYPOSSIBLE, "a promoted pawn moves on", oneColour},
        {"k7/8/8/8/8/8/4K3/1q5R b - - 0 1", "b1b5", SH_ONECOLORPLAYPOSSIBLE, kNo, kUntouched,
         "a queen that stood on b1 from the start", oneColour},
        {"k7/8/8/8/8/8/1p6/4K2R b - - 0 1", "b2b1q e1e2 b1b5", SH_ONECOLORPLAYPOSSIBLE, kNo, kUntouched,
         "without one-colour play the section stays out"},
    });
}

TEST(LateSections, DiagonalNeighbourAndPromotedMover)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/8/8/K7 w - - 0 1", 5));
    // From g7 the diagonal neighbours f6, f8 and h6 are two squares from h8,
    // and h8 is the king's own square.
    EXPECT_EQ(verdict::FindDiagonalNeighbourNextToBlackKing(root.board, MakeSquare(6, 6)), NO_SQUARE);
    // From h7 the first is g6, two ranks from h8; the next, g8, is beside it.
    EXPECT_EQ(verdict::FindDiagonalNeighbourNextToBlackKing(root.board, MakeSquare(7, 6)), MakeSquare(6, 7));
}

TEST(ReductionSection, PawnsNextToTheKingAndStalemateInOne)
{
    perft::TRoot near;
    ASSERT_TRUE(matesearch::SetUpWithPlies(near, "7k/6p1/8/8/8/8/8/K5R1 w - - 0 1", 19));
    EXPECT_TRUE(verdict::IsBlackPawnNextToBlackKing(near.board));
    perft::TRoot far;
    ASSERT_TRUE(matesearch::SetUpWithPlies(far, "7k/8/6p1/8/8/8/8/K5R1 w - - 0 1", 19));
    EXPECT_FALSE(verdict::IsBlackPawnNextToBlackKing(far.board));

    // Qg6 takes g8, g7 and h7 from the king on h8 without checking it.
    perft::TRoot stalemate;
    ASSERT_TRUE(matesearch::SetUpWithPlies(stalemate, "7k/8/5K2/6Q1/8/8/8/8 w - - 0 1", 19));
    EXPECT_TRUE(verdict::CanWhiteStalemateInOne(stalemate.board));
    TChessboard* afterQg6 = PrepareChildSlot(stalemate.board);
    TMove qg6 = matesearch::ParseCoordinates("g5g6");
    ASSERT_TRUE(MakeWhiteMove(*afterQg6, qg6));
    TMove replies[kMaxMoves];
    EXPECT_EQ(GenerateLegalBlackMoves(*afterQg6, replies), 0);
    EXPECT_FALSE(bruteforce::IsAttackedByWhite(*afterQg6, afterQg6->BlackKingSquare()));
    // Bf1-g2 pins the knight on b7 to the king on a8; a7 and b8 are covered.
    perft::TRoot pin;
    ASSERT_TRUE(matesearch::SetUpWithPlies(pin, "k7/1n1N4/1K6/8/8/8/8/5B2 w - - 0 1", 19));
    EXPECT_TRUE(verdict::CanWhiteStalemateInOne(pin.board));
    TChessboard* afterBg2 = PrepareChildSlot(pin.board);
    TMove bg2 = matesearch::ParseCoordinates("f1g2");
    ASSERT_TRUE(MakeWhiteMove(*afterBg2, bg2));
    EXPECT_EQ(GenerateLegalBlackMoves(*afterBg2, replies), 0);
    EXPECT_FALSE(bruteforce::IsAttackedByWhite(*afterBg2, afterBg2->BlackKingSquare()));
    perft::TRoot open;
    ASSERT_TRUE(matesearch::SetUpWithPlies(open, "7k/8/8/8/8/8/R7/K7 w - - 0 1", 19));
    EXPECT_FALSE(verdict::CanWhiteStalemateInOne(open.board)) << "the rook alone cannot box the king in one move";
}

TEST(ReductionSection, WithoutPrecalculatedDataTheReductionGivesUp)
{
    // The pawn on a4 is far from everything and comes off; the reduced position
    // (queen against the bare king) has no precalculated data here, so the
    // section passes and the register flag is cleared.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/p7/8/8/KQ6 w - - 0 1", 19, 19));
    SetStatus(root.board, kStatusGlobalRegister);
    TChessboard copy = root.board;
    EXPECT_FALSE(verdict::IsMateImpossibleByReducedPosition(copy));
    EXPECT_FALSE(HasStatus(copy, kStatusGlobalRegister));
    EXPECT_EQ(copy.m_nBlackPawns, 0) << "the idle pawn was taken off the copy";
    root.board.m_dwSpecialHeuristics = SH_REDUCTIONTOGLOBREGPOS;
    EXPECT_EQ(verdict::JudgeReduction(root.board).kind, verdict::TStepOutcome::TKind::Pass);
    EXPECT_EQ(root.board.m_nBlackPawns, 1) << "the position keeps its pawn";
}

TEST(ReductionSection, ACaptureOfAFixedManBelowTheRoot)
{
    // Black's rook takes the knight on c2 (c8xc2) below the root. The data of a
    // reduced position are made with the men of the stay list standing; the
    // second list names the squares of it on which a capture keeps the data.
    struct Case {
        const char* reply;
        const char* stay;     // squares of the stay list
        const char* second;   // squares of the second list
        const char* immobile; // squares of the immobile-figure list
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"c8c2", "c2", "", "", true, "the fixed knight is taken"},
        {"c8c2", "c2", "c2", "", false, "a capture the second list allows"},
        {"c8c2", "", "", "c2", false, "the immobile-figure list does not hold the fixed men"},
        {"c8c2", "b1", "", "", false, "the capture is on another square"},
        {"c8c3", "c3", "", "", false, "no capture"},
    };
    const auto squares = [](const char* text, auto add) {
        for (const char* c = text; c[0] != '\0' && c[1] != '\0'; c += 2)
            add(static_cast<BYTE>(MakeSquare(c[0] - 'a', c[1] - '1')));
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, "2r4k/8/8/8/8/8/2N5/K2Q4 b - - 0 1", 20));
        TSearchContext& context = *root.board.m_pSearchContext;
        context.m_placement.SetRoot(&root.board);
        TSquareList65 stay, second;
        squares(c.stay, [&](BYTE s) { stay.AddUnique(s); });
        squares(c.second, [&](BYTE s) { second.AddUnique(s); });
        context.m_singleQueenState.StoreSquareLists(stay, second);
        squares(c.immobile, [&](BYTE s) {
            const BYTE n = context.m_immobilityState.ImmobileFigureCount();
            context.m_immobilityState.RecordImmobileFigure(n, s);
            context.m_immobilityState.SetImmobileFigureCount(static_cast<BYTE>(n + 1));
        });
        EXPECT_FALSE(verdict::DoesCaptureTakeFixedMan(root.board)) << c.why << ": the root itself";
        TChessboard* after = PrepareChildSlot(root.board);
        TMove reply = matesearch::ParseCoordinates(c.reply);
        ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply)), BLACK_MOVE_REFUSED) << c.reply;
        EXPECT_EQ(verdict::DoesCaptureTakeFixedMan(*after), c.expected) << c.reply << ": " << c.why;
    }
}

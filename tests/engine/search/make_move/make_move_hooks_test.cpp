// The cut-offs and heuristic side effects of make-move: each fires on a
// position made for it and not on its near twin, and none applies to a
// position outside a problem (plain chess, as perft needs it).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "board/move_marks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"


namespace {

// A position of a problem's search with the given plies left (odd: White to move).
struct THookSetup : matesearch::TSearchSetup {
    bool SetUpWithPlies(const std::string& fen, WORD plies, DWORD mask = 0)
    {
        if (!SetUp(fen, 6, 1))
            return false;
        root.m_shPliesLeft = plies;
        root.m_dwSpecialHeuristics = mask;
        root.m_dwHeurParams = ComputeHeurParams(root);
        return true;
    }

    TChessboard* child = nullptr;

    // Plays the move on the child slot: 0 refused, 1 made, 255 made but cut off.
    BYTE Play(const char* move, BYTE flags = 0)
    {
        child = PrepareChildSlot(root);
        TMove m{static_cast<BYTE>(Sq(move)), static_cast<BYTE>(Sq(move + 2)), flags, 0};
        if (root.IsWhiteToMove())
            return MakeWhiteMove(*child, m) ? 1 : 0;
        return SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m));
    }
};

struct TCutCase {
    const char* fen;
    WORD plies;
    const char* move;
    BYTE expected;
    const char* why;
};

void ExpectCuts(const TCutCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TCutCase& c = cases[i];
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        EXPECT_EQ(setup.Play(c.move), c.expected) << c.fen << " " << c.move << ": " << c.why;
        // Outside a problem the same move is plain chess.
        setup.root.m_pProblem = nullptr;
        EXPECT_EQ(setup.Play(c.move), 1) << c.fen << " " << c.move << ": plain chess outside a problem";
    }
}

} // namespace

TEST(MakeMoveHooks, BareKingRuleRefusesCapturesThatLeaveNoMatingMaterial)
{
    const TCutCase cases[] = {
        {"7k/8/8/8/3n4/8/1B6/6K1 w - - 0 1", 5, "b2d4", 0, "a single bishop cannot mate the bare king"},
        {"7k/8/8/8/3n4/8/1BB5/6K1 w - - 0 1", 5, "b2d4", 1, "bishops on both colours can"},
        {"7k/8/8/8/3n4/8/1B6/R5K1 w - - 0 1", 5, "b2d4", 1, "a rook can"},
    };
    ExpectCuts(cases, std::size(cases));

    THookSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/3n4/8/1BB5/6K1 w - - 0 1", 5));
    ASSERT_EQ(setup.Play("b2d4"), 1);
    EXPECT_TRUE(HasStatus(*setup.child, kStatusBareBlackKing)) << "Black is left with a bare king";
}

TEST(MakeMoveHooks, KnightsOnlyRuleRefusesCapturesThatDoNotMateAtOnce)
{
    const TCutCase cases[] = {
        {"8/8/8/3Nk3/5n2/8/8/1N4K1 w - - 0 1", 5, "d5f4", 0, "two knights against the bare king in the open"},
        {"8/8/8/3Nk3/5n2/8/P7/1N4K1 w - - 0 1", 5, "d5f4", 1, "a white pawn keeps the rule out"},
    };
    ExpectCuts(cases, std::size(cases));
}

TEST(MakeMoveHooks, MaterialRulesCutBlackCapturesThatLeaveWhiteUnableToMate)
{
    const TCutCase cases[] = {
        {"r6k/8/8/8/8/R7/8/5K2 b - - 0 1", 4, "a8a3", 255, "the last white rook falls: a bare king is left"},
        {"r6k/8/8/8/8/R7/7P/5K2 b - - 0 1", 4, "a8a3", 255,
         "the white pawn left on h2 can neither promote nor reach the king in two moves"},
        {"r6k/8/6P1/8/8/R7/8/5K2 b - - 0 1", 4, "a8a3", 1, "a white pawn on g6 is left, two moves from promotion"},
        {"6nk/6bP/8/8/8/2N5/2K5/7r b - - 0 1", 4, "h1h7", 1,
         "knight only: king in the corner with three men around it (2 + 3 + 3)"},
        {"b7/8/8/7k/7P/2N5/2K5/7r b - - 0 1", 4, "h1h4", 255,
         "knight only: king on the edge with one man beside it, the white king far (3 + 1 < 5)"},
    };
    ExpectCuts(cases, std::size(cases));
}

TEST(MakeMoveHooks, GlobalRegisterFlagIsDecidedAgainAfterACapture)
{
    THookSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/3n4/8/1B6/R5K1 w - - 0 1", 5));
    SetStatus(setup.root, kStatusGlobalRegister);
    ASSERT_EQ(setup.Play("a1a2"), 1);
    EXPECT_TRUE(HasStatus(*setup.child, kStatusGlobalRegister)) << "a quiet move keeps the parent's decision";
    ASSERT_EQ(setup.Play("b2d4"), 1);
    EXPECT_FALSE(HasStatus(*setup.child, kStatusGlobalRegister)) << "no register of the new material is loaded";
}

TEST(MakeMoveHooks, UnblockListFollowsBlackFiguresAndForgetsCapturedOnes)
{
    for (const DWORD mask : {DWORD{0}, DWORD{SH_DONTLETFIGUREUNBLOCK}}) {
        const bool bOn = mask != 0;
        THookSetup black;
        ASSERT_TRUE(black.SetUpWithPlies("4k3/4r3/8/8/8/8/8/R2K4 b - - 0 1", 10, mask));
        black.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e7"));
        ASSERT_EQ(black.Play("e7e5"), 1);
        EXPECT_EQ(black.child->m_aBlockingFigureSquares[0], bOn ? Sq("e5") : Sq("e7"));

        THookSetup white;
        ASSERT_TRUE(white.SetUpWithPlies("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", 9, mask));
        white.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e2"));
        ASSERT_EQ(white.Play("e1e2"), 1);
        EXPECT_EQ(white.child->m_aBlockingFigureSquares[0], bOn ? NO_SQUARE : Sq("e2"));
    }
}

// A square listed twice: a capture there drops its first entry only, in the
// search's make-move and in the one outside the search alike.
TEST(MakeMoveHooks, ACaptureDropsOnlyTheFirstUnblockEntryOfItsSquare)
{
    for (const bool bSearch : {true, false}) {
        THookSetup white;
        ASSERT_TRUE(white.SetUpWithPlies("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", 9, SH_DONTLETFIGUREUNBLOCK));
        white.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e2"));
        white.root.m_aBlockingFigureSquares[1] = static_cast<BYTE>(Sq("e2"));
        TChessboard* child = PrepareChildSlot(white.root);
        TMove m{static_cast<BYTE>(Sq("e1")), static_cast<BYTE>(Sq("e2")), 0, 0};
        ASSERT_TRUE(bSearch ? MakeWhiteMove(*child, m) : MakeWhiteMoveUnpruned(*child, m) == 1);
        EXPECT_EQ(child->m_aBlockingFigureSquares[0], NO_SQUARE) << (bSearch ? "search" : "outside the search");
        EXPECT_EQ(child->m_aBlockingFigureSquares[1], Sq("e2")) << (bSearch ? "search" : "outside the search");
    }
}

// A square listed twice: Black's move from it, its castling rook leaving the
// corner and its en passant capture rewrite the first entry only, in the
// search's make-move and in the two outside the search alike.
TEST(MakeMoveHooks, BlacksMovesRewriteOnlyTheFirstUnblockEntryOfTheirSquare)
{
    struct Case {
        const char* fen;
        const char* move;
        const char* listed; // the square listed twice
        BYTE firstAfter;    // what its first entry becomes
        const char* why;
    };
    const Case cases[] = {
        {"r3k3/8/8/8/8/8/8/4K3 b - - 0 1", "a8a5", "a8", static_cast<BYTE>(Sq("a5")), "the listed rook is followed"},
        {"r3k3/8/8/8/8/8/8/4K3 b - - 0 1", "e8c8", "a8", static_cast<BYTE>(Sq("d8")), "the castling rook is followed"},
        {"4k3/8/8/8/3pP3/8/8/Q3K3 b - - 0 1", "d4e3", "e4", NO_SQUARE, "the pawn taken en passant leaves"},
    };
    using TMakeBlack = TBlackMoveMade (*)(TChessboard&, TMove&, bool);
    const std::pair<TMakeBlack, const char*> forms[] = {
        {&MakeBlackMove, "search"},
        {&MakeBlackMoveDrawCutoffOnly, "outside the search"},
        {&MakeBlackMoveNoCutoff, "replay of variants"},
    };
    for (const Case& c : cases) {
        for (const auto& [make, form] : forms) {
            THookSetup setup;
            ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 10, SH_DONTLETFIGUREUNBLOCK)) << c.fen;
            setup.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq(c.listed));
            setup.root.m_aBlockingFigureSquares[1] = static_cast<BYTE>(Sq(c.listed));
            TChessboard* child = PrepareChildSlot(setup.root);
            TMove m{static_cast<BYTE>(Sq(c.move)), static_cast<BYTE>(Sq(c.move + 2)), 0, 0};
            ASSERT_EQ(SettleOwedBlackMoveCuts(*child, make(*child, m, false)), BLACK_MOVE_MADE) << c.move << " " << form;
            EXPECT_EQ(child->m_aBlockingFigureSquares[0], c.firstAfter) << c.move << " " << form << ": " << c.why;
            EXPECT_EQ(child->m_aBlockingFigureSquares[1], Sq(c.listed)) << c.move << " " << form << ": the second entry stays";
        }
    }
}

// The unblock list is the position's own: a position of no problem keeps it
// as one of a problem's search does, for an ordinary move as for castling.
TEST(MakeMoveHooks, TheUnblockListIsKeptOutsideAProblemToo)
{
    struct Case {
        const char* fen;
        WORD plies;
        const char* move;
        const char* listed;
        BYTE after;
        const char* why;
    };
    const Case cases[] = {
        {"r3k3/8/8/8/8/8/8/4K3 b - - 0 1", 10, "a8a5", "a8", static_cast<BYTE>(Sq("a5")), "the listed rook is followed"},
        {"r3k3/8/8/8/8/8/8/4K3 b - - 0 1", 10, "e8c8", "a8", static_cast<BYTE>(Sq("d8")), "the castling rook is followed"},
        {"4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1", 9, "e1e2", "e2", NO_SQUARE, "the taken rook leaves"},
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies, SH_DONTLETFIGUREUNBLOCK)) << c.fen;
        setup.root.m_pProblem = nullptr;
        setup.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq(c.listed));
        ASSERT_EQ(setup.Play(c.move), 1) << c.move;
        EXPECT_EQ(setup.child->m_aBlockingFigureSquares[0], c.after) << c.move << ": " << c.why;
    }
}

TEST(MakeMoveHooks, KeyFigureHeuristicStaysWhileTheKingWalksOnItsLine)
{
    struct Case {
        const char* move;
        bool bKept;
    };
    const Case cases[] = {
        {"e5d4", true},  // onto the a1-h8 diagonal of the key bishop (b2 shields it)
        {"e5e6", false}, // off it: no checking move qualifies, the heuristic goes
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies("8/8/8/4k3/8/8/1p6/B5K1 b - - 0 1", 10, SH_KEYWHITEFIGURE));
        setup.context->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq("a1")));
        setup.context->m_heuristicParams.SetKeyFigureIsRook(0);
        ASSERT_EQ(setup.Play(c.move), 1) << c.move;
        EXPECT_EQ((setup.child->m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) != 0, c.bKept) << c.move;
        EXPECT_FALSE(setup.context->m_blackMoveSwitches.InKeyFigureTest());
        EXPECT_EQ(setup.child->m_shPliesLeft, 9) << c.move;
    }
}

// The key-figure test asks White's checking moves in the position the king's
// move leaves: after castling short White stands in check from the rook on f8.
TEST(MakeMoveHooks, KeyFigureTestSeesTheCheckOfTheCastlingRook)
{
    THookSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("4k2r/3n4/8/1B6/8/8/8/5K2 b k - 0 1", 10, SH_KEYWHITEFIGURE));
    setup.context->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq("b5")));
    setup.context->m_heuristicParams.SetKeyFigureIsRook(0);
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove castling{static_cast<BYTE>(Sq("e8")), static_cast<BYTE>(Sq("g8")), 0, 0};
    TBlackMoveMade made = MakeBlackMoveDrawCutoffOnly(*child, castling);
    ASSERT_EQ(made.result, BLACK_MOVE_MADE);
    ASSERT_TRUE(made.owed.keyFigureTestPosition.has_value()) << "g8 shares no diagonal with b5";
    EXPECT_EQ(made.owed.keyFigureTestPosition->m_chWhiteKingChecker, Sq("f8"));
    EXPECT_EQ(child->m_chWhiteKingChecker, Sq("f8"));
    (void)SettleOwedBlackMoveCuts(*child, std::move(made));
}

TEST(MakeMoveHooks, CapturedKnightEndsTheCaptureKnightHeuristic)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bKept;
    };
    const Case cases[] = {
        {"7k/8/8/8/3n4/8/1B6/R5K1 w - - 0 1", "b2d4", false},
        {"7k/8/8/8/3b4/8/1B6/R5K1 w - - 0 1", "b2d4", true},
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 9, SH_CAPTUREKNIGHT | SH_KEEPKINGWITHINEXTEDGE));
        ASSERT_EQ(setup.Play(c.move), 1) << c.fen;
        const DWORD mask = setup.child->m_dwSpecialHeuristics;
        EXPECT_EQ((mask & SH_CAPTUREKNIGHT) != 0, c.bKept) << c.fen;
        EXPECT_EQ((mask & SH_KEEPKINGWITHINEXTEDGE) != 0, c.bKept) << c.fen;
        EXPECT_EQ(setup.child->m_dwHeurParams, ComputeHeurParams(*setup.child));
    }
}

// Taking Black's last figure relaxes the king-edge heuristics only when the
// root's immobility search met black figures shut in, or never ran (chosen
// heuristics); against a surrounded king also only when Black had queens or
// rooks at the root.
TEST(MakeMoveHooks, CaptureOfTheLastFigureRelaxesTheKingEdgeHeuristics)
{
    struct Case {
        const char* fen;
        DWORD mask;
        int immobile;     // figures the root's immobility search met shut in; -1 no search ran
        BYTE rootHeavy;   // Black's queens and rooks at the root
        DWORD expected;   // the mask after Rxd4
        const char* why;
    };
    constexpr DWORD kEdge = SH_KEEPKINGONTHEEDGE;
    constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED;
    const Case cases[] = {
        {"7k/8/8/8/3n4/8/8/3RK3 w - - 0 1", kEdge, 1, 0, SH_KEEPKINGWITHINEXTEDGE | SH_SAVEQUEENROOK,
         "the lone rook keeps the king within the extended edge and is to be saved"},
        {"7k/8/8/8/3n4/8/8/3RK3 w - - 0 1", kEdge, 0, 0, kEdge, "no black figure was shut in at the root"},
        {"7k/8/8/8/3n4/8/8/3RK3 w - - 0 1", kEdge, -1, 0, SH_KEEPKINGWITHINEXTEDGE | SH_SAVEQUEENROOK,
         "no immobility search ran at the root: the heuristics were chosen"},
        {"7k/8/8/8/3n4/8/8/2BRK3 w - - 0 1", kSurrounded, 1, 1, SH_SAVEQUEENROOK, "Black had a queen or rook at the root"},
        {"7k/8/8/8/3n4/8/8/2BRK3 w - - 0 1", kSurrounded, 1, 0, kSurrounded, "Black had neither at the root"},
        {"7k/8/8/8/3n4/8/8/2BRK3 w - - 0 1", kSurrounded, 0, 1, kSurrounded, "no black figure was shut in at the root"},
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 11, c.mask)) << c.fen;
        setup.context->m_heuristicParams.SetEdgeStrict(0);
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        if (c.immobile >= 0)
            setup.context->m_immobilityState.RecordImmobileBlackPieces(static_cast<BYTE>(c.immobile));
        setup.context->m_choiceState.SetRootBlackHeavyCount(c.rootHeavy);
        ASSERT_EQ(setup.Play("d1d4"), 1) << c.fen;
        EXPECT_EQ(setup.child->m_dwSpecialHeuristics, c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(setup.child->m_dwHeurParams, ComputeHeurParams(*setup.child)) << c.fen;
    }
}

TEST(MakeMoveHooks, ExceptionMarkOfAReplyRecordsTheEdgeException)
{
    for (const BYTE flags : {BYTE{0}, kReplyExceptionMark}) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies("8/8/8/8/8/8/4k3/R5K1 b - - 0 1", 10, SH_KEEPKINGWITHINEXTEDGE));
        setup.context->m_heuristicParams.SetBandDeferMoves(2);
        ASSERT_EQ(setup.Play("e2d3", flags), 1);
        const bool bMarked = HasMark(*setup.child, kMarkEdgeException);
        EXPECT_EQ(bMarked, flags != 0) << "the king on d3 is two squares from the edge";
        if (bMarked) {
            EXPECT_EQ(setup.context->m_heuristicParams.BandDeferCompanion(), 10 - 2 * 2);
        }
    }
}

TEST(MakeMoveHooks, PawnCaptureOntoARookFileMarksTheWrongBishop)
{
    struct Case {
        const char* fen;
        bool bMarked;
        const char* why;
    };
    const Case cases[] = {
        {"7k/n6p/1P6/8/8/4B3/8/5K2 w - - 0 1", true, "a dark bishop cannot cover a8"},
        {"7k/n6p/1P6/8/8/3B4/8/5K2 w - - 0 1", false, "a light bishop covers a8"},
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 9)) << c.fen;
        ASSERT_EQ(setup.Play("b6a7"), 1) << c.fen;
        EXPECT_EQ(HasMark(*setup.child, kMarkWrongBishop), c.bMarked) << c.fen << ": " << c.why;
    }
}

TEST(MakeMoveHooks, CheckingQueenPromotionWithHelpLiftsTheKingZoneHeuristics)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bLifted;
        const char* why;
    };
    const Case cases[] = {
        {"8/4P3/8/8/8/4k3/8/R5K1 w - - 0 1", "e7e8", true, "the new queen checks down the file and a rook helps"},
        {"8/4P3/8/8/8/4k3/8/6K1 w - - 0 1", "e7e8", false, "the queen alone"},
        {"8/4P3/8/8/8/3k4/8/R5K1 w - - 0 1", "e7e8", false, "no check along the king's file or rank"},
        // axb8=Q uncovers Ra1's check on the a-file: a double check, the queen
        // beside the king along the eighth rank, defended by Be5.
        {"kn6/P7/8/4B3/8/8/8/R3K3 w - - 0 1", "a7b8", true, "the queen checks along the rank in a double check"},
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 9, SH_ASSERTBLACKKINGSURROUNDED)) << c.fen;
        ASSERT_EQ(setup.Play(c.move, TYPE_QUEEN), 1) << c.fen;
        EXPECT_EQ((setup.child->m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED) == 0, c.bLifted) << c.fen << ": " << c.why;
    }
}

// Outside the search (the board, the verdict lists) only a check whose
// checker is the new queen lifts the heuristics: axb8=Q with Ra1's check
// uncovered is a double check there and keeps them; e8=Q checking alone
// lifts them as in the search.
TEST(MakeMoveHooks, OutsideTheSearchOnlyTheQueenAsTheCheckerLiftsTheKingZoneHeuristics)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bLifted;
        const char* why;
    };
    const Case cases[] = {
        {"8/4P3/8/8/8/4k3/8/R5K1 w - - 0 1", "e7e8", true, "the new queen is the checker"},
        {"kn6/P7/8/4B3/8/8/8/R3K3 w - - 0 1", "a7b8", false, "a double check: the checker field names no queen"},
    };
    for (const Case& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 9, SH_ASSERTBLACKKINGSURROUNDED)) << c.fen;
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove m{static_cast<BYTE>(Sq(c.move)), static_cast<BYTE>(Sq(c.move + 2)), TYPE_QUEEN, 0};
        ASSERT_EQ(MakeWhiteMoveUnpruned(*child, m), WHITE_MOVE_MADE) << c.fen;
        EXPECT_EQ((child->m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED) == 0, c.bLifted) << c.fen << ": " << c.why;
    }
}

TEST(MakeMoveHooks, MarkedCaptureOfAHeavyPieceRecordsTheSaveQueenException)
{
    // What the verdict handed over for this very reply decides: a retake (0)
    // or a deadline, which the new position keeps. A mark without a hand-off
    // for the reply (an edge deferral) takes the deadline the line already
    // carries, or the retake mark when it carries none; another reply's
    // hand-off never counts. No mark leaves the line unmarked.
    struct TCase {
        BYTE flags;
        bool bHandOff;
        WORD deadline;
        WORD lineDeadline; // what the black node's line carries
        bool bRetake, bDeadline;
        WORD expected;
    } const cases[] = {
        {0, true, 0, 0, false, false, 0},
        {0, false, 0, 7, false, true, 7},
        {kReplyExceptionMark, false, 0, 0, true, false, 0},
        {kReplyExceptionMark, false, 0, 7, false, true, 7},
        {kReplyExceptionMark, true, 0, 0, true, false, 0},
        {kReplyExceptionMark, true, 5, 0, false, true, 5},
        {kReplyExceptionMark, true, 0x8005, 0, false, true, 0x8005},
        {kReplyExceptionMark, true, 5, 7, false, true, 5},
    };
    for (const TCase& c : cases) {
        THookSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies("k7/r7/8/R7/8/8/8/3Q2K1 b - - 0 1", 10, SH_SAVEQUEENROOK));
        if (c.lineDeadline != 0) {
            SetMark(setup.root, kMarkSaveQueenChosen);
            setup.root.m_wSaveQueenRookDeadline = c.lineDeadline;
        }
        const TMove reply{static_cast<BYTE>(Sq("a7")), static_cast<BYTE>(Sq("a5")), c.flags, 0};
        TSearchContext& context = *setup.root.m_pSearchContext;
        if (c.bHandOff)
            context.m_saveQueenRookHandOffs.HandOff(&setup.root, reply, c.deadline);
        // Another reply's hand-off from the same position does not count.
        context.m_saveQueenRookHandOffs.HandOff(&setup.root, TMove{static_cast<BYTE>(Sq("a7")), static_cast<BYTE>(Sq("a6")), kReplyExceptionMark, 0}, 9);
        ASSERT_EQ(setup.Play("a7a5", c.flags), 1);
        EXPECT_EQ(HasMark(*setup.child, kMarkSaveQueenDefault), c.bRetake) << int(c.flags) << " " << c.deadline << " " << c.lineDeadline;
        EXPECT_EQ(HasMark(*setup.child, kMarkSaveQueenChosen), c.bDeadline) << int(c.flags) << " " << c.deadline << " " << c.lineDeadline;
        EXPECT_EQ(setup.child->m_wSaveQueenRookDeadline, c.expected) << int(c.flags) << " " << c.deadline << " " << c.lineDeadline;
    }
}

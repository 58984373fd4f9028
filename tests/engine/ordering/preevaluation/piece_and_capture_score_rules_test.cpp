// Score rules A of the evaluation pass, one move at a time: the move is made
// on the node's child slot as the pass makes it, the pass values the rule
// reads are set by hand, and the working score is checked against the rule's
// arithmetic worked out beside each case.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/ordering/pretests/rook_pair_edge_pattern.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

class TRulesA {
public:
    // White to move in the FEN; the move is made on the node's child slot.
    // bUnreachable: the position is one no game reaches, set up unchecked.
    bool SetUp(const char* fen, const char* move, int s, DWORD heuristics = 0, bool bUnreachable = false)
    {
        if (!(bUnreachable ? matesearch::SetUpWithPliesUnchecked(m_root, fen, 9) : matesearch::SetUpWithPlies(m_root, fen, 9)))
            return false;
        m_root.board.m_dwSpecialHeuristics = heuristics;
        m_moves[0] = matesearch::ParseCoordinates(move);
        m_call = std::make_unique<TWhiteMoveSortCall>(m_root.board, 1, m_moves, false);
        TChessboard& node = m_root.board;
        TChessboard* after = PrepareChildSlot(node);
        TMove played = m_moves[0];
        if (!MakeWhiteMove(*after, played))
            return false;
        m_record = std::make_unique<TWhiteMoveEvaluation>(m_moves[0], 0, kNoPromotionPawn, 0);
        m_record->m_pAfter = after;
        m_record->m_bCheck = after->m_chBlackKingChecker != NO_CHECKER ? 1 : 0;
        pass.pRecord = m_record.get();
        pass.move = m_moves[0];
        pass.movedPiece = node.m_aBoard[m_moves[0].from];
        pass.capturedPiece = node.m_aBoard[m_moves[0].to];
        pass.s = s;
        return true;
    }

    int Apply()
    {
        ApplyPieceAndCaptureScoreRules(*m_call, pass, 0);
        return pass.s;
    }

    TWhiteMoveSortCall& Call() { return *m_call; }
    TWhiteMoveEvaluation& Record() { return *m_record; }
    TChessboard& Node() { return m_root.board; }
    BYTE Key() const { return static_cast<BYTE>(m_moves[0].key); }

    TEvaluationPass pass;

private:
    perft::TRoot m_root;
    TMove m_moves[kMaxMoves]{};
    std::unique_ptr<TWhiteMoveSortCall> m_call;
    std::unique_ptr<TWhiteMoveEvaluation> m_record;
};

} // namespace

TEST(PieceAndCaptureScoreRules, QueenOnTheRecordedSquaresLines)
{
    struct Case {
        int recorded;
        int s;
        int expected;
        const char* why;
    };
    // Qd1-a4+ checks Ke8 along a4-e8. On R itself: -1 then +2. On R's rank
    // (R = e4), four squares from the king: -1 then -1. Rule 5 raises to 1.
    const Case cases[] = {
        {Sq("a4"), 5, 6, "lands on R with check"},
        {Sq("a4"), -3, 1, "raised to at least 1"},
        {Sq("e4"), 5, 3, "on R's rank, far from the king"},
        {Sq("h1"), 5, 5, "off R's lines"},
    };
    for (const auto& c : cases) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1a4", c.s));
        ASSERT_TRUE(rules.Record().m_bCheck);
        rules.pass.bRookSquare = true;
        rules.pass.recordedSquare = static_cast<BYTE>(c.recorded);
        EXPECT_EQ(rules.Apply(), c.expected) << c.why;
    }
    // Without the rook-square flag the queen rules are skipped.
    TRulesA off;
    ASSERT_TRUE(off.SetUp("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1a4", -3));
    off.pass.recordedSquare = Sq("a4");
    EXPECT_EQ(off.Apply(), -3);
}

TEST(PieceAndCaptureScoreRules, GeneralRules)
{
    const char* fen = "4k3/8/8/8/8/8/8/3QK3 w - - 0 1";
    TRulesA margin;
    ASSERT_TRUE(margin.SetUp(fen, "d1d2", 5));
    margin.pass.nMargin = 2;
    EXPECT_EQ(margin.Apply(), 13);
    TRulesA corner;
    ASSERT_TRUE(corner.SetUp(fen, "d1d2", 5));
    corner.pass.nMargin = 2;
    corner.pass.bBlackKingCorner = true;
    EXPECT_EQ(corner.Apply(), 5);

    // The move the recorded-square search stored: 17 / 8 = 2.
    TRulesA stored;
    ASSERT_TRUE(stored.SetUp(fen, "d1d2", 17));
    stored.pass.bRookSquare = false;
    stored.pass.nFirstStoredCount = 3;
    stored.pass.firstStoredMove = matesearch::ParseCoordinates("d1d2");
    EXPECT_EQ(stored.Apply(), 17); // only with the rook-square flag
    TRulesA storedOn;
    ASSERT_TRUE(storedOn.SetUp("4k3/8/8/8/8/8/8/3NK3 w - - 0 1", "d1c3", 17));
    storedOn.pass.bRookSquare = true;
    storedOn.pass.nFirstStoredCount = 3;
    storedOn.pass.firstStoredMove = matesearch::ParseCoordinates("d1c3");
    EXPECT_EQ(storedOn.Apply(), 2);

    // Two pinned pieces freed: 5 - 2 = 3; 1 - 2 stops at 0.
    for (const auto& [s, expected] : {std::pair{5, 3}, std::pair{1, 0}}) {
        TRulesA pins;
        ASSERT_TRUE(pins.SetUp(fen, "d1d2", s));
        pins.pass.nPinned = 2;
        EXPECT_EQ(pins.Apply(), expected);
    }
    // A queen check that leaves one defence: 4 - 1; the lone-reply flag then quadruples.
    TRulesA queenCheck;
    ASSERT_TRUE(queenCheck.SetUp(fen, "d1d2", 4));
    queenCheck.pass.bQueenCheck = true;
    queenCheck.Record().m_bLoneReply = 1;
    EXPECT_EQ(queenCheck.Apply(), 12);
}

TEST(PieceAndCaptureScoreRules, CaptureAndCheckRules)
{
    struct Case {
        const char* fen;
        const char* move;
        int s;
        DWORD heuristics;
        WORD status;
        int flights;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        // No promotion chance, a lone white figure takes an unguarded knight and
        // Ke6 has three flights with White's last pawn gone: s = 0.
        {"8/8/4k3/8/8/2n5/8/2R1K3 w - - 0 1", "c1c3", 9, 0, kStatusNoPromotablePawn, 3, 0, "lone figure takes"},
        {"8/8/4k3/8/8/2n5/8/2R1K3 w - - 0 1", "c1c3", 9, 0, kStatusNoPromotablePawn, 2, 9, "two flights only"},
        {"8/8/4k3/8/8/2n5/8/2R1K3 w - - 0 1", "c1c3", 9, 0, 0, 3, 9, "promotion chance left"},
        // Rxd7+ next to Ke8 on the seventh rank: 8 - 8 / 4.
        {"4k3/3p4/8/8/8/8/8/3RK3 w - - 0 1", "d1d7", 8, 0, 0, 0, 6, "pawn taken next to the king"},
        // Nb3-c1+ checks Kd3 from the first rank: 2 + 1.
        {"8/8/8/8/8/1N1k4/8/7K w - - 0 1", "b3c1", 2, 0, 0, 0, 3, "knight check from the edge"},
        // The sweeping rook takes a2: nothing defends the rook there and Black
        // has no pawn left; a2 lies below the fifth rank: 25 / 10.
        {"7k/8/8/8/8/8/p7/R3K3 w - - 0 1", "a1a2", 25, SH_SWEEPINGWHITEROOK, 0, 0, 2, "sweeping rook takes a pawn"},
    };
    for (const auto& c : cases) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp(c.fen, c.move, c.s, c.heuristics)) << c.why;
        rules.Node().m_wStatus = c.status;
        rules.Call().setUp.nWhitePieces = 1;
        rules.pass.nBlackKingFlights = c.flights;
        EXPECT_EQ(rules.Apply(), c.expected) << c.why;
    }
}

// The listed knight has just come from g8 (too far from Kd5) to e7, where it
// guards c6 next to its king; Re1xe7 takes it and the king cannot take back.
// The unblocked-figure rule halves the score, but not where the node has no
// promotion chance and the king stands off the edge: there only the lone-piece
// rule applies to a figure capture.
TEST(PieceAndCaptureScoreRules, AFigureCaptureGetsOneOfTheTwoFigureRules)
{
    const struct {
        WORD status;
        int expected;
    } cases[] = {{0, 9 / 2}, {kStatusNoPromotablePawn, 9}};
    for (const auto& c : cases) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp("8/4n3/8/3k4/8/8/8/K3R3 w - - 0 1", "e1e7", 9, SH_DONTLETFIGUREUNBLOCK));
        TChessboard& node = rules.Node();
        TChessboard parent = node;
        parent.m_aBoard[Sq("e7")] = PIECE_EMPTY;
        parent.m_aBoard[Sq("g8")] = BLACK_KNIGHT;
        node.m_pParent = &parent;
        node.m_shPliesAtStart = static_cast<WORD>(node.m_shPliesLeft + 2);
        node.m_LastMove = TMove{static_cast<BYTE>(Sq("g8")), static_cast<BYTE>(Sq("e7")), 0, 0};
        node.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e7"));
        node.m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
        node.m_wStatus = c.status;
        rules.Call().setUp.nWhitePieces = 2; // the lone-piece rule itself leaves the score alone
        rules.pass.nCapturedClass = 2;
        rules.pass.nBlackKingFlights = 3;
        EXPECT_EQ(rules.Apply(), c.expected) << c.status;
        node.m_pSearchContext->m_unblockState.SetBlockingFigureCount(0);
        node.m_pParent = nullptr;
    }
}

TEST(PieceAndCaptureScoreRules, LoneQueenCaptureWritesItsKeyAtOnce)
{
    struct Case {
        const char* fen;
        int s;
        BYTE key;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/p7/Q3K3 w - - 0 1", 7, 2, "pawn capture: min(7, 2)"},
        {"4k3/8/8/8/8/8/n7/Q3K3 w - - 0 1", 0, 0, "figure capture keeps 0"},
        {"4k3/8/8/8/8/8/n7/Q3K3 w - - 0 1", 6, 1, "figure capture: min(6, 1)"},
        // A negative score keeps its low byte and sorts late; -1's byte would
        // read as the dropped-move mark and is keyed last instead.
        {"4k3/8/8/8/8/8/n7/Q3K3 w - - 0 1", -1, 254, "-1: the last place, not the dropped mark"},
        {"4k3/8/8/8/8/8/n7/Q3K3 w - - 0 1", -3, 253, "-3: its low byte"},
        {"4k3/8/8/8/8/8/p7/Q3K3 w - - 0 1", -100, 156, "-100: its low byte"},
    };
    for (const auto& c : cases) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp(c.fen, "a1a2", c.s, SH_SAVEQUEENROOK));
        rules.Call().setUp.loneQueenClass = 1;
        rules.Apply();
        EXPECT_TRUE(rules.pass.bKeyWritten) << c.why;
        EXPECT_EQ(rules.Key(), c.key) << c.why;
    }
    // Without SH_SAVEQUEEN/ROOK (and no strict edge) the rules go on.
    TRulesA free;
    ASSERT_TRUE(free.SetUp("4k3/8/8/8/8/8/p7/Q3K3 w - - 0 1", "a1a2", 7));
    free.Call().setUp.loneQueenClass = 1;
    EXPECT_EQ(free.Apply(), 7);
    EXPECT_FALSE(free.pass.bKeyWritten);
}

TEST(PieceAndCaptureScoreRules, DiagonalRule)
{
    // Bc3 on the long diagonal to Kh8: d4-g7 and b2-a1 are empty, 6 squares;
    // Kh1-g1 leaves them so (d = 0): +9, capped at 244.
    // Position unreachable in a game: the bishop checks the king h8 with White
    // to move; the rule is asked on it as it stands.
    const char* fen = "7k/8/8/8/8/2B5/8/7K w - - 0 1";
    for (const auto& [s, expected] : {std::pair{240, 244}, std::pair{3, 12}}) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp(fen, "h1g1", s, 0, true));
        rules.pass.diagonalSquare = Sq("c3");
        rules.pass.nDiagonalValue = 6;
        EXPECT_EQ(rules.Apply(), expected);
    }
    // The line got longer by one (the node's value set one lower): 244 + 1.
    TRulesA longer;
    ASSERT_TRUE(longer.SetUp(fen, "h1g1", 3, 0, true));
    longer.pass.diagonalSquare = Sq("c3");
    longer.pass.nDiagonalValue = 5;
    EXPECT_EQ(longer.Apply(), 245);
    // Shorter: the new value itself.
    TRulesA shorter;
    ASSERT_TRUE(shorter.SetUp(fen, "h1g1", 3, 0, true));
    shorter.pass.diagonalSquare = Sq("c3");
    shorter.pass.nDiagonalValue = 9;
    EXPECT_EQ(shorter.Apply(), 6);
    // A move onto D halves, truncating toward zero: -5 / 2 = -2.
    TRulesA onto;
    ASSERT_TRUE(onto.SetUp(fen, "h1g1", -5, 0, true));
    onto.pass.diagonalSquare = Sq("g1");
    EXPECT_EQ(onto.Apply(), -2);
}

TEST(PieceAndCaptureScoreRules, RookLinesUnderTheExtendedEdge)
{
    // Rooks d1 and d3 share the d-file; Rd3-h3 leaves no common line (c1 - c0 = -1).
    // Ka6 against the a-side: from d3 is three ranks off (a = 1), h3 too (b = 1): d = -1.
    TRulesA rules;
    ASSERT_TRUE(rules.SetUp("8/8/k7/8/8/3R4/8/3RK3 w - - 0 1", "d3h3", 5, SH_KEEPKINGWITHINEXTEDGE));
    EXPECT_EQ(rules.Apply(), 10);
    // Rd3-d5 keeps the file (c1 = c0) and ends one rank off the king (b = 0): d = -1 again.
    TRulesA near;
    ASSERT_TRUE(near.SetUp("8/8/k7/8/8/3R4/8/3RK3 w - - 0 1", "d3d5", 5, SH_KEEPKINGWITHINEXTEDGE));
    EXPECT_EQ(near.Apply(), 10);
    // With the king in a corner the rule does not apply.
    TRulesA corner;
    ASSERT_TRUE(corner.SetUp("k7/8/8/8/8/3R4/8/3RK3 w - - 0 1", "d3h3", 5, SH_KEEPKINGWITHINEXTEDGE));
    EXPECT_EQ(corner.Apply(), 5);
}

TEST(PieceAndCaptureScoreRules, SweepingRookChecks)
{
    struct Case {
        int counter;
        int kingReplies;
        int expected;
    };
    // Ra1-a8+ without capture: no king reply and a lift target: 12 / 6; no
    // target: 12 x 4; with king replies: 12 x 2.
    const Case cases[] = {{Sq("c3"), 0, 2}, {0, 0, 48}, {-Sq("a5"), 0, 48}, {Sq("c3"), 2, 24}};
    for (const auto& c : cases) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp("7k/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 12, SH_SWEEPINGWHITEROOK));
        rules.pass.nRookCheckCounter = static_cast<signed char>(c.counter);
        rules.Record().m_ucKingReplies = static_cast<BYTE>(c.kingReplies);
        EXPECT_EQ(rules.Apply(), c.expected) << c.counter << " " << c.kingReplies;
    }
}

TEST(PieceAndCaptureScoreRules, ZeroScoreBranchAsksOnlyForTheRookPair)
{
    TRulesA rules;
    ASSERT_TRUE(rules.SetUp("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d2", 0));
    rules.pass.bZeroScoreBranch = true;
    rules.pass.nMargin = 3;
    rules.pass.bRookSquare = true;
    rules.pass.recordedSquare = Sq("d2");
    EXPECT_EQ(rules.Apply(), 0);
    EXPECT_FALSE(rules.pass.bRestartRequested);
    EXPECT_FALSE(rules.pass.bKeyWritten);
}

TEST(PieceAndCaptureScoreRules, RookPairOnTheEdgeLinesRestartsThePass)
{
    // Ka8 in the corner, Rb2 on the b-file, bishop e3 against the knight h1:
    // Rg1-g7 closes the seventh rank, so the rook pair holds on the a-file and
    // the eighth rank and the pass is to start again with that pattern, also
    // from the zero-score branch.
    const char* fen = "k7/8/8/8/8/4B3/1R6/4K1Rn w - - 0 1";
    for (const bool zero : {false, true}) {
        TRulesA rules;
        ASSERT_TRUE(rules.SetUp(fen, "g1g7", zero ? 0 : 5));
        rules.pass.bZeroScoreBranch = zero;
        rules.Apply();
        EXPECT_TRUE(rules.pass.bRestartRequested) << zero;
        EXPECT_EQ(rules.pass.restartEdgeFile, 0) << zero;
        EXPECT_EQ(rules.pass.restartEdgeRank, 7) << zero;
    }
    // Ke1-d1 leaves the pattern without an edge rank: no restart.
    TRulesA open;
    ASSERT_TRUE(open.SetUp(fen, "e1d1", 5));
    open.Apply();
    EXPECT_FALSE(open.pass.bRestartRequested);
    // With the pattern already on, the pair's value is compared instead:
    // Ke1-d1 changes nothing of it (c = 0), so s stays.
    TRulesA on;
    ASSERT_TRUE(on.SetUp(fen, "e1d1", 5));
    on.pass.bRookPair = true;
    on.pass.rookPairEdgeFile = 0;
    on.pass.rookPairEdgeRank = 7;
    on.pass.nRookPairReference = EvaluateRookPair(*on.Record().m_pAfter, 0, 7);
    EXPECT_EQ(on.Apply(), 5);
    EXPECT_FALSE(on.pass.bRestartRequested);
    // Black's knight gone: not the material of the pattern.
    TRulesA material;
    ASSERT_TRUE(material.SetUp("k7/8/8/8/8/4B3/1R6/4K1R1 w - - 0 1", "e1d1", 5));
    material.Apply();
    EXPECT_FALSE(material.pass.bRestartRequested);
}

TEST(PieceAndCaptureScoreRules, RulesLeaveTheNodeAndItsPathUnchanged)
{
    int scored = 0;
    positionwalk::Walk(120, 41, [&](TChessboard& p) {
        if (!p.IsWhiteToMove() || p.m_chWhiteKingChecker != NO_CHECKER)
            return;
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(p, moves);
        for (const DWORD heuristics : {DWORD{0}, DWORD{SH_SWEEPINGWHITEROOK | SH_KEEPKINGWITHINEXTEDGE}}) {
            const DWORD saved = p.m_dwSpecialHeuristics;
            p.m_dwSpecialHeuristics = heuristics;
            const auto path = positionwalk::PathSlots(p);
            const TChessboard before = p;
            for (BYTE i = 0; i < n; ++i) {
                TMove list[1] = {moves[i]};
                TWhiteMoveSortCall call(p, 1, list, false);
                TChessboard* after = PrepareChildSlot(p);
                TMove played = moves[i];
                ASSERT_TRUE(MakeWhiteMove(*after, played));
                TWhiteMoveEvaluation record(moves[i], 0, kNoPromotionPawn, 0);
                record.m_pAfter = after;
                record.m_bCheck = after->m_chBlackKingChecker != NO_CHECKER ? 1 : 0;
                TEvaluationPass pass;
                pass.pRecord = &record;
                pass.move = moves[i];
                pass.movedPiece = p.m_aBoard[moves[i].from];
                pass.capturedPiece = p.m_aBoard[moves[i].to];
                pass.s = 3;
                pass.nRookCheckCounter = 1;
                pass.bRookSquare = true;
                pass.recordedSquare = static_cast<BYTE>(moves[i].to);
                ApplyPieceAndCaptureScoreRules(call, pass, 0);
                EXPECT_FALSE(pass.bKeyWritten);
                ++scored;
            }
            EXPECT_TRUE(positionwalk::SameRecord(before, p)) << p.GetFENString(false);
            EXPECT_TRUE(positionwalk::SamePath(p, path)) << p.GetFENString(false);
            p.m_dwSpecialHeuristics = saved;
        }
    });
    EXPECT_GT(scored, 200);
}

// The make-moves outside the search share the search's core: on plain chess
// they play exactly what the search's make-move plays, and they differ only in
// the cut-offs their callers want.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "board/move_marks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "support/mate_search_setup.h"
#include "support/fixture_positions.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"


namespace {

// The fields every make-move keeps in step with the squares.
void ExpectSameRecord(const TChessboard& a, const TChessboard& b, const std::string& what)
{
    EXPECT_EQ(std::memcmp(a.m_aBoard, b.m_aBoard, 64), 0) << what;
    EXPECT_EQ(a.m_LastMove, b.m_LastMove) << what;
    EXPECT_EQ(a.m_shPliesLeft, b.m_shPliesLeft) << what;
    EXPECT_EQ(a.m_chWhiteKingChecker, b.m_chWhiteKingChecker) << what;
    EXPECT_EQ(a.m_chBlackKingChecker, b.m_chBlackKingChecker) << what;
    EXPECT_EQ(a.WhiteKingSquare(), b.WhiteKingSquare()) << what;
    EXPECT_EQ(a.BlackKingSquare(), b.BlackKingSquare()) << what;
    const BYTE countsA[] = {a.m_nWhiteQueens, a.m_nBlackQueens, a.m_nWhiteRooks, a.m_nBlackRooks, a.m_nWhiteBishops,
                            a.m_nBlackBishops, a.m_nWhiteKnights, a.m_nBlackKnights, a.m_nWhitePawns, a.m_nBlackPawns};
    const BYTE countsB[] = {b.m_nWhiteQueens, b.m_nBlackQueens, b.m_nWhiteRooks, b.m_nBlackRooks, b.m_nWhiteBishops,
                            b.m_nBlackBishops, b.m_nWhiteKnights, b.m_nBlackKnights, b.m_nWhitePawns, b.m_nBlackPawns};
    EXPECT_EQ(std::memcmp(countsA, countsB, sizeof countsA), 0) << what;
    if (a.m_bPieceSquaresValid && b.m_bPieceSquaresValid) {
        EXPECT_EQ(std::memcmp(a.m_aWhiteRookSquares, b.m_aWhiteRookSquares, 2), 0) << what;
        EXPECT_EQ(std::memcmp(a.m_aWhiteBishopSquares, b.m_aWhiteBishopSquares, 2), 0) << what;
        EXPECT_EQ(std::memcmp(a.m_aWhiteKnightSquares, b.m_aWhiteKnightSquares, 2), 0) << what;
    }
}

using TMaker = BYTE (*)(TChessboard&, TMove&);
BYTE Search(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? (MakeWhiteMove(c, m) ? WHITE_MOVE_MADE : WHITE_MOVE_REFUSED) : SettleOwedBlackMoveCuts(c, MakeBlackMove(c, m)); }
BYTE Board(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? MakeWhiteMoveUnpruned(c, m) : SettleOwedBlackMoveCuts(c, MakeBlackMoveDrawCutoffOnly(c, m)); }
BYTE Replay(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? MakeWhiteMoveNoRegister(c, m) : SettleOwedBlackMoveCuts(c, MakeBlackMoveNoCutoff(c, m)); }
BYTE Bare(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? MakeWhiteMoveBare(c, m) : SettleOwedBlackMoveCuts(c, MakeBlackMoveBareWithCutoffs(c, m)); }

// Two plies from every fixture position, each move made by all four forms on
// separate copies and compared with the search's.
void CrossCheck(const TChessboard& pos, int depth, const std::string& fen, int& compared)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(pos, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard reference = pos;
        reference.m_pParent = &pos;
        TMove played = moves[i];
        ASSERT_EQ(Search(reference, played), BLACK_MOVE_MADE) << fen;
        for (const TMaker maker : {Board, Replay, Bare}) {
            TChessboard copy = pos;
            copy.m_pParent = &pos;
            TMove move = moves[i];
            // The bare form may cut a line off (255) but still completes the copy.
            const BYTE made = maker(copy, move);
            ASSERT_TRUE(made == BLACK_MOVE_MADE || (maker == Bare && made == BLACK_MOVE_MATE_IMPOSSIBLE)) << fen;
            EXPECT_EQ(move.key, played.key) << fen;
            ExpectSameRecord(copy, reference, fen);
            ++compared;
        }
        if (depth > 1)
            CrossCheck(reference, depth - 1, fen, compared);
    }
}

} // namespace

TEST(MakeMoveVariants, PlayWhatTheSearchPlaysOnEveryFixture)
{
    int compared = 0;
    for (const std::string& fen : fixtures::FixtureFens()) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, fen, 2)) << fen;
        CrossCheck(root.board, 2, fen, compared);
    }
    EXPECT_GT(compared, 10000);
}

TEST(MakeMoveVariants, IllegalMovesAreRefusedByEveryForm)
{
    // The bishop on d2 is pinned by the bishop on a5; the king may not step onto the rook's file.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4kr2/8/8/b7/8/8/3B4/4K3 w - - 0 1", 1));
    for (const char* text : {"d2e3", "e1f1"}) {
        for (BYTE (*make)(TChessboard&, TMove&) : {Search, Board, Replay, Bare}) {
            TChessboard copy = root.board;
            copy.m_pParent = &root.board;
            TMove m{BYTE(Sq(text)), BYTE(Sq(text + 2)), 0, 0};
            EXPECT_EQ(make(copy, m), 0) << text;
        }
    }
    TChessboard along = root.board;
    along.m_pParent = &root.board;
    TMove m{BYTE(Sq("d2")), BYTE(Sq("c3")), 0, 0};
    EXPECT_EQ(MakeWhiteMoveUnpruned(along, m), WHITE_MOVE_MADE) << "along the pin line";
}

// Rxh2 leaves White king, dark bishop and an a-pawn against the king on a8:
// the board's make-move cuts the wrong-bishop draw off, the replay does not.
TEST(MakeMoveVariants, WrongBishopCaptureIsCutOffOnlyByTheDrawCutOffForm)
{
    struct Case {
        const char* fen;
        TMakeMoveResult drawCutOff;
    } cases[] = {
        {"k7/7r/8/8/P7/8/7N/2B3K1 w - - 0 1", BLACK_MOVE_MATE_IMPOSSIBLE},
        // A black pawn next to the king: no draw is claimed.
        {"k7/p6r/8/8/P7/8/7N/2B3K1 w - - 0 1", BLACK_MOVE_MADE},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        TChessboard* afterWhite = PrepareChildSlot(setup.root);
        TMove step{BYTE(Sq("g1")), BYTE(Sq("f2")), 0, 0};
        ASSERT_TRUE(MakeWhiteMove(*afterWhite, step));
        const TMove capture{BYTE(Sq("h7")), BYTE(Sq("h2")), 0, 0};

        TChessboard drawCut = *afterWhite;
        drawCut.m_pParent = afterWhite;
        TMove m1 = capture;
        EXPECT_EQ(SettleOwedBlackMoveCuts(drawCut, MakeBlackMoveDrawCutoffOnly(drawCut, m1)), c.drawCutOff) << c.fen;
        // A cut-off copy is complete all the same.
        EXPECT_EQ(drawCut.m_LastMove.to, Sq("h2")) << c.fen;
        EXPECT_EQ(drawCut.m_nWhiteKnights, 0) << c.fen;

        TChessboard replay = *afterWhite;
        replay.m_pParent = afterWhite;
        TMove m2 = capture;
        EXPECT_EQ(SettleOwedBlackMoveCuts(replay, MakeBlackMoveNoCutoff(replay, m2)), BLACK_MOVE_MADE) << c.fen;
        ExpectSameRecord(replay, drawCut, c.fen);
    }
}

TEST(MakeMoveVariants, BareBlackFormCutsOffLostMaterial)
{
    // Nxf3 takes White's last pawn: king and knight against king and knight cannot mate.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/8/3n4/5P2/8/k3K2N w - - 0 1", 3, 1));
    TChessboard* afterWhite = PrepareChildSlot(setup.root);
    TMove step{BYTE(Sq("e1")), BYTE(Sq("d1")), 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*afterWhite, step));
    const TMove capture{BYTE(Sq("d4")), BYTE(Sq("f3")), 0, 0};
    TChessboard bare = *afterWhite;
    bare.m_pParent = afterWhite;
    TMove m1 = capture;
    EXPECT_EQ(SettleOwedBlackMoveCuts(bare, MakeBlackMoveBareWithCutoffs(bare, m1)), BLACK_MOVE_MATE_IMPOSSIBLE);
    EXPECT_EQ(bare.m_nWhitePawns, 0);
    TChessboard replay = *afterWhite;
    replay.m_pParent = afterWhite;
    TMove m2 = capture;
    EXPECT_EQ(SettleOwedBlackMoveCuts(replay, MakeBlackMoveNoCutoff(replay, m2)), BLACK_MOVE_MADE);
}

// The promoted-men count falls when White takes a man that came from a pawn,
// followed back through its own moves: e2-e1=Q, Kh3-h2, Qe1-e4, Rxe4 takes the
// promoted queen. The queen stands on no square a pawn ever reached.
TEST(MakeMoveVariants, CaptureOfAManFollowedBackToAPawnLowersThePromotedCount)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/8/8/1R6/7K/4p3/8 b - - 0 1", 4));
    TChessboard promoted = root.board;
    promoted.m_pParent = &root.board;
    TMove promotion{BYTE(Sq("e2")), BYTE(Sq("e1")), TYPE_QUEEN, 0};
    ASSERT_EQ(SettleOwedBlackMoveCuts(promoted, MakeBlackMoveNoCutoff(promoted, promotion)), BLACK_MOVE_MADE);
    ASSERT_EQ(PromotionCount(promoted), 1);
    TChessboard kingStep = promoted;
    kingStep.m_pParent = &promoted;
    TMove step{BYTE(Sq("h3")), BYTE(Sq("h2")), 0, 0};
    ASSERT_EQ(MakeWhiteMoveUnpruned(kingStep, step), WHITE_MOVE_MADE);
    TChessboard queenMove = kingStep;
    queenMove.m_pParent = &kingStep;
    TMove queen{BYTE(Sq("e1")), BYTE(Sq("e4")), 0, 0};
    ASSERT_EQ(SettleOwedBlackMoveCuts(queenMove, MakeBlackMoveNoCutoff(queenMove, queen)), BLACK_MOVE_MADE);
    const TMove capture{BYTE(Sq("b4")), BYTE(Sq("e4")), 0, 0};
    for (const TMaker maker : {Search, Board, Replay}) {
        TChessboard taken = queenMove;
        taken.m_pParent = &queenMove;
        TMove m = capture;
        ASSERT_NE(maker(taken, m), WHITE_MOVE_REFUSED);
        EXPECT_EQ(taken.m_nBlackQueens, 0);
        EXPECT_EQ(PromotionCount(taken), 0);
    }
}

// Separated-bishop play: the search's first white move takes the first black
// bishop off the board; the make-moves outside the search leave it standing.
TEST(MakeMoveVariants, OnlyTheSearchLiftsTheSeparatedBishop)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/8/3b4/8/8/8/4K3 w - - 0 1", 2));
    root.board.m_shPliesAtStart = root.board.m_shPliesLeft;
    SetOneColourMode(root.board, ONE_COLOUR_SEPARATED_BISHOP);
    const struct {
        TMaker maker;
        BYTE onD5;
    } cases[] = {{Search, PIECE_EMPTY}, {Board, BLACK_BISHOP}, {Replay, BLACK_BISHOP}};
    for (const auto& c : cases) {
        TChessboard child = root.board;
        child.m_pParent = &root.board;
        TMove m{BYTE(Sq("e1")), BYTE(Sq("e2")), 0, 0};
        ASSERT_NE(c.maker(child, m), WHITE_MOVE_REFUSED);
        EXPECT_EQ(child.m_aBoard[Sq("d5")], c.onD5);
        EXPECT_EQ(child.m_nBlackBishops, c.onD5 == BLACK_BISHOP ? 1 : 0);
    }
}

// The bare form's material cut-off asks at any plies left, and with no white
// minor piece only White's pawns count, reachable or not.
TEST(MakeMoveVariants, BareBlackFormMaterialCutOffAtAnyPlies)
{
    const struct {
        const char* fen;
        int depth; // plies left 2 * depth + 2
        TMakeMoveResult bare;
    } cases[] = {
        // Nxe4 leaves White a bare king: no mate at one ply left or at three.
        {"7k/8/5n2/8/4P3/8/8/K7 b - - 0 1", 0, BLACK_MOVE_MATE_IMPOSSIBLE},
        {"7k/8/5n2/8/4P3/8/8/K7 b - - 0 1", 1, BLACK_MOVE_MATE_IMPOSSIBLE},
        // Nxe4 leaves the a2 pawn, far from promoting in two moves: still a pawn.
        {"7k/8/5n2/8/4N3/8/P7/2K5 b - - 0 1", 1, BLACK_MOVE_MADE},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, c.depth)) << c.fen;
        TChessboard bare = root.board;
        bare.m_pParent = &root.board;
        TMove m{BYTE(Sq("f6")), BYTE(Sq("e4")), 0, 0};
        EXPECT_EQ(SettleOwedBlackMoveCuts(bare, MakeBlackMoveBareWithCutoffs(bare, m)), c.bare) << c.fen << " depth " << c.depth;
        EXPECT_EQ(bare.m_shPliesLeft, 2 * c.depth + 1);
    }
}

// Black's captures are recorded with the man taken and its square.
TEST(MakeMoveVariants, BlackCaptureRecordsTheManAndItsSquare)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/5n2/8/4N3/8/P7/2K5 b - - 0 1", 1));
    for (const TMaker maker : {Search, Board, Replay, Bare}) {
        TChessboard after = root.board;
        after.m_pParent = &root.board;
        TMove m{BYTE(Sq("f6")), BYTE(Sq("e4")), 0, 0};
        maker(after, m);
        EXPECT_EQ(root.context->m_captures.WhiteManCapturedByBlack(0), WHITE_KNIGHT);
        EXPECT_EQ(root.context->m_captures.BlackCaptureSquare(0), Sq("e4"));
        root.context->m_captures.RecordBlackCapture(0, PIECE_EMPTY, 0xFF);
    }
}

// The bare form follows a listed man through castling and drops it when taken
// en passant, as the full forms do.
TEST(MakeMoveVariants, BareBlackFormKeepsTheUnblockList)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "r3k3/8/8/8/3p4/8/4P2K/8 w - - 0 1", 2));
    TChessboard doubleStep = root.board;
    doubleStep.m_pParent = &root.board;
    TMove e4{BYTE(Sq("e2")), BYTE(Sq("e4")), 0, 0};
    ASSERT_EQ(MakeWhiteMoveNoRegister(doubleStep, e4), WHITE_MOVE_MADE);
    doubleStep.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    std::fill(std::begin(doubleStep.m_aBlockingFigureSquares), std::end(doubleStep.m_aBlockingFigureSquares), NO_SQUARE);
    doubleStep.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e4"));
    doubleStep.m_aBlockingFigureSquares[1] = static_cast<BYTE>(Sq("a8"));
    const struct {
        const char* from;
        const char* to;
        BYTE first, second;
    } cases[] = {
        {"d4", "e3", NO_SQUARE, BYTE(Sq("a8"))},
        {"e8", "c8", BYTE(Sq("e4")), BYTE(Sq("d8"))},
    };
    for (const auto& c : cases) {
        for (const TMaker maker : {Board, Bare}) {
            TChessboard after = doubleStep;
            after.m_pParent = &doubleStep;
            TMove m{BYTE(Sq(c.from)), BYTE(Sq(c.to)), 0, 0};
            ASSERT_NE(maker(after, m), BLACK_MOVE_REFUSED) << c.from << c.to;
            EXPECT_EQ(after.m_aBlockingFigureSquares[0], c.first) << c.from << c.to;
            EXPECT_EQ(after.m_aBlockingFigureSquares[1], c.second) << c.from << c.to;
        }
    }
}

// A reply carrying the exception mark starts the edge deferral in the search
// whatever moved; outside the search only a king move does.
TEST(MakeMoveVariants, ExceptionMarkEdgeTestOutsideTheSearchIsForKingMoves)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/p7/8/4k3/8/8/8/K6Q b - - 0 1", 5, 1));
    setup.root.m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
    setup.context->m_heuristicParams.SetEdgeStrict(0);
    const struct {
        TMaker maker;
        const char* from;
        const char* to;
        bool marked;
    } cases[] = {
        {Search, "a7", "a6", true}, {Board, "a7", "a6", false}, {Replay, "a7", "a6", false},
        {Search, "e5", "e6", true}, {Board, "e5", "e6", true},  {Replay, "e5", "e6", true},
    };
    for (const auto& c : cases) {
        TChessboard after = setup.root;
        after.m_pParent = &setup.root;
        TMove m{BYTE(Sq(c.from)), BYTE(Sq(c.to)), kReplyExceptionMark, 0};
        ASSERT_NE(c.maker(after, m), BLACK_MOVE_REFUSED) << c.from << c.to;
        EXPECT_EQ(HasMark(after, kMarkEdgeException), c.marked) << c.from << c.to;
    }
}

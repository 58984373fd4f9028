// The make-moves outside the search share the search's core: on plain chess
// they play exactly what the search's make-move plays, and they differ only in
// the cut-offs their callers want.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "support/mate_search_setup.h"
#include "support/fixture_positions.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"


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
BYTE Search(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? (MakeWhiteMove(c, m) ? WHITE_MOVE_MADE : WHITE_MOVE_REFUSED) : MakeBlackMove(c, m); }
BYTE Board(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? MakeWhiteMoveUnpruned(c, m) : MakeBlackMoveDrawCutoffOnly(c, m); }
BYTE Replay(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? MakeWhiteMoveNoRegister(c, m) : MakeBlackMoveNoCutoff(c, m); }
BYTE Bare(TChessboard& c, TMove& m) { return c.IsWhiteToMove() ? MakeWhiteMoveBare(c, m) : MakeBlackMoveBareWithCutoffs(c, m); }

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
        EXPECT_EQ(MakeBlackMoveDrawCutoffOnly(drawCut, m1), c.drawCutOff) << c.fen;
        // A cut-off copy is complete all the same.
        EXPECT_EQ(drawCut.m_LastMove.to, Sq("h2")) << c.fen;
        EXPECT_EQ(drawCut.m_nWhiteKnights, 0) << c.fen;

        TChessboard replay = *afterWhite;
        replay.m_pParent = afterWhite;
        TMove m2 = capture;
        EXPECT_EQ(MakeBlackMoveNoCutoff(replay, m2), BLACK_MOVE_MADE) << c.fen;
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
    EXPECT_EQ(MakeBlackMoveBareWithCutoffs(bare, m1), BLACK_MOVE_MATE_IMPOSSIBLE);
    EXPECT_EQ(bare.m_nWhitePawns, 0);
    TChessboard replay = *afterWhite;
    replay.m_pParent = afterWhite;
    TMove m2 = capture;
    EXPECT_EQ(MakeBlackMoveNoCutoff(replay, m2), BLACK_MOVE_MADE);
}

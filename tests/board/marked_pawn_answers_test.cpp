// Board questions about a black pawn marked as unable to advance straight: it
// still takes and is taken en passant, promotes by a capture, blocks and
// guards. Each position is worked out by hand, and where a legal move decides
// the answer the legal move generator confirms that move.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/board_perft.h"
#include "support/move_line.h"
#include "support/squares.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/check_evasion.h"
#include "board/figure_enclosure.h"
#include "board/man_kinds.h"
#include "board/material_patterns.h"
#include "board/pawn_bands.h"
#include "board/small_patterns.h"
#include "board/black_attack_reach.h"
#include "board/black_exits.h"
#include "board/black_mobility.h"
#include "board/pawn_mobility.h"
#include "board/piece_mobility.h"
#include "board/boxed_white_pieces.h"
#include "board/square_lists.h"
#include "board/target_position.h"
#include "support/board_builder.h"

namespace {

using testboard::MakeBoard;

constexpr BYTE kMarkedPawn = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
// Above 0x82 as a byte, a pawn by type: never an officer.
static_assert(!IsBlackOfficer(kMarkedPawn) && IsBlackOfficer(BLACK_BISHOP) && !IsBlackOfficer(BLACK_KING));

// The line's last position with the black pawn on the square marked.
TChessboard& MarkPawn(TLine& line, const char* square)
{
    auto& board = const_cast<TChessboard&>(*line.last);
    EXPECT_EQ(board.m_aBoard[Sq(square)], BLACK_PAWN) << square;
    board.m_aBoard[Sq(square)] = kMarkedPawn;
    return board;
}

bool HasLegalMove(const TChessboard& b, const char* from, const char* to)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(b, moves);
    for (BYTE i = 0; i < n; ++i)
        if (moves[i].from == Sq(from) && moves[i].to == Sq(to))
            return true;
    return false;
}

struct TEnPassantCase {
    const char* name;
    const char* fen;
    const char* doubleStep;
    const char* marked;  // the black pawn marked after the double step
    const char* from;    // the en passant capture that decides the answer
    const char* to;
};

} // namespace

// White e2-e4 beside a marked black pawn on d4: dxe3 e.p. is legal, so Black
// can take on e4's pawn at once.
TEST(MarkedBlackPawn, TakesADoubleStepEnPassant)
{
    const TEnPassantCase cases[] = {
        {"pawn beside on the left", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "d4", "d4", "e3"},
        {"pawn beside on the right", "4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", "e2e4", "f4", "f4", "e3"},
        {"h-file double step", "4k3/8/8/8/6p1/8/7P/4K3 w - - 0 1", "h2h4", "g4", "g4", "h3"},
    };
    for (const TEnPassantCase& c : cases) {
        TLine line(c.fen, {c.doubleStep});
        TChessboard& b = MarkPawn(line, c.marked);
        ASSERT_TRUE(HasLegalMove(b, c.from, c.to)) << c.name;
        const int pawn = Sq(c.doubleStep + 2);
        EXPECT_TRUE(CanBlackTakeOnSquare(b, pawn)) << c.name;
        EXPECT_TRUE(CanBlackTakeOnSquareAtOnce(b, pawn)) << c.name;
    }
}

// A pawn pinned on the rank still may not take en passant when marked.
TEST(MarkedBlackPawn, PinnedOnTheRankDoesNotTakeEnPassant)
{
    TLine line("8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", {"e2e4"});
    TChessboard& b = MarkPawn(line, "d4");
    ASSERT_FALSE(HasLegalMove(b, "d4", "e3"));
    EXPECT_FALSE(CanBlackTakeOnSquare(b, Sq("e4")));
    EXPECT_FALSE(CanBlackTakeOnSquareAtOnce(b, Sq("e4")));
}

// The checking pawn that just double-stepped, marked, is taken en passant:
// d7-d5+ against Ke4, the king may not take (c6 guards d5), exd6 e.p. may.
TEST(MarkedBlackPawn, CheckingDoubleStepIsTakenEnPassant)
{
    const TEnPassantCase cases[] = {
        {"taken towards the c-file", "4k3/3p4/2p5/4P3/4K3/8/8/8 b - - 0 1", "d7d5", "d5", "e5", "d6"},
        {"taken towards the g-file", "4k3/5p2/6p1/4P3/4K3/8/8/8 b - - 0 1", "f7f5", "f5", "e5", "f6"},
    };
    for (const TEnPassantCase& c : cases) {
        TLine line(c.fen, {c.doubleStep});
        TChessboard& b = MarkPawn(line, c.marked);
        ASSERT_NE(b.m_chWhiteKingChecker, NO_CHECKER) << c.name;
        ASSERT_FALSE(HasLegalMove(b, "e4", c.marked)) << c.name;
        ASSERT_TRUE(HasLegalMove(b, c.from, c.to)) << c.name;
        EXPECT_TRUE(CanWhiteTakeOrBlockChecker(b)) << c.name;
    }
}

// Black in check from e2-e4 (king f5, e4 guarded by f3): the marked d4 pawn
// takes the checker en passant, a pawn's worth.
TEST(MarkedBlackPawn, EnPassantOnTheCheckerCountsAsACapture)
{
    TLine line("8/8/8/5k2/3p4/5P2/4P3/4K3 w - - 0 1", {"e2e4"});
    TChessboard& b = MarkPawn(line, "d4");
    ASSERT_NE(b.m_chBlackKingChecker, NO_CHECKER);
    ASSERT_TRUE(HasLegalMove(b, "d4", "e3"));
    ASSERT_FALSE(HasLegalMove(b, "f5", "e4"));
    EXPECT_EQ(GetBestBlackCaptureValue(b), PieceValue(WHITE_PAWN));
}

// A marked pawn on the second rank still promotes by taking: b2xa1 or b2xc1.
TEST(MarkedBlackPawn, PromotesByACapture)
{
    const struct {
        const char* fen;
        const char* from;
        const char* to;
    } cases[] = {
        {"7k/8/8/8/8/8/1p6/R6K b - - 0 1", "b2", "a1"},
        {"7k/8/8/8/8/8/1p6/2R4K b - - 0 1", "b2", "c1"},
    };
    for (const auto& c : cases) {
        TLine line(c.fen, {});
        TChessboard& b = MarkPawn(line, c.from);
        ASSERT_TRUE(HasLegalMove(b, c.from, c.to)) << c.fen;
        ASSERT_FALSE(HasLegalMove(b, c.from, "b1")) << c.fen;
        EXPECT_NE(GetBestBlackPromotionValue(b), 0) << c.fen;
    }
}

// The rectangle census counts a marked pawn; the file-band census asks for the
// unmarked pawn byte and leaves it out.
TEST(MarkedBlackPawn, CountsInPawnBands)
{
    const struct {
        const char* square;
        int fileFrom, rankFrom, fileTo;
        bool inside;
    } cases[] = {
        {"c5", 1, 3, 3, true},   // b4-d7 holds c5
        {"c5", 3, 3, 5, false},  // d4-f7 does not
        {"a7", 0, 6, 0, true},   // a7 alone
        {"e3", 4, 3, 4, false},  // below the band
    };
    for (const auto& c : cases) {
        TChessboard b = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {c.square, kMarkedPawn}});
        EXPECT_FALSE(HasBlackPawnInFileBand(b, c.fileFrom, c.rankFrom, c.fileTo)) << c.square;
        EXPECT_EQ(HasBlackPawnInRect(b, c.fileFrom, c.rankFrom, c.fileTo), c.inside) << c.square;
        b.m_aBoard[Sq(c.square)] = BLACK_PAWN;
        EXPECT_EQ(HasBlackPawnInFileBand(b, c.fileFrom, c.rankFrom, c.fileTo), c.inside) << c.square;
    }
}

// A marked pawn has no push: on d5 it bears on c3 and e3 only unmarked (d5-d4),
// and on b2 it has no promotion onto the empty b1.
TEST(MarkedBlackPawn, HasNoPushToReachASquareOrPromote)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
        const bool bPushes = pawn == BLACK_PAWN;
        TChessboard d5 = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"d5", pawn}});
        EXPECT_EQ(CanBlackAttackSquareInOneMove(d5, 2, 2), bPushes) << int(pawn);
        TChessboard b2 = MakeBoard({{"h3", WHITE_KING}, {"h8", BLACK_KING}, {"b2", pawn}});
        EXPECT_EQ(GetBestBlackPromotionValue(b2) > 0, bPushes) << int(pawn);
    }
}

// A marked pawn on d6 can still take a white pawn passing e5: it stands in
// the pawn's front band like an unmarked one.
TEST(MarkedBlackPawn, StandsInTheFrontBandOfAPassingPawn)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
        const TChessboard b = MakeBoard({{"h1", WHITE_KING}, {"e4", WHITE_PAWN}, {"d6", pawn}, {"h8", BLACK_KING}});
        EXPECT_TRUE(HasBlackPawnInFrontBand(b, 4, 3)) << int(pawn);
        EXPECT_FALSE(HasBlackPawnInFrontBand(b, 6, 3)) << int(pawn) << ": the g-pawn's band is f-h";
    }
}

// A marked pawn leaves its square only by a capture: with nothing to take it
// is immobile, and a shield that stays on the line.
TEST(MarkedBlackPawn, LeavesOnlyByACapture)
{
    const struct {
        const char* name;
        const char* whiteMan; // a white man below the d5 pawn, or nullptr
        const char* square;
        bool immobile;
    } cases[] = {
        {"nothing to take", nullptr, nullptr, true},
        {"a knight to take on c4", "c4", "c4", false},
        {"a knight to take on e4", "e4", "e4", false},
        {"a knight straight below", "d4", "d4", true},
    };
    for (const auto& c : cases) {
        TChessboard b = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"d5", kMarkedPawn}});
        if (c.whiteMan != nullptr)
            b.PutPiece(Sq(c.whiteMan), WHITE_KNIGHT);
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(b, moves);
        bool movesFromD5 = false;
        for (BYTE i = 0; i < n; ++i)
            movesFromD5 = movesFromD5 || moves[i].from == Sq("d5");
        ASSERT_EQ(movesFromD5, !c.immobile) << c.name;
        EXPECT_EQ(IsBlackPieceImmobile(b, 3, 4), c.immobile) << c.name;
    }
    // Bishop b2, marked pawn d4, king f6: the pawn has no move, so it shields
    // the king for good; an unmarked pawn could step to d3 and open the line.
    TChessboard shield = MakeBoard({{"h1", WHITE_KING}, {"b2", WHITE_BISHOP}, {"d4", kMarkedPawn}, {"f6", BLACK_KING}});
    EXPECT_FALSE(IsShieldingBlackKingFromLinePiece(shield, 3, 3, 1, 1));
    shield.m_aBoard[Sq("d4")] = BLACK_PAWN;
    EXPECT_TRUE(IsShieldingBlackKingFromLinePiece(shield, 3, 3, 1, 1));
}

// A marked black pawn ahead on the file stops a white pawn's advance.
TEST(MarkedBlackPawn, BlocksAWhitePawnOnItsFile)
{
    const struct {
        const char* blocker; // the marked pawn, or nullptr
        bool free;
    } cases[] = {
        {"e6", false},
        {"e7", false},
        {"d7", true}, // another file: the way is open
        {nullptr, true},
    };
    for (const auto& c : cases) {
        TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"e4", WHITE_PAWN}, {"a8", BLACK_KING}});
        if (c.blocker != nullptr)
            b.PutPiece(Sq(c.blocker), kMarkedPawn);
        BYTE out = 0;
        EXPECT_EQ(IsWhitePawnFreeToAdvance(b, Sq("e4"), out), c.free) << (c.blocker ? c.blocker : "none");
    }
}

// A target whose black pawn is marked is matched as with an unmarked pawn: the
// pawn may be missing far from the black king, or where the pawn list allows.
TEST(MarkedBlackPawn, TargetPawnMatchesAsAPawn)
{
    const struct {
        const char* name;
        std::initializer_list<const char*> listed;
        bool matches;
    } cases[] = {
        {"no list, far from the king", {}, true},
        {"listed square", {"a2"}, true},
        {"another square listed", {"b3"}, false},
    };
    const TChessboard board = MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}});
    for (const auto& c : cases) {
        TSquareList24 pawns;
        for (const char* s : c.listed)
            pawns.AddUnique(static_cast<BYTE>(Sq(s)));
        for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
            const TChessboard target = MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}, {"a2", pawn}});
            EXPECT_EQ(MatchesTargetPosition(board, target, pawns), c.matches) << c.name << " " << int(pawn);
        }
    }
}

// A white king under a guarded black pawn is boxed in (a5 guarded by the
// bishop on c7); the test asks for the unmarked pawn byte, so under a marked
// pawn it is not.
TEST(MarkedBlackPawn, BoxesAWhiteManBelowIt)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
        const TChessboard b = MakeBoard({{"a4", WHITE_KING}, {"a5", pawn}, {"c7", BLACK_BISHOP}, {"h8", BLACK_KING}});
        EXPECT_EQ(AreWhiteMenExceptQueenBlocked(b), pawn == BLACK_PAWN) << int(pawn);
    }
    const TChessboard unguarded = MakeBoard({{"a4", WHITE_KING}, {"a5", BLACK_PAWN}, {"h8", BLACK_KING}});
    EXPECT_FALSE(AreWhiteMenExceptQueenBlocked(unguarded));
}

// Whether a black man can move: a marked pawn has no straight advance but
// still takes; the legal move generator confirms each answer.
TEST(MarkedBlackPawn, MovesOnlyByACapture)
{
    const struct {
        const char* name;
        const char* whiteMan; // a white knight near the d5 pawn, or nullptr
        bool moves;
    } cases[] = {
        {"d4 empty, nothing to take", nullptr, false},
        {"a knight to take on e4", "e4", true},
        {"a knight straight below", "d4", false},
    };
    for (const auto& c : cases) {
        TChessboard b = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"d5", kMarkedPawn}});
        if (c.whiteMan != nullptr)
            b.PutPiece(Sq(c.whiteMan), WHITE_KNIGHT);
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(b, moves);
        bool fromD5 = false;
        for (BYTE i = 0; i < n; ++i)
            fromD5 = fromD5 || moves[i].from == Sq("d5");
        ASSERT_EQ(fromD5, c.moves) << c.name;
        EXPECT_EQ(CanBlackPieceMove(b, 3, 4), c.moves) << c.name;
        EXPECT_EQ(CanBlackPieceMoveLegally(b, 3, 4), c.moves) << c.name;
        EXPECT_EQ(CanBlackPawnMove(b, Sq("d5")), c.moves) << c.name;
    }
}

// Black Ka8, White Kb6 and Nd7 hold a7, b7 and b8 without a check: the pawn
// on d5 is Black's only man that could move. Unmarked it steps to d4; marked
// it has no move and Black is stalemated. The legal move generator confirms.
TEST(MarkedBlackPawn, WithOnlyItsPushLeftBlackIsStalemated)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
        const TChessboard b =
            MakeBoard({{"b6", WHITE_KING}, {"d7", WHITE_KNIGHT}, {"a8", BLACK_KING}, {"d5", pawn}});
        TMove moves[kMaxMoves];
        const bool bStalemated = perft::LegalMoves(b, moves) == 0;
        ASSERT_EQ(bStalemated, pawn == kMarkedPawn) << int(pawn);
        EXPECT_EQ(b.IsBlackStalemated(), bStalemated) << int(pawn);
    }
}

// Pinned on a diagonal by the man it may take, a marked pawn still takes it
// and then attacks the squares beside: Ke8, pd7, Bc6, so dxc6 hits b5 and d5.
// Pinned on the file it is frozen like any man, marked or not, whose step is
// barred.
TEST(MarkedBlackPawn, TakesItsPinnerAlongTheDiagonal)
{
    const struct {
        const char* name;
        const char* king;
        const char* pawn;
        const char* pinner;
        BYTE pinnerMan;
        const char* target;
        const char* move; // the move that attacks the target, or nullptr
    } cases[] = {
        {"takes the pinner, then hits b5", "e8", "d7", "c6", WHITE_BISHOP, "b5", "d7c6"},
        {"takes the pinner, then hits d5", "e8", "d7", "c6", WHITE_BISHOP, "d5", "d7c6"},
        {"pinned on the file, no step", "d8", "d6", "d1", WHITE_ROOK, "c4", nullptr},
        // Two squares up the pin line from its king: fxe5, then it hits d4.
        {"takes the pinner from further up the line", "h8", "f6", "e5", WHITE_BISHOP, "d4", "f6e5"},
    };
    for (const auto& c : cases) {
        const TChessboard b = MakeBoard({{"h1", WHITE_KING}, {c.king, BLACK_KING}, {c.pawn, kMarkedPawn}, {c.pinner, c.pinnerMan}});
        const int t = Sq(c.target);
        if (c.move != nullptr) {
            ASSERT_TRUE(HasLegalMove(b, c.pawn, c.move + 2)) << c.name;
        }
        TMove moves[kMaxMoves];
        const BYTE n = GenerateBlackMovesAttackingSquare(b, SquareFile(t), SquareRank(t), moves);
        bool listed = false;
        for (BYTE i = 0; i < n; ++i)
            listed = listed || (c.move != nullptr && moves[i].from == Sq(c.move) && moves[i].to == Sq(c.move + 2));
        EXPECT_EQ(listed, c.move != nullptr) << c.name;
        EXPECT_EQ(CanBlackAttackSquareInOneMove(b, SquareFile(t), SquareRank(t)), c.move != nullptr) << c.name;
    }
}

// A marked pawn still captures: it is the checker of the king diagonally below it.
TEST(MarkedBlackPawn, IsCollectedAsAnAttacker)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
        const TChessboard b = MakeBoard({{"e2", WHITE_KING}, {"d3", pawn}, {"h8", BLACK_KING}});
        EXPECT_EQ(b.CollectBlackAttackersOfSquare(4, 1), Sq("d3")) << int(pawn);
    }
}

// Black pawns are not compared with the stored queen-against-rook board, a
// marked one no more than an unmarked one.
TEST(MarkedBlackPawn, IsNotComparedWithTheQueenAgainstRookBoard)
{
    for (const BYTE pawn : {BYTE{BLACK_PAWN}, kMarkedPawn}) {
        const TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"h7", BLACK_ROOK}, {"h8", BLACK_KING},
                                         {"c5", pawn}});
        BYTE pattern[8 + 64];
        std::fill(pattern, pattern + 8, BYTE{0xFF});
        std::copy(b.m_aBoard, b.m_aBoard + 64, pattern + 8);
        EXPECT_TRUE(MatchesQueenVsRookPattern(b, pattern)) << int(pawn);
        pattern[8 + Sq("c5")] = PIECE_EMPTY;
        EXPECT_TRUE(MatchesQueenVsRookPattern(b, pattern)) << int(pawn);
        pattern[8 + Sq("h7")] = PIECE_EMPTY; // the rook is compared
        EXPECT_FALSE(MatchesQueenVsRookPattern(b, pattern)) << int(pawn);
    }
    // A stored marked pawn stands for nothing but itself: only the unmarked
    // byte of the stored board is passed over.
    const TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"h7", BLACK_ROOK}, {"h8", BLACK_KING}});
    BYTE pattern[8 + 64];
    std::fill(pattern, pattern + 8, BYTE{0xFF});
    std::copy(b.m_aBoard, b.m_aBoard + 64, pattern + 8);
    pattern[8 + Sq("c5")] = BLACK_PAWN;
    EXPECT_TRUE(MatchesQueenVsRookPattern(b, pattern));
    pattern[8 + Sq("c5")] = kMarkedPawn;
    EXPECT_FALSE(MatchesQueenVsRookPattern(b, pattern));
}

// The SH_DONTLETFIGUREUNBLOCK section of the verdict and its tests: the small
// predicates, the squeeze and only-move tests, and the section on lines made
// for it, each beside a near twin on which it does not fire.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_marks.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/verdict/unblock_section_predicates.h"
#include "engine/heuristics/verdict/blocking_figure_squeeze.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr std::int32_t kUntouched = INT_MIN;

bool SetUpRoot(perft::TRoot& root, const char* fen, WORD plies)
{
    if (!matesearch::SetUpWithPlies(root, fen, plies, plies))
        return false;
    root.board.m_dwSpecialHeuristics = 0;
    return true;
}

// The position after White's move from a root with White to move.
TChessboard* AfterWhiteMove(TChessboard& root, const char* move)
{
    TChessboard* after = PrepareChildSlot(root);
    TMove m = matesearch::ParseCoordinates(move);
    return MakeWhiteMove(*after, m) ? after : nullptr;
}

// Lists the figures on the squares at the root (as the heuristic does when it
// is applied there): the context's list and the position's current squares.
void ListFigures(TChessboard& root, std::initializer_list<const char*> squares, BYTE eff)
{
    TSearchContext& context = *root.m_pSearchContext;
    const BYTE noSquares[8] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
    context.m_unblockState.RestoreBlockingFigureSquares(noSquares);
    std::memset(root.m_aBlockingFigureSquares, NO_SQUARE, sizeof root.m_aBlockingFigureSquares);
    BYTE n = 0;
    for (const char* s : squares) {
        context.m_unblockState.SetBlockingFigureSquare(n, root.m_aBlockingFigureSquares[n] = static_cast<BYTE>(Sq(s)));
        ++n;
    }
    context.m_unblockState.SetBlockingFigureCount(n);
    context.m_unblockState.SetUnblockEffParameter(eff);
}

} // namespace

// ---------------------------------------------------------------- predicates

TEST(BlockingFigurePredicates, CountListedHeavyFiguresReadsOnlyLiveEntriesWithinTheCount)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpRoot(root, "rn1qk3/8/8/8/8/8/8/4K3 w - - 0 1", 3));
    // a8 rook, b8 knight, a dead entry, and the d8 queen beyond the count.
    ListFigures(root.board, {"a8", "b8", "h1", "d8"}, 1);
    root.board.m_aBlockingFigureSquares[2] = NO_SQUARE;
    root.board.m_pSearchContext->m_unblockState.SetBlockingFigureCount(3);
    EXPECT_EQ(CountListedBlackHeavyFigures(root.board), 1);
    root.board.m_pSearchContext->m_unblockState.SetUnblockOmittedHeavyCount(2);
    EXPECT_EQ(CountListedBlackHeavyFigures(root.board), 3);
}

TEST(BlockingFigurePredicates, LineAndZoneTests)
{
    struct TCase {
        const char* fen;
        const char* square;
        bool linedUp;
        int queens;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/8/p7/8/R3K3 w - - 0 1", "a5", true, 0, "rook behind one man on the file"},
        {"4k3/8/8/8/8/p7/p7/R3K3 w - - 0 1", "a5", false, 0, "rook behind two men"},
        {"4k3/8/8/8/8/2R5/8/4K3 w - - 0 1", "a5", false, 0, "rook on a diagonal of the square"},
        {"4k3/8/8/8/2Q5/8/8/4K3 w - - 0 1", "h1", false, 1, "queen two files, four ranks off, free diagonal"},
        {"4k3/8/4p3/8/2Q5/8/8/4K3 w - - 0 1", "h1", false, 0, "the same queen, its diagonal shut on e6"},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "h6", false, 1, "queen on the file next to the king, file clear"},
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "h6", false, 0, "the same file blocked"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpRoot(root, c.fen, 3)) << c.fen;
        const int t = Sq(c.square);
        EXPECT_EQ(IsRookOrQueenLinedUpWithSquare(root.board, SquareFile(t), SquareRank(t)), c.linedUp) << c.why;
        EXPECT_EQ(CountWhiteQueensReachingBlackKingZone(root.board), c.queens) << c.why;
        root.board.m_bPieceSquaresValid = 0; // the scan finds the same
        EXPECT_EQ(IsRookOrQueenLinedUpWithSquare(root.board, SquareFile(t), SquareRank(t)), c.linedUp) << c.why;
        EXPECT_EQ(CountWhiteQueensReachingBlackKingZone(root.board), c.queens) << c.why;
    }
}

TEST(BlockingFigurePredicates, CaptureKeepingThePromotion)
{
    struct TCase {
        const char* fen;
        WORD plies;
        bool keeps;
        const char* why;
        const char* square = "e5";
    } const cases[] = {
        // Rxe5 dxe5, and b8 is still White's.
        {"7k/1P6/3p4/4n3/8/8/8/4R1K1 w - - 0 1", 3, true, "the recapture leaves b7-b8"},
        {"7k/1P6/3p4/4n3/8/8/8/4R1K1 w - - 0 1", 1, false, "one ply left"},
        {"7k/8/1P1p4/4n3/8/8/8/4R1K1 w - - 0 1", 3, false, "no pawn on the seventh rank"},
        // The b8 rook shuts the pawn in: after Rxe5 dxe5 White has no promotion.
        {"1r5k/1P6/3p4/4n3/8/8/8/4R1K1 w - - 0 1", 3, false, "the pawn is blocked"},
        // Rxb8 Kxb8: the king's recapture shuts b7 in (a8 and c8 are empty).
        {"1r5R/1Pk5/8/8/8/8/7K/8 w - - 0 1", 3, false, "the king takes back on b8", "b8"},
        // Twin: Ba7 guards b8, so after Rxb8 the king may not take back.
        {"1r5R/BPk5/8/8/8/8/7K/8 w - - 0 1", 3, true, "the king may not take back", "b8"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpRoot(root, c.fen, c.plies)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CanWhiteCaptureOnSquareKeepingPromotion(root.board, Sq(c.square)), c.keeps) << c.why;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.why;
    }
}

TEST(BlockingFigurePredicates, CountsAroundTheBlackKing)
{
    perft::TRoot root;
    // Knight d7 and bishop c6 within two of e8 (the a8 rook and the f7 pawn
    // are not counted); the b5 bishop attacks c6 but not d7.
    ASSERT_TRUE(SetUpRoot(root, "r3k3/3n1p2/2b5/1B6/8/8/8/4K3 w - - 0 1", 3));
    EXPECT_EQ(CountBlackOfficersNearBlackKing(root.board, 255), 2);
    EXPECT_EQ(CountBlackOfficersNearBlackKing(root.board, Sq("c6")), 1);
    EXPECT_EQ(CountBlackOfficersNearBlackKing(root.board, Sq("d7")), 2);

    // The g1 rook attacks g7 and g8 and counts once; the f5 knight adds g7.
    perft::TRoot zone;
    ASSERT_TRUE(SetUpRoot(zone, "7k/8/8/5N2/8/8/8/K5R1 w - - 0 1", 3));
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneForUnblock(zone.board), 2);
    perft::TRoot rookOnly;
    ASSERT_TRUE(SetUpRoot(rookOnly, "7k/8/8/8/8/8/8/K5R1 w - - 0 1", 3));
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneForUnblock(rookOnly.board), 1);
}

TEST(BlockingFigurePredicates, CaptureOfTheLastFreeOfficer)
{
    struct TCase {
        const char* fen;
        const char* move;
        bool answer;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", false, "a pawn taken"},
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", true, "Black's last officer taken"},
        {"4k3/8/8/3n4/8/8/b7/3RK3 w - - 0 1", "d1d5", false, "the a2 bishop is free"},
        {"4k3/8/8/3n4/8/8/1p6/b2RK3 w - - 0 1", "d1d5", true, "the a1 bishop is shut in by its b2 pawn"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpRoot(root, c.fen, 5)) << c.fen;
        TChessboard* after = AfterWhiteMove(root.board, c.move);
        ASSERT_NE(after, nullptr) << c.fen;
        EXPECT_EQ(IsDoubtfulDontLetFigureUnblockE(*after), c.answer) << c.why;
    }
}

// ---------------------------------------------------- squeeze and only move

TEST(BlockingFigureSqueeze, QuietMovesThatLeaveOnlyMatingReplies)
{
    struct TCase {
        const char* fen;
        WORD plies;
        bool squeeze;
        const char* why;
    } const cases[] = {
        // Ka8 boxed by Kc7, only the a-pawn moves: after the quiet Rh6 the
        // reply a6 allows Rxa6 mate and a5 allows Ra6 mate (a7, b7 and b8
        // all covered).
        {"k7/p1K5/8/8/8/8/8/7R w - - 0 1", 3, true, "every pawn move allows the rook mate"},
        {"k7/p1K5/8/8/8/8/8/7R w - - 0 1", 1, false, "one ply left"},
        // Without the pawn every quiet move stalemates.
        {"k7/2K5/8/8/8/8/8/7R w - - 0 1", 3, false, "stalemate is no squeeze"},
        // A free black rook is never squeezed.
        {"k7/p1K5/8/4r3/8/8/8/7R w - - 0 1", 3, false, "the e5 rook moves"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpRoot(root, c.fen, c.plies)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(IsDoubtfulDontLetFigureUnblockB(root.board), c.squeeze) << c.why;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.why;
    }
}

TEST(BlockingFigureSqueeze, OnlyMoveBesidesSlidesToEmptySquares)
{
    struct TCase {
        const char* fen; // Black to move
        const char* move;
        bool only;
        const char* why;
    } const cases[] = {
        // Kh8 has no flight (g8 held by Ne7, g7 by the h6 pawn), the h7 pawn
        // is blocked, and the a2 rook's one capture is Rxe2.
        {"7k/4N2p/7P/8/5K2/8/r3B3/8 b - - 0 1", "a2e2", true, "the rook's other moves go to empty squares"},
        {"7k/4N2p/7P/8/5K2/8/r3B3/8 b - - 0 1", "a2a5", false, "Rxe2 was possible"},
        // A knight pinned on f6 by the d4 bishop has no move that counts.
        {"7k/4N2p/5n1P/8/3B1K2/8/r3B3/8 b - - 0 1", "a2e2", true, "the pinned knight"},
        {"7k/4N2p/5n1P/8/5K2/8/r3B3/8 b - - 0 1", "a2e2", false, "the knight is free"},
        // Without the e7 knight the king may go to g8.
        {"7k/7p/7P/8/5K2/8/r3B3/8 b - - 0 1", "a2e2", false, "the king's flight"},
        {"3R3k/4N2p/7P/8/5K2/8/r3B3/8 b - - 0 1", "h8h8", false, "Black in check"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpRoot(root, c.fen, 4)) << c.fen;
        const TMove m = matesearch::ParseCoordinates(c.move);
        EXPECT_EQ(IsDoubtfulDontLetFigureUnblockC(root.board, m), c.only) << c.why;
    }
}

// A pawn marked as barred from advancing has no push: with the c4 square free,
// the c5 pawn's push is a move Black could have made instead of Rxe2, but once
// the pawn is marked it is none, and the capture was the only move again.
TEST(BlockingFigureSqueeze, AMarkedPawnsPushIsNoOtherMove)
{
    const char* fen = "7k/4N2p/7P/2p5/5K2/8/r3B3/8 b - - 0 1";
    const TMove m = matesearch::ParseCoordinates("a2e2");
    perft::TRoot plain;
    ASSERT_TRUE(SetUpRoot(plain, fen, 4));
    EXPECT_FALSE(IsDoubtfulDontLetFigureUnblockC(plain.board, m));
    perft::TRoot marked;
    ASSERT_TRUE(SetUpRoot(marked, fen, 4));
    marked.board.m_aBoard[Sq("c5")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    EXPECT_TRUE(IsDoubtfulDontLetFigureUnblockC(marked.board, m));
}

// ------------------------------------------------------------------ section

namespace {

struct TLine {
    const char* fen;          // White to move at the root, where the list is made
    const char* whiteMove;
    const char* blackReply;
    std::vector<const char*> listed;
    BYTE eff;                 // 0 strict, 1 examining
    DWORD mask;               // besides SH_DONTLETFIGUREUNBLOCK
    BYTE answer;
    std::int32_t reason;      // kUntouched: none recorded
    bool marked;              // the reply's record gets kReplyExamineMark
    const char* why;
    BYTE heldByBishop = 0;
    std::vector<const char*> prefix = {}; // white and black moves played first
};

// Plays a move on the next node of the position, keeping the position's
// list as the make-move routines of a problem's search keep it.
TChessboard* PlayKeepingList(TChessboard& position, const char* text)
{
    TChessboard* after = PrepareChildSlot(position);
    TMove move = matesearch::ParseCoordinates(text);
    const bool bMade = position.IsWhiteToMove() ? MakeWhiteMove(*after, move) : SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move)) != BLACK_MOVE_REFUSED;
    if (!bMade)
        return nullptr;
    for (BYTE& square : after->m_aBlockingFigureSquares)
        square = square == move.to ? NO_SQUARE : square == move.from ? move.to : square;
    return after;
}

// Plays the line from the root (seven plies) and judges the reply with both
// verdicts; the position after the reply stays as it was.
void JudgeLine(const TLine& c)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpRoot(root, c.fen, static_cast<WORD>(7 + c.prefix.size()))) << c.fen;
    TChessboard& start = root.board;
    TSearchContext& context = *start.m_pSearchContext;
    ListFigures(start, {}, c.eff);
    for (std::size_t i = 0; i < c.listed.size(); ++i)
        context.m_unblockState.SetBlockingFigureSquare(i, start.m_aBlockingFigureSquares[i] = static_cast<BYTE>(Sq(c.listed[i])));
    context.m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(c.listed.size()));
    context.m_choiceState.SetBlackPawnsHeldByBishop(c.heldByBishop);
    TChessboard* line = &start;
    for (const char* move : c.prefix) {
        line = PlayKeepingList(*line, move);
        ASSERT_NE(line, nullptr) << c.why << ": " << move;
    }
    TChessboard* afterWhite = PlayKeepingList(*line, c.whiteMove);
    ASSERT_NE(afterWhite, nullptr) << c.why;
    TChessboard* after = PlayKeepingList(*afterWhite, c.blackReply);
    ASSERT_NE(after, nullptr) << c.why;
    const TMove reply = matesearch::ParseCoordinates(c.blackReply);
    after->m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK | c.mask;
    for (int i = 0; i < 2; ++i)
        context.m_nesting.EnterVerdict();
    const TChessboard before = *after;

    TMove record = reply;
    record.flags = 0;
    EXPECT_EQ(verdict::AnswerByte(IsMateDoubtful(*after, &record)), c.answer) << c.fen << ": " << c.why;
    EXPECT_EQ((record.flags & kReplyExamineMark) != 0, c.marked) << c.why;
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    EXPECT_EQ(verdict::AnswerByte(IsMateDoubtfulWithReason(*after)), c.answer) << c.why;
    EXPECT_EQ(context.m_analysisLog.DoubtfulReason(), c.reason) << c.why;
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 2) << c.why;
    EXPECT_EQ(std::memcmp(&before, after, sizeof before), 0) << c.why;
}

constexpr std::int32_t kSection = SH_DONTLETFIGUREUNBLOCK;

} // namespace

TEST(BlockingFigureSection, EntryRulesAndTheStrictForm)
{
    const TLine lines[] = {
        // No white officer and no pawn beyond the fourth rank: fires at once.
        {"4k3/r7/8/8/8/8/P7/2K5 w - - 0 1", "c1d1", "a7a6", {"a7"}, 0, 0, 1, kSection, false, "White too weak"},
        // Strict form: the c6 knight steps off its square onto d4, which the
        // e3 pawn attacks and nothing black defends: the next entry follows.
        {"4k3/8/2n5/8/8/4P3/7R/2K1B3 w - - 0 1", "c1d1", "c6d4", {"c6"}, 0, 0, 0, kUntouched, false,
         "en prise and undefended"},
        // Twin: the e5 pawn defends d4.
        {"4k3/8/2n5/4p3/8/4P3/7R/2K1B3 w - - 0 1", "c1d1", "c6d4", {"c6"}, 0, 0, 1, kSection, false,
         "defended on d4"},
        // Twin: d4 out of White's reach.
        {"4k3/8/2n5/8/8/8/7R/2K1B3 w - - 0 1", "c1d1", "c6a7", {"c6"}, 0, 0, 1, kSection, false,
         "White does not attack a7"},
        // The knight went to e5 and came back: the man leaving c6 now arrived
        // there during the line and is not judged.
        {"4k3/8/2n5/8/8/8/7R/2K1B3 w - - 0 1", "d1c1", "c6a7", {"c6"}, 0, 0, 0, kUntouched, false,
         "back on its square during the line", 0, {"c1d1", "c6e5", "d1e2", "e5c6", "e2d1", "e8d8"}},
    };
    for (const TLine& c : lines)
        JudgeLine(c);
}

TEST(BlockingFigureSection, RooksAndQueensInTheExaminingForm)
{
    const TLine lines[] = {
        // The a8 rook leaves its square: nothing forces mate, nothing squeezes.
        {"r3k3/8/8/8/8/8/P6R/2K2B2 w - - 0 1", "c1d1", "a8a5", {"a8"}, 1, 0, 1, kSection, false, "rook freed"},
        // Twin: one square only.
        {"r3k3/8/8/8/8/8/P6R/2K2B2 w - - 0 1", "c1d1", "a8a7", {"a8"}, 1, 0, 0, kUntouched, false, "a short step"},
        // Twin: the figure that moved is not listed.
        {"r3k3/8/8/8/8/8/P6R/2K2B2 w - - 0 1", "c1d1", "a8a5", {"e8"}, 1, 0, 0, kUntouched, false, "not listed"},
        // Twin: the rook stops on b4, where the a3 pawn takes it: the reply is
        // marked for the caller and let go.
        {"1r2k3/8/8/8/8/P7/7R/2K2B2 w - - 0 1", "c1d1", "b8b4", {"b8"}, 1, 0, 0, kUntouched, true,
         "White takes the rook"},
        // White has won both black knights: the a8 rook's flight to f8 is
        // marked for the caller under the sea snake...
        {"r3k3/8/8/8/n6n/8/P6R/2K1B3 w - - 0 1", "h4a4", "a8f8", {"a8"}, 1, SH_SEASNAKE, 0, kUntouched, true,
         "two officers up, sea snake", 0, {"h2h4", "e8d7"}},
        // ...and judged by the pressure test without it.
        {"r3k3/8/8/8/n6n/8/P6R/2K1B3 w - - 0 1", "h4a4", "a8f8", {"a8"}, 1, 0, 1, kSection, false,
         "two officers up", 0, {"h2h4", "e8d7"}},
        // Corner: to h8 without a capture it is not examined.
        {"4k1r1/8/8/8/8/8/P6R/2K2B2 w - - 0 1", "c1d1", "g8h8", {"g8"}, 1, 0, 0, kUntouched, false,
         "into the corner"},
    };
    for (const TLine& c : lines)
        JudgeLine(c);
}

TEST(BlockingFigureSection, BishopsKnightsAndPawnsInTheExaminingForm)
{
    const TLine lines[] = {
        // The c8 bishop leaves for f5 (two squares and more): examined, fires.
        {"2b1k3/8/8/8/8/8/P6R/2K1B3 w - - 0 1", "c1d1", "c8f5", {"c8"}, 1, 0, 1, kSection, false, "bishop freed"},
        // Twin: to the a-file without a capture it is let go...
        {"2b1k3/8/8/8/8/8/P6R/2K1B3 w - - 0 1", "c1d1", "c8a6", {"c8"}, 1, 0, 0, kUntouched, false, "to the edge"},
        // ...unless the sweeping rook is on.
        {"2b1k3/8/8/8/8/8/P6R/2K1B3 w - - 0 1", "c1d1", "c8a6", {"c8"}, 1, SH_SWEEPINGWHITEROOK, 1, kSection,
         false, "the edge under the sweeping rook"},
        // Twin: one diagonal step.
        {"2b1k3/8/8/8/8/8/P6R/2K1B3 w - - 0 1", "c1d1", "c8d7", {"c8"}, 1, 0, 0, kUntouched, false, "a short step"},
        // A knight that lands where the d5 pawn takes it is marked and let go.
        {"1n2k3/8/8/3P4/8/8/7R/2K2B2 w - - 0 1", "c1d1", "b8c6", {"b8"}, 1, 0, 0, kUntouched, true,
         "the d5 pawn takes it on c6"},
        // Twin: on d7 nothing takes it.
        {"1n2k3/8/8/3P4/8/8/7R/2K2B2 w - - 0 1", "c1d1", "b8d7", {"b8"}, 1, 0, 1, kSection, false,
         "out of reach on d7"},
        // A bishop holds Black's three pawns and the king has one flight (g8):
        // the listed c7 pawn is let go...
        {"nn5k/2p3pp/8/8/8/8/P6R/2K1B3 w - - 0 1", "c1d1", "c7c5", {"c7"}, 1, 0, 0, kUntouched, false,
         "pawns exempt", 1},
        // ...and examined without that.
        {"nn5k/2p3pp/8/8/8/8/P6R/2K1B3 w - - 0 1", "c1d1", "c7c5", {"c7"}, 1, 0, 1, kSection, false,
         "pawn freed", 0},
    };
    for (const TLine& c : lines)
        JudgeLine(c);
}

// Every reply of the first two moves of the fixture's three-movers, with
// every black man listed at the root, in both forms: the twin with reasons
// answers as the plain verdict and records a reason exactly on a positive
// answer, the nesting count comes back, and the position is left as it was.
TEST(BlockingFigureSection, BothFormsAgreeWithTheTwinOnTheThreeMovers)
{
    long judged = 0, positive = 0, undecided = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        for (const BYTE eff : {BYTE{0}, BYTE{1}}) {
            perft::TRoot root;
            ASSERT_TRUE(SetUpRoot(root, row.fen.c_str(), 5)) << row.fen;
            TSearchContext& context = *root.board.m_pSearchContext;
            ListFigures(root.board, {}, eff);
            BYTE n = 0;
            for (int s = 0; s < 64 && n < 8; ++s)
                if (IsBlackPiece(root.board.m_aBoard[s]) && root.board.m_aBoard[s] != BLACK_KING) {
                    context.m_unblockState.SetBlockingFigureSquare(n, static_cast<BYTE>(s));
                    root.board.m_aBlockingFigureSquares[n++] = static_cast<BYTE>(s);
                }
            context.m_unblockState.SetBlockingFigureCount(n);
            TMove whiteMoves[kMaxMoves] = {};
            const BYTE count = GenerateLegalWhiteMoves(root.board, whiteMoves);
            for (BYTE i = 0; i < count; ++i) {
                const std::string move = matesearch::MoveCoordinates(whiteMoves[i]);
                TChessboard* afterWhite = AfterWhiteMove(root.board, move.c_str());
                if (afterWhite == nullptr)
                    continue;
                for (BYTE& square : afterWhite->m_aBlockingFigureSquares)
                    square = square == whiteMoves[i].to ? NO_SQUARE : square;
                TMove replies[kMaxMoves] = {};
                const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
                for (BYTE j = 0; j < replyCount; ++j) {
                    TChessboard* after = PrepareChildSlot(*afterWhite);
                    TMove reply = replies[j];
                    if (SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply)) == BLACK_MOVE_REFUSED)
                        continue;
                    for (BYTE& square : after->m_aBlockingFigureSquares)
                        square = square == reply.from ? reply.to : square;
                    after->m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK;
                    context.m_nesting.EnterVerdict();
                    const TChessboard before = *after;
                    const verdict::TAnswer plain = IsMateDoubtful(*after);
                    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
                    const verdict::TAnswer withReason = IsMateDoubtfulWithReason(*after);
                    ASSERT_EQ(withReason, plain) << after->GetFENString(false);
                    const bool bPositive = plain == verdict::kDoubtful || plain == verdict::kRefuted;
                    const bool bMated = plain == verdict::kRefuted && after->m_chWhiteKingChecker != NO_CHECKER &&
                                        GenerateLegalWhiteMoves(*after, std::vector<TMove>(kMaxMoves).data()) == 0;
                    EXPECT_EQ(context.m_analysisLog.DoubtfulReason() != kUntouched, bPositive && !bMated)
                        << after->GetFENString(false);
                    EXPECT_EQ(context.m_nesting.VerdictNesting(), 1);
                    context.m_nesting.LeaveVerdict();
                    EXPECT_EQ(std::memcmp(&before, after, sizeof before), 0) << after->GetFENString(false);
                    ++judged;
                    positive += bPositive;
                    undecided += plain == verdict::kUndecided;
                }
            }
        }
    }
    std::printf("%ld verdicts, %ld positive, %ld undecided\n", judged, positive, undecided);
    EXPECT_GT(positive, 100);
}

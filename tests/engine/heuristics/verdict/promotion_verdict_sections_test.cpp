// The save-queen/rook and promoted-figure sections of the verdict, and the
// safe-check mating lines: each section on a line made for it, where it fires
// (its bit recorded by the twin with reasons) or settles the reply, and on its
// near twin. Mates in one and their absence are checked by the brute-force
// mate search of the tests.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "board/move_marks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/heuristics/verdict/save_queen_rook_section.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr std::int32_t kUntouched = INT_MIN;

// A line played from a root: each move on the child slot of the one before.
struct TLine {
    perft::TRoot root;
    TChessboard* last = nullptr;
    TMove lastMove{};

    bool Play(const char* fen, WORD plies, std::initializer_list<const char*> moves)
    {
        if (!matesearch::SetUpWithPlies(root, fen, plies, plies))
            return false;
        TChessboard* p = &root.board;
        for (const char* text : moves) {
            TChessboard* child = PrepareChildSlot(*p);
            TMove move = matesearch::ParseCoordinates(text);
            const bool bMade = p->IsWhiteToMove() ? MakeWhiteMove(*child, move) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move)) == BLACK_MOVE_MADE;
            if (!bMade)
                return false;
            p = child;
            lastMove = matesearch::ParseCoordinates(text);
        }
        last = p;
        return true;
    }
};

struct TJudged {
    verdict::TAnswer answer;
    std::int32_t reason;
    BYTE replyFlags;
};

TJudged JudgeLast(TLine& line, DWORD mask)
{
    TChessboard& p = *line.last;
    p.m_dwSpecialHeuristics = mask;
    TSearchContext& context = *p.m_pSearchContext;
    TMove record = line.lastMove;
    const verdict::TAnswer plain = IsMateDoubtful(p, &record);
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    TMove twinRecord = line.lastMove;
    const verdict::TAnswer withReason = IsMateDoubtfulWithReason(p, &twinRecord);
    EXPECT_EQ(plain, withReason);
    EXPECT_EQ(record.flags, twinRecord.flags);
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 0);
    return {plain, context.m_analysisLog.DoubtfulReason(), record.flags};
}

struct TSectionCase {
    const char* fen;
    WORD plies;
    std::initializer_list<const char*> line;
    DWORD mask;
    verdict::TAnswer answer;
    std::int32_t reason;
    BYTE replyFlags; // the marks the section leaves on the reply's record
    int mateInOne;   // -1 not checked, else whether White mates in one (brute force)
    const char* why;
};

void ExpectSections(const TSectionCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TSectionCase& c = cases[i];
        TLine line;
        ASSERT_TRUE(line.Play(c.fen, c.plies, c.line)) << c.fen;
        if (c.mateInOne >= 0) {
            EXPECT_EQ(bruteforce::WhiteMatesIn(*line.last, 1), c.mateInOne != 0) << c.fen << ": the chess fact";
        }
        const TJudged judged = JudgeLast(line, c.mask);
        EXPECT_EQ(judged.answer, c.answer) << c.fen << ": " << c.why;
        EXPECT_EQ(judged.reason, c.reason) << c.fen << ": " << c.why;
        EXPECT_EQ(judged.replyFlags & 0xE0, c.replyFlags) << c.fen << ": " << c.why;
    }
}

} // namespace

TEST(SaveQueenRookSection, JudgesTheLossOfTheQueen)
{
    const TSectionCase cases[] = {
        // The rook takes the lone queen; nothing white comes back and the king
        // has three flights: refuted.
        {"4r2k/8/8/8/4Q3/8/8/K7 b - - 0 1", 8, {"e8e4"}, SH_SAVEQUEENROOK, verdict::kDoubtful,
         static_cast<std::int32_t>(SH_SAVEQUEENROOK), 0, -1, "queen lost, no way back"},
        // Twin: a pawn on b7 queens next move; the reply is marked with a
        // deadline instead.
        {"4r2k/1P6/8/8/4Q3/8/8/K7 b - - 0 1", 8, {"e8e4"}, SH_SAVEQUEENROOK, verdict::kNotDoubtful, kUntouched,
         kReplyExceptionMark, -1, "a new queen within a move"},
        // Twin: a bishop, not the queen, is taken.
        {"4r2k/1P6/8/8/4B3/8/8/K2Q4 b - - 0 1", 8, {"e8e4"}, SH_SAVEQUEENROOK, verdict::kNotDoubtful, kUntouched,
         0, -1, "the queen is still there"},
        // The knight takes the queen, but Ra8 mates at once.
        {"7k/6pp/5n2/8/4Q3/8/8/R5K1 b - - 0 1", 8, {"f6e4"}, SH_SAVEQUEENROOK, verdict::kNotDoubtful, kUntouched,
         0, 1, "mate in one after the capture"},
    };
    ExpectSections(cases, std::size(cases));
}

TEST(SaveQueenRookSection, CaptureRuleWantsTheQueenWhileWhiteHasOne)
{
    struct TCase {
        const char* reply;
        bool bFires;
        const char* why;
    } const cases[] = {
        {"e8e4", true, "the queen is taken, no mate in two by a check"},
        {"d8d4", false, "a rook is taken while White still has the queen"},
    };
    for (const TCase& c : cases) {
        TLine line;
        ASSERT_TRUE(line.Play("3rr2k/8/8/8/3RQ3/8/8/K7 b - - 0 1", 8, {c.reply}));
        line.last->m_pSearchContext->m_heuristicParams.SetSaveQueenRookGeneral(0);
        const TJudged judged = JudgeLast(line, SH_SAVEQUEENROOK);
        EXPECT_EQ(judged.answer == verdict::kDoubtful && judged.reason == std::int32_t{SH_SAVEQUEENROOK}, c.bFires)
            << c.reply << ": " << c.why << " (answer " << int(judged.answer) << ", reason " << judged.reason << ")";
    }
}

TEST(SaveQueenRookSection, TheDeadlineTravelsWithItsOwnLine)
{
    // The marked reply of one position keeps its own deadline when the
    // section marks another reply in between.
    TLine line;
    ASSERT_TRUE(line.Play("4r2k/1P6/8/8/4Q3/8/8/K7 b - - 0 1", 8, {"e8e4"}));
    TChessboard& after = *line.last;
    after.m_dwSpecialHeuristics = SH_SAVEQUEENROOK;
    TMove record = line.lastMove;
    ASSERT_EQ(IsMateDoubtful(after, &record), verdict::kNotDoubtful);
    ASSERT_EQ(record.flags & kReplyExceptionMark, kReplyExceptionMark);
    TSearchContext& context = *after.m_pSearchContext;
    const auto* handOff = context.m_saveQueenRookHandOffs.Find(&line.root.board, record);
    ASSERT_NE(handOff, nullptr);
    // Seven plies left, one white move to a queen: 7 - 2 = 5.
    EXPECT_EQ(handOff->wDeadline, 5);
    context.m_saveQueenRookHandOffs.HandOff(&line.root.board, TMove{static_cast<BYTE>(Sq("e8")), static_cast<BYTE>(Sq("e5")), kReplyExceptionMark, 0}, 1);
    handOff = context.m_saveQueenRookHandOffs.Find(&line.root.board, record);
    ASSERT_NE(handOff, nullptr);
    EXPECT_EQ(handOff->wDeadline, 5);
}

TEST(SaveQueenRookSection, ChecksTheDeadlineOnceItHasCome)
{
    struct TCase {
        int deadlineOverPlies; // D - P
        verdict::TAnswer answer;
        bool bMarkKept;
        const char* why;
    } const cases[] = {
        {0, verdict::kNotDoubtful, true, "not yet"},
        {2, verdict::kDoubtful, true, "come, and White has no queen again"},
        {4, verdict::kNotDoubtful, false, "long past: the line is free"},
    };
    for (const TCase& c : cases) {
        TLine line;
        ASSERT_TRUE(line.Play("4k3/8/8/8/8/8/R7/KR6 b - - 0 1", 8, {"e8d8"}));
        TChessboard& p = *line.last;
        SetMark(p, kMarkSaveQueenChosen);
        SetMark(line.root.board, kMarkSaveQueenChosen);
        p.m_wSaveQueenRookDeadline = static_cast<WORD>(p.m_shPliesLeft + c.deadlineOverPlies);
        const TJudged judged = JudgeLast(line, SH_SAVEQUEENROOK);
        EXPECT_EQ(judged.answer, c.answer) << c.why;
        EXPECT_EQ(judged.reason, c.answer == verdict::kDoubtful ? std::int32_t{SH_SAVEQUEENROOK} : kUntouched) << c.why;
        EXPECT_EQ(HasMark(p, kMarkSaveQueenChosen), c.bMarkKept) << c.why;
        EXPECT_EQ(HasMark(line.root.board, kMarkSaveQueenChosen), c.bMarkKept) << c.why;
    }
}

TEST(SaveQueenRookSection, BlackWithoutAMoveAfterWhitesPassIsShortOfReplies)
{
    // White passes (no capture to retake, White not in check). Ka8 has no
    // square (Qb6 covers a7, b7 and b8) and is not in check: no legal move,
    // so Black is short of replies, with or without one-colour play, whose
    // pass of the black king is no reply. With a knight on h1 (Ng3, Nf2:
    // two moves, not by pawns) Black is not.
    struct TCase {
        const char* fen;
        BYTE oneColour;
        BYTE expected;
    } const cases[] = {
        {"k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", ONE_COLOUR_OFF, 1},
        {"k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", ONE_COLOUR_LIGHT_SQUARES, 1},
        {"k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", ONE_COLOUR_DARK_SQUARES, 1},
        {"k7/8/1Q6/8/8/8/8/4K2n w - - 0 1", ONE_COLOUR_OFF, 0},
        {"k7/8/1Q6/8/8/8/8/4K2n w - - 0 1", ONE_COLOUR_LIGHT_SQUARES, 0},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7, 7)) << c.fen;
        SetOneColourMode(root.board, c.oneColour);
        EXPECT_EQ(IsDoubtfulSaveQueenRookB(root.board), c.expected) << c.fen << " one-colour " << int(c.oneColour);
    }
}

TEST(SaveQueenRookSection, AfterARetakeOnlyAMatedBlackIsShortOfRepliesWithoutAMove)
{
    // Be3xb6 takes White's last rook; a5xb6, the only retake (Kc8 is two
    // squares away), leaves Ka8 without a move and out of check: stalemate,
    // which does not leave Black short of replies after a retake (unlike
    // after White's pass). With a black pawn on h4 (one push left) Black has
    // one reply; on h7 two pawn moves with the king boxed in on the edge.
    struct TCase {
        const char* fen;
        BYTE replies; // Black's legal moves after a5xb6, counted by brute force
        BYTE expected;
    } const cases[] = {
        {"k1K5/8/1R6/P7/8/4b3/8/8 b - - 0 1", 0, 0},
        {"k1K5/8/1R6/P7/7p/4b3/8/8 b - - 0 1", 1, 1},
        {"k1K5/7p/1R6/P7/8/4b3/8/8 b - - 0 1", 2, 2},
    };
    for (const TCase& c : cases) {
        TLine line;
        ASSERT_TRUE(line.Play(c.fen, 8, {"e3b6"})) << c.fen;
        TLine retaken;
        ASSERT_TRUE(retaken.Play(c.fen, 8, {"e3b6", "a5b6"})) << c.fen;
        TMove replies[kMaxMoves];
        ASSERT_EQ(bruteforce::LegalMoves(*retaken.last, replies), c.replies) << c.fen;
        ASSERT_EQ(retaken.last->m_chBlackKingChecker, NO_CHECKER) << c.fen;
        EXPECT_EQ(IsDoubtfulSaveQueenRookB(*line.last), c.expected) << c.fen;
    }
}

TEST(PromotedFigureSections, JudgeTheMovesOfAPromotedMan)
{
    constexpr DWORD kFigure = SH_DONTLETPROMOTEDFIGUREMOVE;
    constexpr DWORD kQueen = SH_DONTLETPROMOTEDQUEENMOVE;
    const TSectionCase cases[] = {
        // a1=R, Qg3, Ra4: Qg7 mates, so the reply stands at once.
        {"7k/8/5K2/8/8/8/p7/6Q1 b - - 0 1", 8, {"a2a1r", "g1g3", "a1a4"}, kFigure, verdict::kNotDoubtful, kUntouched,
         0, 1, "promoted rook moved, mate in one"},
        // Twin: Ra7 guards g7, no mate in one: doubtful.
        {"7k/8/5K2/8/8/8/p7/6Q1 b - - 0 1", 8, {"a2a1r", "g1g3", "a1a7"}, kFigure, verdict::kDoubtful,
         static_cast<std::int32_t>(SH_DONTLETPROMOTEDFIGUREMOVE), 0, 0, "promoted rook moved, no mate"},
        // Twin: the rook was there from the start.
        {"7k/8/5K2/8/8/8/8/r5Q1 b - - 0 1", 8, {"a1a2", "g1g3", "a2a7"}, kFigure, verdict::kNotDoubtful, kUntouched,
         0, 0, "not a promoted man"},
        // Twin: the promoted rook goes where the queen takes it.
        {"7k/8/5K2/8/8/8/p7/6Q1 b - - 0 1", 8, {"a2a1r", "g1g3", "a1a3"}, kFigure, verdict::kNotDoubtful, kUntouched,
         0, -1, "the rook is en prise"},
        // A promoted queen moved far from its king, the king with room: doubtful.
        {"8/8/8/3k4/8/6K1/p7/2Q5 b - - 0 1", 8, {"a2a1q", "c1c2", "a1h8"}, kQueen, verdict::kDoubtful,
         static_cast<std::int32_t>(SH_DONTLETPROMOTEDQUEENMOVE), 0, 0, "promoted queen loose"},
        // Under the figure heuristic the queen's move records the queen's bit.
        {"8/8/8/3k4/8/6K1/p7/2Q5 b - - 0 1", 8, {"a2a1q", "c1c2", "a1h8"}, kFigure, verdict::kDoubtful,
         static_cast<std::int32_t>(SH_DONTLETPROMOTEDQUEENMOVE), 0, 0, "promoted queen loose"},
        // Twin: the promoting move itself.
        {"8/8/8/4k3/8/8/p7/2Q1K3 b - - 0 1", 8, {"a2a1q"}, kQueen, verdict::kNotDoubtful, kUntouched, 0, -1,
         "the promotion is not a move of the new queen"},
    };
    ExpectSections(cases, std::size(cases));
}

TEST(PromotedFigureSections, TheQueenMayGoWhenTheRootFoundFiguresShutIn)
{
    // The loose promoted queen of the case above, Black's only figure: the
    // reply passes when the root's immobility search met more than one black
    // figure shut in, and is doubtful with one or none.
    const struct {
        BYTE immobile;
        verdict::TAnswer answer;
    } cases[] = {{2, verdict::kNotDoubtful}, {3, verdict::kNotDoubtful}, {1, verdict::kDoubtful}, {0, verdict::kDoubtful}};
    for (const auto& c : cases) {
        TLine line;
        ASSERT_TRUE(line.Play("8/8/8/3k4/8/6K1/p7/2Q5 b - - 0 1", 8, {"a2a1q", "c1c2", "a1h8"}));
        line.last->m_pSearchContext->m_immobilityState.SetImmobileFigureCount(c.immobile);
        const TJudged judged = JudgeLast(line, SH_DONTLETPROMOTEDQUEENMOVE);
        EXPECT_EQ(judged.answer, c.answer) << int(c.immobile);
    }
}

TEST(SafeCheckMates, FollowSafeChecksWithSingleReplies)
{
    struct TCase {
        const char* fen;
        WORD plies;
        bool bMate;
        const char* why;
    } const cases[] = {
        // Ra8 mates at once, but one ply left is not enough for a line of checks.
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", 1, false, "one ply left"},
        {"7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", 3, true, "Ra8 mates"},
        // Qe8+ Kh7 (forced? g8 is guarded), then Qh5 is no check: the
        // queen's checks run out.
        {"7k/8/8/8/8/8/8/4Q1K1 w - - 0 1", 7, false, "a lone queen cannot force it"},
        // Qg8+ lands next to the king: followed when the e7 knight covers g8
        // (then it mates), skipped when nothing but the queen would stand
        // there; Qd8+ is met by Rxd8, the checker taken.
        {"7k/4N1pp/2p5/3Q4/8/8/3r4/7K w - - 0 1", 7, true, "Qg8 mates, covered by the knight"},
        {"7k/6pp/2p5/3Q4/8/8/3r4/7K w - - 0 1", 7, false, "Qg8 is not covered: the king would take"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies)) << c.fen;
        EXPECT_EQ(HasMateBySafeChecks(root.board), c.bMate) << c.fen << ": " << c.why;
        if (c.bMate) {
            EXPECT_TRUE(bruteforce::WhiteMatesIn(root.board, (c.plies + 1) / 2)) << c.fen << ": the chess fact";
        }
    }
}

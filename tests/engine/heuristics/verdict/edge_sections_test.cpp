// The sections SH_KEEPKINGONTHEEDGE and SH_KEEPKINGWITHINEXTEDGE of the
// verdict: each on positions made for it and on their near twins, the
// section's own outcome beside the verdict's answer and recorded reason, and
// the deferred check kept per line.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/keep_king_on_edge_section.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/make_move/make_move_white.h"

using enum TSearchResult;

namespace {

using TKind = verdict::TStepOutcome::TKind;
constexpr std::int32_t kUntouched = INT_MIN;

// The edge parameters of the search context a case sets.
struct TEdgeParams {
    BYTE strict = 0;
    BYTE almostStrict = 0;
    BYTE inclCorner = 0;
    BYTE extStrict = 0;
    BYTE capturedFigures = 0; // "C"
    BYTE advancedPawn = 0;    // "A"
    BYTE extEdgeOnly = 1;
    WORD deferMoves = 0; // "D"
};

constexpr TEdgeParams kStrict{1};
constexpr TEdgeParams kAlmostStrict{1, 1};
constexpr TEdgeParams kLoose{};
constexpr TEdgeParams kInclCorner{0, 0, 1};
constexpr TEdgeParams kExtStrict{0, 0, 0, 1};

TEdgeParams Relaxed(BYTE c, BYTE a, WORD d = 0)
{
    TEdgeParams p;
    p.capturedFigures = c;
    p.advancedPawn = a;
    p.extEdgeOnly = 0;
    p.deferMoves = d;
    return p;
}

// Men other than pawns (kings included) at the start of the solve, when a
// case needs a start other than the line's root.
struct TCensus {
    BYTE white = 0;
    BYTE black = 0;
};

struct TSectionCase {
    const char* fen;   // the line's root
    const char* moves; // the line, ending with Black's reply
    WORD pliesAfter;   // plies left after the reply
    DWORD bit;
    TEdgeParams params;
    TKind outcome;
    bool bMarked;
    const char* why;
    TCensus census = {};
};

// A line played from the root on the context's slots; the root is the
// search root and the start of the search.
struct TLine {
    perft::TRoot root;
    std::unique_ptr<TChessProblem> problem;
    TChessboard* last = nullptr;

    bool Play(const char* fen, const char* moves, WORD pliesAfter, bool bWithProblem = false)
    {
        std::vector<std::string> list;
        std::istringstream words(moves);
        for (std::string word; words >> word;)
            list.push_back(word);
        const WORD plies = static_cast<WORD>(pliesAfter + list.size());
        if (!matesearch::SetUpWithPlies(root, fen, plies))
            return false;
        if (bWithProblem) {
            problem = std::make_unique<TChessProblem>();
            root.board.m_pProblem = problem.get();
        }
        last = &root.board;
        for (const std::string& text : list) {
            TChessboard* next = PrepareChildSlot(*last);
            TMove move = matesearch::ParseCoordinates(text);
            const bool made = last->IsWhiteToMove() ? MakeWhiteMove(*next, move) : SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, move)) != BLACK_MOVE_REFUSED;
            if (!made)
                return false;
            last = next;
        }
        return true;
    }
};

void ApplyParams(TSearchContext& context, const TEdgeParams& p)
{
    context.m_heuristicParams.SetEdgeStrict(p.strict);
    context.m_heuristicParams.SetEdgeAlmostStrict(p.almostStrict);
    context.m_heuristicParams.SetEdgeCornerIncluded(p.inclCorner);
    context.m_heuristicParams.SetExtendedEdgeStrict(p.extStrict);
    context.m_heuristicParams.SetBandCaptureCount(p.capturedFigures);
    context.m_heuristicParams.SetBandAdvancedPawnTrigger(p.advancedPawn);
    context.m_heuristicParams.SetBandExtendedEdgeOnly(p.extEdgeOnly);
    context.m_heuristicParams.SetBandDeferMoves(p.deferMoves);
    context.m_heuristicParams.SetBandSkipDeferCheck(0);
}

const char* KindName(TKind kind) { return kind == TKind::Pass ? "pass" : kind == TKind::Fires ? "fires" : "good"; }

// The section alone, then the whole verdict: a firing section answers 1 with
// its bit as the reason, a reply settled as good answers 0 and records
// nothing, a pass leaves the answer to the rest of the verdict (the same as
// without the bit). The position is left as it was; only the reply's record
// may carry the deferral mark.
void Judge(const TSectionCase& c)
{
    TLine line;
    ASSERT_TRUE(line.Play(c.fen, c.moves, c.pliesAfter)) << c.fen << " " << c.moves;
    TChessboard& position = *line.last;
    TChessProblem problem;
    if (c.census.white != 0) {
        problem.Run().m_census.whitePieces = c.census.white;
        problem.Run().m_census.blackPieces = c.census.black;
        position.m_pProblem = &problem;
    }
    position.m_dwSpecialHeuristics = c.bit;
    TSearchContext& context = *position.m_pSearchContext;
    ApplyParams(context, c.params);
    const TChessboard before = position;

    TMove record = position.m_LastMove;
    record.flags = 0;
    const bool bEdge = c.bit == SH_KEEPKINGONTHEEDGE;
    const verdict::TStepOutcome outcome = bEdge ? verdict::JudgeKeepKingOnTheEdge(position, &record)
                                                : verdict::JudgeKeepKingWithinExtEdge(position, &record);
    EXPECT_EQ(outcome.kind, c.outcome) << c.fen << " " << c.moves << ": " << c.why;
    EXPECT_EQ((record.flags & kReplyExceptionMark) != 0, c.bMarked) << c.fen << " " << c.moves << ": " << c.why;

    for (int i = 0; i < 2; ++i)
        context.m_nesting.EnterVerdict();
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    const verdict::TAnswer answer = IsMateDoubtfulWithReason(position);
    const std::int32_t reason = context.m_analysisLog.DoubtfulReason();
    EXPECT_EQ(IsMateDoubtful(position), answer) << c.fen;
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 2) << c.fen;
    if (c.outcome == TKind::Fires) {
        EXPECT_EQ(answer, verdict::kDoubtful) << c.fen << " " << c.moves;
        EXPECT_EQ(reason, static_cast<std::int32_t>(c.bit)) << c.fen << " " << c.moves;
    } else if (c.outcome == TKind::Good) {
        EXPECT_EQ(answer, verdict::kNotDoubtful) << c.fen << " " << c.moves;
        EXPECT_EQ(reason, kUntouched) << c.fen << " " << c.moves;
    } else {
        position.m_dwSpecialHeuristics = 0x80000000u; // a bit no section reads: only the rules run
        context.m_analysisLog.NoteDoubtfulReason(kUntouched);
        EXPECT_EQ(IsMateDoubtfulWithReason(position), answer) << c.fen << " " << c.moves;
        EXPECT_EQ(context.m_analysisLog.DoubtfulReason(), reason) << c.fen << " " << c.moves;
        position.m_dwSpecialHeuristics = c.bit;
    }
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << c.fen << " " << c.moves << ": left as it was";
    std::printf("%-6s %-40s %-24s %-5s answer %3d reason %s  (%s)\n", bEdge ? "edge" : "ext",
                c.fen, c.moves, KindName(outcome.kind), static_cast<int>(answer),
                reason == kUntouched ? "-" : std::to_string(reason).c_str(), c.why);
}

} // namespace

TEST(EdgeSections, KeepKingOnTheEdgeFiresOnItsPositionsAndNotOnTheirTwins)
{
    constexpr DWORD E = SH_KEEPKINGONTHEEDGE;
    const TSectionCase cases[] = {
        // Strict form, the king moved.
        {"6k1/8/6K1/8/8/8/8/R7 b - - 0 1", "g8h8", 5, E, kStrict, TKind::Good, false,
         "Kh8 allows Ra8 mate (g7, h7 held by Kg6, g8 by the rook)"},
        {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", "e5d5", 5, E, kStrict, TKind::Fires, false,
         "Kd5 in the open: no mate in two, and no check leaves a single reply"},
        {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", "e5d5", 5, E, kAlmostStrict, TKind::Pass, false,
         "with exceptions: the king left its root square"},
        {"6k1/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 g8h8 a2a1 h8g8", 5, E, kStrict, TKind::Pass, false,
         "back on its root square while White undid Ra2 too"},
        {"6k1/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 g8h8 a2a3 h8g8", 5, E, kStrict, TKind::Fires, false,
         "twin: White did not undo its move"},
        {"r5k1/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8 g8g7", 5, E, kStrict, TKind::Pass, false,
         "the first reply answers Rxa8+"},
        {"6k1/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8 g8g7", 5, E, kStrict, TKind::Fires, false,
         "twin: Ra8+ took nothing"},
        // Strict form, another man moved.
        {"8/7p/8/4k3/8/8/8/R3K3 b - - 0 1", "h7h6", 5, E, kStrict, TKind::Pass, false,
         "without exceptions a pawn move passes"},
        {"K7/7p/8/4k3/8/8/8/R7 w - - 0 1", "a1a2 e5d5 a2a3 h7h6", 5, E, kAlmostStrict, TKind::Fires, false,
         "with exceptions: the king away from its root square, h6 free and Ka8 too far to catch the pawn"},
        {"8/7p/8/4k3/8/8/8/R3K3 w - - 0 1", "a1a2 e5d5 a2a3 h7h6", 5, E, kAlmostStrict, TKind::Pass, false,
         "twin: Ke1 reaches h1 in three steps, before the pawn"},
        // Non-strict form.
        {"8/8/8/7k/8/8/8/R3K3 b - - 0 1", "h5g5", 5, E, kLoose, TKind::Fires, false, "the king leaves the h-file"},
        {"8/8/8/7k/8/8/8/R3K3 b - - 0 1", "h5h4", 5, E, kLoose, TKind::Pass, false, "twin: it stays on the edge"},
        {"7k/8/8/8/8/8/8/R3K3 b - - 0 1", "h8g7", 5, E, kInclCorner, TKind::Pass, false, "g7 counts with incl.corner"},
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 h8g7", 5, E, kLoose, TKind::Pass, false,
         "g7 without a white queen, the king on the edge two plies up"},
        {"8/8/5k2/8/8/8/8/R3K3 w - - 0 1", "a1a2 f6g7", 5, E, kLoose, TKind::Fires, false,
         "twin: the king came from f6"},
        {"8/8/8/7k/8/8/8/R3K3 b - - 0 1", "h5g5", 5, E, Relaxed(2, 0), TKind::Pass, false,
         "C2 with Black two figures down since the start", {2, 3}},
        {"8/8/8/7k/8/8/8/R3K3 b - - 0 1", "h5g5", 5, E, Relaxed(3, 0), TKind::Fires, false,
         "twin: C3 is not reached", {2, 3}},
        {"8/8/8/1P5k/8/8/8/R3K3 b - - 0 1", "h5g5", 5, E, Relaxed(0, 1), TKind::Pass, false,
         "A: the b5 pawn runs (three moves, the king five files away)"},
        {"8/8/8/1P5k/8/8/8/R3K3 b - - 0 1", "h5g5", 5, E, kLoose, TKind::Fires, false, "twin: no A"},
        {"1n6/8/8/7k/3q4/8/8/3RK3 b - - 0 1", "h5g5", 5, E, kLoose, TKind::Pass, false,
         "the black queen (beside a knight) stands attacked by Rd1"},
        {"1n6/8/8/7k/2q5/8/8/3RK3 b - - 0 1", "h5g5", 5, E, kLoose, TKind::Fires, false,
         "twin: the queen on c4 is safe"},
        {"8/8/8/7k/8/8/8/R3K3 b - - 0 1", "h5g5", 5, E, Relaxed(5, 0, 2), TKind::Pass, true,
         "D2: the check is deferred and the reply marked"},
    };
    for (const TSectionCase& c : cases)
        Judge(c);
}

TEST(EdgeSections, KeepKingWithinExtEdgeFiresOnItsPositionsAndNotOnTheirTwins)
{
    constexpr DWORD X = SH_KEEPKINGWITHINEXTEDGE;
    const TSectionCase cases[] = {
        {"8/8/8/8/k7/8/7R/4K3 b - - 0 1", "a4b3", 5, X, kLoose, TKind::Pass, false, "b3 is on the second ring"},
        {"8/8/8/8/1k6/8/7R/4K3 b - - 0 1", "b4c3", 5, X, kLoose, TKind::Pass, false,
         "c3 without black figures against a rook"},
        {"8/8/8/8/2k5/8/7R/4K3 b - - 0 1", "c4d4", 5, X, kLoose, TKind::Fires, false,
         "d4 in the open, no relaxation, no quick mate"},
        {"8/4P3/8/8/2k5/8/8/4K3 w - - 0 1", "e7e8q c4d4", 5, X, kLoose, TKind::Pass, false, "White has just queened"},
        {"8/8/8/7n/2k5/8/8/4K2R b - - 0 1", "c4d4", 5, X, Relaxed(2, 0), TKind::Pass, false,
         "C2, one figure down: the knight on h5 is White's next capture", {2, 3}},
        {"8/8/8/7n/2k5/8/8/4K2R b - - 0 1", "c4d4", 5, X, Relaxed(3, 0), TKind::Fires, false,
         "twin: C3 stays two away", {2, 3}},
        {"8/8/8/8/2k5/8/7R/4K3 b - - 0 1", "c4d4", 5, X, Relaxed(5, 0, 2), TKind::Pass, true,
         "D2: the check is deferred and the reply marked"},
        // Strict form.
        {"8/7r/8/8/2k5/8/8/R3K3 w - - 0 1", "a1a2 c4d5 a2a3 h7g7", 5, X, kExtStrict, TKind::Fires, false,
         "a rook move with the king on d5, off its root square, no mate in one"},
        {"8/7r/8/8/2k5/8/8/R3K3 w - - 0 1", "a1a2 h7g7", 5, X, kExtStrict, TKind::Pass, false,
         "twin: the king still on its root square"},
        {"7K/r7/8/7Q/8/8/8/k7 w - - 0 1", "h5h6 a1b2 h6h5 b2c3", 5, X, kExtStrict, TKind::Fires, false,
         "Kc3 off the edge, the queen and king far: no mate in two"},
        {"7K/r7/8/7Q/8/8/8/k7 w - - 0 1", "h5h6 a1b2 h6h5 b2b1", 5, X, kExtStrict, TKind::Pass, false,
         "twin: Kb1 on the edge"},
    };
    for (const TSectionCase& c : cases)
        Judge(c);
}

namespace {

// Every step of the quicker-mate deepening answers as the hook says.
TSearchResult EveryStepNoMate(TChessboard&, TSearchResult) { return SEARCH_NO_MATE; }
TSearchResult EveryStepDoubtful(TChessboard&, TSearchResult) { return SEARCH_DOUBTFUL; }
TSearchResult EveryStepInterrupted(TChessboard&, TSearchResult) { return SEARCH_INTERRUPTED; }
TSearchResult MateAtThreePlies(TChessboard& p, TSearchResult) { return p.m_shPliesLeft == 3 ? SEARCH_MATE : SEARCH_NO_MATE; }
TSearchResult OpenBelowNoMateAtTheTop(TChessboard& p, TSearchResult)
{
    return p.m_shPliesLeft == 5 ? SEARCH_NO_MATE : SEARCH_DOUBTFUL;
}
TSearchResult InterruptedBelowNoMateAtTheTop(TChessboard& p, TSearchResult)
{
    return p.m_shPliesLeft == 5 ? SEARCH_NO_MATE : SEARCH_INTERRUPTED;
}

struct TStepHookScope {
    explicit TStepHookScope(TQuickerMateStepHook hook) { SetQuickerMateStepHookForTesting(hook); }
    ~TStepHookScope() { SetQuickerMateStepHookForTesting(nullptr); }
};

} // namespace

// Strict form with exceptions, a black pawn moves after White took Black's
// last figure: the 13-ply quicker-mate search decides. A mate settles the
// reply, no mate makes it doubtful, and an answer left open (a try that could
// not decide, or one given up for a scheduler request) lets it pass: it is no
// mate, and no proof that there is none.
TEST(EdgeSections, AnOpenQuickerMateAnswerLetsTheStrictReplyPass)
{
    constexpr DWORD E = SH_KEEPKINGONTHEEDGE;
    const struct {
        TQuickerMateStepHook hook;
        TKind outcome;
        TQuickerMateAnswer answer;
        const char* why;
    } cases[] = {
        {&EveryStepNoMate, TKind::Fires, TQuickerMateAnswer::NoMate, "no mate within the search"},
        {&MateAtThreePlies, TKind::Good, TQuickerMateAnswer::Mate, "a mate at three plies"},
        {&EveryStepDoubtful, TKind::Pass, TQuickerMateAnswer::Undecided, "every try left open"},
        {&EveryStepInterrupted, TKind::Pass, TQuickerMateAnswer::Undecided, "every try given up"},
        {&OpenBelowNoMateAtTheTop, TKind::Fires, TQuickerMateAnswer::NoMate, "the deepest try finds no mate"},
        {&InterruptedBelowNoMateAtTheTop, TKind::Pass, TQuickerMateAnswer::Undecided, "a shorter try was given up"},
    };
    for (const auto& c : cases) {
        const TStepHookScope hook(c.hook);
        TLine line;
        ASSERT_TRUE(line.Play("K7/7p/8/4k3/8/8/3n4/R7 w - - 0 1", "a1d1 e5e4 d1d2 h7h6", 5));
        TChessboard& position = *line.last;
        position.m_dwSpecialHeuristics = E;
        ApplyParams(*position.m_pSearchContext, kAlmostStrict);
        EXPECT_EQ(LookForQuickerMateDepth13Answer(position), c.answer) << c.why;
        Judge({"K7/7p/8/4k3/8/8/3n4/R7 w - - 0 1", "a1d1 e5e4 d1d2 h7h6", 5, E, kAlmostStrict, c.outcome, false, c.why});
    }
}

// The capped sub-searches of both sections, run while the thread is to stop
// (its scheduler level aborted it, or the user stopped every thread): the
// "no mate" of a search called off is no refutation. The strict tails settle
// the reply as good, the non-strict quick-mate and escape tests let it pass;
// each reply is doubtful when the thread runs (no mate in two, by brute force).
TEST(EdgeSections, ASubSearchCalledOffByAStopIsNoRefutation)
{
    enum class TStop { Abort, StopAll };
    const struct {
        const char* fen;
        const char* moves;
        WORD pliesAfter;
        DWORD bit;
        TEdgeParams params;
        TKind stopped;
        const char* why;
    } cases[] = {
        {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", "e5d5", 5, SH_KEEPKINGONTHEEDGE, kStrict, TKind::Good,
         "strict, the king moved, no queen: the mate in two by checks"},
        {"7K/r7/8/7Q/8/8/8/k7 w - - 0 1", "h5h6 a1b2 h6h5 b2c3", 5, SH_KEEPKINGWITHINEXTEDGE, kExtStrict, TKind::Good,
         "strict, Kc3 off the edge against a queen: the mate in two"},
        {"R5k1/4p1p1/4ppp1/8/8/8/8/R3K2R b - - 0 1", "g8f7", 3, SH_KEEPKINGONTHEEDGE, kLoose, TKind::Pass,
         "Kf7 off the edge, walled in by its pawns, against three rooks: the narrow mate"},
        {"8/8/8/8/2k5/8/4K1RR/8 b - - 0 1", "c4d4", 3, SH_KEEPKINGWITHINEXTEDGE, kLoose, TKind::Pass,
         "Kd4 out of the extended edge against two rooks: the narrow mate"},
    };
    for (const auto& c : cases) {
        for (const TStop stop : {TStop::Abort, TStop::StopAll}) {
            TLine line;
            ASSERT_TRUE(line.Play(c.fen, c.moves, c.pliesAfter)) << c.fen << " " << c.moves;
            TChessboard& position = *line.last;
            ASSERT_FALSE(bruteforce::WhiteMatesIn(position, 2)) << c.fen << " " << c.moves;
            position.m_dwSpecialHeuristics = c.bit;
            TSearchContext& context = *position.m_pSearchContext;
            ApplyParams(context, c.params);
            const auto judge = [&] {
                return c.bit == SH_KEEPKINGONTHEEDGE ? verdict::JudgeKeepKingOnTheEdge(position, nullptr).kind
                                                     : verdict::JudgeKeepKingWithinExtEdge(position, nullptr).kind;
            };
            EXPECT_EQ(judge(), TKind::Fires) << c.why << ": the thread runs";
            TChessProblem problem;
            if (stop == TStop::Abort) {
                context.m_pause.Abort();
            } else {
                matesearch::AttachProblem(position, &problem);
                problem.Run().m_schedulerState.Set(3, -1);
            }
            EXPECT_EQ(judge(), c.stopped) << c.why << (stop == TStop::Abort ? ": aborted" : ": stopped");
            context.m_pause.Resume();
            matesearch::AttachProblem(position, nullptr);
        }
    }
}

// The seal test (a white move after which no inner square next to the black
// king is free and unguarded) and the material-gain test (three plies of
// captures) answer the position's fact whether the thread runs or is to
// stop: each is true here by hand. Rb1-b7 takes g7, Kh8's one inner
// neighbour; Ra1xa8+ wins the queen, Kg7 is forced (the rook holds g8, the
// knight h7), and Ng5-e6+ opens the g-file: the rooks a8 (f8) and g1 (g6)
// and the knight e6 (f8) bear on the king's ring, Black left with the king
// alone.
TEST(EdgeSections, TheSealAndGainTestsAnswerTheFactWhileTheThreadIsToStop)
{
    enum class TStop { None, Abort, StopAll };
    const struct {
        const char* fen;
        bool (*test)(TChessboard&);
        const char* why;
    } cases[] = {
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", &CanWhiteSealBlackKingOnEdge, "Rb1-b7 seals g7"},
        {"q6k/8/8/6N1/8/2K5/8/R5R1 w - - 0 1", &CanWhiteWinMaterialNearBlackKing, "Ra1xa8+ wins the queen"},
    };
    for (const auto& c : cases)
        for (const TStop stop : {TStop::None, TStop::Abort, TStop::StopAll}) {
            TLine line;
            ASSERT_TRUE(line.Play(c.fen, "", 7)) << c.fen;
            TChessboard& position = *line.last;
            TSearchContext& context = *position.m_pSearchContext;
            TChessProblem problem;
            if (stop == TStop::Abort)
                context.m_pause.Abort();
            if (stop == TStop::StopAll) {
                matesearch::AttachProblem(position, &problem);
                problem.Run().m_schedulerState.StopAll();
            }
            EXPECT_TRUE(c.test(position)) << c.why << (stop == TStop::None ? "" : stop == TStop::Abort ? ", aborted" : ", stopped");
            context.m_pause.Resume();
            matesearch::AttachProblem(position, nullptr);
        }
}

TEST(EdgeSections, TheDeferredCheckFallsDueBelowTheStoredPly)
{
    // Non-strict, D2 and C5: the verdict marks the reply h5g5 (9 plies left
    // after it) and stores 9 - 4; the make-move of the marked reply marks the
    // position after it and stores 10 - 4, the plies before the reply less
    // two moves. Two plies later (7 left) the check is still deferred, four
    // plies later (5 left, below 6) it is due.
    TLine line;
    ASSERT_TRUE(line.Play("8/8/8/7k/8/8/8/R3K3 w - - 0 1", "", 11, true));
    line.problem->Run().m_census.whitePieces = 2; // K + R against a bare king: the balance is 0
    line.problem->Run().m_census.blackPieces = 1;
    TSearchContext& context = *line.root.board.m_pSearchContext;
    ApplyParams(context, Relaxed(5, 0, 2));
    line.root.board.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    const char* moves[] = {"a1a2", "h5g5", "a2a1", "g5f5", "a1a2", "f5e5", "a2a1", "e5d5"};
    TChessboard* position = &line.root.board;
    std::vector<TChessboard*> afterBlack;
    std::vector<WORD> stored; // after the first verdict, after its reply is made
    for (const char* text : moves) {
        TChessboard* next = PrepareChildSlot(*position);
        TMove move = matesearch::ParseCoordinates(text);
        const bool bBlack = !position->IsWhiteToMove();
        if (bBlack) {
            // The verdict on the reply, as the ordering asks it, marks the record.
            TChessboard* trial = PrepareChildSlot(*position);
            ASSERT_NE(SettleOwedBlackMoveCuts(*trial, MakeBlackMove(*trial, move)), BLACK_MOVE_REFUSED) << text;
            IsMateDoubtful(*trial, &move);
            if (afterBlack.empty())
                stored.push_back(context.m_heuristicParams.BandDeferCompanion());
            next = PrepareChildSlot(*position);
        }
        const bool made = !bBlack ? MakeWhiteMove(*next, move) : SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, move)) != BLACK_MOVE_REFUSED;
        ASSERT_TRUE(made) << text;
        position = next;
        if (bBlack) {
            if (afterBlack.empty())
                stored.push_back(context.m_heuristicParams.BandDeferCompanion());
            afterBlack.push_back(position);
        }
    }
    ASSERT_EQ(afterBlack.size(), 4u);
    ASSERT_TRUE(HasMark(*afterBlack[0], kMarkEdgeException)) << "the make-move starts the deferral";
    EXPECT_EQ(afterBlack[0]->m_shPliesLeft, 9);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], 9 - 2 * 2) << "the verdict stores the plies left less two moves";
    EXPECT_EQ(stored[1], 10 - 2 * 2) << "the make-move of the marked reply stores its own";
    EXPECT_EQ(context.m_heuristicParams.BandDeferCompanion(), 10 - 2 * 2) << "the marked line marks nothing more";
    // The section passes (the rules for every mask may still judge the lone rook).
    EXPECT_EQ(verdict::JudgeKeepKingOnTheEdge(*afterBlack[1], nullptr).kind, TKind::Pass) << "plies 7: deferred";
    EXPECT_EQ(verdict::JudgeKeepKingOnTheEdge(*afterBlack[2], nullptr).kind, TKind::Fires) << "plies 5: below 6";
    EXPECT_EQ(IsMateDoubtful(*afterBlack[2]), verdict::kDoubtful) << "plies 5: due";
    EXPECT_EQ(IsMateDoubtful(*afterBlack[3]), verdict::kDoubtful) << "plies 3: due";
    // The stored ply decides, in both sections (Kf5, Ke5, Kd5: two or three
    // squares from the edge).
    struct TStored {
        DWORD bit;
        int reply;
        WORD stored;
        TKind outcome;
    } const cases[] = {
        {SH_KEEPKINGONTHEEDGE, 1, 8, TKind::Fires},     {SH_KEEPKINGONTHEEDGE, 1, 7, TKind::Pass},
        {SH_KEEPKINGONTHEEDGE, 2, 5, TKind::Pass},      {SH_KEEPKINGWITHINEXTEDGE, 1, 8, TKind::Fires},
        {SH_KEEPKINGWITHINEXTEDGE, 2, 6, TKind::Fires}, {SH_KEEPKINGWITHINEXTEDGE, 2, 5, TKind::Pass},
        {SH_KEEPKINGWITHINEXTEDGE, 3, 4, TKind::Fires}, {SH_KEEPKINGWITHINEXTEDGE, 3, 3, TKind::Pass},
    };
    for (const TStored& c : cases) {
        TChessboard& p = *afterBlack[c.reply];
        context.m_heuristicParams.SetBandDeferCompanion(c.stored);
        p.m_dwSpecialHeuristics = c.bit;
        const verdict::TStepOutcome outcome = c.bit == SH_KEEPKINGONTHEEDGE ? verdict::JudgeKeepKingOnTheEdge(p, nullptr)
                                                                           : verdict::JudgeKeepKingWithinExtEdge(p, nullptr);
        EXPECT_EQ(outcome.kind, c.outcome) << "plies " << p.m_shPliesLeft << ", stored " << c.stored << ", mask " << c.bit;
        p.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    }
}

namespace {

struct TSweepTally {
    long judged = 0;
    long fired = 0;
    long good = 0;
    long marked = 0;
};

// Every form of both sections on one reply position: the twin with reasons
// answers as the plain verdict and records a reason exactly on a positive
// answer, the position and the nesting count are left as they were, a reply
// settled as good has a true mate within the plies left, and only a
// deferral marks the reply's record.
void SweepEdgeForms(TChessboard& position, TSweepTally& tally)
{
    static const TEdgeParams kForms[] = {kStrict, kAlmostStrict, kLoose, kInclCorner, Relaxed(1, 1, 2), kExtStrict};
    static const DWORD kMasks[] = {SH_KEEPKINGONTHEEDGE, SH_KEEPKINGWITHINEXTEDGE,
                                   SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_SWEEPINGWHITEROOK};
    TSearchContext& context = *position.m_pSearchContext;
    const DWORD own = position.m_dwSpecialHeuristics;
    for (const TEdgeParams& form : kForms)
        for (const DWORD mask : kMasks) {
            ApplyParams(context, form);
            position.m_dwSpecialHeuristics = mask;
            const TChessboard before = position;
            TMove record = position.m_LastMove;
            record.flags = 0;
            const verdict::TAnswer plain = IsMateDoubtful(position, &record);
            context.m_analysisLog.NoteDoubtfulReason(kUntouched);
            const verdict::TAnswer withReason = IsMateDoubtfulWithReason(position);
            const std::string fen = position.GetFENString(false);
            ASSERT_EQ(withReason, plain) << fen << " mask " << mask;
            ASSERT_EQ(std::memcmp(&before, &position, sizeof before), 0) << fen << " mask " << mask;
            ASSERT_EQ(context.m_nesting.VerdictNesting(), 0) << fen;
            const bool bMated = position.m_chWhiteKingChecker != NO_CHECKER &&
                                GenerateLegalWhiteMoves(position, std::vector<TMove>(kMaxMoves).data()) == 0;
            const bool bPositive = plain == verdict::kDoubtful || plain == verdict::kRefuted;
            EXPECT_EQ(context.m_analysisLog.DoubtfulReason() != kUntouched, bPositive && !bMated) << fen << " mask " << mask;
            const bool bDeferring = form.deferMoves != 0 && form.capturedFigures != 0;
            EXPECT_TRUE(bDeferring || (record.flags & kReplyExceptionMark) == 0) << fen << " mask " << mask;
            tally.marked += (record.flags & kReplyExceptionMark) != 0;
            ++tally.judged;
            tally.fired += context.m_analysisLog.DoubtfulReason() == static_cast<std::int32_t>(SH_KEEPKINGONTHEEDGE) ||
                           context.m_analysisLog.DoubtfulReason() == static_cast<std::int32_t>(SH_KEEPKINGWITHINEXTEDGE);
            const verdict::TStepOutcome edge = verdict::JudgeKeepKingOnTheEdge(position, nullptr);
            const verdict::TStepOutcome ext = verdict::JudgeKeepKingWithinExtEdge(position, nullptr);
            for (const verdict::TStepOutcome& outcome : {edge, ext})
                if (outcome.kind == TKind::Good) {
                    ++tally.good;
                    EXPECT_TRUE(bruteforce::WhiteMatesIn(position, (position.m_shPliesLeft + 1) / 2))
                        << fen << ": settled as good without a mate in the plies left";
                }
        }
    position.m_dwSpecialHeuristics = own;
}

} // namespace

TEST(EdgeSections, EveryFormAgreesWithItsTwinAndLeavesThePositionOnTheThreeMovers)
{
    TSweepTally tally;
    ASSERT_TRUE(matesearch::ForEachThreeMoverReplyPosition([&](TChessboard& position) { SweepEdgeForms(position, tally); }));
    std::printf("%ld verdicts, %ld fired by an edge section, %ld settled as good, %ld marked\n", tally.judged,
                tally.fired, tally.good, tally.marked);
    EXPECT_GT(tally.fired, 100);
    EXPECT_GT(tally.good, 10);
}

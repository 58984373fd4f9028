// The heuristic section of Black's reply ordering, step by step: positions
// made for each step and their near twins, each reply taken through the real
// survey and preparation, with the coarse and fine score changes the step
// must make.
#include <gtest/gtest.h>

#include <cstring>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "support/reply_section_probe.h"

namespace {

using replyprobe::TReplySectionProbe;
using replyprobe::TScoreChange;

// Runs ordering::RunHeuristicSteps on one black reply at a time and compares the coarse and fine
// score change with the change worked out for that position. A probe is set up from a FEN, a
// number of plies and a heuristic mask; then Apply adds the state a FEN cannot carry, Prepare
// takes the reply, and Run returns the section's flow and score change. Plain tables go through
// CheckCases, while tests that need a route search, a cache entry or a changed call drive the
// probe themselves. Every row gets its own probe, so nothing a reply leaves behind reaches the
// next row. The member type given to the probe selects the full, reduced or non-verifying steps.
constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES;

// What a case sets beside the FEN: the SH_DONTLETFIGUREUNBLOCK lists, marks,
// the Sea snake squares.
struct TExtras {
    // Squares in algebraic form; their order gives their slot in the list. An initializer_list
    // does not own its elements, so a copied TExtras must not outlive the table it came from.
    std::initializer_list<const char*> listed = {};
    // Sets kMarkKeyField on the position; the route and key-field rows expect no change without
    // it.
    bool bKingRouteMark = false;
    WORD status = 0;
    // For the row that scores -10 the reply starts on A and ends on B. NO_SQUARE in all three
    // fields leaves the descriptor without these squares.
    BYTE seaSnakeA = NO_SQUARE;
    BYTE seaSnakeB = NO_SQUARE;
    BYTE seaSnakeSquare = NO_SQUARE;
};

// One table row. The expected value is coarse first, then fine, and a positive change moves the
// reply back in the order.
struct Case {
    const char* fen;
    // Several steps depend on the plies left: 16 lets them run, while rows with 2, 6 or 12 show
    // what happens near the horizon.
    int plies;
    DWORD mask;
    const char* reply;
    TExtras extras;
    TScoreChange expected;
    const char* why;
};

// Belongs between SetUp and Prepare, so that the reply is prepared from a position that already
// has the extras. Lists, counts and Sea snake squares are overwritten even when the extras are
// empty; the mark and the status bits are only added.
template <class Member>
void Apply(TReplySectionProbe<Member>& probe, const TExtras& extras)
{
    TChessboard& p = probe.Position();
    TSearchContext& ctx = probe.Context();
    ctx.m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(extras.listed.size()));
    // The restore call takes a whole array, so slots beyond the listed squares hold NO_SQUARE and
    // no square from SetUp stays in them.
    const BYTE noSquares[8] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
    ctx.m_unblockState.RestoreBlockingFigureSquares(noSquares);
    std::memset(p.m_aBlockingFigureSquares, NO_SQUARE, sizeof p.m_aBlockingFigureSquares);
    int i = 0;
    for (const char* s : extras.listed) {
        // The list is kept twice, in the search context and in the position, and both copies must
        // agree slot by slot. The index advances only in the second store; swapping the two lines
        // would shift the context's list by one.
        ctx.m_unblockState.SetBlockingFigureSquare(i, static_cast<BYTE>(Sq(s)));
        p.m_aBlockingFigureSquares[i++] = static_cast<BYTE>(Sq(s));
    }
    // With no immobile figures counted, the listed squares alone decide the unblocking rows.
    ctx.m_immobilityState.SetImmobileFigureCount(0);
    if (extras.bKingRouteMark)
        SetMark(p, kMarkKeyField);
    p.m_wStatus = static_cast<WORD>(p.m_wStatus | extras.status);
    // The descriptor is read, changed and handed back, so its other fields keep the values SetUp
    // gave them.
    TSeaSnakeDescriptor descriptor = ctx.m_seaSnakeState.SeaSnake();
    descriptor.m_ucPendulumSquare2 = extras.seaSnakeA;
    descriptor.m_ucPendulumSquare1 = extras.seaSnakeB;
    descriptor.m_ucApproachSquare = extras.seaSnakeSquare;
    ctx.m_seaSnakeState.AcceptSeaSnakeDescriptor(descriptor);
}

// The optional callable gets the probe and the row after the section has run, for checks on the
// call or the reply position. A failed ASSERT returns from this function only: the remaining rows
// are skipped, but the calling test goes on.
template <class Member = replyprobe::TVerifyingFull, class Also = std::nullptr_t>
void CheckCases(std::initializer_list<Case> cases, Also also = nullptr)
{
    for (const Case& c : cases) {
        TReplySectionProbe<Member> probe;
        ASSERT_TRUE(probe.SetUp(c.fen, c.plies, c.mask)) << c.fen;
        Apply(probe, c.extras);
        ASSERT_TRUE(probe.Prepare(c.reply)) << c.fen << " " << c.reply;
        const auto [flow, change] = probe.Run(ordering::RunHeuristicSteps<Member>);
        // The section may only change scores here; a flow other than Next would mean that it ended
        // the handling of the reply.
        EXPECT_EQ(flow, ordering::TSectionFlow::Next) << c.fen << " " << c.reply;
        EXPECT_EQ(change, c.expected) << c.fen << " " << c.reply << ": " << c.why << "; got " << replyprobe::ToText(change);
        // Calling a nullptr_t would not compile, so the call has to be discarded at compile time
        // when no callable is passed.
        if constexpr (!std::is_same_v<Also, std::nullptr_t>)
            also(probe, c);
    }
}

// The cast lets a square stand inside a braced TExtras, where a narrowing conversion to BYTE would
// be an error.
BYTE S(const char* square) { return static_cast<BYTE>(Sq(square)); }

// Both replies do score in other tables, +1 under SH_DONTLETFIGUREUNBLOCK and -2 under
// kSurrounded, so the zeros here come from the mask and not from the positions.
TEST(ReplyHeuristicSteps, AnEmptyMaskChangesNothing)
{
    CheckCases({
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", 16, 0, "g5e4", {{"e5"}}, {0, 0}, "no heuristic: no step"},
        {"5rk1/8/5N2/8/8/8/7P/K7 b - - 0 1", 16, 0, "f8f6", {}, {0, 0}, "a capture next to the king"},
    }, [](TReplySectionProbe<replyprobe::TVerifyingFull>& probe, const Case&) {
        EXPECT_FALSE(probe.call->bKingCentreMark);
        EXPECT_EQ(probe.call->unblockAdjustment, 0);
    });
}

// The three rook rows differ in one thing each. Taking on a1 gives -3, a bishop on d4 that attacks
// a1 along the diagonal makes it -2, and without b1 in the list the same capture gives 0.
TEST(ReplyHeuristicSteps, FigureUnblocking)
{
    CheckCases({
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "g5e4", {{"e5"}}, {1, 0},
         "the knight stops in front of the listed pawn: back by 1"},
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "g5f3", {{"e5"}}, {0, 0}, "elsewhere"},
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", 2, SH_DONTLETFIGUREUNBLOCK, "g5e4", {{"e5"}}, {0, 0},
         "with 2 plies left the step does not run"},
        {"6k1/8/8/8/8/8/7P/NrB4K b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "b1a1", {{"b1"}}, {-3, 0},
         "the listed rook is boxed in on a1 with a2 open, and took a knight on a square White does not attack"},
        {"6k1/8/8/8/3B4/8/7P/NrB4K b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "b1a1", {{"b1"}}, {-2, 0},
         "the same with a1 attacked by the bishop"},
        {"6k1/8/8/8/8/8/7P/NrB4K b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "b1a1", {}, {0, 0}, "the rook is not listed"},
    }, [](TReplySectionProbe<replyprobe::TVerifyingFull>& probe, const Case& c) {
        // Only the unblocking heuristic is in the mask, so the adjustment stored in the call must
        // equal the whole coarse change.
        EXPECT_EQ(probe.call->unblockAdjustment, c.expected.coarse) << c.fen << " " << c.reply;
    });
}

TEST(ReplyHeuristicSteps, FreeingAListedFigureWeighsTwiceItsCount)
{
    TReplySectionProbe<> probe;
    ASSERT_TRUE(probe.SetUp("7k/1b6/2p5/8/8/8/8/4K3 b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK));
    Apply(probe, {{"b7"}});
    ASSERT_TRUE(probe.Prepare("c6c5"));
    // The pawn on c6 blocks the b7 bishop's long diagonal. The count comes from the predicate
    // itself, so the test fixes only the factor: a count of 2 would have to give -4.
    const BYTE freed = DoesMoveUnblockListedFigure(probe.Position(), Sq("c6"), Sq("c5"));
    // A count of zero would make the expected change zero and the test would prove nothing.
    ASSERT_NE(freed, 0);
    EXPECT_EQ(probe.Run(ordering::RunHeuristicSteps<replyprobe::TVerifyingFull>).second, (TScoreChange{-2 * freed, 0}));
}

// The route rule's -4 follows the white king's route after the reply, which
// the table does not give: it is read from the route search and must be
// missing in the boxed positions and present in the open ones.
TEST(ReplyHeuristicSteps, KingRouteAndKeyField)
{
    constexpr DWORD kUnblock = SH_DONTLETFIGUREUNBLOCK;
    constexpr DWORD kKeyField = SH_DONTLETFIGUREUNBLOCK | SH_KEYFIELD;
    const char* boxed = "n6k/8/8/8/8/8/PP6/KB6 b - - 0 1";
    const char* open = "n6k/8/8/8/8/8/8/K7 b - - 0 1";
    struct RouteCase {
        Case c;
        int route; // 1 no route, 0 a route, -1 whichever the search finds
    };
    // The expected values leave out the route rule's -4, which is added below once the search has
    // answered. In the boxed position the king on a1 has its own men on a2, b1 and b2, so it
    // cannot move at all.
    const RouteCase cases[] = {
        {{boxed, 16, kUnblock, "h8g8", {{}, true}, {0, 0}, "the white king has no route"}, 1},
        {{boxed, 16, kKeyField, "h8g8", {{}, true}, {0, -6}, "and the black king moved under SH_KEYFIELD"}, 1},
        {{boxed, 16, kKeyField, "a8b6", {{}, true}, {0, 0}, "a knight that is not listed"}, 1},
        {{boxed, 16, kKeyField, "a8b6", {{"a8"}, true}, {0, -6}, "a listed knight"}, 1},
        {{open, 16, kKeyField, "h8g8", {{}, true}, {0, -6}, "the route is open: only the key field"}, 0},
        {{"5b2/6p1/4k3/8/8/8/8/K7 b - - 0 1", 16, kUnblock, "f8a3", {{}, true}, {2, 0},
          "the bishop leaves the pawn on g7 without cover"}, 0},
        {{"5b2/6p1/4k3/8/8/8/8/K7 b - - 0 1", 16, kUnblock, "e6d5", {{}, true}, {0, 0}, "the bishop stays"}, -1},
        {{"5br1/6p1/4k3/8/8/8/8/K7 b - - 0 1", 16, kUnblock, "f8a3", {{}, true}, {0, 0}, "the rook still covers g7"}, -1},
        {{"5b2/6p1/4k3/8/8/8/8/K7 b - - 0 1", 16, kKeyField, "g7g6", {{}, true}, {0, -6},
          "a pawn three steps from the king under SH_KEYFIELD"}, -1},
        {{"5b2/p5p1/4k3/8/8/8/8/K7 b - - 0 1", 16, kKeyField, "a7a6", {{}, true}, {0, 0},
          "a pawn four steps from the king"}, -1},
    };
    for (const RouteCase& rc : cases) {
        const Case& c = rc.c;
        TReplySectionProbe<> probe;
        ASSERT_TRUE(probe.SetUp(c.fen, c.plies, c.mask)) << c.fen;
        Apply(probe, c.extras);
        ASSERT_TRUE(probe.Prepare(c.reply)) << c.fen << " " << c.reply;
        // A negative step stands for no route, hence the signed cast before the comparison. The
        // search is asked about the position after the reply, not the one before it.
        const bool bNoRoute = static_cast<signed char>(GetWhiteKingStepTowardsBlackKing(probe.Reply())) < 0;
        // Rows marked -1 accept either answer; for the others a wrong answer means the position no
        // longer shows the case it was made for.
        if (rc.route >= 0) {
            ASSERT_EQ(bNoRoute, rc.route == 1) << c.fen << " " << c.reply;
        }
        // For h8g8 in the boxed position under kKeyField the row says {0, -6}; with no route the
        // full expectation is {-4, -6}.
        const TScoreChange expected{c.expected.coarse - (bNoRoute ? 4 : 0), c.expected.fine};
        const TScoreChange change = probe.Run(ordering::RunHeuristicSteps<replyprobe::TVerifyingFull>).second;
        EXPECT_EQ(change, expected) << c.fen << " " << c.reply << ": " << c.why << "; got " << replyprobe::ToText(change);
    }
    // Without the route mark, or near the horizon, the rule is not asked.
    CheckCases({
        {boxed, 16, kKeyField, "h8g8", {}, {0, 0}, "without the route mark nothing"},
        {boxed, 12, kKeyField, "h8g8", {{}, true}, {0, 0}, "near the horizon nothing"},
    });
}

// Both bits of kSurrounded are needed: the same knight move gives nothing under either one alone.
// The king rows compare its free squares before and after the reply: three to five gives -2, five
// to five gives -1, and eight to three gives 0.
TEST(ReplyHeuristicSteps, SurroundedKing)
{
    CheckCases({
        {"k7/8/8/4n3/8/8/1R6/7K b - - 0 1", 16, kSurrounded, "e5c4", {}, {0, -2}, "the knight attacks the rook"},
        {"k7/8/8/4n3/8/8/1R6/7K b - - 0 1", 16, SH_ASSERTBLACKKINGSURROUNDED, "e5c4", {}, {0, 0}, "one heuristic only"},
        {"k7/8/8/4n3/8/8/1R6/7K b - - 0 1", 16, SH_DONTLOSEANYFIGURES, "e5c4", {}, {0, 0}, "the other only"},
        {"7k/8/6P1/3n4/8/8/8/KR6 b - - 0 1", 16, kSurrounded, "d5f4", {}, {0, -2}, "the knight hits the pawn next to the king"},
        {"4k3/8/8/8/8/8/8/K7 b - - 0 1", 16, kSurrounded, "e8d8", {}, {0, -1}, "five free squares before and after"},
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", 16, kSurrounded, "h8g8", {}, {0, -2}, "from three free squares to five"},
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", 6, kSurrounded, "h8g8", {}, {0, -2}, "near the horizon the count is taken here"},
        {"8/6k1/8/8/8/8/8/K7 b - - 0 1", 16, kSurrounded, "g7h8", {}, {0, 0}, "from eight to three"},
        {"5rk1/8/5N2/8/8/8/7P/K7 b - - 0 1", 16, kSurrounded, "f8f6", {}, {-2, 0}, "a capture two steps from the king"},
    });
}

// The parts add up: a check is worth -12 and a captured rook another -20, so a check that takes a
// rook gives -32. A captured bishop also gives -20, a captured pawn nothing.
TEST(ReplyHeuristicSteps, SeaSnake)
{
    CheckCases({
        {"7k/8/8/8/8/8/r7/4K3 b - - 0 1", 16, SH_SEASNAKE, "a2a1", {}, {-12, 0}, "a check"},
        {"7k/8/8/8/8/8/r6P/R3K3 b - - 0 1", 16, SH_SEASNAKE, "a2a1", {}, {-32, 0}, "a check that takes a rook"},
        {"7k/8/8/8/8/8/r6P/R3K3 b - - 0 1", 16, SH_SEASNAKE, "a2a3", {}, {0, 0}, "a quiet rook move"},
        {"7k/8/8/8/8/8/8/4K3 b - - 0 1", 16, SH_SEASNAKE, "h8g8", {{}, false, 0, S("h8"), S("g8"), S("h1")}, {-10, 0},
         "between the two squares"},
        {"7k/8/8/8/8/8/8/4K3 b - - 0 1", 16, SH_SEASNAKE, "h8g8", {{}, false, 0, S("h8"), S("g8"), S("e1")}, {0, 0},
         "the white king stands on the Sea snake square"},
        {"7k/8/8/8/8/8/1b5P/B6K b - - 0 1", 16, SH_SEASNAKE, "b2a1", {}, {-20, 0}, "a bishop taken"},
        {"7k/8/8/8/8/2P5/1b5P/7K b - - 0 1", 16, SH_SEASNAKE, "b2c3", {}, {0, 0}, "a pawn taken"},
    });
}

// The step down next to the white king reads the white king's field set of
// the problem's cache: an entry with the chosen weights is stored first.
TEST(ReplyHeuristicSteps, SeaSnakeStepDownNextToTheWhiteKing)
{
    struct FieldCase {
        const char* fen;
        // Weight of e3, the square the pawn leaves; every other square in the stored set has
        // weight 1.
        signed char fromWeight;
        bool bStored;
        int expected;
        const char* why;
    };
    // The first and third rows share a FEN and differ only in whether a field set is stored, so
    // they need separate caches. In the last row the pawn on d4 covers e3.
    const FieldCase cases[] = {
        {"7k/8/8/8/5K2/4p3/7P/R7 b - - 0 1", 1, true, -20, "off a field square, away from the king"},
        {"7k/8/8/8/5K2/4p3/7P/R7 b - - 0 1", 0, true, 0, "e3 is not in the field"},
        {"7k/8/8/8/5K2/4p3/7P/R7 b - - 0 1", 1, false, 0, "no field set for the position"},
        {"7k/8/8/8/3pK3/4p3/7P/R7 b - - 0 1", 1, true, 0, "Black covers e3"},
    };
    for (const FieldCase& c : cases) {
        TReplySectionProbe<> probe;
        ASSERT_TRUE(probe.SetUp(c.fen, 16, SH_SEASNAKE)) << c.fen;
        Apply(probe, {});
        if (c.bStored) {
            // The key must be built from the position as Apply left it, and the entry stored
            // before the section runs, or the lookup would miss and the row would score 0.
            TSquares64 key;
            MakeKingFieldSetCacheKey(key, NO_SQUARE, NO_SQUARE, probe.Position());
            auto entry = std::make_shared<TKingFieldSet>();
            std::fill(std::begin(entry->weights), std::end(entry->weights), static_cast<signed char>(1));
            entry->weights[Sq("e3")] = c.fromWeight;
            entry->reached.AddUnique(static_cast<BYTE>(probe.Position().WhiteKingSquare()));
            probe.setup.problem->Run().m_kingFieldCache.Get()[key] = entry;
        }
        ASSERT_TRUE(probe.Prepare("e3e2")) << c.fen;
        const TScoreChange change = probe.Run(ordering::RunHeuristicSteps<replyprobe::TVerifyingFull>).second;
        EXPECT_EQ(change, (TScoreChange{c.expected, 0})) << c.fen << ": " << c.why << "; got " << replyprobe::ToText(change);
    }
}

// The coarse change is the king's distance to the centre after the reply minus the distance before
// it: one step becoming two gives +1, three becoming two gives -1. Status bit 0x2 doubles either
// sign.
TEST(ReplyHeuristicSteps, KingCentre)
{
    constexpr DWORD kCentre = SH_KEEPKINGWITHINEXTEDGE;
    CheckCases({
        {"8/6k1/8/8/8/8/8/K7 b - - 0 1", 16, kCentre, "g7h8", {}, {1, 0}, "one step to the centre, then two"},
        {"8/6k1/8/8/8/8/8/K7 b - - 0 1", 16, kCentre, "g7h8", {{}, false, kStatusNoPromotablePawn}, {2, 0},
         "doubled under status bit 0x2"},
        {"7k/6r1/8/8/8/8/8/K7 b - - 0 1", 16, kCentre, "g7a7", {}, {-1, 0}, "the rook opens g7: three steps become two"},
        {"7k/6r1/8/8/8/8/8/K7 b - - 0 1", 16, kCentre, "g7a7", {{}, false, kStatusNoPromotablePawn}, {-2, 0},
         "doubled"},
        {"7k/6r1/8/7K/8/8/P7/8 b - - 0 1", 16, kCentre, "g7g6", {}, {0, 0},
         "the white king takes the rook and the way is as long as before"},
        {"7k/6r1/8/8/8/8/8/K7 b - - 0 1", 12, kCentre, "g7a7", {}, {0, 0}, "near the horizon nothing"},
        {"7k/6r1/8/8/8/8/8/KR6 b - - 0 1", 16, kCentre, "g7a7", {}, {0, 0}, "White has a rook"},
    }, [](TReplySectionProbe<replyprobe::TVerifyingFull>& probe, const Case& c) {
        // The mark is expected even where the score stays at 0, as after g7g6. Rows near the
        // horizon or with a white rook left after the reply are not checked for it.
        if (c.plies >= 14 && probe.Reply().m_nWhiteRooks == 0) {
            EXPECT_TRUE(probe.call->bKingCentreMark) << c.fen << " " << c.reply;
        }
    });
}

TEST(ReplyHeuristicSteps, KingCentreMarkStaysClearWhenTheKingIsShutIn)
{
    TReplySectionProbe<> probe;
    // The king on a8 has no move: the b6 pawn guards a7, the a7 pawn covers b8 and the knight on
    // d6 covers b7. Plies and material are otherwise those under which the mark would be set.
    ASSERT_TRUE(probe.SetUp("k7/P6p/1P1N4/8/8/8/8/7K b - - 0 1", 16, SH_KEEPKINGWITHINEXTEDGE));
    ASSERT_TRUE(probe.Prepare("h7h6"));
    ASSERT_EQ(probe.call->centreSteps, 6);
    EXPECT_EQ(probe.Run(ordering::RunHeuristicSteps<replyprobe::TVerifyingFull>).second, (TScoreChange{0, 0}));
    EXPECT_FALSE(probe.call->bKingCentreMark);
}

// For a promotion on a1 it matters whether White's rook can take the new piece unpunished: +5 if
// it can, -2 for a queen and -1 for a knight when the d4 bishop covers the square. The knight rows
// have no white rook at all, and the shelter on h6 still counts +3.
TEST(ReplyHeuristicSteps, SweepingRook)
{
    constexpr DWORD kRook = SH_SWEEPINGWHITEROOK;
    CheckCases({
        {"7k/p7/8/8/8/8/8/1R5K b - - 0 1", 16, kRook, "a7a5", {}, {7, 0}, "a double step"},
        {"7k/p7/8/8/8/8/8/1R5K b - - 0 1", 16, kRook, "a7a6", {}, {5, 0}, "a single step"},
        {"7k/8/8/8/8/8/p7/1R5K b - - 0 1", 16, kRook, "a2a1q", {}, {5, 0}, "the rook takes the new queen"},
        {"7k/8/8/8/3b4/8/p7/1R5K b - - 0 1", 16, kRook, "a2a1q", {}, {-2, 0}, "the bishop covers a1"},
        {"7k/8/8/8/3b4/8/p7/1R5K b - - 0 1", 16, kRook, "a2a1n", {}, {-1, 0}, "a covered knight"},
        {"7k/8/8/8/8/8/p7/2B4K b - - 0 1", 16, kRook, "a2a1q", {}, {-2, 0}, "no white rook reaches a1"},
        {"7k/8/8/8/8/8/p6P/1R5K b - - 0 1", 16, kRook, "a2b1q", {}, {0, 0}, "a capture"},
        {"7k/8/8/5n2/8/8/8/K7 b - - 0 1", 16, kRook, "f5h6", {}, {3, 0}, "the knight shelters the king on its file"},
        {"7k/7p/8/5n2/8/8/8/K7 b - - 0 1", 16, kRook, "f5h6", {}, {0, 0}, "a pawn between"},
        {"7k/8/8/5n2/8/8/8/K7 b - - 0 1", 16, kRook, "f5g7", {}, {0, 0}, "next to the king on a diagonal"},
        {"7k/8/8/5n2/8/8/8/K7 b - - 0 1", 16, kRook, "h8g8", {}, {0, 0}, "a king move"},
    });
}

// The first two replies give +1 with the full members, so their zeros show that the reduced ones
// leave these steps out. The other three must score exactly as in the full tables.
TEST(ReplyHeuristicSteps, TheReducedMembersHaveNoUnblockingAndNoKingCentreStep)
{
    CheckCases<replyprobe::TVerifyingReduced>({
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "g5e4", {{"e5"}}, {0, 0}, "no unblocking step"},
        {"8/6k1/8/8/8/8/8/K7 b - - 0 1", 16, SH_KEEPKINGWITHINEXTEDGE, "g7h8", {}, {0, 0}, "no king-centre step"},
        {"k7/8/8/4n3/8/8/1R6/7K b - - 0 1", 16, kSurrounded, "e5c4", {}, {0, -2}, "the surrounded king as in the full ones"},
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", 16, kSurrounded, "h8g8", {}, {0, -2}, "the king's room counted here"},
        {"7k/p7/8/8/8/8/8/1R5K b - - 0 1", 16, SH_SWEEPINGWHITEROOK, "a7a5", {}, {7, 0}, "the rook step too"},
    });
}

TEST(ReplyHeuristicSteps, TheNonVerifyingMembersScoreUnblockingAlike)
{
    CheckCases<replyprobe::TNonVerifyingFull>({
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "g5e4", {{"e5"}}, {1, 0}, "blocking the pawn"},
        {"7k/8/8/6n1/8/8/8/4K3 b - - 0 1", 16, SH_DONTLETFIGUREUNBLOCK, "g5e4", {{"g5"}}, {0, 0},
         "the moved figure is already re-listed by the make-move"},
    }, [](TReplySectionProbe<replyprobe::TNonVerifyingFull>& probe, const Case& c) {
        if (c.fen[9] == '6') {
            EXPECT_EQ(probe.Reply().m_aBlockingFigureSquares[0], Sq("e4"));
        }
    });
}

// Under a mask narrowed to SH_FINDFORCEDMATE the make-move keeps no list up
// to date: the non-verifying members re-list a listed figure the reply moved
// when the call's full mask holds SH_DONTLETFIGUREUNBLOCK, and only then.
TEST(ReplyHeuristicSteps, TheNonVerifyingMembersRelistAMovedFigureUnderTheNarrowedMask)
{
    // The two passes differ only in the full mask; the mask given to SetUp is SH_FINDFORCEDMATE in
    // both.
    for (const DWORD full : {DWORD{SH_FINDFORCEDMATE | SH_DONTLETFIGUREUNBLOCK}, DWORD{SH_FINDFORCEDMATE}}) {
        TReplySectionProbe<replyprobe::TNonVerifyingFull> probe;
        ASSERT_TRUE(probe.SetUp("7k/8/8/6n1/8/8/8/4K3 b - - 0 1", 16, SH_FINDFORCEDMATE));
        Apply(probe, TExtras{{"g5"}});
        ASSERT_TRUE(probe.Prepare("g5e4"));
        // Set after Prepare, so that the call the section reads holds the wider mask while the
        // reply was prepared under the narrow one.
        probe.call->fullMask = full;
        // Puts the square the knight left back into the list, so an e4 found afterwards can only
        // have been written by the section.
        probe.Reply().m_aBlockingFigureSquares[0] = S("g5");
        probe.Run(ordering::RunHeuristicSteps<replyprobe::TNonVerifyingFull>);
        const bool bRelisted = (full & SH_DONTLETFIGUREUNBLOCK) != 0;
        EXPECT_EQ(probe.Reply().m_aBlockingFigureSquares[0], bRelisted ? S("e4") : S("g5")) << std::hex << full;
    }
}

} // namespace

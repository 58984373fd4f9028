// The first-tier candidate generators: a table of worked positions whose
// checks the plain minimax's move generator and attack walk count, and a
// walk over legal positions on which the first tiers and their tail give
// nothing exactly when the level's full candidate list is empty, the
// position left byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/forcedmate/first_tier_candidates.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

constexpr BYTE kStaleKey = 0xA5;

// White's legal moves that check the black king, by the minimax's own walk.
std::vector<std::string> LegalChecks(const TChessboard& position)
{
    std::vector<std::string> checks;
    TMove moves[kMaxMoves] = {};
    const BYTE n = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* after = perft::ChildSlot(position);
        TMove move = moves[i];
        if (bruteforce::MakeMove(*after, move) && bruteforce::IsAttackedByWhite(*after, after->BlackKingSquare()))
            checks.push_back(matesearch::MoveCoordinates(moves[i]));
    }
    std::sort(checks.begin(), checks.end());
    return checks;
}

void SetLevel(TChessboard& position, BYTE level, bool bVerify)
{
    TForcedMateState& state = position.m_pSearchContext->m_forcedMateState;
    state.SetForcedMateLevel(level);
    state.SetVerifyHeuristicsSource(bVerify ? 1 : 0);
    state.LeaveForcedMateCustomMode();
}

enum class TExpect { LegalChecks, Zero, One, OnlyQueenPromotion };

struct TCase {
    const char* fen;
    int firstLevel;
    int lastLevel;
    BYTE flag;
    TExpect expect;
    const char* what;
};

// Worked positions (White to move, nine plies left):
// - a rook and the king against the bare king on h8: Ra8 is White's one check;
// - two queens and the king: their many checks, and nothing else, at levels 0 and 1;
// - the bare kings far apart: no check, no queen, and no white move leaves
//   the black king in the centre a single move: nothing at any level;
// - two rooks that check from a8, b8 and h2: the deep levels keep one move;
// - a pawn on g7 whose promotion does not check the king on a4: at level 1 no
//   tier yields, and the tail appends the queen promotion alone.
const TCase kCases[] = {
    {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 1, 0, TExpect::LegalChecks, "one rook check"},
    {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 1, 1, TExpect::LegalChecks, "one rook check, flag set"},
    {"7k/8/8/8/8/8/Q7/1Q2K3 w - - 0 1", 0, 1, 0, TExpect::LegalChecks, "two queens' checks"},
    {"8/8/8/4k3/8/8/8/K7 w - - 0 1", 0, 9, 0, TExpect::Zero, "bare kings"},
    {"8/8/8/4k3/8/8/8/K7 w - - 0 1", 1, 2, 1, TExpect::Zero, "bare kings, flag set"},
    {"7k/8/8/8/8/8/1R6/R5K1 w - - 0 1", 3, 9, 0, TExpect::One, "several checks at the deep levels"},
    {"8/6P1/8/8/k7/8/8/4K3 w - - 0 1", 1, 1, 0, TExpect::OnlyQueenPromotion, "promotion in the tail"},
};

TEST(FirstTierCandidates, WorkedPositions)
{
    for (const TCase& c : kCases) {
        for (int level = c.firstLevel; level <= c.lastLevel; ++level) {
            for (const bool bVerify : {false, true}) {
                perft::TRoot root;
                ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 9)) << c.fen;
                TChessboard& p = root.board;
                ASSERT_FALSE(bruteforce::IsAttackedByWhite(p, p.BlackKingSquare())) << c.fen;
                SetLevel(p, static_cast<BYTE>(level), bVerify);
                const TPositionSnapshot before(p);
                TMove list[ffm::kListCapacity] = {};
                const BYTE count = GenerateFFMCandidatesFromContext(p, list, c.flag);
                const std::string where = std::string(c.what) + " at level " + std::to_string(level) +
                                          (bVerify ? " Verify" : " NoVerify");
                EXPECT_TRUE(before.Matches(p)) << where;
                std::vector<std::string> listed;
                for (BYTE i = 0; i < count; ++i)
                    listed.push_back(matesearch::MoveCoordinates(list[i]));
                std::sort(listed.begin(), listed.end());
                switch (c.expect) {
                case TExpect::LegalChecks:
                    EXPECT_FALSE(LegalChecks(p).empty()) << where;
                    EXPECT_EQ(listed, LegalChecks(p)) << where;
                    break;
                case TExpect::Zero: EXPECT_EQ(count, 0) << where; break;
                case TExpect::One: EXPECT_EQ(count, 1) << where; break;
                case TExpect::OnlyQueenPromotion:
                    EXPECT_TRUE(LegalChecks(p).empty()) << where;
                    EXPECT_EQ(listed, std::vector<std::string>{"g7g8q"}) << where;
                    break;
                }
            }
        }
    }
}

TEST(FirstTierCandidates, LevelAboveNineLeavesTheListUntouched)
{
    for (const BYTE level : {10, 12, 200}) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/8/8/R3K3 w - - 0 1", 9));
        SetLevel(root.board, level, false);
        TMove list[ffm::kListCapacity];
        for (TMove& m : list) {
            m.from = m.to = m.flags = kStaleKey;
            m.key = static_cast<signed char>(kStaleKey);
        }
        EXPECT_EQ(GenerateFFMCandidatesFromContext(root.board, list, 1), 0);
        for (const TMove& m : list)
            ASSERT_TRUE(m.from == kStaleKey && m.to == kStaleKey && m.flags == kStaleKey &&
                        m.key == static_cast<signed char>(kStaleKey));
    }
}

// Levels whose tiers and tail take the same building blocks as the level's
// full list, only stopping sooner (level 3's tier takes the level-3 threat
// block where its full list takes the broad checks-and-threats filter).
// The deep levels differ only in their threat block's strength, and their
// threat searches make the walk slow: ctest compares levels 0, 1, 2, 4 and 6
// on a short walk; TQ_FFM_WALK_FULL=1 compares every level but 3 on a long one.
constexpr int kSampledLevels[] = {0, 1, 2, 4, 6};
constexpr int kFullLevels[] = {0, 1, 2, 4, 5, 6, 7, 8, 9};
constexpr int kSampledPositions = 80;
constexpr int kFullPositions = 400;

template <bool bVerify>
BYTE FullList(TChessboard& p, int level, TMove* list, BYTE flag)
{
    return level == 0 ? GenerateFFMLevelCandidates<0>(p, list, flag) : GenerateFFMCandidates<bVerify>(p, static_cast<BYTE>(level), list, flag);
}

TEST(FirstTierCandidates, NothingExactlyWhenTheLevelListIsEmpty)
{
    const char* fullRun = std::getenv("TQ_FFM_WALK_FULL");
    const bool bFull = fullRun != nullptr && std::string(fullRun) == "1";
    const std::vector<int> levels = bFull ? std::vector<int>(std::begin(kFullLevels), std::end(kFullLevels))
                                          : std::vector<int>(std::begin(kSampledLevels), std::end(kSampledLevels));
    int compared = 0;
    int empty = 0;
    positionwalk::Walk(bFull ? kFullPositions : kSampledPositions, 60, [&](TChessboard& p) {
        if (!p.IsWhiteToMove() || p.m_shPliesLeft <= 3 || GenerateLegalWhiteMoves(p, std::array<TMove, kMaxMoves>{}.data()) == 0)
            return;
        for (const int level : levels)
            for (const bool bVerify : {false, true})
                for (const BYTE flag : {0, 1}) {
                    if (level > 2 && flag != 0)
                        continue;
                    SetLevel(p, static_cast<BYTE>(level), bVerify);
                    const TPositionSnapshot before(p);
                    TMove list[ffm::kListCapacity];
                    const BYTE first = GenerateFFMCandidatesFromContext(p, list, flag);
                    ASSERT_TRUE(before.Matches(p)) << p.GetFENString(false) << " level " << level;
                    TMove full[ffm::kListCapacity];
                    const BYTE all = bVerify ? FullList<true>(p, level, full, flag) : FullList<false>(p, level, full, flag);
                    EXPECT_EQ(first == 0, all == 0)
                        << p.GetFENString(false) << " level " << level << (bVerify ? " Verify" : " NoVerify") << " flag "
                        << int(flag) << ": first tier " << int(first) << ", level list " << int(all);
                    EXPECT_LE(first, all) << p.GetFENString(false) << " level " << level;
                    ++compared;
                    empty += first == 0 ? 1 : 0;
                }
    });
    EXPECT_GT(compared, 100);
    EXPECT_GT(empty, 0);
}

} // namespace

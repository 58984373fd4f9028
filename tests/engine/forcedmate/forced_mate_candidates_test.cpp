// The FindForcedMate candidate generators over fixture positions and random
// legal positions: every candidate is a move the make-move accepts (but for
// the unprobed officer captures of levels 3 to 9), level 0
// lists checks only, no move appears twice unless a bishop adder repeats it,
// the list stays within its capacity, and the position is left byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/forcedmate/level_candidates.h"
#include "engine/forcedmate/root_candidates.h"
#include "engine/forcedmate/threat_moves.h"
#include "engine/search/search_context.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

// Walk lengths: about a third of the positions visited have White to move
// with more than 3 plies left. The deep levels search every white move three
// to nine plies deep, so they walk half as far.
constexpr int kWalk = 6000;
constexpr int kDeepWalk = 3000;

struct TListCheck {
    int level = 0;
    bool bBishopRepeats = false;
};

// From level 3 on, captures of the lone black queen and of the black king's
// defenders are listed unprobed: such a capture may be one the make-move refuses.
bool MayBeUnprobedCapture(const TChessboard& position, const TMove& move, const TListCheck& check)
{
    const BYTE taken = position.m_aBoard[move.to];
    return check.level >= 3 && (taken == BLACK_QUEEN || taken == BLACK_ROOK || taken == BLACK_BISHOP || taken == BLACK_KNIGHT);
}

// The properties of one generated list; the empty string when all hold.
std::string CheckList(TChessboard& position, const TMove* list, int count, const TListCheck& check)
{
    if (count > ffm::kListCapacity)
        return "count " + std::to_string(count);
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = list[i];
        if (!MakeWhiteMove(*child, move)) {
            if (MayBeUnprobedCapture(position, list[i], check))
                continue;
            return "refused move " + std::to_string(i);
        }
        // Level 0 lists checks; with two white queens the queen extras follow
        // (non-checking captures of a black queen or of the white king's checker).
        const bool bQueenExtra = position.m_nWhiteQueens >= 2 &&
                                 (position.m_aBoard[list[i].to] == BLACK_QUEEN || list[i].to == position.m_chWhiteKingChecker);
        if (check.level == 0 && child->m_chBlackKingChecker == NO_CHECKER && !bQueenExtra)
            return "level-0 move without check " + std::to_string(i);
        for (int j = 0; j < i; ++j)
            if (IsSameMove(list[i], list[j]) &&
                !(check.bBishopRepeats && position.m_aBoard[list[i].from] == WHITE_BISHOP))
                return "repeated move " + std::to_string(i);
    }
    return {};
}

using TGenerator = std::function<BYTE(TChessboard&, TMove*)>;

// Runs the generator on the position and checks the list and the record.
void ExpectSoundList(TChessboard& position, const TGenerator& generate, const TListCheck& check, const char* name)
{
    const TPositionSnapshot before(position);
    TMove list[kMaxMoves] = {};
    const BYTE count = generate(position, list);
    EXPECT_TRUE(before.Matches(position)) << name << " changed " << position.GetFENString(false);
    const std::string fault = CheckList(position, list, count, check);
    EXPECT_TRUE(fault.empty()) << name << ": " << fault << " in " << position.GetFENString(false);
}

template <int Level, bool bVerify>
void ExpectSoundLevel(TChessboard& position, const TMove* hint)
{
    const TListCheck check{Level, Level == 1 || Level == 2};
    // The flag reaches the threat step of levels 1 and 2 only.
    for (const BYTE flag : {0, 1}) {
        if (Level > 2 && flag != 0)
            break;
        ExpectSoundList(position, [&](TChessboard& p, TMove* l) { return GenerateFFMLevelCandidates<Level, bVerify>(p, l, flag); },
                        check, "level generator");
        ExpectSoundList(position,
                            [&](TChessboard& p, TMove* l) { return GenerateFFMRootCandidates<Level, bVerify>(p, l, hint, flag); },
                            check, "root generator");
    }
}

// Both tiers of a threat row: First appends the first move All appends.
template <int Level, bool bVerify>
void ExpectTiersAgree(TChessboard& position)
{
    TMove all[kMaxMoves] = {};
    TMove first[kMaxMoves] = {};
    const BYTE nAll = AddFFMLevelMoves<Level, bVerify, ffm::All>(position, 0, all);
    const BYTE nFirst = AddFFMLevelMoves<Level, bVerify, ffm::First>(position, 0, first);
    ASSERT_EQ(nFirst, nAll > 0 ? 1 : 0) << position.GetFENString(false);
    if (nAll > 0) {
        EXPECT_TRUE(IsSameMove(first[0], all[0])) << position.GetFENString(false);
    }
    EXPECT_TRUE(CheckList(position, all, nAll, {Level, false}).empty()) << position.GetFENString(false);
}

template <int... Levels>
void ExpectSoundLevels(TChessboard& position, const TMove* hint)
{
    (ExpectSoundLevel<Levels, ffm::Verify>(position, hint), ...);
    (ExpectSoundLevel<Levels, ffm::NoVerify>(position, hint), ...);
}

template <int... Levels>
void ExpectTiersAgreeAt(TChessboard& position)
{
    (ExpectTiersAgree<Levels, ffm::Verify>(position), ...);
    (ExpectTiersAgree<Levels, ffm::NoVerify>(position), ...);
}

// The first legal move, as a first move under test; a null move when none.
TMove FirstLegalMove(const TChessboard& position)
{
    TMove moves[kMaxMoves];
    return GenerateLegalWhiteMoves(position, moves) > 0 ? moves[0] : TMove{};
}

// The positions with White to move and more than 3 plies left that a walk
// of random legal moves from every fixture position visits.
int ForEachWalkPosition(int count, unsigned seed, const std::function<void(TChessboard&)>& visit)
{
    int visited = 0;
    positionwalk::Walk(
        count, seed,
        [&](TChessboard& position) {
            if (!position.IsWhiteToMove() || position.m_shPliesLeft <= 3)
                return;
            ++visited;
            visit(position);
        },
        3);
    return visited;
}

TEST(ForcedMateCandidates, LevelsZeroToThreeListSoundMoves)
{
    const int visited = ForEachWalkPosition(kWalk, 44u, [](TChessboard& position) {
        const TMove hint = FirstLegalMove(position);
        ExpectSoundList(position, [](TChessboard& p, TMove* l) { return GenerateFFMLevelCandidates<0>(p, l); }, {0, false},
                        "level 0");
        // The root adds restricting moves and the hint, which need not check.
        ExpectSoundList(position, [&](TChessboard& p, TMove* l) { return GenerateFFMRootCandidates<0>(p, l, &hint, 0); },
                        {-1, false}, "root 0");
        ExpectSoundLevels<1, 2, 3>(position, &hint);
    });
    EXPECT_GT(visited, 2000);
}

TEST(ForcedMateCandidates, LevelsFourToSixListSoundMoves)
{
    const int visited = ForEachWalkPosition(kWalk, 45u, [](TChessboard& position) {
        // The neighbourhood captures of levels 5 to 9 run on every position.
        position.m_pSearchContext->m_forcedMateState.AddForcedMateKingZoneCaptures();
        const TMove hint = FirstLegalMove(position);
        ExpectSoundLevels<4, 5, 6>(position, &hint);
        ExpectTiersAgreeAt<4, 5, 6>(position);
    });
    EXPECT_GT(visited, 2000);
}

// The deep levels, each over the walk of its seed; the neighbourhood
// captures of levels 5 to 9 run on every position.
template <int Level>
void ExpectDeepLevelListsSound(unsigned seed)
{
    const int visited = ForEachWalkPosition(kDeepWalk, seed, [](TChessboard& position) {
        position.m_pSearchContext->m_forcedMateState.AddForcedMateKingZoneCaptures();
        const TMove hint = FirstLegalMove(position);
        ExpectSoundLevels<Level>(position, &hint);
        ExpectTiersAgreeAt<Level>(position);
    });
    EXPECT_GT(visited, 1000);
}

// Levels 7 and 8 walk the same positions in two tests, so that they run side by side.
TEST(ForcedMateCandidates, LevelSevenListsSoundMoves) { ExpectDeepLevelListsSound<7>(46u); }

TEST(ForcedMateCandidates, LevelEightListsSoundMoves) { ExpectDeepLevelListsSound<8>(46u); }

TEST(ForcedMateCandidates, LevelNineListsSoundMoves) { ExpectDeepLevelListsSound<9>(48u); }

// The knight-check-cycle flag switches on the threat step of levels 1 and 2
// (more moves, none lost) and is ignored above them.
TEST(ForcedMateCandidates, CycleFlagOpensTheThreatStepOfTheLowLevels)
{
    int widened = 0;
    ForEachWalkPosition(1500, 47u, [&](TChessboard& position) {
        auto listed = [&](auto generate) {
            TMove list[kMaxMoves] = {};
            const BYTE n = generate(list);
            return std::vector<TMove>(list, list + n);
        };
        const auto off = listed([&](TMove* l) { return GenerateFFMLevelCandidates<1, ffm::NoVerify>(position, l, 0); });
        const auto on = listed([&](TMove* l) { return GenerateFFMLevelCandidates<1, ffm::NoVerify>(position, l, 1); });
        for (const TMove& move : off)
            EXPECT_TRUE(ListHolds(on.data(), static_cast<BYTE>(on.size()), move)) << position.GetFENString(false);
        widened += on.size() > off.size();
        const auto threeOff = listed([&](TMove* l) { return GenerateFFMLevelCandidates<3, ffm::NoVerify>(position, l, 0); });
        const auto threeOn = listed([&](TMove* l) { return GenerateFFMLevelCandidates<3, ffm::NoVerify>(position, l, 1); });
        EXPECT_EQ(threeOff, threeOn);
    });
    EXPECT_GT(widened, 0);
}

// The two forms of a threat row differ only in the single-reply test: the
// Verify form keeps every move of the other and adds only moves after which
// Black has one legal move (counted by the legal move generator).
TEST(ForcedMateCandidates, VerifyFormAddsOnlySingleReplyMoves)
{
    int added = 0;
    ForEachWalkPosition(1500, 49u, [&](TChessboard& position) {
        TMove verify[kMaxMoves] = {};
        TMove plain[kMaxMoves] = {};
        const BYTE nVerify = AddFFMLevelMoves<4, ffm::Verify, ffm::All>(position, 0, verify);
        const BYTE nPlain = AddFFMLevelMoves<4, ffm::NoVerify, ffm::All>(position, 0, plain);
        for (BYTE i = 0; i < nPlain; ++i)
            EXPECT_TRUE(ListHolds(verify, nVerify, plain[i])) << position.GetFENString(false);
        for (BYTE i = 0; i < nVerify; ++i) {
            if (ListHolds(plain, nPlain, verify[i]))
                continue;
            ++added;
            TChessboard* after = PrepareChildSlot(position);
            TMove move = verify[i];
            ASSERT_TRUE(MakeWhiteMove(*after, move));
            TMove replies[kMaxMoves];
            EXPECT_EQ(GenerateLegalBlackMoves(*after, replies), 1) << position.GetFENString(false);
        }
    });
    EXPECT_GT(added, 0);
}

TEST(ForcedMateCandidates, SwitchesKeepToTheirLevels)
{
    positionwalk::Walk(200, 7u, [](TChessboard& position) {
        if (!position.IsWhiteToMove() || position.m_shPliesLeft <= 3)
            return;
        TMove nine[kMaxMoves] = {};
        const BYTE n9 = GenerateFFMLevelCandidates<9, ffm::Verify>(position, nine, 0);
        for (const BYTE level : {10, 11, 12}) {
            TMove list[kMaxMoves] = {};
            ASSERT_EQ(GenerateFFMCandidates<ffm::Verify>(position, level, list, 0), n9);
            for (BYTE i = 0; i < n9; ++i)
                EXPECT_TRUE(IsSameMove(list[i], nine[i]));
        }
        TMove untouched[kMaxMoves];
        for (TMove& m : untouched)
            m = TMove{1, 2, 3, 4};
        EXPECT_EQ(GenerateFFMCandidates<ffm::NoVerify>(position, 13, untouched, 0), 0);
        EXPECT_EQ(untouched[0], (TMove{1, 2, 3, 4}));
        TSearchContext& context = *position.m_pSearchContext;
        const BYTE level = context.m_forcedMateState.ForcedMateLevel();
        context.m_forcedMateState.SetForcedMateLevel(10);
        EXPECT_EQ(GenerateFFMLevelCandidatesFromContext(position, untouched, 1), 0);
        context.m_forcedMateState.SetForcedMateLevel(level);
    }, 3);
}

} // namespace

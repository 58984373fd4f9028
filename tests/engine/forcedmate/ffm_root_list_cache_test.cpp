// The root candidate list each thread keeps for the hints of one position:
// on the mate-in-three and mate-in-four positions of directmates.tsv, for
// every level and both VerifyHeuristics forms (and both flag values where
// the flag counts), the list given with the kept part is move for move the
// list generated whole, for several hints in turn, and a change of the
// position's heuristic mask or of its plies is never answered from the kept part.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/forcedmate/root_candidates.h"
#include "support/fen_root.h"

namespace {

struct TMateRow {
    std::string fen;
    int moves = 0;
};

// The rows of directmates.tsv whose mates take three or four moves.
std::vector<TMateRow> ThreeAndFourMoveRows()
{
    std::vector<TMateRow> rows;
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/directmates.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        const int moves = std::stoi(line.substr(tab + 1));
        if (moves == 3 || moves == 4)
            rows.push_back({line.substr(0, tab), moves});
    }
    return rows;
}

// Hints: the first, a middle and the last legal white move.
std::vector<TMove> HintsOf(const TChessboard& position)
{
    TMove moves[kMaxMoves];
    const int n = GenerateLegalWhiteMoves(position, moves);
    if (n == 0)
        return {};
    return {moves[0], moves[n / 2], moves[n - 1]};
}

template <int Level, bool bVerify>
std::vector<TMove> RootList(TChessboard& position, const TMove& hint, BYTE flag, bool bKept)
{
    SetFFMRootListCacheEnabled(bKept);
    TMove list[kMaxMoves] = {};
    const BYTE n = GenerateFFMRootCandidates<Level, bVerify>(position, list, &hint, flag);
    SetFFMRootListCacheEnabled(true);
    return std::vector<TMove>(list, list + n);
}

std::string Describe(const std::vector<TMove>& list)
{
    std::string text;
    for (const TMove& m : list)
        text += std::to_string(m.from) + "-" + std::to_string(m.to) + " ";
    return text;
}

template <int Level, bool bVerify>
void ExpectKeptListsAgree(TChessboard& position, const std::vector<TMove>& hints, int& compared, unsigned long long& kept)
{
    for (const BYTE flag : {0, 1}) {
        if (Level > 2 && flag != 0)
            break;
        // The whole lists first, then the same hints with the kept part: the
        // first call of each round fills it, the later ones read it.
        std::vector<std::vector<TMove>> whole;
        for (const TMove& hint : hints)
            whole.push_back(RootList<Level, bVerify>(position, hint, flag, false));
        const unsigned long long hitsBefore = FFMRootListCacheHits();
        for (size_t i = 0; i < hints.size(); ++i) {
            const std::vector<TMove> kept = RootList<Level, bVerify>(position, hints[i], flag, true);
            EXPECT_EQ(kept, whole[i]) << "level " << Level << " verify " << bVerify << " flag " << int(flag) << " hint " << i
                                      << " in " << position.GetFENString(false) << "\nkept  " << Describe(kept)
                                      << "\nwhole " << Describe(whole[i]);
            ++compared;
        }
        // At most the hints after the first are answered from the kept part
        // (fewer where a sub-search leaves the context changed and nothing is kept).
        const unsigned long long hits = FFMRootListCacheHits() - hitsBefore;
        EXPECT_LE(hits, hints.size() - 1) << "level " << Level << " in " << position.GetFENString(false);
        kept += hits;
    }
}

template <int... Levels>
void ExpectAllLevelsAgree(TChessboard& position, const std::vector<TMove>& hints, int& compared, unsigned long long& kept)
{
    ExpectKeptListsAgree<0, ffm::NoVerify>(position, hints, compared, kept);
    (ExpectKeptListsAgree<Levels, ffm::Verify>(position, hints, compared, kept), ...);
    (ExpectKeptListsAgree<Levels, ffm::NoVerify>(position, hints, compared, kept), ...);
}

TEST(FFMRootListCache, KeptListEqualsWholeGenerationOnThreeAndFourMoveRows)
{
    const std::vector<TMateRow> rows = ThreeAndFourMoveRows();
    ASSERT_GT(rows.size(), 40u);
    int compared = 0;
    unsigned long long kept = 0;
    for (const TMateRow& row : rows) {
        TFenRoot root(row.fen.c_str(), static_cast<WORD>(2 * row.moves - 1));
        TChessboard& position = *root;
        const std::vector<TMove> hints = HintsOf(position);
        ASSERT_FALSE(hints.empty()) << row.fen;
        ExpectAllLevelsAgree<1, 2, 3, 4, 5, 6, 7, 8, 9>(position, hints, compared, kept);
    }
    EXPECT_GT(compared, 40 * 3 * 21);
    // Most rounds read the kept part for both later hints.
    EXPECT_GT(kept, static_cast<unsigned long long>(compared) / 2);
}

// A kept list answers only its own key: the same position with another
// heuristic mask, or with fewer plies left, gets its own whole list.
TEST(FFMRootListCache, ChangedMaskOrPliesIsGeneratedAfresh)
{
    const std::vector<TMateRow> rows = ThreeAndFourMoveRows();
    int compared = 0;
    for (size_t r = 0; r < rows.size(); r += 4) {
        TFenRoot root(rows[r].fen.c_str(), static_cast<WORD>(2 * rows[r].moves - 1));
        TChessboard& position = *root;
        const std::vector<TMove> hints = HintsOf(position);
        ASSERT_FALSE(hints.empty());
        const TMove& hint = hints[0];
        // Fill the kept part for the position as set up.
        (void)RootList<4, ffm::NoVerify>(position, hint, 0, true);
        const DWORD mask = position.m_dwSpecialHeuristics;
        const WORD plies = position.m_shPliesLeft;
        for (const DWORD changed : {mask ^ 1u, 0u}) {
            position.m_dwSpecialHeuristics = changed;
            const std::vector<TMove> whole = RootList<4, ffm::NoVerify>(position, hint, 0, false);
            const unsigned long long hits = FFMRootListCacheHits();
            EXPECT_EQ((RootList<4, ffm::NoVerify>(position, hint, 0, true)), whole) << rows[r].fen;
            EXPECT_EQ(FFMRootListCacheHits(), hits) << rows[r].fen;
            ++compared;
        }
        position.m_dwSpecialHeuristics = mask;
        (void)RootList<4, ffm::NoVerify>(position, hint, 0, true);
        position.m_shPliesLeft = static_cast<WORD>(plies - 2);
        const std::vector<TMove> shorter = RootList<4, ffm::NoVerify>(position, hint, 0, false);
        const unsigned long long hits = FFMRootListCacheHits();
        EXPECT_EQ((RootList<4, ffm::NoVerify>(position, hint, 0, true)), shorter) << rows[r].fen;
        EXPECT_EQ(FFMRootListCacheHits(), hits) << rows[r].fen;
        position.m_shPliesLeft = plies;
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

} // namespace

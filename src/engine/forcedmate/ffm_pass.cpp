// The FindForcedMate pass entries.
#include "engine/forcedmate/ffm_pass.h"

#include <array>
#include <chrono>
#include <utility>

#include "engine/forcedmate/ffm_root.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

using enum TSearchResult;

namespace {

using TRootMember = TSearchResult (*)(TChessboard&, WORD);
using TRootRow = std::array<TRootMember, 10>;

constexpr WORD kPassMoveBudget = 0x7FFF;

std::atomic<TFFMPassObserver> g_pfnPassObserver{nullptr};
std::atomic<TFFMRootMember> g_pfnRootMemberForTesting{nullptr};

template <int Verify, bool Log, int... L>
constexpr TRootRow MakeRow(std::integer_sequence<int, L...>)
{
    return {&FindMateFFMRoot<L, Verify, Log>...};
}

// Rows by VerifyHeuristics 1, 0, -1; columns by level.
template <bool Log>
constexpr std::array<TRootRow, 3> kRoots = {MakeRow<1, Log>(std::make_integer_sequence<int, 10>{}),
                                            MakeRow<0, Log>(std::make_integer_sequence<int, 10>{}),
                                            MakeRow<-1, Log>(std::make_integer_sequence<int, 10>{})};

int RowOf(int verify) { return verify == 1 ? 0 : verify == 0 ? 1 : verify == -1 ? 2 : -1; }

template <bool Log>
TSearchResult RunPass(TChessboard& root)
{
    const TSearchContext* X = root.m_pSearchContext;
    if (X == nullptr)
        return SEARCH_NO_MATE;
    const TForcedMateState& state = X->m_forcedMateState;
    const auto start = std::chrono::steady_clock::now();
    const TSearchResult r = RunFindMateFFMRoot(state.ForcedMateLevel(), PassVerifyHeuristics(state), Log, root);
    TFFMPassTally& tally = FFMPassTally();
    tally.passes.fetch_add(1, std::memory_order_relaxed);
    if (r == SEARCH_MATE)
        tally.mates.fetch_add(1, std::memory_order_relaxed);
    const auto spent = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    tally.nanoseconds.fetch_add(static_cast<std::uint64_t>(spent.count()), std::memory_order_relaxed);
    if (const TFFMPassObserver observer = g_pfnPassObserver.load())
        observer(root, state.ForcedMateFirstMove(), r);
    return r;
}

} // namespace

signed char PassVerifyHeuristics(const TForcedMateState& state)
{
    const BYTE setting = static_cast<BYTE>(state.VerifyHeuristicsSource());
    if (setting == 1 || state.PreliminaryForcedMate() != 0 || state.ForcedMateCustomMode() != 0)
        return 1;
    return setting != 0 ? -1 : 0;
}

TSearchResult RunFindMateFFMRoot(int level, int verify, bool bLog, TChessboard& root)
{
    const int row = RowOf(verify);
    if (level < 0 || level > 9 || row < 0)
        return SEARCH_NO_MATE;
    const TRootMember stand = g_pfnRootMemberForTesting.load();
    const TRootMember member = stand != nullptr ? stand : bLog ? kRoots<true>[row][level] : kRoots<false>[row][level];
    // Only a mate makes the hint a key: every other answer leaves it undecided.
    return member(root, kPassMoveBudget) == SEARCH_MATE ? SEARCH_MATE : SEARCH_NO_MATE;
}

TFFMPassTally& FFMPassTally()
{
    static TFFMPassTally tally;
    return tally;
}

void SetFFMPassObserver(TFFMPassObserver observer) { g_pfnPassObserver.store(observer); }

void SetFFMRootMemberForTesting(TFFMRootMember member) { g_pfnRootMemberForTesting.store(member); }

TSearchResult FindMateFFMPass(TChessboard& root) { return RunPass<false>(root); }
TSearchResult FindMateFFMPassWithLog(TChessboard& root) { return RunPass<true>(root); }

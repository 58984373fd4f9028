// The soundness sweep of the forced-mate passes, shared by solve-bench
// --sweep and its test: every pass that answers 1 must be for a key of the
// fixture row. Either the pass entry runs directly on the row's start
// position for each legal first move (one thread), or the whole solve runs
// with SH_FINDFORCEDMATE forced at a level (first-move workers, the
// multithreading levels handing off) while an observer collects what each
// pass answered.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "mate_search_setup.h"
#include "solve_bench_problem.h"
#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/heur_params.h"
#include "engine/search/nodes/root_services.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/search/search_context.h"
#include "platform/program_settings.h"

namespace ffmsweep {

// The VerifyHeuristics values of the sweep, as the context's setting holds them.
inline constexpr signed char kVerifyValues[3] = {1, 0, -1};

struct TSweepCounts {
    std::uint64_t passes = 0;
    std::uint64_t mates = 0;     // passes that answered 1
    std::uint64_t falseKeys = 0; // of those, not a key of the row
    std::set<std::string> keysFound;
    std::vector<std::string> faults;

    void Add(const TSweepCounts& other)
    {
        passes += other.passes;
        mates += other.mates;
        falseKeys += other.falseKeys;
        faults.insert(faults.end(), other.faults.begin(), other.faults.end());
    }
};

// The forced-mate settings of a pass at the level with the VerifyHeuristics setting.
inline void SetPassSettings(TSearchContext& X, int level, signed char verify)
{
    TForcedMateState& s = X.m_forcedMateState;
    s.SetForcedMateLevel(static_cast<BYTE>(level));
    s.SetForcedMateFirstLevel(static_cast<BYTE>(level));
    s.SetVerifyHeuristicsSource(verify);
    s.LeaveForcedMateCustomMode();
    s.SetPreliminaryForcedMate(false);
}

inline void Note(TSweepCounts& counts, const matesearch::TDirectMate& row, const TMove& move, TSearchResult r,
                 const std::string& where)
{
    ++counts.passes;
    if (r == TSearchResult::SEARCH_NO_MATE)
        return;
    ++counts.mates;
    const std::string key = matesearch::MoveCoordinates(move);
    if (matesearch::IsKey(row, move)) {
        counts.keysFound.insert(key);
        return;
    }
    ++counts.falseKeys;
    counts.faults.push_back(row.fen + " " + key + " " + where);
}

// The pass entry on the row's start position for every legal first move, at
// the level with the setting, as the solve calls it (hint move, current
// first move, move indices; mask and parameters put back after the call).
inline TSweepCounts SweepRowDirect(const matesearch::TDirectMate& row, int level, signed char verify)
{
    TSweepCounts counts;
    matesearch::TSearchSetup setup;
    if (!setup.SetUp(row.fen, row.n, 1)) {
        counts.faults.push_back(row.fen + " does not set up");
        return counts;
    }
    TChessboard& R = setup.root;
    TSearchContext& X = *setup.context;
    R.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    SetPassSettings(X, level, verify);
    R.m_dwHeurParams = ComputeHeurParams(R);
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(R, moves);
    const WORD plies = R.m_shPliesLeft;
    for (BYTE i = 0; i < count; ++i) {
        X.m_notedMoves.SetCurrentFirstMove(moves[i]);
        X.m_forcedMateState.RecordForcedMateFirstMove(X.m_notedMoves.CurrentFirstMove());
        X.m_plyMoves.NoteCurrentMove(plies, i);
        const DWORD mask = R.m_dwSpecialHeuristics;
        const DWORD params = R.m_dwHeurParams;
        const TSearchResult r = FindMateFFMPass(R);
        R.m_dwSpecialHeuristics = mask;
        R.m_dwHeurParams = params;
        Note(counts, row, moves[i], r, "level " + std::to_string(level) + " verify " + std::to_string(verify));
    }
    return counts;
}

// The whole solve, SH_FINDFORCEDMATE forced at the level with the setting
// through the solve's heuristics request; every pass the solve runs is noted.
struct TForcedPassSettings {
    int level = 2;
    signed char verify = -1;
};

inline TForcedPassSettings& ForcedPassSettings()
{
    static TForcedPassSettings settings;
    return settings;
}

// The heuristics request that forces the pass: SH_FINDFORCEDMATE with the
// chosen level and setting on top of the automatic choice.
inline std::int64_t ForcePassHeuristics(TChessboard* root, BYTE, const TMove*)
{
    if (root == nullptr || root->m_pSearchContext == nullptr)
        return 1;
    const TForcedPassSettings& s = ForcedPassSettings();
    root->m_dwSpecialHeuristics |= SH_FINDFORCEDMATE;
    SetPassSettings(*root->m_pSearchContext, s.level, s.verify);
    root->m_dwHeurParams = ComputeHeurParams(*root);
    return 1;
}

// What the observer saw during one solve.
struct TObservedPasses {
    std::mutex lock;
    std::vector<std::pair<TMove, TSearchResult>> answers;
};

inline TObservedPasses& ObservedPasses()
{
    static TObservedPasses observed;
    return observed;
}

inline void ObservePass(const TChessboard&, const TMove& hint, TSearchResult result)
{
    TObservedPasses& o = ObservedPasses();
    const std::lock_guard<std::mutex> held(o.lock);
    o.answers.emplace_back(hint, result);
}

// One solve of the row with the pass forced; threads and multithreading
// levels as given. The solve's keys must be the row's as well.
inline TSweepCounts SweepRowBySolve(const matesearch::TDirectMate& row, int level, signed char verify, int threads,
                                    int levels)
{
    TSweepCounts counts;
    ForcedPassSettings() = {level, verify};
    {
        TObservedPasses& o = ObservedPasses();
        const std::lock_guard<std::mutex> held(o.lock);
        o.answers.clear();
    }
    const bool bPrompt = engine_settings::PromptHeuristics.exchange(true);
    SetFFMPassObserver(&ObservePass);
    matesearch::TBenchLevels L;
    L.levels = levels;
    std::vector<std::string> keys;
    std::uint64_t nodes = 0;
    std::string reason;
    const bool bSolved = matesearch::SolveBenchProblem(row.fen, row.n, threads, L, keys, nodes, reason, {},
                                                       {.callbacks = {.askHeuristics = &ForcePassHeuristics}});
    SetFFMPassObserver(nullptr);
    engine_settings::PromptHeuristics.store(bPrompt);
    const std::string where = "solve level " + std::to_string(level) + " verify " + std::to_string(verify) +
                              " threads " + std::to_string(threads) + " levels " + std::to_string(levels);
    if (!bSolved) {
        counts.faults.push_back(row.fen + " not solved (" + reason + ") " + where);
        return counts;
    }
    const std::set<std::string> found(keys.begin(), keys.end());
    if (found != row.keys)
        counts.faults.push_back(row.fen + " keys differ " + where);
    TObservedPasses& o = ObservedPasses();
    const std::lock_guard<std::mutex> held(o.lock);
    for (const auto& [move, r] : o.answers)
        Note(counts, row, move, r, where);
    return counts;
}

} // namespace ffmsweep

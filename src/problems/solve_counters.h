// The engine's counters of one solve: the node counters every solving thread
// adds to, whether the engine is idle, the first-move workers that have
// finished, the node counts per first move, and the progress figures the
// shell shows. The searches write them while the shell reads them, so the
// fields are private, read through the const members and written only
// through the named operations below.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "platform/change_wait.h"
#include "platform/system_info.h"
#include "problems/node_counting.h"

// Node counts per first move of a solve, and the counts they are compared with.
struct TNodesByMove {
    std::array<std::uint64_t, 300> counts{};
    std::array<std::uint64_t, 300> base{};
};

// Every solving thread adds to the node counters, so the record keeps its
// cache lines to itself: nothing that the searches read shares them.
class alignas(platform::kCacheLineSize) TSolveCounters {
public:
    // --- The node counter (every node searched) and the measuring counter (the
    // nodes the node-count cache and the move timers measure) ---
    std::uint64_t Nodes() const { return m_nodes.Read(); }
    std::uint64_t MeasuredNodes() const { return m_measuredNodes.Read(); }
    // The counters' records, for the batches of a worker thread and the
    // searches whose nodes do not count (problems/node_counting.h): they
    // post and take back through the records' operations.
    TNodeCounter& NodeCounter() { return m_nodes; }
    TNodeCounter& MeasuringCounter() { return m_measuredNodes; }
    // One node searched: at once, or through the thread's batch.
    void CountNode() { CountSearchNode(m_nodes); }
    void CountNodes(std::uint64_t count) { CountSearchNodes(m_nodes, count); }
    void CountMeasuredNode() { m_measuredNodes.Post(1); }
    void AddMeasuredNodes(std::uint64_t count) { m_measuredNodes.Post(count); }
    // Takes a measured span back off the counter in one exchange, so that no
    // count another thread adds meanwhile is lost.
    void TakeBackMeasuredNodes(std::uint64_t count) { m_measuredNodes.TakeBack(count); }
    // A solve (or a deepening step) counts afresh.
    void ResetNodes() { m_nodes.Reset(); }
    void ResetMeasuredNodes() { m_measuredNodes.Reset(); }

    // --- The engine's state as the shell sees it ---
    // No solve runs on the record (set when it is made, and by a copy for solving).
    bool IsEngineIdle() const { return m_bEngineIdle.load() != 0; }
    void SetEngineIdle(bool bIdle)
    {
        m_bEngineIdle.store(bIdle ? 1 : 0);
        platform::NotifyChange(&m_bEngineIdle);
        if (bIdle)
            if (void (*observer)() = s_engineIdleObserver.load())
                observer();
    }
    // Called on the thread that raised any record's idle flag, after the rise
    // (null: none): a wait that cannot sleep on the flag's address (the
    // window's, which must serve its events) is woken by it.
    static void SetEngineIdleObserver(void (*observer)()) { s_engineIdleObserver.store(observer); }
    // The address whose waiters SetEngineIdle wakes (TChessProblem::WaitUntilEngineIdle).
    const void* EngineIdleWakeAddress() const { return &m_bEngineIdle; }
    // First-move workers of the solve that have finished (the progress panel shows the others).
    BYTE FinishedWorkers() const { return m_byFinishedWorkers.load(); }
    void ClearFinishedWorkers() { m_byFinishedWorkers.store(0); }
    void NoteWorkerFinished() { m_byFinishedWorkers.fetch_add(1); }
    void NoteWorkersFinished(BYTE count) { m_byFinishedWorkers.fetch_add(count); }

    // Node counts per first move and their base, allocated on first use
    // (4.8 KB that a loaded problem does not need). The solve's thread only.
    TNodesByMove& NodesByMove()
    {
        if (!m_pNodesByMove)
            m_pNodesByMove = std::make_unique<TNodesByMove>();
        return *m_pNodesByMove;
    }

    // --- The progress figures: first moves processed of moves x passes ---
    std::uint64_t Processed() const { return m_nProcessed.load(); }
    std::uint64_t ProgressPasses() const { return m_nProgressPasses.load(); }
    BYTE ProgressMoves() const { return m_byProgressMoves.load(); }
    float ProgressPercent() const { return m_fProgressPercent.load(); }
    void ResetProcessed() { m_nProcessed.store(0); }
    void SetProgressPasses(std::uint64_t passes) { m_nProgressPasses.store(passes); }
    // One more pass expected (a new heuristics combination, a pass added by the solve).
    void AddProgressPass() { m_nProgressPasses.fetch_add(1); }
    void SetProgressMoves(BYTE moves) { m_byProgressMoves.store(moves); }
    void SetProgressPercent(float percent) { m_fProgressPercent.store(percent); }
    // One more first move processed: the percent of moves x passes done; a
    // solve that has not set its counts yet keeps its percent (no division by zero).
    void AdvanceProgress()
    {
        const std::uint64_t processed = m_nProcessed.fetch_add(1) + 1;
        const std::uint64_t total = static_cast<std::uint64_t>(m_byProgressMoves.load()) * m_nProgressPasses.load();
        if (total != 0)
            m_fProgressPercent.store(static_cast<float>(static_cast<double>(processed) * 100.0 / static_cast<double>(total)));
    }
    // The progress figures of another record (the source of a copy for solving).
    void TakeProgressFrom(const TSolveCounters& other)
    {
        m_nProcessed.store(other.m_nProcessed.load());
        m_nProgressPasses.store(other.m_nProgressPasses.load());
        m_byProgressMoves.store(other.m_byProgressMoves.load());
        m_fProgressPercent.store(other.m_fProgressPercent.load());
    }

private:
    TNodeCounter m_nodes;
    TNodeCounter m_measuredNodes;
    std::atomic<BYTE> m_bEngineIdle{1};
    static inline std::atomic<void (*)()> s_engineIdleObserver{nullptr};
    std::atomic<BYTE> m_byFinishedWorkers{0};
    std::unique_ptr<TNodesByMove> m_pNodesByMove;
    std::atomic<std::uint64_t> m_nProcessed{0};
    std::atomic<std::uint64_t> m_nProgressPasses{1};
    std::atomic<BYTE> m_byProgressMoves{1};
    std::atomic<float> m_fProgressPercent{0.0f};
};

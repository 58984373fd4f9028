// A search run once per poll of its undisturbed run, each time with a
// reorder request (support/scripted_requests.h) written just before that
// poll and withdrawn at the next, swap and postponement in turn: the first
// search that polls after the chosen one finds it, and a request above that
// search's level makes the thread give up everything below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"

namespace scriptedrequests {

// The plies left of every poll of search(setup), on a set-up that prepare made.
template <class Prepare, class Search>
std::vector<std::uint16_t> RecordPollsOf(const Prepare& prepare, const Search& search, bool& bPrepared)
{
    matesearch::TSearchSetup setup;
    bPrepared = prepare(setup);
    if (!bPrepared)
        return {};
    const TPollRecorder recorder(setup.problem->Run().m_schedulerState);
    search(setup);
    return recorder.Plies();
}

// One scripted run: the poll the request was written before, its level and
// action, whether the search reached that poll.
struct TPollRequest {
    std::size_t at = 0;
    std::uint16_t level = 0;
    std::uint8_t action = 1;
    bool bLanded = false;
};

// For every poll index from `first` on, every `step`-th: a fresh set-up,
// the request for levelOf(plies of that poll) written before it, the search
// run, and judge(request, answer, setup) told what came of it; judge's false
// ends the runs. False when a set-up failed or judge ended the runs.
template <class Prepare, class Search, class LevelOf, class Judge>
bool ReorderAtEachPoll(const std::vector<std::uint16_t>& plies, std::size_t first, std::size_t step, const Prepare& prepare,
                       const Search& search, const LevelOf& levelOf, const Judge& judge)
{
    for (std::size_t at = first; at < plies.size(); at += step) {
        TPollRequest request;
        request.at = at;
        request.level = levelOf(plies[at]);
        request.action = static_cast<std::uint8_t>(1 + at % 2);
        matesearch::TSearchSetup setup;
        if (!prepare(setup))
            return false;
        {
            const TOnePollReorder reorder(setup.problem->Run().m_schedulerState, at, setup.context->m_placement.BranchId(),
                                          request.level, request.action);
            const auto answer = search(setup);
            request.bLanded = reorder.Landed();
            if (!judge(request, answer, setup))
                return false;
        }
    }
    return true;
}

} // namespace scriptedrequests

// An error thrown by the search body of a solving thread stops the solve and
// comes back to the driver as the solve's error, with its message.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/heuristics/sea_snake/white_king_island.h"
#include "engine/runner/worker_failure_guard.h"
#include "problems/chess_problem.h"

namespace {

// The message the driver throws after the thread threw `thrown`, or "" when
// it throws nothing.
template <class Thrown>
std::string DriverErrorAfter(Thrown thrown, bool* stopped)
{
    TChessProblem problem;
    std::thread worker([&] { RunReportingFailure(&problem, [&] { throw thrown; }); });
    worker.join();
    *stopped = problem.Run().m_schedulerState.IsStopForAll();
    try {
        ThrowKeptWorkerFailure(problem);
    } catch (const ChessException& e) {
        return e.m_strMessage;
    }
    return "";
}

} // namespace

TEST(WorkerFailureGuard, AThreadsErrorEndsTheSolveWithItsMessage)
{
    bool stopped = false;
    EXPECT_EQ(DriverErrorAfter(std::logic_error(kIslandTestSquareError), &stopped),
              "Error in CanWhiteKingBeCaughtOnAnIsland");
    EXPECT_TRUE(stopped);
    EXPECT_EQ(DriverErrorAfter(std::bad_alloc(), &stopped), "Out of memory.");
    EXPECT_TRUE(stopped);
    EXPECT_EQ(DriverErrorAfter(ChessException("Too deep."), &stopped), "Too deep.");
    EXPECT_TRUE(stopped);
}

TEST(WorkerFailureGuard, TheFirstErrorIsKeptAndTakenOnce)
{
    TChessProblem problem;
    RunReportingFailure(&problem, [] { throw std::runtime_error("first"); });
    RunReportingFailure(&problem, [] { throw std::runtime_error("second"); });
    bool ran = false;
    RunReportingFailure(&problem, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(ThrowKeptWorkerFailure(problem), ChessException);
    EXPECT_NO_THROW(ThrowKeptWorkerFailure(problem));
}

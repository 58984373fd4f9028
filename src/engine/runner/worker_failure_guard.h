// Runs the search body of a solving thread so that an error it throws stops
// the solve and is kept for the driver to report, instead of ending the
// thread (and the program) silently.
#pragma once

#include <new>
#include <string>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

template <class Body>
void RunReportingFailure(TChessProblem* problem, Body&& body)
{
    std::string message;
    try {
        body();
        return;
    } catch (const ChessException& e) {
        message = e.m_strMessage;
    } catch (const std::bad_alloc&) {
        message = "Out of memory.";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    if (problem == nullptr)
        return;
    problem->Run().m_workerFailure.Record(message);
    problem->Run().m_schedulerState.StopAll();
}

// Throws the error a solving thread of the problem kept, if any.
inline void ThrowKeptWorkerFailure(TChessProblem& problem)
{
    if (std::optional<std::string> message = problem.Run().m_workerFailure.Take())
        throw ChessException(*message);
}

// How a search runs on an empty temporary register of its own: the problem's
// contents are swapped out for the length of a scope and come back when it
// ends, and what the search stored goes with the local register.
#pragma once

#include <memory>

#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

// Both exchanges take the two registers' locks.
class TSwappedTemporaryRegister {
public:
    TSwappedTemporaryRegister(TChessProblem& problem, DWORD buckets)
        : m_own(problem.GetTemporaryRegister()), m_local(std::make_unique<TAggregatedTemporaryChessboardRegister>())
    {
        m_local->SetProblem(&problem);
        m_local->ResizeBuckets(buckets, false);
        m_own->SwapTables(*m_local);
    }
    ~TSwappedTemporaryRegister()
    {
        m_own->SwapTables(*m_local);
        m_local->Clear(0, true);
    }
    TSwappedTemporaryRegister(const TSwappedTemporaryRegister&) = delete;
    TSwappedTemporaryRegister& operator=(const TSwappedTemporaryRegister&) = delete;

private:
    TAggregatedTemporaryChessboardRegister* m_own;
    std::unique_ptr<TAggregatedTemporaryChessboardRegister> m_local;
};

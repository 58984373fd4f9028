// The shell's open collection and displayed-problem state as the tests that
// edit, show and undo problems set it up and leave it.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/solve_thread_services.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"

constexpr const char* kTwoKingsAndRook = "4k3/8/8/8/8/8/8/4K2R w - - 0 1";

// No display hooks, nothing displayed, no problem pending, an empty open
// collection and empty undo and redo histories.
inline void ResetOpenCollectionState()
{
    SetDisplayHooks({});
    ClearDisplayedProblem();
    for (std::int32_t number : SolveShared().pending.Pending())
        MarkProblemPending(false, number);
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.DeleteAllProblems();
    }
    DisplayedProblem().changes.undo.clear();
    DisplayedProblem().changes.redo.clear();
    DisplayedProblem().redoLists.clear();
}

// A mate in `moves` from the FEN, numbered and put into the open collection.
inline TChessProblem* AddProblemToOpenCollection(std::int32_t number, const char* fen = kTwoKingsAndRook,
                                                 int moves = 2)
{
    auto* problem = new TChessProblem();
    problem->m_nNumber = number;
    problem->SetMateMoves(moves);
    bool castlingDenied = false, enPassant = false;
    TChessboard* start = problem->m_pStartPosition;
    start->m_shPliesLeft = start->m_shPliesAtStart = problem->m_shPlies;
    EXPECT_TRUE(start->SetFromFEN(fen, castlingDenied, enPassant)) << fen;
    TCriticalSectionLock lock(g_collectionLock);
    g_openCollection.m_problems[number] = problem;
    return problem;
}

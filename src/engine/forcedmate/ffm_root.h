// The root of a FindForcedMate pass: does the context's hint move force mate
// when White then plays only the forcing moves of the level? 1 when every
// black reply is mated, 0 when one escapes, when the hint is no candidate of
// the level, or when the search was stopped or given up for a reorder (the
// move then stays undecided). One member per level (0-9), VerifyHeuristics
// value (1, 0, -1) and log; the pass entry picks it.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

template <int Level, int Verify, bool Log>
TSearchResult FindMateFFMRoot(TChessboard& root, WORD nMoves);

// The members, declared here and compiled once in ffm_root_members.cpp.
// X(Level, Verify, Log) once per member.
#define TQ_FFM_ROOT_LEVELS(X, V, Log)                                                                      \
    X(0, V, Log) X(1, V, Log) X(2, V, Log) X(3, V, Log) X(4, V, Log) X(5, V, Log) X(6, V, Log) X(7, V, Log) \
    X(8, V, Log) X(9, V, Log)
#define TQ_FFM_ROOT_MEMBERS(X)                                                                             \
    TQ_FFM_ROOT_LEVELS(X, 1, false) TQ_FFM_ROOT_LEVELS(X, 0, false) TQ_FFM_ROOT_LEVELS(X, -1, false)       \
    TQ_FFM_ROOT_LEVELS(X, 1, true) TQ_FFM_ROOT_LEVELS(X, 0, true) TQ_FFM_ROOT_LEVELS(X, -1, true)

#define TQ_FFM_ROOT_EXTERN(L, V, Log) extern template TSearchResult FindMateFFMRoot<L, V, Log>(TChessboard&, WORD);
TQ_FFM_ROOT_MEMBERS(TQ_FFM_ROOT_EXTERN)
#undef TQ_FFM_ROOT_EXTERN

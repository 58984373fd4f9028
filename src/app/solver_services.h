// What the shell hands the engine for its solves: answers to the engine's
// questions (asked from a solve thread, shown as boxes on the UI thread) and
// the online tablebase client, which the engine does not know by itself.
#pragma once

#include <string>

// Texts of the thread-count proposal by language (0 Polish, 1 English, 2 Ukrainian).
std::wstring ThreadCountProposalText(int languageId, int threads);
// The question before solving a position with more than 9 queens and pawns
// of one colour, in the language given.
std::wstring ManyQueensAndPawnsQuestionText(int languageId);

// Installs the shell's prompts into the engine (once, at start-up).
void InstallSolverPrompts();
// Hands the tablebase client's answers file, request and cache to the engine entry.
void InstallSolverTablebase();

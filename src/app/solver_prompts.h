// The shell's answers to the engine's questions during a solve: the engine
// asks from its solve thread, the boxes are shown on the UI thread.
#pragma once

#include <string>

// Texts of the thread-count proposal by language (0 Polish, 1 English, 2 Ukrainian).
std::wstring ThreadCountProposalText(int languageId, int threads);

// Installs the shell's prompts into the engine (once, at start-up).
void InstallSolverPrompts();

// What the program learnt at start-up: whether another instance runs and the
// collection named on the command line. Set by the program's start (app/app.h),
// read by the main frame; the values live in this unit.
#pragma once

#include <atomic>
#include <string>

// Set when another instance of the program was running at start-up.
std::atomic<bool>& SecondInstance();
// The collection named on the command line (empty: the default collection).
std::wstring& CommandLineCollection();

// The window's commands on precalculated data: generating the displayed
// position's type and verifying its data. The work runs on a worker thread;
// the window stays live, reports come through the UI dispatcher, and one such
// run goes at a time.
#pragma once

// Whether a generation or verification is running.
bool IsPrecalcWorkRunning();
// Command 172: generates the data of the displayed position's type.
void GeneratePrecalcCommand();
// Commands 188 and 206: verifies the data of the displayed position's type.
void VerifyPrecalcCommand(bool bPartial);
// The stop command reaches a running generation or verification.
void StopPrecalcWork();
// Waits for the worker to end (the program closing, tests).
void WaitForPrecalcWork();

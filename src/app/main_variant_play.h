// What does the show-whole-main-variant mode (Alt+F5) leave behind when its
// line ends in mate: the status keeps the first solve's report (the key and
// its solving time) with the line played after it. The problem's stored
// variants stay as they were: the line is kept only if the user saves it.
#pragma once

class TChessProblem;
struct TChessboard;

// The mode begins (UI thread): no report is kept yet.
void BeginMainVariantPlay();
// A defence search of the mode begins: the status text of the solve before
// it is kept when it is the mode's first report (any thread).
void KeepMainVariantFirstReport();
// Does the mode's line go on from the position shown after a move? Only while
// plies are left and the side to move has a legal move: a line that ends in
// mate (or stalemate) before the stipulation's last move ends there, as one
// whose mate fills the stipulation does.
bool MainVariantGoesOnFrom(const TChessboard& shown);
// The mode's line reached mate on the displayed problem: the status text as
// said above, and the menu brought in line (any
// thread; the work is done on the UI thread).
void EndMainVariantPlay(TChessProblem& problem);

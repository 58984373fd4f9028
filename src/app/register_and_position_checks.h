// The commands that read a problem's temporary register back from a file and
// look into the displayed position: its id (shown and copied) and the
// doubtful-position verdict the search would give it.
#pragma once

#include <string>

struct TChessboard;
struct TBoardView;

// Commands 179 (the problem's default register file) and 194 (a file the
// user chooses): refused while the problem is being solved; merges the file
// into the problem's temporary register and reports how it went.
void LoadTemporaryRegisterCommand(bool bChooseFile);

// The text command 183 shows and copies for the position: its id, the id as a
// file name (id, ".", letter-case code) and, unless the position is a hovered
// preview, its placement in FEN.
std::string PositionIdText(const TChessboard& position, bool bWithFEN, int languageId);
// Command 183: for the hovered move of the line under analysis, or else the
// displayed position.
void PositionIdCommand(const TBoardView& board);

// The text of the doubtful-position check: the heuristics of the position's
// mask as it stands before the verdict, then "Doubtful" or "No" (the verdict
// the search's doubtful tests give: the heuristic verdict with White to move,
// the post-move test with Black to move, which may lift the sweeping-rook
// heuristic from the mask as the search does).
std::wstring DoubtfulPositionCheckText(TChessboard& position);
// Ctrl+Shift+D: the check on the displayed position, in a box.
void DoubtfulPositionCheckCommand();

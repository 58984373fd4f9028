// The clipboard commands: copying the displayed position (FEN, problem text),
// the moves made and the stored variants, and pasting a move list, a FEN, a
// position id, a problem text, a database listing or a picture of a diagram
// into the displayed problem. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/clipboard.h"

struct TChessboard;
class TChessProblem;
struct TBoardView;

// Whether the last move's double step could be taken en passant by a pawn
// beside it, so that the position read on its own (a FEN) may be read
// otherwise than in its game.
bool EnPassantAmbiguous(const TChessboard& position);

// The board view is that of the window the command came from (its progress
// panel's preview).
void CopyFENCommand(const TBoardView& board, bool bPlacementOnly);
// position null: the board the progress panel previews.
void CopyPositionCommand(const TBoardView& board, const TChessboard* position, bool bWithVariants, bool bWithTags);
void CopyAnalysedMoveFENCommand(const TBoardView& board);
bool CopyMovesMadeCommand(bool bShortNotation);
std::wstring BuildVariantsText(TChessProblem& problem, bool bShortNotation);
void CopyVariantsCommand(bool bShortNotation);

// Pastes into the displayed problem (with bMirror, files a-h reversed).
void PasteCommand(TChessProblem& problem, bool bMirror);
// Reads a picture as a diagram into the problem's start position; false
// (after telling the user) when it is refused or shows no board.
bool PasteBitmapAsPosition(const TClipboardContent& picture, TChessProblem& problem);

// The problem text form carried by the clipboard and handed to a second
// instance: "#n", optional tags, variants and sort indications, then
// "{  Description: ...  FEN: ...}". The type and the options of the problem
// are not part of it.
#pragma once

#include <string>

#include "board/chessboard.h"
#include "problems/variants.h"

class TChessProblem;

// Longest description the text form carries.
constexpr std::size_t kProblemTextDescriptionLimit = 512;

// "//#TAGS\n" and one "//#tag\n" per tag; empty without tags.
std::wstring WriteTagsSection(const TChessProblem& problem);
// "//!VARIANTS\n", one "//!" line per variant (annotations on, no numbering),
// "//!ENDVARIANTS\n"; empty without variants.
std::wstring WriteVariantsSection(const TVariantMap& variants, BYTE nameMode);
// The text of a position of a problem. A position reached by moves from the
// start carries "After k[*] move(s): " in front of its description; variants
// and sort indications are written only for the start position.
std::wstring WriteProblemText(const TChessboard& position, bool bVariants, BYTE nameMode, bool bTags);
// The text of a board shown by the progress panel: a plies played, b plies
// left, the 64 squares of the shown board. Empty on any failure.
std::wstring WriteProblemTextFromCurrentPosition(int pliesPlayed, int pliesLeft, const std::wstring& description,
                                                 const BYTE (&squares)[64]);
// Reads a UTF-8 problem text into the position (and, when the position belongs
// to a problem, its tags, variants and sort indications) and returns the
// description read. On failure everything is put back and the error (narrow or
// wide string, ChessException) propagates.
std::wstring ParseProblemText(TChessboard& position, const std::string& text);

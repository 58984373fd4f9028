// Plausibility checks on FEN placement texts and the year search of pasted
// source lines, used before (or instead of) building a whole position.
#pragma once

#include <string>

// True when the placement (read up to its first character that is no letter,
// digit or '/') has seven '/', exactly one 'K' and one 'k', and 64 squares.
// The letters are not checked beyond the kings, nor the length of each rank.
bool IsFenPlacementValid(const std::wstring& placement);

// Index of the first match at or after start of a blank, '|', '(' or '/',
// followed by '1', '|' or '2' and three digits; -1 when there is none.
int FindYearInText(const std::wstring& text, int start);

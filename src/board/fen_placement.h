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

// The men of a placement: its characters that are neither digits nor '/'.
unsigned char CountMenInFenPlacement(const std::string& placement);

struct TChessboard;
// The position-type key of a position whose one pawn stands on its promotion
// square: one hex digit per man (white Q R B N P 1-5, black 6-10, the pawn on
// rank 8 as 11 after the white men, on rank 1 as 12 at the end), times 2. The
// piece counts are recounted from the squares. Throws ChessException for a
// pawn on its own first rank, not exactly one such pawn, or not one king a side;
// the record is then left as it was.
unsigned long long CheckEditedPositionSquares(TChessboard& position);

// Operations on a problem that the commands and the painter call: the three
// whole-board transforms of the start position with the marks they leave in
// the description, the change of the stipulation by whole moves, how far the
// moves on the board follow the stored variants, the search for another
// problem with the same start position, the test of the precalculated data a
// problem requires, and small utilities.
#pragma once

class TGlobalRegister;

#include <cstdint>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "app/solve_reports.h"
#include "board/chessboard.h"

class TChessProblem;
class TProblemVariant;
struct TLichessAnswer;

// A candidate defence of the defence search: a move with its text and a hint byte.
struct TDefenceRecord {
    TMoveWithText record;
    BYTE hint = 0;
};
// Orders records by from square, to square and promotion type.
struct TDefenceRecordLess {
    bool operator()(const TDefenceRecord& a, const TDefenceRecord& b) const;
};
using TDefenceRecordSet = std::set<TDefenceRecord, TDefenceRecordLess>;

void SwapDefenceRecords(TDefenceRecord& a, TDefenceRecord& b);
std::pair<TMove, BYTE> DefenceRecordMoveAndHint(const TDefenceRecord& record);
TDefenceRecord MakeDefenceRecord(const TMoveWithText& record, BYTE hint);
// The first record that is the same move with the same hint, or last.
std::vector<TDefenceRecord>::const_iterator FindDefenceRecord(std::vector<TDefenceRecord>::const_iterator first,
                                                              std::vector<TDefenceRecord>::const_iterator last,
                                                              const TDefenceRecord& record);
std::size_t CountRecordsWithoutHint(const std::vector<TDefenceRecord>& records);

// White's value of a tablebase entry: plies to mate (a loss for White
// negative), 32767 / -32767 a win / loss without a distance, 0 a draw,
// -32768 no data. dtm is the entry's distance, result its signed class.
std::int16_t TablebaseMoveValue(std::int16_t dtm, signed char result, bool bWhiteToMove);
// The answer's moves grouped by value; false (the map untouched) without a valid answer.
bool GroupTablebaseMovesByValue(const TLichessAnswer* answer, std::map<std::int16_t, TDefenceRecordSet>& groups,
                                const TChessboard& position);

// The moves of the position valued from precalculated data (the register
// entry of its type, or none) and grouped by value, in White's moves to mate:
// the mate a move leaves (1 for a move that mates), 0 where it leaves no mate
// (a stalemate too), -32768 where the data knows nothing of the position after
// it (another material, say). False when some move got no value.
bool GroupRegisterMovesByValue(const TChessboard& position, const TGlobalRegister* entry,
                               std::map<std::int16_t, TDefenceRecordSet>& groups);

// Colour swap (men mirrored top to bottom with their colours exchanged; the
// description gains "B&Wh.swapped: ").
void SwapColoursOfStartPosition(TChessProblem& problem);
// Shift by one file (-1 left, +1 right) or rank (+8 up, -8 down); men pushed
// off the board are lost.
void ShiftStartPosition(TChessProblem& problem, int delta);
// Quarter turn clockwise as White sees it; the description's "Rotated n°: "
// mark follows.
void RotateStartPosition90(TChessProblem& problem);
// Stipulation plies + 2 x moves, kept within 1..599.
void AddToStipulation(TChessProblem& problem, int moves);

// The moves made from the root to the position, oldest first.
std::vector<TMove> MovesMade(const TChessboard& position);

// How many moves of the variant the moves made (then the moves to redo, last
// element first) follow.
std::uint16_t VariantMatchLength(const TChessboard& position, const std::vector<TMoveWithText>& redo,
                                 const TProblemVariant& variant);
std::uint16_t MainVariantMatchLength(TChessProblem& problem, const TChessboard& position,
                                     const std::vector<TMoveWithText>& redo);
// The longest match over the stored variants; the first variant in name order
// with it is reported.
std::uint16_t LongestVariantMatch(TChessProblem& problem, const TChessboard& position,
                                  const std::vector<TMoveWithText>& redo, const TProblemVariant** variant);
bool MovesMadeEqualMainVariant(TChessProblem& problem);

// Stored variants ordered by name.
struct TVariantNameLess {
    bool operator()(const TProblemVariant* a, const TProblemVariant* b) const;
};
using TVariantSet = std::set<const TProblemVariant*, TVariantNameLess>;
// Where the stored variants leave the moves made: for each position of the
// path from the start, the variants that branch off there and those still on
// the path before it; and, when at least two continue differently after the
// last move made, the variants by their next move's text.
void ComputeVariantBranches(TChessProblem& problem, const TChessboard& position,
                            std::map<const TChessboard*, TVariantSet>& branching,
                            std::map<const TChessboard*, TVariantSet>& following,
                            std::map<std::string, TVariantSet>& nextMove);

// Same 64 start squares.
bool HaveSameStartSquares(const TChessProblem& a, const TChessProblem& b);
// "n. #m description" of the first other problem of the open collection with
// the same start squares, empty when none.
std::wstring FindOtherProblemWithSamePosition(const TChessProblem& problem);

// The position that carries a material word ("QRq": white men upper case,
// black lower case) to the global register's look-ups: the white king on f8,
// the black king on h8 and the men from a2 on in the word's order. False for
// a word longer than the board can take.
bool MaterialSamplePosition(const std::string& word, TChessboard& sample);

// Whether every material word of the problem's REQUIRES (or, for all
// solutions, ALLSOLUTIONSREQUIRES) list has its precalculated data. A word
// longer than the board can take is refused (false).
bool HasRequiredPrecalcData(const TChessProblem& problem, bool bAllSolutions = false);
inline bool HasAllSolutionsRequiredPrecalcData(const TChessProblem& problem)
{
    return HasRequiredPrecalcData(problem, true);
}

// The next blank-separated word from the cursor (std::string::npos before the
// first call); empty at the end.
std::string NextSpaceSeparatedWord(const std::string& text, std::size_t& cursor);

// Whether Ctrl (Shift) was held as the input event being handled says (a key or a click, also
// the one that chose a menu command); outside the handling of such an event, the keys now.
// UI thread.
bool IsCtrlDown();
bool IsShiftDown();

// The square of the only pawn on a promotion square (a white pawn on rank 8
// or a black pawn on rank 1); kNoPromotionSquarePawn when there is none,
// kSeveralPromotionSquarePawns when there are more.
inline constexpr BYTE kNoPromotionSquarePawn = 255;
inline constexpr BYTE kSeveralPromotionSquarePawns = 64;
BYTE FindPromotionSquarePawn(const TChessboard& position);

// Predicates on a white node's child before it is searched: does its register
// key agree with its squares (castling, en passant), and does it repeat an
// earlier position of the path? Also the one-colour marker that register
// calls put on the board. The
// post-move heuristics live in engine/search/nodes/post_move_heuristics.h.
#pragma once

#include "board/chessboard.h"

// The plies-left value at which QuickMode-off repetition rules start to apply.
constexpr WORD kRepetitionIgnoredBelow = 14;

// Rights code of one side (2 for the a-rook, 1 for the h-rook) that the
// placement and the path give; used by the agreement and the repetition walk.
int BlackCastlingRightsCode(const TChessboard& position);
int WhiteCastlingRightsCode(const TChessboard& position);

// Walks back along the parents two plies at a time (the first look four plies
// back) while every move passed is reversible, never past the search's root
// (plies left equal to plies at start); the plies left of the first
// equal position (squares and Black's castling rights) whose plies left are
// non-zero, of the same parity and not above startPlies, else 0.
WORD WalkToEarlierEqualPosition(const TChessboard& position, WORD startPlies);

// The same walk, stopping at the first equal position whatever its plies
// left: that position, or nullptr when the walk is cut short first.
const TChessboard* FindFirstEarlierEqualPosition(const TChessboard& position);
// The first earlier equal position alone decides: its plies left when they
// count (not 0, of the position's parity, within startPlies), else 0; no
// older position is tried after it.
WORD FirstEarlierRepetitionPlies(const TChessboard& position, WORD startPlies);

// The same comparison with the ancestors 3, 5, 7 and 9 plies up (the other side
// to move), each reached over reversible moves: the plies left of the first
// equal one when they are non-zero, of the other parity and not above
// startPlies; 0 when that one fails or the walk is cut short (an irreversible
// move, fewer ancestors); 1 when none of the four is equal. The position's own
// last move must be reversible unless it is the search's root.
WORD WalkToEarlierTempoPosition(const TChessboard& position, WORD startPlies);

// Register keys and repetition (engine/search/nodes/white_child_predicates.cpp).
bool AgreesWithRegisterKey(const TChessboard& board);
int PlaceOneColourMarker(TChessboard& board);
WORD FindEarlierRepetition(const TChessboard& board, WORD nodePlies);

// Puts the one-colour marker (a black bishop) on the position for a register
// call and takes it off again when the scope ends.
class TOneColourMarkerGuard {
public:
    explicit TOneColourMarkerGuard(TChessboard& position) : m_pPosition(&position), m_nSquare(PlaceOneColourMarker(position)) {}
    ~TOneColourMarkerGuard()
    {
        if (m_nSquare >= 0)
            m_pPosition->m_aBoard[m_nSquare] = PIECE_EMPTY;
    }
    TOneColourMarkerGuard(const TOneColourMarkerGuard&) = delete;
    TOneColourMarkerGuard& operator=(const TOneColourMarkerGuard&) = delete;

private:
    TChessboard* m_pPosition;
    int m_nSquare;
};

// Repetitions against the stipulation's plies (engine/search/nodes/white_child_predicates.cpp).
// The position repeats an ancestor an even number of plies up over reversible moves.
bool RepeatsEarlierPosition(const TChessboard& board);
// The same, but the first earlier equal position alone decides: the walk ends
// there whether or not its plies left count (the safe checks of the
// defence-search form).
bool RepeatsFirstEarlierEqualPosition(const TChessboard& board);

// The plies left of an ancestor 3, 5, 7 or 9 plies up (other side to move) that the
// position repeats; 1 when none of the four matches, 0 when the test does not apply.
WORD GetTempoRepetitionPlies(const TChessboard& board);

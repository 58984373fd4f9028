// The placements of the mobile men of a composite type, visited in odometer
// order (the last man moving fastest), with the index each has in the type's
// data: a mixed-radix number over the men in name order, a bounded black pawn
// counting its steps below its bound, any other man its square among the
// squares that are not fixed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/precalc/composite_mate_search.h"

struct TPlacedMan {
    BYTE piece = PIECE_EMPTY;
    bool bPawn = false;
    int boundSquare = -1; // a bounded black pawn's highest square, else -1
    int steps = 0;        // squares a bounded pawn may stand on, from its bound downward
};

class TCompositePlacements {
public:
    // The mobile men are the letters of the name before "+".
    TCompositePlacements(const std::string& typeName, const TFixedSquareSet& fixedSquares);

    const std::vector<TPlacedMan>& Men() const { return m_men; }
    const std::vector<int>& Squares() const { return m_squares; }
    // The first placement with no two men on one square and none on a fixed
    // square; false when there is none.
    bool First();
    // The next such placement; false after the last.
    bool Next();
    std::uint64_t Index() const;
    // The share of the placements visited, in percent, from the squares of the first two men.
    double Percent() const;
    // Empties every square that is not fixed and puts the men on their squares.
    void PutOn(TChessboard& position) const;

private:
    int SquareOf(std::size_t man, int step) const;
    int StepCount(std::size_t man) const;
    bool IsValid() const;
    bool Advance();

    std::vector<TPlacedMan> m_men;
    std::vector<int> m_steps;   // each man's step within its range
    std::vector<int> m_squares; // each man's square
    TFixedSquareSet m_fixed;
    std::uint64_t m_nFree = 64;
};

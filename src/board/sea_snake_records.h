// Records of the Sea snake position type: the descriptor of Black's pendulum man
// and the white king's walk, the white-king field table, the route of a white man
// that frees a pinned black rook, the target sets of the white men, and the lists
// the blockade analysis collects. Plain data shared by the board queries, the
// search context and the problem.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"

// The Sea snake of a position. Square bytes hold 0..63, 255 none. The heuristics
// dialog shows and edits the first four bytes.
struct TSeaSnakeDescriptor {
    BYTE m_ucPendulumSquare2 = NO_SQUARE; // where the analysis found the pendulum man; none: no Sea snake
    BYTE m_ucPendulumSquare1 = NO_SQUARE; // its other square, the one the white king approaches
    BYTE m_ucApproachSquare = NO_SQUARE;
    BYTE m_ucTurnBackSquare = NO_SQUARE;
    BYTE m_ucPendulumPiece = NO_SQUARE; // piece code of the pendulum man
    BYTE m_bMateWithoutPendulum = 0;    // without the pendulum man White mates in two
    BYTE m_bBishopRegion = 0;           // the bishop region below has more than 3 squares
    BYTE m_aBishopRegion[23] = {};
    BYTE m_ucBishopRegionCount = 0;
    signed char m_cPinnedRookSquare = -1; // pinned black rook freed by the routed white man; negative: open
    BYTE m_ucRoutedWhiteMan = NO_SQUARE;
    BYTE m_bFreePawnPair = 0;
    BYTE m_bPawnsHeld = 0;                // the collected black pawns were all found held
    BYTE m_ucPawnHoldSquare = NO_SQUARE;  // the white man that holds them (last pawn test)
    BYTE m_ucPawnHoldPiece = 0;

    bool IsSet() const { return m_ucPendulumSquare2 != NO_SQUARE; }
    // Open: the target-set step left no white man to route.
    bool IsOpen() const { return m_cPinnedRookSquare < 0; }
};
static_assert(sizeof(TSeaSnakeDescriptor) == 37, "the descriptor is a 37-byte record");
static_assert(offsetof(TSeaSnakeDescriptor, m_aBishopRegion) == 7 &&
                  offsetof(TSeaSnakeDescriptor, m_ucBishopRegionCount) == 30 &&
                  offsetof(TSeaSnakeDescriptor, m_ucPawnHoldPiece) == 36,
              "descriptor bytes keep their places");
// The descriptor's bytes in their record order.
inline const BYTE* DescriptorBytes(const TSeaSnakeDescriptor& descriptor)
{
    return reinterpret_cast<const BYTE*>(&descriptor);
}

// Verdicts of the white-king field table.
inline constexpr BYTE kKingFieldNotComputed = 0xFE;
inline constexpr BYTE kKingFieldBarred = 0xFF;
inline constexpr BYTE kKingFieldClosed = 0;  // a pendulum square, or not reachable
inline constexpr BYTE kKingFieldUsable = 1;

// Where the white king may walk while it loses the tempo, and its route from the
// turn-back square to the approach square.
struct TSeaSnakeKingTable {
    BYTE m_aVerdicts[64];       // index rank * 8 + file
    BYTE m_aRoute[64];          // turn-back square to approach square
    BYTE m_ucRouteLength;       // 255: no route
    BYTE m_ucPawnCount;         // squares in m_aPawns
    BYTE m_aPawns[8];           // white pawns handed over by the target-set step

    TSeaSnakeKingTable() { Reset(); }
    void Reset()
    {
        for (BYTE& v : m_aVerdicts)
            v = kKingFieldNotComputed;
        for (BYTE& v : m_aRoute)
            v = NO_SQUARE;
        m_ucRouteLength = 0;
        m_ucPawnCount = 0;
        for (BYTE& v : m_aPawns)
            v = NO_SQUARE;
    }
};
static_assert(sizeof(TSeaSnakeKingTable) == 138, "the king table is a 138-byte record");

// One step of the white king's planned route of a Sea snake with a pinned
// black rook: where the king stands, the square a white man is to reach then,
// and 1 when a bishop is to go there.
struct TSeaSnakeRouteStep {
    BYTE kingSquare = NO_SQUARE;
    BYTE targetSquare = NO_SQUARE;
    BYTE flag = 0;
};

// The route of the one white man that must travel to free a pinned black rook:
// each step a square and the moves that let the king use it.
using TSeaSnakeRoute = std::vector<TKingRouteRecord>;

// For each white man (by square), the black figures (by square) it alone contests
// and the squares where it does.
using TSeaSnakeTargetSets = std::map<BYTE, std::map<BYTE, TSquareList24>>;

// The lists the blockade analysis of the black men collects and reads.
struct TSeaSnakeLists {
    TSquareList65 tiedFigures;   // black figures every move of which loses at once
    TSquareList24 guards;        // white men the mating net rests on
    TSquareList24 whiteGuards;   // white men that stop a black figure's flight
    TSquareList24 mateSquares;   // destinations of the quick mates of the tie test
    TSquareList24 unresolved;    // black men the analysis leaves open
    TSquareList24 breakSquares;  // squares where a black pawn was found held
    TSquareList24 pawnMateSquares; // mate squares a white pawn push reaches
    signed char variant = 0;     // the strongest refutation the tie test needed
};

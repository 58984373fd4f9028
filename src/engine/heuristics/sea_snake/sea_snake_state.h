// The Sea snake's working state in a search context: the descriptor of the
// accepted line and the lists and facts its detection, blockade analysis and
// candidate moves share. A plain record, copied whole with its context.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"

// Up to Capacity entries kept in place, so that the record holding them copies
// as plain bytes. Entries past the capacity are dropped.
template <typename T, int Capacity>
struct TFixedRouteList {
    T m_aEntries[Capacity] = {};
    int m_nCount = 0;

    int size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    const T& operator[](int i) const { return m_aEntries[i]; }
    const T* begin() const { return m_aEntries; }
    const T* end() const { return m_aEntries + m_nCount; }
    void clear() { m_nCount = 0; }
    void push_back(const T& entry)
    {
        if (m_nCount < Capacity)
            m_aEntries[m_nCount++] = entry;
    }
    template <typename Range>
    void Assign(const Range& entries)
    {
        clear();
        for (const T& entry : entries)
            push_back(entry);
    }
};

struct TSeaSnakeState {
    // The Sea snake of the accepted line (its first four squares are the
    // heuristics dialog's), its white-king table, the lists of its blockade
    // analysis, the black pawns boxing in black bishops, and the route of the
    // white man that frees a pinned black rook (one entry per square).
    TSeaSnakeDescriptor m_seaSnake;
    TSeaSnakeKingTable m_seaSnakeKingTable;
    TSquareList65 m_aSeaSnakeTiedFigures;
    TSquareList24 m_aSeaSnakeGuards;
    TSquareList24 m_aSeaSnakeBreakSquares;
    TSquareList24 m_aSeaSnakePawnMateSquares;
    TSquareList24 m_aSeaSnakeUnresolvedFigures;
    TSquareList24 m_aSeaSnakeBlockingPawns;
    TFixedRouteList<TKingRouteRecord, 64> m_seaSnakeRoute;
    // The square lists the Sea snake candidate moves work with: black men whose
    // attacks the pawn-path tests pass over, white men that must stay where they
    // are, the root squares of White's walking pawns, the black pawns a white
    // pawn must not take, and the squares a walking pawn must not step onto.
    // Nothing fills them yet, so they stay empty unless a caller sets them.
    TSquareList65 m_aSeaSnakeIgnoredAttackers;
    TSquareList24 m_aSeaSnakeKeptWhiteMen;
    TSquareList24 m_aSeaSnakePawnRoots;
    TSquareList24 m_aSeaSnakeRefusedPawnTargets;
    TSquareList24 m_aSeaSnakeForbiddenPushSquares;
    // Squares from which a black man's move calls for the captures on arrival,
    // and the squares the Sea snake node recorded (valid only while the
    // position carries kStatusSeaSnakeArrivalsRecorded).
    TSquareList24 m_aSeaSnakeArrivalTriggers;
    TSquareList24 m_aSeaSnakeRecordedArrivals;
    // Set when a pawn move tried by the walking-pawn tests let the pendulum man
    // give a check the white king cannot simply step away from.
    BYTE m_bSeaSnakeFigureCheck = 0;
    // The further facts of the Sea snake that the candidate moves read: the
    // black king is to be kept surrounded, how many black promotions the walk
    // allows (and the line may still answer by a short search after a black
    // check), the square a white rook is to reach after taking a promoted
    // piece (negative none) and that rook's piece code; the white pawns whose
    // moves join the king walk (as the first-move preparation found them), the
    // white king's planned route (nothing fills it yet), and the square each
    // white node of the line heads for (by plies left / 2).
    BYTE m_bSeaSnakeSurroundedKing = 0;
    BYTE m_nSeaSnakePromotionAllowance = 0;
    signed char m_cSeaSnakeRookTargetSquare = -1;
    BYTE m_ucSeaSnakeRookTargetPiece = WHITE_ROOK;
    TSquareList24 m_aSeaSnakeAdvancingPawns;
    using TPlannedRoute = TFixedRouteList<TSeaSnakeRouteStep, 32>;
    TPlannedRoute m_seaSnakePlannedRoute;
    BYTE m_aSeaSnakeApproachTargets[kMaxPlies / 2 + 1] = {};
    // The king-route plan's parity follows the pendulum man's square rather
    // than pendulum field 1 when set; the watch squares are the squares whose
    // nearby open black pawns make the plan walk towards them.
    BYTE m_bSeaSnakeUseList = 0;
    TSquareList65 m_aSeaSnakeWatchSquares;
    // Set by the heuristics dialog when it accepts SH_SEASNAKE: the first-move
    // preparation then analyses the black blockade for the target sets.
    BYTE m_bSeaSnakeAnalysis = 0;
    // Sea snake requests as the heuristics dialog gives them.
    BYTE m_bSeaSnakeRequested = 0;
    // The dialog's check box, a user-set descriptor, fields left incomplete,
    // dropping it needs no closing pass, the variant number.
    BYTE m_bSeaSnakeEnabled = 1;
    BYTE m_bSeaSnakeManual = 0;
    BYTE m_bSeaSnakeIncomplete = 0;
    BYTE m_bSeaSnakeNoClosingPass = 0;
    signed char m_cSeaSnakeVariant = 0;
};
static_assert(std::is_trivially_copyable_v<TSeaSnakeState>, "a context clone copies the Sea snake state as bytes");

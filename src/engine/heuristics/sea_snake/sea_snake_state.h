// The Sea snake's working state in a search context: the descriptor of the
// accepted line and the lists and facts its detection, blockade analysis and
// candidate moves share. A plain value, copied whole with its context. Its
// fields are private: they are read through the const members and written
// only through the named operations below, so the compiler refuses any other
// write.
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

class TSeaSnakeState {
public:
    using TPlannedRoute = TFixedRouteList<TSeaSnakeRouteStep, 32>;

    // Reads, one for each field below (the approach targets as a whole array).
    const TSeaSnakeDescriptor& SeaSnake() const { return m_seaSnake; }
    const TSeaSnakeKingTable& SeaSnakeKingTable() const { return m_seaSnakeKingTable; }
    const TSquareList65& SeaSnakeTiedFigures() const { return m_aSeaSnakeTiedFigures; }
    const TSquareList24& SeaSnakeGuards() const { return m_aSeaSnakeGuards; }
    const TSquareList24& SeaSnakeBreakSquares() const { return m_aSeaSnakeBreakSquares; }
    const TSquareList24& SeaSnakePawnMateSquares() const { return m_aSeaSnakePawnMateSquares; }
    const TSquareList24& SeaSnakeUnresolvedFigures() const { return m_aSeaSnakeUnresolvedFigures; }
    const TSquareList24& SeaSnakeBlockingPawns() const { return m_aSeaSnakeBlockingPawns; }
    const TFixedRouteList<TKingRouteRecord, 64>& SeaSnakeRoute() const { return m_seaSnakeRoute; }
    const TSquareList65& SeaSnakeIgnoredAttackers() const { return m_aSeaSnakeIgnoredAttackers; }
    const TSquareList24& SeaSnakeKeptWhiteMen() const { return m_aSeaSnakeKeptWhiteMen; }
    const TSquareList24& SeaSnakePawnRoots() const { return m_aSeaSnakePawnRoots; }
    const TSquareList24& SeaSnakeRefusedPawnTargets() const { return m_aSeaSnakeRefusedPawnTargets; }
    const TSquareList24& SeaSnakeForbiddenPushSquares() const { return m_aSeaSnakeForbiddenPushSquares; }
    const TSquareList24& SeaSnakeArrivalTriggers() const { return m_aSeaSnakeArrivalTriggers; }
    const TSquareList24& SeaSnakeRecordedArrivals() const { return m_aSeaSnakeRecordedArrivals; }
    BYTE SeaSnakeFigureCheck() const { return m_bSeaSnakeFigureCheck; }
    BYTE SeaSnakeSurroundedKing() const { return m_bSeaSnakeSurroundedKing; }
    BYTE SeaSnakePromotionAllowance() const { return m_nSeaSnakePromotionAllowance; }
    signed char SeaSnakeRookTargetSquare() const { return m_cSeaSnakeRookTargetSquare; }
    BYTE SeaSnakeRookTargetPiece() const { return m_ucSeaSnakeRookTargetPiece; }
    const TSquareList24& SeaSnakeAdvancingPawns() const { return m_aSeaSnakeAdvancingPawns; }
    const TPlannedRoute& SeaSnakePlannedRoute() const { return m_seaSnakePlannedRoute; }
    const BYTE (&SeaSnakeApproachTargets() const)[kMaxPlies / 2 + 1] { return m_aSeaSnakeApproachTargets; }
    BYTE SeaSnakeUseList() const { return m_bSeaSnakeUseList; }
    const TSquareList65& SeaSnakeWatchSquares() const { return m_aSeaSnakeWatchSquares; }
    BYTE SeaSnakeAnalysis() const { return m_bSeaSnakeAnalysis; }
    BYTE SeaSnakeRequested() const { return m_bSeaSnakeRequested; }
    BYTE SeaSnakeEnabled() const { return m_bSeaSnakeEnabled; }
    BYTE SeaSnakeManual() const { return m_bSeaSnakeManual; }
    BYTE SeaSnakeIncomplete() const { return m_bSeaSnakeIncomplete; }
    BYTE SeaSnakeNoClosingPass() const { return m_bSeaSnakeNoClosingPass; }
    signed char SeaSnakeVariant() const { return m_cSeaSnakeVariant; }

    // The operations that write the state, each named for what it does.
    // The heuristics dialog asked for SH_SEASNAKE (or not).
    void SetSeaSnakeRequested(bool requested) { m_bSeaSnakeRequested = requested ? 1 : 0; }
    // The heuristics dialog took SH_SEASNAKE with no first moves named: it applies from the root.
    void MarkSeaSnakeFromRoot() { m_bSeaSnakeAnalysis = 1; }
    // The descriptor's squares as the user gives them: approach, turn back, pendulum 1 and 2.
    void SetSeaSnakeSquares(BYTE approach, BYTE turnBack, BYTE pendulum1, BYTE pendulum2)
    {
        m_seaSnake.m_ucApproachSquare = approach;
        m_seaSnake.m_ucTurnBackSquare = turnBack;
        m_seaSnake.m_ucPendulumSquare1 = pendulum1;
        m_seaSnake.m_ucPendulumSquare2 = pendulum2;
    }
    // The accepted descriptor, alone or with the route of the freeing white man.
    void AcceptSeaSnakeDescriptor(const TSeaSnakeDescriptor& descriptor) { m_seaSnake = descriptor; }
    template <typename Range>
    void AcceptSeaSnakeLine(const TSeaSnakeDescriptor& descriptor, const Range& route)
    {
        m_seaSnake = descriptor;
        m_seaSnakeRoute.Assign(route);
    }
    // The accepted descriptor handed to `complete`, which settles its fields in
    // place (the king-field table's builders set the turn-back square while
    // the searches they run read the context's descriptor); answers what
    // `complete` answers.
    template <class TComplete>
    auto CompleteSeaSnakeDescriptor(TComplete&& complete)
    {
        return complete(m_seaSnake);
    }
    // The white-king table handed to `fill`, which writes its verdicts into it
    // in place (the descriptor's computation fills the table as it goes);
    // answers what `fill` answers.
    template <class TFill>
    auto FillSeaSnakeKingTable(TFill&& fill)
    {
        return fill(m_seaSnakeKingTable);
    }
    // The lists of the blockade analysis: tied figures, guards, break squares and
    // pawn-mate squares; the variant number; the figures left unresolved.
    void StoreSeaSnakeBlockadeLists(const TSquareList65& tiedFigures, const TSquareList24& guards,
                                    const TSquareList24& breakSquares, const TSquareList24& pawnMateSquares)
    {
        m_aSeaSnakeTiedFigures = tiedFigures;
        m_aSeaSnakeGuards = guards;
        m_aSeaSnakeBreakSquares = breakSquares;
        m_aSeaSnakePawnMateSquares = pawnMateSquares;
    }
    void SetSeaSnakeVariant(signed char variant) { m_cSeaSnakeVariant = variant; }
    void StoreSeaSnakeUnresolvedFigures(const TSquareList24& figures) { m_aSeaSnakeUnresolvedFigures = figures; }
    // The black pawns boxing in black bishops; the white pawns joining the king walk.
    void StoreSeaSnakeBlockingPawns(const TSquareList24& pawns) { m_aSeaSnakeBlockingPawns = pawns; }
    void StoreSeaSnakeAdvancingPawns(const TSquareList24& pawns) { m_aSeaSnakeAdvancingPawns = pawns; }
    // Fields of the descriptor were left incomplete.
    void MarkSeaSnakeIncomplete() { m_bSeaSnakeIncomplete = 1; }
    // The automatic choice starts over: no user-set descriptor, nothing
    // incomplete, a closing pass needed, variant 0.
    void ResetSeaSnakeChoice()
    {
        m_bSeaSnakeManual = 0;
        m_bSeaSnakeIncomplete = 0;
        m_bSeaSnakeNoClosingPass = 0;
        m_cSeaSnakeVariant = 0;
    }
    // The Sea snake node's recorded arrivals: emptied, or one more square.
    void ClearSeaSnakeArrivals() { m_aSeaSnakeRecordedArrivals.Clear(); }
    void RecordSeaSnakeArrival(BYTE square) { m_aSeaSnakeRecordedArrivals.AddUnique(square); }
    // The square the white node with `index` (plies left / 2) heads for.
    void SetSeaSnakeApproachTarget(int index, BYTE square) { m_aSeaSnakeApproachTargets[index] = square; }
    // A walking-pawn test let the pendulum man give a check the king cannot
    // simply step away from; the mark taken away before another test.
    void MarkSeaSnakeFigureCheck() { m_bSeaSnakeFigureCheck = 1; }
    void ClearSeaSnakeFigureCheck() { m_bSeaSnakeFigureCheck = 0; }
    // One more square in the lists the candidate moves read and nothing in the
    // search fills yet: a white man that must stay where it is, the root
    // square of a walking white pawn, a black pawn a white pawn must not take,
    // a square a walking pawn must not step onto.
    void KeepSeaSnakeWhiteManInPlace(BYTE square) { m_aSeaSnakeKeptWhiteMen.AddUnique(square); }
    void AddSeaSnakePawnRoot(BYTE square) { m_aSeaSnakePawnRoots.AddUnique(square); }
    void RefuseSeaSnakePawnTarget(BYTE square) { m_aSeaSnakeRefusedPawnTargets.AddUnique(square); }
    void ForbidSeaSnakePushSquare(BYTE square) { m_aSeaSnakeForbiddenPushSquares.AddUnique(square); }

private:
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
    TPlannedRoute m_seaSnakePlannedRoute;
    BYTE m_aSeaSnakeApproachTargets[kMaxPlies / 2 + 1] = {};
    // The king-route plan's parity follows the pendulum man's square rather
    // than pendulum field 1 when set; the watch squares are the squares whose
    // nearby open black pawns make the plan walk towards them.
    BYTE m_bSeaSnakeUseList = 0;
    TSquareList65 m_aSeaSnakeWatchSquares;
    // Set by the heuristics dialog when it accepts SH_SEASNAKE from the root (no
    // first moves named): the first-move preparation then analyses the black
    // blockade for the target sets.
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

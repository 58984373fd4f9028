// The approach and turn-back squares of the Sea snake and the white king's
// field tables.
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"

// STAND-IN: rejects the descriptor until the fields are built.
TSeaSnakeKingTable& TChessboard::CompleteSeaSnakeFields(TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                                        const TSquareList24&, const TSquareList24&,
                                                        const TSquareList24&, const TKingStepLists*)
{
    table.Reset();
    d.m_ucPendulumSquare2 = NO_SQUARE;
    return table;
}

// STAND-IN: none until the fields are built.
BYTE TChessboard::FindPendulumSecondSquare(int, const TSquareList24&, const TSquareList24&) const { return NO_SQUARE; }
BYTE TChessboard::FindApproachSquareNextToBlackKing() { return NO_SQUARE; }
BYTE TChessboard::FindApproachSquareByKingTrials(const TSeaSnakeDescriptor&) { return NO_SQUARE; }
void TChessboard::CollectWhiteKingSquaresForDecisiveMove(TSquareList65& out, const TMove&) { out.Clear(); }

// STAND-IN: every square barred until the tables are built.
static TSeaSnakeKingTable& BarAll(TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d)
{
    for (BYTE& v : table.m_aVerdicts)
        v = kKingFieldBarred;
    d.m_ucTurnBackSquare = NO_SQUARE;
    return table;
}
TSeaSnakeKingTable& TChessboard::BuildSquareVerdictTableMode0(TSeaSnakeKingTable& t, TSeaSnakeDescriptor& d,
                                                              std::map<BYTE, TSquareList24>&)
{
    return BarAll(t, d);
}
TSeaSnakeKingTable& TChessboard::BuildSquareVerdictTableMode1(TSeaSnakeKingTable& t, TSeaSnakeDescriptor& d,
                                                              std::map<BYTE, TSquareList24>&)
{
    return BarAll(t, d);
}
TSeaSnakeKingTable& TChessboard::BuildSquareVerdictTableMode2(TSeaSnakeKingTable& t, TSeaSnakeDescriptor& d,
                                                              std::map<BYTE, TSquareList24>&)
{
    return BarAll(t, d);
}

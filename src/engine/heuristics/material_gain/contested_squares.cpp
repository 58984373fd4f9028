// The squares one man alone contests against the men of a list, for the
// target analysis (declared in engine/heuristics/material_gain/contested_squares.h).
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/material_gain/contested_squares.h"
#include "engine/heuristics/blockades/blockade_squares.h"

// True has two meanings, told apart by the map: entries in it are contested squares, an empty map
// means a listed man attacks ours. Entries already in the map on entry stay unless that attack
// clears it.
bool CollectSoleContestedSquares(TChessboard& board, int square, const TSquareList24& list, std::map<BYTE, TSquareList24>& map)
{
    if (list.Count() == 0 || square < 0 || square >= 64 || board.m_aBoard[square] == PIECE_EMPTY)
        return false;
    const bool white = IsWhitePiece(board.m_aBoard[square]);
    TSquareList24 own;
    CollectSquaresControlledByMan(board, square, own);
    bool added = false;
    for (const BYTE t : list) {
        if (t >= 64)
            continue;
        TSquareList24 theirs;
        CollectSquaresControlledByMan(board, t, theirs);
        // The listed man attacks ours: nothing it contests counts any more.
        if (theirs.Contains(static_cast<BYTE>(square))) {
            map.clear();
            return true;
        }
        for (const BYTE o : theirs) {
            if (!own.Contains(o))
                continue;
            BYTE attackers[kMaxAttackListEntries];
            const BYTE n = white ? board.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(o), SquareRank(o), attackers)
                                 : board.ListBlackAttackersMarkPinnedWithXRays(SquareFile(o), SquareRank(o), attackers);
            // The low six bits of an entry are the square, the higher ones its marks. Pinned men
            // and men behind ours on the line are listed too, so one such helper makes n 2 and the
            // square no longer counts as held by our man alone.
            if (n == 1 && (attackers[0] & 63) == square) {
                map[t].AddUnique(o);
                added = true;
            }
        }
    }
    return added;
}

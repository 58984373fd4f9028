// A brute force over the legal moves for the material-gain searches: within
// the plies White reaches a lead that stands after Black's best take-back and
// White's best capture in return, against every defence.
#pragma once

#include <algorithm>

#include "board/material_counts.h"
#include "brute_force_mate.h"
#include "engine/search/search_context.h"

namespace materialgain {

// Material a move takes and gains by promotion (the pawn given up counted).
inline int PlainGain(const TChessboard& before, const TMove& move)
{
    int gain = move.IsNull() ? 0 : PieceValue(before.m_aBoard[move.to]);
    if (move.Promotion() != 0)
        gain += PieceValue(move.Promotion()) - 1;
    return gain;
}

// The most material one legal move of the side to move takes (0 without a
// capture or promotion).
inline int BestImmediateGain(const TChessboard& pos)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = bruteforce::LegalMoves(pos, moves);
    int best = 0;
    for (BYTE i = 0; i < count; ++i)
        best = std::max(best, PlainGain(pos, moves[i]));
    return best;
}

// Black to move after White's winning move: whatever Black takes back at
// once, White's best capture after it keeps the lead at the required gain.
inline bool DoesLeadSurviveTakeBack(const TChessboard& pos, int lead, int required)
{
    TMove replies[kMaxMoves] = {};
    const BYTE count = bruteforce::LegalMoves(pos, replies);
    for (BYTE i = 0; i < count; ++i) {
        const int loss = PlainGain(pos, replies[i]);
        TChessboard* child = PrepareChildSlot(pos);
        TMove reply = replies[i];
        if (!bruteforce::MakeMove(*child, reply))
            continue;
        if (lead - loss + BestImmediateGain(*child) < required)
            return false;
    }
    return true;
}

// Brute force over the legal moves: within the plies White reaches a lead of
// at least `required` that stands after any take-back of Black's and White's
// best capture in return (with Black left no figure when asked), against
// every defence.
inline bool BruteForceGain(const TChessboard& pos, int plies, int required, int balance, bool bNoFigures)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = bruteforce::LegalMoves(pos, moves);
    if (pos.IsWhiteToMove()) {
        for (BYTE i = 0; i < count; ++i) {
            const int gain = PlainGain(pos, moves[i]);
            TChessboard* child = PrepareChildSlot(pos);
            TMove move = moves[i];
            if (!bruteforce::MakeMove(*child, move))
                continue;
            const bool bFiguresGone = !bNoFigures || BlackOfficers(*child) == 0;
            if (bFiguresGone && DoesLeadSurviveTakeBack(*child, balance + gain, required))
                return true;
            if (plies > 1 && BruteForceGain(*child, plies - 1, required, balance + gain, bNoFigures))
                return true;
        }
        return false;
    }
    if (count == 0)
        return pos.m_chBlackKingChecker != NO_CHECKER;
    for (BYTE i = 0; i < count; ++i) {
        const int loss = PlainGain(pos, moves[i]);
        TChessboard* child = PrepareChildSlot(pos);
        TMove move = moves[i];
        if (!bruteforce::MakeMove(*child, move))
            continue;
        if (!BruteForceGain(*child, plies - 1, required, balance - loss, bNoFigures))
            return false;
    }
    return true;
}

} // namespace materialgain

// The white-to-move node of the FindForcedMate passes: can White force mate
// within min(plies left, 2 * nMoves - 1) plies playing only the candidates of
// the member's forcing level against every black reply? 1 when it can, 0 when
// no such mate was found (which proves nothing about quieter mates).
#pragma once

#include "engine/forcedmate/ffm_variant.h"

template <TFFMVariant V> BYTE FindMateFFM(TChessboard& board, WORD nMoves);

// A member as the dispatch holds it.
using TFFMNodeMember = BYTE (*)(TChessboard& board, WORD nMoves);

// The member the variant list has for v, or nullptr when the list has none
// (a worker dealt such a combination ends with 0; a node hands off only when
// its member is listed).
TFFMNodeMember FindFFMNodeMember(const TFFMVariant& v);

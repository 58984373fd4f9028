// What the scoring pass of the white-move pre-evaluation reads about its node:
// the findings its set-up works out once per call, before any move is scored.
// Every field starts at a defined placeholder, so that a rule asking for a
// value its path never worked out reads that placeholder, never garbage.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

struct TPreEvaluationSetUp;

// A finding's square that does not exist.
inline constexpr int kNoFindingSquare = -1;

struct TScoringPassFindings {
    // IsBlackDefenceFrozen of the node, 0 or 1 once the set-up has run.
    int blockedDefence = 0;

    // Lone-queen targets, worked out only with a lone-queen class.
    // Black's runaway pawn and the square in front of it (NO_SQUARE both when none).
    BYTE runawayPawn = NO_SQUARE;
    BYTE runawayPawnFront = NO_SQUARE;
    // Black guards the runaway pawn with nothing but its king.
    bool bRunawayPawnUndefended = false;
    // The queen stands clear of free black pawns and White can win the runaway pawn.
    bool bQueenWinsRunawayPawn = false;
    // The first black knight, else the first black bishop; whether Black guards it.
    int minorPieceTarget = kNoFindingSquare;
    bool bMinorPieceUndefended = false;

    // The black king and White's material.
    bool bBlackKingInCorner = false;
    // The black king's distance from the edge (0 on it), twice: the second copy
    // is the one the scoring rules may narrow.
    int blackKingEdgeDistance = 0;
    int blackKingEdgeDistanceWork = 0;
    BYTE mostAdvancedWhitePawn = NO_SQUARE;
    // Two white knights and the king against a bare black king (pawns allowed).
    bool bKnightPair = false;

    // The black pawns that win their race (first list, with capture flags when
    // few white figures are left) and those the race search flagged (second list).
    TSquareList24 runningBlackPawns;
    TSquareList24 flaggedBlackPawns;
    BYTE runningCaptureFlags[TSquareList24::kCapacity] = {};

    // The racing black pawn P and what stops it.
    int racingPawn = kNoFindingSquare;
    int racingPawnFile = NO_SQUARE;
    int racingPawnRank = NO_SQUARE;
    // No passed white pawn beats P to promotion (asked only against a lone king, knights and pawns).
    bool bBlackPawnAhead = false;
    // No white bishop, rook, queen or knight can stop P.
    bool bRacingPawnUnstoppable = false;
    // P on ranks 1-2: unpinned white attackers of its promotion square with P
    // lifted, and the first of them (NO_SQUARE when none).
    int nAttackersBelowRacingPawn = 0;
    BYTE firstAttackerBelowRacingPawn = NO_SQUARE;
    // P cannot simply step on (blocked), and White attacks P.
    bool bRacingPawnBlocked = false;
    bool bRacingPawnAttacked = false;

    // White forces a pawn through to promotion.
    bool bPromotionAvailable = false;
};

// The white queen's square: the piece-square entry when the lists are valid,
// else the first square holding one; kNoFindingSquare without a queen.
int FindWhiteQueenSquare(const TChessboard& position);

// Works out the pawn races, the black pawn targets and the promotion watch of
// the node into `found` (every field rewritten). The set-up's blockedDefence is
// worked out when still -1; the search context's evaluation-pass byte is
// cleared. The node is left as it was found (a pawn lifted for a count is put
// back); trial positions go to the ply slots above it.
void FindPawnRaceAndTargetFindings(TChessboard& node, TPreEvaluationSetUp& setUp, TScoringPassFindings& found);

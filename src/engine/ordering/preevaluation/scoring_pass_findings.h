// What the scoring pass of the white-move pre-evaluation reads about its node:
// the findings its set-up works out once per call, before any move is scored.
// Every field starts at a defined placeholder, so that a rule asking for a
// value its path never worked out reads that placeholder, never garbage.
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/black_pawn_census.h"
#include "engine/ordering/pretests/promotion_forcing_search.h"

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

    // ---- Set-up B: promotion, pawn-structure and pawn-race findings. ----
    // A white pawn promotes in time; White has some promotion chance.
    bool bPromotionInTime = false;
    bool bPromotionChance = false;
    // Neither side has a queen, rook, bishop or knight.
    bool bPawnEnding = false;
    // A pawn ending with a promotion Black cannot reach in time.
    bool bPawnEndingPromotion = false;
    // Pawn endings: loose pawns of both sides and their distance codes
    // (16 * king distance + file and rank distance) from the white king, and
    // the black king's code to the nearest loose black pawn.
    TSquareList65 looseBlackPawns;
    TSquareList65 looseWhitePawns;
    BYTE nearestLooseBlackPawnCode = 127;
    BYTE blackKingCodeToLoosePawn = 127;
    BYTE farthestLooseWhitePawnCode = 255;
    // The most advanced white pawn L (255 both without one) and its state.
    BYTE leadPawnRank = 255;
    BYTE leadPawnFile = 255;
    bool bOtherPawnCanMove = false;
    // L on the seventh rank: a black man guards its promotion square (the
    // first one listed), and White covers the promotion square too.
    bool bPromotionSquareAttacked = false;
    BYTE sqPromotionSquareAttacker = NO_SQUARE;
    bool bPromotionSquareDefended = false;
    bool bLeadPawnDefended = false;
    bool bLeadPawnAttacked = false;
    bool bLeadPawnBlocked = false;
    // White's minor pieces against a black king with at most one man around it.
    bool bOpenKingVsMinors = false;
    // A lone white rook against black pawns on the pattern's two files.
    bool bRookPawnPattern = false;
    BYTE rookPatternFiles[2] = {255, 255};
    // Both running-pawn lists together, and the pawns White has to stop.
    TSquareList24 runningPawns;
    TSquareList24 pawnsToStop;
    bool bTwoPawnsStoppable = false;
    // By square: White's single piece catches the black pawn there (written
    // for the racing pawn and the pawns to stop only).
    BYTE figureCatchesPawn[64] = {};
    bool bPawnsFarFromBlackKing = false;
    int rookPawnsMiddleFile = 0;
    // A black figure away from its king that no black man guards, against
    // White's one or two pieces.
    bool bLooseBlackFigure = false;
    BYTE sqLooseBlackFigure = NO_SQUARE;
    BYTE looseFigureFile = 255;
    BYTE looseFigureRank = 255;
    int looseFigureKingDistance = 0;
    bool bLooseFigureDefended = false;
    bool bLooseFigureAttacked = false;
    BYTE looseFigurePiece = PIECE_EMPTY;
    // With the black defence frozen: undefended black pawns, stopped on their
    // way or free, those whose chain behind is guarded, and by pawn square the
    // white king's first step on a safe route to it and on a detour round a
    // black man on that step (NO_SQUARE: no route).
    TSquareList24 stoppedBlackPawns;
    TSquareList24 freeBlackPawns;
    TSquareList24 guardedChainPawns;
    BYTE kingRouteFirstStep[64];
    BYTE kingDetourFirstStep[64];
    // Under SH_CAPTUREKNIGHT: Black's first knight, and the square from which
    // White's rook attacks it.
    BYTE sqTargetKnight = NO_SQUARE;
    BYTE targetKnightFile = 255;
    BYTE targetKnightRank = 255;
    bool bTargetKnightDefended = false;
    BYTE sqRookAttackSquare = NO_SQUARE;

    // ---- Set-up C: check, material, king and pawn findings. ----
    // The black man checking the white king (PIECE_EMPTY: no check).
    BYTE checkingPiece = PIECE_EMPTY;
    BYTE checkerFile = 255;
    BYTE checkerRank = 255;
    // By square: a mobility the rules work out on demand (255 not yet).
    BYTE mobilityCache[64];
    // A white man Black can win (NO_SQUARE none), and its value.
    BYTE sqWhiteManEnPrise = NO_SQUARE;
    int valueWhiteManEnPrise = 0;
    // A rule found that blocking a pawn would stalemate Black.
    bool bStalemateWarning = false;
    int nBlackMenAroundWhiteKing = 0;
    int kingDistance = 0;
    int kingManhattanDistance = 0;
    // The king-near pair's route length less one (255 none).
    BYTE kingRouteLength = 255;
    // Black pawn census, taken only with a race class of 1.
    TBlackPawnCensus pawnCensus;
    BYTE pawnCensusAttacks = 0;
    // By square of a white knight: its rating against the running pawns.
    BYTE knightRating[64] = {};
    // White's first moves of the three forcing searches, and their counts.
    BYTE nPromotionLines = 0;
    BYTE nQueenWinningMoves = 0;
    BYTE nPawnWinningMoves = 0;
    TMove promotionLineMoves[kMaxPromotionForcingMoves] = {};
    TMove queenWinningMoves[kMaxMoves] = {};
    TMove pawnWinningMoves[kMaxMoves] = {};
    // 1 right after White promoted to a queen that wins material, else 3.
    int promotionFollowUpDepth = 3;
    BYTE sqWeakPromotionGuard = 255;
    TSquareList24 pawnsBlockingPassers;
    int nLockedInWhiteFigures = 0;
    BYTE bishopShelterSteps = 255;
    BYTE kingApproachSteps = 255;
    BYTE blackKingSpan = 0;
    bool bQueenHunt = false;
    bool bRestrictMoves = false;
    bool bBlockerCapturable = false;
    bool bCanWinFigure = false;
    bool bSafePromotion = false;

    TScoringPassFindings()
    {
        for (int s = 0; s < 64; ++s) {
            kingRouteFirstStep[s] = NO_SQUARE;
            kingDetourFirstStep[s] = NO_SQUARE;
            mobilityCache[s] = 255;
        }
    }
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

// The record through which a caller hands one White move to a per-move
// evaluator and reads back what the evaluator found while it played Black's
// replies: the pre-evaluation of the white nodes and the first-move
// preparation each keep one on their stack per move.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "problems/chess_problem.h"

inline constexpr std::int16_t kNoPressureYet = 0x7FFF;
inline constexpr BYTE kNoPromotionPawn = 255;

struct TWhiteMoveEvaluation {
    // A record the caller fills itself (the first-move preparation).
    TWhiteMoveEvaluation() = default;
    // The pre-evaluation's record: every count zero, both lowest pressures unset.
    TWhiteMoveEvaluation(const TMove& move, BYTE bKingDiscovery, BYTE promotionPawn, std::int16_t nodePressure)
        : m_move(move), m_bKingDiscovery(bKingDiscovery), m_byPromotionPawn(promotionPawn),
          m_shNodePressure(nodePressure)
    {
    }

    // Handed in by the caller.
    TMove m_move{};
    BYTE m_bKingDiscovery = 0;                  // the pre-evaluation's node value
    BYTE m_byPromotionPawn = 0;                 // the node's promotion pawn, kNoPromotionPawn none
    std::int16_t m_shNodePressure = 0;          // the node's pressure around the black king
    BYTE m_bNodeUncapturableCheck = 0;          // some candidate of the node checks with a man Black cannot take

    // The move itself.
    TChessboard* m_pAfter = nullptr;            // the position after the move, a slot of the context
    BYTE m_bCheck = 0;
    BYTE m_bMate = 0;                           // checks, and Black has no legal reply
    BYTE m_bIndirectCheck = 0;                  // double check, or check by another man than the moved one
    BYTE m_bCaptureDefence = 0;                 // the move offers material (Black has a capture that wins it)
    BYTE m_bDecoy = 0;                          // a decoy or forcing sacrifice (the sacrifice analysis)
    BYTE m_bRefuted = 0;                        // a reply proved no mate (result count + 96)
    BYTE m_bReplyRepetition = 0;                // a reply repeats a position (result count + 48)
    BYTE m_bRepetition = 0;                     // the move repeats a position (result 127)
    BYTE m_bPromotionKeep = 0;                  // no reply takes on the target and White keeps a promotion
    BYTE m_bLoneDefence = 0;                    // two king replies survive, the better one mated by checks
    TMove m_recordedReply{};                    // the last surviving reply

    // Black's replies: legal ones examined, and those that survive by kind.
    BYTE m_ucLegalReplies = 0;
    BYTE m_ucPromotionReplies = 0;
    BYTE m_ucUnsafePromotionReplies = 0;        // promotions White does not win back
    BYTE m_ucPawnReplies = 0;
    BYTE m_ucKingReplies = 0;
    BYTE m_ucKingEdgeLeaves = 0;                // king steps onto the edge from a square that is no corner
    BYTE m_ucCaptureReplies = 0;                // recaptures on the move's target square
    BYTE m_ucFarCaptureReplies = 0;             // of them, away from the black king (never the king's)
    std::uint16_t m_nEvaluatorCount = 0;
    BYTE m_ucUnblockingPawnReplies = 0;         // under SH_DONTLETFIGUREUNBLOCK
    BYTE m_ucUnblockingReplies = 0;             // a listed blocked figure leaves, out of White's reach
    BYTE m_ucSweepingRookReplies = 0;           // under SH_SWEEPINGWHITEROOK: a first-rank rook mate follows
    BYTE m_ucRookEscapeReplies = 0;             // under SH_SWEEPINGWHITEROOK: counted by the rook-line test
    BYTE m_bNonPawnCheckReply = 0;
    BYTE m_bCheckReply = 0;
    BYTE m_bUncapturableChecker = 0;            // asked for by the caller only
    BYTE m_bSafeLanding = 0;                    // a piece lands where White cannot win it; a count for the key evaluators
    BYTE m_bLoneReply = 0;                      // one reply survives: it frees a black pawn or ends White's chances

    // The first-move preparation's own weights.
    BYTE m_bMaterialWeight = 0;
    BYTE m_bDivideByFive = 0;
    // Black's only defences are pawns that can never promote, standing on these squares.
    BYTE m_bZugzwangCandidate = 0;
    TSquareList24 m_aZugzwangSquares;

    BYTE m_ucFigureCaptures = 0;                // replies taking a white piece other than a pawn
    BYTE m_ucPinnedAfter = 0;                   // white pieces pinned after the move, asked for by the caller only
    BYTE m_bPromotionPawnTaken = 0;
    BYTE m_bPromotionPawnStopped = 0;
    BYTE m_bQueenWatch = 0;                     // a reply attacks the white queen dangerously
    std::int16_t m_shMinimum1 = kNoPressureYet; // lowest pressure after a surviving reply
    std::int16_t m_shMinimum2 = kNoPressureYet; // the same over the recaptures
    std::unique_ptr<std::vector<TMove>> m_pReplyList; // allocated by the evaluator when it needs one
    // Boards the evaluation lists for the move, grouped by the first-move preparation into its
    // shared reply boards; the evaluator itself lists none, so that set fills only from a caller's list.
    std::vector<TSquares64> m_vecBoards;
    BYTE m_bTempRegisterMate = 0;               // the temporary register holds a mate after some reply
};

// The threat-move generator of the FindForcedMate levels.
#include "engine/forcedmate/threat_moves.h"

#include "board/figure_enclosure.h"
#include "board/man_kinds.h"
#include "board/side_moves.h"
#include "board/small_patterns.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/candidate_filters.h"
#include "engine/forcedmate/forcing_primitives.h"
#include "engine/forcedmate/threat_predicates.h"
#include "engine/search/probes/black_mobility_checks.h"

namespace {

bool HasWhiteRookOrQueen(const TChessboard& board) { return board.m_nWhiteRooks + board.m_nWhiteQueens > 0; }

// A battery capture: the capturing man (not a pawn) opens a line piece's
// line through the captured man's square to the black king.
bool IsBatteryCapture(const TChessboard& after, BYTE taken, int t)
{
    return IsBlackPiece(taken) && after.m_aBoard[t] != WHITE_PAWN && IsOnPinLineToBlackKing(after, t);
}

// A mobile black officer near the black king taken where Black cannot take back.
bool IsCaptureNearKing(const TChessboard& board, const TChessboard& after, BYTE taken, int t)
{
    const int king = board.BlackKingSquare();
    // An officer by type: a marked black pawn (0xA2) lies above 0x84 but is a pawn, not an officer.
    return king >= 0 && KingDistance(t, king) <= 3 && IsBlackOfficer(taken) && CountBlackOfficers(board) <= 4 &&
           !CanBlackRecapture(after, t) && !IsBlackPieceImmobile(board, SquareFile(t), SquareRank(t));
}

// The capture threat test applies to a capture that Black cannot take back,
// made with a rook or queen in White's hand against few black officers,
// unless a minor capture leaves a takeable black queen standing.
bool UsesCaptureThreat(TChessboard& board, const TChessboard& after, BYTE taken, int t)
{
    if (!IsBlackPiece(taken) || !HasWhiteRookOrQueen(board) || CountBlackOfficers(board) > 4)
        return false;
    if (PieceValue(taken) <= 3 && board.m_nBlackQueens > 0 && CanWhiteTakeBlackQueen(board))
        return false;
    return !CanBlackRecapture(after, t);
}

template <int Level, bool bVerify>
bool AcceptsThreatMove(TChessboard& board, TChessboard& after, BYTE taken, int t)
{
    using Row = TLevelThreatRow<Level>;
    if (after.m_chBlackKingChecker != NO_CHECKER)
        return true;
    if constexpr (bVerify)
        if (HasBlackExactlyOneLegalMove(after))
            return true;
    if (IsBatteryCapture(after, taken, t))
        return true;
    constexpr bool bNearKingRow = Row::kNearKing != TCaptureNearKing::Absent;
    if constexpr (bNearKingRow) {
        const bool bAllowed = Row::kNearKing == TCaptureNearKing::Present || HasWhiteRookOrQueen(board);
        if (bAllowed && IsCaptureNearKing(board, after, taken, t))
            return true;
    }
    const bool bThreat = UsesCaptureThreat(board, after, taken, t) ? Row::kCaptureThreat(after) : Row::kThreat(after);
    return bThreat || IsSqueezeAfterMove(after, taken, t);
}

} // namespace

template <int Level, bool bVerify, bool bFirst>
BYTE AddFFMLevelMoves(TChessboard& board, BYTE count, TMove* list)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    return AppendAcceptedMoves(board, moves, n, count, list, bFirst, [&](TChessboard& after, const TMove& move) {
        return AcceptsThreatMove<Level, bVerify>(board, after, board.m_aBoard[move.to], move.to);
    });
}

TQ_FFM_THREAT_FORMS(TQ_FFM_LEVEL_MOVES, )

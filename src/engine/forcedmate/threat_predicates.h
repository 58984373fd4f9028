// Threat tests of the FindForcedMate generators: after White's move (Black to
// move), Black passes and White mates within the test's reach. All are false
// while the black king is in check, and all leave the position as it was
// (their trials use the probe slots below it).
#pragma once

#include "board/chessboard.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/search/probes/null_move_probes.h"

// Mate at once, or by the narrow mate-in-three pattern within five plies.
bool IsNarrowMateInThreeThreat(TChessboard& board);
// Mate at once, or in two with a checking first move.
bool IsMateInTwoByCheckThreat(TChessboard& board);
// Mate within the plies left, at most five.
bool IsMateInThreeThreat(TChessboard& board);
// Mate within the plies left, at most seven.
bool IsMateInFourThreat(TChessboard& board);
// Mate found by the one-pass search at min(plies left, 9).
bool IsMateInFiveThreat(TChessboard& board);

// The level threat table of the threat-move generators, one row per level
// 3 to 9: the threat test, the capture threat test, and whether captures
// near the black king count (never, only with a white rook or queen, always).
enum class TCaptureNearKing : BYTE { Absent, WithHeavyPiece, Present };

template <int Level>
struct TLevelThreatRow;

template <>
struct TLevelThreatRow<3> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsMateInOneThreat;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsMateThreatAfterBlackPass;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::Absent;
};
template <>
struct TLevelThreatRow<4> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsMateInTwoByCheckThreat;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsNarrowMateInThreeThreat;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::WithHeavyPiece;
};
template <>
struct TLevelThreatRow<5> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsMateThreatAfterBlackPass;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsMateInThreeThreat;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::Present;
};
template <>
struct TLevelThreatRow<6> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsNarrowMateInThreeThreat;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsMateInFourThreat;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::Present;
};
template <>
struct TLevelThreatRow<7> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsMateInThreeThreat;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsMateInFourThreat;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::Present;
};
template <>
struct TLevelThreatRow<8> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsMateInFourThreat;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsMateInFourThreat;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::Present;
};
template <>
struct TLevelThreatRow<9> {
    static constexpr bool (*kThreat)(TChessboard&) = &IsMateInFiveThreat;
    static constexpr bool (*kCaptureThreat)(TChessboard&) = &IsMateInFourThreat;
    static constexpr TCaptureNearKing kNearKing = TCaptureNearKing::Present;
};

// After White's move: whatever Black replies, White has an answer after
// which the threat test of the level's row holds. False with 2 plies left or
// fewer, or when a reply is cut off as no longer mating. Row 3 (a move that
// threatens mate in one) serves the level-3 pawn advances.
template <int Level>
bool DoesEveryBlackReplyAllowFFMThreat(TChessboard& board);
extern template bool DoesEveryBlackReplyAllowFFMThreat<3>(TChessboard&);
extern template bool DoesEveryBlackReplyAllowFFMThreat<4>(TChessboard&);
extern template bool DoesEveryBlackReplyAllowFFMThreat<5>(TChessboard&);
extern template bool DoesEveryBlackReplyAllowFFMThreat<6>(TChessboard&);
extern template bool DoesEveryBlackReplyAllowFFMThreat<7>(TChessboard&);
extern template bool DoesEveryBlackReplyAllowFFMThreat<8>(TChessboard&);
extern template bool DoesEveryBlackReplyAllowFFMThreat<9>(TChessboard&);

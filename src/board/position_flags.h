// Named flags and packed counts of the position's three status words:
// m_wStatus (search status), m_wPositionBits (marks of the line played so far,
// the black promotion count and the black king's edge distance) and
// m_byPlayBits (one-colour play mode and the recorded capture counts).
// Every reader and writer of these words goes through this header, so a bit
// has one name and one place to look up what it means.
#pragma once

#include "board/chessboard.h"

// The three words as they stand, so that a step may be undone for chosen bits.
struct TStatusWords {
    WORD status;
    WORD marks;
    BYTE play;
};
constexpr TStatusWords SaveStatusWords(const TChessboard& p) { return {p.m_wStatus, p.m_wPositionBits, p.m_byPlayBits}; }
// Puts back the given bits of each word as they were saved; the other bits stay.
constexpr void RestoreStatusWords(TChessboard& p, const TStatusWords& saved, WORD status, WORD marks, BYTE play)
{
    p.m_wStatus = static_cast<WORD>((p.m_wStatus & ~status) | (saved.status & status));
    p.m_wPositionBits = static_cast<WORD>((p.m_wPositionBits & ~marks) | (saved.marks & marks));
    p.m_byPlayBits = static_cast<BYTE>((p.m_byPlayBits & ~play) | (saved.play & play));
}

// ---- m_wStatus ----

// The automatic choice of heuristics writes its result word into the root's
// status word; besides the bits named below by their search meaning it sets these.
// The first-move rule fired.
inline constexpr WORD kStatusFirstMoveRule = 0x1;
// White's material class for the heuristics is not zero.
inline constexpr WORD kStatusWhiteMaterialClass = 0x100;
// The Sea snake fields are incomplete: the closing pass without heuristics runs.
inline constexpr WORD kStatusClosingPassForced = 0x200;
// No black man can move, and White has two officers with a queen or rook among them.
inline constexpr WORD kStatusNoMobileBlackMen = 0x4000;
// White has no pawn that could promote soon; set by the white-move
// pre-evaluation after a capture and inherited by the whole subtree.
inline constexpr WORD kStatusNoPromotablePawn = 0x2;
// At the root: the heuristics were chosen by material (few men on the board).
inline constexpr WORD kStatusChosenByMaterial = 0x2;
// Low material with the black king not blocked in (kept by the make-moves).
inline constexpr WORD kStatusLowMaterial = 0x8;
// At the root, from the choice by material: the black king is to be hunted
// down (a lone heavy piece against a king off the centre, an edge king with
// room, or two minor pieces against a loosely surrounded king).
inline constexpr WORD kStatusMaterialKingHunt = 0x4;
// At the root, from the choice by material: White's and Black's single bishops
// stand on squares of opposite colours.
inline constexpr WORD kStatusOppositeBishops = 0x10;
// At the root, from the choice by material: Black has a pair of passed pawns
// on neighbouring files that no white man stops.
inline constexpr WORD kStatusBlackPassedPawnPair = 0x40;
// A multithreading level may open with more than 10 plies left instead of more than 12.
inline constexpr WORD kStatusEarlyMultithreading = 0x20;
// Shortens the quicker-mate deepening as one-colour play does.
inline constexpr WORD kStatusShortQuickerMate = 0x80;
// A pinned-rook try found the black king in a zugzwang with its rook pinned
// next to it (the context names the queen's square).
inline constexpr WORD kStatusPinnedRookZugzwang = 0x200;
// Black was left with a bare king by a capture of White's.
inline constexpr WORD kStatusBareBlackKing = 0x400;
// The global register may be consulted for this position.
inline constexpr WORD kStatusGlobalRegister = 0x800;
// The problem's move-hint table orders White's moves (read by the white-move
// pre-evaluation; nothing in this build sets it).
inline constexpr WORD kStatusMoveHints = 0x8000;
// The Sea snake node recorded squares in its context's recorded arrivals; the
// list counts as empty in a position without this bit.
inline constexpr WORD kStatusSeaSnakeArrivalsRecorded = 0x1000;
// The Sea snake node left the plain king walk (a return, a capture answered,
// recorded men moved); the white node two plies down reads it from its
// grandparent and refreshes the king's field set.
inline constexpr WORD kStatusSeaSnakeDeviation = 0x2000;
// Deep in the search: the evaluation pass found Black's blockade broken (a
// lone white rook against free black figures) and switched safe mode on.
inline constexpr WORD kStatusBlockadeBroken = 0x200;
// The evaluation pass's rook-lift rule applies where a multithreading level
// may open early: the two share their bit.
inline constexpr WORD kStatusRookLiftRule = kStatusEarlyMultithreading;

// The position's mask of special heuristics (SH_, board/special_heuristics.h)
// holds any of the bits, or every one of them.
constexpr bool HasHeuristic(const TChessboard& p, DWORD bits) { return (p.m_dwSpecialHeuristics & bits) != 0; }
constexpr bool HasAllHeuristics(const TChessboard& p, DWORD bits) { return (p.m_dwSpecialHeuristics & bits) == bits; }
constexpr void AddHeuristics(TChessboard& p, DWORD bits) { p.m_dwSpecialHeuristics |= bits; }
constexpr void DropHeuristics(TChessboard& p, DWORD bits) { p.m_dwSpecialHeuristics &= ~bits; }
constexpr bool HasStatus(const TChessboard& p, WORD flags) { return (p.m_wStatus & flags) != 0; } // any of flags
constexpr void SetStatus(TChessboard& p, WORD flags) { p.m_wStatus = static_cast<WORD>(p.m_wStatus | flags); }
constexpr void ClearStatus(TChessboard& p, WORD flags) { p.m_wStatus = static_cast<WORD>(p.m_wStatus & ~flags); }
constexpr void SetStatus(TChessboard& p, WORD flags, bool bOn) { bOn ? SetStatus(p, flags) : ClearStatus(p, flags); }
constexpr void ClearAllStatus(TChessboard& p) { p.m_wStatus = 0; }

// ---- m_wPositionBits ----

// Bits 0-1: promoted black men on the board, saturating at 3.
inline constexpr WORD kPromotionCountMask = 0x3;
inline constexpr int kMaxPromotionCount = 3;
// Every white move since the start carried the ordering's mark; set in a new record.
inline constexpr WORD kMarkMarkedLine = 0x4;
// Bits 3-4: the black king's distance from the nearest edge, 0..3.
inline constexpr WORD kEdgeDistanceMask = 0x18;
inline constexpr int kEdgeDistanceShift = 3;
// A white rook or queen was taken by a reply marked as an exception under
// SH_SAVEQUEEN/ROOK: with the context's save-queen choice set, or by default.
inline constexpr WORD kMarkSaveQueenChosen = 0x20;
inline constexpr WORD kMarkSaveQueenDefault = 0x40;
// White promoted to a queen on this line.
inline constexpr WORD kMarkWhiteQueenPromotion = 0x80;
// The black king took an edge exception (SH_KEEPKINGONTHEEDGE or SH_KEEPKINGWITHINEXTEDGE).
inline constexpr WORD kMarkEdgeException = 0x100;
// Two white rooks and a minor piece close a net round the cornered black king.
inline constexpr WORD kMarkRookNet = 0x200;
// Black's minor-piece material test found no cut-off.
inline constexpr WORD kMarkMinorMaterial = 0x400;
// White's rook pawns are of the wrong colour for the single bishop.
inline constexpr WORD kMarkWrongBishop = 0x800;
// The single-queen mating pattern was found.
inline constexpr WORD kMarkSingleQueen = 0x1000;
// Black took a white officer under SH_DONTLOSEANYFIGURES.
inline constexpr WORD kMarkLostFigure = 0x2000;
// The white king has a safe route to the black king (goes with SH_KEYFIELD).
inline constexpr WORD kMarkKeyField = 0x4000;
// The strict form of the king-on-the-edge heuristic is suspended.
inline constexpr WORD kMarkStrictEdgeRelaxed = 0x8000;

constexpr bool HasMark(const TChessboard& p, WORD marks) { return (p.m_wPositionBits & marks) != 0; } // any of marks
constexpr void SetMark(TChessboard& p, WORD marks) { p.m_wPositionBits = static_cast<WORD>(p.m_wPositionBits | marks); }
constexpr void ClearMark(TChessboard& p, WORD marks)
{
    p.m_wPositionBits = static_cast<WORD>(p.m_wPositionBits & ~marks);
}

constexpr int PromotionCount(const TChessboard& p) { return p.m_wPositionBits & kPromotionCountMask; }
// Black promoted: one more, unless the count is already saturated.
constexpr void AddBlackPromotion(TChessboard& p)
{
    if (PromotionCount(p) != kMaxPromotionCount)
        p.m_wPositionBits = static_cast<WORD>(p.m_wPositionBits + 1);
}
// White took a promoted man: one fewer, unless none is counted or the count
// is saturated (3 no longer says how many there are).
constexpr void RemoveBlackPromotion(TChessboard& p)
{
    if (PromotionCount(p) != 0 && PromotionCount(p) != kMaxPromotionCount)
        p.m_wPositionBits = static_cast<WORD>(p.m_wPositionBits - 1);
}

// A king's distance from the nearest edge, 0..3, the value bits 3-4 keep for Black's.
inline constexpr BYTE kEdgeDistanceOfLine[8] = {0, 1, 2, 3, 3, 2, 1, 0};
constexpr int KingEdgeDistance(int file, int rank)
{
    const BYTE byFile = kEdgeDistanceOfLine[file & 7];
    const BYTE byRank = kEdgeDistanceOfLine[rank & 7];
    return byFile < byRank ? byFile : byRank;
}
constexpr int BlackKingEdgeDistance(const TChessboard& p)
{
    return (p.m_wPositionBits & kEdgeDistanceMask) >> kEdgeDistanceShift;
}
constexpr bool IsBlackKingOnEdge(const TChessboard& p) { return BlackKingEdgeDistance(p) == 0; }
constexpr void SetBlackKingEdgeDistance(TChessboard& p, int distance)
{
    p.m_wPositionBits = static_cast<WORD>((p.m_wPositionBits & ~kEdgeDistanceMask) |
                                          ((distance << kEdgeDistanceShift) & kEdgeDistanceMask));
}

// ---- m_byPlayBits ----

// Bits 0-1: the one-colour play mode of SH_ONECOLORPLAYPOSSIBLE.
enum : BYTE {
    ONE_COLOUR_OFF = 0,
    ONE_COLOUR_LIGHT_SQUARES = 1,    // "WhiteFieldsOnly"
    ONE_COLOUR_DARK_SQUARES = 2,     // "BlackFieldsOnly"
    ONE_COLOUR_SEPARATED_BISHOP = 3, // "SeparatedBlackBishop"
};
inline constexpr BYTE kOneColourModeMask = 0x3;
// Bits 2-3 and 4-5: captures by Black and by White that the search context recorded (0..3).
inline constexpr BYTE kBlackCaptureCountMask = 0x0C;
inline constexpr int kBlackCaptureCountShift = 2;
inline constexpr BYTE kWhiteCaptureCountMask = 0x30;
inline constexpr int kWhiteCaptureCountShift = 4;
inline constexpr int kMaxRecordedCaptures = 3;

constexpr BYTE OneColourMode(const TChessboard& p) { return p.m_byPlayBits & kOneColourModeMask; }
constexpr bool IsOneColourPlay(const TChessboard& p) { return OneColourMode(p) != ONE_COLOUR_OFF; }
constexpr void SetOneColourMode(TChessboard& p, BYTE mode)
{
    p.m_byPlayBits = static_cast<BYTE>((p.m_byPlayBits & ~kOneColourModeMask) | (mode & kOneColourModeMask));
}

constexpr int BlackCaptureCount(const TChessboard& p)
{
    return (p.m_byPlayBits & kBlackCaptureCountMask) >> kBlackCaptureCountShift;
}
constexpr int WhiteCaptureCount(const TChessboard& p)
{
    return (p.m_byPlayBits & kWhiteCaptureCountMask) >> kWhiteCaptureCountShift;
}
constexpr void SetBlackCaptureCount(TChessboard& p, int count)
{
    p.m_byPlayBits = static_cast<BYTE>((p.m_byPlayBits & ~kBlackCaptureCountMask) |
                                       ((count << kBlackCaptureCountShift) & kBlackCaptureCountMask));
}
constexpr void SetWhiteCaptureCount(TChessboard& p, int count)
{
    p.m_byPlayBits = static_cast<BYTE>((p.m_byPlayBits & ~kWhiteCaptureCountMask) |
                                       ((count << kWhiteCaptureCountShift) & kWhiteCaptureCountMask));
}
constexpr void ClearCaptureCounts(TChessboard& p)
{
    p.m_byPlayBits = static_cast<BYTE>(p.m_byPlayBits & ~(kBlackCaptureCountMask | kWhiteCaptureCountMask));
}

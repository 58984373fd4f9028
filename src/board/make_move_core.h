// The one make-move of the program: White's and Black's move played on a fresh
// copy of the parent, with the hooks of its caller at fixed steps.
//
// The board update (placement, promotion, castling, piece lists, counters,
// own-king safety, capture bookkeeping, last move, check state, plies left) is
// written once, here. A hooks type says what a caller adds at each step: the
// search passes the context's restriction lists, capture records, cut-offs
// and heuristic switches (engine/search/make_move/make_move_white.cpp and
// make_move_black.cpp); the board's own make-moves (board/make_move.h) pass
// hooks that do nothing. Every hook is a static member, so each caller's
// instance is compiled as if the hooks were written into it.
//
// A move is made on a copy of its parent (m_pParent set) and never unmade; a
// refused move leaves the copy half-updated and the caller copies the parent
// afresh for the next one.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/blocking_figures.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/material_patterns.h"
#include "board/move_marks.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/reach_sets.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "platform/invariant_check.h"

namespace makemove {

// Checker code of the enemy king after a move of the given colour that put
// its man on move.to (255 none, a square, 64 double check). epSquare is the
// square of a pawn taken en passant, or -1; rookSquare the castling rook's new
// square, or -1.
signed char ComputeCheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare,
                                    int rookSquare);

// The square the rook of a king's castling move stands on after it (the move
// from the e-file by more than one file), or -1 for any other king move.
inline int CastlingRookSquareAfter(const TMove& kingMove)
{
    if (SquareFile(kingMove.from) != 4 || std::abs(SquareFile(kingMove.to) - 4) <= 1)
        return -1;
    return SquareFile(kingMove.to) == 6 ? kingMove.to - 1 : kingMove.to + 1;
}

// First man met walking from the king through square s (s on one of its
// lines) is a slider of the other colour that attacks along that line.
// The walk along the direction from the king is made only for a square on
// one of the king's lines.
bool IsLineOpenedToKingAlong(const TChessboard& pos, int kingSquare, int direction, bool bWhiteKing);
inline bool IsLineOpenedToKing(const TChessboard& pos, int kingSquare, int s, bool bWhiteKing)
{
    const int direction = RayDirection(kingSquare, s);
    return direction != kNoRayDirection && IsLineOpenedToKingAlong(pos, kingSquare, direction, bWhiteKing);
}

// Castling rook check: the rook square holds in the parent what it held in the
// root of the search (when there is one), and no move of the parent chain
// ended on it.
bool IsCastlingRookUntouched(const TChessboard& pos, int rookSquare, const TChessboard* root);

// What the placement steps of White's make-move leave for the rest of it.
struct TWhitePlacement {
    BYTE mover = PIECE_EMPTY;    // the man that moved, before any promotion
    BYTE captured = PIECE_EMPTY; // the black man taken, PIECE_EMPTY for none
    BYTE promotion = 0;
    int capturedSquare = -1; // where the taken man stood (differs from m.to en passant)
    int rookSquare = -1;     // the castling rook's new square, or -1
    bool bEnPassant = false;
};

// The hooks every caller has: none of them does anything. A caller's hooks
// type derives from it and hides the members it needs.
struct TNoMoveHooks {
    // White: piece squares are moved whatever their validity flag says and a
    // pawn taken en passant counts as a plain black pawn (the quick form).
    static constexpr bool kQuickPlacement = false;
    // Black: the marked-pawn and blocked-pawn restrictions, the unblock list,
    // the promotion count and the hooks of a full move run (false: the bare form).
    static constexpr bool kFullBookkeeping = true;
    // Black: the caller's word that its reply is legal is believed.
    static constexpr bool kTrustsLegality = false;
    // White, separated-bishop play: the search's first move takes the black
    // bishop off the board; the make-moves outside the search leave it.
    static constexpr bool kLiftsSeparatedBishop = true;

    // The root of the search the position belongs to, for the castling rook.
    static const TChessboard* SearchRoot(const TChessboard&) { return nullptr; }

    // White, separated-bishop play: the move stays off the lists of the search
    // (walls and cage). The board keeps no lists.
    static bool PassesSeparatedBishopLists(const TChessboard&, int /*from*/, int /*to*/) { return true; }
    // White, a king move (castling too): the king is held on its square by a
    // restriction of the search. The board keeps none.
    static bool IsWhiteKingHeldOnSquare(const TChessboard&, int /*from*/) { return false; }
    // The record of the captures of the line; the count in the play byte rises
    // only where a record is kept.
    static void RecordWhiteCapture(TChessboard&, BYTE /*captured*/, int /*square*/) {}
    static void RecordBlackCapture(TChessboard&, BYTE /*captured*/, int /*square*/) {}
    // The black man on the square (in the parent) came there by a black
    // promotion in the line: the board follows the line's chain of positions
    // below its starting ply.
    static bool IsPromotedBlackPiece(const TChessboard& parent, int square)
    {
        return parent.m_shPliesLeft != parent.m_shPliesAtStart && FindBlackPawnMoveOntoInLine(parent, square) != nullptr;
    }

    // White placement as a whole: the bare form wraps it to keep status bits.
    template <class Hooks>
    static bool PlaceWhiteMove(TChessboard& pos, TMove& m, TWhitePlacement& placed);
    // White, after the placement and before the move is recorded; false refuses.
    static bool BeforeWhiteRecord(TChessboard&, const TMove&, const TWhitePlacement&) { return true; }
    // White, after plies left went down; false refuses.
    static bool AfterWhitePlies(TChessboard&, const TMove&, const TWhitePlacement&) { return true; }
    // White, the move stands: the start mark ends with a move the ordering did not mark.
    static void FinishWhiteMove(TChessboard& pos, const TMove& m, const TWhitePlacement&);

    // Black's pass (from = to) is made.
    static void FinishBlackPass(TChessboard&) {}
    // Black pawn moves barred at this ply.
    static bool ArePawnMovesBlocked(const TChessboard&) { return false; }
    // A black pawn promoted.
    static void AfterBlackPromotion(TChessboard&) {}
    // Black took a white bishop, rook, queen or knight.
    static void AfterWhiteOfficerTaken(TChessboard&, const TMove&, BYTE /*captured*/) {}
    // The black king moved and is safe.
    static void AfterBlackKingMove(TChessboard&, const TMove&) {}
    // Black's move is legal, not recorded yet: BLACK_MOVE_MATE_IMPOSSIBLE cuts it off.
    static TMakeMoveResult BeforeBlackRecord(TChessboard&, const TMove&) { return BLACK_MOVE_MADE; }
    // After plies left went down.
    static void AfterBlackPlies(TChessboard&, const TMove&) {}
    // The last step: BLACK_MOVE_MADE or BLACK_MOVE_MATE_IMPOSSIBLE.
    static TMakeMoveResult FinishBlackMove(TChessboard&, const TMove&, BYTE /*captured*/) { return BLACK_MOVE_MADE; }
};

namespace detail {

// What a man reaches on an empty board, by the kind of man: the kind of a
// piece byte's type (kinds 1 and 2 are the white and the black pawn, the
// black one chosen by adding one), and the squares of each kind.
enum TReachKind : BYTE { REACH_NONE, REACH_WHITE_PAWN, REACH_BLACK_PAWN, REACH_KNIGHT, REACH_BISHOP, REACH_ROOK, REACH_QUEEN, REACH_KINDS };

struct TDirectReach {
    BYTE kindOfType[32]{};
    std::uint64_t squares[REACH_KINDS][64]{};
};

constexpr TDirectReach MakeDirectReach()
{
    TDirectReach t{};
    t.kindOfType[TYPE_PAWN] = REACH_WHITE_PAWN;
    t.kindOfType[TYPE_KNIGHT] = REACH_KNIGHT;
    t.kindOfType[TYPE_BISHOP] = REACH_BISHOP;
    t.kindOfType[TYPE_ROOK] = REACH_ROOK;
    t.kindOfType[TYPE_QUEEN] = REACH_QUEEN;
    for (int sq = 0; sq < 64; ++sq) {
        const std::uint64_t bit = std::uint64_t{1} << sq;
        t.squares[REACH_WHITE_PAWN][sq] = kReachSets.whitePawnAttacks[sq];
        t.squares[REACH_BLACK_PAWN][sq] = ((bit >> 7) & ~0x0101010101010101ULL) | ((bit >> 9) & ~0x8080808080808080ULL);
        t.squares[REACH_KNIGHT][sq] = kReachSets.knightJumps[sq];
        t.squares[REACH_BISHOP][sq] = kReachSets.diagonals[sq];
        t.squares[REACH_ROOK][sq] = kReachSets.straights[sq];
        t.squares[REACH_QUEEN][sq] = kReachSets.diagonals[sq] | kReachSets.straights[sq];
    }
    return t;
}

inline constexpr TDirectReach kDirectReach = MakeDirectReach();

// The man on square (of the mover's colour) attacks target directly: the
// target lies in its empty-board reach, and a slider's line to it is clear.
inline bool AttacksDirectly(const BYTE* board, int square, int target, bool bWhite)
{
    int kind = kDirectReach.kindOfType[PieceType(board[square])];
    if (!bWhite && kind == REACH_WHITE_PAWN)
        kind = REACH_BLACK_PAWN;
    if ((kDirectReach.squares[kind][square] >> target & 1) == 0)
        return false;
    if (kind < REACH_BISHOP)
        return true;
    return board[target] != PIECE_EMPTY && IsRayClearUpTo(board, square, target, RayDirection(square, target));
}


// The direct checker (or -1) with the checks the move uncovers: through the
// square of a pawn taken en passant, then through the from-square. Out of
// line (board/make_move.cpp): the few moves that need it do not burden the others.
[[gnu::noinline]] int AddDiscoveredCheckers(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int king, int epSquare,
                                            int checker);

// ComputeCheckerAfterMove, written into the make-moves: the direct check of
// the man that arrived (or of the castling rook), and the lines the move may
// have opened only where it left a line of the king or took en passant.
inline signed char CheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare, int rookSquare)
{
    const int king = bWhiteMoved ? pos.BlackKingSquare() : pos.WhiteKingSquare();
    if (king < 0)
        return NO_CHECKER;
    const int direct = rookSquare >= 0 ? rookSquare : move.to;
    const int checker = AttacksDirectly(pos.m_aBoard, direct, king, bWhiteMoved) ? direct : -1;
    // Most moves leave no line of the king: nothing to uncover.
    if (epSquare < 0 && RayDirection(king, move.from) == kNoRayDirection)
        return static_cast<signed char>(checker);
    return static_cast<signed char>(AddDiscoveredCheckers(pos, move, bWhiteMoved, king, epSquare, checker));
}

// The one-colour and separated-bishop restrictions on a White move.
template <class Hooks>
inline bool PassesOneColourPlay(TChessboard& pos, const TMove& m)
{
    const int mode = OneColourMode(pos);
    if (mode == ONE_COLOUR_OFF)
        return true;
    const int f = m.from;
    const int t = m.to;
    if (mode != ONE_COLOUR_SEPARATED_BISHOP) {
        const int colour = (SquareFile(t) + SquareRank(t)) & 1;
        if (colour != (mode == ONE_COLOUR_LIGHT_SQUARES ? 1 : 0))
            return false;
        return !(pos.m_aBoard[f] == WHITE_PAWN && t == f + 16);
    }
    if (Hooks::kLiftsSeparatedBishop && pos.m_shPliesLeft == pos.m_shPliesAtStart) {
        for (int sq = 0; sq < 64; ++sq)
            if (pos.m_aBoard[sq] == BLACK_BISHOP) {
                pos.m_aBoard[sq] = PIECE_EMPTY;
                --pos.m_nBlackBishops;
                break;
            }
    }
    return Hooks::PassesSeparatedBishopLists(pos, f, t);
}

// The entry of a piece-square list that held from now holds to.
inline void MoveListEntry(BYTE (&list)[2], int from, int to)
{
    if (list[0] == from)
        list[0] = static_cast<BYTE>(to);
    else
        list[1] = static_cast<BYTE>(to);
}

inline void DecrementBlackCounter(TChessboard& pos, BYTE captured)
{
    switch (PieceType(captured)) {
    case TYPE_QUEEN: --pos.m_nBlackQueens; break;
    case TYPE_ROOK: --pos.m_nBlackRooks; break;
    case TYPE_BISHOP: --pos.m_nBlackBishops; break;
    case TYPE_KNIGHT: --pos.m_nBlackKnights; break;
    case TYPE_PAWN: --pos.m_nBlackPawns; break;
    default: break;
    }
}

// A promotion to a bishop or knight keeps the low-material status only while
// the black king stays unblocked; a rook or queen ends it.
inline void UpdateLowMaterialAfterPromotion(TChessboard& pos, const TMove& move)
{
    const BYTE promotion = move.Promotion();
    if (promotion == TYPE_ROOK || promotion == TYPE_QUEEN) {
        ClearStatus(pos, kStatusLowMaterial);
        return;
    }
    if (HasStatus(pos, kStatusLowMaterial) && !IsLowMaterialWithBlackKingUnblocked(pos))
        ClearStatus(pos, kStatusLowMaterial);
}

// Counter and piece-square lists after Black took a white man on square t.
inline void RemoveWhiteMan(TChessboard& pos, BYTE captured, int t)
{
    auto dropFromList = [&](BYTE (&list)[2], BYTE remaining) {
        if (list[0] == t && remaining != 0)
            list[0] = list[1];
    };
    switch (captured) {
    case WHITE_QUEEN: --pos.m_nWhiteQueens; break;
    case WHITE_ROOK:
        --pos.m_nWhiteRooks;
        if (pos.m_bPieceSquaresValid)
            dropFromList(pos.m_aWhiteRookSquares, pos.m_nWhiteRooks);
        break;
    case WHITE_BISHOP:
        --pos.m_nWhiteBishops;
        if (pos.m_bPieceSquaresValid)
            dropFromList(pos.m_aWhiteBishopSquares, pos.m_nWhiteBishops);
        break;
    case WHITE_KNIGHT:
        --pos.m_nWhiteKnights;
        if (pos.m_bPieceSquaresValid)
            dropFromList(pos.m_aWhiteKnightSquares, pos.m_nWhiteKnights);
        break;
    case WHITE_PAWN: --pos.m_nWhitePawns; break;
    default: break;
    }
    // Lists gone stale (more men of a kind than they hold) become usable again
    // once the capture brings White back within them.
    if (!pos.m_bPieceSquaresValid && PieceType(captured) >= TYPE_BISHOP && pos.m_nWhiteQueens <= 1 &&
        pos.m_nWhiteRooks <= 2 && pos.m_nWhiteBishops <= 2 && pos.m_nWhiteKnights <= 2 &&
        !HasTwoWhiteBishopsOnOneColour(pos))
        RebuildWhitePieceSquares(pos);
}

// The mark of a line that so far follows the moves the ordering marked
// (kMoveMarkedForcing) ends with the first White move without it.
inline void EndStartMarkUnlessMarked(TChessboard& pos, const TMove& m)
{
    if (HasMark(pos, kMarkMarkedLine) && (m.flags & kMoveMarkedForcing) == 0)
        ClearMark(pos, kMarkMarkedLine);
}

} // namespace detail

inline void TNoMoveHooks::FinishWhiteMove(TChessboard& pos, const TMove& m, const TWhitePlacement&)
{
    detail::EndStartMarkUnlessMarked(pos, m);
}

// White's placement steps, in order: play restrictions, en passant flag in
// m.key, placement and promotion, castling rook, piece squares, own-king
// safety and the bookkeeping of a capture. False refuses the move (the copy is
// then left half-changed).
template <class Hooks>
bool PlayWhiteMoveOnBoard(TChessboard& pos, TMove& m, TWhitePlacement& placed)
{
    constexpr bool bQuick = Hooks::kQuickPlacement;
    if (!detail::PassesOneColourPlay<Hooks>(pos, m))
        return false;

    const int f = m.from;
    const int t = m.to;
    const BYTE mover = pos.m_aBoard[f];
    BYTE captured = pos.m_aBoard[t];
    const bool bEnPassant = mover == WHITE_PAWN && captured == PIECE_EMPTY && SquareFile(f) != SquareFile(t);
    m.key = bEnPassant ? 1 : 0;
    int capturedSquare = t;

    const BYTE promotion = m.Promotion();
    if (promotion != 0) {
        pos.m_aBoard[t] = static_cast<BYTE>(COLOR_WHITE | promotion);
        pos.ApplyWhitePromotionToCounts(m);
        if (promotion == TYPE_QUEEN)
            SetMark(pos, kMarkWhiteQueenPromotion);
        detail::UpdateLowMaterialAfterPromotion(pos, m);
    } else {
        pos.m_aBoard[t] = mover;
    }
    pos.m_aBoard[f] = PIECE_EMPTY;

    // Stale piece squares are rebuilt when they are made valid again.
    const bool bKeepPieceSquares = bQuick || pos.m_bPieceSquaresValid;
    int rookSquare = -1;
    if (mover == WHITE_KING) {
        if (SquareFile(f) == 4 && std::abs(SquareFile(t) - 4) == 2) {
            const bool bKingSide = SquareFile(t) == 6;
            const int rookHome = MakeSquare(bKingSide ? 7 : 0, SquareRank(f));
            if (!IsCastlingRookUntouched(pos, rookHome, Hooks::SearchRoot(pos)))
                return false;
            rookSquare = bKingSide ? t - 1 : t + 1;
            pos.m_aBoard[rookSquare] = pos.m_aBoard[rookHome];
            pos.m_aBoard[rookHome] = PIECE_EMPTY;
            if (bKeepPieceSquares)
                detail::MoveListEntry(pos.m_aWhiteRookSquares, rookHome, rookSquare);
        }
        if (Hooks::IsWhiteKingHeldOnSquare(pos, f))
            return false;
        if (pos.IsSquareAttackedByBlack(SquareFile(t), SquareRank(t)))
            return false;
        pos.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(t));
        pos.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(t));
    } else {
        if (promotion == 0 && bKeepPieceSquares) {
            switch (mover) {
            case WHITE_BISHOP: detail::MoveListEntry(pos.m_aWhiteBishopSquares, f, t); break;
            case WHITE_ROOK: detail::MoveListEntry(pos.m_aWhiteRookSquares, f, t); break;
            case WHITE_KNIGHT: detail::MoveListEntry(pos.m_aWhiteKnightSquares, f, t); break;
            case WHITE_QUEEN: pos.m_byWhiteQueenSquare = static_cast<BYTE>(t); break;
            default: break;
            }
        }
        if (bEnPassant) {
            capturedSquare = MakeSquare(SquareFile(t), SquareRank(f));
            // The board's byte is 0x82: en passant follows a double step played in the search, never a marked pawn's.
            captured = bQuick ? BYTE(BLACK_PAWN) : pos.m_aBoard[capturedSquare];
            pos.m_aBoard[capturedSquare] = PIECE_EMPTY;
        }
        // Own-king safety.
        const int king = pos.WhiteKingSquare();
        if (king >= 0) {
            if (pos.m_chWhiteKingChecker != NO_CHECKER) {
                if (pos.IsSquareAttackedByBlack(SquareFile(king), SquareRank(king)))
                    return false;
            } else {
                if (bEnPassant && IsLineOpenedToKing(pos, king, capturedSquare, true))
                    return false;
                if (IsLineOpenedToKing(pos, king, f, true))
                    return false;
            }
        }
    }

    if (captured != PIECE_EMPTY) {
        detail::DecrementBlackCounter(pos, captured);
        Hooks::RecordWhiteCapture(pos, captured, capturedSquare);
        const int promotions = PromotionCount(pos);
        // A pawn taken, marked or not, is a pawn taken: it never came from a promotion.
        const bool bPawnTaken = bQuick ? IsBlackPawnByte(captured) : PieceType(captured) == TYPE_PAWN;
        if (!bPawnTaken && (promotions == 1 || promotions == 2) && pos.m_pParent != nullptr &&
            Hooks::IsPromotedBlackPiece(*pos.m_pParent, t))
            RemoveBlackPromotion(pos);
    }

    placed.mover = mover;
    placed.captured = captured;
    placed.promotion = promotion;
    placed.capturedSquare = capturedSquare;
    placed.rookSquare = rookSquare;
    placed.bEnPassant = bEnPassant;
    return true;
}

template <class Hooks>
bool TNoMoveHooks::PlaceWhiteMove(TChessboard& pos, TMove& m, TWhitePlacement& placed)
{
    return PlayWhiteMoveOnBoard<Hooks>(pos, m, placed);
}

// The record after a move that stands, checked where the invariants are: the
// move's squares lie on the board, the move is the record's last move, the
// mover's square is emptied, the mover is a man of the moving colour, the
// target holds the mover (or its promotion) and each king square of the record
// holds that king. A move taken from another position's list, or played where
// a king can be taken, breaks them. mover is the man that stood on the
// from-square before the move, bWhite the colour that moved.
inline void CheckMadeMove(const TChessboard& pos, const TMove& m, BYTE mover, bool bWhite)
{
    TQ_CHECK(m.from < 64 && m.to < 64);
    TQ_CHECK(pos.m_LastMove.from == m.from && pos.m_LastMove.to == m.to);
    TQ_CHECK(pos.m_aBoard[m.from] == PIECE_EMPTY);
    [[maybe_unused]] const BYTE colour = bWhite ? COLOR_WHITE : COLOR_BLACK;
    [[maybe_unused]] const BYTE promotion = m.Promotion();
    TQ_CHECK((mover & colour) != 0);
    TQ_CHECK(pos.m_aBoard[m.to] == (promotion != 0 ? static_cast<BYTE>(colour | promotion) : mover));
    TQ_CHECK(pos.WhiteKingSquare() < 0 || pos.m_aBoard[pos.WhiteKingSquare()] == WHITE_KING);
    TQ_CHECK(pos.BlackKingSquare() < 0 || pos.m_aBoard[pos.BlackKingSquare()] == BLACK_KING);
}

// White's move: WHITE_MOVE_MADE or WHITE_MOVE_REFUSED.
template <class Hooks>
TMakeMoveResult PlayWhiteMove(TChessboard& pos, TMove& m)
{
    TWhitePlacement placed;
    if (!Hooks::template PlaceWhiteMove<Hooks>(pos, m, placed))
        return WHITE_MOVE_REFUSED;
    if (!Hooks::BeforeWhiteRecord(pos, m, placed))
        return WHITE_MOVE_REFUSED;

    pos.m_LastMove = m;
    if (pos.m_shPliesLeft != 0)
        pos.m_chBlackKingChecker =
            detail::CheckerAfterMove(pos, m, true, placed.bEnPassant ? placed.capturedSquare : -1, placed.rookSquare);
    --pos.m_shPliesLeft;

    if (!Hooks::AfterWhitePlies(pos, m, placed))
        return WHITE_MOVE_REFUSED;
    Hooks::FinishWhiteMove(pos, m, placed);
    pos.m_chWhiteKingChecker = NO_CHECKER;
    CheckMadeMove(pos, m, placed.mover, true);
    return WHITE_MOVE_MADE;
}

// Black's move: BLACK_MOVE_REFUSED, BLACK_MOVE_MADE or BLACK_MOVE_MATE_IMPOSSIBLE.
// With bLegalityKnown (believed only by hooks that trust it) the own-king
// safety tests are skipped. The hooks are called on `hooks`, so that hooks
// with state of their own (what the move leaves owed) keep it per move.
template <class Hooks>
TMakeMoveResult PlayBlackMove(TChessboard& pos, TMove& m, bool bLegalityKnown, Hooks& hooks)
{
    constexpr bool bFullBookkeeping = Hooks::kFullBookkeeping;
    if constexpr (!Hooks::kTrustsLegality)
        bLegalityKnown = false;
    const int f = m.from;
    const int t = m.to;
    if (f == t) {
        --pos.m_shPliesLeft;
        hooks.FinishBlackPass(pos);
        pos.m_LastMove = m;
        pos.m_chWhiteKingChecker = NO_CHECKER;
        return BLACK_MOVE_MADE;
    }

    const BYTE mover = pos.m_aBoard[f];
    BYTE captured = pos.m_aBoard[t];
    int capturedSquare = t;
    bool bEnPassant = false;
    if (IsBlackPawnByte(mover)) { // wide: a marked pawn still takes and takes en passant
        if (bFullBookkeeping && (mover & BLACK_PAWN_NO_PUSH) && SquareFile(f) == SquareFile(t))
            return BLACK_MOVE_REFUSED;
        if (bFullBookkeeping && hooks.ArePawnMovesBlocked(pos))
            return BLACK_MOVE_REFUSED;
        if (captured == PIECE_EMPTY && SquareFile(f) != SquareFile(t)) {
            bEnPassant = true;
            capturedSquare = MakeSquare(SquareFile(t), SquareRank(f));
            captured = pos.m_aBoard[capturedSquare];
            pos.m_aBoard[capturedSquare] = PIECE_EMPTY;
            if (pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK)
                ReplaceFirstUnblockEntry(pos, capturedSquare, NO_SQUARE);
        }
    }
    m.key = bEnPassant ? 1 : 0;

    const BYTE promotion = m.Promotion();
    if (promotion != 0) {
        pos.m_aBoard[t] = static_cast<BYTE>(COLOR_BLACK | promotion);
        pos.ApplyBlackPromotionToCounts(m);
        hooks.AfterBlackPromotion(pos);
        if constexpr (bFullBookkeeping)
            AddBlackPromotion(pos);
    } else {
        pos.m_aBoard[t] = mover;
    }
    pos.m_aBoard[f] = PIECE_EMPTY;

    int rookSquare = -1;
    if (mover == BLACK_KING && SquareFile(f) == 4 && std::abs(SquareFile(t) - 4) > 1) {
        const bool bKingSide = SquareFile(t) == 6;
        const int rookHome = MakeSquare(bKingSide ? 7 : 0, SquareRank(f));
        if (!IsCastlingRookUntouched(pos, rookHome, hooks.SearchRoot(pos)))
            return BLACK_MOVE_REFUSED;
        rookSquare = bKingSide ? t - 1 : t + 1;
        pos.m_aBoard[rookSquare] = BLACK_ROOK;
        pos.m_aBoard[rookHome] = PIECE_EMPTY;
        if (pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK)
            ReplaceFirstUnblockEntry(pos, rookHome, static_cast<BYTE>(rookSquare));
    }

    if (captured != PIECE_EMPTY) {
        detail::RemoveWhiteMan(pos, captured, t);
        hooks.RecordBlackCapture(pos, captured, capturedSquare);
        if (bFullBookkeeping && PieceType(captured) != TYPE_PAWN)
            hooks.AfterWhiteOfficerTaken(pos, m, captured);
    }

    if (mover == BLACK_KING) {
        pos.m_byBlackKingFile = static_cast<BYTE>(SquareFile(t));
        pos.m_byBlackKingRank = static_cast<BYTE>(SquareRank(t));
        SetBlackKingEdgeDistance(pos, KingEdgeDistance(SquareFile(t), SquareRank(t)));
        if (!bLegalityKnown && pos.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
            return BLACK_MOVE_REFUSED;
        if constexpr (bFullBookkeeping)
            hooks.AfterBlackKingMove(pos, m);
    } else if (!bLegalityKnown) {
        const int king = pos.BlackKingSquare();
        if (king >= 0) {
            if (pos.m_chBlackKingChecker != NO_CHECKER) {
                if (pos.IsSquareAttackedByWhite(SquareFile(king), SquareRank(king)))
                    return BLACK_MOVE_REFUSED;
            } else if (pos.m_nWhiteQueens + pos.m_nWhiteRooks + pos.m_nWhiteBishops != 0) {
                if (bEnPassant && IsLineOpenedToKing(pos, king, capturedSquare, false))
                    return BLACK_MOVE_REFUSED;
                if (IsLineOpenedToKing(pos, king, f, false))
                    return BLACK_MOVE_REFUSED;
            }
        }
    }

    if (bFullBookkeeping && hooks.BeforeBlackRecord(pos, m) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;

    pos.m_LastMove = m;
    pos.m_chWhiteKingChecker = detail::CheckerAfterMove(pos, m, false, bEnPassant ? capturedSquare : -1, rookSquare);
    --pos.m_shPliesLeft;
    if constexpr (bFullBookkeeping)
        hooks.AfterBlackPlies(pos, m);
    pos.m_chBlackKingChecker = NO_CHECKER;
    const TMakeMoveResult made = hooks.FinishBlackMove(pos, m, captured);
    if (made == BLACK_MOVE_MADE)
        CheckMadeMove(pos, m, mover, false);
    return made;
}

template <class Hooks>
TMakeMoveResult PlayBlackMove(TChessboard& pos, TMove& m, bool bLegalityKnown)
{
    Hooks hooks;
    return PlayBlackMove(pos, m, bLegalityKnown, hooks);
}

} // namespace makemove

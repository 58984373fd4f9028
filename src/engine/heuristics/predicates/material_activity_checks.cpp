// Material, activity and promotion tests: whether White has force enough for
// the aggressive heuristics, whether a black piece hangs, how active the men
// of each side are, and whether a pawn is about to promote. Members declared
// in board/chessboard.h; only RemoveWhiteQueen and UpdateWrongBishopMarker
// change the position.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/black_mobility.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "board/white_figure_locks.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"

namespace {

// Rays from the square: per square visited 1 when it holds no man of the
// scoring side, 1 more when it lies next to the black king; the first man
// met is visited and ends the ray.
template <int N>
WORD ScoreRays(const TChessboard& b, int file, int rank, BYTE colour, const int (&steps)[N][2])
{
    // Coordinates off the board score 0 before any step is taken, so the scoring functions built
    // on this accept an unchecked origin.
    if (!OnBoard(file, rank))
        return 0;
    int score = 0;
    // Each ray starts one step out, so the origin and the man on it do not count. For a white rook
    // on a1 with an own pawn on a4, an empty first rank and the black king far away, a2 and a3
    // give 2, a4 gives 0 and ends the ray, and b1 to h1 give 7: 9 in all.
    for (const auto& s : steps)
        for (int f = file + s[0], r = rank + s[1]; OnBoard(f, r); f += s[0], r += s[1]) {
            const int square = MakeSquare(f, r);
            const BYTE man = b.m_aBoard[square];
            score += (man & colour) == 0 ? 1 : 0;
            // This point does not depend on the one above: a square beside the black king earns it
            // even when the scoring side's own man stands there. The black king is the reference
            // for both colours, so Black's lines gain from squares around his own king.
            score += IsNextToBlackKing(b, square) ? 1 : 0;
            if (man != PIECE_EMPTY)
                break;
        }
    return static_cast<WORD>(score);
}

// A knight's jumps: 1 per target not held by its own side, 1 more per target
// next to the black king.
int ScoreKnightJumps(const TChessboard& b, int square, BYTE colour)
{
    int score = 0;
    // Jumps are independent of each other, so an off-board target is skipped and the rest still
    // count. From a1 only b3 and c2 are left.
    for (const auto& s : kKnightJumpSteps) {
        const int f = SquareFile(square) + s[0], r = SquareRank(square) + s[1];
        if (!OnBoard(f, r))
            continue;
        score += (b.m_aBoard[MakeSquare(f, r)] & colour) == 0 ? 1 : 0;
        score += IsNextToBlackKing(b, MakeSquare(f, r)) ? 1 : 0;
    }
    return score;
}

// Gives -1 when no white bishop is found. With several bishops the list gives its first entry and
// the scan gives the lowest square, so the result names a definite bishop only when there is just
// one.
int FirstWhiteBishopSquare(const TChessboard& b)
{
    // The stored list is believed only when it is flagged valid and the board confirms a bishop on
    // that square. The test against 64 has to come before the board lookup, because the entry is
    // used as an index.
    if (b.m_bPieceSquaresValid && b.m_nWhiteBishops > 0 && b.m_aWhiteBishopSquares[0] < 64 &&
        b.m_aBoard[b.m_aWhiteBishopSquares[0]] == WHITE_BISHOP)
        return b.m_aWhiteBishopSquares[0];
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == WHITE_BISHOP)
            return s;
    return -1;
}

} // namespace

// Kings count as non-pawns, and the first two counters cover both colours: the starting position
// gives 16, 16, 8 and 8. Black's share is the total minus White's. The four references must name
// different variables, since each is counted up separately.
void CountMenByKind(const TChessboard& board, BYTE& nonPawns, BYTE& pawns, BYTE& whiteNonPawns, BYTE& whitePawns)
{
    nonPawns = pawns = whiteNonPawns = whitePawns = 0;
    for (const BYTE man : board.m_aBoard) {
        if (man == PIECE_EMPTY)
            continue;
        const bool bPawn = PieceType(man) == TYPE_PAWN;
        ++(bPawn ? pawns : nonPawns);
        if (IsWhitePiece(man))
            ++(bPawn ? whitePawns : whiteNonPawns);
    }
}

// Works from the stored piece counters, which must agree with the board. The tests run from the
// thinnest white force upwards, and the later ones rely on the earlier ones having failed.
bool ClassifyWhiteMaterialForHeuristics(const TChessboard& board)
{
    const int officers = WhiteOfficers(board);
    const bool bNoPawns = board.m_nWhitePawns + board.m_nBlackPawns == 0;
    if (officers <= 1)
        return true;
    if (officers == 2 && (board.m_nWhiteBishops == 2 || bNoPawns))
        return true;
    if (board.m_nWhiteQueens + board.m_nWhiteRooks == 0 && BlackOfficers(board) >= 3 && CountBlackPiecesNearBlackKing(board) <= 3 &&
        CountWhitePawnsNearBlackKing(board) <= 2)
        return true;
    // One officer, or two without pawns, has already returned, so White has at least three minor
    // pieces here. The limit therefore separates exactly three (true) from four or more (false).
    // Black may still have queens or rooks.
    if (bNoPawns && board.m_nBlackBishops + board.m_nBlackKnights == 0 && board.m_nWhiteQueens + board.m_nWhiteRooks == 0)
        return board.m_nWhiteBishops + board.m_nWhiteKnights <= 3;
    return false;
}

bool IsWhiteMaterialSufficientForHeuristics(const TChessboard& board)
{
    const int heavyWhite = board.m_nWhiteQueens + board.m_nWhiteRooks;
    const int heavyBlack = board.m_nBlackRooks + board.m_nBlackQueens;
    // Decided before the activity scores, which would each cost a pass over the whole board.
    if (heavyWhite >= 3 && heavyBlack == 0)
        return true;
    const int w = ComputeWhiteActivityScore(board);
    const int b = ComputeBlackActivityScore(board);
    // Relaxes the required ratio from 5 to 4 when White has two heavy pieces, Black has none and
    // the black king's edge distance is 0. With w = 44 and b = 10, 44 reaches 40 but not 50, so
    // the answer hangs on those extra conditions.
    const bool bOverwhelming = w >= 4 * b && heavyWhite >= 2 && heavyBlack == 0 && BlackKingEdgeDistance(board) == 0;
    if (!bOverwhelming && w < 5 * b)
        return false;
    // These floors stop the ratio from deciding alone. When b is 0, a w of 0 or more passes the
    // ratio test, yet w = 20 or only two officers still gives false.
    return w > 20 && WhiteOfficers(board) > 2;
}

WORD ScoreWhiteRookLines(const TChessboard& board, int file, int rank) { return ScoreRays(board, file, rank, COLOR_WHITE, kStraightNeighbourSteps); }
WORD ScoreBlackRookLines(const TChessboard& board, int file, int rank) { return ScoreRays(board, file, rank, COLOR_BLACK, kStraightNeighbourSteps); }
WORD ScoreWhiteBishopDiagonals(const TChessboard& board, int file, int rank)
{
    return ScoreRays(board, file, rank, COLOR_WHITE, kDiagonalNeighbourSteps);
}
WORD ScoreBlackBishopDiagonals(const TChessboard& board, int file, int rank)
{
    return ScoreRays(board, file, rank, COLOR_BLACK, kDiagonalNeighbourSteps);
}

// Adds the line and jump scores of the officers to a closeness score for the king. Pawns earn
// nothing in the switch; they enter only through the count near the black king added at the end.
std::int16_t ComputeWhiteActivityScore(const TChessboard& board)
{
    const int blackKing = board.BlackKingSquare();
    int score = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsWhitePiece(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        switch (PieceType(man)) {
        // Closer kings score more: distance 2 gives 5 and distance 7 gives 0. Without a black king
        // on the board the term is 0.
        case TYPE_KING: score += blackKing >= 0 ? 7 - KingDistance(s, blackKing) : 0; break;
        case TYPE_BISHOP: score += ScoreWhiteBishopDiagonals(board, f, r); break;
        case TYPE_QUEEN: score += ScoreWhiteBishopDiagonals(board, f, r) + ScoreWhiteRookLines(board, f, r); break;
        case TYPE_ROOK: score += ScoreWhiteRookLines(board, f, r); break;
        case TYPE_KNIGHT: score += ScoreKnightJumps(board, s, COLOR_WHITE); break;
        default: break;
        }
    }
    return static_cast<std::int16_t>(score + CountWhitePawnsNearBlackKing(board));
}

std::int16_t ComputeBlackActivityScore(const TChessboard& board)
{
    int score = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsBlackPiece(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        switch (PieceType(man)) {
        case TYPE_KING:
            // A king on the back rank behind a white pawn counts as having no room.
            if (!(r == 7 && board.m_aBoard[s - 8] == WHITE_PAWN)) {
                // The flight squares are counted on a copy without the king. Left in place, he
                // would shield the squares behind him: with a white rook on e1 and the king on e5,
                // e6 would look free although the rook follows him there.
                const TChessboard lifted = CopyWithSquareEmptied(board, s);
                score += CountBlackKingFlightSquares(lifted);
            }
            break;
        case TYPE_BISHOP: score += ScoreBlackBishopDiagonals(board, f, r); break;
        case TYPE_QUEEN: score += ScoreBlackBishopDiagonals(board, f, r) + ScoreBlackRookLines(board, f, r); break;
        case TYPE_ROOK: score += ScoreBlackRookLines(board, f, r); break;
        case TYPE_KNIGHT: score += ScoreKnightJumps(board, s, COLOR_BLACK); break;
        default: break;
        }
    }
    return static_cast<std::int16_t>(score);
}

// Mode 1 compares the numbers of attackers and defenders, x-rays included; any other mode asks
// only whether White can take at all. The first piece that qualifies ends the search.
bool FindBlackPieceAttackedMoreThanDefended(const TChessboard& board, BYTE mode)
{
    const int whiteKing = board.WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        // The comparison relies on the order of the type codes: pawns and any type numbered below
        // them are passed over.
        if (!IsBlackPiece(man) || PieceType(man) <= TYPE_PAWN)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (mode == 1) {
            BYTE defenders[kMaxAttackListEntries];
            BYTE attackers[kMaxAttackListEntries];
            const int d = board.ListBlackAttackersMarkPinnedWithXRays(f, r, defenders);
            const int w = board.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
            // A lone defender is firm only if its entry is a plain square below 64 and the man
            // there is not the king. The range test also protects the board lookup that follows
            // it.
            const bool bFirmDefender = d == 1 && defenders[0] < 64 && board.m_aBoard[defenders[0]] != BLACK_KING;
            // With no defender one attacker is enough. With a lone defender that is not firm, two
            // are needed, since w = 1 does not exceed d = 1. A firm defender, or two defenders of
            // any sort, clears the piece.
            if (d <= 1 && !bFirmDefender && w != 0 && w > d)
                return true;
            continue;
        }
        // Beside the white king a plain attack test is not enough, because the king may not take a
        // defended piece. The piece counts when Black does not cover its square, or when a white
        // man other than the king attacks it.
        if (whiteKing >= 0 && KingDistance(s, whiteKing) == 1) {
            BYTE attacker = 0;
            if (!board.IsSquareAttackedByBlack(f, r) || board.FindWhiteAttackerExceptKingMarkPinned(f, r, &attacker))
                return true;
        } else if (board.IsSquareAttackedByWhite(f, r)) {
            return true;
        }
    }
    return false;
}

// Sets or clears the marker on every call, so a mark from an earlier position cannot linger. The
// officer count comes from the caller and is not compared with the counters here.
void UpdateWrongBishopMarker(TChessboard& board, int whiteOfficers)
{
    bool bWrong = false;
    if (whiteOfficers == 1 && board.m_nWhiteBishops == 1 && board.m_nWhitePawns >= 1 && AreWhitePawnsAllOnOneRookFile(board)) {
        int pawnFile = -1;
        for (int s = 0; s < 64 && pawnFile < 0; ++s)
            if (board.m_aBoard[s] == WHITE_PAWN)
                pawnFile = SquareFile(s);
        const int bishop = FirstWhiteBishopSquare(board);
        if (bishop >= 0 && pawnFile >= 0) {
            // Squares with an even sum of file and rank are dark, as a1 is (0 + 0). A pawn on file
            // 0 promotes on a8, sum 7 and light, so a dark bishop is wrong; on the other rook file
            // h8 sums to 14 and is dark, so a light one is. A bishop on c1 with an a-pawn sets the
            // marker.
            const bool bDark = (SquareFile(bishop) + SquareRank(bishop)) % 2 == 0;
            bWrong = pawnFile == 0 ? bDark : !bDark;
        }
    }
    if (bWrong)
        board.m_wPositionBits |= kMarkWrongBishop;
    else
        board.m_wPositionBits &= static_cast<WORD>(~kMarkWrongBishop);
}

// Returns the square the queen stood on, which the caller needs to put her back, or NO_SQUARE with
// the position unchanged. With several queens the one on the lowest square goes.
BYTE RemoveWhiteQueen(TChessboard& board, BYTE)
{
    if (board.m_nWhiteQueens == 0)
        return NO_SQUARE;
    int square = -1;
    // The stored square is used only for a single queen and only if the board confirms her there;
    // otherwise the scan below finds one.
    if (board.m_nWhiteQueens == 1 && board.m_byWhiteQueenSquare < 64 && board.m_aBoard[board.m_byWhiteQueenSquare] == WHITE_QUEEN)
        square = board.m_byWhiteQueenSquare;
    for (int s = 0; s < 64 && square < 0; ++s)
        if (board.m_aBoard[s] == WHITE_QUEEN)
            square = s;
    if (square < 0)
        return NO_SQUARE;
    board.m_aBoard[square] = PIECE_EMPTY;
    --board.m_nWhiteQueens;
    return static_cast<BYTE>(square);
}

BYTE CountAdvancedBlackPawns(const TChessboard& board, bool bIncludeThirdRank)
{
    BYTE count = 0;
    // Black pawns move towards rank 0, so squares 0 to 15 cover the two ranks nearest promotion
    // and 16 to 23 add the third.
    for (int s = 0; s < (bIncludeThirdRank ? 24 : 16); ++s)
        count += IsBlackPiece(board.m_aBoard[s]) && PieceType(board.m_aBoard[s]) == TYPE_PAWN ? 1 : 0;
    return count;
}

BYTE FindLastWhitePawnSquare(const TChessboard& board)
{
    // Counting down from 63 meets the most advanced pawn first, and the highest file within a
    // rank: with pawns on e5 (36) and b6 (41) the result is 41.
    for (int s = 63; s >= 0; --s)
        if (board.m_aBoard[s] == WHITE_PAWN)
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}

// Looks only at squares ahead of the pawn, on its own file and the two beside it. One white man
// there that can interfere makes the answer false.
bool CanNoWhitePieceStopBlackPawn(TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int whiteKing = board.WhiteKingSquare();
    // A pawn already on the last rank has no path left to guard, so only a white king next to that
    // square matters.
    if (rank == 0)
        return whiteKing < 0 || KingDistance(whiteKing, MakeSquare(file, 0)) > 1;
    for (int r = rank - 1; r >= 0; --r)
        for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); ++f) {
            const int s = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[s];
            if (!IsWhitePiece(man))
                continue;
            if (PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
                return false;
            if (f != file) {
                // A piece on a neighbouring file matters only if it attacks some square the pawn
                // still has to cross. One on the pawn's own file skips this test, as it stands in
                // the way itself.
                bool bGuardsPath = false;
                for (int pr = rank - 1; pr >= 0 && !bGuardsPath; --pr)
                    bGuardsPath = DoesPieceAttackSquare(board, MakeSquare(file, pr), s);
                if (!bGuardsPath)
                    continue;
            }
            bool bLocked = false;
            switch (PieceType(man)) {
            case TYPE_BISHOP: bLocked = IsWhiteBishopLockedIn(board, s); break;
            case TYPE_ROOK: bLocked = IsWhiteRookLockedIn(board, s); break;
            case TYPE_KNIGHT: bLocked = IsWhiteKnightLockedIn(board, s); break;
            case TYPE_QUEEN: bLocked = IsSquareEnclosedForWhite(board, s); break;
            default: break;
            }
            // A piece that is locked in is disregarded and the search goes on; a single free one
            // settles the matter.
            if (!bLocked)
                return false;
        }
    return true;
}

bool HasWhitePawnPromotingInTime(TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return false;
    // A pawn on rank index 4 needs 3 moves. With 4 plies left 4 / 2 + 1 = 3 is enough; with 3
    // plies left the integer division gives 2 and it is not.
    for (int s = 8; s < 56; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN && IsPassedWhitePawnOutsideKingSquare(board, SquareFile(s), SquareRank(s)) &&
            board.m_shPliesLeft / 2 + 1 >= 7 - SquareRank(s))
            return true;
    return false;
}

bool HasWhitePawnPromotionThreat(const TChessboard& board, int square)
{
    if (square < 0 || square > 63 || BlackOfficers(board) > 1 || WhiteOfficers(board) == 0 || board.m_nWhitePawns == 0)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    // The given square must be attacked by White and not by Black before any pawn is looked at.
    if (!board.IsSquareAttackedByWhite(f, r) || board.IsSquareAttackedByBlack(f, r))
        return false;
    for (int s = 8; s < 56; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN && IsWhitePawnPromotionThreat(board, s))
            return true;
    return false;
}

BYTE CountWhitePiecesLockedByBlockedPawns(TChessboard& board)
{
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        switch (board.m_aBoard[s]) {
        case WHITE_BISHOP: count += IsWhiteBishopLockedByBlockedPawns(board, s) ? 1 : 0; break;
        case WHITE_ROOK: count += IsWhiteRookLockedByBlockedPawns(board, s) ? 1 : 0; break;
        case WHITE_KNIGHT: {
            // Starts as locked and is disproved by the first jump that does not land on a stuck
            // pawn. Every square has at least two jumps on the board, so a knight never counts as
            // locked for want of targets.
            bool bLocked = true;
            for (const auto& j : kKnightJumpSteps) {
                const int f = SquareFile(s) + j[0], r = SquareRank(s) + j[1];
                if (!OnBoard(f, r))
                    continue;
                const int p = MakeSquare(f, r);
                // A white pawn stuck in front of a black man with nothing to take.
                const bool bStuckPawn = board.m_aBoard[p] == WHITE_PAWN && r < 7 && IsBlackPiece(board.m_aBoard[p + 8]) &&
                                        !(f > 0 && IsBlackPiece(board.m_aBoard[p + 7])) && !(f < 7 && IsBlackPiece(board.m_aBoard[p + 9]));
                if (!bStuckPawn) {
                    bLocked = false;
                    break;
                }
            }
            count += bLocked ? 1 : 0;
            break;
        }
        default: break;
        }
    }
    return count;
}

// Tries the eight directions and stops at the first acceptable square. A square that does not hold
// a white queen gives false.
bool CanWhiteQueenEscape(const TChessboard& board, int queenSquare)
{
    if (queenSquare < 0 || queenSquare > 63 || board.m_aBoard[queenSquare] != WHITE_QUEEN)
        return false;
    const int qf = SquareFile(queenSquare), qr = SquareRank(queenSquare);
    // The squares are asked on a copy without the queen; the pin rule reads her on her square.
    const TChessboard lifted = CopyWithSquareEmptied(board, queenSquare);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !OnBoard(qf + df, qr + dr))
                continue;
            // One step answers for the whole direction: squares further along lie on the same line
            // from the queen, so a pin allows or forbids them alike.
            if (IsWhiteMoveBlockedByPin(board, queenSquare, MakeSquare(qf + df, qr + dr)))
                continue;
            for (int f = qf + df, r = qr + dr; OnBoard(f, r); f += df, r += dr) {
                const BYTE man = lifted.m_aBoard[MakeSquare(f, r)];
                if (man == BLACK_QUEEN)
                    return true;
                if (IsWhitePiece(man))
                    break;
                BYTE attacker = 0;
                // An attacked empty square does not end the ray, because the queen may pass over
                // it to a better one beyond.
                if (!lifted.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker)) {
                    if (!IsNextToBlackKing(lifted, MakeSquare(f, r)))
                        return true;
                    // Next to the black king the queen needs more than one white man guarding the square.
                    BYTE guards[kMaxAttackListEntries];
                    if (lifted.ListWhiteAttackersMarkPinned(f, r, guards) > 1)
                        return true;
                }
                // A black man can be taken but not jumped, so his square is the last one tried in
                // this direction.
                if (man != PIECE_EMPTY)
                    break;
            }
        }
    return false;
}

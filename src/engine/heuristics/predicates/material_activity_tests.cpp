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
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"

namespace {


// Counts queens, rooks, bishops and knights from the stored counters; kings and pawns are left
// out. The counters must match the board for the material tests to hold.
int WhiteOfficers(const TChessboard& b) { return b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights; }
int BlackOfficers(const TChessboard& b) { return b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights; }

// The king's own square has distance 0 and does not count. With no black king on the board the
// answer is false for every square.
bool IsNextToBlackKing(const TChessboard& b, int square)
{
    const int king = b.BlackKingSquare();
    return king >= 0 && KingDistance(king, square) == 1;
}

// Rays from the square: per square visited 1 when it holds no man of the
// scoring side, 1 more when it lies next to the black king; the first man
// met is visited and ends the ray.
template <int N>
WORD ScoreRays(const TChessboard& b, int file, int rank, BYTE colour, const int (&steps)[N][2])
{
    // Guards the board lookups in the loop below and makes an off-board origin worth 0.
    if (!OnBoard(file, rank))
        return 0;
    int score = 0;
    // The loop condition ends a ray at the edge and the break ends it at the first man, after he
    // has been scored. A white bishop on c1 with own pawns on b2 and d2 scores 0 unless one of
    // those squares is next to the black king.
    for (const auto& s : steps)
        for (int f = file + s[0], r = rank + s[1]; OnBoard(f, r); f += s[0], r += s[1]) {
            const int square = MakeSquare(f, r);
            const BYTE man = b.m_aBoard[square];
            score += (man & colour) == 0 ? 1 : 0;
            score += IsNextToBlackKing(b, square) ? 1 : 0;
            if (man != PIECE_EMPTY)
                break;
        }
    // The cast loses nothing: straight lines reach at most 14 squares and diagonals at most 13,
    // each worth no more than 2.
    return static_cast<WORD>(score);
}

// A knight's jumps: 1 per target not held by its own side, 1 more per target
// next to the black king.
int ScoreKnightJumps(const TChessboard& b, int square, BYTE colour)
{
    int score = 0;
    for (const auto& s : kKnightJumpSteps) {
        const int f = SquareFile(square) + s[0], r = SquareRank(square) + s[1];
        if (!OnBoard(f, r))
            continue;
        // Empty and enemy-held targets both pass the colour test, so the score measures where the
        // knight may go, not what it can win. Whether a target is attacked plays no part.
        score += (b.m_aBoard[MakeSquare(f, r)] & colour) == 0 ? 1 : 0;
        score += IsNextToBlackKing(b, MakeSquare(f, r)) ? 1 : 0;
    }
    return score;
}

int FirstWhiteBishopSquare(const TChessboard& b)
{
    // Every condition guards the next: validity and count come before the list entry is read, and
    // the entry is checked against 64 before it indexes the board. If any fails, the scan below
    // answers from the board itself.
    if (b.m_bPieceSquaresValid && b.m_nWhiteBishops > 0 && b.m_aWhiteBishopSquares[0] < 64 &&
        b.m_aBoard[b.m_aWhiteBishopSquares[0]] == WHITE_BISHOP)
        return b.m_aWhiteBishopSquares[0];
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == WHITE_BISHOP)
            return s;
    return -1;
}

// Depends on officer types being numbered above TYPE_PAWN.
bool IsWhiteOfficer(BYTE man) { return IsWhitePiece(man) && PieceType(man) > TYPE_PAWN; }

} // namespace

void TChessboard::CountMenByKind(BYTE& nonPawns, BYTE& pawns, BYTE& whiteNonPawns, BYTE& whitePawns) const
{
    // Zeroed here because the loop only adds; the caller's old values do not matter.
    nonPawns = pawns = whiteNonPawns = whitePawns = 0;
    for (const BYTE man : m_aBoard) {
        if (man == PIECE_EMPTY)
            continue;
        const bool bPawn = PieceType(man) == TYPE_PAWN;
        // The conditional picks one of two references, so the increment lands directly in the
        // caller's counter.
        ++(bPawn ? pawns : nonPawns);
        if (IsWhitePiece(man))
            ++(bPawn ? whitePawns : whiteNonPawns);
    }
}

// Several independent cases give true, from a single officer up to three minor pieces; whatever
// matches none of them gives false.
bool TChessboard::ClassifyWhiteMaterialForHeuristics() const
{
    const int officers = WhiteOfficers(*this);
    const bool bNoPawns = m_nWhitePawns + m_nBlackPawns == 0;
    if (officers <= 1)
        return true;
    if (officers == 2 && (m_nWhiteBishops == 2 || bNoPawns))
        return true;
    // White has no queen or rook while Black has three officers or more. True only if both counts
    // around the black king stay low, at most 3 black pieces and at most 2 white pawns.
    if (m_nWhiteQueens + m_nWhiteRooks == 0 && BlackOfficers(*this) >= 3 && CountBlackPiecesNearBlackKing() <= 3 &&
        CountWhitePawnsNearBlackKing() <= 2)
        return true;
    // Two officers without pawns were answered above, so at least three minor pieces remain at
    // this point: three give true, four give false.
    if (bNoPawns && m_nBlackBishops + m_nBlackKnights == 0 && m_nWhiteQueens + m_nWhiteRooks == 0)
        return m_nWhiteBishops + m_nWhiteKnights <= 3;
    return false;
}

// Combines a material shortcut with a comparison of both activity scores. The scores are computed
// only when the shortcut fails, since each scans all 64 squares.
bool TChessboard::IsWhiteMaterialSufficientForHeuristics() const
{
    const int heavyWhite = m_nWhiteQueens + m_nWhiteRooks;
    const int heavyBlack = m_nBlackRooks + m_nBlackQueens;
    if (heavyWhite >= 3 && heavyBlack == 0)
        return true;
    const int w = ComputeWhiteActivityScore();
    const int b = ComputeBlackActivityScore();
    // Four times Black's activity is enough only with all three side conditions met; otherwise
    // line activity must reach five times. For b = 6 that means 24 instead of 30.
    const bool bOverwhelming = w >= 4 * b && heavyWhite >= 2 && heavyBlack == 0 && BlackKingEdgeDistance(*this) == 0;
    if (!bOverwhelming && w < 5 * b)
        return false;
    // Passing the ratio is not the end: White also needs a score of at least 21 and at least three
    // officers. This matters most when Black's score is near 0 and the ratio says little.
    return w > 20 && WhiteOfficers(*this) > 2;
}

WORD TChessboard::ScoreWhiteRookLines(int file, int rank) const { return ScoreRays(*this, file, rank, COLOR_WHITE, kStraightNeighbourSteps); }
WORD TChessboard::ScoreBlackRookLines(int file, int rank) const { return ScoreRays(*this, file, rank, COLOR_BLACK, kStraightNeighbourSteps); }
WORD TChessboard::ScoreWhiteBishopDiagonals(int file, int rank) const
{
    return ScoreRays(*this, file, rank, COLOR_WHITE, kDiagonalNeighbourSteps);
}
WORD TChessboard::ScoreBlackBishopDiagonals(int file, int rank) const
{
    return ScoreRays(*this, file, rank, COLOR_BLACK, kDiagonalNeighbourSteps);
}

// Each officer is scored by its own movement, the queen as bishop plus rook. White pawns count
// only when they are near the black king, through the term added in the return.
std::int16_t TChessboard::ComputeWhiteActivityScore() const
{
    const int blackKing = BlackKingSquare();
    int score = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = m_aBoard[s];
        if (!IsWhitePiece(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        switch (PieceType(man)) {
        // Kings at distance 3 give 4 points, at distance 7 none. The test for a missing king keeps
        // an invalid square out of the distance call.
        case TYPE_KING: score += blackKing >= 0 ? 7 - KingDistance(s, blackKing) : 0; break;
        case TYPE_BISHOP: score += ScoreWhiteBishopDiagonals(f, r); break;
        case TYPE_QUEEN: score += ScoreWhiteBishopDiagonals(f, r) + ScoreWhiteRookLines(f, r); break;
        case TYPE_ROOK: score += ScoreWhiteRookLines(f, r); break;
        case TYPE_KNIGHT: score += ScoreKnightJumps(*this, s, COLOR_WHITE); break;
        default: break;
        }
    }
    return static_cast<std::int16_t>(score + CountWhitePawnsNearBlackKing());
}

// Black's counterpart has no pawn term and rates the king by his flight squares instead of by the
// distance between the kings.
std::int16_t TChessboard::ComputeBlackActivityScore() const
{
    int score = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = m_aBoard[s];
        if (!IsBlackPiece(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        switch (PieceType(man)) {
        case TYPE_KING:
            // A king on the back rank behind a white pawn counts as having no room.
            if (!(r == 7 && m_aBoard[s - 8] == WHITE_PAWN)) {
                // The king is taken off this very board while the squares are counted, so that he
                // does not block lines running through him. The lift lives only inside this block,
                // which keeps the rest of the scan on the full position.
                const TSquareLift lift(*this, s);
                score += CountBlackKingFlightSquares();
            }
            break;
        case TYPE_BISHOP: score += ScoreBlackBishopDiagonals(f, r); break;
        case TYPE_QUEEN: score += ScoreBlackBishopDiagonals(f, r) + ScoreBlackRookLines(f, r); break;
        case TYPE_ROOK: score += ScoreBlackRookLines(f, r); break;
        case TYPE_KNIGHT: score += ScoreKnightJumps(*this, s, COLOR_BLACK); break;
        default: break;
        }
    }
    return static_cast<std::int16_t>(score);
}

// Pawns are left out. Mode 1 weighs attackers against defenders; the other modes look for a piece
// White can simply capture.
bool TChessboard::FindBlackPieceAttackedMoreThanDefended(BYTE mode) const
{
    const int whiteKing = WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) <= TYPE_PAWN)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (mode == 1) {
            BYTE defenders[kMaxAttackListEntries];
            BYTE attackers[kMaxAttackListEntries];
            const int d = ListBlackAttackersMarkPinnedWithXRays(f, r, defenders);
            const int w = ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
            // The king, or an entry of 64 and above, does not count as a firm defender. The order
            // matters: d == 1 guarantees that entry 0 was filled, and the range test makes it
            // usable as an index.
            const bool bFirmDefender = d == 1 && defenders[0] < 64 && m_aBoard[defenders[0]] != BLACK_KING;
            // Traced through: d = 0 and w = 1 is a hit; d = 1 by the king alone needs w = 2; d = 1
            // by a firm knight, or d = 2, is no hit however many attackers there are.
            if (d <= 1 && !bFirmDefender && w != 0 && w > d)
                return true;
            continue;
        }
        if (whiteKing >= 0 && KingDistance(s, whiteKing) == 1) {
            BYTE attacker = 0;
            // The white king can take only what Black does not cover. If the square is covered,
            // another white attacker has to be found.
            if (!IsSquareAttackedByBlack(f, r) || FindWhiteAttackerExceptKingMarkPinned(f, r, &attacker))
                return true;
        } else if (IsSquareAttackedByWhite(f, r)) {
            return true;
        }
    }
    return false;
}

void TChessboard::UpdateWrongBishopMarker(int whiteOfficers)
{
    bool bWrong = false;
    // Any officer beyond the one bishop, or a pawn off the single rook file, leaves bWrong false,
    // and the marker is then cleared below.
    if (whiteOfficers == 1 && m_nWhiteBishops == 1 && m_nWhitePawns >= 1 && AreWhitePawnsAllOnOneRookFile()) {
        int pawnFile = -1;
        for (int s = 0; s < 64 && pawnFile < 0; ++s)
            if (m_aBoard[s] == WHITE_PAWN)
                pawnFile = SquareFile(s);
        const int bishop = FirstWhiteBishopSquare(*this);
        if (bishop >= 0 && pawnFile >= 0) {
            const bool bDark = (SquareFile(bishop) + SquareRank(bishop)) % 2 == 0;
            // The promotion corner a8 is light and h8 is dark. With h-pawns a bishop on f1 (5 + 0,
            // odd, light) therefore sets the marker, while one on c1 (2 + 0, even, dark) does not.
            bWrong = pawnFile == 0 ? bDark : !bDark;
        }
    }
    if (bWrong)
        m_wPositionBits |= kMarkWrongBishop;
    else
        m_wPositionBits &= static_cast<WORD>(~kMarkWrongBishop);
}

// Changes just the square and the queen counter; the stored queen square keeps its old value. The
// returned square is what a caller needs to undo the removal.
BYTE TChessboard::RemoveWhiteQueen(BYTE)
{
    if (m_nWhiteQueens == 0)
        return NO_SQUARE;
    int square = -1;
    if (m_nWhiteQueens == 1 && m_byWhiteQueenSquare < 64 && m_aBoard[m_byWhiteQueenSquare] == WHITE_QUEEN)
        square = m_byWhiteQueenSquare;
    for (int s = 0; s < 64 && square < 0; ++s)
        if (m_aBoard[s] == WHITE_QUEEN)
            square = s;
    // Reached when the counter reports a queen the board does not hold; nothing has been changed
    // yet at this point.
    if (square < 0)
        return NO_SQUARE;
    m_aBoard[square] = PIECE_EMPTY;
    --m_nWhiteQueens;
    return static_cast<BYTE>(square);
}

BYTE TChessboard::CountAdvancedBlackPawns(bool bIncludeThirdRank) const
{
    BYTE count = 0;
    // Ranks are counted from White's side, eight squares each, so the limit of 16 or 24 takes in
    // two or three ranks from Black's promotion rank upwards.
    for (int s = 0; s < (bIncludeThirdRank ? 24 : 16); ++s)
        count += IsBlackPiece(m_aBoard[s]) && PieceType(m_aBoard[s]) == TYPE_PAWN ? 1 : 0;
    return count;
}

BYTE TChessboard::FindLastWhitePawnSquare() const
{
    // The downward scan returns the pawn on the highest rank; of two on the same rank, the one on
    // the higher file.
    for (int s = 63; s >= 0; --s)
        if (m_aBoard[s] == WHITE_PAWN)
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}

// Looks at black pawns one step from promotion and returns the best gain among them, 0 when no
// promotion is accepted. A capture is worth 8 plus the value of the man taken, a plain push a flat
// 8.
BYTE TChessboard::GetBestBlackPromotionGain()
{
    int best = 0;
    for (int s = 8; s < 16; ++s) {
        if (!IsBlackPiece(m_aBoard[s]) || PieceType(m_aBoard[s]) != TYPE_PAWN)
            continue;
        const int f = SquareFile(s);
        int pawnBest = 0;
        for (const int df : {-1, 1}) {
            const int tf = f + df;
            if (tf < 0 || tf > 7)
                continue;
            const BYTE target = m_aBoard[MakeSquare(tf, 0)];
            // The white king is never taken: a position where it could be is no position.
            if (!IsWhitePiece(target) || PieceType(target) == TYPE_KING)
                continue;
            // The record is zeroed for each try, so an accepted earlier promotion cannot be
            // mistaken for this one. Only a first byte of 1 counts as accepted.
            BYTE record[2] = {0, 0};
            EvaluateBlackPromotionSafety(record, f, 1, tf, 0);
            if (record[0] == 1)
                pawnBest = std::max(pawnBest, 8 + PieceValue(target));
        }
        // The push is tried only if no capture succeeded, since a capture already yields 8 or
        // more. On rank 0 the square number equals the file, so m_aBoard[f] is the square ahead.
        // The pawn's own byte can carry a bit that forbids the push.
        if (pawnBest < 8 && m_aBoard[f] == PIECE_EMPTY && (m_aBoard[s] & BLACK_PAWN_NO_PUSH) == 0) {
            BYTE record[2] = {0, 0};
            EvaluateBlackPromotionSafety(record, f, 1, f, 0);
            if (record[0] == 1)
                pawnBest = 8;
        }
        best = std::max(best, pawnBest);
    }
    return static_cast<BYTE>(best);
}

// Searches the pawn's file and its neighbours from the rank ahead of it down to rank 0. A pawn on
// e4 is checked against d3 to f1, nine squares.
bool TChessboard::CanNoWhitePieceStopBlackPawn(int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int whiteKing = WhiteKingSquare();
    if (rank == 0)
        return whiteKing < 0 || KingDistance(whiteKing, MakeSquare(file, 0)) > 1;
    for (int r = rank - 1; r >= 0; --r)
        for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); ++f) {
            const int s = MakeSquare(f, r);
            const BYTE man = m_aBoard[s];
            if (!IsWhitePiece(man))
                continue;
            // A white king or pawn in this zone settles the question at once, without asking what
            // it attacks.
            if (PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
                return false;
            if (f != file) {
                bool bGuardsPath = false;
                // Tests every square the pawn has yet to cross, the promotion square included, and
                // stops at the first one the piece attacks.
                for (int pr = rank - 1; pr >= 0 && !bGuardsPath; --pr)
                    bGuardsPath = DoesPieceAttackSquare(MakeSquare(file, pr), s);
                if (!bGuardsPath)
                    continue;
            }
            bool bLocked = false;
            switch (PieceType(man)) {
            case TYPE_BISHOP: bLocked = IsWhiteBishopLockedIn(s); break;
            case TYPE_ROOK: bLocked = IsWhiteRookLockedIn(s); break;
            case TYPE_KNIGHT: bLocked = IsWhiteKnightLockedIn(s); break;
            case TYPE_QUEEN: bLocked = IsSquareEnclosedForWhite(s); break;
            default: break;
            }
            // Only a locked piece lets the search continue; one that can move is taken as able to
            // stop the pawn.
            if (!bLocked)
                return false;
        }
    return true;
}

// Needs a passed pawn outside the king's square and enough plies left to bring it home.
bool TChessboard::HasWhitePawnPromotingInTime()
{
    if (m_nWhitePawns == 0)
        return false;
    for (int s = 8; s < 56; ++s)
        if (m_aBoard[s] == WHITE_PAWN && IsPassedWhitePawnOutsideKingSquare(SquareFile(s), SquareRank(s)) &&
            m_shPliesLeft / 2 + 1 >= 7 - SquareRank(s))
            return true;
    return false;
}

// The cheap conditions come first: at most one black officer, at least one white officer and a
// white pawn on the board. Then the square must be White's alone before the pawns are scanned.
bool TChessboard::HasWhitePawnPromotionThreat(int square) const
{
    if (square < 0 || square > 63 || BlackOfficers(*this) > 1 || WhiteOfficers(*this) == 0 || m_nWhitePawns == 0)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    if (!IsSquareAttackedByWhite(f, r) || IsSquareAttackedByBlack(f, r))
        return false;
    for (int s = 8; s < 56; ++s)
        if (m_aBoard[s] == WHITE_PAWN && IsWhitePawnPromotionThreat(s))
            return true;
    return false;
}

BYTE TChessboard::CountWhitePiecesLockedByBlockedPawns()
{
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        switch (m_aBoard[s]) {
        case WHITE_BISHOP: count += IsWhiteBishopLockedByBlockedPawns(s) ? 1 : 0; break;
        case WHITE_ROOK: count += IsWhiteRookLockedByBlockedPawns(s) ? 1 : 0; break;
        case WHITE_KNIGHT: {
            // One jump to anything but a stuck pawn frees the knight, be it an empty square, a
            // black man or another white piece.
            bool bLocked = true;
            for (const auto& j : kKnightJumpSteps) {
                const int f = SquareFile(s) + j[0], r = SquareRank(s) + j[1];
                if (!OnBoard(f, r))
                    continue;
                const int p = MakeSquare(f, r);
                // A white pawn stuck in front of a black man with nothing to take.
                const bool bStuckPawn = m_aBoard[p] == WHITE_PAWN && r < 7 && IsBlackPiece(m_aBoard[p + 8]) &&
                                        !(f > 0 && IsBlackPiece(m_aBoard[p + 7])) && !(f < 7 && IsBlackPiece(m_aBoard[p + 9]));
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

// Finds a black pawn one step from promotion that is stopped by a white officer and guarded by
// another black pawn. Example: pawn on e2, white knight on e1, guard on d3.
bool TChessboard::IsProtectedBlackPawnBlockedOnSecondRank() const
{
    if (m_nBlackPawns == 0)
        return false;
    for (int s = 8; s < 16; ++s) {
        if (!IsBlackPiece(m_aBoard[s]) || PieceType(m_aBoard[s]) != TYPE_PAWN || !IsWhiteOfficer(m_aBoard[s - 8]))
            continue;
        const int f = SquareFile(s);
        for (const int df : {-1, 1}) {
            const int pf = f + df;
            if (pf < 0 || pf > 7)
                continue;
            const BYTE guard = m_aBoard[MakeSquare(pf, 2)];
            // The guard counts only if it could really recapture, so its move onto the blocked
            // pawn's square must not be ruled out by a pin.
            if (IsBlackPiece(guard) && PieceType(guard) == TYPE_PAWN && IsBlackMoveFreeOfPin(*this, pf, 2, f, 1))
                return true;
        }
    }
    return false;
}

bool TChessboard::CanWhiteQueenEscape(int queenSquare) const
{
    if (queenSquare < 0 || queenSquare > 63 || m_aBoard[queenSquare] != WHITE_QUEEN)
        return false;
    const int qf = SquareFile(queenSquare), qr = SquareRank(queenSquare);
    // The queen is off the board for the whole search, so squares behind her along an attacker's
    // line are not wrongly taken as shielded.
    const TSquareLift lift(*this, queenSquare);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !OnBoard(qf + df, qr + dr))
                continue;
            {
                // The pin rule reads the queen on its square.
                TChessboard& self = const_cast<TChessboard&>(*this);
                // She is put back only for the pin question and must be lifted again before the
                // walk starts, on the blocked path too; that is why the square is emptied before
                // the result is tested.
                self.m_aBoard[queenSquare] = WHITE_QUEEN;
                const bool bBlocked = IsWhiteMoveBlockedByPin(*this, queenSquare, MakeSquare(qf + df, qr + dr));
                self.m_aBoard[queenSquare] = PIECE_EMPTY;
                if (bBlocked)
                    continue;
            }
            for (int f = qf + df, r = qr + dr; OnBoard(f, r); f += df, r += dr) {
                const BYTE man = m_aBoard[MakeSquare(f, r)];
                // Taking the black queen counts as an escape even if the square is guarded, so
                // this test precedes the search for attackers.
                if (man == BLACK_QUEEN)
                    return true;
                if (IsWhitePiece(man))
                    break;
                BYTE attacker = 0;
                // This search leaves out the black king, which is why squares next to him need the
                // extra test below. An attacked square is passed over, and the ray goes on if it
                // is empty.
                if (!FindUnpinnedBlackAttackerExceptKing(f, r, &attacker)) {
                    if (!IsNextToBlackKing(*this, MakeSquare(f, r)))
                        return true;
                    // Next to the black king the queen needs a guard of her own.
                    BYTE guards[kMaxAttackListEntries];
                    // With the queen lifted she is not in this list herself, so one entry already
                    // means another white man covers the square and the king cannot take her.
                    if (ListUnpinnedWhiteAttackers(f, r, guards) >= 1)
                        return true;
                }
                if (man != PIECE_EMPTY)
                    break;
            }
        }
    return false;
}

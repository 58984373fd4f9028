// The first rule set of the FindForcedMate choice: position types in which
// FindForcedMate passes are known to pay off, or to need a particular
// strength (declared in engine/heuristics/predicates/ffm_pattern_rules.h). The raw code it returns
// is turned into a setting code by ChooseFindForcedMateSettings.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/ffm_rule_helpers.h"
#include "board/black_king_box.h"
#include "board/locked_positions.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/heuristics/predicates/ffm_pattern_rules.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// The black pawns in the king's square box of `radius`, clipped at the board edge. The caller must
// know that there is a black king, since its square is used unchecked. The larger box includes the
// smaller one, so a pawn beside the king counts for both radii in IsPawnStorm.
BYTE CountBlackPawnsInBox(const TChessboard& b, int radius)
{
    const int bk = b.BlackKingSquare();
    BYTE count = 0;
    for (int r = SquareRank(bk) - radius; r <= SquareRank(bk) + radius; ++r)
        for (int f = SquareFile(bk) - radius; f <= SquareFile(bk) + radius; ++f)
            if (OnBoard(f, r) && IsBlackPawnByte(b.m_aBoard[MakeSquare(f, r)]))
                ++count;
    return count;
}

// Pinned men and the king do not count as defenders here. The list of attackers is only a buffer
// the call needs; just the result matters.
bool IsDefendedByFreeBlackMan(const TChessboard& b, int square)
{
    BYTE found[kMaxAttackListEntries];
    return b.FindUnpinnedBlackAttackerExceptKing(SquareFile(square), SquareRank(square), found);
}

// Black's counter-checks against a weaker White.
bool HasCounterChecks(TChessboard& b, int w, int black)
{
    // Needs two heavy pieces in any mix, and then either a check already given or at least four
    // uncapturable checks. The checks are counted last, once the cheap tests have passed.
    return w < black && b.m_nBlackQueens + b.m_nBlackRooks >= 2 &&
           (b.m_chWhiteKingChecker != NO_CHECKER || CountBlackUncapturableChecks(b) > 3);
}

// A single useful heavy piece far from a free black king with few white men around it.
bool IsLoneHeavyPieceWithHelpers(TChessboard& b)
{
    const TSquareList24 rooks = ffmrules::WhiteRookSquares(b);
    int lockedRooks = 0;
    for (const BYTE rook : rooks)
        lockedRooks += IsWhiteRookLockedIn(b, rook) ? 1 : 0;
    const int pieces = WhiteOfficers(b);
    // Locked-in rooks do not count as heavy pieces: a queen and two locked rooks give 1 + 2 - 2 =
    // 1 and pass. Officers and pawns together must be at least three.
    if (b.m_nWhiteQueens + b.m_nWhiteRooks - lockedRooks != 1 || CountWhitePiecesNearBlackKingWide(b) >= 3 ||
        pieces + b.m_nWhitePawns + 1 <= 3)
        return false;
    // This second count covers all officer types, rooks included, so that the useful heavy piece
    // has at least one more free officer beside it.
    int locked = 0;
    for (int square = 0; square < 64; ++square) {
        switch (b.m_aBoard[square]) {
        case WHITE_BISHOP: locked += IsWhiteBishopLockedIn(b, square) ? 1 : 0; break;
        case WHITE_ROOK: locked += IsWhiteRookLockedIn(b, square) ? 1 : 0; break;
        case WHITE_KNIGHT: locked += IsWhiteKnightLockedIn(b, square) ? 1 : 0; break;
        case WHITE_QUEEN: locked += IsSquareEnclosedForWhite(b, square) ? 1 : 0; break;
        default: break;
        }
    }
    return pieces - locked > 1;
}

// A black king behind a shield of defended pawns; 0 when it does not apply.
WORD JudgePawnShield(TChessboard& b, int w, int black)
{
    // Black must be ahead by more than a third, in whole numbers: with w = 20 the limit is 20 + 6
    // = 26, so 27 is the first value that goes on.
    if (black <= w + w / 3)
        return 0;
    const int bk = b.BlackKingSquare();
    const int kf = SquareFile(bk), kr = SquareRank(bk);
    int shield = 0;
    // The shield zone is not centred on the king: one rank below to two above, and two files to
    // each side. A pawn counts only if a free man other than the king defends it.
    for (int r = kr - 1; r <= kr + 2; ++r)
        for (int f = kf - 2; f <= kf + 2; ++f)
            if (OnBoard(f, r) && IsBlackPawnByte(b.m_aBoard[MakeSquare(f, r)]) && IsDefendedByFreeBlackMan(b, MakeSquare(f, r)))
                ++shield;
    bool bDefendedPiece = false;
    // The flag is overwritten at each neighbour, not accumulated, so the result depends on the
    // walk ending at the first defended piece.
    AnyNeighbour(kf, kr, [&](int f, int r) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        bDefendedPiece = IsBlackPiece(man) && PieceType(man) != TYPE_PAWN && PieceType(man) != TYPE_KING &&
                         IsDefendedByFreeBlackMan(b, MakeSquare(f, r));
        return bDefendedPiece;
    });
    if (shield < 3 || !bDefendedPiece || WhiteOfficers(b) < 2)
        return 0;
    // Raw code 1 when the capture analysis of the queen's square gives a result, otherwise 2. The
    // caller's translation makes these 3 and 4.
    if (b.m_bPieceSquaresValid && b.m_nWhiteQueens > 0)
        return AnalyseCaptureOnSquare(b, b.m_byWhiteQueenSquare) ? 1 : 2;
    // Reached with no valid square list or with no queen. The scan tests every white queen, and
    // finding none ends in 2.
    for (int square = 0; square < 64; ++square)
        if (b.m_aBoard[square] == WHITE_QUEEN && AnalyseCaptureOnSquare(b, square))
            return 1;
    return 2;
}

// A pawn storm against a crowded black king.
bool IsPawnStorm(TChessboard& b)
{
    // Asked on a copy: the pressure score lifts men, and putting them back may swap
    // the entries of the white piece-square lists.
    TChessboard scored = b;
    // The cast reads the score as a signed 16-bit number, so a negative pressure stays below 5
    // instead of looking like a large one.
    if (static_cast<std::int16_t>(ScoreWhitePressureAroundBlackKing(scored)) < 5 || CountBlackPawnsInBox(b, 1) < 1 ||
        CountBlackPawnsInBox(b, 2) < 2)
        return false;
    const int blackPieces = BlackOfficers(b);
    if (blackPieces + WhiteOfficers(b) < 9 ||
        b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nBlackQueens + b.m_nBlackRooks < 5 ||
        CountWhiteAttackersOfBlackKingZoneExclPawns(b) < 3)
        return false;
    TSquareList24 defenders;
    // Only the number of defenders is used. A white check on an unattacked square rules the storm
    // out, even when all the counts fit.
    return CollectBlackDefendersOfBlackKingZoneInclPawns(b, defenders) >= 3 && !HasWhiteCheckToUnattackedSquare(b);
}

// A promotion race with both queens on the board.
bool IsQueenPromotionRace(TChessboard& b)
{
    if (BlackKingEdgeDistance(b) != 0 || b.m_byWhiteKingFile > 5 || b.m_byWhiteKingRank > 5 || b.m_nWhiteQueens == 0 ||
        b.m_nBlackQueens == 0)
        return false;
    const int blackPieces = BlackOfficers(b);
    // Black must be well ahead in officers, at least five against at most three, with two pawns
    // one step from promotion.
    if (blackPieces < 5 || WhiteOfficers(b) > 3 || CountBlackPawnsOnSecondRank(b) < 2)
        return false;
    bool bPawnOnSeventh = false;
    // Squares 48 to 55 are the seventh rank, where a white pawn is one step from promotion.
    for (int square = 48; square < 56; ++square)
        bPawnOnSeventh = bPawnOnSeventh || b.m_aBoard[square] == WHITE_PAWN;
    return bPawnOnSeventh && HasBlackUncapturableCheck(b) != 0 && !HasWhiteCheckToUnattackedSquare(b);
}

// Two white rooks without a queen.
WORD JudgeTwoRooks(TChessboard& b, int w, int black, int flights)
{
    if (b.m_nWhiteRooks != 2)
        return 0;
    const int minors = b.m_nWhiteKnights + b.m_nWhiteBishops;
    if (minors >= 3 && CountWhitePiecesAdjacentToBlackKing(b) <= 2)
        return 1;
    // The code depends on how far Black is ahead: with w = 15 the limit is 28, so black = 27 gives
    // 1 and 28 gives 2.
    if (minors >= 2 && IsBlackKingBoxSideCutByWhiteRook(b))
        return black < 2 * w - 2 ? 1 : 2;
    if (flights != 0 || b.m_nBlackQueens == 0 || b.m_nBlackQueens + b.m_nBlackRooks < 2)
        return 0;
    if (ffmrules::CountBlackMenAroundBlackKing(b, 1) >= 5)
        return minors >= 2 ? 1 : 0;
    return 0;
}

// The walk of a rook along its line (file when bFile) towards one beyond the
// black king's coordinate reaches it over empty squares.
bool DoesRookWalkPassKing(const TChessboard& b, int rook, bool bFile)
{
    const int bk = b.BlackKingSquare();
    const int from = bFile ? SquareRank(rook) : SquareFile(rook);
    const int king = bFile ? SquareRank(bk) : SquareFile(bk);
    if (from == king)
        return true;
    const int step = Sign(king - from);
    // The walk aims one step beyond the king's coordinate. From rank index 0 with the king on 4
    // the target is 5; with the king on 7 the step would leave the board, so the target stays 7.
    const int target = king + step >= 0 && king + step < 8 ? king + step : king;
    for (int c = from + step;; c += step) {
        // The target is tested before its square is looked at, so a man standing there does not
        // stop the walk, while one on any earlier square does. The target lies ahead on the board,
        // so the loop needs no other bound.
        if (c == target)
            return true;
        const int square = bFile ? MakeSquare(SquareFile(rook), c) : MakeSquare(c, SquareRank(rook));
        if (b.m_aBoard[square] != PIECE_EMPTY)
            return false;
    }
}

} // namespace

BYTE CountBlackPawnsOnSecondRank(const TChessboard& board)
{
    BYTE count = 0;
    for (int square = 8; square < 16; ++square)
        count += IsBlackPawnByte(board.m_aBoard[square]) ? 1 : 0;
    return count;
}

bool IsBlackKingBoxSideCutByWhiteRook(const TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0)
        return false;
    for (const BYTE rook : ffmrules::WhiteRookSquares(board)) {
        // A rook touching the king without white support is skipped, as the king might simply take
        // it.
        if (KingDistance(rook, bk) == 1 && !board.IsSquareAttackedByWhite(SquareFile(rook), SquareRank(rook)))
            continue;
        if (std::abs(SquareFile(rook) - SquareFile(bk)) == 1 && DoesRookWalkPassKing(board, rook, true))
            return true;
        if (std::abs(SquareRank(rook) - SquareRank(bk)) == 1 && DoesRookWalkPassKing(board, rook, false))
            return true;
    }
    return false;
}

// The first rule that fits decides, so the order matters. A zero from the queenless or corner
// branch also ends this rule set, without trying the rules below it.
WORD ChooseFindForcedMateSettingsByPattern(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights)
{
    const int w = whiteMaterial, black = blackMaterial, d = flights;
    const int bk = board.BlackKingSquare();
    if (bk < 0 || board.WhiteKingSquare() < 0)
        return 0;
    if (HasCounterChecks(board, w, black))
        return 2;
    const int y = CountBlackPawnsOnSecondRank(board);
    const int pieces = WhiteOfficers(board);
    // Each black pawn on the second rank adds two points to Black's side, but only if White has
    // more than one officer. With w = 30, black = 27 and y = 2 the limit is 31 and the rules go
    // on; with one officer it is 27 and they stop.
    if (w > black + (pieces > 1 ? 2 * y : 0))
        return 0;
    // Here each such pawn weighs three: black = 20 and y = 3 give 29, which beats 2 * 14 for w =
    // 14. A lone officer is enough only if White can force a promotion.
    if (black + 3 * y > 2 * w && y >= 3 && (pieces > 1 || (pieces == 1 && CanWhiteForcePawnPromotion(board) != 0)))
        return 1;
    // From here on White has a queen.
    if (board.m_nWhiteQueens == 0)
        return JudgeTwoRooks(board, w, black, d);
    if (IsCornerSquare(bk)) {
        const int blackPieces = ffmrules::CountAroundBlackKing(board, 3, [](BYTE m) { return IsBlackPiece(m) && PieceType(m) != TYPE_PAWN; });
        return blackPieces == 0 && pieces > 3 ? 1 : 0;
    }
    if (d >= 2 && IsLoneHeavyPieceWithHelpers(board))
        return 1;
    if (d == 0) {
        if (black >= w && pieces >= 4 && board.m_nBlackQueens == 0 && CountMenOnBoard(board) >= 22)
            return 1;
    } else if (const WORD shield = JudgePawnShield(board, w, black); shield != 0) {
        return shield;
    }
    if (BlackKingEdgeDistance(board) != 0 || pieces <= 1)
        return 0;
    // The wider count includes the men of the inner ring, so three beside the king leave four more
    // to be found in the second ring.
    if (ffmrules::CountBlackMenAroundBlackKing(board, 1) >= 3 && ffmrules::CountBlackMenAroundBlackKing(board, 2) >= 7)
        return 1;
    if (IsPawnStorm(board))
        return 3;
    // The only raw code with a high byte: a level offset of 3 and a low byte of 2. The caller adds
    // 512, which makes the offset 5.
    if (IsQueenPromotionRace(board))
        return 0x302;
    return 0;
}

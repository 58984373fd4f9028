// The last rule set of the FindForcedMate choice: a grade 0 to 4 from the
// material of both sides, the white forces that can reach the black king and
// the black pieces that guard it, with the measures only these rules use
// (declared in engine/heuristics/predicates/ffm_material_rules.h). Every walk stops at the board's
// edge.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/white_safe_moves.h"
#include "engine/heuristics/predicates/ffm_rule_helpers.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/white_king_room.h"
#include "engine/heuristics/predicates/ffm_material_rules.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

BYTE SquareOrNone(int file, int rank) { return OnBoard(file, rank) ? static_cast<BYTE>(MakeSquare(file, rank)) : NO_SQUARE; }

// Gives the capture square one rank forward on the target's side. forward is 1 for White and -1
// for Black, so dr counts ranks ahead: a black pawn on e5 with the target d3 has dr = (2 - 4) * -1
// = 2 and gets d4. On the same file the lower file is taken, or b from the a-file.
BYTE ApproachByPawn(int pf, int pr, int tf, int tr, int forward)
{
    const int dr = (tr - pr) * forward;
    if (dr < 0 || dr > 2 || std::abs(tf - pf) > 1)
        return NO_SQUARE;
    if (tf != pf)
        return SquareOrNone(pf + Sign(tf - pf), pr + forward);
    return SquareOrNone(pf == 0 ? 1 : pf - 1, pr + forward);
}

BYTE ApproachByRook(const TChessboard& b, int pf, int pr, int tf, int tr)
{
    if (std::abs(tf - pf) > 1 && std::abs(tr - pr) > 1)
        return NO_SQUARE;
    // On the target's file or a neighbouring one the rook runs along its own file to the target's
    // rank: from e1 with the target d8 it gets e8. A man on e7, one rank short, gives e7 itself,
    // while a man on e5 gives NO_SQUARE. The end square is not tested for a man.
    if (pf == tf || (pr != tr && std::abs(pf - tf) == 1)) {
        const int step = Sign(tr - pr);
        for (int r = pr + step; step != 0 && r != tr; r += step)
            if (b.m_aBoard[MakeSquare(pf, r)] != PIECE_EMPTY)
                return std::abs(r - tr) == 1 ? static_cast<BYTE>(MakeSquare(pf, r)) : NO_SQUARE;
        return static_cast<BYTE>(MakeSquare(pf, tr));
    }
    const int step = Sign(tf - pf);
    for (int f = pf + step; step != 0 && f != tf; f += step)
        if (b.m_aBoard[MakeSquare(f, pr)] != PIECE_EMPTY)
            return std::abs(f - tf) == 1 ? static_cast<BYTE>(MakeSquare(f, pr)) : NO_SQUARE;
    return static_cast<BYTE>(MakeSquare(tf, pr));
}

BYTE ApproachByBishop(const TChessboard& b, int pf, int pr, int tf, int tr)
{
    const int df = std::abs(tf - pf), dr = std::abs(tr - pr);
    const int sf = Sign(tf - pf), sr = Sign(tr - pr);
    if (df - dr > 2)
        return NO_SQUARE;
    if (df == 0)
        return SquareOrNone(pf == 0 ? 1 : pf - 1, pr + sr);
    if (dr == 0)
        return SquareOrNone(pf + sf, pr == 0 ? 1 : pr - 1);
    // Takes the first square within one step of the target, even an occupied one, as nearness is
    // tested before emptiness. From c1 with the target g6 the walk passes d2, e3 and f4 and ends
    // on g5; a man on e3 gives NO_SQUARE.
    for (int f = pf + sf, r = pr + sr; OnBoard(f, r); f += sf, r += sr) {
        if (std::abs(f - tf) <= 1 && std::abs(r - tr) <= 1)
            return static_cast<BYTE>(MakeSquare(f, r));
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return NO_SQUARE;
    }
    return NO_SQUARE;
}

BYTE ApproachByKnight(int pf, int pr, int tf, int tr)
{
    const int df = std::abs(tf - pf), dr = std::abs(tr - pr);
    const int sf = Sign(tf - pf), sr = Sign(tr - pr);
    if (df >= 4 || dr >= 4 || df + dr == 6)
        return NO_SQUARE;
    // The long side of the jump goes along the files here. With equal ranks the short side goes
    // one rank down, or up from the first rank: b1 with the target e1 gives d2.
    if (df == 3 || (df == 2 && dr != 3))
        return SquareOrNone(pf + 2 * sf, pr + (dr != 0 ? sr : (pr == 0 ? 1 : -1)));
    if (dr == 3 || dr == 2)
        return SquareOrNone(pf + (df != 0 ? sf : (pf == 0 ? 1 : -1)), pr + 2 * sr);
    // The target is now at most one file and one rank away. If two ranks on leaves the board, the
    // jump is turned: from e7 toward f8 there is no f9, so g8 is given.
    if (OnBoard(pf + sf, pr + 2 * sr))
        return static_cast<BYTE>(MakeSquare(pf + sf, pr + 2 * sr));
    return SquareOrNone(pf + 2 * sf, pr + sr);
}

// The cornered-king branch of rule 4: a single black defender White cannot stop.
bool IsCornerHeldByOneDefender(TChessboard& b)
{
    // A black piece near the king, or more than one defender of the zone, holds the corner without
    // a further test. No defender gives false, and a single one holds it when White cannot stop
    // him on his way to the king.
    if (CountBlackPiecesNearBlackKingExclPawns(b) != 0)
        return true;
    TSquareList24 defenders;
    CollectBlackDefendersOfBlackKingZoneExclPawns(b, defenders);
    if (defenders.Count() == 0)
        return false;
    if (defenders.Count() > 1)
        return true;
    const int defender = defenders[0];
    return !CanWhiteStopDefender(b, defender, FindApproachSquare(b, defender, b.BlackKingSquare()));
}

// Rule 2: a lone white rook (or a queen against a rook-guarded cornered king); 0 when it does not apply.
BYTE JudgeLoneRook(TChessboard& b, int w, int black)
{
    const bool bApplies = b.m_nWhitePawns == 0 || (b.m_byBlackKingRank == 0 && b.m_nBlackQueens > 0 &&
                                                   b.m_nBlackQueens + b.m_nBlackRooks >= 3 && black > 3 * w / 2);
    if (!bApplies || (b.m_nWhiteQueens > 0 && !IsCorneredBlackKingGuardedByRook(b)))
        return 0;
    if (b.m_nWhiteRooks != 1 || b.m_nWhiteKnights + b.m_nWhiteBishops > 2)
        return 0;
    // Grade 2 goes to more than two white pieces or to a black side below 5 * w / 2. Rook and
    // knight with w = 8 give 40 / 2 = 20: black 19 is grade 2, black 20 is grade 4.
    return b.m_nWhiteKnights + b.m_nWhiteBishops + b.m_nWhiteQueens + 1 > 2 || 5 * w / 2 > black ? 2 : 4;
}

// Rule 6: the final grade.
BYTE FinalGrade(TChessboard& b, int w, int black)
{
    if (black >= 2 * w - 2)
        return 1;
    if (KingsDistance(b) == 2 && CountWhiteKingUnattackedNeighbours(b) < 3)
        return 1;
    if (black >= 37)
        return 1;
    if (black >= 35) {
        int attackers = 0;
        // The callback returns false so that the walk goes on to the next neighbour. The sum runs
        // over squares, so a man that attacks two of them counts twice.
        AnyNeighbour(b.m_byBlackKingFile, b.m_byBlackKingRank, [&](int f, int r) {
            BYTE list[kMaxAttackListEntries];
            attackers += b.ListUnpinnedWhiteAttackers(f, r, list);
            return false;
        });
        if (attackers <= 3)
            return 1;
    }
    if (b.m_nWhiteQueens == 0 && b.m_nWhiteRooks == 0)
        return 1;
    // Past this line White has exactly one rook and no queen, so the total of 3 asked for below
    // means two minor pieces beside the rook.
    if (3 * w / 2 > black || b.m_nWhiteQueens != 0 || b.m_nWhiteRooks + b.m_nWhiteQueens != 1)
        return 0;
    if (WhiteOfficers(b) + b.m_nWhitePawns + 1 <= 4)
        return 1;
    if (b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights != 3)
        return 0;
    return CountWhiteAttackingUnits(b) <= 2 ? 1 : 0;
}

} // namespace

BYTE ChooseFindForcedMateSettingsByMaterial(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE rookFlag)
{
    const int w = whiteMaterial, black = blackMaterial;
    const int bk = board.BlackKingSquare();
    if (bk < 0 || board.WhiteKingSquare() < 0)
        return 0;
    if (board.m_nWhiteQueens == 0 && board.m_nWhiteRooks == 0 && CanWhiteForcePawnPromotion(board) == 0)
        return 2;
    if (const BYTE grade = JudgeLoneRook(board, w, black); grade != 0)
        return grade;
    if (black > 2 * w && WhiteOfficers(board) <= 3)
        return board.m_nWhiteQueens > 0 ? 2 : 3;
    // Rule 4 either settles the grade, passes to rule 5 or goes straight to the final grade.
    bool bToFinal = false;
    const int listed = SumValueOfListedFiguresNextToSquare(board, bk);
    // The listed figures beside the black king are taken off Black's material. With black = 30,
    // listed = 12 and w = 18 the rest is 18, no more than White has, and the final grade decides.
    if (listed != 0 && black - listed <= w) {
        bToFinal = true;
    } else if (board.m_nWhiteRooks > 2) {
    } else if (board.m_nWhiteQueens > 0) {
        bToFinal = true;
    } else if (board.m_nWhiteKnights + board.m_nWhiteBishops + (KingsDistance(board) == 2 ? 1 : 0) < 3) {
    } else if (!IsCornerSquare(bk) || !IsCornerHeldByOneDefender(board)) {
        return board.m_nWhiteRooks > 1 ? 2 : 3;
    }
    // The queen test is needed: with more than two rooks the chain above ends before it looks at
    // queens.
    if (!bToFinal && board.m_nWhiteQueens == 0 && rookFlag != 0)
        return 2;
    return FinalGrade(board, w, black);
}

// Bishops, rooks and queens count from anywhere, a knight within five king steps of the black
// king, and the white king when the kings are at most four apart. Pawns do not count.
BYTE CountWhiteAttackingUnits(const TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0)
        return 0;
    int units = KingsDistance(board) <= 4 ? 1 : 0;
    for (int square = 0; square < 64; ++square) {
        const BYTE man = board.m_aBoard[square];
        if (man == WHITE_BISHOP || man == WHITE_ROOK || man == WHITE_QUEEN || (man == WHITE_KNIGHT && KingDistance(square, bk) <= 5))
            ++units;
    }
    return static_cast<BYTE>(units);
}

bool IsCorneredBlackKingGuardedByRook(const TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0 || !IsCornerSquare(bk) || KingsDistance(board) < 4 || WhiteOfficers(board) > 3 ||
        BlackOfficers(board) < 2 || board.m_nBlackRooks == 0)
        return false;
    for (int square = 0; square < 64; ++square)
        if (board.m_aBoard[square] == BLACK_ROOK && DoesSquareSeeBlackKingLines(board, square))
            return DoBlackPawnsGuardCentre(board) && CountWhiteAttackersOfBlackKingZoneInclPawns(board) <= 1;
    return false;
}

bool DoesSquareSeeBlackKingLines(const TChessboard& board, int square)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0 || square < 0 || square >= 64)
        return false;
    if (KingDistance(square, bk) <= 1)
        return true;
    // Farther off, a square on the king's own file or rank is refused. What is asked is a way with
    // one turn: e5 against h8 needs a clear path to e8 or to h5.
    if (SquareFile(square) == SquareFile(bk) || SquareRank(square) == SquareRank(bk))
        return false;
    return IsPathClear(board.m_aBoard, square, MakeSquare(SquareFile(square), SquareRank(bk))) ||
           IsPathClear(board.m_aBoard, square, MakeSquare(SquareFile(bk), SquareRank(square)));
}

bool DoBlackPawnsGuardCentre(const TChessboard& board)
{
    if (board.m_nBlackPawns == 0)
        return false;
    // d5, e5, e4, d4, then c4, c5, f4, f5.
    static constexpr int kCentre[4][2] = {{3, 4}, {4, 4}, {4, 3}, {3, 3}};
    static constexpr int kRing[4][2] = {{2, 3}, {2, 4}, {5, 3}, {5, 4}};
    int guarded = 0;
    for (const auto& t : kCentre)
        guarded += IsGuardedByBlackPawn(board, MakeSquare(t[0], t[1])) ? 1 : 0;
    // Four guarded centre squares are enough and fewer than three fail. With exactly three the
    // ring decides: the running total must reach 5, so two of its four squares have to be guarded
    // too.
    if (guarded != 3)
        return guarded == 4;
    for (const auto& t : kRing)
        guarded += IsGuardedByBlackPawn(board, MakeSquare(t[0], t[1])) ? 1 : 0;
    return guarded >= 5;
}

BYTE FindApproachSquare(const TChessboard& board, int square, int target)
{
    if (square < 0 || square >= 64 || target < 0 || target >= 64)
        return NO_SQUARE;
    const int pf = SquareFile(square), pr = SquareRank(square), tf = SquareFile(target), tr = SquareRank(target);
    const BYTE man = board.m_aBoard[square];
    switch (PieceType(man)) {
    case TYPE_KING: return SquareOrNone(pf + Sign(tf - pf), pr + Sign(tr - pr));
    case TYPE_PAWN: return ApproachByPawn(pf, pr, tf, tr, IsWhitePiece(man) ? 1 : -1);
    case TYPE_ROOK: return ApproachByRook(board, pf, pr, tf, tr);
    case TYPE_BISHOP: return ApproachByBishop(board, pf, pr, tf, tr);
    case TYPE_QUEEN: {
        // The rook's way is preferred; the bishop's is tried when there is none.
        const BYTE byRook = ApproachByRook(board, pf, pr, tf, tr);
        return byRook != NO_SQUARE ? byRook : ApproachByBishop(board, pf, pr, tf, tr);
    }
    case TYPE_KNIGHT: return ApproachByKnight(pf, pr, tf, tr);
    default: return NO_SQUARE;
    }
}

bool CanWhiteStopDefender(const TChessboard& board, int defender, int approach)
{
    if (defender < 0 || defender >= 64)
        return false;
    const int df = SquareFile(defender), dr = SquareRank(defender);
    if (CanWhitePawnCaptureOnSquare(board, df, dr) || CanWhiteCaptureOnSquare(board, df, dr))
        return true;
    const BYTE type = PieceType(board.m_aBoard[defender]);
    // Without an approach square there is no walk to make.
    if ((type != TYPE_BISHOP && type != TYPE_ROOK && type != TYPE_QUEEN) || approach < 0 || approach >= 64)
        return false;
    const int sf = Sign(SquareFile(approach) - df), sr = Sign(SquareRank(approach) - dr);
    const int wk = board.WhiteKingSquare();
    for (int f = df + sf, r = dr + sr; (sf != 0 || sr != 0) && OnBoard(f, r); f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (s == approach)
            return false;
        // A white pawn just below a square of the walk can step in the way, provided a white pawn
        // can also capture there. With the defender on h5, the approach on d5 and white pawns on
        // e4 and d4, the walk succeeds at e5. r == 0 comes first, as s - 8 would be negative.
        if (r == 0 || board.m_aBoard[s - 8] != WHITE_PAWN || !CanWhitePawnCaptureOnSquare(board, f, r))
            continue;
        const int pawn = s - 8;
        // A pawn on the king's file stays on it when it steps forward, so a pin along that file
        // does not hold it back.
        if (wk < 0 || !AreAligned(pawn, wk) || SquareFile(pawn) == SquareFile(wk) || !board.IsPinnedToWhiteKing(f, r - 1))
            return true;
    }
    return false;
}

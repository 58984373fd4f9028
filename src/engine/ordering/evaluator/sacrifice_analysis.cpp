// Whether a white move that is no pawn move gives material away, and whether
// the gift pays: taking the offered man may walk into a mate in one, a safe
// check, a recapture that keeps the black king's zone under fire while no
// black piece can move, or it may open a file for a white rook. Every trial
// line is played on the search context's child slots of the position after
// the move, two levels deep at most.
#include "engine/ordering/evaluator/sacrifice_analysis.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/pin_lines.h"
#include "engine/search/search_context.h"
#include "board/pawn_mobility.h"
#include "engine/heuristics/mobility/man_mobility.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

constexpr int kFarFromKing = 4;    // beyond this king distance the order class plays no part
constexpr int kCloseToKing = 2;
constexpr int kDefenceBoxReach = 3; // files and ranks around the black king searched for defenders
constexpr int kRichMaterial = 19;   // both sides above it: a middlegame where one defender matters
constexpr int kLastRank = 7;
constexpr int kSeventhRank = 6;
constexpr int kSixthRank = 5;
constexpr int kThirdRank = 2;
constexpr int kSecondRank = 1;
constexpr BYTE kOfferClass = 2;     // the order class from which a move offers material
constexpr BYTE kDirectAttackerLimit = 64; // attack-list entries below it carry neither pin nor x-ray mark
constexpr int kZoneAttackersForSafeCheck = 5;

// Where the record keeps what the analysis reads and writes.
BYTE& OffersMaterial(TWhiteMoveEvaluation& record) { return record.m_bCaptureDefence; }
BYTE& ForcingSacrifice(TWhiteMoveEvaluation& record) { return record.m_bDecoy; }
// The node's uncapturable-check flag, handed in by the pre-evaluation.
BYTE UncapturableCheck(const TWhiteMoveEvaluation& record) { return record.m_bNodeUncapturableCheck; }

void MarkSacrificePays(TWhiteMoveEvaluation& record)
{
    OffersMaterial(record) = 0;
    ForcingSacrifice(record) = 1;
}

int MaterialSum(BYTE queens, BYTE rooks, BYTE bishops, BYTE knights, BYTE pawns)
{
    // Each product is kept to a byte, as the counters are.
    return static_cast<BYTE>(queens * 9) + static_cast<BYTE>(rooks * 5) + static_cast<BYTE>(bishops * 3) +
           static_cast<BYTE>(knights * 3) + pawns;
}

int WhiteMaterialSum(const TChessboard& p)
{
    return MaterialSum(p.m_nWhiteQueens, p.m_nWhiteRooks, p.m_nWhiteBishops, p.m_nWhiteKnights, p.m_nWhitePawns);
}

int BlackMaterialSum(const TChessboard& p)
{
    return MaterialSum(p.m_nBlackQueens, p.m_nBlackRooks, p.m_nBlackBishops, p.m_nBlackKnights, p.m_nBlackPawns);
}

int WhitePieceCount(const TChessboard& p)
{
    return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
}

bool IsBlackPieceMan(BYTE man) { return IsBlackPiece(man) && IsOfficer(man); }
bool IsWhitePieceMan(BYTE man) { return IsWhitePiece(man) && IsOfficer(man); }

int FileRankSum(int a, int b) { return std::abs(SquareFile(a) - SquareFile(b)) + std::abs(SquareRank(a) - SquareRank(b)); }

// Black pieces on the squares within three files and three ranks of the king.
int CountBlackPiecesAroundKing(const TChessboard& p, int king)
{
    int count = 0;
    for (int f = SquareFile(king) - kDefenceBoxReach; f <= SquareFile(king) + kDefenceBoxReach; ++f)
        for (int r = SquareRank(king) - kDefenceBoxReach; r <= SquareRank(king) + kDefenceBoxReach; ++r)
            if (OnBoard(f, r) && IsBlackPieceMan(p.m_aBoard[MakeSquare(f, r)]))
                ++count;
    return count;
}

// The black pieces that can move: the count stops at two, all the tests need.
int CountBlackPiecesThatCanMove(TChessboard& p, int enough)
{
    int count = 0;
    for (int square = 0; square < 64 && count < enough; ++square)
        if (IsBlackPieceMan(p.m_aBoard[square]) && CanBlackManMove(p, SquareFile(square), SquareRank(square)))
            ++count;
    return count;
}

bool IsMarkedLinePiece(BYTE man, int dFile, int dRank)
{
    if (!IsBlackPiece(man))
        return false;
    const bool bStraight = dFile == 0 || dRank == 0;
    return (PieceType(man) & (bStraight ? TYPE_ROOK : TYPE_BISHOP)) != 0 && PieceType(man) != TYPE_KNIGHT;
}

// A line from the white king runs over empty squares and black men to a white
// man, and behind it, whatever stands there, to a black man of the line's kind:
// the white man may yet be needed to shut that line.
bool IsWhiteManScreeningKingLine(const TChessboard& p)
{
    const int king = p.WhiteKingSquare();
    if (king < 0)
        return false;
    static constexpr int kLines[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (const auto& line : kLines) {
        bool bBehindWhiteMan = false;
        for (int f = SquareFile(king) + line[0], r = SquareRank(king) + line[1]; OnBoard(f, r);
             f += line[0], r += line[1]) {
            const BYTE man = p.m_aBoard[MakeSquare(f, r)];
            if (!bBehindWhiteMan) {
                bBehindWhiteMan = IsWhitePiece(man);
                continue;
            }
            if (IsMarkedLinePiece(man, line[0], line[1]))
                return true;
        }
    }
    return false;
}

void EmitArrival(TMove* out, BYTE& n, int from, int to, BYTE flags = 0)
{
    TMove& move = out[n++];
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    move.flags = flags;
}

void EmitPromotingArrivals(TMove* out, BYTE& n, int from, int to, bool bPromotes)
{
    if (!bPromotes) {
        EmitArrival(out, n, from, to);
        return;
    }
    for (BYTE type : {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT})
        EmitArrival(out, n, from, to, type);
}

// Under a check the only arrivals besides taking the checker are blocks, and a
// king step onto the square when it lies next to the king. Answers whether the
// check leaves room for the other men; when not, the king's step (if any) is out.
template <bool bWhite>
bool OpenArrivalsUnderCheck(const TChessboard& p, int target, TMove* out, BYTE& n)
{
    const signed char checker = bWhite ? p.m_chWhiteKingChecker : p.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == target)
        return true;
    const int king = bWhite ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (checker != DOUBLE_CHECK && IsSquareBetween(target, king, checker))
        return true;
    if (king >= 0 && KingDistance(king, target) == 1)
        EmitArrival(out, n, king, target);
    return false;
}

template <bool bWhite>
void EmitKnightArrivals(const TChessboard& p, int target, TMove* out, BYTE& n)
{
    const BYTE knight = bWhite ? WHITE_KNIGHT : BLACK_KNIGHT;
    for (const auto& jump : kKnightJumpSteps) {
        const int f = SquareFile(target) + jump[0], r = SquareRank(target) + jump[1];
        if (OnBoard(f, r) && p.m_aBoard[MakeSquare(f, r)] == knight)
            EmitArrival(out, n, MakeSquare(f, r), target);
    }
}

// The first man on each line from the target; a line piece of the mover's
// colour that moves along such a line arrives.
template <bool bWhite>
void EmitLineArrivals(const TChessboard& p, int target, TMove* out, BYTE& n)
{
    const BYTE colour = bWhite ? COLOR_WHITE : COLOR_BLACK;
    static constexpr int kDiagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    static constexpr int kStraights[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}; // rank left, right; file down, up
    const auto walk = [&](const int (&steps)[4][2], BYTE kind) {
        for (const auto& step : steps)
            for (int f = SquareFile(target) + step[0], r = SquareRank(target) + step[1]; OnBoard(f, r);
                 f += step[0], r += step[1]) {
                const BYTE man = p.m_aBoard[MakeSquare(f, r)];
                if (man == PIECE_EMPTY)
                    continue;
                if ((man & colour) != 0 && PieceType(man) != TYPE_KNIGHT && (PieceType(man) & kind) != 0)
                    EmitArrival(out, n, MakeSquare(f, r), target);
                break;
            }
    };
    const bool bQueen = (bWhite ? p.m_nWhiteQueens : p.m_nBlackQueens) != 0;
    if (bQueen || (bWhite ? p.m_nWhiteBishops : p.m_nBlackBishops) != 0)
        walk(kDiagonals, TYPE_BISHOP);
    if (bQueen || (bWhite ? p.m_nWhiteRooks : p.m_nBlackRooks) != 0)
        walk(kStraights, TYPE_ROOK);
}

void EmitWhitePawnArrivals(const TChessboard& p, int target, TMove* out, BYTE& n)
{
    const int file = SquareFile(target), rank = SquareRank(target);
    if (rank < kThirdRank || p.m_nWhitePawns == 0)
        return;
    const bool bPromotes = rank == kLastRank;
    const BYTE man = p.m_aBoard[target];
    if (man == PIECE_EMPTY) {
        if (p.m_aBoard[target - 8] == WHITE_PAWN)
            EmitPromotingArrivals(out, n, target - 8, target, bPromotes);
        else if (rank == 3 && p.m_aBoard[target - 8] == PIECE_EMPTY && p.m_aBoard[target - 16] == WHITE_PAWN)
            EmitArrival(out, n, target - 16, target);
        // En passant: Black's pawn passed over the target by its double step and still stands below it.
        const int passed = target - 8;
        if (rank == kSixthRank && p.m_pParent != nullptr && p.m_LastMove.from == target + 8 &&
            p.m_LastMove.to == passed && IsBlackPawnByte(p.m_aBoard[passed]))
            for (int side : {-1, 1})
                if (OnBoard(file + side, rank - 1) && p.m_aBoard[passed + side] == WHITE_PAWN)
                    EmitArrival(out, n, passed + side, target);
        return;
    }
    if (!IsBlackPiece(man))
        return;
    for (int side : {-1, 1})
        if (OnBoard(file + side, rank - 1) && p.m_aBoard[target - 8 + side] == WHITE_PAWN)
            EmitPromotingArrivals(out, n, target - 8 + side, target, bPromotes);
}

// Black's two callers always aim at a white man: captures only.
void EmitBlackPawnArrivals(const TChessboard& p, int target, TMove* out, BYTE& n)
{
    const int file = SquareFile(target), rank = SquareRank(target);
    if (rank > kSixthRank || p.m_nBlackPawns == 0 || !IsWhitePiece(p.m_aBoard[target]))
        return;
    for (int side : {-1, 1})
        if (OnBoard(file + side, rank + 1) && IsBlackPawnByte(p.m_aBoard[target + 8 + side]))
            EmitPromotingArrivals(out, n, target + 8 + side, target, rank == 0);
}

template <bool bWhite>
void EmitKingArrival(const TChessboard& p, int target, TMove* out, BYTE& n)
{
    const int king = bWhite ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (king >= 0 && KingDistance(king, target) == 1)
        EmitArrival(out, n, king, target);
}

constexpr bool IsRefusedCode(BYTE code) { return IsMoveCutOff(code); }

// The recapturing man on the target cannot simply be taken back.
bool IsRecapturerSafe(const TChessboard& n2, int target)
{
    const int king = n2.BlackKingSquare();
    const bool bKingNext = king >= 0 && KingDistance(king, target) == 1;
    const int file = SquareFile(target), rank = SquareRank(target);
    const signed char checker = n2.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == target) {
        BYTE attacker = 0;
        return (!bKingNext || n2.IsSquareAttackedByWhite(file, rank)) &&
               !n2.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    }
    if (!bKingNext)
        return true;
    return n2.IsSquareAttackedByWhiteIgnoringSquare(file, rank, king);
}

bool DoesRecaptureAnswer(TChessboard& n2, int target)
{
    if (n2.m_nWhiteQueens + n2.m_nWhiteRooks == 0 || WhitePieceCount(n2) <= 3)
        return false;
    if (!IsRecapturerSafe(n2, target))
        return false;
    return CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(n2) > 2 && CountBlackPiecesThatCanMove(n2, 1) == 0;
}

// Some white move onto the target answers Black's capture there.
bool HasAnsweringRecapture(TChessboard& n1, int target)
{
    TMove moves[kMaxArrivalsOnSquare];
    const BYTE count = GenerateWhiteArrivalsOnSquare(n1, static_cast<BYTE>(target), moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* n2 = PrepareChildSlot(n1);
        if (MakeWhiteMove(*n2, moves[i]) && DoesRecaptureAnswer(*n2, target))
            return true;
    }
    return false;
}

} // namespace

// --- the arrival generators ---

BYTE GenerateWhiteArrivalsOnSquare(const TChessboard& board, BYTE target, TMove* out)
{
    BYTE n = 0;
    // No man of its own side can arrive where one already stands.
    if (IsWhitePiece(board.m_aBoard[target]))
        return 0;
    if (!OpenArrivalsUnderCheck<true>(board, target, out, n))
        return n;
    EmitKnightArrivals<true>(board, target, out, n);
    EmitLineArrivals<true>(board, target, out, n);
    EmitWhitePawnArrivals(board, target, out, n);
    EmitKingArrival<true>(board, target, out, n);
    return n;
}

BYTE GenerateBlackArrivalsOnSquare(const TChessboard& board, BYTE target, TMove* out)
{
    BYTE n = 0;
    if (IsBlackPiece(board.m_aBoard[target]))
        return 0;
    if (!OpenArrivalsUnderCheck<false>(board, target, out, n))
        return n;
    EmitKnightArrivals<false>(board, target, out, n);
    EmitLineArrivals<false>(board, target, out, n);
    EmitBlackPawnArrivals(board, target, out, n);
    EmitKingArrival<false>(board, target, out, n);
    return n;
}

// --- the forced-line tests ---

BYTE RateBlackCaptureOnSquare(TChessboard& board, BYTE target, BYTE capturer)
{
    TMove capture{};
    capture.from = capturer;
    capture.to = target;
    capture.flags = IsBlackPawnByte(board.m_aBoard[capturer]) && SquareRank(target) == 0 ? TYPE_QUEEN : 0;
    TChessboard* child = nullptr;
    const TBlackMoveMade played = PlayBlackMoveOnChildSlot(board, capture, child);
    const BYTE made = SettleOwedBlackMoveCuts(*child, played);
    if (made == BLACK_MOVE_REFUSED)
        return 2;
    if (IsRefusedCode(made))
        return 0;
    if (IsMateInOne(*child))
        return 2;
    if (child->m_chWhiteKingChecker == NO_CHECKER)
        return 0;
    // Would White mate if the check were not there? Then the capture only holds by it.
    child->m_chWhiteKingChecker = NO_CHECKER;
    if (!IsMateInOne(*child))
        return 0;
    return IsWhiteManScreeningKingLine(*child) ? 1 : 0;
}

bool DoAllBlackCapturesAllowSafeCheck(TChessboard& board, BYTE target)
{
    TMove captures[kMaxArrivalsOnSquare];
    const BYTE count = GenerateBlackArrivalsOnSquare(board, target, captures);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        const TBlackMoveMade played = PlayBlackMoveOnChildSlot(board, captures[i], child);
        const BYTE made = SettleOwedBlackMoveCuts(*child, played);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsRefusedCode(made) || !HasWhiteSafeCheck(*child))
            return false;
    }
    return true;
}

bool CanWhiteAnswerEveryCaptureOnSquare(TChessboard& board, BYTE target)
{
    const BYTE man = board.m_aBoard[target];
    const int bonus = SquareRank(target) == kLastRank ? 1 : 0;
    const bool bWhitePieceThere = IsWhitePieceMan(man);
    const bool bWhiteHeavyOrKnightThere =
        IsWhitePiece(man) && (PieceType(man) == TYPE_ROOK || PieceType(man) == TYPE_QUEEN || PieceType(man) == TYPE_KNIGHT);
    if (WhitePieceCount(board) - (bWhitePieceThere ? 1 : 0) + bonus <= 3)
        return false;
    if (board.m_nWhiteQueens + board.m_nWhiteRooks - (bWhiteHeavyOrKnightThere ? 1 : 0) + bonus == 0)
        return false;
    if (CountBlackPiecesThatCanMove(board, 2) >= 2)
        return false;
    TMove captures[kMaxArrivalsOnSquare];
    const BYTE count = GenerateBlackArrivalsOnSquare(board, target, captures);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* n1 = nullptr;
        const TBlackMoveMade played = PlayBlackMoveOnChildSlot(board, captures[i], n1);
        const BYTE made = SettleOwedBlackMoveCuts(*n1, played);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsRefusedCode(made) || !HasAnsweringRecapture(*n1, target))
            return false;
    }
    return true;
}

// --- the analysis ---

namespace {

// What one analysis reads: B the position before the move, A after it.
struct TSacrificeCall {
    TChessboard& B;
    TChessboard& A;
    TWhiteMoveEvaluation& record;
    TMove move;
    int T0 = 0;     // the move's destination
    int K = 0;      // the black king
    int target = 0; // the lost heavy piece's square when its loss decided the class, else T0
};

// One black man attacks the destination far from the king.
void AnalyseLoneFarAttacker(TSacrificeCall& c, int S)
{
    const bool bNewlyAttacked = !IsAttackedByWhite(c.B, S) && IsAttackedByWhite(c.A, S);
    if (KingDistance(S, c.K) <= 3 && bNewlyAttacked && WhiteMaterialSum(c.B) > kRichMaterial &&
        BlackMaterialSum(c.B) > kRichMaterial && BlackOfficers(c.B) > 0 &&
        CountBlackPiecesAroundKing(c.B, c.K) == 1)
        ForcingSacrifice(c.record) = 1;
    if (ForcingSacrifice(c.record) != 0 || !bNewlyAttacked)
        return;
    const BYTE rating = RateBlackCaptureOnSquare(c.A, static_cast<BYTE>(c.T0), static_cast<BYTE>(S));
    if (rating == 0)
        return;
    if (rating == 2)
        OffersMaterial(c.record) = 0;
    else
        ForcingSacrifice(c.record) = 1;
}

// A new queen attacked by two or more men of which one alone attacks directly.
void AnalyseAttackedQueenPromotion(TSacrificeCall& c, const BYTE* attackers, BYTE count)
{
    if (c.move.Promotion() != TYPE_QUEEN)
        return;
    int direct = -1;
    for (BYTE i = 0; i < count; ++i)
        if (attackers[i] < kDirectAttackerLimit) {
            if (direct >= 0)
                return;
            direct = attackers[i];
        }
    if (direct < 0 || c.B.m_aBoard[direct] == BLACK_KING)
        return;
    if (FileRankSum(c.T0, c.K) > FileRankSum(direct, c.K))
        ForcingSacrifice(c.record) = 1;
}

void AnalyseFarFromKing(TSacrificeCall& c)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = c.A.ListBlackAttackersMarkPinnedWithXRays(SquareFile(c.T0), SquareRank(c.T0), attackers);
    if (count == 1)
        AnalyseLoneFarAttacker(c, attackers[0] & 63);
    else if (count >= 2)
        AnalyseAttackedQueenPromotion(c, attackers, count);
}

void AnalyseSacrificeTail(TSacrificeCall& c)
{
    if (OffersMaterial(c.record) != 0 && CanWhiteAnswerEveryCaptureOnSquare(c.A, static_cast<BYTE>(c.target)))
        MarkSacrificePays(c.record);
}

bool IsMoveOfOnlyWhiteQueen(const TSacrificeCall& c)
{
    return PieceType(c.B.m_aBoard[c.move.from]) == TYPE_QUEEN && c.B.m_nWhiteQueens < 2;
}

// The first square next to the king that holds no black man and that White attacks; -1 none.
int FindCoveredFlight(const TSacrificeCall& c)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(c.K) + df, r = SquareRank(c.K) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            const int square = MakeSquare(f, r);
            if (!IsBlackPiece(c.B.m_aBoard[square]) && c.B.IsSquareAttackedByWhite(f, r))
                return square;
        }
    return -1;
}

// A capture on the second rank where the black pawn of the file is held, while a
// pawn beside it on the third rank runs freely.
bool DoesBlackNeighbourPawnRun(TSacrificeCall& c)
{
    const int file = SquareFile(c.T0);
    if (SquareRank(c.T0) != kSecondRank || CanBlackPawnRunFreely(c.B, file, kSecondRank))
        return false;
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (OnBoard(f, kThirdRank) && IsBlackPawnByte(c.B.m_aBoard[MakeSquare(f, kThirdRank)]))
            return CanBlackPawnRunFreely(c.B, f, kThirdRank);
    }
    return false;
}

void AnalyseCaptureNextToKing(TSacrificeCall& c)
{
    if (!IsBlackPiece(c.B.m_aBoard[c.T0]))
        return;
    const bool bStrongWhite = c.B.m_nWhiteQueens != 0 && !IsMoveOfOnlyWhiteQueen(c) && WhitePieceCount(c.B) > 3;
    if (bStrongWhite) {
        if (FindCoveredFlight(c) >= 0) {
            const bool bSkip = UncapturableCheck(c.record) != 0 || KingDistance(c.T0, c.K) != 1 ||
                               CountWhiteAttackersOfBlackKingZoneInclPawns(c.A) < kZoneAttackersForSafeCheck;
            if (!bSkip && DoAllBlackCapturesAllowSafeCheck(c.A, static_cast<BYTE>(c.target)))
                MarkSacrificePays(c.record);
        } else if (DoesBlackNeighbourPawnRun(c)) {
            MarkSacrificePays(c.record);
        } else if (UncapturableCheck(c.record) == 0 &&
                   DoAllBlackCapturesAllowSafeCheck(c.A, static_cast<BYTE>(c.target))) {
            MarkSacrificePays(c.record);
        }
    }
    AnalyseSacrificeTail(c);
}

// The black pawn above the destination that may take there, the left one first; -1 none.
int FindBlackPawnAboveTaking(const TChessboard& p, int square)
{
    for (int side : {-1, 1}) {
        const int f = SquareFile(square) + side, r = SquareRank(square) + 1;
        if (!OnBoard(f, r))
            continue;
        const int pawn = MakeSquare(f, r);
        if (IsBlackPawnByte(p.m_aBoard[pawn]) && IsFreeOfPinFor(p, pawn, square, false))
            return pawn;
    }
    return -1;
}

// The first man below the square on its file; -1 none.
int FindFirstManBelow(const TChessboard& p, int square)
{
    for (int s = square - 8; s >= 0; s -= 8)
        if (p.m_aBoard[s] != PIECE_EMPTY)
            return s;
    return -1;
}

// Taking on the destination with a pawn opens a white rook's or queen's file up
// to a free seventh rank that leads to the king on its back rank.
void AnalyseRookLift(TSacrificeCall& c)
{
    if (SquareRank(c.K) != kLastRank || c.B.m_nWhiteRooks == 0 || WhitePieceCount(c.B) < 3 ||
        SquareRank(c.T0) > kSixthRank || c.A.m_nBlackPawns == 0 || FindBlackPawnAboveTaking(c.A, c.T0) < 0)
        return;
    int P = -1;
    if (SquareFile(c.T0) > 0 && IsBlackPawnByte(c.A.m_aBoard[c.T0 + 7]))
        P = c.T0 + 7;
    else if (SquareFile(c.T0) < 7)
        P = c.T0 + 9;
    else
        return;
    const int heavy = FindFirstManBelow(c.B, P);
    if (heavy < 0 || (c.B.m_aBoard[heavy] != WHITE_ROOK && c.B.m_aBoard[heavy] != WHITE_QUEEN) ||
        SquareFile(heavy) == SquareFile(c.K))
        return;
    const int file = SquareFile(heavy);
    const int kingFile = SquareFile(c.K);
    for (int f = std::min(file, kingFile) + 1; f < std::max(file, kingFile); ++f)
        if (c.B.m_aBoard[MakeSquare(f, kSeventhRank)] != PIECE_EMPTY)
            return;
    if (c.A.IsSquareAttackedByBlack(file, kSeventhRank))
        return;
    BYTE taker = 0;
    if (c.A.FindUnpinnedBlackAttacker(SquareFile(c.T0), SquareRank(c.T0), &taker))
        MarkSacrificePays(c.record);
}

} // namespace

void AnalyseWhiteMoveSacrifice(TChessboard& board, TWhiteMoveEvaluation& record, TChessboard& after)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || after.m_pSearchContext == nullptr)
        return;
    TSacrificeCall c{board, after, record, record.m_move};
    c.T0 = c.move.to;
    c.K = king;
    const signed char orderClass = GetLastMoveOrderClass(after, false);
    const BYTE lost = after.m_pSearchContext->m_preEvaluationState.LostHeavyPiece();
    OffersMaterial(record) = orderClass >= kOfferClass ? 1 : 0;
    c.target = lost != NO_SQUARE ? lost : c.T0;
    const int distance = KingDistance(c.T0, c.K);
    if (distance > kFarFromKing)
        AnalyseFarFromKing(c);
    else if (orderClass < kOfferClass)
        return;
    else if (distance <= kCloseToKing)
        AnalyseCaptureNextToKing(c);
    else
        AnalyseRookLift(c);
}

// How much material Black can win at once after White's last move, on the
// scale of the piece values: the man that moved may hang or lose an exchange,
// a pawn's double step may be taken en passant, and the only white queen or
// rook may have been left en prise by the move. The ordering of White's moves
// builds the answer into its scores; the sacrifice analysis reads which heavy
// piece decided it.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/ordering/evaluator/exchange_lists.h"
#include "board/pin_lines.h"
#include "engine/search/search_context.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// Ranks count from 0, and the taking pawn stands one rank above its target. A target on rank 6
// would need a black pawn on rank 7, and one on rank 7 would index past the board.
constexpr int kRanksBelowPawnReach = 6;
constexpr int kDoubleStep = 16;
// Tops the scale, so it is returned directly without CombineWithHeavyPieceEnPrise: no heavy piece
// can count for more than 9.
constexpr signed char kQueenLost = 9;

// The class of a man for the discovered-check case: a coarser scale than the value.
constexpr signed char PieceClass(BYTE piece)
{
    switch (PieceType(piece)) {
    case TYPE_KING: return 5;
    case TYPE_PAWN: return 1;
    case TYPE_BISHOP: return 2;
    case TYPE_ROOK: return 3;
    case TYPE_QUEEN: return 4;
    case TYPE_KNIGHT: return 2;
    default: return 0;
    }
}

// Answers only the pin question. Each caller has already found by geometry that the man reaches
// the target.
bool MayBlackManTake(const TChessboard& p, int man, int target) { return IsFreeOfPinFor(p, man, target, false); }

// A black pawn on the rank above the square, beside its file, that may take on it.
bool CanBlackPawnAboveTake(const TChessboard& p, int file, int rank)
{
    if (rank >= kRanksBelowPawnReach || p.m_nBlackPawns == 0)
        return false;
    const int target = MakeSquare(file, rank);
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7)
            continue;
        const int pawn = MakeSquare(f, rank + 1);
        if (IsBlackPawnByte(p.m_aBoard[pawn]) && MayBlackManTake(p, pawn, target))
            return true;
    }
    return false;
}

// The first man met from the square along each direction is of the kind and may take there.
template <std::size_t N>
bool CanBlackLinePieceTake(const TChessboard& p, int file, int rank, BYTE piece, const int (&steps)[N][2])
{
    const int target = MakeSquare(file, rank);
    for (const auto& step : steps) {
        for (int f = file + step[0], r = rank + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
            const int square = MakeSquare(f, r);
            if (p.m_aBoard[square] == PIECE_EMPTY)
                continue;
            if (p.m_aBoard[square] == piece && MayBlackManTake(p, square, target))
                return true;
            // Whatever man comes first closes the direction, also one of the right kind that is
            // pinned. A queen lined up behind a bishop is therefore not found here; only the lists
            // with x-rays show her.
            break;
        }
    }
    return false;
}

constexpr int kAllLineSteps[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};

int FindWhiteMan(const TChessboard& p, BYTE piece)
{
    for (int square = 0; square < 64; ++square)
        if (p.m_aBoard[square] == piece)
            return square;
    return -1;
}

// The entry below 64 of the lowest value, the first on a tie; -1 when none.
int CheapestDirectEntry(const TChessboard& p, const BYTE* list, int count)
{
    // Entries of 64 and more carry the pinned or the x-ray mark and are passed over, so a pinned
    // man is never chosen. The result is an index into the list, not a square.
    int best = -1;
    for (int i = 0; i < count; ++i)
        if (list[i] < 64 && (best < 0 || PieceValue(p.m_aBoard[list[i]]) < PieceValue(p.m_aBoard[list[best]])))
            best = i;
    return best;
}

} // namespace

// --- the exchange estimate ---

int TExchangeLists::TakeCheapest(BYTE* list, BYTE& count, bool bOtherSideHasAttackers)
{
    const int index = CheapestDirectEntry(m_position, list, count);
    // A 0 from here or from the king test below leaves list and count as they were. Callers read
    // it as "nobody takes".
    if (index < 0)
        return 0;
    const int value = PieceValue(m_position.m_aBoard[list[index]]);
    // A king takes only when nothing can take back.
    if (PieceType(m_position.m_aBoard[list[index]]) == TYPE_KING && bOtherSideHasAttackers)
        return 0;
    // Relies on the list holding an x-ray entry straight after the man it stands behind. Only the
    // x-ray bit goes: 128 + 64 + 20 = 212 becomes 84, still pinned and still not a direct
    // attacker. This has to happen before the shift below moves the entry.
    if (index + 1 < count && (list[index + 1] & TExchangeLists::kAttackXRay) != 0)
        list[index + 1] &= static_cast<BYTE>(~TExchangeLists::kAttackXRay);
    std::copy(list + index + 1, list + count, list + index);
    --count;
    return value;
}

// The white count includes pinned and x-ray entries, so the black king holds back as long as White
// has any entry left on the square.
BYTE TExchangeLists::TakeCheapestBlackAttacker()
{
    if (m_nBlack == 0)
        return 0;
    return static_cast<BYTE>(TakeCheapest(m_aBlack, m_nBlack, m_nWhite != 0));
}

// Expects the black man now standing on the square to be off the black list already. Each level of
// the recursion removes entries from both lists, so they must be filled again before another
// estimate.
BYTE TExchangeLists::GetWhiteRecaptureGain(BYTE taken)
{
    if (m_nWhite == 0)
        return 0;
    // With no black entry left nothing can take back, and White wins the full value. This test
    // stands before the king test, so a lone white king does count as the taker here.
    if (m_nBlack == 0)
        return taken;
    // The white king never takes here: a recapture by it is not counted on.
    const int index = CheapestDirectEntry(m_position, m_aWhite, m_nWhite);
    if (index < 0 || PieceType(m_position.m_aBoard[m_aWhite[index]]) == TYPE_KING)
        return 0;
    const int taker = TakeCheapest(m_aWhite, m_nWhite, true);
    int answer;
    // Black still has an entry while White has just used the last one, so the taker is counted as
    // lost in full. A rook (5) taking a pawn (1) gives max(0, 1 - 5) = 0: White would rather not
    // take.
    if (m_nWhite == 0) {
        answer = taker;
    } else {
        const int blackTaker = TakeCheapestBlackAttacker();
        // Black goes on only when it pays. If White's pawn (1) took a knight (3) and Black's last
        // attacker, a rook (5), could retake under white cover, Black would net max(0, 1 - 5) = 0,
        // and White keeps the 3.
        answer = blackTaker == 0 ? 0 : std::max(0, taker - GetWhiteRecaptureGain(static_cast<BYTE>(blackTaker)));
    }
    return static_cast<BYTE>(std::max(0, taken - answer));
}

// --- the black men that can take ---

bool CanBlackKnightTakeOnSquare(const TChessboard& board, int file, int rank)
{
    if (board.m_nBlackKnights == 0)
        return false;
    const int target = MakeSquare(file, rank);
    for (const auto& jump : kKnightJumpSteps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!OnBoard(f, r))
            continue;
        const int square = MakeSquare(f, r);
        if (board.m_aBoard[square] == BLACK_KNIGHT && MayBlackManTake(board, square, target))
            return true;
    }
    return false;
}

// The bishop, rook and queen tests each look for their own kind only. A queen on a diagonal is not
// reported as a bishop, which lets callers price each taker differently.
bool CanBlackBishopTakeOnSquare(const TChessboard& board, int file, int rank)
{
    return board.m_nBlackBishops != 0 && CanBlackLinePieceTake(board, file, rank, BLACK_BISHOP, kDiagonalNeighbourSteps);
}

bool CanBlackRookTakeOnSquare(const TChessboard& board, int file, int rank)
{
    return board.m_nBlackRooks != 0 && CanBlackLinePieceTake(board, file, rank, BLACK_ROOK, kStraightNeighbourSteps);
}

bool CanBlackQueenTakeOnSquare(const TChessboard& board, int file, int rank)
{
    return board.m_nBlackQueens != 0 && CanBlackLinePieceTake(board, file, rank, BLACK_QUEEN, kAllLineSteps);
}

// --- the only heavy piece left en prise ---

BYTE GetWhiteQueenOrRookEnPriseValue(TChessboard& board)
{
    int square;
    BYTE value;
    // A single queen hides the rooks from this test, and two queens, or two rooks without a queen,
    // give 0. The stored squares are used only while flagged valid; otherwise the board is
    // scanned.
    if (board.m_nWhiteQueens == 1) {
        square = board.m_bPieceSquaresValid ? board.m_byWhiteQueenSquare : FindWhiteMan(board, WHITE_QUEEN);
        value = 9;
    } else if (board.m_nWhiteQueens == 0 && board.m_nWhiteRooks == 1) {
        square = board.m_bPieceSquaresValid ? board.m_aWhiteRookSquares[0] : FindWhiteMan(board, WHITE_ROOK);
        value = 5;
    } else {
        return 0;
    }
    // The man that has just moved is judged by the caller's own rules, so it must not be counted a
    // second time here.
    if (square < 0 || square >= 64 || square == board.m_LastMove.to)
        return 0;
    // A check from another man has to be answered first, so Black has no free hand to take. When
    // the heavy piece itself gives the check, taking it is an answer and the test goes on.
    if (board.m_chBlackKingChecker != NO_CHECKER && board.m_chBlackKingChecker != square)
        return 0;
    const int file = SquareFile(square), rank = SquareRank(square);
    BYTE attacker = 0;
    // A pawn wins material even against a covered rook or queen, so cover is asked about only for
    // the other attackers.
    const bool bLost = CanBlackPawnAboveTake(board, file, rank) ||
                       (board.FindUnpinnedBlackAttacker(file, rank, &attacker) && !board.IsSquareAttackedByWhite(file, rank));
    if (!bLost)
        return 0;
    board.m_pSearchContext->m_preEvaluationState.NoteLostHeavyPiece(static_cast<BYTE>(square));
    return value;
}

signed char CombineWithHeavyPieceEnPrise(TChessboard& board, signed char own)
{
    const BYTE heavy = GetWhiteQueenOrRookEnPriseValue(board);
    // The larger loss wins, and the note of the lost piece stays only when the heavy piece
    // decides. Own loss 3 with a lone rook hanging gives 5 and keeps the rook's square. A negative
    // own value loses even to a heavy value of 0, so the result is never below 0.
    if (heavy > own)
        return static_cast<signed char>(heavy);
    board.m_pSearchContext->m_preEvaluationState.NoteLostHeavyPiece(NO_SQUARE);
    return own;
}

// --- what the black king gives up by taking on the edge ---

BYTE GetBlackLossAfterKingStepToEdge(TChessboard& board, int file, int rank)
{
    const int square = MakeSquare(file, rank);
    const int king = board.BlackKingSquare();
    // Applies only when the king is the sole black man attacking the square; with another attacker
    // Black need not move his king at all.
    if (king < 0 || !IsEdgeSquare(square) || KingDistance(king, square) > 1 ||
        board.IsSquareAttackedByBlackExceptKing(file, rank))
        return 0;
    TChessboard* child = PrepareChildSlot(board);
    TMove step{};
    step.from = static_cast<BYTE>(king);
    step.to = static_cast<BYTE>(square);
    if (SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, step)) != BLACK_MOVE_MADE)
        return 0;
    // Depends on the child's last move being the king's step, because its from square is where the
    // search for abandoned men is centred.
    return GetBlackManAbandonedByKingValue(*child);
}

BYTE GetBlackManAbandonedByKingValue(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    const int from = board.m_LastMove.from;
    if (king < 0 || !IsEdgeSquare(king) || IsEdgeSquare(from))
        return 0;
    // White can take only one man at once, so the largest value counts, not the sum. Example: the
    // king goes from square 52 to 60 and a knight on 44 is now two steps away; attacked by White
    // and covered by no other black man, it counts 3.
    int largest = 0;
    for (int f = SquareFile(from) - 1; f <= SquareFile(from) + 1; ++f)
        for (int r = SquareRank(from) - 1; r <= SquareRank(from) + 1; ++r) {
            if (!OnBoard(f, r))
                continue;
            const int square = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[square];
            if (!IsBlackPiece(man) || PieceType(man) == TYPE_PAWN || PieceType(man) == TYPE_KING ||
                KingDistance(square, king) <= 1)
                continue;
            if (board.IsSquareAttackedByWhite(f, r) && !board.IsSquareAttackedByBlackExceptKing(f, r))
                largest = std::max(largest, PieceValue(man));
        }
    return static_cast<BYTE>(largest);
}

// --- the order class ---

signed char GetLastMoveOrderClass(TChessboard& board, bool bEvenExchangeCounts)
{
    // Cleared first because several paths below return without CombineWithHeavyPieceEnPrise and
    // would otherwise leave the square noted for an earlier move.
    board.m_pSearchContext->m_preEvaluationState.NoteLostHeavyPiece(NO_SQUARE);
    const int to = board.m_LastMove.to;
    const int file = SquareFile(to), rank = SquareRank(to);
    const BYTE man = board.m_aBoard[to];
    if (board.m_chBlackKingChecker != NO_CHECKER) {
        if (board.m_chBlackKingChecker == DOUBLE_CHECK)
            return 0;
        // A check by the moved man itself falls through to the ordinary tests, since taking it
        // also answers the check.
        if (board.m_chBlackKingChecker != to)
            return GetDiscoveredCheckOrderClass(board);
    }
    if (PieceType(man) == TYPE_PAWN)
        return GetPawnMoveOrderClass(board);
    // Stands before the rook and minor tests so that a man just promoted, whatever its kind, is
    // judged by the promotion rules.
    if (PieceType(man) == TYPE_QUEEN || board.m_LastMove.Promotion() != 0)
        return GetQueenOrPromotionOrderClass(board);
    if (PieceType(man) == TYPE_ROOK)
        return GetRookMoveOrderClass(board);
    return GetMinorOrKingMoveOrderClass(board, bEvenExchangeCounts, file, rank);
}

signed char GetDiscoveredCheckOrderClass(const TChessboard& board)
{
    const int to = board.m_LastMove.to;
    const BYTE man = board.m_aBoard[to];
    // Only the black king is considered as the taker: the moved man must stand next to him without
    // white cover, or nothing is lost.
    if (KingDistance(to, board.BlackKingSquare()) != 1 || board.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to)))
        return 0;
    const signed char pieceClass = PieceClass(man);
    const bool bNoHeavyPieces = board.m_nWhiteQueens + board.m_nBlackQueens + board.m_nWhiteRooks + board.m_nBlackRooks == 0;
    // A bishop or knight rises from 2 to 3 once neither side has a queen or rook. An uncovered
    // rook also scores 3 and a queen 4, so these numbers are classes, not piece values.
    return pieceClass == 2 && bNoHeavyPieces ? 3 : pieceClass;
}

signed char GetPawnMoveOrderClass(TChessboard& board)
{
    const int to = board.m_LastMove.to;
    const int file = SquareFile(to), rank = SquareRank(to);
    BYTE black[kMaxAttackListEntries];
    BYTE white[kMaxAttackListEntries];
    bool bLost = false;
    const BYTE b = board.ListUnpinnedBlackAttackersWithXRays(file, rank, black);
    if (b > 0) {
        const BYTE w = board.ListUnpinnedWhiteAttackersWithXRays(file, rank, white);
        if (w == 0) {
            bLost = true;
        } else if (w == 1 && b > 1) {
            // One cover against several attackers: the pawn counts as lost only if a black pawn
            // can open the exchange, taking 1, giving 1 back and then winning the man that retook.
            // A dearer first taker is not counted as a gain, nor is any attack met by two or more
            // covers.
            const int cheapest = CheapestDirectEntry(board, black, b);
            bLost = cheapest >= 0 && IsBlackPawnByte(board.m_aBoard[black[cheapest]]);
        }
    }
    if (!bLost && to - board.m_LastMove.from == kDoubleStep)
        bLost = CanBlackTakeDoubleStepEnPassant(board, file, rank);
    return CombineWithHeavyPieceEnPrise(board, bLost ? 1 : 0);
}

// A black pawn beside the pawn that has just double-stepped may take it
// en passant, and White does not cover the square passed over.
bool CanBlackTakeDoubleStepEnPassant(const TChessboard& board, int file, int rank)
{
    // A step from 12 to 28 passes 20. The taking pawn stands on 27 or 29 but lands on 20, so both
    // White's cover and the pin are tested for the passed square.
    const int passed = MakeSquare(file, rank - 1);
    if (board.IsSquareAttackedByWhite(file, rank - 1))
        return false;
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7)
            continue;
        const int pawn = MakeSquare(f, rank);
        if (IsBlackPawnByte(board.m_aBoard[pawn]) && MayBlackManTake(board, pawn, passed))
            return true;
    }
    return false;
}

signed char GetQueenOrPromotionOrderClass(TChessboard& board)
{
    const int to = board.m_LastMove.to;
    const int file = SquareFile(to), rank = SquareRank(to);
    BYTE list[kMaxAttackListEntries];
    // A promotion against a single black officer, with White keeping other force, is lost only
    // when attacked and without usable cover. The stricter rules below, where a minor piece takes
    // even a covered queen for 9, are not reached.
    if (board.m_LastMove.Promotion() != 0 && (HasStatus(board, kStatusLowMaterial) || WhiteOfficers(board) >= 1) &&
        (WhiteOfficers(board) > 1 || board.m_nWhitePawns >= 1) && BlackOfficers(board) == 1) {
        const BYTE b = board.ListBlackAttackersMarkPinnedWithXRays(file, rank, list);
        if (b == 0)
            return CombineWithHeavyPieceEnPrise(board, 0);
        // The white king counts as cover only against a single attacker; with a second one behind
        // he could not retake. The buffer is reused, since only the counts matter from here on.
        const BYTE w = b == 1 ? board.ListUnpinnedWhiteAttackers(file, rank, list)
                              : board.ListUnpinnedWhiteAttackersExceptKing(file, rank, list);
        return w == 0 ? kQueenLost : CombineWithHeavyPieceEnPrise(board, 0);
    }
    if (CanBlackPawnAboveTake(board, file, rank) || CanBlackKnightTakeOnSquare(board, file, rank) ||
        CanBlackBishopTakeOnSquare(board, file, rank))
        return kQueenLost;
    const bool bDefended = board.IsSquareAttackedByWhite(file, rank);
    // A covered queen taken by a rook costs 9 - 5 = 4; uncovered, she costs the full 9.
    if (CanBlackRookTakeOnSquare(board, file, rank))
        return bDefended ? CombineWithHeavyPieceEnPrise(board, 4) : kQueenLost;
    if (CanBlackQueenTakeOnSquare(board, file, rank)) {
        BYTE defender = 0;
        if (!board.FindWhiteAttackerMarkPinned(file, rank, &defender))
            return kQueenLost;
        // Taken by the queen and retaken by the queen, Black still has a man to take again.
        if (board.ListBlackAttackersMarkPinnedWithXRays(file, rank, list) >= 2 && board.m_aBoard[defender & 63] == WHITE_QUEEN)
            return kQueenLost;
    }
    return KingDistance(board.BlackKingSquare(), to) == 1 && !bDefended ? kQueenLost : 0;
}

signed char GetMinorOrKingMoveOrderClass(TChessboard& board, bool bEvenExchangeCounts, int file, int rank)
{
    constexpr signed char kMinorLost = 3;
    if (CanBlackPawnAboveTake(board, file, rank))
        return CombineWithHeavyPieceEnPrise(board, kMinorLost);
    TExchangeLists exchange(board);
    exchange.m_nBlack = board.ListBlackAttackersMarkPinnedWithXRays(file, rank, exchange.m_aBlack);
    if (exchange.m_nBlack == 0)
        return CombineWithHeavyPieceEnPrise(board, 0);
    exchange.m_nWhite = board.ListWhiteAttackersMarkPinnedWithXRays(file, rank, exchange.m_aWhite);
    if (exchange.m_nWhite == 0)
        return CombineWithHeavyPieceEnPrise(board, kMinorLost);
    const int value = PieceValue(board.m_aBoard[MakeSquare(file, rank)]);
    int loss = 0;
    // Returns 0 when each attacker is pinned or hidden, or when only the king could take a covered
    // man; the loss then stays 0.
    const BYTE taker = exchange.TakeCheapestBlackAttacker();
    if (taker != 0) {
        const int gain = exchange.GetWhiteRecaptureGain(taker);
        loss = std::max(0, value - gain);
        // A knight (3) traded for a bishop (3) has loss 0 and gain 3. With the flag set it scores
        // 2, just below the 3 of an outright loss. A knight taken by a rook that is retaken gains
        // 5, not 3, and stays at 0.
        if (loss == 0 && gain == value && bEvenExchangeCounts)
            loss = value - 1;
    }
    return CombineWithHeavyPieceEnPrise(board, static_cast<signed char>(loss));
}

signed char GetRookMoveOrderClass(TChessboard& board)
{
    constexpr signed char kRookLost = 5;
    constexpr signed char kExchangeLost = 2;
    const int to = board.m_LastMove.to;
    const int file = SquareFile(to), rank = SquareRank(to);
    if (CanBlackPawnAboveTake(board, file, rank))
        return CombineWithHeavyPieceEnPrise(board, kRookLost);
    if (CanBlackKnightTakeOnSquare(board, file, rank) || CanBlackBishopTakeOnSquare(board, file, rank))
        return CombineWithHeavyPieceEnPrise(board, kExchangeLost);
    BYTE list[kMaxAttackListEntries];
    const BYTE b = board.ListUnpinnedBlackAttackers(file, rank, list);
    if (b == 0)
        return CombineWithHeavyPieceEnPrise(board, 0);
    bool bLost;
    if (b > 1) {
        bLost = !board.IsSquareAttackedByWhite(file, rank);
    } else {
        // With the one attacker gone, is the square still covered?
        const int attacker = list[0] & 63;
        const BYTE kept = board.m_aBoard[attacker];
        // Lifting the attacker opens the line behind it: with the white rook on 39, a black rook
        // on 38 and the white queen on 36, the queen covers 39 once 38 is empty. The man must be
        // put back before anything else reads the board.
        board.m_aBoard[attacker] = PIECE_EMPTY;
        bLost = !board.IsSquareAttackedByWhiteScanningLines(file, rank);
        board.m_aBoard[attacker] = kept;
    }
    if (!bLost)
        return CombineWithHeavyPieceEnPrise(board, 0);
    // What the king abandons by taking is set off against the rook: leaving a knight gives 5 - 3 =
    // 2. A dearer man makes the difference negative, which the combining step raises to at least
    // 0.
    return CombineWithHeavyPieceEnPrise(board, static_cast<signed char>(kRookLost - GetBlackLossAfterKingStepToEdge(board, file, rank)));
}

BYTE GetWhiteMaterialAtRisk(TChessboard& board)
{
    // GetLastMoveOrderClass uses the context and indexes the board with the target square without
    // checking either, so both are tested here.
    if (board.m_pSearchContext == nullptr || board.m_LastMove.to > 63)
        return 0;
    // The order class overwrites the note of the lost heavy piece. Saving and restoring it lets
    // this question be asked without disturbing what the move ordering recorded.
    const BYTE lost = board.m_pSearchContext->m_preEvaluationState.LostHeavyPiece();
    const signed char orderClass = GetLastMoveOrderClass(board, true);
    board.m_pSearchContext->m_preEvaluationState.NoteLostHeavyPiece(lost);
    return static_cast<BYTE>(std::clamp<int>(orderClass, 0, 9));
}

// The promotion-forcing search.
#include "engine/ordering/pretests/promotion_forcing_search.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/black_attack_reach.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/pawn_races.h"
#include "board/side_moves.h"
#include "board/square_attack_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/material_gain/material_gain_searches.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/ordering/pretests/white_moves_onto_square.h"
#include "engine/ordering/white_answers/white_check_answers.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Searches whether White can force a promotion or a material lead of at least four, recursing over
// white and black levels in turn. A white level succeeds when one candidate works, a black level
// only when no reply refutes it. Plies fall by one per level, so their parity gives the side to
// move. The balance, counted from White's side, travels down and changes with what each move takes
// or promotes to. Moves are made on child positions, so the parent board still shows the captured
// man. The last two predicates help decide which black checks may be ignored.
constexpr int kDecisiveLead = 4;
// A shortfall of 10 or more is given up without a search, so the balance must be at least -5 for
// the gain search to run.
constexpr int kNoShortfallTest = 10;

// A capture's or promotion's worth: the man taken, plus the promotion's
// value less the pawn's.
int MoveGain(const TChessboard& before, const TMove& move)
{
    if (move.IsNull())
        return 0;
    const int promotion = move.Promotion() != 0 ? PieceValue(move.Promotion()) - 1 : 0;
    // This needs the board before the move, since afterwards the destination holds the mover. A
    // capturing promotion counts both parts.
    return PieceValue(before.m_aBoard[move.to]) + promotion;
}

// Black's remaining pieces are few enough for White to win them within
// three plies with a net gain of the shortfall.
bool IsShortfallCoverable(const TChessboard& p, int shortfall)
{
    if (shortfall <= 0)
        return true;
    const int pieces = BlackOfficers(p);
    const bool bOnlyQueen = pieces == 1 && p.m_nBlackQueens == 1;
    const bool bOnlyHeavy = pieces == 1 && (p.m_nBlackQueens == 1 || p.m_nBlackRooks == 1);
    // With one black officer left, balance 1 gives shortfall 3, which any officer may cover;
    // balance -1 gives 5, which needs a queen or rook; balance -3 gives 7, which needs the queen.
    switch (shortfall) {
    case 1: return pieces == 1 || (pieces == 0 && p.m_nBlackPawns > 0);
    case 2:
    case 3: return pieces == 1;
    case 4:
    case 5: return bOnlyHeavy;
    default: return bOnlyQueen;
    }
}

bool CanWinRemainingBlackPieces(TChessboard& p, int balance)
{
    // The cheap counts come first and spare most of the cost of the gain search. A balance already
    // at the lead gives a shortfall of zero or less, yet the gain search must still succeed.
    const int shortfall = kDecisiveLead - balance;
    return shortfall < kNoShortfallTest && IsShortfallCoverable(p, shortfall) &&
           CanWhiteForceGainOfAllBlackFigures(p, 3, static_cast<std::int16_t>(shortfall), 0);
}

// A bounded list of candidate moves of one white level.
struct TCandidates {
    TMove moves[kMaxMoves];
    int count = 0;

    void Append(const TMove* list, int n)
    {
        // Moves beyond the capacity are dropped silently, so callers need not check for room.
        for (int i = 0; i < n && count < kMaxMoves; ++i)
            moves[count++] = list[i];
    }
    void Append(const TMove& move) { Append(&move, 1); }
};

void AppendMovesAimedAt(TChessboard& p, int square, TCandidates& out)
{
    TMove list[kMaxMoves];
    BYTE n = GenerateWhiteMovesLandingOnSquare(p, square, list);
    // Attacking the square is a fallback, used only when no white move lands on it.
    if (n == 0)
        n = GenerateWhiteMovesAttackingSquare(p, SquareFile(square), SquareRank(square), list);
    out.Append(list, n);
}

void AppendSeventhRankCandidates(TChessboard& p, TCandidates& out)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (p.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int q = pawn + 8;
        BYTE guards[kMaxAttackListEntries];
        const BYTE n = p.ListUnpinnedBlackAttackersExceptKingWithXRays(SquareFile(q), SquareRank(q), guards);
        // Two or more unpinned guards of the promotion square rule the pawn out as a source of
        // candidates; a single guard becomes a target itself.
        if (n >= 2)
            continue;
        if (n == 1)
            AppendMovesAimedAt(p, guards[0] & 63, out);
        const BYTE man = p.m_aBoard[q];
        // A white man on the promotion square blocks its own pawn, so its moves are tried to clear
        // the way; a black man there is aimed at instead.
        if (IsWhitePiece(man)) {
            TMove list[kMaxMovesPerMan];
            out.Append(list, p.GenerateWhitePieceMoves(q, list));
        } else if (IsBlackPiece(man)) {
            AppendMovesAimedAt(p, q, out);
        }
    }
}

void AppendSafePieceCaptures(TChessboard& p, TCandidates& out)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_PAWN || PieceType(man) == TYPE_KING)
            continue;
        BYTE takers[kMaxSafeArrivalEntries];
        const BYTE n = ListWhitePiecesSafelyReachingSquare(p, SquareFile(s), SquareRank(s), takers);
        for (BYTE i = 0; i < n; ++i) {
            const int from = takers[i] & 63;
            const TMove capture{static_cast<BYTE>(from), static_cast<BYTE>(s), 0, 0};
            // A pawn capturing from rank index 6 lands on the last rank, so the move is incomplete
            // without a promotion piece and is added once for each of the four.
            if (p.m_aBoard[from] != WHITE_PAWN || SquareRank(from) != 6) {
                out.Append(capture);
                continue;
            }
            for (const BYTE type : {BYTE{TYPE_QUEEN}, BYTE{TYPE_ROOK}, BYTE{TYPE_BISHOP}, BYTE{TYPE_KNIGHT}})
                out.Append(TMove{capture.from, capture.to, type, 0});
        }
    }
}

bool HasSeventhRankPawn(const TChessboard& p)
{
    for (int s = 48; s < 56; ++s)
        if (p.m_aBoard[s] == WHITE_PAWN)
            return true;
    return false;
}

// The dispatcher and the two levels call one another, hence the declarations ahead of it.
BYTE SearchWhiteLevel(TChessboard& p, WORD plies, TMove* out, int balance);
BYTE SearchPromotionForcingBlackLevel(TChessboard& p, WORD plies, int balance);

BYTE SearchPromotion(TChessboard& p, WORD plies, TMove* out, int balance)
{
    // Running out of plies or child positions counts as failure for White, whichever side is to
    // move.
    if (plies == 0 || !HasChildSlot(p))
        return 0;
    return (plies & 1) != 0 ? SearchWhiteLevel(p, plies, out, balance) : SearchPromotionForcingBlackLevel(p, plies, balance);
}

// 1 or 0 when the level is decided before its candidates; 255 otherwise.
BYTE DecideWhiteLevelEarly(TChessboard& p, WORD plies, const TMove* out, int balance)
{
    // An output array marks the top level, which has to list moves and therefore never takes an
    // early success.
    const bool bTopLevel = out != nullptr;
    if (!bTopLevel && p.m_shPliesLeft > 1) {
        if (balance >= kDecisiveLead && BlackOfficers(p) == 0)
            return 1;
        if (CanWinRemainingBlackPieces(p, balance))
            return 1;
    }
    // In check, the search goes on only if plies remain for an evasion and a seventh-rank pawn is
    // there to promote.
    if (p.m_chWhiteKingChecker != NO_CHECKER)
        return plies == 1 || !HasSeventhRankPawn(p) ? 0 : NO_SQUARE;
    if (HasWhitePromotionMove(p))
        return bTopLevel ? 0 : 1;
    // The same lead test above is skipped when m_shPliesLeft is 1 or less; here it catches those
    // nodes, once check is ruled out.
    if (!bTopLevel && balance >= kDecisiveLead && BlackOfficers(p) == 0)
        return 1;
    // With one ply left no move is tried: White succeeds only through the tests above. Three plies
    // are the least that allow a candidate, a reply and this final test.
    return plies == 1 ? 0 : NO_SQUARE;
}

BYTE SearchWhiteLevel(TChessboard& p, WORD plies, TMove* out, int balance)
{
    const BYTE early = DecideWhiteLevelEarly(p, plies, out, balance);
    if (early != NO_SQUARE)
        return early;
    TCandidates candidates;
    // Under check the evasions replace the usual candidates, which take no account of the checker.
    if (p.m_chWhiteKingChecker != NO_CHECKER) {
        candidates.count = p.GenerateWhiteMovesOutOfCheck(candidates.moves);
    } else {
        AppendSeventhRankCandidates(p, candidates);
        AppendSafePieceCaptures(p, candidates);
    }
    BYTE found = 0;
    const TMove* list = candidates.moves;
    const TWhiteWalkOutcome outcome = ForEachWhiteMove(p, list, candidates.count, [&](TChessboard& after, TMove&, int i) {
        const int gain = MoveGain(p, candidates.moves[i]);
        if (SearchPromotion(after, static_cast<WORD>(plies - 1), nullptr, balance + gain) == 0)
            return false;
        // Below the top level one success settles the node, and returning true ends the walk. The
        // top level returns false to keep looking, even after a success.
        if (out == nullptr)
            return true;
        if (found < kMaxPromotionForcingMoves)
            out[found++] = candidates.moves[i];
        return false;
    });
    // With an output array the callback never returns true, so the result is the number stored, at
    // most 248, which fits a BYTE.
    return outcome == TWhiteWalkOutcome::Found ? 1 : found;
}

// A quiet check is harmless when Black has no rook or queen, the white king keeps at least four
// free squares, and the checking man threatens neither a seventh-rank pawn nor its promotion
// square.
bool IsHarmlessCheck(TChessboard& after, const TMove& move, bool bCaptures)
{
    if (after.m_chWhiteKingChecker == NO_CHECKER || bCaptures || after.m_nBlackRooks > 0 || after.m_nBlackQueens > 0)
        return false;
    return CountWhiteKingFreeSquares(after) >= 4 && !DoesMovedBlackManAttackSeventhRankPawn(after, move.to) &&
           !CanMovedBlackManReachPromotionSquare(after, move.to);
}

BYTE SearchPromotionForcingBlackLevel(TChessboard& p, WORD plies, int balance)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(p, replies);
    const TMove* list = replies;
    return IsUnrefuted(ForEachBlackReply(p, list, count, [&](TChessboard& after, TMove&, int i) {
        // A null reply has no real destination, so the board is not consulted for it.
        const BYTE taken = replies[i].IsNull() ? BYTE{PIECE_EMPTY} : p.m_aBoard[replies[i].to];
        // Black's gain lowers White's balance: from 4, the loss of a pawn leaves 3, below the
        // decisive lead.
        const int e = balance - MoveGain(p, replies[i]);
        // Losing an officer refutes the line unless White still has the lead against no black
        // officers, can win the remaining black pieces, or mates in one. Passing this test is not
        // yet success; the reply must still be answered below.
        if (IsWhiteOfficer(taken) && (e < kDecisiveLead || BlackOfficers(after) > 0)) {
            const bool bCovered = plies > 2 && CanWinRemainingBlackPieces(after, e);
            if (!bCovered && !IsMateInOne(after))
                return false;
        }
        // A harmless check counts as answered here, so it uses up no further plies.
        if (IsHarmlessCheck(after, replies[i], taken != PIECE_EMPTY))
            return true;
        return SearchPromotion(after, static_cast<WORD>(plies - 1), nullptr, e) != 0;
    })) ? 1 : 0;
}

bool CanBlackLineManTake(TChessboard& p, int square, int pawn)
{
    const int king = p.BlackKingSquare();
    // A man off the king's lines cannot be pinned. One that captures along the king's own line
    // keeps shielding it: with the king on 48 and a rook on 50, taking on 52 stays on that line.
    if (king < 0 || !AreAligned(king, square) || LineStep(king, square) == LineStep(king, pawn))
        return true;
    return !p.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}

} // namespace

BYTE ListWhiteMovesForcingPromotion(TChessboard& board, WORD plies, TMove* out, std::int16_t balance)
{
    // A move list makes sense only with White to move. The parity of plies must match the side to
    // move, as it alone selects the level.
    if (out != nullptr && !board.IsWhiteToMove())
        return 0;
    return SearchPromotion(board, plies, out, balance);
}

bool DoesMovedBlackManAttackSeventhRankPawn(TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    const BYTE man = board.m_aBoard[square];
    const BYTE type = PieceType(man);
    if (!IsBlackPiece(man) || type == TYPE_PAWN)
        return false;
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        bool bAttacks = false;
        if (type == TYPE_KING) {
            if (KingDistance(square, pawn) == 1) {
                // The king is lifted so that it does not hide the pawn from a white line piece
                // behind it. The guard puts it back at the end of this block.
                const TPieceLiftGuard lift(board, square);
                bAttacks = !board.IsSquareAttackedByWhiteScanningLines(SquareFile(pawn), SquareRank(pawn));
            }
        } else if (type == TYPE_KNIGHT) {
            const int df = std::abs(SquareFile(pawn) - SquareFile(square)), dr = std::abs(SquareRank(pawn) - SquareRank(square));
            // The product is 2 only for a knight's jump: from 42 to 52 the differences are 2 and
            // 1.
            bAttacks = df * dr == 2 && !board.IsBlackPieceFrozenByPin(SquareFile(square), SquareRank(square));
        } else {
            const bool bFits = (AreOnDiagonal(square, pawn) && (type == TYPE_BISHOP || type == TYPE_QUEEN)) ||
                               (AreOnFileOrRank(square, pawn) && (type == TYPE_ROOK || type == TYPE_QUEEN));
            bAttacks = bFits && IsPathClear(board.m_aBoard, square, pawn) && CanBlackLineManTake(board, square, pawn);
        }
        if (bAttacks)
            return true;
    }
    return false;
}

bool CanMovedBlackManReachPromotionSquare(TChessboard& board, int square)
{
    if (square < 0 || square > 63 || !IsBlackPiece(board.m_aBoard[square]) || PieceType(board.m_aBoard[square]) == TYPE_PAWN)
        return false;
    for (int pawn = 48; pawn < 56; ++pawn) {
        const int q = pawn + 8;
        if (board.m_aBoard[pawn] != WHITE_PAWN || board.m_aBoard[q] != PIECE_EMPTY)
            continue;
        // An advancing pawn leaves its square, so a black line man behind it on the file then
        // covers the promotion square. The pawn stays lifted until the end of this pass.
        const TPieceLiftGuard liftPawn(board, pawn);
        if (board.IsSquareAttackedByBlackExceptKing(SquareFile(q), SquareRank(q)))
            continue;
        const int king = board.BlackKingSquare();
        if (king >= 0 && KingDistance(king, q) == 1) {
            // With the king lifted too, white lines through its square count. If White does not
            // attack the promotion square, the king already holds it alone and the pawn is
            // skipped.
            const TPieceLiftGuard liftKing(board, king);
            if (!board.IsSquareAttackedByWhiteScanningLines(SquareFile(q), SquareRank(q)))
                continue;
        }
        if (CanBlackPieceReachSquareInTwoMoves(board, square, q))
            return true;
    }
    return false;
}

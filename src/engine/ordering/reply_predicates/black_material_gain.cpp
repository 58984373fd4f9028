// Can Black win material against White's lone figure within a few plies? A
// short minimax over every move with a running balance; White's immediate
// recapture and a quick mate by checks take the gain back.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/pawn_advance_rating.h"
#include "engine/ordering/reply_predicates/black_material_gain.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// Searches to a fixed depth whether Black can come out ahead by the goal. The parity of plies
// names the side to move: on odd plies one qualifying black move is enough, on even plies every
// legal white move must still let Black succeed. The balance is Black's gain so far, handed down
// and changed by captures and promotions; a new man counts less 1 for White and less 2 for Black.
// A black move that reaches the goal is tested at once against White's best promotion or capture
// and against a quick mate.
int PromotionGain(const TMove& move, int less) { return move.Promotion() != 0 ? PieceValue(move.Promotion()) - less : 0; }

// The most White wins at once by a pawn on the seventh rank taking or stepping.
int BestWhitePromotionValue(const TChessboard& b)
{
    int best = 0;
    for (int s = 48; s < 56; ++s) {
        if (b.m_aBoard[s] != WHITE_PAWN)
            continue;
        const int f = SquareFile(s);
        int w = 0;
        BYTE rating[2];
        for (const int df : {-1, 1}) {
            // The file test stops a wrap round the edge: from a7 (48) the left capture would read
            // 48 + 8 - 1 = 55, which is h7.
            if (f + df < 0 || f + df > 7 || !IsBlackPiece(b.m_aBoard[s + 8 + df]))
                continue;
            RateWhitePawnAdvance(b, rating, f, 6, f + df, 7);
            if (rating[0] != 0)
                w = std::max(w, rating[1] + PieceValue(b.m_aBoard[s + 8 + df]));
        }
        if (b.m_aBoard[s + 8] == PIECE_EMPTY && w < 8) {
            RateWhitePawnAdvance(b, rating, f, 6, f, 7);
            if (rating[0] != 0)
                w = std::max(w, static_cast<int>(rating[1]));
        }
        best = std::max(best, w);
    }
    return best;
}

// The value of the man of the other side that the move takes: the man on the
// target, or the pawn taken en passant (a pawn's sideways step to an empty
// square); 0 for any other move, the one-colour pass (from = to) included.
int ValueTaken(const TChessboard& b, const TMove& move, bool bWhiteMoves)
{
    const BYTE target = b.m_aBoard[move.to];
    if (target != PIECE_EMPTY)
        return (bWhiteMoves ? IsBlackPiece(target) : IsWhitePiece(target)) ? PieceValue(target) : 0;
    const bool bPawn = bWhiteMoves ? b.m_aBoard[move.from] == WHITE_PAWN : IsBlackPawnByte(b.m_aBoard[move.from]);
    // A pawn going from e5 to an empty d6 changes file from 4 to 3, so a pawn is counted.
    return bPawn && SquareFile(move.from) != SquareFile(move.to) ? PieceValue(WHITE_PAWN) : 0;
}

} // namespace

BYTE CanBlackForceMaterialGain(TChessboard& board, int plies, int goal, int balance, TMove* out)
{
    TMove moves[kMaxMoves];
    if ((plies & 1) == 0) {
        // White's man moves are pseudo-legal (a pinned man's moves among
        // them): only the legal ones are played.
        const BYTE count = board.FilterLegalWhiteMoves(moves, ordering::GenerateWhiteTrialMoves(board, moves));
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* child = PrepareChildSlot(board);
            const int taken = ValueTaken(board, moves[i], true);
            if (!MakeWhiteMove(*child, moves[i]))
                continue;
            if (!CanBlackForceMaterialGain(*child, plies - 1, goal, balance - PromotionGain(moves[i], 1) - taken, nullptr))
                return 0;
        }
        return 1;
    }
    const BYTE count = ordering::GenerateBlackTrialMoves(board, moves);
    int qualifying = 0;
    bool bLegal = false;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        const int taken = ValueTaken(board, moves[i], false);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move, false));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        bLegal = true;
        // This result ends the search whatever the balance. In out the move takes the first place,
        // over any collected before, and the count is 1.
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE) {
            if (out != nullptr)
                out[0] = moves[i];
            return 1;
        }
        const int gain = taken + PromotionGain(moves[i], 2);
        bool bQualifies = false;
        if (balance + gain >= goal) {
            // With balance 0, goal 2 and gain 3, a white answer worth 1 leaves 2 and may qualify;
            // one worth 2 leaves 1 and does not. The mate test runs only when the sum holds.
            const int answer = std::max(BestWhitePromotionValue(*child), static_cast<int>(GetBestWhiteCaptureValue(*child)));
            bQualifies = balance + gain - answer >= goal && !HasMateInTwoByCheckingMove(*child);
        }
        // White's answer is not deducted here, because the next ply plays the white replies and
        // books their gains itself.
        if (!bQualifies && plies > 1)
            bQualifies = CanBlackForceMaterialGain(*child, plies - 1, goal, balance + gain, nullptr) != 0;
        if (bQualifies) {
            if (out == nullptr)
                return 1;
            out[qualifying++] = moves[i];
        }
    }
    if (bLegal)
        return static_cast<BYTE>(qualifying);
    // Without a legal move Black fails when he is in check, and a stalemate counts as success.
    return board.m_chBlackKingChecker != NO_CHECKER ? 0 : 1;
}

BYTE GetBestWhiteCaptureValue(const TChessboard& board)
{
    if (board.IsWhiteToMove() && board.m_chWhiteKingChecker != NO_CHECKER) {
        const int w = board.WhiteKingSquare();
        int v = 0;
        AnyNeighbour(SquareFile(w), SquareRank(w), [&](int f, int r) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            // The king's square is emptied for this test, or he would shield the squares behind
            // him from a line piece that checks him.
            if (IsBlackPiece(man) && !board.IsSquareAttackedByBlackWithSquareEmptied(f, r, w))
                v = std::max(v, PieceValue(man));
            return false;
        });
        const int c = board.m_chWhiteKingChecker;
        // Against a double check only the king can move, so his captures are all there is. That
        // test has to stay first, since the second one uses c as a square.
        if (c == DOUBLE_CHECK || v >= PieceValue(board.m_aBoard[c]))
            return static_cast<BYTE>(v);
        if (ordering::CanWhiteTakeAtOnce(board, c))
            return static_cast<BYTE>(PieceValue(board.m_aBoard[c]));
        // A pawn that checks after a double step can also be taken en passant: d7 (51) to d5 (35),
        // a white pawn on c5 or e5, landing on d6 (43).
        if (IsBlackPawnByte(board.m_aBoard[c]) && board.m_pParent != nullptr && board.m_LastMove.to == c && board.m_LastMove.from == c + 16) {
            for (const int pf : {SquareFile(c) - 1, SquareFile(c) + 1})
                if (pf >= 0 && pf < 8 && board.m_aBoard[MakeSquare(pf, SquareRank(c))] == WHITE_PAWN &&
                    board.DoesWhiteEnPassantExposeKing(TMove{static_cast<BYTE>(MakeSquare(pf, SquareRank(c))), static_cast<BYTE>(c + 8), 0, 0}) == 0)
                    return static_cast<BYTE>(PieceValue(board.m_aBoard[c]));
        }
        return static_cast<BYTE>(v);
    }
    int best = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        // Pawns are left out here, unlike in the check branch, so a position where White can take
        // only pawns gives 0.
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
            continue;
        if (ordering::CanWhiteTakeAtOnce(board, s))
            best = std::max(best, PieceValue(man));
    }
    return static_cast<BYTE>(best);
}

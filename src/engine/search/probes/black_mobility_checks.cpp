// How free Black is: which black men can move, which moves escape a quick
// mate, and whether exactly one reply saves Black. Every trial move and every
// White pass is played on a copy in the search context's child slots; the
// position asked about is never changed. Declared in engine/search/probes/black_mobility_checks.h.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/side_moves.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_move_trials.h"
#include "board/black_attack_reach.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "board/piece_mobility.h"
#include "board/pin_lines.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"

namespace {

using namespace blacktrials;

// White mates at once, or (Black's move having been made on child) within
// two moves when enough plies are left, searched at most three plies deep.
bool IsShortMateAfter(const TChessboard& parent, TChessboard& child)
{
    // The depth follows the plies left on the child: with 1 or fewer White has just one move, with
    // 2 or 3 a mate in two fits, and beyond that the search is cut short on a copy.
    if (child.m_shPliesLeft <= 1)
        return IsMateInOne(child);
    if (child.m_shPliesLeft <= 3)
        return IsMateInTwo(child);
    TChessboard* cut = child.m_pSearchContext->ChildSlot(child.m_shPliesLeft);
    *cut = child;
    // A child with 9 plies left is still searched for only three: White's move, Black's reply, the
    // mating move. The cut is made on a copy because the child must keep its own ply count.
    cut->m_shPliesLeft = 3;
    cut->m_pParent = &parent;
    return IsMateInTwo(*cut);
}

// The tests differ in what White may do after the trial move: kSafe also rejects a move after
// which the moved man can be captured, kAvoidsMateInOne looks at the immediate mate alone, and
// kEscapesShortMate looks up to two White moves ahead.
enum class TMoveTest { kSafe, kAvoidsMateInOne, kEscapesShortMate };

// One of the man's moves, as a trial move, keeps Black going under the test.
bool HasQualifyingMove(const TChessboard& b, int square, TMoveTest test, bool bLegalOnly)
{
    return HasMoveKeepingBlackGoing(b, square, bLegalOnly, [&](TChessboard& child) {
        switch (test) {
        case TMoveTest::kSafe:
            return !IsMateInOne(child) && !IsLastMovedPieceCapturable(child);
        case TMoveTest::kAvoidsMateInOne:
            return !IsMateInOne(child);
        case TMoveTest::kEscapesShortMate:
            return !IsShortMateAfter(b, child);
        }
        // No enumerator gets here, since each case returns; the line gives the lambda a result on
        // every path.
        return false;
    });
}

// The mate-avoidance members.
template <class Filter>
BYTE CountMenAvoiding(const TChessboard& b, BYTE cap, Filter&& filter, TMoveTest test)
{
    // The test is run on p, the position handed to the lambda, and not on b: with White to move in
    // b, Black's moves have to be tried after a White pass.
    return CountMenUnlessPassInCheck(b, cap, filter, [&](const TChessboard& p, int square) {
        return HasQualifyingMove(p, square, test, true);
    });
}

// Castling and en passant are judged by playing them in the probe slot.
bool IsBlackMoveLegalOnCopy(const TChessboard& board, const TMove& move)
{
    // False here means that the move could not be played for want of a slot, so castling and en
    // passant then count as illegal.
    if (!HasChildSlot(board))
        return false;
    TChessboard* child = PrepareChildSlot(board);
    TMove played = move;
    // Anything but a refusal is legal, including BLACK_MOVE_MATE_IMPOSSIBLE, which marks a move
    // that was made.
    return SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, played)) != BLACK_MOVE_REFUSED;
}

// The legality of one black move by the cheap rules of the single-move test.
bool IsBlackMoveLegal(TChessboard& board, const TMove& move)
{
    const BYTE man = board.m_aBoard[move.from];
    const int df = SquareFile(move.to) - SquareFile(move.from);
    // An ordinary king step changes the file by at most one, so a difference of two is castling:
    // e8 to g8 gives 6 - 4 = 2.
    if (man == BLACK_KING && (df == 2 || df == -2))
        return IsBlackMoveLegalOnCopy(board, move);
    if (man == BLACK_KING)
        return !board.IsSquareAttackedByWhite(SquareFile(move.to), SquareRank(move.to));
    // A pawn that changes file onto an empty square captures en passant. Two men then leave their
    // squares at once, which can open a line that a pin test of the moving pawn alone would not
    // see.
    if (PieceType(man) == TYPE_PAWN && df != 0 && board.m_aBoard[move.to] == PIECE_EMPTY)
        return IsBlackMoveLegalOnCopy(board, move);
    return IsFreeOfPinFor(board, move.from, move.to, false);
}

} // namespace

BYTE CountBlackPiecesWithSafeMove(TChessboard& board)
{
    return OnBlackToMove(board, [](const TChessboard& p) {
        return CountQualifyingMen(p, 2, IsBlackKingOrOfficer,
                                  [&](int square) { return HasQualifyingMove(p, square, TMoveTest::kSafe, false); });
    });
}

// With a cap of 1 this answers whether some officer has a legal move, not how many do. The king is
// left out, so a Black with king moves alone gets 0.
BYTE CountMobileBlackPieces(TChessboard& board)
{
    return OnBlackToMove(board, [](const TChessboard& p) {
        return CountQualifyingMen(p, 1, IsBlackOfficer, [&](int square) {
            TMove moves[kMaxMovesPerMan];
            return LegalMovesOfMan(p, square, moves) != 0;
        });
    });
}

BYTE CountAndListMobileBlackMen(TChessboard& board, TSquareList24* list)
{
    return OnBlackToMove(board, [&](const TChessboard& p) {
        // The cap of 64, one for each square, never cuts the count short. Men found mobile are
        // added to the list, which is not emptied first, so squares already in it stay; a null
        // list asks for the count alone.
        return CountQualifyingMen(
            p, 64, IsBlackPiece,
            [&](int square) {
                TMove moves[kMaxMovesPerMan];
                return LegalMovesOfMan(p, square, moves) != 0;
            },
            [&](int square) {
                if (list != nullptr)
                    list->AddUnique(static_cast<BYTE>(square));
            });
    });
}

// Without pawn pushes a pawn counts only for its captures (en passant included).
BYTE CountMobileBlackMen(TChessboard& board, BYTE bIncludePawnPushes, BYTE)
{
    return OnBlackToMove(board, [&](const TChessboard& p) {
        return CountQualifyingMen(p, 64, IsBlackPiece, [&](int square) {
            TMove moves[kMaxMovesPerMan];
            BYTE count = p.GenerateBlackPieceMoves(square, moves);
            if (!bIncludePawnPushes && PieceType(p.m_aBoard[square]) == TYPE_PAWN) {
                BYTE kept = 0;
                // A move is kept when it lands on a man or changes file. From e4, the push to e3
                // is dropped, while exd3 en passant is kept although d3 is empty. Packing in place
                // is sound because kept never runs ahead of i.
                for (BYTE i = 0; i < count; ++i)
                    if (p.m_aBoard[moves[i].to] != PIECE_EMPTY || SquareFile(moves[i].to) != SquareFile(moves[i].from))
                        moves[kept++] = moves[i];
                count = kept;
            }
            return p.FilterLegalBlackMoves(moves, count) != 0;
        });
    });
}

// A checker square also counts for the pass checker in the non-pass case, so
// the bare predicates only need the man filter and the test.
bool HasBlackPieceMoveAvoidingMateInOne(TChessboard& board)
{
    return CountMenAvoiding(board, 1, IsBlackKingOrOfficer, TMoveTest::kAvoidsMateInOne) != 0;
}
bool HasBlackPieceAvoidingMateInOne(TChessboard& board)
{
    // King moves do not count here: if Black's sole way out of the mate is a king step, the answer
    // is false.
    return CountMenAvoiding(board, 1, IsBlackOfficer, TMoveTest::kAvoidsMateInOne) != 0;
}
BYTE CountBlackPiecesAvoidingMateInOne(TChessboard& board)
{
    return CountMenAvoiding(board, 127, IsBlackOfficer, TMoveTest::kAvoidsMateInOne);
}
bool HasBlackPieceMoveEscapingShortMate(TChessboard& board)
{
    return CountMenAvoiding(board, 1, IsBlackKingOrOfficer, TMoveTest::kEscapesShortMate) != 0;
}

// The man's move need only avoid mate in one; that he can be captured afterwards does not matter
// here, unlike under kSafe.
bool HasBlackPieceSafeMoveFromSquare(TChessboard& board, int square)
{
    if (square < 0 || square > 63 || !IsBlackPiece(board.m_aBoard[square]))
        return false;
    if (!board.IsWhiteToMove())
        return HasQualifyingMove(board, square, TMoveTest::kAvoidsMateInOne, false);
    // Out of check White can pass, and one look at the passed position settles it. In check a pass
    // would be illegal, so the man must have a good move after every legal evasion.
    if (board.m_chWhiteKingChecker == NO_CHECKER) {
        TChessboard* pass = MakeWhitePassOnChildCopy(board);
        return pass != nullptr && CanBlackPieceAvoidMateInOne(*pass, square, false);
    }
    if (!HasChildSlot(board))
        return false;
    TMove evasions[kMaxMoves];
    const BYTE count = board.GenerateWhiteMovesOutOfCheck(evasions);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove move = evasions[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        // The destination is compared first: an evasion that captures on the square removes the
        // man asked about, and there is nobody left to test. If White has no legal evasion, the
        // loop ends with true.
        if (move.to == square || !CanBlackPieceAvoidMateInOne(*child, square, false))
            return false;
    }
    return true;
}

bool DoAllBlackRepliesAllowMateInOne(TChessboard& board)
{
    if (board.IsWhiteToMove() || !HasChildSlot(board))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    bool bCounted = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(board, replies[i], &child);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // After BLACK_MOVE_MATE_IMPOSSIBLE the reply is legal and White cannot mate, so one such
        // reply refutes the claim without a search.
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !IsMateInOne(*child))
            return false;
        bCounted = true;
    }
    // Without a legal reply, a Black in check is already mated and the answer is true; stalemate
    // gives false.
    return bCounted || board.m_chBlackKingChecker != NO_CHECKER;
}

// Returns 1 with the reply in out, 2 when Black is in check and no candidate is left, and 0
// otherwise. Read out only after a 1: when a second candidate turns up, the first has already been
// written there.
BYTE FindSingleBlackReplyAvoidingMateInOne(TChessboard& board, TMove& out, BYTE excludedSquare)
{
    if (board.IsWhiteToMove() || !HasChildSlot(board) || board.BlackKingSquare() < 0)
        return 0;
    BYTE flights = 0;
    {
        // The king is lifted so that he does not shield the squares behind him from a line piece.
        // The inner scope ends the lift before the replies are generated, which need him on the
        // board.
        const TSquareLift lift(board, board.BlackKingSquare());
        flights = CountBlackKingFlightSquares(board);
    }
    // One flight may be the excluded square, so two are allowed when a square is excluded: flights
    // f8 and h8 with h8 excluded still leave a single one.
    if (flights > (excludedSquare == NO_SQUARE ? 1 : 2))
        return 0;
    const bool bInCheck = board.m_chBlackKingChecker != NO_CHECKER;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    BYTE candidates = 0;
    bool bAnyLegal = false;
    for (int i = 0; i < count; ++i) {
        if (replies[i].to == excludedSquare)
            continue;
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(board, replies[i], &child);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return 0;
        bAnyLegal = true;
        // Only interpositions are tested for the mate. King moves, captures on the checker's
        // square and, out of check, all replies count as candidates untested.
        const bool bInterposition = bInCheck && replies[i].to != board.m_chBlackKingChecker &&
                                    PieceType(board.m_aBoard[replies[i].from]) != TYPE_KING;
        if (bInterposition && IsMateInOne(*child))
            continue;
        if (++candidates > 1)
            return 0;
        out = replies[i];
    }
    if (candidates == 1)
        return 1;
    // Out of check every legal reply that is not excluded became a candidate, so this point is
    // reached with none legal and gives 0.
    return bInCheck || bAnyLegal ? 2 : 0;
}

bool CanBlackReachSquare(const TChessboard& board, int file, int rank)
{
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return false;
    const int target = MakeSquare(file, rank);
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    for (int square = 0; square < 64; ++square) {
        const BYTE man = board.m_aBoard[square];
        if (!IsBlackPiece(man))
            continue;
        const int f = SquareFile(square), r = SquareRank(square);
        if (square == target) {
            // A black man already on the target counts if he can move; otherwise the search goes
            // on with the other men.
            if (CanBlackPieceMoveLegally(board, f, r))
                return true;
            continue;
        }
        bool bAskPin = PieceType(man) != TYPE_KING;
        if (PieceType(man) == TYPE_PAWN && r > 0) {
            // A pawn pinned along the file can still advance on it, so the pin test is skipped
            // when the square ahead is empty.
            const bool bPushOnKingFile = f == kf && board.m_aBoard[square - 8] == PIECE_EMPTY;
            // The pawn may capture along the pinning diagonal: king g8, pawn f7, white man e6.
            // With the king on the b-file the pawn stands on the a-file, where the diagonal ends
            // and nothing can pin it. The next test mirrors this for the g- and h-files.
            const bool bKingUpRight = kf == f + 1 && kr == r + 1 &&
                                      (kf == 1 || (f > 0 && IsWhitePiece(board.m_aBoard[MakeSquare(f - 1, r - 1)])));
            const bool bKingUpLeft = kf == f - 1 && kr == r + 1 &&
                                     (kf == 6 || (f < 7 && IsWhitePiece(board.m_aBoard[MakeSquare(f + 1, r - 1)])));
            bAskPin = !(bPushOnKingFile || bKingUpRight || bKingUpLeft);
        }
        if (bAskPin && board.IsBlackPieceFrozenByPin(f, r))
            continue;
        if (CanBlackPieceReachSquareInTwoMoves(board, square, target))
            return true;
    }
    return false;
}

bool HasBlackExactlyOneLegalMove(TChessboard& board)
{
    if (board.IsWhiteToMove())
        return false;
    int legal = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(board.m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = board.GenerateBlackPieceMoves(s, moves);
        // The counter rises only for a legal move, and the second one ends the scan. No legal move
        // at all gives false, in mate and stalemate alike.
        for (BYTE i = 0; i < n; ++i)
            if (IsBlackMoveLegal(board, moves[i]) && ++legal > 1)
                return false;
    }
    return legal == 1;
}

/*
 * Judges, with White to move, which of White's checks and captures hold up against Black's answer.
 * Soundness of a check is settled by playing it in the child slot and looking at the position that
 * results; the remaining questions are read off the board through pins, attackers and open lines.
 * Candidate moves come either from the search context's list for the current plies left, which has
 * to be filled beforehand, or from the generator into a local array. Trials share the child slot,
 * so an answer must be taken from it before the next move is tried.
 */
#include "engine/ordering/reply_predicates/check_capture_predicates.h"

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/line_predicates.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/movegen_steps.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/pretests/preevaluation_probes.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"

namespace {

// The white man on `from` may go to `to` as far as pins are concerned: it is
// not on a line with its king, or not pinned, or the move keeps it on the line.
bool IsMoveFreeOfWhitePin(const TChessboard& b, int from, int to)
{
    const int king = b.WhiteKingSquare();
    if (king < 0 || !AreAligned(king, from) || !b.IsPinnedToWhiteKing(SquareFile(from), SquareRank(from)))
        return true;
    // A pinned man may still slide along the pin line, but only on the king's same side: both
    // squares must lie in the same direction from the king.
    return AreAligned(king, to) && LineStep(king, to) == LineStep(king, from);
}

struct TCurrentMoveList {
    const TMove* moves;
    int count;
};

TCurrentMoveList CurrentMoveList(const TChessboard& b)
{
    const TSearchContext* X = b.m_pSearchContext;
    const TMove* moves = X->m_plyMoves.MoveList(b.m_shPliesLeft);
    return {moves, moves == nullptr ? 0 : X->m_plyMoves.MoveCount(b.m_shPliesLeft)};
}

// The queen's check from `from` onto q is legal, unpinned and safe there:
// no free black man takes it and, next to the black king, a white man guards q.
bool IsSafeQueenCheckSquare(const TChessboard& b, int from, int q)
{
    // Judged with the queen lifted: it cannot guard its own arrival square, and a line it blocked opens.
    const TChessboard lifted = CopyWithSquareEmptied(b, from);
    BYTE entry = 0;
    if (lifted.FindUnpinnedBlackAttackerExceptKing(SquareFile(q), SquareRank(q), &entry))
        return false;
    // At distance two or more the black king cannot capture on q, so a white guard matters only
    // when it stands next to q. The entry written here is not used.
    return KingDistance(lifted.BlackKingSquare(), q) > 1 || lifted.FindWhiteAttackerMarkPinned(SquareFile(q), SquareRank(q), &entry);
}

// The white queen's square from the piece-square list when it is valid; else
// found on the board and stored in the list slot for later readers.
int StoredWhiteQueenSquare(TChessboard& b)
{
    if (b.m_bPieceSquaresValid && b.m_byWhiteQueenSquare < 64 && b.m_aBoard[b.m_byWhiteQueenSquare] == WHITE_QUEEN)
        return b.m_byWhiteQueenSquare;
    // A miss leaves the slot untouched and returns -1. The validity flag is not set either, so
    // while it is clear each call searches the board again.
    const int queen = FindFirstSquareOf(b, WHITE_QUEEN);
    if (queen >= 0)
        b.m_byWhiteQueenSquare = static_cast<BYTE>(queen);
    return queen;
}

// A white pawn on (file, rank) whose move to `to` no pin forbids.
bool HasFreeWhitePawn(const TChessboard& b, int file, int rank, int to)
{
    return OnBoard(file, rank) && b.m_aBoard[MakeSquare(file, rank)] == WHITE_PAWN &&
           IsMoveFreeOfWhitePin(b, MakeSquare(file, rank), to);
}

} // namespace

bool IsSoundWhiteCheck(TChessboard& position, const TMove& move, bool bRequireCheck)
{
    // Castling moves the king two files and therefore passes this test; only single king steps
    // must uncover a line.
    if (move.from == position.WhiteKingSquare() && KingDistance(move.from, move.to) == 1 &&
        !IsDiscoveringKingStep(position, move))
        return false;
    TChessboard* child = PrepareChildSlot(position);
    TMove played = move;
    if (!MakeWhiteMove(*child, played))
        return false;
    if (bRequireCheck && child->m_chBlackKingChecker == NO_CHECKER)
        return false;
    // The square asked about is the moved man's, even when the check comes from a piece behind it.
    return !CanBlackTakeOnSquareAtOnce(*child, move.to);
}

WORD CountLooseWhiteFiguresNextToBlackKing(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return 0;
    int figures[8];
    int adjacent = 0;
    for (const auto& step : movegen::kKingSteps) {
        const int f = SquareFile(king) + step[0], r = SquareRank(king) + step[1];
        if (OnBoard(f, r) && IsWhiteOfficer(position.m_aBoard[MakeSquare(f, r)]))
            figures[adjacent++] = MakeSquare(f, r);
    }
    // A lone figure is reported as 1 even when nothing defends it, so the high byte stays zero
    // here.
    if (adjacent < 2)
        return static_cast<WORD>(adjacent);
    int defenders[8];
    BYTE firstDefender[8];
    bool loose[8] = {};
    int looseCount = 0;
    for (int i = 0; i < adjacent; ++i) {
        BYTE list[kMaxAttackListEntries];
        defenders[i] = position.ListWhiteAttackersMarkPinned(SquareFile(figures[i]), SquareRank(figures[i]), list);
        firstDefender[i] = defenders[i] > 0 ? list[0] : NO_SQUARE;
        loose[i] = defenders[i] == 0;
        looseCount += loose[i] ? 1 : 0;
    }
    const auto isLooseSquare = [&](BYTE entry) {
        for (int j = 0; j < adjacent; ++j)
            if (loose[j] && figures[j] == entry)
                return true;
        return false;
    };
    // Looseness spreads until a pass adds nothing. If A is undefended, B guarded only by A and C
    // only by B, all three end up loose and the result is 3 * 256 + 3 = 771. Two figures that
    // guard only each other stay firm, because there is no loose one to start from.
    for (bool bAdded = looseCount > 0 && looseCount < adjacent; bAdded;) {
        bAdded = false;
        for (int i = 0; i < adjacent; ++i)
            if (!loose[i] && defenders[i] == 1 && isLooseSquare(firstDefender[i])) {
                loose[i] = true;
                ++looseCount;
                bAdded = true;
            }
    }
    return static_cast<WORD>(looseCount * 256 + adjacent);
}

BYTE FilterSoundChecksInMoveList(TChessboard& position, BYTE, TMove* out)
{
    const TCurrentMoveList list = CurrentMoveList(position);
    BYTE kept = 0;
    for (int i = 0; i < list.count; ++i) {
        const TMove move = list.moves[i];
        if (IsSoundWhiteCheck(position, move))
            out[kept++] = move;
    }
    return kept;
}

BYTE CountSoundWhiteChecks(TChessboard& position, BYTE, BYTE)
{
    TMove checks[kMaxMoves];
    const BYTE n = position.GenerateWhiteCheckingMoves(checks);
    BYTE sound = 0;
    // The moves come from the checking-move generator, so the check itself is not tested again;
    // illegal ones still drop out when the trial move fails.
    for (BYTE i = 0; i < n; ++i)
        sound += IsSoundWhiteCheck(position, checks[i], false) ? 1 : 0;
    return sound;
}

int GetBestSafeCaptureClassInMoveList(const TChessboard& position, BYTE, bool bPromotingPawn)
{
    const TCurrentMoveList list = CurrentMoveList(position);
    const int king = position.WhiteKingSquare();
    int best = 0;
    for (int i = 0; i < list.count; ++i) {
        const TMove& move = list.moves[i];
        const BYTE taken = position.m_aBoard[move.to];
        // An en passant capture is passed over, since its target square is empty.
        if (!IsBlackPiece(taken))
            continue;
        if (move.from == king) {
            // The king is lifted first so that he does not shield the square behind him: with the
            // king on e4 and a black rook on e8, a man on e3 is covered through e4.
            if (position.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(move.to), SquareRank(move.to), king))
                continue;
        } else if (!IsMoveFreeOfWhitePin(position, move.from, move.to)) {
            continue;
        }
        const int cls = ordering::ReplyManClassWithPromotingFlag(position, taken, bPromotingPawn);
        best = cls > best ? cls : best;
    }
    return best;
}

bool CanWhitePawnStrikeNextToBlackKing(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    // The pawn must start two ranks below the king, and no white pawn stands on the first rank.
    if (king < 0 || SquareRank(king) < 3)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    for (const int side : {kf - 1, kf + 1}) {
        if (side < 0 || side > 7)
            continue;
        const int t = MakeSquare(side, kr - 1);
        const BYTE man = position.m_aBoard[t];
        if (IsBlackPiece(man)) {
            // For a king on e5 and side d, t is d4 and the capturing pawn comes from e3 or, as 2 *
            // 3 - 4 = 2, from c3.
            if (HasFreeWhitePawn(position, kf, kr - 2, t) || HasFreeWhitePawn(position, 2 * side - kf, kr - 2, t))
                return true;
        } else if (man == PIECE_EMPTY) {
            if (HasFreeWhitePawn(position, side, kr - 2, t))
                return true;
            // Only with the king on the fifth rank does t lie on the fourth, where a double step
            // from the second rank ends.
            if (kr == 4 && position.m_aBoard[MakeSquare(side, 2)] == PIECE_EMPTY && HasFreeWhitePawn(position, side, 1, t))
                return true;
        }
    }
    return false;
}

bool TestWhiteQueenReachToSquare(TChessboard& position, int file, int rank)
{
    if (position.m_nWhiteQueens != 1)
        return false;
    const int queen = StoredWhiteQueenSquare(position);
    const int king = position.BlackKingSquare();
    const int s = MakeSquare(file, rank);
    if (queen < 0 || king < 0)
        return false;
    TMove checks[kMaxMoves];
    BYTE n = position.GenerateWhiteCheckingMoves(checks);
    n = position.FilterLegalWhiteMoves(checks, n);
    for (BYTE i = 0; i < n; ++i) {
        const TMove& move = checks[i];
        if (move.from != queen)
            continue;
        // A check landing on the square itself settles the answer at once, even when it proves
        // unsafe.
        if (move.to == s)
            return IsSafeQueenCheckSquare(position, queen, s);
        const int q = move.to;
        // The queen herself must give the check along an open line, not merely uncover one. Her
        // old square is handed to both path tests because she will have left it.
        const bool bCounts = AreAligned(q, king) && AreAligned(q, s) &&
                             IsPathClear(position.m_aBoard, q, s, queen) &&
                             IsPathClear(position.m_aBoard, king, q, queen) &&
                             IsMoveFreeOfWhitePin(position, queen, q) && IsSafeQueenCheckSquare(position, queen, q);
        if (bCounts) {
            // The first check that counts decides, so generation order matters. A king on g8 is
            // three steps from e5, which is enough; e6 is two steps away and needs White to cover
            // the squares between; an adjacent square fails.
            const int d = KingDistance(king, s);
            return d > 2 || (d == 2 && CanWhiteCoverSquaresBetween(position, file, rank, SquareFile(king),
                                                                   SquareRank(king)));
        }
    }
    return false;
}

// Position tests the relaxation of the special heuristics asks: the black
// king's room, White's line pieces near it, mobility and mate threats. Men
// lifted for a test are put back, trial moves go to the context's child slots.
#include "engine/heuristics/predicates/relaxation_predicates.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/piece_mobility.h"
#include "board/chessboard.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/predicates/white_mobility.h"

namespace {

// Empty squares and white men count alike, so an undefended white man the king could take is an
// open square. The attack test reads the board as it stands: a caller wanting squares behind the
// king on a white line to count as attacked must lift him first.
bool IsOpenForBlackKing(const TChessboard& b, int file, int rank)
{
    return !IsBlackPiece(b.m_aBoard[MakeSquare(file, rank)]) && !b.IsSquareAttackedByWhite(file, rank);
}

// Black cannot take the white line piece on s, or it stands beyond his reach.
bool IsLinePieceSafe(const TChessboard& b, int s)
{
    // There is no test for a missing king here; HasWhiteLinePieceNextToBlackKing returns before
    // the walk when no black king stands on the board.
    const int king = b.BlackKingSquare();
    const int f = SquareFile(s), r = SquareRank(s);
    const bool bNextToKing = KingDistance(s, king) == 1;
    // Black's other men can take on s only when there is no check to answer or when s itself gives
    // the check. With the check coming from elsewhere, only the king's own capture is weighed.
    if (b.m_chBlackKingChecker == NO_CHECKER || b.m_chBlackKingChecker == s) {
        BYTE attacker = 0;
        if (bNextToKing && !b.IsSquareAttackedByWhite(f, r))
            return false;
        return !b.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
    }
    // His own square is ignored, so a white line that runs through the king still counts as
    // guarding s.
    return !bNextToKing || b.IsSquareAttackedByWhiteIgnoringSquare(f, r, king);
}

// The piece on s walks along its file (or rank) towards the king's rank (or
// file) and beyond by one; the walk ends at the first man or the edge.
bool ReachesBesideKing(const TChessboard& b, int s, bool bAlongFile)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    const int x = SquareFile(s), y = SquareRank(s);
    const int own = bAlongFile ? y : x, kingLine = bAlongFile ? kr : kf;
    const int c = Sign(kingLine - own);
    // The goal lies one line beyond the king, cut back to his own line at the edge. A rook on d1
    // with the king on e5 gives c = 1 and target rank index 5 (d6); with the king on e8, 8 is off
    // the board and the target stays 7 (d8).
    const int target = kingLine + c >= 0 && kingLine + c <= 7 ? kingLine + c : kingLine;
    // A piece already on the target line needs no walk.
    if (c == 0)
        return IsLinePieceSafe(b, s);
    for (int v = own + c; v >= 0 && v <= 7; v += c) {
        const int square = bAlongFile ? MakeSquare(x, v) : MakeSquare(v, y);
        // The target is compared before the square is tested for a man, so an occupied target
        // still counts as reached, while a man on an earlier square ends the walk. For d1 to d6,
        // the squares d2 to d5 must be empty.
        if (v == target && IsLinePieceSafe(b, s))
            return true;
        if (b.m_aBoard[square] != PIECE_EMPTY)
            break;
    }
    return false;
}

// The squares of White's rooks, then queens: the piece-square lists when
// valid, else a scan of the board.
int ListWhiteRookThenQueenSquares(const TChessboard& b, BYTE (&squares)[64])
{
    int n = 0;
    if (b.m_bPieceSquaresValid) {
        for (int i = 0; i < std::min<int>(b.m_nWhiteRooks, 2); ++i)
            squares[n++] = b.m_aWhiteRookSquares[i];
        if (b.m_nWhiteQueens > 0)
            squares[n++] = b.m_byWhiteQueenSquare;
        return n;
    }
    // The outer loop runs over the piece kinds, which keeps rooks ahead of queens just as in the
    // list branch.
    for (BYTE piece : {WHITE_ROOK, WHITE_QUEEN})
        for (int s = 0; s < 64; ++s)
            if (b.m_aBoard[s] == piece)
                squares[n++] = static_cast<BYTE>(s);
    return n;
}

// The one move of the man is onto a listed figure's square where the figure
// is stuck and defended: it does not make the man mobile.
bool IsOnlyMoveOntoStuckListedFigure(const TChessboard& b, const TMove* moves, BYTE n)
{
    if (n != 1 || !(b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    const int t = moves[0].to;
    if (std::find(std::begin(b.m_aBlockingFigureSquares), std::end(b.m_aBlockingFigureSquares), t) ==
        std::end(b.m_aBlockingFigureSquares))
        return false;
    const int f = SquareFile(t), r = SquareRank(t);
    // Both halves are needed: a figure that can move may get out of the way by itself, and one
    // without a guard can simply be taken, so in either case the man's single move still counts.
    return !CanBlackPieceMoveLegally(b, f, r) && b.IsSquareAttackedByBlackExceptKing(f, r);
}

// Men are counted, not moves: each white man adds at most one, however many legal moves he has.
BYTE CountMobileWhiteMenWhiteToMove(const TChessboard& b)
{
    const TSearchContext* ctx = b.m_pSearchContext;
    const TChessboard* parent = b.m_pParent;
    // After a null move the parent still records which white man had the black king in check. A
    // parent value outside 0 to 63 names no single man, and the -1 used then matches no square in
    // the loop.
    const int freedChecker = b.m_LastMove.IsNull() && parent != nullptr && parent->m_chBlackKingChecker >= 0 &&
                                     parent->m_chBlackKingChecker < 64
                                 ? parent->m_chBlackKingChecker
                                 : -1;
    BYTE count = 0;
    TMove moves[kMaxMovesPerMan];
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(b.m_aBoard[s]))
            continue;
        // A white man directly below a black pawn is what holds it up, so he is left out when
        // blocking figures are recorded and the pawn's square passes the nearness test. The limit
        // s < 56 keeps s + 8 on the board.
        if (s < 56 && b.m_aBoard[s + 8] == BLACK_PAWN && ctx != nullptr && ctx->m_unblockState.BlockingFigureCount() != 0 &&
            IsSquareNearListedPiece(b, s + 8))
            continue;
        if (s == freedChecker) {
            ++count;
            continue;
        }
        const BYTE n = b.GenerateWhitePieceMoves(s, moves);
        if (n == 0 || IsOnlyMoveOntoStuckListedFigure(b, moves, n))
            continue;
        // The generated moves may still expose the white king, so one must survive the legality
        // filter; the comparison turns the number of survivors into 0 or 1.
        count += b.FilterLegalWhiteMoves(moves, n) != 0;
    }
    return count;
}

} // namespace

// The king is taken off the board for the whole test, because otherwise he would shield the
// squares behind him from a white line. Nothing may return between the lift and the line that puts
// him back.
bool CanBlackKingWalkTwoStepsAway(TChessboard& board)
{
    const int k = board.BlackKingSquare();
    if (k < 0)
        return false;
    const int kf = SquareFile(k), kr = SquareRank(k);
    board.m_aBoard[k] = PIECE_EMPTY;
    const bool bWalks = AnyNeighbour(kf, kr, [&](int nf, int nr) {
        if (!IsOpenForBlackKing(board, nf, nr))
            return false;
        // The second step must end two king moves from the start, which rules out circling beside
        // the old square. From e8 by way of e7 only d6, e6 and f6 qualify, since d8, d7, f7 and f8
        // are still one step from e8.
        return AnyNeighbour(nf, nr, [&](int f, int r) {
            return KingDistance(MakeSquare(f, r), k) == 2 && IsOpenForBlackKing(board, f, r);
        });
    });
    board.m_aBoard[k] = BLACK_KING;
    return bWalks;
}

bool HasMobileBlackPawnDefendedByPiece(const TChessboard& board)
{
    BYTE guards[kMaxAttackListEntries];
    // Black pawns move towards lower indices, so starting at 8 keeps s - 8 on the board.
    for (int s = 8; s < 64; ++s) {
        if (board.m_aBoard[s] != BLACK_PAWN)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        const BYTE n = board.ListUnpinnedBlackAttackersExceptKing(f, r, guards);
        bool bByPiece = false;
        // One guard that is not a pawn is enough. The list already leaves out the king and pinned
        // men, and the mask reduces an entry to a plain square before it is used as an index.
        for (BYTE i = 0; i < n && !bByPiece; ++i)
            bByPiece = PieceType(board.m_aBoard[guards[i] & 63]) != TYPE_PAWN;
        if (!bByPiece)
            continue;
        const BYTE ahead = board.m_aBoard[s - 8];
        // A black king ahead does not count as a block. The file limits stop captures from
        // wrapping round the board: for a pawn on a3 (16), s - 9 would be 7, which is h1.
        if (ahead == PIECE_EMPTY || ahead == BLACK_KING || (f > 0 && IsWhitePiece(board.m_aBoard[s - 9])) ||
            (f < 7 && IsWhitePiece(board.m_aBoard[s - 7])))
            return true;
    }
    return false;
}

// Only the outer ring of the 5 by 5 block around the king is counted: at most 16 squares, and 5
// when he stands in a corner. He stays on the board here, unlike in CanBlackKingWalkTwoStepsAway.
BYTE CountFreeSquaresTwoFromBlackKing(const TChessboard& board)
{
    if (board.m_byBlackKingFile == NO_SQUARE)
        return 0;
    BYTE free = 0;
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = board.m_byBlackKingFile + df, r = board.m_byBlackKingRank + dr;
            if ((std::abs(df) == 2 || std::abs(dr) == 2) && OnBoard(f, r) && IsOpenForBlackKing(board, f, r))
                ++free;
        }
    return free;
}

bool HasWhiteLinePieceNextToBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    BYTE squares[64];
    const int n = ListWhiteRookThenQueenSquares(board, squares);
    for (int i = 0; i < n; ++i) {
        const int s = squares[i];
        // An undefended piece next to the king is passed over because he could take it. Entries of
        // 64 or more name no square and are dropped before they are used.
        if (s >= 64 || (KingDistance(s, king) == 1 && !board.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s))))
            continue;
        // A piece one file away from the king can come down beside him along its file; the rank
        // test below is the same idea turned sideways. Pieces on other lines would first need a
        // move across and are not considered.
        if (std::abs(SquareFile(s) - board.m_byBlackKingFile) == 1 && ReachesBesideKing(board, s, true))
            return true;
        if (std::abs(SquareRank(s) - board.m_byBlackKingRank) == 1 && ReachesBesideKing(board, s, false))
            return true;
    }
    return false;
}

BYTE CountWhitePiecesWithinFourOfBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    BYTE count = 0;
    // The white king is counted with the officers, since only pawns are excluded. Without a black
    // king the loop never starts and the answer is 0.
    for (int s = 0; king >= 0 && s < 64; ++s)
        count += IsWhitePiece(board.m_aBoard[s]) && board.m_aBoard[s] != WHITE_PAWN && KingDistance(s, king) <= 4;
    return count;
}

bool HasWhiteMoveThreateningMateInOne(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || !board.IsWhiteToMove() || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    auto threatens = [&](TMove* moves, BYTE n) {
        for (BYTE i = 0; i < n; ++i) {
            // Every trial uses the position's child slot, so the result of one move must be read
            // before the next is tried. A move that MakeWhiteMove refuses is passed over.
            TChessboard* child = PrepareChildSlot(board);
            TMove move = moves[i];
            if (MakeWhiteMove(*child, move) && IsMateInOneThreat(*child))
                return true;
        }
        return false;
    };
    // In check only the evasions are tried, and they need a buffer for the whole position.
    // Otherwise moves are generated man by man, so the first threat found saves generating the
    // rest.
    if (board.m_chWhiteKingChecker != NO_CHECKER) {
        TMove moves[kMaxMoves];
        return threatens(moves, board.GenerateWhiteMovesOutOfCheck(moves));
    }
    TMove moves[kMaxMovesPerMan];
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(board.m_aBoard[s]) && threatens(moves, board.GenerateWhitePieceMoves(s, moves)))
            return true;
    return false;
}

// With Black to move and in check nothing is asked of this count; it answers 0.
BYTE CountMobileWhiteMenForRelaxation(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (!board.IsWhiteToMove()) {
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return 0;
        // The pass hands the move to White on a copy, and the same function then counts there.
        // When no pass can be made the answer is 0.
        TChessboard* pass = MakeBlackPassOnChildCopy(board);
        return pass != nullptr ? CountMobileWhiteMenForRelaxation(*pass) : 0;
    }
    const int wk = board.WhiteKingSquare();
    // In check only king moves are looked at: with no legal one the answer is 0, even if another
    // man could take the checker. Otherwise the first king move that can be made is played and the
    // count is taken after it, so the generator's order decides which position is counted.
    if (board.m_chWhiteKingChecker != NO_CHECKER && wk >= 0) {
        TMove moves[kMaxMovesPerMan];
        const BYTE legal = board.FilterLegalWhiteMoves(moves, board.GenerateWhitePieceMoves(wk, moves));
        if (legal == 0)
            return 0;
        for (BYTE i = 0; i < legal; ++i) {
            TChessboard* child = PrepareChildSlot(board);
            TMove move = moves[i];
            if (MakeWhiteMove(*child, move))
                return CountMobileWhiteMen(*child);
        }
    }
    return CountMobileWhiteMenWhiteToMove(board);
}

TSquareList24& CollectSquaresAdjacentToBoth(TSquareList24& out, const BYTE* route, const signed char* map)
{
    out.Clear();
    if (route == nullptr || map == nullptr || route[0] >= 64 || route[2] >= 64)
        return out;
    const int f0 = SquareFile(route[0]), r0 = SquareRank(route[0]);
    // The callback returns false throughout so that the scan visits every neighbour instead of
    // stopping at the first hit. For e4 and e6 as route[0] and route[2], the candidates are d5, e5
    // and f5, each kept only with a positive map entry.
    AnyNeighbour(f0, r0, [&](int f, int r) {
        const int s = MakeSquare(f, r);
        if (map[s] > 0 && KingDistance(s, route[2]) == 1)
            out.AddUnique(static_cast<BYTE>(s));
        return false;
    });
    return out;
}

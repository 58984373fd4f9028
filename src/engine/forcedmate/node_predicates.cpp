// Position tests shared by every FindForcedMate root and node.
#include "engine/forcedmate/node_predicates.h"

#include <cstring>

#include "board/attacks.h"
#include "board/black_mobility.h"
#include "board/man_kinds.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

namespace {

// The squares equal but for one.
bool IsSamePlacementExcept(const TChessboard& a, const TChessboard& b, int skipped)
{
    // The raw bytes are compared, so a plain and a marked black pawn on the same square count as
    // different. Side to move and other state are not looked at.
    for (int s = 0; s < 64; ++s)
        if (s != skipped && a.m_aBoard[s] != b.m_aBoard[s])
            return false;
    return true;
}

// The (file, rank) steps of the officer's lines.
int OfficerSteps(BYTE man, int (&steps)[8][2])
{
    int n = 0;
    auto add = [&](const int (&list)[4][2]) {
        for (const auto& step : list) {
            steps[n][0] = step[0];
            steps[n][1] = step[1];
            ++n;
        }
    };
    // A queen passes both tests and fills all eight entries, a bishop or rook gets four. Any other
    // man gets none, which the callers read as having no line to move along.
    if (man == BLACK_BISHOP || man == BLACK_QUEEN)
        add(kDiagonalNeighbourSteps);
    if (man == BLACK_ROOK || man == BLACK_QUEEN)
        add(kStraightNeighbourSteps);
    return n;
}

bool IsEdge(int file, int rank) { return file == 0 || file == 7 || rank == 0 || rank == 7; }

// The pin rule of a blocker: may the man on (f, r) leave by the step?
bool MayLeaveBy(const TChessboard& board, int f, int r, int sf, int sr)
{
    // The offset from the black king to the blocker. A man on no common rank, file or diagonal
    // with the king cannot be pinned to it.
    const int dx = f - board.m_byBlackKingFile, dy = r - board.m_byBlackKingRank;
    if (dx != 0 && dy != 0 && dx != dy && dx != -dy)
        return true;
    // A pinning piece must stand beyond the man as seen from the king. From an edge square there
    // is room for one only when the line runs along that edge: with the king on (4, 7), a man on
    // (0, 3) has the board's end behind it, one on (6, 7) does not.
    if (IsEdge(f, r)) {
        const bool bKingOnEdge = BlackKingEdgeDistance(board) == 0;
        const bool bEdgeLine = ((f == 0 || f == 7) && f == board.m_byBlackKingFile) ||
                               ((r == 0 || r == 7) && r == board.m_byBlackKingRank);
        if (!(bKingOnEdge && bEdgeLine))
            return true;
    }
    // A zero cross product means the step runs along the line to the king, so even a pinned man
    // may take it. For offset (2, 0), step (1, 0) gives 0 = 0 and passes, while (0, -1) gives 0
    // against -2 and goes on to the pin test.
    if (sf * dy == sr * dx)
        return true;
    return !board.IsPinnedToBlackKing(f, r);
}

} // namespace

// Looks for an earlier position that differs from this one only on the square of the single pawn
// White has won: first the root, then the positions one, three and five plies below the start.
bool IsRepetitionExceptCapturedBlackPawn(const TChessboard& board)
{
    const TSearchContext* context = board.m_pSearchContext;
    // The plain pawn byte only: a repetition rule, not a chess fact, so a pawn
    // marked as barred from advancing (0xA2) is not "a won pawn" here.
    if (context == nullptr || WhiteCaptureCount(board) != 1 || BlackCaptureCount(board) != 0 ||
        context->m_captures.BlackManCapturedByWhite(0) != BLACK_PAWN)
        return false;
    const int s = context->m_captures.WhiteCaptureSquare(0);
    const int king = board.BlackKingSquare();
    // The pawn must have been taken next to the black king or on the two lowest ranks (squares 0
    // to 15). Square 20, for instance, counts only with the king at most one step away.
    if (s > 63 || (!(king >= 0 && KingDistance(s, king) <= 1) && s >= 16))
        return false;
    if (context->m_placement.Root() != nullptr && IsSamePlacementExcept(board, *context->m_placement.Root(), s))
        return true;
    const int played = board.m_shPliesAtStart - board.m_shPliesLeft;
    for (const int after : {1, 3, 5}) {
        // The earlier position must lie at least one ply back. After four plies played, 1 and 3
        // are tried and 5 ends the loop, as 4 is below 6.
        if (played < after + 1)
            break;
        // The position `after` plies below the start lives in the slot of its parent.
        const int index = board.m_shPliesAtStart - after + 1;
        // The index falls as `after` grows, so a later round may still fit the stack; hence no
        // break here.
        if (index >= TSearchContext::kPlyStackSize)
            continue;
        const TChessboard& earlier = context->m_stacks.PlyStack()[index];
        // No captures by either side means the pawn was still on the board then, so its square is
        // the one allowed difference.
        if (WhiteCaptureCount(earlier) == 0 && BlackCaptureCount(earlier) == 0 && IsSamePlacementExcept(board, earlier, s))
            return true;
    }
    return false;
}

// Collects the black officers standing off the edge, then subtracts those whose squares the
// blocking list names.
BYTE CountBlackOfficersNotInBlockingList(const TChessboard& board)
{
    bool bCollected[64] = {};
    int n = 0;
    for (const BYTE man : {BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT})
        for (int s = 0; s < 64; ++s)
            if (board.m_aBoard[s] == man && !IsEdge(SquareFile(s), SquareRank(s)) && !bCollected[s]) {
                bCollected[s] = true;
                ++n;
            }
    const TSearchContext* context = board.m_pSearchContext;
    // The length of the list comes from the search context, its squares from the board. Without a
    // context nothing is subtracted, and at most eight entries are read.
    const int entries = context != nullptr ? (context->m_unblockState.BlockingFigureCount() < 8 ? context->m_unblockState.BlockingFigureCount() : 8) : 0;
    for (int i = 0; i < entries; ++i) {
        const BYTE s = board.m_aBlockingFigureSquares[i];
        // Entries for edge officers or empty squares subtract nothing, since those squares were
        // not collected. With three officers collected and a list naming two of them and one edge
        // officer, the result is 1.
        if (s < 64 && bCollected[s])
            --n;
    }
    return static_cast<BYTE>(n);
}

bool LastMoveCapturedBlackOfficerAndRestBoxedIn(TChessboard& board)
{
    if (board.m_pParent == nullptr || board.m_LastMove.to > 63)
        return false;
    // The parent position still shows what stood on the target square before the move; an empty
    // square there means no capture and fails the next test.
    const BYTE taken = board.m_pParent->m_aBoard[board.m_LastMove.to];
    // An officer by type, not by "byte >= 0x84": a marked black pawn (0xA2) is no officer.
    if (!IsBlackPiece(taken) || PieceType(taken) < TYPE_BISHOP)
        return false;
    if (board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights == 0)
        return true;
    return AreAllBlackOfficersBoxedIn(board);
}

bool HasMobileBlackOfficer(TChessboard& board)
{
    // The piece counts spare the board scan when Black has no officer left.
    if (board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights == 0)
        return false;
    // IsBlackOfficer goes by type: a marked black pawn (0xA2) is no officer.
    for (int s = 0; s < 64; ++s)
        if (IsBlackOfficer(board.m_aBoard[s]) && CanBlackPieceMove(board, SquareFile(s), SquareRank(s)))
            return true;
    return false;
}

// Looks one step along each line or jump of each officer, then asks whether a blocker of a line
// piece could move off. Without any black officer the answer is true.
bool AreAllBlackOfficersBoxedIn(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsBlackOfficer(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        int steps[8][2];
        // For a knight `steps` stays unfilled, and the loop reads the jump table instead.
        const int n = man == BLACK_KNIGHT ? 8 : OfficerSteps(man, steps);
        for (int i = 0; i < n; ++i) {
            const int sf = man == BLACK_KNIGHT ? kKnightJumpSteps[i][0] : steps[i][0];
            const int sr = man == BLACK_KNIGHT ? kKnightJumpSteps[i][1] : steps[i][1];
            if (!OnBoard(f + sf, r + sr))
                continue;
            const BYTE there = board.m_aBoard[MakeSquare(f + sf, r + sr)];
            // An empty square, a white man or the black king next to the officer counts as a way
            // out. A pin on the officer itself is not weighed here.
            if (!IsBlackPiece(there) || there == BLACK_KING)
                return false;
        }
        if (man != BLACK_KNIGHT && CanBlackOfficerBeUnblocked(board, s))
            return false;
    }
    return true;
}

bool CanBlackOfficerBeUnblocked(const TChessboard& board, int square)
{
    int steps[8][2];
    const int n = OfficerSteps(board.m_aBoard[square], steps);
    const int f = SquareFile(square), r = SquareRank(square);
    for (int i = 0; i < n; ++i) {
        const int nf = f + steps[i][0], nr = r + steps[i][1];
        // A blocker counts only when the line goes on behind it. For a rook on 57 and a black man
        // on 56, the next square would be on file -1, so that side is passed over.
        if (!OnBoard(nf, nr) || !IsBlackPiece(board.m_aBoard[MakeSquare(nf, nr)]) ||
            !OnBoard(nf + steps[i][0], nr + steps[i][1]))
            continue;
        if (CanBlackBlockerStepAway(board, MakeSquare(nf, nr)))
            return true;
    }
    return false;
}

bool CanBlackBlockerStepAway(const TChessboard& board, int square)
{
    const BYTE man = board.m_aBoard[square];
    const int f = SquareFile(square), r = SquareRank(square);
    int targets[8][2];
    int n = 0;
    if (PieceType(man) == TYPE_PAWN) {
        // Black pawns move down the board, hence minus 8. The single step is enough: if it is
        // blocked, so is the double one.
        if (r > 0 && board.m_aBoard[square - 8] == PIECE_EMPTY)
            targets[n][0] = 0, targets[n][1] = -1, ++n;
        for (const int side : {-1, 1})
            if (r > 0 && OnBoard(f + side, r - 1) && IsWhitePiece(board.m_aBoard[MakeSquare(f + side, r - 1)]))
                targets[n][0] = side, targets[n][1] = -1, ++n;
    } else {
        int steps[8][2];
        const bool bKnight = man == BLACK_KNIGHT;
        const int count = bKnight ? 8 : OfficerSteps(man, steps);
        // A king has no steps in OfficerSteps, so a king in the way is treated as a blocker that
        // stays.
        if (count == 0)
            return false;
        for (int i = 0; i < count; ++i) {
            const int sf = bKnight ? kKnightJumpSteps[i][0] : steps[i][0];
            const int sr = bKnight ? kKnightJumpSteps[i][1] : steps[i][1];
            // Only the first square of each direction matters, since a line piece that cannot
            // enter it cannot go further either.
            if (OnBoard(f + sf, r + sr) && !IsBlackPiece(board.m_aBoard[MakeSquare(f + sf, r + sr)]))
                targets[n][0] = sf, targets[n][1] = sr, ++n;
        }
    }
    // The targets so far ignore pins; one that MayLeaveBy admits is enough.
    for (int i = 0; i < n; ++i)
        if (MayLeaveBy(board, f, r, targets[i][0], targets[i][1]))
            return true;
    return false;
}

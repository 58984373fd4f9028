// White's moves landing on a square.
#include "engine/ordering/pretests/white_moves_onto_square.h"

#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

namespace {

// Lists White's moves onto one square by looking back from the target to the men that can reach
// it. Generate first settles whether a check leaves only the king step, then tries knights, line
// pieces, pawns and the king. Each finder appends through Add to the caller's array, and the
// shared count is the next free slot. One object serves one target and one run, since the count is
// not reset. The board changes only while the king is lifted for his own step, and he is put back
// at once.
class TLandingMoves {
public:
    TLandingMoves(TChessboard& board, int target, TMove* out) : m_b(board), m_target(target), m_out(out) {}

    BYTE Generate()
    {
        const int king = m_b.WhiteKingSquare();
        const signed char checker = m_b.m_chWhiteKingChecker;
        if (checker != NO_CHECKER && checker != m_target) {
            // In single check another man helps by taking the checker, which skips this block, or
            // by stepping between. With the king on e1 and a rook on e8, a target of e4 lies
            // between them and all men are tried. In double check only the king can answer.
            const bool bInterposes = checker != DOUBLE_CHECK && king >= 0 && IsSquareBetween(m_target, king, checker);
            if (!bInterposes) {
                AddKingStep();
                return m_count;
            }
        }
        AddKnights();
        AddLinePieces();
        AddPawns();
        AddKingStep();
        return m_count;
    }

private:
    void Add(int from, BYTE flags = 0)
    {
        // Moves beyond the limit are dropped, so the caller's array needs room for
        // kMaxMovesLandingOnSquare entries.
        if (m_count < kMaxMovesLandingOnSquare)
            m_out[m_count++] = TMove{static_cast<BYTE>(from), static_cast<BYTE>(m_target), flags, 0};
    }

    // A man on a line with the white king that would leave the line is held by a pin.
    bool IsHeldByPin(int from) const
    {
        const int king = m_b.WhiteKingSquare();
        // A pinned man may still move along the pin line. With the king on e1 and a white rook on
        // e3, the target e6 lies in the same direction from the king, so the rook is not held.
        if (king < 0 || !AreAligned(king, from) || LineStep(king, from) == LineStep(king, m_target))
            return false;
        return m_b.IsPinnedToWhiteKing(SquareFile(from), SquareRank(from));
    }

    void AddKnights()
    {
        if (m_b.m_nWhiteKnights == 0)
            return;
        static constexpr int kJumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
        for (const auto& jump : kJumps) {
            const int f = SquareFile(m_target) + jump[0], r = SquareRank(m_target) + jump[1];
            // A knight's jump always leaves the pin line, so a pinned knight is dropped without
            // comparing directions.
            if (OnBoard(f, r) && m_b.m_aBoard[MakeSquare(f, r)] == WHITE_KNIGHT && !m_b.IsWhitePieceFrozenByPin(f, r))
                Add(MakeSquare(f, r));
        }
    }

    void AddListedSlider(int from, bool bStraight, bool bDiagonal)
    {
        // A listed square above 63 is no square and must not reach the path tests.
        if (from > 63 || from == m_target)
            return;
        // The path is walked only along a line the piece moves on.
        const bool bFits = (bStraight && AreOnFileOrRank(from, m_target)) || (bDiagonal && AreOnDiagonal(from, m_target));
        if (bFits && IsPathClear(m_b.m_aBoard, from, m_target) && !IsHeldByPin(from))
            Add(from);
    }

    // The first man from the target along the step, when it is one of the pieces.
    void AddFirstSliderOnRay(int df, int dr, BYTE piece)
    {
        for (int f = SquareFile(m_target) + df, r = SquareRank(m_target) + dr; OnBoard(f, r); f += df, r += dr) {
            const int s = MakeSquare(f, r);
            const BYTE man = m_b.m_aBoard[s];
            if (man == PIECE_EMPTY)
                continue;
            if ((man == piece || man == WHITE_QUEEN) && !IsHeldByPin(s))
                Add(s);
            // The first man ends the ray whether it was added or not, because it blocks everything
            // behind it.
            return;
        }
    }

    void AddLinePieces()
    {
        // The listed squares replace the ray walk, and running both would add the same move twice.
        // Each entry is checked against the board first. The mask keeps that read inside the
        // array: 255 reads square 63, and AddListedSlider then rejects the unmasked 255.
        if (m_b.m_bPieceSquaresValid) {
            if (m_b.m_nWhiteQueens > 0 && m_b.m_aBoard[m_b.m_byWhiteQueenSquare] == WHITE_QUEEN)
                AddListedSlider(m_b.m_byWhiteQueenSquare, true, true);
            for (int i = 0; i < m_b.m_nWhiteBishops && i < 2; ++i)
                if (m_b.m_aBoard[m_b.m_aWhiteBishopSquares[i] & 63] == WHITE_BISHOP)
                    AddListedSlider(m_b.m_aWhiteBishopSquares[i], false, true);
            for (int i = 0; i < m_b.m_nWhiteRooks && i < 2; ++i)
                if (m_b.m_aBoard[m_b.m_aWhiteRookSquares[i] & 63] == WHITE_ROOK)
                    AddListedSlider(m_b.m_aWhiteRookSquares[i], true, false);
            return;
        }
        if (m_b.m_nWhiteBishops > 0 || m_b.m_nWhiteQueens > 0)
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    AddFirstSliderOnRay(df, dr, WHITE_BISHOP);
        if (m_b.m_nWhiteRooks > 0 || m_b.m_nWhiteQueens > 0) {
            AddFirstSliderOnRay(-1, 0, WHITE_ROOK);
            AddFirstSliderOnRay(1, 0, WHITE_ROOK);
            AddFirstSliderOnRay(0, -1, WHITE_ROOK);
            AddFirstSliderOnRay(0, 1, WHITE_ROOK);
        }
    }

    void AddPawnMove(int from)
    {
        if (IsHeldByPin(from))
            return;
        if (SquareRank(m_target) != 7) {
            Add(from);
            return;
        }
        // A move to the last rank becomes four entries, queen first, that differ only in the
        // promotion type stored in the flags.
        for (const BYTE type : {BYTE{TYPE_QUEEN}, BYTE{TYPE_ROOK}, BYTE{TYPE_BISHOP}, BYTE{TYPE_KNIGHT}})
            Add(from, type);
    }

    void AddEnPassant()
    {
        // The black pawn to be taken stands one rank below the target. For the target e6 (44) it
        // is on e5 (36), and the white pawn comes from d5 or f5.
        const int tf = SquareFile(m_target), below = m_target - 8;
        if (!CanWhitePawnTakeEnPassantTowards(m_b, tf))
            return;
        for (const int f : {tf - 1, tf + 1}) {
            if (f < 0 || f > 7 || m_b.m_aBoard[MakeSquare(f, 4)] != WHITE_PAWN)
                continue;
            // En passant takes two men off the fifth rank, so the pin is tested with the captured
            // pawn's square emptied too. Otherwise a rook on the same rank as the king would be
            // missed.
            if (!m_b.IsWhitePinnedWithSquareEmptied(f, 4, tf, 5, below))
                Add(MakeSquare(f, 4));
        }
    }

    void AddPawns()
    {
        const int tf = SquareFile(m_target), tr = SquareRank(m_target);
        // No white pawn move ends on the first two ranks.
        if (tr < 2 || m_b.m_nWhitePawns == 0)
            return;
        if (m_b.m_aBoard[m_target] == PIECE_EMPTY) {
            const int below = m_target - 8;
            if (m_b.m_aBoard[below] == WHITE_PAWN)
                AddPawnMove(below);
            else if (tr == 3 && m_b.m_aBoard[below] == PIECE_EMPTY && m_b.m_aBoard[below - 8] == WHITE_PAWN)
                AddPawnMove(below - 8);
            if (tr == 5)
                AddEnPassant();
            return;
        }
        if (!IsBlackPiece(m_b.m_aBoard[m_target]))
            return;
        for (const int f : {tf - 1, tf + 1})
            if (f >= 0 && f < 8 && m_b.m_aBoard[MakeSquare(f, tr - 1)] == WHITE_PAWN)
                AddPawnMove(MakeSquare(f, tr - 1));
    }

    void AddKingStep()
    {
        const int king = m_b.WhiteKingSquare();
        // Only a step of one square counts, so castling is not listed here.
        if (king < 0 || KingDistance(king, m_target) != 1)
            return;
        bool bAttacked = false;
        {
            // The king is lifted so that he does not shade the target from a line piece. With the
            // king on e2 and a black rook on e8, e1 would otherwise look free. The inner block
            // puts him back before the move is added.
            const TPieceLiftGuard lift(m_b, king);
            bAttacked = m_b.IsSquareAttackedByBlack(SquareFile(m_target), SquareRank(m_target));
        }
        if (!bAttacked)
            Add(king);
    }

    // The reference is not const because the king step lifts the king from this board.
    TChessboard& m_b;
    const int m_target;
    TMove* m_out;
    BYTE m_count = 0;
};

} // namespace

BYTE GenerateWhiteMovesLandingOnSquare(TChessboard& board, int target, TMove* out)
{
    // A target off the board or held by a white man gives 0 and leaves out untouched. The finders
    // rely on this: an occupied target is then a capture.
    if (target < 0 || target > 63 || IsWhitePiece(board.m_aBoard[target]))
        return 0;
    return TLandingMoves(board, target, out).Generate();
}

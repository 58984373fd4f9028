// White moves after which a white man attacks a square, as a list, as a yes or
// no for one man against the black king's neighbours, and as a yes or no for
// any man (declared in board/square_attack_moves.h). The three share one scan,
// so that the list and the two questions can never disagree.
#include <cstdlib>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/square_attack_moves.h"

namespace {

struct TStep {
    int df, dr;
};
constexpr TStep kBishopRays[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr TStep kRookRays[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr TStep kQueenRays[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
// Knight jumps in ascending order of destination square.
constexpr TStep kKnightJumps[8] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

bool IsWhiteSliderOfKind(BYTE man, BYTE kind) { return IsWhitePiece(man) && (man & kind) == kind; }

// The scan of the white men for moves that bring one of them to bear on the
// target. With an output list every move is written; without one the scan
// stops at the first move it would write.
class TAttackMoveScan {
public:
    TAttackMoveScan(const TChessboard& pos, int target, TBoundedMoves* out)
        : m_pos(pos), m_b(pos.m_aBoard), m_t(target), m_tf(SquareFile(target)), m_tr(SquareRank(target)),
          m_k(pos.WhiteKingSquare()), m_out(out)
    {
    }

    // Every white man but the one on the target, frozen men passed over.
    bool ScanAllMen()
    {
        for (int s = 0; s < 64; ++s) {
            const BYTE man = m_b[s];
            if (!IsWhitePiece(man) || s == m_t || IsFrozen(s, man))
                continue;
            if (DirectMoves(s, man) || UncoveringMoves(s, man))
                return true;
        }
        return false;
    }

    // Every white man but the king and the one on the target, frozen men
    // passed over, by its own moves only (nothing uncovered behind it).
    bool ScanMenExceptKingDirectly()
    {
        for (int s = 0; s < 64; ++s) {
            const BYTE man = m_b[s];
            if (!IsWhitePiece(man) || man == WHITE_KING || s == m_t || IsFrozen(s, man))
                continue;
            if (DirectMoves(s, man))
                return true;
        }
        return false;
    }

    // One man, no frozen-man filter (the pin tests of each move still apply).
    bool ScanMan(int s)
    {
        const BYTE man = m_b[s];
        return IsWhitePiece(man) && (DirectMoves(s, man) || UncoveringMoves(s, man));
    }

private:
    // True when the scan may stop (a yes or no question has its answer).
    bool Emit(int from, int to, BYTE flags = 0)
    {
        if (m_out == nullptr)
            return true;
        m_out->Add(from, to, flags);
        return false;
    }

    bool IsFreeForPins(int from, int to) const { return m_k < 0 || !IsWhiteMoveBlockedByPin(m_pos, from, to); }

    // A clear path between two squares of one line; a square with itself is clear.
    bool IsClear(int a, int b, int emptied = -1) const { return a == b || IsPathClear(m_b, a, b, emptied); }

    bool IsFrozen(int s, BYTE man) const
    {
        if (man == WHITE_KING || m_k < 0)
            return false;
        if (man == WHITE_PAWN && CanWhitePawnMoveAlongKingLine(m_pos, s))
            return false;
        return m_pos.IsWhitePieceFrozenByPin(SquareFile(s), SquareRank(s)) != 0;
    }

    bool DirectMoves(int s, BYTE man)
    {
        switch (man) {
        case WHITE_KING: return KingSteps(s) || Castlings();
        case WHITE_PAWN: return PawnMoves(s);
        case WHITE_BISHOP: return SliderRays(s, kBishopRays, 4);
        case WHITE_ROOK: return RookMoves(s);
        case WHITE_QUEEN: return SliderRays(s, kQueenRays, 8);
        case WHITE_KNIGHT: return KnightJumps(s);
        default: return false;
        }
    }

    bool KingSteps(int s)
    {
        BYTE common[4] = {};
        GetCommonNeighbourSquares(s, m_t, common);
        for (int i = 1; i <= common[0]; ++i) {
            const int q = common[i];
            if (!IsWhitePiece(m_b[q]) && !m_pos.IsSquareAttackedByBlack(SquareFile(q), SquareRank(q)) && Emit(s, q))
                return true;
        }
        return false;
    }

    // Castling puts the rook on f1 or d1, from where it sees the target.
    bool Castlings()
    {
        if (m_k != 4 || m_pos.m_chWhiteKingChecker >= 0 || (m_tr != 0 && m_tf != 3 && m_tf != 5))
            return false;
        if ((m_tr == 0 || m_tf == 5) && m_b[7] == WHITE_ROOK && m_b[5] == PIECE_EMPTY && m_b[6] == PIECE_EMPTY &&
            m_pos.HasWhiteCastlingRight(true) && !m_pos.IsSquareAttackedByBlack(5, 0) &&
            !m_pos.IsSquareAttackedByBlack(6, 0) && RookSeesTargetFrom(5) && Emit(4, 6))
            return true;
        return (m_tr == 0 || m_tf == 3) && m_b[0] == WHITE_ROOK && m_b[1] == PIECE_EMPTY && m_b[2] == PIECE_EMPTY &&
               m_b[3] == PIECE_EMPTY && !m_pos.IsSquareAttackedByBlack(3, 0) && !m_pos.IsSquareAttackedByBlack(2, 0) &&
               m_pos.HasWhiteCastlingRight(false) && RookSeesTargetFrom(3) && Emit(4, 2);
    }

    // The castled rook on `corner` (f1 or d1) sees the target, the king gone from e1.
    bool RookSeesTargetFrom(int corner) const
    {
        if (SquareRank(m_t) != 0 && SquareFile(m_t) != SquareFile(corner))
            return false;
        return IsClear(corner, m_t, 4);
    }

    bool PawnMoves(int s)
    {
        const int sf = SquareFile(s), sr = SquareRank(s);
        if (sr < 1 || sr > 6)
            return false;
        if (m_tr >= 3 && PawnMovesToCover(s, sf, sr))
            return true;
        return sr == 6 && PromotionsToCover(s, sf);
    }

    bool PawnMove(int s, int to) { return IsFreeForPins(s, to) && Emit(s, to); }

    bool PawnMovesToCover(int s, int sf, int sr)
    {
        const int d = std::abs(m_tf - sf);
        if (d == 2 && m_tr == sr + 2) {
            const int q = MakeSquare((sf + m_tf) / 2, sr + 1);
            return IsBlackPiece(m_b[q]) && PawnMove(s, q);
        }
        if (d == 1 && m_tr == sr + 2)
            return m_b[s + 8] == PIECE_EMPTY && PawnMove(s, s + 8);
        // Rank index 3 is already covered by the push above; after the double step the pawn attacks rank index 4, so that is the rank tested here.
        if (d == 1 && sr == 1 && m_tr == 4)
            return m_b[s + 8] == PIECE_EMPTY && m_b[s + 16] == PIECE_EMPTY && PawnMove(s, s + 16);
        if (d == 0 && m_tr == sr + 2) {
            if (sf > 0 && IsBlackPiece(m_b[s + 7]) && PawnMove(s, s + 7))
                return true;
            return sf < 7 && IsBlackPiece(m_b[s + 9]) && PawnMove(s, s + 9);
        }
        return false;
    }

    bool PromotionsToCover(int s, int sf)
    {
        const int squares[3] = {m_b[s + 8] == PIECE_EMPTY ? s + 8 : -1,
                                sf > 0 && IsBlackPiece(m_b[s + 7]) ? s + 7 : -1,
                                sf < 7 && IsBlackPiece(m_b[s + 9]) ? s + 9 : -1};
        for (const int q : squares) {
            if (q < 0 || q == m_t || !IsFreeForPins(s, q))
                continue;
            if (m_out == nullptr) {
                if (m_pos.IsLineOrKnightJumpClear(sf, 6, SquareFile(q), 7, m_tf, m_tr))
                    return true;
                continue;
            }
            TMove promotions[kMaxMovesPerMan];
            const BYTE n = m_pos.GeneratePromotionsAttackingSquare(sf, 6, SquareFile(q), 7, m_tf, m_tr, promotions);
            m_out->AddFrom(promotions, n);
        }
        return false;
    }

    // The first square of each ray decides its pin test; a square reached
    // counts when it sees the target (the target itself included).
    bool SliderRays(int s, const TStep* rays, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int f0 = SquareFile(s) + rays[i].df, r0 = SquareRank(s) + rays[i].dr;
            if (!OnBoard(f0, r0) || !IsFreeForPins(s, MakeSquare(f0, r0)))
                continue;
            for (int f = f0, r = r0; OnBoard(f, r); f += rays[i].df, r += rays[i].dr) {
                const int q = MakeSquare(f, r);
                if (IsWhitePiece(m_b[q]))
                    break;
                if (SeesTarget(q, m_b[s]) && Emit(s, q))
                    return true;
                if (m_b[q] != PIECE_EMPTY)
                    break;
            }
        }
        return false;
    }

    // A bishop or queen standing on q would see the target.
    bool SeesTarget(int q, BYTE man) const
    {
        if (q == m_t)
            return true;
        const bool straight = AreOnFileOrRank(q, m_t), diagonal = AreOnDiagonal(q, m_t);
        if (man == WHITE_BISHOP)
            return diagonal && IsClear(q, m_t);
        return (straight || diagonal) && IsClear(q, m_t);
    }

    // A rook on the target's line counts only by taking a lone black man in
    // between; otherwise it goes round one of the two corners.
    bool RookMoves(int s)
    {
        if (AreOnFileOrRank(s, m_t)) {
            const int step = LineStep(s, m_t);
            int between = -1, men = 0;
            for (int q = s + step; q != m_t; q += step)
                if (m_b[q] != PIECE_EMPTY) {
                    between = q;
                    ++men;
                }
            return men == 1 && IsBlackPiece(m_b[between]) && IsFreeForPins(s, between) && Emit(s, between);
        }
        const int corners[2] = {MakeSquare(m_tf, SquareRank(s)), MakeSquare(SquareFile(s), m_tr)};
        for (const int c : corners)
            if (!IsWhitePiece(m_b[c]) && IsFreeForPins(s, c) && IsClear(s, c) && IsClear(c, m_t) && Emit(s, c))
                return true;
        return false;
    }

    bool KnightJumps(int s)
    {
        for (const TStep& j : kKnightJumps) {
            const int f = SquareFile(s) + j.df, r = SquareRank(s) + j.dr;
            if (!OnBoard(f, r) || IsWhitePiece(m_b[MakeSquare(f, r)]))
                continue;
            if (std::abs(f - m_tf) * std::abs(r - m_tr) == 2 && IsFreeForPins(s, MakeSquare(f, r)) &&
                Emit(s, MakeSquare(f, r)))
                return true;
        }
        return false;
    }

    // Moves of the man that open the line between the target and a white
    // slider behind it. A queen opens nothing it would not see itself.
    bool UncoveringMoves(int s, BYTE man)
    {
        if (s == m_t || man == WHITE_QUEEN || !AreAligned(s, m_t) || !IsClear(s, m_t))
            return false;
        const bool straight = AreOnFileOrRank(s, m_t);
        const BYTE kind = straight ? TYPE_ROOK : TYPE_BISHOP;
        if ((straight ? m_pos.m_nWhiteRooks : m_pos.m_nWhiteBishops) + m_pos.m_nWhiteQueens == 0)
            return false;
        const int df = Sign(SquareFile(s) - m_tf), dr = Sign(SquareRank(s) - m_tr);
        if (man == WHITE_ROOK || man == WHITE_BISHOP) {
            // A slider on a line it does not move along steps off it every way.
            if ((man == WHITE_ROOK) == straight || !IsWhiteSliderOfKind(FirstManBeyond(s, df, dr), kind))
                return false;
            return SliderStepsAnywhere(s, man == WHITE_ROOK ? kRookRays : kBishopRays);
        }
        if (!IsWhiteSliderOfKind(FirstManBeyond(s, df, dr), kind))
            return false;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = m_pos.GenerateWhitePieceMoves(s, moves);
        for (BYTE i = 0; i < n; ++i) {
            const int to = moves[i].to;
            if (AreAligned(to, m_t) && to != m_t && LineStep(to, m_t) == LineStep(s, m_t))
                continue; // still on the line
            if (to == m_t)
                continue;
            const bool ok = man == WHITE_KING
                                ? !m_pos.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(to), SquareRank(to), s)
                                : IsFreeForPins(s, to);
            if (ok && Emit(moves[i].from, moves[i].to, moves[i].flags))
                return true;
        }
        return false;
    }

    BYTE FirstManBeyond(int s, int df, int dr) const
    {
        for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; OnBoard(f, r); f += df, r += dr)
            if (m_b[MakeSquare(f, r)] != PIECE_EMPTY)
                return m_b[MakeSquare(f, r)];
        return PIECE_EMPTY;
    }

    // Every move of a rook or bishop, each ray up to the first man (a black
    // one taken), each ray after its pin test.
    bool SliderStepsAnywhere(int s, const TStep* rays)
    {
        for (int i = 0; i < 4; ++i) {
            const int f0 = SquareFile(s) + rays[i].df, r0 = SquareRank(s) + rays[i].dr;
            if (!OnBoard(f0, r0) || !IsFreeForPins(s, MakeSquare(f0, r0)))
                continue;
            for (int f = f0, r = r0; OnBoard(f, r); f += rays[i].df, r += rays[i].dr) {
                const int q = MakeSquare(f, r);
                if (IsWhitePiece(m_b[q]))
                    break;
                if (Emit(s, q))
                    return true;
                if (m_b[q] != PIECE_EMPTY)
                    break;
            }
        }
        return false;
    }

    const TChessboard& m_pos;
    const BYTE* m_b;
    const int m_t, m_tf, m_tr, m_k;
    TBoundedMoves* m_out;
};

} // namespace

bool CanWhitePawnMoveAlongKingLine(const TChessboard& board, int square)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || square < 0 || square > 55)
        return false;
    const int kf = SquareFile(king);
    if (SquareFile(square) == kf && board.m_aBoard[square + 8] == PIECE_EMPTY)
        return true;
    if (kf > 0 && square == king + 7)
        return kf == 1 || IsBlackPiece(board.m_aBoard[square + 7]);
    if (kf < 7 && square == king + 9)
        return kf == 6 || IsBlackPiece(board.m_aBoard[square + 9]);
    return false;
}

BYTE GenerateWhiteMovesAttackingSquare(const TChessboard& board, int file, int rank, TMove* out)
{
    if (!OnBoard(file, rank))
        return 0;
    TBoundedMoves moves{out, kMaxMoves - 1};
    TAttackMoveScan(board, MakeSquare(file, rank), &moves).ScanAllMen();
    return moves.n;
}

bool HasWhitePieceMoveAttackingBlackKingZone(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    if (square < 0 || square > 63 || king < 0 || !IsWhitePiece(board.m_aBoard[square]))
        return false;
    return AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        return TAttackMoveScan(board, MakeSquare(f, r), nullptr).ScanMan(square);
    });
}

bool CanWhiteReachSquareInTwoMoves(const TChessboard& board, int file, int rank)
{
    return OnBoard(file, rank) && TAttackMoveScan(board, MakeSquare(file, rank), nullptr).ScanAllMen();
}

// The shared scan above over every man but the king, by the man's own moves.
bool HasWhiteMoveAttackingSquare(const TChessboard& board, int file, int rank)
{
    return OnBoard(file, rank) && TAttackMoveScan(board, MakeSquare(file, rank), nullptr).ScanMenExceptKingDirectly();
}

namespace {

// The man of the given type standing on `from` attacks the square.
bool DoesTypeAttackFrom(const TChessboard& board, BYTE type, int from, int square)
{
    if (from == square)
        return false;
    const int df = std::abs(SquareFile(square) - SquareFile(from));
    const int dr = std::abs(SquareRank(square) - SquareRank(from));
    switch (type) {
    case TYPE_KNIGHT: return df * dr == 2;
    case TYPE_BISHOP: return AreOnDiagonal(from, square) && IsPathClear(board.m_aBoard, from, square);
    case TYPE_ROOK: return AreOnFileOrRank(from, square) && IsPathClear(board.m_aBoard, from, square);
    case TYPE_QUEEN: return AreAligned(from, square) && IsPathClear(board.m_aBoard, from, square);
    default: return false;
    }
}

// Beyond `from`, seen from the square, the first man is a white slider of
// the line's kind: the move opens that line onto the square.
bool IsWhiteLineOpenedBehind(const TChessboard& board, const TMove& move, int square)
{
    const int from = move.from;
    if (from == square || !AreAligned(from, square) || !IsPathClear(board.m_aBoard, from, square))
        return false;
    const int fileStep = Sign(SquareFile(from) - SquareFile(square));
    const int rankStep = Sign(SquareRank(from) - SquareRank(square));
    if (IsMoveAlongDirection(move, fileStep, rankStep))
        return false;
    const BYTE lineMask = fileStep == 0 || rankStep == 0 ? 0x48 : 0x44;
    for (int f = SquareFile(from) + fileStep, r = SquareRank(from) + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return (man & lineMask) == lineMask;
    }
    return false;
}

} // namespace

bool DoesWhiteMoveAttackSquare(TChessboard& board, const TMove& move, int square)
{
    if (move.from >= 64 || move.to >= 64 || square < 0 || square >= 64)
        return false;
    const BYTE man = board.m_aBoard[move.from];
    if (move.from == square && man != WHITE_PAWN)
        return true;
    if (man != WHITE_QUEEN && IsWhiteLineOpenedBehind(board, move, square))
        return true;
    const TPieceLiftGuard lift(board, move.from);
    BYTE type = PieceType(man);
    if (type == TYPE_PAWN && SquareRank(move.to) == 7)
        type = move.Promotion() != 0 ? move.Promotion() : static_cast<BYTE>(TYPE_QUEEN);
    switch (type) {
    case TYPE_KING:
        return KingDistance(move.to, square) == 1 && !board.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
    case TYPE_PAWN:
        return SquareRank(square) == SquareRank(move.to) + 1 && std::abs(SquareFile(square) - SquareFile(move.to)) == 1;
    default: return DoesTypeAttackFrom(board, type, move.to, square);
    }
}

/*
 * Lists moves by what they threaten: for either side the moves that check the enemy king, and for
 * one black man the moves after which a chosen square is attacked. The first generator locates the
 * enemy king, walks the board square by square, writes each man's direct checks and then the moves
 * by which that man uncovers a slider behind it. The second works in the same order, direct moves
 * first and uncovering moves after, but for a single man and any target, and it consults the pin
 * rule, which the first does not call. Both write into a caller's buffer through a bounded list
 * and return the count.
 */
#include "board/checking_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/movegen_partial.h"
#include "board/pin_rule.h"
#include "board/square_geometry.h"

namespace {

// A line slider sees b from a along the line, nothing between.
bool SeesAlongLine(const BYTE* board, int a, int b, int emptied = -1)
{
    // The man on b is not looked at, only the squares between. A square passed as emptied counts
    // as vacant; the default -1 matches no square.
    return AreAligned(a, b) && IsPathClear(board, a, b, emptied);
}

// The man on s, with the squares between s and the king k empty, shields k
// from a slider of its own colour (mask: colour and slider bit of the line).
bool IsDiscoveringMan(const BYTE* board, int s, int k, BYTE colour)
{
    if (!AreAligned(s, k) || !IsPathClear(board, s, k))
        return false;
    // The step points from the king to the man, so the walk goes on behind the man. King e8 and
    // man e5 give df 0 and dr -1, and the search continues with e4, e3 and so on.
    const int df = Sign(SquareFile(s) - SquareFile(k)), dr = Sign(SquareRank(s) - SquareRank(k));
    const int beyond = FirstManFrom(board, s, df, dr);
    if (beyond < 0)
        return false;
    // Both bits must be present, colour and line kind, so an enemy rook or an own bishop behind
    // the man on a file fails the test. A queen passes on both kinds of line.
    const BYTE mask = static_cast<BYTE>(colour | ((df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP));
    return (board[beyond] & mask) == mask;
}

// The side-dependent facts of the checking-move generator.
template <bool White>
struct TSide {
    static constexpr BYTE own = White ? COLOR_WHITE : COLOR_BLACK;
    static constexpr BYTE enemy = White ? COLOR_BLACK : COLOR_WHITE;
    static constexpr int forward = White ? 1 : -1;       // rank step of a pawn
    static constexpr int startRank = White ? 1 : 6;      // double steps from here
    static constexpr int enPassantRank = White ? 4 : 3;  // captures en passant from here
    static constexpr int lastRank = White ? 7 : 0;       // promotions onto here
    static constexpr int homeRank = White ? 0 : 7;       // castling rank
};

// How the walk for an en passant capture that uncovers a line ends: past
// every slider of the line's kind, each of which writes the capture (the
// full lists), or at the first man met, so that the capture is written once
// (the candidate lists of the one-man checking tests).
enum class TEnPassantLineWalk { PastEverySlider, EndsAtFirstMan };

// One object serves one call: Run finds the king and fills m_k, m_kf and m_kr, and every helper
// reads them. The side is a template parameter, so ranks, colours and pawn direction are fixed at
// compile time.
template <bool White, TEnPassantLineWalk Walk = TEnPassantLineWalk::PastEverySlider>
class TCheckingMoveGenerator {
    using S = TSide<White>;

public:
    // The object keeps a reference to the position and a pointer into its board, so the position
    // has to outlive it unchanged. The buffer behind out needs room for kMaxCountedMoves records,
    // the limit handed to m_out.
    TCheckingMoveGenerator(const TChessboard& pos, TMove* out) : m_pos(pos), m_b(pos.m_aBoard), m_out{out, kMaxCountedMoves} {}

    BYTE Run()
    {
        m_k = White ? m_pos.BlackKingSquare() : m_pos.WhiteKingSquare();
        // Without an enemy king there is nothing to check, and the file and rank helpers must not
        // be given a negative square.
        if (m_k < 0)
            return 0;
        m_kf = SquareFile(m_k);
        m_kr = SquareRank(m_k);
        // Squares are taken in ascending order, which fixes the order of the list for both
        // colours. The walk stops early once the list is full.
        for (int sq = 0; sq < 64 && !m_out.IsFull(); ++sq) {
            const BYTE p = m_b[sq];
            if ((p & S::own) == 0)
                continue;
            const BYTE type = PieceType(p);
            // Marks where this man's direct checks begin, so that DiscoveredChecks compares only
            // with moves of the same man.
            const BYTE start = m_out.n;
            switch (type) {
            case TYPE_KING: KingCastlingChecks(sq); break;
            case TYPE_PAWN: PawnChecks(sq); break;
            case TYPE_KNIGHT: KnightChecks(sq); break;
            case TYPE_BISHOP: BishopChecks(sq); break;
            case TYPE_ROOK: RookChecks(sq); break;
            case TYPE_QUEEN: QueenChecks(sq); continue; // a queen never uncovers a check
            default: continue;
            }
            DiscoveredChecks(sq, type, start);
        }
        return m_out.n;
    }

private:
    bool IsOwn(int sq) const { return (m_b[sq] & S::own) != 0; }
    bool IsEnemy(int sq) const { return (m_b[sq] & S::enemy) != 0; }
    // Unmarked pawns only: a marked black pawn never advances (make-move refuses its push), it only captures.
    bool CanPush(int sq) const { return White ? m_b[sq] == WHITE_PAWN : m_b[sq] == BLACK_PAWN; }

    bool CanTakeEnPassantTowards(int x) const
    {
        return White ? CanWhitePawnTakeEnPassantTowards(m_pos, x) : CanBlackPawnTakeEnPassantTowards(m_pos, x);
    }

    // Castling whose rook lands on the king's file with the file open to it.
    void KingCastlingChecks(int sq)
    {
        if (sq != MakeSquare(4, S::homeRank))
            return;
        // The path test covers the squares between rook and king. For White castling king side
        // with the black king on f8, the rook lands on f1 and f2 to f7 must be empty.
        const auto fileOpenFromRook = [&](int rookFile) {
            return m_kf == rookFile && IsPathClear(m_b, MakeSquare(rookFile, S::homeRank), m_k);
        };
        const bool kingSide = White ? m_pos.CanWhiteCastle(true) : m_pos.CanBlackCastle(true);
        if (kingSide && fileOpenFromRook(5))
            m_out.Add(sq, MakeSquare(6, S::homeRank));
        const bool queenSide = White ? m_pos.CanWhiteCastle(false) : m_pos.CanBlackCastle(false);
        if (queenSide && fileOpenFromRook(3))
            m_out.Add(sq, MakeSquare(2, S::homeRank));
    }

    void PawnChecks(int sq)
    {
        const int pf = SquareFile(sq), pr = SquareRank(sq);
        const int fw = S::forward;
        // A pawn on either end rank is passed over. This keeps the square in front, computed below
        // as sq plus or minus 8, inside 0 to 63.
        if (pr == S::lastRank || pr == 7 - S::lastRank)
            return;

        // En passant whose taken pawn uncovers a line onto the king.
        if (pr == S::enPassantRank && m_pos.m_pParent != nullptr) {
            for (int x = pf - 1; x <= pf + 1; x += 2) {
                if (x < 0 || x > 7 || !CanTakeEnPassantTowards(x))
                    continue;
                const int taken = MakeSquare(x, pr);
                // Only a diagonal or the pawns' common rank can open. The taken pawn's file stays
                // shut, because the capturing pawn lands on that same file directly next to the
                // vacated square.
                if (!(AreOnDiagonal(m_k, taken) || m_kr == pr))
                    continue;
                const int df = Sign(x - m_kf), dr = Sign(pr - m_kr);
                const BYTE mask = static_cast<BYTE>(S::own | (dr == 0 ? TYPE_ROOK : TYPE_BISHOP));
                // The walk starts at the king and steps over both pawns, since both leave the
                // line's squares at once. With the black king on a5, pawns on d5 and e5 and a
                // white rook on h5, it passes b5 to g5, meets the rook and writes d5 to e6 (35 to
                // 44).
                for (int f = m_kf + df, r = m_kr + dr; OnBoard(f, r); f += df, r += dr) {
                    const int s = MakeSquare(f, r);
                    if (s == taken || s == sq || m_b[s] == PIECE_EMPTY)
                        continue;
                    // A slider of the line's kind gives the check; a man of any other kind ends the walk.
                    if ((m_b[s] & mask) != mask)
                        break;
                    m_out.Add(sq, taken + 8 * fw);
                    // In the other mode the walk goes on behind the slider it found, so rooks on
                    // both g5 and h5 write the same capture twice.
                    if constexpr (Walk == TEnPassantLineWalk::EndsAtFirstMan)
                        break;
                }
            }
        }

        const int front = sq + 8 * fw;
        // A pawn attacks one rank ahead of where it lands, so a single step or a capture checks
        // only a king two ranks ahead. A white pawn going d4 to d5 checks a king on c6 or e6.
        if (m_kr == pr + 2 * fw) {
            if (std::abs(m_kf - pf) == 1 && m_b[front] == PIECE_EMPTY && CanPush(sq)) {
                // Taking this branch loses no capture: with the king one file aside, a capture
                // lands on the king's own file or two files from it, and neither square attacks
                // him.
                m_out.Add(sq, front);
            } else {
                // With the king on the pawn's file, a capture to either side checks him. With the
                // king two files away, only the square between does: pawn c4 and king e6 need an
                // enemy man on d5.
                if (m_kf == pf) {
                    for (int x = pf - 1; x <= pf + 1; x += 2)
                        if (x >= 0 && x <= 7 && IsEnemy(MakeSquare(x, pr + fw)))
                            m_out.Add(sq, MakeSquare(x, pr + fw));
                } else if (std::abs(m_kf - pf) == 2) {
                    const int between = MakeSquare((pf + m_kf) / 2, pr + fw);
                    if (IsEnemy(between))
                        m_out.Add(sq, between);
                }
                // This never repeats a capture written by the line walk above. The king is two
                // ranks from the taken pawn here, so a shared diagonal needs two files between
                // them, while this test asks for exactly one.
                if (pr == S::enPassantRank)
                    for (int x = pf - 1; x <= pf + 1; x += 2)
                        if (x >= 0 && x <= 7 && std::abs(x - m_kf) == 1 && CanTakeEnPassantTowards(x))
                            m_out.Add(sq, MakeSquare(x, pr + fw));
            }
        } else if (pr == S::startRank && m_kr == pr + 3 * fw && std::abs(m_kf - pf) == 1 &&
                   m_b[front] == PIECE_EMPTY && m_b[front + 8 * fw] == PIECE_EMPTY && CanPush(sq)) {
            // A double step lands two ranks on and attacks the third, so both squares passed over
            // and landed on must be empty: d2 to d4 checks a king on c5 or e5.
            m_out.Add(sq, front + 8 * fw);
        } else if (pr + fw == S::lastRank) {
            // The branches before this one cannot hide a promotion. For a pawn one step from its
            // last rank, a king two or three ranks ahead would be off the board.
            if (m_b[front] == PIECE_EMPTY && CanPush(sq))
                PromotionChecks(sq, front);
            for (int x = pf + 1; x >= pf - 1; x -= 2)
                if (x >= 0 && x <= 7 && IsEnemy(MakeSquare(x, S::lastRank)))
                    PromotionChecks(sq, MakeSquare(x, S::lastRank));
        }
    }

    // The promotions onto t whose new piece checks; the pawn's square is empty then.
    void PromotionChecks(int from, int t)
    {
        const int tf = SquareFile(t);
        // The pawn's old square is given as emptied because the new piece may look back through
        // it: after e7 to e8 a queen sees a king on e3 if e6, e5 and e4 are empty.
        if ((m_kr == S::lastRank || m_kf == tf) && IsPathClear(m_b, t, m_k, from)) {
            m_out.Add(from, t, TYPE_QUEEN);
            m_out.Add(from, t, TYPE_ROOK);
        } else if (AreOnDiagonal(t, m_k) && IsPathClear(m_b, t, m_k, from)) {
            m_out.Add(from, t, TYPE_QUEEN);
            m_out.Add(from, t, TYPE_BISHOP);
        }
        // Tested apart from the two line cases, because a square a knight's jump away never shares
        // a line with the king.
        if (IsKnightJump(t, m_k))
            m_out.Add(from, t, TYPE_KNIGHT);
    }

    // The squares a knight's jump from both the knight and the king, from the
    // geometry of the two (file distance h, rank distance w).
    void KnightChecks(int sq)
    {
        const int x = SquareFile(sq), y = SquareRank(sq);
        const int h = std::abs(m_kf - x), w = std::abs(m_kr - y);
        const int sx = Sign(m_kf - x), sy = Sign(m_kr - y);
        int squares[2][2];
        int count = 2;
        auto set = [&](int i, int f, int r) {
            squares[i][0] = f;
            squares[i][1] = r;
        };
        // The formulas below give the squares one jump from both knight and king. Knight d4 and
        // king e5 have h and w of 1; the first formula gives f3, the second c6, and each is a jump
        // from both squares.
        if (h == 1 && w == 1) {
            set(0, 2 * m_kf - x, 2 * y - m_kr);
            set(1, 2 * x - m_kf, y + 2 * sy);
        } else if (h == 2 && w == 0) {
            set(0, x + sx, y + 2);
            set(1, x + sx, y - 2);
        } else if (h == 0 && w == 2) {
            set(0, x + 2, y + sy);
            set(1, x - 2, y + sy);
        } else if (h == 3 && w == 1) {
            set(0, x + 2 * sx, 2 * y - m_kr);
            set(1, x + sx, 2 * m_kr - y);
        } else if (h == 1 && w == 3) {
            set(0, 2 * m_kf - x, y + sy);
            set(1, 2 * x - m_kf, y + 2 * sy);
        } else if (h == 4 && w == 0) {
            set(0, x + 2 * sx, y + 1);
            set(1, x + 2 * sx, y - 1);
        } else if (h == 0 && w == 4) {
            set(0, x + 1, y + 2 * sy);
            set(1, x - 1, y + 2 * sy);
        } else if (h == 3 && w == 3) {
            set(0, x + sx, y + 2 * sy);
            set(1, x + 2 * sx, y + sy);
        } else if (h == 2 && w == 4) {
            set(0, x + sx, y + 2 * sy);
            // Only the midpoint joins two jumps at this distance. The second entry stays unset, so
            // the count must drop to 1 to keep the loop below from reading it.
            count = 1;
        } else if (h == 4 && w == 2) {
            set(0, x + 2 * sx, y + sy);
            count = 1;
        } else {
            // A jump changes the colour of the square, so two jumps cannot bridge an odd h + w.
            // The even distances left over, such as 2 and 2, have no common square either.
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int f = squares[i][0], r = squares[i][1];
            // The formulas take no account of the edges, so OnBoard has to come before the square
            // is built and looked up. An enemy man on the square is a capture and is allowed.
            if (OnBoard(f, r) && !IsOwn(MakeSquare(f, r)))
                m_out.Add(sq, MakeSquare(f, r));
        }
    }

    void BishopChecks(int sq)
    {
        const int x = SquareFile(sq), y = SquareRank(sq);
        // File plus rank is even on one square colour and odd on the other. A bishop never changes
        // colour, so with unequal parities it cannot reach a diagonal of the king.
        if (((x + y) & 1) != ((m_kf + m_kr) & 1))
            return;
        if (AreOnDiagonal(sq, m_k)) {
            CaptureOfSingleBlocker(sq);
            return;
        }
        const int dx = m_kf - x, dy = m_kr - y;
        int dirs[2][2];
        // Two rays suffice: both of the bishop's diagonals cross those of the king on the side of
        // the larger distance. Bishop f1 and king e8 give dx -1 and dy 7, so only the upward rays
        // are walked, and the left one finds b5.
        if (std::abs(dx) > std::abs(dy)) {
            dirs[0][0] = Sign(dx), dirs[0][1] = -1; // down towards the king's file
            dirs[1][0] = Sign(dx), dirs[1][1] = 1;
        } else {
            dirs[0][0] = -1, dirs[0][1] = Sign(dy); // towards the king's rank, file decreasing
            dirs[1][0] = 1, dirs[1][1] = Sign(dy);
        }
        for (const auto& d : dirs) {
            for (int f = x + d[0], r = y + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
                const int s = MakeSquare(f, r);
                if (IsOwn(s))
                    break;
                if (AreOnDiagonal(s, m_k)) {
                    if (IsPathClear(m_b, s, m_k))
                        m_out.Add(sq, s);
                    // A ray crosses a diagonal of the king only once, so the first aligned square
                    // decides it, whether or not the path from there is clear.
                    break;
                }
                if (m_b[s] != PIECE_EMPTY)
                    break;
            }
        }
    }

    // A line piece on a line of the king: the capture of the one enemy man
    // between them, the rest of the line open.
    void CaptureOfSingleBlocker(int sq)
    {
        const int df = Sign(m_kf - SquareFile(sq)), dr = Sign(m_kr - SquareRank(sq));
        const int first = FirstManFrom(m_b, sq, df, dr);
        // If the first man met is the king, he is already attacked along this line and no capture
        // is needed. Rook e1, black pawn e5 and king e8 give e1 to e5 when e6 and e7 are empty.
        if (first >= 0 && first != m_k && IsEnemy(first) && IsPathClear(m_b, first, m_k))
            m_out.Add(sq, first);
    }

    void RookChecks(int sq)
    {
        if (AreOnFileOrRank(sq, m_k)) {
            CaptureOfSingleBlocker(sq);
            return;
        }
        const int x = SquareFile(sq), y = SquareRank(sq);
        // Off the king's lines a rook has just two squares that meet them, the other corners of
        // the rectangle. Rook a1 and king e8 give a8 and e1. Both legs must be clear, while the
        // corner itself may hold an enemy man.
        const int alongFile = MakeSquare(x, m_kr), alongRank = MakeSquare(m_kf, y);
        for (int target : {alongFile, alongRank})
            if (!IsOwn(target) && IsPathClear(m_b, sq, target) && IsPathClear(m_b, target, m_k))
                m_out.Add(sq, target);
    }

    void QueenChecks(int sq)
    {
        static constexpr int kRays[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
        for (const auto& d : kRays) {
            for (int f = SquareFile(sq) + d[0], r = SquareRank(sq) + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
                const int s = MakeSquare(f, r);
                if (IsOwn(s))
                    break;
                // Unlike the bishop's ray, the walk goes on after a hit, because one queen ray can
                // cross several lines of the king.
                if (SeesAlongLine(m_b, s, m_k))
                    m_out.Add(sq, s);
                if (m_b[s] != PIECE_EMPTY)
                    break;
            }
        }
    }

    // The moves of a man that uncovers a line of its own slider onto the
    // king. White drops those equal to one of the man's direct checks.
    void DiscoveredChecks(int sq, BYTE type, BYTE start)
    {
        if (!IsDiscoveringMan(m_b, sq, m_k, S::own))
            return;
        const bool diagonal = AreOnDiagonal(sq, m_k);
        const int f = SquareFile(sq), r = SquareRank(sq);
        TMove moves[kMaxMovesPerMan] = {};
        BYTE n = 0;
        // A knight always leaves the line, and so does a rook on a diagonal or a bishop on a file
        // or rank. A rook or bishop on a line of its own kind already attacks the king and
        // uncovers nothing. King and pawn could stay on the line, hence their own generators.
        switch (type) {
        case TYPE_KING:
            n = White ? m_pos.GenerateWhiteKingMovesLeavingLine(f, r, moves) : m_pos.GenerateBlackKingMovesLeavingLine(f, r, moves);
            break;
        case TYPE_PAWN:
            n = White ? m_pos.GenerateWhitePawnMovesLeavingLine(f, r, moves) : m_pos.GenerateBlackPawnMovesLeavingLine(f, r, moves);
            break;
        case TYPE_KNIGHT:
            n = White ? m_pos.GenerateWhiteKnightMoves(f, r, moves) : m_pos.GenerateBlackKnightMoves(f, r, moves);
            break;
        case TYPE_ROOK:
            if (diagonal)
                n = White ? m_pos.GenerateWhiteRookMoves(sq, moves) : m_pos.GenerateBlackRookMoves(sq, moves);
            break;
        case TYPE_BISHOP:
            if (!diagonal)
                n = White ? m_pos.GenerateWhiteBishopMoves(sq, moves) : m_pos.GenerateBlackBishopMoves(sq, moves);
            break;
        default: break;
        }
        // The end is fixed before anything is added, so the comparison covers the direct checks
        // alone. For Black there is no comparison, and a knight's jump that both checks and
        // uncovers a check can stand in the list twice.
        const BYTE directEnd = m_out.n;
        for (BYTE i = 0; i < n; ++i) {
            bool duplicate = false;
            if constexpr (White)
                for (BYTE j = start; j < directEnd && !duplicate; ++j)
                    duplicate = IsSameMove(m_out.out[j], moves[i]);
            if (!duplicate)
                m_out.Add(moves[i].from, moves[i].to, moves[i].flags);
        }
    }

    const TChessboard& m_pos;
    const BYTE* m_b;
    TBoundedMoves m_out;
    int m_k = -1, m_kf = 0, m_kr = 0;
};

} // namespace

BYTE TChessboard::GenerateWhiteCheckingMoves(TMove* out) const
{
    return TCheckingMoveGenerator<true>(*this, out).Run();
}

// The result differs from that of GenerateWhiteCheckingMoves only when sliders of the line's kind
// stand one behind another on the line an en passant capture opens.
BYTE GenerateWhiteCheckingMovesListingEnPassantOnce(const TChessboard& board, TMove* out)
{
    return TCheckingMoveGenerator<true, TEnPassantLineWalk::EndsAtFirstMan>(board, out).Run();
}

BYTE TChessboard::GenerateBlackCheckingMoves(TMove* out) const
{
    return TCheckingMoveGenerator<false>(*this, out).Run();
}

namespace {

// The moves of one black man after which it, or a black slider it uncovers,
// bears on the target t.
class TBlackAttackMoveGenerator {
public:
    TBlackAttackMoveGenerator(const TChessboard& pos, int s, int t, TMove* out)
        : m_pos(pos), m_b(pos.m_aBoard), m_s(s), m_t(t), m_out{out, kMaxCountedMoves}
    {
    }

    BYTE Run()
    {
        switch (PieceType(m_b[m_s])) {
        case TYPE_KING: KingMoves(); break;
        case TYPE_PAWN: PawnMoves(); break;
        case TYPE_BISHOP: SliderMoves(kBishopRays, 4); break;
        case TYPE_ROOK: RookMoves(); break;
        case TYPE_QUEEN: SliderMoves(kQueenRays, 8); return m_out.n; // a queen uncovers nothing
        case TYPE_KNIGHT: KnightMoves(); break;
        default: return 0;
        }
        // Nothing compares these moves with the direct ones, so a move that bears on the target
        // and also uncovers a slider can be written twice.
        UncoveringMoves();
        return m_out.n;
    }

private:
    static constexpr int kBishopRays[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static constexpr int kQueenRays[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    static constexpr int kRookRays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

    // Free means not held by a black man; a white man there is a capture. Walks along a ray
    // therefore need a separate test for an empty square.
    bool IsFree(int sq) const { return (m_b[sq] & COLOR_BLACK) == 0; }
    bool KeepsPin(int to) const { return !IsBlackMoveBlockedByPin(m_pos, m_s, to); }
    void AddIfPinAllows(int to, BYTE flags = 0)
    {
        if (KeepsPin(to))
            m_out.Add(m_s, to, flags);
    }

    void KingMoves()
    {
        const int sf = SquareFile(m_s), sr = SquareRank(m_s), tf = SquareFile(m_t), tr = SquareRank(m_t);
        const int df = std::abs(sf - tf), dr = std::abs(sr - tr);
        // From two king steps away, a common neighbour square brings the king next to the target.
        // Entry 0 of the buffer is the count and the squares follow from entry 1; king e8 and
        // target e6 share d7, e7 and f7.
        if ((df > dr ? df : dr) == 2) {
            BYTE common[4] = {};
            GetCommonNeighbourSquares(m_s, m_t, common);
            for (int i = 1; i <= common[0]; ++i) {
                const int sq = common[i];
                if (IsFree(sq) && !m_pos.IsSquareAttackedByWhite(SquareFile(sq), SquareRank(sq)))
                    m_out.Add(m_s, sq);
            }
        }
        // Castling puts the rook on f8 or d8, seen from e8 emptied.
        if (m_s != 60 || m_pos.m_chBlackKingChecker != NO_CHECKER)
            return;
        // The rook on f8 can bear only along the last rank or the f-file. The target may also be
        // f8 itself, which the line test is not asked to judge.
        if ((tr == 7 || tf == 5) && m_pos.CanBlackCastle(true) &&
            (m_t == 61 || (AreOnFileOrRank(61, m_t) && IsPathClear(m_b, 61, m_t, 60))))
            m_out.Add(60, 62);
        if ((tr == 7 || tf == 3) && m_pos.CanBlackCastle(false) &&
            (m_t == 59 || (AreOnFileOrRank(59, m_t) && IsPathClear(m_b, 59, m_t, 60))))
            m_out.Add(60, 58);
    }

    void PawnMoves()
    {
        const int sf = SquareFile(m_s), sr = SquareRank(m_s), tf = SquareFile(m_t), tr = SquareRank(m_t);
        const int fd = std::abs(sf - tf);
        // A pawn marked as barred still captures but never advances.
        const bool pushes = m_b[m_s] == BLACK_PAWN;
        // A black pawn moves towards rank 0, so from there the squares one rank on would have
        // negative numbers.
        if (sr == 0)
            return;
        // The highest landing rank is index 5, reached by one step from index 6, and a pawn there
        // attacks index 4. No target above that can be attacked by a pawn move.
        if (tr <= 4 && fd <= 2) {
            if (fd == 2 && sr == tr + 2) {
                const int to = MakeSquare((sf + tf) / 2, sr - 1);
                if (IsWhitePiece(m_b[to]))
                    AddIfPinAllows(to);
            } else if (fd == 1) {
                if (sr == tr + 2 && pushes && m_b[m_s - 8] == PIECE_EMPTY)
                    AddIfPinAllows(m_s - 8);
                // The double step lands on index 4 and attacks index 3: a pawn going d7 to d5 (51
                // to 35) bears on c4 and e4.
                if (sr == 6 && sr == tr + 3 && pushes && m_b[m_s - 8] == PIECE_EMPTY && m_b[m_s - 16] == PIECE_EMPTY)
                    AddIfPinAllows(m_s - 16);
            } else if (fd == 0 && sr == tr + 2) {
                for (int x = sf - 1; x <= sf + 1; x += 2)
                    if (x >= 0 && x <= 7 && IsWhitePiece(m_b[MakeSquare(x, sr - 1)]))
                        AddIfPinAllows(MakeSquare(x, sr - 1));
            }
        }
        // Promotions bear on any square of the board, whatever its rank.
        if (sr == 1) {
            auto promote = [&](int to) {
                // Landing on the target does not count here, unlike in SliderMoves. The pin is
                // tested once for the square, since it does not depend on the piece chosen.
                if (to == m_t || !KeepsPin(to))
                    return;
                TMove moves[kMaxMovesPerMan] = {};
                const BYTE n = m_pos.GeneratePromotionsAttackingSquare(sf, 1, SquareFile(to), 0, tf, tr, moves);
                m_out.AddFrom(moves, n);
            };
            if (pushes && m_b[m_s - 8] == PIECE_EMPTY)
                promote(m_s - 8);
            for (int x = sf - 1; x <= sf + 1; x += 2)
                if (x >= 0 && x <= 7 && IsWhitePiece(m_b[MakeSquare(x, 0)]))
                    promote(MakeSquare(x, 0));
        }
    }

    // Every reached square from which the slider sees t (t itself included),
    // ray by ray in the given order; a ray the pin forbids is skipped.
    void SliderMoves(const int (*rays)[2], int rayCount)
    {
        const BYTE type = PieceType(m_b[m_s]);
        for (int i = 0; i < rayCount; ++i) {
            const int df = rays[i][0], dr = rays[i][1];
            const int sf = SquareFile(m_s), sr = SquareRank(m_s);
            // All squares of a ray lie in one direction, so the pin test of its first square
            // settles the whole ray.
            if (!OnBoard(sf + df, sr + dr) || !KeepsPin(MakeSquare(sf + df, sr + dr)))
                continue;
            for (int f = sf + df, r = sr + dr; OnBoard(f, r); f += df, r += dr) {
                const int sq = MakeSquare(f, r);
                if (!IsFree(sq))
                    break;
                const bool sees = type == TYPE_BISHOP ? AreOnDiagonal(sq, m_t) : AreAligned(sq, m_t);
                if (sq == m_t || (sees && IsPathClear(m_b, sq, m_t)))
                    m_out.Add(m_s, sq);
                // The stop comes after the write, so a capture that bears on the target is kept
                // and the squares behind it are not reached.
                if (m_b[sq] != PIECE_EMPTY)
                    break;
            }
        }
    }

    void RookMoves()
    {
        // On a shared line with nothing between, the rook already bears on the target. With two or
        // more men between, one capture cannot open the line.
        if (AreOnFileOrRank(m_s, m_t)) {
            // Only the capture of a single white man between rook and target.
            const int step = Sign(SquareRank(m_t) - SquareRank(m_s)) * 8 + Sign(SquareFile(m_t) - SquareFile(m_s));
            int blocker = -1, men = 0;
            for (int sq = m_s + step; sq != m_t; sq += step)
                if (m_b[sq] != PIECE_EMPTY && men++ == 0)
                    blocker = sq;
            if (men == 1 && IsWhitePiece(m_b[blocker]))
                AddIfPinAllows(blocker);
            return;
        }
        const int alongRank = MakeSquare(SquareFile(m_t), SquareRank(m_s));
        const int alongFile = MakeSquare(SquareFile(m_s), SquareRank(m_t));
        // The two corners lie on different lines through the rook, so each needs its own pin test;
        // a pin along the file still allows the corner on that file.
        for (int to : {alongRank, alongFile})
            if (IsFree(to) && IsPathClear(m_b, m_s, to) && IsPathClear(m_b, to, m_t))
                AddIfPinAllows(to);
    }

    void KnightMoves()
    {
        const auto& row = KnightJumpRow(m_s);
        const int count = KnightJumpCount(m_s);
        // The row holds offsets added to the knight's square. The count is tested first so that
        // row[0] is read only when there is a jump, and that one jump stands for all in the pin
        // test.
        if (count == 0 || !KeepsPin(m_s + row[0]))
            return; // every jump leaves the pin line
        for (int j = 0; j < count; ++j) {
            const int to = m_s + row[j];
            if (IsFree(to) && IsKnightJump(to, m_t))
                m_out.Add(m_s, to);
        }
    }

    // The man stands on a clear line to t with a black slider of that line
    // first behind it: its moves off the line uncover the slider.
    void UncoveringMoves()
    {
        if (!AreAligned(m_s, m_t) || !IsPathClear(m_b, m_s, m_t))
            return;
        const int df = Sign(SquareFile(m_s) - SquareFile(m_t)), dr = Sign(SquareRank(m_s) - SquareRank(m_t));
        const bool diagonal = df != 0 && dr != 0;
        // The piece counts spare the walk behind the man when Black has no slider of the line's
        // kind.
        if (diagonal ? m_pos.m_nBlackBishops + m_pos.m_nBlackQueens == 0 : m_pos.m_nBlackRooks + m_pos.m_nBlackQueens == 0)
            return;
        const int behind = FirstManFrom(m_b, m_s, df, dr);
        const BYTE mask = static_cast<BYTE>(COLOR_BLACK | (diagonal ? TYPE_BISHOP : TYPE_ROOK));
        if (behind < 0 || (m_b[behind] & mask) != mask)
            return;
        const BYTE type = PieceType(m_b[m_s]);
        // A rook on a file or rank with a clear path already bears on the target, so only its
        // moves off a diagonal matter. The bishop is treated the same way with the lines
        // exchanged.
        if (type == TYPE_ROOK) {
            if (diagonal)
                AllSliderMoves(kRookRays);
            return;
        }
        if (type == TYPE_BISHOP) {
            if (!diagonal)
                AllSliderMoves(kBishopRays);
            return;
        }
        TMove moves[kMaxMovesPerMan] = {};
        const BYTE n = m_pos.GenerateBlackPieceMoves(m_s, moves);
        const bool king = type == TYPE_KING;
        for (BYTE i = 0; i < n; ++i) {
            const int to = moves[i].to;
            // Off the line through s and t.
            const bool leaves = (SquareFile(to) - SquareFile(m_t)) * (SquareRank(m_s) - SquareRank(m_t)) !=
                                (SquareRank(to) - SquareRank(m_t)) * (SquareFile(m_s) - SquareFile(m_t));
            // The cross products are equal exactly when the destination is on the line. With
            // target e4 and man e6, e5 gives 0 and 0 and is dropped, while d5 gives -2 and 0 and
            // is kept.
            if (!leaves)
                continue;
            // The king's old square is ignored in the attack test because a slider sees through it
            // once he has left: stepping from e7 to e8 does not escape a rook on e1.
            if (king ? m_pos.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(to), SquareRank(to), m_s) : !KeepsPin(to))
                continue;
            m_out.Add(moves[i].from, moves[i].to, moves[i].flags);
        }
    }

    // All moves of a rook or bishop that keep to its pin, ray by ray.
    void AllSliderMoves(const int (&rays)[4][2])
    {
        for (const auto& d : rays) {
            const int sf = SquareFile(m_s), sr = SquareRank(m_s);
            if (!OnBoard(sf + d[0], sr + d[1]) || !KeepsPin(MakeSquare(sf + d[0], sr + d[1])))
                continue;
            for (int f = sf + d[0], r = sr + d[1]; OnBoard(f, r); f += d[0], r += d[1]) {
                const int sq = MakeSquare(f, r);
                if (!IsFree(sq))
                    break;
                // No test against the target is needed, because the caller comes here only when
                // each move of the man leaves the line.
                m_out.Add(m_s, sq);
                if (m_b[sq] != PIECE_EMPTY)
                    break;
            }
        }
    }

    const TChessboard& m_pos;
    const BYTE* m_b;
    int m_s, m_t;
    TBoundedMoves m_out;
};

} // namespace

BYTE TChessboard::GenerateBlackPieceMovesAttackingSquare(int fromSquare, int targetSquare, TMove* out) const
{
    // The range tests stand before the board lookup, so a bad square number never indexes the
    // array. Equal squares are refused because the line walks need a direction from one to the
    // other.
    if (fromSquare < 0 || fromSquare > 63 || targetSquare < 0 || targetSquare > 63 || fromSquare == targetSquare ||
        !IsBlackPiece(m_aBoard[fromSquare]))
        return 0;
    return TBlackAttackMoveGenerator(*this, fromSquare, targetSquare, out).Run();
}

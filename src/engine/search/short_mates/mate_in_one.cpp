// The scan of White's checking moves and its three users: the mate in one of
// the white node's leaf (IsMateInOne), the same answer with the
// mating move kept (FindMateInOneByPattern), and the short
// forced-line probe of a checking move that mates at once or in two
// (HasMateInTwoByCheckingMove). The material first rules out the
// positions where no mate can come from a check; then only the moves that give
// check are tried, man by man in square order, found from the black king's
// square (a man's moves are generated only when moving it uncovers a line onto
// the king), and each is handed to the candidate test of the user. The mate in
// one spares the test when the king is sure to keep a square to flee to:
// White's attacks on the squares next to the king are worked out once per
// position and shared by every candidate, a man none of whose checks can take
// enough of those squares is passed over, and where no man's can, only
// castling, en passant and the discovered checks are tried. In check, only
// the moves out of check that may give check are played.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/queen_check_table.h"
#include "board/reach_sets.h"
#include "board/square_geometry.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/search_context.h"
#include "board/black_king_box.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_by_move.h"

namespace {

constexpr int kPromotionRank = 6;
constexpr int kEnPassantRank = 4;
constexpr std::uint64_t kSeventhRankSquares = std::uint64_t{0xFF} << (8 * kPromotionRank);

// A king's move from its home square two files aside: castling.
constexpr bool IsCastlingStep(int from, int to)
{
    return from == kWhiteKingHome && std::abs(SquareFile(to) - SquareFile(from)) == 2;
}

// A white pawn on square p attacks the square k.
constexpr bool DoesPawnAttack(int p, int k)
{
    return SquareRank(k) == SquareRank(p) + 1 && std::abs(SquareFile(k) - SquareFile(p)) == 1;
}

// The squares a white man of the type (not the king) on the square reaches on
// an empty board.
constexpr std::uint64_t ManReach(BYTE type, int square)
{
    switch (type) {
    case TYPE_PAWN: return kReachSets.whitePawnAttacks[square];
    case TYPE_KNIGHT: return kReachSets.knightJumps[square];
    default: break;
    }
    std::uint64_t lines = 0;
    if ((type & TYPE_BISHOP) != 0)
        lines |= kReachSets.diagonals[square];
    if ((type & TYPE_ROOK) != 0)
        lines |= kReachSets.straights[square];
    return lines;
}

// The same for every type, the king's steps among them, by type and square
// (a pawn's and an empty square's reach left empty).
struct TReachByType {
    std::uint64_t reach[TYPE_KNIGHT + 1][64]{};
};

constexpr TReachByType BuildReachByType()
{
    TReachByType table{};
    for (int square = 0; square < 64; ++square) {
        table.reach[TYPE_KING][square] = kReachSets.kingSteps[square];
        for (const BYTE type : {TYPE_BISHOP, TYPE_ROOK, TYPE_QUEEN, TYPE_KNIGHT})
            table.reach[type][square] = ManReach(type, square);
    }
    return table;
}

inline constexpr TReachByType kReachByType = BuildReachByType();

// The most squares next to a king on the square that a white man of the kind
// can attack while it checks the king (on an empty board, which is the most
// any board allows): pawn, knight, bishop, rook, queen, and any new piece of
// a promotion (the king's castling is never spared).
enum TCoverKind { kCoverPawn, kCoverKnight, kCoverBishop, kCoverRook, kCoverQueen, kCoverPromotion, kCoverKinds };

struct TCoverLimits {
    BYTE most[kCoverKinds][64]{};
};

constexpr TCoverLimits BuildCoverLimits()
{
    TCoverLimits limits{};
    constexpr BYTE kTypes[kCoverPromotion] = {TYPE_PAWN, TYPE_KNIGHT, TYPE_BISHOP, TYPE_ROOK, TYPE_QUEEN};
    for (int kind = 0; kind < kCoverPromotion; ++kind)
        for (int k = 0; k < 64; ++k)
            for (int t = 0; t < 64; ++t) {
                const std::uint64_t reach = ManReach(kTypes[kind], t);
                if ((reach >> k & 1) == 0)
                    continue;
                const BYTE covered = static_cast<BYTE>(std::popcount(reach & kReachSets.kingSteps[k]));
                if (covered > limits.most[kind][k])
                    limits.most[kind][k] = covered;
                if (kind != kCoverPawn && covered > limits.most[kCoverPromotion][k])
                    limits.most[kCoverPromotion][k] = covered;
            }
    return limits;
}

inline constexpr TCoverLimits kCoverLimits = BuildCoverLimits();

// The limits grow with the kind's order (each kind attacks at most what the
// next one can), so the largest limit of the kinds present is the limit of
// the last kind present.
constexpr bool AreCoverLimitsOrdered()
{
    for (int k = 0; k < 64; ++k)
        for (int kind = kCoverPawn; kind < kCoverPromotion; ++kind)
            if (kCoverLimits.most[kind][k] > kCoverLimits.most[kind + 1][k])
                return false;
    return true;
}
static_assert(AreCoverLimitsOrdered());

// By square and black king's square, the directions (one bit each) whose ray
// from the square meets a square next to the king.
struct TBoxDirections {
    BYTE towards[64][64]{};
};

constexpr TBoxDirections BuildBoxDirections()
{
    TBoxDirections table{};
    for (int square = 0; square < 64; ++square)
        for (int k = 0; k < 64; ++k)
            for (int d = 0; d < kLineRayCount; ++d)
                if ((kLineRays.ray[d][square] & kReachSets.kingSteps[k]) != 0)
                    table.towards[square][k] |= static_cast<BYTE>(1u << d);
    return table;
}

inline constexpr TBoxDirections kBoxDirections = BuildBoxDirections();

// The number of squares in a set of squares next to the king on k: the set
// shifted so that the square below left of k is bit 0, its three ranks
// packed into nine bits, and the count read from a table.
constexpr auto kNineBitCounts = [] {
    std::array<BYTE, 512> counts{};
    for (int bits = 0; bits < 512; ++bits)
        counts[bits] = static_cast<BYTE>(std::popcount(static_cast<unsigned>(bits)));
    return counts;
}();

constexpr int CountSquaresNextTo(int k, std::uint64_t set)
{
    // A rotation: the set holds squares next to k only, none of which wraps
    // round into the nine bits.
    const std::uint64_t x = std::rotr(set, k - 9);
    return kNineBitCounts[(x & 0x7) | (x >> 5 & 0x38) | (x >> 10 & 0x1C0)];
}

// Every neighbour of every square lands on its own bit of the nine.
constexpr bool DoesNinePackingKeepEveryNeighbour()
{
    for (int k = 0; k < 64; ++k) {
        std::uint64_t packed = 0;
        for (std::uint64_t near = kReachSets.kingSteps[k]; near != 0; near &= near - 1) {
            const std::uint64_t x = k >= 9 ? (near & -near) >> (k - 9) : (near & -near) << (9 - k);
            const std::uint64_t bit = (x & 0x7) | (x >> 5 & 0x38) | (x >> 10 & 0x1C0);
            if (std::popcount(bit) != 1 || (packed & bit) != 0)
                return false;
            packed |= bit;
        }
    }
    return true;
}
static_assert(DoesNinePackingKeepEveryNeighbour());

// A white queen, or a white bishop on a diagonal or rook on a rank or file.
constexpr bool IsWhiteLineMan(BYTE man, bool bDiagonal)
{
    const BYTE kind = bDiagonal ? TYPE_BISHOP : TYPE_ROOK;
    return IsWhitePiece(man) && (PieceType(man) & kind) == kind;
}

// The candidate tests. Each answers whether the white move (a castling is the
// king's move from e1) does what its user looks for; the piece form takes a
// quiet or capturing rook, bishop or knight move.
struct TMateInOneTest {
    static constexpr bool kSparesFlightChecks = true;
    static bool Move(TChessboard& p, int from, int to, BYTE flags) { return IsMateByPromotion(p, from, to, flags); }
    static bool Castling(TChessboard& p, int kingTo) { return IsMateByCastling(p, kingTo); }
    static bool Piece(TChessboard& p, BYTE type, int from, int to)
    {
        const int sf = SquareFile(from), sr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
        switch (type) {
        case TYPE_KNIGHT: return IsMateByKnightMove(p, sf, sr, tf, tr);
        case TYPE_BISHOP: return IsMateByBishopMove(p, sf, sr, tf, tr);
        default: return IsMateByRookMove(p, sf, sr, tf, tr);
        }
    }
};

// The mate in one with the mating move left in the search context.
struct TMateInOneRecordingTest {
    static constexpr bool kSparesFlightChecks = true;
    static bool Record(TChessboard& p, int from, int to, BYTE flags)
    {
        p.m_pSearchContext->m_notedMoves.RecordPatternMate(TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), flags, 0});
        return true;
    }
    static bool Move(TChessboard& p, int from, int to, BYTE flags)
    {
        return TMateInOneTest::Move(p, from, to, flags) && Record(p, from, to, flags);
    }
    static bool Castling(TChessboard& p, int kingTo)
    {
        return TMateInOneTest::Castling(p, kingTo) && Record(p, kWhiteKingHome, kingTo, 0);
    }
    static bool Piece(TChessboard& p, BYTE type, int from, int to)
    {
        return TMateInOneTest::Piece(p, type, from, to) && Record(p, from, to, 0);
    }
};

// A checking move that mates at once or, when the checker cannot be taken,
// leaves a mate in one after every reply. A check that leaves the king a
// flight may still win in two, so no check is spared.
struct TMateInTwoByCheckTest {
    static constexpr bool kSparesFlightChecks = false;
    static bool Move(TChessboard& p, int from, int to, BYTE flags)
    {
        return DoesCheckingMoveMateInTwoWithFlags(p, from, to, flags);
    }
    static bool Castling(TChessboard& p, int kingTo) { return DoesCheckingMoveMateInTwoVariant(p, kingTo); }
    static bool Piece(TChessboard& p, BYTE, int from, int to)
    {
        return DoesCheckingMoveMateInTwoByFileRank(p, SquareFile(from), SquareRank(from), SquareFile(to),
                                                     SquareRank(to));
    }
};

// The same test with the passing first move kept in the search context; the
// slot is written only when a move passes, so a failed scan leaves it alone.
// A move the scan builds keeps the slot's order key; a generated one is
// copied whole.
struct TMateInTwoByCheckRecordingTest {
    static constexpr bool kSparesFlightChecks = false;
    static bool Record(TChessboard& p, int from, int to, BYTE flags)
    {
        p.m_pSearchContext->m_notedMoves.RecordPatternMateSquares(static_cast<BYTE>(from), static_cast<BYTE>(to), flags);
        return true;
    }
    static void RecordGenerated(TChessboard& p, const TMove& move) { p.m_pSearchContext->m_notedMoves.RecordPatternMate(move); }
    static bool Move(TChessboard& p, int from, int to, BYTE flags)
    {
        return TMateInTwoByCheckTest::Move(p, from, to, flags) && Record(p, from, to, flags);
    }
    static bool Castling(TChessboard& p, int kingTo)
    {
        return TMateInTwoByCheckTest::Castling(p, kingTo) && Record(p, kWhiteKingHome, kingTo, 0);
    }
    static bool Piece(TChessboard& p, BYTE type, int from, int to)
    {
        return TMateInTwoByCheckTest::Piece(p, type, from, to) && Record(p, from, to, 0);
    }
};

// The checking moves of one position, tried man by man in square order.
template <class TTest>
class TCheckingMoveTries {
public:
    TCheckingMoveTries(TChessboard& position, std::uint64_t whiteMen, std::uint64_t whitePawns, std::uint64_t occupied)
        : m_pos(position), m_b(position.m_aBoard), m_k(position.BlackKingSquare()), m_kingBit(std::uint64_t{1} << m_k),
          m_whiteMen(whiteMen), m_whitePawns(whitePawns), m_occupied(occupied)
    {
    }

    // The direct checks of the man on s, then its discovered ones.
    bool TryMan(int s)
    {
        return TryDirectChecks(s) || (IsShieldingKingFromWhiteLine(s) && TryDiscoveredChecks(s));
    }

    // Only the moves that uncover a line onto the king.
    bool TryDiscoveredOnly(int s)
    {
        return IsShieldingKingFromWhiteLine(s) && TryDiscoveredChecks(s);
    }

private:
    bool TryDirectChecks(int s)
    {
        switch (m_b[s]) {
        case WHITE_KING: return s == kWhiteKingHome && TryCastlings();
        case WHITE_PAWN: return TryPawnChecks(s);
        case WHITE_KNIGHT: return MayTakeAllFlights(s, kCoverKnight) && TryKnightChecks(s);
        case WHITE_BISHOP: return MayTakeAllFlights(s, kCoverBishop) && TryLineChecks(s, true);
        case WHITE_ROOK: return MayTakeAllFlights(s, kCoverRook) && TryLineChecks(s, false);
        case WHITE_QUEEN: return MayTakeAllFlights(s, kCoverQueen) && TryQueenChecks(s);
        default: return false;
        }
    }

    // Whether a checking move of the man on s might leave the black king no
    // flight: false when more squares next to the king are free of every
    // other white man, not opened to a white line by leaving s and not held
    // by Black than a checking man of the kind can attack. Then every direct
    // check of the man leaves a flight.
    [[gnu::always_inline]] bool MayTakeAllFlights(int s, TCoverKind kind)
    {
        if constexpr (!TTest::kSparesFlightChecks)
            return true;
        const int limit = kCoverLimits.most[kind][m_k];
        // The squares sure for every man (SparesEveryDirectCheck) are sure for this one.
        return m_sureForAll <= limit && MayTakeAllFlightsBeyondSure(s, limit);
    }

    [[gnu::noinline]] bool MayTakeAllFlightsBeyondSure(int s, int limit)
    {
        const std::uint64_t free = FlightsBeyondMan(s, -1);
        if (CountSquaresNextTo(m_k, free) <= limit)
            return true;
        const std::uint64_t onLines = free & LinesThrough(s);
        if (onLines == 0 || CountSquaresNextTo(m_k, free & ~onLines) > limit)
            return false;
        return CountSquaresNextTo(m_k, free & ~OpenedByLeaving(s)) <= limit;
    }

    // Castling that checks up the file its rook lands on, king-side first.
    // Castling that checks along the first rank the king has left comes
    // among the king's uncovered checks, after its steps.
    bool TryCastlings()
    {
        for (const bool bKingSide : {true, false}) {
            const int rook = bKingSide ? 5 : 3;
            const int kingTo = bKingSide ? kKingSideCastlingTarget : kQueenSideCastlingTarget;
            const bool bChecks = m_k != rook && SquareFile(m_k) == SquareFile(rook) && IsPathClear(m_b, rook, m_k);
            if (bChecks && CanCastle<true>(m_pos, bKingSide) && TTest::Castling(m_pos, kingTo))
                return true;
        }
        return false;
    }

    // The en passant capture that opens a line first, then the pawn's steps
    // and captures, the en passant capture that checks with the pawn last.
    bool TryPawnChecks(int s)
    {
        const int rank = SquareRank(s);
        if (rank == kEnPassantRank && TryEnPassantChecks(s, true))
            return true;
        if (rank == kPromotionRank)
            return MayTakeAllFlights(s, kCoverPromotion) && TryPromotionChecks(s);
        if (MayTakeAllFlights(s, kCoverPawn) && TryPawnStepsAndCaptures(s))
            return true;
        return rank == kEnPassantRank && TryEnPassantChecks(s, false);
    }

    bool TryPawnStepsAndCaptures(int s)
    {
        const int file = SquareFile(s);
        const int rank = SquareRank(s);
        const int push = s + 8;
        if (m_b[push] == PIECE_EMPTY) {
            if (DoesPawnAttack(push, m_k) && !LeavesFlight(s, push, TYPE_PAWN) && TTest::Move(m_pos, s, push, 0))
                return true;
            if (rank == 1 && m_b[push + 8] == PIECE_EMPTY && DoesPawnAttack(push + 8, m_k) &&
                !LeavesFlight(s, push + 8, TYPE_PAWN) && TTest::Move(m_pos, s, push + 8, 0))
                return true;
        }
        for (const int side : {-1, 1}) {
            if (file + side < 0 || file + side > 7)
                continue;
            const int to = push + side;
            if (IsBlackPiece(m_b[to]) && DoesPawnAttack(to, m_k) && !LeavesFlight(s, to, TYPE_PAWN) &&
                TTest::Move(m_pos, s, to, 0))
                return true;
        }
        return false;
    }

    // bLine: the capture whose removed pawn opens a rank or diagonal of the
    // black king (a line through the capturing pawn's own square is the
    // discovered check of its man); else the capture that checks from its
    // square, when the removed pawn opens no such line.
    bool TryEnPassantChecks(int s, bool bLine)
    {
        for (const int side : {-1, 1}) {
            const int x = SquareFile(s) + side;
            if (x < 0 || x > 7 || !CanWhitePawnTakeEnPassantTowards(m_pos, x))
                continue;
            const int taken = MakeSquare(x, kEnPassantRank);
            const int to = taken + 8;
            const bool bOpensLine = SquareRank(m_k) == kEnPassantRank || AreOnDiagonal(taken, m_k);
            const bool bMayCheck = bLine ? bOpensLine : !bOpensLine && DoesPawnAttack(to, m_k);
            if (bMayCheck && m_b[to] == PIECE_EMPTY && TTest::Move(m_pos, s, to, 0))
                return true;
        }
        return false;
    }

    // Push, then the captures; each new piece tried queen first, then rook or
    // bishop, then knight, when it checks from its square.
    bool TryPromotionChecks(int s)
    {
        const int file = SquareFile(s);
        for (const int side : {0, -1, 1}) {
            if (file + side < 0 || file + side > 7)
                continue;
            const int to = s + 8 + side;
            if (side == 0 ? m_b[to] != PIECE_EMPTY : !IsBlackPiece(m_b[to]))
                continue;
            // The line from `to` to the king, the pawn's square left.
            const bool bOpen = (SquaresBetween(to, m_k) & m_occupied & ~(std::uint64_t{1} << s)) == 0;
            for (const BYTE type : {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT})
                if ((kReachByType.reach[type][to] >> m_k & 1) != 0 && (bOpen || type == TYPE_KNIGHT) &&
                    !LeavesFlight(s, to, type) && TTest::Move(m_pos, s, to, type))
                    return true;
        }
        return false;
    }

    // Jumps onto the squares a knight's move from the black king, in the
    // order of KnightCheckSquares.
    bool TryKnightChecks(int s)
    {
        int targets[2];
        const int count = KnightCheckSquares(s, targets);
        for (int i = 0; i < count; ++i) {
            const int t = targets[i];
            if (!IsWhitePiece(m_b[t]) && !LeavesFlight(s, t, TYPE_KNIGHT) && TTest::Piece(m_pos, TYPE_KNIGHT, s, t))
                return true;
        }
        return false;
    }

    // The squares a jump from both the knight on s and the black king, on the
    // board: by the king's file and rank distance from the knight, with a and b
    // the signs of its file and rank differences.
    int KnightCheckSquares(int s, int (&out)[2]) const
    {
        const int f = SquareFile(s), r = SquareRank(s);
        const int dx = SquareFile(m_k) - f, dy = SquareRank(m_k) - r;
        const int a = (dx > 0) - (dx < 0), b = (dy > 0) - (dy < 0);
        int offsets[2][2] = {};
        int n = 0;
        const auto add = [&](int x, int y) {
            offsets[n][0] = x;
            offsets[n][1] = y;
            ++n;
        };
        switch (std::abs(dx) * 8 + std::abs(dy)) {
        case 0 * 8 + 2: add(2, b), add(-2, b); break;
        case 2 * 8 + 0: add(a, 2), add(a, -2); break;
        case 1 * 8 + 1: add(2 * a, -b), add(-a, 2 * b); break;
        case 0 * 8 + 4: add(1, 2 * b), add(-1, 2 * b); break;
        case 4 * 8 + 0: add(2 * a, 1), add(2 * a, -1); break;
        case 3 * 8 + 1: add(2 * a, -b), add(a, 2 * b); break;
        case 1 * 8 + 3: add(2 * a, b), add(-a, 2 * b); break;
        case 3 * 8 + 3: add(a, 2 * b), add(2 * a, b); break;
        case 2 * 8 + 4: add(a, 2 * b); break;
        case 4 * 8 + 2: add(2 * a, b); break;
        default: break;
        }
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (OnBoard(f + offsets[i][0], r + offsets[i][1]))
                out[count++] = MakeSquare(f + offsets[i][0], r + offsets[i][1]);
        return count;
    }

    // A bishop or rook: the squares where one of its lines crosses one of the
    // black king's lines of its kind (at most two), reached along an empty
    // path and with the line from there to the king empty; or, on such a line
    // already, the capture of the one black man that shuts it.
    bool TryLineChecks(int s, bool bDiagonal)
    {
        if (bDiagonal ? AreOnDiagonal(s, m_k) : AreOnFileOrRank(s, m_k))
            return TryCaptureOnLine(s);
        int crossings[2];
        const int count = bDiagonal ? DiagonalCrossings(s, crossings) : StraightCrossings(s, crossings);
        for (int i = 0; i < count; ++i) {
            const int t = crossings[i];
            if (!IsWhitePiece(m_b[t]) && IsOnOpenLineToKing(t) && IsPathClear(m_b, s, t) && TryLineMove(s, t, bDiagonal))
                return true;
        }
        return false;
    }

    int StraightCrossings(int s, int (&out)[2]) const
    {
        out[0] = MakeSquare(SquareFile(s), SquareRank(m_k));
        out[1] = MakeSquare(SquareFile(m_k), SquareRank(s));
        return 2;
    }

    int DiagonalCrossings(int s, int (&out)[2]) const
    {
        const int sd = SquareFile(s) - SquareRank(s), sa = SquareFile(s) + SquareRank(s);
        const int kd = SquareFile(m_k) - SquareRank(m_k), ka = SquareFile(m_k) + SquareRank(m_k);
        if (((sd - kd) & 1) != 0)
            return 0; // squares of the other colour
        int count = 0;
        for (const auto& [d, a] : {std::pair{sd, ka}, std::pair{kd, sa}}) {
            const int file = (d + a) / 2, rank = (a - d) / 2;
            if (OnBoard(file, rank))
                out[count++] = MakeSquare(file, rank);
        }
        // The walks head towards the king's rank, the lower file first, when
        // the king is no farther in files than in ranks; else towards its
        // file, the lower rank first.
        const bool bTowardsRank = std::abs(SquareFile(m_k) - SquareFile(s)) <= std::abs(SquareRank(m_k) - SquareRank(s));
        const auto order = [&](int square) { return bTowardsRank ? SquareFile(square) : SquareRank(square); };
        if (count == 2 && order(out[1]) < order(out[0]))
            std::swap(out[0], out[1]);
        return count;
    }

    bool TryLineMove(int s, int t, bool bDiagonal)
    {
        const BYTE type = bDiagonal ? TYPE_BISHOP : TYPE_ROOK;
        return !LeavesFlight(s, t, type) && TTest::Piece(m_pos, type, s, t);
    }

    // A bishop or rook on a line of the black king: exactly one man between,
    // a black one, taken.
    bool TryCaptureOnLine(int s)
    {
        const int t = FirstManTowardsKing(s);
        if (t == m_k || !IsBlackPiece(m_b[t]) || !IsPathClear(m_b, t, m_k))
            return false;
        return TryLineMove(s, t, AreOnDiagonal(s, m_k));
    }

    int FirstManTowardsKing(int s) const
    {
        const int step = LineStep(s, m_k);
        // The walk ends on the king's square at the latest, even where the king
        // is lifted from it for a test.
        int t = s + step;
        while (t != m_k && m_b[t] == PIECE_EMPTY)
            t += step;
        return t;
    }

    // The queen's checking squares from the table: the capture of a lone black
    // man on her line to the king, then the listed squares of each direction
    // up to the first man on her way.
    bool TryQueenChecks(int q)
    {
        const WORD entry = QueenCheckSquareIndex[m_k][q];
        if (entry == kQueenCheckNoGroup)
            return false;
        if ((entry & kQueenCheckAligned) != 0 && TryQueenCaptureOnLine(q))
            return true;
        const BYTE* group = &QueenCheckSquareGroups[entry & ~kQueenCheckAligned];
        const int count = group[0];
        int step = 0;
        int next = q; // the first square of the direction not yet known to be empty
        bool bBlocked = false;
        for (int i = 1; i <= count; ++i) {
            int t = group[i];
            if (t >= kQueenCheckFirstInDirection) {
                t -= kQueenCheckFirstInDirection;
                step = LineStep(q, t);
                next = q + step;
                bBlocked = false;
            }
            if (bBlocked)
                continue;
            while (next != t && m_b[next] == PIECE_EMPTY)
                next += step;
            if (next != t || IsWhitePiece(m_b[t])) {
                bBlocked = true;
                continue;
            }
            bBlocked = m_b[t] != PIECE_EMPTY;
            next = t + step;
            if (IsOnOpenLineToKing(t) && !LeavesFlight(q, t, TYPE_QUEEN) && TTest::Move(m_pos, q, t, 0))
                return true;
        }
        return false;
    }

    // Exactly one man between the queen and the king, and a black one.
    bool TryQueenCaptureOnLine(int q)
    {
        const int step = LineStep(q, m_k);
        const int t = FirstManTowardsKing(q);
        if (t == m_k || !IsBlackPiece(m_b[t]) || !IsPathClear(m_b, t, m_k))
            return false;
        // A pinned queen may still take along the line of her pin.
        const int wk = m_pos.WhiteKingSquare();
        if (wk >= 0 && AreAligned(wk, q) && LineStep(wk, q) != step && LineStep(wk, q) != -step &&
            m_pos.IsPinnedToWhiteKing(SquareFile(q), SquareRank(q)))
            return false;
        return !LeavesFlight(q, t, TYPE_QUEEN) && TTest::Move(m_pos, q, t, 0);
    }

    // The man on s, the only one between the black king and a white line
    // piece of that line's kind: each of its moves off the line is tried.
    [[gnu::noinline]] bool TryDiscoveredChecks(int s)
    {
        TMove moves[kMaxMovesPerMan]{};
        const int file = SquareFile(s), rank = SquareRank(s);
        BYTE count = 0;
        switch (m_b[s]) {
        case WHITE_KING: count = m_pos.GenerateWhiteKingMoves(file, rank, moves); break;
        case WHITE_PAWN: count = m_pos.GenerateWhitePawnMovesLeavingLine(file, rank, moves); break;
        case WHITE_KNIGHT: count = m_pos.GenerateWhiteKnightMoves(file, rank, moves); break;
        case WHITE_BISHOP: count = m_pos.GenerateWhiteBishopMoves(s, moves); break;
        case WHITE_ROOK: count = m_pos.GenerateWhiteRookMoves(s, moves); break;
        default: return false;
        }
        const int step = LineStep(m_k, s);
        for (BYTE i = 0; i < count; ++i) {
            const TMove& move = moves[i];
            // Castling, last of the king's moves, opens the first rank to its rook.
            if (m_b[s] == WHITE_KING && IsCastlingStep(s, move.to)) {
                if (TTest::Castling(m_pos, move.to)) {
                    if constexpr (requires { TTest::RecordGenerated(m_pos, move); })
                        TTest::RecordGenerated(m_pos, move);
                    return true;
                }
                continue;
            }
            // A move along the line keeps it shut.
            if (LineStep(m_k, move.to) == step)
                continue;
            const BYTE type = move.Promotion() != 0 ? move.Promotion() : PieceType(m_b[s]);
            const bool bEnPassant = type == TYPE_PAWN && SquareFile(move.to) != SquareFile(s) && m_b[move.to] == PIECE_EMPTY;
            if (type != TYPE_KING && !bEnPassant && LeavesFlight(s, move.to, type))
                continue;
            if (TTest::Move(m_pos, move.from, move.to, move.Promotion())) {
                // A recording test keeps the generated move whole.
                if constexpr (requires { TTest::RecordGenerated(m_pos, move); })
                    TTest::RecordGenerated(m_pos, move);
                return true;
            }
        }
        return false;
    }

    // The man on s alone stands between the black king and a white line piece
    // of that line's kind (a man of the kind itself would be giving check).
    [[gnu::always_inline]] bool IsShieldingKingFromWhiteLine(int s) const
    {
        return IsOnLineOf(m_k, s) && (SquaresBetween(m_k, s) & m_occupied) == 0 && IsFirstManShieldingKing(s);
    }

    // The same for the first man on a line of the king.
    bool IsFirstManShieldingKing(int s) const
    {
        const int d = LineRayDirection(m_k, s);
        const BYTE kind = IsDiagonalRay(d) ? TYPE_BISHOP : TYPE_ROOK;
        return (PieceType(m_b[s]) & kind) != kind && IsWhiteLineManBehind(d, s);
    }

    // The man on `near` is followed along the direction by a white line piece
    // of the direction's kind (a queen, or a bishop on a diagonal, a rook on a
    // rank or file).
    bool IsWhiteLineManBehind(int direction, int near) const
    {
        const int far = NearestOnRay(direction, near, m_occupied);
        return far >= 0 && IsWhiteLineMan(m_b[far], IsDiagonalRay(direction));
    }

    // t, on a line of the black king, sees it along an empty path.
    bool IsOnOpenLineToKing(int t) const { return (SquaresBetween(t, m_k) & m_occupied) == 0; }

    // Whether the move from s to t, which puts a man of the type on t, leaves
    // the black king a square to flee to: a square next to it that no other
    // white man attacks with the king lifted, not held by Black or holding
    // the man that moves there, which the man on t does not attack and onto
    // which leaving s opens no white line. The move takes no other man's
    // attack off the board and adds none but these, so the king escapes
    // whatever else the move does and the mate test is spared (never used for
    // a king move, castling or en passant, which change more than s and t).
    [[gnu::always_inline]] bool LeavesFlight(int s, int t, BYTE type)
    {
        if constexpr (!TTest::kSparesFlightChecks)
            return false;
        const std::uint64_t reach = type == TYPE_PAWN ? kReachSets.whitePawnAttacks[t] : kReachByType.reach[type][t];
        const std::uint64_t candidates = FlightsBeyondMan(s, t);
        return (candidates & ~reach & ~LinesThrough(s)) != 0 || LeavesFlightOnLines(s, t, type, reach, candidates);
    }

    // The same for the candidates on the lines through s.
    [[gnu::noinline]] bool LeavesFlightOnLines(int s, int t, BYTE type, std::uint64_t reach, std::uint64_t candidates)
    {
        candidates &= ~OpenedByLeaving(s);
        if ((candidates & ~reach) != 0)
            return true;
        if (type == TYPE_PAWN || type == TYPE_KNIGHT)
            return false;
        // A line piece on t: a square it reaches past a man.
        for (std::uint64_t flights = candidates; flights != 0; flights &= flights - 1)
            if ((SquaresBetween(t, std::countr_zero(flights)) & m_occupied & ~m_kingBit & ~(std::uint64_t{1} << s)) != 0)
                return true;
        return false;
    }

    static std::uint64_t LinesThrough(int s) { return kReachSets.diagonals[s] | kReachSets.straights[s]; }

    // The squares next to the black king onto which leaving s opens a white
    // line, the king lifted: along each direction from s that meets them, up
    // to the first man, when a white line piece of the direction's kind stands
    // next to s the other way; worked out once per man.
    std::uint64_t OpenedByLeaving(int s)
    {
        if (m_openedFor == s)
            return m_opened;
        m_openedFor = s;
        m_opened = 0;
        const std::uint64_t box = kReachSets.kingSteps[m_k];
        for (unsigned towards = kBoxDirections.towards[s][m_k]; towards != 0; towards &= towards - 1) {
            const int d = std::countr_zero(towards);
            const std::uint64_t ray = kLineRays.ray[d][s];
            if (!IsWhiteLineManBehind(d ^ 4, s))
                continue;
            const int stop = NearestOnRay(d, s, m_occupied & ~m_kingBit);
            m_opened |= ray & box & (stop < 0 ? ~std::uint64_t{0} : ~kLineRays.ray[d][stop]);
        }
        return m_opened;
    }

    // The squares next to the black king that no white man but the one on s
    // attacks, the king lifted, and that Black does not hold (t, where the
    // man goes, counts as White's; -1 for none).
    // Worked out once per man: the squares free of Black, and those Black
    // holds, that no other white man attacks.
    [[gnu::always_inline]] std::uint64_t FlightsBeyondMan(int s, int t)
    {
        if (m_beyondFor != s)
            KnowFlightsBeyondMan(s);
        return t < 0 ? m_beyond : m_beyond | (m_beyondHeldByBlack & std::uint64_t{1} << t);
    }

    [[gnu::noinline]] void KnowFlightsBeyondMan(int s)
    {
        {
            m_beyondFor = s;
            const TBoxAttacks& box = BoxAttacks();
            const std::uint64_t own =
                (m_whitePawns >> s & 1) != 0 ? kReachSets.kingSteps[m_k] & kReachSets.whitePawnAttacks[s] : box.byMan[s];
            const std::uint64_t unattacked = kReachSets.kingSteps[m_k] & ~(box.twice | (box.once & ~own));
            const std::uint64_t blackMen = m_occupied & ~m_whiteMen;
            m_beyond = unattacked & ~blackMen;
            m_beyondHeldByBlack = unattacked & blackMen;
        }
    }

    // White's attacks on the squares next to the black king, the king lifted:
    // the squares one white man attacks, those two or more attack, and each
    // man's own (by its square); worked out once per position, the line
    // pieces' part only when asked for (ShortRangeBoxAttacks leaves it out).
    struct TBoxAttacks {
        std::uint64_t once = 0;
        std::uint64_t twice = 0;
        std::uint64_t lineMen = 0; // White's queens, rooks and bishops that reach the box on an empty board
        std::uint64_t lineReach = 0; // the squares on their lines, on an empty board
        int mostCover = 0; // the most squares a checking man of White's kinds can attack
        std::uint64_t byMan[64];
    };

    const TBoxAttacks& BoxAttacks()
    {
        if (m_boxStage == kBoxWhole)
            return m_box;
        ShortRangeBoxAttacks();
        m_boxStage = kBoxWhole;
        const std::uint64_t box = kReachSets.kingSteps[m_k];
        const std::uint64_t blockers = m_occupied & ~m_kingBit;
        for (std::uint64_t men = m_box.lineMen; men != 0; men &= men - 1) {
            const int square = std::countr_zero(men);
            std::uint64_t seen = box & kReachByType.reach[PieceType(m_b[square])][square];
            for (std::uint64_t line = seen; line != 0; line &= line - 1)
                if ((SquaresBetween(square, std::countr_zero(line)) & blockers) != 0)
                    seen &= ~(line & -line);
            m_box.byMan[square] = seen;
            m_box.twice |= m_box.once & seen;
            m_box.once |= seen;
        }
        return m_box;
    }

    // The attacks of the pawns, the king and the knights, with the line
    // pieces' reach on an empty board, the line men and the largest cover.
    const TBoxAttacks& ShortRangeBoxAttacks()
    {
        if (m_boxStage != kBoxNone)
            return m_box;
        m_boxStage = kBoxShortRange;
        const std::uint64_t box = kReachSets.kingSteps[m_k];
        // The pawns together; their own squares are read from the reach sets.
        constexpr std::uint64_t kFileA = 0x0101010101010101ULL;
        const std::uint64_t left = (m_whitePawns & ~kFileA) << 7 & box;
        const std::uint64_t right = (m_whitePawns & ~(kFileA << 7)) << 9 & box;
        m_box.once = left | right;
        m_box.twice = left & right;
        // The last kind present, from the position's piece counts.
        const int lastKind = (m_whitePawns & kSeventhRankSquares) != 0 ? kCoverPromotion
                       : m_pos.m_nWhiteQueens != 0                ? kCoverQueen
                       : m_pos.m_nWhiteRooks != 0                 ? kCoverRook
                       : m_pos.m_nWhiteBishops != 0               ? kCoverBishop
                       : m_pos.m_nWhiteKnights != 0               ? kCoverKnight
                       : m_whitePawns != 0                        ? kCoverPawn
                                                                  : -1;
        for (std::uint64_t men = m_whiteMen & ~m_whitePawns; men != 0; men &= men - 1) {
            const int square = std::countr_zero(men);
            const BYTE type = PieceType(m_b[square]);
            const std::uint64_t seen = box & kReachByType.reach[type][square];
            if ((type & (TYPE_BISHOP | TYPE_ROOK)) != 0) {
                // The line pieces' own squares wait for BoxAttacks.
                if (seen != 0) {
                    m_box.lineMen |= men & -men;
                    m_box.lineReach |= seen;
                } else {
                    m_box.byMan[square] = 0;
                }
                continue;
            }
            m_box.byMan[square] = seen;
            m_box.twice |= m_box.once & seen;
            m_box.once |= seen;
        }
        m_box.mostCover = lastKind < 0 ? 0 : kCoverLimits.most[lastKind][m_k];
        return m_box;
    }

    // The squares of `box` (next to the black king) that some white man's
    // leaving may open to a white line, the king lifted: beyond the first man
    // on a line of a white line piece, a white one, up to the next man.
    std::uint64_t Openable(std::uint64_t box) const
    {
        const std::uint64_t blockers = m_occupied & ~m_kingBit;
        std::uint64_t openable = 0;
        for (std::uint64_t men = m_box.lineMen; men != 0; men &= men - 1) {
            const int q = std::countr_zero(men);
            const BYTE type = PieceType(m_b[q]);
            for (unsigned towards = kBoxDirections.towards[q][m_k]; towards != 0; towards &= towards - 1) {
                const int d = std::countr_zero(towards);
                if ((kLineRays.ray[d][q] & box) == 0 || (type & (IsDiagonalRay(d) ? TYPE_BISHOP : TYPE_ROOK)) == 0)
                    continue;
                const int first = NearestOnRay(d, q, blockers);
                if (first < 0 || (m_whiteMen >> first & 1) == 0)
                    continue;
                const int next = NearestOnRay(d, first, blockers);
                openable |= kLineRays.ray[d][first] & box & (next < 0 ? ~std::uint64_t{0} : ~kLineRays.ray[d][next]);
            }
        }
        return openable;
    }

public:
    // Every direct check of every man leaves a flight: more squares next to
    // the king are attacked by no white man, opened by no man's leaving and
    // not held by Black than a checking man of any kind White has can attack
    // (the per-man limit of MayTakeAllFlights, for all men at once).
    bool SparesEveryDirectCheck()
    {
        if constexpr (!TTest::kSparesFlightChecks)
            return false;
        // Squares off every white line piece's lines are attacked by no line
        // piece and cannot be opened, so the short-range attacks answer them.
        const std::uint64_t notBlack = kReachSets.kingSteps[m_k] & ~(m_occupied & ~m_whiteMen);
        const TBoxAttacks& near = ShortRangeBoxAttacks();
        m_sureForAll = CountSquaresNextTo(m_k, notBlack & ~near.once & ~near.lineReach);
        if (m_sureForAll > near.mostCover)
            return true;
        const TBoxAttacks& box = BoxAttacks();
        const std::uint64_t free = notBlack & ~box.once;
        const int count = CountSquaresNextTo(m_k, free);
        if (count <= box.mostCover)
            return false;
        m_sureForAll = CountSquaresNextTo(m_k, free & ~Openable(free));
        return m_sureForAll > box.mostCover;
    }

    // The men that may still check when every direct check is spared: the
    // king on its home square (castling), pawns that may take en passant and
    // the men on the black king's lines (discovered checks).
    std::uint64_t MenLeftWhenDirectChecksSpared() const
    {
        constexpr std::uint64_t kEnPassantRankSquares = std::uint64_t{0xFF} << (8 * kEnPassantRank);
        return m_whiteMen & ((std::uint64_t{1} << kWhiteKingHome) | kEnPassantRankSquares | LinesThrough(m_k));
    }

    // The man's tries with its direct checks spared, in the order of TryMan:
    // castling, en passant, then the discovered checks.
    bool TryManWithDirectChecksSpared(int s, bool bWhole)
    {
        if (bWhole && m_b[s] == WHITE_KING && s == kWhiteKingHome && TryCastlings())
            return true;
        if (bWhole && m_b[s] == WHITE_PAWN && SquareRank(s) == kEnPassantRank &&
            (TryEnPassantChecks(s, true) || TryEnPassantChecks(s, false)))
            return true;
        return IsShieldingKingFromWhiteLine(s) && TryDiscoveredChecks(s);
    }

private:

    TChessboard& m_pos;
    const BYTE* m_b;
    const int m_k;
    const std::uint64_t m_kingBit;
    const std::uint64_t m_whiteMen;
    const std::uint64_t m_whitePawns;
    const std::uint64_t m_occupied;
    TBoxAttacks m_box;
    enum { kBoxNone, kBoxShortRange, kBoxWhole } m_boxStage = kBoxNone;
    int m_openedFor = -1;
    int m_beyondFor = -1;
    std::uint64_t m_beyond = 0;
    std::uint64_t m_beyondHeldByBlack = 0;
    // The number of squares next to the king that no white man attacks, no
    // man's leaving opens and Black does not hold (as far as worked out).
    int m_sureForAll = 0;
    std::uint64_t m_opened = 0;
};

enum class TExamined { None, Pawns, All };

// The squares of the white men and of all men, read many squares at a time
// (square a of a rank in the lowest byte).
static_assert(std::endian::native == std::endian::little);
constexpr int kWhiteBit = std::countr_zero(static_cast<unsigned>(COLOR_WHITE));

struct TMenSquares {
    std::uint64_t white = 0;
    std::uint64_t whitePawns = 0;
    std::uint64_t all = 0;
};

#if !defined(__SSE2__)
// Bit 0 of each byte of the word, gathered into the top byte in file order
// (the products of the multiplication never overlap).
constexpr std::uint64_t GatherLowBits(std::uint64_t word) { return ((word & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56; }
#endif

TMenSquares MenSquares(const BYTE* board)
{
    TMenSquares men;
#if defined(__SSE2__)
    // Sixteen squares at a time: the colour bit moved to each byte's top bit,
    // whose mask the processor gathers, and the bytes that are not zero.
    static_assert(kWhiteBit < 7);
    const __m128i zero = _mm_setzero_si128();
    const __m128i pawn = _mm_set1_epi8(static_cast<char>(WHITE_PAWN));
    for (int start = 0; start < 64; start += 16) {
        const __m128i squares = _mm_loadu_si128(reinterpret_cast<const __m128i*>(board + start));
        const auto white = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(squares, 7 - kWhiteBit)));
        const auto pawns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(squares, pawn)));
        const auto empty = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(squares, zero)));
        men.white |= std::uint64_t{white} << start;
        men.whitePawns |= std::uint64_t{pawns} << start;
        men.all |= std::uint64_t{~empty & 0xFFFFu} << start;
    }
    return men;
#else
    // Eight squares at a time.
    for (int rankStart = 0; rankStart < 64; rankStart += 8) {
        std::uint64_t squares;
        std::memcpy(&squares, board + rankStart, sizeof squares);
        men.white |= GatherLowBits(squares >> kWhiteBit) << rankStart;
        // Or-ing each byte's bits into its bit 0 (the shifts add up to seven,
        // so no byte reads its neighbour's bits into bit 0).
        std::uint64_t any = squares | squares >> 4;
        any |= any >> 2;
        any |= any >> 1;
        men.all |= GatherLowBits(any) << rankStart;
    }
    for (std::uint64_t white = men.white; white != 0; white &= white - 1)
        if (board[std::countr_zero(white)] == WHITE_PAWN)
            men.whitePawns |= white & -white;
    return men;
#endif
}

// Whether White's move may give check: the man it puts on its destination (the
// new piece of a promotion) attacks the black king once the move's square is
// left, or it leaves a square between the king and a white line piece of
// that line's kind, or it takes a pawn en passant off a line of the king, or
// it castles. False only where the move surely gives no check.
[[gnu::always_inline]] inline bool MayGiveCheck(const TChessboard& position, const TMove& move, std::uint64_t occupied)
{
    const BYTE* board = position.m_aBoard;
    const int k = position.BlackKingSquare();
    const int from = move.from, to = move.to;
    const BYTE type = move.Promotion() != 0 ? move.Promotion() : PieceType(board[from]);
    const std::uint64_t after = occupied & ~(std::uint64_t{1} << from);
    switch (type) {
    case TYPE_KING:
        if (std::abs(SquareFile(to) - SquareFile(from)) == 2)
            return true;
        break;
    case TYPE_PAWN:
        if (DoesPawnAttack(to, k))
            return true;
        if (SquareFile(to) != SquareFile(from) && board[to] == PIECE_EMPTY && IsOnLineOf(k, MakeSquare(SquareFile(to), SquareRank(from))))
            return true;
        break;
    case TYPE_KNIGHT:
        if (IsKnightJump(to, k))
            return true;
        break;
    default:
        if ((ManReach(type, to) >> k & 1) != 0 && (SquaresBetween(to, k) & after) == 0)
            return true;
        break;
    }
    if (!IsOnLineOf(k, from) || (SquaresBetween(k, from) & occupied) != 0)
        return false;
    const int direction = LineRayDirection(k, from);
    const int far = NearestOnRay(direction, from, occupied);
    return far >= 0 && IsWhiteLineMan(board[far], IsDiagonalRay(direction));
}

// Whether some move out of check may give check (MayGiveCheck of every move
// out of check at once): the moves out of check are king moves, castling
// among them only from the king's home square, captures of the checker,
// moves between it and the white king, and the en passant capture of a
// checking pawn. So one may check only where a capture or a move between
// lands where some man could attack the black king from, where the king
// stands at home, where a pawn may be taken en passant, or where a white man
// alone stands between the black king and a white line piece of that line's
// kind.
bool MayAnEvasionGiveCheck(const TChessboard& position, std::uint64_t occupied)
{
    const BYTE* board = position.m_aBoard;
    const int k = position.BlackKingSquare();
    const int whiteKing = position.WhiteKingSquare();
    const int checker = position.m_chWhiteKingChecker;
    if (whiteKing == kWhiteKingHome || whiteKing < 0)
        return true;
    if (checker >= 0 && checker < 64) {
        const std::uint64_t landings = (std::uint64_t{1} << checker) | SquaresBetween(whiteKing, checker);
        const std::uint64_t checkingSquares =
            kReachSets.kingSteps[k] | kReachSets.knightJumps[k] | kReachSets.diagonals[k] | kReachSets.straights[k];
        if ((landings & checkingSquares) != 0)
            return true;
        if (IsBlackPiece(board[checker]) && PieceType(board[checker]) == TYPE_PAWN && SquareRank(checker) == kEnPassantRank)
            return true;
    }
    for (int d = 0; d < kLineRayCount; ++d) {
        const int first = NearestOnRay(d, k, occupied);
        if (first < 0 || !IsWhitePiece(board[first]))
            continue;
        const int far = NearestOnRay(d, first, occupied);
        if (far >= 0 && IsWhiteLineMan(board[far], IsDiagonalRay(d)))
            return true;
    }
    return false;
}

// From the material alone: which white men can possibly mate at once.
TExamined ChooseMenToExamine(const TChessboard& position, const TMenSquares& men)
{
    const int minor = position.m_nWhiteRooks + position.m_nWhiteBishops + position.m_nWhiteKnights;
    const int kingFile = position.m_byBlackKingFile;
    const int kingRank = position.m_byBlackKingRank;
    if (position.m_nWhiteQueens != 0 || HasStatus(position, kStatusEarlyMultithreading) ||
        !position.m_bPieceSquaresValid || minor > 1 || kingFile == 0 || kingFile == 7 || kingRank == 0 || kingRank == 7 ||
        (men.whitePawns & kSeventhRankSquares) != 0)
        return TExamined::All;

    BYTE pairShape = 0;
    BYTE columnShape = 0;
    const int open = AnalyseBlackKingBoxFromSets(position, men.white, men.whitePawns, men.all, pairShape, columnShape);
    if (minor == 0)
        return open >= 1 ? TExamined::None : TExamined::All;
    if (position.m_nWhiteBishops == 1) {
        if (open >= 3)
            return TExamined::None;
        if (open == 2)
            return pairShape ? TExamined::All : TExamined::Pawns;
        return TExamined::All;
    }
    if (position.m_nWhiteKnights == 1) {
        if (open >= 4)
            return TExamined::None;
        if (open == 3)
            return columnShape ? TExamined::Pawns : TExamined::None;
        return TExamined::All;
    }
    return open >= 3 ? TExamined::None : TExamined::All;
}

// The moves out of check, or the checking moves of the men the material
// leaves in question, each put to the candidate test; the first that passes
// ends the scan.
template <class TTest>
bool ScanCheckingMoves(TChessboard& position)
{
    if (position.m_chWhiteKingChecker != NO_CHECKER) {
        const std::uint64_t occupied = MenSquares(position.m_aBoard).all;
        if (!MayAnEvasionGiveCheck(position, occupied))
            return false;
        TMove moves[kMaxMoves];
        const BYTE count = position.GenerateWhiteMovesOutOfCheck(moves);
        for (BYTE i = 0; i < count; ++i) {
            // Every test passes only a move that gives check.
            if (!MayGiveCheck(position, moves[i], occupied) ||
                !TTest::Move(position, moves[i].from, moves[i].to, moves[i].Promotion()))
                continue;
            if constexpr (requires { TTest::RecordGenerated(position, moves[i]); })
                TTest::RecordGenerated(position, moves[i]);
            return true;
        }
        return false;
    }

    const TMenSquares men = MenSquares(position.m_aBoard);
    const TExamined examined = ChooseMenToExamine(position, men);
    if (examined == TExamined::None)
        return false;
    TCheckingMoveTries<TTest> tries(position, men.white, men.whitePawns, men.all);
    if (tries.SparesEveryDirectCheck()) {
        for (std::uint64_t menLeft = men.white & tries.MenLeftWhenDirectChecksSpared(); menLeft != 0; menLeft &= menLeft - 1) {
            const int square = std::countr_zero(menLeft);
            const bool bWhole = examined == TExamined::All || position.m_aBoard[square] == WHITE_PAWN;
            if (tries.TryManWithDirectChecksSpared(square, bWhole))
                return true;
        }
        return false;
    }
    // In square order; the tries leave the board as they found it. With the
    // pawns alone in question every other man may still uncover a line.
    for (std::uint64_t menLeft = men.white; menLeft != 0; menLeft &= menLeft - 1) {
        const int square = std::countr_zero(menLeft);
        const bool bWhole = examined == TExamined::All || position.m_aBoard[square] == WHITE_PAWN;
        if (bWhole ? tries.TryMan(square) : tries.TryDiscoveredOnly(square))
            return true;
    }
    return false;
}

// The position can be scanned: a search context, a black king, plies left
// within the context's stack.
bool IsScannable(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr && position.BlackKingSquare() >= 0 && position.m_shPliesLeft != 0 &&
           position.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

} // namespace

bool IsMateInOne(TChessboard& board)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && board.m_shPliesLeft < TSearchContext::kPlyStackSize);
    return IsScannable(board) && ScanCheckingMoves<TMateInOneTest>(board);
}

bool FindMateInOneByPattern(TChessboard& board)
{
    return IsScannable(board) && ScanCheckingMoves<TMateInOneRecordingTest>(board);
}

bool HasMateInTwoByCheckingMove(TChessboard& board)
{
    return IsScannable(board) && ScanCheckingMoves<TMateInTwoByCheckTest>(board);
}

bool FindMateInTwoByCheckingMove(TChessboard& board)
{
    return IsScannable(board) && ScanCheckingMoves<TMateInTwoByCheckRecordingTest>(board);
}

#include "board/check_evasion.h"

#include <cstdint>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen_steps.h"
#include "board/movers_to_square.h"
#include "board/pin_rule.h"
#include "board/square_geometry.h"

namespace {


// Step from the king (kf, kr) toward a checker (cf, cr) on one of its lines,
// when squares lie between them where a man may interpose; else 0.
int InterpositionStep(int kf, int kr, int cf, int cr)
{
    const int df = cf - kf;
    const int dr = cr - kr;
    const bool bLine = (df == 0 || dr == 0) ? (std::abs(df) + std::abs(dr) > 1) : std::abs(df) == std::abs(dr);
    return bLine ? Sign(dr) * 8 + Sign(df) : 0;
}

// Room for a promotion's four records is kept before every append.
inline bool HasRoom(BYTE n) { return n + 4 <= kMaxMoves - 1; }

template <bool White>
BYTE GenerateMovesOutOfCheck(const TChessboard& pos, TMove* out)
{
    const int kf = White ? pos.m_byWhiteKingFile : pos.m_byBlackKingFile;
    const int kr = White ? pos.m_byWhiteKingRank : pos.m_byBlackKingRank;
    const int checker = White ? pos.m_chWhiteKingChecker : pos.m_chBlackKingChecker;
    if (kf > 7)
        return 0;
    BYTE n = White ? pos.GenerateWhiteKingMoves(kf, kr, out) : pos.GenerateBlackKingMoves(kf, kr, out);
    if (checker < 0 || checker == DOUBLE_CHECK)
        return n;
    const int king = MakeSquare(kf, kr);
    const int cf = SquareFile(checker);
    const int cr = SquareRank(checker);
    const BYTE ownPawn = White ? WHITE_PAWN : BLACK_PAWN;
    const int promotionRank = White ? 7 : 0;
    // Wide pawn test: a marked pawn still takes the checker, en passant and promoting too.
    auto isOwnPawn = [&](BYTE p) { return White ? p == WHITE_PAWN : IsBlackPawnByte(p); };
    (void)ownPawn;

    // Captures of the checker.
    BYTE pairs[2 * kMaxCollectedPairsPerCall];
    std::uint64_t count = 0;
    if (White)
        pos.CollectWhiteAttackersOfSquare(cf, cr, pairs, &count);
    else
        pos.CollectBlackAttackersOfSquare(cf, cr, pairs, &count);
    for (std::uint64_t i = 0; i < count && HasRoom(n); ++i) {
        const int from = MakeSquare(pairs[2 * i], pairs[2 * i + 1]);
        if (isOwnPawn(pos.m_aBoard[from]) && cr == promotionRank)
            EmitPromotions(out, n, from, checker);
        else
            EmitMove(out, n, from, checker);
    }

    // Interpositions on the line between king and checker, from the king outwards.
    if (const int step = InterpositionStep(kf, kr, cf, cr); step != 0) {
        for (int sq = king + step; sq != checker; sq += step) {
            BYTE movers[2 * kMaxMoverEntries];
            const BYTE m = White ? pos.ListWhiteMoversToSquare(SquareFile(sq), SquareRank(sq), movers)
                                 : pos.ListBlackMoversToSquare(SquareFile(sq), SquareRank(sq), movers);
            for (BYTE i = 0; i < m && HasRoom(n); ++i) {
                const int from = MakeSquare(movers[2 * i], movers[2 * i + 1]);
                if (isOwnPawn(pos.m_aBoard[from]) && SquareRank(sq) == promotionRank)
                    EmitPromotions(out, n, from, sq);
                else
                    EmitMove(out, n, from, sq);
            }
        }
    }

    // En passant capture of a pawn that checks after its double step.
    const int epRank = White ? 4 : 3;
    const int pawnDouble = White ? 16 : -16;
    // Wide pawn test: a marked checking pawn is taken en passant too.
    const bool bCheckerIsEnemyPawn = White ? IsBlackPawnByte(pos.m_aBoard[checker]) : pos.m_aBoard[checker] == WHITE_PAWN;
    if (cr == epRank && bCheckerIsEnemyPawn && pos.m_LastMove.from == checker + pawnDouble && pos.m_LastMove.to == checker) {
        const int target = White ? checker + 8 : checker - 8;
        if (cf != 0 && isOwnPawn(pos.m_aBoard[checker - 1]) && HasRoom(n))
            EmitMove(out, n, checker - 1, target);
        if (cf != 7 && isOwnPawn(pos.m_aBoard[checker + 1]) && HasRoom(n))
            EmitMove(out, n, checker + 1, target);
    }
    return n;
}

} // namespace

BYTE TChessboard::GenerateBlackMovesOutOfCheck(TMove* out) const { return GenerateMovesOutOfCheck<false>(*this, out); }
BYTE TChessboard::GenerateWhiteMovesOutOfCheck(TMove* out) const { return GenerateMovesOutOfCheck<true>(*this, out); }

bool TChessboard::CanBlackEscapeCheck() const
{
    const int kf = m_byBlackKingFile;
    const int kr = m_byBlackKingRank;
    const int checker = m_chBlackKingChecker;
    if (kf > 7 || checker < 0)
        return true;
    const int king = MakeSquare(kf, kr);
    const bool bLift = checker == DOUBLE_CHECK || (m_aBoard[checker] & (TYPE_BISHOP | TYPE_ROOK)) != 0;

    // The flights, each tested with the king's square read as empty when a
    // slider checks it: the board the tests see is the same for every flight,
    // so White's men are read off it once.
    bool bFlight = false;
    {
        const TWhiteAttackView white(*this, bLift ? king : -1);
        const BYTE* flights = movegen::kKingTargets.to[king];
        for (int i = 0, n = movegen::kKingTargets.count[king]; i < n && !bFlight; ++i) {
            const int to = flights[i];
            bFlight = (m_aBoard[to] & COLOR_BLACK) == 0 && !white.IsAttacked(SquareFile(to), SquareRank(to));
        }
    }
    if (bFlight)
        return true;
    if (checker == DOUBLE_CHECK)
        return false;

    const int cf = SquareFile(checker);
    const int cr = SquareRank(checker);
    BYTE pairs[2 * kMaxCollectedPairsPerCall];
    std::uint64_t count = 0;
    CollectBlackAttackersOfSquare(cf, cr, pairs, &count);
    for (std::uint64_t i = 0; i < count; ++i)
        if (!IsBlackMoveBlockedByPin(*this, MakeSquare(pairs[2 * i], pairs[2 * i + 1]), checker))
            return true;

    if (const int step = InterpositionStep(kf, kr, cf, cr); step != 0) {
        for (int sq = king + step; sq != checker; sq += step) {
            BYTE mover[2];
            if (FindUnpinnedBlackMoverToSquare(SquareFile(sq), SquareRank(sq), mover))
                return true;
        }
    }

    if (cr == 3) {
        if (m_LastMove.from != MakeSquare(cf, 1) || m_aBoard[checker] != WHITE_PAWN)
            return false;
        for (int f : {cf - 1, cf + 1}) {
            // Wide pawn test: a marked pawn takes the checker en passant too.
            if (f < 0 || f > 7 || !IsBlackPawnByte(m_aBoard[MakeSquare(f, 3)]))
                continue;
            if (!IsBlackMoveBlockedByPin(*this, MakeSquare(f, 3), checker - 8))
                return true;
        }
    }
    return false;
}

namespace {

// A man on an edge square can be pinned to a king only along that edge.
bool MayBePinnedFromEdge(int af, int ar, int kf, int kr)
{
    if (!IsEdgeSquare(MakeSquare(kf, kr)))
        return false;
    return (af == kf && (af == 0 || af == 7)) || (ar == kr && (ar == 0 || ar == 7));
}

} // namespace

bool CanWhiteTakeOrBlockChecker(const TChessboard& board)
{
    const int c = board.m_chWhiteKingChecker;
    if (c == NO_CHECKER || c == DOUBLE_CHECK)
        return false;
    const int kf = board.m_byWhiteKingFile, kr = board.m_byWhiteKingRank;
    const int cf = SquareFile(c), cr = SquareRank(c);
    BYTE pairs[2 * kMaxAttackListEntries];
    std::uint64_t count = 0;
    board.CollectWhiteAttackersOfSquare(cf, cr, pairs, &count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const int af = pairs[2 * i], ar = pairs[2 * i + 1];
        const int df = af - kf, dr = ar - kr;
        if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
            return true;
        if (IsEdgeSquare(MakeSquare(af, ar)) && !MayBePinnedFromEdge(af, ar, kf, kr))
            return true;
        if ((af - cf) * dr == (ar - cr) * df)
            return true;
        if (!board.IsPinnedToWhiteKing(af, ar))
            return true;
    }
    const int adf = std::abs(cf - kf), adr = std::abs(cr - kr);
    if ((adf == adr) || (cf == kf && adr > 1) || (cr == kr && adf > 1)) {
        const int step = LineStep(MakeSquare(kf, kr), c);
        BYTE mover[2];
        for (int q = MakeSquare(kf, kr) + step; step != 0 && q != c; q += step)
            if (board.FindUnpinnedWhiteMoverToSquare(SquareFile(q), SquareRank(q), mover))
                return true;
    }
    // Wide pawn test: a marked checking pawn is taken en passant too.
    if (cr == 4 && IsBlackPawnByte(board.m_aBoard[c]) && board.m_LastMove.from == c + 16) {
        for (const int pf : {cf - 1, cf + 1}) {
            if (pf < 0 || pf > 7 || board.m_aBoard[MakeSquare(pf, 4)] != WHITE_PAWN)
                continue;
            const int df = pf - kf;
            if (df < -1 || df > 1)
                return true;
            if ((pf == 0 || pf == 7) && (!IsEdgeSquare(MakeSquare(kf, kr)) || pf != kf))
                return true;
            if (!board.IsPinnedToWhiteKing(pf, 4))
                return true;
        }
    }
    return false;
}

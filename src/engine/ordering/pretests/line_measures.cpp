// Line and king-zone measures of the white-move pre-evaluation.
#include "engine/ordering/pretests/line_measures.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/square_geometry.h"
#include "board/pin_lines.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

// Walks ranks, files and diagonals square by square to judge a rook's lines, a swing towards the
// black king and a black figure's step next to that king. For a rook square, one routine scans the
// rank and another the file; each looks for blockers and a white backer, and their bits are added
// into one byte. For a black figure the type bits choose the walk, so a queen is tried as a rook
// first and then as a bishop. The last two measures read stored state instead: the chain of parent
// positions and the figure lists of the search context. The positions passed in stay unchanged.
bool IsRookType(BYTE man) { return (man & TYPE_ROOK) != 0 && PieceType(man) != TYPE_KNIGHT; }
bool IsWhiteRookType(BYTE man) { return IsWhitePiece(man) && IsRookType(man); }
// Empty or white: Black may step there.
bool IsOpenToBlackMan(BYTE man) { return !IsBlackPiece(man); }

// Held by a pin to the black king, a man on the king's own line of the walk
// (its rank, or its file) never treated as pinned here.
bool IsHeldByBlackPin(const TChessboard& p, int square, bool bAlongRank)
{
    const int king = p.BlackKingSquare();
    if (king < 0 || !AreAligned(square, king))
        return false;
    // A man that shares the walked line with its king can still slide along that line while
    // pinned, so the pin does not take it out of play there. On a rank walk with the king on g7, a
    // rook on c7 is not held.
    if (bAlongRank ? SquareRank(square) == SquareRank(king) : SquareFile(square) == SquareFile(king))
        return false;
    if (IsEdgeSquare(square) && !CanEdgeManBePinned(square, king))
        return false;
    return p.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}

// White attacks the square with the rook's square emptied.
bool IsAttackedByWhiteWithout(const TChessboard& p, int square, int emptied)
{
    return p.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(square), SquareRank(square), emptied);
}

// Walks from the square towards the king's coordinate over empty squares: a
// square within one of it is reached before an occupied square or the edge.
bool ReachesKingLine(const TChessboard& p, int from, int fileStep, int rankStep, int king)
{
    int f = SquareFile(from), r = SquareRank(from);
    for (;;) {
        f += fileStep;
        r += rankStep;
        // Occupancy is tested before closeness, so the near square itself must be empty as well.
        // With the king on e8 and the backer on d1, the squares d2 to d7 must all be empty; d7
        // then answers true, being one rank from the king.
        if (!OnBoard(f, r) || p.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
        const bool bNear = fileStep == 0 ? std::abs(r - SquareRank(king)) <= 1 : std::abs(f - SquareFile(king)) <= 1;
        if (bNear)
            return true;
    }
}

bool IsBackerNearBlackKing(const TChessboard& p, int backer)
{
    const int king = p.BlackKingSquare();
    if (king < 0)
        return false;
    if (KingDistance(backer, king) <= 1)
        return true;
    const int bf = SquareFile(backer), br = SquareRank(backer), kf = SquareFile(king), kr = SquareRank(king);
    // If the ranks were within one as well, the distance test above would already have returned,
    // so at most one of the two walks can apply.
    if (std::abs(bf - kf) <= 1)
        return br != kr && ReachesKingLine(p, backer, 0, Sign(kr - br), king);
    if (std::abs(br - kr) <= 1)
        return bf != kf && ReachesKingLine(p, backer, Sign(kf - bf), 0, king);
    return false;
}

BYTE BackerBits(const TChessboard& p, int square, int backer, BYTE attacked, BYTE near)
{
    // When this test of the line fails, both detail bits stay 0, but the caller still reports the
    // line as open with a backer.
    if (!IsLineOfHeavyPiecesBetween(p, SquareFile(square), SquareRank(square), SquareFile(backer), SquareRank(backer)))
        return 0;
    BYTE bits = 0;
    if (p.IsSquareAttackedByBlack(SquareFile(backer), SquareRank(backer)))
        bits |= attacked;
    if (IsBackerNearBlackKing(p, backer))
        bits |= near;
    return bits;
}

BYTE RankPart(const TChessboard& p, int file, int rank)
{
    const int x = MakeSquare(file, rank);
    const int king = p.BlackKingSquare();
    const bool bInCheck = p.m_chBlackKingChecker != NO_CHECKER;
    bool bBlackMet = false;
    int backer = -1;
    // Only the files b to g can close the rank, and the rook's own square is skipped whatever
    // stands on it. The a- and h-files are read after the loop, and just for a backer, so a black
    // man there closes nothing.
    for (int f = 1; f <= 6; ++f) {
        if (f == file)
            continue;
        const int s = MakeSquare(f, rank);
        const BYTE man = p.m_aBoard[s];
        if (IsBlackPiece(man)) {
            // One black man that passes the tests below is tolerated; a second one closes the rank
            // whatever its kind.
            if (bBlackMet)
                return 0;
            if (!IsRookType(man)) {
                if (p.IsSquareAttackedByBlackExceptKing(f, rank))
                    return 0;
                // Next to the king, not the king itself: the king on the rank is met like any man.
                if (king >= 0 && KingDistance(s, king) == 1 && !IsAttackedByWhiteWithout(p, s, x))
                    return 0;
            } else if (!bInCheck && !IsHeldByBlackPin(p, s, true) && !IsAttackedByWhiteWithout(p, s, x)) {
                // A black rook or queen closes the rank when it is free to act: Black is not in
                // check, no pin holds it and White does not attack its square. If one of these
                // fails, it counts as the single tolerated man.
                return 0;
            }
            bBlackMet = true;
        } else if (IsWhitePiece(man)) {
            if (!IsRookType(man))
                return 0;
            // A later file overwrites an earlier one: for the rook square d4 with white rooks on
            // c4 and f4, the backer is f4. The scan also goes on after a backer is found, so a
            // blocker beyond it still closes the rank.
            backer = s;
        }
    }
    // The edge squares are a fallback for when no inner backer was found, the a-file before the
    // h-file.
    if (backer < 0 && file != 0 && IsWhiteRookType(p.m_aBoard[MakeSquare(0, rank)]))
        backer = MakeSquare(0, rank);
    if (backer < 0 && file != 7 && IsWhiteRookType(p.m_aBoard[MakeSquare(7, rank)]))
        backer = MakeSquare(7, rank);
    if (backer < 0)
        return ROOK_LINE_RANK_OPEN;
    return ROOK_LINE_RANK_OPEN | ROOK_LINE_RANK_BACKER |
           BackerBits(p, x, backer, ROOK_LINE_RANK_BACKER_ATTACKED, ROOK_LINE_RANK_BACKER_NEAR_KING);
}

// Unlike the rank, the file judges a black man by how many unpinned black attackers, x-rays
// included, cover its square. With none it is no obstacle, and several such men may stand on the
// file. With one it passes only if White has a backer and no further black man follows. With two
// or more the file is closed.
BYTE FilePart(const TChessboard& p, int file, int rank)
{
    const int x = MakeSquare(file, rank);
    const bool bInCheck = p.m_chBlackKingChecker != NO_CHECKER;
    bool bNeedsBacker = false;
    int backer = -1;
    for (int r = 1; r <= 6; ++r) {
        if (r == rank)
            continue;
        const int s = MakeSquare(file, r);
        const BYTE man = p.m_aBoard[s];
        if (IsBlackPiece(man)) {
            if (bNeedsBacker)
                return 0;
            if (IsRookType(man) && !bInCheck && !IsHeldByBlackPin(p, s, false) && !IsAttackedByWhiteWithout(p, s, x))
                return 0;
            BYTE defenders[kMaxAttackListEntries];
            const BYTE n = p.ListUnpinnedBlackAttackersWithXRays(file, r, defenders);
            if (n > 1)
                return 0;
            bNeedsBacker = bNeedsBacker || n == 1;
        } else if (IsWhitePiece(man)) {
            if (!IsRookType(man))
                return 0;
            backer = s;
        }
    }
    if (backer < 0 && rank != 0 && IsWhiteRookType(p.m_aBoard[MakeSquare(file, 0)]))
        backer = MakeSquare(file, 0);
    if (backer < 0 && rank != 7 && IsWhiteRookType(p.m_aBoard[MakeSquare(file, 7)]))
        backer = MakeSquare(file, 7);
    // A guarded black man on the file makes the backer a condition, so without one the result is 0
    // and not merely the open bit.
    if (backer < 0)
        return bNeedsBacker ? 0 : ROOK_LINE_FILE_OPEN;
    return ROOK_LINE_FILE_OPEN | ROOK_LINE_FILE_BACKER |
           BackerBits(p, x, backer, ROOK_LINE_FILE_BACKER_ATTACKED, ROOK_LINE_FILE_BACKER_NEAR_KING);
}

// A straight step along the line from the figure towards the king's
// coordinate: the first square within one of it that is free.
bool StepsStraightNextToKing(const TChessboard& p, int f, int r, int fileStep, int rankStep, int kf, int kr)
{
    for (int x = f + fileStep, y = r + rankStep; OnBoard(x, y); x += fileStep, y += rankStep) {
        const BYTE man = p.m_aBoard[MakeSquare(x, y)];
        const bool bNear = fileStep == 0 ? std::abs(y - kr) <= 1 : std::abs(x - kf) <= 1;
        // Closeness is tested before the occupied-square stop, so a white man on the near square
        // counts as capturable, while a black man there blocks the step.
        if (bNear && IsOpenToBlackMan(man))
            return true;
        if (man != PIECE_EMPTY)
            return false;
    }
    return false;
}

bool CanRookTypeReach(const TChessboard& p, int f, int r, int kf, int kr)
{
    if (std::abs(f - kf) <= 1) {
        // Standing diagonally next to the king, a heavy piece stays next to it by moving to one of
        // the two squares that share a line with both. For a rook on f7 and the king on g8 these
        // are f8 and g7, and one of them free of black men is enough.
        if (std::abs(r - kr) <= 1 && (f == kf || r == kr || IsOpenToBlackMan(p.m_aBoard[MakeSquare(f, kr)]) ||
                                      IsOpenToBlackMan(p.m_aBoard[MakeSquare(kf, r)])))
            return true;
        if (r != kr && StepsStraightNextToKing(p, f, r, 0, Sign(kr - r), kf, kr))
            return true;
    }
    return std::abs(r - kr) <= 1 && f != kf && StepsStraightNextToKing(p, f, r, Sign(kf - f), 0, kf, kr);
}

bool CanBishopTypeReach(const TChessboard& p, int f, int r, int kf, int kr)
{
    const int king = MakeSquare(kf, kr);
    if (f == kf || r == kr) {
        const bool bOnFile = f == kf;
        // From the king's own line a diagonal move of k squares also goes k squares sideways, so
        // only a single step can end next to the king, and that needs a distance of at most two.
        // With the king on e8, a bishop on e6 tries d7 and f7.
        if ((bOnFile ? std::abs(r - kr) : std::abs(f - kf)) > 2)
            return false;
        for (const int side : {-1, 1}) {
            const int x = bOnFile ? f + side : f + Sign(kf - f);
            const int y = bOnFile ? r + Sign(kr - r) : r + side;
            if (OnBoard(x, y) && IsOpenToBlackMan(p.m_aBoard[MakeSquare(x, y)]))
                return true;
        }
        return false;
    }
    const int df = Sign(kf - f), dr = Sign(kr - r);
    for (int x = f + df, y = r + dr; OnBoard(x, y); x += df, y += dr) {
        const BYTE man = p.m_aBoard[MakeSquare(x, y)];
        // The distance must be exactly one, which rules out the king's own square. The test comes
        // before the stop at an occupied square, so a capture next to the king is accepted.
        if (KingDistance(MakeSquare(x, y), king) == 1 && IsOpenToBlackMan(man))
            return true;
        if (man != PIECE_EMPTY)
            return false;
    }
    return false;
}

// The position's last move went to the square and the man that made it was a black pawn.
bool CameByBlackPawn(const TChessboard& position, int square)
{
    const TChessboard* before = position.m_pParent;
    // The man is looked up on the parent's board at the square it left, because after a promotion
    // the current board shows the new piece and no longer the pawn.
    return before != nullptr && position.m_LastMove.to == square && position.m_LastMove.from < 64 &&
           IsBlackPawnByte(before->m_aBoard[position.m_LastMove.from]);
}

constexpr int kPromotionLookBackSteps = 6;

} // namespace

BYTE EvaluateRookLinesThroughSquare(const TChessboard& position, int file, int rank)
{
    if (!OnBoard(file, rank))
        return 0;
    // The rank bits add up to at most 85 and the file bits to at most 170, and they share none, so
    // the sum equals a bitwise or and stays within 255. A new flag must keep the two sets apart.
    return static_cast<BYTE>(RankPart(position, file, rank) + FilePart(position, file, rank));
}

BYTE CountRaySquaresFreeOfBlackGuard(const TChessboard& position, int file, int rank, int fileStep, int rankStep)
{
    // With no step the walk would stay on the same square and the loop below would not end.
    if (fileStep == 0 && rankStep == 0)
        return 0;
    int count = 0;
    for (int f = file + fileStep, r = rank + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        BYTE guards[kMaxMarkedAttackEntries];
        const BYTE n = position.ListBlackAttackersExceptKingMarkPinned(f, r, guards);
        bool bFree = true;
        for (BYTE i = 0; i < n && bFree; ++i) {
            // The mask strips the pin mark, so a pinned attacker still counts as a guard. One
            // guard that is not a pawn, or a pawn with a defender, is enough to make the square
            // unfree.
            const int g = guards[i] & 63;
            BYTE defender = 0;
            bFree = IsBlackPawnByte(position.m_aBoard[g]) &&
                    !position.FindBlackAttackerExceptKingMarkPinned(SquareFile(g), SquareRank(g), &defender);
        }
        count += bFree ? 1 : 0;
    }
    return static_cast<BYTE>(count);
}

bool CanSwingToBlackFigureBesideKing(const TChessboard& position, int square)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || square < 0 || square >= 64)
        return false;
    const int f = SquareFile(square), r = SquareRank(square), kf = SquareFile(king), kr = SquareRank(king);
    if (std::abs(f - kf) <= 1)
        return false;
    const int up = Sign(kr - r);
    if (up == 0)
        return false;
    const int across = Sign(kf - f);
    for (int y = r + up; y >= 0 && y < 8; y += up) {
        const int q = MakeSquare(f, y);
        const BYTE man = position.m_aBoard[q];
        BYTE attacker = 0;
        // The turning square may be empty or hold a black man to capture, but no unpinned black
        // man other than the king may attack it. With the king on g8, a rook on a1 can turn on a7
        // and run to a black officer on f7 if the squares between are empty.
        if (std::abs(y - kr) <= 1 && !IsWhitePiece(man) && !position.FindUnpinnedBlackAttackerExceptKing(f, y, &attacker)) {
            for (int x = f + across; x >= 0 && x < 8; x += across) {
                const BYTE there = position.m_aBoard[MakeSquare(x, y)];
                if (std::abs(x - kf) <= 1 && IsBlackOfficer(there))
                    return true;
                if (there != PIECE_EMPTY)
                    break;
            }
        }
        if (man != PIECE_EMPTY)
            break;
    }
    return false;
}

bool CanBlackFigureReachKingZone(const TChessboard& position, int file, int rank)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || !OnBoard(file, rank))
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    const BYTE man = position.m_aBoard[MakeSquare(file, rank)];
    if (!IsBlackPiece(man))
        return false;
    if (man == BLACK_KNIGHT) {
        const int df = std::abs(file - kf), dr = std::abs(rank - kr);
        // A knight's jump covers two lines one way and one the other, so a target next to the king
        // needs offsets of at most 3 and 2. An offset of 3 and 3 would leave at least 1 and 2, so
        // it is rejected before the jumps are tried.
        if (std::max(df, dr) > 3 || (df >= 3 && dr >= 3))
            return false;
        for (const auto& jump : kKnightJumpSteps) {
            const int x = file + jump[0], y = rank + jump[1];
            if (OnBoard(x, y) && IsOpenToBlackMan(position.m_aBoard[MakeSquare(x, y)]) && KingDistance(MakeSquare(x, y), king) == 1)
                return true;
        }
        return false;
    }
    if (IsRookType(man) && CanRookTypeReach(position, file, rank, kf, kr))
        return true;
    const BYTE type = PieceType(man);
    return (type == TYPE_BISHOP || type == TYPE_QUEEN) && CanBishopTypeReach(position, file, rank, kf, kr);
}

bool IsRecentlyPromotedBlackPiece(const TChessboard& position, int square)
{
    if (square < 0 || square >= 64)
        return false;
    // At the root, earlier moves are followed only if a parent is linked and the problem's mode
    // has a move history; otherwise the answer is false.
    if (position.IsRoot() &&
        (position.m_pParent == nullptr || position.m_pProblem == nullptr || position.m_pProblem->Run().Mode().m_bHasMoveHistory == 0))
        return false;
    int followed = square;
    if (position.m_pParent != nullptr && position.m_LastMove.to == square) {
        if (CameByBlackPawn(position, square))
            return true;
        // The piece moved here from elsewhere, so the search goes on for the square it left. For a
        // queen that just played e1-e4 the followed square becomes e1, and a pawn's move e2-e1 two
        // plies earlier then gives true.
        followed = position.m_LastMove.from;
    }
    const TChessboard* p = &position;
    for (int step = 0; step < kPromotionLookBackSteps; ++step) {
        if (p->m_pParent == nullptr || p->m_pParent->m_pParent == nullptr)
            return false;
        // Going back two plies at a time keeps to the moves of one side. The check above makes
        // sure that both links exist.
        p = p->m_pParent->m_pParent;
        if (p->m_pParent == nullptr || p->m_LastMove.to != followed)
            continue;
        if (CameByBlackPawn(*p, followed))
            return true;
        followed = p->m_LastMove.from;
    }
    return false;
}

bool IsUndefendedRecordedFigureNextTo(const TChessboard& position, int square)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (ctx == nullptr || square < 0 || square >= 64)
        return false;
    const int listed = std::min<int>(ctx->m_unblockState.BlockingFigureCount(), 8);
    const int recorded = std::min<int>(ctx->m_immobilityState.ImmobileFigureCount(), sizeof ctx->m_immobilityState.ImmobileFigureSquares());
    const BYTE* immobileEnd = ctx->m_immobilityState.ImmobileFigureSquares() + recorded;
    for (int k = 0; k < listed; ++k) {
        const int q = position.m_aBlockingFigureSquares[k];
        if (q >= 64 || KingDistance(q, square) > 1)
            continue;
        // The two lists run in parallel: the position's entry k gives the square tested for
        // distance and protection, while the context's entry k is the one looked up among the
        // immobile squares. Reordering one list alone would pair the wrong figures.
        if (std::find(ctx->m_immobilityState.ImmobileFigureSquares(), immobileEnd, ctx->m_unblockState.BlockingFigureSquares()[k]) == immobileEnd)
            continue;
        if (!position.IsSquareAttackedByBlack(SquareFile(q), SquareRank(q)))
            return true;
    }
    return false;
}

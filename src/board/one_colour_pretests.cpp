// The tests that gate one-colour play (declared in board/one_colour_pretests.h):
// the knights' approach to the black king, black pawns fixed on one colour,
// and the knights close enough to the black king.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/one_colour_pretests.h"
#include "board/square_geometry.h"

// Answers yes-or-no questions about the squares around the black king and the colour of the pawns'
// squares. GetKnightApproachSquares is pure geometry on two squares;
// HaveWhiteKnightsApproachSquares runs it for the listed knights and then checks occupancy and
// white attackers on the board. AreAllWhiteKnightsNearBlackKing works out its own candidate
// squares, starting from the knight, and asks for a stricter attack count. The pawn test and the
// test of a single square stand apart and share no state with these beyond the board.
TKnightApproach GetKnightApproachSquares(int knight, int king)
{
    TKnightApproach record;
    const int df = SquareFile(knight) - SquareFile(king);
    const int dr = SquareRank(knight) - SquareRank(king);
    const int sf = Sign(df);
    const int sr = Sign(dr);
    const int kf = SquareFile(king);
    const int kr = SquareRank(king);
    const int af = std::abs(df);
    const int ar = std::abs(dr);
    int squares[2][2];
    int n = 0;
    const auto add = [&](int f, int r) {
        squares[n][0] = f;
        squares[n][1] = r;
        ++n;
    };
    // An offset of 3 and 3 has a sum of 6 and is refused here. Equal squares match no branch, so
    // they also give a count of 0.
    if (af > 3 || ar > 3 || af + ar > 5) {
        // too far for one approach
    } else if (df == 0 && ar == 1) {
        add(kf - 1, kr - sr), add(kf + 1, kr - sr);
    } else if (dr == 0 && af == 1) {
        add(kf - sf, kr - 1), add(kf - sf, kr + 1);
    } else if (df == 0 && ar == 2) {
        add(kf - 1, kr), add(kf + 1, kr);
    } else if (dr == 0 && af == 2) {
        add(kf, kr - 1), add(kf, kr + 1);
    } else if (af == 1 && ar == 1) {
        add(kf, kr - dr), add(kf - df, kr);
    } else if (df == 0 && ar == 3) {
        // Must be tested before the sum of 3 below, which this offset also meets: with sf at 0
        // that branch would name squares on the king's own file.
        add(kf - 1, kr + sr), add(kf + 1, kr + sr);
    } else if (af + ar == 3) {
        add(kf + sf, kr - 1), add(kf + sf, kr + 1);
    } else if (af == 2 && ar == 2) {
        add(kf, kr + sr), add(kf + sf, kr);
    } else if (af == 1 && ar == 3) {
        add(kf, kr + sr);
    } else if (af == 3 && ar == 1) {
        add(kf + sf, kr);
    } else if (af + ar == 5) {
        add(kf + sf, kr + sr);
    }
    // The branches add squares without looking at the edge, so the filter sits here, before the
    // cast to BYTE. King 0,0 and knight 0,2 give files -1 and 1, and only 1,0 is kept.
    for (int i = 0; i < n; ++i)
        if (OnBoard(squares[i][0], squares[i][1])) {
            record.squares[record.count][0] = static_cast<BYTE>(squares[i][0]);
            record.squares[record.count][1] = static_cast<BYTE>(squares[i][1]);
            ++record.count;
        }
    return record;
}

// The second argument is unnamed and has no effect. Without white knights the loop never runs and
// the answer is true, provided the piece squares are valid and there is a black king.
bool HaveWhiteKnightsApproachSquares(TChessboard& board, bool)
{
    const int king = board.BlackKingSquare();
    if (!board.m_bPieceSquaresValid || king < 0)
        return false;
    // At most two knights are examined, and each needs one free square of its own record.
    for (int i = 0; i < board.m_nWhiteKnights && i < 2; ++i) {
        const int knight = board.m_aWhiteKnightSquares[i];
        if (knight > 63)
            return false;
        const TKnightApproach record = GetKnightApproachSquares(knight, king);
        if (record.count == 0)
            return false;
        bool bFree = false;
        for (int j = 0; j < record.count && !bFree; ++j) {
            const int f = record.squares[j][0];
            const int r = record.squares[j][1];
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            BYTE attackers[kMaxAttackListEntries];
            // A black bishop on the square is tolerated, other black men are not. Only the length
            // of the attacker list counts: one entry passes, two fail.
            bFree = !(IsBlackPiece(man) && man != BLACK_BISHOP) && board.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers) <= 1;
        }
        if (!bFree)
            return false;
    }
    return true;
}

bool AreBlackPawnsFixedOnSquareColour(TChessboard& board, int colour)
{
    if (board.m_nBlackPawns == 0 && board.m_nWhitePawns == 0)
        return true;
    for (int pawn = 8; pawn < 64; ++pawn) {
        // The mask drops the no-push mark, so marked and unmarked pawns are both tested.
        if ((board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        if (SquareColour(pawn) == colour)
            return false;
        const int x = SquareFile(pawn);
        const int front = pawn - 8;
        const BYTE ahead = board.m_aBoard[front];
        if (IsBlackPiece(ahead))
            continue;
        // A white man in front holds the pawn only while Black cannot capture it and so reopen the
        // file.
        if (IsWhitePiece(ahead)) {
            if (board.IsSquareAttackedByBlack(SquareFile(front), SquareRank(front)))
                return false;
            continue;
        }
        // The file distance rejects targets that wrap round the edge: pawn 16 has front 8, and
        // front - 1 is 7, on the opposite edge file.
        for (const int target : {front - 1, front + 1})
            if (std::abs(SquareFile(target) - x) == 1 && IsWhitePiece(board.m_aBoard[target]) &&
                !IsBlackMoveBlockedByPin(board, pawn, target))
                return false;
        if (IsBlackMoveBlockedByPin(board, pawn, front))
            continue; // the push is held by a pin
        // A possible push is accepted only if the pawn would land on a square White attacks and
        // Black does not cover.
        if (!board.IsSquareAttackedByWhite(SquareFile(front), SquareRank(front)) ||
            board.IsSquareAttackedByBlack(SquareFile(front), SquareRank(front)))
            return false;
    }
    for (int pawn = 8; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        if (SquareColour(pawn) != colour)
            return false;
        const int rank = SquareRank(pawn);
        // A white pawn without a black pawn directly ahead passes on rank indexes 2 to 4 only; on
        // 1, 5 or 6 it fails the test.
        if ((board.m_aBoard[pawn + 8] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN && (rank == 1 || rank > 4))
            return false;
    }
    return true;
}

bool AreAllWhiteKnightsNearBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    // Comes before the king check, so a board without knights passes even when no black king is
    // found.
    if (board.m_nWhiteKnights == 0)
        return true;
    if (king < 0)
        return false;
    const int bf = SquareFile(king);
    const int br = SquareRank(king);
    for (int i = 0; i < board.m_nWhiteKnights && i < 2; ++i) {
        const int knight = board.m_aWhiteKnightSquares[i];
        if (knight > 63)
            return false;
        const int f = SquareFile(knight);
        const int h = SquareRank(knight);
        // These signs point from the knight to the king, the reverse of sf and sr in
        // GetKnightApproachSquares.
        const int n = Sign(bf - f);
        const int l = Sign(br - h);
        const int distance = KingDistance(knight, king);
        if (distance > 3 || (std::abs(bf - f) == 3 && std::abs(br - h) == 3))
            return false;
        int candidates[2][2];
        int count = 0;
        const auto add = [&](int cf, int cr) {
            candidates[count][0] = cf;
            candidates[count][1] = cr;
            ++count;
        };
        if (f == bf) {
            // Only the rank can leave the board here, so file 0 is a placeholder. Knight on rank 1
            // and king on rank 0 give -1.
            if (!OnBoard(0, h + 2 * l))
                return false;
            if (f > 0)
                add(f - 1, h + 2 * l);
            if (f < 7)
                add(f + 1, h + 2 * l);
        } else if (h == br) {
            if (!OnBoard(f + 2 * n, 0))
                return false;
            if (h > 0)
                add(f + 2 * n, h - 1);
            if (h < 7)
                add(f + 2 * n, h + 1);
        } else if (distance == 3) {
            // The two-square step goes along the longer side: knight 1,5 and king 4,7 give 3,6,
            // next to the king.
            if (std::abs(bf - f) == 3)
                add(f + 2 * n, h + l);
            else
                add(f + n, h + 2 * l);
        } else {
            add(f + n, h + 2 * l);
            add(f + 2 * n, h + l);
        }
        bool bServed = false;
        for (int j = 0; j < count && !bServed; ++j) {
            const int cf = candidates[j][0];
            const int cr = candidates[j][1];
            if (!OnBoard(cf, cr))
                continue;
            BYTE attackers[kMaxAttackListEntries];
            // Exactly one attacker is allowed and it must be this knight. The mask strips the
            // marks from the entry, and the count is tested first so that an empty list is not
            // read.
            bServed = board.ListWhiteAttackersMarkPinnedWithXRays(cf, cr, attackers) == 1 && (attackers[0] & 63) == knight;
        }
        if (!bServed)
            return false;
    }
    return true;
}

BYTE TestSquareNextToBlackKing(TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    // The king's own square has distance 0 and goes on to the tests below.
    if (square < 0 || square > 63 || king < 0 || KingDistance(square, king) > 1)
        return 1;
    // The line above this position, read through its parents (the entries of
    // the ply stack above it when it is part of a search line).
    const TChessboard* parent = board.m_pParent;
    const TChessboard* grandparent = parent != nullptr ? parent->m_pParent : nullptr;
    if (board.m_shPliesAtStart >= board.m_shPliesLeft + 3 && parent != nullptr && grandparent != nullptr) {
        // The last move came to this square, and the square was empty before it, so it was not a
        // capture there.
        if (parent->m_LastMove.to == square && grandparent->m_aBoard[square] == PIECE_EMPTY)
            return 1;
        const TMove& kingMove = grandparent->m_LastMove;
        const TChessboard* beforeKingMove = grandparent->m_pParent;
        // Holds when the black king made the earlier move without being in check. The test for to
        // below 64 must precede the board lookup.
        if (kingMove.to < 64 && grandparent->m_aBoard[kingMove.to] == BLACK_KING && beforeKingMove != nullptr &&
            beforeKingMove->m_chBlackKingChecker == NO_CHECKER)
            return 1;
    }
    if (!board.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square)))
        return 0;
    // An attacked square gives 1 only when its colour differs from that of the king's square; an
    // unattacked one has already given 0.
    return SquareColour(square) != SquareColour(king) ? 1 : 0;
}

// Candidate filters of the FindForcedMate generators.
#include "engine/forcedmate/candidate_filters.h"

#include "engine/heuristics/predicates/predicate_steps.h"
#include "board/attacks.h"
#include "board/capture_values.h"
#include "board/promotion_guards.h"
#include "board/side_moves.h"
#include "board/move_list.h"
#include "board/small_patterns.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/forcing_primitives.h"
#include "engine/forcedmate/threat_predicates.h"
#include "engine/heuristics/predicates/king_zone_reach.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/probes/null_move_probes.h"

namespace {

// Selects at compile time both which moves ThreatCandidates produces and which safety test
// QualifiesAsMateThreat applies to them.
enum class TThreatMen { Captures, PawnSteps, BishopMoves };

// The candidates of one kind for the man on the square.
template <TThreatMen Men>
BYTE ThreatCandidates(const TChessboard& board, int square, TMove* out)
{
    const BYTE man = board.m_aBoard[square];
    if constexpr (Men == TThreatMen::Captures)
        return IsWhitePiece(man) ? board.GenerateWhitePieceCaptures(square, out) : 0;
    if (man != (Men == TThreatMen::PawnSteps ? WHITE_PAWN : WHITE_BISHOP))
        return 0;
    // The generator may also return captures, so the moves are filtered by their target square and
    // only those onto an empty one are kept.
    TMove moves[kMaxMovesPerMan];
    const BYTE n = board.GenerateWhitePieceMoves(square, moves);
    BYTE kept = 0;
    for (BYTE i = 0; i < n; ++i)
        if (board.m_aBoard[moves[i].to] == PIECE_EMPTY)
            out[kept++] = moves[i];
    return kept;
}

template <TThreatMen Men>
bool QualifiesAsMateThreat(TChessboard& after, const TMove& move)
{
    // A capture that leaves a pawn on the square counts even if Black attacks it. A capturing pawn
    // that promotes is no longer a pawn there, so it must land on an unattacked square like any
    // other man. Pawn steps get no safety test at all.
    if constexpr (Men == TThreatMen::Captures) {
        const bool bPawnCapture = after.m_aBoard[move.to] == WHITE_PAWN;
        if (!bPawnCapture && after.IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to)))
            return false;
    }
    if constexpr (Men == TThreatMen::BishopMoves)
        if (after.IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to)))
            return false;
    // The threat test is false with the black king in check.
    return IsMateInOneThreat(after);
}

// The mate-threat adders: the bishop members append a move even when the
// list already holds it.
template <TThreatMen Men, bool bFirst>
BYTE AddMateThreatMoves(TChessboard& board, BYTE count, TMove* list)
{
    // With one ply left White has only the present move, so a mate threatened for the next one
    // could not be carried out.
    if (board.m_shPliesLeft <= 1)
        return count;
    // Duplicates are looked for only among the entries the list held on entry. Moves appended by
    // this call differ from one another already, since each man is visited once.
    const BYTE entry = count;
    constexpr bool bSkipListed = Men != TThreatMen::BishopMoves;
    for (int s = 0; s < 64; ++s) {
        TMove moves[kMaxMovesPerMan];
        const BYTE n = ThreatCandidates<Men>(board, s, moves);
        for (BYTE i = 0; i < n; ++i) {
            if (bSkipListed && ListHolds(list, entry, moves[i]))
                continue;
            TChessboard* after = TryWhiteMove(board, moves[i]);
            // A null result covers both an illegal move and a position without a probe slot, so
            // without a slot nothing is added.
            if (after == nullptr || !QualifiesAsMateThreat<Men>(*after, moves[i]))
                continue;
            // The First form stops only after a successful append. On a full list the append
            // answers false and the count stays as it is.
            if (AppendCandidate(list, count, moves[i]) && bFirst)
                return count;
        }
    }
    return count;
}

template <bool bFirst>
BYTE AppendQueenOrCheckerCaptures(TChessboard& board, BYTE count, TMove* list)
{
    if (board.m_shPliesLeft <= 1)
        return count;
    const BYTE entry = count;
    const int checker = board.m_chWhiteKingChecker;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(board.m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = board.GenerateWhitePieceCaptures(s, moves);
        for (BYTE i = 0; i < n; ++i) {
            const int t = moves[i].to;
            // The moves are captures, so a target equal to the checker's square means that the
            // checking man itself is taken. Unlike in the mate-threat adders, it does not matter
            // whether Black attacks the landing square.
            if ((board.m_aBoard[t] != BLACK_QUEEN && t != checker) || ListHolds(list, entry, moves[i]))
                continue;
            TChessboard* after = TryWhiteMove(board, moves[i]);
            if (after == nullptr || after->m_chBlackKingChecker != NO_CHECKER)
                continue;
            if (AppendCandidate(list, count, moves[i]) && bFirst)
                return count;
        }
    }
    return count;
}

// A white pawn that has just stepped two squares can be taken en passant.
bool CanBlackTakeMovedPawnEnPassant(TChessboard& after, const TMove& move)
{
    // Ranks count from 0, so rank 3 is where a double step ends. A pawn going from 12 to 28
    // qualifies, and black pawns on 27 and 29 are then looked for.
    if (after.m_aBoard[move.to] != WHITE_PAWN || move.to != move.from + 16 || SquareRank(move.to) != 3)
        return false;
    for (const int side : {-1, 1}) {
        const int file = SquareFile(move.to) + side;
        // The file test stops a wrap round the board's edge: from square 24, on file 0, one step
        // left would be 23, on the far file of the rank below.
        if (file < 0 || file > 7 || !IsBlackPawnByte(after.m_aBoard[move.to + side]))
            continue;
        // The black pawn lands on the square that was passed over, 20 for a step from 12 to 28. A
        // capture that would expose Black's own king does not count.
        const TMove capture{static_cast<BYTE>(move.to + side), static_cast<BYTE>(move.to - 8), 0, 0};
        if (!after.DoesBlackEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

// The threat test of the checks-and-threats filter for a move that gives no check.
bool PassesThreatTest(TChessboard& board, TChessboard& after, const TMove& move, BYTE taken)
{
    // The plain test applies to quiet moves, when White has no rook or queen, when Black has more
    // than 4 officers, when a man worth at most 3 is taken while the black queen could be, and
    // when Black can retake. The officers are counted before the move, so a captured one is
    // included: queen, two rooks and two bishops make 5 and select the plain test. Only the
    // remaining captures go to IsMateThreatAfterBlackPass.
    const bool bPlain = taken == PIECE_EMPTY || (board.m_nWhiteRooks == 0 && board.m_nWhiteQueens == 0) ||
                        CountBlackOfficers(board) > 4 ||
                        (PieceValue(taken) <= 3 && board.m_nBlackQueens > 0 && CanWhiteTakeBlackQueen(board)) ||
                        CanBlackRecapture(after, move.to) || CanBlackTakeMovedPawnEnPassant(after, move);
    return bPlain ? IsMateInOneThreat(after) : IsMateThreatAfterBlackPass(after);
}

} // namespace

int CountBlackOfficers(const TChessboard& board)
{
    return board.m_nBlackQueens + board.m_nBlackRooks + board.m_nBlackBishops + board.m_nBlackKnights;
}

bool CanBlackRecapture(const TChessboard& after, int square)
{
    const int king = after.BlackKingSquare();
    // The king can retake only from an adjacent square and only if no white man guards the target.
    // It is handled apart because the search below leaves the king out.
    if (king >= 0 && KingDistance(king, square) == 1 && !after.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square)))
        return true;
    BYTE attacker = 0;
    return after.FindUnpinnedBlackAttackerExceptKing(SquareFile(square), SquareRank(square), &attacker);
}

bool IsSqueezeAfterMove(TChessboard& after, BYTE taken, int square)
{
    // Equal material is not enough: White's score must be strictly higher.
    if (after.m_shPliesLeft <= 2 || WhiteMaterialScore(after) <= BlackMaterialScore(after))
        return false;
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(after);
    // Officers by type: a marked black pawn (0xA2) lies above 0x84 but is a pawn,
    // credited only as the only guard of a promotion, as any pawn is.
    const bool bCredit = (IsBlackPiece(taken) && PieceType(taken) >= TYPE_BISHOP) ||
                         (IsBlackPiece(taken) && PieceType(taken) == TYPE_PAWN && IsOnlyGuardOfBlackPromotion(after, square));
    // Winning a bishop or anything higher allows one flight square, and so does taking a pawn that
    // alone guarded a promotion. Any other move must leave none.
    if (flights > (bCredit ? 1 : 0) || FindWhitePieceEnPrise(after) != NO_SQUARE)
        return false;
    // With no flight square left HasBlackLegalMove must answer false, and with the one credited
    // flight it must answer true.
    return HasBlackLegalMove(after) == (flights != 0);
}

// The second template argument is the tier: true returns after the first appended move, false goes
// through the whole board.
BYTE AddFirstSafeCaptureWithMateThreat(TChessboard& b, BYTE c, TMove* l) { return AddMateThreatMoves<TThreatMen::Captures, true>(b, c, l); }
BYTE AddSafeCapturesWithMateThreat(TChessboard& b, BYTE c, TMove* l) { return AddMateThreatMoves<TThreatMen::Captures, false>(b, c, l); }
BYTE AddFirstPawnStepWithMateThreat(TChessboard& b, BYTE c, TMove* l) { return AddMateThreatMoves<TThreatMen::PawnSteps, true>(b, c, l); }
BYTE AddPawnStepsWithMateThreat(TChessboard& b, BYTE c, TMove* l) { return AddMateThreatMoves<TThreatMen::PawnSteps, false>(b, c, l); }
BYTE AddFirstSafeBishopMoveWithMateThreat(TChessboard& b, BYTE c, TMove* l) { return AddMateThreatMoves<TThreatMen::BishopMoves, true>(b, c, l); }
BYTE AddSafeBishopMovesWithMateThreat(TChessboard& b, BYTE c, TMove* l) { return AddMateThreatMoves<TThreatMen::BishopMoves, false>(b, c, l); }
BYTE AppendFirstNonCheckingQueenOrCheckerCapture(TChessboard& b, BYTE c, TMove* l) { return AppendQueenOrCheckerCaptures<true>(b, c, l); }
BYTE AppendNonCheckingQueenOrCheckerCaptures(TChessboard& b, BYTE c, TMove* l) { return AppendQueenOrCheckerCaptures<false>(b, c, l); }

BYTE AddCheckingAndThreateningWhiteMoves(TChessboard& board, BYTE count, TMove* list)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    return AppendAcceptedMoves(board, moves, n, count, list, false, [&](TChessboard& after, const TMove& move) {
        const int t = move.to;
        // Read from the position before the move, which the trial leaves untouched. An en passant
        // capture shows an empty target here and so counts as a quiet move.
        const BYTE taken = board.m_aBoard[t];
        // Checks have to be accepted first, because the mate threat test is false while the black
        // king is in check. The later tests run only if the earlier ones fail.
        return after.m_chBlackKingChecker != NO_CHECKER ||
               (taken != PIECE_EMPTY && after.m_aBoard[t] != WHITE_PAWN && IsOnPinLineToBlackKing(after, t)) ||
               PassesThreatTest(board, after, move, taken) || IsSqueezeAfterMove(after, taken, t);
    });
}

BYTE AddCapturesOfBlackKingZoneDefenders(TChessboard& board, BYTE count, TMove* list)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return count;
    const int kf = SquareFile(king), kr = SquareRank(king);
    // The scan covers 7 by 7 squares round the king. Rooks and queens count anywhere in it,
    // bishops and knights only within two files and two ranks. With the king on file 4, rank 7, a
    // rook on file 7, rank 4 is considered and a bishop there is not.
    for (int df = -3; df <= 3; ++df)
        for (int dr = -3; dr <= 3; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            const BYTE man = board.m_aBoard[s];
            const bool bNear = df >= -2 && df <= 2 && dr >= -2 && dr <= 2;
            if (man != BLACK_ROOK && man != BLACK_QUEEN && !(bNear && (man == BLACK_BISHOP || man == BLACK_KNIGHT)))
                continue;
            // The last move is consulted only if the position has a parent. Five plies hold three
            // white moves, and with fewer the man just moved is skipped before its captures are
            // generated.
            const bool bJustMoved = board.m_pParent != nullptr && board.m_LastMove.to == s;
            if (bJustMoved && board.m_shPliesLeft < 5)
                continue;
            // The guard must be able to reach the king's zone and must stand undefended. An attack
            // by Black on its own man's square means that it is protected.
            if (!CanBlackPieceReachBlackKingZone(board, f, r) || board.IsSquareAttackedByBlack(f, r))
                continue;
            TMove moves[kMaxMovesOntoSquare];
            // The piece lists may be used only while they are marked valid; otherwise the board is
            // scanned for the same captures.
            const BYTE n = board.m_bPieceSquaresValid ? board.GenerateWhiteMovesToSquareFromPieceLists(moves, s)
                                                      : board.GenerateWhiteMovesToSquareByScan(moves, s);
            // Only the captures of the man Black has just moved are probed; the others go in as
            // generated, and the node's make-move refuses an illegal one.
            for (BYTE i = 0; i < n; ++i) {
                if (bJustMoved) {
                    TChessboard* after = TryWhiteMove(board, moves[i]);
                    if (after == nullptr || !IsNarrowMateInThreeThreat(*after))
                        continue;
                }
                if (!ListHolds(list, count, moves[i]))
                    AppendCandidate(list, count, moves[i]);
            }
        }
    return count;
}

BYTE AddCapturesOfLoneBlackQueen(TChessboard& board, BYTE count, TMove* list)
{
    // Exactly one queen and no rook are required; black bishops and knights do not matter.
    if (board.m_nBlackQueens != 1 || board.m_nBlackRooks != 0)
        return count;
    const int queen = FindFirstSquareOf(board, BLACK_QUEEN);
    // Guards the use of the square as a board index in case the piece count and the board
    // disagree.
    if (queen < 0)
        return count;
    const BYTE entry = count;
    TMove moves[kMaxMovesOntoSquare];
    const BYTE n = board.m_bPieceSquaresValid ? board.GenerateWhiteMovesToSquareFromPieceLists(moves, queen)
                                              : board.GenerateWhiteMovesToSquareByScan(moves, queen);
    // Not probed: the node's make-move refuses an illegal capture.
    for (BYTE i = 0; i < n; ++i)
        if (!ListHolds(list, entry, moves[i]))
            AppendCandidate(list, count, moves[i]);
    return count;
}

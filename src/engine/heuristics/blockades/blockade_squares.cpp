// Square-level building blocks of the blockade analysis: the squares a man
// controls, the line and flood tests around a blockade square, the cheapest
// usable attacker, and the tests that ask about a man standing elsewhere.
#include "engine/heuristics/blockades/blockade_squares.h"
#include "board/pin_lines.h"

#include "board/attack_lists.h"
#include "board/blockade_predicates.h"
#include "board/black_checking_moves.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/material_gain/line_probes.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"

namespace {

// No bounds check here: callers test the square with OnBoard first, or pass coordinates taken from
// a valid square.
void AddSquare(TSquareList24& list, int file, int rank) { list.AddUnique(static_cast<BYTE>(MakeSquare(file, rank))); }

// Walks four directions from the man, so a queen needs two calls. The first man met on a line, of
// either colour, is included because it is attacked or guarded; nothing behind it is.
void CollectSliderSquares(const TChessboard& board, int square, const int (&steps)[4][2], TSquareList24& list)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    // The man's own king ends a line without being counted: it cannot be taken.
    const BYTE ownKing = IsWhitePiece(board.m_aBoard[square]) ? WHITE_KING : BLACK_KING;
    for (const auto& step : steps) {
        // Freedom is asked per direction, so a pinned slider can lose some lines and keep others.
        if (!IsManFreeAlongLine(board, square, step[0], step[1]))
            continue;
        for (int f = file + step[0], r = rank + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man != ownKing)
                AddSquare(list, f, r);
            if (man != PIECE_EMPTY)
                break;
        }
    }
}

// One direction of a file or rank scan of the flood: the accepted squares go
// to the collected list and the queue; false when a limit is passed.
// A black man from the origin can stand on the square: White wins nothing
// there and has no quick mate.
bool IsRefugeForBlackMan(TChessboard& board, int file, int rank, int originFile, int originRank, TSquareList24& excluded)
{
    return CanBlackManCaptureOnSquareSafely(board, file, rank, originFile, originRank, excluded);
}

// A white line, or a refuge the man could hold, is reached from the square.
bool IsSquareExposedOnLines(TChessboard& board, int file, int rank, int originFile, int originRank, TSquareList24& recorded)
{
    // The single attacker found on the way is dropped; callers here need the yes or no and the
    // recorded list.
    BYTE bSingleAttacker = 0;
    return CanWhiteLineReachSquare(board, file, rank, originFile, originRank, bSingleAttacker, recorded);
}

// State shared by the line scans of one flood. The queue belongs to the flood, while collected and
// excluded refer to the caller's lists, so whatever was added stays there even when the flood
// fails.
struct TFloodScan {
    TChessboard& board;
    int originFile;
    int originRank;
    TSquareList24& collected;
    TSquareList24& excluded;
    TSquareList24 queue;
    // 1 when the start square is itself a refuge, else 0; it lowers the number of squares one scan
    // may accept.
    int c0 = 0;
};

} // namespace

// Appends to the list without clearing it; a square off the board adds nothing. Squares held by
// the man's own side count as controlled, except its king's on slider lines. The king's neighbours
// are added without asking whether they are attacked.
void CollectSquaresControlledByMan(const TChessboard& board, int square, TSquareList24& list)
{
    if (square < 0 || square >= 64)
        return;
    const BYTE man = board.m_aBoard[square];
    const int file = SquareFile(square), rank = SquareRank(square);
    switch (PieceType(man)) {
    case TYPE_KING:
        AnyNeighbour(file, rank, [&](int f, int r) {
            AddSquare(list, f, r);
            // False keeps the walk going, so each neighbour is added.
            return false;
        });
        break;
    case TYPE_KNIGHT: {
        // A knight's jump never stays on the line of a pin, so one test settles all its jumps,
        // whereas sliders and pawns are asked direction by direction.
        const BYTE frozen = IsWhitePiece(man) ? board.IsWhitePieceFrozenByPin(file, rank)
                                              : board.IsBlackPieceFrozenByPin(file, rank);
        if (frozen != 0)
            break;
        for (const auto& jump : kKnightJumpSteps)
            if (OnBoard(file + jump[0], rank + jump[1]))
                AddSquare(list, file + jump[0], rank + jump[1]);
        break;
    }
    case TYPE_PAWN: {
        // Both capture squares count even when empty, the square straight ahead does not: a white
        // pawn on e4 controls d5 and f5.
        const int forward = IsWhitePiece(man) ? 1 : -1;
        for (const int side : {-1, 1})
            if (OnBoard(file + side, rank + forward) && IsManFreeAlongLine(board, square, side, forward))
                AddSquare(list, file + side, rank + forward);
        break;
    }
    case TYPE_ROOK: CollectSliderSquares(board, square, kStraightNeighbourSteps, list); break;
    case TYPE_BISHOP: CollectSliderSquares(board, square, kDiagonalNeighbourSteps, list); break;
    case TYPE_QUEEN:
        CollectSliderSquares(board, square, kStraightNeighbourSteps, list);
        CollectSliderSquares(board, square, kDiagonalNeighbourSteps, list);
        break;
    default: break;
    }
}

// True when neither the square nor an empty neighbour that would be a refuge is exposed on lines,
// and no white neighbour is unsupported. Black neighbours and empty ones that are no refuge are
// passed over. The lists keep what was added before a failure.
bool TestSquareAndNeighboursForWhiteLines(TChessboard& board, int file, int rank, TSquareList24& collected,
                                          TSquareList24& excludedAttackers, TSquareList24& recordedAttackers,
                                          TSquareList24& protectedSquares)
{
    if (!OnBoard(file, rank))
        return false;
    AddSquare(collected, file, rank);
    if (IsSquareExposedOnLines(board, file, rank, file, rank, recordedAttackers))
        return false;
    static constexpr int kNeighbours[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : kNeighbours) {
        const int f = file + step[0], r = rank + step[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (IsWhitePiece(man)) {
            if (IsWhiteBlockerUnsupported(board, f, r, excludedAttackers, recordedAttackers, protectedSquares))
                return false;
        } else if (man == PIECE_EMPTY && IsRefugeForBlackMan(board, f, r, file, rank, excludedAttackers)) {
            // Added before the exposure test, so a failing neighbour is still in the caller's
            // list.
            AddSquare(collected, f, r);
            if (IsSquareExposedOnLines(board, f, r, file, rank, recordedAttackers))
                return false;
        }
    }
    return true;
}

namespace {

// Scans from the queue square along one line in both directions; answers
// false when the scan passes the flood's limits. `foundLines` gathers the
// files (file scans) or ranks (rank scans) on which squares were accepted.
bool ScanLineOfFlood(TFloodScan& flood, int file, int rank, bool bFileScan, TSquareList24& foundLines)
{
    // Counts over both directions of this scan, and starts afresh with the next one.
    int accepted = 0;
    for (const int direction : {-1, 1}) {
        const int df = bFileScan ? 0 : direction, dr = bFileScan ? direction : 0;
        for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
            const BYTE man = flood.board.m_aBoard[MakeSquare(f, r)];
            // An empty square that is no refuge does not end the scan; the squares beyond it are
            // still tried. A white man's square can be accepted, but the scan stops there.
            if (!IsBlackPiece(man) &&
                IsRefugeForBlackMan(flood.board, f, r, flood.originFile, flood.originRank, flood.excluded)) {
                AddSquare(flood.collected, f, r);
                AddSquare(flood.queue, f, r);
                foundLines.AddUnique(static_cast<BYTE>(bFileScan ? f : r));
                // Two limits. The accepted squares may lie on one file for all file scans
                // together, and on one rank for all rank scans. A single scan may accept two
                // squares, or one when c0 is 1: the third, or then the second, fails the flood.
                if (foundLines.Count() > 1 || ++accepted > 2 - flood.c0)
                    return false;
            }
            if (man != PIECE_EMPTY)
                break;
        }
    }
    return true;
}

} // namespace

// Spreads like a rook from the start square, queueing each accepted square as a new starting
// point. True when the queue runs out within the limits, also when nothing was accepted. The start
// square is not put in collected here.
bool FloodSquaresReachableByBlackCaptures(TChessboard& board, int file, int rank, TSquareList24& collected,
                                          TSquareList24& excludedAttackers)
{
    if (!OnBoard(file, rank))
        return false;
    TFloodScan flood{board, file, rank, collected, excludedAttackers, {}, 0};
    flood.c0 = IsRefugeForBlackMan(board, file, rank, file, rank, excludedAttackers) ? 1 : 0;
    AddSquare(flood.queue, file, rank);
    // Each file and rank is scanned once at most, from the first queued square on it, which bounds
    // the flood to sixteen scans.
    TSquareList24 scannedFiles, scannedRanks, filesFound, ranksFound;
    // The queue grows while it is walked; a full queue ends the flood's growth.
    for (int i = 0; i < flood.queue.Count(); ++i) {
        const int q = flood.queue[i];
        const int qf = SquareFile(q), qr = SquareRank(q);
        if (!scannedFiles.Contains(static_cast<BYTE>(qf))) {
            scannedFiles.AddUnique(static_cast<BYTE>(qf));
            if (!ScanLineOfFlood(flood, qf, qr, true, filesFound))
                return false;
        }
        if (!scannedRanks.Contains(static_cast<BYTE>(qr))) {
            scannedRanks.AddUnique(static_cast<BYTE>(qr));
            if (!ScanLineOfFlood(flood, qf, qr, false, ranksFound))
                return false;
        }
    }
    return true;
}

// Tries the man on its new square on the board itself; equal squares test the position as it
// stands. An illegal position, or one with Black in check after the move, gives false.
bool HasQuickMateWithManMoved(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank) || board.m_pSearchContext == nullptr ||
        board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    // Must stand before the first write: it puts the position back on every return below.
    const TPositionRestore restore(board);
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    if (from != to) {
        board.m_aBoard[to] = board.m_aBoard[from];
        board.m_aBoard[from] = PIECE_EMPTY;
        // Counters, piece lists, king squares and checkers follow the squares.
        if (!board.TryValidatePosition(true) || board.m_chBlackKingChecker != NO_CHECKER)
            return false;
        board.m_dwHeurParams = ComputeHeurParams(board);
    }
    // The man on the target square is the one giving check and White can take it, so the longer
    // mate in three is asked instead of a mate in two.
    if (board.m_chWhiteKingChecker == to && CanWhiteCaptureOnSquare(board, toFile, toRank)) {
        if (board.IsWhiteToMove())
            return IsMateInThree(board);
        // Black cannot pass out of check: no mate is claimed then.
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return false;
        TChessboard* passed = MakeBlackPassOnChildCopy(board);
        // The pass can use up the last ply, hence the test before searching.
        return passed != nullptr && passed->m_shPliesLeft > 0 && IsMateInThree(*passed);
    }
    // A mate in one takes one ply and a mate in two takes three (White, Black, White), so these
    // depths need no shortened copy.
    switch (board.m_shPliesLeft) {
    case 1: return IsMateInOne(board);
    case 3: return IsMateInTwo(board);
    default: break;
    }
    if (!board.IsWhiteToMove())
        return IsMateInTwoAfterBlackPass(board);
    TChessboard* cut = PrepareChildSlot(board);
    cut->m_shPliesLeft = 3;
    // With the board's own parent the copy stands for the same position with fewer plies, not for
    // a move played after it.
    cut->m_pParent = board.m_pParent;
    return IsMateInTwo(*cut);
}

// Returns 1 when White wins the man on the given square after the relocation, judged by the
// cheapest attacker and the defenders, without playing out the exchange. The from square must hold
// a man when the squares differ.
BYTE CanWhiteWinManAfterRelocation(TChessboard& board, int file, int rank, int from, int to)
{
    if (!OnBoard(file, rank) || from < 0 || from >= 64 || to < 0 || to >= 64)
        return 0;
    const TPositionRestore restore(board);
    if (from != to) {
        const BYTE man = board.m_aBoard[from];
        const BYTE taken = board.m_aBoard[to];
        board.m_aBoard[from] = PIECE_EMPTY;
        LowerCountOfLiftedMan(board, from, man);
        // The man taken is lifted and its count lowered before the square is refilled, or the
        // counters would still include it.
        if (taken != PIECE_EMPTY) {
            board.m_aBoard[to] = PIECE_EMPTY;
            LowerCountOfLiftedMan(board, to, taken);
        }
        board.PutPiece(to, man);
    }
    BYTE attackers[kMaxAttackListEntries];
    const int n = board.ListWhiteAttackersMarkPinnedWithXRays(file, rank, attackers);
    const bool bRooksOnly = (board.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    int usable = 0;
    BYTE cheapest = NO_SQUARE;
    for (int i = 0; i < n; ++i) {
        const BYTE square = attackers[i];
        if (bRooksOnly && board.m_aBoard[square & 63] != WHITE_ROOK)
            continue;
        // Marked entries, 64 and above, count as usable but cannot be the cheapest attacker. The
        // low six bits give their square: 76 & 63 is 12.
        ++usable;
        if (square >= 64)
            continue;
        if (cheapest == NO_SQUARE || PieceValue(board.m_aBoard[square]) < PieceValue(board.m_aBoard[cheapest]))
            cheapest = square;
    }
    if (cheapest == NO_SQUARE)
        return 0;
    const int target = MakeSquare(file, rank);
    // A cheaper attacker wins material even against a defended man, as when a pawn takes a rook.
    if (PieceValue(board.m_aBoard[cheapest]) < PieceValue(board.m_aBoard[target]))
        return 1;
    BYTE defender = 0;
    // The king defends only against a lone attacker; with a second one behind the capture it could
    // not retake. An attacker of equal or higher value therefore needs an undefended target.
    const bool bDefended = board.FindUnpinnedBlackAttackerExceptKing(file, rank, &defender) ||
                           (usable == 1 && board.BlackKingSquare() >= 0 && KingDistance(board.BlackKingSquare(), target) <= 1);
    return bDefended ? 0 : 1;
}

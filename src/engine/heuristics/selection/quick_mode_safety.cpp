// The quick mode skips the closing pass without heuristics. These checks
// find the positions where that is unsafe: tempo struggles (few white waiting
// moves against few mobile black men), zugzwang shapes (a triangle square for
// the white king, locked black figures), and a few material patterns. Forcing
// the closing pass sets the problem's byte and answers 1. Every temporary
// change (the white king on a triangle square, the mask without the unblock
// list) is undone before an answer.
#include <algorithm>
#include <map>
#include <vector>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "board/capture_safety.h"
#include "board/piece_history.h"
#include "board/piece_mobility.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/mobility/man_mobility.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/sea_snake/black_figure_blockade.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/white_target_sets.h"
#include "engine/heuristics/selection/quick_mode_safety.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Notes the request on the problem and hands back 1, so a caller can return this call as its own
// answer. The byte stays set; CheckQuickModeAgainstZugzwang reads it first and answers 0 once the
// pass has been forced.
BYTE ForceClosingPass(TChessboard& p)
{
    // CheckQuickModeForLoneWhiteMan comes here without testing the problem, so a null one must be
    // allowed for. The answer is 1 even then.
    if (p.m_pProblem != nullptr)
        p.m_pProblem->Run().m_bPassWithoutHeuristics = 1;
    return 1;
}

// Black to move, the position itself or a White pass on a copy.
TChessboard* BlackToMove(TChessboard& p) { return p.IsWhiteToMove() ? MakeWhitePassOnChildCopy(p) : &p; }
// White to move, the position itself or, with Black to move and not in check, a Black pass on a copy.
TChessboard* WhiteToMove(TChessboard& p)
{
    if (p.IsWhiteToMove())
        return &p;
    // A side in check cannot pass, so Black in check on his own turn gives nullptr. The white
    // counters turn that into a count of 0.
    return p.m_chBlackKingChecker == NO_CHECKER ? MakeBlackPassOnChildCopy(p) : nullptr;
}

// The white man on the square gives the check Black has just passed in
// (either man of a double check does), so he may take the black king.
bool IsWhitePassChecker(const TChessboard& b, int square)
{
    // A null last move marks the pass. The check it ignored is recorded on the parent only, so
    // without a parent there is nothing to compare with.
    if (!b.m_LastMove.IsNull() || b.m_pParent == nullptr || !IsWhitePiece(b.m_aBoard[square]))
        return false;
    const int checker = b.m_pParent->m_chBlackKingChecker;
    if (checker == NO_CHECKER)
        return false;
    if (checker != DOUBLE_CHECK)
        return square == checker;
    // In a double check the parent's field holds the DOUBLE_CHECK mark instead of a square.
    // Whether this man is one of the two checkers must then be found by testing his attack on the
    // king.
    const int king = b.BlackKingSquare();
    return king >= 0 && DoesPieceAttackSquare(b, king, square);
}

// A pawn changes file only by capturing. The test therefore also catches en passant, where the
// target square is empty: e4 to d3 goes from file 4 to file 3.
bool IsPawnCapture(const TMove& m) { return SquareFile(m.from) != SquareFile(m.to); }

// The legal moves of the black man, a pawn's restricted to captures.
bool HasLegalMoveCapturesForPawns(const TChessboard& b, int square)
{
    TMove moves[kMaxMovesPerMan];
    const BYTE n = blacktrials::LegalMovesOfMan(b, square, moves);
    if (PieceType(b.m_aBoard[square]) != TYPE_PAWN)
        return n != 0;
    for (BYTE i = 0; i < n; ++i)
        if (IsPawnCapture(moves[i]) || b.m_aBoard[moves[i].to] != PIECE_EMPTY)
            return true;
    return false;
}

// The Black-to-move counters' frame: every black man in square order, the
// pass checker counting at once; qualifies(board, square) decides the others.
template <class Qualifies>
BYTE CountBlackMen(TChessboard& p, TSquareList24* list, Qualifies&& qualifies)
{
    // From here on the men are read from b, which may be a copy after a White pass. With no such
    // board the count is 0, the same answer as for no mobile man at all.
    TChessboard* b = BlackToMove(p);
    if (b == nullptr)
        return 0;
    const bool bPassInCheck = blacktrials::IsPassInCheck(*b);
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(b->m_aBoard[s]))
            continue;
        // If the pass left White's king in check, the caller's test is not asked: a man other than
        // the checker then counts by legal moves alone, and a pawn by captures alone.
        const bool bCounts = blacktrials::IsPassChecker(*b, s) ||
                             (bPassInCheck ? HasLegalMoveCapturesForPawns(*b, s) : qualifies(*b, s));
        if (!bCounts)
            continue;
        // The count does not depend on the list, which may be null. The list is added to and never
        // cleared, so count and list agree only when the caller passes an empty one.
        ++count;
        if (list != nullptr)
            list->AddUnique(static_cast<BYTE>(s));
    }
    return count;
}

// A board without a black king answers false, the same as a king with no move.
bool CanKingMove(TChessboard& b)
{
    const int k = b.BlackKingSquare();
    return k >= 0 && b.CanBlackKingMove(SquareFile(k), SquareRank(k)) != 0;
}

// The sign is tested before the cast, because -1 (no square) would otherwise become the byte 255.
bool IsInList(const TSquareList65& list, int square) { return square >= 0 && list.Contains(static_cast<BYTE>(square)); }

// Rebuilds the list without the square and keeps the order of the rest; an absent square changes
// nothing. A count held beside the list is not touched, so the caller has to lower it himself.
void RemoveFromList(TSquareList65& list, int square)
{
    TSquareList65 kept;
    for (const BYTE s : list)
        if (s != square)
            kept.AddUnique(s);
    list = kept;
}

// The list may come from a copy on which a side passed. A pass moves no man, so its squares can
// still be looked up on p.
bool ListHoldsWhitePawn(const TChessboard& p, const TSquareList65& list)
{
    for (const BYTE s : list)
        if (p.m_aBoard[s] == WHITE_PAWN)
            return true;
    return false;
}

bool ListHoldsWhiteType(const TChessboard& p, const TSquareList65& list, BYTE type)
{
    for (const BYTE s : list)
        if (IsWhitePiece(p.m_aBoard[s]) && PieceType(p.m_aBoard[s]) == type)
            return true;
    return false;
}

// A black pawn free to advance with two of its own behind it on the
// file (no white pawn between) makes a tempo reserve the Sea snake copes with.
bool HasBlackPawnTempoReserve(const TChessboard& p)
{
    // Starting at 8 keeps s - 8 on the board, and stopping before 56 leaves out the last rank.
    for (int s = 8; s < 56; ++s) {
        // Plain and marked pawns alike: the shape is one of black pawns on a file.
        if (!IsBlackPawnByte(p.m_aBoard[s]) || p.m_aBoard[s - 8] != PIECE_EMPTY)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // A white man diagonally in front could be captured, so this pawn's play is not just a
        // plain advance and the file is not counted from here.
        if ((f > 0 && IsWhitePiece(p.m_aBoard[MakeSquare(f - 1, r - 1)])) ||
            (f < 7 && IsWhitePiece(p.m_aBoard[MakeSquare(f + 1, r - 1)])))
            continue;
        int behind = 0;
        // Black pawns move down the board, so those behind stand on higher ranks. With black pawns
        // on e4, e6 and e7 and e3 empty, the walk from e4 meets e6 and e7 and answers true; a
        // white pawn on e5 would end it first. Other men on the file are passed over.
        for (int above = r + 1; above <= 6; ++above) {
            const BYTE man = p.m_aBoard[MakeSquare(f, above)];
            if (man == WHITE_PAWN)
                break;
            if (IsBlackPawnByte(man) && ++behind >= 2)
                return true;
        }
    }
    return false;
}

// The white king and one black figure in a blockade; the analysis of
// the Sea snake tells whether White's men have targets to lose the tempo with.
bool IsBlockadeTempoStruggle(TChessboard& p)
{
    const DWORD mask = p.m_dwSpecialHeuristics;
    const DWORD params = p.m_dwHeurParams;
    // The parameters are computed from the position with the reduced mask, so the mask must change
    // first. Both old values are saved above and put back together below, with no return in
    // between.
    p.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETFIGUREUNBLOCK);
    p.m_dwHeurParams = ComputeHeurParams(p);
    TSeaSnakeLists lists;
    TSeaSnakeDescriptor record = AnalyseWithTriangleShift(p, lists, true);
    // The numbering is crossed: first is read from square 2 and second from square 1.
    const BYTE first = record.m_ucPendulumSquare2, second = record.m_ucPendulumSquare1;
    if (first < 64)
        record.m_ucPendulumPiece = p.m_aBoard[first];
    // The pendulum is dropped as a whole, both squares at once, when a white man stands on the
    // second square or when Black would be stalemated without the piece on the first.
    if ((second < 64 && IsWhitePiece(p.m_aBoard[second])) || (first < 64 && IsBlackStalematedWithoutPiece(p, first))) {
        record.m_ucPendulumSquare2 = NO_SQUARE;
        record.m_ucPendulumSquare1 = NO_SQUARE;
    }
    TSquareList24 pawns;
    TSeaSnakeTargetSets targets;
    TSeaSnakeRoute route;
    // The answer is kept in a local because mask and parameters must be restored before returning.
    const bool bTargets = CollectWhitePieceTargetSets(p, record, lists, pawns, targets, route);
    p.m_dwSpecialHeuristics = mask;
    p.m_dwHeurParams = params;
    return bTargets;
}

// Black's only mobile man joins the unblock list; when the list
// keeps him, the king is held by the strict edge instead of ring or extended edge.
void AddOnlyMobileManToUnblockList(TChessboard& p, int b, TTrialSearchCache* cache)
{
    // The new man is written at index n, so the list must have room. The caller ensures this by
    // calling only with fewer than 8 listed figures, which makes 7 the highest index.
    TSearchContext& X = *p.m_pSearchContext;
    const int n = X.m_unblockState.BlockingFigureCount();
    for (int i = 0; i < n && i < 8; ++i)
        if (p.m_aBlockingFigureSquares[i] == b)
            return;
    const bool bPawn = PieceType(p.m_aBoard[b]) == TYPE_PAWN;
    // Where unblocking pawns are not allowed yet, a pawn may join only at the root, that is, while
    // the plies left still equal the plies at the start.
    if (bPawn && X.m_unblockState.UnblockPawnsAllowed() == 0 && p.m_shPliesLeft != p.m_shPliesAtStart)
        return;
    // The position's square, the context's root square and the count describe one entry and must
    // change together. Unlike the mask in IsBlockadeTempoStruggle, they are not put back
    // afterwards.
    p.m_aBlockingFigureSquares[n] = static_cast<BYTE>(b);
    X.m_unblockState.ListBlockingFigureAtRootSquare(n, static_cast<BYTE>(b));
    X.m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(n + 1));
    if (bPawn)
        X.m_unblockState.SetUnblockPawnsAllowed(1);
    // Without a cache the list cannot be pruned: the new man stays listed and the king heuristics
    // remain as they were.
    if (cache == nullptr)
        return;
    if (PruneBlockingFigureList(p, static_cast<BYTE>(n), cache) == 0) {
        p.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE);
        p.m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
        X.m_heuristicParams.SetEdgeStrict(1);
        X.m_heuristicParams.SetEdgeAlmostStrict(1);
    }
}

// What one call of CheckQuickModeAgainstZugzwang has counted, handed on to the pattern tests. m1
// belongs to the black list and w to the white one; when a man is taken off a list, its number has
// to fall with it. b stays -1 unless exactly one black man is listed.
struct TTempoCounts {
    TSquareList24 black; // L1
    TSquareList65 white; // L2
    int m1 = 0, w = 0;
    int b = -1; // the single black man of L1
};

// Both sides almost out of moves.
bool IsLowMobilityUnsafe(TChessboard& p, const TTempoCounts& t)
{
    // The gate for everything below: one mobile black man at most and two white ones at most. For
    // instance, m1 = 1 with w = 2 goes on, while m1 = 2 ends here.
    if (!(t.m1 <= 1 && t.w <= 2))
        return false;
    // Black's one mobile man is a listed blocking figure under the heuristic that holds such
    // figures. White is then short of tempo with a single mobile man, or with two when one of them
    // is a slider pinning a black man.
    if (t.black.Count() == 1 && HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) && IsListedBlockingFigureSquare(p, t.black[0])) {
        if (t.white.Count() <= 1)
            return true;
        if (t.white.Count() == 2)
            for (const BYTE s : t.white)
                if (IsWhitePiece(p.m_aBoard[s]) && (PieceType(p.m_aBoard[s]) & (TYPE_BISHOP | TYPE_ROOK)) != 0 &&
                    p.FindBlackPiecePinnedBySlider(s) != NO_SQUARE)
                    return true;
    }
    const int wk = p.WhiteKingSquare();
    if (!ListHoldsWhiteType(p, t.white, TYPE_QUEEN) && !ListHoldsWhiteType(p, t.white, TYPE_ROOK)) {
        // With no queen or rook among White's mobile men, the position already counts as unsafe if
        // none can move or if the king is not one of them. The tests that follow can therefore
        // rely on a mobile white king.
        if (t.white.Count() == 0 || !IsInList(t.white, wk))
            return true;
        if (t.white.Count() >= 2 && KingsDistance(p) == 2 && !CanKingMove(p))
            return true;
        // Counts the men crowded around the black king, white ones in the 3 by 3 block plus black
        // ones beside him. Four white and two black make 6, which passes the limit of 5; it
        // matters only when Black's sole officer is a bishop and White's a knight.
        const int k = p.BlackKingSquare();
        int around = 0;
        for (int f = SquareFile(k) - 1; f <= SquareFile(k) + 1; ++f)
            for (int r = SquareRank(k) - 1; r <= SquareRank(k) + 1; ++r)
                if (OnBoard(f, r) && IsWhitePiece(p.m_aBoard[MakeSquare(f, r)]))
                    ++around;
        around += CountBlackPiecesAdjacentToBlackKing(p);
        if (around > 5 && p.m_nBlackBishops == 1 && p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackKnights == 0 &&
            p.m_nWhiteKnights == 1 && p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops == 0)
            return true;
    }
    // Only the two kings are mobile, the black one with a single flight square, while both sides
    // have more than two officers.
    if (t.white.Count() == 1 && t.white[0] == wk && t.black.Count() == 1 && t.black[0] == p.BlackKingSquare() &&
        CountBlackKingFlightSquaresLifted(p) == 1 && WhiteOfficers(p) > 2 && BlackOfficers(p) > 2)
        return true;
    return false;
}

// Closing patterns, White not in check.
bool IsClosingPatternUnsafe(TChessboard& p, const TTempoCounts& t)
{
    const TSearchContext& X = *p.m_pSearchContext;
    const bool bKingMoves = CanKingMove(p);
    // An immobile black king on the edge faces at most two minor pieces and no queen or rook, with
    // White behind in material at the root and at least one attacker near the king.
    if (BlackKingEdgeDistance(p) == 0 && p.m_nWhiteKnights + p.m_nWhiteBishops <= 2 &&
        p.m_nWhiteQueens + p.m_nWhiteRooks == 0 && X.m_choiceState.RootWhiteMaterial() < X.m_choiceState.RootBlackMaterial() && !bKingMoves &&
        CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(p) != 0)
        return true;
    // The king is Black's only man with a safe move, although at least two men have legal ones.
    // TrySetSingleQueenMateHeuristic stands last, so it runs only when all the other conditions
    // hold.
    if (t.m1 == 1 && t.b == p.BlackKingSquare() && CountBlackMenWithSafeMoveNoMateInOne(p, nullptr) == 1 &&
        CountBlackMenWithLegalMove(p, nullptr) >= 2 && CountBlackKingFlightSquaresLifted(p) == 1 &&
        WhiteOfficers(p) < 3 && !TrySetSingleQueenMateHeuristic(p))
        return true;
    if (X.m_unblockState.BlockingFigureCount() >= 7 && X.m_immobilityState.ImmobileFigureCount() >= 7 && p.m_nWhiteQueens + p.m_nWhiteRooks >= 2)
        return true;
    // The remaining pattern plays White's moves out, so it needs a child slot, and it is tried
    // only when the black king can move.
    if (!bKingMoves || !HasChildSlot(p))
        return false;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = p.GenerateWhitePieceMoves(s, moves);
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* child = PrepareChildSlot(p);
            TMove move = moves[i];
            // One white move after which Black has no quiet way out of a mate in one is enough.
            // Moves that MakeWhiteMove turns down are skipped.
            if (MakeWhiteMove(*child, move) && !HasBlackQuietEscapeFromMateInOne(*child))
                return true;
        }
    }
    return false;
}

// The key figure's side of the tempo struggle.
bool IsKeyFigureTempoUnsafe(TChessboard& p, bool bWhiteInCheck)
{
    const TSearchContext& X = *p.m_pSearchContext;
    // With White in check, the checking man counts at once after White's pass. Two men then mean
    // the checker and one other, matching the single man expected otherwise.
    if (!HasHeuristic(p, SH_KEYWHITEFIGURE) || CountBlackMenWithLegalMoveNoList(p) != (bWhiteInCheck ? 2 : 1))
        return false;
    TSquareList65 officers;
    int n = CountWhiteOfficersWithSafeMove(p, &officers);
    const int key = X.m_heuristicParams.KeyFigureSquare(), pinned = X.m_heuristicParams.KeyFigurePinnedSquare();
    // The key figure is bound to its task and gives no tempo, so it leaves both list and count.
    // With the key figure and one other officer mobile, n falls from 2 to 1 and the answer is
    // unsafe.
    if (IsInList(officers, key)) {
        RemoveFromList(officers, key);
        --n;
    }
    if (n < 2)
        return true;
    const int k = p.BlackKingSquare();
    // What follows concerns one shape only: the king held on the edge by a white rook as key
    // figure, with king, rook and pinned square all on edge squares.
    if (!HasHeuristic(p, SH_KEEPKINGONTHEEDGE) || !IsEdgeSquare(k) || key >= 64 || pinned >= 64 || !IsEdgeSquare(key) ||
        !IsEdgeSquare(pinned) || p.m_aBoard[key] != WHITE_ROOK)
        return false;
    // The common line is the file if rook and pinned square share it, otherwise the rank.
    const bool bOnLine = SquareFile(key) == SquareFile(pinned) ? SquareFile(k) == SquareFile(key) : SquareRank(k) == SquareRank(key);
    if (!bOnLine)
        return false;
    const int kf = SquareFile(k), kr = SquareRank(k);
    const bool bByFile = kf == 0 || kf == 7;
    // Finds the line next to the king's edge. A king on a5 gives file 1, so b4, b5 and b6 are
    // collected; one on e8 gives rank 6, so d7, e7 and f7. A corner king is treated as standing on
    // the file edge.
    const int line = bByFile ? (kf == 0 ? 1 : 6) : (kr == 0 ? 1 : 6);
    TSquareList24 squares;
    AnyNeighbour(kf, kr, [&](int f, int r) {
        if ((bByFile ? f : r) == line)
            squares.AddUnique(static_cast<BYTE>(MakeSquare(f, r)));
        return false;
    });
    if (officers.Count() == 0)
        return true;
    // An officer is idle when he attacks none of the collected squares, his own not counted. White
    // needs two idle officers to have moves to spare: with three officers, two of them guarding,
    // idle is 1 and the position is unsafe.
    int idle = 0;
    for (const BYTE m : officers) {
        bool bAttacks = false;
        for (const BYTE s : squares)
            if (s != m && DoesPieceAttackSquare(p, s, m))
                bAttacks = true;
        if (!bAttacks || squares.Count() == 0)
            ++idle;
    }
    return idle < 2;
}

} // namespace

// Tells whether a black bishop protects the square from one step away. Neighbours off the board
// are skipped. The ram rule in CountWhiteMenWithSafeTempoMove asks this for the blocked black
// pawn.
bool IsBlackBishopDiagonallyAdjacent(const TChessboard& board, int file, int rank)
{
    for (const auto& d : kDiagonalNeighbourSteps)
        if (OnBoard(file + d[0], rank + d[1]) && board.m_aBoard[MakeSquare(file + d[0], rank + d[1])] == BLACK_BISHOP)
            return true;
    return false;
}

bool HasBlackQuietEscapeFromMateInOne(TChessboard& board)
{
    // Without a slot no reply can be tried and the answer is false, which IsClosingPatternUnsafe
    // reads as no escape. A caller should therefore have plies in hand.
    if (!HasChildSlot(board))
        return false;
    // Black's replies with the pass of one-colour play; the pass needs no legality test.
    TMove replies[kMaxMoves + 1];
    const int generated = GenerateBlackReplies(board, replies);
    TMove moves[kMaxMoves + 1];
    int count = 0;
    // The pass is kept away from the legality filter and appended again behind the moves that
    // survive it.
    for (int i = 0; i < generated; ++i)
        if (!replies[i].IsNull())
            moves[count++] = replies[i];
    // The filter takes the count as a BYTE. The cap at 255 stops a count of 256 from wrapping to
    // 0.
    count = board.FilterLegalBlackMoves(moves, static_cast<BYTE>(std::min(count, 255)));
    for (int i = 0; i < generated; ++i)
        if (replies[i].IsNull())
            moves[count++] = replies[i];
    // With no reply left, Black is stalemated or mated. Stalemate counts as an escape from the
    // mate, checkmate does not.
    if (count == 0)
        return board.m_chBlackKingChecker == NO_CHECKER;
    // A move that is cut off, or that gives no check and escapes the mate in one.
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, moves, count, [](TChessboard& child) {
        // A reply that checks White is treated as answered, so it never serves as the quiet
        // escape.
        return child.m_chWhiteKingChecker != NO_CHECKER || IsMateInOne(child);
    }, TCutOffMoves::Stop, true);
    return !IsUnrefuted(outcome);
}

// The pass, the checker and the in-check case are left to CountBlackMen; the test given here
// decides only when the pass left no check.
BYTE CountBlackMenWithSafeMoveNotEnPrise(TChessboard& board, TSquareList24* list)
{
    return CountBlackMen(board, list, [](TChessboard& b, int s) {
        return HasUsefulBlackMoveFromSquare(b, s, PieceType(b.m_aBoard[s]) == TYPE_PAWN);
    });
}

// Has a loop of its own because it differs from CountBlackMen while White is in check: any legal
// move counts there, a pawn's plain advance included.
BYTE CountBlackMenWithSafeMoveNoMateInOne(TChessboard& board, TSquareList24* list)
{
    TChessboard* b = BlackToMove(board);
    if (b == nullptr)
        return 0;
    const bool bPassInCheck = blacktrials::IsPassInCheck(*b);
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(b->m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        const bool bCounts = blacktrials::IsPassChecker(*b, s) ||
                             (bPassInCheck ? blacktrials::LegalMovesOfMan(*b, s, moves) != 0
                                           : HasUsefulBlackMoveFromSquareNoEnPriseTest(*b, s, false));
        if (bCounts) {
            ++count;
            if (list != nullptr)
                list->AddUnique(static_cast<BYTE>(s));
        }
    }
    return count;
}

// The same test serves with and without check, so a pawn that can only advance is not counted
// unless he is the pass checker.
BYTE CountBlackMenWithLegalMove(TChessboard& board, TSquareList24* list)
{
    return CountBlackMen(board, list, [](TChessboard& b, int s) { return HasLegalMoveCapturesForPawns(b, s); });
}

BYTE CountBlackMenWithLegalMoveNoList(TChessboard& board) { return CountBlackMenWithLegalMove(board, nullptr); }

// Counts the white men that can move without spoiling anything. Each man's moves are played on a
// child until one passes every test: it must not free an immobile black king, must not lose the
// man, and for a pawn must satisfy the ram rule. Black in check on his own turn gives 0.
BYTE CountWhiteMenWithSafeTempoMove(TChessboard& board, TSquareList65& list)
{
    TChessboard* w = WhiteToMove(board);
    if (w == nullptr || !HasChildSlot(*w))
        return 0;
    TChessboard& p = *w;
    const int bk = p.BlackKingSquare();
    // Taken before any move is tried. If the black king can already move, a white move cannot be
    // blamed for freeing him and that test is off.
    const bool k0 = bk >= 0 && p.CanBlackKingMove(SquareFile(bk), SquareRank(bk)) != 0;
    const TSearchContext& X = *p.m_pSearchContext;
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_aBoard[s]))
            continue;
        // A man below the seventh rank that a black pawn stands on (its start
        // square included), beside a listed blocking figure, is no tempo.
        // Marked or not, the pawn above stands in the man's way.
        if (SquareRank(s) < 6 && IsBlackPawnByte(p.m_aBoard[s + 8]) && X.m_unblockState.BlockingFigureCount() != 0 && IsSquareNearListedPiece(p, s + 8))
            continue;
        // This applies only when the given board itself follows a Black pass out of check, since
        // WhiteToMove plays no such pass.
        if (IsWhitePassChecker(p, s)) {
            ++count;
            list.AddUnique(static_cast<BYTE>(s));
            continue;
        }
        TMove moves[kMaxMovesPerMan];
        const BYTE n = p.GenerateWhitePieceMoves(s, moves);
        // A man whose single move lands on a listed blocking figure that cannot move, on a square
        // Black guards with more than his king, would have to break the blockade and be retaken.
        // That is no waiting move.
        if (n == 1 && HasHeuristic(p, SH_DONTLETFIGUREUNBLOCK) && IsListedBlockingFigureSquare(p, moves[0].to) &&
            !CanBlackPieceMoveLegally(p, SquareFile(moves[0].to), SquareRank(moves[0].to)) &&
            p.IsSquareAttackedByBlackExceptKing(SquareFile(moves[0].to), SquareRank(moves[0].to)))
            continue;
        bool bStays = false;
        for (BYTE i = 0; i < n && !bStays; ++i) {
            const TMove m = moves[i];
            TChessboard* child = PrepareChildSlot(p);
            // MakeWhiteMove works on a copy, so m keeps the generated squares for the tests
            // further down.
            TMove move = m;
            if (!MakeWhiteMove(*child, move))
                continue;
            const int k = child->BlackKingSquare();
            // The king could not move before but can now: this move gives Black the tempo, so the
            // next one is tried.
            if (!k0 && k >= 0 && child->CanBlackKingMove(SquareFile(k), SquareRank(k)) != 0)
                continue;
            if (IsLastMovedWhitePieceEnPrise(*child))
                continue;
            const bool bPawn = PieceType(p.m_aBoard[s]) == TYPE_PAWN;
            if (bPawn && IsLastMovedWhitePieceSafe(*child)) // true when Black can win the pawn
                continue;
            // The target square, from which the ram rule looks ahead. For a white pawn going to
            // e4, tr is 3: the blocking pawn is sought on e5, its protectors on d6 and f6, and
            // White's captures on d5 and f5.
            const int tf = SquareFile(m.to), tr = SquareRank(m.to);
            // A marked pawn in front blocks the white pawn's push all the same.
            if (bPawn && tr < 6 && IsBlackPawnByte(p.m_aBoard[MakeSquare(tf, tr + 1)])) {
                // The ram rule: a pawn blocked by a black pawn is a tempo only
                // when White can take that pawn or will have a capture.
                // The protecting pawn may stand on its start rank.
                bool bProtected = false;
                // A blocked pawn on the seventh rank (tr = 5) cannot have a pawn behind it, so
                // protectors are sought only for lower ones.
                if (tr + 1 < 6 && p.m_nBlackPawns > 0)
                    for (const int pf : {tf - 1, tf + 1}) {
                        // A marked pawn still captures: it protects the rammed pawn too.
                        if (!OnBoard(pf, tr + 2) || !IsBlackPawnByte(p.m_aBoard[MakeSquare(pf, tr + 2)]))
                            continue;
                        const int ps = MakeSquare(pf, tr + 2);
                        // A pawn pinned to the black king cannot recapture, so he does not count
                        // as a protector.
                        if (!(AreAligned(ps, bk) && p.IsPinnedToBlackKing(pf, tr + 2)))
                            bProtected = true;
                    }
                // White can take the blocking pawn if no free pawn or adjacent bishop protects it
                // and a white man attacks it. The attack is read on p, before the move.
                const bool bKeep = !bProtected && !IsBlackBishopDiagonallyAdjacent(p, tf, tr + 1) &&
                                   p.IsSquareAttackedByWhite(tf, tr + 1);
                const bool bCapture = (tf > 0 && IsBlackPiece(p.m_aBoard[MakeSquare(tf - 1, tr + 1)])) ||
                                      (tf < 7 && IsBlackPiece(p.m_aBoard[MakeSquare(tf + 1, tr + 1)]));
                if (!bKeep && !bCapture)
                    continue;
            }
            bStays = true;
        }
        if (bStays) {
            ++count;
            list.AddUnique(static_cast<BYTE>(s));
        }
    }
    return count;
}

// White in check cannot simply be counted: the first king move that can be made is played, and the
// officers are counted on the resulting child. If the king has no such move, the answer is 0,
// which IsKeyFigureTempoUnsafe takes as too few.
BYTE CountWhiteOfficersWithSafeMove(TChessboard& board, TSquareList65* list)
{
    TChessboard* w = WhiteToMove(board);
    if (w == nullptr || !HasChildSlot(*w))
        return 0;
    TChessboard& p = *w;
    if (p.m_chWhiteKingChecker == NO_CHECKER)
        return CountUsefullyMobileWhitePieces(p, list);
    const int wk = p.WhiteKingSquare();
    TMove moves[kMaxMovesPerMan];
    // The inner call fills the buffer before the filter runs, so the same array can serve as
    // source and result.
    const BYTE n = p.FilterLegalWhiteMoves(moves, p.GenerateWhitePieceMoves(wk, moves));
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        const BYTE count = CountUsefullyMobileWhitePieces(*child, list);
        // The king was counted on his new square. The list must fit the caller's board, so that
        // square is exchanged for the one he came from.
        if (list != nullptr && list->Contains(moves[i].to)) {
            RemoveFromList(*list, moves[i].to);
            list->AddUnique(static_cast<BYTE>(wk));
        }
        return count;
    }
    return 0;
}

BYTE MinMobileBlackMenAfterQuietWhiteMove(TChessboard& board)
{
    // Starts one above Black's number of officers. With three officers, 4 comes back when there is
    // no child slot or no white move qualifies.
    int answer = BlackOfficers(board) + 1;
    if (!HasChildSlot(board))
        return static_cast<BYTE>(answer);
    TMove moves[kMaxMoves + 1];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker != NO_CHECKER)
            continue;
        const int a = CountUsefullyMobileBlackMen(*child);
        TMove replies[kMaxMoves + 1];
        // No useful mobility and no legal reply either is stalemate, so that move must not bring
        // the minimum down to 0. A result of 0 thus means Black is nearly frozen but can still
        // move.
        if (a == 0 && GenerateLegalBlackReplies(*child, replies) == 0)
            continue;
        answer = std::min(answer, a);
    }
    return static_cast<BYTE>(answer);
}

// Runs the tests in a fixed order and stops at the first that decides. An answer of 0 means no
// danger found, too few plies, or a pass already forced. Even then the unblock list and the king
// heuristics may have been changed by AddOnlyMobileManToUnblockList.
BYTE CheckQuickModeAgainstZugzwang(TChessboard& board, BYTE flights, TTrialSearchCache* cache)
{
    if (board.m_pSearchContext == nullptr || board.m_pProblem == nullptr)
        return 0;
    TSearchContext& X = *board.m_pSearchContext;
    if (board.m_pProblem->Run().m_bPassWithoutHeuristics == 1 || board.m_shPliesLeft < 13)
        return 0;
    // With the Sea snake or flight squares the matter is settled here: the pass is forced unless
    // the state rules it out or Black has a tempo reserve. The counts below are not reached.
    if (HasHeuristic(board, SH_SEASNAKE) || flights != 0) {
        if (X.m_seaSnakeState.SeaSnakeNoClosingPass() || HasBlackPawnTempoReserve(board))
            return 0;
        return ForceClosingPass(board);
    }
    const int whiteOfficers = WhiteOfficers(board);
    if (board.m_nWhitePawns == 1 && whiteOfficers == 0)
        return 0;
    if (HasHeuristic(board, SH_SWEEPINGWHITEROOK) || (board.m_nBlackPawns == 0 && BlackOfficers(board) == 1))
        return ForceClosingPass(board);
    const bool bWhiteInCheck = board.m_chWhiteKingChecker != NO_CHECKER;
    // The counts and patterns in this block are for White out of check; in check only the key
    // figure test after it remains.
    if (!bWhiteInCheck) {
        TTempoCounts t;
        t.m1 = CountBlackMenWithSafeMoveNotEnPrise(board, &t.black);
        t.w = CountWhiteMenWithSafeTempoMove(board, t.white);
        if (t.black.Count() == 1)
            t.b = t.black[0];
        // The cheap conditions come first, because the blockade analysis at the end is a
        // computation of its own. It needs a mobile white king, no mobile white pawn, and a lone
        // black man who is neither king nor pawn.
        if (t.m1 == 1 && t.w != 0 && t.b >= 0 && IsInList(t.white, board.WhiteKingSquare()) && t.b != board.BlackKingSquare() &&
            // By type: a marked pawn is a black pawn as well.
            PieceType(board.m_aBoard[t.b]) != TYPE_PAWN && !ListHoldsWhitePawn(board, t.white) && IsBlockadeTempoStruggle(board))
            return ForceClosingPass(board);
        // Black's only mobile man is one the heuristic holds, and a white pawn can still make a
        // waiting move. This ends the check at once, ahead of all the later patterns.
        if (t.m1 == 1 && t.b >= 0 && HasHeuristic(board, SH_DONTLETFIGUREUNBLOCK) && IsListedBlockingFigureSquare(board, t.b) &&
            ListHoldsWhitePawn(board, t.white))
            return 0;
        // The key figure's moves are not spare ones. List and w go down together, since
        // IsLowMobilityUnsafe uses both.
        if (HasHeuristic(board, SH_KEYWHITEFIGURE) && IsInList(t.white, X.m_heuristicParams.KeyFigureSquare())) {
            RemoveFromList(t.white, X.m_heuristicParams.KeyFigureSquare());
            --t.w;
        }
        const int wm = WhiteMaterialScore(board), bm = BlackMaterialScore(board);
        bool bLowMobility = true;
        if (bm > wm) {
            // The limit of 8 leaves a free entry for the man to be added. He is added when some
            // quiet white move leaves Black no usefully mobile man.
            if (t.m1 == 1 && HasHeuristic(board, SH_DONTLETFIGUREUNBLOCK) && X.m_unblockState.BlockingFigureCount() < 8 &&
                MinMobileBlackMenAfterQuietWhiteMove(board) == 0 && t.b >= 0 && t.b != board.BlackKingSquare())
                AddOnlyMobileManToUnblockList(board, t.b, cache);
            // Holds when Black has at least four times White's material and six or more mobile
            // men, for example 20 against 5 with m1 = 6. A single white officer then forces the
            // pass; otherwise the low-mobility test, which needs m1 of at most 1, is passed over.
            if (!HasHeuristic(board, SH_DONTLETFIGUREUNBLOCK) && !(bm < 4 * wm || t.m1 < 6)) {
                if (whiteOfficers == 1)
                    return ForceClosingPass(board);
                bLowMobility = false;
            }
        }
        if (bLowMobility && IsLowMobilityUnsafe(board, t))
            return ForceClosingPass(board);
        if (IsClosingPatternUnsafe(board, t))
            return ForceClosingPass(board);
    }
    if (IsKeyFigureTempoUnsafe(board, bWhiteInCheck))
        return ForceClosingPass(board);
    return 0;
}

// Looks at neither the plies left nor the byte already set, so it answers 1 again for a pass that
// was forced before.
BYTE CheckQuickModeForLoneWhiteMan(TChessboard& board)
{
    if (HasHeuristic(board, SH_REDUCTIONTOGLOBREGPOS | SH_SINGLEQUEENMATE | SH_DONTLETFIGUREUNBLOCK))
        return 0;
    if (WhiteOfficers(board) + board.m_nWhitePawns == 1)
        return ForceClosingPass(board);
    return 0;
}

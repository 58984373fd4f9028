// The exchange on Black's only free piece near his king: White takes it with
// his only capturer, Black wins back the one loose white piece, and the
// heuristics are chosen for the position after that (members declared in
// board/chessboard.h).
#include "board/attack_lists.h"
#include "board/black_king_zone.h"
#include "board/material_counts.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/search/search_context.h"
#include "board/black_king_box.h"
#include "board/locked_positions.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/heuristics/predicates/free_piece_exchange.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "board/chessboard.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/white_piece_checks.h"

namespace {

// The exchange is judged without heuristics: the mask cleared and its
// parameters recomputed, both put back when the scope ends.
class TClearedHeuristics {
public:
    // The members are initialised in the order they are declared, so mask and parameters are saved
    // before the body changes them. The mask is zeroed before the parameters are recomputed, so
    // that a computation reading the mask finds it cleared.
    explicit TClearedHeuristics(TChessboard& b) : m_b(b), m_dwMask(b.m_dwSpecialHeuristics), m_dwParams(b.m_dwHeurParams)
    {
        b.m_dwSpecialHeuristics = 0;
        b.m_dwHeurParams = ComputeHeurParams(b);
    }
    ~TClearedHeuristics()
    {
        m_b.m_dwSpecialHeuristics = m_dwMask;
        m_b.m_dwHeurParams = m_dwParams;
    }
    TClearedHeuristics(const TClearedHeuristics&) = delete;
    TClearedHeuristics& operator=(const TClearedHeuristics&) = delete;
    // While the object lives the board's own mask reads 0, so a rule that depends on the original
    // bits has to ask here.
    DWORD SavedMask() const { return m_dwMask; }

private:
    TChessboard& m_b;
    DWORD m_dwMask;
    DWORD m_dwParams;
};

// White's men that may take on the square; the king only when White is in
// check by a man standing elsewhere.
int ListWhiteCapturers(const TChessboard& b, int square, BYTE* out)
{
    int n = 0;
    const signed char checker = b.m_chWhiteKingChecker;
    // With a checker elsewhere, a capture on this square by another man would leave the king in
    // check, so those men are listed only without a check or when the checker itself stands here.
    if (checker == NO_CHECKER || checker == square)
        n = b.ListUnpinnedWhiteAttackersExceptKing(SquareFile(square), SquareRank(square), out);
    // The king is tested in either case and goes in after the others, which is why the caller's
    // buffer has one entry more than kMaxAttackListEntries.
    if (predicatesteps::CanWhiteKingTakeSafely(b, square))
        out[n++] = static_cast<BYTE>(b.WhiteKingSquare());
    return n;
}

// The black men that win the white piece on the square: a pawn always, the
// king when White does not guard it, any other when no white man could retake.
int CountWinners(TChessboard& b, int square, BYTE& winner)
{
    // `winner` is written at each winner found and so names the last one; it identifies the man
    // only when the count is 1, and stays untouched at 0.
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = b.ListUnpinnedBlackAttackers(f, r, attackers);
    int winners = 0;
    for (BYTE i = 0; i < count; ++i) {
        const int a = attackers[i] & 63;
        const BYTE man = b.m_aBoard[a];
        bool bWins = PieceType(man) == TYPE_PAWN;
        // The king's own square is ignored, so that a white line running through him still counts
        // as guarding the square behind him.
        if (!bWins && man == BLACK_KING)
            bWins = !b.IsSquareAttackedByWhiteIgnoringSquare(f, r, a);
        if (!bWins) {
            // The capturer is lifted while retakers are sought, because a white line piece
            // standing behind him could retake once he has left his square.
            predicatesteps::TLiftedMan lifted(b, a);
            BYTE retaker[kMaxAttackListEntries];
            bWins = b.FindUnpinnedWhiteAttacker(f, r, retaker) == 0;
        }
        if (bWins) {
            ++winners;
            winner = static_cast<BYTE>(a);
        }
    }
    return winners;
}

// After White's capture, the one loose white piece and its one winner; false
// when there is none, or more than one such piece.
bool FindSingleTarget(TChessboard& b, BYTE& target, BYTE& winner)
{
    TSquareList65 loose;
    ListFreeWhitePiecesOfTopClass(b, loose);
    int targets = 0;
    for (const BYTE p : loose) {
        BYTE w = NO_SQUARE;
        // A piece with no winner, or with two or more, is passed over and does not count as a
        // target; it does not spoil the search for another one.
        if (CountWinners(b, p, w) != 1)
            continue;
        if (++targets > 1)
            return false;
        // Both outputs may be filled although the result is false, when a second target turns up
        // later; they are to be read only on true.
        target = p;
        winner = w;
    }
    return targets == 1;
}

// White's capture keeps his attack: the king stays as close, a man near the
// black king stays near.
bool KeepsTheAttack(const TChessboard& before, const TChessboard& after, int from, int to)
{
    // Only a king at distance exactly 2 is held to it: a capture leading from 2 to 3 fails, while
    // one that starts at 3 or more passes wherever it ends.
    if (before.m_aBoard[from] == WHITE_KING)
        return KingsDistance(before) != 2 || KingsDistance(after) <= 2;
    return !IsWhitePieceNearBlackKing(before, SquareFile(from), SquareRank(from)) ||
           IsWhitePieceNearBlackKing(after, SquareFile(to), SquareRank(to));
}

// Plays the two plies on child slots and gives up at the first condition that fails. The tests on
// the standing position come first, so no move is made unless they all hold. `b` must already have
// its mask cleared, with the original passed in `savedMask`.
TChessboard* PlayExchange(TChessboard& b, DWORD savedMask)
{
    TSquareList65 free;
    ListFreeBlackPiecesOfTopClass(b, free);
    if (free.Count() != 1 || !IsBlackPieceNearBlackKing(b, SquareFile(free[0]), SquareRank(free[0])))
        return nullptr;
    const int x = free[0];
    BYTE capturers[kMaxAttackListEntries + 1];
    if (ListWhiteCapturers(b, x, capturers) != 1)
        return nullptr;
    const int y = capturers[0] & 63;
    const int k = b.BlackKingSquare();
    if (KingDistance(k, x) == 1 && CountBlackKingFlightSquaresLiftedInPlace(b) == 0)
        return nullptr;
    const TSearchContext* ctx = b.m_pSearchContext;
    // The flag is tested before the context is dereferenced, so the context is needed only when
    // the flag was set.
    if ((savedMask & SH_KEYWHITEFIGURE) && ctx->m_heuristicParams.KeyFigureSquare() == y)
        return nullptr;
    // A pawn on rank index 6 would promote by taking, and the capture built below carries no
    // promotion piece.
    if (b.m_aBoard[y] == WHITE_PAWN && SquareRank(y) == 6)
        return nullptr;
    TSquareList65 whiteFree;
    ListFreeWhitePiecesOfTopClass(b, whiteFree);
    // The first entry stands for the whole list, and it must be worth strictly less than the man
    // taken: against a free black rook, a free white bishop lets the exchange go on, a free white
    // rook ends it.
    if (whiteFree.Count() == 0 || PieceValue(b.m_aBoard[whiteFree[0]]) >= PieceValue(b.m_aBoard[x]))
        return nullptr;
    TChessboard* taken = PrepareChildSlot(b);
    TMove capture;
    capture.from = static_cast<BYTE>(y);
    capture.to = static_cast<BYTE>(x);
    if (!MakeWhiteMove(*taken, capture))
        return nullptr;
    // Both later positions are measured against this one count. With 2 flights before, 3 after
    // either ply rejects the exchange, while 2 or fewer passes.
    const BYTE flightsBefore = CountBlackKingFlightSquaresLiftedInPlace(b);
    if (CountBlackKingFlightSquaresLiftedInPlace(*taken) > flightsBefore || !KeepsTheAttack(b, *taken, y, x))
        return nullptr;
    BYTE target = NO_SQUARE, winner = NO_SQUARE;
    // The entry test covered only the first child slot; the recapture needs another one below
    // `taken`.
    if (!predicatesteps::HasChildSlot(*taken) || !FindSingleTarget(*taken, target, winner))
        return nullptr;
    TChessboard* won = PrepareChildSlot(*taken);
    TMove recapture;
    recapture.from = winner;
    recapture.to = target;
    // Any black pawn, marked or not: a pawn taking onto the first rank promotes.
    if (PieceType(taken->m_aBoard[winner]) == TYPE_PAWN && SquareRank(target) == 0)
        recapture.flags = TYPE_QUEEN;
    // The move is made first, as the inner argument, and flights are counted only if it was not
    // refused.
    if (SettleOwedBlackMoveCuts(*won, MakeBlackMove(*won, recapture)) == BLACK_MOVE_REFUSED || CountBlackKingFlightSquaresLiftedInPlace(*won) > flightsBefore)
        return nullptr;
    return won;
}

} // namespace

// Judges the man standing on the given square by his kind; an empty square, a pawn, a king or a
// white man gives false.
bool IsBlackPieceNearBlackKing(const TChessboard& board, int file, int rank)
{
    const int k = board.BlackKingSquare();
    if (k < 0 || !OnBoard(file, rank))
        return false;
    const int kf = SquareFile(k), kr = SquareRank(k);
    const int adf = std::abs(file - kf), adr = std::abs(rank - kr);
    const auto bishopNear = [&] {
        // On the king's file or rank no diagonal leads towards him, so plain distance decides:
        // with the king on e8, a bishop on e6 is near and one on e5 is not.
        if (adf == 0 || adr == 0)
            return std::max(adf, adr) <= 2;
        return predicatesteps::DoesDiagonalWalkReachKing(board, file, rank, kf, kr);
    };
    switch (board.m_aBoard[MakeSquare(file, rank)]) {
    // One jump must be able to bring the knight next to the king. With the king on g8, a knight on
    // e5 (2 and 3 away) reaches f7; one on d5 (3 and 3 away) is still too far after any jump.
    case BLACK_KNIGHT: return std::max(adf, adr) <= 3 && (adf <= 2 || adr <= 2);
    case BLACK_ROOK: return predicatesteps::IsRookNear(board, file, rank, kf, kr);
    case BLACK_BISHOP: return bishopNear();
    case BLACK_QUEEN: return predicatesteps::IsRookNear(board, file, rank, kf, kr) || bishopNear();
    default: return false;
    }
}

// Classes are tried from the queen down, and the first with a free piece ends the search. A
// blocked queen does not count, so the rooks are tried next.
void ListFreeBlackPiecesOfTopClass(TChessboard& board, TSquareList65& list)
{
    list.Clear();
    TSquareList24 queens, work;
    BYTE flag = 0;
    const auto freeOf = [&](BYTE kind) {
        for (int s = 0; s < 64; ++s) {
            if (board.m_aBoard[s] != kind)
                continue;
            const int f = SquareFile(s), r = SquareRank(s);
            // The blocking tests take these by reference, so they are reset for each piece to keep
            // one piece's result out of the next.
            queens.Clear();
            work.Clear();
            flag = 0;
            bool bFree = false;
            switch (kind) {
            case BLACK_QUEEN: bFree = !IsBlackQueenStillBlocked(board, f, r, queens, work); break;
            case BLACK_ROOK: bFree = !IsBlackRookStillBlocked(board, f, r, flag, work); break;
            case BLACK_BISHOP: bFree = !IsBlackBishopStillBlocked(board, f, r, flag, work, 1); break;
            default: bFree = !AreAllKnightJumpsOnBlackPieces(board, f, r); break;
            }
            if (bFree)
                list.AddUnique(static_cast<BYTE>(s));
        }
    };
    freeOf(BLACK_QUEEN);
    if (list.Count() != 0)
        return;
    freeOf(BLACK_ROOK);
    if (list.Count() != 0)
        return;
    // Bishops and knights form one class, with no stop between them: a free bishop and a free
    // knight make two entries, and PlayExchange then refuses.
    freeOf(BLACK_BISHOP);
    freeOf(BLACK_KNIGHT);
}

void ListFreeWhitePiecesOfTopClass(TChessboard& board, TSquareList65& list)
{
    list.Clear();
    const auto freeOf = [&](BYTE kind) {
        for (int s = 0; s < 64; ++s) {
            if (board.m_aBoard[s] != kind)
                continue;
            bool bFree = false;
            switch (kind) {
            case WHITE_QUEEN: bFree = !IsSquareEnclosedForWhite(board, s); break;
            case WHITE_ROOK: bFree = !IsWhiteRookLockedIn(board, s); break;
            case WHITE_BISHOP: bFree = !IsWhiteBishopLockedIn(board, s); break;
            default: bFree = !IsWhiteKnightLockedIn(board, s); break;
            }
            if (bFree)
                list.AddUnique(static_cast<BYTE>(s));
        }
    };
    freeOf(WHITE_QUEEN);
    if (list.Count() != 0)
        return;
    freeOf(WHITE_ROOK);
    if (list.Count() != 0)
        return;
    // Bishops go in before knights, so the first entry, whose value PlayExchange compares, is a
    // bishop whenever one is free.
    freeOf(WHITE_BISHOP);
    freeOf(WHITE_KNIGHT);
}

TChessboard* FindExchangeOnFreeBlackPiece(TChessboard& board)
{
    // These gates run before the mask is cleared, so the search for a safe check still sees the
    // board's real heuristics.
    if (board.m_shPliesLeft <= 1 || !predicatesteps::HasChildSlot(board) || board.BlackKingSquare() < 0 || board.WhiteKingSquare() < 0 ||
        BlackOfficers(board) == 0 || WhiteOfficers(board) == 0 || HasNonRepeatingWhiteSafeCheck(board))
        return nullptr;
    // The destructor restores `board` on every way out of PlayExchange. It writes to `board`
    // alone, so the returned position stays as it was built under the cleared mask.
    TClearedHeuristics cleared(board);
    return PlayExchange(board, cleared.SavedMask());
}

BYTE CountBlackKingFlightsAfterExchange(TChessboard& board)
{
    TChessboard* after = FindExchangeOnFreeBlackPiece(board);
    // 255 cannot be mistaken for a count, since a king has at most 8 neighbouring squares; 0 means
    // the exchange works and leaves him no flight.
    return after == nullptr ? 255 : CountBlackKingFlightSquaresLiftedInPlace(*after);
}

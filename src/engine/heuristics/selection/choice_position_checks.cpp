// The questions about the start position that only the automatic choice asks:
// how many black men can still move without allowing a quick mate, which white
// men alone hold the black king's neighbourhood, whether a white rook or queen
// is close, whether White has a quiet mating threat, and plain counts around
// the kings. Moves are tried on copies in the search context's child slots;
// the position asked about is left as it was. Members declared in
// board/chessboard.h.
#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/check_info.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/heuristics/selection/choice_position_checks.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/heuristics/verdict/small_verdict_predicates.h"

namespace {

using namespace blacktrials;

// The black king's neighbours in the order the sole-guard search relies on (it
// stops at its first hit).
constexpr int kNeighbourOrder[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

// Visits the black king's neighbours on the board in the fixed order until the
// visitor answers true; returns whether it did.
template <class Visit>
bool AnyBlackKingNeighbour(const TChessboard& b, Visit&& visit)
{
    // A missing king gives false, which callers read as "nothing found". A visitor that answers
    // false throughout sees every neighbour on the board, so the collectors and counters below use
    // this as a plain loop, and only the sole-guard search stops early.
    const int king = b.BlackKingSquare();
    if (king < 0)
        return false;
    for (const auto& step : kNeighbourOrder) {
        const int f = SquareFile(king) + step[0], r = SquareRank(king) + step[1];
        if (OnBoard(f, r) && visit(f, r))
            return true;
    }
    return false;
}

// An attack entry holds the square in its low six bits, and any mark sits above them. The value 12
// is a plain entry for square 12. The value 76 is 64 + 12, so it is not plain, yet EntrySquare
// still gives 12.
bool IsPlainAttackEntry(BYTE entry) { return entry < 64; }
int EntrySquare(BYTE entry) { return entry & 63; }

BYTE CountPlainEntries(const BYTE* entries, BYTE count)
{
    return static_cast<BYTE>(std::count_if(entries, entries + count, IsPlainAttackEntry));
}

// The two-group rule: a man counts at his first good move; a man whose moves
// all lose (or whose move ends White's attempt at once) is forgiven the first
// time and counted every later time; a man without a legal move, or whose
// only fault is allowing what `skip` rejects, does not count.
template <class Filter, class Good, class Skip>
BYTE CountWithTwoGroups(const TChessboard& b, BYTE cap, Filter&& filter, Good&& good, Skip&& skip)
{
    return OnBlackToMove(b, [&](const TChessboard& p) -> BYTE {
        // Every trial move is made in a child slot, so without one nothing can be tested and the
        // answer is 0, the same as when no man qualifies.
        if (!HasChildSlot(p))
            return 0;
        const bool bPassInCheck = IsPassInCheck(p);
        // Only the sign of this is read later: -1 means the one pardon is still available. The
        // total is the good men plus the losing men less one, limited by the cap. Three losing
        // officers and no good one give 2 under a cap of 3 and 1 under a cap of 1, in whatever
        // order the scan meets them.
        int forgiven = -1;
        BYTE count = 0;
        for (int square = 0; square < 64 && count < cap; ++square) {
            if (!filter(p.m_aBoard[square]))
                continue;
            TMove moves[kMaxMovesPerMan];
            const BYTE legal = LegalMovesOfMan(p, square, moves);
            // These men count without any trial move. A man that passes IsPassChecker counts even
            // if it has no legal move, while under bPassInCheck a man needs at least one.
            if (IsPassChecker(p, square) || (bPassInCheck && legal != 0)) {
                ++count;
                continue;
            }
            bool bSecondGroup = false;
            bool bCounted = false;
            for (BYTE i = 0; i < legal && !bCounted; ++i) {
                TChessboard* child = nullptr;
                const BYTE made = TryBlackMove(p, moves[i], &child);
                if (made == BLACK_MOVE_REFUSED)
                    continue;
                // The break leaves the man's remaining moves untried, so a good move later in the
                // list no longer counts him. A good move earlier in the list has already ended the
                // loop, which makes the generation order matter here.
                if (made == BLACK_MOVE_MATE_IMPOSSIBLE) {
                    bSecondGroup = true;
                    break;
                }
                // The skip test must come before the good test. A move that both satisfies `good`
                // and is rejected by `skip` then adds nothing, neither a count nor a place in the
                // second group.
                if (skip(*child))
                    continue;
                if (good(*child))
                    bCounted = true;
                else
                    bSecondGroup = true;
            }
            if (bCounted) {
                ++count;
            } else if (bSecondGroup) {
                if (forgiven < 0)
                    forgiven = square;
                else
                    ++count;
            }
        }
        return count;
    });
}

// White's moves as the threat tests try them: every man's pseudo-legal moves,
// or the answers to a check.
template <class Visit>
bool AnyWhiteMovePlayed(const TChessboard& b, Visit&& visit)
{
    // With Black to move the answer is false rather than an answer for the position after a pass,
    // unlike the black counters in this module.
    if (!b.IsWhiteToMove() || !HasChildSlot(b))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(b, moves);
    for (BYTE i = 0; i < count; ++i) {
        // The slot is prepared again for each move, so nothing done by the previous move or its
        // visitor carries over. The visitor's child is therefore good only during the call. A move
        // that MakeWhiteMove turns down is passed over without reaching the visitor.
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move) && visit(*child))
            return true;
    }
    return false;
}

// After a white check, every legal black reply allows a mate in one.
bool IsCheckForcingMateInOne(TChessboard& afterCheck)
{
    // With no reply that can be played the loop finds no objection and the result is true, so a
    // check that already mates also passes. One reply that escapes the mate in one, or that rules
    // mate out altogether, is enough for false.
    TMove replies[kMaxMoves];
    const BYTE count = afterCheck.GenerateBlackMovesOutOfCheck(replies);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(afterCheck, replies[i], &child);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !IsMateInOne(*child))
            return false;
    }
    return true;
}

// The squares of White's rooks, then queens: the piece-square lists when
// valid, else a scan of the board.
int CollectWhiteRooksThenQueens(const TChessboard& b, int (&out)[20])
{
    int n = 0;
    // The lists supply at most two rooks and one queen, three squares in all. The limit of 20
    // matters only for the board scan, where it keeps the writes inside the array. Either way
    // rooks come before queens.
    if (b.m_bPieceSquaresValid) {
        for (int i = 0; i < std::min<int>(b.m_nWhiteRooks, 2); ++i)
            if (b.m_aWhiteRookSquares[i] < 64)
                out[n++] = b.m_aWhiteRookSquares[i];
        if (b.m_nWhiteQueens != 0 && b.m_byWhiteQueenSquare < 64)
            out[n++] = b.m_byWhiteQueenSquare;
        return n;
    }
    for (const BYTE man : {WHITE_ROOK, WHITE_QUEEN})
        for (int s = 0; s < 64 && n < 20; ++s)
            if (b.m_aBoard[s] == man)
                out[n++] = s;
    return n;
}

// From the piece on (f, r) towards the king's line along one axis: the walk
// starts two squares from the piece and stops one square short of the king's
// line; the stop square is reached when everything before it is empty.
bool ReachesKingLineFreely(const TChessboard& b, int f, int r, int df, int dr, int stopF, int stopR)
{
    // The loop ends only on meeting the stop square exactly, so the piece must be at least three
    // squares from the king along this axis. From rank 0 with the king on rank 5 it tests ranks 2
    // and 3 and stops at 4, leaving ranks 1 and 4 untested. At distance three, start and stop
    // coincide and nothing is tested. At distance two the start would already be past the stop.
    int ff = f + 2 * df, rr = r + 2 * dr;
    for (; ff != stopF || rr != stopR; ff += df, rr += dr)
        if (b.m_aBoard[MakeSquare(ff, rr)] != PIECE_EMPTY)
            return false;
    return true;
}

bool IsLinePieceCloseToKing(const TChessboard& b, int square, int kf, int kr)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int adf = std::abs(kf - f), adr = std::abs(kr - r);
    // The piece is on the king's file or the next one. Up to two ranks away counts at once,
    // whatever stands between. That early return also guarantees the distance of three or more
    // that ReachesKingLineFreely needs, and a step s that is not zero.
    if (adf <= 1) {
        if (adr <= 2)
            return true;
        const int s = Sign(kr - r);
        if (ReachesKingLineFreely(b, f, r, 0, s, f, kr - s))
            return true;
    }
    // The same test with files and ranks exchanged. Pieces within one square both ways have
    // already been accepted above.
    if (adr <= 1) {
        if (adf <= 2)
            return true;
        const int s = Sign(kf - f);
        if (ReachesKingLineFreely(b, f, r, s, 0, kf - s, r))
            return true;
    }
    return false;
}

bool IsQueenCloseToKing(const TChessboard& b, int square, int kf, int kr)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int adf = std::abs(kf - f), adr = std::abs(kr - r);
    if (std::max(adf, adr) < 3)
        return true;
    // A diagonal walk towards the king reaches a square next to him only if the two distances
    // differ by at most two. From offsets (5,3) it runs (4,2), (3,1), (2,0) and then (1,1) on the
    // far side, which is adjacent. From (4,1) it runs (3,0), (2,1), (1,2) and misses. Passing this
    // test with a distance of at least three also means neither offset is zero, so the step really
    // is diagonal. Straight lines belong to IsLinePieceCloseToKing.
    if (std::abs(adf - adr) >= 3)
        return false;
    const int df = Sign(kf - f), dr = Sign(kr - r);
    for (int ff = f + df, rr = r + dr; OnBoard(ff, rr); ff += df, rr += dr) {
        // Adjacency is tested before emptiness, so the square beside the king counts even when a
        // man stands on it, while any man met earlier blocks the walk.
        if (std::max(std::abs(ff - kf), std::abs(rr - kr)) == 1)
            return true;
        if (b.m_aBoard[MakeSquare(ff, rr)] != PIECE_EMPTY)
            return false;
    }
    // Reached when the walk leaves the board first, as with a king on the edge whose only adjacent
    // square on this diagonal would lie beyond it.
    return false;
}

} // namespace

// ---- Black-to-move counters ----

BYTE CountBlackMenAvoidingMateInOne(TChessboard& board, TSquareList24* list)
{
    return CountMenUnlessPassInCheck(
        board, 64, IsBlackPiece,
        [](const TChessboard& p, int square) { return CanBlackPieceAvoidMateInOne(p, square, false); },
        [&](int square) {
            // The list is filled but not cleared here, so the caller must hand over an empty one
            // if it wants just these men. A null list asks for the count alone.
            if (list != nullptr)
                list->AddUnique(static_cast<BYTE>(square));
        });
}

BYTE HasBlackOfficerMoveAvoidingMateInFour(TChessboard& board)
{
    return CountMenUnlessPassInCheck(board, 1, IsBlackOfficer, [](const TChessboard& p, int square) {
        return HasMoveKeepingBlackGoing(p, square, true, [](TChessboard& child) { return !IsMateInFour(child); });
    });
}

BYTE CountBlackNonPawnsAvoidingMateInOne(TChessboard& board)
{
    return CountMenUnlessPassInCheck(board, 127, IsBlackKingOrOfficer, [](const TChessboard& p, int square) {
        return HasMoveKeepingBlackGoing(p, square, true, [](TChessboard& child) { return !IsMateInOne(child); });
    });
}

BYTE CountBlackOfficersWithSafeMove(TChessboard& board)
{
    // With a cap of 1 the result is 0 or 1. One officer with a safe move gives 1, a single officer
    // whose moves all leave him capturable gives 0, and a second such officer gives 1 under the
    // two-group rule.
    return CountWithTwoGroups(
        board, 1, IsBlackOfficer, [](TChessboard& child) { return !IsLastMovedPieceCapturable(child); },
        [](TChessboard&) { return false; });
}

BYTE CountBlackNonPawnsAvoidingMateInOneCapped(TChessboard& board)
{
    // Unlike the uncapped count, avoiding the mate in one is only the entry condition here: moves
    // that allow it are skipped. Among the others the moved man must not be capturable, or he
    // falls into the second group. The result lies between 0 and 3.
    return CountWithTwoGroups(
        board, 3, IsBlackKingOrOfficer, [](TChessboard& child) { return !IsLastMovedPieceCapturable(child); },
        [](TChessboard& child) { return IsMateInOne(child); });
}

// ---- White-to-move tests ----

bool HasQuietWhiteMoveThreateningMateInOne(TChessboard& board)
{
    return AnyWhiteMovePlayed(board, [](TChessboard& child) {
        const int to = child.m_LastMove.to;
        // All four conditions must hold for the same move: no check, a black king without a move,
        // a destination that Black does not attack, and a mate in one if Black could pass. The
        // mate search stands last, so it runs only for moves that meet the other three.
        return !IsBlackInCheck(child) && !child.CanBlackKingMove(child.m_byBlackKingFile, child.m_byBlackKingRank) &&
               !child.IsSquareAttackedByBlack(SquareFile(to), SquareRank(to)) && IsMateInOneAfterBlackPass(child);
    });
}

bool HasWhiteMateInTwoByCheckOrThreat(TChessboard& board)
{
    if (board.m_shPliesLeft <= 1)
        return false;
    return AnyWhiteMovePlayed(board, [](TChessboard& child) {
        // A checking move is judged by its replies alone and does not fall through to the threat
        // test. The check branch goes through every black reply, whereas the threat branch only
        // lets Black pass, so a true answer from there shows a threat and does not prove a forced
        // mate.
        if (IsBlackInCheck(child))
            return IsCheckForcingMateInOne(child);
        // The threat must not hang the man that makes it.
        return IsMateInOneAfterBlackPass(child) && !CanBlackCaptureLastMovedWhitePiece(child);
    });
}

BYTE HasFreeWhiteOfficerMove(TChessboard& board)
{
    if (!board.IsWhiteToMove() || !HasChildSlot(board))
        return 0;
    // The value -1 matches no square, so without a key figure every white officer is tried. The
    // pin array starts as NO_SQUARE to make an unfilled answer recognisable.
    int keyFigure = -1;
    if (board.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) {
        BYTE pin[2] = {NO_SQUARE, NO_SQUARE};
        FindKeyFigurePinOnBlackKing(board, pin);
        keyFigure = pin[0] < 64 ? pin[0] : -1;
    }
    for (int square = 0; square < 64; ++square) {
        const BYTE man = board.m_aBoard[square];
        if (!IsWhitePiece(man) || PieceType(man) <= TYPE_PAWN || PieceType(man) == TYPE_KING || square == keyFigure)
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE count = board.GenerateWhitePieceMoves(square, moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* child = PrepareChildSlot(board);
            TMove move = moves[i];
            // One legal move after which no black reply spoils the mate settles the question.
            // BlockAllForImmobileKeyFigure acts on the opposite answer, 0, which also comes back
            // when Black is to move or no child slot exists.
            if (MakeWhiteMove(*child, move) && HasBlackReplySpoilingMate(*child) == 0)
                return 1;
        }
    }
    return 0;
}

// ---- The black king's neighbourhood ----

BYTE CollectSoleGuardsOfBlackKingZone(TChessboard& board, TSquareList24& out)
{
    out.Clear();
    const int king = board.BlackKingSquare();
    AnyBlackKingNeighbour(board, [&](int f, int r) {
        BYTE white[kMaxMarkedAttackEntries];
        // The length of the whole list is compared, marked entries included, so a neighbour with
        // one plain and one marked attacker has no sole guard. A single marked attacker does
        // qualify, which is why its square is read through EntrySquare.
        if (board.ListWhiteAttackersMarkPinnedWithXRays(f, r, white) != 1)
            return false;
        const int guard = EntrySquare(white[0]);
        const int gf = SquareFile(guard), gr = SquareRank(guard);
        BYTE black[kMaxMarkedAttackEntries];
        const BYTE plainBlack = CountPlainEntries(black, board.ListBlackAttackersMarkPinnedWithXRays(gf, gr, black));
        bool bCandidate = false;
        // A guard beside the king qualifies if White does not cover its square, or if at least two
        // plain black entries bear on it. Farther away one plain entry is enough. So a covered
        // guard with one black attacker qualifies at distance two but not at distance one.
        if (KingDistance(guard, king) == 1)
            bCandidate = !board.IsSquareAttackedByWhite(gf, gr) || plainBlack >= 2;
        else
            bCandidate = plainBlack >= 1;
        // A queen that can step aside safely is no sole guard worth the name.
        if (!bCandidate || (board.m_aBoard[guard] == WHITE_QUEEN && HasWhitePieceSafeMoveForDefenceSearch(board, guard)))
            return false;
        out.AddUnique(static_cast<BYTE>(guard));
        // Answering true ends the walk at the first guard found, so the list holds at most one man
        // and the function returns 0 or 1. The order of kNeighbourOrder decides which guard that
        // is.
        return true;
    });
    return static_cast<BYTE>(out.Count());
}

namespace {

template <class Admit>
BYTE CollectWhiteGuards(const TChessboard& b, TSquareList24& out, Admit&& admit)
{
    out.Clear();
    AnyBlackKingNeighbour(b, [&](int f, int r) {
        BYTE white[kMaxMarkedAttackEntries];
        const BYTE count = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, white);
        // The plain test has to come first: it proves the entry is below 64 and so usable as a
        // board index. A man guarding several neighbours is entered once, because AddUnique drops
        // repeats.
        for (BYTE i = 0; i < count; ++i)
            if (IsPlainAttackEntry(white[i]) && admit(b.m_aBoard[white[i]]))
                out.AddUnique(white[i]);
        return false;
    });
    return static_cast<BYTE>(out.Count());
}

} // namespace

BYTE CollectWhiteNonPawnGuardsOfBlackKingZone(const TChessboard& board, TSquareList24& out)
{
    return CollectWhiteGuards(board, out, [](BYTE man) { return man != WHITE_PAWN; });
}

BYTE CollectWhiteSliderGuardsOfBlackKingZone(const TChessboard& board, TSquareList24& out)
{
    return CollectWhiteGuards(board, out, [](BYTE man) { return man >= 0x43 && man <= 0x4F; });
}

bool CanBlackTakeListedWhiteMan(const TChessboard& board, const TSquareList24& list)
{
    const int king = board.BlackKingSquare();
    for (const BYTE s : list) {
        if (s >= 64)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        BYTE attacker = NO_SQUARE;
        if (board.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker))
            return true;
        // The finder above leaves out the king, so his capture is tested separately: he must stand
        // next to the man, and White must not cover the square. Without a black king on the board
        // only the other attackers are considered.
        if (king >= 0 && KingDistance(s, king) == 1 && !board.IsSquareAttackedByWhite(f, r))
            return true;
    }
    return false;
}

// ---- Counts and geometry ----

BYTE CountWhitePawnsOnSeventhRank(const TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return 0;
    return static_cast<BYTE>(std::count(board.m_aBoard + 48, board.m_aBoard + 56, WHITE_PAWN));
}

BYTE CountPromotablePawnsOnSeventhRank(const TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return 0;
    BYTE count = 0;
    for (int s = 48; s < 56; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN)
            continue;
        // Squares 48 to 55 are the seventh rank, and adding 8 moves one rank up. The file tests
        // keep captures on the board: from 48, adding 7 would give 55 on the same rank, and from
        // 55, adding 9 would give 64, past the end of the array. A pawn with several ways to
        // promote still adds only one.
        const bool bPush = board.m_aBoard[s + 8] == PIECE_EMPTY;
        const bool bTakeLeft = s != 48 && IsBlackPiece(board.m_aBoard[s + 7]);
        const bool bTakeRight = s != 55 && IsBlackPiece(board.m_aBoard[s + 9]);
        count += bPush || bTakeLeft || bTakeRight;
    }
    return count;
}

BYTE CountWhitePawnsInBlackKingBox(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || board.m_nWhitePawns == 0)
        return 0;
    const int bf = SquareFile(king), br = SquareRank(king);
    // Ranks count from 0, and the box stays within 1 to 6, the only ranks where pawns can stand.
    // It normally runs from two ranks below the king to one above. A king on rank 4 gets ranks 1
    // to 5, which takes in pawns on their starting rank whose double step lands on rank 3, just
    // below him. A king on rank 7 gets ranks 5 and 6.
    const int lo = std::max(br == 4 ? br - 3 : br - 2, 1);
    const int hi = br > 5 ? 6 : br + 1;
    BYTE count = 0;
    for (int f = std::max(bf - 2, 0); f <= std::min(bf + 2, 7); ++f)
        for (int r = lo; r <= hi; ++r)
            count += board.m_aBoard[MakeSquare(f, r)] == WHITE_PAWN;
    return count;
}

BYTE CountSafeSquaresAtDistanceTwoFromBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    const int kf = SquareFile(king), kr = SquareRank(king);
    BYTE count = 0;
    // Only the outer ring of the five by five block counts, at most 16 squares and just 5 for a
    // king in the corner. A square holding a white man that White does not cover counts too, while
    // squares with black men do not.
    for (int f = kf - 2; f <= kf + 2; ++f)
        for (int r = kr - 2; r <= kr + 2; ++r)
            if (OnBoard(f, r) && std::max(std::abs(f - kf), std::abs(r - kr)) == 2 &&
                !IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) && !board.IsSquareAttackedByWhite(f, r))
                ++count;
    return count;
}

BYTE CountBlackPawnsAroundBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    const int kf = SquareFile(king), kr = SquareRank(king);
    BYTE count = 0;
    for (int f = kf - 1; f <= kf + 1; ++f)
        for (int r = kr - 1; r <= kr + 1; ++r)
            count += OnBoard(f, r) && IsBlackPawnByte(board.m_aBoard[MakeSquare(f, r)]); // plain and marked pawns alike
    return count;
}

BYTE CountBlackKnightsAttackingWhiteKingZone(const TChessboard& board)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || board.m_nBlackKnights == 0)
        return 0;
    // One bit per square makes a knight that attacks several squares of the zone count once. The
    // white king's own square is left out, so a knight that only gives check adds nothing.
    std::uint64_t knights = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            BYTE attackers[kMaxMarkedAttackEntries];
            const BYTE count = board.ListUnpinnedBlackAttackersExceptKingWithXRays(f, r, attackers);
            for (BYTE i = 0; i < count; ++i) {
                const int s = EntrySquare(attackers[i]);
                if (board.m_aBoard[s] == BLACK_KNIGHT)
                    knights |= std::uint64_t{1} << s;
            }
        }
    int count = 0;
    // Each pass clears the lowest set bit, so the loop runs once per knight: binary 1100 becomes
    // 1000 and then 0, giving 2.
    for (; knights != 0; knights &= knights - 1)
        ++count;
    return static_cast<BYTE>(count);
}

BYTE CountKingNeighboursOnWhiteRookLines(const TChessboard& board)
{
    BYTE count = 0;
    AnyBlackKingNeighbour(board, [&](int f, int r) {
        for (const auto& step : kStraightNeighbourSteps) {
            // The walk starts one step beyond the neighbour and stops at the first man of either
            // colour, the black king included. A rook standing on the neighbour itself is
            // therefore not seen from that square, and one behind another man does not count.
            BYTE first = PIECE_EMPTY;
            for (int ff = f + step[0], rr = r + step[1]; OnBoard(ff, rr) && first == PIECE_EMPTY; ff += step[0], rr += step[1])
                first = board.m_aBoard[MakeSquare(ff, rr)];
            if (first == WHITE_ROOK) {
                ++count;
                // The break keeps a neighbour reached by two rooks from counting twice, so the
                // result is at most 8.
                break;
            }
        }
        return false;
    });
    return count;
}

bool IsWhiteRookOrQueenCloseToBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || board.m_nWhiteRooks + board.m_nWhiteQueens == 0)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    int pieces[20];
    const int n = CollectWhiteRooksThenQueens(board, pieces);
    // Rooks and queens first share the test along files and ranks. Only if that fails for all of
    // them are the queens tried again on their diagonals.
    for (int i = 0; i < n; ++i)
        if (IsLinePieceCloseToKing(board, pieces[i], kf, kr))
            return true;
    for (int i = 0; i < n; ++i)
        if (board.m_aBoard[pieces[i]] == WHITE_QUEEN && IsQueenCloseToKing(board, pieces[i], kf, kr))
            return true;
    return false;
}

// ---- The unblock list ----

void RemoveSquaresFromUnblockList(TChessboard& board, const BYTE* pair)
{
    TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || !(board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return;
    // Declared outside the block because pair may point to it until the loop at the end is done.
    BYTE seaSnakePair[2];
    if (pair == nullptr) {
        if (!(board.m_dwSpecialHeuristics & SH_SEASNAKE))
            return;
        seaSnakePair[0] = X->m_seaSnakeState.SeaSnake().m_ucPendulumSquare2;
        seaSnakePair[1] = X->m_seaSnakeState.SeaSnake().m_ucPendulumSquare1;
        pair = seaSnakePair;
    }
    // After a removal the index stays put, since another entry may now occupy that slot, and the
    // count is read afresh on each pass. The loop relies on RemoveUnblockListEntry changing slot i
    // or lowering the count. Advancing here could step over a neighbouring entry that also
    // matches.
    for (int i = 0; i < std::min<int>(X->m_unblockState.BlockingFigureCount(), 8);) {
        const BYTE s = board.m_aBlockingFigureSquares[i];
        // The NO_SQUARE test keeps an empty slot from matching a pair whose own square is unset.
        if (s != NO_SQUARE && (s == pair[0] || s == pair[1]))
            RemoveUnblockListEntry(board, i);
        else
            ++i;
    }
}

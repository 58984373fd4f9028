// Services of the heuristic predicates, sub-searches and evaluators that the
// immobility search, the reach probes, the blockade tests and the white-king
// routes call (members of TChessboard declared in board/chessboard.h). Each
// body is a STAND-IN until its owner is built: it answers the plain question
// its callers state, and says where it stops short. None changes the position.
#include <algorithm>
#include <iterator>

#include "board/attack_lists_marked.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/position_flags.h"
#include "engine/heuristics/king_routes.h"
#include "board/sea_snake_records.h"
#include "engine/heuristics/predicates/black_move_trials.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// White mates within the plies left, looked at no deeper than three plies.
bool IsShortWhiteMate(TChessboard& b)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0 || !b.IsWhiteToMove())
        return false;
    if (b.IsMateInOne())
        return true;
    return b.m_shPliesLeft >= 3 && b.IsMateInTwo();
}

// Plays each of Black's replies on a child; visit(child) answers whether the
// walk goes on. Returns the number of legal replies, -1 when a reply was cut off.
template <class Visit>
int ForEachBlackReply(TChessboard& b, Visit&& visit)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0)
        return 0;
    TMove replies[kMaxMoves + 1];
    const int n = GenerateBlackReplies(b, replies);
    int legal = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(b);
        TMove m = replies[i];
        const BYTE made = child->MakeBlackMove(m);
        if (made == 0)
            continue;
        if (made > 127)
            return -1;
        ++legal;
        if (!visit(*child, m))
            break;
    }
    return legal;
}

} // namespace

// STAND-IN: no white promotion makes an attacked square passable.
bool TChessboard::CanWhitePawnPromoteOnSquare(int) const { return false; }

// STAND-IN: only the mating man itself is listed.
void TChessboard::CollectMateEssentialWhiteMen(const TMove& mate, TSquareList24& list) const
{
    if (mate.from < 64)
        list.AddUnique(mate.from);
}

// STAND-IN: a mate within the plies left, looked at no deeper than three plies;
// the mating move is not recorded.
bool TChessboard::SolveSubPositionShort() { return IsShortWhiteMate(*this); }
bool TChessboard::SolveSubPosition() { return IsShortWhiteMate(*this); }

// STAND-IN: every line test passes (no white line is seen reaching the square).
bool TChessboard::TestSquareAndNeighboursForWhiteLines(int file, int rank, TSquareList24& l1, TSquareList24&,
                                                       TSquareList24&, TSquareList24&)
{
    if (OnBoard(file, rank))
        l1.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    return true;
}

// STAND-IN: the flood never fails.
bool TChessboard::FloodSquaresReachableByBlackCaptures(int, int, TSquareList24&, TSquareList24&) { return true; }

// STAND-IN: the squares the man attacks in square order, those a pin to its
// own king forbids left out (a pinned man keeps the squares on the pin line).
void TChessboard::CollectSquaresAttackedByMan(int square, TSquareList24& out) const
{
    out.Clear();
    if (square < 0 || square >= 64 || m_aBoard[square] == PIECE_EMPTY)
        return;
    const BYTE man = m_aBoard[square];
    const int king = IsWhitePiece(man) ? WhiteKingSquare() : BlackKingSquare();
    bool pinned = false;
    if (man != WHITE_KING && man != BLACK_KING && king >= 0 && AreAligned(square, king))
        pinned = IsWhitePiece(man) ? IsPinnedToWhiteKing(SquareFile(square), SquareRank(square))
                                   : IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
    for (int t = 0; t < 64 && !out.IsFull(); ++t) {
        if (t == square || !DoesPieceAttackSquare(t, square))
            continue;
        if (pinned && !(AreAligned(t, king) && LineStep(king, t) == LineStep(king, square)))
            continue;
        out.AddUnique(static_cast<BYTE>(t));
    }
}

// STAND-IN: the test as its callers state it: at least one legal reply and a
// mate in four after each (a cut-off reply fails), or no reply in check.
bool TChessboard::DoAllBlackRepliesAllowMateInFour()
{
    if (m_pSearchContext == nullptr || IsWhiteToMove())
        return false;
    bool all = true;
    const int legal = ForEachBlackReply(*this, [&](TChessboard& child, const TMove&) {
        all = child.m_shPliesLeft > 0 && child.IsMateInFour();
        return all;
    });
    if (legal < 0)
        return false;
    if (legal == 0)
        return m_chBlackKingChecker != NO_CHECKER;
    return all;
}

// STAND-IN: drops the king's moves from kingSquare that end next to square.
BYTE RemoveKingMovesNextToSquare(TMove* moves, BYTE count, int kingSquare, int square)
{
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i)
        if (!(moves[i].from == kingSquare && KingDistance(moves[i].to, square) == 1))
            moves[kept++] = moves[i];
    return kept;
}

// Services of the auxiliary searches that the edge sections of the verdict
// call; each is a STAND-IN until its owner is built.

// STAND-IN: the defender rules without the en passant capture of a pawn
// that has just stepped two squares.
bool TChessboard::CanWhiteRemoveSquareDefender(int file, int rank)
{
    BYTE defenders[kMaxMarkedAttackEntries];
    const BYTE count = ListUnpinnedBlackAttackersExceptKingWithXRays(file, rank, defenders);
    if (count == 0)
        return true;
    if (count > 1)
        return false;
    const int defender = defenders[0] & 63;
    const int df = SquareFile(defender), dr = SquareRank(defender);
    const int checker = m_chWhiteKingChecker;
    const bool bOtherChecker = checker != NO_CHECKER && checker != defender;
    const int king = WhiteKingSquare();
    if (king >= 0 && KingDistance(king, defender) == 1) {
        m_aBoard[king] = PIECE_EMPTY;
        const bool bGuarded = IsSquareAttackedByBlack(df, dr);
        m_aBoard[king] = WHITE_KING;
        if (!bGuarded)
            return true;
    }
    BYTE attacker = 0;
    return !bOtherChecker && FindUnpinnedWhiteAttackerExceptKing(df, dr, &attacker);
}

// STAND-IN: the first legal white check after which Black has at most one
// legal reply, by playing every reply.
bool TChessboard::FindWhiteCheckWithSingleReply(TMove& out)
{
    if (m_pSearchContext == nullptr || m_shPliesLeft == 0)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(*this);
        TMove check = checks[i];
        if (!after->MakeWhiteMove(check) || after->m_chBlackKingChecker == NO_CHECKER)
            continue;
        TMove replies[kMaxMoves];
        if (::GenerateLegalBlackMoves(*after, replies) <= 1) {
            out = checks[i];
            return true;
        }
    }
    return false;
}

// STAND-IN: Black's legal answers to the check other than king moves and
// captures of the checker.
BYTE TChessboard::ListBlackInterpositions(int checker, int king, TMove* out) const
{
    TMove evasions[kMaxMoves];
    const BYTE count = FilterLegalBlackMoves(evasions, GenerateBlackMovesOutOfCheck(evasions));
    BYTE listed = 0;
    for (BYTE i = 0; i < count; ++i)
        if (evasions[i].from != king && evasions[i].to != checker)
            out[listed++] = evasions[i];
    return listed;
}

// STAND-IN: a mate in one, or in two within the plies left.
bool TChessboard::HasMateInTwoAfterForcedLine() { return IsShortWhiteMate(*this); }

// STAND-IN: the fewest king steps over the allowed squares by a plain
// breadth-first walk; 255 when the target cannot be reached.
BYTE TChessboard::CountWhiteKingStepsToSquare(int kingFile, int kingRank, int targetFile, int targetRank,
                                              const BYTE* allowed) const
{
    if (!OnBoard(kingFile, kingRank) || !OnBoard(targetFile, targetRank))
        return 255;
    BYTE steps[64];
    std::fill(std::begin(steps), std::end(steps), BYTE{255});
    BYTE frontier[64];
    int head = 0, tail = 0;
    const int start = MakeSquare(kingFile, kingRank), target = MakeSquare(targetFile, targetRank);
    steps[start] = 0;
    frontier[tail++] = static_cast<BYTE>(start);
    while (head < tail) {
        const int s = frontier[head++];
        if (s == target)
            return steps[s];
        AnyNeighbour(SquareFile(s), SquareRank(s), [&](int f, int r) {
            const int n = MakeSquare(f, r);
            if (steps[n] == 255 && allowed[n] != 0) {
                steps[n] = static_cast<BYTE>(steps[s] + 1);
                frontier[tail++] = static_cast<BYTE>(n);
            }
            return false;
        });
    }
    return 255;
}

// STAND-IN: every pawn-path square counts as reachable, so the tests that
// follow (mates by checks) decide.
bool TChessboard::CanWhiteManReachPawnPath(int, int) const { return true; }

// STAND-IN: every black reply to the check allows a mate in one.
bool TChessboard::IsCheckFollowedByMate() { return DoAllBlackMovesAllowMateInOne(); }

// STAND-IN: each square next to both squares can be entered by an unpinned
// white man, or taken by one when a black man stands there.
bool TChessboard::CanWhiteCoverSquaresBetween(int file1, int rank1, int file2, int rank2) const
{
    if (!OnBoard(file1, rank1) || !OnBoard(file2, rank2))
        return false;
    BYTE common[4];
    GetCommonNeighbourSquares(MakeSquare(file1, rank1), MakeSquare(file2, rank2), common);
    for (int i = 1; i <= common[0]; ++i) {
        const int f = SquareFile(common[i]), r = SquareRank(common[i]);
        BYTE found[2] = {};
        const bool bCovered = IsBlackPiece(m_aBoard[common[i]]) ? FindUnpinnedWhiteAttackerExceptKing(f, r, found)
                                                                : FindUnpinnedWhiteMoverToSquare(f, r, found);
        if (!bCovered)
            return false;
    }
    return true;
}

// STAND-IN: the quicker-mate deepening within nine plies, without looking
// the position up in the problem's stores first.
bool TChessboard::SolveSubPositionWithRegister() { return LookForQuickerMateDepth9(); }

// STAND-IN: the quicker-mate deepening within five plies, no register probe.
bool TChessboard::HasMateInThreeWithRegister() { return LookForQuickerMateDepth5(); }
// STAND-IN: Black to move, the man's legal moves that are rated 255 or after
// which White has no mate in one and does not attack the moved man; with White
// to move White passes first (the recursion over White's moves is not built).
BYTE TChessboard::CountGoodMovesOfBlackMan(int square)
{
    if (m_pSearchContext == nullptr || square < 0 || square >= 64 || m_shPliesLeft == 0 ||
        m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (IsWhiteToMove()) {
        TChessboard* passed = MakeWhitePassOnChildCopy(*this);
        return passed == nullptr ? 0 : passed->CountGoodMovesOfBlackMan(square);
    }
    if (!IsBlackPiece(m_aBoard[square]))
        return 0;
    TMove moves[kMaxMovesPerMan];
    BYTE n = GenerateBlackPieceMoves(square, moves);
    n = FilterLegalBlackMoves(moves, n);
    BYTE good = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove m = moves[i];
        const BYTE made = child->MakeBlackMove(m);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE ||
            (!child->IsSquareAttackedByWhite(SquareFile(m.to), SquareRank(m.to)) && !child->IsMateInOne()))
            ++good;
    }
    return good;
}

// STAND-IN: with White to move White passes first; the black figures with at
// least one good move by the test above.
BYTE TChessboard::CountBlackFiguresWithGoodMoves()
{
    if (m_pSearchContext == nullptr || m_shPliesLeft == 0 || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    if (IsWhiteToMove()) {
        TChessboard* passed = MakeWhitePassOnChildCopy(*this);
        return passed == nullptr ? 0 : passed->CountBlackFiguresWithGoodMoves();
    }
    BYTE count = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE man = m_aBoard[sq];
        if (IsBlackPiece(man) && man != BLACK_KING && PieceType(man) != TYPE_PAWN && CountGoodMovesOfBlackMan(sq) > 0)
            ++count;
    }
    return count;
}

// STAND-IN: only a check the white king cannot step out of counts (Black's
// uncapturable checks are not looked for); with Black to move and not in
// check Black passes first.
bool TChessboard::IsWhiteKingExposedToChecks()
{
    if (m_pSearchContext == nullptr || m_shPliesLeft == 0 || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    if (!IsWhiteToMove()) {
        if (m_chBlackKingChecker != NO_CHECKER)
            return false;
        TChessboard* passed = MakeBlackPassOnChildCopy(*this);
        return passed != nullptr && passed->IsWhiteKingExposedToChecks();
    }
    const int wk = WhiteKingSquare();
    if (m_chWhiteKingChecker == NO_CHECKER || wk < 0)
        return false;
    TMove moves[kMaxMovesPerMan];
    BYTE n = GenerateWhiteKingMoves(SquareFile(wk), SquareRank(wk), moves);
    return FilterLegalWhiteMoves(moves, n) == 0;
}

// STAND-IN: a black figure that can move, by the Sea snake's count (the
// man's square is not recorded).
bool TChessboard::HasMobileBlackFigure() { return CountMobileBlackFigures() > 0; }

// STAND-IN: no white rook is trusted to hold a promotion square.
bool TChessboard::CanWhiteRookBlockadePromotionSquare(int, int, int) { return false; }

namespace {

// STAND-IN of the white-king square tests: the square is empty (or holds the
// white king) and Black does not attack it with the king lifted; no candidates,
// no verification search.
BYTE TestWhiteKingSquarePlain(TChessboard& b, int file, int rank)
{
    const int sq = MakeSquare(file, rank);
    const int wk = b.WhiteKingSquare();
    if (wk < 0 || (b.m_aBoard[sq] != PIECE_EMPTY && sq != wk))
        return kKingFieldBarred;
    TChessboard lifted = b;
    lifted.m_aBoard[wk] = PIECE_EMPTY;
    return lifted.IsSquareAttackedByBlack(file, rank) ? kKingFieldBarred : kKingFieldUsable;
}

void FillKingTablePlain(TChessboard& b, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    for (int sq = 0; sq < 64; ++sq)
        table.m_aVerdicts[sq] = sq == d.m_ucPendulumSquare2 || sq == d.m_ucPendulumSquare1
                                    ? kKingFieldClosed
                                    : TestWhiteKingSquarePlain(b, SquareFile(sq), SquareRank(sq));
}

} // namespace

BYTE TChessboard::TestWhiteKingSquareStage1(int file, int rank, const TSeaSnakeDescriptor&, TSquareList24&, bool&)
{
    return TestWhiteKingSquarePlain(*this, file, rank);
}
BYTE TChessboard::TestWhiteKingSquareStage2(int file, int rank, const TSeaSnakeDescriptor&, TSquareList24&, bool&)
{
    return TestWhiteKingSquarePlain(*this, file, rank);
}
BYTE TChessboard::TestWhiteKingSquareStage3(int file, int rank, const TSeaSnakeDescriptor&, TSquareList24&, bool&)
{
    return TestWhiteKingSquarePlain(*this, file, rank);
}
void TChessboard::BuildKingTableFallbackStage1(TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    FillKingTablePlain(*this, table, d);
}
void TChessboard::BuildKingTableFallbackStage2(TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    FillKingTablePlain(*this, table, d);
}
void TChessboard::BuildKingTableFallbackStage3(TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d)
{
    FillKingTablePlain(*this, table, d);
}

// STAND-IN: the first square next to the approachable pendulum square, then
// next to the other one, that the white king may use by the square test above.
BYTE TChessboard::FindApproachSquareNearPendulum(int square2, int square1, const TSeaSnakeDescriptor& d)
{
    for (const int p : {square1, square2}) {
        if (p < 0 || p >= 64)
            continue;
        BYTE found = NO_SQUARE;
        AnyNeighbour(SquareFile(p), SquareRank(p), [&](int f, int r) {
            const int sq = MakeSquare(f, r);
            if (sq == d.m_ucPendulumSquare2 || sq == d.m_ucPendulumSquare1 ||
                TestWhiteKingSquarePlain(*this, f, r) != kKingFieldUsable)
                return false;
            found = static_cast<BYTE>(sq);
            return true;
        });
        if (found != NO_SQUARE)
            return found;
    }
    return NO_SQUARE;
}

// STAND-IN: no queen square is seen to bear on the black king's zone beyond
// the plain geometry its caller tests first.
bool TChessboard::TestWhiteQueenSquareAgainstBlackKingZone(int) const { return false; }

// STAND-IN: the black-reply ordering's test as its caller states it: Black to
// move (after a White pass when White is to move), the only black man with a
// legal move is a queen or a rook.
bool TChessboard::IsBlackHeavyPieceOnlyMobileMan()
{
    const TChessboard* b = IsWhiteToMove() ? MakeWhitePassOnChildCopy(*this) : this;
    if (b == nullptr)
        return false;
    int mobile = -1;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(b->m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        if (blacktrials::LegalMovesOfMan(*b, s, moves) == 0)
            continue;
        if (mobile >= 0)
            return false;
        mobile = s;
    }
    return mobile >= 0 && (PieceType(b->m_aBoard[mobile]) & TYPE_ROOK) != 0;
}

// STAND-IN: the null-move probes' safe-move test (the moved man not simply lost).
bool TChessboard::HasBlackPieceSafeMoveNotEnPrise(int square, bool bPawnCapturesOnly)
{
    return CanBlackPieceMoveSafely(square, bPawnCapturesOnly && PieceType(m_aBoard[square]) == TYPE_PAWN);
}

// STAND-IN: the null-move probes' test of a move after which White has no mate in one.
bool TChessboard::HasBlackPieceSafeMoveNoMateInOne(int square) { return CanBlackPieceAvoidMateInOne(square, false); }

// STAND-IN: Black to move (after a White pass when White is to move), the
// black men with a safe move, pawns with captures only.
BYTE TChessboard::CountBlackMenWithSafeMoveForTempoTest()
{
    return blacktrials::OnBlackToMove(*this, [](const TChessboard& b) {
        TChessboard& p = const_cast<TChessboard&>(b);
        BYTE count = 0;
        for (int s = 0; s < 64; ++s)
            if (IsBlackPiece(b.m_aBoard[s]) && p.HasBlackPieceSafeMoveNotEnPrise(s, true))
                ++count;
        return count;
    });
}

// STAND-IN: White not in check; every white man but the pawns (the king
// included) that has a move the make-move accepts, that lets the black king
// out no more than before and leaves the moved man safe.
BYTE TChessboard::CountWhiteOfficersWithSafeMoveCore(TSquareList65* list)
{
    if (!HasChildSlot(*this))
        return 0;
    const int bk = BlackKingSquare();
    const bool bKingFree = bk >= 0 && CanBlackKingMove(SquareFile(bk), SquareRank(bk)) != 0;
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = m_aBoard[s];
        if (!IsWhitePiece(man) || PieceType(man) == TYPE_PAWN)
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = GenerateWhitePieceMoves(s, moves);
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* child = PrepareChildSlot(*this);
            TMove move = moves[i];
            if (!child->MakeWhiteMove(move))
                continue;
            const int k = child->BlackKingSquare();
            if (!bKingFree && k >= 0 && child->CanBlackKingMove(SquareFile(k), SquareRank(k)) != 0)
                continue;
            if (child->IsLastMovedWhitePieceEnPrise())
                continue;
            ++count;
            if (list != nullptr)
                list->AddUnique(static_cast<BYTE>(s));
            break;
        }
    }
    return count;
}

// STAND-IN: the forcing-move search of the move evaluators is not built; "no
// mate found" keeps every refutation the evaluator counted.
template <int Level>
BYTE TChessboard::FindMateFFMForMoveEvaluation(WORD)
{
    return 0;
}
template BYTE TChessboard::FindMateFFMForMoveEvaluation<2>(WORD);
template BYTE TChessboard::FindMateFFMForMoveEvaluation<3>(WORD);

// STAND-IN: the search for a mate by a series of checks is not built; no
// pair of king refutations is taken as answered.
bool TChessboard::CanWhiteMateByChecks(int) { return false; }

// Services of the heuristic predicates, sub-searches and evaluators that the
// immobility search, the reach probes, the blockade tests and the white-king
// routes call (members of TChessboard declared in board/chessboard.h). Each
// body is a STAND-IN until its owner is built: it answers the plain question
// its callers state, and says where it stops short. None changes the position.
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/king_routes.h"
#include "engine/search/search_context.h"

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

// STAND-IN: traced from the root (the first move of the line is not told apart).
BYTE TChessboard::TracePieceFromFirstMove(int square) const { return TracePieceFromRoot(square); }

// STAND-IN: every legal reply allows a mate in one (no register probe);
// without a reply, true in check.
bool TChessboard::DoAllBlackRepliesAllowShortMate()
{
    if (m_pSearchContext == nullptr || IsWhiteToMove())
        return false;
    bool all = true;
    const int legal = ForEachBlackReply(*this, [&](TChessboard& child, const TMove&) {
        all = child.m_shPliesLeft > 0 && child.IsMateInOne();
        return all;
    });
    if (legal < 0)
        return false;
    if (legal == 0)
        return m_chBlackKingChecker != NO_CHECKER;
    return all;
}

// STAND-IN: Black's legal replies after which White has no mate in one and no
// mate in two (the narrow search of at most five plies is not built): 1 exactly
// one, written to out; 2 none; 0 several.
BYTE TChessboard::FindSingleBlackReplyAvoidingShortMate(TMove& out)
{
    if (m_pSearchContext == nullptr || IsWhiteToMove())
        return 0;
    int escapes = 0;
    const int legal = ForEachBlackReply(*this, [&](TChessboard& child, const TMove& m) {
        if (child.m_shPliesLeft > 0 && IsShortWhiteMate(child))
            return true;
        if (++escapes == 1)
            out = m;
        return escapes < 2;
    });
    if (legal < 0 || escapes >= 2)
        return 0;
    return escapes == 1 ? 1 : 2;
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

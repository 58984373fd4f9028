// How free Black is: which black men can move, which moves escape a quick
// mate, and whether exactly one reply saves Black. Every trial move and every
// White pass is played on a copy in the search context's child slots; the
// position asked about is never changed. Members declared in board/chessboard.h.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/side_moves.h"
#include "board/square_lists.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// The square of the black man that may take the white king because White has
// just passed while in check; -1 when the position is no such pass.
int PassCheckerSquare(const TChessboard& b)
{
    if (!b.m_LastMove.IsNull() || b.m_pParent == nullptr)
        return -1;
    const int checker = b.m_pParent->m_chWhiteKingChecker;
    return checker >= 0 && checker < 64 && IsBlackPiece(b.m_aBoard[checker]) ? checker : -1;
}

bool IsBlackOfficer(BYTE man) { return IsBlackPiece(man) && PieceType(man) > TYPE_PAWN && PieceType(man) != TYPE_KING; }
bool IsBlackKingOrOfficer(BYTE man) { return IsBlackPiece(man) && PieceType(man) != TYPE_PAWN; }

BYTE LegalMovesOfMan(const TChessboard& b, int square, TMove* moves)
{
    return b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(square, moves));
}

// The black move played on a copy in the child slot: 0 refused, 1 played,
// 255 played and White left without a mate to play for. *child gets the copy.
BYTE TryBlackMove(const TChessboard& b, const TMove& move, TChessboard** child)
{
    *child = PrepareChildSlot(b);
    TMove played = move;
    return (*child)->MakeBlackMove(played);
}

// White mates at once, or (Black's move having been made on child) within
// two moves when enough plies are left, searched at most three plies deep.
bool IsShortMateAfter(const TChessboard& parent, TChessboard& child)
{
    if (child.m_shPliesLeft <= 1)
        return child.IsMateInOne();
    if (child.m_shPliesLeft <= 3)
        return child.IsMateInTwo();
    TChessboard* cut = child.m_pSearchContext->ChildSlot(child.m_shPliesLeft);
    *cut = child;
    cut->m_shPliesLeft = 3;
    cut->m_pParent = &parent;
    return cut->IsMateInTwo();
}

enum class TMoveTest { kSafe, kAvoidsMateInOne, kEscapesShortMate };

// One of the man's moves, as a trial move, keeps Black going under the test.
bool HasQualifyingMove(const TChessboard& b, int square, TMoveTest test, bool bLegalOnly)
{
    if (!HasChildSlot(b))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = bLegalOnly ? LegalMovesOfMan(b, square, moves) : b.GenerateBlackPieceMoves(square, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(b, moves[i], &child);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        switch (test) {
        case TMoveTest::kSafe:
            if (!child->IsMateInOne() && !child->IsLastMovedPieceCapturable())
                return true;
            break;
        case TMoveTest::kAvoidsMateInOne:
            if (!child->IsMateInOne())
                return true;
            break;
        case TMoveTest::kEscapesShortMate:
            if (!IsShortMateAfter(b, *child))
                return true;
            break;
        }
    }
    return false;
}

// Runs the counting body on the position, or on a White pass in the child slot
// when White is to move; 0 when there is no room for the pass.
template <class Body>
BYTE OnBlackToMove(const TChessboard& b, Body&& body)
{
    if (!b.IsWhiteToMove())
        return body(b);
    const TChessboard* pass = MakeWhitePassOnChildCopy(b);
    return pass != nullptr ? body(*pass) : 0;
}

// Counts the men the filter admits that pass the qualifier, the man on the
// pass checker's square counting untested; stops once the count reaches cap.
// Each counted square is handed to counted.
template <class Filter, class Qualifies, class Counted>
BYTE CountQualifyingMen(const TChessboard& b, BYTE cap, Filter&& filter, Qualifies&& qualifies, Counted&& counted)
{
    const int checker = PassCheckerSquare(b);
    BYTE count = 0;
    for (int square = 0; square < 64 && count < cap; ++square) {
        if (!filter(b.m_aBoard[square]))
            continue;
        if (square == checker || qualifies(square)) {
            ++count;
            counted(square);
        }
    }
    return count;
}

template <class Filter, class Qualifies>
BYTE CountQualifyingMen(const TChessboard& b, BYTE cap, Filter&& filter, Qualifies&& qualifies)
{
    return CountQualifyingMen(b, cap, filter, qualifies, [](int) {});
}

// The mate-avoidance members: after a pass in check any man with a legal
// move counts without the mate test (White must first answer the check).
template <class Filter>
BYTE CountMenAvoiding(const TChessboard& b, BYTE cap, Filter&& filter, TMoveTest test)
{
    return OnBlackToMove(b, [&](const TChessboard& p) {
        const bool bPassInCheck = PassCheckerSquare(p) >= 0;
        return CountQualifyingMen(p, cap, filter, [&](int square) {
            if (bPassInCheck) {
                TMove moves[kMaxMovesPerMan];
                return LegalMovesOfMan(p, square, moves) != 0;
            }
            return HasQualifyingMove(p, square, test, true);
        });
    });
}

} // namespace

BYTE TChessboard::CountBlackPiecesWithSafeMove()
{
    return OnBlackToMove(*this, [](const TChessboard& p) {
        return CountQualifyingMen(p, 2, IsBlackKingOrOfficer,
                                  [&](int square) { return HasQualifyingMove(p, square, TMoveTest::kSafe, false); });
    });
}

BYTE TChessboard::CountMobileBlackPieces()
{
    return OnBlackToMove(*this, [](const TChessboard& p) {
        return CountQualifyingMen(p, 1, IsBlackOfficer, [&](int square) {
            TMove moves[kMaxMovesPerMan];
            return LegalMovesOfMan(p, square, moves) != 0;
        });
    });
}

BYTE TChessboard::CountAndListMobileBlackMen(TSquareList24* list)
{
    return OnBlackToMove(*this, [&](const TChessboard& p) {
        return CountQualifyingMen(
            p, 64, IsBlackPiece,
            [&](int square) {
                TMove moves[kMaxMovesPerMan];
                return LegalMovesOfMan(p, square, moves) != 0;
            },
            [&](int square) {
                if (list != nullptr)
                    list->AddUnique(static_cast<BYTE>(square));
            });
    });
}

// Without pawn pushes a pawn counts only for its captures (en passant included).
BYTE TChessboard::CountMobileBlackMen(BYTE bIncludePawnPushes, BYTE)
{
    return OnBlackToMove(*this, [&](const TChessboard& p) {
        return CountQualifyingMen(p, 64, IsBlackPiece, [&](int square) {
            TMove moves[kMaxMovesPerMan];
            BYTE count = p.GenerateBlackPieceMoves(square, moves);
            if (!bIncludePawnPushes && PieceType(p.m_aBoard[square]) == TYPE_PAWN) {
                BYTE kept = 0;
                for (BYTE i = 0; i < count; ++i)
                    if (p.m_aBoard[moves[i].to] != PIECE_EMPTY || SquareFile(moves[i].to) != SquareFile(moves[i].from))
                        moves[kept++] = moves[i];
                count = kept;
            }
            return p.FilterLegalBlackMoves(moves, count) != 0;
        });
    });
}

// A checker square also counts for the pass checker in the non-pass case, so
// the bare predicates only need the man filter and the test.
bool TChessboard::HasBlackPieceMoveAvoidingMateInOne()
{
    return CountMenAvoiding(*this, 1, IsBlackKingOrOfficer, TMoveTest::kAvoidsMateInOne) != 0;
}
bool TChessboard::HasBlackPieceAvoidingMateInOne()
{
    return CountMenAvoiding(*this, 1, IsBlackOfficer, TMoveTest::kAvoidsMateInOne) != 0;
}
BYTE TChessboard::CountBlackPiecesAvoidingMateInOne()
{
    return CountMenAvoiding(*this, 127, IsBlackOfficer, TMoveTest::kAvoidsMateInOne);
}
bool TChessboard::HasBlackPieceMoveEscapingShortMate()
{
    return CountMenAvoiding(*this, 1, IsBlackKingOrOfficer, TMoveTest::kEscapesShortMate) != 0;
}

BYTE TChessboard::GenerateLegalBlackMoves(TMove* out) const
{
    return FilterLegalBlackMoves(out, static_cast<BYTE>(GenerateBlackReplies(*this, out)));
}

bool TChessboard::HasBlackPieceSafeMoveFromSquare(int square)
{
    if (square < 0 || square > 63 || !IsBlackPiece(m_aBoard[square]))
        return false;
    if (!IsWhiteToMove())
        return HasQualifyingMove(*this, square, TMoveTest::kAvoidsMateInOne, false);
    if (m_chWhiteKingChecker == NO_CHECKER) {
        TChessboard* pass = MakeWhitePassOnChildCopy(*this);
        return pass != nullptr && pass->CanBlackPieceAvoidMateInOne(square, false);
    }
    if (!HasChildSlot(*this))
        return false;
    TMove evasions[kMaxMoves];
    const BYTE count = GenerateWhiteMovesOutOfCheck(evasions);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove move = evasions[i];
        if (!child->MakeWhiteMove(move))
            continue;
        if (move.to == square || !child->CanBlackPieceAvoidMateInOne(square, false))
            return false;
    }
    return true;
}

bool TChessboard::DoAllBlackRepliesAllowMateInOne()
{
    if (IsWhiteToMove() || !HasChildSlot(*this))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*this, replies);
    bool bCounted = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(*this, replies[i], &child);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !child->IsMateInOne())
            return false;
        bCounted = true;
    }
    return bCounted || m_chBlackKingChecker != NO_CHECKER;
}

BYTE TChessboard::FindSingleBlackReplyAvoidingMateInOne(TMove& out, BYTE excludedSquare)
{
    if (IsWhiteToMove() || !HasChildSlot(*this) || BlackKingSquare() < 0)
        return 0;
    BYTE flights = 0;
    {
        const TSquareLift lift(*this, BlackKingSquare());
        flights = CountBlackKingFlightSquares();
    }
    if (flights > (excludedSquare == NO_SQUARE ? 1 : 2))
        return 0;
    const bool bInCheck = m_chBlackKingChecker != NO_CHECKER;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*this, replies);
    BYTE candidates = 0;
    bool bAnyLegal = false;
    for (int i = 0; i < count; ++i) {
        if (replies[i].to == excludedSquare)
            continue;
        TChessboard* child = nullptr;
        const BYTE made = TryBlackMove(*this, replies[i], &child);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return 0;
        bAnyLegal = true;
        const bool bInterposition = bInCheck && replies[i].to != m_chBlackKingChecker &&
                                    PieceType(m_aBoard[replies[i].from]) != TYPE_KING;
        if (bInterposition && child->IsMateInOne())
            continue;
        if (++candidates > 1)
            return 0;
        out = replies[i];
    }
    if (candidates == 1)
        return 1;
    return bInCheck || bAnyLegal ? 2 : 0;
}

bool TChessboard::CanBlackReachSquare(int file, int rank) const
{
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return false;
    const int target = MakeSquare(file, rank);
    const int kf = m_byBlackKingFile, kr = m_byBlackKingRank;
    for (int square = 0; square < 64; ++square) {
        const BYTE man = m_aBoard[square];
        if (!IsBlackPiece(man))
            continue;
        const int f = SquareFile(square), r = SquareRank(square);
        if (square == target) {
            if (CanBlackPieceMoveLegally(f, r))
                return true;
            continue;
        }
        bool bAskPin = PieceType(man) != TYPE_KING;
        if (PieceType(man) == TYPE_PAWN && r > 0) {
            const bool bPushOnKingFile = f == kf && m_aBoard[square - 8] == PIECE_EMPTY;
            const bool bKingUpRight = kf == f + 1 && kr == r + 1 &&
                                      (kf == 1 || (f > 0 && IsWhitePiece(m_aBoard[MakeSquare(f - 1, r - 1)])));
            const bool bKingUpLeft = kf == f - 1 && kr == r + 1 &&
                                     (kf == 6 || (f < 7 && IsWhitePiece(m_aBoard[MakeSquare(f + 1, r - 1)])));
            bAskPin = !(bPushOnKingFile || bKingUpRight || bKingUpLeft);
        }
        if (bAskPin && IsBlackPieceFrozenByPin(f, r))
            continue;
        if (CanBlackPieceReachSquareInTwoMoves(square, target))
            return true;
    }
    return false;
}

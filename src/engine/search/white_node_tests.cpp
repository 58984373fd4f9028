/*
 * Decides whether a position may share a register entry, whether it repeats an earlier one, and
 * whether a white move just made can be dropped before Black's replies are searched. The first two
 * questions are answered by walking the parent links from a board towards the root, comparing
 * squares and last moves, since castling rights are not read from a stored field. The move test
 * runs on the child board with its parent at hand; it may change the child's flags even when it
 * keeps the move. It therefore has to run after the move is made and before the child is searched.
 */
#include "engine/search/white_node_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/square_geometry.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {


// Null when the board has no search context; the callers then treat castling rights as absent or
// as not comparable.
inline const TChessboard* RootOf(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr ? position.m_pSearchContext->m_pRootBoard : nullptr;
}

// No move of the path from the position up to (not including) the root ended on the square.
bool IsSquareUntouchedOnPath(const TChessboard& position, const TChessboard* root, int square)
{
    // The last move of the position itself is included and the one that led to the root is not. A
    // piece that left its square and came back is noticed, because its return ended there.
    for (const TChessboard* p = &position; p != nullptr && p != root; p = p->m_pParent)
        if (p->m_LastMove.to == square)
            return false;
    return true;
}

// Presence code and rights code of one side must agree: the rights follow
// from the root and the path, the presence from the squares.
int RightsCode(const TChessboard& position, BYTE king, BYTE rook, int kingSquare, int aRook, int hRook)
{
    // The result is 2 for the a-file rook plus 1 for the h-file rook, so 3 means both. A king that
    // has moved, or was not at home in the root, gives 0 at once.
    const TChessboard* root = RootOf(position);
    if (root == nullptr || root->m_aBoard[kingSquare] != king || !IsSquareUntouchedOnPath(position, root, kingSquare))
        return 0;
    int code = 0;
    if (position.m_aBoard[aRook] == rook && root->m_aBoard[aRook] == rook && IsSquareUntouchedOnPath(position, root, aRook))
        code += 2;
    if (position.m_aBoard[hRook] == rook && root->m_aBoard[hRook] == rook && IsSquareUntouchedOnPath(position, root, hRook))
        code += 1;
    return code;
}

// Tells whether the placement alone gives the right castling rights. With king and both rooks at
// home the presence is 3; if the a-file rook has gone away and returned, the rights are 1, and the
// position does not agree.
bool CastlingAgrees(const TChessboard& position, BYTE king, BYTE rook, int kingSquare, int aRook, int hRook)
{
    if (position.m_aBoard[kingSquare] != king)
        return true;
    const int presence = (position.m_aBoard[aRook] == rook ? 2 : 0) + (position.m_aBoard[hRook] == rook ? 1 : 0);
    // With no rook at home there is nothing to castle with, so placement and rights cannot differ.
    if (presence == 0)
        return true;
    return presence == RightsCode(position, king, rook, kingSquare, aRook, hRook);
}

// A double step that an enemy pawn beside it could take en passant.
bool IsEnPassantPossible(const TChessboard& x)
{
    if (x.m_pParent == nullptr)
        return false;
    const TMove& m = x.m_LastMove;
    const int t = m.to;
    // An odd number of plies left means White is to move, so the last move was Black's.
    if (x.m_shPliesLeft & 1) {
        // The pawn must have come two ranks down to squares 32 to 39, as in 52 to 36.
        if (t < 32 || t > 39 || m.from != t + 16 || x.m_aBoard[t] != BLACK_PAWN)
            return false;
        // If White is in check from a piece other than this pawn, the capture is taken as not
        // available.
        if (x.m_chWhiteKingChecker != NO_CHECKER && x.m_chWhiteKingChecker != t)
            return false;
        // The file tests prevent a wrap round the board edge: the square before 32 is 31, at the
        // far end of another rank.
        return (SquareFile(t) != 0 && x.m_aBoard[t - 1] == WHITE_PAWN) ||
               (SquareFile(t) != 7 && x.m_aBoard[t + 1] == WHITE_PAWN);
    }
    // The same test for a white double step, such as 12 to 28, with a black pawn beside it.
    if (t < 24 || t > 31 || m.from != t - 16 || x.m_aBoard[t] != WHITE_PAWN)
        return false;
    if (x.m_chBlackKingChecker != NO_CHECKER && x.m_chBlackKingChecker != t)
        return false;
    return (SquareFile(t) != 0 && x.m_aBoard[t - 1] == BLACK_PAWN) ||
           (SquareFile(t) != 7 && x.m_aBoard[t + 1] == BLACK_PAWN);
}

// A move that can be taken back: no pawn moved, nothing captured; or a pass.
bool IsReversible(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr)
        return false;
    const TMove& m = position.m_LastMove;
    // A pass is settled before its from and to squares are used as board indexes.
    if (m.IsNull())
        return true;
    return PieceType(parent->m_aBoard[m.from]) != TYPE_PAWN && parent->m_aBoard[m.to] == PIECE_EMPTY;
}

// Black's castling rights matter only with the king and at least one rook at home now, and with
// the king at home in the root as well.
bool HasBlackRightsToCompare(const TChessboard& position, const TChessboard* root)
{
    return position.m_aBoard[60] == BLACK_KING && (position.m_aBoard[56] == BLACK_ROOK || position.m_aBoard[63] == BLACK_ROOK) &&
           root != nullptr && root->m_aBoard[60] == BLACK_KING;
}

// Compares all squares first, as that settles most pairs cheaply. Castling rights are consulted
// only when both boards have some to compare; the root is taken from the first board, so both must
// lie on one path.
bool IsSamePosition(const TChessboard& a, const TChessboard& b)
{
    for (int sq = 0; sq < 64; ++sq)
        if (a.m_aBoard[sq] != b.m_aBoard[sq])
            return false;
    const TChessboard* root = RootOf(a);
    if (HasBlackRightsToCompare(a, root) && HasBlackRightsToCompare(b, root))
        return BlackCastlingRightsCode(a) == BlackCastlingRightsCode(b);
    return true;
}

} // namespace

// Returns the plies left at the nearest earlier equal position, or 0. The walk ends at the first
// move that cannot be taken back or at a board without parent, since no position beyond that can
// recur. For a board with 8 plies left the candidates are those with 12, 14, 16 and so on.
WORD WalkToEarlierEqualPosition(const TChessboard& y, WORD startPlies)
{
    const TChessboard* q = &y;
    // Step over two moves per round; the first candidate needs four.
    for (int round = 0;; ++round) {
        // Four single moves are the fewest that bring both sides back to where they were. After
        // that, steps of two keep the same side to move.
        const int steps = round == 0 ? 4 : 2;
        for (int i = 0; i < steps; ++i) {
            if (!IsReversible(*q))
                return 0;
            q = q->m_pParent;
        }
        if (IsSamePosition(y, *q)) {
            const WORD k = q->m_shPliesLeft;
            // An equal position that fails these bounds does not end the walk; an older one may
            // still qualify. Zero is excluded because it is the answer for no repetition.
            if (k != 0 && ((k ^ y.m_shPliesLeft) & 1) == 0 && k <= startPlies)
                return k;
        }
    }
}

namespace {

// The starting board itself can be the match. Null means that no board up to the top has that many
// plies left.
const TChessboard* FindOnPath(const TChessboard& from, WORD plies)
{
    for (const TChessboard* p = &from; p != nullptr; p = p->m_pParent)
        if (p->m_shPliesLeft == plies)
            return p;
    return nullptr;
}

inline int WhiteOfficers(const TChessboard& p) { return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights; }
inline int BlackOfficers(const TChessboard& p) { return p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights; }
inline bool IsOfficer(BYTE piece)
{
    const BYTE t = PieceType(piece);
    return t == TYPE_QUEEN || t == TYPE_ROOK || t == TYPE_BISHOP || t == TYPE_KNIGHT;
}
inline int EdgeDistance(const TChessboard& p) { return (p.m_wPositionBits >> 3) & 3; }

// The square lies on the black king's edge file or edge rank.
bool IsOnKingEdgeLine(int square, int bf, int br)
{
    // A king on file 0 and rank 3 has only file 0 as its edge line, a king in a corner has two,
    // and for one away from the edge the result is false.
    return ((bf == 0 || bf == 7) && SquareFile(square) == bf) || ((br == 0 || br == 7) && SquareRank(square) == br);
}

// Squares are numbered rank by rank, so the first hit is the pawn nearest to promotion. The result
// is -1 without black pawns, which callers must test before taking a rank from it.
int LowestBlackPawn(const TChessboard& p)
{
    for (int sq = 0; sq < 64; ++sq)
        if (p.m_aBoard[sq] == BLACK_PAWN)
            return sq;
    return -1;
}

} // namespace

int BlackCastlingRightsCode(const TChessboard& position) { return RightsCode(position, BLACK_KING, BLACK_ROOK, 60, 56, 63); }
int WhiteCastlingRightsCode(const TChessboard& position) { return RightsCode(position, WHITE_KING, WHITE_ROOK, 4, 0, 7); }

// False for a position whose possible moves depend on how it was reached and not just on where the
// pieces stand. Both storing and probing ask this first, so such positions are always searched.
bool TChessboard::AgreesWithRegisterKey() const
{
    if (IsEnPassantPossible(*this))
        return false;
    return CastlingAgrees(*this, WHITE_KING, WHITE_ROOK, 4, 0, 7) && CastlingAgrees(*this, BLACK_KING, BLACK_ROOK, 60, 56, 63);
}

// Returns the square that received the bishop, so that a caller can empty it again, or -1 when
// nothing was placed. Only the board array changes, not the piece counters.
int TChessboard::PlaceOneColourMarker()
{
    const int mode = m_byPlayBits & 3;
    if (mode != 1 && mode != 2)
        return -1;
    for (int sq = mode == 1 ? 1 : 0; sq < 64; sq += 2)
        if (m_aBoard[sq] == PIECE_EMPTY) {
            m_aBoard[sq] = BLACK_BISHOP;
            return sq;
        }
    return -1;
}

// Runs on the child, while p is the plies left at the white node above it. Without full search any
// repetition counts; with it, the result is filtered by depth and distance, because an accepted
// repetition cuts off the line.
WORD TChessboard::FindEarlierRepetition(WORD p) const
{
    const TChessProblem* problem = m_pProblem;
    const WORD startPlies = problem != nullptr ? problem->m_shStartPlies : m_shPliesAtStart;
    const WORD k = WalkToEarlierEqualPosition(*this, startPlies);
    if (k == 0)
        return 0;
    const bool bThorough = problem != nullptr && problem->m_bFullSearch != 0;
    if (!bThorough)
        return k;
    if (p < kRepetitionIgnoredBelow)
        return 0;
    if (p > 15)
        return k;
    const bool bQuicker = m_pSearchContext != nullptr && m_pSearchContext->m_nQuickerMateNesting != 0;
    // Outside a quicker-mate test only the shortest distance, four plies, counts at once. With 8
    // plies left, a match at 12 is accepted here, while one at 14 has to pass the test below.
    if (!bQuicker && k - m_shPliesLeft < 5)
        return k;
    // A repetition this far up counts only when the earlier position was itself repeated.
    const TChessboard* h = FindOnPath(*this, k);
    if (h == nullptr || WalkToEarlierEqualPosition(*h, startPlies) == 0)
        return 0;
    return k;
}

// Returns true when the move that led to this board is to be skipped, and the first test that
// objects decides. A skipped move counts as doubt in the caller, so these tests can cost a proof
// but do not by themselves create a false no-mate.
bool TChessboard::IsSkippedByPostMoveTests(const TChessboard& parent, DWORD* pReason)
{
    TSearchContext* ctx = m_pSearchContext;
    const TChessboard& P = parent;
    const int f = m_LastMove.from;
    const int t = m_LastMove.to;
    // Read from the parent, because on this board the target square already holds the moved piece.
    const BYTE captured = P.m_aBoard[t];
    const BYTE mover = m_aBoard[t];
    const int bk = BlackKingSquare();
    const int bf = m_byBlackKingFile;
    const int br = m_byBlackKingRank;
    const bool bQuicker = ctx->m_nQuickerMateNesting != 0;
    const bool bBlackInCheck = m_chBlackKingChecker != NO_CHECKER;
    // The reason is wanted only when moves are logged, so the pointer may be null. It always
    // returns true, which lets each test report and leave in one statement.
    auto skip = [pReason](DWORD reason) {
        if (pReason != nullptr)
            *pReason = reason;
        return true;
    };

    // 1. The sweeping white rook.
    if ((m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) && (BlackOfficers(*this) != 0 || WhiteOfficers(*this) == 0)) {
        if (mover == WHITE_ROOK && t >= 8) {
            // Set for rook moves exempt from the checks below, such as one that gives check or,
            // from beyond the first rank, one that moves onto the king's edge line.
            bool bToClearing = false;
            if (bQuicker && !IsOnKingEdgeLine(f, bf, br))
                bToClearing = true;
            else if (f >= 8 && !IsOnKingEdgeLine(f, bf, br) && IsOnKingEdgeLine(t, bf, br))
                bToClearing = true;
            else if (bBlackInCheck || IsFirstBlackPieceTowardKingFilePinned(t))
                bToClearing = true;
            if (!bToClearing) {
                if (captured == PIECE_EMPTY &&
                    (SquareRank(t) != br || IsLastMovedWhitePieceEnPrise() || !bQuicker ||
                     (m_chBlackKingChecker != t && !IsMateInOneAfterBlackPass()))) {
                    // A quiet rook move is dropped when a black pawn stands on the rook's rank or
                    // has already passed below it. With the rook on rank index 4, a pawn on 3
                    // leads to a skip and one on 5 does not.
                    const int pawn = LowestBlackPawn(*this);
                    if (pawn >= 0 && SquareRank(pawn) <= SquareRank(t))
                        return skip(SH_SWEEPINGWHITEROOK);
                }
                BYTE attacker = 0;
                // The rook may not be left where an unpinned black piece can take it, or where the
                // king can because no white piece covers the square.
                const bool bTakeable = FindUnpinnedBlackAttackerExceptKing(SquareFile(t), SquareRank(t), &attacker);
                if (bTakeable || (bk >= 0 && KingDistance(bk, t) == 1 && !IsSquareAttackedByWhite(SquareFile(t), SquareRank(t))))
                    return skip(SH_SWEEPINGWHITEROOK);
                if (captured == BLACK_PAWN) {
                    const int pawn = LowestBlackPawn(*this);
                    if (pawn >= 0 && SquareRank(pawn) == 1 && m_shPliesLeft < TSearchContext::kPlyStackSize) {
                        // With a black pawn one step from promotion, capturing another pawn must
                        // carry a threat. Black passes on a scratch child, and the move survives
                        // only if White then mates at once. The bound on the plies above keeps the
                        // child slot within the per-ply arrays.
                        TChessboard* pass = PrepareChildSlot(*this);
                        if (!pass->MakeBlackNullMoveInPlace() || pass->IsMateInOne() == 0)
                            return skip(SH_SWEEPINGWHITEROOK);
                    }
                }
            }
        }
        // b. A captured black officer lifts the heuristic for this line.
        if (captured != PIECE_EMPTY && IsOfficer(captured) &&
            (t >= 8 || (P.m_pParent != nullptr && (P.m_LastMove.to != t || P.m_LastMove.Promotion() == 0))) &&
            CanBlackKingMove(bf, br)) {
            // The heuristic is dropped only if Black cannot simply take back on the target square,
            // either with an unpinned piece or with the king.
            BYTE attacker = 0;
            const bool bNextTo = bk >= 0 && KingDistance(bk, t) == 1;
            bool bClear = false;
            if (!bBlackInCheck || m_chBlackKingChecker == t)
                bClear = (!bNextTo || IsSquareAttackedByWhite(SquareFile(t), SquareRank(t))) &&
                         !FindUnpinnedBlackAttackerExceptKing(SquareFile(t), SquareRank(t), &attacker);
            else
                bClear = !bNextTo || IsSquareAttackedByWhiteIgnoringSquare(SquareFile(t), SquareRank(t), bk);
            if (bClear)
                m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_SWEEPINGWHITEROOK);
        }
    }

    // 2. The black king stays surrounded.
    if (m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED) {
        if (ctx->m_bSurroundedStrict && HasMoreFreeFieldsAroundBlackKingThan(2))
            return skip(SH_ASSERTBLACKKINGSURROUNDED);
        // Neither branch further down handles a double check, so after one only the strict test
        // above can skip the move.
        const bool bDouble = m_chBlackKingChecker == DOUBLE_CHECK;
        const int queens = m_nWhiteQueens;
        const int officers = WhiteOfficers(*this);
        // Kings less than four steps apart count like one more white officer.
        const int kingsNear = std::max(std::abs(int(m_byWhiteKingFile) - int(m_byBlackKingFile)),
                                       std::abs(int(m_byWhiteKingRank) - int(m_byBlackKingRank))) < 4 ? 1 : 0;
        const bool bManyQueens = queens >= 2 || (m_wStatus & 0x400);
        bool bQueenOrHighPawn = queens != 0;
        for (int sq = 48; sq < 64 && !bQueenOrHighPawn; ++sq)
            bQueenOrHighPawn = m_aBoard[sq] == WHITE_PAWN;
        const bool bRookException = m_nWhiteRooks != 0 && EdgeDistance(*this) == 0 && bQueenOrHighPawn;
        const int promotedQueen = m_LastMove.Promotion() == TYPE_QUEEN ? 1 : 0;
        const int officerCaptured = IsOfficer(captured) && IsBlackPiece(captured) ? 1 : 0;
        // Covers a queen that has just gone: either this move took it, or White's previous move
        // did and Black answered with a check. The room around the king is then allowed to exceed
        // the limit.
        const bool bQueenException =
            queens != 0 && m_nBlackQueens == 0 &&
            (PieceType(captured) == TYPE_QUEEN ||
             (P.m_chWhiteKingChecker != NO_CHECKER && P.m_pParent != nullptr && P.m_pParent->m_pParent != nullptr &&
              PieceType(P.m_pParent->m_pParent->m_aBoard[P.m_pParent->m_LastMove.to]) == TYPE_QUEEN));
        // With enough heavy material near, the room around the king is counted; otherwise its flight squares.
        auto hasTooManyFreeSquares = [&](int L) {
            // L is the number of free squares the king may have. The counting method changes with
            // the material near the king, but the limit stays the same.
            return (queens != 0 || m_nWhiteRooks != 0) && kingsNear + officers > 2 ? HasMoreFreeFieldsAroundBlackKingThan(L)
                                                                                    : HasMoreBlackKingFreeSquaresThan(L);
        };
        if (!bDouble && !bBlackInCheck) {
            // Builds the limit for a quiet position. With two queens and three officers n is 2 and
            // m is 3; if the move promoted to a queen, L becomes 4, and capturing a black officer
            // would add one more.
            const int n = ((m_dwSpecialHeuristics & SH_SAVEQUEENROOK) && officers == 1) ? 3 : 2;
            int m = n;
            if (!bManyQueens)
                m = bRookException ? n + 1 : n;
            else
                m = (queens > 2 && officers < 5) ? n + 2 : n + 1;
            int L = m + promotedQueen + officerCaptured;
            if (!(m_wStatus & 0x2)) {
                if (BlackOfficers(*this) == 0 && officers > 2) {
                    ++L;
                    if (captured == BLACK_PAWN)
                        ++L;
                }
                const int q = (queens + (m_nWhiteRooks != 0 ? 1 : 0) >= 2 || (queens == 1 && CanWhitePawnPromoteSafely())) ? 1 : 0;
                const int c = CountFreeFieldsAroundBlackKing(L, static_cast<BYTE>(q));
                if (!(c <= L || bQueenException)) {
                    // One square too many is forgiven if a rook can reach the king's rank or file
                    // unhindered and give check from there. This leaves the whole function, so the
                    // tests further down are not applied to the move.
                    if (L < 3 && c - L < 2 && m_nWhiteRooks != 0 && EdgeDistance(*this) == 1) {
                        for (int sq = 0; sq < 64; ++sq) {
                            if (m_aBoard[sq] != WHITE_ROOK)
                                continue;
                            // The two squares where the rook's lines cross those of the king. A
                            // rook on 0 and a king on 52 give 48, on the king's rank, and 4, on
                            // its file.
                            const int meets[2] = {MakeSquare(SquareFile(sq), br), MakeSquare(bf, SquareRank(sq))};
                            for (const int x : meets) {
                                if (IsWhitePiece(m_aBoard[x]) || x == sq)
                                    continue;
                                // Each difference is reduced to its sign, giving one step along a
                                // line: from 0 to 48 the step is 8.
                                const int step1 = (SquareFile(x) > SquareFile(sq)) - (SquareFile(x) < SquareFile(sq)) +
                                                  8 * ((SquareRank(x) > SquareRank(sq)) - (SquareRank(x) < SquareRank(sq)));
                                bool bClear = true;
                                for (int s = sq + step1; s != x && bClear; s += step1)
                                    bClear = m_aBoard[s] == PIECE_EMPTY;
                                if (bClear && x != bk) {
                                    const int step2 = (bf > SquareFile(x)) - (bf < SquareFile(x)) + 8 * ((br > SquareRank(x)) - (br < SquareRank(x)));
                                    for (int s = x + step2; s != bk && bClear; s += step2)
                                        bClear = m_aBoard[s] == PIECE_EMPTY;
                                }
                                if (bClear && !IsSquareAttackedByBlack(SquareFile(x), SquareRank(x))) {
                                    if (!HasFreeCentralFieldNextToBlackKing())
                                        return false;
                                    break;
                                }
                            }
                        }
                    }
                    // Works on a copy of the parent without the black king, so that the king does
                    // not shield squares behind it. If the move leaves fewer free squares than
                    // there were before, it has tightened the net and is kept.
                    TChessboard lifted = P;
                    if (bk >= 0)
                        lifted.m_aBoard[bk] = PIECE_EMPTY;
                    const bool bKeep = c < lifted.CountBlackKingFlightSquares() ||
                                       (queens != 0 && EdgeDistance(*this) <= 1 && TestBlackPiecesAroundBlackKing() &&
                                        CountFreeFieldsAroundBlackKingByList(L, static_cast<BYTE>(q)) <= L);
                    if (!bKeep)
                        return skip(SH_ASSERTBLACKKINGSURROUNDED);
                }
            } else if (hasTooManyFreeSquares(L)) {
                return skip(SH_ASSERTBLACKKINGSURROUNDED);
            }
        } else if (!bDouble) {
            // A checked king gets one square more than a quiet one with n = 2: 3 or 4 ordinarily,
            // and 4 or 5 with many queens.
            int m = bRookException ? 4 : 3;
            if (bManyQueens)
                m = (queens > 2 && officers < 5) ? 5 : 4;
            const int L = m + promotedQueen + officerCaptured;
            if (!(m_wStatus & 0x2)) {
                const int c = CountFreeFieldsAroundBlackKing(L, 254);
                if (!(c <= L || bQueenException)) {
                    // The field also holds codes that are not squares, so it is checked against
                    // the board range before being used as an index.
                    const int checker = m_chBlackKingChecker;
                    const bool bQueenChecks = checker >= 0 && checker < 64 && m_aBoard[checker] == WHITE_QUEEN;
                    const bool bFromPromotion = bQueenChecks && checker == t && SquareRank(f) == 7 &&
                                                P.m_pParent != nullptr && P.m_pParent->m_LastMove.Promotion() == TYPE_QUEEN;
                    // On the edge, a checking queen passes with three officers in all, since 1 + 3
                    // reaches 4; elsewhere four are needed.
                    const bool bQueenWithMen = bQueenChecks && (EdgeDistance(*this) == 0 ? 1 : 0) + officers >= 4;
                    if (!bFromPromotion && !bQueenWithMen)
                        return skip(SH_ASSERTBLACKKINGSURROUNDED);
                }
            } else if (hasTooManyFreeSquares(L)) {
                return skip(SH_ASSERTBLACKKINGSURROUNDED);
            }
        }
    }

    // 3. A bishop keeps to the black king's diagonals.
    if ((m_dwSpecialHeuristics & (SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL)) ==
            (SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL) &&
        ctx->m_bEdgeStrict && mover == WHITE_BISHOP && bk >= 0) {
        // Two squares share a diagonal when rank and file distances are equal. With the king on
        // 60, a bishop on 24 is 4 and 4 away; after moving to 17 it is 5 and 3 away, so that move
        // is skipped.
        const bool bFromDiagonal = std::abs(SquareRank(f) - br) == std::abs(SquareFile(f) - bf);
        const bool bToDiagonal = std::abs(SquareRank(t) - br) == std::abs(SquareFile(t) - bf);
        if (bFromDiagonal && !bToDiagonal)
            return skip(SH_DONTLEAVEMAINDIAGONAL);
    }

    // 4. Black's last move carries the verdict mark.
    if (P.m_LastMove.flags & 0x80) {
        const int bsq = P.m_LastMove.to;
        const BYTE blackMover = P.m_aBoard[bsq];
        if (ctx->m_bStrictPromoted) {
            if (m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) {
                // Compares each blocking piece's square on this board with the one kept in the
                // context. A piece that has moved ends the line; one that is gone from the board
                // does not.
                for (int i = 0; i < ctx->m_nBlockingFigures && i < 8; ++i)
                    if (m_aBlockingFigureSquares[i] != NO_SQUARE && m_aBlockingFigureSquares[i] != ctx->m_aBlockingFigureSquares[i])
                        return skip(SH_DONTLETFIGUREUNBLOCK);
            }
            // A move that captures the black piece which has just moved is exempt, as the promoted
            // piece is then off the board.
            if ((m_wPositionBits & 3) != 0 && t != bsq) {
                const TChessProblem* problem = m_pProblem;
                // If Black started without a queen, any black queen must come from a promotion,
                // which spares the search back along the path.
                const bool bNoStartQueen =
                    problem == nullptr || problem->m_pStartPosition == nullptr || problem->m_pStartPosition->m_nBlackQueens == 0;
                if ((m_dwSpecialHeuristics & SH_DONTLETPROMOTEDQUEENMOVE) && blackMover == BLACK_QUEEN &&
                    P.m_LastMove.Promotion() == 0 && (bNoStartQueen || P.IsBlackPieceFromPromotion(bsq)))
                    return skip(SH_DONTLETPROMOTEDQUEENMOVE);
                if ((m_dwSpecialHeuristics & SH_DONTLETPROMOTEDFIGUREMOVE) && IsBlackPiece(blackMover) &&
                    PieceType(blackMover) != TYPE_KING && PieceType(blackMover) != TYPE_PAWN && P.IsBlackPieceFromPromotion(bsq))
                    return skip(SH_DONTLETPROMOTEDFIGUREMOVE);
            }
        }
        if ((m_dwSpecialHeuristics & SH_DONTLOSEANYFIGURES) && P.m_pParent != nullptr) {
            // Taken from the board before Black's move. This test never skips anything; it only
            // marks the child when Black has just captured a white officer.
            const BYTE taken = P.m_pParent->m_aBoard[bsq];
            if (IsWhitePiece(taken) && IsOfficer(taken))
                m_wPositionBits |= 0x2000;
        }
    }
    return false;
}

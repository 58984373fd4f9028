// The black figures walled in for good: the candidates of the blocking-figure
// list (declared in engine/heuristics/mobility/immobile_figures.h). Pass 0 decides
// for every figure whether it is immobile and counts the mobile ones by kind;
// pass 1 collects under rules that look at the mobile ones; pass 2, only when
// everything collected so far was let through on account of Black's heavy
// pieces, collects again under looser rules. An optional extension adds every
// other figure when White can leave Black a single useful reply. White's
// trial moves are played on children in the search context's slots.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/search_context.h"
#include "board/black_exits.h"
#include "board/boxed_white_pieces.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/mobility/reach_probes.h"
#include "engine/heuristics/mobility/root_immobility_analysis.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/heuristics/mobility/immobility_state.h"

namespace {

// Equals the length of the caller's out array; the loops that add figures stop once the count
// reaches it.
constexpr int kResultCapacity = 8;
constexpr int kKnightJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

// A square is open when it is empty or holds a white man, so captures count as ways out. The board
// test comes first because an off-board pair must not be turned into an array index.
bool IsOpen(const TChessboard& b, int f, int r) { return OnBoard(f, r) && !IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]); }
bool IsKingInCorner(int k) { return (SquareFile(k) == 0 || SquareFile(k) == 7) && (SquareRank(k) == 0 || SquareRank(k) == 7); }
bool SharesFileOrRank(int a, int b) { return SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b); }

// Working state of one call. Pass 0 fills the flags and counters, Collect reads them to choose
// entries for out, and the later steps extend or trim that list. The board and out are references,
// so results land directly in the caller's array.
struct TImmobilitySearch {
    TChessboard& b;
    TSearchContext* ctx;
    BYTE (&out)[8];
    // Must be a real square, since the distance and corner tests compute with it;
    // FindImmobileBlackPieces returns before building the struct when there is no black king.
    int k;                  // the black king's square
    BYTE immobile[64] = {};
    // Starts at 1 and is cleared just for a mobile, unexcused, not nearly enclosed rook without a
    // safe move. A 0 therefore marks a rook that can step out but gains nothing by it, which
    // CollectRook may still list.
    BYTE safeMove[64];
    // queens gathers the queens as pass 0 reaches them, and work is handed to the still-blocked
    // tests. released holds the bishops and knights that pass 1 lists while Black owns a rook or
    // queen; Run and DropReleasedFigures compare it with the result.
    TSquareList24 queens, work, released;
    // Rooks, bishops and knights excused by the key white figure are left out of these counters,
    // so they do not hold other figures back. safeRooks counts the mobile rooks that also have a
    // safe move.
    int mobileQueens = 0, mobileRooks = 0, safeRooks = 0, mobileBishops = 0, mobileKnights = 0;
    int figures = 0;
    int recorded = 0;
    int count = 0;
    int whiteMaterial = 0, blackMaterial = 0;

    TImmobilitySearch(TChessboard& board, BYTE (&result)[8])
        : b(board), ctx(board.m_pSearchContext), out(result), k(board.BlackKingSquare())
    {
        for (BYTE& s : safeMove)
            s = 1;
        figures = b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights;
        whiteMaterial = WhiteMaterial(b);
        blackMaterial = BlackMaterial(b);
    }

    bool IsFull() const { return count >= kResultCapacity; }
    // Does no bounds check of its own. Callers test IsFull before each square and add at most one
    // entry per square, which keeps count within the eight bytes of out.
    void Add(int x) { out[count++] = static_cast<BYTE>(x); }
    bool InResult(int x) const
    {
        for (int i = 0; i < count; ++i)
            if (out[i] == x)
                return true;
        return false;
    }
    bool IsExcused(int x) const
    {
        return (b.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) && IsExcusedByKeyWhiteFigure(b, SquareFile(x), SquareRank(x));
    }
    // Stores just the first sixteen squares, the size of the context's array, while the counter
    // runs on and stops at 255 so that it still fits the BYTE in the root summary.
    void Record(int x)
    {
        if (ctx != nullptr && recorded < 16)
            ctx->m_immobilityState.RecordImmobileFigure(recorded, static_cast<BYTE>(x));
        if (recorded < 255)
            ++recorded;
    }

    // The bishop next to its cornered king whose only reach is one square beside the king.
    bool IsBishopShufflingBesideKing(int x)
    {
        // With the king on file 7, rank 7 and the bishop on file 6, rank 7, a reach of just file
        // 7, rank 6 qualifies: that square touches the king. A second reachable square, or none,
        // fails the test.
        if (!IsKingInCorner(k) || KingDistance(x, k) > 1 || !SharesFileOrRank(x, k))
            return false;
        TSquareList65 reach;
        CollectBlackPieceReachableSquares(b, reach, x);
        return reach.Count() == 1 && KingDistance(reach[0], k) <= 1;
    }

    void DecideQueen(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        // The queen joins the list before her neighbours are tried, because the still-blocked test
        // receives that list.
        queens.AddUnique(static_cast<BYTE>(x));
        bool blocked = !AnyNeighbour(f, r, [&](int nf, int nr) {
            return IsOpen(b, nf, nr) && !IsBlackQueenStillBlocked(b, f, r, queens, work);
        });
        // A queen that can step out is still treated as blocked when she has no safe move and at
        // most one exit.
        if (!blocked && !HasBlackPieceSafeMoveFromSquare(b, x) && CountBlackQueenExits(b, x, 0) <= 1)
            blocked = true;
        immobile[x] = blocked;
        // No excuse test is needed here: IsExcusedByKeyWhiteFigure has no case for a queen and
        // would answer false.
        mobileQueens += !blocked;
    }

    void DecideRook(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        bool blocked = true;
        for (const auto& s : kSteps) {
            BYTE flag = 1;
            if (IsOpen(b, f + s[0], r + s[1]) && !IsBlackRookStillBlocked(b, f, r, flag, work)) {
                blocked = false;
                break;
            }
        }
        immobile[x] = blocked;
        if (blocked || IsExcused(x))
            return;
        ++mobileRooks;
        // A nearly enclosed rook counts as mobile but keeps safeMove at 1 and stays out of
        // safeRooks. It thus neither tightens the rules for other rooks nor gets listed for
        // lacking a safe move.
        if (!IsBlackRookNearlyEnclosed(b, f, r)) {
            safeMove[x] = HasBlackPieceSafeMoveFromSquare(b, x) ? 1 : 0;
            safeRooks += safeMove[x];
        }
    }

    void DecideBishop(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        bool blocked = true;
        for (int df : {-1, 1})
            for (int dr : {-1, 1}) {
                const int nf = f + df, nr = r + dr;
                // Once one diagonal proves to be a way out, the remaining ones are skipped.
                // Squares off the board, held by Black or behind a solid white pawn wall offer no
                // exit and leave the bishop blocked.
                if (!blocked || !IsOpen(b, nf, nr) || IsSolidWhitePawnWall(b, nf, nr))
                    continue;
                BYTE flag = 1;
                blocked = IsBlackBishopStillBlocked(b, f, r, flag, work, 1);
            }
        if (!blocked && IsBishopShufflingBesideKing(x))
            blocked = true;
        immobile[x] = blocked;
        if (!blocked && !IsExcused(x))
            ++mobileBishops;
    }

    // A lone knight on the edge that White's cover keeps in now, or after one
    // of White's moves.
    bool IsKnightKeptInByCover(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        const bool edge = f == 0 || f == 7 || x <= 8 || x >= 55;
        if (figures != 1 || !edge)
            return false;
        // Looks at the lowest-numbered black pawn alone. If that one stands above square 15, so do
        // the others, and the loop can stop; if it stands on 15 or lower, the knight does not
        // count as kept in. Both pawn codes have to be matched.
        for (int s = 0; s < 64; ++s)
            if (b.m_aBoard[s] == BLACK_PAWN || b.m_aBoard[s] == (BLACK_PAWN | BLACK_PAWN_NO_PUSH)) {
                if (s <= 15)
                    return false;
                break;
            }
        if (AreKnightJumpsUnusable(b, f, r))
            return true;
        // White's moves can be tried only with White to move.
        if (ctx == nullptr || !b.IsWhiteToMove() || b.m_shPliesLeft == 0)
            return false;
        TMove moves[kMaxMoves];
        const BYTE n = GenerateAllWhiteMovesInOrder(b, moves);
        for (BYTE i = 0; i < n; ++i) {
            // A move that captures the knight says nothing about its jumps, so it is passed over.
            if (moves[i].to == x)
                continue;
            // Each trial needs a newly prepared child, because the previous move has changed the
            // slot. A move that MakeWhiteMove refuses is skipped, and a single move that leaves
            // the knight without usable jumps is enough.
            TChessboard* child = PrepareChildSlot(b);
            TMove m = moves[i];
            if (MakeWhiteMove(*child, m) && AreKnightJumpsUnusable(*child, f, r))
                return true;
        }
        return false;
    }

    void DecideKnight(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        bool blocked = true;
        for (const auto& j : kKnightJumps)
            if (IsOpen(b, f + j[0], r + j[1]))
                blocked = false;
        if (!blocked && IsKnightKeptInByCover(x))
            blocked = true;
        immobile[x] = blocked;
        if (!blocked && !IsExcused(x))
            ++mobileKnights;
    }

    // Has to cover the whole board before any collecting starts, because the collection rules read
    // totals and the flags of neighbours on higher squares.
    void Pass0()
    {
        for (int x = 0; x < 64; ++x) {
            switch (b.m_aBoard[x]) {
            case BLACK_QUEEN: DecideQueen(x); break;
            case BLACK_ROOK: DecideRook(x); break;
            case BLACK_BISHOP: DecideBishop(x); break;
            case BLACK_KNIGHT: DecideKnight(x); break;
            default: break;
            }
        }
    }

    void CollectRook(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        // A mobile queen can give Black moves, so a rook then counts only if a flagged figure next
        // to it would bear on its square.
        if (mobileQueens > 0 && !IsNextToFlaggedBlocker(b, f, r, immobile))
            return;
        // When some rook has a safe move, this rook must stand beside an immobile figure of at
        // least its value in two cases: a bishop or knight is mobile, or the king is on the edge
        // without a move and this rook touches it.
        if (safeRooks > 0) {
            bool askNeighbour = false;
            if (mobileBishops + mobileKnights > 0)
                askNeighbour = true;
            else if (BlackKingEdgeDistance(b) == 0 && KingDistance(x, k) == 1 &&
                     b.CanBlackKingMove(SquareFile(k), SquareRank(k)) == 0)
                askNeighbour = true;
            // A rook kept only beside an immobile figure of its value is one
            // the relaxation may drop from the unblock list first.
            if (askNeighbour) {
                if (!IsNextToImmobileFigureOfEqualValue(b, x, immobile))
                    return;
                if (ctx != nullptr)
                    ctx->m_unblockState.AddUnblockDropSquare(static_cast<BYTE>(x));
            }
        }
        // A rook that is not immobile can still be listed when it has no safe move and Black's
        // material exceeds one and a half times White's, rounded down. With White at 5 the bound
        // is 15 / 2 = 7, so Black needs at least 8.
        if (immobile[x]) {
            Add(x);
        } else if (safeMove[x] == 0 &&
                   static_cast<std::int16_t>(blackMaterial) > static_cast<std::int16_t>(whiteMaterial * 3 / 2)) {
            Add(x);
        }
    }

    void CollectMinorInPass1(int x)
    {
        const int f = SquareFile(x), r = SquareRank(x);
        // With no mobile queen and no safe rook, two or fewer mobile minor figures are enough to
        // list this one; with three or more it needs a flagged blocker beside it.
        if (mobileQueens == 0 && safeRooks == 0 &&
            (IsNextToFlaggedBlocker(b, f, r, immobile) || mobileBishops + mobileKnights <= 2)) {
            Add(x);
            return;
        }
        // Beside a cornered king, a figure whose reachable squares all touch the king is listed
        // even if heavy pieces are mobile. An empty reach passes too, since beside starts out
        // true.
        if (IsKingInCorner(k) && KingDistance(x, k) <= 1 && SharesFileOrRank(x, k)) {
            TSquareList65 reach;
            CollectBlackPieceReachableSquares(b, reach, x);
            bool beside = true;
            for (const BYTE s : reach)
                beside = beside && KingDistance(s, k) <= 1;
            if (beside) {
                Add(x);
                return;
            }
        }
        if (!IsNextToImmobileFigureOfEqualValue(b, x, immobile))
            return;
        // The figure is listed either way; this only remembers that it got in while Black has a
        // rook or queen, so that it can be taken out again later.
        if (b.m_nBlackRooks + b.m_nBlackQueens > 0)
            released.AddUnique(static_cast<BYTE>(x));
        Add(x);
    }

    void CollectMinorInPass2(int x)
    {
        // The looser pass still wants a king that can move, no mobile queen, and White's material
        // no greater than Black's; equal material passes.
        if (mobileQueens > 0 || b.CanBlackKingMove(SquareFile(k), SquareRank(k)) == 0 ||
            static_cast<WORD>(whiteMaterial) > static_cast<WORD>(blackMaterial))
            return;
        Add(x);
    }

    void Collect(int pass)
    {
        for (int x = 0; x < 64 && !IsFull(); ++x) {
            const BYTE man = b.m_aBoard[x];
            if (!IsBlackOfficer(man))
                continue;
            // Recorded before the rules below are applied, so the context also learns of immobile
            // figures that those rules keep off the list.
            if (immobile[x])
                Record(x);
            switch (man) {
            case BLACK_QUEEN:
                if (immobile[x])
                    Add(x);
                break;
            case BLACK_ROOK: CollectRook(x); break;
            case BLACK_BISHOP:
            case BLACK_KNIGHT:
                if (!immobile[x])
                    break;
                if (pass == 1)
                    CollectMinorInPass1(x);
                else
                    CollectMinorInPass2(x);
                break;
            default: break;
            }
        }
    }

    // Every figure but the one that must make Black's single useful reply.
    void Extend()
    {
        // One listed figure more than a king's step away from the black king rules out the
        // extension.
        for (int i = 0; i < count; ++i)
            if (KingDistance(out[i], k) > 1)
                return;
        TMove white{};
        if (ctx == nullptr || !FindWhiteMoveLeavingSingleReply(b, white))
            return;
        TChessboard* child = PrepareChildSlot(b);
        if (!MakeWhiteMove(*child, white))
            return;
        // The finder depends on whether White's trial move gives check. Its answer is used only
        // when it reports exactly one reply.
        TMove reply{};
        const BYTE single = child->m_chBlackKingChecker == NO_CHECKER ? FindSingleBlackReplyAvoidingForcedMate(*child, reply)
                                                                      : FindSingleBlackReplyAvoidingShortMate(*child, reply);
        // -1 matches no square, so nothing is held back when there is no single reply or when the
        // king makes it. Otherwise the replying figure must stay free, or Black would lose the one
        // move that is being counted on.
        int excluded = -1;
        if (single == 1 && reply.from < 64 && child->m_aBoard[reply.from] != BLACK_KING)
            excluded = reply.from;
        for (int x = 0; x < 64 && !IsFull(); ++x)
            if (IsBlackOfficer(b.m_aBoard[x]) && x != excluded && !InResult(x))
                Add(x);
    }

    void DropReleasedFigures()
    {
        if (released.Count() == 0)
            return;
        // A rook bit in any listed man keeps the whole list as it is; the released figures go only
        // when no such man is listed.
        for (int i = 0; i < count; ++i)
            if (b.m_aBoard[out[i]] & TYPE_ROOK)
                return;
        for (const BYTE s : released)
            for (int i = 0; i < count; ++i)
                if (out[i] == s) {
                    // Closes the gap and keeps the order. Releasing 10 from {3, 10, 20} leaves {3,
                    // 20} with count 2; the old last byte stays behind it, so entries past count
                    // mean nothing.
                    for (int j = i; j + 1 < count; ++j)
                        out[j] = out[j + 1];
                    --count;
                    break;
                }
    }

    void WriteRootSummary()
    {
        ctx->m_immobilityState.RecordImmobilityRootSummary(static_cast<BYTE>(recorded), static_cast<BYTE>(b.m_nBlackQueens - mobileQueens),
                                    static_cast<BYTE>(b.m_nBlackRooks - mobileRooks), static_cast<BYTE>(b.m_nBlackBishops - mobileBishops),
                                    static_cast<BYTE>(b.m_nBlackKnights - mobileKnights), static_cast<BYTE>(figures - recorded),
                                    CountImmobileWhitePieces(b));
    }

    // Many figures all walled in against a strong White: one knight less keeps
    // the list from freezing Black's whole army.
    void DropOneKnightWhenAllAreListed()
    {
        // Needs at least six entries, as many as Black has figures, and at least four white
        // queens, rooks, bishops and knights together.
        if (count <= 5 || static_cast<signed char>(count) != static_cast<signed char>(figures) ||
            b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights < 4)
            return;
        for (int i = 0; i < count; ++i)
            if (b.m_aBoard[out[i]] < BLACK_BISHOP)
                return;
        if (CountMobileBlackPieces(b) != 0)
            return;
        BYTE n = static_cast<BYTE>(count);
        RemoveFarthestBlackKnightEntry(b, out, &n);
        count = n;
    }

    BYTE Run(BYTE bExtension)
    {
        // Includes the null test for ctx, so the root-only steps below may use the context without
        // asking again.
        const bool atRoot = ctx != nullptr && b.IsRoot();
        if (atRoot)
            ctx->m_immobilityState.MarkImmobilitySearchAtRoot();
        Pass0();
        Collect(1);
        // Every released figure is also in the list, so count is never smaller than released.
        // Equality means that nothing else was listed, which includes an empty list. Queens and
        // rooks meet the same rules in both passes, so pass 2 can add only bishops and knights,
        // behind the entries already there.
        if (recorded != 0 && count < kResultCapacity && count <= released.Count()) {
            Collect(2);
            if (count != 0 && ctx != nullptr)
                ctx->m_immobilityState.MarkSecondPassListed();
        }
        // An empty list gives nothing to extend, and a full one has no room.
        if (bExtension != 0 && count >= 1 && count <= 7)
            Extend();
        // Comes after Extend, because a rook or queen added there makes the released figures stay.
        DropReleasedFigures();
        if (atRoot) {
            WriteRootSummary();
            // Receives the list before a knight may be dropped from it; that last trimming affects
            // only what the caller gets.
            AnalyseImmobileBlackPiecesAtRoot(b, out, static_cast<BYTE>(count));
        }
        DropOneKnightWhenAllAreListed();
        return static_cast<BYTE>(count);
    }
};

// The line through a and b (two different squares) passes through c.
bool IsOnLineThrough(int a, int b, int c)
{
    // Compares the two slopes by cross-multiplying, which avoids dividing by zero on files. From
    // (0,0) through (2,2), the square (4,4) gives 8 == 8 and lies on the line, while (1,2) gives 4
    // against 2 and does not. The line runs on beyond both squares.
    const int dfb = SquareFile(b) - SquareFile(a), drb = SquareRank(b) - SquareRank(a);
    const int dfc = SquareFile(c) - SquareFile(a), drc = SquareRank(c) - SquareRank(a);
    return dfb * drc == drb * dfc;
}

} // namespace

BYTE FindImmobileBlackPieces(TChessboard& board, BYTE (&out)[8], BYTE bExtension)
{
    // Zero is also a valid square number, so the returned count, not a zero byte, tells where the
    // list ends.
    for (BYTE& s : out)
        s = 0;
    if (board.BlackKingSquare() < 0)
        return 0;
    TImmobilitySearch search(board, out);
    return search.Run(bExtension);
}

bool IsNextToFlaggedBlocker(const TChessboard& board, int file, int rank, const BYTE* flags)
{
    if (!OnBoard(file, rank) || flags == nullptr)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r) || !flags[MakeSquare(f, r)])
                continue;
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            // A diagonal neighbour needs the bishop bit and a straight one the rook bit. The man's
            // colour is not checked here, so the caller's flags must mark black figures only, as
            // the search's own array does.
            if ((df != 0 && dr != 0) ? (man & TYPE_BISHOP) != 0 : (man & TYPE_ROOK) != 0)
                return true;
        }
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = file + df, r = rank + dr;
            // Within two squares each way, a product of 2 occurs only for offsets of one and two,
            // which are the knight's jumps.
            if (std::abs(df * dr) == 2 && OnBoard(f, r) && flags[MakeSquare(f, r)] && board.m_aBoard[MakeSquare(f, r)] == BLACK_KNIGHT)
                return true;
        }
    return false;
}

bool IsExcusedByKeyWhiteFigure(const TChessboard& board, int file, int rank)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    const int k = board.BlackKingSquare();
    if (!(board.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) || ctx == nullptr || k < 0 || !OnBoard(file, rank) ||
        ctx->m_heuristicParams.KeyFigureSquare() >= 64)
        return false;
    // The excuse covers men that cannot move and stay on the key figure's line to the king: a
    // knight on either kind of line, a bishop on a file or rank, a rook on a diagonal. The figure
    // must also stand between the two.
    const int x = MakeSquare(file, rank);
    const bool rookLine = ctx->m_heuristicParams.KeyFigureIsRook() != 0;
    const bool straight = x != k && SharesFileOrRank(x, k);
    const bool diagonal = AreOnDiagonal(x, k);
    bool qualifies = false;
    switch (board.m_aBoard[x]) {
    case BLACK_KNIGHT: qualifies = rookLine ? straight : diagonal; break;
    case BLACK_BISHOP: qualifies = rookLine && straight; break;
    case BLACK_ROOK: qualifies = !rookLine && diagonal; break;
    default: break;
    }
    return qualifies && IsSquareBetween(x, ctx->m_heuristicParams.KeyFigureSquare(), k);
}

bool IsBlackRookNearlyEnclosed(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int empties = 0;
    bool backed = true;
    for (const auto& s : kSteps) {
        const int f = file + s[0], r = rank + s[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        // A white neighbour could be captured, and a second empty neighbour gives the rook room,
        // so either ends the test. The counter rises only for empty squares.
        if (IsWhitePiece(man) || (man == PIECE_EMPTY && ++empties > 1))
            return false;
        if (man == PIECE_EMPTY) {
            const int bf = f + s[0], br = r + s[1];
            // The one empty square must lead nowhere: the square behind it is off the board or
            // held by Black. With no empty neighbour, backed keeps its initial true.
            backed = !OnBoard(bf, br) || IsBlackPiece(board.m_aBoard[MakeSquare(bf, br)]);
        }
    }
    return backed;
}

bool IsNextToImmobileFigureOfEqualValue(const TChessboard& board, int square, const BYTE* flags)
{
    if (square < 0 || square >= 64 || flags == nullptr)
        return false;
    const int v = PieceValue(board.m_aBoard[square]);
    for (int s = 0; s < 64; ++s) {
        if (s == square || !flags[s])
            continue;
        const BYTE man = board.m_aBoard[s];
        // Men worth less than the figure on the given square do not count; equal value is enough.
        if (man == PIECE_EMPTY || PieceValue(man) < v)
            continue;
        const int df = std::abs(SquareFile(s) - SquareFile(square)), dr = std::abs(SquareRank(s) - SquareRank(square));
        bool next = false;
        switch (PieceType(man)) {
        case TYPE_KING:
        case TYPE_QUEEN: next = std::max(df, dr) == 1; break;
        case TYPE_BISHOP: next = df == 1 && dr == 1; break;
        case TYPE_ROOK: next = df + dr == 1; break;
        case TYPE_KNIGHT: next = df * dr == 2; break;
        default: break;
        }
        if (next)
            return true;
    }
    return false;
}

bool AreKnightJumpsUnusable(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return true;
    const int n = MakeSquare(file, rank);
    for (const auto& j : kKnightJumps) {
        const int f = file + j[0], r = rank + j[1];
        if (!OnBoard(f, r))
            continue;
        const int t = MakeSquare(f, r);
        const BYTE man = board.m_aBoard[t];
        // A jump square holding the black king makes the answer false at once, whereas other black
        // men merely block their own square.
        if (man == BLACK_KING)
            return false;
        if (!IsBlackPiece(man) && IsKnightJumpUsable(board, n, t))
            return false;
    }
    return true;
}

bool IsKnightJumpUsable(const TChessboard& board, int knightSquare, int target)
{
    const int k = board.BlackKingSquare();
    if (knightSquare < 0 || knightSquare >= 64 || target < 0 || target >= 64)
        return false;
    if (k >= 0 && AreAligned(knightSquare, k)) {
        const int nf = SquareFile(knightSquare), nr = SquareRank(knightSquare);
        const bool edge = IsEdgeSquare(knightSquare);
        const bool alongEdgeFile = (nf == 0 || nf == 7) && nf == SquareFile(k);
        const bool alongEdgeRank = (nr == 0 || nr == 7) && nr == SquareRank(k);
        // A pinning piece must stand behind the knight as seen from the king. For a knight on the
        // edge there is room for one only along that edge, so the pin test is skipped unless the
        // king is on the same edge line: with the knight on (0,3), a king on (3,3) skips it and
        // one on (0,6) does not.
        const bool skip = (edge && (BlackKingEdgeDistance(board) != 0 || (!alongEdgeFile && !alongEdgeRank))) ||
                          IsOnLineThrough(knightSquare, k, target);
        if (!skip && board.IsPinnedToBlackKing(nf, nr))
            return false;
    }
    BYTE white[kMaxAttackListEntries], black[kMaxAttackListEntries];
    const int a = board.ListUnpinnedWhiteAttackersExceptKing(SquareFile(target), SquareRank(target), white);
    const BYTE nb = board.ListUnpinnedBlackAttackersExceptKing(SquareFile(target), SquareRank(target), black);
    // The knight itself attacks the target and would pass for a defender, so it is left out. The
    // mask cuts each entry down to its square number.
    int d = 0;
    for (BYTE i = 0; i < nb; ++i)
        d += (black[i] & 63) != knightSquare;
    // The jump fails only if White attacks the target and no other black man covers it. One
    // attacker and no cover gives false; two attackers and one defender still give true, as the
    // numbers are not weighed against each other.
    return !(d == 0 && a >= 1);
}

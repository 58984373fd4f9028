// The pawn-race, pawn-neighbourhood, check and capture predicates of Black's
// reply ordering: hand-made positions whose answers are checked by hand, and
// the check and capture counts against every legal move of random positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/legality.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/check_capture_predicates.h"
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "support/mate_search_setup.h"

namespace {

struct TFen {
    perft::TRoot root;
    explicit TFen(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 3)) << fen; }
    TChessboard& Board() { return root.board; }
};

// ---- the true answers, from the legal moves ----

// The position after the legal move.
const TChessboard* After(const TChessboard& position, const TMove& move)
{
    TChessboard* child = PrepareChildSlot(position);
    TMove m = move;
    return perft::Make(*child, m) ? child : nullptr;
}

// Black, to move after a check, can take the man that gave it from `to`
// (en passant included).
bool BlackCanTakeMovedMan(const TChessboard& after, int to)
{
    TMove replies[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(after, replies);
    for (BYTE i = 0; i < n; ++i) {
        const TMove& r = replies[i];
        const bool bEnPassant = (after.m_aBoard[r.from] & TYPE_MASK) == TYPE_PAWN && after.m_aBoard[r.to] == PIECE_EMPTY &&
                                SquareFile(r.from) != SquareFile(r.to);
        if (r.to == to || (bEnPassant && r.to + 8 == to))
            return true;
    }
    return false;
}

bool IsTrueSoundCheck(const TChessboard& position, const TMove& move)
{
    const TChessboard* after = After(position, move);
    return after != nullptr && after->m_chBlackKingChecker != NO_CHECKER && !BlackCanTakeMovedMan(*after, move.to);
}

// The search context's current move list at the position's ply set to the
// given moves for the scope, and put back afterwards.
class TCurrentListScope {
public:
    TCurrentListScope(TChessboard& b, TMove* moves, int count)
        : m_context(*b.m_pSearchContext), m_ply(b.m_shPliesLeft), m_count(m_context.m_plyMoves.MoveCount(m_ply)),
          m_list(m_context.m_plyMoves.MoveList(m_ply))
    {
        m_context.m_plyMoves.ListMoves(m_ply, moves, static_cast<BYTE>(count));
    }
    ~TCurrentListScope()
    {
        m_context.m_plyMoves.ListMoves(m_ply, m_list, m_count);
    }

private:
    TSearchContext& m_context;
    WORD m_ply;
    BYTE m_count;
    TMove* m_list;
};

int TrueClass(const TChessboard& position, BYTE man, bool bPromotingPawn)
{
    switch (PieceType(man)) {
    case TYPE_PAWN: return 1;
    case TYPE_ROOK: return 3;
    case TYPE_QUEEN: return 4;
    case TYPE_BISHOP:
    case TYPE_KNIGHT:
        return !bPromotingPawn && position.m_nWhiteQueens + position.m_nBlackQueens + position.m_nWhiteRooks +
                                          position.m_nBlackRooks ==
                                      0
                   ? 3
                   : 2;
    default: return 0;
    }
}

// ---- pawn neighbourhood ----

TEST(PawnNeighbourhood, TheFilesAboveAndBelowHoldPawnsOrTheWhiteKing)
{
    struct Case {
        const char* fen;
        int file, rank;
        bool above, below;
    };
    const Case cases[] = {
        // a7/b7 only above rank index 5 on file a; the black king never counts.
        {"1k6/1P6/8/8/8/8/8/7K w - - 0 1", 0, 5, true, false},
        {"1k6/8/8/8/8/8/8/7K w - - 0 1", 0, 5, false, false},
        {"8/2p5/8/8/8/8/8/k6K w - - 0 1", 0, 5, false, false},
        {"8/8/8/8/8/8/8/k6K w - - 0 1", 0, 6, false, false},
        // Below: ranks 0 to rank - 1 of the files a-b.
        {"7k/8/8/8/8/8/1p6/K7 w - - 0 1", 0, 2, false, true},
        {"7k/8/8/8/8/8/1p6/K7 w - - 0 1", 0, 1, false, true},
        {"7k/8/8/8/8/2p5/8/7K w - - 0 1", 0, 3, false, false},
        {"7k/8/8/8/8/8/8/7K w - - 0 1", 7, 1, false, true},
    };
    for (const Case& c : cases) {
        TFen p(c.fen);
        EXPECT_EQ(HasPawnOrWhiteKingNearFileAbove(p.Board(), c.file, c.rank), c.above) << c.fen;
        EXPECT_EQ(HasPawnOrWhiteKingNearFileBelow(p.Board(), c.file, c.rank), c.below) << c.fen;
    }
}

TEST(PawnNeighbourhood, ListedSquaresUpToA3NearTheKing)
{
    TFen p("8/8/8/8/8/8/8/k6K w - - 0 1");
    TSquareList24 list;
    for (const int s : {Sq("a3"), Sq("b3"), Sq("b2"), Sq("c2"), Sq("d2")})
        list.AddUnique(static_cast<BYTE>(s));
    // a3 (a2 next to a1), b2 (b1), c2 (c1 two steps) count; b3 is never looked at; d2 (d1) is too far.
    EXPECT_EQ(CountListedSquaresNearBlackKing(p.Board(), list), 3);
}

TEST(PawnNeighbourhood, TheEmptiedSquareIsBackAfterTheQuery)
{
    // The rook on a8 covers a1 only with the knight on a5 lifted.
    TFen p("r6k/8/8/n7/8/8/8/7K w - - 0 1");
    const TChessboard before = p.Board();
    EXPECT_FALSE(p.Board().IsSquareAttackedByBlackExceptKing(0, 0));
    EXPECT_TRUE(IsSquareAttackedByBlackExceptKingWithSquareEmptied(p.Board(), 0, 0, Sq("a5")));
    EXPECT_TRUE(positionwalk::SameRecord(before, p.Board()));
}

// ---- pawn races ----

TEST(PawnRace, HandMadeRacesAnswerAsTheGameWould)
{
    struct Case {
        const char* fen;
        const char* pawn;
        bool bRuns;
    };
    const Case cases[] = {
        // bxa1 promotes and nothing covers a1.
        {"7k/8/8/8/8/8/1p6/R6K b - - 0 1", "b2", true},
        // The same rook guarded by the king: the capture is taken back; b1 is covered by the rook.
        {"7k/8/8/8/8/8/1p6/RK6 b - - 0 1", "b2", false},
        // Only the white king near: it takes the pawn on h3.
        {"k7/8/8/8/8/7p/6K1/8 w - - 0 1", "h3", false},
        // Black covers h3 with the king: the pawn lives, g2 covered from h3 keeps the white king off h2.
        {"8/8/8/8/6k1/7p/8/K7 w - - 0 1", "h3", true},
        // A black pawn in the way stops the race whoever moves.
        {"k7/8/8/8/8/p7/p7/7K w - - 0 1", "a3", false},
        {"k7/8/8/8/8/p7/p7/7K b - - 0 1", "a3", false},
        // A free run with White's king far away.
        {"k7/8/8/8/8/8/p7/7K w - - 0 1", "a2", true},
        // A rook on the file stops it.
        {"k7/8/8/8/8/p7/8/R6K b - - 0 1", "a3", false},
    };
    for (const Case& c : cases) {
        TFen p(c.fen);
        const TChessboard before = p.Board();
        const int s = Sq(c.pawn);
        EXPECT_EQ(SearchBlackPawnRace(p.Board(), SquareFile(s), SquareRank(s), 0) != 0, c.bRuns) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, p.Board())) << c.fen;
    }
}

TEST(PawnRace, EveryBlackPawnOfRandomPositionsLeavesThePositionAsItWas)
{
    int asked = 0;
    positionwalk::Walk(600, 4711, [&](TChessboard& b) {
        const TChessboard before = b;
        for (int s = 8; s < 56; ++s)
            if ((b.m_aBoard[s] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN) {
                SearchBlackPawnRace(b, SquareFile(s), SquareRank(s), 0);
                ++asked;
            }
        ASSERT_TRUE(positionwalk::SameRecord(before, b));
    });
    EXPECT_GT(asked, 1000);
}

TEST(PawnStepPin, ThePinnedPawnCannotStep)
{
    struct Case {
        const char* fen;
        const char* pawn;
        bool bPinned;
    };
    const Case cases[] = {
        {"8/8/8/8/8/1k1p2R1/8/K7 w - - 0 1", "d3", true},   // rook on the rank
        {"8/8/8/8/8/1k1p3R/8/K7 w - - 0 1", "d3", true},
        {"8/8/8/8/8/1k1pn1R1/8/K7 w - - 0 1", "d3", false}, // knight between
        {"8/8/8/3k4/8/3p4/8/K2R4 w - - 0 1", "d3", false},  // the step keeps the file
        {"8/8/5k2/8/3p4/8/1B6/K7 w - - 0 1", "d4", true},   // bishop on the diagonal
        {"8/8/8/8/8/8/1k1p1Q2/7K w - - 0 1", "d2", true},
        // On the edge: nothing stands beyond the pawn on the king's diagonal.
        {"8/8/8/8/8/p7/1k6/7K w - - 0 1", "a3", false},
    };
    for (const Case& c : cases) {
        TFen p(c.fen);
        const int s = Sq(c.pawn);
        // True chess: the step is among the legal moves unless pinned (the squares in front are empty here).
        TChessboard black = p.Board();
        black.m_shPliesLeft = static_cast<WORD>(black.m_shPliesLeft + 1);
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(black, moves);
        bool bStepLegal = false;
        for (BYTE i = 0; i < n; ++i)
            bStepLegal = bStepLegal || (moves[i].from == s && moves[i].to == s - 8);
        EXPECT_EQ(!bStepLegal, c.bPinned) << c.fen;
        EXPECT_EQ(IsPawnStepPinnedToBlackKing(p.Board(), s), c.bPinned) << c.fen;
    }
}

// ---- checks and captures ----

TEST(SoundChecks, CountsMatchTheLegalChecksOfRandomPositions)
{
    int positions = 0, sound = 0;
    positionwalk::Walk(1500, 97, [&](TChessboard& b) {
        if (!b.IsWhiteToMove() || b.BlackKingSquare() < 0)
            return;
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(b, moves);
        int expected = 0;
        for (BYTE i = 0; i < n; ++i) {
            const bool bSound = IsTrueSoundCheck(b, moves[i]);
            expected += bSound ? 1 : 0;
            ASSERT_EQ(IsSoundWhiteCheck(b, moves[i]), bSound) << b.GetFENString(false) << " " << int(moves[i].from)
                                                              << "-" << int(moves[i].to);
        }
        const TChessboard before = b;
        EXPECT_EQ(CountSoundWhiteChecks(b, 255, 0), expected) << b.GetFENString(false);
        // The same list filtered in place from the context's move-list fields.
        TMove copy[kMaxMoves];
        std::copy(moves, moves + n, copy);
        BYTE kept = 0;
        {
            TCurrentListScope list(b, moves, n);
            kept = FilterSoundChecksInMoveList(b, 255, moves);
        }
        ASSERT_EQ(kept, expected);
        for (BYTE i = 0, k = 0; i < n; ++i) {
            if (IsTrueSoundCheck(b, copy[i])) {
                EXPECT_TRUE(IsSameMove(moves[k++], copy[i]));
            }
        }
        EXPECT_TRUE(positionwalk::SameRecord(before, b));
        ++positions;
        sound += expected;
    });
    EXPECT_GT(positions, 300);
    EXPECT_GT(sound, 50);
}

TEST(SoundChecks, ACheckNextToTheKingNeedsAGuard)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bSound;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K5R1 w - - 0 1", "g1g8", false}, // Kxg8
        {"7k/8/8/8/8/8/B7/K5R1 w - - 0 1", "g1g8", true}, // the bishop on a2 guards g8
        // A discovered (here double) check whose moving man lands next to the king unguarded.
        {"7k/8/7B/8/8/8/8/K6R w - - 0 1", "h6g7", false},
        {"7k/8/5P1B/8/8/8/8/K6R w - - 0 1", "h6g7", true},
        // Discovered checks whose man lands away from the king.
        {"7k/8/8/8/3N4/8/8/Q6K w - - 0 1", "d4f5", true},
        {"7k/8/8/8/8/8/7N/K6R w - - 0 1", "h2g4", true},
        // A quiet move is no check.
        {"7k/8/8/8/8/8/7N/K6R w - - 0 1", "a1b1", false},
    };
    for (const Case& c : cases) {
        TFen p(c.fen);
        const TMove m{static_cast<BYTE>(Sq(c.move)), static_cast<BYTE>(Sq(c.move + 2)), 0, 0};
        EXPECT_EQ(IsTrueSoundCheck(p.Board(), m), c.bSound) << c.fen << " " << c.move;
        EXPECT_EQ(IsSoundWhiteCheck(p.Board(), m), c.bSound) << c.fen << " " << c.move;
    }
}

TEST(LooseFigures, FiguresNextToTheKingWithoutAGuardOrGuardedOnlyByALooseOne)
{
    struct Case {
        const char* fen;
        WORD expected;
    };
    const Case cases[] = {
        // Two rooks defending each other and nothing else: none is loose.
        {"8/8/8/8/8/8/1k6/R1R4K w - - 0 1", 0x0002},
        // Knight undefended, bishop defended only by the knight: both loose.
        {"8/8/8/8/8/8/N7/1kB4K w - - 0 1", 0x0202},
        // The bishop also guarded by the king: only the knight is loose.
        {"8/8/8/8/8/8/N2K4/1kB5 w - - 0 1", 0x0102},
        // One figure only: its number.
        {"8/8/8/8/8/8/1N6/k6K w - - 0 1", 0x0001},
        {"8/8/8/8/8/8/8/k6K w - - 0 1", 0x0000},
    };
    for (const Case& c : cases) {
        TFen p(c.fen);
        EXPECT_EQ(CountLooseWhiteFiguresNextToBlackKing(p.Board()), c.expected) << c.fen;
    }
}

TEST(SafeCaptures, BestClassMatchesTheLegalCapturesOfRandomPositions)
{
    int withCapture = 0;
    positionwalk::Walk(1500, 31, [&](TChessboard& b) {
        if (!b.IsWhiteToMove() || b.m_chWhiteKingChecker != NO_CHECKER)
            return;
        TMove pseudo[kMaxMoves];
        int n = 0;
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(b.m_aBoard[s]))
                n += b.GenerateWhitePieceMoves(s, pseudo + n);
        TMove legal[kMaxMoves];
        const BYTE legalCount = GenerateLegalWhiteMoves(b, legal);
        int expected = 0;
        for (BYTE i = 0; i < legalCount; ++i)
            if (IsBlackPiece(b.m_aBoard[legal[i].to]))
                expected = std::max(expected, TrueClass(b, b.m_aBoard[legal[i].to], false));
        TCurrentListScope list(b, pseudo, n);
        const int got = GetBestSafeCaptureClassInMoveList(b, 255, false);
        ASSERT_EQ(got, expected) << b.GetFENString(false);
        withCapture += expected > 0 ? 1 : 0;
    });
    EXPECT_GT(withCapture, 100);
}

TEST(PawnStrike, APawnMoveOntoASquareDiagonallyBelowTheKing)
{
    int positions = 0, strikes = 0;
    positionwalk::Walk(1500, 53, [&](TChessboard& b) {
        if (!b.IsWhiteToMove() || b.m_chWhiteKingChecker != NO_CHECKER || b.BlackKingSquare() < 0)
            return;
        const int k = b.BlackKingSquare();
        TMove legal[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(b, legal);
        bool expected = false;
        for (BYTE i = 0; i < n; ++i) {
            const TMove& m = legal[i];
            const bool bPawn = b.m_aBoard[m.from] == WHITE_PAWN;
            const bool bEnPassant = bPawn && SquareFile(m.from) != SquareFile(m.to) && b.m_aBoard[m.to] == PIECE_EMPTY;
            const bool bBelowKing = SquareRank(m.to) == SquareRank(k) - 1 && std::abs(SquareFile(m.to) - SquareFile(k)) == 1;
            expected = expected || (bPawn && !bEnPassant && bBelowKing);
        }
        ASSERT_EQ(CanWhitePawnStrikeNextToBlackKing(b), expected) << b.GetFENString(false);
        ++positions;
        strikes += expected ? 1 : 0;
    });
    EXPECT_GT(positions, 300);
    EXPECT_GT(strikes, 5);
    // The hand case: exd5 hits e6.
    TFen p("8/8/4k3/3n4/4P3/8/8/K7 w - - 0 1");
    EXPECT_TRUE(CanWhitePawnStrikeNextToBlackKing(p.Board()));
    // Its twin with the pawn pinned on the diagonal b1-g6.
    TFen pinned("8/8/4k1b1/3n4/4P3/8/8/1K6 w - - 0 1");
    EXPECT_FALSE(CanWhitePawnStrikeNextToBlackKing(pinned.Board()));
}

TEST(QueenReach, TheLoneQueenChecksAndWinsTheSquare)
{
    struct Case {
        const char* fen;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        // Two queens: false at once.
        {"7k/8/8/8/8/8/8/1QQ4K w - - 0 1", "b8", false},
        // Every safe queen check (Qb8, Qb2, Qa1) reaches b8, far from the king.
        {"7k/8/8/8/8/8/8/1Q5K w - - 0 1", "b8", true},
        // g7 is next to the king: a check that bears on it does not win it.
        {"7k/8/8/8/8/8/8/1Q5K w - - 0 1", "g7", false},
        // The only queen check takes on h7 next to the king, unguarded.
        {"6rk/6pp/8/8/8/8/8/1Q5K w - - 0 1", "a1", false},
    };
    for (const Case& c : cases) {
        TFen p(c.fen);
        const TChessboard before = p.Board();
        const int s = Sq(c.target);
        EXPECT_EQ(TestWhiteQueenReachToSquare(p.Board(), SquareFile(s), SquareRank(s)), c.expected) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, p.Board())) << c.fen;
    }
}

TEST(QueenReach, StoresTheScannedQueenSquareWhenTheListsAreInvalid)
{
    TFen p("7k/8/8/8/8/8/8/1Q5K w - - 0 1");
    TChessboard& b = p.Board();
    b.m_bPieceSquaresValid = 0;
    b.m_byWhiteQueenSquare = static_cast<BYTE>(Sq("a1"));
    EXPECT_TRUE(TestWhiteQueenReachToSquare(b, SquareFile(Sq("b8")), SquareRank(Sq("b8"))));
    EXPECT_EQ(b.m_byWhiteQueenSquare, Sq("b1")); // the queen stands on b1
}

} // namespace

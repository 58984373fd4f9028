// The pendulum-man tests of the Sea snake white node on small positions. The
// chess facts behind the rows (legal captures, reachable checks) are checked
// with the legal move generators and the attack tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/sea_snake/pendulum_capture_checks.h"
#include "engine/search/search_context.h"
#include "sea_snake_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

BYTE S(const char* name) { return static_cast<BYTE>(Sq(name)); }

// The generator returns a count, and just the first n entries of the buffer are read. Moves are
// compared as from-to texts such as "e3d4", so the rows can name them directly, and the set makes
// the generator's order irrelevant.
std::set<std::string> LegalWhiteMoves(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(b, moves);
    std::set<std::string> texts;
    for (BYTE i = 0; i < n; ++i)
        texts.insert(MoveCoordinates(moves[i]));
    return texts;
}

// Field 2 comes before field 1 in the parameters: SetPendulum(setup, "b1", "c2", ...) makes c2
// pendulum field 1. The current descriptor is copied, three fields are replaced and the result is
// handed back, so its other fields keep the values they had.
void SetPendulum(TSearchSetup& setup, const char* field2, const char* field1, BYTE piece)
{
    TSeaSnakeDescriptor descriptor = setup.context->m_seaSnakeState.SeaSnake();
    descriptor.m_ucPendulumSquare2 = S(field2);
    descriptor.m_ucPendulumSquare1 = S(field1);
    descriptor.m_ucPendulumPiece = piece;
    setup.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(descriptor);
}

// Whether a legal move of the man on square leaves it attacking the white
// king along a clear line from its new square.
bool CanReachCheckingSquare(const TChessboard& b, int square)
{
    const int king = b.WhiteKingSquare();
    const BYTE man = b.m_aBoard[square];
    TChessboard turn = b;
    // The caller's position has White to move and may record a check to the white king. With Black
    // to move such a check cannot stand, so the copy clears it before black moves are generated.
    turn.m_chWhiteKingChecker = NO_CHECKER;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(turn, moves);
    for (BYTE i = 0; i < n; ++i) {
        if (moves[i].from != square)
            continue;
        const int to = moves[i].to;
        // A man with the rook bit is tested on files and ranks only, even if it has the bishop bit
        // too; diagonals count just for a man without the rook bit. This matches the queen row of
        // the table, which is judged rook-wise.
        const bool bLine = ((man & TYPE_ROOK) != 0 && AreOnFileOrRank(to, king)) ||
                           ((man & TYPE_BISHOP) != 0 && (man & TYPE_ROOK) == 0 && AreOnDiagonal(to, king));
        TChessboard after = b;
        // The old square is emptied before the path is tested; otherwise a man that steps back
        // along its own line would still appear to stand between its new square and the king.
        after.PutPiece(square, PIECE_EMPTY);
        after.PutPiece(to, man);
        if (bLine && IsPathClear(after.m_aBoard, to, king))
            return true;
    }
    return false;
}

} // namespace

TEST(PendulumCaptureTests, CapturesOfThePendulumMan)
{
    // Two answers are kept per row because legality alone does not decide: a capture can be legal
    // and still be refused, as with the knight f3 once it is marked as kept.
    struct Case {
        const char* fen;
        const char* pendulum;
        const char* capturer;
        const char* kept; // a kept white man, or ""
        bool bAcceptable;
        bool bLegal; // the chess fact: the capture is a legal move
        const char* why;
    };
    // The last two rows share a kept rook on d1 and a black king on d8. Rxd5 stays on the d-file
    // and removes the one man in between, so it is accepted; Rxa1 leaves the file and is refused
    // although it is legal.
    const Case cases[] = {
        {"8/8/8/8/8/8/2K5/kb6 w - - 0 1", "b1", "c2", "", false, false, "the pendulum man stands next to the black king"},
        {"7k/8/8/8/3b4/4K3/8/8 w - - 0 1", "d4", "e3", "", true, true, "the king takes an undefended man"},
        {"7k/8/8/2p5/3b4/4K3/8/8 w - - 0 1", "d4", "e3", "", false, false, "c5 defends d4"},
        {"7k/4r3/8/8/3b4/8/4N3/4K3 w - - 0 1", "d4", "e2", "", false, false, "the knight is pinned"},
        {"7k/8/8/8/3b4/5N2/8/4K3 w - - 0 1", "d4", "f3", "", true, true, "a free knight"},
        {"7k/8/8/8/3b4/5N2/8/4K3 w - - 0 1", "d4", "f3", "f3", false, true, "a kept knight"},
        {"3k4/8/8/3b4/8/8/8/3RK3 w - - 0 1", "d5", "d1", "d1", true, true,
         "a kept rook takes the only man between it and the black king on its file"},
        {"3k4/8/8/8/8/8/8/b2RK3 w - - 0 1", "a1", "d1", "d1", false, true, "a kept rook off that file"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5, true)) << c.why;
        // The mark has to be set before the tested call, since it is the only thing that separates
        // the two f3 rows, whose positions are the same. An empty string leaves no man marked.
        if (*c.kept != '\0')
            setup.context->m_seaSnakeState.KeepSeaSnakeWhiteManInPlace(S(c.kept));
        // Joining the two squares gives the move text: "e3" and "d4" become "e3d4". The row's
        // chess claim is thus proved by the generator, independently of the function under test.
        EXPECT_EQ(LegalWhiteMoves(setup.root).count(std::string(c.capturer) + c.pendulum) == 1, c.bLegal) << c.why;
        const TPositionSnapshot before(setup.root);
        EXPECT_EQ(IsCaptureOfPendulumManAcceptable(setup.root, Sq(c.pendulum), Sq(c.capturer)), c.bAcceptable)
            << c.why;
        // The answer must come without a lasting change to the position: whatever is tried on the
        // board during the call has to be undone before it returns, for refused captures too.
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
}

TEST(PendulumCaptureTests, TheCapturesGeneratedOntoThePendulumMan)
{
    struct Case {
        const char* fen;
        std::set<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/2R5/8/8/8/8/2b5/3K4 w - - 0 1", {"c7c2", "d1c2"}, "the checking pendulum man itself may be taken"},
        {"7k/2R5/8/8/8/1p6/2b5/3K4 w - - 0 1", {"c7c2"}, "b3 defends c2 against the king"},
        {"7k/2R5/8/8/8/8/2b5/3K3r w - - 0 1", {}, "a second checker"},
        {"7k/8/8/8/8/8/2b5/3K4 w - - 0 1", {"d1c2"}, "the king alone"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5, true)) << c.why;
        SetPendulum(setup, "b1", "c2", BLACK_BISHOP);
        const std::set<std::string> legal = LegalWhiteMoves(setup.root);
        // This check goes one way: each expected capture must be legal, but a legal capture may be
        // missing from the row. With the second checker on h1, Kxc2 is legal and the row still
        // expects nothing, so the expected set is not simply the legal captures on c2.
        for (const std::string& m : c.expected)
            EXPECT_EQ(legal.count(m), 1u) << c.why << " " << m;
        const TPositionSnapshot before(setup.root);
        TMove out[kMaxMovesOntoSquare];
        const BYTE n = GenerateCapturesOfPendulumMan(setup.root, out);
        std::set<std::string> got;
        for (BYTE i = 0; i < n; ++i)
            got.insert(MoveCoordinates(out[i]));
        EXPECT_EQ(got, c.expected) << c.why;
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
    // No pendulum man and no parent to look in.
    TSearchSetup setup;
    // Here c2 is empty although the descriptor names it as field 1 with a bishop, so the generator
    // must return zero and not trust the descriptor alone.
    ASSERT_TRUE(seasnake::SetUp(setup, "7k/8/8/8/8/8/8/3K4 w - - 0 1", 5));
    SetPendulum(setup, "b1", "c2", BLACK_BISHOP);
    TMove out[kMaxMovesOntoSquare];
    EXPECT_EQ(GenerateCapturesOfPendulumMan(setup.root, out), 0);
}

TEST(PendulumCaptureTests, ThePendulumManThreatensACheckOverACornerOrByDiscovery)
{
    struct Case {
        const char* fen;
        const char* pendulum;
        bool bCheck;
        const char* why;
    };
    // In the first three rows the rook a8 has two ways to the king on e1: down to a1 and along the
    // first rank, or across to e8 and down the e-file. Pawns on a5 and e4 close both; with a5
    // alone the way over e8 remains, so the answer is true again.
    const Case cases[] = {
        {"r6k/8/8/8/8/8/8/4K3 w - - 0 1", "a8", true, "the rook reaches a1 or e8"},
        {"r6k/8/8/P7/4P3/8/8/4K3 w - - 0 1", "a8", false, "both corner paths are blocked"},
        {"r6k/8/8/P7/8/8/8/4K3 w - - 0 1", "a8", true, "e8 is still open"},
        {"7k/8/8/8/8/8/8/1b2K3 w - - 0 1", "b1", false, "the bishop stands on the other colour"},
        {"7k/8/8/8/8/b7/8/4K3 w - - 0 1", "a3", true, "the bishop reaches b4 on the king's diagonal"},
        {"7k/8/8/8/8/b1P5/8/4K3 w - - 0 1", "a3", false, "c3 closes the diagonal b4-e1"},
        {"7k/8/8/8/8/8/8/n3K3 w - - 0 1", "a1", false, "a knight"},
        {"q6k/8/8/8/8/8/8/4K3 w - - 0 1", "a8", true, "a queen goes rook-wise"},
        {"4r2k/8/8/8/4N3/8/8/4K3 w - - 0 1", "e8", true, "the knight e4 can step off the file"},
        {"4r2k/8/8/4P3/4N3/8/8/4K3 w - - 0 1", "e8", false, "two men between"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5, true)) << c.why;
        const TPositionSnapshot before(setup.root);
        const bool bAnswer = CanPendulumManCheckWhiteKing(setup.root, Sq(c.pendulum));
        EXPECT_EQ(bAnswer, c.bCheck) << c.why;
        const BYTE man = setup.root.m_aBoard[Sq(c.pendulum)];
        const int king = setup.root.WhiteKingSquare();
        const bool bInLine = ((man & TYPE_ROOK) != 0 && AreOnFileOrRank(Sq(c.pendulum), king)) ||
                             ((man & TYPE_ROOK) == 0 && AreOnDiagonal(Sq(c.pendulum), king));
        // The one-move helper moves only the pendulum man, so it can judge neither a man already
        // in line with the king, where another man stepping aside opens the check (Re8 behind
        // Ne4), nor a knight, as it knows only lines. Those rows rest on the expected value alone.
        if (!bInLine && man != BLACK_KNIGHT) {
            EXPECT_EQ(bAnswer, CanReachCheckingSquare(setup.root, Sq(c.pendulum))) << c.why << ": one move to a check";
        }
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, "7k/8/8/8/8/8/8/4K3 w - - 0 1", 5));
    // A missing pendulum man must give false. This stands outside the table because the loop reads
    // the board at the pendulum square.
    EXPECT_FALSE(CanPendulumManCheckWhiteKing(setup.root, NO_SQUARE));
}

TEST(PendulumCaptureTests, CheckingPawnCapturesWithReturn)
{
    struct Case {
        const char* fen;
        // A vector and not a set, so a capture added twice would fail the comparison.
        std::vector<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/5K2/7p/8/8/8/8/7R w - - 0 1", {"h1h6"}, "Rxh6 is mate: no evasion at all"},
        {"5b1k/5K2/7p/8/8/8/8/7R w - - 0 1", {}, "Bxh6 answers the check by capturing"},
        {"8/p6k/8/5K2/8/8/8/R7 w - - 0 1", {}, "after Rxa7+ the return Ra1 gives no check"},
        {"7k/5K2/7p/8/8/8/8/6BR w - - 0 1", {"h1h6"}, "only pieces other than the king and pawns count"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 7)) << c.why;
        const TPositionSnapshot before(setup.root);
        TMove moves[kMaxMoves];
        // An arbitrary entry marks the slot already in use. The call is told that one move is
        // present, must append from index 1 and returns the total including that entry, which is
        // why the reading loop starts at 1.
        moves[0] = TMove{1, 2, 0, 0};
        const BYTE n = AddCheckingPawnCapturesWithReturn(setup.root, 1, moves);
        std::vector<std::string> got;
        for (BYTE i = 1; i < n; ++i)
            got.push_back(MoveCoordinates(moves[i]));
        EXPECT_EQ(got, c.expected) << c.why;
        EXPECT_EQ(moves[0].from, 1) << "the moves before are kept";
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
}

TEST(PendulumCaptureTests, PendulumField1WithoutThePendulumMan)
{
    struct Case {
        const char* fen;
        bool bSafe;
        const char* why;
    };
    // The pendulum man stands on b1 in the first two rows and on c2, field 1 itself, in the last
    // two. From b1 the bishop covers c2 along the diagonal, and this cover must not count, while
    // that of a knight on e3 or a rook on c1 must.
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/1b2K3 w - - 0 1", true, "only the pendulum man itself covers c2"},
        {"7k/8/8/8/8/4n3/8/1b2K3 w - - 0 1", false, "the knight e3 covers c2 as well"},
        {"7k/8/8/8/8/8/2b5/4K3 w - - 0 1", true, "the man on pendulum field 1 is not lifted"},
        {"7k/8/8/8/8/8/2b5/2r1K3 w - - 0 1", false, "the rook c1 covers c2"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5, true)) << c.why;
        SetPendulum(setup, "b1", "c2", BLACK_BISHOP);
        const TPositionSnapshot before(setup.root);
        EXPECT_EQ(IsPendulumField1SafeWithoutPendulumMan(setup.root), c.bSafe) << c.why;
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
}

TEST(PendulumCaptureTests, AWhitePieceStepsWhereItsLegalMovesGo)
{
    const char* fens[] = {
        "4k3/4r3/8/8/1B2Q3/8/4N3/R3K2R w - - 0 1", // the knight e2 is pinned
        "7k/8/3b4/8/3R1N2/8/1B6/K7 w - - 0 1",       // free men, a black bishop to take
        "4k2q/8/8/8/8/8/1B6/K2N2R1 w - - 0 1",       // the bishop b2 is pinned by h8 on the long diagonal
    };
    for (const char* fen : fens) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, fen, 5)) << fen;
        // The comparison needs a king that is not in check: under check the legal list shrinks to
        // the evasions, which is a different question from where a piece can step.
        ASSERT_EQ(setup.root.m_chWhiteKingChecker, NO_CHECKER) << fen;
        const std::set<std::string> legal = LegalWhiteMoves(setup.root);
        const TPositionSnapshot before(setup.root);
        for (int from = 0; from < 64; ++from) {
            const BYTE man = setup.root.m_aBoard[from];
            if (!IsWhitePiece(man) || man == WHITE_KING || man == WHITE_PAWN)
                continue;
            // Every target square is tried, including the piece's own square and those held by
            // white men, so wrong acceptances show up as well as missed moves. For the bishop b2
            // pinned by h8, b2c3 and the capture b2h8 must be accepted and b2a3 refused.
            for (int to = 0; to < 64; ++to) {
                TMove m{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0};
                const std::string text = MoveCoordinates(m);
                // A rook aimed at its own king's square is the pair treated as castling here. It
                // is skipped, so the test sets no expectation for it.
                const bool bCastling = man == WHITE_ROOK && setup.root.m_aBoard[to] == WHITE_KING;
                if (bCastling)
                    continue;
                EXPECT_EQ(CanWhitePieceMoveTo(setup.root, from, to), legal.count(text) == 1) << fen << " " << text;
            }
        }
        EXPECT_TRUE(before.Matches(setup.root)) << fen;
    }
}

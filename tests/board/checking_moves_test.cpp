// Checking-move generators of both sides and Black's moves that bring a man
// to bear on a square.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "attack_reference.h"
#include "board/checking_moves.h"
#include "board/move_list.h"
#include "support/board_builder.h"
#include "support/board_perft.h"

namespace {

using testboard::MakeBoard;
using TMoveKey = std::tuple<int, int, int>;

// Two moves count as the same when from, to and promotion agree; nothing else in a TMove is
// compared. Because these keys go into sets, a move that a generator writes twice counts once in
// the comparisons with the legal moves.
TMoveKey Key(const TMove& m) { return {m.from, m.to, m.Promotion()}; }

// A promotion gets its type number as a suffix, so the promotions of one pawn stay apart, as in
// "g7g8/12" and "g7g8/8"; type 0 means no promotion and adds nothing.
std::string MoveName(const TMoveKey& k)
{
    // File 0 gives 'a' and rank 0 gives '1'. The casts are needed because char plus int is an int,
    // which braces will not narrow to char.
    auto name = [](int sq) { return std::string{static_cast<char>('a' + SquareFile(sq)), static_cast<char>('1' + SquareRank(sq))}; };
    std::string s = name(std::get<0>(k)) + name(std::get<1>(k));
    if (std::get<2>(k) != 0)
        s += "/" + std::to_string(std::get<2>(k));
    return s;
}

// The king of one colour stands attacked, worked out man by man.
bool IsKingAttacked(const TChessboard& b, bool whiteKing)
{
    // The king is looked up on the board itself, not through the stored king squares or checker
    // bytes, so the answer does not lean on the fields that the generators may use.
    const BYTE king = whiteKing ? WHITE_KING : BLACK_KING;
    int k = -1;
    for (int sq = 0; sq < 64; ++sq)
        if (b.m_aBoard[sq] == king)
            k = sq;
    // A board without this king answers false.
    if (k < 0)
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        // The enemy king is not left out, so kings standing side by side count as attacked. Empty
        // squares are dropped first so that the colour is only asked of a man.
        if (p != 0 && IsWhitePiece(p) != whiteKing && testboard::ManAttacks(b, s, k))
            return true;
    }
    return false;
}

// The side to move's checking moves, passed through the legality filter.
std::set<TMoveKey> GeneratedChecks(const TChessboard& pos)
{
    const bool white = pos.IsWhiteToMove();
    TMove moves[kMaxMoves] = {};
    // The raw list may hold moves that leave the mover's own king in check. The filter returns a
    // new count, and only that many entries from the front of the array are read afterwards.
    BYTE n = white ? pos.GenerateWhiteCheckingMoves(moves) : pos.GenerateBlackCheckingMoves(moves);
    n = white ? pos.FilterLegalWhiteMoves(moves, n) : pos.FilterLegalBlackMoves(moves, n);
    std::set<TMoveKey> keys;
    for (BYTE i = 0; i < n; ++i)
        keys.insert(Key(moves[i]));
    return keys;
}

// The independent truth: every legal move, made, after which the other king
// stands in check.
std::set<TMoveKey> LegalMovesThatCheck(const TChessboard& pos)
{
    const bool white = pos.IsWhiteToMove();
    TMove legal[kMaxMoves] = {};
    const BYTE n = perft::LegalMoves(pos, legal);
    std::set<TMoveKey> keys;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        // The move is made from a copy and the key is taken from legal[i], so the key does not
        // depend on what making the move does to its argument.
        TMove m = legal[i];
        // The king examined is that of the side that did not move. The child board is only looked
        // at when the move could be made on it.
        if (perft::MakeOnBoard(*child, m) && IsKingAttacked(*child, !white))
            keys.insert(Key(legal[i]));
    }
    return keys;
}

// Empty when the two sets agree, else what is missing and what is extra.
std::string CompareChecks(const TChessboard& pos)
{
    const auto generated = GeneratedChecks(pos);
    const auto truth = LegalMovesThatCheck(pos);
    // Sets are compared, so neither the order nor repeats matter here. Order and repeats are
    // pinned by the tests with fixed positions further down.
    if (generated == truth)
        return {};
    std::ostringstream text;
    text << pos.GetFENString(false) << (pos.IsWhiteToMove() ? " w" : " b") << ": missing";
    // The difference is taken both ways: a legal check the generator failed to write is missing, a
    // listed move that gives no check is extra.
    for (const auto& k : truth)
        if (!generated.count(k))
            text << ' ' << MoveName(k);
    text << "; extra";
    for (const auto& k : generated)
        if (!truth.count(k))
            text << ' ' << MoveName(k);
    return text.str();
}

// Every position up to the depth below pos, its checks compared.
void WalkAndCompare(const TChessboard& pos, int depth, std::vector<std::string>& failures, int& visited)
{
    ++visited;
    // Only the first ten differences are kept so that a broad failure stays readable; the walk
    // itself goes on and visited keeps counting.
    if (std::string diff = CompareChecks(pos); !diff.empty() && failures.size() < 10)
        failures.push_back(diff);
    // The comparison comes before this test, so positions at depth 0 are compared too. With depth
    // 2 that means the root, its children and its grandchildren.
    if (depth == 0)
        return;
    // Each level keeps its own move array, so the recursion below cannot disturb the list this
    // loop is still going through.
    TMove legal[kMaxMoves] = {};
    const BYTE n = perft::LegalMoves(pos, legal);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove m = legal[i];
        if (perft::MakeOnBoard(*child, m))
            WalkAndCompare(*child, depth - 1, failures, visited);
    }
}

// Returns void because ASSERT macros return from the function they stand in. A failed ASSERT ends
// only this function, not the calling test.
void CompareOverFixture(const char* file, int depth)
{
    const std::string path = std::string(TQ_FIXTURES_DIR) + "/" + file;
    // The first field of each row is the position.
    std::set<std::string> fens;
    // The set walks a position that occurs in several rows only once. A row without a tab is taken
    // whole, since find then gives npos and substr runs to the end of the line.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            fens.insert(line.substr(0, line.find('\t')));
    // A file that cannot be opened yields no lines. Without this check the loops below would do
    // nothing and no difference would be reported.
    ASSERT_FALSE(fens.empty()) << path;
    std::vector<std::string> failures;
    int visited = 0;
    for (const auto& fen : fens) {
        perft::TBoardRoot root;
        // One ply more than the walk needs: at the deepest positions LegalMovesThatCheck still
        // makes each legal move on a child board.
        ASSERT_TRUE(perft::SetUp(root, fen, depth + 1)) << fen;
        WalkAndCompare(root.board, depth, failures, visited);
    }
    // Every root adds one to visited, so a larger number shows that the walk really went below at
    // least one of them.
    EXPECT_GT(visited, static_cast<int>(fens.size()));
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST(CheckingMoves, PerftPositionsAndTheirDescendantsMatchLegalMovesThatCheck)
{
    // Two plies below each root: both colours, castling, en passant and
    // promotions all occur.
    CompareOverFixture("perft.tsv", 2);
}

TEST(CheckingMoves, DirectMateProblemsMatchLegalMovesThatCheck)
{
    // One ply below each root: the problem position itself and the position after each of its
    // legal moves.
    CompareOverFixture("directmates.tsv", 1);
}

TEST(CheckingMoves, RandomPositionsMatchLegalMovesThatCheck)
{
    // The fixed seed repeats the same series on every run, so a reported position can be found
    // again.
    std::mt19937 rng(20261217);
    auto board = std::make_unique<TChessboard>();
    std::vector<std::string> failures;
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
        *board = testboard::RandomPosition(rng);
        // Barred pawns unmarked: the full generator gives them no move at all,
        // though they may still capture.
        for (BYTE& p : board->m_aBoard)
            if (p == (BLACK_PAWN | BLACK_PAWN_NO_PUSH))
                p = BLACK_PAWN;
        // The sides alternate: White moves on even i, Black on odd i.
        const bool white = (i & 1) == 0;
        // Positions in which the side not to move stands in check could not arise in play and are
        // skipped. SetCheckersAndEdgeDistance is called for its writes as much as for its answer:
        // the checker fields must fit the board before moves are generated.
        if (IsKingAttacked(*board, !white) || !board->SetCheckersAndEdgeDistance())
            continue;
        // The plies left carry the side to move, 5 for White and 6 for Black. CompareChecks picks
        // the generator by IsWhiteToMove, so this must be set before it is called.
        board->m_shPliesLeft = board->m_shPliesAtStart = white ? 5 : 6;
        // Without a parent no double step can be the last move, so en passant does not occur in
        // this test; the perft positions and the hand-made ones below cover it.
        board->m_pParent = nullptr;
        if (std::string diff = CompareChecks(*board); !diff.empty() && failures.size() < 10)
            failures.push_back(diff);
        ++compared;
    }
    // Guards against a run in which nearly every position was skipped: over 1000 of the 4000 must
    // have been compared.
    EXPECT_GT(compared, 1000);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// Moves as "e2e4" texts in generator order.
std::vector<std::string> Texts(const TMove* moves, BYTE n)
{
    // Unlike the key sets above, this keeps the order and the repeats, so a test can pin both.
    std::vector<std::string> out;
    for (BYTE i = 0; i < n; ++i)
        out.push_back(MoveName(Key(moves[i])));
    return out;
}
std::vector<std::string> WhiteChecks(const TChessboard& b)
{
    TMove moves[kMaxMoves] = {};
    // The list is the generator's own, without the legality filter. The generator call is an
    // argument, so the array is filled before Texts starts to read it.
    return Texts(moves, b.GenerateWhiteCheckingMoves(moves));
}
std::vector<std::string> BlackChecks(const TChessboard& b)
{
    TMove moves[kMaxMoves] = {};
    return Texts(moves, b.GenerateBlackCheckingMoves(moves));
}
bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    for (const auto& x : v)
        if (x == s)
            return true;
    return false;
}

TEST(WhiteCheckingMoves, GeometryOfSinglePieces)
{
    struct Case {
        const char* name;
        TChessboard board;
        std::vector<std::string> expected;
    };
    // The rows expect the crossing points of the man's lines with the king's. A rook on a1 meets
    // the lines of a king on e8 at a8 and e1. The knight on e4 checks directly from f6 and d6;
    // these come first and are not repeated among the moves that uncover the rook, although they
    // do that as well.
    const Case cases[] = {
        {"no check available", MakeBoard({{"a1", WHITE_KING}, {"a2", WHITE_PAWN}, {"h8", BLACK_KING}}), {}},
        {"knight c3, king d4", MakeBoard({{"h1", WHITE_KING}, {"c3", WHITE_KNIGHT}, {"d4", BLACK_KING}}), {"c3e2", "c3b5"}},
        {"knight b4, king d4", MakeBoard({{"h1", WHITE_KING}, {"b4", WHITE_KNIGHT}, {"d4", BLACK_KING}}), {"b4c6", "b4c2"}},
        {"rook a1, king e8", MakeBoard({{"h2", WHITE_KING}, {"a1", WHITE_ROOK}, {"e8", BLACK_KING}}), {"a1a8", "a1e1"}},
        {"pawn g7 promotes with check along the rank",
         MakeBoard({{"a1", WHITE_KING}, {"g7", WHITE_PAWN}, {"e8", BLACK_KING}}),
         {"g7g8/12", "g7g8/8"}},
        {"pawn g7 checks only as a knight", MakeBoard({{"a1", WHITE_KING}, {"g7", WHITE_PAWN}, {"h6", BLACK_KING}}), {"g7g8/16"}},
        {"knight uncovering the rook: direct checks first and once",
         MakeBoard({{"a1", WHITE_KING}, {"e1", WHITE_ROOK}, {"e4", WHITE_KNIGHT}, {"e8", BLACK_KING}}),
         {"e4f6", "e4d6", "e4d2", "e4c3", "e4c5", "e4f2", "e4g3", "e4g5"}},
        {"bishop crossing points", MakeBoard({{"h1", WHITE_KING}, {"c1", WHITE_BISHOP}, {"e7", BLACK_KING}}), {"c1a3", "c1g5"}},
        {"bishop of the other square colour", MakeBoard({{"h1", WHITE_KING}, {"c1", WHITE_BISHOP}, {"e8", BLACK_KING}}), {}},
        {"bishop takes the one black man on its diagonal",
         MakeBoard({{"h1", WHITE_KING}, {"b5", WHITE_BISHOP}, {"c6", BLACK_KNIGHT}, {"e8", BLACK_KING}}),
         {"b5c6"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhiteChecks(c.board), c.expected) << c.name;
}

TEST(WhiteCheckingMoves, CastlingChecksOnlyWithTheFileOpenToTheKing)
{
    // After castling the rook stands on f1 and looks up the open file to f8. The pawn on f4 in the
    // next board cuts that line.
    TChessboard open = MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"f8", BLACK_KING}});
    EXPECT_TRUE(Contains(WhiteChecks(open), "e1g1"));
    TChessboard blocked = MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"f8", BLACK_KING}, {"f4", BLACK_PAWN}});
    EXPECT_FALSE(Contains(WhiteChecks(blocked), "e1g1"));
    // The path attacked: no castling at all.
    TChessboard attacked = MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"f8", BLACK_KING}, {"b6", BLACK_BISHOP}});
    // The bishop on b6 bears on g1, where the king would land, through c5, d4, e3 and f2.
    EXPECT_FALSE(Contains(WhiteChecks(attacked), "e1g1"));
}

TEST(WhiteCheckingMoves, EnPassantThatOpensTheRank)
{
    TChessboard parent = MakeBoard({{"c2", WHITE_KING}, {"a5", WHITE_ROOK}, {"e5", WHITE_PAWN}, {"d7", BLACK_PAWN}, {"h5", BLACK_KING}});
    // The child is the parent with the double step played by hand. The capture needs both links:
    // m_pParent for the position before the step and m_LastMove for the step itself. Taking on d6
    // clears d5 and e5 together, so the rook on a5 sees h5.
    TChessboard child = parent;
    child.m_aBoard[Sq("d7")] = PIECE_EMPTY;
    child.m_aBoard[Sq("d5")] = BLACK_PAWN;
    child.m_pParent = &parent;
    child.m_LastMove = TMove{static_cast<BYTE>(Sq("d7")), static_cast<BYTE>(Sq("d5")), 0, 0};
    EXPECT_TRUE(Contains(WhiteChecks(child), "e5d6"));
    // Without the double step as the last move there is no capture.
    child.m_pParent = nullptr;
    EXPECT_FALSE(Contains(WhiteChecks(child), "e5d6"));
}

// Black Ka5, White Pe5, Rg5 and Qh5 behind it, after d7-d5: walking out from
// the king the full list writes the capture for each slider of the rank met,
// twice; the one-man tests' list ends the walk at the rook and lists it once.
TEST(WhiteCheckingMoves, EnPassantOpeningALineIsListedPerSliderOrOnce)
{
    TChessboard parent = MakeBoard({{"h1", WHITE_KING}, {"e5", WHITE_PAWN}, {"g5", WHITE_ROOK}, {"h5", WHITE_QUEEN},
                                    {"d7", BLACK_PAWN}, {"a5", BLACK_KING}});
    TChessboard child = parent;
    child.m_aBoard[Sq("d7")] = PIECE_EMPTY;
    child.m_aBoard[Sq("d5")] = BLACK_PAWN;
    child.m_pParent = &parent;
    child.m_LastMove = TMove{static_cast<BYTE>(Sq("d7")), static_cast<BYTE>(Sq("d5")), 0, 0};
    const std::vector<std::string> checks = WhiteChecks(child);
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "e5d6"), 2);
    TMove moves[kMaxMoves] = {};
    const std::vector<std::string> once = Texts(moves, GenerateWhiteCheckingMovesListingEnPassantOnce(child, moves));
    EXPECT_EQ(std::count(once.begin(), once.end(), "e5d6"), 1);
    // Only the en passant capture differs between the two lists.
    std::vector<std::string> rest = checks;
    // Taking one copy out must leave exactly the other list, with the same moves in the same
    // order.
    rest.erase(std::find(rest.begin(), rest.end(), "e5d6"));
    EXPECT_EQ(rest, once);
    // The capture does check: with both pawns gone from the rank the rook sees the king.
    TChessboard after = child;
    after.m_aBoard[Sq("e5")] = after.m_aBoard[Sq("d5")] = PIECE_EMPTY;
    after.m_aBoard[Sq("d6")] = WHITE_PAWN;
    EXPECT_TRUE(IsKingAttacked(after, false));
    child.m_pParent = nullptr;
}

TEST(BlackCheckingMoves, CastlingOnlyWhenTheKingsPathIsSafe)
{
    TChessboard safe = MakeBoard({{"f1", WHITE_KING}, {"e8", BLACK_KING}, {"h8", BLACK_ROOK}});
    EXPECT_TRUE(Contains(BlackChecks(safe), "e8g8"));
    // The bishop on a2 reaches g8 through b3, c4, d5, e6 and f7, so the king may not land there,
    // though the rook on f8 would check f1.
    TChessboard g8Attacked = MakeBoard({{"f1", WHITE_KING}, {"a2", WHITE_BISHOP}, {"e8", BLACK_KING}, {"h8", BLACK_ROOK}});
    EXPECT_FALSE(Contains(BlackChecks(g8Attacked), "e8g8"));
}

TEST(BlackCheckingMoves, EnPassantThatOpensTheRank)
{
    // The mirror of White's case: e4xd3 takes both pawns off the fourth rank, and the rook on a4
    // then sees the king on h4.
    TChessboard parent = MakeBoard({{"h4", WHITE_KING}, {"d2", WHITE_PAWN}, {"a4", BLACK_ROOK}, {"e4", BLACK_PAWN}, {"a8", BLACK_KING}});
    TChessboard child = parent;
    child.m_aBoard[Sq("d2")] = PIECE_EMPTY;
    child.m_aBoard[Sq("d4")] = WHITE_PAWN;
    child.m_pParent = &parent;
    child.m_LastMove = TMove{static_cast<BYTE>(Sq("d2")), static_cast<BYTE>(Sq("d4")), 0, 0};
    EXPECT_TRUE(Contains(BlackChecks(child), "e4d3"));
    child.m_pParent = nullptr;
    EXPECT_FALSE(Contains(BlackChecks(child), "e4d3"));
}

// White Kh4, Black Pe4, Rb4 and Qa4 behind it, after d2-d4: e4xd3 is written
// for each of the two sliders.
TEST(BlackCheckingMoves, EnPassantOpeningALineIsListedPerSlider)
{
    TChessboard parent = MakeBoard({{"h4", WHITE_KING}, {"d2", WHITE_PAWN}, {"b4", BLACK_ROOK}, {"a4", BLACK_QUEEN},
                                    {"e4", BLACK_PAWN}, {"a8", BLACK_KING}});
    TChessboard child = parent;
    child.m_aBoard[Sq("d2")] = PIECE_EMPTY;
    child.m_aBoard[Sq("d4")] = WHITE_PAWN;
    child.m_pParent = &parent;
    child.m_LastMove = TMove{static_cast<BYTE>(Sq("d2")), static_cast<BYTE>(Sq("d4")), 0, 0};
    const std::vector<std::string> checks = BlackChecks(child);
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "e4d3"), 2);
    child.m_pParent = nullptr;
}

TEST(BlackCheckingMoves, PawnsMoveDownTowardsTheWhiteKing)
{
    // Single step next to the king's file, the double step from the seventh
    // rank, and promotions that check.
    EXPECT_EQ(BlackChecks(MakeBoard({{"e3", WHITE_KING}, {"d5", BLACK_PAWN}, {"h8", BLACK_KING}})), std::vector<std::string>{"d5d4"});
    // A pawn marked as barred from advancing has no push to give check with.
    EXPECT_EQ(BlackChecks(MakeBoard({{"e3", WHITE_KING}, {"d5", static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH)}, {"h8", BLACK_KING}})),
              std::vector<std::string>{});
    // From d5 the pawn attacks e4; the single step to d6 would attack only c5 and e5, so the
    // double step alone is listed.
    EXPECT_EQ(BlackChecks(MakeBoard({{"e4", WHITE_KING}, {"d7", BLACK_PAWN}, {"h8", BLACK_KING}})), std::vector<std::string>{"d7d5"});
    // From c1 a queen or rook sees a1 through the empty b1; a bishop or knight there would not
    // attack it, so only two of the four promotions appear.
    EXPECT_EQ(BlackChecks(MakeBoard({{"a1", WHITE_KING}, {"c2", BLACK_PAWN}, {"h8", BLACK_KING}})),
              (std::vector<std::string>{"c2c1/12", "c2c1/8"}));
}

// Black's moves of one man that bear on a target.
std::vector<std::string> AttackMoves(const TChessboard& b, const char* from, const char* target)
{
    TMove moves[kMaxMoves] = {};
    return Texts(moves, b.GenerateBlackPieceMovesAttackingSquare(Sq(from), Sq(target), moves));
}

TEST(BlackMovesAttackingSquare, SelectedMovesOfEachMan)
{
    struct Case {
        const char* name;
        TChessboard board;
        const char* from;
        const char* target;
        std::vector<std::string> expected;
    };
    // Repeats are part of the expected lists. The rook on d5 bears on b7 from b5 and d7, which
    // come first; then all its moves follow because each uncovers the bishop on f3, so those two
    // appear twice. For the knight on g6 the order is by square, with f4 before e5.
    const Case cases[] = {
        {"king two squares away: the free common neighbour",
         MakeBoard({{"a1", WHITE_KING}, {"e5", BLACK_KING}}), "e5", "g7", {"e5f6"}},
        {"king next to the target has no step", MakeBoard({{"a1", WHITE_KING}, {"e6", BLACK_KING}}), "e6", "e7", {}},
        {"king: attacked common neighbours left out",
         MakeBoard({{"a1", WHITE_KING}, {"a6", WHITE_ROOK}, {"e5", BLACK_KING}}), "e5", "e7", {}},
        {"rook takes the one white man between",
         MakeBoard({{"h3", WHITE_KING}, {"c8", WHITE_KNIGHT}, {"a8", BLACK_ROOK}, {"h1", BLACK_KING}}), "a8", "e8", {"a8c8"}},
        {"rook: a black man between gives nothing",
         MakeBoard({{"h3", WHITE_KING}, {"c8", BLACK_KNIGHT}, {"a8", BLACK_ROOK}, {"h1", BLACK_KING}}), "a8", "e8", {}},
        {"rook: two men between give nothing",
         MakeBoard({{"h3", WHITE_KING}, {"c8", WHITE_KNIGHT}, {"d8", WHITE_BISHOP}, {"a8", BLACK_ROOK}, {"h1", BLACK_KING}}),
         "a8", "e8", {}},
        {"free knight: jumps in ascending order",
         MakeBoard({{"a1", WHITE_KING}, {"g6", BLACK_KNIGHT}, {"e8", BLACK_KING}}), "g6", "d3", {"g6f4", "g6e5"}},
        {"pinned knight gives nothing",
         MakeBoard({{"a1", WHITE_KING}, {"h5", WHITE_BISHOP}, {"g6", BLACK_KNIGHT}, {"e8", BLACK_KING}}), "g6", "d3", {}},
        {"rook uncovering a bishop on the target's diagonal",
         MakeBoard({{"a1", WHITE_KING}, {"d5", BLACK_ROOK}, {"f3", BLACK_BISHOP}, {"h8", BLACK_KING}}), "d5", "b7",
         {"d5b5", "d5d7", "d5c5", "d5b5", "d5a5", "d5e5", "d5f5", "d5g5", "d5h5", "d5d4", "d5d3", "d5d2", "d5d1", "d5d6",
          "d5d7", "d5d8"}},
        {"bishop uncovering a rook on the target's file",
         MakeBoard({{"a8", WHITE_KING}, {"d4", BLACK_BISHOP}, {"d7", BLACK_ROOK}, {"h1", BLACK_KING}}), "d4", "d1",
         {"d4c3", "d4b2", "d4a1", "d4c5", "d4b6", "d4a7", "d4e3", "d4f2", "d4g1", "d4e5", "d4f6", "d4g7", "d4h8"}},
        {"bishop uncovering a rook on the target's rank",
         MakeBoard({{"a8", WHITE_KING}, {"d4", BLACK_BISHOP}, {"g4", BLACK_ROOK}, {"h1", BLACK_KING}}), "d4", "a4",
         {"d4c3", "d4b2", "d4a1", "d4c5", "d4b6", "d4a7", "d4e3", "d4f2", "d4g1", "d4e5", "d4f6", "d4g7", "d4h8"}},
        {"pawn: single step beside the target's file",
         MakeBoard({{"a1", WHITE_KING}, {"e5", BLACK_PAWN}, {"h8", BLACK_KING}}), "e5", "d3", {"e5e4"}},
        {"pawn: promotion whose queen and rook see the target",
         MakeBoard({{"a8", WHITE_KING}, {"c2", BLACK_PAWN}, {"h8", BLACK_KING}}), "c2", "c1", {}},
        {"pawn: promotion on the target's rank",
         MakeBoard({{"a8", WHITE_KING}, {"c2", BLACK_PAWN}, {"h8", BLACK_KING}}), "c2", "g1", {"c2c1/12", "c2c1/8"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttackMoves(c.board, c.from, c.target), c.expected) << c.name;
}

// This tests one direction only: a listed move must bear on the target. A move the generator
// leaves out would not show here; the table above pins complete lists for chosen positions.
TEST(BlackMovesAttackingSquare, EveryLegalMoveListedBearsOnTheTarget)
{
    // Soundness over random positions: after each listed move that is legal,
    // the target is attacked by a black man, or the moved man stands on it.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> square(0, 63);
    auto board = std::make_unique<TChessboard>();
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        *board = testboard::RandomPosition(rng);
        // Black is to move, so White's king must not already be attacked.
        if (IsKingAttacked(*board, true) || !board->SetCheckersAndEdgeDistance())
            continue;
        board->m_shPliesLeft = board->m_shPliesAtStart = 6;
        board->m_pParent = nullptr;
        const int t = square(rng);
        for (int s = 0; s < 64; ++s) {
            // The generator is only asked about black men, and never about one that already stands
            // on the target.
            if (!IsBlackPiece(board->m_aBoard[s]) || s == t)
                continue;
            TMove moves[kMaxMoves] = {};
            BYTE n = board->GenerateBlackPieceMovesAttackingSquare(s, t, moves);
            n = board->FilterLegalBlackMoves(moves, n);
            for (BYTE j = 0; j < n; ++j) {
                TChessboard* child = perft::ChildSlot(*board);
                TMove m = moves[j];
                // The move has passed the legality filter, so making it must succeed; if it does
                // not, the filter and the move maker disagree.
                ASSERT_TRUE(perft::MakeOnBoard(*child, m)) << board->GetFENString(false) << ' ' << MoveName(Key(moves[j]));
                bool attacked = m.to == t;
                // All black men are tried, not just the one that moved, because a move also counts
                // when it uncovers another man's line to the target. The scan stops at the first
                // attacker.
                for (int a = 0; a < 64 && !attacked; ++a)
                    attacked = IsBlackPiece(child->m_aBoard[a]) && testboard::ManAttacks(*child, a, t);
                EXPECT_TRUE(attacked) << board->GetFENString(false) << ' ' << MoveName(Key(moves[j])) << " target " << t;
                ++checked;
            }
        }
    }
    // Ensures that enough moves were really examined for the test to mean something.
    EXPECT_GT(checked, 1000);
}

} // namespace

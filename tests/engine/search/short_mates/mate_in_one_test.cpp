// The mate-in-one test, which tries only the checking moves it finds from the
// black king's squares, against the plain definition: every legal white move
// made, and a mate when it checks and Black has no legal reply. Cross-checked
// on every White-to-move position of the trees of the fixture's two- and
// three-movers and on random positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "board/legality.h"
#include "board/square_geometry.h"
#include "support/placement_board.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// Counts of what a cross-check saw.
struct TTally {
    long positions = 0;
    long mates = 0;
    long whiteInCheck = 0;
    long twoClaims = 0;
};

// The plain definition. The escape test must agree with the legal reply
// count on every checking move.
bool IsMateInOneByEveryMove(const TChessboard& position)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    bool bMate = false;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
            continue;
        TMove replies[kMaxMoves] = {};
        const bool bNoReply = GenerateLegalBlackMoves(*child, replies) == 0;
        EXPECT_EQ(child->CanBlackEscapeCheck(), !bNoReply) << position.GetFENString(false) << " move "
                                                           << matesearch::MoveCoordinates(move);
        bMate |= bNoReply;
    }
    return bMate;
}

std::string Describe(const TChessboard& position)
{
    std::string text = position.GetFENString(false);
    for (const TChessboard* p = &position; p->m_pParent != nullptr; p = p->m_pParent)
        text += " <- " + matesearch::MoveCoordinates(p->m_LastMove);
    return text;
}

// The move, made on a copy, checks and leaves Black no legal reply.
bool DoesMoveMate(const TChessboard& position, TMove move)
{
    TChessboard* child = PrepareChildSlot(position);
    if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
        return false;
    TMove replies[kMaxMoves] = {};
    return GenerateLegalBlackMoves(*child, replies) == 0;
}

// Brute force for one move: it is legal, checks, and mates at once or, with a
// white move still to come, leaves a mate in one after every legal reply.
bool DoesCheckingMoveWinInTwo(const TChessboard& position, TMove move)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    if (std::none_of(moves, moves + count, [&](const TMove& m) { return IsSameMove(m, move); }))
        return false;
    TChessboard* child = PrepareChildSlot(position);
    if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
        return false;
    TMove replies[kMaxMoves] = {};
    const BYTE replyCount = GenerateLegalBlackMoves(*child, replies);
    if (replyCount == 0)
        return true;
    if (position.m_shPliesLeft < 3)
        return false;
    for (BYTE j = 0; j < replyCount; ++j) {
        TChessboard* afterBlack = PrepareChildSlot(*child);
        TMove reply = replies[j];
        if (SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)) == BLACK_MOVE_REFUSED || !IsMateInOneByEveryMove(*afterBlack))
            return false;
    }
    return true;
}

// Brute force: some legal checking move mates at once or, with a reply and
// a white move still to come, is answered by every legal reply with a
// position that the plain definition finds a mate in one in.
bool HasCheckingMateInTwoByEveryMove(const TChessboard& position)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
            continue;
        TMove replies[kMaxMoves] = {};
        const BYTE replyCount = GenerateLegalBlackMoves(*child, replies);
        if (replyCount == 0)
            return true;
        if (position.m_shPliesLeft < 3)
            continue;
        bool bAllMated = true;
        for (BYTE j = 0; j < replyCount && bAllMated; ++j) {
            TChessboard* afterBlack = PrepareChildSlot(*child);
            TMove reply = replies[j];
            bAllMated = SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)) != BLACK_MOVE_REFUSED && IsMateInOneByEveryMove(*afterBlack);
        }
        if (bAllMated)
            return true;
    }
    return false;
}

// False after the first disagreement (reported), so that a walk can stop. The
// pattern search must answer as the mate in one and leave a move that mates;
// the mate-in-two probe (every `twoEvery`-th position, it is costly to
// refute) must never claim what brute force refutes.
bool CrossCheck(TChessboard& position, TTally& tally, long twoEvery = 1)
{
    const TChessboard before = position;
    const bool bExpected = IsMateInOneByEveryMove(position);
    const bool bFound = IsMateInOne(position);
    ++tally.positions;
    tally.mates += bExpected;
    tally.whiteInCheck += position.m_chWhiteKingChecker != NO_CHECKER;
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << Describe(position) << ": left as it was";
    EXPECT_EQ(bFound, bExpected) << Describe(position);

    position.m_pSearchContext->m_notedMoves.ForgetPatternMate();
    const bool bPattern = FindMateInOneByPattern(position);
    EXPECT_EQ(bPattern, bExpected) << Describe(position) << ": pattern search";
    const TMove kept = position.m_pSearchContext->m_notedMoves.PatternMate();
    const bool bKeptMates = !bPattern || DoesMoveMate(position, kept);
    EXPECT_TRUE(bKeptMates) << Describe(position) << ": kept move " << matesearch::MoveCoordinates(kept);
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << Describe(position) << ": pattern search";

    bool bTwoSound = true;
    if (tally.positions % twoEvery == 0 && HasMateInTwoByCheckingMove(position)) {
        ++tally.twoClaims;
        bTwoSound = HasCheckingMateInTwoByEveryMove(position);
        EXPECT_TRUE(bTwoSound) << Describe(position) << ": mate in two by a checking move";
    }
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << Describe(position) << ": mate-in-two probe";

    // The recording form answers as the probe; its move is a check that
    // brute force confirms, and a failed scan leaves the slot alone.
    bool bRecordSound = true;
    if (tally.positions % twoEvery == 0) {
        TMove marker{};
        marker.from = 63, marker.to = 63, marker.flags = 0x1F, marker.key = 77;
        position.m_pSearchContext->m_notedMoves.RecordPatternMate(marker);
        const bool bRecorded = FindMateInTwoByCheckingMove(position);
        const TMove recorded = position.m_pSearchContext->m_notedMoves.PatternMate();
        bRecordSound = bRecorded == HasMateInTwoByCheckingMove(position) &&
                       (bRecorded ? DoesCheckingMoveWinInTwo(position, recorded) : recorded == marker);
        EXPECT_TRUE(bRecordSound) << Describe(position) << ": recorded " << matesearch::MoveCoordinates(recorded);
        EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << Describe(position) << ": recording probe";
    }
    return bFound == bExpected && bPattern == bExpected && bKeptMates && bTwoSound && bRecordSound;
}

// Every White-to-move position of the tree below `position`, `moves` white
// moves deep, the position itself included.
bool CrossCheckTree(TChessboard& position, int moves, TTally& tally)
{
    if (!CrossCheck(position, tally, 16))
        return false;
    if (moves == 0)
        return true;
    TMove whiteMoves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, whiteMoves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterWhite = PrepareChildSlot(position);
        TMove move = whiteMoves[i];
        if (!MakeWhiteMove(*afterWhite, move))
            continue;
        TMove replies[kMaxMoves] = {};
        const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
        for (BYTE j = 0; j < replyCount; ++j) {
            TChessboard* afterBlack = PrepareChildSlot(*afterWhite);
            TMove reply = replies[j];
            if (SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)) != BLACK_MOVE_REFUSED && !CrossCheckTree(*afterBlack, moves - 1, tally))
                return false;
        }
    }
    return true;
}

} // namespace

namespace {

// A position reached by the moves given (coordinates) from a FEN root.
struct TLineCase {
    const char* fen;
    const char* moves[2];
    bool bMate;
    const char* why;
};

} // namespace

TEST(MateInOne, FindsTheChecksThatTheKingsLinesAloneDoNotShow)
{
    // Checked by hand; each is also held against the plain definition.
    const TLineCase cases[] = {
        // The pawns keep the king on the first rank, where it shuts the rook's line.
        {"8/8/8/4B3/8/4N3/3PPP2/R3K2k w Q - 0 1", {}, true,
         "0-0-0 mates along the first rank through the square the king left; Rd1 would not check"},
        {"8/8/8/8/1NN5/8/8/k3K2R w K - 0 1", {}, true,
         "0-0 mates along the first rank through e1: Nb4 covers a2, Nc4 b2, no knight move mates"},
        {"8/p7/8/4B3/8/4N3/3PPP2/R2K3k w - - 0 1", {"d1e1", "a7a6"}, false,
         "the king came to e1 during the search: no castling, and nothing else mates"},
        {"8/p7/8/4B3/8/4N3/3PPP2/R3K2k w - - 0 1", {"e5f4", "a7a6"}, true,
         "king and rook never moved: 0-0-0 still mates, the bishop covers h2 from f4"},
        {"7N/4p3/6Pp/R2P3k/6pp/8/8/K7 b - - 0 1", {"e7e5"}, true,
         "dxe6 e.p. takes the pawn off the fifth rank and the rook mates along it"},
        {"6bk/7p/8/4b3/8/2Q5/8/K7 w - - 0 1", {}, true,
         "the queen, pinned on the long diagonal, takes the pinning bishop along it and mates"},
    };
    for (const TLineCase& c : cases) {
        perft::TRoot root;
        const bool bBlackFirst = std::string(c.fen).find(" b ") != std::string::npos;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, bBlackFirst ? 2 : 5)) << c.fen;
        TChessboard* position = &root.board;
        for (const char* text : c.moves) {
            if (text == nullptr)
                break;
            TChessboard* child = PrepareChildSlot(*position);
            TMove move = matesearch::ParseCoordinates(text);
            const bool bMade = position->IsWhiteToMove() ? MakeWhiteMove(*child, move) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move)) == BLACK_MOVE_MADE;
            ASSERT_TRUE(bMade) << c.fen << " " << text;
            position = child;
        }
        ASSERT_TRUE(position->IsWhiteToMove()) << c.fen;
        EXPECT_EQ(IsMateInOneByEveryMove(*position), c.bMate) << c.fen << ": " << c.why;
        EXPECT_EQ(IsMateInOne(*position), c.bMate) << c.fen << ": " << c.why;
        EXPECT_EQ(FindMateInOneByPattern(*position), c.bMate) << c.fen << ": " << c.why;
    }
}

TEST(MateInOne, SparesOnlyTheChecksThatLeaveTheKingASquare)
{
    // Checked by hand; each is also held against the plain definition.
    const TLineCase cases[] = {
        {"k7/pp6/8/4Q3/8/8/8/K7 w - - 0 1", {}, true,
         "Qb8+ is answered by Kxb8 (only the queen guarded b8), Qe8 mates along the back rank"},
        {"k7/pp6/2n5/4Q3/8/8/8/K7 w - - 0 1", {}, false,
         "the knight takes on b8 or steps between on the back rank; Qxc6 gives no check"},
        {"7k/6pp/8/8/8/8/6B1/K3R3 w - - 0 1", {}, true,
         "Re8 mates; the bishop's leaving g2 would open nothing"},
        {"6rk/6pp/8/8/8/8/6B1/K3R3 w - - 0 1", {}, false,
         "Re8 is met by Rxe8; Bd5 gives no check"},
        {"7k/8/8/8/8/8/r7/K5Q1 w - - 0 1", {}, false,
         "White in check: Kxa2 and Kb1 give no check, nothing shields the black king"},
        {"6k1/8/8/8/8/8/r5B1/KR4Q1 w - - 0 1", {}, false,
         "White in check: Kxa2, the only way out, gives no check, though the bishop shields the king from the queen"},
    };
    for (const TLineCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        TTally tally;
        EXPECT_EQ(IsMateInOneByEveryMove(root.board), c.bMate) << c.fen << ": " << c.why;
        EXPECT_TRUE(CrossCheck(root.board, tally)) << c.fen << ": " << c.why;
    }
}

TEST(MateInOne, AgreesWithTryingEveryMoveOnTheTreesOfTheTwoAndThreeMovers)
{
    // The positions where the solve of these rows can ask for a mate in one:
    // White to move with one or more moves left, every line followed.
    TTally tally;
    for (int n = 2; n <= 3; ++n)
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, static_cast<WORD>(2 * n - 1))) << row.fen;
            ASSERT_TRUE(CrossCheckTree(root.board, n - 1, tally)) << row.fen;
        }
    std::printf("%ld positions, %ld mates, %ld with White in check, %ld mate-in-two claims refuted by none\n",
                tally.positions, tally.mates, tally.whiteInCheck, tally.twoClaims);
    EXPECT_GT(tally.mates, 10000) << "of " << tally.positions << " positions";
    EXPECT_GT(tally.whiteInCheck, 1000) << "of " << tally.positions << " positions";
}

namespace {

// A random placement with the black king often near the edge and White often
// castling-ready, as FEN with Black to move; kings apart, no pawn on a back rank.
std::string RandomPlacement(std::mt19937& rng)
{
    char board[64];
    std::fill(std::begin(board), std::end(board), '.');
    std::uniform_int_distribution<int> square(0, 63), coin(0, 3);
    auto place = [&](char man, int s) {
        const bool bPawn = man == 'P' || man == 'p';
        if (board[s] != '.' || (bPawn && (s < 8 || s >= 56)))
            return false;
        board[s] = man;
        return true;
    };
    int whiteKing = coin(rng) == 0 ? 4 : square(rng);
    place('K', whiteKing);
    if (whiteKing == 4) {
        if (coin(rng) < 2)
            place('R', 7);
        if (coin(rng) < 2)
            place('R', 0);
    }
    int blackKing;
    do {
        blackKing = square(rng);
        const int edge = std::min({SquareFile(blackKing), 7 - SquareFile(blackKing), SquareRank(blackKing),
                                   7 - SquareRank(blackKing)});
        if (edge > 1 && coin(rng) != 0)
            continue;
        if (KingDistance(blackKing, whiteKing) > 1 && place('k', blackKing))
            break;
    } while (true);
    static constexpr char kWhiteMen[] = "QRRBBNNPPPP";
    static constexpr char kBlackMen[] = "qrbnpppp";
    std::uniform_int_distribution<int> whiteCount(1, 6), blackCount(0, 6);
    std::uniform_int_distribution<int> whiteMan(0, sizeof kWhiteMen - 2), blackMan(0, sizeof kBlackMen - 2);
    for (int i = whiteCount(rng); i > 0; --i)
        place(kWhiteMen[whiteMan(rng)], square(rng));
    for (int i = blackCount(rng); i > 0; --i)
        place(kBlackMen[blackMan(rng)], square(rng));
    // Black pawns ready for a double step beside white pawns on the fifth rank.
    if (coin(rng) == 0) {
        const int file = std::uniform_int_distribution<int>(1, 6)(rng);
        if (place('p', MakeSquare(file, 6)))
            place('P', MakeSquare(file + (coin(rng) < 2 ? 1 : -1), 4));
    }

    return placement::PlacementOfLetters(board) + " b - - 0 1";
}

} // namespace

TEST(MateInOne, AgreesWithTryingEveryMoveOnRandomPositions)
{
    // Black moves first, so that en passant captures and a parent chain occur;
    // a double step is preferred when Black has one. Three plies are left to
    // White, so that the mate-in-two probe may look past the check.
    std::mt19937 rng(20261217);
    TTally tally;
    long enPassantChances = 0;
    while (tally.positions < 20000) {
        perft::TRoot root;
        bool bSetUp = false;
        try {
            bSetUp = matesearch::SetUpWithPliesUnchecked(root, RandomPlacement(rng), 4);
        } catch (const ChessException&) {
            continue; // an illegal placement, such as White in check with Black to move
        }
        if (!bSetUp || root.board.m_chWhiteKingChecker != NO_CHECKER)
            continue;
        TMove replies[kMaxMoves] = {};
        const BYTE count = GenerateLegalBlackMoves(root.board, replies);
        if (count == 0)
            continue;
        int pick = std::uniform_int_distribution<int>(0, count - 1)(rng);
        for (int i = 0; i < count; ++i)
            if (replies[i].to + 16 == replies[i].from && IsBlackPiece(root.board.m_aBoard[replies[i].from]) &&
                PieceType(root.board.m_aBoard[replies[i].from]) == TYPE_PAWN)
                pick = i;
        TChessboard* position = PrepareChildSlot(root.board);
        TMove reply = replies[pick];
        if (SettleOwedBlackMoveCuts(*position, MakeBlackMove(*position, reply)) == BLACK_MOVE_REFUSED)
            continue;
        enPassantChances += position->GetWhiteEnPassantSquare() >= 0;
        ASSERT_TRUE(CrossCheck(*position, tally));
    }
    std::printf("%ld random positions, %ld mates, %ld with White in check, %ld with en passant, %ld mate-in-two claims\n",
                tally.positions, tally.mates, tally.whiteInCheck, enPassantChances, tally.twoClaims);
    EXPECT_GT(tally.twoClaims, tally.mates) << "the probe finds the mates in two besides the mates in one";
    EXPECT_GT(tally.mates, 600) << "of " << tally.positions << " positions";
    EXPECT_GT(tally.whiteInCheck, 600) << "of " << tally.positions << " positions";
    EXPECT_GT(enPassantChances, 2000) << "of " << tally.positions << " positions";
}

namespace {

// The white moves that mate at once, by the legal move generators.
std::set<std::string> MatesAtOnce(const TChessboard& position)
{
    std::set<std::string> mates;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i)
        if (DoesMoveMate(position, moves[i]))
            mates.insert(matesearch::MoveCoordinates(moves[i]));
    return mates;
}

} // namespace

// Two checking moves of one man mate at once: the recorded one is the first
// in the candidate order of its kind. A bishop heads for the king's rank, the
// lower file first; a knight takes the table's order (Nd4 against Kd6: f5,
// then b5); a pawn tries its captures before the en passant capture that
// checks with the pawn itself.
TEST(MateInTwoByCheckingMove, RecordsTheFirstCandidateOfTheMansOrder)
{
    const struct {
        const char* fen;
        const char* blackMove; // played first when the FEN has Black to move
        std::set<std::string> mates;
        const char* recorded;
    } cases[] = {
        {"4k3/R3p2R/4N3/8/8/8/4B3/K7 w - - 0 1", nullptr, {"e2b5", "e2h5"}, "e2b5"},
        {"8/2ppp3/2rkr3/2ppp3/3N4/8/8/7K w - - 0 1", nullptr, {"d4f5", "d4b5"}, "d4f5"},
        {"3nbn2/3pk3/5n2/4P1N1/Q1N5/8/8/5R1K b - - 0 1", "d7d5", {"e5f6", "e5d6"}, "e5f6"},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 1, 2)) << c.fen;
        TChessboard* node = &s.root;
        if (c.blackMove != nullptr) {
            node = matesearch::Play(*node, c.blackMove);
            ASSERT_NE(node, nullptr) << c.blackMove;
        }
        ASSERT_EQ(node->m_shPliesLeft, 1);
        // Both moves mate, and no man on a lower square mates.
        const std::set<std::string> mates = MatesAtOnce(*node);
        for (const std::string& m : c.mates)
            ASSERT_TRUE(mates.contains(m)) << c.fen << " " << m;
        for (const std::string& m : mates)
            ASSERT_GE(Sq(m.substr(0, 2).c_str()), Sq(std::string(c.recorded).substr(0, 2).c_str())) << c.fen << " " << m;
        ASSERT_TRUE(FindMateInTwoByCheckingMove(*node)) << c.fen;
        EXPECT_EQ(matesearch::MoveCoordinates(node->m_pSearchContext->m_notedMoves.PatternMate()), c.recorded) << c.fen;
    }
}

// The knight uncovers the rook's check along the eighth rank: the passing
// move comes from the knight's generator and is recorded whole, its order
// key with it, not written over the slot's old move.
TEST(MateInTwoByCheckingMove, RecordsAnUncoveredCheckWhole)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("R1N4k/6pp/8/8/8/8/8/K7 w - - 0 1", 1, 2));
    TMove marker{};
    marker.from = 63, marker.to = 63, marker.flags = 0x1F, marker.key = 77;
    s.context->m_notedMoves.RecordPatternMate(marker);
    ASSERT_TRUE(FindMateInTwoByCheckingMove(s.root));
    const TMove recorded = s.context->m_notedMoves.PatternMate();
    EXPECT_EQ(recorded.from, Sq("c8"));
    EXPECT_TRUE(DoesMoveMate(s.root, recorded)) << matesearch::MoveCoordinates(recorded);
    EXPECT_EQ(recorded.flags, 0);
    EXPECT_EQ(recorded.key, 0) << "the generated move's key byte";
}

// The white king on e1 shields the black king on the first rank from its
// rook: its steps off the rank and castling both uncover the mate, and the
// kept move is its first step, castling coming last of the king's moves.
TEST(MateInOneByPattern, KeepsTheKingsStepBeforeCastlingAlongTheFirstRank)
{
    const struct {
        const char* fen;
        const char* castling;
    } cases[] = {
        {"8/8/8/8/1NN5/8/8/k3K2R w K - 0 1", "e1g1"},
        {"8/8/8/8/5NN1/8/8/R3K2k w Q - 0 1", "e1c1"},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 1, 2)) << c.fen;
        const std::set<std::string> mates = MatesAtOnce(s.root);
        ASSERT_TRUE(mates.contains("e1e2")) << c.fen;
        ASSERT_TRUE(mates.contains(c.castling)) << c.fen;
        ASSERT_TRUE(FindMateInOneByPattern(s.root)) << c.fen;
        EXPECT_EQ(matesearch::MoveCoordinates(s.context->m_notedMoves.PatternMate()), "e1e2") << c.fen;
        ASSERT_TRUE(FindMateInTwoByCheckingMove(s.root)) << c.fen;
        EXPECT_EQ(matesearch::MoveCoordinates(s.context->m_notedMoves.PatternMate()), "e1e2") << c.fen << ": mate-in-two probe";
    }
}

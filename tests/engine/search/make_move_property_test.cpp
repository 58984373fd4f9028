// The make-moves, the square-attacked tests, the check escape test and the
// black node's reply batches, each checked against answers worked out man by
// man on legal positions of random games from the fixture positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen_steps.h"
#include "board/attack_reference.h"
#include "engine/search/nodes/black_node_body.h"
#include "support/position_walk.h"

using namespace testboard;

namespace {

// Every pseudo-legal move of the side to move, man by man in square order.
std::vector<TMove> PseudoLegalMoves(const TChessboard& b)
{
    std::vector<TMove> moves;
    const bool white = b.IsWhiteToMove();
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        if (p == 0 || IsWhitePiece(p) != white)
            continue;
        TMove buffer[kMaxMovesPerMan] = {};
        const BYTE n = white ? b.GenerateWhitePieceMoves(s, buffer) : b.GenerateBlackPieceMoves(s, buffer);
        moves.insert(moves.end(), buffer, buffer + n);
    }
    return moves;
}

// The men of one colour attacking the square: none, one (its square) or
// several, as the checker bytes code them.
signed char CheckerCode(const TChessboard& b, int king, bool whiteMen)
{
    int found = -1;
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        if (p == 0 || IsWhitePiece(p) != whiteMen || PieceType(p) == TYPE_KING || !ManAttacks(b, s, king))
            continue;
        if (found >= 0)
            return DOUBLE_CHECK;
        found = s;
    }
    return static_cast<signed char>(found);
}

bool IsAttackedBy(const TChessboard& b, int t, bool whiteMen)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        if (p != 0 && IsWhitePiece(p) == whiteMen && ManAttacks(b, s, t))
            return true;
    }
    return false;
}

} // namespace

// After every pseudo-legal move: refused exactly when the mover's king is
// attacked, and the checker byte of the other king names its attackers.
TEST(MakeMoveProperty, LegalityAndCheckerAgreeWithAttackersManByMan)
{
    int made = 0, refused = 0, checks = 0, doubleChecks = 0;
    positionwalk::Walk(3000, 4711, [&](TChessboard& node) {
        const bool white = node.IsWhiteToMove();
        for (TMove move : PseudoLegalMoves(node)) {
            TChessboard* child = PrepareChildSlot(node);
            const BYTE answer = white ? MakePlainWhiteMove(*child, move) : MakePlainBlackMove(*child, move);
            // A refused king move leaves the king's square in the record as it was.
            const bool kingMove = PieceType(node.m_aBoard[move.from]) == TYPE_KING;
            const int ownKing = kingMove ? move.to : white ? child->WhiteKingSquare() : child->BlackKingSquare();
            const int otherKing = white ? child->BlackKingSquare() : child->WhiteKingSquare();
            const bool castling = kingMove && std::abs(move.to - move.from) == 2;
            if (!IsMoveMade(answer)) {
                // The board is updated when the king's safety is tested.
                ASSERT_TRUE(castling || IsAttackedBy(*child, ownKing, !white)) << node.GetFENString(false) << " " << int(move.from)
                                                                               << "-" << int(move.to);
                ++refused;
                continue;
            }
            ++made;
            ASSERT_FALSE(IsAttackedBy(*child, ownKing, !white)) << node.GetFENString(false);
            const signed char expected = CheckerCode(*child, otherKing, white);
            const signed char checker = white ? child->m_chBlackKingChecker : child->m_chWhiteKingChecker;
            ASSERT_EQ(checker, expected) << node.GetFENString(false) << " " << int(move.from) << "-" << int(move.to);
            checks += expected != NO_CHECKER;
            doubleChecks += expected == DOUBLE_CHECK;
        }
    });
    EXPECT_GT(made, 10000);
    EXPECT_GT(refused, 100);
    EXPECT_GT(checks, 1000);
    EXPECT_GT(doubleChecks, 0);
}

// The list form, the scanning form and the forms with a square read as
// empty, on every square of legal positions (lists valid or not).
TEST(MakeMoveProperty, SquareAttackedFormsAgreeWithAttackersManByMan)
{
    positionwalk::Walk(3000, 815, [&](TChessboard& node) {
        bool white[64], black[64];
        MarkAttackedSquares(node, true, true, white);
        MarkAttackedSquares(node, false, true, black);
        for (int t = 0; t < 64; ++t) {
            const int f = SquareFile(t), r = SquareRank(t);
            ASSERT_EQ(node.IsSquareAttackedByWhite(f, r), white[t]) << node.GetFENString(false) << " " << t;
            ASSERT_EQ(node.IsSquareAttackedByWhiteScanningLines(f, r), white[t]) << node.GetFENString(false) << " " << t;
            ASSERT_EQ(node.IsSquareAttackedByBlack(f, r), black[t]) << node.GetFENString(false) << " " << t;
        }
        // The view of several squares, with the lists and by scanning.
        TChessboard scanned = node;
        scanned.m_bPieceSquaresValid = 0;
        const TWhiteAttackView listed(node), scanning(scanned);
        for (int t = 0; t < 64; ++t) {
            ASSERT_EQ(listed.IsAttacked(SquareFile(t), SquareRank(t)), white[t]) << node.GetFENString(false) << " " << t;
            ASSERT_EQ(scanning.IsAttacked(SquareFile(t), SquareRank(t)), white[t]) << node.GetFENString(false) << " " << t;
        }
        // Each king read as gone.
        for (const bool whiteKing : {true, false}) {
            const int k = whiteKing ? node.WhiteKingSquare() : node.BlackKingSquare();
            TChessboard emptied = node;
            emptied.m_aBoard[k] = PIECE_EMPTY;
            bool attacked[64];
            MarkAttackedSquares(emptied, !whiteKing, true, attacked);
            for (int t = 0; t < 64; ++t) {
                const int f = SquareFile(t), r = SquareRank(t);
                const bool answer = whiteKing ? node.IsSquareAttackedByBlackWithSquareEmptied(f, r, k)
                                              : node.IsSquareAttackedByWhiteIgnoringSquare(f, r, k);
                ASSERT_EQ(answer, attacked[t]) << node.GetFENString(false) << " " << t;
            }
        }
    });
}

// In check, Black escapes exactly when it has a legal move.
TEST(MakeMoveProperty, CheckEscapeAgreesWithTheLegalMoves)
{
    int inCheck = 0, mated = 0;
    positionwalk::Walk(20000, 99, [&](TChessboard& node) {
        if (node.IsWhiteToMove() || node.m_chBlackKingChecker == NO_CHECKER)
            return;
        TMove moves[kMaxMoves] = {};
        const bool legal = GenerateLegalBlackMoves(node, moves) != 0;
        ASSERT_EQ(node.CanBlackEscapeCheck(), legal) << node.GetFENString(false);
        TChessboard scanned = node; // the same position, its White men found by scanning
        scanned.m_bPieceSquaresValid = 0;
        ASSERT_EQ(scanned.CanBlackEscapeCheck(), legal) << node.GetFENString(false);
        ASSERT_TRUE(positionwalk::SameRecord(scanned, [&] { TChessboard s = node; s.m_bPieceSquaresValid = 0; return s; }()));
        ++inCheck;
        mated += legal ? 0 : 1;
    }, 6);
    EXPECT_GT(inCheck, 200);
    EXPECT_GT(mated, 0);
}

// The black node's batches: one man at a time in square order, every man
// with replies in a batch of its own; all at once, the same moves in the
// same order; every key of a first-filled entry 0.
TEST(MakeMoveProperty, ReplyBatchesFollowTheMenInSquareOrder)
{
    positionwalk::Walk(3000, 31, [&](TChessboard& node) {
        if (node.IsWhiteToMove())
            return;
        std::vector<std::vector<TMove>> expected;
        std::vector<TMove> all;
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(node.m_aBoard[s]))
                continue;
            TMove buffer[kMaxMovesPerMan] = {};
            const BYTE n = node.GenerateBlackPieceMoves(s, buffer);
            if (n != 0)
                expected.emplace_back(buffer, buffer + n);
            all.insert(all.end(), buffer, buffer + n);
        }
        blacknode::TReplyBatch replies;
        std::memset(replies.storage, 0x5A, sizeof replies.storage); // what the stack held before
        std::size_t batch = 0;
        do {
            replies.count = 0;
            blacknode::CollectNextManReplies(node, replies);
            replies.MarkFilled();
            if (replies.count == 0)
                break;
            ASSERT_LT(batch, expected.size());
            ASSERT_EQ(replies.count, static_cast<int>(expected[batch].size()));
            for (int i = 0; i < replies.count; ++i)
                ASSERT_EQ(replies.list[i], expected[batch][i]) << i;
            ++batch;
        } while (replies.bFurtherBatch);
        EXPECT_EQ(batch, expected.size());
        EXPECT_EQ(replies.scan, 64);

        blacknode::TReplyBatch whole;
        blacknode::CollectAllReplies(node, whole);
        whole.MarkFilled();
        ASSERT_EQ(whole.count, static_cast<int>(all.size()));
        for (int i = 0; i < whole.count; ++i)
            ASSERT_EQ(whole.list[i], all[i]) << i;
    });
}

// King and knight leaps are written in the order of their step tables.
TEST(MakeMoveProperty, LeapsFollowTheStepTables)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        const TChessboard b = RandomPosition(rng, 30);
        for (int s = 0; s < 64; ++s) {
            for (const bool king : {true, false}) {
                for (const bool white : {true, false}) {
                    TMove expected[8] = {};
                    BYTE n = 0;
                    for (const auto& o : king ? movegen::kKingSteps : movegen::kKnightJumps) {
                        const int f = SquareFile(s) + o[0], r = SquareRank(s) + o[1];
                        if (f >= 0 && f < 8 && r >= 0 && r < 8 &&
                            (b.m_aBoard[MakeSquare(f, r)] & (white ? COLOR_WHITE : COLOR_BLACK)) == 0)
                            EmitMove(expected, n, s, MakeSquare(f, r));
                    }
                    TMove got[8] = {};
                    BYTE m = 0;
                    if (white)
                        movegen::Leap<true, false>(b.m_aBoard, s, king ? movegen::kKingTargets : movegen::kKnightTargets, got, m);
                    else
                        movegen::Leap<false, false>(b.m_aBoard, s, king ? movegen::kKingTargets : movegen::kKnightTargets, got, m);
                    ASSERT_EQ(m, n);
                    for (int j = 0; j < n; ++j)
                        ASSERT_EQ(got[j], expected[j]);
                }
            }
        }
    }
}

// White's square-attacked test reads the knights off the piece-square lists
// while they hold them all: after every legal move and every legal reply of
// positions where knights are taken, promoted to, stand on the edge or number
// more than the lists hold, it answers as the attackers man by man.
TEST(MakeMoveProperty, KnightListsAnswerTheSquareAttackedTest)
{
    const char* const kFens[] = {
        "7k/8/8/8/8/8/8/N3K2N w - - 0 1",             // both knights in corners
        "k2r4/8/8/8/3N4/8/8/4K3 b - - 0 1",           // a lone knight Black may take
        "k7/8/8/2n5/3N4/1N6/8/4K3 b - - 0 1",         // one of two knights en prise
        "1n5k/P7/8/8/8/8/8/4K1N1 w - - 0 1",          // promotions next to a listed knight
        "7k/8/8/8/2N1N3/8/3N4/4K3 w - - 0 1",         // three knights: more than the lists hold
        "4k3/8/8/8/8/3NN3/2p5/7K b - - 0 1",         // a black promotion among the knights
    };
    int checked = 0;
    for (const char* fen : kFens) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, fen, 2)) << fen;
        auto checkAll = [&](const TChessboard& b) {
            bool white[64];
            MarkAttackedSquares(b, true, true, white);
            for (int t = 0; t < 64; ++t)
                ASSERT_EQ(b.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)), white[t]) << b.GetFENString(false) << " " << t;
            ++checked;
        };
        checkAll(root.board);
        for (TMove move : PseudoLegalMoves(root.board)) {
            TChessboard* child = PrepareChildSlot(root.board);
            const bool bWhite = root.board.IsWhiteToMove();
            if ((bWhite ? MakePlainWhiteMove(*child, move) : MakePlainBlackMove(*child, move)) == BLACK_MOVE_REFUSED)
                continue;
            checkAll(*child);
            for (TMove reply : PseudoLegalMoves(*child)) {
                TChessboard* grandchild = PrepareChildSlot(*child);
                if ((bWhite ? MakePlainBlackMove(*grandchild, reply) : MakePlainWhiteMove(*grandchild, reply)) != WHITE_MOVE_REFUSED)
                    checkAll(*grandchild);
            }
        }
    }
    EXPECT_GT(checked, 300);
}

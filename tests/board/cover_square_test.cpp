// Whether one legal white move makes a white man other than the king attack
// a square.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "attack_reference.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "support/board_builder.h"
#include "support/board_perft.h"
#include "board/cover_square.h"

namespace {

using testboard::MakeBoard;

// Turns a square name into the separate file and rank that CanWhiteMoveCoverSquare takes, so the
// table below can use names.
bool Covers(const TChessboard& b, const char* square) { return CanWhiteMoveCoverSquare(b, SquareFile(Sq(square)), SquareRank(Sq(square))); }

TEST(CoverSquare, HandPositions)
{
    struct Case {
        const char* name;
        TChessboard board;
        const char* target;
        bool expected;
    };
    // Several rows come in pairs where one extra man flips the answer. The free knight reaches e2
    // or e4 and hits g3 from there; the bishop on e5 pins it to the a1-h8 diagonal and the answer
    // turns false. After b7-b8 a new queen looks down the file to b3, unless a pawn on b5 stands
    // between. In the last row the rooks on h4 and h6 take the fourth and sixth ranks from the
    // king, leaving only b5 and d5, where it still blocks its own rook on a5.
    const Case cases[] = {
        {"the king alone never covers", MakeBoard({{"e1", WHITE_KING}, {"e3", WHITE_PAWN}, {"h8", BLACK_KING}}), "e3", false},
        {"free knight covers", MakeBoard({{"a1", WHITE_KING}, {"c3", WHITE_KNIGHT}, {"h8", BLACK_KING}}), "g3", true},
        {"pinned knight is skipped",
         MakeBoard({{"a1", WHITE_KING}, {"c3", WHITE_KNIGHT}, {"e5", BLACK_BISHOP}, {"h8", BLACK_KING}}), "g3", false},
        {"pinned bishop moves along its pin line",
         MakeBoard({{"a1", WHITE_KING}, {"c3", WHITE_BISHOP}, {"f6", BLACK_BISHOP}, {"h8", BLACK_KING}}), "g3", true},
        {"promotion onto the target's file",
         MakeBoard({{"h1", WHITE_KING}, {"b7", WHITE_PAWN}, {"b3", WHITE_KNIGHT}, {"h5", BLACK_KING}}), "b3", true},
        {"promotion blocked on the file",
         MakeBoard({{"h1", WHITE_KING}, {"b7", WHITE_PAWN}, {"b3", WHITE_KNIGHT}, {"b5", BLACK_PAWN}, {"h5", BLACK_KING}}), "b3",
         false},
        {"pinned pawn takes its pinner and covers from there",
         MakeBoard({{"a1", WHITE_KING}, {"c3", WHITE_PAWN}, {"d4", BLACK_BISHOP}, {"e5", WHITE_KNIGHT}, {"h8", BLACK_KING}}), "e5",
         true},
        {"a pawn steps onto the empty target and opens its rook's file onto it",
         MakeBoard({{"h1", WHITE_KING}, {"e1", WHITE_ROOK}, {"e3", WHITE_PAWN}, {"h8", BLACK_KING}}), "e4", true},
        {"a knight steps off the rook's rank",
         MakeBoard({{"h1", WHITE_KING}, {"a5", WHITE_ROOK}, {"c5", WHITE_KNIGHT}, {"e5", WHITE_PAWN}, {"h8", BLACK_KING}}), "e5",
         true},
        {"the king steps off the rook's rank",
         MakeBoard({{"c5", WHITE_KING}, {"a5", WHITE_ROOK}, {"e5", WHITE_KNIGHT}, {"h8", BLACK_KING}}), "e5", true},
        {"the king's steps off the rank are all attacked",
         MakeBoard({{"c5", WHITE_KING}, {"a5", WHITE_ROOK}, {"e5", WHITE_KNIGHT}, {"h4", BLACK_ROOK}, {"h6", BLACK_ROOK},
                    {"h8", BLACK_KING}}),
         "e5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Covers(c.board, c.target), c.expected) << c.name;
}

// Whether a white man other than the king attacks t, man by man.
bool IsCoveredByMan(const TChessboard& b, int t)
{
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(b.m_aBoard[s]) && b.m_aBoard[s] != WHITE_KING && testboard::ManAttacks(b, s, t))
            return true;
    return false;
}

TEST(CoverSquare, RandomPositionsMatchLegalMovesMadeOneByOne)
{
    // The square asked about holds an undefended white man, as when a black
    // reply attacks it; the truth plays every legal move and looks.
    std::mt19937 rng(31337);
    std::uniform_int_distribution<int> square(0, 63);
    auto board = std::make_unique<TChessboard>();
    int compared = 0, covered = 0;
    for (int i = 0; i < 6000; ++i) {
        *board = testboard::RandomPosition(rng);
        // Only positions with neither king in check are compared. Skipping a white king on e1
        // (index 4) also keeps White's castling out of the comparison.
        if (!board->SetCheckersAndEdgeDistance() || board->m_chWhiteKingChecker != NO_CHECKER ||
            board->m_chBlackKingChecker != NO_CHECKER || board->m_aBoard[4] == WHITE_KING)
            continue;
        // An odd number of plies left puts White on move, as the white move generator below needs.
        board->m_shPliesLeft = board->m_shPliesAtStart = 5;
        board->m_pParent = nullptr;
        for (int t = 0; t < 64; ++t) {
            const BYTE man = board->m_aBoard[t];
            // If another man already attacked t, a later attack would prove nothing about the
            // move, so such targets are dropped.
            if (!IsWhitePiece(man) || man == WHITE_KING || IsCoveredByMan(*board, t))
                continue;
            TMove legal[kMaxMoves] = {};
            const BYTE n = GenerateLegalWhiteMoves(*board, legal);
            bool truth = false;
            for (BYTE j = 0; j < n && !truth; ++j) {
                if (legal[j].to == t || legal[j].from == t)
                    continue; // the man on t and captures onto it do not cover it
                TChessboard* child = perft::ChildSlot(*board);
                TMove m = legal[j];
                // IsCoveredByMan runs only when the move could be made; a failed make leaves truth
                // false and the loop tries the next move.
                truth = perft::MakeOnBoard(*child, m) && IsCoveredByMan(*child, t);
            }
            EXPECT_EQ(CanWhiteMoveCoverSquare(*board, SquareFile(t), SquareRank(t)), truth)
                << board->GetFENString(false) << " target " << t;
            ++compared;
            covered += truth;
        }
        // One bad position ends the run, after all its targets were compared, so the output stays
        // short.
        if (HasFailure())
            break;
    }
    // Guards against a hollow pass: with too few usable positions, or hardly any covered targets,
    // agreement would say little.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(covered, compared / 10);
}

} // namespace

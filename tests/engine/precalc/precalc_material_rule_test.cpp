// The generation's level search decides a successor by its material where
// the material decides (two knights, a knight against a knight, a bishop
// against a rook and a pawn), so it needs no data of such a type; and the
// generated register indexes equal men of a six-men type as combinations.
// Answers are checked against a plain minimax over the legal moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "registers/global/global_register.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/precalc_files.h"

namespace {

// A placement of men on squares (0 = a1 ... 63 = h8) as a FEN with Black to move.
std::string BlackToMoveFen(const char (&board)[64])
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char man = board[rank * 8 + file];
            if (man == 0) {
                ++empty;
                continue;
            }
            if (empty)
                fen += std::to_string(empty);
            empty = 0;
            fen += man;
        }
        if (empty)
            fen += std::to_string(empty);
        if (rank)
            fen += '/';
    }
    return fen + " b - - 0 1";
}

// Every placement of the free men on the empty squares of the fixed ones, the
// white king on one of the given squares.
template <typename Visit>
void ForEachPlacement(char (&board)[64], const std::string& kingSquares, const std::string& free, Visit&& visit)
{
    for (std::size_t k = 0; k + 1 < kingSquares.size(); k += 2) {
        const int king = (kingSquares[k] - 'a') + 8 * (kingSquares[k + 1] - '1');
        if (board[king])
            continue;
        board[king] = 'K';
        const auto place = [&](const auto& self, std::size_t man) -> void {
            if (man == free.size()) {
                visit();
                return;
            }
            for (int square = 0; square < 64; ++square) {
                const bool bPawn = free[man] == 'p' || free[man] == 'P';
                if (board[square] || (bPawn && (square < 8 || square >= 56)))
                    continue;
                board[square] = free[man];
                self(self, man + 1);
                board[square] = 0;
            }
        };
        place(place, 0);
        board[king] = 0;
    }
}

struct TMaterialCase {
    const char* type;
    const char* fixed;       // men on their squares besides the white king and the free men: "kh8", "kh8ph7"
    const char* whiteKing;   // the white king's squares
    const char* free;        // men placed on every empty square
    int minLosingWithReplies; // positions where Black has replies and every one allows a mate in one
};

constexpr const char* kEverySquare = "a1b1c1d1e1f1g1h1a2b2c2d2e2f2g2h2a3b3c3d3e3f3g3h3a4b4c4d4e4f4g4h4"
                                      "a5b5c5d5e5f5g5h5a6b6c6d6e6f6g6h6a7b7c7d7e7f7g7h7a8b8c8d8e8f8g8h8";

class BlackToMoveAtLevelTwo : public ::testing::TestWithParam<TMaterialCase> {};

// With no data of any type in the folder, a Black-to-move position of the
// type is lost within two plies exactly when the plain minimax says so (the
// bishop against a rook and a pawn is decided by the material's short exact
// test, with the one ply left after Black's reply). Among the bishop's
// positions are some where Black has replies and every one allows a mate in
// one (the knights' corner has none).
TEST_P(BlackToMoveAtLevelTwo, IsDecidedByTheMaterialWithoutData)
{
    const TMaterialCase& c = GetParam();
    precalc::TDataFolder folder(std::string("tq_material_rule_") + c.type);
    TGlobalRegister reg(precalc::KeyOf(c.type));
    reg.m_bGenerating = true;
    char board[64] = {};
    for (const char* f = c.fixed; f[0] && f[1] && f[2]; f += 3)
        board[(f[1] - 'a') + 8 * (f[2] - '1')] = f[0];
    int checked = 0;
    int losingWithReplies = 0;
    ForEachPlacement(board, c.whiteKing, c.free, [&] {
        const std::string fen = BlackToMoveFen(board);
        perft::TRoot truth;
        perft::TRoot searched;
        try {
            if (!perft::SetUpUnchecked(truth, fen, 3) || !bruteforce::IsPlayable(truth.board) ||
                !perft::SetUpUnchecked(searched, fen, 0))
                return; // White in check: no position with Black to move
        } catch (const std::exception&) {
            return; // the kings side by side
        }
        ++checked;
        const bool bExpected = bruteforce::BlackLosesWithin(truth.board, 2);
        TChessboard& position = searched.board;
        InitForGenerator(position, c.type);
        position.m_shPliesLeft = position.m_shPliesAtStart = 2;
        bool bFound = false;
        try {
            bFound = FindMateByGlobalRegisterBlack(position, reg, 2);
        } catch (const char* text) {
            ADD_FAILURE() << text << " at " << fen;
            return;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << " at " << fen;
            return;
        }
        EXPECT_EQ(bFound, bExpected) << fen;
        TMove replies[kMaxMoves];
        losingWithReplies += bExpected && GenerateLegalBlackMoves(truth.board, replies) != 0;
    });
    EXPECT_GE(checked, 1000);
    EXPECT_GE(losingWithReplies, c.minLosingWithReplies);
}

INSTANTIATE_TEST_SUITE_P(Types, BlackToMoveAtLevelTwo,
                         ::testing::Values(TMaterialCase{"NN", "kh8", kEverySquare, "NN", 0},
                                           TMaterialCase{"Nn", "kh8", "f6f7f8g6h6", "Nn", 0},
                                           TMaterialCase{"Bpr", "kh8ph7", "f6f7f8g6", "Br", 1}),
                         [](const auto& info) { return std::string(info.param.type); });

// Black's only reply takes the queen and leaves a knight against a knight:
// the bare make-move's material cut-off calls it an escape (that material
// cannot force mate), yet White mates at once (Ng6#). The level search makes
// Black's moves without the cut-off, so the position is lost within two plies.
TEST(LevelSearchBlackMoves, AReplyThatLeavesTooLittleToForceMateCanStillBeMatedAtOnce)
{
    precalc::TDataFolder folder("tq_material_cut_off");
    // White Kf7, Qh7, Nf8; Black Kh8, Nf6: only Nf6xh7, then Nf8-g6#.
    const std::string fen = "5N1k/5K1Q/5n2/8/8/8/8/8 b - - 0 1";
    perft::TRoot truth;
    ASSERT_TRUE(perft::SetUpUnchecked(truth, fen, 3));
    TMove replies[kMaxMoves];
    ASSERT_EQ(GenerateLegalBlackMoves(truth.board, replies), 1);
    EXPECT_EQ(replies[0].from, 45); // f6
    EXPECT_EQ(replies[0].to, 55);   // h7
    ASSERT_TRUE(bruteforce::BlackLosesWithin(truth.board, 2));

    perft::TRoot searched;
    ASSERT_TRUE(perft::SetUpUnchecked(searched, fen, 0));
    TChessboard& position = searched.board;
    InitForGenerator(position, "QNn");
    position.m_shPliesLeft = position.m_shPliesAtStart = 2;
    {
        TChessboard* child = PrepareChildSlot(position);
        TMove reply = replies[0];
        EXPECT_EQ(SettleOwedBlackMoveCuts(*child, MakeBlackMoveBareWithCutoffs(*child, reply)),
                  BLACK_MOVE_MATE_IMPOSSIBLE)
            << "the cut-off form calls the reply an escape";
    }
    TGlobalRegister reg(precalc::KeyOf("QNn"));
    reg.m_bGenerating = true;
    EXPECT_TRUE(FindMateByGlobalRegisterBlack(position, reg, 2));
}

struct TLayoutCase {
    const char* type;
    int savedFlags; // first byte of a saved level beside its level file, -1: none
    bool bCombinations;
    std::uint64_t count;
};

class GenerationLayout : public ::testing::TestWithParam<TLayoutCase> {};

// Equal men of a type of six men or more are indexed as one combination
// (binom(64, 2) = 2016 places of two queens, binom(48, 3) = 17296 of three
// pawns); a saved level of an earlier run keeps the layout its flags name.
TEST_P(GenerationLayout, IndexesEqualMenAsTheirFlagsSay)
{
    const TLayoutCase& c = GetParam();
    precalc::TDataFolder folder(std::string("tq_generation_layout_") + c.type);
    TGlobalRegister reg(precalc::KeyOf(c.type));
    const std::filesystem::path dataFile = reg.GetDataFileName(kDataFileRaw, false, false);
    if (c.savedFlags >= 0) {
        precalc::WriteBytes(dataFile, {static_cast<std::uint8_t>(c.savedFlags), 0, 0, 0});
        precalc::WriteBytes(WithSuffix(dataFile, kLevelFileSuffix), {9, 0, 0, 0});
    }
    SetUpGenerationLayout(reg, dataFile);
    EXPECT_EQ(reg.m_bCombinationIndexing, c.bCombinations);
    EXPECT_EQ(reg.GetIndexCount(), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Types, GenerationLayout,
    ::testing::Values(
        // White king 10 squares, black king and rook 64, the two queens 2016 places.
        TLayoutCase{"QQRr", -1, true, 10ull * 64 * 64 * 64 * 2016},
        // Five men: square by square.
        TLayoutCase{"QQr", -1, false, 10ull * 64 * 64 * 64 * 64},
        // White king 32 squares, black king 64, three pawns 17296 places, the black pawn 48.
        TLayoutCase{"PPPp", -1, true, 32ull * 64 * 17296 * 48},
        // A saved level written square by square (flags without bit 1) is continued so.
        TLayoutCase{"QQRr", 0, false, 10ull * 64 * 64 * 64 * 64 * 64},
        TLayoutCase{"QQRr", 2, true, 10ull * 64 * 64 * 64 * 2016}),
    [](const auto& info) {
        return std::string(info.param.type) + "_" + (info.param.savedFlags < 0 ? "new" : "saved") +
               std::to_string(std::max(info.param.savedFlags, 0));
    });

} // namespace

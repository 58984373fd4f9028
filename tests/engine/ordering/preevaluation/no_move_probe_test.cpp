// The no-move probe: Black's replies in the position without its blocked pawns
// and one white rook, looked up in the no-move register. The register of each
// case is a table the test writes itself (values by the position after each
// reply), so the expected answer is the test's own table read by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

#include "engine/ordering/preevaluation/no_move_probe.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/placement_board.h"
#include "support/precalc_files.h"

namespace {

// Positions after Black's reply (White to move) and the element stored for
// each: 0 no mate, n a mate in n (the register answers 2n - 1), 255 unknown.
using TStoredValues = std::map<std::string, BYTE>;

TChessboard BoardOf(const std::string& fen)
{
    perft::TRoot root;
    EXPECT_TRUE(matesearch::SetUpWithPlies(root, fen, 7, 9)) << fen;
    TChessboard b = root.board;
    b.m_pSearchContext = nullptr;
    return b;
}

// A loaded register of the type in memory: every element `fill`, the listed
// positions their own values.
std::unique_ptr<TGlobalRegister> TableRegister(std::uint64_t key, BYTE fill, const TStoredValues& values)
{
    auto reg = std::make_unique<TGlobalRegister>(key);
    reg->m_pData.assign(reg->GetIndexCount(), fill);
    for (const auto& [fen, value] : values) {
        const std::uint64_t index = reg->GetIndexOfAnyPosition(BoardOf(fen));
        EXPECT_LT(index, reg->GetIndexCount()) << fen;
        if (index < reg->GetIndexCount())
            reg->m_pData[index] = value;
    }
    reg->m_bLoaded = true;
    return reg;
}

class NoMoveProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every type the gate asks for has a register.
        TGlobalRegisterManager::Instance().Reset(false);
        TGlobalRegisterManager::Instance().SetLoader([](TGlobalRegister&, bool, bool) { return true; });
    }
    void TearDown() override
    {
        TGlobalRegisterManager::Instance().SetLoader({});
        TGlobalRegisterManager::Instance().Reset(false);
    }

    // The probe on the FEN (Black to move, 8 plies left in a 9-ply problem)
    // with a register of the given type; the position must come back unchanged.
    WORD Probe(const std::string& fen, std::uint64_t key, BYTE fill, const TStoredValues& values, int* loads = nullptr)
    {
        perft::TRoot root;
        EXPECT_TRUE(matesearch::SetUpWithPlies(root, fen, 8, 9)) << fen;
        TNoMoveRegister source([&](std::uint64_t signature) -> std::unique_ptr<TGlobalRegister> {
            if (signature != key)
                return TableRegister(signature, fill, {});
            return TableRegister(key, fill, values);
        });
        const TChessboard before = root.board;
        const WORD v = ProbeNoMovePrecalc(root.board, source);
        EXPECT_TRUE(placement::SameBytes(root.board, before)) << fen;
        if (loads != nullptr)
            *loads = source.LoadsTried();
        return v;
    }
};

const std::uint64_t kQueen = precalc::KeyOf("Q");

// Black: king h8 and a pawn a7; White: king a1, queen f5, rook g1. Without the
// pawn and the rook the black king has Kg8 and Kg7 (h7 is the queen's).
const char* kTwoReplies = "7k/p7/8/5Q2/8/8/8/K5R1 b - - 0 1";
const char* kAfterG8 = "6k1/8/8/5Q2/8/8/8/K7 w - - 0 1";
const char* kAfterG7 = "8/6k1/8/5Q2/8/8/8/K7 w - - 0 1";

TEST_F(NoMoveProbe, LargestMateOverTheReplies)
{
    struct Case {
        BYTE g8, g7;
        WORD expected;
        const char* why;
    };
    const Case cases[] = {
        {3, 2, 5, "mates in 3 and 2: the longer one, 2 x 3 - 1"},
        {2, 3, 5, "the order of the replies does not matter"},
        {3, 255, 5, "an unknown entry is passed over"},
        {255, 255, 1, "every entry unknown leaves the start value"},
        {3, 0, 0, "a reply that is not mated gives no verdict"},
        {5, 1, 9, "a mate in 5 (9 plies) is within 8 plies left + 2"},
        {6, 1, 0, "a mate in 6 (11 plies) is beyond reach"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe(kTwoReplies, kQueen, 0, {{kAfterG8, c.g8}, {kAfterG7, c.g7}}), c.expected) << c.why;
}

TEST_F(NoMoveProbe, ReducedPositionEdgeCases)
{
    struct Case {
        const char* fen;
        WORD expected;
        const char* why;
    };
    const Case cases[] = {
        // The queen on f7 takes g8, g7 and h7; the pawn a5 would have had a4.
        {"7k/5Q2/8/p7/8/8/8/K7 b - - 0 1", 1, "no legal reply once the pawn is off: 1"},
        // Kxg7 is the only reply once the rook no longer guards the queen.
        {"7k/6Q1/8/8/8/8/8/K5R1 b - - 0 1", 0, "a reply to bare kings gives no verdict"},
        // No pawn, no rook: nothing comes off, every reply is looked up.
        {"7k/8/8/5Q2/8/8/8/K7 b - - 0 1", 3, "nothing to take off"},
        {"7k/8/8/5Q2/8/8/7p/K5R1 b - - 0 1", 3, "a pawn on the 2nd rank comes off too"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe(c.fen, kQueen, 2, {}), c.expected) << c.fen << ": " << c.why;
}

TEST_F(NoMoveProbe, APawnThatMayNotAdvanceComesOffToo)
{
    // The pawn a7 marked as barred from advancing is still a black pawn: it
    // leaves the reduced position, whose material is then the queen's alone.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, kTwoReplies, 8, 9));
    root.board.m_aBoard[48] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
    TNoMoveRegister source([&](std::uint64_t signature) -> std::unique_ptr<TGlobalRegister> {
        if (signature != kQueen)
            return TableRegister(signature, 0, {});
        return TableRegister(kQueen, 0, {{kAfterG8, 3}, {kAfterG7, 2}});
    });
    const TChessboard before = root.board;
    EXPECT_EQ(ProbeNoMovePrecalc(root.board, source), 5) << "mates in 3 and 2 after Kg8 and Kg7";
    EXPECT_TRUE(placement::SameBytes(root.board, before)) << "the marked pawn is put back";
}

TEST_F(NoMoveProbe, RepliesOfOtherMaterialThanTheRegistersArePassedOver)
{
    // The register is typed by the first position probed; a later reply of
    // another material is not indexed in it, and is passed over as an unknown
    // entry is: the other replies still give the verdict.
    perft::TRoot first;
    ASSERT_TRUE(matesearch::SetUpWithPlies(first, "7k/8/8/5Q2/8/8/8/KN6 b - - 0 1", 8, 9));
    int loads = 0;
    TNoMoveRegister source([&](std::uint64_t signature) {
        ++loads;
        return TableRegister(signature, 2, {});
    });
    EXPECT_EQ(ProbeNoMovePrecalc(first.board, source), 3) << "queen and knight type the register";
    // Kxg7 leaves a queen ending (not the register's type), Kg8 keeps the
    // knight (a mate in 2 in the table); Kh7 is the queen's. The replies are
    // made at the start depth, where a capture needs no recapture square.
    perft::TRoot capture;
    ASSERT_TRUE(matesearch::SetUpWithPlies(capture, "7k/6N1/8/5Q2/8/8/8/K7 b - - 0 1", 8, 7));
    const TChessboard before = capture.board;
    EXPECT_EQ(ProbeNoMovePrecalc(capture.board, source), 3) << "Kxg7 is passed over, Kg8 gives the mate in 2";
    EXPECT_TRUE(placement::SameBytes(capture.board, before));
    perft::TRoot second;
    ASSERT_TRUE(matesearch::SetUpWithPlies(second, kTwoReplies, 8, 9));
    EXPECT_EQ(ProbeNoMovePrecalc(second.board, source), 1)
        << "every reply a queen ending: all passed over, the start value stays";
    EXPECT_EQ(loads, 1);
}

TEST_F(NoMoveProbe, DataFileIsLoadedOnceFromItsName)
{
    precalc::TDataFolder folder("tq_no_move_probe");
    const auto reg = std::make_unique<TGlobalRegister>(kQueen);
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, kTwoReplies, 8, 9));

    // No file: no verdict, and the load is tried only once.
    TNoMoveRegister missing(LoadNoMoveRegister);
    EXPECT_EQ(ProbeNoMovePrecalc(root.board, missing), 0);
    EXPECT_EQ(ProbeNoMovePrecalc(root.board, missing), 0);
    EXPECT_EQ(missing.LoadsTried(), 1);

    // The data file "CustomPrecalc\P_no_move.precalc.lz4": a table of mates in
    // 2 everywhere answers 3.
    std::filesystem::create_directories(folder.Path() / "CustomPrecalc");
    std::vector<std::uint8_t> table(reg->GetIndexCount(), 2);
    table[0] = 0; // the flags byte of a pawnless type of three men
    precalc::WriteLz4Copy(folder.Path() / "CustomPrecalc" / "P_no_move.precalc.lz4", table,
                          precalc::TLz4Form::Standard);
    TNoMoveRegister present(LoadNoMoveRegister);
    EXPECT_EQ(ProbeNoMovePrecalc(root.board, present), 3);
    EXPECT_EQ(ProbeNoMovePrecalc(root.board, present), 3);
    EXPECT_EQ(present.LoadsTried(), 1);
}

} // namespace

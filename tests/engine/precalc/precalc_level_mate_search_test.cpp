// The one-move-ahead mate tests of a generation level: which data a White
// promotion reads, the guard on a double step that leaves no ply for Black's
// en-passant reply, and same-type values read from a data file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "registers/global/global_register.h"
#include "support/perft_driver.h"
#include "support/precalc_files.h"

namespace {

struct TPromotionCase {
    const char* name;
    BYTE piece;
    int whiteMen; // after the promotion, the king left out
    const char* blackMen;
    TWhitePromotionRule rule;
};

class WhitePromotionRuleCase : public ::testing::TestWithParam<TPromotionCase> {};

TEST_P(WhitePromotionRuleCase, IsTheRuleOfItsMaterial)
{
    const TPromotionCase& c = GetParam();
    EXPECT_EQ(WhitePromotionRule(c.piece, c.whiteMen, c.blackMen), c.rule);
}

INSTANTIATE_TEST_SUITE_P(
    Material, WhitePromotionRuleCase,
    ::testing::Values(TPromotionCase{"QueenAgainstQueen", TYPE_QUEEN, 1, "q", TWhitePromotionRule::ReadData},
                      TPromotionCase{"RookAgainstPawn", TYPE_ROOK, 1, "p", TWhitePromotionRule::ReadData},
                      TPromotionCase{"BishopBesidePawn", TYPE_BISHOP, 2, "q", TWhitePromotionRule::ReadData},
                      TPromotionCase{"BishopAlone", TYPE_BISHOP, 1, "", TWhitePromotionRule::NoMate},
                      TPromotionCase{"KnightAlone", TYPE_KNIGHT, 1, "", TWhitePromotionRule::NoMate},
                      TPromotionCase{"KnightAgainstPawn", TYPE_KNIGHT, 1, "p", TWhitePromotionRule::ReadData},
                      TPromotionCase{"BishopAgainstPawn", TYPE_BISHOP, 1, "p", TWhitePromotionRule::MateAtOnce},
                      TPromotionCase{"KnightAgainstQueen", TYPE_KNIGHT, 1, "q", TWhitePromotionRule::MateAtOnce},
                      TPromotionCase{"BishopAgainstKnight", TYPE_BISHOP, 1, "n", TWhitePromotionRule::MateAtOnce},
                      TPromotionCase{"BishopAgainstQueenAndPawn", TYPE_BISHOP, 1, "qp",
                                     TWhitePromotionRule::MateAtOnceOrAfterEveryReply},
                      TPromotionCase{"BishopAgainstTwoRooks", TYPE_BISHOP, 1, "rr",
                                     TWhitePromotionRule::MateAtOnceOrAfterEveryReply},
                      TPromotionCase{"KnightAgainstQueenAndPawn", TYPE_KNIGHT, 1, "qp", TWhitePromotionRule::ReadData},
                      TPromotionCase{"BishopAgainstTwoKnights", TYPE_BISHOP, 1, "nn", TWhitePromotionRule::ReadData},
                      TPromotionCase{"BishopAgainstThree", TYPE_BISHOP, 1, "qrp", TWhitePromotionRule::ReadData}),
    [](const auto& info) { return std::string(info.param.name); });

// A pawn against a queen needs no data of a lone minor piece against the
// queen: the bishop and knight promotions count only as checkmates at once.
TEST(LevelMateSearchData, APawnAgainstAQueenNeedsNoDataOfAMinorPieceAgainstIt)
{
    precalc::TDataFolder folder("tq_level_missing_pawn");
    const std::vector<std::string> expected{"P", "Q", "Qq", "R", "Rq"};
    EXPECT_EQ(MissingSubtypes("Pq"), expected);
}

// The types whose data the search asks for while it decides one position: a
// loader in place of the real one records them and gives each type data
// without a mate.
class TRecordingLoader {
public:
    TRecordingLoader()
    {
        TGlobalRegisterManager::Instance().Reset(false);
        TGlobalRegisterManager::Instance().SetLoader([this](TGlobalRegister& reg, bool, bool) {
            asked.insert(reg.GetTypeName());
            reg.m_data.assign(reg.GetIndexCount(), 0);
            return true;
        });
    }
    ~TRecordingLoader()
    {
        TGlobalRegisterManager::Instance().SetLoader({});
        TGlobalRegisterManager::Instance().Reset(false);
    }
    std::set<std::string> asked;
};

// A White-to-move position with the plies left given.
void SetUpWithPlies(perft::TRoot& root, const std::string& fen, WORD plies)
{
    ASSERT_TRUE(perft::SetUp(root, fen, 1));
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = plies;
}

struct TWorkingRegister {
    explicit TWorkingRegister(const std::string& name) : reg(KeyOfTypeName(name))
    {
        reg.m_data.assign(reg.GetIndexCount(), kUndecidedValue);
        reg.m_bGenerating = true;
    }
    TGlobalRegister reg;
};

TEST(LevelMateSearchData, BishopAndKnightPromotionsAgainstALoneQueenReadNoData)
{
    precalc::TDataFolder folder("tq_level_promotions");
    TRecordingLoader loader;
    TWorkingRegister working("Pq");
    // The pawn on c7 promotes on c8; the black queen on h4 reaches neither c8 nor the white king.
    perft::TRoot root;
    SetUpWithPlies(root, "8/2P5/8/8/7q/k7/8/3K4 w - - 0 1", 3);
    InitForGenerator(root.board, "Pq");
    EXPECT_FALSE(FindMateByGlobalRegisterWhite(root.board, working.reg, 3));
    EXPECT_EQ(loader.asked.count("Qq"), 1u) << "the queen promotion reads its data";
    EXPECT_EQ(loader.asked.count("Rq"), 1u) << "and so does the rook promotion";
    EXPECT_EQ(loader.asked.count("Bq"), 0u);
    EXPECT_EQ(loader.asked.count("Nq"), 0u);
}

TEST(LevelMateSearchData, AKnightPromotionAgainstALonePawnReadsItsData)
{
    precalc::TDataFolder folder("tq_level_knight_pawn");
    TRecordingLoader loader;
    TWorkingRegister working("Pp");
    perft::TRoot root;
    SetUpWithPlies(root, "8/2P5/8/7p/8/k7/8/3K4 w - - 0 1", 3);
    InitForGenerator(root.board, "Pp");
    EXPECT_FALSE(FindMateByGlobalRegisterWhite(root.board, working.reg, 3));
    EXPECT_EQ(loader.asked.count("Np"), 1u);
    EXPECT_EQ(loader.asked.count("Bp"), 0u);
}

// White's double step beside a black pawn gives Black an en-passant reply,
// which needs a ply of its own: a position with too few plies for it throws.
TEST(LevelMateSearchData, ADoubleStepWithoutAPlyForTheEnPassantReplyThrows)
{
    precalc::TDataFolder folder("tq_level_en_passant_plies");
    TWorkingRegister working("Pp");
    perft::TRoot root;
    SetUpWithPlies(root, "7K/8/8/8/3p4/8/4P3/k7 w - - 0 1", 2);
    InitForGenerator(root.board, "Pp");
    try {
        FindMateByGlobalRegisterWhite(root.board, working.reg, 3);
        ADD_FAILURE() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Za ma\xB3" "e m_nMoves!!!");
    }
}

// Black to move at an even level reads same-type successors from the
// register's storage: a register read from its data file on disk answers as
// the one holding the same data in memory.
TEST(LevelMateSearchData, SameTypeValuesAreReadFromADataFileOnDisk)
{
    precalc::TDataFolder folder("tq_level_disk_reads");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TGlobalRegister inMemory(KeyOfTypeName("Q"));
    ASSERT_TRUE(inMemory.Load(true, true));
    ASSERT_FALSE(inMemory.UsesDiskAccess());
    // Without its compressed copy, a load that may not use memory reads the file at every look-up.
    std::filesystem::remove(folder.Precalc("Q.precalc.lz4"));
    std::filesystem::remove(folder.Precalc("Q.precalc.lz4.sum"));
    folder.Set(true, std::uint64_t{1} << 30, 0);
    TGlobalRegister onDisk(KeyOfTypeName("Q"));
    ASSERT_TRUE(onDisk.Load(false, false));
    ASSERT_TRUE(onDisk.UsesDiskAccess());
    ASSERT_TRUE(onDisk.m_data.empty());

    std::mt19937_64 random(73);
    int compared = 0;
    int lost = 0;
    for (int trial = 0; trial < 20000 && compared < 400; ++trial) {
        const std::uint64_t index = 1 + random() % (inMemory.GetIndexCount() - 1);
        TChessboard placed;
        if (!inMemory.SetPositionFromIndex(index, placed))
            continue;
        // The same men with Black to move (the white king not in check).
        perft::TRoot root;
        std::string fen = placed.GetFENString(true) + " b - - 0 1";
        if (!perft::SetUpUnchecked(root, fen, 8) || root.board.m_chWhiteKingChecker != NO_CHECKER)
            continue;
        const int level = 2 * static_cast<int>(1 + random() % 4);
        root.board.m_shPliesLeft = root.board.m_shPliesAtStart = static_cast<WORD>(level);
        InitForGenerator(root.board, "Q");
        const bool bMemory = FindMateByGlobalRegisterBlack(root.board, inMemory, static_cast<WORD>(level));
        const bool bDisk = FindMateByGlobalRegisterBlack(root.board, onDisk, static_cast<WORD>(level));
        EXPECT_EQ(bDisk, bMemory) << fen << " at level " << level;
        ++compared;
        lost += bMemory;
    }
    EXPECT_GE(compared, 200);
    EXPECT_GE(lost, 10) << "some of them are lost within their level";
}

} // namespace

// The one-move-ahead mate tests of a generation level: the indexes of
// same-type successors worked out from their parent's, which data a White
// promotion reads, the guard on a double step that leaves no ply for Black's
// en-passant reply, and same-type values read from a data file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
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

// A same-type successor's index worked out from its parent's is the index
// computed in full, for every quiet move of either side from positions set
// up from their indexes (where the index is the position's own), in types
// with and without pawns, with men of one kind (in square order, or one
// combination in a type of six men) and with every man of its own kind.
TEST(LevelMateSearchIndexes, ASuccessorsIndexFromItsParentsIsTheIndexInFull)
{
    for (const char* name : {"Qr", "RRn", "Pp", "QPp", "RRnp"}) {
        SCOPED_TRACE(name);
        TGlobalRegister reg(KeyOfTypeName(name));
        SetUpGenerationLayout(reg, "no such file");
        const TLetterPositions letters(reg);
        std::mt19937_64 random(11);
        int compared = 0;
        int fromParent = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            const std::uint64_t index = 1 + random() % (reg.GetIndexCount() - 1);
            TChessboard position;
            TSearchContext context(&position);
            position.m_pSearchContext = &context;
            const bool bSet = reg.m_bHasPawns ? reg.SetPositionFromIndexWithPawns(index, position)
                                              : reg.SetPositionFromIndex(index, position);
            if (!bSet || IndexIn(reg, position) != index)
                continue;
            InitForGenerator(position, name);
            position.m_shPliesLeft = position.m_shPliesAtStart = 5;
            position.m_pParent = nullptr;
            if (!position.SetCheckersAndEdgeDistance())
                continue;
            const bool bWhite = trial % 2 == 0;
            TMove moves[kMaxMoves];
            const BYTE count = bWhite ? GenerateLegalWhiteMoves(position, moves) : GenerateLegalBlackMoves(position, moves);
            for (BYTE i = 0; i < count; ++i) {
                TMove move = moves[i];
                if (position.m_aBoard[move.to] != PIECE_EMPTY || move.Promotion() != 0 || IsCastling(position, move))
                    continue;
                TChessboard* child = PrepareChildSlot(position);
                const bool bMade = bWhite ? MakeWhiteMoveBare(*child, move) != WHITE_MOVE_REFUSED
                                          : SettleOwedBlackMoveCuts(*child, MakeBlackMoveNoCutoff(*child, move)) != BLACK_MOVE_REFUSED;
                if (!bMade)
                    continue;
                EXPECT_EQ(letters.SuccessorIndex(index, position, moves[i], *child), IndexIn(reg, *child))
                    << position.GetFENString(bWhite) << " " << int(moves[i].from) << "-" << int(moves[i].to);
                ++compared;
                fromParent += letters.Of(position, moves[i].from) != kIndexInFull;
            }
        }
        EXPECT_GT(compared, 2000);
        EXPECT_GT(fromParent, compared / 3) << "most successors follow from their parent's index";
    }
}

// Men of one kind share a term of the index: their successors are computed in full.
TEST(LevelMateSearchIndexes, MenOfOneKindComputeTheirSuccessorsInFull)
{
    TGlobalRegister reg(KeyOfTypeName("RRn"));
    const TLetterPositions letters(reg);
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "8/8/8/2n5/4k3/8/R6R/3K4 w - - 0 1", 1));
    EXPECT_EQ(letters.Of(root.board, 8), kIndexInFull);
    EXPECT_EQ(letters.Of(root.board, 15), kIndexInFull);
    EXPECT_EQ(letters.Of(root.board, 34), 2) << "the knight's letter";
    EXPECT_EQ(letters.Of(root.board, 28), 3) << "the black king's weight follows the letters";
    EXPECT_EQ(letters.Of(root.board, 3), 4) << "then the white king's";
}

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
            reg.m_pData.assign(reg.GetIndexCount(), 0);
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
        reg.m_pData.assign(reg.GetIndexCount(), kUndecidedValue);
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
    // The table marks the position after e2-e4 as lost for Black, so the step's en-passant reply is tried.
    perft::TRoot after;
    ASSERT_TRUE(perft::SetUpUnchecked(after, "7K/8/8/8/3pP3/8/8/k7 b - - 0 1", 1));
    StoreWorkingByte(working.reg, IndexIn(working.reg, after.board), kBlackLostMark | kUndecidedValue);
    try {
        FindMateByGlobalRegisterWhite(root.board, working.reg, 3);
        ADD_FAILURE() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Za ma\xB3" "e m_nMoves!!!");
    }
}

// A loader in place of the real one that gives every type the same value
// for every index: a mate in n, or no mate for 0.
class TUniformLoader {
public:
    explicit TUniformLoader(BYTE n)
    {
        TGlobalRegisterManager::Instance().Reset(false);
        TGlobalRegisterManager::Instance().SetLoader([n](TGlobalRegister& reg, bool, bool) {
            reg.m_pData.assign(reg.GetIndexCount(), n);
            reg.m_pData[0] = 0; // the flags byte: one-byte entries
            return true;
        });
    }
    ~TUniformLoader()
    {
        TGlobalRegisterManager::Instance().SetLoader({});
        TGlobalRegisterManager::Instance().Reset(false);
    }
};

// Another type's register that the manager holds as a generation's 2-bit
// working table (a partly generated type left by its verification) gives no
// value: its codes are no plies, and code 1 would read as a mate in one.
TEST(LevelMateSearchData, AnotherTypesTwoBitWorkingTableGivesNoValue)
{
    precalc::TDataFolder folder("tq_level_two_bit_other");
    TGlobalRegisterManager::Instance().Reset(false);
    TGlobalRegisterManager::Instance().SetLoader([](TGlobalRegister& reg, bool, bool) {
        reg.m_bTwoBitTable = true;
        reg.m_pData.assign((reg.GetIndexCount() + 3) / 4, 0x55); // every position: White to move is mated
        return true;
    });
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUpUnchecked(root, "8/8/8/8/3pP3/8/8/K6k w - - 0 1", 3));
    const WORD value = OtherTypeValue(root.board);
    TGlobalRegisterManager::Instance().SetLoader({});
    TGlobalRegisterManager::Instance().Reset(false);
    EXPECT_EQ(value, kGlobalRegisterNoValue);
}

struct TDoubleStepCase {
    const char* name;
    bool bTwoBit;
    bool bLostAfterStep;     // the table marks the position after e2-e4 as lost for Black
    bool bMatedAfterEachReply; // White-to-move states set everywhere (as the threads of the level set them)
    BYTE afterCapture;       // the mate in n of the position after d4xe3 (a pawn against a pawn), 0 for none
    bool expected;
};

class WhiteDoubleStep : public ::testing::TestWithParam<TDoubleStepCase> {};

// White's double step e2-e4 beside the black pawn on d4 at level 3 (mate in
// two): it mates when the table marks the position after it as lost for Black
// and Black's en-passant capture leaves a mate in one. The White-to-move
// states of this table, which other threads of the level are setting for
// mates in two, are never read for it.
TEST_P(WhiteDoubleStep, StandsOnTheTableAndTheEnPassantCapture)
{
    const TDoubleStepCase& c = GetParam();
    precalc::TDataFolder folder("tq_level_double_step");
    TUniformLoader loader(c.afterCapture);
    TGlobalRegister reg(KeyOfTypeName("PPp"));
    reg.m_bGenerating = true;
    reg.m_bTwoBitTable = c.bTwoBit;
    if (c.bTwoBit)
        reg.m_pData.assign((reg.GetIndexCount() + 3) / 4, c.bMatedAfterEachReply ? 0x55 : 0x00);
    else
        reg.m_pData.assign(reg.GetIndexCount(), c.bMatedAfterEachReply ? 1 : kUndecidedValue);
    perft::TRoot after;
    ASSERT_TRUE(perft::SetUpUnchecked(after, "8/8/8/8/3pP3/8/P7/K6k b - - 0 1", 1));
    const std::uint64_t afterIndex = IndexIn(reg, after.board);
    if (c.bLostAfterStep && c.bTwoBit)
        reg.SetMateByIndex(afterIndex, kTwoBitBlackLost | (c.bMatedAfterEachReply ? kTwoBitWhiteMated : 0));
    else if (c.bLostAfterStep)
        StoreWorkingByte(reg, afterIndex, static_cast<BYTE>(LoadWorkingByte(reg, afterIndex) | kBlackLostMark));
    perft::TRoot root;
    SetUpWithPlies(root, "8/8/8/8/3p4/8/P3P3/K6k w - - 0 1", 3);
    InitForGenerator(root.board, "PPp");
    EXPECT_EQ(FindMateByGlobalRegisterWhite(root.board, reg, 3), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhiteDoubleStep,
    ::testing::Values(TDoubleStepCase{"TwoBitNotLostThoughEveryReplyIsMarkedMated", true, false, true, 1, false},
                      TDoubleStepCase{"TwoBitLostAndTheCaptureMatedInOne", true, true, true, 1, true},
                      TDoubleStepCase{"TwoBitLostButTheCaptureEscapes", true, true, false, 0, false},
                      TDoubleStepCase{"TwoBitLostButTheCaptureMatedOnlyInTwo", true, true, false, 2, false},
                      TDoubleStepCase{"ByteNotLost", false, false, true, 1, false},
                      TDoubleStepCase{"ByteLostAndTheCaptureMatedInOne", false, true, false, 1, true},
                      TDoubleStepCase{"ByteLostButTheCaptureEscapes", false, true, false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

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
    ASSERT_TRUE(onDisk.m_pData.empty());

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

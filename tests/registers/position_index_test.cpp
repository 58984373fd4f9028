// The index of a position in its type's data: the worked examples of the
// layout, the index counts, the symmetry folding, and the inverse as an exact
// inverse over every index of small types.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/board_builder.h"
#include "support/precalc_files.h"
#include "registers/global/global_register.h"

namespace {

using testboard::MakeBoard;

using precalc::KeyOf;

TEST(PositionIndex, WorkedExamplesOfTheLayout)
{
    const TGlobalRegister q(KeyOf("Q"));
    EXPECT_EQ(q.GetIndexOfPosition(MakeBoard({{"a1", WHITE_KING}, {"c3", BLACK_KING}, {"h8", WHITE_QUEEN}})), 40500u);
    // Files mirrored: d1, d8, e4.
    EXPECT_EQ(q.GetIndexOfPosition(MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"d4", WHITE_QUEEN}})), 18513u);
    // Transposed: c2, h8, h1.
    EXPECT_EQ(q.GetIndexOfPosition(MakeBoard({{"b3", WHITE_KING}, {"h8", BLACK_KING}, {"a8", WHITE_QUEEN}})), 5115u);
    const TGlobalRegister pp(KeyOf("Pp"));
    EXPECT_TRUE(pp.m_bHasPawns);
    EXPECT_EQ(pp.GetIndexOfPositionWithPawns(
                  MakeBoard({{"f1", WHITE_KING}, {"a8", BLACK_KING}, {"e2", WHITE_PAWN}, {"d7", BLACK_PAWN}})),
              387042u);
    // Mirrored to a1: code 0, pawn digits are squares minus 8 after mirroring.
    const TChessboard h1 = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"h2", WHITE_PAWN}, {"a7", BLACK_PAWN}});
    EXPECT_EQ(pp.GetIndexOfPositionWithPawns(h1), ((0u * 48 + (55 - 8)) * 64 + 56) * 32 + 0);
}

TEST(PositionIndex, KingOnTheDiagonalIsNotTransposedAndE5FoldsToD4)
{
    const TGlobalRegister q(KeyOf("Q"));
    const std::uint64_t d4 = q.GetIndexOfPosition(MakeBoard({{"d4", WHITE_KING}, {"h8", BLACK_KING}, {"b6", WHITE_QUEEN}}));
    const std::uint64_t reflected =
        q.GetIndexOfPosition(MakeBoard({{"d4", WHITE_KING}, {"h8", BLACK_KING}, {"f2", WHITE_QUEEN}}));
    EXPECT_EQ(d4 % 10, 9u);
    EXPECT_NE(d4, reflected);
    EXPECT_EQ(q.GetIndexOfPosition(MakeBoard({{"e5", WHITE_KING}, {"a1", BLACK_KING}, {"b6", WHITE_QUEEN}})) % 10, 9u);
}

TEST(PositionIndex, IndexCountsAndWeights)
{
    const TGlobalRegister qrr(KeyOf("QRr"));
    EXPECT_EQ(qrr.GetIndexCount(), 167772160u);
    EXPECT_EQ(qrr.m_indexWeights[0], 10u * 64 * 64 * 64);
    EXPECT_EQ(qrr.m_indexWeights[2], 10u * 64);
    EXPECT_EQ(qrr.m_indexWeights[3], 10u);
    EXPECT_EQ(qrr.m_indexWeights[4], 1u);
    EXPECT_EQ(TGlobalRegister(KeyOf("Pp")).GetIndexCount(), 4718592u);
    EXPECT_EQ(TGlobalRegister(KeyOf("Q")).GetIndexCount(), 40960u);
}

TEST(PositionIndex, IndexesWhoseKingsTouchOrMenCollideAreNoPositions)
{
    const TGlobalRegister q(KeyOf("Q"));
    TChessboard p;
    EXPECT_FALSE(q.SetPositionFromIndex(0, p));  // both kings on a1
    EXPECT_FALSE(q.SetPositionFromIndex(10, p)); // black king b1, adjacent
    EXPECT_FALSE(q.SetPositionFromIndex(20, p)); // queen on the white king's a1
    EXPECT_TRUE(q.SetPositionFromIndex(40500, p));
    EXPECT_EQ(p.m_aBoard[63], WHITE_QUEEN);
    EXPECT_EQ(p.m_byWhiteQueenSquare, 63);
}

TEST(PositionIndex, MissingManGivesNoIndex)
{
    const TGlobalRegister qrr(KeyOf("QRr"));
    const TChessboard noRook = MakeBoard({{"a1", WHITE_KING}, {"c3", BLACK_KING}, {"h8", WHITE_QUEEN}, {"d5", BLACK_ROOK}});
    EXPECT_EQ(qrr.GetIndexOfPosition(noRook), kNoPositionIndex);
    EXPECT_EQ(qrr.IsMateByIndex(noRook), kGlobalRegisterNoValue);
    const TGlobalRegister pp(KeyOf("Pp"));
    // A pawn on the first rank is no square of the layout.
    EXPECT_EQ(pp.GetIndexOfPositionWithPawns(
                  MakeBoard({{"a1", WHITE_KING}, {"a8", BLACK_KING}, {"e1", WHITE_PAWN}, {"d7", BLACK_PAWN}})),
              kNoPositionIndex);
}

// Type Qkp(e7)+Ka1+Pb2: white Ka1 and Pb2 fixed; the queen and the black king
// numbered over the 62 other squares (b1 0, c1 1, d1 2, ..., h8 61), the pawn
// by its steps below e7 (e7 to e1, radix 7).
TEST(PositionIndex, ACompositeManOffItsSquaresGivesNoIndex)
{
    const TChessboard example = MakeBoard(
        {{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"b2", WHITE_PAWN}, {"h8", BLACK_KING}, {"e5", BLACK_PAWN}});
    const auto reg = TGlobalRegister::ConstructComposite(4727461, example, {0, 9});
    ASSERT_EQ(reg->GetTypeName(), "Qkp(e7)+Ka1+Pb2");
    EXPECT_EQ(reg->GetIndexOfCompositePosition(example), (2u * 62 + 61) * 7 + 2);
    struct Case {
        const char* queen;
        const char* pawn;
        const char* why;
    };
    const Case cases[] = {
        {"d1", "d5", "the pawn off the bound's file"},
        {"d1", "e8", "no black pawn on ranks 2 to 7, where its letter looks"},
        {"b2", "e5", "the queen on the pawn's fixed square, the pawn gone"},
    };
    for (const Case& c : cases) {
        TChessboard p =
            MakeBoard({{"a1", WHITE_KING}, {c.queen, WHITE_QUEEN}, {"h8", BLACK_KING}, {c.pawn, BLACK_PAWN}});
        if (std::string(c.queen) != "b2")
            p.PutPiece(Sq("b2"), WHITE_PAWN);
        EXPECT_EQ(reg->GetIndexOfCompositePosition(p), kNoPositionIndex) << c.why;
    }
}

// Every index the inverse accepts comes back from the index of its position.
void ExpectExactInverse(const TGlobalRegister& reg, std::uint64_t first, std::uint64_t step, std::uint64_t& accepted,
                        std::uint64_t end = ~std::uint64_t{0})
{
    const std::uint64_t count = std::min(end, reg.GetIndexCount());
    for (std::uint64_t index = first; index < count; index += step) {
        TChessboard p;
        const bool bSet = reg.m_bHasPawns ? reg.SetPositionFromIndexWithPawns(index, p) : reg.SetPositionFromIndex(index, p);
        if (!bSet)
            continue;
        ++accepted;
        const std::uint64_t back = reg.GetIndexOfAnyPosition(p);
        if (back != index) {
            ADD_FAILURE() << reg.GetTypeName() << " index " << index << " came back as " << back;
            return;
        }
    }
}

TEST(PositionIndex, InverseIsExactOverEveryIndexOfAThreeAndAFourManType)
{
    for (const char* name : {"Q", "Rr", "Pp", "Bn"}) {
        const TGlobalRegister reg(KeyOf(name));
        std::uint64_t accepted = 0;
        ExpectExactInverse(reg, 0, 1, accepted);
        EXPECT_GT(accepted, reg.GetIndexCount() / 2) << name;
    }
}

TEST(PositionIndex, InverseIsExactForCombinationIndexing)
{
    // Six men: the QQ group is ranked as a two-of-64 combination.
    TGlobalRegister reg(KeyOf("QQRr"));
    reg.m_bCombinationIndexing = true;
    ASSERT_TRUE(reg.CreateCombinationMappings());
    reg.ComputeIndexMultipliers();
    EXPECT_EQ(reg.GetIndexCount(), 10ull * 64 * 64 * 64 * 2016);
    std::uint64_t accepted = 0;
    // Every index of the first four million, then a sample over the whole range.
    ExpectExactInverse(reg, 0, 1, accepted, 4000000);
    ExpectExactInverse(reg, 12345, 4999, accepted);
    EXPECT_GT(accepted, 0u);
}

TEST(PositionIndex, SymmetricImagesShareTheirIndex)
{
    const TGlobalRegister reg(KeyOf("Rn"));
    std::mt19937 random(3);
    auto image = [](int square, int kind) {
        int f = square % 8, r = square / 8;
        if (kind & 1)
            f = 7 - f;
        if (kind & 2)
            r = 7 - r;
        if (kind & 4)
            std::swap(f, r);
        return r * 8 + f;
    };
    int checked = 0;
    while (checked < 2000) {
        const int wk = static_cast<int>(random() % 64), bk = static_cast<int>(random() % 64);
        const int rook = static_cast<int>(random() % 64), knight = static_cast<int>(random() % 64);
        if (wk / 8 == wk % 8 || wk / 8 == 7 - wk % 8 || (std::abs(wk % 8 - bk % 8) < 2 && std::abs(wk / 8 - bk / 8) < 2) ||
            rook == wk || rook == bk || knight == wk || knight == bk || rook == knight)
            continue;
        std::uint64_t first = 0;
        for (int kind = 0; kind < 8; ++kind) {
            TChessboard p;
            p.PutPiece(image(wk, kind), WHITE_KING);
            p.PutPiece(image(bk, kind), BLACK_KING);
            p.PutPiece(image(rook, kind), WHITE_ROOK);
            p.PutPiece(image(knight, kind), BLACK_KNIGHT);
            const std::uint64_t index = reg.GetIndexOfPosition(p);
            if (kind == 0)
                first = index;
            EXPECT_EQ(index, first);
        }
        ++checked;
    }
}

} // namespace

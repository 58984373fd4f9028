// The packed fields of the status words: each setter changes its own bits
// only, and the bits sit where the position record keeps them (promotions in
// bits 0-1 and the edge distance in bits 3-4 of m_wPositionBits, the one-colour
// mode in bits 0-1 and the capture counts in bits 2-3 and 4-5 of m_byPlayBits).
#include <gtest/gtest.h>

#include <utility>

#include "board/material_counts.h"
#include "board/position_flags.h"

namespace {

// The bits as the position record defines them, so that every test written
// with the names checks the record's layout too.
TEST(PositionFlags, NamesSitOnTheBitsOfTheRecord)
{
    // The masks belong to three different words, m_wStatus, m_wPositionBits and m_byPlayBits, so a
    // value may occur twice without a clash: 0x3 is the promotion count in one word and the
    // one-colour mode in another.
    const std::pair<WORD, WORD> bits[] = {
        {kStatusNoPromotablePawn, 0x2},  {kStatusLowMaterial, 0x8},          {kStatusEarlyMultithreading, 0x20},
        {kStatusShortQuickerMate, 0x80}, {kStatusBareBlackKing, 0x400},      {kStatusGlobalRegister, 0x800},
        {kPromotionCountMask, 0x3},      {kMarkMarkedLine, 0x4},             {kEdgeDistanceMask, 0x18},
        {kMarkSaveQueenChosen, 0x20},    {kMarkSaveQueenDefault, 0x40},      {kMarkWhiteQueenPromotion, 0x80},
        {kMarkEdgeException, 0x100},     {kMarkRookNet, 0x200},              {kMarkMinorMaterial, 0x400},
        {kMarkWrongBishop, 0x800},       {kMarkSingleQueen, 0x1000},         {kMarkLostFigure, 0x2000},
        {kMarkKeyField, 0x4000},         {kMarkStrictEdgeRelaxed, 0x8000},   {kOneColourModeMask, 0x3},
        {kBlackCaptureCountMask, 0x0C},  {kWhiteCaptureCountMask, 0x30},
    };
    for (const auto& [name, bit] : bits)
        EXPECT_EQ(name, bit) << std::hex << bit;
}

// The count saturates at both ends: removing at 0 leaves 0, and adding at 3 leaves 3. A count of 3
// also stays at 3 on removal, so after reaching it an add and a remove no longer cancel out. With
// 0xFFFE the low bits hold 2: adding gives 0xFFFF, removing gives 0xFFFD, and no carry or borrow
// reaches bit 2.
TEST(PositionFlags, PromotionCountStopsAtThreeAndKeepsTheOtherBits)
{
    struct Case {
        WORD before;
        WORD afterAdd;
        WORD afterRemove;
    };
    const Case cases[] = {
        {0x0000, 0x0001, 0x0000}, {0x0001, 0x0002, 0x0000}, {0x0002, 0x0003, 0x0001}, {0x0003, 0x0003, 0x0003},
        {0xFFFC, 0xFFFD, 0xFFFC}, {0xFFFE, 0xFFFF, 0xFFFD}, {0xFFFF, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        TChessboard b;
        b.m_wPositionBits = c.before;
        AddBlackPromotion(b);
        EXPECT_EQ(b.m_wPositionBits, c.afterAdd) << std::hex << c.before;
        EXPECT_EQ(PromotionCount(b), c.afterAdd & 3);
        // The add has already changed the word, so the removal starts again from the same value.
        b.m_wPositionBits = c.before;
        RemoveBlackPromotion(b);
        EXPECT_EQ(b.m_wPositionBits, c.afterRemove) << std::hex << c.before;
    }
}

TEST(PositionFlags, EdgeDistanceSitsInBitsThreeAndFour)
{
    // 0xFFE7 is every bit except the two of the distance, so the pair of values catches a setter
    // that sets or clears a neighbour.
    for (WORD others : {WORD{0x0000}, WORD{0xFFE7}})
        for (int d = 0; d <= 3; ++d) {
            TChessboard b;
            // Both distance bits start set, so a setter that only ORs its value in would fail for
            // d below 3. For d = 1, 0xFFFF must become 0xFFEF.
            b.m_wPositionBits = static_cast<WORD>(others | 0x18);
            SetBlackKingEdgeDistance(b, d);
            EXPECT_EQ(b.m_wPositionBits, static_cast<WORD>(others | (d << 3))) << d;
            EXPECT_EQ(BlackKingEdgeDistance(b), d);
        }
}

TEST(PositionFlags, KingEdgeDistanceIsTheDistanceToTheNearestEdge)
{
    struct Case {
        int file, rank, distance;
    };
    // The distance is the smallest of file, 7 - file, rank and 7 - rank: {2, 5} gives min(2, 5, 5,
    // 2) = 2. It cannot exceed 3, which is why two bits hold it.
    const Case cases[] = {{0, 0, 0}, {7, 7, 0}, {3, 0, 0}, {1, 1, 1}, {6, 4, 1}, {2, 5, 2}, {3, 3, 3}, {4, 4, 3}, {3, 4, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(KingEdgeDistance(c.file, c.rank), c.distance) << c.file << "," << c.rank;
}

TEST(PositionFlags, OneColourModeAndCaptureCountsAreIndependent)
{
    // 0xC0 covers the two bits outside the three fields. With it, mode 2, black 1 and white 3 give
    // 0xC0 | 0x02 | 0x04 | 0x30 = 0xF6, and clearing the counts leaves 0xC2.
    for (BYTE others : {BYTE{0x00}, BYTE{0xC0}})
        for (int mode = 0; mode <= 3; ++mode)
            for (int black = 0; black <= 3; ++black)
                for (int white = 0; white <= 3; ++white) {
                    TChessboard b;
                    b.m_byPlayBits = static_cast<BYTE>(others | 0x3F);
                    SetOneColourMode(b, static_cast<BYTE>(mode));
                    SetBlackCaptureCount(b, black);
                    SetWhiteCaptureCount(b, white);
                    EXPECT_EQ(b.m_byPlayBits, others | mode | (black << 2) | (white << 4));
                    EXPECT_EQ(OneColourMode(b), mode);
                    EXPECT_EQ(IsOneColourPlay(b), mode != ONE_COLOUR_OFF);
                    EXPECT_EQ(BlackCaptureCount(b), black);
                    EXPECT_EQ(WhiteCaptureCount(b), white);
                    ClearCaptureCounts(b);
                    EXPECT_EQ(b.m_byPlayBits, others | mode);
                }
}

TEST(PositionFlags, FlagsChangeOnlyTheirOwnBits)
{
    TChessboard b;
    b.m_wStatus = 0x0008;
    SetStatus(b, kStatusGlobalRegister);
    EXPECT_EQ(b.m_wStatus, 0x0808);
    // One set bit of a combined mask is enough: 0x0800 is set here, 0x0020 is not.
    EXPECT_TRUE(HasStatus(b, kStatusGlobalRegister | kStatusEarlyMultithreading));
    SetStatus(b, kStatusGlobalRegister, false);
    EXPECT_EQ(b.m_wStatus, 0x0008);
    ClearStatus(b, kStatusLowMaterial);
    EXPECT_EQ(b.m_wStatus, 0);

    // A new record does not start at zero in this word, so tests that compare the whole word
    // assign it first.
    EXPECT_EQ(b.m_wPositionBits, kMarkMarkedLine) << "a new record";
    SetMark(b, kMarkWrongBishop);
    ClearMark(b, kMarkMarkedLine);
    EXPECT_EQ(b.m_wPositionBits, 0x0800);
    EXPECT_FALSE(HasMark(b, kMarkMarkedLine | kMarkMinorMaterial));
}

TEST(PositionFlags, RestoreStatusWordsPutsBackOnlyTheChosenBits)
{
    TChessboard b;
    b.m_wStatus = 0x0F0F;
    b.m_wPositionBits = 0x00FF;
    b.m_byPlayBits = 0x0F;
    const TStatusWords saved = SaveStatusWords(b);
    b.m_wStatus = 0xF0F0;
    b.m_wPositionBits = 0xFF00;
    b.m_byPlayBits = 0xF0;
    // Chosen bits come from the saved words, the rest from the current ones. For the position bits
    // the mask is 0x83: 0x00FF gives 0x83, 0xFF00 keeps its high byte, and the result is 0xFF83.
    RestoreStatusWords(b, saved, kStatusLowMaterial, kMarkWhiteQueenPromotion | kPromotionCountMask, kOneColourModeMask);
    EXPECT_EQ(b.m_wStatus, 0xF0F8);
    EXPECT_EQ(b.m_wPositionBits, 0xFF83);
    EXPECT_EQ(b.m_byPlayBits, 0xF3);
}

TEST(MaterialCounts, SumTheCountersAndTheSquares)
{
    TChessboard b;
    // Officers are the men other than kings and pawns: queen, rook and knight for White, bishop
    // and two knights for Black. The three pawns bring 6 to 9, the two kings 9 to 11.
    const BYTE men[] = {WHITE_KING, BLACK_KING, WHITE_QUEEN, WHITE_ROOK, WHITE_KNIGHT, WHITE_PAWN, WHITE_PAWN,
                        BLACK_BISHOP, BLACK_KNIGHT, BLACK_KNIGHT, BLACK_PAWN};
    int square = 0;
    for (BYTE man : men)
        b.PutPiece(square++, man);
    EXPECT_EQ(WhiteOfficers(b), 3);
    EXPECT_EQ(BlackOfficers(b), 3);
    EXPECT_EQ(AllOfficers(b), 6);
    EXPECT_EQ(CountNonKingMen(b), 9);
    EXPECT_EQ(CountMenOnBoard(b), 11);
}

} // namespace

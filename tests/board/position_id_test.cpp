/*
 * Checks the text and file-name form of a board. The 64 squares are packed into a bit string, one
 * bit for an empty square and five for a man, and written out with six bits to a character. Boards
 * enter through the constructor and texts through FromAlphanum6; ToSquares and ToAlphanum6 lead
 * back, so round trips compare all 64 bytes. Foreign characters and overlong texts make
 * FromAlphanum6 return false, while undecodable bits, unknown men and a full bit string throw a
 * std::string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/position_id.h"
#include "platform/program_folder.h"
#include "support/fixture_positions.h"

namespace {

// The placement field of a FEN into 64 squares (a1 = 0); kept here so the id
// tests depend on nothing but the id code.
bool PlacementToSquares(const std::string& placement, BYTE* squares)
{
    std::memset(squares, 0, 64);
    // A FEN lists the eighth rank first: in "4k3" the digit moves file to 4 and the king lands on
    // 7 * 8 + 4 = 60.
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const BYTE piece = LetterToPiece(c);
            // Tested before the write, which keeps the index within 0 to 63; squares filled
            // earlier stay filled when this returns false.
            if (piece == 0 || rank < 0 || file > 7)
                return false;
            squares[rank * 8 + file++] = piece;
        }
    }
    // Exactly seven slashes bring rank from 7 down to 0.
    return rank == 0;
}

using fixtures::FixturePlacements;

int MenOn(const BYTE* squares)
{
    int men = 0;
    for (int sq = 0; sq < 64; ++sq)
        men += squares[sq] != 0;
    return men;
}

} // namespace

TEST(PositionId, KingsOnE1AndE8)
{
    BYTE squares[64] = {};
    squares[4] = WHITE_KING;
    squares[60] = BLACK_KING;
    const TChessboardId id(squares);
    // Each king adds four bits to the 64: 64 + 2 * 4 = 72, which fills twelve characters exactly.
    EXPECT_EQ(id.m_shBitCount, 72);
    EXPECT_EQ(id.ToAlphanum6(), "g000000000M0");
    EXPECT_EQ(id.GetFileName(".cspdb"), "g000000000M0.2.cspdb");
}

TEST(PositionId, EmptyBoard)
{
    const BYTE squares[64] = {};
    const TChessboardId id(squares);
    EXPECT_EQ(id.m_shBitCount, 64);
    // 64 bits need eleven characters, the last padded with two bits.
    EXPECT_EQ(id.ToAlphanum6(), "00000000000");
    // With no men the part between the dots is empty, not 0.
    EXPECT_EQ(id.GetFileName(".cspdb"), "00000000000..cspdb");
}

TEST(PositionId, FilePathsUseTheirFoldersAndExtensions)
{
    // The program folder outlives this test, so it is put back at the end; EXPECT_EQ lets a
    // failing run still get there.
    const auto saved = platform::ProgramFolder();
    platform::SetProgramFolder("/tmp/tq-id-test");
    BYTE squares[64] = {};
    squares[4] = WHITE_KING;
    squares[60] = BLACK_KING;
    const TChessboardId id(squares);
    EXPECT_EQ(id.GetCspdbFilePath(), std::filesystem::path("/tmp/tq-id-test/SolvedProblemsDB/g000000000M0.2.cspdb"));
    EXPECT_EQ(id.GetCpdbFilePath(), std::filesystem::path("/tmp/tq-id-test/SolvedProblemsDB/g000000000M0.2.cpdb"));
    EXPECT_EQ(id.GetLichessFilePath(),
              std::filesystem::path("/tmp/tq-id-test/SavedTmpSyzygyData/g000000000M0.2.lichess"));
    platform::SetProgramFolder(saved);
}

TEST(PositionId, RealPositionsRoundTripThroughText)
{
    const auto placements = FixturePlacements();
    // Without a minimum, an empty fixture list would pass the loop unnoticed.
    ASSERT_GE(placements.size(), 10u);
    for (const std::string& placement : placements) {
        BYTE squares[64];
        ASSERT_TRUE(PlacementToSquares(placement, squares)) << placement;
        const TChessboardId id(squares);
        EXPECT_EQ(id.m_shBitCount, 64 + 4 * MenOn(squares)) << placement;
        const std::string text = id.ToAlphanum6();
        EXPECT_EQ(text.size(), static_cast<size_t>((id.m_shBitCount + 5) / 6)) << placement;

        TChessboardId back;
        ASSERT_TRUE(back.FromAlphanum6(text)) << placement;
        // Reading counts whole characters, padding included: three men give 76 bits, 13 characters
        // and 78 bits on return. Hence boards and texts are compared below, not the ids.
        EXPECT_EQ(back.m_shBitCount, static_cast<int>(6 * text.size()));
        BYTE decoded[64];
        back.ToSquares(decoded);
        EXPECT_EQ(std::memcmp(decoded, squares, 64), 0) << placement;
        EXPECT_EQ(TChessboardId(decoded).ToAlphanum6(), text);
    }
}

TEST(PositionId, EveryManOnEverySquareRoundTrips)
{
    const BYTE men[] = {WHITE_KING, BLACK_KING, WHITE_PAWN, BLACK_PAWN, WHITE_QUEEN, BLACK_QUEEN,
                        WHITE_ROOK, BLACK_ROOK, WHITE_BISHOP, BLACK_BISHOP, WHITE_KNIGHT, BLACK_KNIGHT};
    // 63 men: the largest board whose text (53 characters) reads back.
    BYTE squares[64];
    for (int sq = 0; sq < 64; ++sq)
        squares[sq] = sq == 17 ? 0 : men[sq % 12];
    const TChessboardId id(squares);
    EXPECT_EQ(id.m_shBitCount, 64 + 4 * 63);
    const std::string text = id.ToAlphanum6();
    EXPECT_EQ(text.size(), 53u);
    TChessboardId back;
    ASSERT_TRUE(back.FromAlphanum6(text));
    BYTE decoded[64];
    back.ToSquares(decoded);
    EXPECT_EQ(std::memcmp(decoded, squares, 64), 0);
}

TEST(PositionId, TextsDifferingInCaseGetDifferentFileNames)
{
    // An id text with a lower-case letter at one place and the same letter in
    // upper case there: both read back to (different) boards.
    TChessboardId a, b;
    ASSERT_TRUE(a.FromAlphanum6("g000000000M0"));
    ASSERT_TRUE(b.FromAlphanum6("G000000000M0"));
    EXPECT_NE(a.GetFileName(".cspdb"), b.GetFileName(".cspdb"));
}

TEST(PositionId, RejectsForeignTextsAndPieces)
{
    TChessboardId id;
    EXPECT_FALSE(id.FromAlphanum6("g00-0000M0"));
    EXPECT_FALSE(id.FromAlphanum6("g000 00000M0"));
    // 54 characters carry 324 bits, over the limit of 320; 53 carry 318 and fit.
    EXPECT_FALSE(id.FromAlphanum6(std::string(54, '0')));
    EXPECT_TRUE(id.FromAlphanum6(std::string(53, '0')));

    // Too short for 64 squares.
    ASSERT_TRUE(id.FromAlphanum6("g000"));
    BYTE squares[64];
    // Four characters hold just 24 bits; reading them succeeds, and the shortage shows only when
    // squares are decoded.
    EXPECT_THROW(id.ToSquares(squares), std::string);
    try {
        id.ToSquares(squares);
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Wrong chessboard id");
    }

    // Short code 15 on a1: a 1 bit followed by four 1 bits.
    ASSERT_TRUE(id.FromAlphanum6("v00000000000"));
    try {
        id.ToSquares(squares);
        // Reached only if nothing was thrown, which would otherwise pass silently.
        ADD_FAILURE() << "short code 15 accepted";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Unknown figure short code");
    }

    // A marked black pawn is not one of the twelve men.
    BYTE marked[64] = {};
    marked[50] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    try {
        TChessboardId bad(marked);
        ADD_FAILURE() << "marked pawn coded";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Unknown figure code");
    }
}

TEST(PositionId, AppendBitStopsAtTheEnd)
{
    TChessboardId id;
    // 320 bits is 64 squares at five bits each, a completely full board.
    for (int k = 0; k < 320; ++k)
        id.AppendBit(k % 3 == 0);
    EXPECT_THROW(id.AppendBit(true), std::string);
    // The refused bit must leave the count untouched.
    EXPECT_EQ(id.m_shBitCount, 320);
    id.Reset();
    EXPECT_EQ(id, TChessboardId());
}

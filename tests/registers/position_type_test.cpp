/*
 * Builds small boards and checks how the men on them turn into type names and numeric keys, and
 * how a register built from such a key describes its type. Two kinds of type run through the
 * tests. A standard key packs one hex digit per man besides the kings and is then doubled, so it
 * is even; a composite key also covers fixed men and pawn bounds and ends in a low bit of 1. The
 * expected keys are written as the arithmetic that forms them, so a change to a letter code, a
 * radix or the order of men shows up here.
 */
#include "registers/global/position_type.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/board_builder.h"
#include "registers/global/global_register.h"

namespace {

using testboard::MakeBoard;

// Turns square names into the set of fixed or capturable squares that the composite functions
// take. Squares count from a1 = 0 along the ranks, so b2 is 9 and h8 is 63.
TSquareList65 List(std::initializer_list<const char*> squares)
{
    TSquareList65 list;
    for (const char* s : squares)
        list.AddUnique(static_cast<BYTE>(Sq(s)));
    return list;
}

// The digits seen here are Q 1, R 2, B 3, N 4, P 5, q 6, r 7 and n 9. QRr is therefore 0x127,
// doubled to 0x24E.
TEST(PositionType, StandardNamesAndKeys)
{
    const TChessboard kings = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}});
    // The kings are implied and get no letter, so bare kings give an empty name and the signature
    // 0.
    EXPECT_EQ(GetPositionTypeName(kings), "");
    EXPECT_EQ(GetMaterialSignature(kings), 0u);

    const TChessboard pawns = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"a2", WHITE_PAWN}, {"b2", WHITE_PAWN},
                                         {"c2", WHITE_PAWN}, {"d2", WHITE_PAWN}, {"f2", WHITE_PAWN}});
    EXPECT_EQ(GetPositionTypeName(pawns), "PPPPP");
    EXPECT_EQ(GetMaterialSignature(pawns), 0x55555u * 2);

    TChessboard six = pawns;
    six.PutPiece(Sq("g2"), WHITE_PAWN);
    // A sixth man besides the kings does not fit a standard signature. The result is 0, the same
    // value bare kings give, so 0 alone does not tell the two apart.
    EXPECT_EQ(GetMaterialSignature(six), 0u);

    const TChessboard nnn = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"b1", WHITE_KNIGHT},
                                       {"g1", WHITE_KNIGHT}, {"b8", BLACK_KNIGHT}});
    EXPECT_EQ(GetPositionTypeName(nnn), "NNn");
    EXPECT_EQ(GetMaterialSignature(nnn), 0x449u * 2);

    // White first in the order Q R B N P, then Black, whatever the squares.
    const TChessboard qrr = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"a8", BLACK_ROOK}, {"h1", WHITE_ROOK},
                                       {"d1", WHITE_QUEEN}});
    EXPECT_EQ(GetPositionTypeName(qrr), "QRr");
    EXPECT_EQ(GetMaterialSignature(qrr), 0x24Eu);
    EXPECT_EQ(DecodePositionTypeKey(0x24E), "QRr");
    EXPECT_EQ(DecodePositionTypeKey(0x449 * 2), "NNn");
    EXPECT_EQ(DecodePositionTypeKey(0xB * 2), "X");
    // Decoding reads from the leading digit and stops after seven letters, so the trailing digits
    // 8, 9, A and B leave no trace in the name.
    EXPECT_EQ(DecodePositionTypeKey(0x123456789ABull * 2), "QRBNPqr");
}

TEST(PositionType, CompositeNameAndKeyOfTheExample)
{
    // White Ka1 (fixed), Qd1, Pb2 (fixed); Black kh8 and pe5 (mobile).
    const TChessboard p = MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"b2", WHITE_PAWN}, {"h8", BLACK_KING},
                                     {"e5", BLACK_PAWN}});
    const TSquareList65 fixed = List({"a1", "b2"});
    const TSquareList65 none;
    EXPECT_EQ(GetCompositeTypeName(p, fixed), "Qkp(e7)+Ka1+Pb2");
    // With the third argument set, the name leaves out the pawn's bound but keeps the fixed men.
    EXPECT_EQ(GetCompositeTypeName(p, fixed, true), "Qkp+Ka1+Pb2");
    // count 2; Ka1 fixed: 2*64 + 0 = 128; Qd1 mobile: 128*16 + 3 = 2051;
    // Pb2 fixed, not capturable: unchanged; pe5 bound e7 (file 4, rank 6):
    // ((2051*128) + 0x68 + 4)*9 + 6 = 2363730; key 2363730*2 + 1.
    EXPECT_EQ(GetCompositeRegisterKey(p, fixed, none), 4727461u);
    // A capturable fixed pawn adds its square: ((k*128) + 8 + file)*9 + rank.
    TChessboard q = p;
    q.PutPiece(Sq("c5"), BLACK_PAWN);
    const TSquareList65 fixedWithPawn = List({"a1", "b2", "c5"});
    // The leading count is now 3 instead of 2 because of the added pawn. It stays 3 in the last
    // check too, where c5 is not capturable and adds no square of its own.
    const std::uint64_t beforePawns = (3 * 64 + 0) * 16 + 3;
    const std::uint64_t withC5 = ((beforePawns * 128) + 8 + 2) * 9 + 4;
    // A mobile pawn enters as 0x68 plus its file, a fixed one as 8 plus its file, so the two
    // ranges (104 to 111 and 8 to 15) cannot be confused.
    const std::uint64_t withE5 = ((withC5 * 128) + 0x68 + 4) * 9 + 6;
    EXPECT_EQ(GetCompositeRegisterKey(q, fixedWithPawn, List({"c5"})), withE5 * 2 + 1);
    EXPECT_EQ(GetCompositeRegisterKey(q, fixedWithPawn, none), ((beforePawns * 128) + 0x68 + 4) * 9 * 2 + 6 * 2 + 1);
}

TEST(PositionType, BlackPawnBounds)
{
    const TChessboard p = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"d5", WHITE_KNIGHT}, {"e7", BLACK_PAWN},
                                     {"e3", BLACK_PAWN}, {"b5", BLACK_PAWN}, {"b3", BLACK_PAWN}});
    const TSquareList65 fixed = List({"a1", "d5"});
    // Shared by the four calls below, whose order matters: each call sees the bounds taken by the
    // earlier ones. The results are ranks counted from 0, so 6 is the seventh rank.
    TSquareList65 bounds;
    // On its seventh rank a pawn is its own bound.
    EXPECT_EQ(GetBlackPawnUpperBound(Sq("e7"), p, fixed, bounds), 6);
    // A fixed white man beside the file stops the climb: e3 climbs to e5, beside d5.
    EXPECT_EQ(GetBlackPawnUpperBound(Sq("e3"), p, fixed, bounds), 4);
    // A bound already taken stops the pawn below it: b5 reaches b7, b3 then b6.
    EXPECT_EQ(GetBlackPawnUpperBound(Sq("b5"), p, fixed, bounds), 6);
    // Must follow the b5 call: with b7 taken, b3 ends one rank lower, on b6.
    EXPECT_EQ(GetBlackPawnUpperBound(Sq("b3"), p, fixed, bounds), 5);
    EXPECT_EQ(GetCompositeTypeName(p, fixed), "kp(b7)p(b6)p(e7)p(e5)+Ka1+Nd5");
}

// Both kings count as mobile unless fixed. Here the kings, the queen and five pawns make eight,
// one too many, and the key is 0. Fixing a2 brings the number down to seven and a key exists
// again.
TEST(PositionType, CompositeTypeWithMoreThanSevenMobileMenHasNoKey)
{
    const TChessboard p = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"d1", WHITE_QUEEN}, {"a2", WHITE_PAWN},
                                     {"b2", WHITE_PAWN}, {"c2", WHITE_PAWN}, {"d2", WHITE_PAWN}, {"e2", WHITE_PAWN}});
    EXPECT_EQ(GetCompositeRegisterKey(p, TSquareList65{}, TSquareList65{}), 0u);
    EXPECT_NE(GetCompositeRegisterKey(p, List({"a2"}), TSquareList65{}), 0u);
    EXPECT_EQ(GetCompositeRegisterKey(p, List({"a2"}), TSquareList65{}) % 2, 1u);
}

// Removing a letter that the name lacks throws. The index function instead returns -1 when the
// lengths fit but no single removal works, and throws when the lengths do not differ by one.
TEST(PositionType, NameEditing)
{
    EXPECT_EQ(RemoveFromPosType("QPp", 'P'), "Qp");
    try {
        RemoveFromPosType("QPp", 'R');
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error in RemoveFromPosType: pos.type QPp does not contain R");
    }
    EXPECT_THROW(RemoveFromPosType("", 'P'), std::runtime_error);
    EXPECT_EQ(GetIndexToRemoveToObtainOtherPosType("QPp", "Qp"), 1);
    // Dropping one letter of QPp leaves Pp, Qp or QP, none of which is Qq.
    EXPECT_EQ(GetIndexToRemoveToObtainOtherPosType("QPp", "Qq"), -1);
    EXPECT_EQ(GetIndexToRemoveToObtainOtherPosType("QP", "P"), 0);
    try {
        GetIndexToRemoveToObtainOtherPosType("QPp", "p");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error in GetIndexToRemoveToObtainOtherPosType: QPp and p passed to function");
    }
}

TEST(PositionType, RegisterOfAStandardType)
{
    const TGlobalRegister qrr(0x24E);
    EXPECT_EQ(qrr.GetTypeName(), "QRr");
    // The piece count includes both kings, while the three mappings below match the three letters
    // of the name.
    EXPECT_EQ(qrr.GetPieceCount(), 5);
    EXPECT_FALSE(qrr.m_bTwoBitTable);
    EXPECT_FALSE(qrr.m_bHasPawns);
    EXPECT_FALSE(qrr.IsComposite());
    EXPECT_FALSE(qrr.IsLoaded());
    EXPECT_EQ(qrr.m_mappings.size(), 3u);

    const TGlobalRegister qppr(0x1557 * 2);
    EXPECT_EQ(qppr.GetTypeName(), "QPPr");
    EXPECT_TRUE(qppr.m_bTwoBitTable);
    EXPECT_TRUE(qppr.m_bHasPawns);
    std::array<BYTE, 8> flags{};
    EXPECT_EQ(qppr.CountPawnsInName(flags), 2);
    // Each flag stands at its letter's position in the name: QPPr has its pawns at 1 and 2, and
    // the entries past the name stay 0.
    EXPECT_EQ(flags, (std::array<BYTE, 8>{0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(TGlobalRegister(0xB * 2).m_bXLetter);
}

TEST(PositionType, RegisterOfACompositeType)
{
    const TChessboard p = MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"b2", WHITE_PAWN}, {"h8", BLACK_KING},
                                     {"e5", BLACK_PAWN}});
    // The key is the one worked out for this board above; 0 and 9 are the fixed squares a1 and b2.
    const auto reg = TGlobalRegister::ConstructComposite(4727461, p, {0, 9});
    EXPECT_EQ(reg->GetTypeName(), "Qkp(e7)+Ka1+Pb2");
    EXPECT_TRUE(reg->IsComposite());
    EXPECT_FALSE(reg->m_bTwoBitTable);
    EXPECT_EQ(reg->GetPieceCount(), 5);
    ASSERT_TRUE(reg->m_squareRenumbering);
    EXPECT_EQ((*reg->m_squareRenumbering)[0], 255);
    EXPECT_EQ((*reg->m_squareRenumbering)[1], 0);
    EXPECT_EQ((*reg->m_squareRenumbering)[9], 255);
    // Fixed squares map to 255 and the others close the gaps: square 10 has two fixed squares
    // below it, so it becomes 8.
    EXPECT_EQ((*reg->m_squareRenumbering)[10], 8);

    BYTE board[64] = {};
    TSquareList24 squares;
    ASSERT_TRUE(reg->ParseFixedMenOfTypeName(board, squares));
    EXPECT_EQ(squares.Count(), 2);
    EXPECT_EQ(board[0], WHITE_KING);
    EXPECT_EQ(board[9], WHITE_PAWN);
    // Only the men after the plus signs are placed; the mobile Q, k and p leave no mark, so 62
    // squares stay 0.
    EXPECT_EQ(std::count(std::begin(board), std::end(board), 0), 62);

    TGlobalRegister repeated;
    repeated.m_typeName = "Qk+Ka1+Pa1";
    BYTE b2[64] = {};
    TSquareList24 s2;
    // Two fixed men on a1 make the name invalid. A standard name, tried next, has no fixed part to
    // parse and also gives false.
    EXPECT_FALSE(repeated.ParseFixedMenOfTypeName(b2, s2));
    const TGlobalRegister standard(0x24E);
    EXPECT_FALSE(standard.ParseFixedMenOfTypeName(b2, s2));
}

} // namespace

// A black pawn marked as unable to advance straight is still a black pawn: the
// worked example with its pawns marked gives the same names and keys.
TEST(PositionType, MarkedBlackPawnKeysAsAPawn)
{
    // The mark is an extra bit in the piece byte, so a plain comparison with BLACK_PAWN would miss
    // these men.
    const BYTE marked = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    const TChessboard p = MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"b2", WHITE_PAWN}, {"h8", BLACK_KING},
                                     {"e5", marked}, {"c5", marked}});
    const TSquareList65 fixed = List({"a1", "b2", "c5"});
    const TSquareList65 none;
    const std::uint64_t beforePawns = (3 * 64 + 0) * 16 + 3;
    const std::uint64_t withC5 = ((beforePawns * 128) + 8 + 2) * 9 + 4;
    const std::uint64_t withE5 = ((withC5 * 128) + 0x68 + 4) * 9 + 6;
    EXPECT_EQ(GetCompositeRegisterKey(p, fixed, List({"c5"})), withE5 * 2 + 1);
    EXPECT_EQ(GetCompositeRegisterKey(p, fixed, none), ((beforePawns * 128) + 0x68 + 4) * 9 * 2 + 6 * 2 + 1);
    // A fixed black pawn is listed with its own square after the plus sign, without a bound; only
    // the mobile e5 pawn shows one.
    EXPECT_EQ(GetCompositeTypeName(p, fixed), "Qkp(e7)+Ka1+Pb2+pc5");
    EXPECT_EQ(GetCompositeTypeName(p, fixed, true), "Qkp+Ka1+Pb2+pc5");
}

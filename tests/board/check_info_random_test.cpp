// Checker codes against answers worked out man by man on random positions.
#include <gtest/gtest.h>

#include <random>

#include "attack_reference.h"

using namespace testboard;

namespace {

// NO_CHECKER, the one checker's square, or DOUBLE_CHECK.
int CheckerByReference(const TChessboard& b, int king, bool kingWhite)
{
    int found = NO_CHECKER, count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        if (p != 0 && IsWhitePiece(p) != kingWhite && PieceType(p) != TYPE_KING && ManAttacks(b, s, king)) {
            found = s;
            ++count;
        }
    }
    return count > 1 ? DOUBLE_CHECK : found;
}

} // namespace

TEST(CheckInformationRandom, CheckersAgreeWithManByManAnswers)
{
    std::mt19937 rng(99);
    int checks = 0, doubles = 0, bothChecked = 0;
    for (int i = 0; i < 4000; ++i) {
        TChessboard b = RandomPosition(rng);
        const int wk = b.WhiteKingSquare(), bk = b.BlackKingSquare();
        if (ManAttacks(b, wk, bk))
            continue; // kings side by side: no position
        const int white = CheckerByReference(b, wk, true);
        const int black = CheckerByReference(b, bk, false);
        const bool bothInCheck = white != NO_CHECKER && black != NO_CHECKER;
        const WORD bitsBefore = b.m_wPositionBits;
        ASSERT_EQ(b.SetCheckersAndEdgeDistance(), !bothInCheck) << i;
        // Both checker bytes are written even when both kings are in check.
        ASSERT_EQ(b.m_chWhiteKingChecker, white) << i;
        ASSERT_EQ(b.m_chBlackKingChecker, black) << i;
        if (bothInCheck) {
            ASSERT_EQ(b.m_wPositionBits, bitsBefore) << i; // the edge distance stays as it was
            ++bothChecked;
            continue;
        }
        checks += white != NO_CHECKER || black != NO_CHECKER;
        doubles += white == DOUBLE_CHECK || black == DOUBLE_CHECK;
    }
    EXPECT_GT(checks, 200);
    EXPECT_GT(doubles, 10);
    EXPECT_GT(bothChecked, 10);
}

// Whether a position copied on its own could be read with an en passant
// capture its game does not allow: a pawn beside the last move's double step,
// a black pawn marked as unable to advance straight included.
#include <gtest/gtest.h>

#include "app/clipboard_commands.h"
#include "support/move_line.h"
#include "support/squares.h"

namespace {

constexpr BYTE kMarkedPawn = BLACK_PAWN | BLACK_PAWN_NO_PUSH;

struct TCase {
    const char* name;
    const char* fen;
    const char* doubleStep;
    const char* marked; // a black pawn marked after the double step, or nullptr
    bool ambiguous;
};

} // namespace

TEST(EnPassantAmbiguity, MarkedBlackPawnsTakeAndAreTaken)
{
    const TCase cases[] = {
        {"white double step beside a marked pawn", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "d4", true},
        {"white double step beside a pawn", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", nullptr, true},
        {"marked pawn on the right", "4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", "e2e4", "f4", true},
        {"no pawn beside", "4k3/8/8/8/2p5/8/4P3/4K3 w - - 0 1", "e2e4", "c4", false},
        {"black double step, then marked", "4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", "d5", true},
        {"black double step, no white pawn beside", "4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "d7d5", "d5", false},
    };
    for (const TCase& c : cases) {
        TLine line(c.fen, {c.doubleStep});
        auto& position = const_cast<TChessboard&>(*line.last);
        if (c.marked != nullptr) {
            ASSERT_EQ(position.m_aBoard[Sq(c.marked)], BLACK_PAWN) << c.name;
            position.m_aBoard[Sq(c.marked)] = kMarkedPawn;
        }
        EXPECT_EQ(EnPassantAmbiguous(position), c.ambiguous) << c.name;
    }
}

// The level-3 members of the forced-mate node beyond their member table
// (the table itself, listed and run row by row, is checked with the other levels' in
// ffm_level_member_tables_test.cpp).
// Worked cases show what the members' values switch: the queen-move
// cap's rule, the one-colour marker that finds no free square (no probe, no
// store) and the quicker-mate test's mask by VerifyHeuristics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_move_filters.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using ffmcheck::TSample;

// In a problem deeper than nine plies a register member asks the register
// first: a planted "no mate" entry for its position answers it, while its
// twin without the register searches and finds the mate. Without the plant
// the register member stores the mate it proves, which the probe then answers.
TEST(FFMLevel3Members, OnlyTheRegisterMembersProbeAndFillTheRegister)
{
    int checked = 0;
    for (const TSample& sample : ffmcheck::SamplesAndSixPliesDeeper()) {
        if (sample.pliesAtStartExtra == 0 || !sample.bKnownMate)
            continue;
        for (signed char verify : {1, 0, -1})
            for (short depth : {9, 11}) {
                SCOPED_TRACE(testing::Message() << sample.Where() << " verify " << int{verify} << " depth " << depth);
                const TFFMVariant withRegister{3, verify, false, true, false, depth};
                TFFMVariant without = withRegister;
                without.useTmpReg = false;
                auto plain = ffmcheck::SetUpSample(sample, 3);
                ASSERT_NE(plain, nullptr);
                if (plain->position->m_shPliesLeft <= 3 || RunFindMateFFM(without, *plain->position, ffmcheck::kOpenMoves) != SEARCH_MATE)
                    continue;
                for (bool bPlant : {true, false}) {
                    for (const TFFMVariant& v : {withRegister, without}) {
                        auto board = ffmcheck::SetUpSample(sample, 3);
                        ASSERT_NE(board, nullptr);
                        TChessboard& node = *board->position;
                        if (bPlant)
                            StoreWithPurge(node, node.m_shPliesLeft, false);
                        const TSearchResult answer = RunFindMateFFM(v, node, ffmcheck::kOpenMoves);
                        const bool bAnsweredByPlant = bPlant && v.useTmpReg;
                        EXPECT_EQ(answer, bAnsweredByPlant ? SEARCH_NO_MATE : SEARCH_MATE)
                            << "planted " << bPlant << " register " << v.useTmpReg;
                        if (!bPlant && v.useTmpReg) {
                            EXPECT_EQ(ffmnode::ProbeFFMRegister(node, ffmcheck::kOpenMoves, true), ffmnode::TRegisterAnswer::Mate);
                        }
                    }
                }
                ++checked;
            }
    }
    EXPECT_GT(checked, 0) << "no deep sample mated above the short depths";
}

// The queen-move cap: after a move that leaves a white queen on its square
// (a promotion to a queen too), with fewer than three black officers off the
// rim and off the blocking list counted before the move, and a reply limit
// above 4, the replies are searched with 4 moves.
TEST(FFMLevel3Members, TheQueenMoveCapFiresOnlyAsItsRuleSays)
{
    struct TCase {
        const char* fen;
        const char* move;
        WORD nMoves;
        bool bDue;
    };
    const TCase cases[] = {
        {"7k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "d1d4", 6, true},      // two inner officers
        {"7k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "d1d4", 5, false},     // the replies get 4 anyway
        {"7k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "d1d4", 0x7FFF, true}, // a worker's open limit
        {"7k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "b7b8q", 6, true},     // a promotion to a queen
        {"7k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "b7b8r", 6, false},    // to a rook
        {"7k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "e1e2", 6, false},     // not a queen move
        {"7k/1P6/2n1bn2/8/8/8/8/3QK3 w - - 0 1", "d1d4", 6, false},    // three inner officers
        {"b6k/1P6/2n2n2/8/8/8/8/3QK3 w - - 0 1", "d1d4", 6, true},     // the third on the rim
        {"7k/1P6/2n2n2/8/3b4/8/8/3QK3 w - - 0 1", "d1d4", 6, false},   // counted before the capture
        {"7k/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d4", 6, true},            // no officer at all
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " " << c.move << " nMoves " << c.nMoves);
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 7, 1));
        TChessboard* child = matesearch::Play(setup.root, c.move);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(ffmnode::IsQueenMoveCapDue(setup.root, *child, c.nMoves), c.bDue);
    }
}

// A position in one-colour play whose marker parity has no free square: the
// register is neither asked nor filled (its key could not mark the mode).
TEST(FFMLevel3Members, AOneColourPositionWithNoRoomForTheMarkerNeitherProbesNorStores)
{
    const char* fen = "7k/8/8/8/8/8/8/3QK3 w - - 0 1";
    struct TCase {
        BYTE mode;
        bool bFillOddSquares;
        bool bFillEvenSquares;
        bool bRoom;
    };
    const TCase cases[] = {
        {0, true, true, true},  {3, true, true, true},   {1, false, false, true},
        {1, true, false, false}, {1, false, true, true}, {2, false, true, false},
        {2, true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " odd filled " << c.bFillOddSquares
                                        << " even filled " << c.bFillEvenSquares);
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, 6, 1, 11));
        TChessboard& node = setup.root;
        node.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        node.m_dwHeurParams = ComputeHeurParams(node);
        node.m_byPlayBits = static_cast<BYTE>((node.m_byPlayBits & ~kOneColourModeMask) | c.mode);
        // Only the squares count here: the men standing in are never moved.
        for (int sq = 0; sq < 64; ++sq) {
            const bool bOdd = (sq & 1) != 0;
            if (node.m_aBoard[sq] == PIECE_EMPTY && ((bOdd && c.bFillOddSquares) || (!bOdd && c.bFillEvenSquares)))
                node.m_aBoard[sq] = BLACK_PAWN;
        }
        EXPECT_EQ(ffmnode::HasRoomForOneColourMarker(node), c.bRoom);
        TAggregatedTemporaryChessboardRegister& reg = *setup.problem->GetTemporaryRegister();
        const TChessboard before = node;
        const DWORD stored = reg.GetCount();
        EXPECT_EQ(ffmnode::ExitWithFFMMateFor(node, 9, true), SEARCH_MATE);
        EXPECT_EQ(reg.GetCount(), c.bRoom ? stored + 1 : stored);
        const ffmnode::TRegisterAnswer answer = ffmnode::ProbeFFMRegister(node, 0x7FFF, true);
        EXPECT_EQ(answer, c.bRoom ? ffmnode::TRegisterAnswer::Mate : ffmnode::TRegisterAnswer::Search);
        EXPECT_EQ(std::memcmp(node.m_aBoard, before.m_aBoard, sizeof node.m_aBoard), 0) << "the marker was left behind";
    }
}

// The quicker-mate test's mask: 0 drops every heuristic, 1 and -1 drop the
// forced-mate bit (and the surrounded-king bit under the custom flag); -1
// also trades the edge heuristic for the surrounded king with a queen and a
// bishop under strictness. The node's own mask, HeurParams and the edge
// strictness are back once the test returns.
TEST(FFMLevel3Members, TheQuickTestMaskGoesBackAfterTheTest)
{
    const char* fen = "7k/8/8/8/8/8/8/2BQK3 w - - 0 1";
    for (signed char verify : {1, 0, -1})
        for (BYTE custom : {BYTE{0}, BYTE{1}})
            for (BYTE strict : {BYTE{0}, BYTE{1}}) {
                SCOPED_TRACE(testing::Message() << "verify " << int{verify} << " custom " << int{custom} << " strict "
                                                << int{strict});
                matesearch::TSearchSetup setup;
                ASSERT_TRUE(setup.SetUp(fen, 3, 1));
                TChessboard& node = setup.root;
                setup.context->m_forcedMateState.SetForcedMateCustomMode(custom);
                setup.context->m_heuristicParams.SetEdgeStrict(strict);
                node.m_dwSpecialHeuristics = SH_FINDFORCEDMATE | SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED;
                node.m_dwHeurParams = ComputeHeurParams(node);
                const DWORD mask = node.m_dwSpecialHeuristics;
                const DWORD params = node.m_dwHeurParams;
                ffmnode::RunQuickerMateTestFor(node, 0x7FFF, {}, verify, 9);
                EXPECT_EQ(node.m_dwSpecialHeuristics, mask);
                EXPECT_EQ(node.m_dwHeurParams, params);
                EXPECT_EQ(setup.context->m_heuristicParams.EdgeStrict(), strict);
            }
}

// Level 3 has no pre-stage: only the depths 9 and 11 name a member.
TEST(FFMLevel3Members, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    const TSample& sample = ffmcheck::FirstSampleWithLine(ffmcheck::SamplesAndSixPliesDeeper());
    for (short depth : {0, 3, 10, -11})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(3, depth, sample)) << "depth " << depth;
}

} // namespace

// The global-register permission of the regression run's tablebase requirement:
// at a start position of fewer than eleven plies the register is asked only
// while a quicker-mate test with additional moves is under way.
#include <gtest/gtest.h>

#include "board/position_flags.h"
#include "engine/precalc/generation.h"
#include "engine/shell/analysis.h"
#include "registers/global/global_register.h"
#include "support/mate_search_setup.h"
#include "support/precalc_files.h"

namespace {

class RequirementRegisterPermission : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
        TGlobalRegisterManager::Instance().Reset(false);
    }
    void TearDown() override { TGlobalRegisterManager::Instance().Reset(false); }

    precalc::TDataFolder folder{"tq_requirement_register_permission"};
};

// King and queen against king, a mate in four (7 plies): the data of "Q" covers it.
TEST_F(RequirementRegisterPermission, AQuickerMateTestAsksTheRegisterBelowElevenPlies)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/8/1Q6/8/8/K1k5 w - - 0 1", 4, 1));
    ASSERT_EQ(setup.root.m_shPliesLeft, 7);
    DecideRequirementRegisterPermission(setup.root);
    EXPECT_FALSE(HasStatus(setup.root, kStatusGlobalRegister)) << "a solve's depth asks only from 11 plies on";

    setup.context->m_quickerMateState.EnterQuickerMateTest(&setup.root, setup.root.m_shPliesLeft);
    setup.context->m_quickerMateState.AllowQuickerMateAdditionalMoves(1);
    ASSERT_TRUE(setup.context->m_quickerMateState.QuickerMateExtraGainInForce());
    DecideRequirementRegisterPermission(setup.root);
    EXPECT_TRUE(HasStatus(setup.root, kStatusGlobalRegister)) << "the thread's rule asks at any ply count";
    setup.context->m_quickerMateState.LeaveQuickerMateTest(0, 0);
}

} // namespace

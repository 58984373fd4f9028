// A shell window test with a precalculated-data folder of its own: the register
// manager starts and ends each test empty, and a generation or verification
// still running is stopped before the window closes.
#pragma once

#include <chrono>
#include <filesystem>

#include "app/precalc_commands.h"
#include "registers/global/global_register.h"
#include "shell_window_fixture.h"

template <class Base>
class TPrecalcShellTest : public Base {
protected:
    using Base::Base;

    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        TGlobalRegisterManager::Instance().Reset(false);
        std::filesystem::create_directories(this->m_dir / "Precalc");
    }
    void TearDown() override
    {
        if (!Base::s_ready)
            return;
        StopPrecalcWork();
        WaitForPrecalcWork();
        this->CloseShell(std::chrono::seconds(10));
        TGlobalRegisterManager::Instance().Reset(false);
    }
};

// A shell window test with a precalculated-data folder of its own: the register
// manager starts and ends each test empty, and a generation or verification
// still running is stopped before the window closes. A generation or
// verification command returns once its run has ended: what a test does during
// the run it does from inside the command's serving of the window (a task or
// a timer of the window's event loop, or the answer to a question of the run).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "app/precalc_commands.h"
#include "engine/precalc/generation.h"
#include "registers/global/global_register.h"
#include "shell_window_fixture.h"

// Runs `step` from the window's event loop every 20 ms until it answers true
// (only while the loop is served: inside a command, when the command serves it).
class TRepeatedStep : public wxTimer {
public:
    explicit TRepeatedStep(std::function<bool()> step) : m_step(std::move(step)) { Start(20); }
    void Notify() override
    {
        if (m_step())
            Stop();
    }

private:
    std::function<bool()> m_step;
};

template <class Base>
class TPrecalcShellTest : public Base {
protected:
    using Base::Base;

    // Chooses the menu item inside an event loop of the window's thread, as the
    // menu does; returns when the command has.
    void ChooseMenuItemInTheLoop(int id)
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this->m_frame);
        this->m_frame->GetEventHandler()->ProcessEvent(event);
    }
    // Generates the type's first level alone and saves it: the generation
    // command then asks whether to resume it, from inside its run.
    static bool SaveTheFirstLevelOf(const std::string& name, const std::filesystem::path& dataFile)
    {
        TGenerationOptions stopAfterFirstLevel;
        const std::filesystem::path levelFile = WithSuffix(dataFile, kLevelFileSuffix);
        stopAfterFirstLevel.isStopped = [levelFile] { return std::filesystem::exists(levelFile); };
        return GeneratePrecalcData(name, stopAfterFirstLevel).result == TGenerationResult::Cancelled &&
               std::filesystem::exists(levelFile);
    }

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

#include "app/save_temp_register_dialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/ui_dispatch.h"
#include "board/position_id.h"
#include "open_collection_fixture.h"
#include "platform/program_folder.h"
#include "wx_test_app.h"

using SaveTempRegisterDialog = TWxAppTest<>;

TEST_F(SaveTempRegisterDialog, SizeMustBePositiveAndOkStoresTheChoice)
{
    if (!s_ready)
        GTEST_SKIP() << "no display";
    std::vector<std::wstring> messages;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        messages.push_back(text);
        return wxOK;
    });
    TSaveTempRegisterDialog dialog(nullptr);
    EXPECT_EQ(dialog.SizeField()->GetValue(), L"32");
    EXPECT_FALSE(dialog.CompressBox()->GetValue());
    auto ok = [&] {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(event);
    };
    for (const wchar_t* bad : {L"0", L"-3", L"abc", L""}) {
        dialog.SizeField()->SetValue(bad);
        ok();
        EXPECT_EQ(dialog.GetReturnCode(), 0) << bad;
    }
    EXPECT_EQ(messages, std::vector<std::wstring>(4, L"Invalid value"));
    EXPECT_EQ(SaveTempRegisterLimitMB, 10); // untouched until a good value
    dialog.SizeField()->SetValue(L" 64MB");
    dialog.CompressBox()->SetValue(true);
    ok();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(SaveTempRegisterLimitMB, 64);
    EXPECT_TRUE(SaveTempRegisterCompress);
    SetMessageBoxHandler({});
    SaveTempRegisterLimitMB = 10;
    SaveTempRegisterCompress = false;
}

TEST(SavedTempRegisterPath, NamedAfterTheStartPositionsId)
{
    TChessProblem problem;
    bool castling = false, enPassant = false;
    ASSERT_TRUE(problem.m_pStartPosition->SetFromFEN(kTwoKingsAndRook, castling, enPassant));
    const auto path = SavedTempRegisterPath(*problem.m_pStartPosition);
    EXPECT_EQ(path.parent_path(), platform::ProgramFolder() / "SavedTmpRegisterData");
    const std::string name = path.filename().string();
    const std::string id = TChessboardId(problem.m_pStartPosition->m_aBoard).ToAlphanum6();
    EXPECT_EQ(name.rfind(id + ".", 0), 0u);
    EXPECT_EQ(path.extension(), ".tmpReg");
}

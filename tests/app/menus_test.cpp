#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "resources/menus.h"

namespace {

TEST(VariantPopup, ListsItsItemsInOrderWithItsOwnWordingWhereItHasOne)
{
    struct Case {
        int id;
        const wchar_t* english; // null for a separator
    } expected[] = {
        {res::CMD_SAVE_MAIN_VARIANT, L"Save as main variant"},
        {res::CMD_SAVE_VARIANT, L"Save variant as..."},
        {0, nullptr},
        {res::CMD_SHOW_MAIN_VARIANT, L"Show main variant"},
        {res::CMD_SHOW_VARIANT, L"Show variant..."},
        {0, nullptr},
        {res::CMD_ANIMATE_MAIN_VARIANT, L"Animate main variant (move by move)"},
        {res::CMD_ANIMATE_VARIANT, L"Animate variant..."},
        {res::CMD_STOP_VARIANT_ANIMATION, L"Stop animating variant"},
        {0, nullptr},
        {res::CMD_RENAME_VARIANT, L"Rename this variant..."},
        {res::CMD_REMOVE_VARIANT, L"Remove variant..."},
    };
    const auto& texts = res::VariantPopupTexts();
    ASSERT_EQ(texts.size(), std::size(expected));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].id, expected[i].id) << i;
        if (!expected[i].english) {
            EXPECT_EQ(texts[i].english, nullptr) << i;
            continue;
        }
        ASSERT_NE(texts[i].english, nullptr) << i;
        EXPECT_EQ(std::wstring(texts[i].english), expected[i].english) << i;
        EXPECT_NE(texts[i].polish, nullptr) << i;
        EXPECT_NE(texts[i].ukrainian, nullptr) << i;
    }
}

} // namespace

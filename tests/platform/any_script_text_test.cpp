// Letters and capitals of any script, whatever the program's own locale.
#include <gtest/gtest.h>

#include <string>

#include "platform/any_script_text.h"

namespace {

TEST(AnyScriptText, LettersOfEveryScriptAreClassifiedAndUpperCased)
{
    struct TCase {
        wchar_t c;
        bool letter;
        // Not the same as c == capital: '7', '-' and 'ß' equal their own capital and still are not
        // upper.
        bool upper;
        // The character itself where there is no capital of one character: 'ß' stays 'ß', since
        // "SS" would be two.
        wchar_t capital;
    };
    const TCase cases[] = {
        {L'a', true, false, L'A'},        {L'Z', true, true, L'Z'},         {L'7', false, false, L'7'},
        {L'-', false, false, L'-'},       {L'ł', true, false, L'Ł'},        {L'Ż', true, true, L'Ż'},
        {L'ó', true, false, L'Ó'},        {L'ї', true, false, L'Ї'},        {L'Щ', true, true, L'Щ'},
        {L'ß', true, false, L'ß'},        {L'\u00A0', false, false, L'\u00A0'},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(platform::IsLetterOfAnyScript(c.c), c.letter) << static_cast<int>(c.c);
        // The table has no digit column, so the expected value is worked out here: '7' has letter
        // false but lies in '0' to '9', giving true, while '-' gives false.
        EXPECT_EQ(platform::IsLetterOrDigitOfAnyScript(c.c), c.letter || (c.c >= L'0' && c.c <= L'9'))
            << static_cast<int>(c.c);
        EXPECT_EQ(platform::IsUpperOfAnyScript(c.c), c.upper) << static_cast<int>(c.c);
        EXPECT_EQ(platform::ToUpperOfAnyScript(c.c), c.capital) << static_cast<int>(c.c);
    }
    // One character for one: offsets found in the copy are the text's.
    EXPECT_EQ(platform::ToUpperOfAnyScript(std::wstring(L"Łódź, Київ 1999")), L"ŁÓDŹ, КИЇВ 1999");
}

} // namespace

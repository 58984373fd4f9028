// Letters of every script in the user's texts. The program runs in the "C"
// locale, whose character classes and case mappings know ASCII alone: there
// "łódź" holds one letter and upper-cases to "łóDź". These answer for Polish,
// Ukrainian and every other script.
#pragma once

#include <locale>
#include <string>

namespace platform {

// A locale whose wide character classes cover every script (the classic
// locale when the system has none: then ASCII alone, as before).
const std::locale& AnyScriptLocale();

bool IsLetterOfAnyScript(wchar_t c);
bool IsUpperOfAnyScript(wchar_t c);
bool IsLetterOrDigitOfAnyScript(wchar_t c);
// The capital of a letter of any script (one character for one: offsets into
// an upper-cased copy stay those of the text); other characters unchanged.
wchar_t ToUpperOfAnyScript(wchar_t c);
std::wstring ToUpperOfAnyScript(std::wstring text);

} // namespace platform

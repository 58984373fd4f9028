/*
 * Classifies and capitalises wide characters through the facet of one locale, which is chosen on
 * first use and then kept.
 */
#include "platform/any_script_text.h"

#include <stdexcept>

namespace platform {

const std::locale& AnyScriptLocale()
{
    static const std::locale locale = [] {
        // std::locale throws for a name the system does not have, so the names are tried in turn
        // and the first that loads is used.
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "pl_PL.UTF-8"}) {
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return locale;
}

namespace {

const std::ctype<wchar_t>& AnyScriptClasses()
{
    // The reference stays valid because the static locale that holds the facet is never replaced.
    static const std::ctype<wchar_t>& classes = std::use_facet<std::ctype<wchar_t>>(AnyScriptLocale());
    return classes;
}

} // namespace

bool IsLetterOfAnyScript(wchar_t c) { return AnyScriptClasses().is(std::ctype_base::alpha, c); }

bool IsUpperOfAnyScript(wchar_t c) { return AnyScriptClasses().is(std::ctype_base::upper, c); }

bool IsLetterOrDigitOfAnyScript(wchar_t c) { return AnyScriptClasses().is(std::ctype_base::alnum, c); }

wchar_t ToUpperOfAnyScript(wchar_t c) { return AnyScriptClasses().toupper(c); }

std::wstring ToUpperOfAnyScript(std::wstring text)
{
    AnyScriptClasses().toupper(text.data(), text.data() + text.size());
    return text;
}

} // namespace platform

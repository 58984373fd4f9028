// The interface language, texts chosen by it and the standard captions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// The interface language: 0 Polish, 1 English, 2 Ukrainian; any other value
// shows English. A copy of the setting (app/settings.h) that every thread
// reads; only the settings set it, as they load or change the language.
std::int32_t CurrentLanguageId();
void SetTextsLanguageId(std::int32_t languageId);

// The text for the current language: the first for 0, the third for 2, the
// second otherwise.
const wchar_t* SelectTextByLanguage(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian);
std::wstring SelectTextByLanguage(const std::wstring& polish, const std::wstring& english,
                                  const std::wstring& ukrainian);
// The same choice for an explicit language id.
const wchar_t* SelectTextForLanguage(std::int32_t languageId, const wchar_t* polish, const wchar_t* english,
                                     const wchar_t* ukrainian);

// Standard message-box captions in the current language.
const wchar_t* InformationCaption();
const wchar_t* QuestionCaption();
const wchar_t* WarningCaption();
const wchar_t* ErrorCaption();
const wchar_t* LoadErrorCaption();
// Boxes shown before the main window exists and for start-up failures.
inline constexpr const wchar_t* kStartupErrorCaption = L"An error occurred";

// "The opened file contains N chess problem(s)" with the hint that follows,
// for the open collection or for a given count.
std::wstring GetFileSummaryText();
std::wstring GetFileSummaryText(std::size_t problemCount);
// Appends the hint about the sample file (below 10 problems) or the search.
void AppendOpenFileHint(std::wstring& text);
void AppendOpenFileHint(std::wstring& text, std::size_t problemCount);

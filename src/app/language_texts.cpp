/*
 * Keeps the interface language in one atomic number and picks between Polish, English and
 * Ukrainian texts by it. Captions and summaries go through the selectors at each call, so a
 * language change affects the next text requested, not strings already built. The file summary
 * first takes the collection's size under its lock, then composes the text from that number alone.
 */
#include "app/language_texts.h"

#include "problems/collection.h"
#include "problems/collection_reader.h"

namespace {
// English applies until a language is stored. Relaxed access is enough because the number stands
// alone: no other data is published through it.
std::atomic<std::int32_t> g_languageId{1};
} // namespace

std::int32_t CurrentLanguageId() { return g_languageId.load(std::memory_order_relaxed); }
void SetTextsLanguageId(std::int32_t languageId) { g_languageId.store(languageId, std::memory_order_relaxed); }

// Hands back one of the caller's pointers without copying, so the chosen text must outlive its
// use; string literals do.
const wchar_t* SelectTextForLanguage(std::int32_t languageId, const wchar_t* polish, const wchar_t* english,
                                     const wchar_t* ukrainian)
{
    switch (languageId) {
    case 0: return polish;
    case 2: return ukrainian;
    default: return english;
    }
}

const wchar_t* SelectTextByLanguage(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    return SelectTextForLanguage(CurrentLanguageId(), polish, english, ukrainian);
}

// Returns a copy, so the result stays valid after temporary arguments are gone.
std::wstring SelectTextByLanguage(const std::wstring& polish, const std::wstring& english,
                                  const std::wstring& ukrainian)
{
    switch (CurrentLanguageId()) {
    case 0: return polish;
    case 2: return ukrainian;
    default: return english;
    }
}

const wchar_t* InformationCaption() { return SelectTextByLanguage(L"Informacja", L"Information", L"Інформація"); }
const wchar_t* QuestionCaption() { return SelectTextByLanguage(L"Pytanie", L"Question", L"Питання"); }
const wchar_t* WarningCaption() { return SelectTextByLanguage(L"Ostrzeżenie", L"Warning", L"Увага"); }
const wchar_t* ErrorCaption() { return SelectTextByLanguage(L"Błąd", L"Error", L"Помилка"); }
const wchar_t* LoadErrorCaption()
{
    return SelectTextByLanguage(L"Wystąpił błąd", L"An error occurred", L"Сталась помилка");
}

namespace {
std::size_t OpenCollectionSize()
{
    // Held only while the size is read; the collection may change before the caller uses the
    // count.
    TCriticalSectionLock lock(g_collectionLock);
    return g_openCollection.m_problems.size();
}
} // namespace

std::wstring GetFileSummaryText() { return GetFileSummaryText(OpenCollectionSize()); }

void AppendOpenFileHint(std::wstring& text) { AppendOpenFileHint(text, OpenCollectionSize()); }

// The same count is printed and chooses the hint, so the two agree. For 3 in English: "The opened
// file contains 3 chess problem(s)", then the sample file hint on a new line.
std::wstring GetFileSummaryText(std::size_t problemCount)
{
    std::wstring text = SelectTextByLanguage(L"Otwarty plik zawiera ", L"The opened file contains ",
                                             L"Відкритий файл містить ");
    text += std::to_wstring(problemCount);
    text += SelectTextByLanguage(L" problem(ów) szachowy(ch)", L" chess problem(s)", L" шахові завдання ");
    AppendOpenFileHint(text, problemCount);
    return text;
}

void AppendOpenFileHint(std::wstring& text, std::size_t problemCount)
{
    // An empty collection gets the sample file hint too; 9 is the last count that does, and 10 the
    // first to get the search hint. Each hint starts with a line break, so it can follow text
    // already present.
    if (problemCount < 10)
        text += SelectTextByLanguage(
            L"\nPrzykładowe kompozycje możesz znaleźć w pliku sample_problems.cp (Ctrl+O lub z menu: Plik->Otwórz plik...)",
            L"\nYou can find sample compositions in file sample_problems.cp (Ctrl+O or from menu: File->Open file...)",
            L"\nВи можете знайти зразки композицій у файлі sample_problems.cp (Ctrl+O або з меню: Файл->Відкрити файл...)");
    else
        text += SelectTextByLanguage(
            L"\nMożesz przeszukiwać zawartość pliku używając Ctrl+F lub z menu: Problem -> Znajdź problem",
            L"\nYou can search the contents of the file using Ctrl+F or from menu: Problem -> Find problem",
            L"\nВи можете шукати вміст файлу за допомогою Ctrl+F або з меню: Проблема -> Знайти проблему");
}

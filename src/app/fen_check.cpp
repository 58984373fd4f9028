#include "app/fen_check.h"

#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"

namespace {

bool IsTerminator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The length of a complete placement starting at `at`, 0 when there is none.
std::size_t PlacementLength(const std::string& line, std::size_t at)
{
    int squares = 0, ranks = 1, whiteKings = 0, blackKings = 0;
    std::size_t i = at;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '/') {
            if (squares != 8 || ++ranks > 8)
                return 0;
            squares = 0;
        } else if (c >= '1' && c <= '8') {
            squares += c - '0';
        } else if (std::strchr("KQRBNPkqrbnp", c) != nullptr && c != 0) {
            ++squares;
            if ((c == 'K' && ++whiteKings > 1) || (c == 'k' && ++blackKings > 1))
                return 0;
        } else {
            break;
        }
        if (squares > 8)
            return 0;
    }
    const bool ended = i == line.size() || IsTerminator(line[i]);
    if (!ended || ranks != 8 || squares != 8 || whiteKings != 1 || blackKings != 1)
        return 0;
    return i - at;
}

bool IsInOpenCollection(const std::string& placement)
{
    TCriticalSectionLock lock(g_collectionLock);
    for (const auto& [number, problem] : g_openCollection.m_problems)
        if (problem && problem->GetStartPosition() && problem->GetStartPosition()->GetFENString(true) == placement)
            return true;
    return false;
}

// The longest piece of a line taken in one read, its line feed included.
constexpr std::size_t kLinePieceLength = 2046;

std::wstring ErrorOpeningFile()
{
    return SelectTextByLanguage(L"Błąd otwarcia pliku ", L"Error opening file ", L"Помилка відкриття файлу ");
}

} // namespace

std::vector<std::string> FindFENPlacements(const std::string& lineAsRead)
{
    // A file written with CR LF line ends keeps the CR before the line's end:
    // it ends the line as the line feed does.
    const bool bCarriageReturn = !lineAsRead.empty() && lineAsRead.back() == '\r';
    const std::string line = bCarriageReturn ? lineAsRead.substr(0, lineAsRead.size() - 1) : lineAsRead;
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < line.size()) {
        if (IsTerminator(line[at])) {
            ++at;
            continue;
        }
        const std::size_t length = PlacementLength(line, at);
        if (length != 0)
            found.push_back(line.substr(at, length));
        ++at;
        // ASCII letters and digits: a byte of a letter beyond ASCII starts an attempt of its own that
        // fails and steps on the same way, so a placement glued to such a letter is skipped as well.
        while (at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '/'))
            ++at;
    }
    return found;
}

bool ReadLinePiece(std::istream& in, std::string& piece)
{
    piece.clear();
    std::size_t length = 0;
    char c = 0;
    while (length < kLinePieceLength && in.get(c)) {
        piece += c;
        if (c == '\n')
            break;
        // A carriage return before the line feed is kept but takes no place: the line end counts as
        // the one line feed that a text-mode read gives.
        if (c != '\r' || in.peek() != '\n')
            ++length;
    }
    return !piece.empty();
}

void CheckFENCodesOfFile(const std::wstring& path)
{
    // A folder cannot be opened for reading as a text: here the stream would open it and read nothing.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(std::filesystem::path(path), ec))
        in.open(std::filesystem::path(path));
    if (!in.is_open()) {
        ShowInformationBox(MainWindowOrNull(), ErrorOpeningFile() + path);
        return;
    }
    const std::wstring output = path + L".FENNotFound.txt";
    if (ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 L"All the file will be searched for FEN codes and it will be verified if such "
                                 L"positions are present in the current .cp file opened by the program.\n\nFEN codes "
                                 L"of the positions that were not found will be written to file " +
                                     output,
                                 TCaption::Information, wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    std::size_t foundCount = 0;
    std::vector<std::string> report;
    try {
        // A line longer than a piece is scanned and reported piece by piece.
        std::string asRead;
        while (ReadLinePiece(in, asRead)) {
            const bool bLineFeed = asRead.back() == '\n';
            const std::string line = bLineFeed ? asRead.substr(0, asRead.size() - 1) : asRead;
            for (const std::string& placement : FindFENPlacements(line)) {
                ++foundCount;
                if (!IsInOpenCollection(placement))
                    report.push_back(asRead);
            }
        }
    } catch (...) {
        // What was gathered so far is reported.
    }
    in.close();
    if (foundCount == 0) {
        ShowInformationBox(MainWindowOrNull(), L"No FEN codes found in this file");
        return;
    }
    if (report.empty()) {
        ShowInformationBox(MainWindowOrNull(), L"All FEN codes found in this file are already present in the current .cp file opened in program "
               L"window.");
        return;
    }
    std::ofstream out{std::filesystem::path(output)};
    if (!out) {
        ShowInformationBox(MainWindowOrNull(), ErrorOpeningFile() + output);
        return;
    }
    for (const std::string& line : report)
        out << line;
    out.close();
    ShowInformationBox(MainWindowOrNull(), std::to_wstring(foundCount) + L" FEN code(s) found.\n\n" + std::to_wstring(report.size()) +
           L" of them were not found in the current .cp file opened in program window.\n\nList of these FEN codes "
           L"saved to file " +
           output);
}

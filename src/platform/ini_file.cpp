#include "platform/ini_file.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/file_replace.h"

namespace platform {

namespace {

// One lock for every settings file: the options dialog, the language menu and
// the notice service may write the same file from different threads, and
// each write is a read-modify-write of the whole file.
std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

template <class Char>
bool IsBlank(Char c) { return c == Char(' ') || c == Char('\t'); }

template <class Char>
std::basic_string_view<Char> TrimBlanksOf(std::basic_string_view<Char> s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::string_view ValueOfKeyLine(std::string_view line)
{
    auto eq = line.find('=');
    std::string_view value = TrimBlanks(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// The file's text; none when it cannot be read, as when it is missing (a
// folder of the name opens but fails when read, by throwing).
std::optional<std::string> ReadFileText(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    try {
        std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        if (!in.bad())
            return text;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// An optionally signed run of decimal digits, blanks around it allowed,
// however long.
bool IsDecimalNumeral(std::string_view text)
{
    text = TrimBlanks(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) { return TrimBlanksOf(text); }
std::wstring_view TrimBlanks(std::wstring_view text) { return TrimBlanksOf(text); }

std::int32_t ParseLeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::string EscapedForLog(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\')
            shown += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F)
            shown += c;
        else
            shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    }
    return shown;
}

std::optional<std::int64_t> ParseWholeInt(std::string_view text)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr std::uint64_t kLimit = 9223372036854775807ull; // the largest int64
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kLimit - digit) / 10u)
            return std::nullopt;
        value = value * 10u + digit;
    }
    const auto magnitude = static_cast<std::int64_t>(value);
    return negative ? -magnitude : magnitude;
}

IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument doc;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.m_bom = true;
        text.remove_prefix(3);
    }
    int current = -1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        std::string lineBreak;
        if (end != std::string_view::npos) {
            lineBreak = "\n";
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
                lineBreak = "\r\n";
            }
        }
        Line line{std::string(raw), current, {}, false, std::move(lineBreak)};
        std::string_view trimmed = TrimBlanks(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            std::string_view name = trimmed.substr(1);
            name = name.substr(0, name.find(']'));
            doc.m_sections.push_back({std::string(TrimBlanks(name))});
            current = static_cast<int>(doc.m_sections.size()) - 1;
            line.sectionIndex = current;
            line.isHeader = true;
        } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.find('=') != std::string_view::npos) {
            line.key = std::string(TrimBlanks(trimmed.substr(0, trimmed.find('='))));
        }
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::Serialize() const
{
    std::string out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.lineBreak;
    }
    return out;
}

std::string IniDocument::NewLineBreak() const
{
    std::size_t crlf = 0;
    std::size_t lf = 0;
    for (const Line& line : m_lines) {
        if (line.lineBreak == "\r\n")
            ++crlf;
        else if (line.lineBreak == "\n")
            ++lf;
    }
    return crlf > lf ? "\r\n" : "\n";
}

void IniDocument::InsertLine(std::size_t index, Line line)
{
    // The line before a new one must end with a break; only a last line can
    // lack one.
    if (index > 0 && m_lines[index - 1].lineBreak.empty())
        m_lines[index - 1].lineBreak = NewLineBreak();
    if (line.lineBreak.empty())
        line.lineBreak = NewLineBreak();
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    for (const Line& line : m_lines) {
        if (line.isHeader || line.key.empty() || line.sectionIndex < 0)
            continue;
        if (EqualNoCase(m_sections[line.sectionIndex].name, section) && EqualNoCase(line.key, key))
            return std::string(ValueOfKeyLine(line.text));
    }
    return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    int lastLineOfSection = -1;
    int sectionIndex = -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (line.sectionIndex < 0 || !EqualNoCase(m_sections[line.sectionIndex].name, section))
            continue;
        if (sectionIndex < 0)
            sectionIndex = line.sectionIndex;
        if (!line.isHeader && EqualNoCase(line.key, key)) {
            line.text = line.key + "=" + std::string(value);
            return;
        }
        // New keys go after the last non-blank line of the first such section.
        if (line.sectionIndex == sectionIndex && !TrimBlanks(line.text).empty())
            lastLineOfSection = static_cast<int>(i);
    }
    if (sectionIndex < 0) {
        m_sections.push_back({std::string(section)});
        sectionIndex = static_cast<int>(m_sections.size()) - 1;
        InsertLine(m_lines.size(), {"[" + std::string(section) + "]", sectionIndex, {}, true, {}});
        lastLineOfSection = static_cast<int>(m_lines.size()) - 1;
    }
    InsertLine(static_cast<std::size_t>(lastLineOfSection) + 1,
               {std::string(key) + "=" + std::string(value), sectionIndex, std::string(key), false, {}});
}

std::string ReadStringOf(const std::optional<IniDocument>& document, std::string_view section, std::string_view key,
                         std::string_view defaultValue)
{
    if (!document)
        return std::string(defaultValue);
    auto value = document->Get(section, key);
    if (!value || value->empty())
        return std::string(defaultValue);
    return *value;
}

std::int32_t ReadIntOf(const std::optional<IniDocument>& document, std::string_view section, std::string_view key,
                       std::int32_t defaultValue)
{
    const std::string text = ReadStringOf(document, section, key);
    if (text.empty())
        return defaultValue;
    return ParseLeadingInt(text);
}

std::optional<IniDocument> IniFile::ReadDocument() const
{
    std::optional<std::string> text;
    {
        std::lock_guard lock(ProfileMutex());
        text = ReadFileText(m_path);
    }
    if (!text)
        return std::nullopt;
    return IniDocument::Parse(*text);
}

std::int32_t IniFile::ReadInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    return ReadIntOf(ReadDocument(), section, key, defaultValue);
}

TIntKeyRead IniFile::ReadIntInRange(std::string_view section, std::string_view key, std::int32_t minValue,
                                    std::int32_t maxValue, std::int32_t defaultValue) const
{
    std::string text = ReadString(section, key);
    if (text.empty())
        return {defaultValue, TIntKeyState::Missing, {}};
    const std::optional<std::int64_t> number = ParseWholeInt(text);
    if (!number)
        return {defaultValue, IsDecimalNumeral(text) ? TIntKeyState::OutOfRange : TIntKeyState::NotANumber,
                std::move(text)};
    if (*number < minValue || *number > maxValue)
        return {defaultValue, TIntKeyState::OutOfRange, std::move(text)};
    return {static_cast<std::int32_t>(*number), TIntKeyState::InRange, std::move(text)};
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return ReadStringOf(ReadDocument(), section, key, defaultValue);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    key = TrimBlanks(key);
    section = TrimBlanks(section);
    auto unsafe = [](std::string_view s, std::string_view forbidden) {
        return s.find_first_of(forbidden) != std::string_view::npos;
    };
    if (key.empty() || section.empty() || unsafe(key, "=[\r\n") || unsafe(section, "[]\r\n"))
        return false;
    std::string cleanValue(value);
    for (char& c : cleanValue)
        if (c == '\r' || c == '\n')
            c = ' ';

    std::lock_guard lock(ProfileMutex());
    auto text = ReadFileText(m_path);
    IniDocument doc = IniDocument::Parse(text ? *text : std::string());
    doc.Set(section, key, cleanValue);
    return ReplaceFileAtomically(m_path, doc.Serialize()) == ReplaceOutcome::Replaced;
}

bool IniFile::WriteInt(std::string_view section, std::string_view key, std::int32_t value) const
{
    return WriteString(section, key, std::to_string(value));
}

} // namespace platform

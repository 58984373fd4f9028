// Reader and writer of settings files in the classic "[section]" / "key=value"
// form, answering as the Windows private-profile functions do.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text without the spaces and tabs that begin and end it.
std::string_view TrimBlanks(std::string_view text);
std::wstring_view TrimBlanks(std::wstring_view text);

// Parsed text of a settings file. Every line keeps its bytes and its own line
// break (a file may mix "\r\n" and "\n"), so writing back changes only the
// lines of the keys written: Serialize of an unedited document gives the text
// it was parsed from, byte for byte.
class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The value of a key, without surrounding blanks and one pair of enclosing
    // quotes; sections and keys are matched without regard to letter case.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key (keeping its spelling), or adds
    // the key at the end of its section, or the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line {
        std::string text;      // the line as read, without its line break
        int sectionIndex;      // index into m_sections of the section it lies in, -1 before any
        std::string key;       // key name when this is a key line, else empty
        bool isHeader = false;
        std::string lineBreak; // "\r\n", "\n", or empty for a last line without one
    };
    // The break a new line gets: the one most lines of the file have.
    std::string NewLineBreak() const;
    void InsertLine(std::size_t index, Line line);
    struct Section {
        std::string name;
    };
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    bool m_bom = false;
};

// Leading decimal integer of a text as the profile integer reader takes it:
// blanks skipped, optional sign, digits up to the first other character; 0
// when no digit follows; wraps modulo 2^32 like a 32-bit conversion.
std::int32_t ParseLeadingInt(std::string_view text);

// A whole optionally signed decimal integer, blanks around it allowed: "42",
// "-1", " +7 ". None for anything else ("12abc", "1e2", "0x10", "") and for a
// number beyond 64 bits.
std::optional<std::int64_t> ParseWholeInt(std::string_view text);

// A value as a log line may show it: printable ASCII as it is, a backslash
// doubled, every other byte (a NUL, a line break, a byte of another
// encoding) as \xNN, so that nothing of it cuts or breaks the line.
std::string EscapedForLog(std::string_view text);

// What a range-checked read of an integer key found.
enum class TIntKeyState {
    Missing,    // no file, section, key or value: the default
    InRange,    // the value read
    NotANumber, // the value is not a whole decimal integer: the default
    OutOfRange, // a number outside the range (however many digits): the default
};
struct TIntKeyRead {
    std::int32_t value;
    TIntKeyState state;
    std::string text; // the value as it stands in the file (empty when missing)
};

// A key read from a document already parsed, as IniFile reads it from its
// file: the default when there is no document, no such key or an empty value.
std::string ReadStringOf(const std::optional<IniDocument>& document, std::string_view section, std::string_view key,
                         std::string_view defaultValue = {});
std::int32_t ReadIntOf(const std::optional<IniDocument>& document, std::string_view section, std::string_view key,
                       std::int32_t defaultValue);

// One settings file. Every call reads the file afresh (as the profile
// functions do), so writers in other places of the program are seen at once.
// Reads and writes in the whole process are serialised by one lock.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path) : m_path(std::move(path)) {}
    const std::filesystem::path& Path() const { return m_path; }

    // Integer of the key; the default when the file, the section or the key is
    // missing or the value is empty.
    std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // Integer of the key when its whole value is a decimal integer within
    // [minValue, maxValue]; otherwise the default, with the reason.
    TIntKeyRead ReadIntInRange(std::string_view section, std::string_view key, std::int32_t minValue,
                               std::int32_t maxValue, std::int32_t defaultValue) const;
    // Text of the key; the default when the file, the section or the key is
    // missing or the value is empty.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // Writes the key, creating the file and the section when needed. Line
    // breaks in the value are turned into blanks; a key that is empty or holds
    // '=', '[' or a line break is refused. False when the file cannot be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
    bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) const;
    // The whole file parsed once, for a reader of many keys; none when it cannot be read.
    std::optional<IniDocument> ReadDocument() const;

private:
    std::filesystem::path m_path;
};

} // namespace platform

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

// Parsed text of a settings file. Lines that are neither section headers nor
// key lines (comments, blank lines, stray text) are kept as they are, so
// writing back changes only the keys written.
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
        std::string text;    // the line as read, without its line break
        int sectionIndex;    // index into m_sections of the section it lies in, -1 before any
        std::string key;     // key name when this is a key line, else empty
        bool isHeader = false;
    };
    struct Section {
        std::string name;
    };
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    bool m_crlf = false;
    bool m_bom = false;
    bool m_endsWithBreak = true;
};

// Leading decimal integer of a text as the profile integer reader takes it:
// blanks skipped, optional sign, digits up to the first other character; 0
// when no digit follows; wraps modulo 2^32 like a 32-bit conversion.
std::int32_t ParseLeadingInt(std::string_view text);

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
    // Text of the key; the default when the file, the section or the key is
    // missing or the value is empty.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // Writes the key, creating the file and the section when needed. Line
    // breaks in the value are turned into blanks; a key that is empty or holds
    // '=', '[' or a line break is refused. False when the file cannot be written.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
    bool WriteInt(std::string_view section, std::string_view key, std::int32_t value) const;

private:
    std::filesystem::path m_path;
};

} // namespace platform

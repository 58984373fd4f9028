// Every record the search context holds by value declares its data members
// in a private section, so that they are written only through the record's
// own operations. The compiler refuses a write to a private field, but it
// accepts a field declared public, which any file could then write: this
// check reads the context's declaration for its records (the members of a
// type named T...State, T...Reorder or T...Unwinding), finds each record's class in the sources and fails
// on a data member declared outside a private section.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TQ_SOURCE_DIR) / "src";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without comments and preprocessor lines.
std::string CodeOf(const std::string& text)
{
    std::string uncommented;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i);
            if (i == std::string::npos)
                break;
            i += 2;
            if (i >= text.size())
                break;
        }
        uncommented += text[i];
    }
    std::istringstream lines(uncommented);
    std::string code;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] != '#')
            code += line;
        code += '\n';
    }
    return code;
}

std::string Trimmed(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\n") - first + 1);
}

// Whether a declaration of a class body declares a data member.
bool IsDataMember(const std::string& declaration)
{
    static const std::regex notData("^(using|typedef|friend|static|template|enum|class|struct|union|static_assert|"
                                    "constexpr|explicit|virtual|inline|operator|~)\\b[\\s\\S]*");
    static const std::regex anOperator("\\boperator\\b");
    if (declaration.empty() || std::regex_match(declaration, notData) || std::regex_search(declaration, anOperator))
        return false;
    // A function (its parameter list follows a name); a pointer to a function is data.
    const std::string head = declaration.substr(0, declaration.find_first_of("={"));
    static const std::regex function("[\\w>]\\s*\\((?!\\s*\\*)");
    return !std::regex_search(head, function);
}

// The data members the class `name` declares outside a private section in
// `code`; bFound tells whether the code has a body of that class, and
// privateFields counts the data members of its private sections.
std::vector<std::string> NonPrivateFields(const std::string& code, const std::string& name, bool& bFound,
                                          int& privateFields)
{
    privateFields = 0;
    const std::regex opening("\\b(class|struct)\\s+" + name + "\\b[^;{()]*\\{");
    std::smatch m;
    bFound = std::regex_search(code, m, opening);
    std::vector<std::string> found;
    if (!bFound)
        return found;
    bool bPrivate = m[1] == "class";
    std::string declaration;
    // Inside a brace of the class body: a member function's body, a nested
    // type's body, or a brace initialiser (kept with its declaration).
    enum class TBrace { Function, Type, Initialiser } brace = TBrace::Function;
    int depth = 0;
    for (std::size_t i = m.position(0) + m.length(0); i < code.size(); ++i) {
        const char c = code[i];
        if (depth > 0) {
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            if (brace == TBrace::Initialiser)
                declaration += c;
            else if (depth == 0 && brace == TBrace::Function)
                declaration.clear();
            continue;
        }
        if (c == '}')
            break;
        if (c == '{') {
            const std::string head = Trimmed(declaration);
            static const std::regex type("^(class|struct|enum|union)\\b[\\s\\S]*");
            const std::size_t paren = head.find('(');
            brace = std::regex_match(head, type)                                     ? TBrace::Type
                    : paren != std::string::npos && head.find('=') > paren            ? TBrace::Function
                                                                                      : TBrace::Initialiser;
            if (brace == TBrace::Initialiser)
                declaration += c;
            depth = 1;
            continue;
        }
        if (c == ':' && (i + 1 >= code.size() || code[i + 1] != ':') && (i == 0 || code[i - 1] != ':')) {
            const std::string label = Trimmed(declaration);
            if (label == "public" || label == "protected" || label == "private") {
                bPrivate = label == "private";
                declaration.clear();
                continue;
            }
        }
        if (c == ';') {
            const std::string d = Trimmed(declaration);
            if (IsDataMember(d)) {
                if (bPrivate)
                    ++privateFields;
                else
                    found.push_back(d);
            }
            declaration.clear();
            continue;
        }
        declaration += c;
    }
    return found;
}

// The record types the search context holds by value.
std::vector<std::string> ContextRecords()
{
    const std::string code = CodeOf(ReadFile(kSourceDir / "engine/search/search_context.h"));
    const std::regex member("\\n\\s*(T\\w+(?:State|Reorder|Unwinding))\\s+m_\\w+\\s*;");
    std::vector<std::string> records;
    for (std::sregex_iterator it(code.begin(), code.end(), member), end; it != end; ++it)
        records.push_back((*it)[1]);
    return records;
}

TEST(RecordFields, TheReadingTellsPrivateFieldsFromPublicOnes)
{
    const std::string sample = "class TSample {\n"
                               "public:\n"
                               "    static constexpr int kSize = 4;\n"
                               "    using TList = int;\n"
                               "    int Read() const { return m_n; }\n"
                               "    void Write(int n)\n    {\n        if (n > 0) { m_n = n; }\n    }\n"
                               "    template <class F> void Fill(F f) { f(m_a); }\n"
                               "    int m_nOpen = 0;\n"
                               "    bool (*m_pfnOpen)(int) = nullptr;\n"
                               "    bool operator==(const TSample&) const = default;\n"
                               "private:\n"
                               "    int m_n = 0;\n"
                               "    int m_a[kSize] = {};\n"
                               "public:\n"
                               "    int m_aOpen[2] = {1, 2};\n"
                               "};\n";
    bool bFound = false;
    int privateFields = 0;
    const std::vector<std::string> fields = NonPrivateFields(sample, "TSample", bFound, privateFields);
    EXPECT_TRUE(bFound);
    EXPECT_EQ(privateFields, 2);
    EXPECT_EQ(fields, (std::vector<std::string>{"int m_nOpen = 0", "bool (*m_pfnOpen)(int) = nullptr",
                                                "int m_aOpen[2] = {1, 2}"}));
    EXPECT_EQ(NonPrivateFields("struct TOpen {\n    int m_n;\n};\n", "TOpen", bFound, privateFields),
              std::vector<std::string>{"int m_n"});
    EXPECT_TRUE(NonPrivateFields("class TClosed {\n    int m_n;\n};\n", "TClosed", bFound, privateFields).empty());
    EXPECT_EQ(privateFields, 1);
}

TEST(RecordFields, EveryRecordOfTheSearchContextKeepsItsFieldsPrivate)
{
    const std::vector<std::string> records = ContextRecords();
    EXPECT_GE(records.size(), 10u) << "the context's records were not read from engine/search/search_context.h";
    std::vector<std::string> codes;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir))
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            codes.push_back(CodeOf(ReadFile(entry.path())));
    for (const std::string& record : records) {
        bool bFound = false;
        int privateFields = 0;
        for (const std::string& code : codes) {
            if (code.find(record) == std::string::npos)
                continue;
            for (const std::string& field : NonPrivateFields(code, record, bFound, privateFields))
                ADD_FAILURE() << record << " declares a field outside a private section: " << field;
            if (bFound)
                break;
        }
        EXPECT_TRUE(bFound) << "no class body of " << record << " under " << kSourceDir;
        EXPECT_GT(privateFields, 0) << "no private field of " << record << " read";
    }
}

} // namespace

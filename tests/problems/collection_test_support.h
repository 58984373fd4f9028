// Helpers shared by the tests of the collection reader, writer and text form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "problems/text_encoding.h"

namespace collection_test {

// The problems of one loaded text; deleted with the holder.
struct TLoaded {
    std::map<std::int32_t, TChessProblem*> problems;
    TLoaded() = default;
    TLoaded(const TLoaded&) = delete;
    TLoaded& operator=(const TLoaded&) = delete;
    ~TLoaded()
    {
        for (auto& [number, problem] : problems)
            delete problem;
    }
    TChessProblem& at(std::int32_t number) const { return *problems.at(number); }
};

// Loads a text; returns the error message ("" on success), wide errors as UTF-8.
inline std::string LoadText(const std::string& text, TLoaded& loaded, const std::wstring& name = L"test.cp")
{
    try {
        LoadProblemText(text, name, loaded.problems);
    } catch (const std::string& message) {
        return message;
    } catch (const std::wstring& message) {
        return WideToUtf8(message);
    }
    return {};
}

// The project's data folder, found from the fixtures folder (tests/fixtures):
// __FILE__ may be relative to the build folder (ccache writes it so).
inline std::filesystem::path DataFolder()
{
    return std::filesystem::path(TQ_FIXTURES_DIR).parent_path().parent_path() / "data";
}

inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace collection_test

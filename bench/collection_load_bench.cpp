// Times the loading of a large collection and the memory it keeps.
//
//   collection-load-bench [COUNT]
//
// Builds the text of COUNT (default 100000) one-line problems, the positions of
// the direct-mate fixture in turn, loads it as a collection would be loaded and
// prints the milliseconds taken and the resident memory of the process before
// and after (in MB), then the memory per problem in bytes, on the error stream
// (the reader reports every problem it reads on the output stream):
//
//   collection-load-bench > /dev/null
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "solve_bench_input.h"

namespace {

constexpr int kMostProblems = 100000000;

std::vector<std::string> FixturePlacements()
{
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/directmates.tsv");
    std::vector<std::string> placements;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            placements.push_back(line.substr(0, line.find(' ')));
    return placements;
}

std::string CollectionText(int count, const std::vector<std::string>& placements)
{
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << (i + 1) << " #2 { FEN: " << placements[static_cast<std::size_t>(i) % placements.size()] << " }\n";
    return text.str();
}

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

} // namespace

int main(int argc, char** argv)
{
    // COUNT is the whole argument in decimal: "1e3" or "5 6" are refused, not read as 1 or 5.
    std::optional<int> count;
    if (argc == 1)
        count = 100000;
    else if (argc == 2)
        count = solve_bench::ParseWholeNumber(argv[1], 1, kMostProblems);
    const std::vector<std::string> placements = FixturePlacements();
    if (!count || placements.empty()) {
        std::cerr << "usage: collection-load-bench [COUNT] (COUNT a whole number from 1 to " << kMostProblems
                  << "; needs " << TQ_FIXTURES_DIR << "/directmates.tsv)\n";
        return 2;
    }
    std::string text = CollectionText(*count, placements);
    const std::uint64_t before = platform::ProcessResidentMemory();
    std::map<std::int32_t, TChessProblem*> problems;
    const auto start = std::chrono::steady_clock::now();
    try {
        LoadProblemText(std::move(text), L"bench.cp", problems);
    } catch (const std::string& message) {
        std::cerr << "load failed: " << message << "\n";
        return 1;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t after = platform::ProcessResidentMemory();
    std::cerr << "problems\t" << problems.size() << "\n"
              << "load ms\t" << elapsed << "\n"
              << "resident MB before\t" << Megabytes(before) << "\n"
              << "resident MB after\t" << Megabytes(after) << "\n"
              << "bytes per problem\t" << (after > before ? (after - before) / problems.size() : 0) << "\n";
    for (auto& [number, problem] : problems)
        delete problem;
    return 0;
}

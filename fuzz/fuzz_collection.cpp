// A collection file (.cp) as read from disk: the lexer, the entry parser,
// the position and move readers and the text decoding behind them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder(); // the problems' register files are looked for there
    std::map<std::int32_t, TChessProblem*> problems;
    fuzz::Guarded([&] { LoadProblemText(std::string(fuzz::AsText(data, size)), L"fuzz.cp", problems); });
    for (auto& [number, problem] : problems)
        delete problem;
    return 0;
}

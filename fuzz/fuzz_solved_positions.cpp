// Solved-positions files (".cspdb" records, ".cpdb" problem record) as
// found in "SolvedProblemsDB": the input is split at its first 64 bytes into
// a problem file and a record file of a register bound to a position.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "registers/temporary/solved_register.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& folder = fuzz::ScratchFolder();
    const std::size_t split = std::min<std::size_t>(size, 64);
    fuzz::WriteBytes(folder / "fuzz.cpdb", data, split);
    fuzz::WriteBytes(folder / "fuzz.cspdb", data + split, size - split);
    TChessboardRegister<bool> reg;
    reg.m_RecordFilePath = folder / "fuzz.cspdb";
    reg.m_ProblemFilePath = folder / "fuzz.cpdb";
    fuzz::Guarded([&] {
        reg.LoadFile();
        reg.LoadProblemRecordFile();
        reg.MatchesPlies(5);
        reg.GetVerdictForPlies(5);
    });
    return 0;
}

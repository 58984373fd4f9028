// Which precalculated data is present for the position types of up to seven
// men: the types are walked in groups by the number of men, missing ones are
// listed group by group, and present ones are verified on request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Replaces the name by the next type name of the same length: the letters
// after the changed one take its new letter, and the name never starts with
// a black letter. False when there is none.
bool NextPositionTypeName(std::string& name, bool bWithPawns);

// Types in which White has no material to force mate; never listed as missing.
bool IsTrivialPositionType(const std::string& name);

// The names of one group in the walk's order: the given number of men,
// kings included (3 to 7), with or without pawns (then every name holds one).
std::vector<std::string> PositionTypeNamesOfGroup(int men, bool bWithPawns);

// The box text of a group's missing names; bAskMore adds the question
// whether to go on with more men.
std::wstring MissingTypesText(int men, bool bWithPawns, const std::vector<std::string>& names, bool bAskMore);

// What one scan needs of the window: its boxes, the verification of a type,
// the GUI log. Called on the thread that runs the scan.
struct TPrecalcScanHooks {
    // Shows a box (wxYES_NO or wxOK style); the answer.
    std::function<int(const std::wstring& text, long style)> box;
    // Verifies the type's data; the fault count the last verification that came
    // to its pass stored (this one's, or an earlier one's, of a command too, when
    // this one ended before its pass), and whether it was stopped.
    std::function<std::uint64_t(const std::string& name, bool& bStopped)> verify;
    std::function<void(const std::string& line)> log;
    // Whether a present type's data exists (its register found and given back).
    std::function<bool(const std::string& name)> isPresent;
};

// The scan: verifying from the start, or (with a resume name) from the type of
// that name on, none when no present type has it (the name of bare kings is
// empty); without verification only the missing types are listed.
void ScanPrecalcFiles(bool bVerify, const std::optional<std::string>& resumeName, const TPrecalcScanHooks& hooks);

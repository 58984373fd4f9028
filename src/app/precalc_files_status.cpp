// The walk over position types and the scan of their precalculated data.
#include "app/precalc_files_status.h"

#include <wx/defs.h>

#include <algorithm>

#include "app/text_utils.h"
#include "app/language_texts.h"

namespace {

constexpr int kFirstGroupMen = 3;
constexpr int kLastGroupMen = 7;

// The letter after c in the walk, or 0 when there is none.
char Successor(char c, bool bWithPawns)
{
    // Without pawns both pawn letters are stepped over: N leads straight to q, and n ends the
    // chain.
    switch (c) {
    case 'Q': return 'R';
    case 'R': return 'B';
    case 'B': return 'N';
    case 'N': return bWithPawns ? 'P' : 'q';
    case 'P': return 'q';
    case 'q': return 'r';
    case 'r': return 'b';
    case 'b': return 'n';
    case 'n': return bWithPawns ? 'p' : 0;
    default: return 0;
    }
}

bool IsBlackLetter(char c) { return c >= 'a' && c <= 'z'; }

bool HoldsPawn(const std::string& name) { return name.find_first_of("Pp") != std::string::npos; }

} // namespace

// Works like an odometer from the right: the last letter with a successor moves on and everything
// after it takes the same letter, so each set of pieces comes up once. Without pawns QN becomes
// Qq, and Qn becomes RR. On false the name is unchanged; an empty name gives false.
bool NextPositionTypeName(std::string& name, bool bWithPawns)
{
    for (std::size_t at = name.size(); at-- > 0;) {
        const char next = Successor(name[at], bWithPawns);
        if (at == 0 && (next == 0 || IsBlackLetter(next) || name[0] == 'P'))
            return false;
        if (next == 0)
            continue;
        // Refilling with Q instead would repeat sets: RQ holds the same pieces as QR.
        std::fill(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(), next);
        return true;
    }
    return false;
}

bool IsTrivialPositionType(const std::string& name)
{
    static const char* const kListed[] = {"B",  "N",  "NN", "Nq", "Nr",  "Nb",  "Nn",  "Bq",
                                          "Br", "Bb", "Bn", "Bp", "NNq", "NNr", "Bqp", "Brp"};
    for (const char* listed : kListed)
        if (name == listed)
            return true;
    // The second letter is enough for names from the walk: their letters keep its order, so only
    // black ones can follow a black one. Nqp passes, Npp does not.
    return name.size() == 3 && (name[0] == 'N' || name[0] == 'B') && IsBlackLetter(name[1]) && name[1] != 'p';
}

std::vector<std::string> PositionTypeNamesOfGroup(int men, bool bWithPawns)
{
    std::vector<std::string> names;
    // The two kings are not in the name, so 3 men start at Q and 5 at QQQ. Below 2 men the cast
    // would give a huge length.
    std::string name(static_cast<std::size_t>(men - 2), 'Q');
    do {
        // The walk with pawns also passes through pawnless names; dropping them keeps the two
        // groups of one size apart. For 3 men only P is left here, while the pawnless group is Q,
        // R, B, N.
        if (!bWithPawns || HoldsPawn(name))
            names.push_back(name);
    } while (NextPositionTypeName(name, bWithPawns));
    return names;
}

std::wstring MissingTypesText(int men, bool bWithPawns, const std::vector<std::string>& names, bool bAskMore)
{
    std::wstring text = SelectTextByLanguage(L"Lista brakujących danych dla pozycji z ",
                                             L"List of missing precalculated data for positions with ",
                                             L"Список відсутніх даних для позицій з ") +
                        std::to_wstring(men) + SelectTextByLanguage(L" bierkami ", L" pieces ", L" фігурами ") +
                        (bWithPawns ? SelectTextByLanguage(L"z pionkami", L"with pawns", L"з пішаками")
                                    : SelectTextByLanguage(L"bez pionków", L"without pawns", L"без пішаків")) +
                        L":\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? L"" : L"; ") + WidenBytes(names[i]);
    if (bAskMore)
        text += SelectTextByLanguage(
            L"\n\nCzy program ma szukać brakujących danych dla pozycji z większą liczbą bierek?",
            L"\n\nShould program look for missing precalculated data for positions with more pieces?",
            L"\n\nЧи шукати відсутні дані для позицій з більшою кількістю фігур?");
    return text;
}

void ScanPrecalcFiles(bool bVerify, const std::optional<std::string>& resumeName, const TPrecalcScanHooks& hooks)
{
    // With a resume name verification waits for that type, but missing types are collected from
    // the first group on.
    bool bVerifying = bVerify && !resumeName;
    for (int men = kFirstGroupMen; men <= kLastGroupMen; ++men) {
        for (const bool bWithPawns : {false, true}) {
            std::vector<std::string> missing;
            for (const std::string& name : PositionTypeNamesOfGroup(men, bWithPawns)) {
                if (!hooks.isPresent(name)) {
                    if (!IsTrivialPositionType(name))
                        missing.push_back(name);
                    continue;
                }
                // Tested after the presence check, so a resume name whose data is missing never
                // switches verification on.
                if (!bVerifying && bVerify && resumeName && name == *resumeName)
                    bVerifying = true;
                if (!bVerifying)
                    continue;
                hooks.log("Starting verification of precalculated data for position type " + name);
                bool bStopped = false;
                // A run that ended before its pass counted nothing: its line tells the count stored
                // by the last pass that ran.
                const std::uint64_t faults = hooks.verify(name, bStopped);
                std::string line = "Verification of precalculated data for position type " + name +
                                   (faults != 0 ? " complete: " + std::to_string(faults) + " failure(s) detected"
                                                : std::string(" complete - all OK"));
                if (bStopped)
                    line += " but stopped by user.";
                hooks.log(line);
                // A stop ends the whole scan, and the missing names gathered so far for this group
                // are not shown.
                if (bStopped)
                    return;
            }
            const bool bLast = men == kLastGroupMen && bWithPawns;
            if (missing.empty())
                continue;
            const int answer =
                hooks.box(MissingTypesText(men, bWithPawns, missing, !bLast), bLast ? wxOK : wxYES_NO);
            // Any answer but yes also ends the verification of larger groups, since listing and
            // verifying share this loop.
            if (bLast || answer != wxYES)
                return;
        }
    }
}

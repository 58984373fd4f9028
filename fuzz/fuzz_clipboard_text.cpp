// Text pasted from the clipboard: the problem text form (into a problem, so
// that its tags, variants and sort indications are read too) and listings
// copied from problem databases.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "problems/chess_problem.h"
#include "problems/pasted_listing.h"
#include "problems/problem_text.h"
#include "problems/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder(); // the position's register files are looked for there
    const std::string text(fuzz::AsText(data, size));
    {
        TChessProblem problem;
        fuzz::Guarded([&] { ParseProblemText(*problem.m_pStartPosition, text); });
    }
    fuzz::Guarded([&] {
        TDatabaseListing listing;
        ParseDatabaseListing(listing, Utf8ToWide(text, TUtf8Errors::Replace));
    });
    return 0;
}

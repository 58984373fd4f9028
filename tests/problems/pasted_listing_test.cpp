/*
 * Checks how the text of a pasted chess database listing is turned into fields and then written
 * into a problem. Parse fills a new TDatabaseListing from the text, and ApplyDatabaseListing
 * carries it through the start position to the problem's plies, description, tags and board. The
 * line-level helpers for references, source ids, placements and years are also tested directly,
 * mostly from tables. Each test builds its own listing and problem, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/chessboard.h"
#include "board/fen_placement.h"
#include "problems/chess_problem.h"
#include "problems/pasted_listing.h"

namespace {

// Starts from a new listing on each call, so a field the text does not set keeps its default; the
// tables rely on this where they expect 0 or an empty string.
TDatabaseListing Parse(const std::wstring& text)
{
    TDatabaseListing listing;
    ParseDatabaseListing(listing, text);
    return listing;
}

TEST(PastedListing, DatabaseReferences)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* reference;
    };
    // The database name decides the prefix letter: "Albrecht: 123" becomes A123, while a PDB
    // number already carries its P. The blank after the colon is required, so "PDB:P1" gives
    // nothing.
    const Case cases[] = {
        {L"Albrecht: 123", L"A123"}, {L"PDB: P1234567", L"P1234567"}, {L"Meson: 42", L"M42"}, {L"Yacpdb: 5", L""},
        {L"PDB:P1", L""},
    };
    for (const Case& c : cases) {
        std::wstring reference;
        // The first character of an empty wide string is its terminator, so the function must
        // answer true exactly in the rows that name a reference.
        EXPECT_EQ(ParseDatabaseReference(c.line, reference), *c.reference != 0);
        EXPECT_EQ(reference, c.reference);
    }
}

TEST(PastedListing, SourceIdOfTheFirstLine)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* id;
    };
    // A bare number gets a Y, and a name in front of a position in parentheses gets an M. With
    // "Match: 77 game" the number is taken instead of the name, giving M77. Words or a board
    // without men in the parentheses yield no id.
    const Case cases[] = {
        {L"Problem P1234567", L"P1234567"},
        {L"Problem 4711", L"Y4711"},
        {L"P", L""},
        {L"Lasker (8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1)", L"MLasker"},
        {L"Match: 77 game (8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1)", L"M77"},
        {L"Lasker (no position here)", L""},
        {L"Lasker (8/8/8/8/8/8/8/8)", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractListingSourceId(c.line), c.id) << std::wstring(c.line).size();
}

TEST(PastedListing, PdbListingIsReadAndApplied)
{
    const TDatabaseListing listing = Parse(L"> P1234567\r\n"
                                           L"John Smith\n"
                                           L"\tDie Schwalbe 1998\n"
                                           L"1st Prize\n"
                                           L"#2\n"
                                           L"8/8/8/3P4/3R4/K7/8/1k6\n"
                                           L"PDB: P1234567\n");
    EXPECT_EQ(listing.m_bFound, 1);
    // The first line and the PDB line each add their reference, and equal ones are not merged.
    EXPECT_EQ(listing.m_source, L"P1234567, P1234567");
    EXPECT_EQ(listing.m_authors, L"John Smith");
    EXPECT_EQ(listing.m_nYear, 1998);
    EXPECT_EQ(listing.m_shAward, 1);
    EXPECT_EQ(listing.m_nStipulationMoves, 2);
    EXPECT_EQ(listing.m_fen, "8/8/8/3P4/3R4/K7/8/1k6");

    TChessProblem problem;
    // Five moves are set beforehand so that the result must come from the listing: its mate in 2
    // is 2 * 2 - 1 = 3 plies.
    problem.SetMateMoves(5);
    ApplyDatabaseListing(*problem.m_pStartPosition, listing);
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_EQ(problem.m_pStartPosition->m_shPliesLeft, 3);
    // The description takes authors, year and sources in that order; the award becomes a tag
    // instead.
    EXPECT_EQ(problem.m_description, L"John Smith, 1998, P1234567, P1234567");
    EXPECT_TRUE(problem.m_tags.count(L"1st prize"));
    EXPECT_EQ(problem.m_pStartPosition->GetFENString(true), "8/8/8/3P4/3R4/K7/8/1k6");
}

TEST(PastedListing, AuthorsYearsAndAwardsOfOtherListings)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* authors;
        int year;
        int award;
    };
    // Surname-first lines are turned round and joined, but a year after the comma is no first
    // name. The first year found stays: 1990 wins over the later 1999. Of a shared place the first
    // number counts, so "3rd-4th Place" gives 3.
    const Case cases[] = {
        {L"Smith, John\nKowalski, Jan", L"John Smith, Jan Kowalski", 0, 0},
        {L"Smith, 1999", L"", 1999, 0},
        {L"x 1990\nSmith, 1999", L"", 1990, 0},
        {L"4. Preis", L"", 0, 0},
        {L"Feenschach 1998, 2. Preis", L"", 1998, 2},
        {L"3rd-4th Place, 2001", L"", 2001, 3},
        {L"Tidskrift 3. 1967/1968", L"", 1968, 0},
        {L"Tidskrift 1967/1968", L"", 1967, 0},
        {L"1912", L"", 1912, 0},
        {L"Magazine 3000", L"", 0, 0},
        {L"a, b, c", L"", 0, 0},
    };
    for (const Case& c : cases) {
        // Behind a first line that names no source.
        const TDatabaseListing listing = Parse(std::wstring(L"Listing\n") + c.text);
        // The failure message shows the first character's code because a narrow stream does not
        // print wide text as text.
        EXPECT_EQ(listing.m_authors, c.authors) << static_cast<int>(c.text[0]);
        EXPECT_EQ(listing.m_nYear, c.year) << static_cast<int>(c.text[0]);
        EXPECT_EQ(listing.m_shAward, c.award) << static_cast<int>(c.text[0]);
    }
}

TEST(PastedListing, StipulationAndNothingFound)
{
    EXPECT_EQ(Parse(L"#3").m_nStipulationMoves, 3);
    EXPECT_EQ(Parse(L"#0").m_nStipulationMoves, 0);
    EXPECT_EQ(Parse(L"#100000").m_nStipulationMoves, 0); // beyond what a search can hold
    const TDatabaseListing nothing = Parse(L"just some words\nmore");
    EXPECT_EQ(nothing.m_bFound, 0);

    TChessProblem problem;
    TDatabaseListing mateInThree;
    mateInThree.m_bFound = 1;
    mateInThree.m_nStipulationMoves = 3;
    ApplyDatabaseListing(*problem.m_pStartPosition, mateInThree);
    // Mate in 3 is 2 * 3 - 1 = 5 plies; with no author, year or source there is nothing to put in
    // the description.
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(problem.m_description, L"");
}

// The board has no kings and is refused by an exception. An author is set as well, so an empty
// description afterwards proves that the placement is checked before anything is written.
TEST(PastedListing, BadPlacementChangesNothing)
{
    TChessProblem problem;
    TDatabaseListing listing;
    listing.m_bFound = 1;
    listing.m_fen = "8/8/8/8/8/8/8/8";
    listing.m_authors = L"A. Author";
    EXPECT_THROW(ApplyDatabaseListing(*problem.m_pStartPosition, listing), ChessException);
    EXPECT_EQ(problem.m_description, L"");
}

TEST(PastedListing, PlacementChecksAndYearSearch)
{
    EXPECT_TRUE(IsFenPlacementValid(L"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
    EXPECT_FALSE(IsFenPlacementValid(L"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR"));
    EXPECT_TRUE(IsFenPlacementValid(L"4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_FALSE(IsFenPlacementValid(L""));
    // The result is the index of the character before the year, here the bracket at 7. That is why
    // a year at index 0 gives -1. In the last case the search starts at 3, inside 1912, so it
    // finds 2012 at 9 and answers 8.
    EXPECT_EQ(FindYearInText(L"Source (1912)", 0), 7);
    EXPECT_EQ(FindYearInText(L"in 1912", 0), 2);
    EXPECT_EQ(FindYearInText(L"1912", 0), -1);
    EXPECT_EQ(FindYearInText(L"a 1912 b 2012", 3), 8);
}

} // namespace

// Listings copied from public chess-problem databases and pasted into the
// program: source id, authors, source and year, award, "#n" and a placement.
#pragma once

#include <cstdint>
#include <string>
#include "board/chessboard.h"

struct TDatabaseListing {
    std::uint8_t m_bFound = 0;        // some field below was filled
    std::string m_fen;                // the placement line, in the system's code page (UTF-8)
    std::wstring m_authors;           // joined with ", "
    std::int32_t m_nYear = 0;         // 0 when none
    std::int16_t m_shAward = 0;       // 1, 2, 3 for a first, second, third prize or place
    std::wstring m_source;            // id of the first line, then ", " and each database reference
    std::int32_t m_nStipulationMoves = 0; // n of a "#n" line
};

// Reads a pasted listing line by line into the record (which starts empty).
void ParseDatabaseListing(TDatabaseListing& listing, const std::wstring& text);
// "Albrecht: x" gives "Ax", "PDB: x" gives "x", "Meson: x" gives "Mx"; false for other lines.
bool ParseDatabaseReference(const std::wstring& line, std::wstring& reference);
// The source id of a listing's first line ("P1234567", "Y" and digits, or "M" and a
// token of a line holding a position in brackets); empty when there is none.
std::wstring ExtractListingSourceId(const std::wstring& firstLine);

// Writes a pasted database listing into the position and its problem.
void ApplyDatabaseListing(TChessboard& board, const struct TDatabaseListing& listing);

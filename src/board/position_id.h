// The compact id of a position's 64 squares, its text form, and the names of
// the per-position files built from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "board/chessboard.h"

// Squares a1..h8 in order: an empty square is one 0 bit, a man a 1 bit followed
// by its 4-bit short code (least significant bit first). Only the squares are
// coded; side to move and every other field of the position are not.
struct TChessboardId {
    static constexpr int MAX_BYTES = 40; // 320 bits: 64 squares with 64 men

    std::int16_t m_shBitCount = 0;
    BYTE m_aBits[MAX_BYTES] = {};

    TChessboardId() = default;
    // Codes the 64 squares. Throws std::string "Unknown figure code" for a byte
    // that is not one of the twelve men (a marked pawn, for example).
    explicit TChessboardId(const BYTE* pSquares);

    void Reset();
    // Throws std::string "Exception in TChessboardId" when the bits are full.
    void AppendBit(bool bit);

    // Decodes into 64 squares; bits beyond the 64th square are ignored. Throws
    // std::string "Unknown figure short code" or "Wrong chessboard id".
    void ToSquares(BYTE* pSquares) const;

    // Six bits per character from bit 0: '0'..'9', 'a'..'z', 'A'..'Z', '(', ')'.
    std::string ToAlphanum6() const;
    // Replaces the id by the bits of a text; false for a character outside the
    // alphabet or a text longer than the bits hold (the id is then undefined).
    bool FromAlphanum6(std::string_view text);

    // "<id text>.<letter-case mask of the id text><extension>", e.g.
    // "g000000000M0.2.cspdb".
    std::string GetFileName(std::string_view extension) const;
    // Files in SolvedProblemsDB and SavedTmpSyzygyData below the data folder (platform/program_folder.h).
    std::filesystem::path GetCspdbFilePath() const;
    std::filesystem::path GetCpdbFilePath() const;
    std::filesystem::path GetLichessFilePath() const;

    friend bool operator==(const TChessboardId&, const TChessboardId&) = default;
};
static_assert(sizeof(TChessboardId) == 42, "count and 40 bytes of bits");

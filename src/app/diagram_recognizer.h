// Reading a chess diagram from a picture: the board is found by the
// alternating light and dark runs of its squares on a grey copy of the
// picture, and the figure on each square is measured and classified by a
// fixed decision table (dark outlines; white men filled light, black men
// filled dark). No templates, no per-style tables, no state between calls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Measurements of the figure on one square (counts over its inner rows).
struct TSquareFigure {
    std::int16_t rows = 0;
    std::int16_t figureHeight = 0;
    std::int16_t averageSpan = 0;
    std::int16_t innerWidth = 0;
    bool bWideTop = false;
    std::uint16_t transitionRows = 0;
    std::uint8_t thinTop = 0;
    std::uint8_t narrowTop = 0;
    std::uint8_t baseRows = 0;
    std::uint8_t middleWidth = 0;
    std::uint32_t interiorWidth = 0;
    std::uint32_t lightCount = 0;
    std::uint32_t midCount = 0;
    std::uint16_t inkCount = 0;
    std::uint8_t leaningRows = 0;
};

// Inclusive pixel rectangle of one square.
struct TSquareRect {
    int x0, y0, x1, y1;
};

class TDiagramRecognizer {
public:
    // Pixels: 32-bit values (blue, green, red, unused), rows bottom-up as a
    // device-independent bitmap delivers them. True when a board was found;
    // m_squares then hold the position seen from White's side (a1 = 0).
    bool Recognize(int width, int height, const std::uint32_t* pixels);

    bool IsBoardColumn(int x) const;
    bool IsBoardRow(int y) const;
    TSquareFigure MeasureSquareFigure(const TSquareRect& square) const;
    std::uint8_t ClassifySquare(const TSquareRect& square, int file, int rank) const;

    std::array<std::uint8_t, 64> m_squares{};
    std::int16_t m_width = 0, m_height = 0;
    std::uint8_t m_boardThreshold = 210;
    std::uint8_t m_inkThreshold = 96;
    std::int16_t m_left = -1, m_right = -1, m_top = -1, m_bottom = -1;

private:
    std::uint8_t Grey(int x, int y) const { return m_grey[static_cast<std::size_t>(y) * m_width + x]; }
    void ChooseBoardThreshold();
    bool IsBoardRun(int count, int step, int start) const;
    std::int16_t BoardWidth() const { return static_cast<std::int16_t>(m_right - m_left + 1); }
    std::int16_t BoardHeight() const { return static_cast<std::int16_t>(m_bottom - m_top + 1); }

    std::vector<std::uint8_t> m_grey; // row 0 at the top
};


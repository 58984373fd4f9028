// Placements of the mobile men of a composite type and their indexes.
#include "engine/precalc/composite_placements.h"

namespace {

bool IsFixed(const TFixedSquareSet& fixed, int square) { return fixed.count(static_cast<signed char>(square)) != 0; }

} // namespace

// Every man with no bound uses m_nFree as its radix in Index(), so the fixed set must be the one
// the type's data was indexed with.
TCompositePlacements::TCompositePlacements(const std::string& typeName, const TFixedSquareSet& fixedSquares)
    : m_fixed(fixedSquares), m_nFree(64 - fixedSquares.size())
{
    const std::size_t plus = typeName.find('+');
    const std::size_t end = plus == std::string::npos ? typeName.size() : plus;
    for (std::size_t i = 0; i < end; ++i) {
        TPlacedMan man;
        man.piece = LetterToPiece(typeName[i]);
        man.bPawn = PieceType(man.piece) == TYPE_PAWN;
        // A bound is written as a file and a rank after the letter, as in "p(e6)"; testing i + 3
        // against end keeps both reads inside the mobile part of the name.
        if (i + 3 < end && typeName[i + 1] == '(') {
            man.boundSquare = MakeSquare(typeName[i + 2] - 'a', typeName[i + 3] - '1');
            // As the register's index counts them: down to the first fixed square, never onto a1.
            man.steps = 1;
            // With a bound on e6 (44) and e3 (20) fixed, the loop counts 36 and 28 and stops, so
            // steps is 3.
            for (int s = man.boundSquare - 8; s > 0 && !IsFixed(m_fixed, s); s -= 8)
                ++man.steps;
            // Leaves i on the closing bracket, and the loop's own increment then reaches the next
            // letter.
            i += 4;
        }
        m_men.push_back(man);
    }
    // These zeros are no placement yet: First() has to run before Index() or PutOn() is used.
    m_steps.assign(m_men.size(), 0);
    m_squares.assign(m_men.size(), 0);
}

int TCompositePlacements::StepCount(std::size_t man) const
{
    const TPlacedMan& m = m_men[man];
    if (m.boundSquare >= 0)
        return m.steps;
    return m.bPawn ? 48 : 64;
}

int TCompositePlacements::SquareOf(std::size_t man, int step) const
{
    const TPlacedMan& m = m_men[man];
    if (m.boundSquare >= 0)
        return m.boundSquare - 8 * step;
    // An unbounded pawn runs from a2 (8) to h7 (55), which gives the 48 steps of StepCount().
    return m.bPawn ? 8 + step : step;
}

// Compares squares only; whether the position is legal chess is not tested here.
bool TCompositePlacements::IsValid() const
{
    for (std::size_t i = 0; i < m_squares.size(); ++i) {
        if (IsFixed(m_fixed, m_squares[i]))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (m_squares[j] == m_squares[i])
                return false;
    }
    return true;
}

// One step of the odometer, the last man fastest; false past the last placement.
bool TCompositePlacements::Advance()
{
    for (std::size_t k = m_men.size(); k-- > 0;) {
        if (++m_steps[k] < StepCount(k)) {
            m_squares[k] = SquareOf(k, m_steps[k]);
            return true;
        }
        // The man wraps to its first square and the carry goes to the man before it. When all have
        // wrapped, the odometer is back at its start, which may itself be invalid.
        m_steps[k] = 0;
        m_squares[k] = SquareOf(k, 0);
    }
    return false;
}

bool TCompositePlacements::First()
{
    if (m_men.empty())
        return false;
    for (std::size_t k = 0; k < m_men.size(); ++k) {
        m_steps[k] = 0;
        m_squares[k] = SquareOf(k, 0);
    }
    // The starting squares often clash, as when two pieces both begin on a1, so the search may
    // have to move on at once.
    return IsValid() || Next();
}

bool TCompositePlacements::Next()
{
    while (Advance())
        if (IsValid())
            return true;
    return false;
}

std::uint64_t TCompositePlacements::Index() const
{
    std::uint64_t index = 0;
    for (std::size_t k = 0; k < m_men.size(); ++k) {
        const TPlacedMan& m = m_men[k];
        if (m.boundSquare >= 0) {
            index = index * static_cast<std::uint64_t>(m.steps) + static_cast<std::uint64_t>((m.boundSquare - m_squares[k]) / 8);
            continue;
        }
        int below = 0;
        for (const signed char fixed : m_fixed)
            below += fixed < m_squares[k];
        // With squares 4 and 60 fixed (radix 62), men on 10 and 61 give digits 9 and 59, so the
        // index is 9 * 62 + 59 = 617. Unbounded pawns use the same radix, so some indexes are
        // never visited.
        index = index * m_nFree + static_cast<std::uint64_t>(m_squares[k] - below);
    }
    return index;
}

double TCompositePlacements::Percent() const
{
    const double free = 64.0 - static_cast<double>(m_men.size());
    const double first = m_squares.empty() ? 0.0 : m_squares[0];
    const double second = m_squares.size() > 1 ? m_squares[1] / free : 0.0;
    // An estimate: with two men free is 62, so a first man on 31 and a second on 0 give 50
    // percent.
    return (first + second) * 100.0 / free;
}

void TCompositePlacements::PutOn(TChessboard& position) const
{
    // The fixed men must already be on the board, as they are kept and not placed here. Clearing
    // comes first, or it would wipe the men just set.
    for (int square = 0; square < 64; ++square)
        if (!IsFixed(m_fixed, square))
            position.m_aBoard[square] = PIECE_EMPTY;
    for (std::size_t k = 0; k < m_men.size(); ++k)
        position.m_aBoard[m_squares[k]] = m_men[k].piece;
}

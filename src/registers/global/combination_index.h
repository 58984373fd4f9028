// Ranks of sets of equal men: K squares of an N-square range mapped to their
// place among all K-element subsets in lexicographic order, and back. The
// order is part of the data files written with combination indexing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/invariant_check.h"

class CMappingCombinationIndexIntoSetBase {
public:
    virtual ~CMappingCombinationIndexIntoSetBase() = default;
    // binom(N, K).
    virtual std::uint64_t GetCombinationCount() const = 0;
    // The K ascending values (squares minus the range's first square) of the subset.
    virtual const unsigned char* GetSetByIndex(std::uint64_t index) const = 0;
    // The rank of K ascending squares of the range.
    virtual std::uint64_t GetIndexOfSet(const unsigned char* squares) const = 0;
};

// binom(n, k) for n up to 64, exact in 64 bits.
std::uint64_t BinomialCoefficient(int n, int k);

template <int N, int K, class TSquare, int Off>
class CMappingCombinationIndexIntoSet final : public CMappingCombinationIndexIntoSetBase {
    static_assert(K >= 2 && K <= 5 && N <= 64 && K <= N);

public:
    CMappingCombinationIndexIntoSet();

    std::uint64_t GetCombinationCount() const override { return m_count; }
    const unsigned char* GetSetByIndex(std::uint64_t index) const override
    {
        TQ_CHECK(index < m_count);
        return m_unrank.data() + index * K;
    }
    std::uint64_t GetIndexOfSet(const unsigned char* squares) const override;

private:
    // Sum of binom(n - i, k - 1) for i = 1..d.
    std::uint64_t RankTerm(int n, int k, int d) const { return m_rankTable[(n * (K + 1) + k) * (N + 1) + d]; }

    std::uint64_t m_count;
    std::vector<TSquare> m_unrank;
    std::vector<std::uint64_t> m_rankTable;
};

// Squares of any man on the board, and of pawns on a2-h7.
template <int K> using TPieceCombinationIndex = CMappingCombinationIndexIntoSet<64, K, unsigned char, 0>;
template <int K> using TPawnCombinationIndex = CMappingCombinationIndexIntoSet<48, K, unsigned char, 8>;

extern template class CMappingCombinationIndexIntoSet<64, 2, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 3, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 4, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 5, unsigned char, 0>;
extern template class CMappingCombinationIndexIntoSet<48, 2, unsigned char, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 3, unsigned char, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 4, unsigned char, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 5, unsigned char, 8>;

// The mapping of a group of k (2..5) equal men, pawns or not; null for another k.
std::unique_ptr<CMappingCombinationIndexIntoSetBase> MakeCombinationMapping(int k, bool bPawns);

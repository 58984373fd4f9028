/*
 * Numbers the K-element subsets of an N-square range in lexicographic order. The constructor walks
 * the subsets once to fill the table from rank to set, and sums binomials into a second table for
 * the way back. GetIndexOfSet adds table terms for the leading squares and finishes the last two
 * with a formula. Both directions must follow the same order, or a set would come back from its
 * own rank as another set.
 */
#include "registers/global/combination_index.h"

std::uint64_t BinomialCoefficient(int n, int k)
{
    // The rank table relies on this zero: it asks for a negative n once d passes n.
    if (k < 0 || n < 0 || k > n)
        return 0;
    if (k > n - k)
        k = n - k;
    // binom(5, 3) is taken as k = 2: 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
    std::uint64_t result = 1;
    // Each partial product is itself a binomial coefficient, so the division is exact.
    for (int i = 1; i <= k; ++i)
        result = result * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
    return result;
}

template <int N, int K, class TSquare, int Off>
CMappingCombinationIndexIntoSet<N, K, TSquare, Off>::CMappingCombinationIndexIntoSet()
    : m_count(BinomialCoefficient(N, K)), m_unrank(m_count * K), m_rankTable((N + 1) * (K + 1) * (N + 1), 0)
{
    std::array<int, K> subset{};
    for (int j = 0; j < K; ++j)
        subset[j] = j;
    for (std::uint64_t i = 0; i < m_count; ++i) {
        for (int j = 0; j < K; ++j)
            m_unrank[i * K + j] = static_cast<TSquare>(subset[j]);
        // The lexicographic successor: the last value moves first.
        int j = K - 1;
        // Position j can hold N - K + j at most. With N = 64 and K = 3, {0, 62, 63} is full at j =
        // 2 and j = 1, so its successor is {1, 2, 3}.
        while (j >= 0 && subset[j] >= N - K + j)
            --j;
        if (j < 0)
            break;
        ++subset[j];
        for (int t = j + 1; t < K; ++t)
            subset[t] = subset[t - 1] + 1;
    }
    for (int n = 0; n <= N; ++n)
        for (int k = 1; k <= K; ++k) {
            // The sum up to d counts the k-element subsets of n values whose smallest value is
            // below d.
            std::uint64_t sum = 0;
            for (int d = 1; d <= N; ++d) {
                sum += BinomialCoefficient(n - d, k - 1);
                m_rankTable[(n * (K + 1) + k) * (N + 1) + d] = sum;
            }
        }
}

template <int N, int K, class TSquare, int Off>
std::uint64_t CMappingCombinationIndexIntoSet<N, K, TSquare, Off>::GetIndexOfSet(const unsigned char* squares) const
{
    // Squares outside the range or out of order would rank as another set.
    for (int j = 0; j < K; ++j) {
        const int value = squares[j] - Off;
        TQ_CHECK(value >= 0 && value < N && (j == 0 || squares[j] > squares[j - 1]));
    }
    std::uint64_t rank = 0;
    int lo = 0;
    int n = N;
    for (int j = 0; j + 2 < K; ++j) {
        const int x = squares[j] - Off;
        const int d = x - lo;
        // Skips the sets whose next square is smaller: {1, 2, 3} of 64 adds binom(63, 2) = 1953
        // here and 0 for the last pair.
        rank += RankTerm(n, K - j, d);
        n -= d + 1;
        lo = x + 1;
    }
    const std::uint64_t x = static_cast<std::uint64_t>(squares[K - 2] - Off - lo);
    const std::uint64_t y = static_cast<std::uint64_t>(squares[K - 1] - Off - lo);
    // The last pair is ranked among the n values left: for n = 4, the pair (1, 3) gives (8 - 1 -
    // 1) * 1 / 2 + 1 = 4, after 01, 02, 03 and 12.
    const std::uint64_t index = rank + (2 * static_cast<std::uint64_t>(n) - x - 1) * x / 2 + (y - x - 1);
    TQ_CHECK(index < m_count);
    return index;
}

// The member definitions stand in this file, so a size declared extern in the header links only if
// it is instantiated here.
template class CMappingCombinationIndexIntoSet<64, 2, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<64, 3, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<64, 4, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<64, 5, unsigned char, 0>;
template class CMappingCombinationIndexIntoSet<48, 2, unsigned char, 8>;
template class CMappingCombinationIndexIntoSet<48, 3, unsigned char, 8>;
template class CMappingCombinationIndexIntoSet<48, 4, unsigned char, 8>;
template class CMappingCombinationIndexIntoSet<48, 5, unsigned char, 8>;

std::unique_ptr<CMappingCombinationIndexIntoSetBase> MakeCombinationMapping(int k, bool bPawns)
{
    switch (k) {
    case 2: return bPawns ? std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPawnCombinationIndex<2>)
                          : std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPieceCombinationIndex<2>);
    case 3: return bPawns ? std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPawnCombinationIndex<3>)
                          : std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPieceCombinationIndex<3>);
    case 4: return bPawns ? std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPawnCombinationIndex<4>)
                          : std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPieceCombinationIndex<4>);
    case 5: return bPawns ? std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPawnCombinationIndex<5>)
                          : std::unique_ptr<CMappingCombinationIndexIntoSetBase>(new TPieceCombinationIndex<5>);
    default: return nullptr;
    }
}

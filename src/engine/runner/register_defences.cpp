/*
 * Finds which of Black's replies escape mate or hold out longest, from stored lengths and short
 * mate tests. CollectRegisterDefences makes each reply in a child slot, gets its length through
 * LengthAfterReply, groups the replies by length and tests the longest group again.
 * FindLongestDefenceByGlobalRegister instead reads each length from a global register. Both have a
 * separate value for "cannot tell", which callers must keep apart from an escape.
 */
#include "engine/runner/register_defences.h"

#include <map>

#include "board/material_counts.h"
#include "board/side_moves.h"
#include "engine/runner/defence_choice.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "registers/global/global_register.h"
#include "board/material_patterns.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/register_key_search.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/global_register_entries.h"

using enum TSearchResult;

namespace {

constexpr TSearchResult kUndecided = SEARCH_UNDECIDED;
constexpr int kUnknownLength = -2;
constexpr WORD kNoGlobalAnswer = 0xFFFF;
// The largest signed 16-bit value: once best holds it, no mate length read later can exceed it.
constexpr std::int16_t kEscape = 0x7FFF;

// A white move after which every reply is a known mate within the plies.
bool HasJudgedMateWithin(TChessboard& after, WORD plies)
{
    TMove move{};
    ListWhiteMovesWithVerdicts(after, move, plies);
    // One zero is not enough, since 0 is also a square index; only both at their initial 0 mean
    // that no move was found.
    return move.from != 0 || move.to != 0;
}

// The mate length the main table and the short tests give the position
// after a reply (White to move, h plies left): 0 escape, a length in plies,
// or kUnknownLength when the judge cannot tell either.
int LengthAfterReply(TChessboard& after)
{
    const WORD h = after.m_shPliesLeft;
    WORD mate = 0;
    WORD noMate = 0;
    int n = kUnknownLength;
    if (shortmates::ReadMainTableLengths(after, mate, noMate)) {
        // A stored mate counts only if it fits in the plies left, a stored no-mate only if it
        // reaches that far. With h = 9, mate 7 gives 7 and noMate 9 gives 0, while mate 11 or
        // noMate 7 alone leaves the length unknown.
        if (mate != 0 && h >= mate)
            n = mate;
        else if (noMate != 0 && noMate >= h)
            n = 0;
    }
    // Lengths 3, 5 and 7 go on to the short tests, which may find a quicker mate: a 7 can become
    // 1, 3 or 5, and stays 7 if they all fail.
    if (n >= 0 && n != 3 && n != 5 && n != 7)
        return n;
    if (IsMateInOne(after))
        return 1;
    if (n == 3)
        return 3;
    if (DoesWhiteMateWithinMoves(after, 2))
        return 3;
    if (n == 5 || DoesWhiteMateWithinMoves(after, 3))
        return 5;
    if (n >= 0)
        return n;
    return HasJudgedMateWithin(after, h) ? h : kUnknownLength;
}

// The second sweep shortens a length while the judge still finds the mate.
int ShortenLength(TChessboard& after, int n)
{
    // A 9 becomes 7 if the judge finds a mate within 7, and stays there if it finds none within 5.
    // An escape (0) passes through unchanged.
    while (n > 3) {
        if (!HasJudgedMateWithin(after, static_cast<WORD>(n - 2)))
            break;
        n -= 2;
    }
    return n;
}

} // namespace

TSearchResult CollectRegisterDefences(TChessboard& position, std::vector<TMoveWithText>& out, bool bAllSolutions)
{
    out.clear();
    if (position.m_shPliesLeft <= 2)
        return kUndecided;
    const std::vector<TMove> candidates = ListBlackReplies(position);
    std::map<WORD, std::vector<std::size_t>> byLength;
    bool bEscape = false;
    // The first sweep only looks for escapes and unknown lengths, so shortening is paid for only
    // when every legal reply is a known mate. A sweep that meets an escape still runs on to gather
    // the others.
    for (int sweep = 0; sweep < 2 && !bEscape; ++sweep) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            TChessboard* after = PrepareChildSlot(position);
            TMove move = candidates[i];
            const BYTE result = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move));
            if (result == BLACK_MOVE_REFUSED)
                continue;
            if (result == BLACK_MOVE_MATE_IMPOSSIBLE || !AgreesWithRegisterKey(*after))
                return kUndecided;
            int n = LengthAfterReply(*after);
            // One unknown reply leaves the whole question open, even after an escape; out may then
            // already hold that escape, so the caller must read the return value first.
            if (n == kUnknownLength)
                return kUndecided;
            if (sweep == 1)
                n = ShortenLength(*after, n);
            if (n == 0) {
                bEscape = true;
                out.push_back({candidates[i], MoveTextFrom(position, candidates[i])});
            } else if (sweep == 1) {
                byLength[static_cast<WORD>(n)].push_back(i);
            }
        }
    }
    if (bEscape)
        return SEARCH_NO_MATE;
    if (byLength.empty())
        return kUndecided;
    auto longest = byLength.rbegin();
    if (byLength.size() >= 2) {
        const WORD e = longest->first;
        WORD f = std::next(longest)->first;
        const int men = CountMenOnBoard(position);
        // The test below goes no deeper than 13 plies, or 11 with 13 men or more. With 10 men,
        // lengths 19 and 15 are tested at 13, while 17 and 15, only one step apart, stay
        // undecided.
        if (f > 13 || (f == 13 && men > 12)) {
            if (bAllSolutions || e == f + 2)
                return kUndecided;
            f = men < 13 ? 13 : 11;
        }
        // The longest group must hold against a quicker mate without heuristics.
        std::vector<std::size_t>& group = longest->second;
        for (auto it = group.begin(); it != group.end();) {
            TChessboard* after = PrepareChildSlot(position);
            TMove move = candidates[*it];
            (void)SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move));
            after->m_byPassMode = 2;
            after->m_dwSpecialHeuristics = 0;
            after->m_dwHeurParams = 0;
            if (DoesWhiteMateAfterReplyWithin(*after, f))
                it = group.erase(it);
            else
                ++it;
        }
        if (group.empty())
            return kUndecided;
    }
    for (std::size_t i : longest->second)
        out.push_back({candidates[i], MoveTextFrom(position, candidates[i])});
    return out.empty() ? kUndecided : SEARCH_MATE;
}

WORD FindLongestDefenceByGlobalRegister(TChessboard& position, std::vector<TMoveWithText>& out, bool bAllSolutions)
{
    const TSearchContext* X = position.m_pSearchContext;
    if (CountMenOnBoard(position) > 7 && (X == nullptr || X->m_singleQueenState.PatternMode() == 255))
        return kNoGlobalAnswer;
    std::vector<TMove> candidates = ListBlackReplies(position);
    {
        std::vector<TMove> legal;
        for (const TMove& m : candidates) {
            TChessboard* after = PrepareChildSlot(position);
            TMove move = m;
            if (SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move)) != BLACK_MOVE_REFUSED)
                legal.push_back(m);
        }
        candidates.swap(legal);
    }
    if (candidates.empty())
        return kNoGlobalAnswer;
    std::int16_t best = -1;
    bool bComplete = true;
    std::map<std::size_t, bool> marked; // candidate index -> mark bit
    std::size_t chosen = 0;
    const WORD plies = position.m_shPliesLeft;
    auto takeEscape = [&](std::size_t i) {
        if (!bAllSolutions && best != kEscape)
            marked.clear();
        best = kEscape;
        marked[i] = true;
        chosen = i;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        TChessboard* after = PrepareChildSlot(position);
        TMove move = candidates[i];
        const BYTE result = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move));
        // Counts as an escape here, whereas CollectRegisterDefences gives up on it.
        if (result == BLACK_MOVE_MATE_IMPOSSIBLE) {
            takeEscape(i);
            continue;
        }
        TGlobalRegister* reg = GetGlobalRegisterForPositionGated(*after);
        if (reg == nullptr || !HasNoCastlingOrEnPassant(*after)) {
            if (reg != nullptr)
                MarkGlobalRegisterUsed(reg, false);
            bComplete = false;
            continue;
        }
        const WORD v = reg->IsMateByIndex(*after);
        MarkGlobalRegisterUsed(reg, false);
        const auto value = static_cast<std::int16_t>(v);
        if (v == kNoGlobalAnswer) {
            bComplete = false;
        } else if (v == 0) {
            takeEscape(i);
        } else if (value == best) {
            marked[i] = plies < v;
        } else if (value > best) {
            if (!bAllSolutions)
                marked.clear();
            best = value;
            marked[i] = plies < v;
            chosen = i;
        } else if (bAllSolutions && plies < v) {
            marked[i] = true;
        }
    }
    // An escape settles the answer whatever the unanswered replies are worth; a longest mate does
    // not, since one of those might last longer.
    if (best != kEscape && !bComplete)
        return kNoGlobalAnswer;
    if (best < 0)
        return kNoGlobalAnswer;
    // Appended without clearing, unlike in CollectRegisterDefences: the chosen move comes first
    // only if the caller passes an empty list.
    out.push_back({candidates[chosen], MoveTextFrom(position, candidates[chosen])});
    // With 9 plies left and lengths 7, 11, 11, 13, the 13 is chosen and both 11s follow; the 7 is
    // not marked, as it does not outlast the 9 plies.
    if (bAllSolutions)
        for (const auto& [i, bit] : marked)
            if (bit && i != chosen)
                out.push_back({candidates[i], MoveTextFrom(position, candidates[i])});
    return best == kEscape ? 0 : static_cast<WORD>(best);
}

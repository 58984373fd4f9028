/*
 * Picks a free-play move by making each candidate on a child board and scoring what results.
 * ChooseFreePlayMove keeps the best score from EvaluateFreePlayMove, which sets the mover's
 * material lead against what the opponent can then capture. CaptureGain finds that amount by
 * calling itself for alternating sides until the men under attack count as safe or no capture
 * qualifies. The attack tests rest on lists whose pinned entries EffectiveAttackerCount discounts.
 */
#include "engine/search/free_play_move.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// Plies left above which a free-play game (it starts at 255) is still in its opening.
constexpr WORD kOpeningPlies = 235;
constexpr std::int32_t kWorstScore = -100000;
constexpr BYTE kCentreSquares[] = {26, 27, 28, 29, 34, 35, 36, 37}; // c4-f4, c5-f5

// Here bWhite names the attacking side, not the owner of the man on the square.
int AttackersOf(const TChessboard& position, int square, bool bWhite)
{
    BYTE list[kMaxAttackListEntries] = {};
    const BYTE count = bWhite ? position.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), list)
                              : position.ListBlackAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), list);
    return EffectiveAttackerCount(list, count);
}

// Value of the first listed attacker of the square (the cheapest to answer with).
int FirstAttackerValue(const TChessboard& position, int square, bool bWhite)
{
    BYTE list[kMaxAttackListEntries] = {};
    const BYTE count = bWhite ? position.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), list)
                              : position.ListBlackAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), list);
    // The low six bits of an entry are the attacker's square; the flags above them must be masked
    // off before indexing the board.
    return count == 0 ? 0 : PieceValue(position.m_aBoard[list[0] & 63]);
}

int MaterialOnSquares(const TChessboard& position, BYTE colour)
{
    int sum = 0;
    for (BYTE square : position.m_aBoard)
        if (square & colour)
            sum += PieceValue(square);
    return sum;
}

std::vector<TMove> CandidateMoves(const TChessboard& position, bool bWhite)
{
    return bWhite ? ListAllWhiteMovesInOrder(position) : ListBlackReplies(position);
}

// The material the side to move wins by captures; bWhite is that side.
std::int32_t CaptureGain(TChessboard& position, bool bWhite)
{
    // Also ends the recursion: with no enemy man open to capture, no move is tried.
    if (ArePiecesSafe(position, bWhite ? COLOR_BLACK : COLOR_WHITE))
        return 0;
    const BYTE enemy = bWhite ? COLOR_BLACK : COLOR_WHITE;
    std::int32_t gain = 0;
    for (const TMove& move : CandidateMoves(position, bWhite)) {
        const BYTE target = position.m_aBoard[move.to];
        if (move.IsNull() || !(target & enemy))
            continue;
        const int value = PieceValue(target);
        if (value <= 0)
            continue;
        // A defended man worth less than the capturer is taken only with a second attacker.
        if (value < PieceValue(position.m_aBoard[move.from]) && AttackersOf(position, move.to, !bWhite) > 0 &&
            AttackersOf(position, move.to, bWhite) < 2)
            continue;
        TChessboard* after = PrepareChildSlot(position);
        TMove made = move;
        // Only a refused capture is skipped: one after which White can no longer mate still wins
        // the man (the engine's own choice of move counts the plain made result alone).
        const bool bMade = bWhite ? MakeWhiteMove(*after, made) : SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made)) != BLACK_MOVE_REFUSED;
        if (!bMade)
            continue;
        // The opponent's best answer is subtracted: winning 5 and then losing 3 gives 2. Capturing
        // is optional, so winning 3 and losing 5 leaves the gain at 0 or at an earlier, better
        // capture.
        gain = std::max(gain, value - CaptureGain(*after, !bWhite));
    }
    return gain;
}

} // namespace

// Bit 64 marks a pinned entry, and bit 128 ties an entry to the next one behind it. For 192, 0, 0
// the count starts at 3, drops to 2 for the pinned first entry and to 1 for the second behind it;
// the second lacks bit 128, so the third still counts.
int EffectiveAttackerCount(const BYTE* list, BYTE count)
{
    int effective = count;
    bool bBehindPinnedXRay = false;
    for (BYTE i = 0; i < count; ++i) {
        const BYTE entry = list[i];
        if (bBehindPinnedXRay) {
            if (list[i - 1] & 128)
                --effective;
            else
                bBehindPinnedXRay = false;
        }
        if (entry & 64)
            --effective;
        if ((entry & 64) && (entry & 128))
            bBehindPinnedXRay = true;
    }
    return effective;
}

bool ArePiecesSafe(const TChessboard& position, BYTE colour)
{
    const bool bWhite = colour == COLOR_WHITE;
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = position.m_aBoard[square];
        if (!(piece & colour))
            continue;
        const int attackers = AttackersOf(position, square, !bWhite);
        if (attackers <= 0)
            continue;
        // A man worth 5 attacked first by one worth 3 is unsafe however well defended. A man worth
        // 3 attacked by an equal one is unsafe only when attackers outnumber defenders, as with
        // two against one.
        if (PieceValue(piece) > FirstAttackerValue(position, square, !bWhite) ||
            attackers > AttackersOf(position, square, bWhite))
            return false;
    }
    return true;
}

std::int32_t WhiteCaptureGain(TChessboard& position) { return CaptureGain(position, true); }

std::int32_t BlackCaptureGain(TChessboard& position) { return CaptureGain(position, false); }

std::int32_t EvaluateFreePlayMove(TChessboard& after, const TMove& move)
{
    // The move has already been made, so the mover is the side not to move.
    const bool bWhiteMoved = !after.IsWhiteToMove();
    const BYTE mover = bWhiteMoved ? COLOR_WHITE : COLOR_BLACK;
    std::int32_t positional = 0;
    if (after.m_shPliesLeft > kOpeningPlies) {
        int centre = 0;
        for (BYTE square : kCentreSquares) {
            const int n = AttackersOf(after, square, bWhiteMoved);
            const int file = SquareFile(square);
            // The d and e files weigh double: two attackers of d4 and one of c4 make 5, worth 25
            // points.
            centre += (file == 3 || file == 4) ? 2 * n : n;
        }
        positional = 5 * centre;
        if (PieceValue(after.m_aBoard[move.to]) >= 5) {
            const int rank = SquareRank(move.to);
            // Ranks run from 0, so a white man worth 5 or more landing on the fourth rank loses 40
            // points and a black one there 50.
            const int fromHome = bWhiteMoved ? rank : 7 - rank;
            positional -= 10 * (fromHome + 1);
        }
    }
    const std::int32_t material = MaterialOnSquares(after, mover) - MaterialOnSquares(after, bWhiteMoved ? COLOR_BLACK : COLOR_WHITE);
    const std::int32_t threat = bWhiteMoved ? BlackCaptureGain(after) : WhiteCaptureGain(after);
    // Material is scaled by 100: a lead of 1, a threat of 3 and 45 positional points give -155.
    return (material - threat) * 100 + positional;
}

void ChooseFreePlayMove(TChessboard& position, std::vector<TMove>& out, bool bUnique)
{
    position.m_byPassMode = 2;
    const bool bWhite = position.IsWhiteToMove();
    std::int32_t best = kWorstScore;
    bool bFound = false;
    TMove chosen{};
    for (const TMove& move : CandidateMoves(position, bWhite)) {
        TChessboard* after = PrepareChildSlot(position);
        TMove made = move;
        const bool bMade = bWhite ? MakeWhiteMove(*after, made) : SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made)) == BLACK_MOVE_MADE;
        if (!bMade)
            continue;
        const std::int32_t score = EvaluateFreePlayMove(*after, move);
        // The strict comparison keeps the earliest of equally scored moves, so candidate order
        // decides ties.
        if (!bFound || score > best) {
            best = score;
            chosen = move;
            bFound = true;
        }
    }
    if (!bFound)
        return;
    if (bUnique && std::any_of(out.begin(), out.end(), [&](const TMove& m) { return IsSameMove(m, chosen); }))
        return;
    out.push_back(chosen);
}

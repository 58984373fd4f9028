/*
 * Works out the depths for a mate search and tries to settle White's moves without one. The
 * pre-analysis plays each white move and Black's answers in child slots and hands the positions
 * reached to a judge, which asks the global register first and falls back on the material rules.
 * Those rules can only refute; a mate comes from the register or from a checked black king without
 * a reply. One reply that stays open discards the whole result.
 */
#include "engine/runner/later_position_solve.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "board/side_moves.h"
#include "engine/search/nodes/root_services.h"
#include "engine/runner/solve_entry.h"
#include "engine/search/search_context.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "board/capture_safety.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/global_register_entries.h"

std::vector<WORD> BuildDepthLadder(const TChessboard& position, WORD plies, std::int16_t registerPlies,
                                   THeuristicsSetting heuristics)
{
    const bool bHeuristicsPreset = heuristics == THeuristicsSetting::Preset;
    // The set sorts the depths and drops duplicates, so a register mate of 3 plies adds nothing
    // beside the step of 3.
    std::set<WORD> ladder{plies};
    if (plies > 1)
        ladder.insert(1);
    if (registerPlies > 0 && registerPlies < plies)
        ladder.insert(static_cast<WORD>(registerPlies));
    // Each shorter mate only while the one before it was tried.
    const struct {
        WORD depth;
        bool bAllowed;
    } steps[] = {{3, plies >= 5}, {5, plies >= 7}, {7, plies > 9}, {9, plies > 11}, {11, plies > 13}};
    bool bChain = true;
    for (const auto& step : steps) {
        // Once one step is refused, the later ones are out too. With 9 plies and no register mate,
        // 3 and 5 pass and 7 fails (9 > 9), which gives 1, 3, 5, 9; with 11 plies 7 joins them.
        bChain = bChain && step.bAllowed;
        if (bChain)
            ladder.insert(step.depth);
    }
    const TSearchContext* X = position.m_pSearchContext;
    const bool bQueenVsRook = X != nullptr && MatchesQueenVsRookPattern(position, X->QueenVsRookPattern());
    if (bChain && plies > 15 && !(position.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) &&
        !HasMark(position, kMarkMarkedLine) && (!bHeuristicsPreset || registerPlies < 1) && !bQueenVsRook)
        ladder.insert(13);
    return std::vector<WORD>(ladder.begin(), ladder.end());
}

namespace {

// The short-mate test of the rules: within one move, else within two.
bool ShortMateTest(TChessboard& position)
{
    if (position.m_shPliesLeft == 1)
        return IsMateInOne(position);
    if (position.m_shPliesLeft <= 3)
        return IsMateInTwo(position);
    // A deeper position is tested on a copy, so that the caller's count of plies left stays as it
    // was.
    TChessboard copy = position;
    copy.m_shPliesLeft = 3;
    return IsMateInTwo(copy);
}

// Two white knights and no other white officer.
TMaterialRuling KnightPairRules(TChessboard& p)
{
    if (p.m_nWhitePawns != 0 || p.m_nBlackPawns != 0)
        return TMaterialRuling::Undecided;
    const bool bEdge = BlackKingEdgeDistance(p) == 0;
    const int queens = p.m_nBlackQueens;
    const int rooks = p.m_nBlackRooks;
    const int minors = p.m_nBlackBishops + p.m_nBlackKnights;
    const int others = queens + rooks + minors;
    auto asQueen = [&] {
        return !bEdge || !IsMateInOne(p) ? TMaterialRuling::Refutes : TMaterialRuling::Undecided;
    };
    auto asRook = [&] { return !bEdge || !ShortMateTest(p) ? TMaterialRuling::Refutes : TMaterialRuling::Undecided; };
    if (others == 0) {
        if (!bEdge)
            return TMaterialRuling::Refutes;
        // A bare king on the edge stays open only right after a capture; the last move and, if
        // there is a parent, the one before it both count.
        return LastMoveCaptured(p) || (p.m_pParent != nullptr && LastMoveCaptured(*p.m_pParent))
                   ? TMaterialRuling::Undecided
                   : TMaterialRuling::Refutes;
    }
    if (minors != 0)
        return TMaterialRuling::Undecided;
    if (others == 1)
        return queens == 1 ? asQueen() : asRook();
    if (!bEdge)
        return TMaterialRuling::Refutes;
    // At least two officers, all queens or rooks: a single rook among them selects the longer mate
    // test, so queen and rook together go to asRook.
    return rooks == 0 ? asQueen() : asRook();
}

TMaterialRuling LoneMinorRuling(TChessboard& p)
{
    if (p.m_nWhitePawns != 0)
        return TMaterialRuling::Undecided;
    const int k = p.BlackKingSquare();
    const int c = CountBlackMenNextToBlackKing(p);
    if (p.m_nWhiteBishops == 1) {
        if (c == 0)
            return TMaterialRuling::Refutes;
        // At least one black man stands next to the king here. One is enough in a corner or on 57
        // or 62; elsewhere it takes two, so c = 1 on square 61 refutes.
        if (IsCornerSquare(k) || c >= 2 || k == 62 || k == 57)
            return TMaterialRuling::Undecided;
        return TMaterialRuling::Refutes;
    }
    const int file = SquareFile(k);
    const bool bRookFilePawn = (file == 0 || file == 7) && HasBlackPawnOnFile(p, file);
    const int blackMen = BlackOfficers(p) + p.m_nBlackPawns;
    if (!bRookFilePawn && blackMen <= 1)
        return TMaterialRuling::Refutes;
    if (p.m_nBlackPawns != 0)
        return TMaterialRuling::Undecided;
    // Black has no pawns and at least two officers here. A king on the edge outside the corner
    // with one neighbour scores 0 + 3 + 1 = 4: undecided with the kings at distance 2 (4 < 4
    // fails), refuted at distance 3 (4 < 5).
    const int score = (IsCornerSquare(k) ? 2 : 0) + (BlackKingEdgeDistance(p) == 0 ? 3 : 0) + c;
    return score < 4 + (KingsDistance(p) > 2 ? 1 : 0) ? TMaterialRuling::Refutes : TMaterialRuling::Undecided;
}

enum class TReplyVerdict { Refuted, Mated, Abandon };

// A reply position (White to move): refuted, mated within `value` plies, or
// undecided (the material rules leave it open, or the register holds no value
// for it).
TReplyVerdict JudgeLaterPositionReply(TChessboard& reply, std::int16_t& value)
{
    const int men = CountNonKingMen(reply);
    // Up to five men besides the kings go straight to the register; with more, a separate rule has
    // to allow it. Bare kings skip the register and are refuted by the material rules.
    const bool bRegisterMaterial =
        men != 0 && (men <= 5 || JudgeRegisterUseWithManyMen(reply) == TManyMenRegisterRule::AskRegister);
    if (HasNoCastlingOrEnPassant(reply) && bRegisterMaterial) {
        if (TGlobalRegister* reg = GetGlobalRegisterForPosition(reply)) {
            const TGlobalRegisterUse use(reg);
            SetStatus(reply, kStatusGlobalRegister);
            const WORD stored = reg->IsMateByIndex(reply);
            if (stored == 0)
                return TReplyVerdict::Refuted;
            // A position the data hold no value for (or an out-of-range
            // value) says nothing about the reply: the search decides it.
            if (stored == kGlobalRegisterNoValue || stored >= 0x8000)
                return TReplyVerdict::Abandon;
            // The value only grows over the replies, as Black's longest defence counts: 3, then 7,
            // then 5 leaves 7. The test above keeps the stored number below 0x8000, so the cast
            // cannot make it negative.
            value = std::max(value, static_cast<std::int16_t>(stored));
            return TReplyVerdict::Mated;
        }
    }
    return JudgeByMaterialRules(reply) == TMaterialRuling::Refutes ? TReplyVerdict::Refuted : TReplyVerdict::Abandon;
}

} // namespace

TMaterialRuling JudgeByMaterialRules(TChessboard& p)
{
    const int minors = p.m_nWhiteBishops + p.m_nWhiteKnights;
    if (p.m_nWhiteQueens > 0 || p.m_nWhiteRooks > 0 || minors > 2)
        return TMaterialRuling::Undecided;
    if (p.m_nWhiteKnights == 2)
        return KnightPairRules(p);
    if (minors == 0)
        return p.m_nWhitePawns == 0 || AreWhitePawnsOutOfReach(p) ? TMaterialRuling::Refutes : TMaterialRuling::Undecided;
    if (minors == 1)
        return LoneMinorRuling(p);
    // Two minor officers with at least one bishop among them end up here.
    return TMaterialRuling::Undecided;
}

TRegisterPreAnalysis PreAnalyseByGlobalRegister(TChessboard& position)
{
    TRegisterPreAnalysis result;
    const DWORD mask = position.m_dwSpecialHeuristics;
    const DWORD params = position.m_dwHeurParams;
    position.m_dwSpecialHeuristics &= SH_SINGLEQUEENMATE;
    position.m_dwHeurParams = ComputeHeurParams(position);
    std::map<WORD, std::vector<TMove>> keys;
    bool bAbandoned = false;
    TMove moves[kMaxMoves + 1] = {};
    const int count = GenerateAllWhiteMovesInOrder(position, moves);
    for (int i = 0; i < count && !bAbandoned; ++i) {
        TChessboard* after = PrepareChildSlot(position);
        TMove made = moves[i];
        if (!MakeWhiteMove(*after, made))
            continue;
        TMove replies[kMaxMoves + 1] = {};
        const int replyCount = GenerateBlackReplies(*after, replies);
        std::int16_t longest = 0;
        bool bRefuted = false;
        bool bAnyReply = false;
        // The order of the replies matters: a refutation ends the loop, so an open reply after it
        // is not looked at, while an open reply before it abandons the whole analysis.
        for (int j = 0; j < replyCount && !bRefuted && !bAbandoned; ++j) {
            TChessboard* reply = PrepareChildSlot(*after);
            TMove answer = replies[j];
            const BYTE made2 = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, answer));
            if (made2 == BLACK_MOVE_REFUSED)
                continue;
            // Refused replies do not count, so a flag still false after the loop means mate or
            // stalemate, told apart by the check test below.
            bAnyReply = true;
            if (made2 == BLACK_MOVE_MATE_IMPOSSIBLE) {
                bRefuted = true;
                break;
            }
            const TReplyVerdict verdict = JudgeLaterPositionReply(*reply, longest);
            bRefuted = verdict == TReplyVerdict::Refuted;
            bAbandoned = verdict == TReplyVerdict::Abandon;
        }
        if (bAbandoned)
            break;
        // The key stays 0 for a stalemate or a refuted move. The 2 added are White's move and
        // Black's reply: a longest register mate of 5 plies gives key 7.
        WORD key = 0;
        if (!bAnyReply)
            key = after->m_chBlackKingChecker != NO_CHECKER ? 1 : 0;
        else if (!bRefuted && longest > 0)
            key = static_cast<WORD>(longest + 2);
        keys[key].push_back(moves[i]);
    }
    // An abandoned analysis leaves the loops by break, not by return, so that it passes through
    // this restoring too.
    position.m_dwSpecialHeuristics = mask;
    position.m_dwHeurParams = params;
    if (!bAbandoned) {
        result.bDecided = true;
        result.byKey = std::move(keys);
    }
    return result;
}

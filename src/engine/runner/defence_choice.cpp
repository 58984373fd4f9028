/*
 * Chooses Black's reply in a position and answers related questions about White's mates after it.
 * The choosers share one step: a reply is played on a child board, and what White can do from
 * there decides whether it stays a candidate. The main-variant choice solves each remaining reply
 * and prefers the one leaving White the fewest keys, while the elimination drops replies that lose
 * within growing depths, then those known to the temporary register. The uniqueness tests call
 * each other, one White key and one Black reply deeper. Solves borrow the running analysis's
 * problem and search context, so guards and saved copies restore what later steps read.
 */
#include "engine/runner/defence_choice.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/runner/solve_entry.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/white_node.h"

using enum TSearchResult;

namespace {

// What the black make-move answered for a candidate.
enum class TReply { Illegal, Legal, DrawCutoff, Other };

// Plays one reply on the position's child board, which goes back through after. It is set before
// the move is tried, so it is filled in for an illegal reply too, but callers here skip the board
// in that case.
TReply PlayBlackCandidate(TChessboard& position, const TMove& candidate, TChessboard*& after)
{
    after = PrepareChildSlot(position);
    TMove move = candidate;
    const BYTE result = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move));
    if (result == BLACK_MOVE_REFUSED)
        return TReply::Illegal;
    if (result == BLACK_MOVE_MADE)
        return TReply::Legal;
    // Other covers whatever is neither refused, plainly made nor impossible to mate. The callers
    // differ on it: the main-variant choice goes on to test and solve it like a legal reply,
    // whereas the elimination neither tests nor drops it.
    return result == BLACK_MOVE_MATE_IMPOSSIBLE ? TReply::DrawCutoff : TReply::Other;
}

// A move from a square to itself is the pass that one-colour play puts among the replies.
bool IsNullMove(const TMove& move) { return move.from == move.to; }

// Black's candidates that are legal (the pass of one-colour play kept).
std::vector<TMove> LegalBlackCandidates(const TChessboard& position)
{
    // Passes are set aside in the vector named legal and never reach the legality filter. They are
    // appended after the surviving piece moves, so they come last in the order that later decides
    // ties.
    std::vector<TMove> moves = ListBlackReplies(position);
    std::vector<TMove> legal;
    std::vector<TMove> pieces;
    for (const TMove& m : moves)
        (IsNullMove(m) ? legal : pieces).push_back(m);
    if (!pieces.empty()) {
        const BYTE count = position.FilterLegalBlackMoves(pieces.data(), static_cast<BYTE>(pieces.size()));
        // The filter works in place and answers how many moves it kept at the front; the rest of
        // the vector is cut off.
        pieces.resize(count);
    }
    pieces.insert(pieces.end(), legal.begin(), legal.end());
    return pieces;
}

// The members of a search context, put back when the scope ends (the solves
// run here share the context of the analysis that asked for them).
class TContextMembersGuard {
public:
    // Copies the members when built, so it must stand before the first call that changes the
    // context. The block is the context's base-class part, copied by slicing; the hand-offs and
    // found keys are members of their own and need separate copies.
    explicit TContextMembersGuard(TSearchContext& context)
        : m_context(context), m_block(context), m_handOffs(context.m_saveQueenRookHandOffs), m_keys(context.m_foundKeys)
    {
    }
    ~TContextMembersGuard()
    {
        // The cast assigns the base part alone, which leaves the context's other members as the
        // solve left them.
        static_cast<TSearchContextBlock&>(m_context) = m_block;
        m_context.m_saveQueenRookHandOffs = m_handOffs;
        m_context.m_foundKeys = m_keys;
    }
    TContextMembersGuard(const TContextMembersGuard&) = delete;
    TContextMembersGuard& operator=(const TContextMembersGuard&) = delete;

private:
    TSearchContext& m_context;
    TSearchContextBlock m_block;
    TSaveQueenRookHandOffState m_handOffs;
    TFoundKeysState m_keys;
};

// The problem's solve mode asks for every key and no one is told of them.
class TAllKeysGuard {
public:
    // The initialiser list reads the old mode before the body overwrites it. Guards may nest, as
    // they do when the uniqueness tests recurse: each puts back the mode it found.
    explicit TAllKeysGuard(TChessProblem& problem)
        : m_problem(problem), m_mode(problem.m_byLastSolveMode), m_untold(problem, nullptr)
    {
        problem.m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    }
    ~TAllKeysGuard() { m_problem.m_byLastSolveMode = m_mode; }
    TAllKeysGuard(const TAllKeysGuard&) = delete;
    TAllKeysGuard& operator=(const TAllKeysGuard&) = delete;

private:
    TChessProblem& m_problem;
    BYTE m_mode;
    TSolutionsCallbackOverride m_untold;
};

// Solves the position after a black reply as a problem of its own with the
// given plies (single thread, no log); the position and the context's members
// are as before afterwards. The keys found, empty when White has no mate.
// The solve entry resets the scheduler state: a stop asked for meanwhile is
// asked for again.
std::vector<TMove> SolveAfterReply(TChessboard& after, WORD plies)
{
    TChessProblem& Q = *after.m_pProblem;
    const TChessboard saved = after;
    TMoveVector keys;
    {
        const TContextMembersGuard guard(*after.m_pSearchContext);
        // Read before the solve, whose entry would wipe it. When a stop is already pending no
        // solve starts and the keys stay empty, so an empty answer can mean "stopped" as well as
        // "no mate".
        const bool bStopped = Q.Run().m_schedulerState.State() >= SCHEDULER_STOP;
        if (!bStopped)
            (void)SolveProblem(&after, plies, keys, {.nStartPass = 1});
        if (bStopped || Q.Run().m_userCommands.IsStopRequested())
            Q.Run().m_schedulerState.StopAll();
    }
    // Comes after the guard's scope has ended. Callers go on to read the plies left and play the
    // found key on this same board, so it must again be the position right after the reply.
    after = saved;
    return std::vector<TMove>(keys.begin(), keys.end());
}

bool IsStopAsked(const TChessProblem& problem)
{
    return problem.ReadRun().m_userCommands.IsStopRequested() ||
           problem.ReadRun().m_schedulerState.State() >= SCHEDULER_STOP;
}

// Looks at the scheduler state alone. A stop held just in the user commands is noticed after the
// next private solve, which turns it into a scheduler stop.
void ThrowWhenStopped(const TChessProblem& problem)
{
    if (problem.Run().m_schedulerState.State() > SCHEDULER_REORDER)
        throw std::runtime_error("Thread stopped");
}

// The quick skips of a sweep: the defence loses faster than the plies asked for.
bool LosesFaster(TChessboard& after, WORD plies, WORD sweep)
{
    // The skips loosen as the sweeps go on. With plies 9, sweeps 1, 3 and 5 all pass over a
    // defence mated within three moves, but sweep 7 keeps it, unless it is mate in one with more
    // than one ply left.
    if (after.m_shPliesLeft > 1 && IsMateInOne(after))
        return true;
    if (plies <= 1)
        return false;
    if (sweep == 1 && IsMateInOne(after))
        return true;
    if (sweep <= 3 && plies > 3 && DoesWhiteMateWithinMoves(after, 2))
        return true;
    return sweep <= 5 && plies > 5 && DoesWhiteMateWithinMoves(after, 3);
}

// The problem's defence-analysis mode, lowered again on every way out.
class TDefenceAnalysisMark {
public:
    explicit TDefenceAnalysisMark(TChessProblem& problem) : m_mode(problem, 1) {}

private:
    TDefenceAnalysisOverride m_mode;
};

bool IsSameThreat(const TMove& key, const TMove* threat) { return threat != nullptr && IsSameMove(key, *threat); }

} // namespace

bool DoesWhiteMateAfterReplyWithin(TChessboard& after, WORD plies)
{
    if (plies <= 1)
        return IsMateInOne(after);
    // Plies become White moves by rounding up odd counts: 3 gives 2, 5 gives 3 and 7 gives 4.
    // Longer mates go to the node search, on a copy so that the caller's plies left stay
    // untouched.
    if (plies <= 7)
        return DoesWhiteMateWithinMoves(after, (plies + 1) / 2);
    TChessboard copy = after;
    copy.m_shPliesLeft = plies;
    return FindWhiteMate(copy) == SEARCH_MATE;
}

// Sweeps over the replies until one sweep yields a best defence. Returns an empty move when none
// does, and throws when the analysis is stopped; out has been cleared by then, so it never holds
// an earlier call's defences.
TMove ChooseMainVariantDefence(TChessboard& position, WORD plies, const TMove* threat, std::vector<TDefenceChoice>* out)
{
    TChessProblem& Q = *position.m_pProblem;
    const TDefenceAnalysisMark mark(Q);
    if (out != nullptr)
        out->clear();
    const std::vector<TMove> candidates = ListBlackReplies(position);
    std::vector<TDefenceChoice> collected;
    int best = -1;
    std::size_t fewest = 255;
    int threats = 0;
    // Every sweep with one ply repeats the first: one is enough.
    for (WORD sweep = 1; best < 0; sweep = static_cast<WORD>(sweep + 2)) {
        // With plies 7 the sweeps are 1, 3 and 5; with plies 1 there is just sweep 1; with plies 0
        // no sweep runs and the answer is an empty move.
        if ((sweep >= plies && plies != 1) || (plies == 1 && sweep > 1))
            break;
        bool bRestart = false;
        for (std::size_t j = 0; j < candidates.size() && !bRestart; ++j) {
            ThrowWhenStopped(Q);
            TChessboard* after = nullptr;
            const TReply reply = PlayBlackCandidate(position, candidates[j], after);
            if (reply == TReply::Illegal)
                continue;
            // White cannot mate after this reply, so counting keys has no meaning for the
            // position: the sweep is given up without a best defence. A reply whose solve finds no
            // key is handled the same way below.
            if (reply == TReply::DrawCutoff) {
                best = -1;
                bRestart = true;
                continue;
            }
            if (LosesFaster(*after, plies, sweep))
                continue;
            const std::vector<TMove> keys = SolveAfterReply(*after, plies);
            // Must stand before the test for empty keys: a solve cut short by a stop also brings
            // none, and would pass for a defence that holds.
            ThrowWhenStopped(Q);
            if (keys.empty()) {
                best = -1;
                bRestart = true;
                continue;
            }
            std::size_t n = keys.size();
            TDefenceChoice choice{candidates[j], MoveTextFrom(position, candidates[j]), false};
            // The defence does nothing against White's threat: the one key left is the threatened
            // move itself. It stays eligible but is marked, to be ranked behind the others at the
            // end.
            if (n == 1 && IsSameThreat(keys.front(), threat)) {
                choice.bThreat = true;
                ++threats;
            }
            // A lone key whose line also stays unique counts as 0, so it beats an ordinary single
            // key, which counts as 1. From fewer than 5 plies the longer test is not made.
            if (after->m_shPliesLeft >= 5 && n == 1 && IsKeyLineUnique(*after, keys.front()))
                n = 0;
            // A strictly lower count starts the list afresh, an equal one joins it. The best index
            // therefore names the first defence in the list, as long as no threat reorders it.
            if (n < fewest) {
                fewest = n;
                best = static_cast<int>(j);
                collected.assign(1, choice);
            } else if (n == fewest) {
                collected.push_back(choice);
            }
        }
        if (bRestart)
            best = -1;
    }
    // Stable, so both groups keep the order in which they were found. Since the front may now
    // differ from the best index, the return below takes the front whenever a threat was seen.
    if (threats != 0)
        std::stable_partition(collected.begin(), collected.end(), [](const TDefenceChoice& c) { return !c.bThreat; });
    // The defences collected go out even when the sweeps end without a best one.
    if (out != nullptr)
        *out = collected;
    if (best < 0)
        return TMove{};
    return threats != 0 ? collected.front().move : candidates[static_cast<std::size_t>(best)];
}

// One good reply is enough: true as soon as some Black reply leaves White exactly one key and the
// line behind that key is unique too. A reply that rules out mate answers false at once, even if
// later replies would qualify.
bool HasUniqueWhiteLine(TChessboard& position)
{
    const TContextMembersGuard guard(*position.m_pSearchContext);
    for (const TMove& candidate : ListBlackReplies(position)) {
        TChessboard* after = nullptr;
        const TReply reply = PlayBlackCandidate(position, candidate, after);
        if (reply == TReply::Illegal)
            continue;
        if (reply == TReply::DrawCutoff)
            return false;
        const std::vector<TMove> keys = SolveAfterReply(*after, after->m_shPliesLeft);
        // With one ply left the key is the mating move, so the recursion ends there; otherwise the
        // key is played and Black's next replies are examined.
        if (keys.size() == 1 && (after->m_shPliesLeft == 1 || IsKeyLineUnique(*after, keys.front())))
            return true;
    }
    return false;
}

// Every key has to be asked for here, because a solve that stopped at the first one would make any
// line look unique. A key that cannot be played answers false.
bool IsKeyLineUnique(TChessboard& position, const TMove& key)
{
    const TAllKeysGuard allKeys(*position.m_pProblem);
    TChessboard* after = PrepareChildSlot(position);
    TMove move = key;
    if (!MakeWhiteMove(*after, move))
        return false;
    return HasUniqueWhiteLine(*after);
}

namespace {

// The elimination's test at sweep depth D: the one-move test, the two-move
// test, then White's node search with D plies left.
bool DoesWhiteMateWithinSweepDepth(TChessboard& after, WORD depth)
{
    if (depth <= 1)
        return IsMateInOne(after);
    if (depth <= 3)
        return DoesWhiteMateWithinMoves(after, 2);
    TChessboard copy = after;
    copy.m_shPliesLeft = depth;
    return FindWhiteMate(copy) == SEARCH_MATE;
}

} // namespace

// Drops replies that lose soonest until one is left. No legal reply gives an empty move, and a
// single one is returned without any test. If several survive all sweeps, the first in candidate
// order wins.
TMove ChooseDefenceByElimination(TChessboard& position)
{
    const std::vector<TMove> candidates = LegalBlackCandidates(position);
    if (candidates.empty())
        return TMove{};
    if (candidates.size() == 1)
        return candidates.front();
    // Holds indexes into the candidates, so erasing a dropped reply leaves the candidate list and
    // its order intact.
    std::vector<std::size_t> open(candidates.size());
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i] = i;
    const WORD plies = position.m_shPliesLeft;
    // Stays below the full length, since all replies may lose by then: plies 8 gives depths 1, 3,
    // 5 and 7. Zero or more than 14 plies are capped at depth 13, and plies 1 leaves just the
    // register sweep.
    const WORD deepest = (plies == 0 || plies > 14) ? 13 : static_cast<WORD>(plies - 1);
    TAggregatedTemporaryChessboardRegister* reg = position.m_pProblem->GetTemporaryRegister();
    const TSearchContext& X = *position.m_pSearchContext;
    // One sweep; depth 0 is the register sweep. True when the answer is known.
    auto sweep = [&](WORD depth, TMove& answer) {
        // The loop stops once one reply is left, before testing it. So the open list never becomes
        // empty, and the final fallback to its front always has an element.
        for (std::size_t k = 0; k < open.size() && open.size() > 1;) {
            TChessboard* after = nullptr;
            const TReply reply = PlayBlackCandidate(position, candidates[open[k]], after);
            if (reply == TReply::DrawCutoff) {
                answer = candidates[open[k]];
                return true;
            }
            bool bDrop = reply == TReply::Illegal;
            if (reply == TReply::Legal) {
                if (depth != 0) {
                    bDrop = DoesWhiteMateWithinSweepDepth(*after, depth);
                } else if (reg != nullptr) {
                    // While a quicker mate is being searched with extra gain, the look-up also
                    // takes that gain into account, and is then allowed with fewer than 3 plies
                    // left.
                    const bool bAdditional = X.m_quickerMateState.QuickerMateNesting() != 0 && X.m_quickerMateState.QuickerMateExtraGain() >= 1;
                    if (after->m_shPliesAtStart >= 10 && (after->m_shPliesLeft >= 3 || bAdditional) &&
                        AgreesWithRegisterKey(*after)) {
                        const TOneColourMarkerGuard marker(*after);
                        const BYTE known =
                            bAdditional ? reg->FindWithAdditionalMoves(after->m_shPliesLeft,
                                                                       static_cast<WORD>(X.m_quickerMateState.QuickerMateExtraGain()),
                                                                       *after, after->m_dwSpecialHeuristics,
                                                                       after->m_dwHeurParams)
                                        : reg->Find(after->m_shPliesLeft, *after, after->m_dwSpecialHeuristics,
                                                    after->m_dwHeurParams);
                        // A known mate is the one verdict that drops a reply; a missing entry or
                        // any other answer keeps it open.
                        bDrop = known == REGISTER_MATE;
                    }
                }
            }
            if (bDrop)
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            else
                ++k;
        }
        if (open.size() == 1) {
            answer = candidates[open.front()];
            return true;
        }
        return false;
    };
    TMove answer{};
    for (WORD depth = 1; depth <= deepest; depth = static_cast<WORD>(depth + 2))
        if (sweep(depth, answer))
            return answer;
    // The register comes last, as a tie-break among replies that outlasted the searches. Without a
    // register this sweep still replays the moves but drops no legal one.
    if (sweep(0, answer))
        return answer;
    return candidates[open.front()];
}

// True when exactly one reply outlasts the quick mate tests. out is written at the first survivor,
// so it may hold a move even when the answer is false; read it after true alone.
bool FindSingleSurvivingDefence(TChessboard& position, TMove& out)
{
    int survivors = 0;
    for (const TMove& candidate : ListBlackReplies(position)) {
        TChessboard* after = nullptr;
        const TReply reply = PlayBlackCandidate(position, candidate, after);
        if (reply == TReply::Illegal)
            continue;
        if (reply != TReply::DrawCutoff) {
            // Each test is shorter than the plies left. With 7 left, mates within 2 and 3 moves
            // are tried, but not within 4, which would take all 7 plies and is no quick loss. A
            // draw cut-off skips the tests and counts as a survivor.
            const WORD left = after->m_shPliesLeft;
            if (IsMateInOne(*after) || (left > 3 && DoesWhiteMateWithinMoves(*after, 2)) ||
                (left > 5 && DoesWhiteMateWithinMoves(*after, 3)) || (left > 7 && DoesWhiteMateWithinMoves(*after, 4)))
                continue;
        }
        // Asked here, after the reply's mate tests: a stop ends them with no mate found, so a reply may
        // survive only because its test was cut short. The shortcut then ends undecided, no reply named the only one.
        if (position.m_pProblem != nullptr && IsStopAsked(*position.m_pProblem))
            return false;
        if (++survivors > 1)
            return false;
        out = candidate;
    }
    return survivors == 1;
}

// No register, or a position that disagrees with the register key, answers "no mate" without a
// look-up. Callers cannot tell that from a stored "no mate".
TSearchResult ProbeTemporaryRegisterAfterMove(TChessboard& after)
{
    TAggregatedTemporaryChessboardRegister* reg =
        after.m_pProblem != nullptr ? after.m_pProblem->GetTemporaryRegister() : nullptr;
    if (reg == nullptr || !AgreesWithRegisterKey(after))
        return SEARCH_NO_MATE;
    const TOneColourMarkerGuard marker(after);
    const TRegisterVerdict found = reg->Find(after.m_shPliesLeft, after, after.m_dwSpecialHeuristics, after.m_dwHeurParams);
    return found == REGISTER_NO_MATE ? SEARCH_NO_MATE : SearchResultFromRegister(found);
}

// A missing register and a missing entry differ here: without a register the probe says "no mate"
// and the answer is false, while a register lacking the entry gives true.
bool RegisterShowsNoEscape(TChessboard& position, const TMove& move)
{
    TChessboard* after = PrepareChildSlot(position);
    TMove made = move;
    const BYTE result = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made));
    // Any made move that is no draw cut-off (1 to 127), and any probe answer but "no mate within the
    // plies left" or a guarded position: a known mate, a doubtful entry and no entry all count.
    const bool bMade = result >= BLACK_MOVE_MADE && result < kMoveCutOffBit;
    return bMade && ProbeTemporaryRegisterAfterMove(*after) != SEARCH_NO_MATE;
}

// Stricter than the probe above: true needs a stored mate for the plies left, so a doubtful or
// absent entry gives false.
bool IsMateKnownInTemporaryRegister(TChessboard& position)
{
    TAggregatedTemporaryChessboardRegister* reg =
        position.m_pProblem != nullptr ? position.m_pProblem->GetTemporaryRegister() : nullptr;
    if (reg == nullptr || !AgreesWithRegisterKey(position))
        return false;
    const TOneColourMarkerGuard marker(position);
    return reg->Find(position.m_shPliesLeft, position, position.m_dwSpecialHeuristics, position.m_dwHeurParams) ==
           REGISTER_MATE;
}

bool IsRegisterMateAfterBlackMove(TChessboard& position, const TMove& move)
{
    TChessboard* after = PrepareChildSlot(position);
    TMove made = move;
    // The refusal is tested first, so the register is not asked about a board whose move was not
    // made. Draw cut-offs are let through to the look-up.
    return SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made)) != BLACK_MOVE_REFUSED && IsMateKnownInTemporaryRegister(*after);
}

// Climbs the parent links; a position without a parent is its own root. The result refers to a
// board in that chain, not to a copy, so it lives no longer than that board does.
const TChessboard& GetRootPosition(const TChessboard& position)
{
    const TChessboard* p = &position;
    while (p->m_pParent != nullptr)
        p = p->m_pParent;
    return *p;
}

// Despite its name it removes nothing: it may reorder the list, and returns a copy of the front.
// An empty list gives a default choice.
TDefenceChoice TakeFirstDefencePreferringQueen(std::vector<TDefenceChoice>& defences)
{
    if (defences.empty())
        return {};
    const TDefenceChoice& first = defences.front();
    const BYTE promotion = first.move.Promotion();
    if (promotion != 0 && promotion != TYPE_QUEEN) {
        for (std::size_t i = 1; i < defences.size(); ++i) {
            const TDefenceChoice& d = defences[i];
            // The queen promotion must be the same pawn move, and may not turn a front that
            // parries the threat into one that allows it. A front already marked as a threat gives
            // way to either kind.
            if (d.move.from == first.move.from && d.move.to == first.move.to && d.move.Promotion() == TYPE_QUEEN &&
                (d.bThreat == first.bThreat || first.bThreat)) {
                // The reference to the front now sees the swapped-in queen promotion, so the loop
                // has to end here.
                std::swap(defences[0], defences[i]);
                break;
            }
        }
    }
    return defences.front();
}

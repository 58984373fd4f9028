// Short mate tests for White to move that the verdict's sections and the
// heuristic probes ask deep in long searches (members declared in
// board/chessboard.h): a mate in two beginning with a check, and the narrow
// mate in three, whose second white move must check and leave Black at most
// two evasions. Deep in a long search the temporary register answers
// repeated questions, and what these tests prove is stored there.
//
// Every move is made on the next slot of the position it starts from, so the
// position itself and the slots above it stay as they were. A stop of the
// thread ends a test with no mate found and nothing stored.
#include <algorithm>

#include "board/black_king_zone.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"

using enum TSearchResult;

namespace {

// The longest stored mate each test accepts, and the shortest stored no-mate.
constexpr WORD kCheckMateProbePlies = 3;
constexpr WORD kCheckNoMateProbePlies = 3;
constexpr WORD kNarrowMateProbePlies = 5;
constexpr WORD kNarrowNoMateProbePlies = 5;

// Below three plies left neither a mate in two nor its register entry can
// be within reach; a mate in one is all that remains to be asked.
constexpr WORD kPliesForMateInTwo = 3;

// How a test ended: a mate, none, or given up on a stop (nothing stored).
enum class TShortMate : BYTE { Mate, NoMate, CalledOff };

// The black reply that refuted the last first move of a narrow search. It is
// tried first against the next first move: whether every reply is answered
// does not depend on the order in which the replies are tried (each reply is
// played on the same slot from the same position), so the answer stays the
// same; a failing first move is only found out sooner.
struct TNarrowRefutation {
    TMove move{};
    bool bKnown = false;
};

// The refutation, when it is among the replies, moved to the front; the other
// replies keep their order.
void PutRefutationFirst(const TNarrowRefutation& refutation, TMove* replies, int count)
{
    if (!refutation.bKnown)
        return;
    for (int i = 1; i < count; ++i)
        if (IsSameMove(replies[i], refutation.move)) {
            std::rotate(replies, replies + i, replies + i + 1);
            return;
        }
}

// The narrow test of one first move of White, played on `afterWhite`:
// each reply meets a mate in one, or (with three plies left after it) a
// check of CanCheckLeaveOnlyMatedEvasions; bNeedsThree says some reply
// needed the longer line. A reply that no answer meets is left in
// `refutation` (one that make-move cuts off is not).
bool IsFirstMoveNarrowMate(TChessboard& afterWhite, bool& bNeedsThree, TNarrowRefutation& refutation)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(afterWhite, replies);
    PutRefutationFirst(refutation, replies, count);
    bool bLonger = false;
    const bool bMate = AreRepliesAnswered(afterWhite, replies, count, [&](TChessboard& reply) {
        if (IsMateInOne(reply))
            return true;
        if (reply.m_shPliesLeft >= kPliesForMateInTwo) {
            bLonger = true;
            if (CanCheckLeaveOnlyMatedEvasions(reply))
                return true;
        }
        refutation = {reply.m_LastMove, true};
        return false;
    });
    if (bMate && bLonger)
        bNeedsThree = true;
    return bMate;
}

// The narrow mate over the given first moves.
TShortMate SearchNarrowMate(TChessboard& position, TMove* moves, int count, bool& bNeedsThree)
{
    TNarrowRefutation refutation;
    for (int i = 0; i < count; ++i) {
        if (IsSubSearchCalledOff(position))
            return TShortMate::CalledOff;
        TChessboard* afterWhite = PrepareChildSlot(position);
        if (!MakeWhiteMove(*afterWhite, moves[i]))
            continue;
        bool bLonger = false;
        if (IsFirstMoveNarrowMate(*afterWhite, bLonger, refutation)) {
            bNeedsThree = bLonger;
            return TShortMate::Mate;
        }
    }
    return TShortMate::NoMate;
}

// What the register already knows: true or false when it decides, else the
// search (with too few plies left for a mate in two, the mate in one). The
// register is asked first, also with few plies left: the quicker-mate
// deepening's additional moves may find a mate stored there.
template <class Search>
bool AskRegisterThenSearch(TChessboard& position, WORD maxMatePlies, WORD minNoMatePlies, Search&& search)
{
    const TSearchResult known = shortmates::ProbeAtDeepLevel(position, maxMatePlies, minNoMatePlies);
    if (known == SEARCH_MATE)
        return true;
    if (known == SEARCH_NO_MATE)
        return false;
    if (position.m_shPliesLeft < kPliesForMateInTwo)
        return IsMateInOne(position);
    return search();
}

bool CanRunShortMate(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr && position.m_shPliesLeft != 0 &&
           position.m_shPliesLeft < TSearchContext::kPlyStackSize && position.BlackKingSquare() >= 0;
}

// Black's legal evasions, when there are at most two, left in generation
// order at the front of `evasions` (a buffer of kMaxMoves); three when there
// are more, and then the buffer's contents are unspecified. The legality of
// each evasion is its own: the men's evasions (a pin test each) are filtered
// together first, then the king's steps (the attacks on each square) one by
// one until the third legal evasion.
BYTE CollectFewLegalEvasions(const TChessboard& afterCheck, TMove* evasions)
{
    constexpr BYTE kEnough = 3;
    const BYTE generated = afterCheck.GenerateBlackMovesOutOfCheck(evasions);
    const int king = afterCheck.BlackKingSquare();
    TMove men[kMaxMoves];
    BYTE menCount = 0;
    for (BYTE i = 0; i < generated; ++i)
        if (evasions[i].from != king)
            men[menCount++] = evasions[i];
    const BYTE legalMen = afterCheck.FilterLegalBlackMoves(men, menCount);
    if (legalMen >= kEnough)
        return kEnough;
    TMove steps[kEnough];
    BYTE legalSteps = 0;
    for (BYTE i = 0; i < generated; ++i) {
        TMove trial = evasions[i];
        if (trial.from != king || afterCheck.FilterLegalBlackMoves(&trial, 1) == 0)
            continue;
        steps[legalSteps++] = trial;
        if (legalMen + legalSteps >= kEnough)
            return kEnough;
    }
    // The filter keeps the order of its list: merge both back into generation order.
    BYTE m = 0;
    BYTE k = 0;
    BYTE legal = 0;
    for (BYTE i = 0; i < generated; ++i) {
        const TMove move = evasions[i];
        if (move.from == king) {
            if (k < legalSteps && steps[k] == move)
                evasions[legal++] = steps[k++];
        } else if (m < legalMen && men[m] == move) {
            evasions[legal++] = men[m++];
        }
    }
    return legal;
}

} // namespace

// White to move: a check after which Black has no legal move, or at most two
// evasions, each allowing a mate in one. An evasion that make-move refuses or
// cuts off counts as not allowing it, so the answer never claims a mate
// that a line of the board refutes.
bool CanCheckLeaveOnlyMatedEvasions(TChessboard& position)
{
    TMove checks[kMaxMoves];
    const BYTE count = position.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterCheck = PrepareChildSlot(position);
        if (!MakeWhiteMove(*afterCheck, checks[i]))
            continue;
        TMove evasions[kMaxMoves];
        const BYTE legal = CollectFewLegalEvasions(*afterCheck, evasions);
        if (legal == 0) {
            if (afterCheck->m_chBlackKingChecker != NO_CHECKER)
                return true;
            continue;
        }
        if (legal > 2)
            continue;
        bool bAllMated = true;
        for (BYTE j = 0; j < legal && bAllMated; ++j) {
            TChessboard* evaded = PrepareChildSlot(*afterCheck);
            bAllMated = SettleOwedBlackMoveCuts(*evaded, MakeBlackMove(*evaded, evasions[j], true)) == BLACK_MOVE_MADE && IsMateInOne(*evaded);
        }
        if (bAllMated)
            return true;
    }
    return false;
}

// The narrow candidates: White's checks; with the kings at most three apart,
// the king's steps to two squares from the black king; the captures that
// reach the black king's zone. Each listed once.
int CollectNarrowMateCandidates(const TChessboard& position, TMove* out)
{
    int count = position.GenerateWhiteCheckingMoves(out);
    const int wk = position.WhiteKingSquare();
    const int bk = position.BlackKingSquare();
    if (wk >= 0 && bk >= 0 && KingDistance(wk, bk) <= 3)
        count = AddWhiteKingMovesToDistanceTwo(position, out, static_cast<BYTE>(count));
    TMove captures[kMaxMoves];
    int found = AppendWhiteCapturesInOrder(position, captures, 0);
    found = KeepMovesReachingBlackKingZone(position, captures, static_cast<BYTE>(found));
    for (int i = 0; i < found && count < kMaxMoves; ++i) {
        const bool bListed =
            std::any_of(out, out + count, [&](const TMove& m) { return IsSameMove(m, captures[i]); });
        if (!bListed)
            out[count++] = captures[i];
    }
    return count;
}

bool HasMateInTwoByCheckWithRegisterProbe(TChessboard& board)
{
    if (!CanRunShortMate(board))
        return false;
    return AskRegisterThenSearch(board, kCheckMateProbePlies, kCheckNoMateProbePlies, [&board] {
        TMove checks[kMaxMoves];
        const BYTE count = board.GenerateWhiteCheckingMoves(checks);
        for (BYTE i = 0; i < count; ++i) {
            if (IsSubSearchCalledOff(board))
                return false;
            TChessboard* afterCheck = PrepareChildSlot(board);
            if (!MakeWhiteMove(*afterCheck, checks[i]))
                continue;
            if (AreAllRepliesAnswered(*afterCheck, [](TChessboard& reply) { return IsMateInOne(reply); })) {
                shortmates::StoreVerdict(board, kCheckMateProbePlies, true);
                return true;
            }
        }
        return false;
    });
}

bool HasQuickMateByChecks(TChessboard& board)
{
    if (board.m_shPliesLeft <= 3)
        return HasMateInTwoByCheckWithRegisterProbe(board);
    TChessboard* copy = PrepareChildSlot(board);
    copy->m_shPliesLeft = 3;
    copy->m_pParent = board.m_pParent;
    return HasMateInTwoByCheckWithRegisterProbe(*copy);
}

bool HasMateInThreeNarrowWithRegisterProbe(TChessboard& board)
{
    if (!CanRunShortMate(board))
        return false;
    return AskRegisterThenSearch(board, kNarrowMateProbePlies, kNarrowNoMateProbePlies, [&board] {
        TMove moves[kMaxMoves];
        const int count = GenerateAllWhiteMovesInOrder(board, moves);
        bool bNeedsThree = false;
        switch (SearchNarrowMate(board, moves, count, bNeedsThree)) {
        case TShortMate::Mate:
            shortmates::StoreVerdict(board, bNeedsThree ? kNarrowMateProbePlies : kCheckMateProbePlies, true);
            return true;
        case TShortMate::NoMate:
            // Every first move was tried against every reply with the mate in one,
            // so no mate in two exists.
            shortmates::StoreVerdict(board, kCheckMateProbePlies, false);
            return false;
        case TShortMate::CalledOff: return false;
        }
        return false;
    });
}

bool HasMateInThreeNarrowFromCandidates(TChessboard& board)
{
    if (!CanRunShortMate(board))
        return false;
    return AskRegisterThenSearch(board, kNarrowMateProbePlies, kNarrowNoMateProbePlies, [&board] {
        TMove moves[kMaxMoves];
        const int count = CollectNarrowMateCandidates(board, moves);
        bool bNeedsThree = false;
        if (count == 0 || SearchNarrowMate(board, moves, count, bNeedsThree) != TShortMate::Mate)
            return false;
        shortmates::StoreVerdict(board, bNeedsThree ? kNarrowMateProbePlies : kCheckMateProbePlies, true);
        return true;
    });
}

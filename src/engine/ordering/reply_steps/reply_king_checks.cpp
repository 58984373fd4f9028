// The last king-reply steps: how the step changes the king's escort of its
// racing pawns, whether White keeps a safe check (SH_SAVEQUEEN/ROOK), and
// White's sound checks with what they win (SH_FINDFORCEDMATE).
#include "board/pawn_moves_to_seventh.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/chessboard.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/reply_predicates/check_capture_predicates.h"
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"
#include "engine/ordering/reply_steps/reply_king_steps.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/search_context.h"

namespace ordering {
namespace {

constexpr WORD kTwoLooseFigures = 0x202;

// The weight of a racing black pawn by its rank index: the nearer to
// promotion, the more the escort counts.
int PawnWeight(int square)
{
    constexpr int kWeights[8] = {0, 8, 4, 2, 2, 1, 1, 0};
    return kWeights[SquareRank(square)];
}

// The escort sums of a pawn list for a king square, kept as bytes.
struct TEscort {
    BYTE dist = 0;
    BYTE adj = 0;
    BYTE front = 0;
};

TEscort EscortSums(const TSquareList24& pawns, int king)
{
    TEscort e;
    for (const BYTE p : pawns) {
        const int w = PawnWeight(p), d = KingDistance(p, king);
        e.dist = static_cast<BYTE>(e.dist + (d - 1) * w);
        if (d != 1)
            continue;
        e.adj = static_cast<BYTE>(e.adj + w);
        if (p >= 8 && KingDistance(p - 8, king) == 1) {
            e.front = static_cast<BYTE>(e.front + w);
            if (SquareRank(p) >= 2 && KingDistance(p - 16, king) == 1)
                e.front = static_cast<BYTE>(e.front + w);
        }
    }
    return e;
}

// (dist change) / distDiv - (front change) / otherDiv - (adjacent change) / otherDiv.
int EscortChange(const TSquareList24& pawns, int from, int to, int distDiv, int otherDiv)
{
    const TEscort before = EscortSums(pawns, from), after = EscortSums(pawns, to);
    return (after.dist - before.dist) / distDiv - (after.front - before.front) / otherDiv -
           (after.adj - before.adj) / otherDiv;
}

// The search context's move-list fields at a ply, put back when the scope
// ends, so that no later reader follows the pointer into this call's frame.
class TMoveListFieldsGuard {
public:
    TMoveListFieldsGuard(TSearchContext& context, WORD ply)
        : m_context(context), m_ply(ply), m_count(context.m_plyMoves.MoveCount(ply)), m_list(context.m_plyMoves.MoveList(ply))
    {
    }
    ~TMoveListFieldsGuard()
    {
        m_context.m_plyMoves.ListMoves(m_ply, m_list, m_count);
    }
    TMoveListFieldsGuard(const TMoveListFieldsGuard&) = delete;
    TMoveListFieldsGuard& operator=(const TMoveListFieldsGuard&) = delete;

    void Set(BYTE count, TMove* list)
    {
        m_context.m_plyMoves.ListMoves(m_ply, list, count);
    }
    void SetCount(BYTE count) { m_context.m_plyMoves.SetMoveCount(m_ply, count); }

private:
    TSearchContext& m_context;
    WORD m_ply;
    BYTE m_count;
    TMove* m_list;
};

// White not in check after the reply: the sound checks among White's legal
// checks, passed through the context's move list, rate the reply from base.
int RateSoundChecksFromList(const TChessboard& position, TOrderingCall& call, int base)
{
    TChessboard& reply = *call.replyPosition;
    TMoveListFieldsGuard fields(*reply.m_pSearchContext, reply.m_shPliesLeft);
    TMove checks[kMaxMoves];
    BYTE n = reply.GenerateWhiteCheckingMoves(checks);
    fields.Set(n, checks);
    n = reply.FilterLegalWhiteMoves(checks, n);
    fields.Set(n, checks);
    const BYTE r = FilterSoundChecksInMoveList(reply, 255, checks);
    if (r == 0 || (r == 1 && position.m_nWhiteQueens == 0 && CountBlackKingFlightSquaresAfterMove(reply, checks[0]) >= 4))
        return base - (CanWhitePawnStrikeNextToBlackKing(reply) ? 1 : 3);
    int v = r;
    if (reply.m_nWhiteQueens + reply.m_nWhiteRooks == 0 && CountBlackKingFlightSquaresLifted(reply) > call.flightSquares)
        v = r / 2;
    fields.SetCount(r);
    return base + v + GetBestSafeCaptureClassInMoveList(reply, 255, call.bPromotingPawn);
}

} // namespace

void RatePawnEscort(const TChessboard& position, TOrderingCall& call)
{
    if (!call.bFewWhiteFigures)
        return;
    const int o = call.reply.from, n = call.reply.to;
    if (call.raceFlaggedPawns.Count() != 0) {
        AddFine(call, EscortChange(call.raceFlaggedPawns, o, n, 4, 2));
        if (call.raceFlaggedPawns.Count() >= 2 && CountListedSquaresNearBlackKing(*call.replyPosition, call.raceFlaggedPawns) >= 2)
            AddCoarse(call, -2);
    }
    if (call.raceWinningPawns.Count() != 0) {
        const bool bNoHeavy = position.m_nWhiteQueens + position.m_nWhiteRooks == 0;
        AddFine(call, bNoHeavy ? EscortChange(call.raceWinningPawns, o, n, 16, 8)
                               : EscortChange(call.raceWinningPawns, o, n, 8, 4));
    }
}

void RateSafeChecks(const TChessboard& position, TOrderingCall& call)
{
    if ((position.m_dwSpecialHeuristics & SH_SAVEQUEENROOK) == 0 || HasWhiteSafeCheck(*call.replyPosition))
        return;
    if (call.replyPosition->m_nBlackQueens == 0)
        AddFine(call, -3);
    else
        AddCoarse(call, -2);
}

void RateSoundChecks(const TChessboard& position, TOrderingCall& call)
{
    if ((position.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) == 0)
        return;
    TChessboard& reply = *call.replyPosition;
    const int base = call.coarseScore - (CountLooseWhiteFiguresNextToBlackKing(reply) >= kTwoLooseFigures ? 1 : 0);
    const int coarse = reply.m_chWhiteKingChecker != NO_CHECKER ? base + CountSoundWhiteChecks(reply, 255, 0)
                                                                : RateSoundChecksFromList(position, call, base);
    call.coarseScore = static_cast<std::int16_t>(coarse);
    TMove pawnMoves[kMaxWhitePawnMovesToSeventh];
    if (ListWhitePawnMovesToSeventhRank(reply, pawnMoves) != 0)
        AddCoarse(call, 1);
}

} // namespace ordering

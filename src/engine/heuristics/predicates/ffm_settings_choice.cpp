// Whether FindForcedMate passes suit a position and how strong they must be:
// the setting code of the choice, its translation into the search context's
// FindForcedMate fields, and the position measures only the choice uses
// (declared in engine/heuristics/predicates/ffm_settings_choice.h). The position is changed only on
// copies or, for the mirrored counterplay tests, restored whole.
#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/black_king_region.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/ffm_rule_helpers.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "board/small_patterns.h"
#include "engine/heuristics/predicates/ffm_material_rules.h"
#include "engine/heuristics/predicates/ffm_pattern_rules.h"
#include "engine/heuristics/predicates/ffm_settings_choice.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/white_piece_checks.h"

namespace {

// White has no queen and every one of its one or two rooks is useless.
bool AreWhiteRooksUseless(const TChessboard& b)
{
    // With no rooks the answer is false, not true of an empty set, so callers may read true as
    // "there is a rook and it does nothing".
    if (b.m_nWhiteQueens != 0 || b.m_nWhiteRooks == 0 || b.m_nWhiteRooks > 2)
        return false;
    for (const BYTE rook : ffmrules::WhiteRookSquares(b))
        if (!IsWhiteRookUseless(b, rook))
            return false;
    return true;
}

// The queen rules: a code, or -1 to go on.
int ChooseSettingsByQueenRules(TChessboard& b, int w, int black)
{
    const int whitePieces = WhiteOfficers(b);
    // Without knights, rooks and pawns, White's two officers can only be queens and bishops. The
    // limit rounds down: w = 13 asks for black >= 19.
    if (b.m_nWhiteKnights == 0 && b.m_nWhiteRooks == 0 && b.m_nWhitePawns == 0 && b.m_nBlackBishops > 0 &&
        whitePieces == 2 && black >= 3 * w / 2) {
        TSquareList24 defenders;
        if (CollectBlackDefendersOfBlackKingZoneInclPawns(b, defenders) == 0 && CountBlackPiecesNearBlackKingExclPawns(b) == 0)
            return 3;
    }
    const int crowd = CountBlackMenNextToBlackKing(b);
    if (crowd >= 5 && whitePieces <= 3 && b.m_nWhiteQueens == 1 && b.m_nWhiteRooks == 0 && !HasMovableWhiteQueen(b)) {
        TSquareList24 defenders;
        if (CollectBlackDefendersOfBlackKingZoneExclPawns(b, defenders) >= 3) {
            TSquareList65 region;
            CollectBlackKingRegion(b, region);
            // The room counted is the squares the king can go to, its own one left out.
            const int room = region.Count() - (region.Contains(static_cast<BYTE>(b.BlackKingSquare())) ? 1 : 0);
            if (room >= 29)
                return 4;
        }
    }
    // Byte arithmetic on the root's count of figures met immobile: a count
    // above the officers (the search's second pass meets figures again)
    // wraps round, so the rule goes on.
    const BYTE immobile = b.m_pSearchContext != nullptr ? b.m_pSearchContext->m_immobilityState.ImmobileFigureCount() : 0;
    // Four officers with six counted immobile give 254, not -2, and so pass the test for at least
    // three.
    const BYTE mobile = static_cast<BYTE>(BlackOfficers(b) - immobile);
    // A 0 here is a final "no passes", unlike the -1 at the end, which hands the position on to
    // the balance rules.
    if (mobile < 3 || CountMenOnBoard(b) <= 12)
        return 0;
    if (ffmrules::CountBlackMenAroundBlackKing(b, 2) == 0 && whitePieces <= 2)
        return 0;
    // A crowded king with at most one flight square, and White not clearly ahead: black = 16 puts
    // the limit at 21, so w may be at most 20.
    if (crowd >= 4 && w < 4 * black / 3 && CountBlackKingFlightSquaresLifted(b) <= 1) {
        TSquareList24 defenders;
        if (CollectBlackDefendersOfBlackKingZoneInclPawns(b, defenders) > CountWhiteAttackersOfBlackKingZoneInclPawns(b))
            return 2;
    }
    return -1;
}

// The position mirrored with the colours exchanged, for the tests of Black's counterplay;
// the scope puts the whole record back.
class TMirroredPosition {
public:
    // The copy is made in the initialiser list, before the body mirrors the board; taken later it
    // would save the mirrored position.
    explicit TMirroredPosition(TChessboard& b) : m_board(b), m_saved(b)
    {
        MirrorBoardSwapColours(m_board);
        // The mirrored board may fail validation, so a user must ask IsValid before probing it.
        // The restore happens in either case.
        m_bValid = m_board.TryValidatePosition(true);
    }
    // Runs on every way out of the scope, early returns included, so the caller gets its own
    // position back.
    ~TMirroredPosition() { m_board = m_saved; }
    // A copy would restore the same board a second time when it is destroyed, so copying is ruled
    // out.
    TMirroredPosition(const TMirroredPosition&) = delete;
    TMirroredPosition& operator=(const TMirroredPosition&) = delete;
    bool IsValid() const { return m_bValid; }

private:
    TChessboard& m_board;
    const TChessboard m_saved;
    bool m_bValid = false;
};

// Black's counterplay makes the balance rules unfit.
bool HasBlackCounterplay(TChessboard& b)
{
    // The counts are indexed by kind: 0 queens, 1 rooks, 2 bishops, 3 knights. Without a search
    // context nothing is subtracted.
    const BYTE* immobile = b.m_pSearchContext != nullptr ? b.m_pSearchContext->m_immobilityState.StillBlockedCounts() : nullptr;
    // This subtraction is done in int, so a larger immobile count gives a negative number and
    // fails the tests, with no wrap as in the queen rules.
    auto more = [&](BYTE count, int kind) { return count - (immobile != nullptr ? immobile[kind] : 0); };
    if (more(b.m_nBlackQueens, 0) >= 1 && more(b.m_nBlackRooks, 1) >= 2 && more(b.m_nBlackBishops, 2) >= 2 &&
        more(b.m_nBlackKnights, 3) >= 2) {
        if (b.m_chWhiteKingChecker != NO_CHECKER)
            return true;
        // With the colours exchanged, the generator of White's checks yields Black's. The inner
        // scope restores the board before the code below reads the king's checker again.
        TMirroredPosition mirrored(b);
        if (mirrored.IsValid()) {
            TMove moves[kMaxMoves];
            if (b.FilterLegalWhiteMoves(moves, b.GenerateWhiteCheckingMoves(moves)) >= 2)
                return true;
        }
    }
    // With White in check, only the full-army test above can report counterplay.
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return false;
    TMirroredPosition mirrored(b);
    if (!mirrored.IsValid())
        return false;
    // Still the mirrored board: `b` is the record that the scope object has changed, and it is put
    // back when the function returns.
    if (b.IsWhiteToMove())
        return HasMateInTwoByCheckingMove(b);
    // Black to move, the position sits in the slot of its parent's plies: a
    // probe one ply higher would play its moves onto the position itself. It
    // runs on a copy one ply lower, whose moves land on the position's own
    // next nodes.
    if (b.m_shPliesLeft == 0)
        return false;
    TChessboard probe = b;
    --probe.m_shPliesLeft;
    return HasMateInTwoByCheckingMove(probe);
}

// The final rules, once no earlier rule has decided; the code.
WORD ApplyFinalRules(TChessboard& b, int w, int v, int flights)
{
    // White has at most one rook as heavy piece and the king has no flights. If none of the
    // reasons below holds, the code falls to the queen test, which returns 0 for lack of a queen.
    if (flights == 0 && b.m_nWhiteQueens == 0 && b.m_nWhiteRooks <= 1) {
        if (v < w)
            return 0;
        const int heavy = b.m_nBlackRooks + b.m_nBlackQueens;
        const bool bUselessRook = b.m_nWhiteRooks == 1 && AreWhiteRooksUseless(b);
        // One reason is enough. The material limit rounds down: w = 9 gives 45 / 4 = 11.
        if (CountWhitePawnsNotBlockedByPawns(b) <= 2 || v >= 5 * w / 4 || heavy >= 2 ||
            (heavy == 1 && b.m_nBlackKnights + b.m_nBlackBishops >= 3) || bUselessRook)
            return 2;
    }
    if (v <= w || b.m_nWhiteQueens != 1)
        return 0;
    const BYTE queen = ffmrules::WhiteQueenSquare(b);
    BYTE checkCase = 0;
    // A queen exactly two steps from the king and without a safe move earns 2 even if she is not
    // trapped. At any other distance only a trapped queen gives a code.
    if (queen != NO_SQUARE && KingDistance(queen, b.BlackKingSquare()) == 2 && !HasWhitePieceSafeMove(b, queen, 0))
        return IsWhiteQueenTrapped(b, checkCase) ? 3 : 2;
    return IsWhiteQueenTrapped(b, checkCase) ? 3 : 0;
}

WORD BishopStage(TChessboard& b, int w, int v, BYTE rookFlag)
{
    if (b.m_nWhiteBishops == 0)
        return 0;
    // The added 1 turns the material rules' 0 into 1, so with a bishop on the board even "none"
    // there still asks for a pass, one without raises.
    return static_cast<WORD>(ChooseFindForcedMateSettingsByMaterial(b, static_cast<std::int16_t>(w), static_cast<std::int16_t>(v), rookFlag) + 1);
}

} // namespace

// The rule sets run in a fixed order: patterns, the rules for positions without useful heavy
// pieces, the queen rules, then the material balance with its corrections. Each may end the
// choice. The result goes to SetDefaultFindForcedMateSettings, which splits it into level and
// raises.
WORD ChooseFindForcedMateSettings(TChessboard& board, std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0 || board.WhiteKingSquare() < 0)
        return 0;
    const WORD pattern = ChooseFindForcedMateSettingsByPattern(board, whiteMaterial, blackMaterial, flights);
    // A plain raw code moves up by two, so 1 becomes 3. A code with an offset keeps its low byte
    // and gains two in the high byte: 0x302 becomes 0x502.
    if (pattern != 0)
        return static_cast<WORD>(pattern < 256 ? pattern + 2 : pattern + 512);
    const int W = whiteMaterial, B = blackMaterial;
    const BYTE t = AreWhiteRooksUseless(board) ? 1 : 0;
    // Useless rooks count as one minor piece however many they are, so a knight, a bishop and such
    // a rook reach three. With them, Black must also match White's material after the listed
    // figures next to the king are taken off.
    if (flights == 0 &&
        ((board.m_nWhiteQueens == 0 && board.m_nWhiteRooks == 0) || (t != 0 && B - SumValueOfListedFiguresNextToSquare(board, bk) >= W)) &&
        board.m_nWhiteKnights + board.m_nWhiteBishops + t >= 3 && CountMenOnBoard(board) >= 10)
        return static_cast<WORD>(ChooseFindForcedMateSettingsByMaterial(board, whiteMaterial, AddBlackPawnPromotionBonus(board, blackMaterial), t) + 1);
    // Any code from 0 up is final, 0 included; only a negative one goes on.
    if (board.m_nWhiteQueens != 0)
        if (const int code = ChooseSettingsByQueenRules(board, W, B); code >= 0)
            return static_cast<WORD>(code);
    const int v = AddBlackPawnPromotionBonus(board, blackMaterial);
    int w = AdjustWhiteMaterialForPromotionAndQueen(board, whiteMaterial);
    // Away from the corner White may be somewhat behind: w = 15 and v = 19 pass, as 60 / 3 = 20.
    // Against a cornered king White must be strictly ahead.
    const bool bGate = IsCornerSquare(bk) ? w > v : 4 * w / 3 > v;
    if (!bGate)
        return BishopStage(board, w, v, t);
    TSquareList24 frozen;
    board.CollectWhitePiecesFrozenByPin(frozen);
    // A pinned rook, bishop or knight keeps just one point of its value. This comes after the
    // gate, so a pin cannot close it but can still fail the second balance test below.
    for (const BYTE square : frozen) {
        const BYTE man = board.m_aBoard[square];
        if (man == WHITE_ROOK || man == WHITE_BISHOP || man == WHITE_KNIGHT)
            w -= PieceValue(man) - 1;
    }
    if (board.m_nWhiteQueens == 0 && board.m_nWhiteRooks <= 1) {
        // No rook costs two points and one rook costs one; a useless rook costs two more, three in
        // all.
        w -= 2 - board.m_nWhiteRooks;
        if (board.m_nWhiteRooks == 1 && AreWhiteRooksUseless(board)) {
            w -= 2;
            if (w <= v)
                return BishopStage(board, w, v, t);
        }
    }
    // The balance is tested again with the reduced w. The counterplay test comes second because it
    // mirrors the board and searches, which is wasted work when the balance already decides.
    if (4 * w / 3 <= v || HasBlackCounterplay(board))
        return BishopStage(board, w, v, t);
    return ApplyFinalRules(board, w, v, flights);
}

void SetDefaultFindForcedMateSettings(TChessboard& board, WORD code)
{
    TSearchContext* context = board.m_pSearchContext;
    if (context == nullptr || code == 0)
        return;
    // A code of 0x502 splits into a request of 2 and an offset of 5.
    const int requested = code & 0xFF, offset = code >> 8;
    context->m_forcedMateState.AddForcedMateKingZoneCaptures();
    context->m_forcedMateState.SetVerifyHeuristicsSource(-1);
    int raises = 0;
    // This start level stands for a request of 1, which gets no raises.
    int level = 2 + offset;
    if (requested > 1) {
        // A plain request of 2 means a single raise; with an offset, or for higher requests, the
        // number is taken as it is. An open king box starts one level higher.
        raises = requested == 2 && offset == 0 ? 1 : requested;
        level = offset + (IsBlackKingBoxOpenToWhitePieces(board) ? 3 : 2);
    }
    // Starting one level higher, three raises end at 6, the same level that four raises reach from
    // 2.
    if (level == 3 && raises == 4)
        raises = 3;
    // Start and raises together stay within 9. For 0x502 with an open box the level is 8, so the
    // two raises are cut to one. The start level itself is not lowered.
    if (level + raises > 9)
        raises = 9 - level < 0 ? 0 : 9 - level;
    context->m_forcedMateState.SetForcedMateFirstLevel(static_cast<BYTE>(level));
    context->m_forcedMateState.SetForcedMateLevel(static_cast<BYTE>(level));
    context->m_forcedMateState.SetForcedMateRelaxations(static_cast<BYTE>(raises));
}

bool IsBlackKingBoxOpenToWhitePieces(const TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    if (bk < 0)
        return false;
    if (board.m_nWhiteQueens != 0 && ffmrules::CountBlackMenAroundBlackKing(board, 2) == 0)
        return true;
    // This is a bit test, not a comparison: it accepts any man whose code contains all the bits of
    // WHITE_ROOK, not just the rook itself.
    return CountWhitePiecesNearBlackKing(board) >= 4 &&
           ffmrules::CountAroundBlackKing(board, 2, [](BYTE man) { return (man & WHITE_ROOK) == WHITE_ROOK; }) > 0;
}

std::int16_t AddBlackPawnPromotionBonus(const TChessboard& board, std::int16_t material)
{
    int bonus = 0;
    for (int square = 8; square < 16; ++square) {
        if (!IsBlackPawnByte(board.m_aBoard[square]))
            continue;
        // For a pawn on the second rank this is its promotion square. The file tests below matter
        // at the edges: from square 8 the left capture would read index -1, and from 15 the right
        // one would wrap to square 8.
        const BYTE ahead = board.m_aBoard[square - 8];
        const int f = SquareFile(square);
        const bool bLeft = f > 0 && IsWhitePiece(board.m_aBoard[square - 9]);
        const bool bRight = f < 7 && IsWhitePiece(board.m_aBoard[square - 7]);
        // A black king on the promotion square does not count as a block. A pawn earns its two
        // points once, however many ways it has to promote, so two such pawns turn 20 into 24.
        if (ahead == PIECE_EMPTY || ahead == BLACK_KING || bLeft || bRight)
            bonus += 2;
    }
    return static_cast<std::int16_t>(material + bonus);
}

std::int16_t AdjustWhiteMaterialForPromotionAndQueen(TChessboard& board, std::int16_t material)
{
    int m = material;
    // Both corrections may apply together: a forced promotion and a trapped single queen leave the
    // material one point higher.
    if (CanWhiteForcePawnPromotion(board) != 0)
        m += 8;
    BYTE checkCase = 0;
    if (board.m_nWhiteQueens == 1 && IsWhiteQueenTrapped(board, checkCase))
        m -= 7;
    return static_cast<std::int16_t>(m);
}

bool IsWhiteRookUseless(const TChessboard& board, int square)
{
    if (IsWhiteRookIdle(board, square))
        return true;
    if (HasStatus(board, kStatusNoPromotablePawn) || CountMenOnBoard(board) < 18)
        return false;
    const int near = CountMenInBlackKingBox(board, 1);
    const int wide = CountMenInBlackKingBox(board, 2);
    // Three men in the inner box need 13 in the wide one. From four upwards the lower limits below
    // apply, 6 for a king on the edge and 7 elsewhere.
    if (near < 3 || (near == 3 && wide < 13))
        return false;
    return wide >= (BlackKingEdgeDistance(board) == 0 ? 6 : 7);
}

bool IsWhiteRookIdle(const TChessboard& board, int square)
{
    // A rook that already reaches the king's box is not idle. Invalid squares and a board without
    // a black king give false as well.
    const int bk = board.BlackKingSquare();
    if (square < 0 || square >= 64 || bk < 0 || DoesRookSquareReachBlackKingBox(board, square) != 0)
        return false;
    // The rook is lifted on a copy, so that its own man does not block lines through its old
    // square, and its count is lowered to match.
    TChessboard lifted = board;
    const BYTE rook = lifted.m_aBoard[square];
    lifted.m_aBoard[square] = PIECE_EMPTY;
    LowerCountOfLiftedMan(lifted, square, rook);
    static constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (const auto& step : kSteps) {
        for (int f = SquareFile(square) + step[0], r = SquareRank(square) + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
            const int t = MakeSquare(f, r);
            const BYTE man = lifted.m_aBoard[t];
            if (IsWhitePiece(man))
                break;
            BYTE found[kMaxAttackListEntries];
            // One acceptable square is enough to clear the rook: no free black man attacks it, it
            // is not next to the king unless White covers it, and the box can be reached from
            // there.
            if (!lifted.FindUnpinnedBlackAttackerExceptKing(f, r, found) &&
                (KingDistance(t, bk) > 1 || lifted.IsSquareAttackedByWhite(f, r)) &&
                DoesRookSquareReachBlackKingBox(lifted, t) != 0)
                return false;
            // Tested after the square itself, since the rook may capture a black man but not pass
            // beyond him.
            if (IsBlackPiece(man))
                break;
        }
    }
    return true;
}

BYTE DoesRookSquareReachBlackKingBox(const TChessboard& board, int square)
{
    const int bk = board.BlackKingSquare();
    if (square < 0 || square >= 64 || bk < 0)
        return 0;
    const int f = SquareFile(square), r = SquareRank(square), kf = SquareFile(bk), kr = SquareRank(bk);
    // A result of 2 means the square already lies beside the king on his rank or file; 1 means the
    // walk gets into the 3 by 3 box. The king's own square gives 2 too.
    if (std::abs(f - kf) <= 1) {
        if (r == kr)
            return 2;
        const int step = Sign(kr - r);
        for (int c = r + step; c >= 0 && c < 8; c += step) {
            // The box is tested before the blocker, so a man on its first square does not matter.
            // With the king on b8, a rook on a1 needs only a2 to a6 empty to reach a7.
            if (std::abs(c - kr) <= 1)
                return 1;
            if (board.m_aBoard[MakeSquare(f, c)] != PIECE_EMPTY)
                break;
        }
    }
    // The same walk along the rank, tried when the file is too far away or blocked.
    if (std::abs(r - kr) <= 1) {
        if (f == kf)
            return 2;
        const int step = Sign(kf - f);
        for (int c = f + step; c >= 0 && c < 8; c += step) {
            if (std::abs(c - kf) <= 1)
                return 1;
            if (board.m_aBoard[MakeSquare(c, r)] != PIECE_EMPTY)
                break;
        }
    }
    return 0;
}

BYTE CountWhitePawnsNotBlockedByPawns(const TChessboard& board)
{
    BYTE count = 0;
    for (int square = 8; square < 56; ++square) {
        if (board.m_aBoard[square] != WHITE_PAWN)
            continue;
        const BYTE ahead = board.m_aBoard[square + 8];
        const int f = SquareFile(square);
        // Only a pawn of either colour blocks; a piece in front may move away. A blocked pawn
        // still counts if it has a black man to capture.
        const bool bBlocked = ahead == WHITE_PAWN || IsBlackPawnByte(ahead);
        // The file tests keep captures from wrapping round the board edge, and from h7 they also
        // keep the index within the 64 squares.
        const bool bCapture = (f > 0 && IsBlackPiece(board.m_aBoard[square + 7])) || (f < 7 && IsBlackPiece(board.m_aBoard[square + 9]));
        if (!bBlocked || bCapture)
            ++count;
    }
    return count;
}


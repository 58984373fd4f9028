/*
 * Sorts the moves of the side to move by the precalculated data under a signed key: positive keys
 * count the moves to White's mate, negative ones those to Black's, and separate keys stand for no
 * mate and undecided. After a white move the black replies are judged one by one; after a black
 * move the position itself is looked up. Where White has no mate, the position can be mirrored
 * with colours exchanged, so that the same data answers for Black.
 */
#include "engine/search/probes/register_move_verdicts.h"

#include <algorithm>
#include <cstdlib>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "board/capture_safety.h"
#include "board/material_patterns.h"
#include "board/small_patterns.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mating_material.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Stands for no answer, whether no register serves the position or the data does not know it. It
// must be kept apart from 0, which is a real answer: no mate.
constexpr WORD kNoValue = 0xFFFF;

bool IsInCheck(const TChessboard& position, bool bWhite)
{
    return (bWhite ? position.m_chWhiteKingChecker : position.m_chBlackKingChecker) != NO_CHECKER;
}

// The move's text against the position it was made from (en passant counts as a capture).
std::string VerdictMoveText(const TChessboard& from, const TMove& move)
{
    const BYTE mover = from.m_aBoard[move.from];
    // Any pawn, a marked black one included: a pawn barred from advancing still takes en passant.
    const bool bEnPassant = PieceType(mover) == TYPE_PAWN && SquareFile(move.from) != SquareFile(move.to) &&
                            from.m_aBoard[move.to] == PIECE_EMPTY;
    // The zeroed buffer makes a null move come out as an empty text.
    char buffer[kMoveTextSize] = {};
    if (!move.IsNull())
        MoveToText(move, buffer, mover, from.m_aBoard[move.to] != PIECE_EMPTY || bEnPassant);
    return buffer;
}

// Normal only says that no rule declares a draw and the data still has to decide; it promises no
// mate.
enum class TMaterialVerdict { Normal, Draw };

// Two white knights and nothing else of White's but the king.
TMaterialVerdict TwoKnightsRules(TChessboard& q)
{
    if (q.m_nWhitePawns != 0)
        return TMaterialVerdict::Normal;
    if (q.m_nBlackPawns != 0) {
        // Past the white-pawn test every Normal answer sets this status on q, here even with black
        // pawns on the board. A Draw leaves it as it was.
        SetStatus(q, kStatusBareBlackKing);
        return TMaterialVerdict::Normal;
    }
    const int queens = q.m_nBlackQueens;
    const int rooks = q.m_nBlackRooks;
    const int minors = q.m_nBlackBishops + q.m_nBlackKnights;
    const int g = queens + rooks + minors;
    auto mark = [&q] {
        SetStatus(q, kStatusBareBlackKing);
        return TMaterialVerdict::Normal;
    };
    // A lone minor piece, or a minor piece beside other officers, keeps the case open. What goes
    // on from here is a king without officers or with queens and rooks only.
    if ((g >= 2 && minors != 0) || (g == 1 && minors == 1))
        return mark();
    if (BlackKingEdgeDistance(q) != 0)
        return TMaterialVerdict::Draw;
    if (g == 0)
        return LastMoveCaptured(q) || (q.m_pParent != nullptr && LastMoveCaptured(*q.m_pParent)) ? mark()
                                                                                                : TMaterialVerdict::Draw;
    // With queens alone only a mate in one keeps the case open; once a rook is there, a mate
    // within two moves is enough.
    if (rooks == 0)
        return IsMateInOne(q) ? mark() : TMaterialVerdict::Draw;
    return DoesWhiteMateWithinMoves(q, 2) ? mark() : TMaterialVerdict::Draw;
}

// One white minor piece without white pawns.
TMaterialVerdict LoneMinorRules(TChessboard& q)
{
    SetStatus(q, kStatusBareBlackKing);
    const int k = q.BlackKingSquare();
    if (q.m_nWhiteBishops == 1) {
        const int c = CountBlackMenNextToBlackKing(q);
        // In a corner, or on squares 57 and 62, one black man beside the king keeps the case open;
        // elsewhere it takes two. With one neighbour, k = 62 is Normal and k = 60 a Draw.
        if (c == 0 || (!IsCornerSquare(k) && c < 2 && k != 62 && k != 57))
            return TMaterialVerdict::Draw;
        return TMaterialVerdict::Normal;
    }
    const int file = SquareFile(k);
    const bool bRookFilePawn = (file == 0 || file == 7) && HasBlackPawnOnFile(q, file);
    // The king is included, so fewer than three means at most one other man. A black pawn on the
    // king's own rook file lifts this demand.
    const int blackMen = 1 + BlackOfficers(q) + q.m_nBlackPawns;
    if (!bRookFilePawn && blackMen < 3)
        return TMaterialVerdict::Draw;
    if (q.m_nBlackPawns != 0)
        return TMaterialVerdict::Normal;
    const int c = CountBlackMenNextToBlackKing(q);
    const int e = BlackKingEdgeDistance(q) == 0 ? 3 : 0;
    const int corner = IsCornerSquare(k) ? 2 : 0;
    // A corner king scores 2 + 3 = 5 and passes at any king distance. On the edge outside a corner
    // with one neighbour the score is 3 + 1 = 4: Normal with the kings at most 2 apart, a Draw
    // beyond that.
    return corner + e + c < 4 + (KingsDistance(q) > 2 ? 1 : 0) ? TMaterialVerdict::Draw : TMaterialVerdict::Normal;
}

// The rules that recognise positions where White (to move in q) cannot mate.
TMaterialVerdict MaterialRules(TChessboard& q)
{
    const int minors = q.m_nWhiteBishops + q.m_nWhiteKnights;
    if (q.m_nWhiteQueens != 0 || q.m_nWhiteRooks != 0 || minors > 2)
        return TMaterialVerdict::Normal;
    if (q.m_nWhiteKnights == 2)
        return TwoKnightsRules(q);
    if (minors == 0)
        return q.m_nWhitePawns == 0 ? TMaterialVerdict::Draw : TMaterialVerdict::Normal;
    if (minors == 1)
        return q.m_nWhitePawns != 0 ? TMaterialVerdict::Normal : LoneMinorRules(q);
    return TMaterialVerdict::Normal;
}

// The position with colours exchanged and validated; false when it is not a position.
bool MirrorWithColoursSwapped(const TChessboard& position, TChessboard& mirrored)
{
    // The target is overwritten even when the answer is false, so it may be used only after true.
    mirrored = position;
    MirrorBoardSwapColours(mirrored);
    return mirrored.TryValidatePosition(false);
}

// The value starts at 1, the shortest mate, so the maximum over the replies needs no special first
// case. bNoReply is settled only after the walk.
struct TVerdict {
    bool bUndecided = false;
    bool bNoReply = true;
    int value = 1; // O of the listing: the longest mate, 0 an escape
};

// White to move: the position u after White's move and Black's replies.
TVerdict JudgeBlackRepliesByRegister(TChessboard& u)
{
    TVerdict verdict;
    const std::vector<TMove> replies = ListBlackReplies(u);
    const TReplyWalkOutcome outcome = ForEachBlackReply<&MakeBlackMoveDrawCutoffOnly>(
        u, replies.data(), static_cast<int>(replies.size()), [&verdict](TChessboard& k) {
            // The walk stops at the first reply that escapes or cannot be judged, such as one with
            // a castling or en passant right left.
            if (!HasNoCastlingOrEnPassant(k)) {
                verdict.bUndecided = true;
                return false;
            }
            WORD v = GetGlobalRegisterValue(k);
            if (v == kNoValue) {
                // Without a value from the data a mate in one still counts as 1, and material
                // classed as 0 is an escape; anything else stays open.
                if (IsMateInOne(k)) {
                    v = 1;
                } else if (ClassifyByMatingMaterial(k) == 0) {
                    verdict.value = 0;
                    return false;
                } else {
                    verdict.bUndecided = true;
                    return false;
                }
            }
            if (v == 0) {
                verdict.value = 0;
                return false;
            }
            // Black picks the reply that holds out longest, so values 3 and 5 give 5.
            verdict.value = std::max<int>(verdict.value, v);
            return true;
        });
    verdict.bNoReply = outcome == TReplyWalkOutcome::NoLegalReply;
    if (outcome == TReplyWalkOutcome::CutOff)
        verdict.value = 0;
    return verdict;
}

std::int16_t WhiteMoveKey(TChessboard& u, BYTE& settled)
{
    TVerdict verdict = JudgeBlackRepliesByRegister(u);
    // Without a reply Black is either mated by this very move, key 1, or stalemated.
    if (verdict.bNoReply)
        return IsInCheck(u, false) ? 1 : kVerdictNoMate;
    if (verdict.bUndecided)
        return kVerdictUndecided;
    if (verdict.value == 0) {
        // The other side's chances, by the data of the mirrored position.
        TChessboard mirrored;
        // Black is to move in u, so after the exchange White is, and a mate found there is one by
        // the real Black. Where those chances cannot be read, settled drops to 0 while the key
        // stays no mate.
        if (MirrorWithColoursSwapped(u, mirrored)) {
            TGlobalRegister* reg = GetGlobalRegisterByMaterialCtx(mirrored);
            if (reg != nullptr) {
                const TGlobalRegisterUse use(reg);
                if (!HasNoCastlingOrEnPassant(mirrored)) {
                    settled = 0;
                } else {
                    const WORD w = GetGlobalRegisterValue(mirrored);
                    if (w == kNoValue)
                        settled = 0;
                    else if (w > 0)
                        verdict.value = -static_cast<int>(w);
                }
            } else if (ClassifyByMatingMaterial(mirrored) != 0) {
                settled = 0;
            }
        }
    }
    // Integer division cuts toward zero: w = 5 gives -5 / 2 - 1 = -3, a mate in three by Black.
    if (verdict.value < 0)
        return static_cast<std::int16_t>(verdict.value / 2 - 1);
    // Adds White's own move to the mate that follows the reply: value 1 gives key 2, value 5 gives
    // key 4.
    return verdict.value > 0 ? static_cast<std::int16_t>(verdict.value / 2 + 2) : kVerdictNoMate;
}

// Black's chances after its move q when White cannot mate: -1 unsettled,
// else v of the listing (0 none).
int BlackChancesAfter(const TChessboard& q)
{
    TChessboard mirrored;
    if (!MirrorWithColoursSwapped(q, mirrored))
        return -1;
    mirrored.m_shPliesLeft = static_cast<WORD>(mirrored.m_shPliesLeft + 1);
    TGlobalRegister* reg = GetGlobalRegisterByMaterialCtx(mirrored);
    if (reg == nullptr)
        return -1;
    const TGlobalRegisterUse use(reg);
    int n = 1;
    const std::vector<TMove> replies = ListBlackReplies(mirrored);
    const TReplyWalkOutcome outcome = ForEachBlackReply<&MakeBlackMoveDrawCutoffOnly>(
        mirrored, replies.data(), static_cast<int>(replies.size()), [&n](TChessboard& after) {
            const WORD value = HasNoCastlingOrEnPassant(after) ? GetGlobalRegisterValue(after) : kNoValue;
            // One ply is added for the reply itself, so values 3 and 5 leave n at 6. An unknown
            // value ends the walk with -1, and a reply without a mate ends it with 0, since one
            // such reply is enough to escape.
            n = value == kNoValue ? -1 : value == 0 ? 0 : std::max<int>(n, value + 1);
            return n > 0;
        });
    if (outcome == TReplyWalkOutcome::CutOff)
        return 0;
    // The black king of the mirrored position is the real white one: in check without a reply it
    // is mated, otherwise stalemated.
    if (outcome == TReplyWalkOutcome::NoLegalReply)
        return IsInCheck(mirrored, false) ? 1 : 0;
    return n;
}

std::int16_t BlackMoveKey(TChessboard& q, BYTE result, BYTE& settled)
{
    // A move already known to make mate impossible skips the material rules, which could also set
    // a status on q.
    bool bDraw = result == BLACK_MOVE_MATE_IMPOSSIBLE || MaterialRules(q) == TMaterialVerdict::Draw;
    bool bUndecided = false;
    int v = 0;
    // A draw by the material rules skips the data, so that it is never undecided: two knights
    // against a king in the middle stay a draw with no data loaded, and a castling right counts only
    // where no rule declares the draw.
    if (!bDraw) {
        if (!HasNoCastlingOrEnPassant(q)) {
            bUndecided = true;
        } else {
            const WORD value = GetGlobalRegisterValue(q);
            if (value == kNoValue) {
                if (IsMateInOne(q))
                    v = 1;
                else
                    bUndecided = true;
            } else if (value == 0) {
                // No mate for White leads to the draw branch below, where Black's own chances are
                // examined.
                bDraw = true;
            } else {
                v = value;
            }
        }
    }
    // White is to move in q, so v includes that move: 1 gives key 1 and 5 gives key 3.
    if (!bDraw)
        return bUndecided ? kVerdictUndecided : static_cast<std::int16_t>(v / 2 + 1);
    const int chances = result == BLACK_MOVE_MATE_IMPOSSIBLE ? -1 : BlackChancesAfter(q);
    if (chances < 0) {
        settled = 0;
        return bUndecided ? kVerdictUndecided : kVerdictNoMate;
    }
    // Six plies give -(6 / 2) - 1 = -4; a count of 1, White mated at once, gives -1.
    return chances == 0 ? kVerdictNoMate : static_cast<std::int16_t>(-(chances / 2) - 1);
}

} // namespace

WORD GetGlobalRegisterValue(const TChessboard& position)
{
    TGlobalRegister* reg = GetGlobalRegisterForPosition(position);
    if (reg == nullptr)
        return kNoValue;
    // The guard lives until the value has been read, so the null case has to be answered before
    // it.
    const TGlobalRegisterUse use(reg);
    return reg->IsMateByIndex(position);
}

BYTE ClassifyMovesByGlobalRegister(TChessboard& position, TGlobalRegister* reg, TMoveVerdicts& verdicts)
{
    if (position.m_shPliesLeft < 2 || position.m_pSearchContext == nullptr)
        return 0;
    TGlobalRegister* held = nullptr;
    // When the caller passes no register, the one of this position is held over the whole loop,
    // besides those the single lookups take for themselves.
    if (reg == nullptr && HasNoCastlingOrEnPassant(position))
        held = GetGlobalRegisterForPosition(position);
    const TGlobalRegisterUse heldUse(held);
    // Shared by all moves and only ever lowered to 0, so one move whose black chances stay unknown
    // marks the whole listing. An undecided mate for White shows in its key instead.
    BYTE settled = 1;
    if (position.IsWhiteToMove()) {
        const std::vector<TMove> moves = ListAllWhiteMovesInOrder(position);
        ForEachWhiteMove<&MakeWhiteMoveUnpruned>(position, moves.data(), static_cast<int>(moves.size()),
                                                 [&](TChessboard& u, TMove&, int i) {
                                                     const TMove& move = moves[i];
                                                     verdicts[WhiteMoveKey(u, settled)].push_back(
                                                         {move, VerdictMoveText(position, move)});
                                                     // False keeps the walk going, since every move is to
                                                     // be listed and not just the first good one.
                                                     return false;
                                                 });
    } else {
        for (const TMove& move : ListBlackReplies(position)) {
            TChessboard* q = PrepareChildSlot(position);
            // The copy is made on the board, so that the entry and its text use the move as
            // generated. Refused moves get no entry.
            TMove made = move;
            const BYTE result = SettleOwedBlackMoveCuts(*q, MakeBlackMoveDrawCutoffOnly(*q, made));
            if (result == BLACK_MOVE_REFUSED)
                continue;
            verdicts[BlackMoveKey(*q, result, settled)].push_back({move, VerdictMoveText(position, move)});
        }
    }
    return settled;
}

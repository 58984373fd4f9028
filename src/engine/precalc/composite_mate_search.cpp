// Mate search over precalculated data for composite types: one White move and
// one Black reply are tried, the rest is read from the data of the types reached.
#include "engine/precalc/composite_mate_search.h"

#include <cstdint>
#include <string>

#include "engine/precalc/level_mate_search.h"
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/search_context.h"
#include "registers/global/global_register.h"

namespace {

constexpr int kReplyRoom = kMaxMoves + 1; // every reply plus the pass of one-colour play

bool IsInFixedSet(const TFixedSquareSet& set, int square) { return set.count(static_cast<signed char>(square)) != 0; }

// A move of a fixed man, or onto a fixed square that may not be taken.
bool TouchesFixedMan(const TMove& move, const TFixedSquareSet& fixedSquares, const TFixedSquareSet& capturableSquares)
{
    return IsInFixedSet(fixedSquares, move.from) || (IsInFixedSet(fixedSquares, move.to) && !IsInFixedSet(capturableSquares, move.to));
}

// What the men left after Black's reply decide.
enum class TMaterialRule { Escape, Answered, MateInOne, MateInTwo, Data };

struct TMenLeft {
    int white = 0, black = 0;
    int whiteQueens = 0, whiteRooks = 0, whitePawns = 0, whiteBishops = 0, whiteKnights = 0;
    int blackQueens = 0, blackRooks = 0, blackPawns = 0;
};

TMenLeft CountMenLeft(const TChessboard& p)
{
    TMenLeft m;
    for (const BYTE man : p.m_aBoard) {
        if (man == PIECE_EMPTY || PieceType(man) == TYPE_KING)
            continue;
        const BYTE type = PieceType(man);
        if (IsWhitePiece(man)) {
            ++m.white;
            m.whiteQueens += type == TYPE_QUEEN;
            m.whiteRooks += type == TYPE_ROOK;
            m.whitePawns += type == TYPE_PAWN;
            m.whiteBishops += type == TYPE_BISHOP;
            m.whiteKnights += type == TYPE_KNIGHT;
        } else {
            ++m.black;
            m.blackQueens += type == TYPE_QUEEN;
            m.blackRooks += type == TYPE_ROOK;
            m.blackPawns += type == TYPE_PAWN;
        }
    }
    return m;
}

bool OnEdge(int square)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    return file == 0 || file == 7 || rank == 0 || rank == 7;
}

TMaterialRule MaterialRule(const TChessboard& s)
{
    const TMenLeft m = CountMenLeft(s);
    const int total = m.white + m.black;
    const bool heavyOrPawn = m.whiteQueens + m.whiteRooks + m.whitePawns != 0;
    // The bare white king never mates, also where the make-move's material
    // rules do not look (the last plies): no data is asked for it.
    if (total == 0 || m.white == 0)
        return TMaterialRule::Escape;
    if (total == 1)
        return heavyOrPawn ? TMaterialRule::Data : TMaterialRule::Escape;
    if (total == 2) {
        if (m.whiteKnights == 2)
            return TMaterialRule::MateInOne;
        if (m.black == 0 || heavyOrPawn || (m.whiteKnights == 1 && m.blackPawns == 1))
            return TMaterialRule::Data;
        return TMaterialRule::MateInOne;
    }
    if (total == 3 && m.white == 1) {
        if (heavyOrPawn)
            return TMaterialRule::Data;
        if (m.blackPawns == 0)
            return OnEdge(s.BlackKingSquare()) ? TMaterialRule::MateInOne : TMaterialRule::Escape;
        if (m.whiteKnights == 1 || m.blackQueens + m.blackRooks == 0)
            return TMaterialRule::Data;
        return TMaterialRule::MateInTwo;
    }
    if (total == 3 && m.whiteKnights == 2 && m.white == 2) {
        if (m.blackQueens == 1)
            return TMaterialRule::MateInOne;
        if (m.blackRooks == 1)
            return TMaterialRule::MateInTwo;
    }
    return TMaterialRule::Data;
}

// The data's value of the position after Black's reply: mated within n - 1 moves?
bool IsMatedWithinByData(const TChessboard& s, WORD n)
{
    TGlobalRegister* reg = GetGlobalRegisterForPosition(s);
    if (!reg) {
        static thread_local std::string message;
        message = "No global register found for position type " + GetRegisterTypeNameOfPosition(s);
        throw message.c_str();
    }
    const auto value = static_cast<std::int16_t>(reg->IsMateByIndex(s));
    MarkGlobalRegisterUsed(reg, false);
    return value >= 1 && value <= 2 * static_cast<int>(n) - 3;
}

// Black's double step beside a white pawn: the data holds no en-passant state,
// so White's capture is tried here, whatever the fixed squares.
bool IsAnsweredByEnPassantOnFixedSquares(TChessboard& s, const TMove& reply, WORD n, const TFixedSquareSet& fixedSquares,
                           const TFixedSquareSet& capturableSquares)
{
    // The wide pawn test: a pawn whose advance is barred is still taken en passant.
    if (reply.from - reply.to != 16 || !IsBlackPawnByte(s.m_aBoard[reply.to]) || s.m_shPliesLeft == 0)
        return false;
    const int passed = reply.to + 8;
    const bool bInCheck = s.m_chWhiteKingChecker != NO_CHECKER;
    TMove evasions[kMaxMoves];
    const BYTE evasionCount = bInCheck ? s.GenerateWhiteMovesOutOfCheck(evasions) : 0;
    for (const int side : {-1, 1}) {
        if ((side < 0 && SquareFile(reply.to) == 0) || (side > 0 && SquareFile(reply.to) == 7))
            continue;
        const int from = reply.to + side;
        if (s.m_aBoard[from] != WHITE_PAWN)
            continue;
        TMove pawnMoves[kMaxMoves];
        const TMove* candidates = bInCheck ? evasions : pawnMoves;
        const BYTE candidateCount = bInCheck ? evasionCount : s.GenerateWhitePieceMoves(from, pawnMoves);
        const TMove* capture = nullptr;
        for (BYTE i = 0; i < candidateCount && !capture; ++i)
            if (candidates[i].from == from && candidates[i].to == passed)
                capture = &candidates[i];
        if (!capture)
            continue;
        TMove move = *capture;
        TChessboard* after = PrepareChildSlot(s);
        if (MakeWhiteMoveBare(*after, move) == WHITE_MOVE_REFUSED)
            continue;
        if (after->m_shPliesLeft == 0) {
            if (IsBlackKingAttacked(*after) && !after->CanBlackEscapeCheck())
                return true;
        } else if (FindMateByGlobalRegisterCore(*after, static_cast<WORD>(n - 1), fixedSquares, capturableSquares)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsSquareAttackedFromFixedSquare(const TChessboard& position, int square, const TFixedSquareSet& fixedSquares)
{
    BYTE attackers[kMaxAttackListEntries];
    const int count = position.ListBlackAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), attackers);
    for (int i = 0; i < count; ++i)
        if (attackers[i] < 64 && IsInFixedSet(fixedSquares, attackers[i]))
            return true;
    return false;
}

bool FindMateByGlobalRegister(TChessboard& position, WORD n, const TFixedSquareSet& fixedSquares,
                              const TFixedSquareSet& capturableSquares)
{
    if (n == 1)
        return IsMateInOne(position);
    if (position.m_shPliesLeft == 1)
        throw "m_nMoves cannot be ==1 in FindMateByGlobalRegister";
    TMove moves[kMaxMoves];
    const int count = ordering::GenerateWhiteTrialMoves(position, moves);
    for (int i = 0; i < count; ++i) {
        if (TouchesFixedMan(moves[i], fixedSquares, capturableSquares))
            continue;
        TChessboard* s = PrepareChildSlot(position);
        TMove move = moves[i];
        if (MakeWhiteMoveBare(*s, move) == WHITE_MOVE_REFUSED)
            continue;
        const bool bDiscoveredCheck = s->m_chBlackKingChecker != NO_CHECKER && s->m_chBlackKingChecker != move.to;
        if (!bDiscoveredCheck && IsSquareAttackedFromFixedSquare(*s, move.to, fixedSquares))
            continue;
        if (FindMateByGlobalRegisterCore(*s, n, fixedSquares, capturableSquares))
            return true;
    }
    return false;
}

bool FindMateByGlobalRegisterCore(TChessboard& position, WORD n, const TFixedSquareSet& fixedSquares,
                                  const TFixedSquareSet& capturableSquares)
{
    TMove replies[kReplyRoom];
    const int count = ordering::GenerateBlackTrialMoves(position, replies);
    int counted = 0;
    for (int i = 0; i < count; ++i) {
        if (TouchesFixedMan(replies[i], fixedSquares, capturableSquares) || IsCastling(position, replies[i]))
            continue;
        TChessboard* s = PrepareChildSlot(position);
        TMove reply = replies[i];
        // Made without the bare make-move's material cut-off, as the level search makes Black's replies: the
        // cut-off calls a reply that leaves too little to force mate an escape even where White mates at once
        // (Kf7, Qh7, Nf8 against Kh8, Nf6: ...Nxh7, Ng6#), and the material rules below decide such replies.
        const BYTE made = SettleOwedBlackMoveCuts(*s, MakeBlackMoveNoCutoff(*s, reply));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        const TMaterialRule rule = MaterialRule(*s);
        if (rule == TMaterialRule::Escape)
            return false;
        ++counted;
        bool bAnswered = true;
        if (rule == TMaterialRule::MateInOne || rule == TMaterialRule::MateInTwo) {
            if (!(rule == TMaterialRule::MateInOne ? IsMateInOne(*s) : IsMateInTwoAfterReply(*s)))
                return false;
        } else if (rule == TMaterialRule::Data) {
            bAnswered = IsMatedWithinByData(*s, n);
        }
        if (!bAnswered && !IsAnsweredByEnPassantOnFixedSquares(*s, replies[i], n, fixedSquares, capturableSquares))
            return false;
    }
    return counted != 0 || IsBlackKingAttacked(position);
}

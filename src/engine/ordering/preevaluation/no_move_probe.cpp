#include "engine/ordering/preevaluation/no_move_probe.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "board/attacks.h"
#include "board/boxed_white_pieces.h"
#include "board/locked_positions.h"
#include "board/material_counts.h"
#include "board/material_patterns.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "platform/program_folder.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"

TNoMoveRegister::TNoMoveRegister(TLoader loader) : m_loader(std::move(loader)) {}

TNoMoveRegister::~TNoMoveRegister() = default;

TGlobalRegister* TNoMoveRegister::Get(const TChessboard& position)
{
    if (TGlobalRegister* reg = m_pRegister.load(std::memory_order_acquire))
        return reg;
    if (m_bLoadFailed.load())
        return nullptr;
    const std::uint64_t signature = GetMaterialSignature(position);
    if (signature == 0)
        return nullptr;
    // A lock that fails raises its system error to the caller: it is a fault, not a missing table.
    const std::lock_guard<std::mutex> lock(m_loadMutex);
    if (TGlobalRegister* reg = m_pRegister.load(std::memory_order_acquire))
        return reg;
    if (m_bLoadFailed.load())
        return nullptr;
    ++m_nLoadsTried;
    try {
        m_pOwned = m_loader ? m_loader(signature) : nullptr;
    } catch (...) {
        m_pOwned.reset();
    }
    if (!m_pOwned) {
        m_bLoadFailed = true;
        return nullptr;
    }
    m_pRegister.store(m_pOwned.get(), std::memory_order_release);
    return m_pOwned.get();
}

std::unique_ptr<TGlobalRegister> LoadNoMoveRegister(std::uint64_t signature)
{
    auto reg = std::make_unique<TGlobalRegister>(signature);
    reg->m_dataFileName = platform::JoinRelative({}, "CustomPrecalc\\P_no_move.precalc.lz4").string();
    if (!reg->Load(false, false))
        return nullptr;
    return reg;
}

TNoMoveRegister& ProcessNoMoveRegister()
{
    static TNoMoveRegister instance(LoadNoMoveRegister);
    return instance;
}

namespace {

// The probe's answers.
inline constexpr WORD kNoVerdict = 0;

// The white rook the reduced position goes without: the first of the lists
// when they are valid, else the first in square order; -1 for none.
int RookToTakeOff(const TChessboard& b)
{
    if (b.m_nWhiteRooks == 0)
        return -1;
    if (b.m_bPieceSquaresValid) {
        const int square = b.m_aWhiteRookSquares[0];
        return square < 64 && b.m_aBoard[square] == WHITE_ROOK ? square : -1;
    }
    for (int square = 0; square < 64; ++square)
        if (b.m_aBoard[square] == WHITE_ROOK)
            return square;
    return -1;
}

void TakeOff(TChessboard& b, int square)
{
    const BYTE man = b.m_aBoard[square];
    b.m_aBoard[square] = PIECE_EMPTY;
    LowerCountOfLiftedMan(b, square, man);
}

// Black's pawns on ranks 2 to 7, those that may not advance included, and one
// white rook leave the position.
void ReducePosition(TChessboard& b)
{
    int pawns[48];
    int count = 0;
    for (int square = 8; square < 56; ++square)
        if (IsBlackPawnByte(b.m_aBoard[square]))
            pawns[count++] = square;
    if (const int rook = RookToTakeOff(b); rook >= 0)
        TakeOff(b, rook);
    for (int i = 0; i < count; ++i)
        TakeOff(b, pawns[i]);
}

bool IsCaptureOrPromotion(const TChessboard& parent, const TMove& reply)
{
    const bool bCapture = reply.to != reply.from && parent.m_aBoard[reply.to] != PIECE_EMPTY;
    return bCapture || reply.Promotion() != 0;
}

bool ListHoldsSquare(const BYTE* squares, int count, int square)
{
    for (int i = 0; i < count && i < kMaxRecordedCaptures; ++i)
        if (squares[i] == square)
            return true;
    return false;
}

// The queen blockade gates of a position with six or more men.
bool PassesBlockadeGates(TChessboard& q, const TChessboard& parent, const TMove& reply)
{
    if (!q.IsRoot() && !IsCaptureOrPromotion(parent, reply))
        return false;
    if (q.m_shPliesLeft > 7 && BlackOfficers(q) >= 2 && q.m_nWhiteQueens == 1) {
        int queen = -1;
        for (int square = 0; square < 64 && queen < 0; ++square)
            if (q.m_aBoard[square] == WHITE_QUEEN)
                queen = square;
        if (queen >= 0) {
            TPositionRestore restore(q);
            TakeOff(q, queen);
            TSquareList24 work;
            if (AreBlackPiecesBlockedNow(q, work) && AreWhiteMenExceptQueenBlocked(q))
                return true;
        }
    }
    return IsQueenOnlyBlockadePosition(q, true);
}

// Black's capture below the start depth must take back on a square where White took.
bool PassesCaptureRecord(const TChessboard& q, const TChessboard& parent, const TMove& reply)
{
    if (q.IsRoot())
        return true;
    if (q.m_nWhiteQueens == 0)
        return false;
    const bool bCapture = reply.to != reply.from && parent.m_aBoard[reply.to] != PIECE_EMPTY;
    const TSearchContext* ctx = q.m_pSearchContext;
    if (!bCapture || ctx == nullptr)
        return true;
    return !ListHoldsSquare(ctx->m_captures.BlackCaptureSquares(), BlackCaptureCount(q), reply.to) ||
           ListHoldsSquare(ctx->m_captures.WhiteCaptureSquares(), WhiteCaptureCount(q), reply.to);
}

// Whether the reply's position may be looked up: the gates of the data's
// positions and a register for its material. False ends the probe.
bool PassesGates(TChessboard& q, const TChessboard& parent, const TMove& reply)
{
    const int men = CountNonKingMen(q);
    if (men == 0)
        return false;
    if (men >= 6 && !(q.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) && !PassesBlockadeGates(q, parent, reply))
        return false;
    if (!PassesCaptureRecord(q, parent, reply))
        return false;
    TGlobalRegister* gate = GetGlobalRegisterForPosition(q);
    if (gate == nullptr)
        return false;
    q.m_wStatus |= kStatusGlobalRegister;
    TGlobalRegisterUse release(gate);
    return true;
}

// The stored value of the reply's position in the no-move register, as a
// signed value: kGlobalRegisterNoValue (-1, unknown) when its material is not
// the register's type or it has no index in the register. Such a reply is
// passed over as an unknown entry is: it says nothing either way about the
// other replies.
std::int16_t ReadStoredValue(const TGlobalRegister& reg, const TChessboard& q)
{
    constexpr auto kUnknown = static_cast<std::int16_t>(kGlobalRegisterNoValue);
    if (GetMaterialSignature(q) != reg.GetKey())
        return kUnknown;
    const std::uint64_t index = reg.GetIndexOfAnyPosition(q);
    if (index == kNoPositionIndex || index >= reg.GetIndexCount())
        return kUnknown;
    return static_cast<std::int16_t>(reg.GetValueOfIndex(index));
}

WORD ProbeReducedPosition(TChessboard& p, WORD pliesLeft, TNoMoveRegister& source)
{
    TMove replies[kMaxMoves + 1];
    const int count = ordering::GenerateBlackTrialMoves(p, replies);
    WORD result = 1;
    const TReplyWalkOutcome outcome = ForEachBlackReply(p, replies, count, [&](TChessboard& q, TMove& reply) {
        if (!PassesGates(q, p, reply)) {
            q.m_wStatus &= static_cast<WORD>(~kStatusGlobalRegister);
            return false;
        }
        if (!HasStatus(q, kStatusGlobalRegister) || !HasNoCastlingOrEnPassant(q))
            return true;
        const TGlobalRegister* reg = source.Get(q);
        if (reg == nullptr)
            return false;
        const std::int16_t v = ReadStoredValue(*reg, q);
        if (v == 0 || v > pliesLeft + 2)
            return false;
        if (v > 0 && static_cast<WORD>(v) > result)
            result = static_cast<WORD>(v);
        return true;
    });
    return IsUnrefuted(outcome) ? result : kNoVerdict;
}

} // namespace

WORD ProbeNoMovePrecalc(TChessboard& position, TNoMoveRegister& source)
{
    if (position.m_pSearchContext == nullptr)
        return kNoVerdict;
    TPositionRestore restore(position);
    const WORD pliesLeft = position.m_shPliesLeft;
    ReducePosition(position);
    return ProbeReducedPosition(position, pliesLeft, source);
}

WORD ProbeNoMovePrecalc(TChessboard& position)
{
    return ProbeNoMovePrecalc(position, ProcessNoMoveRegister());
}

int NoMoveProbeBonus(WORD v)
{
    const int m = v >> 1;
    return std::max(0, 2240 - 80 * m) / 28 + 20;
}

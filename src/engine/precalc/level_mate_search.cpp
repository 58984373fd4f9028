// Mate tests of one generation level, reading successors from the table being
// generated and from the finished data of smaller types.
#include "engine/precalc/level_mate_search.h"

#include <atomic>
#include <string>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mating_material.h"
#include "engine/search/search_context.h"
#include "registers/global/data_files.h"
#include "registers/global/packed_buffer.h"
#include "registers/global/position_type.h"
#include "registers/global/register_lookup.h"

// Positions of the data have no castling rights: a king's two-file step is never tried.
bool IsCastling(const TChessboard& p, const TMove& m)
{
    const int distance = SquareFile(m.from) - SquareFile(m.to);
    return PieceType(p.m_aBoard[m.from]) == TYPE_KING && (distance == 2 || distance == -2);
}

// Material with which White can never mate: the bare king, or one minor piece
// against the bare king.
bool WhiteCannotMate(const TChessboard& p)
{
    int white = 0;
    int minors = 0;
    int black = 0;
    for (const BYTE man : p.m_aBoard) {
        if (man == PIECE_EMPTY || PieceType(man) == TYPE_KING)
            continue;
        if (IsWhitePiece(man)) {
            ++white;
            minors += PieceType(man) == TYPE_BISHOP || PieceType(man) == TYPE_KNIGHT;
        } else {
            ++black;
        }
    }
    return white == 0 || (white == 1 && minors == 1 && black == 0);
}

bool HasPawns(const TChessboard& p)
{
    for (const BYTE man : p.m_aBoard)
        if (PieceType(man) == TYPE_PAWN)
            return true;
    return false;
}

bool IsSameType(const TChessboard& p, const TGlobalRegister& reg) { return GetMaterialSignature(p) == reg.GetKey(); }

std::uint64_t IndexIn(const TGlobalRegister& reg, const TChessboard& p)
{
    return HasPawns(p) ? reg.GetIndexOfSimplePositionWithPawns(p) : reg.GetIndexOfSimplePosition(p);
}

// The finished value of a White-to-move position of another type.
WORD OtherTypeValue(const TChessboard& p)
{
    const TGlobalRegisterUse use(GetGlobalRegisterForPosition(p));
    if (!use.Get()) {
        static thread_local std::string message;
        message = "No global register found for position type " + GetRegisterTypeNameOfPosition(p);
        throw message.c_str();
    }
    const TGlobalRegister& other = *use.Get();
    // A 2-bit working table (a partly generated type its verification left with the manager) holds codes, not
    // plies: its code 1 would read as a mate in one. It gives no value, as a search's look-up does.
    if (other.m_bTwoBitTable && !other.m_pDiskFile)
        return kGlobalRegisterNoValue;
    return other.GetValueOfIndex(IndexIn(other, p));
}

int ValueByMatingMaterial(TChessboard& p)
{
    switch (ClassifyByMatingMaterial(p)) {
    case 0:
        return 0;
    case 1:
        // The three-ply test of some material also answers 1 for a mate in two.
        return IsMateInOne(p) ? 1 : 3;
    default:
        return -1;
    }
}

bool IsBlackKingAttacked(const TChessboard& p)
{
    const int king = p.BlackKingSquare();
    return p.IsSquareAttackedByWhite(SquareFile(king), SquareRank(king));
}

namespace {

// The code of the white king's square in an index with pawns: files a to d only.
constexpr int HalfCode(int square) { return 4 * SquareRank(square) + SquareFile(square); }

// The white king stands where the index keeps it: files a to d (types with
// pawns) or the triangle (pawnless types), so that no other man's square is
// turned round.
bool IsWhiteKingWhereIndexKeepsIt(const TGlobalRegister& reg, const TChessboard& p)
{
    const int king = p.WhiteKingSquare();
    if (king < 0)
        return false;
    return reg.m_bHasPawns ? SquareFile(king) < 4 : WhiteKingTriangleCode(king) != kNoTriangleCode;
}

bool IsWhiteKingAttacked(const TChessboard& p)
{
    const int king = p.WhiteKingSquare();
    return king >= 0 && p.IsSquareAttackedByBlack(SquareFile(king), SquareRank(king));
}

constexpr std::size_t ManSlot(BYTE man) { return (IsWhitePiece(man) ? 0 : 32) + (man & TYPE_MASK); }

// The element of a same-type index in the register's storage: its data file
// (read under the lock of file-backed reads), its packed buffer or its array
// (one or two bytes); false when the file cannot be read.
bool ReadSameTypeElement(const TGlobalRegister& reg, std::uint64_t index, unsigned& element)
{
    if (reg.m_pDiskFile) {
        BYTE bytes[2] = {0, 0};
        const std::size_t size = reg.m_byElementSize == 2 ? 2 : 1;
        LockRawDataFileReads();
        const bool bRead = ReadDataFileAt(reg.m_pDiskFile, index * size, bytes, size);
        UnlockRawDataFileReads();
        element = bytes[0] | (bytes[1] << 8);
        return bRead;
    }
    if (reg.m_byStorageMode == kStoragePackedBuffer && reg.m_pPackedBuffer) {
        element = reg.m_pPackedBuffer->Get(index, false);
        return true;
    }
    if (reg.m_byElementSize == 2) {
        if (2 * index + 1 >= reg.m_pData.size())
            return false;
        element = LoadWorkingByte(reg, 2 * index) | (LoadWorkingByte(reg, 2 * index + 1) << 8);
        return true;
    }
    if (index >= reg.m_pData.size())
        return false;
    element = LoadWorkingByte(reg, index);
    return true;
}

bool IsTwoByteElement(const TGlobalRegister& reg)
{
    if (reg.m_byStorageMode == kStoragePackedBuffer && reg.m_pPackedBuffer && !reg.m_pDiskFile)
        return reg.m_pPackedBuffer->GetElementSize() == 2;
    return reg.m_byElementSize == 2;
}

// Black to move in a same-type position of the table being generated: known
// to be lost? A one-byte element carries the mark; a two-byte element (no
// mark) counts when it is not 0.
bool IsBlackLostInTable(const TGlobalRegister& reg, std::uint64_t index)
{
    if (reg.m_bTwoBitTable && !reg.m_pDiskFile)
        return (LoadTwoBitCode(reg, index) & kTwoBitBlackLost) != 0;
    unsigned element = 0;
    if (!ReadSameTypeElement(reg, index, element))
        return false;
    return IsTwoByteElement(reg) ? element != 0 : (element & kBlackLostMark) != 0;
}

// The value of a same-type position with White to move (0 no mate, 2e - 1 for
// a mate in e) from its element: a file that cannot be read gives no mate; a
// one-byte element of a table being generated drops the mark first, and the
// open code gives no mate, as does the missing-value code of finished data.
int SameTypeWhiteValue(const TGlobalRegister& reg, std::uint64_t index)
{
    unsigned element = 0;
    if (!ReadSameTypeElement(reg, index, element))
        return 0;
    if (!IsTwoByteElement(reg)) {
        if (reg.m_bGenerating)
            element &= static_cast<BYTE>(~kBlackLostMark);
        if (element == (reg.m_bGenerating ? kUndecidedValue : 0xFF))
            return 0;
    }
    return element == 0 ? 0 : static_cast<int>(2 * element - 1);
}

// White to move after Black's move: mated within the given plies? The
// material decides first where it can (White cannot mate, or only a mate in
// one or a short exhaustive test counts), so no data of such a type is read;
// the rest is read from the table being generated or from the type's data.
// A successor known to be of the register's type comes with its index, which
// is then worked out only when the material leaves the value to the data.
template <class TIndexOf>
bool IsWhiteToMoveMatedWithin(TChessboard& p, const TGlobalRegister& reg, int plies, bool bSameType,
                              TIndexOf indexOf)
{
    // The material's mate counts only within the plies: its three-ply test also answers for a mate in two,
    // which taken as mated at one ply left would store a mate one move shorter than the truth.
    if (const int byMaterial = ValueByMatingMaterial(p); byMaterial >= 0)
        return byMaterial >= 1 && byMaterial <= plies;
    int value = 0;
    if (bSameType) {
        const std::uint64_t index = indexOf();
        if (index == kNoPositionIndex)
            return false;
        if (reg.m_bTwoBitTable && !reg.m_pDiskFile)
            return (LoadTwoBitCode(reg, index) & kTwoBitWhiteMated) != 0 && plies >= 1;
        value = SameTypeWhiteValue(reg, index);
    } else {
        value = static_cast<std::int16_t>(OtherTypeValue(p));
    }
    return value >= 1 && value <= plies;
}

bool BlackLosesWithin(TChessboard& p, const TGlobalRegister& reg, int plies, std::uint64_t index = kNoPositionIndex);

// Black's double step beside a white pawn: the en-passant capture, which the
// table does not know, mates within the plies left?
bool IsAnsweredByEnPassant(TChessboard& after, const TGlobalRegister& reg, const TMove& m, int plies)
{
    if (PieceType(after.m_aBoard[m.to]) != TYPE_PAWN || m.from - m.to != 16 || plies < 1)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(after, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (moves[i].to != m.to + 8 || PieceType(after.m_aBoard[moves[i].from]) != TYPE_PAWN)
            continue;
        TChessboard* child = PrepareChildSlot(after);
        TMove move = moves[i];
        if (MakeWhiteMoveBare(*child, move) && BlackLosesWithin(*child, reg, plies - 1))
            return true;
    }
    return false;
}

// Black's moves in the position, in check all evasions at once, else one man
// at a time (the men other than pawns from a1 to h8, then the pawns), each
// man's moves generated only once the last man's are used up; each is put to
// judge (false: Black escapes), which ends the walk. False when judge did.
template <class TJudge>
bool AllBlackMovesPass(const TChessboard& p, TJudge judge)
{
    TMove moves[kMaxMoves];
    if (IsBlackKingAttacked(p)) {
        const BYTE count = p.GenerateBlackMovesOutOfCheck(moves);
        for (BYTE i = 0; i < count; ++i)
            if (!judge(moves[i]))
                return false;
        return true;
    }
    for (const bool bPawns : {false, true})
        for (int square = 0; square < 64; ++square) {
            const BYTE man = p.m_aBoard[square];
            if (!IsBlackPiece(man) || (PieceType(man) == TYPE_PAWN) != bPawns)
                continue;
            const BYTE count = p.GenerateBlackPieceMoves(square, moves);
            for (BYTE i = 0; i < count; ++i)
                if (!judge(moves[i]))
                    return false;
        }
    return true;
}

// Black to move: mated now, or every legal move leads to White mating within
// plies - 1. The moves come man by man and the first escape ends the look.
// With the position's index in the register (set up from it), a same-type
// successor's index follows from it while the white king stands where the
// index keeps it and Black is not in check (evasions compute it in full).
bool BlackLosesWithin(TChessboard& p, const TGlobalRegister& reg, int plies, std::uint64_t index)
{
    const TLetterPositions letters(reg);
    const std::uint64_t parentIndex =
        index != kNoPositionIndex && IsWhiteKingWhereIndexKeepsIt(reg, p) && !IsBlackKingAttacked(p) ? index
                                                                                                     : kNoPositionIndex;
    int legal = 0;
    const bool bAllLose = AllBlackMovesPass(p, [&](const TMove& generated) {
        if (IsCastling(p, generated))
            return true;
        TChessboard* child = PrepareChildSlot(p);
        TMove move = generated;
        // The make-move refuses a move that leaves the black king attacked.
        // Made without the bare make-move's material cut-off (MakeBlackMoveBareWithCutoffs), which calls a reply that leaves too little to force mate an escape even where White mates at once (Kf7, Qh7, Nf8 against Kh8, Nf6: ...Nxh7, Ng6#), and the data must hold the exact value.
        if (SettleOwedBlackMoveCuts(*child, MakeBlackMoveNoCutoff(*child, move)) == BLACK_MOVE_REFUSED)
            return true;
        ++legal;
        // A parent of the type keeps it unless the move takes a man or promotes.
        const bool bSameType = index != kNoPositionIndex
                                   ? p.m_aBoard[generated.to] == PIECE_EMPTY && generated.Promotion() == 0
                                   : IsSameType(*child, reg);
        const auto indexOf = [&] { return letters.SuccessorIndex(parentIndex, p, generated, *child); };
        return IsWhiteToMoveMatedWithin(*child, reg, plies - 1, bSameType, indexOf) ||
               IsAnsweredByEnPassant(*child, reg, generated, plies - 1);
    });
    return bAllLose && (legal != 0 || IsBlackKingAttacked(p));
}

// A white pawn's double step: the squares of the black pawns beside its
// arrival square (the file to the left first), which may take it en passant;
// -1 where there is none. Any black pawn byte counts: the capture is a move.
std::array<int, 2> EnPassantCapturers(const TChessboard& after, const TMove& m)
{
    std::array<int, 2> squares{-1, -1};
    if (PieceType(after.m_aBoard[m.to]) != TYPE_PAWN || m.to - m.from != 16)
        return squares;
    const int file = SquareFile(m.to);
    if (file > 0 && IsBlackPawnByte(after.m_aBoard[m.to - 1]))
        squares[0] = m.to - 1;
    if (file < 7 && IsBlackPawnByte(after.m_aBoard[m.to + 1]))
        squares[1] = m.to + 1;
    return squares;
}

// White's double step that the table marks as lost for Black: the table
// holds no en-passant state, so Black's en-passant captures are tried here,
// each against the data of the type it leads to (a capture always leaves the
// type). A capture after which White does not mate within the plies refutes
// the step; an illegal one changes nothing. Only finished data of other types
// is read, never White's states of this table, which other threads of an odd
// level are setting. The capture is made without the bare make-move's
// material cut-off and valued by the material's exact test first, as Black's
// replies of the level are: the cut-off calls some replies escapes where
// White mates at once, and the data must hold the exact value.
bool IsRefutedByEnPassant(TChessboard& after, const TGlobalRegister& reg, const TMove& m, int plies)
{
    const std::array<int, 2> capturers = EnPassantCapturers(after, m);
    if (capturers[0] < 0 && capturers[1] < 0)
        return false;
    if (after.m_shPliesLeft <= 1)
        throw kTooFewPliesForEnPassant;
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(after, replies);
    for (const int from : capturers)
        for (BYTE i = 0; from >= 0 && i < count; ++i) {
            if (replies[i].from != from || replies[i].to != m.to - 8)
                continue;
            TChessboard* capture = PrepareChildSlot(after);
            TMove reply = replies[i];
            if (SettleOwedBlackMoveCuts(*capture, MakeBlackMoveNoCutoff(*capture, reply)) == BLACK_MOVE_REFUSED)
                continue;
            if (!IsWhiteToMoveMatedWithin(*capture, reg, plies, false, [] { return kNoPositionIndex; }))
                return true;
        }
    return false;
}

// Black to move after White's move: checkmated at once?
bool IsCheckmateAtOnce(const TChessboard& p)
{
    TMove replies[kMaxMoves];
    return IsBlackKingAttacked(p) && GenerateLegalBlackMoves(p, replies) == 0;
}

char BlackManLetter(BYTE type)
{
    switch (type) {
    case TYPE_QUEEN:
        return 'q';
    case TYPE_ROOK:
        return 'r';
    case TYPE_BISHOP:
        return 'b';
    case TYPE_KNIGHT:
        return 'n';
    default:
        return 'p';
    }
}

} // namespace

TLetterPositions::TLetterPositions(const TGlobalRegister& reg) : m_reg(reg)
{
    m_byMan.fill(kIndexInFull);
    const std::string& name = reg.GetTypeName();
    const std::size_t n = name.size();
    if (name.find('+') != std::string::npos || n + 2 > reg.m_indexWeights.size())
        return;
    for (std::size_t i = 0; i < n; ++i)
        if (name.find(name[i]) == i)
            m_byMan[ManSlot(LetterToPiece(name[i]))] =
                i + 1 < n && name[i + 1] == name[i] ? kIndexInFull : static_cast<BYTE>(i);
    m_byMan[ManSlot(BLACK_KING)] = static_cast<BYTE>(n);
    m_byMan[ManSlot(WHITE_KING)] = static_cast<BYTE>(n + 1);
}

BYTE TLetterPositions::Of(const TChessboard& position, int square) const
{
    const BYTE man = position.m_aBoard[square];
    return man == PIECE_EMPTY ? kIndexInFull : m_byMan[ManSlot(man)];
}

std::uint64_t TLetterPositions::SuccessorIndex(std::uint64_t parentIndex, const TChessboard& parent,
                                               const TMove& move, const TChessboard& successor) const
{
    const BYTE letter = Of(parent, move.from);
    if (parentIndex == kNoPositionIndex || letter == kIndexInFull)
        return IndexIn(m_reg, successor);
    const std::uint64_t weight = m_reg.m_indexWeights[letter];
    // Differences wrap round in unsigned arithmetic: the sum is the index.
    const auto shifted = [&](int difference) { return parentIndex + weight * static_cast<std::uint64_t>(difference); };
    if (letter != m_reg.GetTypeName().size() + 1)
        return shifted(move.to - move.from);
    if (m_reg.m_bHasPawns) {
        if (SquareFile(move.from) >= 4 || SquareFile(move.to) >= 4)
            return IndexIn(m_reg, successor);
        return shifted(HalfCode(move.to) - HalfCode(move.from));
    }
    const BYTE from = WhiteKingTriangleCode(move.from);
    const BYTE to = WhiteKingTriangleCode(move.to);
    if (from == kNoTriangleCode || to == kNoTriangleCode)
        return IndexIn(m_reg, successor);
    return shifted(to - from);
}

TWhitePromotionRule WhitePromotionRule(BYTE promotedType, int whiteMen, const std::string& blackMen)
{
    if ((promotedType != TYPE_BISHOP && promotedType != TYPE_KNIGHT) || whiteMen != 1)
        return TWhitePromotionRule::ReadData;
    if (blackMen.empty())
        return TWhitePromotionRule::NoMate;
    if (blackMen.size() == 1)
        return promotedType == TYPE_KNIGHT && blackMen == "p" ? TWhitePromotionRule::ReadData
                                                             : TWhitePromotionRule::MateAtOnce;
    if (blackMen.size() == 2 && promotedType == TYPE_BISHOP &&
        blackMen.find_first_of("qr") != std::string::npos)
        return TWhitePromotionRule::MateAtOnceOrAfterEveryReply;
    return TWhitePromotionRule::ReadData;
}

TWhitePromotionRule WhitePromotionRuleOf(const TChessboard& after, BYTE promotedType)
{
    int whiteMen = 0;
    std::string blackMen;
    for (const BYTE man : after.m_aBoard) {
        if (man == PIECE_EMPTY || PieceType(man) == TYPE_KING)
            continue;
        if (IsWhitePiece(man))
            ++whiteMen;
        else
            blackMen += BlackManLetter(PieceType(man));
    }
    return WhitePromotionRule(promotedType, whiteMen, blackMen);
}

// The register's table is the byte layout of its file, written by the
// generation's threads while others read it: each byte is a relaxed atomic view.
BYTE LoadTwoBitCode(const TGlobalRegister& reg, std::uint64_t index)
{
    auto& byte = const_cast<BYTE&>(reg.m_pData[index / 4]);
    return static_cast<BYTE>((std::atomic_ref<BYTE>(byte).load(std::memory_order_relaxed) >> (2 * (index % 4))) & 3);
}

BYTE LoadWorkingByte(const TGlobalRegister& reg, std::uint64_t index)
{
    auto& byte = const_cast<BYTE&>(reg.m_pData[index]);
    return std::atomic_ref<BYTE>(byte).load(std::memory_order_relaxed);
}

void StoreWorkingByte(TGlobalRegister& reg, std::uint64_t index, BYTE value)
{
    std::atomic_ref<BYTE>(reg.m_pData[index]).store(value, std::memory_order_relaxed);
}

bool FindMateByGlobalRegisterWhite(TChessboard& position, TGlobalRegister& reg, WORD level, std::uint64_t index)
{
    if (position.m_shPliesLeft == 1 && level != 1)
        throw "m_nMoves cannot be ==1 in FindMateByGlobalRegister";
    // In check, every same-type successor's index is computed in full.
    const TLetterPositions letters(reg);
    const std::uint64_t parentIndex = IsWhiteKingAttacked(position) ? kNoPositionIndex : index;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (IsCastling(position, moves[i]))
            continue;
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (MakeWhiteMoveBare(*child, move) == WHITE_MOVE_REFUSED)
            continue;
        if (WhiteCannotMate(*child))
            continue;
        if (level == 1) {
            TMove replies[kMaxMoves];
            if (GenerateLegalBlackMoves(*child, replies) == 0 && IsBlackKingAttacked(*child))
                return true;
            continue;
        }
        if (moves[i].Promotion() != 0) {
            const TWhitePromotionRule rule = WhitePromotionRuleOf(*child, moves[i].Promotion());
            if (rule == TWhitePromotionRule::NoMate)
                continue;
            if (rule != TWhitePromotionRule::ReadData) {
                if (IsCheckmateAtOnce(*child) || (rule == TWhitePromotionRule::MateAtOnceOrAfterEveryReply &&
                                                  DoAllBlackMovesAllowMateInOneInRegisterSearch(*child)))
                    return true;
                continue;
            }
        }
        // A parent of the type keeps it unless the move takes a man or promotes.
        const bool bSameType = index != kNoPositionIndex
                                   ? position.m_aBoard[moves[i].to] == PIECE_EMPTY && moves[i].Promotion() == 0
                                   : IsSameType(*child, reg);
        if (bSameType) {
            // Black's state after the move is read from the table (at an odd
            // level no thread writes it); a double step must stand against
            // Black's en-passant captures as well, which need a ply of their own.
            const std::uint64_t childIndex = letters.SuccessorIndex(parentIndex, position, moves[i], *child);
            if (childIndex != kNoPositionIndex && IsBlackLostInTable(reg, childIndex) &&
                !IsRefutedByEnPassant(*child, reg, moves[i], level - 2))
                return true;
            continue;
        }
        // A capture or a promotion leaves the type: Black's replies are read from their own types' finished
        // data (the successor's type among them), as that type's Black member would read them.
        if (BlackLosesWithin(*child, reg, level - 1))
            return true;
    }
    return false;
}

bool FindMateByGlobalRegisterBlack(TChessboard& position, TGlobalRegister& reg, WORD level, std::uint64_t index)
{
    return BlackLosesWithin(position, reg, level, index);
}

void InitForGenerator(TChessboard& position, const std::string& typeName)
{
    BYTE* counters[] = {&position.m_nWhiteQueens,  &position.m_nWhiteRooks,  &position.m_nWhiteBishops,
                        &position.m_nWhiteKnights, &position.m_nWhitePawns,  &position.m_nBlackQueens,
                        &position.m_nBlackRooks,   &position.m_nBlackBishops, &position.m_nBlackKnights,
                        &position.m_nBlackPawns};
    for (BYTE* counter : counters)
        *counter = 0;
    const std::string letters = "QRBNPqrbnp";
    for (const char letter : typeName) {
        const auto at = letters.find(letter);
        if (at == std::string::npos)
            throw "Error in InitForGenerator";
        ++*counters[at];
    }
    position.m_bPieceSquaresValid = position.m_nWhiteQueens <= 1 && position.m_nWhiteRooks <= 2 &&
                                    position.m_nWhiteBishops <= 2 && position.m_nWhiteKnights <= 2;
}

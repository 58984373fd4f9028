// One-move-ahead mate tests over the precalculated data while a type is being
// generated: a White-to-move position is decided from the states of its
// successors in the table being filled and in the finished data of smaller
// types, a Black-to-move position from the values of its successors.
//
// The working table holds one byte per index: bits 0-6 the White-to-move
// value n (mate in n), 0 for no mate, kUndecidedValue while open; bit 7 marks
// that Black to move there is lost.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

inline constexpr BYTE kUndecidedValue = 0x7F;
inline constexpr BYTE kBlackLostMark = 0x80;

// The working byte of an index, read atomically (threads of a level write other indexes' bytes,
// and a reader of a neighbouring byte must not race with them).
BYTE LoadWorkingByte(const TGlobalRegister& reg, std::uint64_t index);
void StoreWorkingByte(TGlobalRegister& reg, std::uint64_t index, BYTE value);

// The 2-bit working form (the register's m_bTwoBitTable): two bits per
// index, four indexes a byte; the exact values go to the value file.
inline constexpr BYTE kTwoBitWhiteMated = 0x01; // White to move here is a decided mate
inline constexpr BYTE kTwoBitBlackLost = 0x02;  // Black to move here is lost within the level
BYTE LoadTwoBitCode(const TGlobalRegister& reg, std::uint64_t index);

// How a White promotion is decided. A promotion to a queen or a rook, or one
// that leaves White another man, reads the data of the type it leads to, and
// so do the minor promotions not named here. A bishop or a knight that is
// White's only man: against the bare king it never mates; against one black
// man it counts only as a checkmate at once, except a knight against a pawn,
// which reads the data; a bishop against two black men, one of them a queen
// or a rook, counts as a checkmate at once or when every black reply allows a
// mate in one.
enum class TWhitePromotionRule : BYTE { ReadData, NoMate, MateAtOnce, MateAtOnceOrAfterEveryReply };
// By the promoted piece's type, White's men other than the king after the
// promotion, and Black's men other than the king as type letters ("qr").
TWhitePromotionRule WhitePromotionRule(BYTE promotedType, int whiteMen, const std::string& blackMen);
// The same read from the position after the promotion.
TWhitePromotionRule WhitePromotionRuleOf(const TChessboard& after, BYTE promotedType);

// Thrown when a white double step that Black may answer en passant leaves no
// ply for the reply (a Windows-1250 text).
inline constexpr const char* kTooFewPliesForEnPassant = "Za ma\xB3" "e m_nMoves!!!";

// The index of a same-type successor from its parent's index: a move of one
// man changes one term of the index, its letter's weight times the
// difference of its squares' codes. The table gives, for each kind of man,
// the position of its letter in the type name (the black king's weight
// follows the letters, then the white king's), or kIndexInFull where the
// successor's index is computed in full: men of one kind share a term (one
// combination, or ordered by their squares), and a white king that leaves
// the half (types with pawns) or the triangle (pawnless types) where the
// index keeps it changes the board's symmetry and so every term.
inline constexpr BYTE kIndexInFull = 0xFF;
class TLetterPositions {
public:
    explicit TLetterPositions(const TGlobalRegister& reg);
    // The position of the letter of the man on the square, or kIndexInFull.
    BYTE Of(const TChessboard& position, int square) const;
    // The index of the successor after the move (neither a capture nor a
    // promotion) from the parent of the given index; kNoPositionIndex for the
    // parent's index computes it in full.
    std::uint64_t SuccessorIndex(std::uint64_t parentIndex, const TChessboard& parent, const TMove& move,
                                 const TChessboard& successor) const;

private:
    const TGlobalRegister& m_reg;
    std::array<BYTE, 64> m_byMan{}; // by colour and type
};

// White to move (odd level a = plies): true when White has a move after which
// Black to move is lost within a - 1 plies. Throws a plain string when a
// successor's type has no data. With the position's index in the register
// (set up from it), same-type successors' indexes follow from it.
bool FindMateByGlobalRegisterWhite(TChessboard& position, TGlobalRegister& reg, WORD level,
                                   std::uint64_t index = kNoPositionIndex);
// Black to move (even level a): true when Black is checkmated, or every Black
// move leads to a White-to-move position mated within a - 1 plies; false on
// stalemate.
bool FindMateByGlobalRegisterBlack(TChessboard& position, TGlobalRegister& reg, WORD level,
                                   std::uint64_t index = kNoPositionIndex);

// Successors in the generated data. A king's two-file step (castling) is never
// tried: positions of the data have no castling rights.
bool IsCastling(const TChessboard& position, const TMove& move);
// The bare king, or one minor piece against the bare king: White can never mate.
bool WhiteCannotMate(const TChessboard& position);
bool HasPawns(const TChessboard& position);
// The black king stands on a square White attacks (read from the squares,
// not from the checker the record keeps).
bool IsBlackKingAttacked(const TChessboard& position);
bool IsSameType(const TChessboard& position, const TGlobalRegister& reg);
// The position's index in the register, in the layout its pawns ask for.
std::uint64_t IndexIn(const TGlobalRegister& reg, const TChessboard& position);
// The finished value of a White-to-move position of another type; throws a
// plain string naming the type when it has no data.
WORD OtherTypeValue(const TChessboard& position);

// The value (in plies, as the data holds values) that the material alone
// gives a White-to-move position: 0 when White cannot mate or the material's
// short exact test finds no mate, 1 for a mate in one, 3 for a mate in two
// found by the three-ply test; -1 when the material decides nothing, so that
// the data of the type must answer.
int ValueByMatingMaterial(TChessboard& position);

// Counts the type name's letters into the position's men counters; throws
// "Error in InitForGenerator" for a letter that names no man.
void InitForGenerator(TChessboard& position, const std::string& typeName);

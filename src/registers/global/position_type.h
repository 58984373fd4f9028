// Position types of the precalculated data: their names and keys. A standard
// type is given by the men other than the kings (at most five); a composite
// type by a fixed part whose men keep their squares and a mobile part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/square_lists.h"

// Letters of type names, indexed by key digit minus one.
inline constexpr std::string_view kPositionTypeKeyAlphabet = "QRBNPqrbnpXx";
// Standard keys decode into at most this many letters.
inline constexpr std::size_t kMaxDecodedTypeLetters = 7;
// More men than this (kings included) are never a standard type's.
inline constexpr int kMaxStandardTypeMen = 7;

// The name of a standard key (even): the key halved, read in hexadecimal
// from its most significant digit, each digit a letter of the alphabet.
std::string DecodePositionTypeKey(std::uint64_t key);

// One kind of man's share of a composite key; the caller walks the kinds.
void AppendCompositeKeyOfKind(const TChessboard& position, BYTE pieceCode, std::uint64_t& key,
                              const TSquareList65& fixedSquares, const TSquareList65& capturableSquares);
// Rank 0..7 of the upper bound of the mobile black pawn on the square: the
// highest square it may stand on in its type. The bound square joins the list.
int GetBlackPawnUpperBound(int square, const TChessboard& position, const TSquareList65& fixedSquares,
                           TSquareList65& boundSquares);
// The name of a composite type, e.g. "Qkp(e7)+Ka1+Pb2"; without bounds the
// "(e7)" parts are left out.
std::string GetCompositeTypeName(const TChessboard& position, const TSquareList65& fixedSquares,
                                 bool bWithoutBounds = false);
// Appends "+", the letter and the squares of the fixed men of one kind (nothing when it has none).
void AppendFixedMenOfKind(std::string& name, const TChessboard& position, BYTE pieceCode, char letter,
                          const TSquareList65& fixedSquares);

// The name with the first occurrence of the letter left out. Throws
// std::runtime_error "Error in RemoveFromPosType: pos.type <name> does not contain <letter>".
std::string RemoveFromPosType(std::string_view name, char letter);
// The first index whose letter, left out of the name, gives the other name;
// -1 when none does. Throws std::runtime_error when the name is not exactly
// one letter longer than the other.
int GetIndexToRemoveToObtainOtherPosType(std::string_view name, std::string_view other);

// The material of the position as the make-move hooks read it.
std::uint64_t GetMaterialSignature(const TChessboard& board);

// Type names and keys (registers/global/position_type.cpp).
std::string GetPositionTypeName(const TChessboard& board);

// Odd key of the composite type described by the two square lists; 0 when
// more than seven men would be mobile.
std::uint64_t GetCompositeRegisterKey(const TChessboard& board, const struct TSquareList65& fixedSquares,
                                      const struct TSquareList65& capturableSquares);

// The verdict of every legal move of the side to move by the precalculated
// data of the global register, a few immediate tests and the material rules
// that recognise positions where White cannot force mate; the main window
// lists the moves grouped by these verdicts.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/move_text.h"

class TGlobalRegister;

// Keys of the verdict map besides 1 .. 0x7FFE (White mates in k moves,
// counted from the position shown) and -k (the other side mates in k).
inline constexpr std::int16_t kVerdictNoMate = 0x7FFF;
inline constexpr std::int16_t kVerdictUndecided = static_cast<std::int16_t>(0x8000);

using TMoveVerdicts = std::map<std::int16_t, std::vector<TMoveWithText>>;

// The register's answer for the position (plies, 2n - 1 a mate in n, 0 no
// mate), 0xFFFF when it has no register or no value; the use is given back.
WORD GetGlobalRegisterValue(const TChessboard& position);

// Fills the map; 1 when every verdict is settled as far as the rules go, 0
// when the data left some part open (and at once with fewer than 2 plies).
// A register given is used as held by the caller; otherwise the position's
// own is held for the whole listing so that it stays loaded.
BYTE ClassifyMovesByGlobalRegister(TChessboard& position, TGlobalRegister* reg, TMoveVerdicts& verdicts);

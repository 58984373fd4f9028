// Positions and scratch folders shared by the register tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "platform/program_folder.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/register_environment.h"
#include "support/temp_folder.h"

namespace regtest {

// White king, black king and a white rook on the given squares (the rook
// left off with -1). Positions need not be legal to serve as keys.
inline TChessboard Position(int whiteKing, int blackKing, int rook = -1, BYTE rookPiece = WHITE_ROOK)
{
    TChessboard p;
    std::memset(p.m_aBoard, 0, 64);
    p.m_aBoard[whiteKing] = WHITE_KING;
    p.m_aBoard[blackKing] = BLACK_KING;
    if (rook >= 0)
        p.m_aBoard[rook] = rookPiece;
    return p;
}

// The n-th of many distinct positions.
inline TChessboard NthPosition(int n)
{
    const int rook = n % 62;
    const int rest = n / 62;
    TChessboard p;
    std::memset(p.m_aBoard, 0, 64);
    p.m_aBoard[62] = WHITE_KING;
    p.m_aBoard[63] = BLACK_KING;
    p.m_aBoard[rook] = WHITE_ROOK;
    // Further men in base 5 over the squares 0..61 other than the rook's.
    static const BYTE kMen[] = {0, BLACK_PAWN, WHITE_KNIGHT, BLACK_BISHOP, WHITE_QUEEN};
    for (int sq = 0, r = rest; r > 0 && sq < 62; ++sq) {
        if (sq == rook)
            continue;
        p.m_aBoard[sq] = kMen[r % 5];
        r /= 5;
    }
    return p;
}

// Everything a register holds, by table key, for comparing registers.
using TContents = std::map<std::pair<std::int64_t, std::string>, std::pair<WORD, WORD>>;
inline TContents Contents(TAggregatedTemporaryChessboardRegister& reg)
{
    TContents out;
    auto collect = [&](std::int64_t key, const TRegisterCombinedMap& table) {
        table.ForEach([&](const BYTE* squares, WORD mate, WORD noMate) {
            out[{key, std::string(reinterpret_cast<const char*>(squares), 64)}] = {mate, noMate};
        });
    };
    collect(0, reg.m_Table);
    for (const auto& [key, sub] : reg.m_Subregisters)
        collect(key, sub->m_Table);
    return out;
}

// Counters of a position in a table, (0, 0) when absent.
inline std::pair<WORD, WORD> Entry(const TRegisterCombinedMap& table, const TChessboard& p)
{
    WORD mate = 0, noMate = 0;
    table.Lookup(p.m_aBoard, ComputeRegisterHash(p), mate, noMate);
    return {mate, noMate};
}

// A fresh folder used as the program folder for one test.
class TScratchFolder : public support::TTempFolder {
public:
    TScratchFolder() : TTempFolder("tq_registers") { platform::SetProgramFolder(Path()); }
};

// Restores the register settings when a test changed them.
class TSettingsGuard {
public:
    TSettingsGuard() : m_saved(GetRegisterSettings()) {}
    ~TSettingsGuard()
    {
        SetRegisterSettings(m_saved);
        SetRegisterEventCallback({});
    }

private:
    TRegisterSettings m_saved;
};

} // namespace regtest

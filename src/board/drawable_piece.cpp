/*
 * Removes one colour bit and compares the whole remainder, so a code with both colours keeps 0x40
 * and fits no case, while 0xA2 passes.
 */
#include "board/drawable_piece.h"

bool IsDrawablePieceCode(BYTE code)
{
    if (code == 0)
        return true;
    constexpr BYTE kWhite = 0x40;
    constexpr BYTE kBlack = 0x80;
    if ((code & (kWhite | kBlack)) == 0)
        return false;
    const bool bBlack = (code & kBlack) != 0;
    const BYTE type = static_cast<BYTE>(code - (bBlack ? kBlack : kWhite));
    switch (type) {
    case 1: case 2: case 4: case 8: case 12: case 16: return true;
    case 0x22: return bBlack;
    default: return false;
    }
}

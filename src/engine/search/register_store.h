// The store of a verdict into the problem's temporary register that the
// nodes and the short mates share.
#pragma once

#include "board/chessboard.h"

class TAggregatedTemporaryChessboardRegister;

// Stores a verdict in the problem's temporary register: at once while the
// register has room, else after one purge (by the register named for purging,
// else by itself) when that made room. An entry limit of 0 stores nothing. The
// one-colour marker stays on the board for the length of the store.
void StoreWithPurge(TChessboard& position, WORD depth, bool bMate);
// The same store into the given register.
void StoreWithPurge(TAggregatedTemporaryChessboardRegister& reg, TChessboard& position, WORD depth, bool bMate);

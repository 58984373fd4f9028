// The no-move probe of the scoring pass: after a white king or pawn move with
// Black's pawns blocked, is every black reply a stored mate once the blocked
// black pawns (and one white rook) are off the board, and how long is the
// longest of those mates? The answers come from one data file of the program's
// own, loaded once per process into a register of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "board/chessboard.h"

class TGlobalRegister;

// The no-move register: created and loaded on the first probe that needs it,
// from the material of the position probed then, and kept until it goes (the
// process-wide one at exit). A failed load (or a failure to take the lock) is
// never retried.
class TNoMoveRegister {
public:
    // Makes and loads the register of a material signature; null when that fails.
    using TLoader = std::function<std::unique_ptr<TGlobalRegister>(std::uint64_t signature)>;

    explicit TNoMoveRegister(TLoader loader);
    ~TNoMoveRegister();
    TNoMoveRegister(const TNoMoveRegister&) = delete;
    TNoMoveRegister& operator=(const TNoMoveRegister&) = delete;

    // The register, loading it from the position's material when no load was
    // tried yet; null when it is not available. A position without a material
    // type (too many men) neither loads nor uses up the load.
    TGlobalRegister* Get(const TChessboard& position);
    // How many loads were tried.
    int LoadsTried() const { return m_nLoadsTried.load(); }

private:
    TLoader m_loader;
    std::unique_ptr<TGlobalRegister> m_pOwned;
    std::atomic<TGlobalRegister*> m_pRegister{nullptr};
    std::atomic<bool> m_bLoadFailed{false};
    std::atomic<int> m_nLoadsTried{0};
    std::mutex m_loadMutex;
};

// The register of a material signature over "CustomPrecalc\P_no_move.precalc.lz4",
// loaded; null when the file is missing or unreadable.
std::unique_ptr<TGlobalRegister> LoadNoMoveRegister(std::uint64_t signature);
// The process-wide no-move register (LoadNoMoveRegister on first use).
TNoMoveRegister& ProcessNoMoveRegister();

// The probe on the position after the white move (its plies left bound the
// mate length): 0 no verdict; otherwise the largest stored value among Black's
// replies (2n - 1 for a mate in n), or 1 when Black has no legal reply in the
// reduced position. Only replies whose material is the register's type are
// looked up; any other answers no verdict. The position is as it was after
// the call.
WORD ProbeNoMovePrecalc(TChessboard& position);
WORD ProbeNoMovePrecalc(TChessboard& position, TNoMoveRegister& source);

// The scoring pass's bonus for a probe answer v (v >> 1 moves): (2240 - 80m) /
// 28 + 20, the first term held at 0 for mates longer than 28 moves; 20..100.
int NoMoveProbeBonus(WORD v);

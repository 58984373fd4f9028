// The scheduler control block of a problem.
#pragma once

#include <atomic>
#include <cstdint>

// STAND-IN: the fields of the control block with their start values (spin byte 0, state 0), so
// that a problem can hold one, until the solve runner builds the block and its operations.
struct TSchedulerState {
    std::atomic<std::uint8_t> m_ucSpinLock{0};
    std::atomic<std::uint8_t> m_ucState{0};
    std::atomic<std::int16_t> m_shOwnerBranchId{-1};
    std::uint16_t m_usSavedState = 0;
    std::int16_t m_shSavedOwnerBranchId = -1;
    std::uint16_t m_usReorderLevel = 0;
    std::uint8_t m_ucReorderAction = 0;
};

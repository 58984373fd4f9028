// The owner of a problem's start position: a plain position for a solve in
// one thread, a TMultithreadedChessboard for more. The position has no
// virtual destructor, so the owner keeps the kind it was made as and frees it
// as that kind; the kind is the owner's, never read from a flag.
#pragma once

#include <memory>
#include <variant>

#include "board/chessboard.h"
#include "problems/multithreaded_chessboard.h"

class TStartPositionOwner {
public:
    TStartPositionOwner() = default;
    explicit TStartPositionOwner(std::unique_ptr<TChessboard> plain) : m_position(std::move(plain)) {}
    explicit TStartPositionOwner(std::unique_ptr<TMultithreadedChessboard> multi) : m_position(std::move(multi)) {}

    // The position, of either kind; null when there is none.
    TChessboard* get() const
    {
        return std::visit([](const auto& owned) -> TChessboard* { return owned.get(); }, m_position);
    }
    // The multithreaded position, or null when the position is plain or absent.
    TMultithreadedChessboard* Multithreaded() const
    {
        const auto* multi = std::get_if<std::unique_ptr<TMultithreadedChessboard>>(&m_position);
        return multi != nullptr ? multi->get() : nullptr;
    }
    bool IsMultithreaded() const { return Multithreaded() != nullptr; }

    TChessboard* operator->() const { return get(); }
    TChessboard& operator*() const { return *get(); }
    // The problem's readers take the start position as a plain pointer, which the owner keeps.
    operator TChessboard*() const { return get(); }

    // Frees the position (as the kind it was made).
    void reset() { m_position = std::unique_ptr<TChessboard>(); }

private:
    std::variant<std::unique_ptr<TChessboard>, std::unique_ptr<TMultithreadedChessboard>> m_position;
};

// The per-ply bookkeeping of a search context, indexed by plies left: the
// move list a node searches and its count, the move it is at (its index in
// the list, and the index shown for it: a level's worker slot where the move
// went to a worker), the repetition word of each ply, and the vectors of one
// byte per first move that the start position of a multithreaded solve
// shares. A plain value, copied whole with its context. Its fields are
// private: they are read through the const members and written only through
// the named operations below.
#pragma once

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

#include "board/chessboard.h"

class TPlyMovesState {
public:
    static constexpr int kPlies = kMaxPlies;
    static constexpr int kSharedVectors = 3;

    BYTE CurrentMoveIndex(int plies) const { return m_abCurrentMoveIndex[plies]; }
    BYTE ListedMoveIndex(int plies) const { return m_abListedMoveIndex[plies]; }
    BYTE MoveCount(int plies) const { return m_abMoveCount[plies]; }
    TMove* MoveList(int plies) const { return m_apMoveList[plies]; }
    WORD RepetitionWord(int plies) const { return m_ashRepetitionPlies[plies]; }
    std::vector<BYTE>* SharedVector(int index) const { return m_apSharedVectors[index]; }

    // The node with `plies` left searches the list (count moves), and no longer.
    void ListMoves(int plies, TMove* list, BYTE count)
    {
        m_abMoveCount[plies] = count;
        m_apMoveList[plies] = list;
    }
    void ForgetMoves(int plies) { ListMoves(plies, nullptr, 0); }
    void SetMoveCount(int plies, BYTE count) { m_abMoveCount[plies] = count; }
    // The node is at the move of the index (shown as that index).
    void NoteCurrentMove(int plies, BYTE index) { SetMoveIndices(plies, index, index); }
    // The node is at the move of index `listed`, shown as `current`.
    void SetMoveIndices(int plies, BYTE current, BYTE listed)
    {
        m_abCurrentMoveIndex[plies] = current;
        m_abListedMoveIndex[plies] = listed;
    }
    void SetRepetitionWord(int plies, WORD word) { m_ashRepetitionPlies[plies] = word; }
    // The repetition words handed out in place, for the searches that keep
    // several plies' words at once (indexed by plies left). A node with p
    // plies left answers in word p and reads its replies' answers in word
    // p - 1; "passing the word up" copies word p - 1 into word p. A copy one
    // index higher (into p + 1) would overwrite the parent white node's own
    // word, which that node has just cleared for its move.
    WORD* RepetitionWordsInPlace() { return m_ashRepetitionPlies; }
    WORD& RepetitionWordSlot(int plies) { return m_ashRepetitionPlies[plies]; }
    // The start position's vectors of the first-move results, workers and tries.
    void ShareFirstMoveVectors(std::vector<BYTE>* results, std::vector<BYTE>* workers, std::vector<BYTE>* tries)
    {
        m_apSharedVectors[0] = results;
        m_apSharedVectors[1] = workers;
        m_apSharedVectors[2] = tries;
    }
    // No move at any ply, no list, no shared vector (the repetition words stay).
    void ResetPlyArrays()
    {
        std::fill(std::begin(m_abCurrentMoveIndex), std::end(m_abCurrentMoveIndex), 0xFF);
        std::fill(std::begin(m_abListedMoveIndex), std::end(m_abListedMoveIndex), 0xFF);
        std::fill(std::begin(m_abMoveCount), std::end(m_abMoveCount), 0);
        std::fill(std::begin(m_apMoveList), std::end(m_apMoveList), nullptr);
        std::fill(std::begin(m_apSharedVectors), std::end(m_apSharedVectors), nullptr);
    }
    // A snapshot owns deep copies of the shared vectors and no move lists.
    void OwnSharedVectorCopies()
    {
        for (auto*& shared : m_apSharedVectors)
            if (shared != nullptr)
                shared = new std::vector<BYTE>(*shared);
        std::fill(std::begin(m_apMoveList), std::end(m_apMoveList), nullptr);
    }
    // The snapshot's copies are given back (deleted by the caller) and forgotten.
    void ForgetSharedVector(int index) { m_apSharedVectors[index] = nullptr; }

private:
    BYTE m_abCurrentMoveIndex[kPlies] = {};
    BYTE m_abListedMoveIndex[kPlies] = {};
    BYTE m_abMoveCount[kPlies] = {};
    TMove* m_apMoveList[kPlies] = {};
    std::vector<BYTE>* m_apSharedVectors[kSharedVectors] = {};
    WORD m_ashRepetitionPlies[kPlies] = {};
};
static_assert(std::is_trivially_copyable_v<TPlyMovesState>, "a context clone copies the ply moves as bytes");

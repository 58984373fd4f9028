// The analysis log of a search context: the file its lines go to, whether
// that file is the context's own or one inherited from the parent of a clone,
// the branch it was opened for, whether moves are logged at all, and the
// reason the next result line names. A plain value, copied whole with its
// context. Its fields are private: they are read through the const members
// and written only through the named operations below.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "board/chessboard.h"

class TAnalysisLogState {
public:
    // The open file, or none.
    std::FILE* File() const { return m_pFile; }
    bool IsOpen() const { return m_pFile != nullptr; }
    // The file is one this context opened (so its to close).
    bool OwnsFile() const { return m_pFile != nullptr && m_shShared == 0; }
    bool SharesFile() const { return m_shShared != 0; }
    // The branch id the file was opened for.
    std::int32_t FileBranch() const { return m_nFileBranch; }
    bool LogsMoves() const { return m_bLogMoves != 0; }
    // The reason a result line names: 0 none, -1 a register's answer, else the
    // SH_ heuristic or cut that decided the result.
    std::int32_t DoubtfulReason() const { return m_nDoubtfulReason; }

    // The file opened for the branch (none when it could not be opened).
    void TakeOwnFile(std::FILE* file, std::int32_t branch)
    {
        m_pFile = file;
        m_shShared = 0;
        m_nFileBranch = branch;
    }
    // A clone goes on writing into its parent's file, which it must never close.
    void MarkFileInherited()
    {
        if (m_pFile != nullptr)
            m_shShared = 1;
    }
    // The file is let go without closing (the caller closed it, or it is another context's).
    void ForgetFile()
    {
        m_pFile = nullptr;
        m_shShared = 0;
    }
    // Another record's file and its sharing, as they stood there.
    void KeepFileOf(const TAnalysisLogState& other)
    {
        m_pFile = other.m_pFile;
        m_shShared = other.m_shShared;
    }
    void SetLogsMoves(bool logs) { m_bLogMoves = logs ? 1 : 0; }
    void NoteDoubtfulReason(std::int32_t reason) { m_nDoubtfulReason = reason; }

private:
    std::int32_t m_nDoubtfulReason = 0;
    WORD m_shShared = 0;
    BYTE m_bLogMoves = 1;
    std::FILE* m_pFile = nullptr;
    std::int32_t m_nFileBranch = 0;
};
static_assert(std::is_trivially_copyable_v<TAnalysisLogState>, "a context clone copies the analysis log state as bytes");

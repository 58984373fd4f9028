// Positions, settings and bodies shared by the tablebase tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/chessboard.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "support/temp_folder.h"
#include "tablebase/lichess_cache.h"

namespace tbtest {

// A position from a FEN placement, with White (odd plies) or Black to move.
inline TChessboard Position(const std::string& placement, bool bWhiteToMove = true)
{
    TChessboard board;
    bool castlingDenied = false;
    bool enPassantGiven = false;
    EXPECT_TRUE(board.SetFromFEN(placement, castlingDenied, enPassantGiven)) << placement;
    board.m_shPliesLeft = board.m_shPliesAtStart = bWhiteToMove ? 5 : 6;
    return board;
}

// Settings for one test: the tablebase at the given host, answers and files
// in a fresh program folder; everything put back afterwards.
class TTablebaseScope {
public:
    explicit TTablebaseScope(const std::string& host, std::int16_t lichessLevels = 1, bool bWarn = false)
        : m_folder("tq_tablebase"), m_saved(GetEngineSettings()), m_savedFolder(platform::ProgramFolder())
    {
        TEngineSettings settings = m_saved;
        settings.strTablebaseHost = host;
        settings.shLichessLevels = lichessLevels;
        settings.bWarningOnLichessDataRepetition = bWarn;
        SetEngineSettings(settings);
        platform::SetProgramFolder(m_folder.Path());
        ClearLichessAnswers();
        SetLichessFilesReadOnly(false);
    }
    ~TTablebaseScope()
    {
        ClearLichessAnswers();
        SetLichessMessageReceiver({});
        SetLichessFilesReadOnly(false);
        platform::SetProgramFolder(m_savedFolder);
        SetEngineSettings(m_saved);
    }
    const support::TTempFolder& Folder() const { return m_folder; }

private:
    support::TTempFolder m_folder;
    TEngineSettings m_saved;
    std::filesystem::path m_savedFolder;
};

} // namespace tbtest

// The analysis log: one text file per problem and thread into which the
// logging searches write every move they play, indented by its depth, with
// the id of the position reached and the result of every decided node.
#include "engine/search/analysis_log.h"

#include <cstdio>
#include <string>

#include "board/move_text.h"
#include "board/position_id.h"
#include "engine/search/heuristics_text.h"
#include "engine/search/search_context.h"
#include "platform/critical_section.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"

using enum TSearchResult;

namespace {

// Serialises every line of every analysis log, so that lines of different
// threads never interleave within a file.
platform::CriticalSection g_csMovesLogger{1000};

// Deeper lines are not logged: the per-ply arrays end there.
constexpr unsigned kMaxLoggedDepth = 600;

bool IsLoggingOn(const TSearchContext* X)
{
    return X != nullptr && X->m_analysisLog.LogsMoves() && X->m_quickerMateState.QuickerMateNesting() == 0 && X->m_nesting.VerdictNesting() == 0;
}

// A clone writes into the handle it holds from its parent until it logs a
// move for another branch id; only a handle it opened itself is its to close.
bool HasOwnFile(const TSearchContext* X) { return X->m_analysisLog.OwnsFile(); }
bool HasOpenFile(const TSearchContext* X) { return X->m_analysisLog.IsOpen(); }

void Indent(std::FILE* f, unsigned tabs)
{
    for (unsigned i = 0; i < tabs; ++i)
        std::fputc('\t', f);
}

// "%d." for a white move (even d), "%d ... " for a black one.
std::string MoveNumberText(unsigned d)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, d % 2 == 0 ? "%u." : "%u ... ", d / 2 + 1);
    return buffer;
}

// The move as the parent saw it: its man, and whether it took something (en passant included).
std::string MoveTextOf(const TChessboard& position, const TMove& move)
{
    const TChessboard* parent = position.m_pParent;
    const BYTE piece = parent != nullptr ? parent->m_aBoard[move.from] : position.m_aBoard[move.to];
    bool bCapture = false;
    if (parent != nullptr && !move.IsNull()) {
        bCapture = parent->m_aBoard[move.to] != PIECE_EMPTY;
        const bool bPawn = PieceType(piece) == TYPE_PAWN;
        if (bPawn && (move.from & 7) != (move.to & 7))
            bCapture = true;
    }
    char text[kMoveTextSize] = {};
    MoveToText(move, text, piece, bCapture);
    return text;
}

std::string LoggedPositionId(const TChessboard& position)
{
    try {
        return TChessboardId(position.m_aBoard).ToAlphanum6();
    } catch (...) {
        // A marker man (a board of a register probe) has no id.
        return "?";
    }
}

std::string PassText(const TChessboard& position, const TSearchContext* X)
{
    char buffer[64];
    if (position.m_byPassMode != 1) {
        std::snprintf(buffer, sizeof buffer, "%d", position.m_byPassMode);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "1%c Heur=%d HeurParams=%d ", 'a' + X->m_choiceState.RelaxationStep(),
                  static_cast<std::int32_t>(position.m_dwSpecialHeuristics), static_cast<std::int32_t>(position.m_dwHeurParams));
    return buffer + SpecialHeuristics2String(position);
}

} // namespace

std::filesystem::path MovesLogPath(std::int32_t problemNumber, std::int32_t branchId)
{
    return platform::LogPath("MovesLogger_problem" + std::to_string(problemNumber) + "_thread" + std::to_string(branchId) +
                                 ".log");
}

std::string ResultLineText(TSearchResult result, unsigned d, std::int32_t doubtfulReason)
{
    const unsigned n = d / 2 + 1;
    const char* sep = d % 2 == 0 ? "." : " ...";
    char buffer[160];
    switch (result) {
    case SEARCH_NO_MATE: std::snprintf(buffer, sizeof buffer, "%u%sno mate\n", n, sep); break;
    case SEARCH_MATE: std::snprintf(buffer, sizeof buffer, "%u%smate\n", n, sep); break;
    case SEARCH_FORCING_DEPTH_END: std::snprintf(buffer, sizeof buffer, "%u%send of FindForcedMate depth\n", n, sep); break;
    case SEARCH_REPETITION: std::snprintf(buffer, sizeof buffer, "%u%sposition repetition\n", n, sep); break;
    case SEARCH_DOUBTFUL: {
        char head[64];
        std::snprintf(head, sizeof head, "%u%sdoubtful", n, sep);
        if (doubtfulReason == 0 || doubtfulReason == -1)
            std::snprintf(buffer, sizeof buffer, "%s (%d (temp.reg.))\n", head, doubtfulReason);
        else if (doubtfulReason >= -32 && doubtfulReason <= -2)
            std::snprintf(buffer, sizeof buffer, "%s/impossible (%d)\n", head, doubtfulReason);
        else
            std::snprintf(buffer, sizeof buffer, "%s (%s)\n", head, SpecialHeuristic2String(static_cast<DWORD>(doubtfulReason)));
        break;
    }
    default: std::snprintf(buffer, sizeof buffer, "%u%sresult error\n", n, sep); break;
    }
    return buffer;
}

void TSearchContext::OpenMovesLog()
{
    if (HasOpenFile(this) && m_analysisLog.FileBranch() == m_placement.BranchId())
        return;
    // A file open here belongs to another branch: our own earlier one, or the
    // parent's that a clone inherited. The parent's stays open for the parent;
    // our own is closed rather than left open with nobody to close it.
    const bool bOtherBranch = m_analysisLog.IsOpen();
    if (HasOwnFile(this))
        std::fclose(m_analysisLog.File());
    m_analysisLog.ForgetFile();
    const TChessboard* owner = m_placement.Owner();
    const std::int32_t number = owner != nullptr && owner->m_pProblem != nullptr ? owner->m_pProblem->GetNumber() : 0;
    std::FILE* const file = std::fopen(MovesLogPath(number, m_placement.BranchId()).string().c_str(), "at");
    m_analysisLog.TakeOwnFile(file, m_placement.BranchId());
    if (file == nullptr)
        return;
    std::fputs("----------------------------------------------------\n", file);
    if (bOtherBranch)
        std::fputs("NextMultithreadingLevel analysis...\n", file);
    std::fflush(file);
}

void TSearchContext::CloseMovesLog()
{
    if (HasOwnFile(this))
        std::fclose(m_analysisLog.File());
    m_analysisLog.ForgetFile();
}

void LogMoveToMovesLogger(TChessboard& board, const TMove* move, bool bAfterMove)
{
    TSearchContext* X = board.m_pSearchContext;
    if (move == nullptr || !IsLoggingOn(X))
        return;
    // Every gate before the lock: a suppressed line costs no locking.
    const unsigned played = static_cast<unsigned>(board.m_shPliesAtStart) - board.m_shPliesLeft;
    const unsigned d = bAfterMove ? played - 1 : played;
    if (d > kMaxLoggedDepth)
        return;
    TCriticalSectionLock lock(g_csMovesLogger);
    if (!HasOpenFile(X) || X->m_analysisLog.FileBranch() != X->m_placement.BranchId())
        X->OpenMovesLog();
    std::FILE* f = X->m_analysisLog.File();
    if (f == nullptr)
        return;
    const std::string number = MoveNumberText(d);
    if (bAfterMove) {
        Indent(f, played);
        const std::string text = MoveTextOf(board, *move);
        const std::string id = LoggedPositionId(board);
        if (d == 0)
            std::fprintf(f, "%s%s %s Pass %s\n", number.c_str(), text.c_str(), id.c_str(), PassText(board, X).c_str());
        else
            std::fprintf(f, "%s%s %s\n", number.c_str(), text.c_str(), id.c_str());
    } else {
        Indent(f, played + 1);
        std::fprintf(f, "%s%c%d-%c%d\n", number.c_str(), 'a' + (move->from & 7), (move->from >> 3) + 1, 'a' + (move->to & 7),
                     (move->to >> 3) + 1);
    }
    std::fflush(f);
}

void LogTextToMovesLogger(TChessboard& board, const char* text)
{
    TSearchContext* X = board.m_pSearchContext;
    if (text == nullptr || !IsLoggingOn(X))
        return;
    const unsigned played = static_cast<unsigned>(board.m_shPliesAtStart) - board.m_shPliesLeft;
    if (static_cast<WORD>(played - 1) > kMaxLoggedDepth)
        return;
    TCriticalSectionLock lock(g_csMovesLogger);
    if (!HasOpenFile(X))
        return;
    Indent(X->m_analysisLog.File(), played);
    std::fprintf(X->m_analysisLog.File(), "%s\n", text);
    std::fflush(X->m_analysisLog.File());
}

void LogResultToMovesLogger(TChessboard& board, TSearchResult result)
{
    TSearchContext* X = board.m_pSearchContext;
    if (!IsLoggingOn(X))
        return;
    const unsigned played = static_cast<unsigned>(board.m_shPliesAtStart) - board.m_shPliesLeft;
    if (static_cast<WORD>(played - 1) > kMaxLoggedDepth)
        return;
    TCriticalSectionLock lock(g_csMovesLogger);
    if (!HasOpenFile(X))
        return;
    Indent(X->m_analysisLog.File(), played);
    std::fputs(ResultLineText(result, static_cast<WORD>(played - 1), X->m_analysisLog.DoubtfulReason()).c_str(), X->m_analysisLog.File());
    std::fflush(X->m_analysisLog.File());
}

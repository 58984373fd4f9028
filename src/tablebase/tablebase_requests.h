// Requests to the online tablebase: on a side thread for one position (the
// start of a solve, the position shown), or on the calling search thread;
// both pass one gate that lets a single request be under way in the whole
// process. The search turns a stored answer into its moves ordered by score.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "board/chessboard.h"
#include "platform/http_client.h"
#include "tablebase/lichess_answer.h"
#include "tablebase/lichess_cache.h"

// Results of the two requests.
enum : BYTE {
    TABLEBASE_NOT_ASKED = 0,
    TABLEBASE_STARTED = 1,
    TABLEBASE_SKIPPED_AT_GATE = 255,
};
// Positions with more men than this are never asked about.
inline constexpr int kMaxTablebaseMen = 7;
// How long a request waits at most for the one under way to end.
inline constexpr int kTablebaseGateWaitMs = 1500;

// The process-wide client for the host of the setting; built on first use and
// again when the setting names another host. Requests hold their own share,
// so a client replaced meanwhile lives until they end.
std::shared_ptr<CLiChessHTTP> LichessClient();
// Limits of the clients built from now on (the client in use is dropped).
void SetLichessClientLimits(const platform::HttpLimits& limits);

// The settings of "options.ini" a request reads: a solve's requests read those
// the solve started with (problems/solve_run.h), the shell's the current ones.
// For a position of a problem that has a solve record, the record's; else the
// settings as they stand.
TSolveSettings TablebaseSettingsOf(const TChessboard& position);

// Whether the position may be asked about: the setting (or the position's
// problem) asks for the tablebase and the board holds at most seven men.
bool IsTablebaseQueryWanted(const TChessboard& position, const TSolveSettings& settings);
// Waits for the request under way (yielding, then sleeping 50 ms at a time)
// and takes the gate: 0 taken, TABLEBASE_SKIPPED_AT_GATE after 1.5 s.
BYTE EnterTablebaseGate();

// Starts a request for the position on a side thread; the callback receives
// the key and the state of QueryLichessWithCache there. The caller waits at
// the gate: TABLEBASE_SKIPPED_AT_GATE when it gave up there.
BYTE StartOnlineTablebaseQuery(const TChessboard& position, const TSolveSettings& settings,
                               TLichessQueryCallback callback);
// Ends every request thread: asks transfers under way to stop and waits for
// the threads. Called at exit before the client and the answers go; requests
// asked for afterwards run as before.
void StopTablebaseRequests();

// One move of the map: from, to, promotion type and a zero byte packed as
// TMove::ToWord does, and the distance to zeroing after it.
struct TTablebaseMoveEntry {
    DWORD move = 0;
    BYTE dtz = 0;
    friend auto operator<=>(const TTablebaseMoveEntry&, const TTablebaseMoveEntry&) = default;
};
// Score in White's favour: positive White mates in that many plies, 0x7FFF
// White wins at a distance not given, 0 draw, -0x7FFF White loses, -0x8000
// not determined.
using TTablebaseMoveMap = std::map<std::int16_t, std::set<TTablebaseMoveEntry>>;
inline constexpr std::int16_t kTablebaseWhiteWins = 0x7FFF;
inline constexpr std::int16_t kTablebaseWhiteLoses = static_cast<std::int16_t>(0x8001);
inline constexpr std::int16_t kTablebaseUndetermined = static_cast<std::int16_t>(0x8000);

// Files the moves of the answer under their scores. False for no answer, an
// unreadable one, or one with a move that is not legal in the position (the
// answer then belongs to another position and is not used).
bool FillMoveMapFromTablebaseAnswer(const TLichessAnswer* answer, TTablebaseMoveMap& map, const TChessboard& position);

// Asks the online tablebase about this position on the calling thread
// (tablebase/tablebase_requests.cpp): 255 skipped at the gate, else 0; the
// answer, when one came, is in the answer map.
BYTE QueryOnlineTablebaseSync(const TChessboard& board, const TSolveSettings& settings);

// The answers of the online tablebase kept for the whole process, keyed by
// FEN text, and their ".lichess" files: one per problem, named after its start
// position, to which every new answer is appended, so that a later solve of
// the problem does not ask the service again.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/chessboard.h"
#include "platform/critical_section.h"
#include "problems/solve_run.h"
#include "tablebase/lichess_answer.h"

// Keys are complete FEN texts with "_" for every blank.
using TLichessAnswerMap = std::map<std::string, TLichessAnswer>;

// The process-wide answers and the lock that guards them. Touch the map only
// under the lock.
platform::CriticalSection& LichessAnswersLock();
TLichessAnswerMap& LichessAnswers();
// Tablebase requests under way in the whole process.
std::atomic<int>& PendingLichessRequests();

// A FEN text with "_" for its blanks.
std::string LichessKeyOfFen(std::string_view fen);
// The stored key that begins with the prefix (the first in key order), or end.
TLichessAnswerMap::const_iterator FindLichessAnswerByKeyPrefix(std::string_view prefix, const TLichessAnswerMap& map);
// A copy of the answer stored for the position, whatever full-move number
// either has. The copy stays valid whatever happens to the map meanwhile.
std::optional<TLichessAnswer> FindLichessAnswer(const TChessboard& position);
void ClearLichessAnswers();

// Receives the text of the key and 0 (failed), 1 (answered and stored) or 2
// (already known) on the thread that made the request.
using TLichessQueryCallback = std::function<void(const std::string& key, int state)>;

// The body of one request: asks the client about the FEN text unless the map
// knows it, stores a valid answer and appends it to the file of the problem
// whose start squares are given. `legal` holds the legal moves of the
// position the FEN describes (LegalLichessMoves): an answer naming any other
// move is dropped as an invalid one is, and an answer already in the map that
// names one (an older file's) is replaced by the service's. 0 failed, 1
// answered and stored, 2 already in the map. Lowers the pending count once,
// whatever happens. The settings are those of the solve that asks (a change
// reaches the next solve), or the current ones for the shell's own requests.
int QueryLichessWithCache(CLiChessHTTP& client, std::string_view fen, const BYTE (&startSquares)[64],
                          const std::vector<TLichessMoveKey>& legal, const TSolveSettings& settings,
                          const TLichessQueryCallback& callback);

// A second running instance of the program reads the files but never writes them.
void SetLichessFilesReadOnly(bool bReadOnly);
bool AreLichessFilesReadOnly();

// The file of the problem whose start position has these squares.
std::filesystem::path LichessFilePath(const BYTE (&startSquares)[64]);
// The bytes of one record of a ".lichess" file: key length, low byte of the
// move count, key, result, dtm (little-endian), dtz, move count (signed,
// little-endian) and the moves. Empty for a key longer than 255 bytes or an
// answer without a move count of 0..255.
std::vector<BYTE> EncodeLichessRecord(std::string_view key, const TLichessAnswer& answer);
// Appends one record to the file of the problem (creating its folder). False
// when nothing or not all was written, and always for a read-only instance.
bool SaveLichessAnswersFile(std::string_view key, const TLichessAnswer& answer, const BYTE (&startSquares)[64]);
// Reads the file of the problem into the map, a later record of a key
// replacing an earlier one. A truncated last record ends the file. With
// bCheck a record that is no FEN or no valid answer stops the loading there
// and is reported (false); without it every whole record is stored as it
// stands. False also when the file does not exist.
bool LoadLichessAnswersFile(const TChessboard& startPosition, bool bCheck);

// What the cache tells the user: write failures (once per path), unreadable
// files and duplicate records. The receiver runs on the reporting thread and
// must hand the message over to the user-interface thread; without one the
// messages are dropped.
enum class TLichessMessageKind { WriteError, ReadError, DuplicateEntry };
struct TLichessMessage {
    TLichessMessageKind kind;
    std::string caption; // "" for write errors, "Error", "Warning"
    std::string text;
};
void SetLichessMessageReceiver(std::function<void(const TLichessMessage&)> receiver);

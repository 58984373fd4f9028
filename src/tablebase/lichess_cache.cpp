#include "tablebase/lichess_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/change_wait.h"

#include "board/position_id.h"
#include "platform/program_settings.h"
#include "board/fen.h"
#include "registers/long_wait_look.h"

namespace {

// Appends and loads of the files exclude each other across threads; a plain
// counter used as a spin lock, as the request threads hold it only briefly.
std::atomic<int> g_fileLock{0};

class TLichessFileLock {
public:
    TLichessFileLock()
    {
        for (;;) {
            int spins = 0;
            while (g_fileLock.load(std::memory_order_acquire) > 0)
                if (++spins > 4000)
                    std::this_thread::yield();
            if (g_fileLock.fetch_add(1, std::memory_order_acq_rel) == 0)
                return;
            g_fileLock.fetch_sub(1, std::memory_order_acq_rel);
        }
    }
    ~TLichessFileLock() { g_fileLock.fetch_sub(1, std::memory_order_acq_rel); }
    TLichessFileLock(const TLichessFileLock&) = delete;
    TLichessFileLock& operator=(const TLichessFileLock&) = delete;
};

std::atomic<bool> g_readOnly{false};

std::mutex g_receiverMutex;
std::function<void(const TLichessMessage&)> g_receiver;
// The path of the last write failure shown, so a failing file is reported once.
std::mutex g_writeFailureMutex;
std::string g_lastWriteFailurePath;

void Report(const TLichessMessage& message)
{
    std::function<void(const TLichessMessage&)> receiver;
    {
        std::lock_guard lock(g_receiverMutex);
        receiver = g_receiver;
    }
    if (receiver)
        receiver(message);
}

// Lowers the pending count when the request ends, however it ends, and
// wakes a thread waiting for the requests to end.
struct TPendingRelease {
    ~TPendingRelease()
    {
        PendingLichessRequests().fetch_sub(1);
        platform::NotifyChange(&PendingLichessRequests());
    }
};

// The key without its full-move number, the "_" before it kept.
std::string_view WithoutFullMoveNumber(std::string_view key)
{
    const std::size_t cut = key.rfind('_');
    return cut == std::string_view::npos ? std::string_view{} : key.substr(0, cut + 1);
}

constexpr std::size_t kRecordHeadBytes = 8; // besides the key and the moves

struct TReadRecord {
    std::string key;
    TLichessAnswer answer;
};

// Reads the record at the offset; empty when the data ends before it does.
std::optional<TReadRecord> ReadRecord(const std::vector<BYTE>& data, std::size_t& offset)
{
    const std::size_t rest = data.size() - offset;
    if (rest < 2)
        return std::nullopt;
    const std::size_t keyLength = data[offset];
    const std::size_t moveCount = data[offset + 1];
    const std::size_t size = keyLength + kRecordHeadBytes + 8 * moveCount;
    if (rest < size)
        return std::nullopt;
    const BYTE* p = data.data() + offset;
    TReadRecord record;
    record.key.assign(reinterpret_cast<const char*>(p + 2), keyLength);
    const BYTE* head = p + 2 + keyLength;
    record.answer.result = head[0];
    record.answer.dtm = static_cast<std::int16_t>(head[1] | (head[2] << 8));
    record.answer.dtz = head[3];
    record.answer.moveCount = static_cast<std::int16_t>(head[4] | (head[5] << 8));
    record.answer.moves.resize(moveCount);
    if (moveCount != 0)
        std::memcpy(record.answer.moves.data(), head + 6, 8 * moveCount);
    offset += size;
    return record;
}

// A record is stored only when its key reads as a position and its answer
// passes the file form of the validity test, its count agreeing with its moves.
bool IsStorableRecord(const TReadRecord& record)
{
    if (record.answer.moveCount < 0 || static_cast<std::size_t>(record.answer.moveCount) != record.answer.moves.size())
        return false;
    if (!IsValidLichessAnswer(record.answer, true))
        return false;
    std::string fen = record.key;
    std::replace(fen.begin(), fen.end(), '_', ' ');
    try {
        return IsValidFEN(fen);
    } catch (...) {
        return false;
    }
}

bool AreSameMoves(const TLichessMove& a, const TLichessMove& b)
{
    return a.from == b.from && a.to == b.to && (a.promotion & TYPE_MASK) == (b.promotion & TYPE_MASK) &&
           a.result == b.result && a.Dtm() == b.Dtm() && a.dtz == b.dtz;
}

bool AreSameEntries(const TLichessAnswer& a, const TLichessAnswer& b)
{
    return a.result == b.result && a.dtm == b.dtm && a.dtz == b.dtz && a.moveCount == b.moveCount &&
           std::equal(a.moves.begin(), a.moves.end(), b.moves.begin(), b.moves.end(), AreSameMoves);
}

std::optional<std::vector<BYTE>> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return data;
}

} // namespace

platform::CriticalSection& LichessAnswersLock()
{
    static platform::CriticalSection lock(4000);
    return lock;
}

TLichessAnswerMap& LichessAnswers()
{
    static TLichessAnswerMap answers;
    return answers;
}

std::atomic<int>& PendingLichessRequests()
{
    static std::atomic<int> pending{0};
    return pending;
}

std::string LichessKeyOfFen(std::string_view fen)
{
    std::string key(fen);
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

TLichessAnswerMap::const_iterator FindLichessAnswerByKeyPrefix(std::string_view prefix, const TLichessAnswerMap& map)
{
    const auto it = map.lower_bound(std::string(prefix));
    if (it != map.end() && std::string_view(it->first).starts_with(prefix))
        return it;
    return map.end();
}

std::optional<TLichessAnswer> FindLichessAnswer(const TChessboard& position)
{
    char buffer[TChessboard::kFENBufferSize];
    const std::string key = LichessKeyOfFen(position.WriteFENToBuffer(buffer, false));
    const std::string_view prefix = WithoutFullMoveNumber(key);
    if (prefix.empty())
        return std::nullopt;
    TCriticalSectionLock lock(LichessAnswersLock());
    const TLichessAnswerMap& map = LichessAnswers();
    const auto it = FindLichessAnswerByKeyPrefix(prefix, map);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

void ClearLichessAnswers()
{
    TCriticalSectionLock lock(LichessAnswersLock());
    LichessAnswers().clear();
}

int QueryLichessWithCache(CLiChessHTTP& client, std::string_view fen, const BYTE (&startSquares)[64],
                          const std::vector<TLichessMoveKey>& legal, const TSolveSettings& settings,
                          const TLichessQueryCallback& callback)
{
    TPendingRelease release;
    if (settings.lichessLevels < 0)
        return 0;
    const std::string key = LichessKeyOfFen(fen);
    int state = 0;
    try {
        {
            TCriticalSectionLock lock(LichessAnswersLock());
            TLichessAnswerMap& map = LichessAnswers();
            const std::string_view prefix = WithoutFullMoveNumber(key);
            const auto known = prefix.empty() ? map.end() : FindLichessAnswerByKeyPrefix(prefix, map);
            if (known != map.end() && AreLichessMovesAmong(known->second, legal)) {
                lock.Unlock();
                if (callback)
                    callback(key, 2);
                return 2;
            }
            // An answer with a move this position does not have (read from a
            // file written before answers were checked) would block every
            // request for the position: it goes, and the service is asked.
            if (known != map.end())
                map.erase(known);
            // Concurrent lookups find an entry (that passes no test) while the service is asked.
            map[key] = TLichessAnswer::Undetermined();
        }
        // The service is asked over the network, for as long as it takes to answer: the thread's look before a long wait.
        NoteLongWaitAhead();
        TLichessAnswer answer = client.QueryPosition(key);
        if (!IsValidLichessAnswer(answer) || !AreLichessMovesAmong(answer, legal)) {
            std::this_thread::yield();
        } else {
            {
                TCriticalSectionLock lock(LichessAnswersLock());
                LichessAnswers()[key] = answer;
            }
            if (!AreLichessFilesReadOnly())
                SaveLichessAnswersFile(key, answer, startSquares);
            state = 1;
        }
    } catch (...) {
        state = 0;
    }
    if (callback)
        callback(key, state);
    return state;
}

void SetLichessFilesReadOnly(bool bReadOnly) { g_readOnly = bReadOnly; }
bool AreLichessFilesReadOnly() { return g_readOnly.load(); }

std::filesystem::path LichessFilePath(const BYTE (&startSquares)[64])
{
    return TChessboardId(startSquares).GetLichessFilePath();
}

std::vector<BYTE> EncodeLichessRecord(std::string_view key, const TLichessAnswer& answer)
{
    if (key.size() > 255 || answer.moveCount < 0 || answer.moveCount > 255 ||
        answer.moves.size() != static_cast<std::size_t>(answer.moveCount))
        return {};
    const std::size_t n = answer.moves.size();
    std::vector<BYTE> record;
    record.reserve(key.size() + kRecordHeadBytes + 8 * n);
    record.push_back(static_cast<BYTE>(key.size()));
    record.push_back(static_cast<BYTE>(n & 0xFF));
    record.insert(record.end(), key.begin(), key.end());
    record.push_back(answer.result);
    record.push_back(static_cast<BYTE>(answer.dtm & 0xFF));
    record.push_back(static_cast<BYTE>((static_cast<std::uint16_t>(answer.dtm) >> 8) & 0xFF));
    record.push_back(answer.dtz);
    record.push_back(static_cast<BYTE>(answer.moveCount & 0xFF));
    record.push_back(static_cast<BYTE>((static_cast<std::uint16_t>(answer.moveCount) >> 8) & 0xFF));
    const BYTE* moves = reinterpret_cast<const BYTE*>(answer.moves.data());
    record.insert(record.end(), moves, moves + 8 * n);
    return record;
}

bool SaveLichessAnswersFile(std::string_view key, const TLichessAnswer& answer, const BYTE (&startSquares)[64])
{
    if (AreLichessFilesReadOnly())
        return false;
    const std::vector<BYTE> record = EncodeLichessRecord(key, answer);
    if (record.empty())
        return false;
    const std::filesystem::path path = LichessFilePath(startSquares);
    TLichessFileLock fileLock;
    // The answers' folder is made when missing, so that the first answer of a
    // fresh data folder is kept instead of lost with a message.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) {
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        out.close();
        return !out.fail();
    }
    const std::string shown = path.string();
    {
        std::lock_guard lock(g_writeFailureMutex);
        if (shown == g_lastWriteFailurePath)
            return false;
        g_lastWriteFailurePath = shown;
    }
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    Report({TLichessMessageKind::WriteError, "", "Error writing do file " + shown + "\n\nCurrent directory = " + current});
    return false;
}

namespace {

// The whole records of the data in file order. With bCheck the first record
// that is no FEN or no valid answer ends the reading (bStoppedOnError);
// without it every whole record is taken as it stands.
std::vector<TReadRecord> ReadRecords(const std::vector<BYTE>& data, bool bCheck, bool& bStoppedOnError)
{
    std::vector<TReadRecord> records;
    bStoppedOnError = false;
    for (std::size_t offset = 0;;) {
        std::optional<TReadRecord> record = ReadRecord(data, offset);
        if (!record)
            break;
        if (bCheck && !IsStorableRecord(*record)) {
            bStoppedOnError = true;
            break;
        }
        records.push_back(std::move(*record));
    }
    return records;
}

// Stores the records under the answers lock, a later record of a key
// replacing the entry; a key already held is told when the setting asks.
void StoreRecords(std::vector<TReadRecord>& records, const std::filesystem::path& path,
                  std::vector<TLichessMessage>& messages)
{
    const bool bWarn = engine_settings::WarningOnLichessDataRepetition.load();
    TCriticalSectionLock lock(LichessAnswersLock());
    TLichessAnswerMap& map = LichessAnswers();
    for (TReadRecord& record : records) {
        const auto it = map.find(record.key);
        if (bWarn && it != map.end())
            messages.push_back({TLichessMessageKind::DuplicateEntry, "Warning",
                                "Duplicate entry " + record.key + "\nwhile reading file " + path.string() +
                                    (AreSameEntries(it->second, record.answer) ? "\n\nBoth entries are the same"
                                                                               : "\n\nEntries differ")});
        map[record.key] = std::move(record.answer);
    }
}

} // namespace

bool LoadLichessAnswersFile(const TChessboard& startPosition, bool bCheck)
{
    const std::filesystem::path path = LichessFilePath(startPosition.m_aBoard);
    std::vector<TLichessMessage> messages;
    bool bStoppedOnError = false;
    {
        // The file lock is held until the records are stored, so that no
        // append falls between the reading and the storing; the messages are
        // told after both locks are left.
        TLichessFileLock fileLock;
        const std::optional<std::vector<BYTE>> data = ReadFileBytes(path);
        if (!data)
            return false;
        std::vector<TReadRecord> records = ReadRecords(*data, bCheck, bStoppedOnError);
        StoreRecords(records, path, messages);
    }
    if (bStoppedOnError)
        messages.push_back({TLichessMessageKind::ReadError, "Error", "Error reading file " + path.string()});
    for (const TLichessMessage& message : messages)
        Report(message);
    return !bStoppedOnError;
}

void SetLichessMessageReceiver(std::function<void(const TLichessMessage&)> receiver)
{
    std::lock_guard lock(g_receiverMutex);
    g_receiver = std::move(receiver);
}

#include "tablebase/tablebase_requests.h"

#include <atomic>
#include <cstring>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "platform/change_wait.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "registers/global/position_type.h"
#include "registers/long_wait_look.h"

namespace {

struct TRequestThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

// Every process-wide object of the requests. It is built after the answers,
// so it goes first at exit: its threads are stopped while the answers and
// the client still exist.
class TRequestState {
public:
    TRequestState()
    {
        LichessAnswers();
        LichessAnswersLock();
        PendingLichessRequests();
        m_limits = DefaultHttpConnectLimits();
        m_limits.cancel = &m_stop;
    }
    ~TRequestState() { StopAll(); }

    // The one client of the process, made at the first request rather than
    // before the program starts: its host is a setting, read after start-up,
    // and a changed host gets a client of its own.
    std::shared_ptr<CLiChessHTTP> Client()
    {
        const std::string host = engine_settings::TablebaseHost();
        std::lock_guard lock(m_mutex);
        if (!m_client || host != m_clientHost) {
            m_client = std::make_shared<CLiChessHTTP>(host.c_str(), m_limits);
            m_clientHost = host;
        }
        return m_client;
    }

    void SetLimits(const platform::HttpLimits& limits)
    {
        std::lock_guard lock(m_mutex);
        m_limits = limits;
        m_limits.cancel = &m_stop;
        m_client.reset();
    }

    template <class Body>
    void Start(Body body)
    {
        std::lock_guard lock(m_mutex);
        ReapFinished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([body = std::move(body), done]() mutable {
            body();
            done->store(true, std::memory_order_release);
        });
        m_threads.push_back({std::move(thread), std::move(done)});
    }

    void StopAll()
    {
        std::vector<TRequestThread> threads;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            threads.swap(m_threads);
        }
        for (TRequestThread& t : threads)
            if (t.thread.joinable())
                t.thread.join();
        // Requests asked for from now on run again.
        m_stop = false;
    }

private:
    void ReapFinished()
    {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->done->load(std::memory_order_acquire)) {
                it->thread.join();
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    platform::HttpLimits m_limits;
    std::shared_ptr<CLiChessHTTP> m_client;
    std::string m_clientHost;
    std::vector<TRequestThread> m_threads;
};

TRequestState& RequestState()
{
    static TRequestState state;
    return state;
}

std::string FenForRequest(const TChessboard& position)
{
    char buffer[TChessboard::kFENBufferSize];
    return position.WriteFENToBuffer(buffer, false, 64);
}

// The squares that name the file of the position's problem: its start
// position, or the position itself when it belongs to no problem.
void CopyStartSquares(const TChessboard& position, BYTE (&squares)[64])
{
    const TChessProblem* problem = position.m_pProblem;
    const TChessboard* start = problem ? problem->GetStartPosition() : nullptr;
    std::memcpy(squares, start ? start->m_aBoard : position.m_aBoard, 64);
}

// Score in White's favour of a move, from its result and dtm for the side to
// move after it.
std::int16_t ScoreOfMove(const TLichessMove& move, bool bWhiteToMove)
{
    const BYTE r = move.result;
    const int d = move.Dtm();
    const BYTE whiteWinsAfter = bWhiteToMove ? LICHESS_LOSS : LICHESS_WIN;
    const BYTE whiteLosesAfter = bWhiteToMove ? LICHESS_WIN : LICHESS_LOSS;
    if (d == kLichessNoDtm) {
        if (r == LICHESS_DRAW)
            return 0;
        if (r == whiteWinsAfter)
            return kTablebaseWhiteWins;
        if (r == whiteLosesAfter)
            return kTablebaseWhiteLoses;
        return kTablebaseUndetermined;
    }
    if (d == 0)
        return r == whiteWinsAfter ? kTablebaseWhiteWins : r == whiteLosesAfter ? kTablebaseWhiteLoses : 0;
    int score = bWhiteToMove ? -d : d;
    // White mates with its own move: an odd number of plies.
    if (bWhiteToMove && score >= 1 && score <= 0x7FFE && score % 2 == 0)
        ++score;
    return static_cast<std::int16_t>(score);
}

} // namespace

std::shared_ptr<CLiChessHTTP> LichessClient() { return RequestState().Client(); }

void SetLichessClientLimits(const platform::HttpLimits& limits) { RequestState().SetLimits(limits); }

TSolveSettings TablebaseSettingsOf(const TChessboard& position)
{
    const TSolveRun* run = position.m_pProblem != nullptr ? position.m_pProblem->PeekRun() : nullptr;
    return run != nullptr ? run->Settings() : TSolveSettings::Current();
}

bool IsTablebaseQueryWanted(const TChessboard& position, const TSolveSettings& settings)
{
    const TChessProblem* problem = position.m_pProblem;
    const bool bAsked = settings.lichessLevels >= 0 || (problem && problem->m_shLichessLevelsOption > 0);
    return bAsked && CountMenOnBoard(position) <= kMaxTablebaseMen;
}

BYTE EnterTablebaseGate()
{
    std::atomic<int>& pending = PendingLichessRequests();
    // Another request holds the one slot: a wait of up to 1.5 s, the thread's look before a long wait first.
    if (pending.load(std::memory_order_acquire) > 0)
        NoteLongWaitAhead();
    for (int yields = 0; pending.load(std::memory_order_acquire) > 0 && yields < 4097; ++yields)
        std::this_thread::yield();
    int sleptMs = 0;
    for (;;) {
        int expected = 0;
        if (pending.compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
            return 0;
        if (sleptMs >= kTablebaseGateWaitMs)
            return TABLEBASE_SKIPPED_AT_GATE;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sleptMs += 50;
    }
}

BYTE StartOnlineTablebaseQuery(const TChessboard& position, const TSolveSettings& settings,
                               TLichessQueryCallback callback)
{
    if (!IsTablebaseQueryWanted(position, settings))
        return TABLEBASE_NOT_ASKED;
    struct TRequest {
        std::string fen;
        BYTE startSquares[64];
        // Taken now: the answer comes when the position may be gone.
        std::vector<TLichessMoveKey> legal;
        TSolveSettings settings;
    };
    auto request = std::make_shared<TRequest>();
    request->fen = FenForRequest(position);
    CopyStartSquares(position, request->startSquares);
    request->legal = LegalLichessMoves(position);
    request->settings = settings;
    std::shared_ptr<CLiChessHTTP> client = LichessClient();
    // The caller waits at the gate, the window's thread too (at most 1.5 s): a request skipped there is not started.
    if (EnterTablebaseGate() == TABLEBASE_SKIPPED_AT_GATE)
        return TABLEBASE_SKIPPED_AT_GATE;
    try {
        RequestState().Start([request, client, callback = std::move(callback)] {
            QueryLichessWithCache(*client, request->fen, request->startSquares, request->legal, request->settings, callback);
        });
    } catch (...) {
        // No request runs to give the gate back.
        PendingLichessRequests().fetch_sub(1);
        platform::NotifyChange(&PendingLichessRequests());
        throw;
    }
    return TABLEBASE_STARTED;
}

BYTE QueryOnlineTablebaseSync(const TChessboard& board, const TSolveSettings& settings)
{
    if (!IsTablebaseQueryWanted(board, settings))
        return TABLEBASE_NOT_ASKED;
    BYTE startSquares[64];
    CopyStartSquares(board, startSquares);
    const std::string fen = FenForRequest(board);
    const std::shared_ptr<CLiChessHTTP> client = LichessClient();
    if (EnterTablebaseGate() == TABLEBASE_SKIPPED_AT_GATE)
        return TABLEBASE_SKIPPED_AT_GATE;
    QueryLichessWithCache(*client, fen, startSquares, LegalLichessMoves(board), settings, nullptr);
    return TABLEBASE_NOT_ASKED;
}

void StopTablebaseRequests() { RequestState().StopAll(); }

bool FillMoveMapFromTablebaseAnswer(const TLichessAnswer* answer, TTablebaseMoveMap& map, const TChessboard& position)
{
    if (!answer || answer->moveCount < 0 || answer->moves.size() != static_cast<std::size_t>(answer->moveCount))
        return false;
    // An answer naming a move that is not legal here belongs to another position (a stale cache entry, a damaged
    // reply): refused whole, since its scores would order the moves, and may decide keys, of this position.
    if (!AreLichessMovesAmong(*answer, LegalLichessMoves(position)))
        return false;
    const bool bWhiteToMove = position.IsWhiteToMove();
    for (const TLichessMove& move : answer->moves) {
        TMove m;
        m.from = move.from;
        m.to = move.to;
        m.flags = move.promotion & TYPE_MASK;
        map[ScoreOfMove(move, bWhiteToMove)].insert({m.ToWord(), move.dtz});
    }
    return true;
}

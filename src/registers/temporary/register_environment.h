// What the registers need from the program around them: the settings that
// govern them and a way to tell the user interface about events without
// touching it from a search thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Settings the shell copies here when it loads or changes "options.ini".
struct TRegisterSettings {
    // Register budget in percent of the total physical memory.
    std::uint32_t nMaxMemRatioForTempReg = 20;
    bool bCheckTempRegCoherency = true;
    bool bRegisterInfoLog = false;
    bool bLogToFileTmpRegLoad = true;
    // Which packed forms of the precalculated data a search may use (0..2);
    // below 2 the search loads fewer types on demand.
    std::uint8_t byUseDataPackedForRandomAccess = 2;
};
// The values of a missing "options.ini".
inline constexpr TRegisterSettings kDefaultRegisterSettings{};

TRegisterSettings GetRegisterSettings();
void SetRegisterSettings(const TRegisterSettings& settings);

// Events that the registers raise for the user interface. They are never
// delivered while the delivering thread holds a register lock; the callback
// must not block (the shell hands them over to its own thread).
enum class TRegisterEventKind {
    CoherenceError, // a contradictory merge; text holds the message, caption "Error"
    Repaint,        // a long clear is under way; the shown counts are falling
    DamagedFile,    // a file of the registers was unreadable and skipped; text names it
};
struct TRegisterEvent {
    TRegisterEventKind kind;
    std::string caption;
    std::string text;
};
using TRegisterEventCallback = std::function<void(const TRegisterEvent&)>;

// Installs (or removes, with an empty function) the receiver of the events.
// While none is installed, repaint events are not raised at all and other
// events are only counted.
void SetRegisterEventCallback(TRegisterEventCallback callback);
bool HasRegisterEventCallback();
// Number of events raised since start (delivered or not).
std::uint64_t GetRegisterEventCount(TRegisterEventKind kind);

// Queues an event on the calling thread; it is delivered by
// DeliverPendingRegisterEvents once the thread holds no register lock.
void QueueRegisterEvent(TRegisterEvent event);
// Delivers the calling thread's queued events unless it still holds a
// register lock. Cheap when nothing is queued.
void DeliverPendingRegisterEvents();

// Number of register spin locks (read or write levels) the calling thread holds.
int& HeldRegisterLockDepth();

// What the global register needs from the program around it: the settings of
// "options.ini" that govern loading, and a way to tell the user or ask a
// question. Loads run on search threads, which never show a box: messages
// then go to the GUI log and questions are answered No. Only a load the user
// started from the window (TInteractiveGlobalRegisterScope on the UI thread)
// shows boxes and asks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct TGlobalRegisterSettings {
    // Precalculated data is read from disk, not brought into memory (unless the caller allows it).
    bool bForceDiskAccess = true;
    // Bytes the data may hold in memory; the folder of the data files (the
    // program folder when empty) and the second folder of the data (none when empty).
    std::uint64_t nMemoryQuota = 0;
    std::filesystem::path baseFolder;
    std::filesystem::path precalcPath;
    // Packed forms a load may use: below 2 a packed file is unpacked whole into
    // memory; 2 it is read at random; above 2 a ".packed.lz4" file fails the load.
    std::uint8_t byUseDataPackedForRandomAccess = 2;
    // How many compressed versions of a raw table are offered (0 none).
    std::uint8_t byAskForRecompression = 0;
    bool bAskIfSaveAfterDecompressAll = false;
    bool bCustomizedVersion = false;
};

TGlobalRegisterSettings GetGlobalRegisterSettings();
void SetGlobalRegisterSettings(const TGlobalRegisterSettings& settings);
// The folder the data files are looked for in (settings' base folder, else the program folder).
std::filesystem::path GlobalRegisterBaseFolder();

// Info is the word "Info", QuotaWarning the word "Warning" (an information box) and ErrorWord the word
// "Error" in every language; the others are captioned in the interface language, WarningNotice as Warning
// but in an information box.
enum class TGlobalRegisterCaption { Information, Warning, Error, Question, Info, QuotaWarning, ErrorWord, WarningNotice };

// The shell's side. Each member may be empty. `log` appends one line to the
// GUI log; `show` and `ask` are called only on the UI thread inside an
// interactive scope, `ask` (a Yes/No box under its caption) answering Yes
// (true) or No.
struct TGlobalRegisterUserInterface {
    std::function<void(const std::string& line)> log;
    std::function<void(TGlobalRegisterCaption caption, const std::string& text)> show;
    std::function<bool(TGlobalRegisterCaption caption, const std::string& text)> ask;
    // Both Ctrl and Shift are held down (asked on the UI thread only).
    std::function<bool()> ctrlAndShiftHeld;
    // A short note for the status text, from any thread (the shell hands it to the UI thread).
    std::function<void(const std::string& text)> status;
};
void SetGlobalRegisterUserInterface(TGlobalRegisterUserInterface ui);

// Marks the loads of the current thread, while it lives, as started by the user from the window.
class TInteractiveGlobalRegisterScope {
public:
    TInteractiveGlobalRegisterScope();
    ~TInteractiveGlobalRegisterScope();
    TInteractiveGlobalRegisterScope(const TInteractiveGlobalRegisterScope&) = delete;
    TInteractiveGlobalRegisterScope& operator=(const TInteractiveGlobalRegisterScope&) = delete;

private:
    bool m_bWas;
};
bool IsInteractiveGlobalRegisterLoad();

// Tells the user: a box inside an interactive scope, else one GUI-log line.
void TellGlobalRegisterUser(TGlobalRegisterCaption caption, const std::string& text);
// One GUI-log line.
void LogGlobalRegisterLine(const std::string& line);
// A note in the status text, from any thread.
void TellGlobalRegisterStatus(const std::string& text);
// Asks inside an interactive scope; No everywhere else.
bool AskGlobalRegisterUser(const std::string& text, TGlobalRegisterCaption caption = TGlobalRegisterCaption::Question);
// Ctrl and Shift held down during a load the user started; false everywhere else.
bool AreCtrlAndShiftHeldForGlobalRegister();
// The text of the interface language: Polish (0), English, Ukrainian (2; English when empty).
std::string GlobalRegisterText(const char* polish, const char* english, const char* ukrainian = nullptr);

// The open collection: the problems read from one collection file, the file's path and a
// change watch on its folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/folder_watch.h"

class TChessProblem;

class TProblemFile {
public:
    TProblemFile() = default;
    // Takes over the other's problems, strings, write time and watch; the other is left empty.
    TProblemFile(TProblemFile&& other) noexcept;
    // Closes this watch and deletes any problem still held (callers normally delete them
    // first), then takes over the other's problems, strings, write time and watch.
    TProblemFile& operator=(TProblemFile&& other) noexcept;
    TProblemFile(const TProblemFile&) = delete;
    TProblemFile& operator=(const TProblemFile&) = delete;
    ~TProblemFile();

    // Destroys every problem and empties the map.
    void DeleteAllProblems();
    // Closes the watch, takes the path and arms the watch on its folder.
    void SetProblemFilePath(const std::wstring& path);
    // Records the file's write time, splits the path into folder and file name and watches the
    // folder (no watch when it cannot be armed). Also called after every save.
    void ArmChangeNotification();
    void CloseChangeNotification() { m_hChange.Close(); }
    bool IsWatchArmed() const { return m_hChange.IsArmed(); }
    // Polled before each message: true when the folder changed and the file's write time
    // differs from the one recorded (which is then updated), i.e. when a reload is worth offering.
    bool PollFileChanged();

    std::map<std::int32_t, TChessProblem*> m_problems;
    std::wstring m_path;
    std::int64_t m_lastWriteTime = 0;
    std::wstring m_folder;
    std::wstring m_fileName;
    platform::FolderWatch m_hChange;
};

// The process-wide open collection.
extern TProblemFile g_openCollection;

// Reads a collection file into the target. The file is read into a new collection first, so a
// failure leaves the target as it was and rethrows the reader's error (which names the file);
// when partial is given it receives the problems read before the failure. On success the
// target's old problems are deleted and replaced, and its watch is armed on the new path.
void LoadCollectionInto(TProblemFile& target, const std::wstring& path, TProblemFile* partial = nullptr);

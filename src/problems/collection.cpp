/*
 * Owns a collection's problems as raw pointers in a map and swaps in newly read ones without
 * leaking or deleting any twice. A move empties the source map, because the destructor deletes
 * whatever its map still holds. Loading fills a temporary collection first, then hands the
 * pointers to the target and arms a folder watch, which polling later combines with the file's
 * write time.
 */
#include "problems/collection.h"

#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "problems/text_encoding.h"

TProblemFile g_openCollection;

TProblemFile::TProblemFile(TProblemFile&& other) noexcept
    : m_problems(std::move(other.m_problems)),
      m_path(std::move(other.m_path)),
      m_lastWriteTime(other.m_lastWriteTime),
      m_folder(std::move(other.m_folder)),
      m_fileName(std::move(other.m_fileName)),
      m_hChange(std::move(other.m_hChange))
{
    other.m_problems.clear();
    other.m_path.clear();
    other.m_folder.clear();
    other.m_fileName.clear();
    other.m_lastWriteTime = 0;
}

TProblemFile& TProblemFile::operator=(TProblemFile&& other) noexcept
{
    // Without this test a self-assignment would delete the very problems it is about to take.
    if (this == &other)
        return *this;
    m_hChange.Close();
    DeleteAllProblems();
    m_problems = std::move(other.m_problems);
    other.m_problems.clear();
    m_path = std::move(other.m_path);
    m_folder = std::move(other.m_folder);
    m_fileName = std::move(other.m_fileName);
    other.m_path.clear();
    other.m_folder.clear();
    other.m_fileName.clear();
    m_lastWriteTime = other.m_lastWriteTime;
    m_hChange = std::move(other.m_hChange);
    return *this;
}

TProblemFile::~TProblemFile()
{
    m_hChange.Close();
    DeleteAllProblems();
}

void TProblemFile::DeleteAllProblems()
{
    for (auto& [number, problem] : m_problems)
        delete problem;
    m_problems.clear();
}

void TProblemFile::SetProblemFilePath(const std::wstring& path)
{
    m_hChange.Close();
    m_path = path;
    ArmChangeNotification();
}

void TProblemFile::ArmChangeNotification()
{
    m_lastWriteTime = platform::GetFileLastWriteTime(ToFsPath(m_path));
    // Either slash counts: "games/a.cp" gives folder "games" and file "a.cp".
    const std::size_t separator = m_path.find_last_of(L"/\\");
    if (separator == std::wstring::npos) {
        m_folder = L".";
        m_fileName = m_path;
    } else {
        m_folder = m_path.substr(0, separator);
        m_fileName = m_path.substr(separator + 1);
    }
    // A path directly below the root ("/x.cp") leaves an empty folder text: watch the root.
    const std::wstring folder = m_folder.empty() && separator == 0 ? std::wstring(L"/") : m_folder;
    m_hChange.Arm(ToFsPath(folder));
}

bool TProblemFile::PollFileChanged()
{
    if (!m_hChange.IsArmed() || !m_hChange.HasChanged())
        return false;
    const std::int64_t now = platform::GetFileLastWriteTime(ToFsPath(m_path));
    // The watch covers the whole folder, so changes to other files are dropped here. The test is
    // for inequality, so an older time also counts as a change.
    if (now == m_lastWriteTime)
        return false;
    m_lastWriteTime = now;
    return true;
}

void LoadCollectionInto(TProblemFile& target, const std::wstring& path, TProblemFile* partial)
{
    TProblemFile loaded;
    try {
        LoadProblemFile(path, loaded.m_problems);
    } catch (...) {
        // Without a partial, the temporary's destructor deletes the problems read so far as the
        // exception leaves.
        if (partial != nullptr) {
            *partial = std::move(loaded);
            partial->m_path = path;
        }
        throw;
    }
    target.m_hChange.Close();
    target.DeleteAllProblems();
    target.m_problems = std::move(loaded.m_problems);
    // The target owns these pointers now; any left here would be deleted when the temporary goes
    // out of scope.
    loaded.m_problems.clear();
    target.SetProblemFilePath(path);
    RemoveStaleSaveLeftover(path);
}

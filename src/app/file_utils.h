// File helpers around existence tests, sizes, backups, whole-file reads and
// hand-over files, and the machine's memory figure.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

// Size of an existing file; -1 when it cannot be opened or sized.
std::int64_t GetFileSizeOfPath(const std::wstring& path);
// True when the path names an existing file that is not a directory.
bool FileExistsW(const wchar_t* path);
// Takes the name for a file about to be written: when no file exists at the
// path, an empty one is created there (true when that succeeded); an existing
// file gives false and is left untouched.
bool FileExistsNarrow(const char* path);
// True only for an existing directory; the answer for each path is kept for
// the rest of the run.
bool FileExistsCached(const std::wstring& path);
// Physical memory of the machine in bytes.
std::uint64_t GetTotalPhysicalMemory();

// Reads a whole file into a heap block (malloc/realloc; the caller frees it
// with free). A null *buffer is allocated; one smaller than the file (by
// *length) is grown. Sets *length to the file size. False for an empty or
// unreadable file, or when fewer bytes than the size were read.
bool ReadWholeFile(const wchar_t* path, char** buffer, std::size_t* length);

// Moves an existing file to path + ".BAK" (or ".BAK1", ".BAK2", ... when that
// name is taken) before the file is rewritten. With deleteOld an existing
// ".BAK" is deleted first. Failures are ignored.
void RenameToBAK(const char* path, bool deleteOld);
void RenameToBAKW(const wchar_t* path);

// Writes the text into a new file "tmp/<name><n>.cp" (".cpx" with the x flag)
// below the data folder, n the first free number from 1, prefixed by
// "UTF-8\n\n". On success name becomes the full path of the file.
bool WriteTextToTmpFile(std::string& name, const std::wstring* text, bool xFlag);

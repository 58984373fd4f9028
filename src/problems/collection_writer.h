// Writer of collection files (.cp) and of the one-problem template a new
// collection starts from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/file_replace.h"

class TChessboard;
class TChessProblem;
class TProblemFile;

// The start position a save writes for a problem: while a solve works on a
// problem's own start position, the caller hands over a copy taken before the
// solve began, which no other thread writes. Null: the problem's own.
using TStartPositionToWrite = const TChessboard* (*)(const TChessProblem* problem);

// One entry in the collection format, starting with its blank line. Every
// option the reader knows is written, so a saved collection reads back the
// same; variants carry their move annotations when bAnnotations is set.
std::string WriteProblemEntry(const TChessProblem& problem, bool bAnnotations, TStartPositionToWrite startOf = nullptr);
// The whole file: "UTF-8", a blank line and the entries in number order.
std::string WriteCollectionText(const std::map<std::int32_t, TChessProblem*>& problems, bool bAnnotations,
                                TStartPositionToWrite startOf = nullptr);

// Writes the text to a temporary file beside the path, checks the write, keeps
// the old file as path + ".BAK" (when bKeepBackup and it exists) and renames the
// new file over the path. At every moment the path holds a whole collection, and
// so does the ".BAK" once it exists; the old file stays untouched on any failure.
// Throws the wide "Error opening file: " or "Error writing file: " followed by the
// file that failed (the temporary, the backup or the path) and the system's reason
// in brackets. onStep is called at each step of the replacement (tests stop there).
void WriteFileReplacing(const std::wstring& path, const std::string& text, bool bKeepBackup,
                        const std::function<void(platform::ReplaceStep)>& onStep = {});

// The temporary file that a save of the path writes before the new file takes the name.
std::filesystem::path SaveTemporaryPath(const std::wstring& path);
// The backup that a save keeps of the file it replaces: the path with ".BAK" appended.
std::filesystem::path SaveBackupPath(const std::wstring& path);
// Removes the temporaries left by a save that never ended (the program was
// killed while writing), once they are older than any save lasts; a save of
// another copy of the program that is writing them right now (it holds the
// temporary's lock) is left alone. The next save reuses them anyway.
void RemoveStaleSaveLeftover(const std::wstring& path);

// Saves a collection to the path (two files with the comment-compatibility
// setting: path + "x" with annotations, the path without); the change watch of
// the collection is closed meanwhile and armed again however the save ends.
void SaveProblemFile(TProblemFile& collection, const std::wstring& path, TStartPositionToWrite startOf = nullptr);
// Saves the open collection.
void SaveProblemFile(const std::wstring& path, TStartPositionToWrite startOf = nullptr);

// The question asked before a new collection replaces an existing file, in the
// current language.
std::wstring NewProblemFileQuestion(const std::wstring& path);
// Writes the one-problem template (a mate in 2 with the two kings). When the
// file exists, confirmReplace is asked with NewProblemFileQuestion's text and a
// "no" returns false. False also when a file could not be written.
bool CreateNewProblemFile(const std::wstring& path, const std::function<bool(const std::wstring& question)>& confirmReplace);

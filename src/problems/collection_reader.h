// Reader of collection files (.cp): the default clauses, the problem entries
// and the loader that fills a collection from a file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/critical_section.h"

class TChessProblem;
struct TChessboard;

// Words of the "//!default #n word" clauses, by n.
using TDefaultClauses = std::map<int, std::set<std::string>>;

// Every tag met in a loaded collection or a pasted problem text; offered by the
// tag commands and the Find dialog. Guarded by CollectionTagListLock.
extern std::set<std::wstring> CollectionTagList;
extern platform::CriticalSection CollectionTagListLock;
void AddToCollectionTagList(const std::wstring& tag);

// Process-wide lock of the open collection: the loader holds it while it
// inserts each problem; the shell holds it while it uses the collection.
extern platform::CriticalSection g_collectionLock;

// Reads one "//!default #n word" clause into the map. False, with the cursor
// unchanged, when the next lexeme is no such clause.
bool ParseDefaultClause(const char*& cursor, TDefaultClauses& defaults);

// Reads the men of one side after "W:" or "B:" ("Ke1, Qd1, e2") onto the
// board and returns the lexeme that ended the list. With bRequireMan the first
// man must be an identifier.
std::string ReadPieceList(TChessboard& board, const char*& cursor, bool bWhite, bool bRequireMan);

// The refusal of a stipulation whose plies do not fit the search: the range
// of moves a mate (or a selfmate) may have, then the stipulation as written.
std::string ImproperStipulationText(bool bSelfmate, const std::string& moves);

// Reads one entry into a newly constructed problem and returns the cursor after
// its closing brace. bUtf8 chooses how tags, variants and the description are
// decoded (UTF-8, else Windows-1250). Throws narrow strings, ChessException and the errors of the readers
// it calls.
const char* ParseEntry(TChessProblem& problem, const char* cursor, bool bUtf8, const TDefaultClauses& defaults);

// Where the reader tells of a game of a Moves section that stopped at a move it could not
// play (the line is also printed to the standard output, with the reader's lines of each
// problem read and of a number given twice). The program installs its log; without a
// receiver nothing is told. Called on the reading thread.
using TCollectionReadLog = std::function<void(const std::string& line)>;
void SetCollectionReadLog(TCollectionReadLog log);

// Reads a whole collection text into the map (number -> owned problem). Each
// problem is inserted only once read completely; on failure the problems read
// before stay in the map and the error is rethrown with "\nwhen loading file "
// and the source name appended (a narrow std::string, or a std::wstring for
// wide errors).
void LoadProblemText(std::string text, const std::wstring& sourceName, std::map<std::int32_t, TChessProblem*>& problems);

// Opens and reads a collection file (with the comment-compatibility setting on,
// the "x" file). Throws the wide text "Error opening file: " and the path when
// the file does not open, and as LoadProblemText otherwise.
void LoadProblemFile(const std::wstring& path, std::map<std::int32_t, TChessProblem*>& problems);


#include "problems/collection_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "board/move_text.h"
#include "board/validation.h"
#include "platform/file_replace.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/heuristic_names.h"
#include "problems/sort_indications.h"
#include "problems/text_encoding.h"

namespace {

// Texts that the reader takes to the end of their line must stay on one line, and
// a zero byte would make the reader refuse the whole file.
std::string OneLineUtf8(const std::wstring& text)
{
    std::string out = WideToUtf8(text);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    return out;
}

std::string MoveText(const TMove& move, BYTE mover, bool bCapture)
{
    char buffer[8] = {};
    MoveToText(move, buffer, mover, bCapture);
    return buffer;
}

// An answer move as the reader reads it back. The reader takes any squares and any
// promotion letter, so a move that does not move or that promotes to a pawn (which
// the move text shows as "-" or with a blank), and a king move across files that is
// not White's castling (which the move text would show as "0-0", read back as e1-g1),
// are written square by square.
std::string AnswerMoveText(const TMove& move, BYTE mover, bool bCapture)
{
    const bool bKingAcross = PieceType(mover) == TYPE_KING &&
                             std::abs(SquareFile(move.to) - SquareFile(move.from)) > 1 &&
                             !(move.from == 4 && (move.to == 2 || move.to == 6));
    if (move.from < 64 && move.to < 64 && (move.from == move.to || move.Promotion() == TYPE_PAWN || bKingAcross)) {
        std::string out;
        if (PieceType(mover) != TYPE_PAWN && mover != PIECE_EMPTY)
            out += PieceToLetter(COLOR_WHITE | PieceType(mover));
        out += FieldName(move.from);
        out += bCapture ? ':' : '-';
        out += FieldName(move.to);
        if (move.Promotion() != 0)
            out += PieceToLetter(COLOR_WHITE | move.Promotion());
        return out;
    }
    return MoveText(move, mover, bCapture);
}

// " Qd1-h5,  Qh5:f7": each move read against the start position.
std::string MoveListText(const TMoveList& list, const TChessboard& start)
{
    std::string out;
    for (std::size_t i = 0; i < list.moves.size(); ++i) {
        const TMove& move = list.moves[i];
        if (i > 0)
            out += ", ";
        const BYTE mover = move.from < 64 ? start.m_aBoard[move.from] : BYTE(PIECE_EMPTY);
        const bool bCapture = move.to < 64 && start.m_aBoard[move.to] != PIECE_EMPTY;
        out += " " + AnswerMoveText(move, mover, bCapture);
    }
    return out;
}

// The reader puts the initial array on ranks 1, 2, 7 and 8 before it plays the
// moves of a "Moves:" section, so only such a start position can carry one.
bool HasInitialOuterRanks(const TChessboard& start)
{
    TChessboard initial;
    SetupInitialPosition(initial);
    return std::memcmp(initial.m_aBoard, start.m_aBoard, 16) == 0 &&
           std::memcmp(initial.m_aBoard + 48, start.m_aBoard + 48, 16) == 0;
}

// The moves from the start position to the current one, or empty when the
// chain does not lead back to the start or holds a move the format cannot carry.
std::string PlayedMovesText(const TChessProblem& problem)
{
    const TChessboard* start = problem.m_pStartPosition;
    std::vector<std::string> moves;
    for (const TChessboard* p = problem.m_pCurrentPosition; p != start; p = p->m_pParent) {
        if (p == nullptr || p->m_pParent == nullptr || moves.size() >= kMaxPlies)
            return {};
        const TChessboard& parent = *p->m_pParent;
        const TMove& move = p->m_LastMove;
        if (move.from >= 64 || move.to >= 64 || move.from == move.to)
            return {};
        const BYTE mover = parent.m_aBoard[move.from];
        const bool bEnPassant = PieceType(mover) == TYPE_PAWN && SquareFile(move.from) != SquareFile(move.to) &&
                                parent.m_aBoard[move.to] == PIECE_EMPTY;
        moves.push_back(MoveText(move, mover, parent.m_aBoard[move.to] != PIECE_EMPTY || bEnPassant));
    }
    std::string out;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        out += " " + *it;
    return out;
}

void AppendOptions(std::string& out, const TChessProblem& problem)
{
    const WORD options = problem.m_wOptions;
    const auto flag = [&](WORD bit, const char* word) {
        if (options & bit)
            out += word;
    };
    const auto guiCheck = [&](WORD bit, const char* word) {
        if (options & bit) {
            out += word;
            if (problem.m_shGuiCheckCount > 1)
                out += " " + std::to_string(problem.m_shGuiCheckCount);
        }
    };
    flag(PO_NOMIRROR, " NoMirror");
    flag(PO_MIRRORONLY, " MirrorOnly");
    flag(PO_ALLSOLUTIONS, " AllSolutions");
    flag(PO_STOPONDUAL, " StopOnDual");
    flag(PO_STOPON3SOL, " StopOn3Sol");
    flag(PO_STOPON4SOL, " StopOn4Sol");
    flag(PO_USEMAINVARIANTASSORTINDICATIONS, " UseMainVariantAsSortIndications");
    guiCheck(PO_GUICHECK, " GUICHECK");
    guiCheck(PO_GUICHECKBESTDEFENCE, " GUICHECKBESTDEFENCE");
    if (problem.m_chThreadsOption != -1) {
        out += " THREADS " + std::to_string(problem.m_chThreadsOption);
        if (problem.m_chThreadsOption2 != -1)
            out += "^" + std::to_string(problem.m_chThreadsOption2);
    }
    flag(PO_SAFEMODE, " SAFEMODE");
    flag(PO_REQUIRESSYZYGY, " RequiresSyzygy");
    flag(PO_ALLSOLUTIONSREQUIRESSYZYGY, " AllSolutionsRequiresSyzygy");
    for (const std::string& word : problem.m_requires)
        out += " Requires " + word;

    // Options a save used to drop: written so that a saved collection reads back the same.
    flag(PO_NOGLOBREG, " NOGLOBREG");
    if (problem.m_shSchedulerLevelsOption != -1)
        out += " SCHEDULERLEVELS " + std::to_string(problem.m_shSchedulerLevelsOption);
    if (problem.m_nGlobRegMBOption != -1)
        out += " GLOBREGMB " + std::to_string(problem.m_nGlobRegMBOption);
    if (problem.m_shLichessLevelsOption != -1)
        out += " LICHESSLEVELS " + std::to_string(problem.m_shLichessLevelsOption);
    if (problem.m_bStopRelaxOnFirstSolution)
        out += " STOPRELAXHEURISTICSONFIRSTSOLUTION";
    for (const std::string& word : problem.m_allSolutionsRequires)
        out += " AllSolutionsRequires " + word;
    for (const auto& [bit, text] : problem.m_heuristicOptions) {
        if (!IsHeuristicOptionWritable(static_cast<DWORD>(bit)))
            continue;
        const std::string name = SpecialHeuristic2String(static_cast<DWORD>(bit));
        out += " " + name + (text == "OFF" ? " OFF" : "(" + text + ")");
    }
}

// "FEN:" for a position the reader's FEN check accepts; piece lists otherwise: a FEN the
// reader refuses would make the saved file fail to load from that problem on, losing it and
// every problem after it, while the reader takes any piece list back.
std::string BoardSection(const TChessboard& start)
{
    TChessboard probe = start;
    probe.m_pParent = nullptr;
    if (probe.TryValidatePosition(false))
        return "\tFEN: " + start.GetFENString(true) + "\n";
    std::string lists[2];
    for (int square = 0; square < 64; ++square) {
        const BYTE man = start.m_aBoard[square];
        if (man == PIECE_EMPTY)
            continue;
        std::string& list = lists[IsWhitePiece(man) ? 0 : 1];
        if (!list.empty())
            list += ", ";
        if (PieceType(man) != TYPE_PAWN)
            list += PieceToLetter((IsWhitePiece(man) ? COLOR_WHITE : COLOR_BLACK) | PieceType(man));
        list += static_cast<char>('a' + SquareFile(square));
        list += static_cast<char>('1' + SquareRank(square));
    }
    if (lists[0].empty())
        return "\tFEN: " + start.GetFENString(true) + "\n";
    return "\tWhite: " + lists[0] + "\n\tBlack: " + lists[1] + "\n";
}

const wchar_t* NewProblemDescription()
{
    switch (engine_settings::LanguageId) {
    case 0: return L"Kliknij, aby zmienić opis problemu";
    case 2: return L"Натисніть тут, щоб змінити опис проблеми";
    default: return L"Click here to change problem description";
    }
}

// The file names of a collection: with the comment-compatibility setting the
// annotated "x" file first, then the plain one.
std::vector<std::pair<std::wstring, bool>> CollectionFiles(const std::wstring& path)
{
    if (!engine_settings::CommentCompatibilityMode)
        return {{path, true}};
    const bool bEndsWithX = !path.empty() && path.back() == L'x';
    const std::wstring full = bEndsWithX ? path : path + L'x';
    const std::wstring plain = bEndsWithX ? path.substr(0, path.size() - 1) : path;
    return {{full, true}, {plain, false}};
}

} // namespace

namespace {

// Comments as a file keeps them between entries. A "//!default" line, a comment between
// entries, would read as a default clause before the first entry: it is kept as a plain
// comment of the same text.
std::string CommentLines(const std::wstring& comments)
{
    if (comments.empty())
        return {};
    std::string out;
    std::string text = WideToUtf8(comments);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 10, "//!default") == 0)
            line.insert(first, "// ");
        out += line + "\n";
        at = end + 1;
    }
    return out;
}

} // namespace

std::string WriteProblemEntry(const TChessProblem& problem, bool bAnnotations, TStartPositionToWrite startOf)
{
    std::string out = "\n" + CommentLines(problem.m_commentsBefore) + std::to_string(problem.m_nNumber);
    if (problem.m_byType == 1)
        out += " #" + std::to_string((problem.m_shPlies + 1) / 2);
    else if (problem.m_byType == 2)
        out += " s#" + std::to_string(problem.m_shPlies / 2);
    else
        out += " ";
    AppendOptions(out, problem);
    out += "\n";

    if (!problem.m_tags.empty()) {
        out += "//#TAGS\n";
        for (const std::wstring& tag : problem.m_tags)
            out += "//#" + OneLineUtf8(tag) + "\n";
    }
    if (!problem.m_variants.empty()) {
        out += "//!VARIANTS\n";
        for (const auto& [name, variant] : problem.m_variants)
            out += "//!" + OneLineUtf8(variant.ToText(bAnnotations, 1, false, nullptr, nullptr, nullptr, false)) + "\n";
        out += "//!ENDVARIANTS\n";
    }
    if (!problem.m_sortIndications.empty())
        out += "//@SortIndications: " + SortIndicationsToText(problem.m_sortIndications) + "\n";

    out += "{\n";
    if (!problem.m_description.empty())
        out += "\tDescription: " + OneLineUtf8(problem.m_description) + "\n";
    const TChessboard& start = startOf != nullptr ? *startOf(&problem) : *problem.m_pStartPosition;
    out += BoardSection(start);
    // The reader takes "Moves:" before the answer; written after it, it would end the answer list.
    if (problem.m_byType == 4 && problem.m_pCurrentPosition != nullptr && problem.m_pCurrentPosition != &start &&
        HasInitialOuterRanks(start)) {
        const std::string moves = PlayedMovesText(problem);
        if (!moves.empty())
            out += "   Moves:    " + moves + "\n";
    }
    if (problem.m_wOptions & PO_ANSWER) {
        out += "\tAnswer: " + MoveListText(problem.m_answer, start) + "\n";
    } else if ((problem.m_wOptions & PO_EXPECTEDSORTWHITEMOVES) && !problem.m_expectedWhiteOrder.empty()) {
        // One list per entry: the expected order is kept when there is no answer.
        out += (problem.m_wOptions & PO_EXPECTEDSORTWHITEMOVESONLY) ? "\tExpectedSortWhiteMovesOnly: "
                                                                      : "\tExpectedSortWhiteMoves: ";
        // The entry a solve marked as the first out of order, until a regression report takes the mark off,
        // is written with its own squares: its raised squares name no square, and the move would be lost.
        TMoveList expected = problem.m_expectedWhiteOrder;
        for (TMove& move : expected.moves)
            move = WithoutExpectedOrderMismatchMark(move);
        out += MoveListText(expected, start) + "\n";
    }
    out += "}\n";
    out += CommentLines(problem.m_commentsAfter);
    return out;
}

// Lines end with a line feed as a text-mode write makes them on this system; the reader takes
// these and CR LF alike.
std::string WriteCollectionText(const std::map<std::int32_t, TChessProblem*>& problems, bool bAnnotations,
                                TStartPositionToWrite startOf)
{
    std::string out = "UTF-8\n\n";
    for (const auto& [number, problem] : problems)
        if (problem != nullptr)
            out += WriteProblemEntry(*problem, bAnnotations, startOf);
    return out;
}

std::filesystem::path SaveTemporaryPath(const std::wstring& path)
{
    std::filesystem::path temporary = ToFsPath(path);
    temporary += ".saving";
    return temporary;
}

std::filesystem::path SaveBackupPath(const std::wstring& path)
{
    std::filesystem::path backup = ToFsPath(path);
    backup += ".BAK";
    return backup;
}

void RemoveStaleSaveLeftover(const std::wstring& path)
{
    // A save writes a collection in well under this; an older temporary that no save has
    // locked belongs to a save that was killed.
    constexpr auto kOlderThanAnySave = std::chrono::minutes(2);
    platform::RemoveReplaceLeftovers(SaveTemporaryPath(path), SaveBackupPath(path), kOlderThanAnySave);
}

void WriteFileReplacing(const std::wstring& path, const std::string& text, bool bKeepBackup,
                        const std::function<void(platform::ReplaceStep)>& onStep)
{
    const platform::ReplaceResult result = platform::ReplaceFileKeepingBackup(
        ToFsPath(path), text, SaveTemporaryPath(path), bKeepBackup ? SaveBackupPath(path) : std::filesystem::path(),
        onStep);
    if (result.outcome == platform::ReplaceOutcome::Replaced)
        return;
    // The collection's path, whichever of its files failed (the save writes a temporary beside it first).
    if (result.outcome == platform::ReplaceOutcome::CannotCreate)
        throw L"Error opening file: " + path;
    // A write that failed after the open would otherwise pass for a save: it is said apart, with the system's reason.
    std::wstring message = L"Error writing file: " + path;
    if (!result.reason.empty())
        message += L" (" + Utf8ToWide(result.reason, TUtf8Errors::Replace) + L")";
    throw message;
}

namespace {

// Closes the collection's change watch, so that the save's own writes are not taken for
// another program's, and arms it again however the save ends: after a failed save another
// program's change of the file must still be noticed.
class TChangeWatchPause {
public:
    explicit TChangeWatchPause(TProblemFile& collection) : m_collection(collection)
    {
        if (m_collection.IsWatchArmed())
            m_collection.CloseChangeNotification();
    }
    ~TChangeWatchPause()
    {
        if (!m_collection.m_path.empty())
            m_collection.ArmChangeNotification();
    }
    TChangeWatchPause(const TChangeWatchPause&) = delete;
    TChangeWatchPause& operator=(const TChangeWatchPause&) = delete;

private:
    TProblemFile& m_collection;
};

} // namespace

void SaveProblemFile(TProblemFile& collection, const std::wstring& path, TStartPositionToWrite startOf)
{
    const TChangeWatchPause pause(collection);
    for (const auto& [file, bAnnotations] : CollectionFiles(path))
        WriteFileReplacing(file, WriteCollectionText(collection.m_problems, bAnnotations, startOf), true);
}

void SaveProblemFile(const std::wstring& path, TStartPositionToWrite startOf)
{
    SaveProblemFile(g_openCollection, path, startOf);
}

std::wstring NewProblemFileQuestion(const std::wstring& path)
{
    switch (engine_settings::LanguageId) {
    case 0: return L"Plik " + path + L" już istnieje.\nCzy chcesz go zastąpić nowym plikiem?";
    case 2: return L"Файл " + path + L" вже існує.\nЗамінити його на новий файл?";
    default: return L"File " + path + L" already exists.\nDo you want to replace it with a new file?";
    }
}

bool CreateNewProblemFile(const std::wstring& path, const std::function<bool(const std::wstring& question)>& confirmReplace)
{
    std::error_code ec;
    if (std::filesystem::exists(ToFsPath(path), ec) && !(confirmReplace && confirmReplace(NewProblemFileQuestion(path))))
        return false;
    const std::string text = std::string("UTF-8\n1 #2\n{\n\tDesc: ") + WideToUtf8(NewProblemDescription()) +
                             "\n\tWhite: Ke1\n\tBlack: Ke8\n}\n";
    bool bAllWritten = true;
    for (const auto& [file, bAnnotations] : CollectionFiles(path)) {
        try {
            WriteFileReplacing(file, text, false);
        } catch (const std::wstring&) {
            bAllWritten = false;
        }
    }
    return bAllWritten;
}

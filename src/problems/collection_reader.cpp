#include "problems/collection_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <system_error>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/validation.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "problems/collection_lexer.h"
#include "problems/heuristic_names.h"
#include "problems/text_encoding.h"
#include "registers/temporary/solved_register.h"

std::set<std::wstring> CollectionTagList;
platform::CriticalSection CollectionTagListLock;
platform::CriticalSection g_collectionLock;

void AddToCollectionTagList(const std::wstring& tag)
{
    TCriticalSectionLock lock(CollectionTagListLock);
    CollectionTagList.insert(tag);
}

namespace {

std::mutex g_readLogLock;
TCollectionReadLog g_readLog;

void TellReadLog(const std::string& line)
{
    TCollectionReadLog log;
    {
        std::lock_guard lock(g_readLogLock);
        log = g_readLog;
    }
    if (log)
        log(line);
}

} // namespace

void SetCollectionReadLog(TCollectionReadLog log)
{
    std::lock_guard lock(g_readLogLock);
    g_readLog = std::move(log);
}

namespace {

// Plies index the search context's ply stack of kMaxPlies slots: a stipulation must fit in it.
// #0 would be 65535 plies and a huge n wraps, so both are refused with the first that fails.
constexpr int kMaxStipulationPlies = kMaxPlies - 1;

// Leading decimal digits (with an optional sign) as an int, clamped; 0 when none.
long long LeadingNumber(const std::string& s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && IsLexDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return negative ? -value : value;
}

template <typename T>
T ClampTo(long long v, long long lo, long long hi)
{
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

std::wstring TrimSpacesWide(const std::wstring& s)
{
    const std::size_t first = s.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    const std::size_t last = s.find_last_not_of(L' ');
    return s.substr(first, last - first + 1);
}

// Why a move of the Moves section cannot be played on the position without breaking it, or
// null when it can: the moves are played unchecked, but one that moves no man of its side,
// takes a king or an own man, leaves a pawn on the first or last rank, promotes what is no
// pawn, takes en passant where no pawn stands or castles onto a man would leave a board
// that no later reading or search can trust.
const char* UnplayableMoveReason(const TChessboard& position, const TMove& move, bool bWhite)
{
    if (move.from >= 64 || move.to >= 64 || move.from == move.to)
        return "no move";
    const BYTE mover = position.m_aBoard[move.from];
    const BYTE target = position.m_aBoard[move.to];
    if (mover == PIECE_EMPTY || (bWhite ? !IsWhitePiece(mover) : !IsBlackPiece(mover)))
        return "no man of the side to move stands on its first square";
    if (target != PIECE_EMPTY && (PieceType(target) == TYPE_KING || (bWhite ? IsWhitePiece(target) : IsBlackPiece(target))))
        return "it would take a king or a man of its own side";
    const BYTE promotion = move.Promotion();
    const bool bPawn = PieceType(mover) == TYPE_PAWN;
    if (promotion != 0 && (!bPawn || promotion == TYPE_KING || promotion == TYPE_PAWN))
        return "it promotes to no officer, or promotes what is no pawn";
    const int toRank = SquareRank(move.to);
    if (bPawn && promotion == 0 && (toRank == 0 || toRank == 7))
        return "it leaves a pawn on the first or last rank";
    if (bPawn && target == PIECE_EMPTY && SquareFile(move.from) != SquareFile(move.to)) {
        // The make-move takes a pawn moving aside onto an empty square as an en passant capture.
        const BYTE passed = position.m_aBoard[MakeSquare(SquareFile(move.to), SquareRank(move.from))];
        if (PieceType(passed) != TYPE_PAWN || (bWhite ? !IsBlackPiece(passed) : !IsWhitePiece(passed)))
            return "it takes en passant where no pawn of the other side stands";
    }
    if (PieceType(mover) == TYPE_KING && SquareFile(move.from) == 4 && std::abs(SquareFile(move.to) - 4) == 2) {
        // The make-move castles: the rook lands beside the king's new square.
        const int rookSquare = SquareFile(move.to) == 6 ? move.to - 1 : move.to + 1;
        if (position.m_aBoard[rookSquare] != PIECE_EMPTY)
            return "it castles the rook onto a man";
    }
    return nullptr;
}

// Plays a move of the Moves section, as read, on a copy of the position in its ply-stack
// slot; null with the reason when it cannot be played there.
TChessboard* PlayListedMoveOnSlot(TChessboard& position, TMove move, bool bWhite, const char*& reason)
{
    reason = UnplayableMoveReason(position, move, bWhite);
    if (reason != nullptr)
        return nullptr;
    TChessProblem* problem = position.m_pProblem;
    TChessboard* slot = position.m_shPliesLeft != 0 && problem != nullptr
                            ? problem->GamePositionSlot(position.m_shPliesLeft) : nullptr;
    if (slot == nullptr) {
        reason = "the game is longer than a problem's positions can hold";
        return nullptr;
    }
    TChessboard& next = *slot;
    next = position;
    next.m_pParent = &position;
    if (!IsMoveMade(bWhite ? MakePlainWhiteMove(next, move) : MakePlainBlackMove(next, move))) {
        reason = "the make-move refuses it (its own king would stand in check, or no rook to castle with)";
        return nullptr;
    }
    return &next;
}

void SetAllPlies(TChessProblem& problem, WORD plies)
{
    problem.m_shPlies = plies;
    problem.m_shStartPlies = plies;
    problem.m_pStartPosition->m_shPliesLeft = plies;
    problem.m_pStartPosition->m_shPliesAtStart = plies;
}

// A square element of an answer ("E2", or "QD1" with the piece letter ignored), upper-cased:
// rank character * 8 + file character + 55, modulo 256, which is the square for A-H and 1-8;
// other characters are not refused and give squares that match no key.
BYTE AnswerSquare(const std::string& element)
{
    const std::size_t at = element.size() == 3 ? 1 : 0;
    return static_cast<BYTE>(static_cast<unsigned char>(element[at + 1]) * 8 + static_cast<unsigned char>(element[at]) + 55);
}

// No option word, nor heuristic name, is longer than this.
constexpr std::size_t kLongestOptionWord = 64;

[[noreturn]] void RefuseOptionWord(const std::string& word)
{
    throw std::string("Opening bracket expected { or unrecognized option encountered: ") +
        ShownWord(UpperAscii(word));
}

// The option words of an entry (element 3). Returns the next lexeme.
std::string ApplyOption(TChessProblem& problem, const std::string& word, const char*& cursor)
{
    // A word longer than every option is refused before it is read further.
    if (word.size() > kLongestOptionWord)
        RefuseOptionWord(word);
    const std::string key = UpperAscii(word);
    const auto argument = [&]() { return GetNextTrimmedLexem(cursor, true, false); };
    // "GUICHECK" takes an optional count; anything else is read again as the next option.
    const auto optionalCount = [&]() {
        const char* saved = cursor;
        const std::string lexem = GetNextTrimmedLexem(cursor, false, false);
        const long long n = LeadingNumber(lexem);
        if (!lexem.empty() && IsLexDigit(lexem[0]) && n >= 1) {
            problem.m_shGuiCheckCount = ClampTo<WORD>(n, 1, 0xFFFF);
        } else {
            problem.m_shGuiCheckCount = 1;
            cursor = saved;
        }
    };

    if (key == "NOMIRROR")
        problem.m_wOptions |= PO_NOMIRROR;
    else if (key == "MIRRORONLY")
        problem.m_wOptions |= PO_MIRRORONLY;
    else if (key == "ALLSOLUTIONS")
        problem.m_wOptions |= PO_ALLSOLUTIONS;
    else if (key == "STOPONDUAL")
        problem.m_wOptions |= PO_STOPONDUAL;
    else if (key == "STOPON3SOL")
        problem.m_wOptions |= PO_STOPON3SOL;
    else if (key == "STOPON4SOL")
        problem.m_wOptions |= PO_STOPON4SOL;
    else if (key == "USEMAINVARIANTASSORTINDICATIONS") {
        problem.m_wOptions |= PO_USEMAINVARIANTASSORTINDICATIONS;
        problem.m_bUseMainVariantAsSortIndications = 1;
    } else if (key == "THREADS") {
        const std::string value = argument();
        problem.m_chThreadsOption = ClampTo<signed char>(LeadingNumber(value), -1, 127);
        const std::size_t caret = value.find('^');
        if (caret != std::string::npos)
            problem.m_chThreadsOption2 = ClampTo<signed char>(LeadingNumber(value.substr(caret + 1)), -1, 127);
    } else if (key == "SCHEDULERLEVELS")
        problem.m_shSchedulerLevelsOption = ClampTo<std::int16_t>(LeadingNumber(argument()), -1, kMaxSchedulerLevels);
    else if (key == "NOGLOBREG")
        problem.m_wOptions |= PO_NOGLOBREG;
    else if (key == "GLOBREGMB")
        problem.m_nGlobRegMBOption = ClampTo<std::int32_t>(LeadingNumber(argument()), -1, INT_MAX);
    else if (key == "GUICHECK" || key == "GUICHECKBESTDEFENCEANDAUX") {
        problem.m_wOptions |= PO_GUICHECK;
        optionalCount();
    } else if (key == "GUICHECKBESTDEFENCE") {
        problem.m_wOptions |= PO_GUICHECKBESTDEFENCE;
        optionalCount();
    } else if (key == "SAFEMODE")
        problem.m_wOptions |= PO_SAFEMODE;
    else if (key == "ONLYIFAVAIL" || key == "REQUIRES")
        problem.AddRequirement(argument(), false);
    else if (key == "ALLSOLUTIONSREQUIRES")
        problem.AddRequirement(argument(), true);
    else if (key == "REQUIRESSYZYGY")
        problem.m_wOptions |= PO_REQUIRESSYZYGY;
    else if (key == "ALLSOLUTIONSREQUIRESSYZYGY")
        problem.m_wOptions |= PO_ALLSOLUTIONSREQUIRESSYZYGY;
    else if (key == "STOPRELAXHEURISTICSONFIRSTSOLUTION")
        problem.m_bStopRelaxOnFirstSolution = 1;
    else if (key == "LICHESSLEVELS")
        problem.m_shLichessLevelsOption = ClampTo<std::int16_t>(LeadingNumber(argument()), -1, 0x7FFF);
    else {
        // The argument of an SH_ identifier is read before the name is looked up.
        const std::string lexem = key.rfind("SH_", 0) == 0 ? argument() : std::string();
        const std::int64_t bit = SpecialHeuristicFromName(word);
        if (bit < 0)
            RefuseOptionWord(word);
        std::string& text = problem.m_heuristicOptions[static_cast<std::int32_t>(bit)];
        if (lexem == "(") {
            for (std::string part = argument(); part != ")"; part = argument())
                text += part;
        } else if (UpperAscii(lexem) == "OFF") {
            text = "OFF";
        } else {
            throw std::string("Unexpected lexem after ") + key + ": " + ShownWord(lexem) +
                " (expected opening bracket or OFF)";
        }
        // The text is kept as written: the solve reads it and refuses a square list it cannot take.
    }
    return GetNextTrimmedLexem(cursor, true, true);
}

// The "MOVES:" section: a game from the initial array, its moves played as read, without a
// legality test. A move that would break the position ends the game there: the later moves
// are read but not played, and the log says where the game stopped. Returns the lexeme after
// the list.
std::string ReadMovesSection(TChessProblem& problem, const char*& cursor)
{
    if (GetNextTrimmedLexem(cursor, true, false) != ":")
        throw std::string("Colon expected after Moves section start.");
    TChessboard* start = problem.m_pStartPosition;
    problem.m_shPlies = 255;
    SetupInitialPosition(*start);
    start->m_shPliesLeft = 255;
    start->m_shPliesAtStart = 255;
    start->ValidatePosition(true);

    TChessboard* current = start;
    bool bStopped = false;
    TMove move;
    for (int count = 1; ParseMove(*start, cursor, move, (count & 1) != 0); ++count) {
        if (bStopped)
            continue;
        const bool bWhite = (count & 1) != 0;
        const char* reason = nullptr;
        TChessboard* next = PlayListedMoveOnSlot(*current, move, bWhite, reason);
        if (next == nullptr) {
            char text[8] = {};
            // A move from an empty square is written by its squares alone.
            const BYTE mover = current->m_aBoard[move.from];
            MoveToText(move, text, mover == PIECE_EMPTY ? BYTE(WHITE_PAWN) : mover, current->m_aBoard[move.to] != PIECE_EMPTY);
            const std::string note = "Problem " + std::to_string(problem.m_nNumber) +
                ": the game of the Moves section stops before " + std::to_string((count + 1) / 2) +
                (bWhite ? ". " : "... ") + text + " (" + reason + ").";
            std::printf("%s\n", note.c_str());
            TellReadLog(note);
            bStopped = true;
            continue;
        }
        current = next;
        problem.m_pCurrentPosition = current;
    }
    return GetNextTrimmedLexem(cursor, true, false);
}

// The piece letter an answer element names ("Q" of "QD1"), 0 for a two-character element.
char NamedAnswerLetter(const std::string& element) { return element.size() == 3 ? element[0] : 0; }

// The answer list (element 11); consumes the closing brace of the entry. `letters` gets,
// for each move, the piece letter its from element named (0 for none or castling).
void ReadAnswer(TMoveList& list, const char*& cursor, std::vector<char>& letters)
{
    if (GetNextTrimmedLexem(cursor, true, false) != ":")
        throw std::string("Colon expected after correct answer identifier.");
    const auto next = [&]() { return GetNextTrimmedLexem(cursor, true, false); };
    for (;;) {
        std::string lexem = next();
        if (lexem == "}")
            return;
        if (lexem == ",")
            lexem = next();
        const std::string element = UpperAscii(lexem);
        TMove move{};
        if (element == "0") {
            if (next() != "-")
                throw std::string("Hyphen expected to separate correct answer elements");
            const std::string zero = next();
            if (zero != "0")
                throw std::string("Invalid correct answer: ") + zero;
            std::string after = next();
            move.from = 4;
            if (after == "-") {
                const std::string last = GetNextIdentifier(cursor);
                if (last != "0")
                    throw std::string("Invalid correct answer: ") + last;
                move.to = 2;
                after = next();
            } else {
                move.to = 6;
            }
            list.push_back(move);
            letters.push_back(0);
            if (after == "}")
                return;
            if (after != ",")
                throw std::string("Comma should separate various solutions of the problem, but encountered: ") + after;
            continue;
        }
        if (element.size() != 2 && element.size() != 3)
            throw std::string("Invalid correct answer ('from' element): ") + lexem;
        move.from = AnswerSquare(element);
        const std::string separator = next();
        if (separator != "-" && separator != ":")
            throw std::string("Hyphen expected to separate correct answer elements");
        const std::string to = UpperAscii(GetNextIdentifier(cursor));
        if (to.size() != 2 && to.size() != 3)
            throw std::string("Invalid correct answer ('to' element): ") + to;
        move.to = AnswerSquare(to.substr(0, 2));
        if (to.size() == 3)
            move.flags = FigureLetterToType(to[2]);
        list.push_back(move);
        letters.push_back(NamedAnswerLetter(element));
    }
}

// The answer keeps the squares alone and a save writes each move with the man on its from
// square: when that man is not the one the file named, or none stands there, the saved text
// will differ from the file's, so the reader says so while it still knows what was written.
void TellAnswersOffThePosition(const TChessProblem& problem, const std::vector<char>& letters)
{
    const TChessboard& start = *problem.m_pStartPosition;
    for (std::size_t i = 0; i < problem.m_answer.moves.size() && i < letters.size(); ++i) {
        const TMove& move = problem.m_answer.moves[i];
        if (move.from >= 64 || move.to >= 64)
            continue;
        const BYTE man = start.m_aBoard[move.from];
        const bool bEmpty = man == PIECE_EMPTY;
        const char standing = bEmpty ? 0 : PieceToLetter(COLOR_WHITE | PieceType(man));
        if (!bEmpty && (letters[i] == 0 || letters[i] == standing || (letters[i] == 'P' && PieceType(man) == TYPE_PAWN)))
            continue;
        const std::string from(FieldName(move.from));
        const std::string named = std::string(letters[i] != 0 ? 1 : 0, letters[i]) + from + "-" + std::string(FieldName(move.to));
        const std::string note = "Problem " + std::to_string(problem.m_nNumber) + ": the answer " + named +
            (bEmpty ? " moves from an empty square" : " names another man than the one on " + from) +
            "; it is read by its squares and saved with the man that stands there.";
        std::printf("%s\n", note.c_str());
        TellReadLog(note);
    }
}

} // namespace

std::string ReadPieceList(TChessboard& board, const char*& cursor, bool bWhite, bool bRequireMan)
{
    const char* side = bWhite ? "White" : "Black";
    std::string lexem = bRequireMan ? GetNextIdentifier(cursor) : GetNextTrimmedLexem(cursor, true, false);
    while (!lexem.empty() && IsLexAlnum(lexem[0])) {
        const std::string man = UpperAscii(lexem);
        if (man.size() != 2 && man.size() != 3)
            throw std::string(side) + " figure specification is invalid: " + man;
        const std::size_t at = man.size() - 2;
        const char file = man[at];
        const char rank = man[at + 1];
        if (file < 'A' || file > 'H' || rank < '1' || rank > '8')
            throw std::string(side) + " figure position is invalid: " + man;
        const BYTE type = man.size() == 3 ? FigureLetterToType(man[0]) : BYTE(TYPE_PAWN);
        const int square = (rank - '1') * 8 + (file - 'A');
        if (board.m_aBoard[square] != PIECE_EMPTY)
            throw std::string("Field ") + static_cast<char>(file - 'A' + 'a') + rank + " already occupied.";
        board.m_aBoard[square] = static_cast<BYTE>((bWhite ? COLOR_WHITE : COLOR_BLACK) | type);
        lexem = GetNextTrimmedLexem(cursor, true, false);
        if (lexem != ",")
            break;
        lexem = GetNextTrimmedLexem(cursor, true, false);
    }
    return lexem;
}

bool ParseDefaultClause(const char*& cursor, TDefaultClauses& defaults)
{
    const char* const saved = cursor;
    const std::string lexem = GetNextTrimmedLexem(cursor, true, true);
    if (lexem.size() < 10 || !StartsWith(lexem, "//!default")) {
        cursor = saved;
        return false;
    }
    std::vector<std::string> pieces;
    SplitString(lexem, pieces);
    if (pieces.size() != 3)
        throw std::string("Incorrect 'default' clause.");
    const long long n = pieces[1].size() > 1 && pieces[1][0] == '#' ? LeadingNumber(pieces[1].substr(1)) : 0;
    if (n == 0)
        throw std::string("Error in 'default' clause.");
    defaults[static_cast<int>(n)].insert(pieces[2]);
    return true;
}

// Reads one entry, the cursor following the reading (where a failure leaves it, it says where
// the entry went wrong).
void ReadEntryAt(TChessProblem& problem, const char*& cursor, bool bUtf8, const TDefaultClauses& defaults);

const char* ParseEntry(TChessProblem& problem, const char* cursor, bool bUtf8, const TDefaultClauses& defaults)
{
    ReadEntryAt(problem, cursor, bUtf8, defaults);
    return cursor;
}

std::string ImproperStipulationText(bool bSelfmate, const std::string& moves)
{
    const int fewest = bSelfmate ? 0 : 1;
    const int most = bSelfmate ? (kMaxStipulationPlies - 1) / 2 : (kMaxStipulationPlies + 1) / 2;
    return std::string("Improper stipulation (") + std::to_string(fewest) + " to " + std::to_string(most) +
           " moves): " + (bSelfmate ? "s#" : "#") + moves;
}

void ReadEntryAt(TChessProblem& problem, const char*& cursor, bool bUtf8, const TDefaultClauses& defaults)
{
    problem.m_nNumber = static_cast<std::int32_t>(LeadingNumber(GetNextIdentifier(cursor)));

    // Stipulation.
    std::string lexem = GetNextTrimmedLexem(cursor, true, true);
    bool bSelfmate = false;
    if (lexem == "s") {
        bSelfmate = true;
        lexem = GetNextTrimmedLexem(cursor, true, true);
    }
    if (lexem == "#") {
        const std::string moves = GetNextIdentifier(cursor);
        const long long n = LeadingNumber(moves);
        const long long plies = bSelfmate ? 2 * n + 1 : 2 * n - 1;
        if (plies < 1 || plies > kMaxStipulationPlies)
            throw ImproperStipulationText(bSelfmate, moves);
        problem.m_byType = bSelfmate ? 2 : 1;
        SetAllPlies(problem, static_cast<WORD>(plies));
        const auto found = defaults.find(static_cast<int>(n));
        if (found != defaults.end()) {
            for (const std::string& word : found->second) {
                if (UpperAscii(word) != "ALLSOLUTIONS")
                    throw std::string("Unrecognizable option: ") + ShownWord(word);
                problem.m_wOptions |= PO_ALLSOLUTIONS;
            }
        }
        lexem = GetNextTrimmedLexem(cursor, true, true);
    } else {
        problem.m_byType = 4;
        SetAllPlies(problem, 255);
    }

    // Options, tags, variants, sort indications.
    while (lexem != "{" && lexem != "//#TAGS" && lexem != "//!VARIANTS" && !StartsWith(lexem, "//@"))
        lexem = ApplyOption(problem, lexem, cursor);
    if (lexem == "//#TAGS") {
        for (lexem = GetNextTrimmedLexem(cursor, true, true); StartsWith(lexem, "//#");
             lexem = GetNextTrimmedLexem(cursor, true, true)) {
            const std::wstring tag = CollectionTextToWide(lexem.substr(3), bUtf8);
            problem.m_tags.insert(tag);
            AddToCollectionTagList(tag);
        }
    }
    if (lexem == "//!VARIANTS") {
        for (lexem = GetNextTrimmedLexem(cursor, true, true);
             lexem.size() >= 3 && StartsWith(lexem, "//!") && lexem != "//!ENDVARIANTS";
             lexem = GetNextTrimmedLexem(cursor, true, true)) {
            TProblemVariant variant;
            FromText(variant, CollectionTextToWide(lexem.substr(3), bUtf8), false);
            problem.m_variants[variant.m_name] = variant;
        }
        if (lexem == "//!ENDVARIANTS")
            lexem = GetNextTrimmedLexem(cursor, true, true);
    }
    if (StartsWith(lexem, "//@SortIndications: ")) {
        ParseSortIndicationsText(problem.m_sortIndications, lexem.substr(20));
        lexem = GetNextTrimmedLexem(cursor, true, true);
    }
    if (lexem != "{")
        throw std::string("Opening bracket expected.");

    // Description.
    std::string identifier = UpperAscii(GetNextIdentifier(cursor));
    if (identifier == "D" || identifier == "DESC" || identifier == "DESCRIPTION") {
        if (GetNextTrimmedLexem(cursor, true, false) != ":")
            throw std::string("Colon ':' expected after description identifier.");
        const char* end = cursor;
        while (*end && *end != '\n')
            ++end;
        problem.m_description = TrimSpacesWide(CollectionTextToWide(std::string(cursor, end), bUtf8));
        cursor = *end ? end + 1 : end;
        identifier = UpperAscii(GetNextIdentifier(cursor));
    }

    // Board.
    TChessboard& start = *problem.m_pStartPosition;
    if (identifier == "FEN") {
        if (GetNextTrimmedLexem(cursor, true, false) != ":")
            throw std::string("Colon ':' expected after FEN identifier.");
        const std::string field = GetNextFenField(cursor);
        bool bCastlingDenied = false;
        bool bEnPassantGiven = false;
        if (field.empty() || !start.SetFromFEN(field, bCastlingDenied, bEnPassantGiven))
            throw std::string("Improper FEN code");
        lexem = GetNextTrimmedLexem(cursor, true, false);
    } else if (identifier == "W" || identifier == "WH" || identifier == "WHITE") {
        if (GetNextTrimmedLexem(cursor, true, false) != ":")
            throw std::string("Colon ':' expected after white figures identifier.");
        std::fill(std::begin(start.m_aBoard), std::end(start.m_aBoard), PIECE_EMPTY);
        const std::string blackKeyword = UpperAscii(ReadPieceList(start, cursor, true, false));
        if (blackKeyword != "B" && blackKeyword != "BL" && blackKeyword != "BLACK")
            throw std::string("Black figures identifier expected (B, BL or BLACK).");
        if (GetNextTrimmedLexem(cursor, true, false) != ":")
            throw std::string("Colon expected after black figures identifier.");
        lexem = IsAtClosingBrace(cursor) ? GetNextTrimmedLexem(cursor, true, false) : ReadPieceList(start, cursor, false, false);
    } else {
        throw std::string("White figures identifier expected (W, WH or WHITE).");
    }

    if (UpperAscii(lexem) == "MOVES")
        lexem = ReadMovesSection(problem, cursor);

    // Answer.
    problem.m_wOptions &= static_cast<WORD>(~PO_ANSWER);
    problem.m_answer.clear();
    const std::string keyword = UpperAscii(lexem);
    if (keyword == "SOLUTION" || keyword == "ANSWER" || keyword == "A") {
        problem.m_wOptions |= PO_ANSWER;
        std::vector<char> letters;
        ReadAnswer(problem.m_answer, cursor, letters);
        TellAnswersOffThePosition(problem, letters);
    } else if (keyword == "EXPECTEDSORTWHITEMOVES" || keyword == "SWM" || keyword == "EXPECTEDSORTWHITEMOVESONLY") {
        problem.m_wOptions |= keyword == "EXPECTEDSORTWHITEMOVESONLY"
            ? static_cast<WORD>(PO_EXPECTEDSORTWHITEMOVES | PO_EXPECTEDSORTWHITEMOVESONLY)
            : static_cast<WORD>(PO_EXPECTEDSORTWHITEMOVES);
        std::vector<char> letters;
        ReadAnswer(problem.m_expectedWhiteOrder, cursor, letters);
    } else if (lexem != "}") {
        throw std::string("Closing bracket expected.");
    }

    start.TryValidatePosition(false);
    // Given the problem, the register leaves its files to be read when the problem is shown,
    // so reading a long collection opens no file per entry.
    problem.BindSolvedSubproblemsRegisterForDisplay(start.m_aBoard);
}

namespace {

// "\nin problem N, line L" (or "\nin the entry at line L" before the number was read): the
// line of the file where the reading of an entry stopped.
std::string WhereInText(const std::string& text, const char* at, std::optional<std::int32_t> number)
{
    const auto end = std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, at - text.c_str())));
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    return (number ? "\nin problem " + std::to_string(*number) + ", line " : std::string("\nin the entry at line ")) +
           std::to_string(line);
}

// The comments of a stretch between entries (the reader skipped nothing else there), without
// the blanks around them; empty when it holds none.
std::wstring CommentsBetweenEntries(const char* from, const char* to, bool bUtf8)
{
    while (from < to && IsLexBlank(*from))
        ++from;
    while (to > from && IsLexBlank(to[-1]))
        --to;
    if (from == to)
        return {};
    return CollectionTextToWide(std::string(from, to), bUtf8);
}

// Where the entry at the cursor begins: its first lexeme, after blanks and comments.
const char* EntryStart(const char* cursor)
{
    const char* end = cursor;
    const std::string first = GetNextLexem(end, false, false);
    return first.empty() ? end : end - first.size();
}

// Reads the entry at the cursor; a failure is passed on, of its own kind, with the problem's
// number and the line where the reading stopped.
// A failure of the first entry when the text does not begin with a problem number (an
// identifier without leading digits) says that the file holds no problem.
void ReadEntryOfText(TChessProblem& problem, const std::string& text, const char*& cursor, bool bUtf8,
                     const TDefaultClauses& defaults, bool bFirstEntry)
{
    const char* at = cursor;
    const auto where = [&] {
        const char* numberEnd = cursor;
        bool bNumberRead = false;
        try {
            const std::string number = GetNextIdentifier(numberEnd);
            bNumberRead = at >= numberEnd;
            if (bNumberRead && bFirstEntry && !IsLexDigit(number[0]))
                return std::string("\nThe file holds no problem: it does not begin with a problem number.");
        } catch (...) {
            // No number stands there: the entry is named by its line alone.
        }
        return WhereInText(text, at, bNumberRead ? std::optional<std::int32_t>(problem.m_nNumber) : std::nullopt);
    };
    try {
        ReadEntryAt(problem, at, bUtf8, defaults);
    } catch (const ChessException& e) {
        // A position that cannot be: the problem's number says where it stands.
        throw e.m_strMessage + where();
    } catch (const std::wstring& message) {
        throw message + Utf8ToWide(where());
    } catch (const std::string& message) {
        throw message + where();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw e.what() + where();
    }
    cursor = at;
}

} // namespace

void LoadProblemText(std::string text, const std::wstring& sourceName, std::map<std::int32_t, TChessProblem*>& problems)
{
    const auto where = [&]() { return "\nwhen loading file " + WideToUtf8(sourceName); };
    try {
        // Read as text: a CR LF line end arrives as a line feed; a lone CR stays a byte of its line.
        std::string::size_type out = 0;
        for (std::string::size_type i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            // The reading cursor ends at a zero byte: every problem after it would be dropped unsaid.
            if (text[i] == '\0')
                throw std::string("Unsupported text encoding (NUL byte found; collections are UTF-8 text).");
            text[out++] = text[i];
        }
        text.resize(out);

        const char* cursor = text.c_str();
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        bool bUtf8 = false;
        if (text.compare(static_cast<std::size_t>(cursor - text.c_str()), 5, "UTF-8") == 0) {
            bUtf8 = true;
            cursor += 5;
        } else {
            // No header: the system's code page, which is UTF-8 here; Windows-1250 for the older Polish
            // files that are not valid UTF-8. Reading a valid UTF-8 file as 1250 would turn each accented
            // letter into two others, and the next save (always UTF-8) would store them so.
            bUtf8 = IsValidUtf8(text);
        }
        TDefaultClauses defaults;
        // The comments around the default clauses are the head of the file: the first entry
        // keeps them before its own (the clauses themselves are written as each entry's options).
        std::wstring headComments;
        const auto keepHeadComments = [&](const std::wstring& comments) {
            if (!comments.empty())
                headComments += (headComments.empty() ? L"" : L"\n") + comments;
        };
        for (;;) {
            const char* lexemEnd = cursor;
            const std::string first = GetNextLexem(lexemEnd, false, true);
            // A directive line is read with its line feed, which its text leaves out.
            const std::size_t taken = first.size() + (!first.empty() && lexemEnd[-1] == '\n' ? 1 : 0);
            const char* const lexemStart = lexemEnd - taken;
            const char* const before = cursor;
            if (!ParseDefaultClause(cursor, defaults))
                break;
            keepHeadComments(CommentsBetweenEntries(before, lexemStart, bUtf8));
        }
        bool bFirstEntry = true;
        for (;;) {
            auto problem = std::make_unique<TChessProblem>();
            problem->m_commentsBefore = CommentsBetweenEntries(cursor, EntryStart(cursor), bUtf8);
            if (bFirstEntry) {
                keepHeadComments(problem->m_commentsBefore);
                problem->m_commentsBefore = headComments;
            }
            ReadEntryOfText(*problem, text, cursor, bUtf8, defaults, bFirstEntry);
            bFirstEntry = false;
            TChessProblem* const lastRead = problem.get();
            {
                TCriticalSectionLock lock(g_collectionLock);
                const std::int32_t number = problem->m_nNumber;
                LocaliseMainVariantName(problem->m_variants, engine_settings::LanguageId);
                auto found = problems.find(number);
                if (found != problems.end()) {
                    std::printf("WARINING: Problem id=%d redefinition - overwriting.\n", number);
                    delete found->second;
                    found->second = problem.release();
                } else {
                    problems.emplace(number, problem.release());
                }
                std::printf("Problem %d read from file.\n", number);
            }
            const char* lookahead = cursor;
            std::string next;
            try {
                next = GetNextTrimmedLexem(lookahead, false, false);
            } catch (const std::string& message) {
                // What follows an entry is the start of the next one.
                const char* next = lookahead;
                while (*next == ' ' || *next == '\t' || *next == '\n')
                    ++next;
                throw message + WhereInText(text, next, std::nullopt);
            }
            if (next.empty()) {
                // The last entry keeps the comments that end the file.
                lastRead->m_commentsAfter = CommentsBetweenEntries(cursor, cursor + std::strlen(cursor), bUtf8);
                break;
            }
        }
    } catch (const std::wstring& message) {
        throw message + L"\nwhen loading file " + sourceName;
    } catch (const std::string& message) {
        throw message + where();
    } catch (const ChessException& e) {
        throw e.m_strMessage + where();
    } catch (const std::bad_alloc&) {
        throw "Cannot allocate memory" + where();
    } catch (const std::exception& e) {
        throw e.what() + where();
    }
}

namespace {

// The bytes of a collection file; every failure names the file.
std::string ReadCollectionFile(const std::wstring& filePath)
{
    const std::filesystem::path path(WideToUtf8(filePath));
    const std::wstring cannotOpen = std::wstring(L"Error opening file: ") + filePath;
    std::error_code ec;
    // A folder opens like a file on some systems and fails only when read: it does not open as a collection.
    if (std::filesystem::is_directory(path, ec))
        throw cannotOpen;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw cannotOpen;
    // The stream reports a failed read by throwing its own error, which
    // says nothing of the file: every read error is given the file's name.
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.bad())
            return text;
    } catch (const std::bad_alloc&) {
        throw L"Cannot allocate memory\nwhen loading file " + filePath;
    } catch (const std::exception& e) {
        throw Utf8ToWide(e.what(), TUtf8Errors::Replace) + L"\nwhen loading file " + filePath;
    }
    // A file whose bytes cannot be read is not opened: loading a part of it would lose the rest.
    throw cannotOpen;
}

// The file a collection path names: with the comment-compatibility setting on, the "x" file.
std::wstring CollectionFilePath(const std::wstring& path)
{
    std::wstring filePath = path;
    if (engine_settings::CommentCompatibilityMode && (filePath.empty() || filePath.back() != L'x'))
        filePath += L'x';
    return filePath;
}

} // namespace

void LoadProblemFile(const std::wstring& path, std::map<std::int32_t, TChessProblem*>& problems)
{
    const std::wstring filePath = CollectionFilePath(path);
    LoadProblemText(ReadCollectionFile(filePath), filePath, problems);
}

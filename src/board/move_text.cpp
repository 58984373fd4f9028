/*
 * Turns moves into long and short notation, reads the long form back, and marks the position a
 * move has reached. Small helpers write the five characters of the two squares and then add a
 * letter at either end; the long-form writers build on them. The TChessboard members describe
 * m_LastMove. They compare the parent position, where the man still stands on its old square, with
 * the current one, so without a parent they can say less or nothing. Character buffers belong to
 * the caller and must have the sizes set in the header.
 */
#include "board/move_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/attacks.h"
#include "board/check_evasion.h"
#include "board/fen.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "platform/program_settings.h"

namespace {

inline char FileLetter(int square) { return static_cast<char>('a' + SquareFile(square)); }
inline char RankDigit(int square) { return static_cast<char>('1' + SquareRank(square)); }

// Move texts name the man in upper case whatever its colour.
inline char ManLetter(BYTE man) { return PieceToLetter(COLOR_WHITE | PieceType(man)); }
// Promotion letter: a pawn type gives a space.
inline char PromotionLetter(BYTE type) { return type == TYPE_PAWN ? ' ' : ManLetter(type); }

inline bool IsPawn(BYTE piece) { return PieceType(piece) == TYPE_PAWN; }

// Squares of the long form (file letter, rank digit, separator, file, rank);
// the buffer holds at least 6 bytes.
void WriteSquares(char* buffer, std::size_t size, const TMove& move, char separator)
{
    if (size < 6)
        return;
    buffer[0] = FileLetter(move.from);
    buffer[1] = RankDigit(move.from);
    buffer[2] = separator;
    buffer[3] = FileLetter(move.to);
    buffer[4] = RankDigit(move.to);
    buffer[5] = '\0';
}

// Appends a character to a zero-terminated text when there is room.
void AppendChar(char* buffer, std::size_t size, char c)
{
    std::size_t n = 0;
    while (n < size && buffer[n] != '\0')
        ++n;
    // Room is needed for the character and the new zero. With size 7, a text of 5 characters still
    // grows (6 < 7), while one of 6 is left as it was. If no zero lies within size, n equals size
    // and nothing is written.
    if (n + 1 < size) {
        buffer[n] = c;
        buffer[n + 1] = '\0';
    }
}

// Puts a character in front of a zero-terminated text when there is room.
void PrependChar(char* buffer, std::size_t size, char c)
{
    std::size_t n = 0;
    while (n < size && buffer[n] != '\0')
        ++n;
    if (n + 1 >= size)
        return;
    // Copies from the end backwards, the zero first, so that no byte is overwritten before it has
    // moved. For "g1-f3" n is 5 and i runs from 6 down to 1, which frees buffer[0].
    for (std::size_t i = n + 1; i > 0; --i)
        buffer[i] = buffer[i - 1];
    buffer[0] = c;
}

} // namespace

// Strips spaces only; tabs and line ends stay. For "  e2-e4 " first is 2 and last is 6, so 5
// characters are kept. A text of nothing but spaces gives an empty string.
std::string TrimmedText(const char* text)
{
    std::string s(text);
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}


// Judges the move from the arguments alone, without a board. The order of the tests matters: null
// move, squares off the board (the text stays empty), promotion, pawn, castling, then any other
// man.
void MoveToText(const TMove& move, char* buffer, BYTE movingPiece, bool bCapture)
{
    buffer[0] = '\0';
    if (move.from == move.to) {
        std::snprintf(buffer, kMoveTextSize, "-");
        return;
    }
    if (move.from > 63 || move.to > 63)
        return;
    WriteSquares(buffer, kMoveTextSize, move, bCapture ? ':' : '-');
    // Tested before the man's letter is considered, because a caller may pass the promoted piece
    // as movingPiece. The text is then still "e7-e8Q", without a letter in front.
    if (move.Promotion() != 0) {
        AppendChar(buffer, kMoveTextSize, PromotionLetter(move.Promotion()));
        return;
    }
    if (IsPawn(movingPiece))
        return;
    // An ordinary king step changes the file by at most one, so a wider one is castling. The
    // target file tells the side: 6 is the g-file, and any other gives "0-0-0". The squares
    // already in the buffer are overwritten.
    if (PieceType(movingPiece) == TYPE_KING && std::abs(SquareFile(move.to) - SquareFile(move.from)) > 1) {
        std::snprintf(buffer, kMoveTextSize, "%s", SquareFile(move.to) == 6 ? "0-0" : "0-0-0");
        return;
    }
    PrependChar(buffer, kMoveTextSize, ManLetter(movingPiece));
}

// Takes the text apart from its end: first a promotion letter, then an optional man's letter in
// front, then five characters for the squares. Neither the man's letter nor the separator is
// checked, so "Ng1-f3" and "g1:f3" give the same record. If it throws after the empty-text test,
// key and flags may already have changed, so the record must not be used.
void ParseMoveText(TMove& move, const char* text, bool bWhite)
{
    if (text == nullptr || text[0] == '\0')
        throw ChessException("Empty string");
    std::string s = text;
    if (s.front() == ' ' || s.back() == ' ')
        s = TrimmedText(text);
    move.key = 0;
    if (s == "0-0" || s == "0-0-0") {
        const int rank = bWhite ? 0 : 7;
        move.from = static_cast<BYTE>(MakeSquare(4, rank));
        move.to = static_cast<BYTE>(MakeSquare(s == "0-0" ? 6 : 2, rank));
        move.flags = 0;
        return;
    }
    std::size_t length = s.size();
    move.flags = 0;
    // A text of spaces has been trimmed to nothing by now; the length test keeps the index valid,
    // and the length check below then throws. A closing letter is taken as the promotion, so
    // "e7-e8Q" goes on with length 5.
    if (length != 0 && std::isalpha(static_cast<unsigned char>(s[length - 1]))) {
        move.flags = FigureLetterToType(s[length - 1]);
        --length;
    }
    std::size_t start = 0;
    if (length == 6)
        start = 1;
    else if (length != 5)
        throw ChessException("Improper string length");
    const char* p = s.c_str() + start;
    auto fileOf = [](char c) { return std::tolower(static_cast<unsigned char>(c)) - 'a'; };
    auto isFile = [&](char c) { return std::isalpha(static_cast<unsigned char>(c)) && fileOf(c) >= 0 && fileOf(c) < 8; };
    auto isRank = [](char c) { return c >= '1' && c <= '8'; };
    // Only real squares are accepted: a text from a file or a dialog never
    // turns into a square outside the board.
    if (!isFile(p[0]) || !isRank(p[1]) || !isFile(p[3]) || !isRank(p[4]))
        throw ChessException("Improper full description of move");
    // Squares count from a1 = 0 along the ranks: "e2-e4" gives 4 + 8 * 1 = 12 and 4 + 8 * 3 = 28.
    // File letters may be in either case.
    move.from = static_cast<BYTE>(fileOf(p[0]) + 8 * (p[1] - '1'));
    move.to = static_cast<BYTE>(fileOf(p[3]) + 8 * (p[4] - '1'));
}

void PrintMoveText(const TMove& move, char* buffer, const BYTE* squares)
{
    // Starts as an empty text, so a move with a square off the board still gives the caller a
    // terminated, empty string.
    char text[kPrintedMoveTextSize] = {};
    if (move.from > 63 || move.to > 63) {
        // nothing to write
    } else if (squares != nullptr) {
        const BYTE mover = squares[move.from];
        if ((mover == WHITE_KING || mover == BLACK_KING) && std::abs(SquareFile(move.to) - SquareFile(move.from)) > 1) {
            std::snprintf(text, sizeof text, "%s", move.to < move.from ? "0-0-0" : "0-0");
        } else {
            // A pawn that changes file captures even when its target is empty: that is en passant.
            const bool bCapture = squares[move.to] != PIECE_EMPTY ||
                                  (IsPawn(mover) && SquareFile(move.from) != SquareFile(move.to));
            WriteSquares(text, sizeof text, move, bCapture ? ':' : '-');
            if (!IsPawn(mover))
                PrependChar(text, sizeof text, ManLetter(mover));
            if (move.Promotion() != 0)
                AppendChar(text, sizeof text, PromotionLetter(move.Promotion()));
        }
    } else {
        WriteSquares(text, sizeof text, move, '-');
        if (move.Promotion() != 0) {
            text[5] = PromotionLetter(move.Promotion());
            text[6] = '\0';
        }
    }
    if (buffer != nullptr)
        std::snprintf(buffer, kPrintedMoveTextSize, "%s", text);
    else
        std::fputs(text, stdout);
}

// Reads the man from the parent, so a promoted pawn counts as a pawn. Without a parent the man on
// the target square stands in for it, and the move is written as no capture.
void TChessboard::LastMoveToText(char* buffer) const
{
    const TMove& m = m_LastMove;
    BYTE mover;
    bool bCapture = false;
    if (m_pParent != nullptr && m.from < 64 && m.to < 64) {
        mover = m_pParent->m_aBoard[m.from];
        // The null move is excluded first, since its target holds the man itself. The second part
        // catches en passant, where the parent's target square is empty but a pawn changed file.
        bCapture = (m.from != m.to && m_pParent->m_aBoard[m.to] != PIECE_EMPTY) ||
                   (IsPawn(m_aBoard[m.to]) && SquareFile(m.from) != SquareFile(m.to) &&
                    m_pParent->m_aBoard[m.to] == PIECE_EMPTY);
    } else {
        mover = m.to < 64 ? m_aBoard[m.to] : BYTE{PIECE_EMPTY};
    }
    MoveToText(m, buffer, mover, bCapture);
}

std::pair<TMove, std::string> TChessboard::GetLastMoveWithText() const
{
    char text[kMoveTextSize];
    LastMoveToText(text);
    return {m_LastMove, std::string(text)};
}

// Collects the other men of the same kind and colour that could also have gone to the target
// square, and returns their number. Candidates come from the current board, where the mover has
// left its old square, but their reach is tested in the parent position. With rooks on a1 and b1
// and the move Rb1-c1, the a1 rook is no rival, because b1 was still occupied.
BYTE TChessboard::GetLastMoveDisambiguation(TSquareList24& rivals) const
{
    rivals.Clear();
    const TChessboard* parent = m_pParent;
    const TMove& m = m_LastMove;
    if (parent == nullptr || m.from > 63 || m.to > 63 || m.from == m.to)
        return 0;
    const BYTE mover = parent->m_aBoard[m.from];
    const BYTE type = PieceType(mover);
    if (type == TYPE_KING || mover == PIECE_EMPTY)
        return 0;
    const bool bWhite = (mover & COLOR_WHITE) != 0;
    const int to = m.to;
    const int tf = SquareFile(to), tr = SquareRank(to);
    const bool bCapture = parent->m_aBoard[to] != PIECE_EMPTY;
    const int kf = bWhite ? parent->m_byWhiteKingFile : parent->m_byBlackKingFile;
    const int kr = bWhite ? parent->m_byWhiteKingRank : parent->m_byBlackKingRank;
    for (int sq = 0; sq < 64; ++sq) {
        if (sq == to || m_aBoard[sq] != mover)
            continue;
        const int df = tf - SquareFile(sq);
        const int dr = tr - SquareRank(sq);
        bool bReaches = false;
        // The product of the two distances is 2 only for one step by two, which is the knight's
        // leap. A pawn can be a rival only in a capture, one file aside and one rank forward.
        if (type == TYPE_PAWN)
            bReaches = bCapture && std::abs(df) == 1 && dr == (bWhite ? 1 : -1);
        else if (type == TYPE_KNIGHT)
            bReaches = std::abs(df * dr) == 2;
        else {
            const bool bDiagonal = df != 0 && std::abs(df) == std::abs(dr);
            const bool bStraight = (df == 0) != (dr == 0);
            bReaches = ((bDiagonal && (mover & TYPE_BISHOP)) || (bStraight && (mover & TYPE_ROOK))) && IsPathClear(parent->m_aBoard, sq, to);
        }
        if (!bReaches)
            continue;
        // A rival pinned to its king cannot make the move.
        if (kf < 8) {
            const int sf = SquareFile(sq), sr = SquareRank(sq);
            const bool bAligned = sf == kf || sr == kr || std::abs(sf - kf) == std::abs(sr - kr);
            // Compares the directions from the rival to the target and to its king by a cross
            // product; equal products mean the rival stays on the pin line. King e1, rook e4: for
            // e6 both sides are 0, so it may move; for h4 they are -9 and 0, so it leaves the
            // line.
            const bool bLeaves = (sf - tf) * (sr - kr) != (sr - tr) * (sf - kf);
            if (bAligned && bLeaves && (sf != kf || sr != kr) &&
                (bWhite ? parent->IsPinnedToWhiteKing(sf, sr) : parent->IsPinnedToBlackKing(sf, sr)))
                continue;
        }
        rivals.AddUnique(static_cast<BYTE>(sq));
    }
    return static_cast<BYTE>(rivals.Count());
}

// Builds the text from the man's letter, what tells it from its rivals, a separator and the target
// square. Without a parent the text is empty.
void TChessboard::LastMoveToShortText(char* buffer) const
{
    buffer[0] = '\0';
    const TChessboard* parent = m_pParent;
    const TMove& m = m_LastMove;
    if (parent == nullptr || m.from > 63 || m.to > 63)
        return;
    TSquareList24 rivals;
    const BYTE n = GetLastMoveDisambiguation(rivals);
    char disambiguation[3] = {};
    // One rival needs one character: the file letter, or the rank digit when both share the file.
    // Knights on b1 and f3 give "Nbd2"; rooks on a1 and a5 give "R1a3". With two or more rivals
    // both characters are written.
    if (n == 1)
        disambiguation[0] = SquareFile(rivals[0]) == SquareFile(m.from) ? RankDigit(m.from) : FileLetter(m.from);
    else if (n >= 2) {
        disambiguation[0] = FileLetter(m.from);
        disambiguation[1] = RankDigit(m.from);
    }
    BYTE mover = m_aBoard[m.to];
    // The target square now holds the promoted piece. Turning it back into a pawn keeps its letter
    // from the front and lets the pawn capture rules below apply.
    if (m.Promotion() != 0)
        mover = static_cast<BYTE>((mover & (COLOR_WHITE | COLOR_BLACK)) | TYPE_PAWN);
    // Ordinary king steps change the square number by 1, 7, 8 or 9, so a difference of 2 can only
    // be castling.
    if (PieceType(mover) == TYPE_KING && std::abs(m.to - m.from) == 2) {
        std::snprintf(buffer, kShortMoveTextSize, "%s", m.to - m.from == 2 ? "0-0" : "0-0-0");
        return;
    }
    std::string text;
    if (!IsPawn(mover))
        text += ManLetter(mover);
    text += disambiguation;
    const bool bCapture = parent->m_aBoard[m.to] != PIECE_EMPTY ||
                          (IsPawn(mover) && SquareFile(m.from) != SquareFile(m.to));
    // A pawn capture without a rival is written with its file, as "ed5". With one rival the file
    // is already in the text, so a colon follows: "e:d5". The dash for two or more rivals keeps
    // the two squares of a quiet move apart.
    if (bCapture)
        text += (IsPawn(mover) && n == 0) ? FileLetter(m.from) : ':';
    else if (n >= 2)
        text += '-';
    text += FileLetter(m.to);
    text += RankDigit(m.to);
    if (m.Promotion() != 0)
        text += PromotionLetter(m.Promotion());
    std::snprintf(buffer, kShortMoveTextSize, "%s", text.c_str());
}

// Gives text only when no plies are left. If Black is not in check, the opening sentence is all of
// it; otherwise Black's legal answers follow.
std::wstring TChessboard::GetDefencesText() const
{
    if (m_shPliesLeft != 0)
        return std::wstring();
    const int language = engine_settings::LanguageId;
    std::wstring text = language == 0   ? L"Ostatni ruch, brak mata. "
                        : language == 2 ? L"Останній хід, без мату. "
                                        : L"Last move, no mate. ";
    if (m_chBlackKingChecker == NO_CHECKER)
        return text;
    TMove moves[kMaxMoves] = {};
    // The generator fills the buffer and the filter then works on the same one; only the first
    // count records are read afterwards.
    const BYTE count = FilterLegalBlackMoves(moves, GenerateBlackMovesOutOfCheck(moves));
    if (language == 0)
        text += count == 1 ? L"Obrona: " : L"Obrony: ";
    else if (language == 2)
        text += count == 1 ? L"Оборони: " : L"Оборону: ";
    else
        text += count == 1 ? L"Defence: " : L"Defences: ";
    for (BYTE i = 0; i < count; ++i) {
        const TMove& mv = moves[i];
        const BYTE mover = m_aBoard[mv.from];
        // Wide pawn test: a marked pawn's diagonal move onto an empty square is an en passant capture too.
        const bool bCapture = m_aBoard[mv.to] != PIECE_EMPTY ||
                              (IsBlackPawnByte(mover) && SquareFile(mv.from) != SquareFile(mv.to));
        char moveText[kMoveTextSize];
        MoveToText(mv, moveText, mover, bCapture);
        if (i != 0)
            text += L", ";
        // The step through unsigned char keeps a character above 127 from being widened as a
        // negative value.
        for (const char* c = moveText; *c; ++c)
            text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    return text;
}

// The same squares serve every move and are not updated in between. When squares is given, the
// moves must therefore be alternatives from one position, not a line played in sequence.
std::string PrintNumberedMoveList(const TMove* moves, std::size_t count, bool bLines, const BYTE* squares)
{
    std::string text = bLines ? "\n" : "";
    for (std::size_t i = 0; i < count; ++i) {
        char move[kPrintedMoveTextSize] = {};
        PrintMoveText(moves[i], move, squares);
        text += std::to_string(i + 1) + ". " + move;
        if (bLines)
            text += "\n";
    }
    return text;
}

std::string MoveTextFrom(const TChessboard& position, const TMove& move)
{
    char buffer[kMoveTextSize] = {};
    if (move.from < 64 && move.to < 64)
        MoveToText(move, buffer, position.m_aBoard[move.from], position.m_aBoard[move.to] != PIECE_EMPTY);
    return buffer;
}

void FindOrAppendMoveRecord(TMoveWithTextList& list, const TMoveWithText& record)
{
    // Only the moves are compared, not the texts. On a match the earlier record stays and the new
    // text is dropped.
    if (list.bSkipDuplicates)
        for (const TMoveWithText& known : list.moves)
            if (IsSameMove(known.move, record.move))
                return;
    list.moves.push_back(record);
}

std::string MoveMarkAfter(const TChessboard& after)
{
    // Board queries only: the found-so-far lists are marked on the engine's threads.
    TMove moves[kMaxMoves] = {};
    const BYTE check = after.GetCheckState();
    if (check != 0) {
        // Mate is tested before the plain check marks, since it replaces them. White's answers are
        // generated and counted, while for Black it is enough to ask whether an escape exists.
        const bool bMated = after.IsWhiteToMove() ? GenerateLegalWhiteMoves(after, moves) == 0
                                                  : !after.CanBlackEscapeCheck();
        if (bMated)
            return "x";
        return check == 2 ? "++" : "+";
    }
    // Reached only without a check, so a Black side with no legal move is stalemated, not mated.
    if (!after.IsWhiteToMove() && GenerateLegalBlackMoves(after, moves) == 0)
        return "=";
    return {};
}

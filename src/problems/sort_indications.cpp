/*
 * Turns text such as "2.Qd5+; e2-e4" into move patterns grouped by move number, writes them back
 * as text, and tests them against moves played on a board. The parser fills one record per item,
 * and an item it cannot read is reported by throwing a std::string that discards the whole list. A
 * pattern field can hold a value that accepts anything, so a short text matches many moves.
 * Matching works on the position before the move, reached through the parent pointer, and the
 * history test climbs the same pointers to check the earlier White moves.
 */
#include "problems/sort_indications.h"

#include <cctype>
#include <cstdlib>
#include <iterator>

#include "board/fen.h"
#include "board/move_text.h"
#include "board/validation.h"
#include "platform/program_settings.h"
#include "problems/text_encoding.h"

namespace {

std::string InvalidDescriptionText()
{
    return engine_settings::LanguageId == 0 ? "Niepoprawny opis SortIndication" : "Invalid description of SortIndication";
}

// Square of a file letter (either case) and a rank digit; -1 off the board.
int ReadSquare(char fileChar, char rankChar)
{
    // The cast keeps a char with a negative value out of std::tolower, whose behaviour is
    // undefined for it. "e4" gives file 4 and rank 3, so square 28.
    const int file = std::tolower(static_cast<unsigned char>(fileChar)) - 'a';
    const int rank = rankChar - '1';
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return -1;
    return rank * 8 + file;
}

// The move number before the first ".": optional blanks and sign, then digits; 0 when none.
std::int16_t ReadMoveNumber(const std::string& part)
{
    std::size_t i = 0;
    while (i < part.size() && part[i] == ' ')
        ++i;
    int sign = 1;
    if (i < part.size() && (part[i] == '-' || part[i] == '+')) {
        sign = part[i] == '-' ? -1 : 1;
        ++i;
    }
    long value = 0;
    // The bound on the value ends the loop before a long row of digits can overflow the long.
    while (i < part.size() && IsDigitByte(part[i]) && value < 100000)
        value = value * 10 + (part[i++] - '0');
    return static_cast<std::int16_t>(sign * value);
}

} // namespace

// Reads from both ends: the check marks come off the tail first, then the rest is consumed from
// left to right with i as the cursor. Errors are thrown as std::string, and a throw after the
// reset leaves the record partly filled.
void ParseSortIndication(TSortIndication& record, const std::string& original)
{
    if (original.empty())
        throw InvalidDescriptionText();
    const std::string invalid = InvalidDescriptionText() + ": " + original;
    std::string text = TrimSpaces(original);

    record = TSortIndication{};
    // The double mark is tested before the single one; otherwise "Qd5++" would count as a single
    // check with a "+" left over.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "++") == 0) {
        record.checks = 2;
        text.erase(text.size() - 2);
    } else if (!text.empty() && text.back() == '+') {
        record.checks = 1;
        text.pop_back();
    }

    std::size_t i = 0;
    if (i < text.size() && text[i] == '~') {
        record.tilde = 1;
        ++i;
    }
    const std::size_t dot = text.find('.', i);
    if (dot != std::string::npos) {
        record.moveNumber = ReadMoveNumber(text.substr(i, dot - i));
        i = dot + 1;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;

    // A letter is a figure only when no digit follows it: in "Qd5" the Q is the piece, while in
    // "e4" the e starts a square. The piece gets White's colour because matching compares the
    // whole piece code.
    if (i < text.size() && IsLetterByte(text[i]) && !(i + 1 < text.size() && IsDigitByte(text[i + 1]))) {
        const BYTE type = FigureLetterToType(text[i]);
        record.piece = static_cast<BYTE>(type | COLOR_WHITE);
        ++i;
    }

    // Castling is stored as the king's move without capture, from square 4 to 2 or 6. The whole
    // remainder has to match; a check mark is allowed, since it was cut off earlier.
    if (i < text.size() && text[i] == '0') {
        record.separator = 0;
        record.from = 4;
        const std::string rest = text.substr(i);
        if (rest == "0-0-0")
            record.to = 2;
        else if (rest == "0-0")
            record.to = 6;
        else
            throw invalid;
        return;
    }

    // A from-square is read only if a separator follows somewhere: "e2-e4" gives 12 and 28, while
    // "e4" alone is a destination.
    if (text.size() - i >= 2 && IsLetterByte(text[i]) && text.find_first_of(":>-", i) != std::string::npos) {
        const int from = ReadSquare(text[i], text[i + 1]);
        if (from < 0) // a square off the board would read as another one ("i2" as a3) or past the 64 squares
            throw invalid;
        record.from = static_cast<BYTE>(from);
        i += 2;
    }
    // The separator says whether the move captures: 1 for a capture, 0 for none, 255 for either. A
    // "-" is merely skipped and leaves 255, so only ">" demands a move without capture.
    if (i < text.size() && text[i] == ':') {
        record.separator = 1;
        ++i;
    } else if (i < text.size() && text[i] == '>') {
        record.separator = 0;
        ++i;
    } else {
        record.separator = 255;
        if (i < text.size() && text[i] == '-')
            ++i;
    }

    if (text.size() < i + 2 || !IsLetterByte(text[i]))
        throw invalid;
    const int to = ReadSquare(text[i], text[i + 1]);
    if (to < 0) // as for the from-square: "i2" would read as a3, "e9" past the board
        throw invalid;
    record.to = static_cast<BYTE>(to);
    i += 2;

    if (i < text.size() && IsLetterByte(text[i])) {
        record.promotion = FigureLetterToType(text[i]);
        ++i;
    }
    if (i < text.size())
        throw std::string("Move description too long (note that moves should be separated with a comma or semicolon)");
}

// Replaces the map's contents as a whole. The old contents are set aside and swapped back if any
// item fails, so the caller never sees half a list; blank text leaves the map empty.
void ParseSortIndicationsText(TSortIndicationMap& map, const std::string& original)
{
    TSortIndicationMap saved;
    saved.swap(map);
    try {
        const std::string text = TrimSpaces(original);
        if (text.empty())
            return;
        // One delimiter serves the whole text, and a comma anywhere wins: "e4; d4, c4" is cut at
        // the comma, and "e4; d4" is then refused as too long. A trailing delimiter yields an
        // empty item, which is refused too.
        const char delimiter = text.find(',') != std::string::npos ? ',' : ';';
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find(delimiter, start);
            const std::string item = TrimSpaces(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            TSortIndication record;
            ParseSortIndication(record, item);
            // Marks the record as read from text, which makes DoesSortIndicationMatchCandidate
            // check the earlier moves as well.
            record.parsed = 1;
            map[record.moveNumber].push_back(record);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    } catch (...) {
        map.swap(saved);
        throw;
    }
}

// Writes the parts in the order the parser reads them. Castling comes out as a plain king move
// with ">", which reads back to the same squares and separator.
std::string SortIndicationToText(const TSortIndication& r)
{
    std::string text;
    if (r.tilde)
        text += '~';
    if (r.moveNumber != 0)
        text += std::to_string(r.moveNumber) + ".";
    // Upper-case letters, but "p" for a pawn (the black pawn's letter).
    const auto letter = [](BYTE code) {
        return PieceToLetter((PieceType(code) == TYPE_PAWN ? COLOR_BLACK : COLOR_WHITE) | PieceType(code));
    };
    if (r.piece != 0)
        text += letter(r.piece);
    if (r.from < 64)
        text += FieldName(r.from);
    // The "-" is needed after a from-square: without a separator the parser would take the first
    // square for the destination.
    if (r.separator == 1)
        text += ':';
    else if (r.separator == 0)
        text += '>';
    else if (r.separator == 255 && r.from != 255)
        text += '-';
    if (r.to < 64)
        text += FieldName(r.to);
    // The letter of the piece ("p" for a pawn) so that every promotion the reader takes reads back.
    if (r.promotion != 0)
        text += letter(r.promotion);
    if (r.checks == 1)
        text += '+';
    else if (r.checks == 2)
        text += "++";
    return text;
}

std::string SortIndicationsToText(const TSortIndicationMap& map)
{
    std::string text;
    for (const auto& [number, records] : map)
        for (const auto& r : records) {
            if (!text.empty())
                text += "; ";
            text += SortIndicationToText(r);
        }
    return text;
}

bool AreSortIndicationMapsEqual(const TSortIndicationMap& remembered, const TSortIndicationMap& current)
{
    if (remembered.size() != current.size())
        return false;
    // The equal sizes checked above let both iterators advance together. Order within a move
    // number counts, so the same patterns listed in another order compare unequal.
    for (auto a = remembered.begin(), b = current.begin(); a != remembered.end(); ++a, ++b) {
        if (a->second.size() != b->second.size())
            return false;
        for (std::size_t i = 0; i < a->second.size(); ++i)
            if (!(a->second[i] == b->second[i]))
                return false;
    }
    return true;
}

// The pointer leads into the map itself and holds only while that entry exists. Patterns under
// number 0 are not added in; callers look them up separately.
const std::vector<TSortIndication>* FindSortIndicationsForMoveNumber(const TSortIndicationMap& map,
                                                                     std::int16_t moveNumber)
{
    const auto it = map.find(moveNumber);
    return it == map.end() ? nullptr : &it->second;
}

bool DoesSortIndicationMatchLastMove(const TSortIndication& indication, const TChessboard& position)
{
    // The moving piece and the capture can only be read from the board before the move, so a
    // position without a parent matches nothing.
    const TChessboard* before = position.m_pParent;
    if (before == nullptr)
        return false;
    const BYTE checkLevel = position.m_chBlackKingChecker == NO_CHECKER     ? 0
                            : position.m_chBlackKingChecker == DOUBLE_CHECK ? 2
                                                                            : 1;
    return DoesSortIndicationMatchMove(indication, *before, position.m_LastMove, checkLevel);
}

bool DoesSortIndicationMatchMove(const TSortIndication& indication, const TChessboard& before, const TMove& move,
                                 BYTE checkLevel)
{
    if (indication.to != move.to)
        return false;
    if (indication.from != 0xFF && indication.from != move.from)
        return false;
    // Uses the separator's own coding, 1 for an occupied destination and 0 for an empty one, so
    // the two compare directly.
    const BYTE captured = before.m_aBoard[move.to] != PIECE_EMPTY ? 1 : 0;
    if (indication.separator != 0xFF && indication.separator != captured)
        return false;
    if (indication.piece != 0 && indication.piece != before.m_aBoard[move.from])
        return false;
    // The check mark is a minimum: "+" also accepts a double check, and a pattern without a mark
    // accepts any move.
    if (checkLevel < indication.checks)
        return false;
    return indication.promotion == 0 || indication.promotion == move.Promotion();
}

namespace {

bool AnyMatches(const std::vector<TSortIndication>* list, const TChessboard& position)
{
    if (list == nullptr)
        return false;
    for (const TSortIndication& indication : *list)
        if (DoesSortIndicationMatchLastMove(indication, position))
            return true;
    return false;
}

} // namespace

// Tests White's moves before move k, latest first, with the given position taken as the one after
// move k. For k = 4 and patterns under 1, 3 and 6, it climbs two plies to test move 3, then four
// more to test move 1; 6 is ignored. A number without patterns demands nothing, so a map with no
// number between 1 and k - 1 gives true.
bool MatchMovePatternsInHistory(const TSortIndicationMap& map, std::int16_t k, const TChessboard& position)
{
    const std::vector<TSortIndication>* anyMove = FindSortIndicationsForMoveNumber(map, 0);
    std::int16_t current = k;
    const TChessboard* after = &position;
    for (auto it = std::make_reverse_iterator(map.lower_bound(k)); it != map.rend(); ++it) {
        const std::int16_t number = it->first;
        // Keys run downwards here, so the first one at or below 0 ends the numbered moves.
        if (number <= 0)
            break;
        // Two plies up per White move: to the position after White's move `number`.
        for (; current > number; --current) {
            if (after->m_pParent == nullptr || after->m_pParent->m_pParent == nullptr)
                return false; // the line does not reach back that far
            after = after->m_pParent->m_pParent;
        }
        // Patterns under 0 fit any move number, so one of them can satisfy a move that its own
        // list rejects.
        if (!AnyMatches(&it->second, *after) && !AnyMatches(anyMove, *after))
            return false;
    }
    return true;
}

// The last move has to match in either case; a record not marked as parsed is accepted on that
// alone, without the history test.
bool DoesSortIndicationMatchCandidate(const TSortIndicationMap& map, std::int16_t k, const TSortIndication& indication,
                                      const TChessboard& position)
{
    return DoesSortIndicationMatchLastMove(indication, position) &&
           (indication.parsed == 0 || MatchMovePatternsInHistory(map, k, position));
}

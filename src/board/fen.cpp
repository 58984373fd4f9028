/*
 * Converts between the 64-square board and FEN text, and measures how far a board is from a
 * placement text. Reading a position is strict: the text is split into fields, the placement is
 * parsed into a local array, and that array is copied into the board and validated, with a
 * rollback if validation throws. The distance uses the loose rank parser instead, since it must
 * cope with short or empty text, which the vertical shifts can return. The shift functions work on
 * the text itself and add to the caller's count of lost men, so that count must be zeroed between
 * unrelated shifts.
 */
#include "board/fen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/castling_en_passant.h"
#include "board/position_id.h"
#include "board/validation.h"

namespace {

// Plain range tests do not depend on the locale and take a negative char, which the <cctype>
// functions must not be given.
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Letter written for a square byte: by type and colour, any mark bits aside.
char SquareLetter(BYTE piece)
{
    const BYTE colour = (piece & COLOR_BLACK) ? COLOR_BLACK : COLOR_WHITE;
    return PieceToLetter(static_cast<BYTE>(colour | PieceType(piece)));
}

std::string_view TrimWhiteSpace(std::string_view s)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A FEN text without its leading and trailing spaces; a tab or a line break at either end stays a
// character of the text, which no placement holds.
std::string_view WithoutEndSpaces(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // Without this, a bare placement followed by a space would look to SplitFEN like a text with
    // further fields, and all four castling letters would read as missing.
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Piece type of a letter of either case (Polish letters too), or 0 for a
// letter that names no man.
BYTE TypeOfLetter(char letter)
{
    // The two letter sets share K and P with the same meaning and clash nowhere, so one text may
    // mix them.
    switch (letter) {
    case 'K': case 'k': return TYPE_KING;
    case 'P': case 'p': return TYPE_PAWN;
    case 'B': case 'b': case 'G': case 'g': return TYPE_BISHOP;
    case 'R': case 'r': case 'W': case 'w': return TYPE_ROOK;
    case 'Q': case 'q': case 'H': case 'h': return TYPE_QUEEN;
    case 'N': case 'n': case 'S': case 's': return TYPE_KNIGHT;
    default: return 0;
    }
}

std::string CharacterForMessage(char c)
{
    // Spaces, control characters and bytes outside ASCII are shown by number; a tab gives "code
    // 9". The cast keeps high bytes from printing as negative.
    if (c > ' ' && c < 0x7F)
        return std::string("'") + c + "'";
    return "code " + std::to_string(static_cast<unsigned char>(c));
}

// The 64 squares of a placement. Returns what is wrong with the text, or an
// empty text when it is eight full ranks of piece letters and digits 1-8;
// *badLetter receives a letter that names no man (the message says so too).
std::string ParsePlacement(std::string_view placement, BYTE (&squares)[64], char* badLetter)
{
    std::fill(std::begin(squares), std::end(squares), PIECE_EMPTY);
    if (placement.empty())
        return "Empty FEN placement";
    if (placement.find('/') == std::string_view::npos)
        return "FEN placement without '/'";
    if (placement.find('{') != std::string_view::npos)
        return "FEN placement with '{'";
    // A placement starts with the eighth rank, so rank runs from 7 down to 0 while file counts the
    // squares filled so far.
    int rank = 7;
    int file = 0;
    const auto rankName = [&] { return "rank " + std::to_string(rank + 1) + " of the FEN placement"; };
    for (const char c : placement) {
        if (c == '/') {
            // Both branches below refuse to pass 8, so a file that is not below 8 here means
            // exactly one full rank.
            if (file < 8)
                return "Fewer than 8 squares in " + rankName();
            if (rank == 0)
                return "More than 8 ranks in the FEN placement";
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            // The sum is checked before file is used as an index again: "p8" goes from 1 to 9 and
            // is refused.
            file += c - '0';
            if (file > 8)
                return "More than 8 squares in " + rankName();
        } else if (IsAsciiLetter(c)) {
            if (file >= 8)
                return "More than 8 squares in " + rankName();
            const BYTE type = TypeOfLetter(c);
            if (type == 0) {
                *badLetter = c;
                // The letter also goes back through badLetter, because ReadFEN treats this error
                // differently from the other malformed texts.
                return std::string("Unknown figure letter: ") + c;
            }
            const BYTE colour = IsAsciiUpper(c) ? COLOR_WHITE : COLOR_BLACK;
            squares[MakeSquare(file++, rank)] = static_cast<BYTE>(type | colour);
        } else {
            return "Unexpected character " + CharacterForMessage(c) + " in " + rankName();
        }
    }
    // Each '/' lowered rank by one, so 8 - rank is the number of groups met: five separators leave
    // rank at 2 and report 6 ranks.
    if (rank != 0)
        return "Only " + std::to_string(8 - rank) + " ranks in the FEN placement";
    // The last rank has no '/' after it, so the length test in the loop did not cover it.
    if (file < 8)
        return "Fewer than 8 squares in " + rankName();
    return {};
}

// Splits a placement into its '/'-separated groups.
std::vector<std::string_view> SplitGroups(std::string_view placement)
{
    // Empty groups are kept: n separators give n + 1 groups, and an empty text gives one empty
    // group. JoinGroups therefore restores the same number of separators.
    std::vector<std::string_view> groups;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = placement.find('/', start);
        groups.push_back(placement.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            return groups;
        start = slash + 1;
    }
}

std::string JoinGroups(const std::vector<std::string>& groups)
{
    std::string out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i != 0)
            out += '/';
        out += groups[i];
    }
    return out;
}

BYTE CountLettersOfGroup(std::string_view group)
{
    return static_cast<BYTE>(std::count_if(group.begin(), group.end(), IsAsciiLetter));
}

// Stops at 255, as a plain BYTE sum would wrap round and make a large loss look small.
void AddLost(BYTE& lost, int n) { lost = static_cast<BYTE>(std::min(255, lost + n)); }

// Reads the 64 squares of a placement rank group by rank group; missing ranks stay empty.
void ParsePlacementLoosely(std::string_view placement, BYTE (&squares)[64])
{
    std::size_t index = 0;
    for (int rank = 7; rank >= 0; --rank) {
        BYTE row[8];
        // The index carries over from rank to rank. At the end of the text or at a space it stops
        // advancing, so the remaining rows come back empty.
        index = ParseFenRank(placement, index, row);
        std::copy(std::begin(row), std::end(row), squares + rank * 8);
    }
}

// Direct distance: differing squares, less the men that merely stand elsewhere.
int DirectDistance(const BYTE (&position)[64], std::string_view placement)
{
    BYTE text[64];
    ParsePlacementLoosely(placement, text);
    // Indexed by the full piece code, so men pair up only with men of the same type and colour.
    int missing[256] = {};
    int extra[256] = {};
    int distance = 0;
    for (int sq = 0; sq < 64; ++sq) {
        if (position[sq] == text[sq])
            continue;
        ++distance;
        // A square holding different men in the two positions counts one and joins neither table,
        // so it cannot be paired off.
        if (text[sq] == PIECE_EMPTY)
            ++missing[position[sq]];
        else if (position[sq] == PIECE_EMPTY)
            ++extra[text[sq]];
    }
    for (int code = 0; code < 256; ++code)
        distance -= std::min(missing[code], extra[code]);
    return distance;
}

std::string MirrorPlacement(std::string_view placement)
{
    std::vector<std::string> groups;
    for (std::string_view g : SplitGroups(placement))
        groups.emplace_back(g.rbegin(), g.rend());
    return JoinGroups(groups);
}

} // namespace

BYTE FigureLetterToType(char letter)
{
    const BYTE type = TypeOfLetter(letter);
    // The thrown object is a std::string, so a handler for std::exception does not catch it.
    if (type == 0)
        throw std::string("Unknown figure letter: ") + letter;
    return type;
}

// Placement (64 men and 7 '/'), " w", " KQkq", " e3", " 0 " and a five-digit move number.
static_assert(TChessboard::kFENBufferSize > 71 + 2 + 5 + 3 + 3 + 5, "a whole FEN fits");

char* TChessboard::WriteFENToBuffer(char (&buffer)[kFENBufferSize], bool bPlacementOnly, WORD fullMoveNumber) const
{
    std::size_t n = 0;
    // Every append is bounded; the longest FEN fits with room to spare.
    const auto put = [&](char c) {
        // The last byte stays free for the terminator written at the end.
        if (n + 1 < kFENBufferSize)
            buffer[n++] = c;
    };
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const BYTE piece = m_aBoard[MakeSquare(file, rank)];
            if (piece == PIECE_EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a man ends it, and once more after the loop
            // for a run that reaches the h-file. A zero count writes nothing.
            if (empty != 0)
                put(static_cast<char>('0' + empty));
            empty = 0;
            put(SquareLetter(piece));
        }
        if (empty != 0)
            put(static_cast<char>('0' + empty));
        if (rank != 0)
            put('/');
    }
    if (!bPlacementOnly) {
        put(' ');
        put(IsWhiteToMove() ? 'w' : 'b');
        put(' ');
        const std::size_t castlingStart = n;
        if (HasWhiteCastlingRight(true))
            put('K');
        if (HasWhiteCastlingRight(false))
            put('Q');
        if (HasBlackCastlingRight(true))
            put('k');
        if (HasBlackCastlingRight(false))
            put('q');
        // No letter was added since castlingStart, so none of the four rights exists and the field
        // needs its dash.
        if (n == castlingStart)
            put('-');
        put(' ');
        const int ep = IsWhiteToMove() ? GetWhiteEnPassantSquare() : GetBlackEnPassantSquare();
        if (ep < 0) {
            put('-');
        } else {
            put(static_cast<char>('a' + SquareFile(ep)));
            put(static_cast<char>('1' + SquareRank(ep)));
        }
        // Zero asks for a number worked out from the plies played: with 10 plies at the start and
        // 7 left, 3 / 2 + 1 gives move 2.
        const int fullMove = fullMoveNumber != 0
                                 ? fullMoveNumber
                                 : (static_cast<int>(m_shPliesAtStart) - static_cast<int>(m_shPliesLeft)) / 2 + 1;
        char tail[24];
        // The halfmove clock is written as 0 whatever the position's past.
        std::snprintf(tail, sizeof tail, " 0 %d", fullMove);
        for (const char* p = tail; *p; ++p)
            put(*p);
    }
    buffer[n] = '\0';
    return buffer;
}

std::string TChessboard::GetFENString(bool bPlacementOnly) const
{
    char buffer[kFENBufferSize];
    // The returned pointer is copied into the std::string before the local buffer goes out of
    // scope.
    return WriteFENToBuffer(buffer, bPlacementOnly);
}

namespace {

// The fields of a FEN text that the reader uses.
struct TFENFields {
    std::string_view placement;
    bool whiteKingSide = true, whiteQueenSide = true, blackKingSide = true, blackQueenSide = true;
    bool enPassant = false;
};

TFENFields SplitFEN(std::string_view s)
{
    // The placement is a view into the caller's text and is valid only as long as that text lives.
    TFENFields fields;
    fields.placement = s;
    const std::size_t space = s.find(' ');
    if (space == std::string_view::npos)
        return fields; // a bare placement: every castling counts as given
    fields.placement = s.substr(0, space);
    const std::string_view rest = s.substr(space + 1);
    // Searching all the remaining text works because the side letter, the files a to h and the
    // move numbers contain none of K, Q, k and q.
    fields.whiteKingSide = rest.find('K') != std::string_view::npos;
    fields.whiteQueenSide = rest.find('Q') != std::string_view::npos;
    fields.blackKingSide = rest.find('k') != std::string_view::npos;
    fields.blackQueenSide = rest.find('q') != std::string_view::npos;
    // Starts at the space after the placement. Runs of spaces count as one separator, and each
    // skip stops at the end of the text, so missing fields do no harm.
    std::size_t i = space;
    const auto skipSpaces = [&] {
        while (i < s.size() && s[i] == ' ')
            ++i;
    };
    const auto skipField = [&] {
        while (i < s.size() && s[i] != ' ')
            ++i;
    };
    skipSpaces();
    skipField(); // side to move
    skipSpaces();
    skipField(); // castling
    skipSpaces();
    // A text that ends before this field gives no en-passant square: nothing follows to be one.
    fields.enPassant = i < s.size() && s[i] != '-';
    return fields;
}

bool ReadFEN(TChessboard& b, const std::string& text, bool bThrowIfMalformed, bool& bCastlingDenied,
             bool& bEnPassantGiven)
{
    // Both results are reset first, so they hold false after a failure too, whether it returns or
    // throws.
    bCastlingDenied = false;
    bEnPassantGiven = false;
    const TFENFields fields = SplitFEN(WithoutEndSpaces(text));

    BYTE squares[64];
    char badLetter = 0;
    const std::string error = ParsePlacement(fields.placement, squares, &badLetter);
    if (!error.empty()) {
        // A malformed text ends in one of three ways: a ChessException if the caller asked for
        // one, a thrown std::string for a letter that names no man, or a plain false.
        if (bThrowIfMalformed)
            throw ChessException(error);
        if (badLetter != 0)
            throw error; // the narrow string of FigureLetterToType
        return false;
    }

    // The record changes only when the squares make a valid position: a failed validation puts back
    // the derived fields (king squares, man counts) of the old squares, which the new ones would not match.
    const TBoardSnapshot before(b);
    // Validation works on the board itself, so the squares have to be in place before the call,
    // and the snapshot has to be taken before them.
    std::memcpy(b.m_aBoard, squares, sizeof b.m_aBoard);
    try {
        b.ValidatePosition(true);
    } catch (...) {
        before.Restore(b);
        // Rethrows the same exception, so the caller learns the reason while the board is back in
        // its old state.
        throw;
    }

    // Set when the validated board has a castling right whose letter the text leaves out. A letter
    // without a matching right is not reported, and a bare placement denies nothing.
    bCastlingDenied = (b.HasWhiteCastlingRight(true) && !fields.whiteKingSide) ||
                      (b.HasWhiteCastlingRight(false) && !fields.whiteQueenSide) ||
                      (b.HasBlackCastlingRight(true) && !fields.blackKingSide) ||
                      (b.HasBlackCastlingRight(false) && !fields.blackQueenSide);
    // Tells only that the field holds something other than a dash; the square named there is
    // neither read nor stored.
    bEnPassantGiven = fields.enPassant;
    return true;
}

} // namespace

bool TChessboard::SetFromFEN(const std::string& text, bool& bCastlingDenied, bool& bEnPassantGiven)
{
    // False covers just the malformed texts without an unknown letter; exceptions from that letter
    // or from validation still reach the caller.
    return ReadFEN(*this, text, false, bCastlingDenied, bEnPassantGiven);
}

void TChessboard::SetFromFENOrThrow(const std::string& text, bool& bCastlingDenied, bool& bEnPassantGiven)
{
    // The result can be dropped: with the throwing flag set, each failure leaves by an exception.
    ReadFEN(*this, text, true, bCastlingDenied, bEnPassantGiven);
}

BYTE TChessboard::GetPlacementDistance(const std::string& placement, bool bWithTransforms) const
{
    char own[kFENBufferSize];
    BYTE position[64];
    // Taking the board through its own text drops the mark bits, so a marked pawn does not differ
    // from a plain one. Both sides then pass through the same parser.
    ParsePlacementLoosely(WriteFENToBuffer(own, true), position);

    // Only the placement of a full FEN takes part.
    std::string_view text = TrimWhiteSpace(placement);
    // Without a space find returns npos, and substr then keeps the whole text.
    text = text.substr(0, text.find(' '));

    int best = DirectDistance(position, text);
    if (bWithTransforms) {
        // Mirroring costs a flat 1, while a shift costs only the men it pushes off.
        best = std::min(best, 1 + DirectDistance(position, MirrorPlacement(text)));
        BYTE lost = 0;
        // A position equal to the text moved one file to the right, with no man lost, gets
        // distance 0. The second shift starts from the result of the first, so its cost includes
        // both losses.
        const std::string right = ShiftFenRight(text, lost);
        best = std::min(best, DirectDistance(position, right) + lost);
        BYTE lost2 = 0;
        const std::string right2 = ShiftFenRight(right, lost2);
        best = std::min(best, DirectDistance(position, right2) + lost + lost2);
        // The shifts add to the counter, so the losses to the right must be cleared before trying
        // the left.
        lost = lost2 = 0;
        const std::string left = ShiftFenLeft(text, lost);
        best = std::min(best, DirectDistance(position, left) + lost);
        const std::string left2 = ShiftFenLeft(left, lost2);
        best = std::min(best, DirectDistance(position, left2) + lost + lost2);
        lost = 0;
        // A text without '/' shifts to an empty one, which reads as an empty board; its distance
        // is then the number of men in the position.
        const std::string up = ShiftFenUp(text, lost);
        best = std::min(best, DirectDistance(position, up) + lost);
        lost = 0;
        const std::string down = ShiftFenDown(text, lost);
        best = std::min(best, DirectDistance(position, down) + lost);
    }
    return static_cast<BYTE>(std::clamp(best, 0, 255));
}

bool IsValidFEN(const std::string& text)
{
    // A scratch root position: the castling rule then reads only its own men.
    TChessboard scratch;
    bool castlingDenied = false;
    bool enPassantGiven = false;
    return scratch.SetFromFEN(text, castlingDenied, enPassantGiven);
}

bool SetPositionFromIdText(BYTE (&squares)[64], std::string_view text)
{
    try {
        TChessboardId id;
        if (!id.FromAlphanum6(text))
            return false;
        // Decoded into a local array first, so an exception halfway leaves the caller's squares as
        // they were.
        BYTE decoded[64] = {};
        id.ToSquares(decoded);
        std::copy(std::begin(decoded), std::end(decoded), squares);
        return true;
    } catch (...) {
        return false;
    }
}

std::size_t ParseFenRank(std::string_view placement, std::size_t start, BYTE (&out)[8])
{
    std::fill(std::begin(out), std::end(out), PIECE_EMPTY);
    int filled = 0;
    std::size_t i = start;
    for (; i < placement.size() && placement[i] != '/' && placement[i] != ' '; ++i) {
        const char c = placement[i];
        if (IsAsciiDigit(c)) {
            // Capped at 8, so a digit too large for the rank cannot move the write index past the
            // row; a 0 adds nothing.
            filled = std::min(8, filled + (c - '0'));
            continue;
        }
        const BYTE piece = LetterToPiece(c); // K Q R B N P of either case, else 0
        // Skipped characters take up no square, and men after the eighth square are dropped.
        if (piece != PIECE_EMPTY && filled < 8)
            out[filled++] = piece;
    }
    // A '/' is consumed but a space is not, so later calls from the returned index stay at the
    // space and read empty ranks.
    if (i < placement.size() && placement[i] == '/')
        ++i;
    return i;
}

std::string ShiftFenUp(std::string_view placement, BYTE& lost)
{
    const std::size_t slash = placement.find('/');
    if (slash == std::string_view::npos)
        return {};
    // The first group is the eighth rank, whose men leave the board. Removing one group and adding
    // "8" at the end keeps the number of ranks.
    AddLost(lost, CountLettersOfGroup(placement.substr(0, slash)));
    return std::string(placement.substr(slash + 1)) + "/8";
}

std::string ShiftFenDown(std::string_view placement, BYTE& lost)
{
    const std::size_t slash = placement.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // Here the last group, the first rank, is pushed off, and an empty rank is put on top.
    AddLost(lost, CountLettersOfGroup(placement.substr(slash + 1)));
    return "8/" + std::string(placement.substr(0, slash));
}

std::string ShiftFenRight(std::string_view placement, BYTE& lost)
{
    std::vector<std::string> groups;
    for (std::string_view g : SplitGroups(placement)) {
        std::string out;
        if (g.size() == 1 && IsAsciiDigit(g[0])) {
            out = g; // a rank of empty squares only stays as it is
        } else if (!g.empty()) {
            std::string_view middle = g.substr(1);
            const char first = g[0];
            // One empty square enters at the a-file and one square leaves at the h-file. "3k4"
            // becomes "4k3", "6k1" becomes "7k", and "R6K" becomes "1R6" with one man lost.
            if (IsAsciiDigit(first))
                out += first == '8' ? '8' : static_cast<char>(first + 1);
            else if (IsAsciiLetter(first))
                out += {'1', first};
            else
                out += first;
            // The last character is pushed off the edge or shortened, once.
            const bool lastIsFirst = middle.empty();
            const char last = lastIsFirst ? first : middle.back();
            if (!lastIsFirst)
                out += middle.substr(0, middle.size() - 1);
            if (IsAsciiLetter(last)) {
                AddLost(lost, 1);
                // In a group of one letter that letter was already written after the '1', so it
                // has to be removed again.
                if (lastIsFirst)
                    out.pop_back();
            } else if (!lastIsFirst) {
                if (IsAsciiDigit(last)) {
                    // A final run of one empty square disappears altogether, as a digit 0 is not
                    // written.
                    if (last != '1')
                        out += static_cast<char>(last - 1);
                } else {
                    out += last;
                }
            }
        }
        // An empty group is stored too, so the rank count stays the same.
        groups.push_back(std::move(out));
    }
    return JoinGroups(groups);
}

std::string ShiftFenLeft(std::string_view placement, BYTE& lost)
{
    std::vector<std::string> groups;
    for (std::string_view g : SplitGroups(placement)) {
        std::string out;
        if (g.size() == 1 && IsAsciiDigit(g[0])) {
            out = g;
        } else if (g.size() == 1 && IsAsciiLetter(g[0])) {
            AddLost(lost, 1);
        } else if (!g.empty()) {
            const char first = g[0];
            if (IsAsciiLetter(first))
                AddLost(lost, 1);
            else if (IsAsciiDigit(first)) {
                // The reverse of the right shift: the a-file square leaves and an empty one enters
                // at the h-file. "1k6" becomes "k7" and "6K1" becomes "5K2".
                if (first != '1')
                    out += static_cast<char>(first - 1);
            } else
                out += first;
            out += g.substr(1, g.size() - 2);
            const char last = g.back();
            // A closing run of empty squares grows by one; after a man a new run starts, so "7K"
            // ends as "6K1".
            if (IsAsciiDigit(last))
                out += static_cast<char>(last + 1);
            else if (IsAsciiLetter(last))
                out += {last, '1'};
            else
                out += last;
        }
        groups.push_back(std::move(out));
    }
    return JoinGroups(groups);
}

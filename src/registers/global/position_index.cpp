// The index of a position in its type's data and back. The layout of every
// data file follows from these routines: digits in name order, then the black
// king's square, then the white king's code (a 10-square triangle for
// pawnless types, files a-d for types with pawns).
#include <algorithm>
#include <cstring>
#include <vector>

#include "board/attacks.h"
#include "registers/global/global_register.h"

namespace {

// Squares of the pawnless white king (a1-d1, b2-d2, c3-d3, d4) and their codes.
constexpr BYTE kTriangleSquares[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
// Inverts kTriangleSquares at compile time: square 9 (b2) gets code 4 and square 27 (d4) code 9,
// while the 54 squares outside the triangle keep kNoTriangleCode.
constexpr std::array<BYTE, 64> MakeTriangleCodes()
{
    std::array<BYTE, 64> codes{};
    for (BYTE& code : codes)
        code = kNoTriangleCode;
    for (BYTE i = 0; i < 10; ++i)
        codes[kTriangleSquares[i]] = i;
    return codes;
}
constexpr std::array<BYTE, 64> kTriangleCodes = MakeTriangleCodes();

// Kinds of men other than the kings, for collecting their squares in one pass.
constexpr BYTE kNoKind = 255;
// The table covers every byte value, so a board byte can be looked up without a range check. Empty
// squares and kings stay at kNoKind and are passed over by CollectLetterSquares.
constexpr std::array<BYTE, 256> MakeKinds()
{
    std::array<BYTE, 256> kinds{};
    for (BYTE& kind : kinds)
        kind = kNoKind;
    const BYTE men[] = {WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN,
                        BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT, BLACK_PAWN};
    for (BYTE i = 0; i < 10; ++i) {
        kinds[men[i]] = i;
        if (men[i] == BLACK_PAWN)
            // A marked pawn is indexed as the pawn it is.
            kinds[BLACK_PAWN | BLACK_PAWN_NO_PUSH] = i;
    }
    return kinds;
}
constexpr std::array<BYTE, 256> kKinds = MakeKinds();

// Also true when both squares are the same, so one test rejects kings side by side and kings on
// one square.
constexpr bool KingsTouch(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b);
    const int dr = SquareRank(a) - SquareRank(b);
    return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

constexpr bool IsPawnLetter(char c) { return c == 'P' || c == 'p'; }

// Swaps file and rank, which mirrors the board on the a1-h8 diagonal: b1 (1) becomes a2 (8).
BYTE Transpose(BYTE square) { return static_cast<BYTE>(((square & 7) << 3) | (square >> 3)); }

// Board bytes and coordinate fields are written together, so that the two records of the kings'
// squares agree.
void SetKingFields(TChessboard& position, int whiteKing, int blackKing)
{
    position.m_aBoard[whiteKing] = WHITE_KING;
    position.m_aBoard[blackKing] = BLACK_KING;
    position.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(whiteKing));
    position.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(whiteKing));
    position.m_byBlackKingFile = static_cast<BYTE>(SquareFile(blackKing));
    position.m_byBlackKingRank = static_cast<BYTE>(SquareRank(blackKing));
}

// Records a white piece in the position's lists, in the order placed.
struct TWhiteListFiller {
    int rooks = 0, bishops = 0, knights = 0;
    void Add(TChessboard& p, BYTE piece, BYTE square)
    {
        // Each list holds two squares. The first two men fill it in turn and any further one
        // overwrites the second entry: rooks on 5, 9 and 20 leave 5 and 20.
        auto put = [square](BYTE(&list)[2], int& n) { list[n < 2 ? n++ : 1] = square; };
        switch (piece) {
        case WHITE_ROOK: put(p.m_aWhiteRookSquares, rooks); break;
        case WHITE_BISHOP: put(p.m_aWhiteBishopSquares, bishops); break;
        case WHITE_KNIGHT: put(p.m_aWhiteKnightSquares, knights); break;
        case WHITE_QUEEN: p.m_byWhiteQueenSquare = square; break;
        default: break;
        }
    }
};

// Squares a mobile black pawn below its bound may stand on: the bound and the
// squares below it on its file, down to the first fixed square or square 0.
std::uint64_t BoundedPawnRange(const std::set<signed char>& fixedSquares, int bound)
{
    // The result is the radix of the pawn's digit, so coding, decoding and counting all take it
    // from here. With nothing fixed, bound e7 (52) gives 52, 44 and so on down to 4, that is 7; a
    // fixed man on e4 (28) leaves 52, 44 and 36, that is 3. On file a the loop stops before square
    // 0, so bound 48 gives 6.
    std::uint64_t range = 1;
    for (int s = bound - 8; s > 0 && fixedSquares.count(static_cast<signed char>(s)) == 0; s -= 8)
        ++range;
    return range;
}

// The bound square written behind a mobile pawn's letter, as "(e7)".
int BoundSquareAt(const std::string& name, std::size_t letter)
{
    // The bound's file letter and rank digit stand two and three characters behind the pawn's
    // letter. Call this only after IsBoundedLetter has returned true.
    return MakeSquare(name[letter + 2] - 'a', name[letter + 3] - '1');
}

bool IsBoundedLetter(const std::string& name, std::size_t letter, std::size_t plus)
{
    // The length test keeps the reads of BoundSquareAt within the mobile part of the name, before
    // the plus sign.
    return letter + 3 < plus && name[letter + 1] == '(';
}

} // namespace

BYTE WhiteKingTriangleCode(int square) { return kTriangleCodes[static_cast<std::size_t>(square)]; }

void TGlobalRegister::ComputeIndexMultipliers()
{
    // Old weights and digits go first. A composite name, or one too long for the weights, leaves
    // m_digits empty, and the simple index routines answer that with kNoPositionIndex.
    m_indexWeights.fill(0);
    m_digits.clear();
    const std::size_t n = m_typeName.size();
    if (m_typeName.find('+') != std::string::npos || n + 2 > m_indexWeights.size())
        return;
    for (std::size_t i = 0; i < n;) {
        const char letter = m_typeName[i];
        const bool bPawn = IsPawnLetter(letter);
        // With a mapping, a run of equal letters becomes one digit that numbers the whole set of
        // squares; otherwise each letter is a digit of its own.
        const CMappingCombinationIndexIntoSetBase* mapping =
            m_bCombinationIndexing && i < m_mappings.size() ? m_mappings[i].get() : nullptr;
        if (mapping) {
            m_digits.push_back({static_cast<BYTE>(i), m_runLengths[i], LetterToPiece(letter), bPawn, m_runCounts[i],
                                mapping});
            i += m_runLengths[i];
        } else {
            // A pawn can stand on the 48 squares from 8 to 55 only, so its radix is smaller than
            // that of a piece.
            m_digits.push_back({static_cast<BYTE>(i), 1, LetterToPiece(letter), bPawn, bPawn ? 48u : 64u, nullptr});
            ++i;
        }
    }
    // With pawns the white king has 4 files times 8 ranks, without them the ten squares of the
    // triangle.
    const std::uint64_t kingRadix = m_bHasPawns ? 32 : 10;
    m_indexWeights[n + 1] = 1;
    m_indexWeights[n] = kingRadix;
    std::uint64_t weight = 64 * kingRadix;
    // The last letter weighs least. For "Qr" without mappings the white king weighs 1, the black
    // king 10, the r 640 and the Q 40960. In a mapped run only the first letter gets a weight; the
    // others stay 0.
    for (auto digit = m_digits.rbegin(); digit != m_digits.rend(); ++digit) {
        m_indexWeights[digit->firstLetter] = weight;
        weight *= digit->radix;
    }
}

std::uint64_t TGlobalRegister::GetIndexCount() const
{
    const std::size_t plus = m_typeName.find('+');
    if (plus != std::string::npos) {
        // Composite: the product of the radices of its digits (see GetIndexOfCompositePosition).
        const std::uint64_t free = 64 - m_fixedSquares.size();
        std::uint64_t count = 1;
        for (std::size_t i = 0; i < plus; ++i) {
            if (IsBoundedLetter(m_typeName, i, plus)) {
                count *= BoundedPawnRange(m_fixedSquares, BoundSquareAt(m_typeName, i));
                // Steps over the four characters of the bound, such as "(e7)"; the loop's own
                // increment passes the letter.
                i += 4;
            } else {
                count *= free;
            }
        }
        return count;
    }
    const bool bX = m_bXLetter;
    std::uint64_t count = (m_typeName.find_first_of("Pp") != std::string::npos || bX) ? 32 : 10;
    // One factor of 64 for each letter and one for the black king: "Qr" gives 10 * 64 * 64 * 64 =
    // 2621440.
    for (std::size_t m = 1; m < m_typeName.size() + 2; ++m)
        count *= 64;
    if (m_bHasPawns && m_bCountPawnSquares)
        for (const char c : m_typeName)
            if (IsPawnLetter(c))
                count = count * 3 / 4;
    if (bX)
        count /= 8;
    if (m_bCombinationIndexing)
        for (const TIndexDigit& digit : m_digits)
            if (digit.mapping) {
                std::uint64_t power = 1;
                for (int k = 0; k < digit.letters; ++k)
                    power *= digit.bPawn ? 48 : 64;
                // Takes out the separate factors of the run's letters and puts in the radix of the
                // set. For two equal pieces, 64 * 64 = 4096 is replaced by the radix.
                count = count / power * digit.radix;
            }
    return count;
}

bool TGlobalRegister::CollectLetterSquares(const TChessboard& position, std::array<BYTE, 8>& squares) const
{
    BYTE found[10][8];
    BYTE counts[10] = {};
    // The scan runs upwards, so the squares of each kind come out in ascending order, which the
    // ordinals below rely on. Men beyond those the name asks for are not noticed, so the position
    // has to be of this type.
    for (BYTE square = 0; square < 64; ++square) {
        const BYTE kind = kKinds[position.m_aBoard[square]];
        if (kind != kNoKind && counts[kind] < 8)
            found[kind][counts[kind]++] = square;
    }
    for (const TIndexDigit& digit : m_digits) {
        const BYTE kind = kKinds[digit.piece];
        if (kind == kNoKind || counts[kind] < digit.letters)
            return false;
        // The k-th of k equal letters in a row stands for the k-th man in ascending order.
        int ordinal = 0;
        // Counts the equal letters just before this digit. In "RRb" without mappings the second R
        // has ordinal 1 and takes the higher rook.
        for (int j = digit.firstLetter - 1; j >= 0 && m_typeName[j] == m_typeName[digit.firstLetter]; --j)
            ++ordinal;
        if (ordinal + digit.letters > counts[kind])
            return false;
        for (int k = 0; k < digit.letters; ++k)
            squares[digit.firstLetter + k] = found[kind][ordinal + k];
    }
    return true;
}

std::uint64_t TGlobalRegister::IndexOfLetterSquares(std::array<BYTE, 8>& squares, bool bResort,
                                                    bool bPawnDigits) const
{
    std::uint64_t value = 0;
    // Builds a mixed-radix number with the first letter as the most significant digit; PlaceMen
    // takes it apart from the other end.
    for (const TIndexDigit& digit : m_digits) {
        BYTE* first = squares.data() + digit.firstLetter;
        if (digit.bPawn)
            for (int k = 0; k < digit.letters; ++k)
                if (first[k] < 8 || first[k] >= 56 || !bPawnDigits)
                    return kNoPositionIndex;
        if (digit.mapping) {
            // Mirroring can reverse the order: rooks on 0 and 2 become 7 and 5 after a file flip.
            // Sorting restores the ascending order in which the set is handed to the mapping.
            if (bResort)
                std::sort(first, first + digit.letters);
            value = value * digit.radix + digit.mapping->GetIndexOfSet(first);
        } else {
            value = value * digit.radix + (digit.bPawn ? first[0] - 8 : first[0]);
        }
    }
    return value;
}

std::uint64_t TGlobalRegister::GetIndexOfSimplePosition(const TChessboard& position) const
{
    const int whiteKing = position.WhiteKingSquare();
    const int blackKing = position.BlackKingSquare();
    std::array<BYTE, 8> squares{};
    // A man of the type missing from the board gives no index: the index of square 255 would lie past the
    // table or read another position's value.
    if (whiteKing < 0 || blackKing < 0 || m_digits.size() == 0 || !CollectLetterSquares(position, squares))
        return kNoPositionIndex;
    const int file = SquareFile(whiteKing);
    const int rank = SquareRank(whiteKing);
    // XOR with 7 mirrors the files and XOR with 56 the ranks. Together they bring the white king
    // into the quarter a1-d4.
    const BYTE flip = static_cast<BYTE>((file >= 4 ? 7 : 0) | (rank >= 4 ? 56 : 0));
    const int foldedFile = file >= 4 ? 7 - file : file;
    const int foldedRank = rank >= 4 ? 7 - rank : rank;
    // A king above the diagonal is reflected below it: a3 (16) becomes c1 (2). A king on the
    // diagonal is left alone, so two positions that mirror each other there keep different
    // indexes.
    const bool bTranspose = foldedRank > foldedFile;
    auto transform = [flip, bTranspose](BYTE square) {
        // The flip must precede the transposition, since bTranspose was decided from the folded
        // file and rank. Every man goes through the same transform, or the position would change.
        square ^= flip;
        return bTranspose ? Transpose(square) : square;
    };
    for (std::size_t j = 0; j < m_typeName.size(); ++j)
        squares[j] = transform(squares[j]);
    const std::uint64_t value = IndexOfLetterSquares(squares, flip != 0 || bTranspose, false);
    if (value == kNoPositionIndex)
        return kNoPositionIndex;
    // With type "Q", white king g8 (62), black king a1 (0) and queen h7 (55), the flip is 63. The
    // squares become 1, 63 and 8, and the index is (8 * 64 + 63) * 10 + 1 = 5751.
    return (value * 64 + transform(static_cast<BYTE>(blackKing))) * 10 +
           kTriangleCodes[transform(static_cast<BYTE>(whiteKing))];
}

std::uint64_t TGlobalRegister::GetIndexOfSimplePositionWithPawns(const TChessboard& position) const
{
    const int whiteKing = position.WhiteKingSquare();
    const int blackKing = position.BlackKingSquare();
    std::array<BYTE, 8> squares{};
    // No index without every man of the type, as for the pawnless form.
    if (whiteKing < 0 || blackKing < 0 || m_digits.size() == 0 || !CollectLetterSquares(position, squares))
        return kNoPositionIndex;
    // Only the files may be mirrored here: pawns move in a fixed direction, so mirroring ranks or
    // transposing would alter the play.
    const BYTE flip = SquareFile(whiteKing) >= 4 ? 7 : 0;
    for (std::size_t j = 0; j < m_typeName.size(); ++j)
        squares[j] ^= flip;
    const std::uint64_t value = IndexOfLetterSquares(squares, flip != 0, true);
    if (value == kNoPositionIndex)
        return kNoPositionIndex;
    const int king = whiteKing ^ flip;
    // The king's code runs from 0 to 31. A white king on f3 (21) is mirrored to c3 (18) and gets 2
    // * 4 + 2 = 10.
    return (value * 64 + static_cast<BYTE>(blackKing ^ flip)) * 32 + SquareRank(king) * 4 + SquareFile(king);
}

std::uint64_t TGlobalRegister::GetIndexOfPosition(const TChessboard& position) const
{
    return IsComposite() ? GetIndexOfCompositePosition(position) : GetIndexOfSimplePosition(position);
}

std::uint64_t TGlobalRegister::GetIndexOfPositionWithPawns(const TChessboard& position) const
{
    return IsComposite() ? GetIndexOfCompositePosition(position) : GetIndexOfSimplePositionWithPawns(position);
}

std::uint64_t TGlobalRegister::GetIndexOfAnyPosition(const TChessboard& position) const
{
    // For a composite type both branches end in GetIndexOfCompositePosition, so the flag decides
    // only between the two simple layouts.
    return m_bHasPawns ? GetIndexOfPositionWithPawns(position) : GetIndexOfPosition(position);
}

BYTE TGlobalRegister::GetSquareOfNameLetter(const TChessboard& position, std::size_t letter) const
{
    const char name = m_typeName[letter];
    if (name == 'K')
        return static_cast<BYTE>(position.WhiteKingSquare());
    if (name == 'k')
        return static_cast<BYTE>(position.BlackKingSquare());
    // Equal letters before this one (bound descriptions stepped over) pick later men.
    int ordinal = 0;
    for (int j = static_cast<int>(letter) - 1; j >= 0; --j) {
        if (m_typeName[j] == ')') {
            // From the closing bracket of "p(e7)" this lands on the opening one, and the loop's
            // decrement then reaches the pawn's letter.
            j -= 3;
            continue;
        }
        if (m_typeName[j] != name)
            break;
        ++ordinal;
    }
    if (name == 'p') {
        // The pawns are visited by file and from the top rank down, the order in which
        // GetCompositeTypeName writes their letters. Another order would give a letter the wrong
        // pawn and bound.
        for (int file = 0; file < 8; ++file)
            for (int rank = 6; rank >= 1; --rank) {
                const int square = MakeSquare(file, rank);
                // Wide pawn test: a marked pawn is a pawn of the indexed position.
                if (IsBlackPawnByte(position.m_aBoard[square]) &&
                    m_fixedSquares.count(static_cast<signed char>(square)) == 0 && ordinal-- == 0)
                    return static_cast<BYTE>(square);
            }
        return NO_SQUARE;
    }
    const BYTE piece = LetterToPiece(name);
    for (int square = 0; square < 64; ++square)
        if (piece != PIECE_EMPTY && position.m_aBoard[square] == piece && ordinal-- == 0)
            return static_cast<BYTE>(square);
    return NO_SQUARE;
}

std::uint64_t TGlobalRegister::GetIndexOfCompositePosition(const TChessboard& position) const
{
    const std::size_t plus = m_typeName.find('+');
    if (plus == std::string::npos || !m_squareRenumbering)
        return kNoPositionIndex;
    const std::uint64_t free = 64 - m_fixedSquares.size();
    std::uint64_t index = 0;
    for (std::size_t i = 0; i < plus; ++i) {
        const BYTE square = GetSquareOfNameLetter(position, i);
        if (square == NO_SQUARE)
            return kNoPositionIndex;
        if (IsBoundedLetter(m_typeName, i, plus)) {
            // A bounded black pawn: its distance below the bound on the same file.
            const int bound = BoundSquareAt(m_typeName, i);
            const std::uint64_t radix = BoundedPawnRange(m_fixedSquares, bound);
            // A pawn off its file's range below the bound would give the index of another position.
            if (square > bound || (bound - square) % 8 != 0 || static_cast<std::uint64_t>((bound - square) / 8) >= radix)
                return kNoPositionIndex;
            index = index * radix + static_cast<std::uint64_t>((bound - square) / 8);
            i += 4;
        } else {
            const BYTE digit = (*m_squareRenumbering)[square];
            // A mobile man on a fixed square has no number: no position of the type.
            if (digit == 255)
                return kNoPositionIndex;
            // Earlier letters weigh more, so SetCompositeSquaresFromIndex has to take the digits
            // off in reverse name order with the same radices.
            index = index * free + digit;
        }
    }
    return index;
}

bool TGlobalRegister::SetCompositeSquaresFromIndex(std::uint64_t index, TChessboard& position) const
{
    // The board is overwritten even when the call fails, and a failure further down can leave it
    // partly filled. Callers may use it only after true.
    std::memset(position.m_aBoard, 0, sizeof position.m_aBoard);
    const std::size_t plus = m_typeName.find('+');
    TSquareList24 fixedSquares;
    // The fixed men are placed before the mobile ones, so the occupancy test below also catches a
    // mobile man landing on a fixed square.
    if (plus == std::string::npos || !m_squareRenumbering ||
        !ParseFixedMenOfTypeName(position.m_aBoard, fixedSquares))
        return false;
    // The mobile letters in name order, each with its radix and (a bounded pawn) its bound.
    struct TMobileMan {
        BYTE piece;
        // The value -1 marks a man without a bound, whose digit goes through the renumbering
        // instead.
        int bound;
        std::uint64_t radix;
    };
    std::vector<TMobileMan> men;
    const std::uint64_t free = 64 - m_fixedSquares.size();
    for (std::size_t i = 0; i < plus; ++i) {
        const BYTE piece = LetterToPiece(m_typeName[i]);
        if (piece == PIECE_EMPTY)
            return false;
        if (IsBoundedLetter(m_typeName, i, plus)) {
            const int bound = BoundSquareAt(m_typeName, i);
            men.push_back({piece, bound, BoundedPawnRange(m_fixedSquares, bound)});
            i += 4;
        } else {
            men.push_back({piece, -1, free});
        }
    }
    // The square of each number of the renumbering.
    std::array<BYTE, 64> squareOfNumber{};
    for (int square = 0; square < 64; ++square)
        if ((*m_squareRenumbering)[square] != 255)
            squareOfNumber[(*m_squareRenumbering)[square]] = static_cast<BYTE>(square);
    std::uint64_t rest = index;
    for (auto man = men.rbegin(); man != men.rend(); ++man) {
        // The last letter is the least significant digit, hence the walk from the back.
        const std::uint64_t digit = rest % man->radix;
        rest /= man->radix;
        // Reverses the coding of a bounded pawn: digit 2 below bound e7 (52) is 52 - 16 = 36, e5.
        const int square = man->bound >= 0 ? man->bound - 8 * static_cast<int>(digit) : squareOfNumber[digit];
        if (position.m_aBoard[square] != PIECE_EMPTY)
            return false;
        position.m_aBoard[square] = man->piece;
    }
    // Either king may be fixed or mobile, so both are looked up on the finished board.
    const BYTE* whiteKing = std::find(std::begin(position.m_aBoard), std::end(position.m_aBoard), WHITE_KING);
    const BYTE* blackKing = std::find(std::begin(position.m_aBoard), std::end(position.m_aBoard), BLACK_KING);
    // A remainder after all digits means that the index lies at or beyond the product of the
    // radices.
    if (rest != 0 || whiteKing == std::end(position.m_aBoard) || blackKing == std::end(position.m_aBoard))
        return false;
    const int white = static_cast<int>(whiteKing - position.m_aBoard);
    const int black = static_cast<int>(blackKing - position.m_aBoard);
    if (KingsTouch(white, black))
        return false;
    SetKingFields(position, white, black);
    return true;
}

bool TGlobalRegister::PlaceMen(std::uint64_t rest, TChessboard& position, bool bPawnRadix, bool bLists) const
{
    TWhiteListFiller lists;
    // The caller has already divided out both kings, so the last letter's digit is now the lowest.
    for (auto digit = m_digits.rbegin(); digit != m_digits.rend(); ++digit) {
        const BYTE offset = digit->bPawn ? 8 : 0;
        if (digit->bPawn && !bPawnRadix)
            return false;
        // Room for five squares, which is the longest run of letters that one digit may cover.
        BYTE squares[5];
        const std::uint64_t value = rest % digit->radix;
        rest /= digit->radix;
        if (digit->mapping) {
            const unsigned char* set = digit->mapping->GetSetByIndex(value);
            for (int k = 0; k < digit->letters; ++k)
                squares[k] = static_cast<BYTE>(set[k] + offset);
        } else {
            squares[0] = static_cast<BYTE>(value + offset);
        }
        for (int k = 0; k < digit->letters; ++k) {
            // Many indexes put two men on one square. They stand for no position, and the board is
            // left partly filled.
            if (position.m_aBoard[squares[k]] != PIECE_EMPTY)
                return false;
            position.m_aBoard[squares[k]] = digit->piece;
            // Digits come from the back, so with two unmapped R letters the rook of the second
            // letter enters the list first.
            if (bLists)
                lists.Add(position, digit->piece, squares[k]);
        }
    }
    return true;
}

bool TGlobalRegister::SetFromIndex(std::uint64_t index, TChessboard& position, bool bPawns, bool bLists) const
{
    // Fields other than the board, the kings' coordinates and, if asked for, the white lists keep
    // their former values. The index has to lie below GetIndexCount(), since PlaceMen does not
    // look at what is left over.
    std::memset(position.m_aBoard, 0, sizeof position.m_aBoard);
    if (IsComposite())
        return false;
    // Index 5751 of type "Q" gives code 1 (b1) for the white king, 575 % 64 = 63 (h8) for the
    // black king and 5751 / 640 = 8 (a2) for the queen. This is the folded image, not necessarily
    // the position that was indexed.
    const int whiteKing = bPawns ? MakeSquare(static_cast<int>(index % 4), static_cast<int>((index / 4) % 8))
                                 : kTriangleSquares[index % 10];
    const std::uint64_t kingCodes = bPawns ? 32 : 10;
    const int blackKing = static_cast<int>((index / kingCodes) % 64);
    if (KingsTouch(whiteKing, blackKing))
        return false;
    SetKingFields(position, whiteKing, blackKing);
    return PlaceMen(index / (kingCodes * 64), position, bPawns, bLists);
}

bool TGlobalRegister::SetPositionFromIndex(std::uint64_t index, TChessboard& position) const
{
    return SetFromIndex(index, position, false, true);
}

bool TGlobalRegister::SetPositionFromIndexWithPawns(std::uint64_t index, TChessboard& position) const
{
    return SetFromIndex(index, position, true, true);
}

bool TGlobalRegister::SetSquaresFromIndex(std::uint64_t index, TChessboard& position) const
{
    // Leaves the white piece lists as they were, so they must not be read as belonging to the new
    // squares.
    return SetFromIndex(index, position, false, false);
}

bool TGlobalRegister::SetSquaresFromIndexWithPawns(std::uint64_t index, TChessboard& position) const
{
    return SetFromIndex(index, position, true, false);
}

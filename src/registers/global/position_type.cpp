/*
 * Turns the men on a board into the name and the numeric key of their type, and edits such names.
 * Standard types depend on the material counters alone, whereas composite types also need the
 * board and the set of fixed squares, so counters and board must agree. Composite keys and names
 * both take black pawns last, by file and from the top down, because each pawn's upper bound
 * depends on the bounds already given out. The lowest bit of a key tells the forms apart: standard
 * keys are even, composite ones odd, and 0 means that there are too many men.
 */
#include "registers/global/position_type.h"

#include <stdexcept>
#include <vector>

#include "board/attacks.h"

namespace {

// The kinds in the order of names and keys, with their letters and key digits.
struct TKind {
    BYTE piece;
    char letter;
};
constexpr TKind kStandardKinds[10] = {
    {WHITE_QUEEN, 'Q'}, {WHITE_ROOK, 'R'}, {WHITE_BISHOP, 'B'}, {WHITE_KNIGHT, 'N'}, {WHITE_PAWN, 'P'},
    {BLACK_QUEEN, 'q'}, {BLACK_ROOK, 'r'}, {BLACK_BISHOP, 'b'}, {BLACK_KNIGHT, 'n'}, {BLACK_PAWN, 'p'},
};

BYTE CounterOf(const TChessboard& p, BYTE piece)
{
    switch (piece) {
    case WHITE_KING:
    // Kings have no counter here. The constant 1 keeps loops that skip absent kinds from skipping
    // them.
    case BLACK_KING: return 1;
    case WHITE_QUEEN: return p.m_nWhiteQueens;
    case WHITE_ROOK: return p.m_nWhiteRooks;
    case WHITE_BISHOP: return p.m_nWhiteBishops;
    case WHITE_KNIGHT: return p.m_nWhiteKnights;
    case WHITE_PAWN: return p.m_nWhitePawns;
    case BLACK_QUEEN: return p.m_nBlackQueens;
    case BLACK_ROOK: return p.m_nBlackRooks;
    case BLACK_BISHOP: return p.m_nBlackBishops;
    case BLACK_KNIGHT: return p.m_nBlackKnights;
    case BLACK_PAWN: return p.m_nBlackPawns;
    default: return 0;
    }
}

// Kind code of a mobile man in a composite key: K 2, Q 3, R 4, B 5, N 6, P 7, 6 more for Black.
std::uint64_t CompositeKindCode(BYTE piece)
{
    std::uint64_t code = 0;
    switch (PieceType(piece)) {
    case TYPE_KING: code = 2; break;
    case TYPE_QUEEN: code = 3; break;
    case TYPE_ROOK: code = 4; break;
    case TYPE_BISHOP: code = 5; break;
    case TYPE_KNIGHT: code = 6; break;
    default: code = 7; break;
    }
    // The codes run from 2 to 13 and so fit the factor of 16 they are appended with; a black rook
    // gets 4 + 6 = 10.
    return IsBlackPiece(piece) ? code + 6 : code;
}

// A fixed man that White may capture, coded with its square.
std::uint64_t AppendCapturable(std::uint64_t key, int square)
{
    // Adds 8 to 15 for the file and then the rank as a digit to base 9. Starting from key 0, a man
    // on c4 gives (8 + 2) * 9 + 3 = 93.
    return ((key * 128) + 8 + SquareFile(square)) * 9 + SquareRank(square);
}

// Black pawns by file a to h, within a file from rank 8 down.
std::vector<int> BlackPawnSquaresInKeyOrder(const TChessboard& position)
{
    std::vector<int> squares;
    for (int file = 0; file < 8; ++file)
        for (int rank = 7; rank >= 0; --rank)
            // Wide pawn test: a marked pawn is a pawn of the position the register indexes.
            if (IsBlackPawnByte(position.m_aBoard[MakeSquare(file, rank)]))
                squares.push_back(MakeSquare(file, rank));
    return squares;
}

void AppendSquareName(std::string& text, int square)
{
    text += static_cast<char>('a' + SquareFile(square));
    text += static_cast<char>('1' + SquareRank(square));
}

} // namespace

std::uint64_t GetMaterialSignature(const TChessboard& board)
{
    int men = 0;
    std::uint64_t key = 0;
    for (int kind = 0; kind < 10; ++kind) {
        const int count = CounterOf(board, kStandardKinds[kind].piece);
        men += count;
        // Each man adds one hexadecimal digit from 1 to 10, so no digit is zero. One white queen
        // and one black rook give 0x17 = 23, and the key is 46.
        for (int i = 0; i < count; ++i)
            key = key * 16 + static_cast<std::uint64_t>(kind + 1);
    }
    // Kings are not counted in the five. Doubling leaves the lowest bit clear, unlike in a
    // composite key.
    return men > 5 ? 0 : key * 2;
}

std::string GetPositionTypeName(const TChessboard& board)
{
    std::string name;
    for (const TKind& kind : kStandardKinds)
        name.append(CounterOf(board, kind.piece), kind.letter);
    return name;
}

std::string DecodePositionTypeKey(std::uint64_t key)
{
    std::string reversed;
    // Drops the marker bit and reads the digits from the low end, so the letters come out last
    // first and are reversed below. Keys 0 and 1 give an empty name.
    for (std::uint64_t rest = key >> 1; rest != 0; rest >>= 4) {
        const std::uint64_t digit = rest & 0xF;
        reversed += digit >= 1 && digit <= kPositionTypeKeyAlphabet.size() ? kPositionTypeKeyAlphabet[digit - 1] : '?';
    }
    std::string name(reversed.rbegin(), reversed.rend());
    if (name.size() > kMaxDecodedTypeLetters)
        name.resize(kMaxDecodedTypeLetters);
    return name;
}

void AppendCompositeKeyOfKind(const TChessboard& position, BYTE pieceCode, std::uint64_t& key,
                              const TSquareList65& fixedSquares, const TSquareList65& capturableSquares)
{
    for (int square = 0; square < 64; ++square) {
        if (position.m_aBoard[square] != pieceCode)
            continue;
        // A mobile man adds only its kind, a fixed one its square if White may capture it. Other
        // fixed men add nothing here.
        if (!fixedSquares.Contains(static_cast<BYTE>(square)))
            key = key * 16 + CompositeKindCode(pieceCode);
        else if (capturableSquares.Contains(static_cast<BYTE>(square)))
            key = AppendCapturable(key, square);
    }
}

int GetBlackPawnUpperBound(int square, const TChessboard& position, const TSquareList65& fixedSquares,
                           TSquareList65& boundSquares)
{
    const int file = SquareFile(square);
    int rank = SquareRank(square);
    const auto fixedWhiteMan = [&](int f, int r) {
        const BYTE s = static_cast<BYTE>(MakeSquare(f, r));
        return fixedSquares.Contains(s) && IsWhitePiece(position.m_aBoard[s]);
    };
    // Climbs to the highest square the pawn may have come from, the seventh rank at most. It stops
    // under a fixed man or another pawn's bound, and where one rank higher the pawn would attack a
    // fixed white man: with such a man on d5, a pawn on e4 gets bound e5.
    while (rank < 6) {
        const BYTE above = static_cast<BYTE>(MakeSquare(file, rank + 1));
        if (fixedSquares.Contains(above) || (file > 0 && fixedWhiteMan(file - 1, rank)) ||
            (file < 7 && fixedWhiteMan(file + 1, rank)) || boundSquares.Contains(above))
            break;
        ++rank;
    }
    // The bound is recorded for the pawns that follow. After a pawn on e6 has taken e7, one on e4
    // stops at e6; visiting the lower pawn first would give different bounds.
    boundSquares.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    return rank;
}

std::uint64_t GetCompositeRegisterKey(const TChessboard& board, const TSquareList65& fixedSquares,
                                      const TSquareList65& capturableSquares)
{
    if (CountMenOnBoard(board) - fixedSquares.Count() > kMaxStandardTypeMen)
        return 0;
    std::uint64_t key = static_cast<std::uint64_t>(fixedSquares.Count());
    const int whiteKing = board.WhiteKingSquare();
    if (whiteKing >= 0 && fixedSquares.Contains(static_cast<BYTE>(whiteKing)))
        key = key * 64 + static_cast<std::uint64_t>(whiteKing);
    else
        key = key * 16 + 2;
    for (const TKind& kind : kStandardKinds)
        if (kind.piece != BLACK_PAWN && CounterOf(board, kind.piece) != 0) // pawns follow, by file
            AppendCompositeKeyOfKind(board, kind.piece, key, fixedSquares, capturableSquares);
    TSquareList65 bounds;
    for (const int square : BlackPawnSquaresInKeyOrder(board)) {
        const BYTE s = static_cast<BYTE>(square);
        if (fixedSquares.Contains(s)) {
            if (capturableSquares.Contains(s))
                key = AppendCapturable(key, square);
            continue;
        }
        const int rank = GetBlackPawnUpperBound(square, board, fixedSquares, bounds);
        // The pawn enters with its file and the rank of its bound, not its own rank, so pawns on
        // e4 and e5 that share bound e7 give the same key. The file codes from 0x68 up keep it
        // apart from a capturable man, which uses 8 to 15.
        key = ((key * 128) + 0x68 + static_cast<std::uint64_t>(SquareFile(square))) * 9 + static_cast<std::uint64_t>(rank);
    }
    // The added 1 keeps the result from being 0, the answer for too many mobile men, even if the
    // key has overflowed.
    return key * 2 + 1;
}

namespace {

// A marked black pawn is of the black pawn kind.
bool IsManOfKind(BYTE man, BYTE pieceCode)
{
    return pieceCode == BLACK_PAWN ? IsBlackPawnByte(man) : man == pieceCode;
}

} // namespace

void AppendFixedMenOfKind(std::string& name, const TChessboard& position, BYTE pieceCode, char letter,
                          const TSquareList65& fixedSquares)
{
    bool bFirst = true;
    for (int square = 0; square < 64; ++square) {
        if (!IsManOfKind(position.m_aBoard[square], pieceCode) || !fixedSquares.Contains(static_cast<BYTE>(square)))
            continue;
        // The plus sign and letter are written once, before the first square: rooks on a1 and h1
        // give "+Ra1h1", and a kind without fixed men adds nothing.
        if (bFirst) {
            name += '+';
            name += letter;
            bFirst = false;
        }
        AppendSquareName(name, square);
    }
}

std::string GetCompositeTypeName(const TChessboard& position, const TSquareList65& fixedSquares, bool bWithoutBounds)
{
    static constexpr TKind kMobileKinds[] = {
        {WHITE_KING, 'K'},   {WHITE_QUEEN, 'Q'},  {WHITE_ROOK, 'R'},   {WHITE_BISHOP, 'B'},
        {WHITE_KNIGHT, 'N'}, {WHITE_PAWN, 'P'},   {BLACK_KING, 'k'},   {BLACK_QUEEN, 'q'},
        {BLACK_ROOK, 'r'},   {BLACK_BISHOP, 'b'}, {BLACK_KNIGHT, 'n'},
    };
    // With mobile kings, a black pawn on e4 and a fixed white rook on d5 the name is
    // "Kkp(e5)+Rd5", or "Kkp+Rd5" without bounds. The index routines depend on this layout, with
    // equal letters together and mobile men before the first plus sign.
    std::string name;
    for (const TKind& kind : kMobileKinds) {
        if (CounterOf(position, kind.piece) == 0)
            continue;
        for (int square = 0; square < 64; ++square)
            if (position.m_aBoard[square] == kind.piece && !fixedSquares.Contains(static_cast<BYTE>(square)))
                name += kind.letter;
    }
    TSquareList65 bounds;
    for (const int square : BlackPawnSquaresInKeyOrder(position)) {
        if (fixedSquares.Contains(static_cast<BYTE>(square)))
            continue;
        const int rank = GetBlackPawnUpperBound(square, position, fixedSquares, bounds);
        name += 'p';
        if (!bWithoutBounds) {
            name += '(';
            AppendSquareName(name, MakeSquare(SquareFile(square), rank));
            name += ')';
        }
    }
    for (const TKind& kind : kMobileKinds)
        if (CounterOf(position, kind.piece) != 0)
            AppendFixedMenOfKind(name, position, kind.piece, kind.letter, fixedSquares);
    if (position.m_nBlackPawns != 0)
        AppendFixedMenOfKind(name, position, BLACK_PAWN, 'p', fixedSquares);
    return name;
}

std::string RemoveFromPosType(std::string_view name, char letter)
{
    const std::size_t at = name.find(letter);
    if (at == std::string_view::npos)
        throw std::runtime_error("Error in RemoveFromPosType: pos.type " + std::string(name) + " does not contain " +
                                 std::string(1, letter));
    std::string result(name);
    // Only the first of several equal letters goes: "RRb" without R is "Rb".
    result.erase(at, 1);
    return result;
}

int GetIndexToRemoveToObtainOtherPosType(std::string_view name, std::string_view other)
{
    if (name.size() != other.size() + 1)
        throw std::runtime_error("Error in GetIndexToRemoveToObtainOtherPosType: " + std::string(name) + " and " +
                                 std::string(other) + " passed to function");
    // The first fitting place wins, so "RRb" and "Rb" give 0. Names of fitting length that differ
    // otherwise give -1, while a wrong length throws.
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::string without(name);
        without.erase(i, 1);
        if (without == other)
            return static_cast<int>(i);
    }
    return -1;
}

// The position record, piece codes and the 4-byte move record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

struct TSearchContext;
class TChessProblem;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

// Piece bytes: a colour bit or'ed with the type.
enum : BYTE {
    PIECE_EMPTY = 0,
    TYPE_KING = 1,
    TYPE_PAWN = 2,
    TYPE_BISHOP = 4,
    TYPE_ROOK = 8,
    TYPE_QUEEN = 12,
    TYPE_KNIGHT = 16,
    TYPE_MASK = 0x1F,
    COLOR_WHITE = 0x40,
    COLOR_BLACK = 0x80,
    BLACK_PAWN_NO_PUSH = 0x20, // a black pawn that may not advance straight

    WHITE_KING = 0x41,
    WHITE_PAWN = 0x42,
    WHITE_BISHOP = 0x44,
    WHITE_ROOK = 0x48,
    WHITE_QUEEN = 0x4C,
    WHITE_KNIGHT = 0x50,
    BLACK_KING = 0x81,
    BLACK_PAWN = 0x82,
    BLACK_BISHOP = 0x84,
    BLACK_ROOK = 0x88,
    BLACK_QUEEN = 0x8C,
    BLACK_KNIGHT = 0x90,
};

constexpr BYTE NO_SQUARE = 0xFF;
constexpr signed char NO_CHECKER = -1;
constexpr signed char DOUBLE_CHECK = 64;

constexpr int SquareFile(int sq) { return sq & 7; }
constexpr int SquareRank(int sq) { return sq >> 3; }
constexpr int MakeSquare(int file, int rank) { return rank * 8 + file; }
constexpr bool IsWhitePiece(BYTE p) { return (p & COLOR_WHITE) != 0; }
constexpr bool IsBlackPiece(BYTE p) { return (p & COLOR_BLACK) != 0; }
constexpr BYTE PieceType(BYTE p) { return p & TYPE_MASK; }

// The 4-byte move record: from, to, flags (promotion type in bits 0-4, marks
// in bits 5-7) and a signed order key. In a position's last move the key byte
// is the en passant flag.
struct TMove {
    BYTE from = 0;
    BYTE to = 0;
    BYTE flags = 0;
    signed char key = 0;

    constexpr BYTE Promotion() const { return flags & TYPE_MASK; }
    constexpr bool IsNull() const { return from == to; }
    DWORD ToWord() const;
    static TMove FromWord(DWORD w);
    friend constexpr bool operator==(const TMove&, const TMove&) = default;
};
static_assert(sizeof(TMove) == 4);

// Same from, to and promotion type; marks and key ignored.
constexpr bool IsSameMove(const TMove& a, const TMove& b)
{
    return a.from == b.from && a.to == b.to && a.Promotion() == b.Promotion();
}
// qsort comparators by the order key, read unsigned or signed.
int CompareMoveOrderKeyUnsigned(const void* a, const void* b);
int CompareMoveOrderKeySigned(const void* a, const void* b);

// Invalid positions and move texts. what() is not overridden: catchers read m_strMessage.
class ChessException : public std::exception {
public:
    ChessException() = default;
    explicit ChessException(std::string message) : m_strMessage(std::move(message)) {}
    std::string m_strMessage;
};

// Letter <-> piece byte tables and the bit-count table, built at compile time.
struct TPieceTables {
    std::array<BYTE, 256> letterToPiece{};
    std::array<char, 256> pieceToLetter{};
    std::array<BYTE, 256> bitCount{};
};
constexpr TPieceTables MakePieceTables()
{
    TPieceTables t{};
    const char letters[] = {'K', 'P', 'B', 'R', 'Q', 'N'};
    const BYTE types[] = {TYPE_KING, TYPE_PAWN, TYPE_BISHOP, TYPE_ROOK, TYPE_QUEEN, TYPE_KNIGHT};
    for (int i = 0; i < 6; ++i) {
        t.letterToPiece[static_cast<unsigned char>(letters[i])] = COLOR_WHITE | types[i];
        t.letterToPiece[static_cast<unsigned char>(letters[i] + ('a' - 'A'))] = COLOR_BLACK | types[i];
    }
    for (int code = 0; code < 256; ++code) {
        const bool black = (code & 0x80) != 0;
        char letter = black ? 'e' : 'E';
        for (int i = 0; i < 6; ++i)
            if ((code & 0x3F) == types[i])
                letter = black ? static_cast<char>(letters[i] + ('a' - 'A')) : letters[i];
        t.pieceToLetter[code] = letter;
        int bits = 0;
        for (int b = code; b; b >>= 1)
            bits += b & 1;
        t.bitCount[code] = static_cast<BYTE>(bits);
    }
    return t;
}
inline constexpr TPieceTables g_PieceTables = MakePieceTables();

constexpr BYTE LetterToPiece(char c) { return g_PieceTables.letterToPiece[static_cast<unsigned char>(c)]; }
constexpr char PieceToLetter(BYTE code) { return g_PieceTables.pieceToLetter[code]; }
constexpr BYTE BitCount(BYTE v) { return g_PieceTables.bitCount[v]; }

// The position. A plain record copied whole by value; castling and en passant
// rights are not stored but follow from the chain of parents.
struct TChessboard {
    BYTE m_aBoard[64];
    TChessProblem* m_pProblem;
    BYTE m_aBlockingFigureSquares[8];
    const TChessboard* m_pParent;
    TSearchContext* m_pSearchContext;
    TMove m_LastMove;
    WORD m_shPliesLeft;
    WORD m_shPliesAtStart;
    DWORD m_dwSpecialHeuristics;
    DWORD m_dwHeurParams;
    WORD m_wStatus;
    WORD m_wPositionBits;
    BYTE m_byPlayBits;
    BYTE m_byPassMode;
    BYTE m_byWhiteKingFile;
    BYTE m_byWhiteKingRank;
    BYTE m_byBlackKingFile;
    BYTE m_byBlackKingRank;
    signed char m_chWhiteKingChecker;
    signed char m_chBlackKingChecker;
    BYTE m_nWhiteQueens;
    BYTE m_nBlackQueens;
    BYTE m_nWhiteRooks;
    BYTE m_nBlackRooks;
    BYTE m_nWhiteBishops;
    BYTE m_nBlackBishops;
    BYTE m_nWhiteKnights;
    BYTE m_nBlackKnights;
    BYTE m_nWhitePawns;
    BYTE m_nBlackPawns;
    BYTE m_aWhiteRookSquares[2];
    BYTE m_aWhiteBishopSquares[2];
    BYTE m_aWhiteKnightSquares[2];
    BYTE m_byWhiteQueenSquare;
    BYTE m_bPieceSquaresValid;

    // A new record: empty board, no pointers, empty unblock list, no kings.
    explicit TChessboard(TSearchContext* context = nullptr);

    bool IsWhiteToMove() const { return (m_shPliesLeft & 1) != 0; }
    bool IsRoot() const { return m_shPliesLeft == m_shPliesAtStart; }
    int WhiteKingSquare() const { return m_byWhiteKingFile == NO_SQUARE ? -1 : MakeSquare(m_byWhiteKingFile, m_byWhiteKingRank); }
    int BlackKingSquare() const { return m_byBlackKingFile == NO_SQUARE ? -1 : MakeSquare(m_byBlackKingFile, m_byBlackKingRank); }

    // Writes a piece byte on a square and keeps counts, kings and lists in step.
    void PutPiece(int square, BYTE piece);
    // 0 not in check, 1 check, 2 double check, for the side to move.
    BYTE GetCheckState() const;
    // Range test of the derived fields.
    bool IsRecordSane() const;

    // Branch ids of the workers of a multithreading level started here.
    int GetFirstChildBranchId() const;
    bool IsBranchIdInChildRange(std::int16_t branchId) const;

    // Piece counts after a promotion by the given move.
    void ApplyWhitePromotionToCounts(const TMove& move);
    void ApplyBlackPromotionToCounts(const TMove& move);

    // Each area below declares its own members here; keep edits inside your area.
    // --- area: attacks, attack lists, attacker finds, line and pin tests ---
    // --- end area: attacks ---
    // --- area: validation, check information, mirror, castling and en passant rights, pins ---
    // --- end area: validation ---
    // --- area: move generation, make-move, legality filters, move text ---
    // --- end area: move generation ---
    // --- area: position id ---
    // --- end area: position id ---
};
static_assert(offsetof(TChessboard, m_aBoard) == 0, "dumps store the 64 squares first");
static_assert(sizeof(TChessboard) == 144, "the position record is 144 bytes");

// The initial game position (pieces and kings only; the caller validates).
void SetupInitialPosition(TChessboard& board);


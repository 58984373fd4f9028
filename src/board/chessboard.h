// The position record, piece codes and the 4-byte move record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TSearchContext;
class TChessProblem;
class TTrialSearchCache;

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

// Plies left index the search's ply stack, so no stipulation or game may need more.
constexpr int kMaxPlies = 600;

constexpr BYTE NO_SQUARE = 0xFF;
constexpr signed char NO_CHECKER = -1;
constexpr signed char DOUBLE_CHECK = 64;

constexpr int SquareFile(int sq) { return sq & 7; }
constexpr int SquareRank(int sq) { return sq >> 3; }
constexpr int MakeSquare(int file, int rank) { return rank * 8 + file; }
constexpr bool IsWhitePiece(BYTE p) { return (p & COLOR_WHITE) != 0; }
constexpr bool IsBlackPiece(BYTE p) { return (p & COLOR_BLACK) != 0; }
constexpr BYTE PieceType(BYTE p) { return p & TYPE_MASK; }
// Material value by type: king 10, pawn 1, bishop and knight 3, rook 5, queen 9.
constexpr int PieceValue(BYTE p)
{
    switch (p & TYPE_MASK) {
    case TYPE_KING: return 10;
    case TYPE_PAWN: return 1;
    case TYPE_BISHOP: return 3;
    case TYPE_ROOK: return 5;
    case TYPE_QUEEN: return 9;
    case TYPE_KNIGHT: return 3;
    default: return 0;
    }
}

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
// White's moves by the online tablebase's score (positive: White mates in that
// many plies, kTablebaseWinNoDistance: wins at a distance not given, 0 draw,
// negative: loses, kTablebaseScoreUnknown: not determined); each move's key
// holds the answer's one-byte value for it (255 none).
using TWhiteMoveScoreMap = std::map<std::int16_t, std::vector<TMove>>;
inline constexpr std::int16_t kTablebaseWinNoDistance = 0x7FFF;
inline constexpr std::int16_t kTablebaseScoreUnknown = static_cast<std::int16_t>(0x8000);
inline constexpr std::int16_t kTablebaseScoreLoses = static_cast<std::int16_t>(0x8001);
// Where the pre-evaluation reads the online tablebase: fills the map for the
// node and answers true only for an answer about this exact position with
// White to move. Without a source set there is no answer (the shell sets it:
// SetWhiteMoveTablebaseSource, engine/ordering/preevaluation/preevaluation_entry.h).
struct TChessboard;
using TWhiteMoveTablebaseSource = bool (*)(const TChessboard& node, TWhiteMoveScoreMap& map);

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
// A copy shares the original's search context rather than cloning it (probes copy positions all the time; drivers clone for workers).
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
    // Under SH_SAVEQUEEN/ROOK with the deadline mark: the plies left by which
    // White must hold a queen again (bits 0-14), and bit 15 when a rook will
    // do (the capture took a rook). It travels down the line with the mark.
    WORD m_wSaveQueenRookDeadline;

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

    // Piece counts after a promotion by the given move.
    void ApplyWhitePromotionToCounts(const TMove& move);
    void ApplyBlackPromotionToCounts(const TMove& move);

    // The primitives by area. Every other operation on the position is a free function
    // declared in the header of the area that defines it.
    // --- area: attacks, attack lists, attacker finds, line and pin tests ---
    // Square-attacked tests (pins ignored; the target's own content is not looked at).
    bool IsSquareAttackedByWhite(int file, int rank) const;
    bool IsSquareAttackedByWhiteScanningLines(int file, int rank) const;
    bool IsSquareAttackedByWhiteIgnoringSquare(int file, int rank, int ignoredSquare) const;
    // The tests as they would answer with the man on emptiedSquare lifted off its
    // square alone (counts and piece-square lists as they stand); nothing is written.
    bool IsSquareAttackedByWhiteWithSquareEmptied(int file, int rank, int emptiedSquare) const;
    bool IsSquareAttackedByWhiteExceptKing(int file, int rank) const;
    bool IsSquareAttackedByBlack(int file, int rank) const;
    bool IsSquareAttackedByBlackExceptKing(int file, int rank) const;
    bool IsSquareAttackedByBlackWithSquareEmptied(int file, int rank, int emptiedSquare) const;
    bool IsSquareAttackedByBlackExceptKingWithSquareEmptied(int file, int rank, int emptiedSquare) const;
    // Pin of the man on a square lying on a line with its own king (the caller
    // ensures the alignment; an unaligned square answers false).
    bool IsPinnedToBlackKing(int file, int rank) const;
    bool IsPinnedToWhiteKing(int file, int rank) const;
    // Attack lists: one byte per man (square, +64 pinned, +128 x-ray); the
    // buffer must hold kMaxAttackListEntries bytes (attack_lists.h).
    BYTE ListWhiteAttackersMarkPinnedWithXRays(int file, int rank, BYTE* out) const;
    BYTE ListWhiteAttackersMarkPinned(int file, int rank, BYTE* out) const;
    BYTE ListWhiteAttackersOfSquareWithPins(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedWhiteAttackers(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedWhiteAttackersExceptKing(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedWhiteAttackersWithXRays(int file, int rank, BYTE* out) const;
    BYTE ListBlackAttackersMarkPinnedWithXRays(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedBlackAttackers(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedBlackAttackersExceptKing(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedBlackAttackersWithXRays(int file, int rank, BYTE* out) const;
    // Men that can step onto an empty square, as (file, rank) pairs.
    BYTE ListUnpinnedWhiteMoversToSquare(int file, int rank, BYTE* outPairs) const;
    BYTE ListUnpinnedBlackMoversToSquare(int file, int rank, BYTE* outPairs) const;
    // Checker code of a square (255 none, the attacker's square, 64 several);
    // with a buffer, attackers other than the king are appended as (file, rank)
    // pairs at pair index *pairCount, which is advanced.
    BYTE CollectWhiteAttackersOfSquare(int file, int rank, BYTE* outPairs = nullptr, std::uint64_t* pairCount = nullptr) const;
    BYTE CollectBlackAttackersOfSquare(int file, int rank, BYTE* outPairs = nullptr, std::uint64_t* pairCount = nullptr) const;
    // Attacker finds: the first entry the matching list would write; out untouched when none.
    bool FindUnpinnedBlackAttackerExceptKing(int file, int rank, BYTE* out) const;
    bool FindUnpinnedBlackAttacker(int file, int rank, BYTE* out) const;
    bool FindBlackAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const;
    bool FindUnpinnedBlackMoverToSquare(int file, int rank, BYTE* outFileRank) const;
    bool FindUnpinnedWhiteAttackerExceptKing(int file, int rank, BYTE* out) const;
    bool FindWhiteAttackerMarkPinned(int file, int rank, BYTE* out) const;
    bool FindWhiteAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const;
    bool FindUnpinnedWhiteAttackerWithXRays(int file, int rank, BYTE* out) const;
    // Line, pin and diagonal-run tests.
    bool IsLineOrKnightJumpClear(int emptyFile, int emptyRank, int fromFile, int fromRank, int toFile, int toRank) const;
    bool IsSliderAimedAtBlackKingThroughOnePiece(int square) const;
    BYTE FindBlackPiecePinnedBySlider(int square) const;
    bool IsBlackPiecePinnedBySlider(int square) const;
    bool IsSquarePinnedToBlackKing(int square) const;
    bool IsBlackQueenAttackedByLastMove() const;
    // --- end area: attacks ---
    // --- area: validation, check information, mirror, castling and en passant rights, pins ---
    // Rebuild of every field derived from the 64 squares (board/validation.cpp). A failing
    // call leaves the record exactly as it was: ValidatePosition throws ChessException with
    // the reason, TryValidatePosition answers false.
    bool ValidatePosition(bool bClearHeuristics);
    bool TryValidatePosition(bool bClearHeuristics);

    // Check information (board/check_info.cpp): writes both kings' checkers, and the
    // black king's edge distance unless both kings stand in check (then false).
    bool SetCheckersAndEdgeDistance();

    // Castling and en passant rights from the chain of parents (board/castling_en_passant.cpp).
    // The top of the chain: the search context's root, else the first position without parent.
    const TChessboard* GetSearchRoot() const;
    // King and rook at home here and in the root, neither home square reached by a move since.
    bool HasWhiteCastlingRight(bool bKingSide) const;
    bool HasBlackCastlingRight(bool bKingSide) const;
    // The right plus empty squares between, no check, crossed and landing squares not attacked.
    bool CanWhiteCastle(bool bKingSide) const;
    bool CanBlackCastle(bool bKingSide) const;
    // Square a pawn of the side to move may take en passant onto, or -1.
    int GetWhiteEnPassantSquare() const;
    int GetBlackEnPassantSquare() const;
    BYTE DoesBlackEnPassantExposeKing(const TMove& move) const;
    BYTE DoesWhiteEnPassantExposeKing(const TMove& move) const;
    bool IsPathClearWithManPlaced(int fromFile, int fromRank, int toFile, int toRank, BYTE piece, int square);

    // Pins, frozen men and rays (board/pins.cpp).
    BYTE IsWhitePieceFrozenByPin(int file, int rank) const;
    BYTE IsBlackPieceFrozenByPin(int file, int rank) const;
    BYTE IsWhitePinnedWithSquareEmptied(int file, int rank, int toFile, int toRank, int emptiedSquare) const;
    BYTE IsBlackPinnedWithSquareEmptied(int file, int rank, int toFile, int toRank, int emptiedSquare) const;
    void CollectWhitePiecesFrozenByPin(struct TSquareList24& list) const;
    bool IsBlackRookOrQueenFirstOnRay(int file, int rank, int fileStep, int rankStep) const;
    bool IsBlackBishopOrQueenFirstOnRay(int file, int rank, int fileStep, int rankStep) const;
    BYTE IsFirstBlackPieceTowardKingFilePinned(int square) const;
    // Whether the black king on (file, rank) has a free square (board/black_mobility.cpp),
    // and whether Black, not in check, has no legal move (board/piece_mobility.cpp).
    BYTE CanBlackKingMove(int file, int rank) const;
    bool IsBlackStalemated() const;

    // FEN text (board/fen.cpp). Side to move, castling and en passant are derived.
    static constexpr std::size_t kFENBufferSize = 96; // longest FEN we write, with its zero
    char* WriteFENToBuffer(char (&buffer)[kFENBufferSize], bool bPlacementOnly, WORD fullMoveNumber = 0) const;
    std::string GetFENString(bool bPlacementOnly) const;
    // False for a text that is no placement; throws the narrow string of an unknown piece
    // letter or ChessException for an invalid position. The record changes only on success.
    bool SetFromFEN(const std::string& text, bool& bCastlingDenied, bool& bEnPassantGiven);
    // The same for text that must be a FEN: a malformed one throws ChessException saying
    // what is wrong with it.
    void SetFromFENOrThrow(const std::string& text, bool& bCastlingDenied, bool& bEnPassantGiven);
    BYTE GetPlacementDistance(const std::string& placement, bool bWithTransforms) const;
    // --- end area: validation ---
    // --- area: move generation, make-move, legality filters, move text ---
    // Move text (board/move_text.cpp). Long form needs 7 bytes, short form 8.
    void LastMoveToText(char* buffer) const;
    std::pair<TMove, std::string> GetLastMoveWithText() const;
    void LastMoveToShortText(char* buffer) const;
    BYTE GetLastMoveDisambiguation(struct TSquareList24& rivals) const;
    std::wstring GetDefencesText() const;

    // Pseudo-legal moves of one man; bytes 0-2 of each record are written,
    // byte 3 keeps what the buffer held. Buffers hold kMaxMovesPerMan records.
    BYTE GenerateBlackPieceMoves(int square, TMove* out) const;
    BYTE GenerateBlackKingMoves(int file, int rank, TMove* out) const;
    BYTE GenerateBlackPawnMoves(int file, int rank, TMove* out) const;
    BYTE GenerateBlackKnightMoves(int file, int rank, TMove* out) const;
    BYTE GenerateBlackRookMoves(int square, TMove* out) const;
    BYTE GenerateBlackBishopMoves(int square, TMove* out) const;
    BYTE GenerateWhitePieceMoves(int square, TMove* out) const;
    BYTE GenerateWhiteKingMoves(int file, int rank, TMove* out) const;
    BYTE GenerateWhitePawnMoves(int file, int rank, TMove* out) const;
    BYTE GenerateWhitePawnMovesInCheck(int file, int rank, TMove* out) const;
    BYTE GenerateWhiteKnightMoves(int file, int rank, TMove* out) const;
    BYTE GenerateWhiteRookMoves(int square, TMove* out) const;
    BYTE GenerateWhiteBishopMoves(int square, TMove* out) const;
    BYTE GenerateWhitePieceCaptures(int square, TMove* out) const;
    BYTE GenerateWhiteKingCaptures(int file, int rank, TMove* out) const;
    BYTE GenerateWhitePawnCaptures(int file, int rank, TMove* out) const;
    BYTE GenerateWhitePawnCapturesInCheck(int file, int rank, TMove* out) const;
    BYTE GenerateWhiteKnightCaptures(int file, int rank, TMove* out) const;
    BYTE GenerateWhiteRookCaptures(int square, TMove* out) const;
    BYTE GenerateWhiteBishopCaptures(int square, TMove* out) const;
    // White moves onto a square (buffers of kMaxMovesOntoSquare records).
    BYTE GenerateWhiteMovesToSquareFromPieceLists(TMove* out, int square) const;
    BYTE GenerateWhiteMovesToSquareByScan(TMove* out, int square) const;
    BYTE GenerateLegalWhiteMovesOntoSquare(int square, TMove* out) const;
    // Candidate replies to a check (buffers of kMaxMoves records).
    BYTE GenerateBlackMovesOutOfCheck(TMove* out) const;
    BYTE GenerateWhiteMovesOutOfCheck(TMove* out) const;
    // Whether Black, in check, has a flight, a capture of the checker or an interposition.
    bool CanBlackEscapeCheck() const;
    // Keep, in place and in order, the legal moves of the side to move.
    BYTE FilterLegalBlackMoves(TMove* moves, BYTE count) const;
    BYTE FilterLegalWhiteMoves(TMove* moves, BYTE count) const;
    // --- end area: move generation ---
    // --- area: partial generators, checking moves, movers ---
    // Attack lists with pin (+64) and x-ray (+128) marks (board/attack_lists_marked.cpp);
    // buffers hold kMaxMarkedAttackEntries bytes; the finds write at most one entry.
    BYTE ListUnpinnedBlackAttackersExceptKingWithXRays(int file, int rank, BYTE* out) const;
    BYTE ListBlackAttackersExceptKingMarkPinnedWithXRays(int file, int rank, BYTE* out) const;
    BYTE ListBlackAttackersOfSquareWithPins(int file, int rank, BYTE* out) const;
    BYTE ListBlackAttackersExceptKingMarkPinned(int file, int rank, BYTE* out) const;
    BYTE FindBlackAttackerMarkPinned(int file, int rank, BYTE* out) const;
    BYTE ListUnpinnedWhiteAttackersExceptKingWithXRays(int file, int rank, BYTE* out) const;
    BYTE ListWhiteAttackersExceptKingMarkPinnedWithXRays(int file, int rank, BYTE* out) const;
    BYTE FindUnpinnedWhiteAttacker(int file, int rank, BYTE* out) const;
    BYTE HasWhiteAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const;
    // Men that can step onto an empty square without capturing, as (file, rank)
    // pairs (board/movers_to_square.cpp); buffers hold kMaxMoverEntries pairs.
    BYTE ListWhiteMoversToSquare(int file, int rank, BYTE* outPairs) const;
    BYTE ListBlackMoversToSquare(int file, int rank, BYTE* outPairs) const;
    BYTE FindUnpinnedWhiteMoverToSquare(int file, int rank, BYTE* outFileRank) const;
    // Checking moves and moves that bring a man to bear on a square
    // (board/checking_moves.cpp); buffers hold kMaxMoves records.
    BYTE GenerateWhiteCheckingMoves(TMove* out) const;
    BYTE GenerateBlackCheckingMoves(TMove* out) const;
    BYTE GenerateBlackPieceMovesAttackingSquare(int fromSquare, int targetSquare, TMove* out) const;
    // Moves of a man that leave its line to the enemy king, promotions whose new
    // piece bears on a square, quick move tests (board/movegen_partial.cpp);
    // buffers hold kMaxMovesPerMan records.
    BYTE GenerateWhitePawnMovesLeavingLine(int file, int rank, TMove* out) const;
    BYTE GenerateWhiteKingMovesLeavingLine(int file, int rank, TMove* out) const;
    BYTE GenerateBlackKingMovesLeavingLine(int file, int rank, TMove* out) const;
    BYTE GenerateBlackPawnMovesLeavingLine(int file, int rank, TMove* out) const;
    BYTE GeneratePromotionsAttackingSquare(int pawnFile, int pawnRank, int promotionFile, int promotionRank,
                                           int targetFile, int targetRank, TMove* out) const;
    // 1 legal, 0 exposes the king, 255 castling or en passant (tested elsewhere).
    BYTE IsWhiteMoveLegalFast(const TMove& move) const;
    BYTE CanBlackTakeMovedWhiteMan(const TMove& move) const;
    // A white pawn's en passant capture uncovers a line onto the black king.
    bool DoesWhitePawnMoveDiscoverCheck(const TMove& move) const;
    // --- end area: partial generators ---
    // --- area: reach, exchange values, patterns, blockades and routes ---
    // The square holding the described man now, or 255 (board/square_lists.cpp).
    BYTE FindPieceSquareByDescriptor(const struct TPieceLocator& locator) const;
    // --- end area: reach, exchange values, patterns, blockades and routes ---

};
static_assert(offsetof(TChessboard, m_aBoard) == 0, "dumps store the 64 squares first");
static_assert(sizeof(TChessboard) == 144, "the position record is 144 bytes");

// The initial game position (pieces and kings only; the caller validates).
void SetupInitialPosition(TChessboard& board);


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
// White to move. Without a source set there is no answer.
struct TChessboard;
using TWhiteMoveTablebaseSource = bool (*)(const TChessboard& node, TWhiteMoveScoreMap& map);
void SetWhiteMoveTablebaseSource(TWhiteMoveTablebaseSource source);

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

    // Branch ids of the workers of a multithreading level started here.
    int GetFirstChildBranchId() const;
    bool IsBranchIdInChildRange(std::int16_t branchId) const;

    // Piece counts after a promotion by the given move.
    void ApplyWhitePromotionToCounts(const TMove& move);
    void ApplyBlackPromotionToCounts(const TMove& move);

    // Each area below declares its own members here; keep edits inside your area.
    // --- area: attacks, attack lists, attacker finds, line and pin tests ---
    // Square-attacked tests (pins ignored; the target's own content is not looked at).
    bool IsSquareAttackedByWhite(int file, int rank) const;
    bool IsSquareAttackedByWhiteScanningLines(int file, int rank) const;
    bool IsSquareAttackedByWhiteIgnoringSquare(int file, int rank, int ignoredSquare) const;
    bool IsSquareAttackedByWhiteExceptKing(int file, int rank) const;
    bool IsSquareAttackedByBlack(int file, int rank) const;
    bool IsSquareAttackedByBlackExceptKing(int file, int rank) const;
    bool IsSquareAttackedByBlackWithSquareEmptied(int file, int rank, int emptiedSquare) const;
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

    // Check information and left-right mirror (board/check_info.cpp). Both change nothing
    // when they fail (false for both kings in check; an exception of the validation).
    bool SetCheckersAndEdgeDistance();
    bool MirrorFiles();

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
    BYTE DoesBlackEnPassantExposeKing(const TMove& move);
    BYTE DoesWhiteEnPassantExposeKing(const TMove& move);
    bool IsPathClearWithManPlaced(int fromFile, int fromRank, int toFile, int toRank, BYTE piece, int square);

    // Pins, frozen men, rays and null-move probes (board/pins.cpp; the members that
    // use the search context in engine/search/null_move_probes.cpp).
    BYTE IsWhitePieceFrozenByPin(int file, int rank) const;
    BYTE IsBlackPieceFrozenByPin(int file, int rank) const;
    BYTE IsWhitePinnedWithSquareEmptied(int file, int rank, int toFile, int toRank, int emptiedSquare);
    BYTE IsBlackPinnedWithSquareEmptied(int file, int rank, int toFile, int toRank, int emptiedSquare);
    void CollectWhitePiecesFrozenByPin(struct TSquareList24& list) const;
    bool IsBlackRookOrQueenFirstOnRay(int file, int rank, int fileStep, int rankStep) const;
    bool IsBlackBishopOrQueenFirstOnRay(int file, int rank, int fileStep, int rankStep) const;
    BYTE IsFirstBlackPieceTowardKingFilePinned(int square) const;
    bool IsLastMovedBlackPieceProtectedFromKing() const;
    BYTE MakeBlackNullMoveInPlace();
    bool IsMateInOneAfterBlackPass();
    BYTE CanBlackKingMove(int file, int rank);
    bool IsBlackStalemated();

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

    // STAND-IN declarations of services whose owners are not built yet (see their bodies).
    bool CanBlackPawnMove(int square) const;
    // --- end area: validation ---
    // --- area: move generation, make-move, legality filters, move text ---
    // Deletes the search context attached to this position for a search and leaves it
    // without one (engine/search/search_context.cpp).
    void DeleteSearchContext();
    // Packed parameters of the active heuristics for the current SH_ mask.
    DWORD ComputeHeurParams() const;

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
    // May lift the king for a test; it is back before the answer.
    bool CanBlackEscapeCheck() const;
    // Keep, in place and in order, the legal moves of the side to move (a king
    // lifted for a test is put back before they return).
    BYTE FilterLegalBlackMoves(TMove* moves, BYTE count) const;
    BYTE FilterLegalWhiteMoves(TMove* moves, BYTE count) const;

    // Make-move on a fresh copy of the parent (engine/search/make_move_*.cpp).
    bool MakeWhiteMove(TMove& move);
    BYTE MakeBlackMove(TMove& move, bool bLegalityKnown = false);
    // The same core outside the search (engine/search/make_move_*.cpp): 1 made,
    // 0 refused, 255 made but cut off. White: every update without cut-offs;
    // without heuristic and register steps; bare with the knights-only cut-off.
    BYTE MakeWhiteMoveUnpruned(TMove& move);
    BYTE MakeWhiteMoveNoRegister(TMove& move);
    BYTE MakeWhiteMoveBare(TMove& move);
    // Black: only the wrong-bishop draw cut off; none; bare with the minor-piece
    // material cut-off. Legality is always tested (the flag is not read).
    BYTE MakeBlackMoveDrawCutoffOnly(TMove& move, bool bLegalityKnown = false);
    BYTE MakeBlackMoveNoCutoff(TMove& move, bool bLegalityKnown = false);
    BYTE MakeBlackMoveBareWithCutoffs(TMove& move, bool bLegalityKnown = false);
    bool MakeNullMoveForWhite();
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
    // White moves after which a white man attacks the square (board/square_attack_moves.cpp):
    // steps onto a square that sees it, pawn moves and promotions that cover it,
    // moves that uncover a white slider behind the man. Candidates, not legal moves:
    // pins are obeyed, the rest is left to the make-move. The buffer holds kMaxMoves
    // records; at most kMaxMoves - 1 are written. Frozen men are passed over.
    BYTE GenerateWhiteMovesAttackingSquare(int file, int rank, TMove* out) const;
    // The man on the square has such a move against a square next to the black king
    // (no frozen-man filter).
    bool HasWhitePieceMoveAttackingBlackKingZone(int square) const;
    // White can bring a man onto the square with its second move: the list above is
    // not empty (a rook already seeing the square does not count by itself).
    bool CanWhiteReachSquareInTwoMoves(int file, int rank) const;
    // One legal white move after which a white man other than the king attacks
    // the square (board/cover_square.cpp).
    bool CanWhiteMoveCoverSquare(int file, int rank) const;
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
    // --- area: white node ---
    // White-node search (engine/search/white_node.cpp): White to move, does White mate
    // within the plies left against every defence? 0 no, 1 mate, 253 repetition on the
    // path, 255 doubtful. Kind 0 is the main search; Log selects the analysis-log twin.
    BYTE FindWhiteMate(bool bProbeRegister = true);
    BYTE FindWhiteMateWithLog(bool bProbeRegister = true);
    // RootFilter: the first node of a sub-search that must also name its mating
    // move (engine/search/white_node_root_filter.cpp): no register probe at its
    // entry, the pattern mate in one at one ply, and the mating move written to
    // the context's mating-move field.
    template <int Kind, bool Log, bool RootFilter = false>
    BYTE FindWhiteMateNode(bool bProbeRegister);
    BYTE FindWhiteMateWithRootFilter(bool bProbeRegister = true);
    BYTE FindWhiteMateInRefutationSearchWithRootFilter(bool bProbeRegister = true);
    // Register keys and repetition (engine/search/white_child_predicates.cpp).
    bool AgreesWithRegisterKey() const;
    int PlaceOneColourMarker();
    WORD FindEarlierRepetition(WORD nodePlies) const;
    // The post-move heuristics on this child of parent (engine/search/post_move_heuristics.cpp):
    // true when one cuts White's move, its SH_ bit in *pReason. Not a pure test: it may lift
    // SH_SWEEPINGWHITEROOK from this child's mask, or set the lost-figure bit of its position bits.
    bool ApplyPostMoveHeuristics(const TChessboard& parent, DWORD* pReason);
    // Move suppliers of the white nodes (engine/ordering/white_move_suppliers.cpp).
    bool GenerateNextWhitePieceMoves(TMove* moves, BYTE& count, BYTE& cursor) const;
    BYTE GetZugzwangTriangleQueenMoves(TMove* moves);
    // Move-list routines (engine/search/move_list_routines.cpp).
    BYTE CollectMovesTowardMapPositions(TMove* moves) const;
    void BringZugzwangTriangleMovesToFront(BYTE count, TMove* moves);
    bool IsReplyListedInMoveMap() const;
    bool TrySingleQueenMateCandidates(struct TMoveList& solutions);
    // The checking half of MakeWhiteMove (engine/search/quick_white_move.cpp).
    BYTE MakeWhiteMoveQuick(TMove& move);
    // Services the white node calls, declared here until their owners declare them; the
    // bodies live with their owners, those still marked STAND-IN say what they answer.
    bool AreAllWhiteKnightsNearBlackKing() const;
    // A tracked white man on the file or next to it has a free way up to the
    // last rank (engine/search/candidate_moves.cpp).
    bool HasPassedTrackedPawnNearFile(int file) const;
    BYTE PreScoreAndSortWhiteMoves(BYTE count, TMove* moves);
    BYTE GenerateWhiteCandidateMoves(TMove* moves, bool& bMateFound);
    BYTE StartMultithreadingLevel(BYTE count, TMove* moves, bool bProbeRegister);
    bool FindKeyFigurePinOnBlackKing() const;
    bool IsBlackKingStuckOnEdgeAfterMove() const;
    BYTE FindWhiteMateWithKingOnEdge();
    BYTE FindWhiteMateWithLogWithKingOnEdge();
    bool IsMateWithDummyBlackBishopAnywhere();
    bool IsMateWithDummyBlackBishopAnywhereWithLog();
    BYTE StartMultithreadingLevelWithLog(BYTE count, TMove* moves, bool bProbeRegister);
    BYTE GenerateKeyFigurePinMoves(TMove* moves);
    BYTE SearchSingleQueenMate(BYTE candidate);
    bool HasMoreBlackKingFreeSquaresThan(int n) const;
    bool HasMoreFreeFieldsAroundBlackKingThan(int n) const;
    BYTE CountFreeFieldsAroundBlackKing(int n, BYTE flag) const;
    BYTE CountFreeFieldsAroundBlackKingByList(int n, BYTE flag) const;
    bool HasFreeCentralFieldNextToBlackKing() const;
    bool TestBlackPiecesAroundBlackKing() const;
    bool IsBlackPieceFromPromotion(int square) const;
    // --- end area: white node ---
    // --- area: black node and short mates ---
    // Black-node search (engine/search/black_node*.cpp): Black to move, does White mate
    // against every reply within the plies left? 1 mate, 0 no mate, 252 end of forcing
    // depth, 253 repetition on the path, 254 undecided, 255 doubtful.
    BYTE FindBlackDefence();
    BYTE FindBlackDefenceWithLog();
    // Kind 0 is the main search, 1 the root of the defence analysis, 2 below that root.
    template <int Kind, bool Log>
    BYTE FindBlackDefenceNode();
    // Runs the node with the black king kept on the edge first, then without.
    BYTE FindBlackDefenceWithKingOnEdgeFirst();
    BYTE FindBlackDefenceWithLogWithKingOnEdgeFirst();
    // The defence analysis (engine/search/refutation_search.cpp): with Black to
    // move, which replies refute White's mate, or which one resists longest?
    // The root marks refutations and the most stubborn defence in the problem.
    BYTE FindBlackDefenceAtRefutationRoot();
    BYTE FindBlackDefenceInRefutationSearch();
    BYTE FindBlackDefenceInRefutationSearchWithKingOnEdgeFirst();
    BYTE FindWhiteMateInRefutationSearch(bool bProbeRegister);
    BYTE FindWhiteMateInRefutationSearchWithKingOnEdge();
    bool IsMateWithDummyBlackBishopAnywhereInRefutationSearch();
    bool LookForQuickerMateInRefutationSearch();
    // After White's move: Black's last king move left it stuck on the edge.
    bool TestLastBlackKingMoveSpecialCase();
    // Black-reply ordering (engine/ordering/black_reply_ordering.h names the parameters):
    // the number of replies to search, kept at the front, or a negative code.
    template <bool Verify, bool Log, int Extent>
    int SortBlackMoves(int count, TMove* moves);
    // Short exact mate tests, White to move (engine/search/mate_in_one.cpp,
    // mate_in_two.cpp, short_mates.cpp). The position is left as it was.
    bool IsMateInOne();
    // The same answer, with the mating move left in the search context's
    // m_movePatternMate (mate_in_one.cpp).
    bool FindMateInOneByPattern();
    // A checking move (only those the mate-in-one scan looks at) that mates at
    // once or, the checker not takeable, leaves a mate in one after every reply.
    bool HasMateInTwoByCheckingMove();
    // The same answer with the passing first move written to the search
    // context's m_movePatternMate (only on success).
    bool FindMateInTwoByCheckingMove();
    // White forces mate within seven plies (at most the plies left) by checks,
    // each answered by a single reply that avoids a mate in one (the depth
    // argument has no effect; engine/heuristics/verdict/forced_line_searches.cpp).
    bool HasMateByChecksWithForcedReplies(BYTE depth = 7);
    bool IsMateInTwo();
    bool IsMateInThree();
    bool IsMateInFour();
    // Does this one white move mate at once (engine/heuristics/mate_by_move.cpp)?
    bool IsMateByMove(int fromFile, int fromRank, int toFile, int toRank);
    bool IsMateBySquareMove(int from, int to);
    bool IsMateByPromotion(int from, int to, BYTE pieceType);
    bool IsMateByCastling(int kingTo);
    // The man is a white rook / bishop / knight and the move gives check.
    bool IsMateByRookMove(int fromFile, int fromRank, int toFile, int toRank);
    bool IsMateByBishopMove(int fromFile, int fromRank, int toFile, int toRank);
    bool IsMateByKnightMove(int fromFile, int fromRank, int toFile, int toRank);
    // Does this checking move mate at once or leave a mate in one after every reply?
    bool DoesCheckingMoveMateInTwo(int from, int to);
    bool DoesCheckingMoveMateInTwoByFileRank(int fromFile, int fromRank, int toFile, int toRank);
    bool DoesCheckingMoveMateInTwoWithFlags(int from, int to, BYTE pieceType);
    bool DoesCheckingMoveMateInTwoVariant(int kingTo);
    bool DoesCheckingMoveMateInTwoRecordingMove(int fromFile, int fromRank, int toFile, int toRank);
    // Every black reply leaves a mate in one (engine/search/mate_in_one_probes.cpp).
    bool DoAllBlackMovesAllowMateInOne();
    // A mate within a cap computed from the position (engine/search/quicker_mate.cpp).
    bool LookForQuickerMateComputedDepth();
    // STAND-IN declarations of services whose owners are not built yet (see their bodies).
    bool CanBlackCaptureOnSquare(int file, int rank) const;
    void LogMoveToMovesLogger(const TMove* move, bool bAfterMove);
    void LogTextToMovesLogger(const char* text);
    void LogResultToMovesLogger(BYTE result);
    BYTE TestSquareNextToBlackKing(int square);
    bool HaveWhiteKnightsApproachSquares(bool bListValid);
    bool AreBlackPawnsFixedOnSquareColour(int colour);
    // --- end area: black node ---
    // --- area: null-move probes, locked positions, surroundings ---
    // Probes that play Black's replies or passes on copies in the context's child
    // slots (engine/search/null_move_probes.cpp; the plain mobility tests in
    // board/black_mobility.cpp); the position itself is left as it was.
    bool IsMateInOneThreat();
    bool IsMateThreatAfterBlackPass();
    bool HasBlackLegalMove();
    bool CanBlackPieceMoveSafely(int square, bool bCapturesOnly);
    bool CanBlackPieceAvoidMateInOne(int square, bool bCapturesOnly);
    // 1 exactly one reply avoids a mate in one (written to out); 0 two or more
    // do, a reply is a known refutation, or stalemate; 2 none does, or checkmate.
    BYTE ClassifyBlackRepliesAgainstMateInOne(TMove& out);
    bool DoAllBlackRepliesAllowMateOrSafeQueen();
    // Plain mobility of one black man (pins and checks ignored but for the king).
    bool CanBlackPieceMove(int file, int rank);
    bool CanBlackQueenStep(int file, int rank) const;
    bool CanBlackPieceStepOrthogonally(int file, int rank) const;
    bool CanBlackPieceStepDiagonally(int file, int rank) const;
    // Locked positions (board/locked_positions.cpp); squares and counters are
    // restored before they return. The work list collects visited queen squares.
    bool AreBlackPiecesBlockedPermanently();
    bool AreBlackPiecesBlockedNow(struct TSquareList24& workList);
    bool IsQueenOnlyBlockadePosition(bool bPermanent);
    bool IsSquareBlockedForWhite(int file, int rank) const;
    bool IsSquareEnclosedForWhite(int square);
    bool IsWhiteBishopLockedByBlockedPawns(int square);
    bool IsWhiteRookLockedByBlockedPawns(int square);
    // STAND-IN declarations of services these tests call whose owners are not
    // built yet (each body says what it answers until then).
    bool IsBlackQueenBlockedNow(int file, int rank, struct TSquareList24& visited, struct TSquareList24& work,
                                bool bOptionA, bool bOptionB) const;
    bool CanWhiteForceMateOrSafeQueen();
    bool WouldBlackPawnStayBlocked(int file, int rank) const;
    bool CanBlackPieceReachSquareUnblocked(int square) const;
    // STAND-IN declarations of services the make-move hooks call whose owners are
    // not built yet (each body says what it answers until then).
    BYTE ListWhiteMovesByRepetitionTest(TMove* out);
    std::uint64_t GetMaterialSignature() const;
    // --- end area: null-move probes ---
    // --- area: solve entry ---
    // Mate-in-one probes and ordering tries (engine/search/mate_in_one_probes.cpp).
    bool DoAllBlackMovesAllowMateInOneInRegisterSearch();
    BYTE SearchMateWithIncreasingDepth(WORD firstBound, WORD lastBound, bool bSkipWhenMateInOne);
    // STAND-IN declarations (bodies in engine/search/mate_in_one_probes.cpp) until their owners are built.
    BYTE FindWhiteMateToDepth(WORD bound);
    // Depth-limited verification (engine/search/verification_search.cpp): within
    // depth d plies, can Black reach a reply that escapes or that the heuristic
    // verdict calls doubtful? 0 no escape, 1 an escape of doubtful standing,
    // 2 Black escapes, 3 a repetition or a scheduler request above the node.
    BYTE FindWhiteMateWithinDepth(WORD d);
    BYTE FindBlackDefenceWithinDepth(WORD d);
    // The single-queen-mate search's ordering and black node
    // (engine/search/single_queen_mate_search.cpp): White's moves ordered toward
    // the target square (true: a mate in one found on it); Black's replies
    // filtered and ordered (-1: the node fails); the black node (1 mate, 0 no
    // mate, 255 the king is too far from the target).
    bool OrderWhiteMovesForSingleQueenMate(BYTE count, TMove* moves, BYTE target);
    int OrderBlackRepliesForSingleQueenMate(int count, TMove* replies, BYTE target);
    BYTE FindBlackDefenceForSingleQueenMate(BYTE flag);
    BYTE FindWhiteMateForSingleQueenMate(BYTE flag);
    // Every black pawn is blocked and has nothing to take.
    bool AreAllBlackPawnsImmobile() const;
    // The key-square searches of the single-queen mate (engine/search/key_square_search.cpp):
    // White drives the black king to the key square of index k's search; the
    // root collects every key move it proves in the context. 1 mate, 0 no mate, 255 doubtful.
    BYTE FindWhiteMateToKeySquare(BYTE k);
    BYTE FindWhiteMateToKeySquareInner(BYTE k);
    BYTE FindBlackDefenceToKeySquare(BYTE k);
    BYTE OrderWhiteMovesByKeySquare(BYTE count, TMove* moves, BYTE keySquare, BYTE k);
    // Under SH_SINGLEQUEENMATE without the global register: the key-square
    // searches for up to four key squares from this root. Proved key moves are
    // appended to solutions (and reported when all keys are wanted); true when
    // found. Nothing found: the starting mask comes back without SH_SINGLEQUEENMATE.
    bool FindSingleQueenMateByKeySquares(struct TMoveVector& solutions);
    // Register probes of Black's replies (engine/search/reply_register_probes.cpp):
    // with Black to move, 1 every legal reply leads to a mate the registers know
    // within the plies left, 0 some reply is known to escape (or stalemate),
    // 255 some reply is not decided by the registers.
    BYTE ProbeBlackRepliesInRegisters();
    // With White to move: a recapture on the square of Black's last move after
    // which the registers know every reply to be mated.
    bool CanWhiteRecaptureIntoKnownResult();
    // Tests of the pinned-rook mate try (engine/search/pinned_rook_tests.cpp).
    // The squares of a white queen on a pinning a black rook to the black king
    // along a diagonal: mirror square, the queen's two landing squares, a, the
    // rook and the two squares beside the king at the rook's rank and file
    // (NO_SQUARE where the geometry does not apply); the counter is set to 0.
    void ComputeMirrorSquaresOfBlackKing(BYTE (&out)[7], WORD& counter, int a);
    // A black pawn can take a white man (pins considered, en passant not).
    bool CanBlackPawnCaptureWhitePiece() const;
    // A movable black pawn could free one of the context's immobile black figures.
    bool CanListedBlackFigureBeUnblockedByPawn() const;
    // Quicker-mate deepening (engine/search/quicker_mate.cpp): White to move, a mate
    // within min(cap, plies left)? The position is left as it was.
    template <int Cap>
    bool LookForQuickerMateCapped();
    bool LookForQuickerMate(std::int16_t depth);
    bool LookForQuickerMateDepth1();
    bool LookForQuickerMateDepth3();
    bool LookForQuickerMateDepth5();
    bool LookForQuickerMateDepth7();
    bool LookForQuickerMateDepth9();
    bool LookForQuickerMateDepth11();
    bool LookForQuickerMateDepth13();
    bool LookForQuickerMateDepth15();
    bool LookForQuickerMateDepth17();
    bool LookForQuickerMateDepth19();
    // Register-based key-move search (engine/search/register_key_search.cpp).
    void FindKeyMoveByRegisterLookup(TMove& out);
    BYTE IsMateAfterEveryBlackReplyByRegisters(WORD limit);
    // Black to move: 1 every reply is a known mate within the budget (plies; 0 the
    // plies left - 1, 0xFFFF each reply's own) or Black is mated, 255 none refutes
    // but some stay open, 0 refuted or stalemate.
    BYTE JudgeBlackReplies(WORD budget);
    // White to move: the first white move (or, with an array of kMaxMoves records,
    // every one) after which every black reply is a known mate within the budget
    // (0: plies left); no move (from = to = 0) when none or the registers cannot tell.
    // The register form first needs the position itself known as mate.
    void ListWhiteMovesWithVerdicts(TMove& out, WORD budget);
    void ListWhiteMovesWithRegisterVerdicts(TMove& out, TMove* moves, BYTE& count);
    BYTE GenerateKeyFigureChecks(TMove* out);
    // Solve entry (engine/search/solve_entry.cpp).
    bool SwapKingOnEdgeForSurroundedKing();
    // --- end area: solve entry ---
    // --- area: short sub-searches ---
    // Short searches on copies in the context's slots (engine/search/short_sub_searches.cpp);
    // the position is left as it was.
    // White to move, before the full white node of the given depth: 1 mate (register or a
    // mate in one or two), 0 no mate (register), 254 unknown.
    BYTE PreTestWhiteNodeMate(WORD depth);
    // Black to move: 1 when every legal reply leaves a mate in one or two (or Black is
    // mated), 0 otherwise (stalemate included).
    BYTE DoAllBlackRepliesAllowMateInOneOrTwo();
    // White to move, a zugzwang-triangle queen move: 0 when it is refused or a reply
    // refutes it, or when the first reply that leaves the pattern escapes a short mate.
    BYTE DoesTriangleQueenMoveHold(const TMove& move);
    // --- end area: short sub-searches ---
    // --- area: blocking-figure routes ---
    // Could blocking figure i of the unblock list get away from its home square toward
    // the square White's last move left, or toward the home of figure j? 0 or 1
    // (engine/heuristics/blocking_figure_route.cpp; reads the context's homes and EFF flag).
    BYTE TestBlockingFigureRoute(int figure, int other) const;
    // A black bishop, rook or queen that reached a square next to its home by the given
    // steps: could it go on out of the home zone (board/blocking_figures.cpp)?
    bool CanBlockingFigureLeaveHomeZone(int home, int square, BYTE piece, int fileStep, int rankStep) const;
    // --- end area: blocking-figure routes ---
    // --- area: target-position search (engine/ordering/target_position_search.cpp) ---
    // STAND-IN declarations until the target-position search of SH_ZUGZWANG is built: the
    // target's material beyond the position's (0: the men that differ are appended); whether
    // the position counts as the target; White's moves ordered toward it; and whether White
    // can force it within the plies (odd: White to move).
    BYTE CollectWhiteMenOffTarget(const TChessboard& target, const struct TSquareList24& pawns,
                                  struct TSquareList24& out) const;
    BYTE CollectBlackMenOffTarget(const TChessboard& target, const struct TSquareList24& pawns,
                                  struct TSquareList24& out) const;
    bool MatchesTargetPosition(const TChessboard& target, const struct TSquareList24& pawns) const;
    void ScoreWhiteMovesTowardTarget(TMove* moves, BYTE count, const TChessboard& target,
                                     const struct TSquareList24& pawns) const;
    bool CanForceTargetPosition(WORD plies, const TChessboard& target, const struct TSquareList24& pawns) const;
    // --- end area: target-position search ---
    // --- area: solve runner (engine/runner) ---
    // The console progress line of the position into a buffer of `size` bytes (watchdog.h).
    void FormatProgressLine(char* buffer, std::size_t size) const;
    // Sets the depth of a start position and checks it: throws ChessException
    // for an invalid position or a checked king of the side not to move; resets
    // the owning problem's progress counters and fills its material census.
    void SetDepthAndValidateStart(WORD plies, bool bClearHeuristics, const TChessboard* reference);
    // --- end area: solve runner ---
    // --- area: position id ---
    // --- end area: position id ---
    // --- area: global register keys ---
    // Type names and keys (registers/global/position_type.cpp).
    std::string GetPositionTypeName() const;
    // Odd key of the composite type described by the two square lists; 0 when
    // more than seven men would be mobile.
    std::uint64_t GetCompositeRegisterKey(const struct TSquareList65& fixedSquares,
                                          const struct TSquareList65& capturableSquares) const;
    // The key of the register the position needs, 0 when none; a composite
    // key fills both lists (engine/search/global_register_entries.cpp, as the
    // choice reads the problem and the search context). The AnyPly form drops
    // the conditions on the ply.
    std::uint64_t GetGlobalRegisterKey(struct TSquareList65& fixedSquares,
                                       struct TSquareList65& capturableSquares) const;
    std::uint64_t GetGlobalRegisterKeyAnyPly(struct TSquareList65& fixedSquares,
                                             struct TSquareList65& capturableSquares) const;
    // --- end area: global register keys ---
    // --- area: white-move pre-evaluation ---
    // Scores, filters and orders White's candidate moves at a white node before
    // it tries them (engine/ordering/white_move_ordering.cpp). Returns how many of
    // the re-sorted moves to try; *pnTablebaseWins is the number of leading moves
    // the online tablebase proves mating within the plies left, *pnPreferred the
    // moves the evaluation pass preferred, *pbDlfuSwitchedOn (may be null) is set
    // when the call switched SH_DONTLETFIGUREUNBLOCK on. Changes the node's SH
    // mask, HeurParams and status bits for its subtree.
    int SortWhiteMoves(int nMoves, TMove* moves, int* pnTablebaseWins, BYTE* pnPreferred, bool bMidDepth,
                       bool* pbDlfuSwitchedOn);
    // Keeps the moves the tablebase scores win for White, those mating within the
    // plies left first; failing any, drops the drawn and too slow ones. result[0]
    // the new count, result[1] the number of moves mating within the plies left.
    int* KeepTablebaseWinningMoves(int (&result)[2], TMove* moves, int count, const TWhiteMoveScoreMap& map) const;
    // --- end area: white-move pre-evaluation ---
    // --- area: online tablebase ---
    // Asks the online tablebase about this position on the calling thread
    // (tablebase/tablebase_requests.cpp): 255 skipped at the gate, else 0; the
    // answer, when one came, is in the answer map.
    BYTE QueryOnlineTablebaseSync() const;
    // --- end area: online tablebase ---
    // --- area: collection text (move parser, database listings) ---
    // Reads one move of a collection's move list; looks at no square of the position.
    bool ParseMove(const char*& cursor, TMove& move, bool bWhite) const;
    // Writes a pasted database listing into the position and its problem.
    void ApplyDatabaseListing(const struct TDatabaseListing& listing);
    // --- end area: collection text ---
    // --- area: king box, capture, material and pattern tests ---
    // Flight squares of the black king (board/black_king_box.cpp): neighbours not held
    // by a black man and not attacked by White, the king standing where it stands
    // (lift it first for the true count). The list form writes them in visiting order.
    BYTE CountBlackKingFlightSquares() const;
    BYTE ListBlackKingFlightSquares(BYTE (&squares)[8]) const;
    // The same count written to the search context's flight-square list
    // (engine/search/king_flight_probes.cpp).
    BYTE CollectBlackKingFlightSquares();
    // The flight count after the move, made on a child; 8 when the make-move cuts off.
    BYTE CountBlackKingFlightSquaresAfterMove(const TMove& move);
    BYTE CountSafeSquaresForBlackKingAroundWithoutPiece(int file, int rank, int square);
    // Open neighbours of the black king by a static look at White's few men; only for
    // White to move, no check, no white queen, at most one white rook, bishop or
    // knight, no white pawn on the seventh rank, valid piece lists, the king off the
    // edge. With 2 open, pairShape tells whether they share a diagonal or file; with 3,
    // rowShape whether they share a rank.
    BYTE AnalyseBlackKingBox(BYTE& pairShape, BYTE& rowShape) const;
    // White's pressure on the 5 x 5 area around the black king; may be negative.
    WORD ScoreWhitePressureAroundBlackKing();
    // White's legal checks onto squares Black does not attack (Black passes first when
    // to move; 0 when Black is to move in check). The arguments are not read.
    BYTE CountSafeWhiteChecks(BYTE, BYTE);

    // Capture and safety tests (board/capture_safety.cpp). A man moving from one
    // square to another is free under the pin rule of board/legality.h.
    // Whether the man on `square` attacks `target` (a king its own square too).
    bool DoesPieceAttackSquare(int target, int square) const;
    // Black can take on the square: the king onto an unguarded one, an unpinned
    // man, a pawn en passant; in check from elsewhere only the king, lifted.
    bool CanBlackTakeOnSquare(int square) const;
    bool CanBlackCaptureLastMovedWhitePiece() const;
    bool CanWhiteCaptureCheckingPiece() const;
    // Black can take a white queen (a rook when White has none) other than on the square.
    bool CanBlackCaptureWhiteQueenOrRook(BYTE skippedSquare) const;
    bool CanBlackCaptureOnSquareIgnoringSquare(int file, int rank, int emptiedSquare);
    // The same after a move of the found black man, kept only when White has no
    // mate in one after it (engine/search/capture_probes.cpp).
    bool CanBlackCaptureOnSquareWithoutMateInOne(int file, int rank);
    // Black has a check whose checker White cannot take (White passes first when
    // to move; 1 when White is in check already), engine/search/capture_probes.cpp.
    BYTE HasBlackUncapturableCheck();
    bool CanBlackCaptureOnFirstRankBesidePawn(int file) const;
    bool IsSquareCoveredDiagonallyFromBelow(int square) const;
    bool CanWhitePawnCaptureOnSquare(int file, int rank) const;
    // Some white pawn can take now (en passant included); pins are not looked at.
    bool HasWhitePawnCapture() const;
    // A black pawn on the file, ranks 2-7.
    bool HasBlackPawnOnFile(int file) const;
    // Arithmetic only: the square differs from both ends of the move by multiples
    // of 9, or of 7 (fromTo = from + 256 * to; the first argument is not read).
    bool IsSquareOnDiagonalOfMove(BYTE, int square, WORD fromTo) const;
    // True when Black can win the white man that just moved.
    bool IsLastMovedWhitePieceSafe() const;
    // The man that just moved can be taken without loss by the side to move.
    bool IsLastMovedPieceCapturable() const;

    // Material and pattern tests (board/material_patterns.cpp).
    // Draws the make-moves cut on: the first white pawn held by the black king
    // (White's king and one pawn), the wrong bishop with a rook pawn.
    bool IsWhitePawnEndingDrawn() const;
    bool IsWrongBishopRookPawnDraw() const;
    // Takes White's only bishop or knight off the board (its counter lowered,
    // the lists left as they are) unless it shields a line onto the black king;
    // answers its byte and square, or 0.
    BYTE LiftSingleWhiteMinorPiece(BYTE& square);
    // The first men of each kind in square order; sets the lists valid.
    void RebuildWhitePieceSquares();
    // Every white pawn on the first one's file, a or h (true with none).
    bool AreWhitePawnsAllOnOneRookFile() const;
    // 1 with one white minor piece at most, no rook or queen and a pawn, and the
    // black king hemmed in by fewer than two own men (none in a corner).
    BYTE IsLowMaterialWithBlackKingUnblocked() const;
    BYTE IsWhiteBishopsOnlyMaterialInsufficient() const;
    signed char IsQueenVersusRookReductionCandidate() const;
    bool HasWhiteBishopsOnBothColours() const;
    bool HasTwoWhiteBishopsOnOneColour() const;
    // The stored queen-against-rook board: 4 queen squares, 3 rook squares, a spare
    // byte and 64 squares; black pawns are not compared.
    bool MatchesQueenVsRookPattern(const BYTE* pattern) const;
    bool IsWhitePawnNextToBlackKing() const;
    bool IsProtectedWhitePawnNextToBlackKing() const;
    bool HasMobileBlackPawn() const;
    // No castling right by the parent chain and no en passant capture now.
    bool HasNoCastlingOrEnPassant() const;
    // The move fits the man's way of moving on this board (colour of the target,
    // check and castling rights are not looked at; a pass only in one-colour play).
    bool IsMoveGeometricallyPossible(const TMove& move) const;
    // Black's en passant capture by the pawn on (file, rank) of the white pawn that
    // just double-stepped uncovers a line onto the white king.
    bool DoesBlackEnPassantGiveDiscoveredCheck(int file, int rank);
    // The black man on the square has a legal move off the line through it in the
    // direction (its king lifted for a moment when it is the king).
    bool CanBlackManLeaveLine(int file, int rank, int fileStep, int rankStep);
    // Switches SH_KEYWHITEFIGURE and SH_FINDFORCEDMATE off, the packed parameters
    // recomputed after each (engine/heuristics/heur_params.cpp).
    void ClearKeyFigureAndFFMHeuristics();
    // Drops, in place, the entries whose square does not hold a white rook.
    void KeepOnlyWhiteRookSquares(BYTE* squares, BYTE& count) const;

    // White men boxed in by black pawns and white captures onto a square
    // (board/boxed_white_pieces.cpp).
    // Every white man but the queens (and the pawns when White has no queen)
    // stands below a black pawn that a black man other than the king protects.
    bool AreWhiteMenExceptQueenBlocked() const;
    bool IsBlackManChainProtected(int file, int rank) const;
    // A white pawn that attacks the square and is not in the list, or 255.
    BYTE FindWhitePawnAttackerNotListed(int file, int rank, const struct TSquareList24& listed) const;
    // A white pawn may take on the square now (en passant included).
    bool CanWhitePawnCaptureOn(int square) const;
    bool CanWhiteBishopCaptureOn(int file, int rank) const;
    // Black guards the square with a pawn (or a bishop below) and White cannot
    // take there with a pawn, bishop or knight.
    bool IsSquareHeldByBlackAgainstWhite(int file, int rank) const;

    // An unpinned white piece (not king or pawn) bearing on the square is boxed in.
    bool IsSquareAttackedByBoxedInWhitePiece(int file, int rank) const;
    // Immobile, or a knight whose every jump square is useless to it.
    bool IsWhitePieceImmobileExtended(int square) const;
    // White knights, bishops, rooks and queens so immobile.
    BYTE CountImmobileWhitePieces() const;
    // STAND-IN declarations of services these tests call whose owners are not
    // built yet (each body says what it answers until then).
    bool IsWhitePieceImmobile(int square) const;

    // The black man the white slider on the square pins against the black king
    // (a pawn or knight on any line), or 0.
    BYTE FindBlackManPinnedByWhitePiece(int square) const;

    // Mates (board/mate_classification.cpp, engine/search/checkmate_kind.cpp):
    // 0 the side to move is not mated, 1 mate, with bClassify for a black king
    // 2 model and 3 ideal. ClassifyMate grades a black king that is mated:
    // 0 plain, 1 model, 2 ideal.
    BYTE GetCheckmateKind(bool bClassify) const;
    BYTE ClassifyMate() const;

    // Moves from text (engine/moves_from_text.cpp). ParseMoveDescription reads a
    // long-notation move legal here and throws ChessException saying why not;
    // ParseShortMoveText gives the long form of a short one, nothing for text
    // already long (FindPosFrom's string passes through).
    TMove ParseMoveDescription(TMove& move, const char* text) const;
    std::optional<std::string> ParseShortMoveText(const std::string& text) const;
    // The move is among the man's moves and the board's make-move accepts it.
    bool IsLegalMove(const TMove& move) const;
    // A stored variant move fits the man its text names and the board.
    bool IsStoredVariantMoveValid(const struct TVariantMove& stored) const;

    // Mating material, White to move (engine/search/mating_material.cpp): 0 White
    // cannot mate, 255 undecided, else the answer (0 or 1) of a short exact test.
    BYTE ClassifyByMatingMaterial();
    // Some white move mates now or against every reply leaves a mate in one.
    bool ClassifyAllMovesByMatingMaterial();
    bool FindWhiteMateInOneExhaustive();

    // Small piece and history tests (board/piece_history.cpp).
    // Black can win the white man that just moved.
    bool IsLastMovedWhitePieceEnPrise() const;
    // White has repeated this board (black men taken since aside) with n full moves
    // of checks, among them a capture and a knight move.
    BYTE IsKnightCheckCycle(std::int16_t n) const;
    // 1 when the black man on the square came from a black pawn's promotion in
    // the line (engine/search/king_surroundings.cpp: the root needs the problem's
    // move history).
    BYTE IsPromotedBlackPiece(int square) const;
    // Where the man that stood on the root's square stands now; 255 when taken.
    BYTE TracePieceFromRoot(int square) const;
    // The square of the list (marked entries of 64 and above skipped) holding the
    // cheapest man, the first of equal ones; 255 for none.
    BYTE PickCheapestPieceSquare(int count, const BYTE* squares) const;
    // The first man on the ray when it is a white bishop or queen, else 255.
    BYTE FindWhiteBishopOrQueenOnRay(int file, int rank, int fileStep, int rankStep) const;

    // Pawn promotion and races (board/pawn_races.cpp).
    // A white pawn on the seventh rank promotes (or takes on the last rank) onto a
    // square the black king does not touch and no other black man attacks.
    bool CanWhitePawnPromoteSafely() const;
    bool IsWhitePawnPromotionUnstoppable(int square) const;
    bool HasUnstoppableWhitePawnPromotion() const;
    bool HasWhitePromotionMove() const;
    bool IsWhitePromotionMoveSafe(int fromFile, int fromRank, int toFile, int toRank) const;
    // True when the white man on a may go to b without letting a black pawn
    // through (its guard gone and nothing else in its way).
    bool CanBlackPawnPromoteWithSquaresVacated(int a, int b);
    // A black pawn on the file's second rank (mode 1) and White's answers to its
    // promotion: 0 Black gets through, 1 nothing to fear, 2 or 255 read from the
    // order keys of White's answering moves (engine/heuristics/pawn_races.cpp: the
    // route filter plays trial moves).
    BYTE AnalyseBlackPawnPromotion(int file, BYTE mode);
    // The black bishop on the square can stop the white pawn on (file, rank).
    bool CanBlackBishopStopWhitePawn(int bishopSquare, int file, int rank);
    // The white pawn runs through: no black officer stops it, the black king is
    // outside its square, nothing stands or guards ahead of it.
    bool IsPassedWhitePawnOutsideKingSquare(int file, int rank);
    // STAND-IN declarations until their owners declare them (bodies in
    // board/pawn_races.cpp say what they answer).
    void FillBishopDistanceMap(BYTE (&map)[64], int target, int bishopSquare) const;
    std::uint64_t CollectBlackKingReachableSquares();
    // No white pawn promotes or comes near the black king within White's moves left.
    bool AreWhitePawnsOutOfReach() const;
    bool HasBlackPawnNearLowBlackKing() const;

    // Black's checks at hand, Black to move (board/black_checking_moves.cpp): any
    // legal checking move; a direct check by a knight, bishop, rook or queen (pins
    // obeyed, Black's own check not looked at); a direct check by the queen on the square.
    bool HasBlackCheckingMove() const;
    bool HasBlackCheckingMoveWhileInCheck() const;
    bool HasBlackPieceCheckingMove() const;
    bool CanBlackQueenGiveCheck(int square) const;
    // The white slider that checks the black king after this white en passant
    // capture uncovers its line, or 255.
    BYTE GetDiscoveredCheckerOfWhitePawnMove(const TMove& move) const;
    // White to move can take the man on the square without Black winning the
    // capturer back at once (a discovered check or no black guard but the king,
    // and the king's retake answered by a second capturer or kept off).
    bool CanWhiteCaptureOnSquare(int file, int rank) const;
    // Black king zone overpowered: more than two white men other than pawns and the
    // king bear on it and no black man other than the king and pawns can move
    // (engine/search/king_flight_probes.cpp).
    bool IsBlackKingZoneOverpowered();
    // Some white check or threat leaves its man, or the checked king's checker,
    // beyond Black's capture (engine/search/capture_probes.cpp).
    bool HasWhiteMoveLeavingPieceUncapturable();
    // White forces a pawn through to promotion: at once, or after every black
    // reply when Black is to move; 1 or 0 (engine/search/forced_promotion.cpp).
    BYTE CanWhiteForcePawnPromotion();
    // --- end area: king box, capture, material and pattern tests ---
    // --- area: reach, exchange values, patterns, blockades and routes ---
    // Black brings an attack onto the target with one move of the man on the
    // from-square, or of a man that uncovers a black slider behind it; the
    // whole-side form skips men frozen by a pin (board/black_attack_reach.cpp).
    bool CanBlackPieceReachSquareInTwoMoves(int fromSquare, int targetSquare) const;
    bool CanBlackAttackSquareInOneMove(int file, int rank) const;
    // Exchange judgements without a search (board/capture_values.cpp).
    // The first white queen, rook, bishop or knight Black wins at once, or 255.
    BYTE FindWhitePieceEnPrise() const;
    bool IsLastMovedBlackPieceEnPrise() const;
    // Byte of the cheapest unpinned white attacker other than the king, or 0.
    BYTE GetCheapestWhiteAttackerCode(int file, int rank) const;
    BYTE GetBestBlackCaptureValue() const;
    BYTE GetBestBlackPromotionValue();
    // Promotion records: out[0] 1 when the promotion is sound, out[1] its gain.
    void EvaluateWhitePromotion(BYTE* out, int fromFile, int fromRank, int toFile, int toRank);
    void EvaluateBlackPromotion(BYTE* out, int fromFile, int fromRank, int toFile, int toRank);
    void EvaluateBlackPromotionSafety(BYTE* out, int fromFile, int fromRank, int toFile, int toRank);
    // Small patterns (board/small_patterns.cpp).
    // The square sees the black king over empty squares and a white slider of
    // that line's kind stands first behind it.
    bool IsOnPinLineToBlackKing(int square) const;
    // The first black rook's square is of no use to White's verdict rules.
    bool TestFirstBlackRookSquares() const;
    // Black's only queen stands on a diagonal through the last move's from-square
    // and White can take it there.
    bool IsCapturableBlackQueenOnLastFromDiagonal() const;
    bool HasWhitePawnInBox(int fileFrom, int rankFrom, int fileTo, int rankTo) const;
    bool HasBlackPawnInFileBand(int fileFrom, int rankFrom, int fileTo) const;
    // The squares of (file, rank) become those of (file, 7 - rank) with the
    // colours exchanged; nothing else is touched.
    void MirrorBoardSwapColours();
    // A white knight, bishop, rook or queen has no useful move for its own men
    // around it (a dead-end edge square the black king would take counts as none).
    bool IsWhitePieceHemmedIn(int square) const;
    bool HasUnpinnedWhiteKnightReachingSquare(int file, int rank) const;
    // The square holding the described man now, or 255 (board/square_lists.cpp).
    BYTE FindPieceSquareByDescriptor(const struct TPieceLocator& locator) const;
    // Pawn bands and the bishop line tests (board/pawn_bands.cpp).
    BYTE CountBlackPawnsInPawnPath(int file, int rank) const;
    bool HasBlackPawnInFrontBand(int file, int rank) const;
    bool HasFreePawnPairBesideBlackKing() const;
    // A white pawn of the other square colour next to the square that promotes
    // beside it (rank 7 or 8), or 0.
    BYTE FindWhitePawnPromotingBeside(int square) const;
    bool IsShieldingBlackKingFromLinePiece(int fileA, int rankA, int fileW, int rankW) const;
    bool AreLinePieceFlanksClosed(int file, int rank, int targetFile, int targetRank) const;
    // Black keeps a bishop on the square: more than one free black guard, or no
    // white attacker but excused ones; the first unexcused attacker is added.
    bool IsSquareSafeForBlackBishop(int file, int rank, const struct TSquareList24& excluded,
                                    struct TSquareList24& attackers, const struct TSquareList65& excluded2) const;
    // Checking moves of the white man on the square, each played on a child
    // (engine/heuristics/white_piece_checks.cpp). With Black to move (not in
    // check) the question is asked after Black's pass. Safe: Black cannot take
    // the man at once; the defence-search form skips moves that repeat an
    // earlier position of the line; the relaxation form counts the safe ones.
    bool HasWhitePieceSafeMove(int square, BYTE unused = 0);
    bool HasWhitePieceSafeMoveForDefenceSearch(int square);
    bool HasWhitePieceCheckingMove(int square);
    BYTE HasWhitePieceSafeMoveForRelaxation(int square);
    // Enclosure by the figure's own move pattern (board/figure_enclosure.cpp):
    // every neighbour (jump square) holds a black man; the king is immobile.
    bool IsBlackPieceImmobile(int file, int rank) const;
    bool CanBlackFigureStepOut(int square) const;
    // The blocking-figure list of the search context and its tests
    // (engine/heuristics/blocking_figures.cpp). A null count pointer means the
    // context's own count; a list never holds more than eight entries.
    void RemoveBlockingFigureEntry(BYTE index, BYTE* count);
    void RemoveFarthestBlackKnightEntry(BYTE* squares, BYTE* count);
    // After White's move: a listed figure next to its destination along one of
    // its lines, and every listed figure still on its square and walled in.
    bool AreBlockingFiguresStillEnclosed();
    bool IsSquareNearListedPiece(int square) const;
    BYTE CountStillBlockedBlackQueens();
    BYTE CountStillBlockedBlackRooks();
    BYTE CountStillBlockedBlackBishops();
    BYTE CountStillBlockedBlackKnights();
    // King routes over a table of usable squares (engine/heuristics/king_routes.h
    // names the table's values and the step lists). The length in squares, start
    // and target included, or 255; callers pass depth 0 and best 255.
    BYTE FindKingRoute(int fromFile, int fromRank, int toFile, int toRank, const BYTE* usable, BYTE* route, int depth,
                       const struct TKingStepLists* steps, BYTE best);
    // The same for the white king, taking among equally short first steps the
    // first after which Black has no check.
    BYTE FindWhiteKingRoute(int fromFile, int fromRank, int toFile, int toRank, const BYTE* usable, BYTE* route,
                            const struct TKingStepLists* steps);
    bool CollectMobileBlackPawnsAlongRoute(int length, const BYTE* route, const BYTE* usable,
                                           struct TSquareList24& out) const;
    // Ways out of a black rook or queen on the square, the excluded direction
    // packed (file step low byte, rank step high byte) (board/black_exits.cpp).
    BYTE CountBlackRookExits(int square, WORD excludedDirection) const;
    BYTE CountBlackQueenExits(int square, WORD excludedDirection) const;
    // Black moves after which a man not yet attacking the square attacks it
    // (buffer of kMaxMoves records).
    BYTE GenerateBlackMovesAttackingSquare(int file, int rank, TMove* out) const;
    // Legal white queen and rook moves onto files strictly between the file and
    // the black king's that Black cannot answer by a capture (kMaxMoves records).
    BYTE GenerateWhiteMajorMovesBetweenFiles(int file, TMove* out) const;
    // Pawn races (engine/heuristics/pawn_races.cpp; the black pawn's walk in
    // board/pawn_bands.cpp). In time: no free black officer; soon: at most one.
    bool CanWhitePawnPromoteInTime(int square);
    bool CanWhitePawnPromoteSoon(int square);
    bool CanBlackPawnReachSquare(int targetFile, int targetRank, int pawnSquare) const;
    bool CanOtherBlackManReachPawnPath(int file, int rank, int excludedSquare) const;
    BYTE CountMobileBlackPawns(int excludedSquare) const;
    bool DoesMovedBlackPawnThreatenWhitePiece() const;
    // A pawn of either colour strictly between two squares of one line (board/small_patterns.cpp).
    bool IsPawnBetweenSquares(int fileA, int rankA, int fileB, int rankB) const;
    // The black figure on the square has a move to a square no white pawn can
    // take on and another black man defends.
    bool HasProtectedFlightSquare(int square) const;
    // The white pawn can take or advance freely; out is 1 when a square it would
    // take on lies next to the black king without a white guard.
    bool IsWhitePawnFreeToAdvance(int square, BYTE& out) const;
    // Black to move: after Black's pass White mates within two moves, searched
    // at most three plies deep (engine/heuristics/forcing_tests.cpp).
    bool IsMateInTwoAfterBlackPass();
    // Put the white king on a neighbour two steps (one step) away from the square
    // that Black does not attack, preferring one that leaves Black no check White
    // cannot answer by a capture; false, the king unmoved, when there is none.
    // The position is changed (engine/heuristics/forcing_tests.cpp).
    bool MoveWhiteKingAwayFromSquare(int file, int rank);
    bool StepWhiteKingToSafeSquare(int file, int rank);
    // A king walk of the given steps over a weighted table (engine/heuristics/king_routes.h):
    // the square chosen at the last step, 255 when none; firstStep (may be null)
    // gets the first square walked.
    BYTE SearchKingWalk(WORD steps, int square, const struct TKingWalkTable& table, const struct TSquareList65& visited,
                        int avoided, BYTE* firstStep);
    // The blocking-figure enclosure tests the still-blocked predicates share
    // (engine/heuristics/blocking_figures.cpp): every neighbour (diagonal
    // neighbour) of the square closed, the queen's (bishop's) own confinement
    // test standing in for an open one when asked; and whether the figure on
    // the square finds more than two diagonal squares it could flee to.
    bool AreAllNeighboursBlocked(int file, int rank, struct TSquareList24& listA, struct TSquareList24& listB,
                                 BYTE bKingCounts, BYTE bQueenTest);
    bool AreDiagonalNeighboursBlocked(int file, int rank, BYTE* out, struct TSquareList24& list, BYTE bKingCounts,
                                      BYTE bNoPawnWall, BYTE bBishopTest, BYTE extra);
    bool HasDiagonalEscapeSquare(int file, int rank, int refFile, int refRank, BYTE bFigure, struct TSquareList24& pawns);
    // White moves that pin the man on (file, rank) to the black king by putting
    // a line piece behind it (board/pinning_moves.cpp); out holds kMaxMoves
    // records. The twins differ only in how they find White's line pieces.
    BYTE CollectWhitePinningMovesFromPieceLists(TMove* out, int file, int rank) const;
    BYTE CollectWhitePinningMovesByScan(TMove* out, int file, int rank) const;
    // Squares the man on the square alone contests against the men of the list:
    // map[T] gets the squares both attack that no other man of its side covers;
    // the map is emptied and true answered when a listed man attacks it
    // (engine/heuristics/contested_squares.cpp).
    bool CollectSoleContestedSquares(int square, const struct TSquareList24& list,
                                     std::map<BYTE, struct TSquareList24>& map);
    // White to move: a safe capture after which every black reply allows a mate
    // in four; written to the context's pattern-mate move (engine/heuristics/forcing_tests.cpp).
    bool FindWhiteCaptureForcingMate();
    // The current squares of the problem's marked pieces, added to the list
    // (engine/heuristics/marked_pieces.cpp).
    void AddCurrentSquaresOfProblemPieces(struct TSquareList24& list) const;
    // The first step of the white king on a safe route to the black king, or
    // 255 (engine/heuristics/king_routes.cpp).
    BYTE GetWhiteKingRouteStepToBlackKing();
    // Black's blockade test of the bishop on the square: it stays blocked while
    // it finds at most one escape square (engine/heuristics/bishop_blockade.cpp).
    // visited gets the bishop's square and its escapes, moved the white men
    // whose capture would cost the bishop its guard; the next three lists are
    // those of IsSquareSafeForBlackBishop; squares in excluded are not tried.
    bool CanBlackBishopStayBlocked(int file, int rank, struct TSquareList24& visited, struct TSquareList24& moved,
                                   struct TSquareList24& safeExcluded, struct TSquareList24& attackers,
                                   struct TSquareList65& safeExcluded2, const struct TSquareList24& excluded);
    // White-king route targets against pinned black men (engine/heuristics/king_route_targets.cpp).
    bool DoesWhiteKingRouteOpenWithoutRook(int rookSquare, int target, int second);
    BYTE FindPinnedBlackRookForKingRoute(const struct TPieceLocator& locator);
    bool CollectWhiteKingRouteWithBishopPin(int bishopSquare, int pinnedSquare, const struct TPieceLocator& locator,
                                            std::vector<struct TKingRouteRecord>& route);
    // Blockade tests of black pieces (engine/heuristics/blockade_tests.cpp):
    // every move of the piece meets an immediate white refutation (the refuting
    // men collected); the line and flood tests around a blockade square (0, 1
    // or 2); a way out along the rook lines.
    bool AreAllBlackPieceMovesRefuted(int square, struct TSquareList24& refuters, struct TSquareList24& matedTargets,
                                      struct TSquareList24& pawnBackedTargets, BYTE& grade);
    BYTE TestBlockadeSquareNeighbours(int file, int rank, struct TSquareList24& list1, struct TSquareList24& list2,
                                      struct TSquareList24& list3, struct TSquareList24& list4);
    bool CanBlackPieceLeaveAlongLines(int file, int rank, int refFile, int refRank, BYTE mode,
                                      struct TSquareList24& pawns);
    // Reach and single-reply probes of the immobility search
    // (engine/heuristics/reach_probes.cpp): where the black man on the square
    // can go; a white move after which Black's forced single replies leave no
    // useful defence; Black's replies escaping White's short mates (1 exactly
    // one, in out; 0 several or stalemate; 2 none).
    struct TSquareList65& CollectBlackPieceReachableSquares(struct TSquareList65& out, int square);
    bool FindWhiteMoveLeavingSingleReply(TMove& out);
    BYTE FindSingleBlackReplyAvoidingForcedMate(TMove& out);
    // The black figures walled in for good (engine/heuristics/immobile_figures.cpp):
    // up to eight squares written to out (cleared first), the count answered;
    // at the root the context gets the summary and the watch list.
    BYTE FindImmobileBlackPieces(BYTE (&out)[8], BYTE bExtension);
    bool IsNextToFlaggedBlocker(int file, int rank, const BYTE* flags) const;
    bool IsExcusedByKeyWhiteFigure(int file, int rank) const;
    bool IsBlackRookNearlyEnclosed(int file, int rank) const;
    bool IsNextToImmobileFigureOfEqualValue(int square, const BYTE* flags) const;
    bool AreKnightJumpsUnusable(int file, int rank) const;
    bool IsKnightJumpUsable(int knightSquare, int target) const;
    // The watch list of black figures built at the root after the immobility
    // search (engine/heuristics/root_immobility_analysis.cpp).
    void AnalyseImmobileBlackPiecesAtRoot(const BYTE* result, BYTE count);
    // The white king's way to the black king while Black keeps a rook or queen
    // (engine/heuristics/white_king_routes.cpp): at once, or after forcing
    // moves each leaving Black a single sensible reply; and the small tests
    // of the squares around the black king.
    bool HasSafeWhiteKingRouteAgainstHeavyPieces(BYTE flag);
    bool SearchSafeWhiteKingRoute(BYTE depth);
    BYTE GenerateKingRouteForcingMoves(BYTE unused, TMove* out);
    bool FindOnlyBlackReplyAvoidingShortMate(TMove& out);
    bool FindOnlyBlackReplyNearMate(TMove& out);
    BYTE CountSafelyMobileBlackOfficers();
    BYTE AddWhiteKingMovesToDistanceTwo(TMove* list, BYTE count) const;
    BYTE KeepMovesReachingBlackKingZone(TMove* list, BYTE count) const;
    bool DoesPieceReachBlackKingZone(int square) const;
    // STAND-IN declarations of services these routines call whose owners are not
    // built yet (engine/heuristics/pending_services.cpp says what each answers).
    bool CanWhitePawnPromoteOnSquare(int square) const;
    void CollectMateEssentialWhiteMen(const TMove& mate, struct TSquareList24& list) const;
    bool SolveSubPositionShort();
    bool SolveSubPosition();
    bool TestSquareAndNeighboursForWhiteLines(int file, int rank, struct TSquareList24& l1, struct TSquareList24& l2,
                                              struct TSquareList24& l3, struct TSquareList24& l4);
    bool FloodSquaresReachableByBlackCaptures(int file, int rank, struct TSquareList24& l1, struct TSquareList24& l2);
    void CollectSquaresAttackedByMan(int square, struct TSquareList24& out) const;
    bool DoAllBlackRepliesAllowMateInFour();
    BYTE TracePieceFromFirstMove(int square) const;
    bool DoAllBlackRepliesAllowShortMate();
    BYTE FindSingleBlackReplyAvoidingShortMate(TMove& out);
    // --- end area: reach, exchange values, patterns, blockades and routes ---
    // Register-probing short mates (engine/search/register_probing_mates.cpp), White to
    // move: a mate in two beginning with a check; a mate in two, or in three whose second
    // move checks, over every first move, or over the narrow candidates (checks, king
    // steps to distance two, captures reaching the black king's zone). Deep in a long
    // search they look the position up in the temporary register first and store what
    // they prove.
    bool HasMateInTwoByCheckWithRegisterProbe();
    bool HasMateInThreeNarrowWithRegisterProbe();
    bool HasMateInThreeNarrowFromCandidates();
    // --- area: safe moves, checks, short-mate probes and the FindForcedMate settings
    // choice (engine/heuristics/predicates; safe checks in engine/heuristics/white_piece_checks.cpp,
    // safe moves of white men in board/white_safe_moves.cpp) ---
    // A white man has a move that does not simply lose him (a static exchange look).
    bool CanWhiteManMoveWithoutLoss(int square) const;
    // The en passant capture of a white pawn on the fifth rank opens a line onto its king.
    bool DoesWhiteEnPassantOpenLineToKing(const TMove& move) const;
    // White has a check whose checker Black cannot simply take (Black passes first when
    // to move and not in check; false when Black is to move in check); the second form
    // skips checks that repeat an earlier position of the line.
    bool HasWhiteSafeCheck();
    bool HasNonRepeatingWhiteSafeCheck();
    // A white pawn promotes in time; *pNearKing (when given) 0 when some such pawn is
    // clear of the black king, else 1.
    bool HasWhitePawnAboutToPromote(BYTE* pNearKing = nullptr);
    // White's forcing moves (checks, single replies, mate threats, material with the
    // last flight taken) appended after `count` listed ones (kMaxMoves records); the new count.
    BYTE AddWhiteChecksAndThreatsToList(BYTE count, TMove* list);
    // The same from an empty list without the checks and single replies as such; the first
    // argument is not read.
    BYTE CollectWhiteChecksAndThreats(BYTE, TMove* out);
    // Black's checks White cannot answer by taking the checker (White passes first when to move).
    BYTE CountBlackUncapturableChecks();
    // White has a legal check onto a square Black does not attack (Black passes first when to move).
    bool HasWhiteCheckToUnattackedSquare();
    // The white man on the square can come next to the black king with support.
    bool AnalyseCaptureOnSquare(int square);
    // A forced mate within n more white moves by a small search of its own; outer
    // (non-zero) for the first call, which adds SH_ASSERTBLACKKINGSURROUNDED meanwhile.
    bool ProbeShortForcedMate(WORD n, BYTE outer);
    bool IsWhiteAttackWorthForcing(std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
    // The FindForcedMate settings choice: its rule sets, the setting code (0 none; low byte
    // the level raises asked for, high byte the offset of the first level) and the measures
    // only these rules use.
    WORD ChooseFindForcedMateSettings(std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
    WORD ChooseFindForcedMateSettingsByPattern(std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE flights);
    BYTE ChooseFindForcedMateSettingsByMaterial(std::int16_t whiteMaterial, std::int16_t blackMaterial, BYTE rookFlag);
    void SetDefaultFindForcedMateSettings(WORD code);
    BYTE CountBlackPawnsOnSecondRank() const;
    bool IsBlackKingBoxSideCutByWhiteRook() const;
    BYTE CountWhiteAttackingUnits() const;
    bool IsCorneredBlackKingGuardedByRook() const;
    bool DoesSquareSeeBlackKingLines(int square) const;
    bool DoBlackPawnsGuardCentre() const;
    // The square by which the man on `square` approaches the target, or 255.
    BYTE FindApproachSquare(int square, int target) const;
    bool CanWhiteStopDefender(int defender, int approach) const;
    bool IsBlackKingBoxOpenToWhitePieces() const;
    std::int16_t AddBlackPawnPromotionBonus(std::int16_t material) const;
    std::int16_t AdjustWhiteMaterialForPromotionAndQueen(std::int16_t material);
    bool IsWhiteRookUseless(int square) const;
    bool IsWhiteRookIdle(int square) const;
    // 2 the square is level with the black king's box, 1 a rook there reaches it, 0 neither.
    BYTE DoesRookSquareReachBlackKingBox(int square) const;
    BYTE CountWhitePawnsNotBlockedByPawns() const;
    // The squares the black king can walk to from the square, not attacked by White.
    void CollectBlackKingRegion(int square, struct TSquareList65& list) const;
    // Switches the FindForcedMate passes to the custom mode where the rule finds it fits.
    void DecideFindForcedMateCustom();
    // Black pawns on the ranks 2 to n + 1.
    BYTE CountBlackPawnsOnLowRanks(int n) const;
    // STAND-IN declarations of services these rules call whose owners are not built yet
    // (engine/heuristics/predicates/neighbour_services.cpp; each body says what it answers).
    bool HasBlackExactlyOneLegalMove();
    bool IsOnlyGuardOfBlackPromotion(int square) const;
    // --- end area: safe moves, checks, probes and the FindForcedMate settings choice ---
    // --- area: heuristic position predicates (engine/heuristics/predicates; the white
    // king's room in board/white_king_room.cpp) ---
    // King-zone counters and collectors. Boxes are clipped to the board; the r-box of
    // the black king holds its own square, so the black counts leave the king out.
    BYTE CountBlackPiecesAdjacentToBlackKing() const;
    BYTE CountBlackPiecesNearBlackKing() const;
    BYTE CountBlackPiecesNearBlackKingExclPawns() const;
    BYTE CountBlackPawnsNearBlackKing() const;
    BYTE CountMenInBlackKingBox(int radius) const;
    bool IsBlackKingRingHeldByBlackMen() const;
    BYTE CountWhitePiecesAdjacentToBlackKing() const;
    BYTE CountWhitePiecesNearBlackKing() const;
    BYTE CountWhitePiecesNearBlackKingWide() const;
    BYTE CountWhitePawnsNearBlackKing() const;
    BYTE CountWhitePawnsNearBlackKingWide() const;
    BYTE CountWhiteAttackedSquaresAround(int file, int rank) const;
    BYTE CountWhiteAttackersOfBlackKingZoneInclPawns() const;
    BYTE CountWhiteAttackersOfBlackKingZoneExclPawns() const;
    BYTE CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing() const;
    BYTE CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(struct TSquareList24& list) const;
    BYTE CollectBlackDefendersOfBlackKingZoneInclPawns(struct TSquareList24& list) const;
    BYTE CollectBlackDefendersOfBlackKingZoneExclPawns(struct TSquareList24& list) const;
    BYTE CountFreeSquaresInBlackKingOuterRing() const;
    BYTE CountWhiteKingUnattackedNeighbours() const;
    bool HasWhiteKingUnattackedNeighbour() const;
    bool CanWhiteKingMove() const;
    BYTE CountBlackPiecesNotListedImmobile() const;
    BYTE SumValueOfListedFiguresNextToSquare(int square) const;
    // Black mobility and escape tests. The counts answer for the position after a White
    // pass when White is to move; trial moves are played on the context's child slots.
    // The legal-move reading of single men lives in board/piece_mobility.cpp.
    BYTE CountBlackPiecesWithSafeMove();
    BYTE CountMobileBlackPieces();
    BYTE CountAndListMobileBlackMen(struct TSquareList24* list);
    BYTE CountMobileBlackMen(BYTE bIncludePawnPushes, BYTE unused = 0);
    bool HasBlackPieceMoveAvoidingMateInOne();
    bool HasBlackPieceAvoidingMateInOne();
    BYTE CountBlackPiecesAvoidingMateInOne();
    bool HasBlackPieceMoveEscapingShortMate();
    // Black's reply list, filtered; the buffer holds kMaxMoves + 1 records.
    BYTE GenerateLegalBlackMoves(TMove* out) const;
    bool HasBlackPieceSafeMoveFromSquare(int square);
    bool DoAllBlackRepliesAllowMateInOne();
    // 1 the one reply that avoids a mate in one is in out; 0 none or several (or a
    // stalemate, or too many flight squares); 2 no reply avoids it.
    BYTE FindSingleBlackReplyAvoidingMateInOne(TMove& out, BYTE excludedSquare);
    bool CanBlackPieceMoveLegally(int file, int rank) const;
    bool CanBlackKnightMove(int file, int rank) const;
    bool DoesBlackEnPassantOpenLineToKing(const TMove& move) const;
    bool CanBlackReachSquare(int file, int rank) const;
    // Material, activity and promotion tests. RemoveWhiteQueen leaves the queen-square
    // list as it was: whoever puts the queen back restores counter, square and list.
    void CountMenByKind(BYTE& nonPawns, BYTE& pawns, BYTE& whiteNonPawns, BYTE& whitePawns) const;
    bool ClassifyWhiteMaterialForHeuristics() const;
    bool IsWhiteMaterialSufficientForHeuristics() const;
    std::int16_t ComputeWhiteActivityScore() const;
    std::int16_t ComputeBlackActivityScore() const;
    WORD ScoreWhiteRookLines(int file, int rank) const;
    WORD ScoreBlackRookLines(int file, int rank) const;
    WORD ScoreWhiteBishopDiagonals(int file, int rank) const;
    WORD ScoreBlackBishopDiagonals(int file, int rank) const;
    bool FindBlackPieceAttackedMoreThanDefended(BYTE mode) const;
    void UpdateWrongBishopMarker(int whiteOfficers);
    BYTE RemoveWhiteQueen(BYTE unused = 0);
    BYTE CountAdvancedBlackPawns(bool bIncludeThirdRank) const;
    BYTE FindLastWhitePawnSquare() const;
    // 0, 8, or 8 plus the value of the white man a promoting capture takes.
    BYTE GetBestBlackPromotionGain();
    bool CanNoWhitePieceStopBlackPawn(int file, int rank);
    bool HasWhitePawnPromotingInTime();
    bool HasWhitePawnPromotionThreat(int square) const;
    BYTE CountWhitePiecesLockedByBlockedPawns();
    bool IsProtectedBlackPawnBlockedOnSecondRank() const;
    bool CanWhiteQueenEscape(int queenSquare) const;
    // STAND-IN declarations (board/white_figure_locks.cpp) of the locks of single white
    // figures and the forced promotion of a white pawn, until their owners declare them.
    bool IsWhiteBishopLockedIn(int square) const;
    bool IsWhiteRookLockedIn(int square) const;
    bool IsWhiteKnightLockedIn(int square) const;
    bool IsWhitePawnPromotionThreat(int square) const;
    // Queen and rook mobility tests. The trapped-queen test writes 1 to out only when the
    // queen, attacked by the checker alone, may take it with at most one white attacker.
    bool HasMovableWhiteQueen();
    bool IsWhiteQueenTrapped(BYTE& out) const;
    BYTE CountBlackRookSafeDirections(int square) const;
    BYTE CountBlackQueenSafeDirections(int square) const;
    bool IsBlackRookNearlyTrapped(int square) const;
    bool HasNearlyTrappedBlackQueenOrRook() const;
    // STAND-IN declaration (engine/search/candidate_moves.cpp) until the candidate-move
    // preparation declares it: the white moves kept that take no man off a pin line.
    BYTE RemoveWhiteMovesBreakingPins(TMove* moves, BYTE count) const;
    // Capture lists, ray and line tests. The capture lists write one move per capturer
    // (a promoting pawn with the knight type) into a buffer of kMaxAttackListEntries records.
    BYTE GenerateBlackCapturesOnSquare(int square, TMove* out) const;
    BYTE GenerateWhiteCapturesOnSquare(int square, TMove* out) const;
    bool IsWhiteRookOrQueenOnRay(int file, int rank, int fileStep, int rankStep) const;
    bool IsWhiteBishopOrQueenOnRay(int file, int rank, int fileStep, int rankStep) const;
    bool AreKnightTargetsAllBlack(int file, int rank, BYTE bAllowBlackKing) const;
    bool CanLineBetweenSquaresBeOpened(int fromFile, int fromRank, int toFile, int toRank) const;
    BYTE CollectWhiteFiguresWithDirectionalMove(struct TSquareList24& list) const;
    // STAND-IN declaration (board/white_figure_locks.cpp) until its owner declares it.
    bool HasWhiteFigureDirectionalMove(int square, BYTE unused = 0) const;
    // Confinement tests of black figures. A square is safe for the figure when White's
    // cheapest eligible attacker is no pawn and Black holds the square; the white men on
    // which a blockade rests are appended to the guard list, never removed from it.
    bool PickCheapestWhiteAttacker(int file, int rank, int figureFile, int figureRank, BYTE& bSingleAttacker,
                                   struct TSquareList24& guards) const;
    bool HasRookLineEscape(int square, int figureSquare, BYTE bAnyCapture, struct TSquareList24& guards);
    bool HasBishopLineEscape(int square, int figureSquare, BYTE bAnyCapture, struct TSquareList24& guards);
    bool IsBlackQueenStillBlocked(int file, int rank, struct TSquareList24& visited, struct TSquareList24& guards);
    bool IsBlackRookStillBlocked(int file, int rank, BYTE& counter, struct TSquareList24& guards);
    bool IsBlackBishopStillBlocked(int file, int rank, BYTE& counter, struct TSquareList24& guards, BYTE bAnyCapture);
    bool IsBlackBishopBoxedIn(int file, int rank, BYTE& counter, struct TSquareList24& guards, BYTE bKingCounts,
                              BYTE unused, BYTE bDeep, BYTE unused2);
    bool IsBlackFigureStillBlocked(int square, BYTE bKingCounts, BYTE bDeep);
    bool IsSquareAttackedByBlockedBlackFigure(int square);
    BYTE CountSafeSquaresForBlackKingAround(int file, int rank) const;
    // STAND-IN declaration until its owner declares it: the cheapest eligible entry
    // of a marked attack list for a capture on the target (board/capture_values.cpp).
    BYTE PickCheapestListedAttacker(int count, const BYTE* attackers, int target, int figureSquare) const;
    // --- end area: heuristic position predicates ---
    // --- area: safe arrival, black reply scoring, exchange on a free piece, pawns held by
    // a bishop, short-mate sub-searches, single-queen mate (engine/heuristics/predicates/,
    // engine/heuristics/single_queen_mate.cpp) ---
    // Which white men take on (or go to) the square and stay there; the list (of
    // kMaxSafeArrivalEntries bytes) is the work list too, accepted squares from its front.
    bool FindWhitePieceSafelyReachingSquare(int file, int rank, BYTE* list);
    BYTE ListWhitePiecesSafelyReachingSquare(int file, int rank, BYTE* list);
    // The white man on the square is close enough to the black king for a mating net.
    bool IsWhitePieceNearBlackKing(int file, int rank) const;
    // White's moves that stop the black man on the from square reaching the to square,
    // keyed 0 direct, 1 mover exposed, 2 check or found by trial, sorted by key
    // (buffer of kMaxMoves records).
    BYTE FilterWhiteMovesAlongRoute(int fromFile, int fromRank, int toFile, int toRank, TMove* out);
    // Black's replies in short forced lines: 255 when one refutes, else the legal count
    // with the list sorted by danger; the refutation test on the position after a reply.
    BYTE ScoreAndSortBlackReplies(BYTE count, TMove* moves);
    bool DoesBlackReplyRefute();
    // The exchange on Black's only free top-class piece and Black's recapture: the
    // position two plies down, or nullptr; the black king's flights there, 255 none.
    TChessboard* FindExchangeOnFreeBlackPiece();
    BYTE CountBlackKingFlightsAfterExchange();
    void ListFreeBlackPiecesOfTopClass(struct TSquareList65& list);
    void ListFreeWhitePiecesOfTopClass(struct TSquareList65& list);
    bool IsBlackPieceNearBlackKing(int file, int rank) const;
    // Black has only pawn moves left and three pawns step only onto a white bishop's squares.
    bool AreBlackPawnsHeldByWhiteBishop();
    bool HasBlackNonKingSafeMove();
    // Short forcing searches of the heuristic verdict.
    bool FindWhiteMoveForcingShortMate(WORD excludedMoveKey, struct TSquareList24* kingTargets, const BYTE* pair);
    bool DoAllBlackRepliesAllowShortMateSeaSnake(const BYTE* pair);
    bool CanWhiteForceMaterialGainWithTest(WORD plies, int unused, std::int16_t balance);
    // The single-queen-mate pattern, its mating squares and the lists of fixed men.
    bool TrySetSingleQueenMateHeuristic();
    bool TrySetSingleQueenMateHeuristicForDisplay();
    bool IsSingleQueenMatePattern(int mode);
    bool IsSingleQueenMatePatternAnyDepth();
    DWORD GetSingleQueenMateSquares() const;
    bool IsSingleQueenMateSquare(int file, int rank) const;
    bool IsAnySquareFarFromWhiteKing(DWORD packedSquares) const;
    void PrepareSingleQueenMateSquareLists();
    void PrepareSingleQueenMateSquareLists(struct TSquareList65& fixedSquares,
                                           struct TSquareList65& takeablePawns) const;
    bool IsSquareSolidlyProtectedByBlack(int file, int rank) const;
    // --- end area: safe arrival ... single-queen mate ---
    // --- area: pattern tests, trial searches, blocking list, relaxation tests, key figure, queen-check search ---
    // Fixed position types of the automatic choice (engine/heuristics/predicates/sweeping_rook_patterns.cpp).
    bool IsSweepingWhiteRookPosition();
    bool DoesWhitePiecePinBlackPieceToKing(int square) const;
    bool PrefersSweepingRookOverKeyFigure();
    bool IsWhiteBishopOrQueenOnBlackKingDiagonal() const;
    BYTE GetKeepKingNearCornerParameter() const;
    bool SuitsStrictExtEdge() const;
    bool HasFreeCornerDiagonalNearEdgeKing() const;
    bool HasBlockedBlackPawnWithHeavyPieceBehind() const;
    bool IsBlackKingBehindWhitePawnWall() const;
    bool IsBlackKingCrowdedByOwnMen(BYTE unused = 0) const;
    bool IsBlackColumnSquareHeld(int square) const;
    bool IsBlackKingWalledIn() const;
    bool IsMateInThreeWithoutLoneBlackPawn();
    BYTE TestLoneWhiteQueenAroundBlackKing();
    // Short mate searches under a temporary SH_ mask (engine/heuristics/predicates/trial_searches.cpp);
    // true when the search found nothing. Everything switched is put back.
    bool TrialSearchFindsNothing(TTrialSearchCache* cache, BYTE depth);
    bool TrialSearchUnderMask(DWORD mask, TTrialSearchCache* cache, BYTE depth);
    bool RunWithTemporaryEdgeHeuristic(BYTE strict, BYTE almostStrict, BYTE promotedQueen, TTrialSearchCache* cache);
    bool TrialSearchStrictEdge(TTrialSearchCache* cache);
    bool TrialSearchSingleBlockingFigure(BYTE index, DWORD extraMask, TTrialSearchCache* cache);
    BYTE TrialSearchHeuristicPair(DWORD a, DWORD b, TTrialSearchCache* cache);
    bool TrialSearchExtEdgeCached(BYTE unused, BYTE* memo, TTrialSearchCache* cache);
    bool RunWithTemporaryEdgeHeuristicCached(BYTE strict, BYTE almostStrict, BYTE* memo, TTrialSearchCache* cache);
    BYTE ChooseTrialSearchDepth();
    // The SH_DONTLETFIGUREUNBLOCK list (engine/heuristics/predicates/blocking_figure_list.cpp).
    void SetDontLetFigureUnblockSquares(BYTE count, const BYTE* squares);
    void ApplyDontLetFigureUnblock();
    BYTE AddBlockingFigureSquare(int square);
    BYTE AddBlackPiecesToBlockingList();
    BYTE AddBlackPawnsToBlockingList();
    BYTE PruneBlockingFigureList(BYTE index, TTrialSearchCache* cache);
    BYTE CountBlockingListPawns() const;
    BYTE DoesMoveUnblockListedFigure(int from, int to) const;
    BYTE FindRootSquareOfFigure(int square) const;
    // Position tests of the relaxation (engine/heuristics/predicates/relaxation_predicates.cpp).
    bool CanBlackKingWalkTwoStepsAway();
    bool HasMobileBlackPawnDefendedByPiece() const;
    BYTE CountFreeSquaresTwoFromBlackKing() const;
    bool HasWhiteLinePieceNextToBlackKing() const;
    BYTE CountWhitePiecesWithinFourOfBlackKing() const;
    bool HasWhiteMoveThreateningMateInOne();
    BYTE CountMobileWhiteMenForRelaxation();
    // CanWhiteForcePawnPromotion with two differences: a checking reply does not stop the
    // sixth-rank advance, and Black's replies are judged by this form itself. Both forms
    // share one body (engine/search/forced_promotion.cpp).
    bool CanWhiteForcePawnPromotionForRelaxation();
    // The first test of both forms: a pawn on the seventh rank promotes at once safely.
    bool CanWhitePawnPromoteSafelyAtOnce() const;
    // The same for the seventh-rank pawn on the square; and the sixth-rank test of
    // the first form (breakthrough beside the king, unstoppable advance) for the pawn there.
    bool CanWhitePawnPromoteSafelyFrom(int square) const;
    bool CanWhiteSixthRankPawnGetThrough(int square);
    BYTE CanWhiteForcePawnPromotionImpl(bool bRelaxed);
    // The key white figure of SH_KEYWHITEFIGURE (engine/heuristics/predicates/key_white_figure.cpp).
    bool FindKeyWhiteFigure();
    bool IsKeyFigurePinSecure(int figureSquare, int pinnedSquare);
    bool HasSecondWhiteLinePieceForSquare(int file, int rank) const;
    void FindKeyFigurePinOnBlackKing(BYTE (&out)[2]) const;
    // The side search of SH_DONTLETBLACKQUEENCHECKTWICE (engine/heuristics/predicates/queen_check_side_search.cpp).
    BYTE TestDontLetBlackQueenCheckTwice();
    BYTE SearchMateForQueenCheckTest();
    // STAND-IN declarations of services of other predicate units these tests call (each
    // body, in a file named for its unit, says what it answers until its owner is built).
    BYTE CountMobileWhiteMen();
    // --- end area: pattern tests, trial searches, blocking list, relaxation tests, key figure ---
    // --- area: first-move preparation, automatic choice, relaxation ---
    // (engine/heuristics/selection and engine/heuristics/relaxation)
    // The root preparation of a solve: the first moves evaluated, the heuristics
    // chosen, the moves ordered; answers how many to search (0: none), the first
    // knownMates of them mate already.
    BYTE PrepareFirstWhiteMoves(BYTE count, TMove* moves, BYTE& knownMates);
    // The automatic choice; answers the result word for the status word.
    WORD ChooseSpecialHeuristics(const std::map<std::int32_t, std::vector<TMove>>& firstMoves);
    WORD ChooseHeuristicsByMaterial(BYTE mode, bool bRegisterAllowed, TTrialSearchCache* cache);
    bool ApplyPreliminaryFFMHeuristics();
    // Dry run of the relaxation on copies: (steps, steps taken by the time rule).
    std::pair<int, int> CountRelaxationSteps(bool bStop);
    void LogRelaxSpecialHeuristics(bool bBefore) const;
    bool DropFiguresFromUnblockList();
    bool DropMinorPiecesFromUnblockList();
    // The strictness of SH_ASSERTBLACKKINGSURROUNDED, and White's safe checks it looks at.
    void ChooseSurroundedStrictness();
    BYTE CollectSafeWhiteChecks(BYTE unused, TMove* out);
    // A double check after which the black king stays boxed in.
    bool HasDoubleCheckConfiningBlackKing();
    // The edge tests of the relaxation.
    bool IsLoneQueenEdgeSettingIntact();
    bool ShouldSwitchToExtEdge();
    bool SuitsAssertBlackKingSurrounded() const;
    bool TrySetEdgeInclCorner();
    // Position tests only the automatic choice asks (engine/heuristics/selection/choice_position_tests.cpp).
    // Black-to-move counters; with White to move they answer for the position after a white pass.
    BYTE CountBlackMenAvoidingMateInOne(struct TSquareList24* list = nullptr);
    BYTE HasBlackOfficerMoveAvoidingMateInFour();
    BYTE CountBlackNonPawnsAvoidingMateInOne();
    BYTE CountBlackOfficersWithSafeMove();
    BYTE CountBlackNonPawnsAvoidingMateInOneCapped();
    // White to move: quiet threats and short forcing mates.
    bool HasQuietWhiteMoveThreateningMateInOne();
    bool HasWhiteMateInTwoByCheckOrThreat();
    BYTE HasFreeWhiteOfficerMove();
    // White men around the black king's neighbourhood (each list cleared first).
    BYTE CollectSoleGuardsOfBlackKingZone(struct TSquareList24& out);
    BYTE CollectWhiteNonPawnGuardsOfBlackKingZone(struct TSquareList24& out) const;
    BYTE CollectWhiteSliderGuardsOfBlackKingZone(struct TSquareList24& out) const;
    bool CanBlackTakeListedWhiteMan(const struct TSquareList24& list) const;
    // Plain counts and geometry.
    BYTE CountWhitePawnsOnSeventhRank() const;
    BYTE CountPromotablePawnsOnSeventhRank() const;
    BYTE CountWhitePawnsInBlackKingBox() const;
    BYTE CountSafeSquaresAtDistanceTwoFromBlackKing() const;
    BYTE CountBlackPawnsAroundBlackKing() const;
    BYTE CountBlackKnightsAttackingWhiteKingZone() const;
    BYTE CountKingNeighboursOnWhiteRookLines() const;
    bool IsWhiteRookOrQueenCloseToBlackKing() const;
    // Drops the unblock-list figures standing on either square of the pair (the
    // Sea snake's pendulum squares when none is given); HeurParams is the caller's.
    void RemoveSquaresFromUnblockList(const BYTE* pair = nullptr);
    // STAND-IN declaration of the auxiliary sub-searches' test (body in
    // engine/heuristics/predicates/predicate_services.cpp): Black to move, some
    // legal reply leaves White without a quick mate.
    bool HasBlackReplyDefeatingQuickMate();
    // The choice by material's tests (engine/heuristics/selection/choice_by_material.cpp):
    // a lone black bishop walled in by blocked pawn chains (its region and the
    // walling pawns collected), and few black men round the black king.
    bool IsBlackBishopConfinedByPawnChains(int file, int rank, struct TSquareList24& pawns,
                                           struct TSquareList65& region) const;
    bool IsBlackKingLooselySurrounded() const;
    // The most advanced black pawn promotes within the plies left
    // (engine/heuristics/selection/material_guard_rules.cpp).
    bool CanBlackPawnPromoteInTime() const;
    // STAND-IN declarations (engine/heuristics/pending_services.cpp) of the board
    // queries and auxiliary tests the edge rules and the quick-mode check ask.
    bool TestWhiteQueenSquareAgainstBlackKingZone(int square) const;
    bool IsBlackHeavyPieceOnlyMobileMan();
    bool HasBlackPieceSafeMoveNotEnPrise(int square, bool bPawnCapturesOnly);
    bool HasBlackPieceSafeMoveNoMateInOne(int square);
    BYTE CountBlackMenWithSafeMoveForTempoTest();
    BYTE CountWhiteOfficersWithSafeMoveCore(struct TSquareList65* list);
    // Services of the first-move preparation whose owner is the pre-evaluation
    // (engine/ordering/pretests).
    BYTE CountWhiteAttacksAroundBlackKing() const;
    BYTE CountBlackDefendersAroundBlackKing() const;
    BYTE CountRookLineSquares(int square) const;
    BYTE CountBishopLineSquares(int square) const;
    bool IsQuietReplyThreatMove(const TMove& move);
    bool IsPawnChainLockPosition() const;
    BYTE CountSafeQuietThreats(BYTE count, const TMove* moves);
    bool CanBishopReachZoneAroundSquare(int bishopSquare, int square) const;
    bool CanBishopStepTowardsCentre(int bishopSquare) const;
    int FindFirstWhiteBishop() const;
    // Sea snake: the descriptor and its blockade analysis, the fields and the
    // white-king tables, the detection at the root (engine/heuristics/sea_snake).
    struct TSeaSnakeDescriptor ComputeSeaSnakeDescriptor(struct TSeaSnakeKingTable& table,
                                                         std::vector<struct TKingRouteRecord>& route);
    bool IsSeaSnakeCandidate();
    // lastCounted (may be null) gets the square of the last man counted.
    BYTE CountMobileBlackFigures(BYTE* lastCounted = nullptr);
    struct TSeaSnakeDescriptor AnalyseBlackFigureBlockade(struct TSeaSnakeLists& lists, bool bDeep);
    bool CollectWhitePieceTargetSets(struct TSeaSnakeDescriptor& descriptor, const struct TSeaSnakeLists& lists,
                                     struct TSquareList24& pawns,
                                     std::map<BYTE, std::map<BYTE, struct TSquareList24>>& targetSets,
                                     std::vector<struct TKingRouteRecord>& route);
    bool IsBlackPawnHeldByBlockade(int file, int rank, const struct TSquareList24& guards,
                                   struct TSquareList24& breakSquares, BYTE& outSquare, BYTE excluded, bool bDeep);
    bool IsBlackStalematedWithoutPiece(int square);
    BYTE FindZugzwangTriangleSquare() const;
    BYTE IsMateInTwoWithoutPiece(int square);
    BYTE CollectWhiteGuardsOfBlackKingZone(struct TSquareList24& guards, const TMove& move);
    bool HasBlackFigureFreeNeighbour(int square) const;
    // Where the descriptor's pendulum man stands now (255 gone).
    BYTE FindPendulumManSquare(const struct TSeaSnakeDescriptor& descriptor) const;
    struct TSeaSnakeKingTable& CompleteSeaSnakeFields(struct TSeaSnakeKingTable& table,
                                                      struct TSeaSnakeDescriptor& descriptor,
                                                      const struct TSquareList24& guards,
                                                      const struct TSquareList24& pawns,
                                                      const struct TSquareList24& mateSquares,
                                                      const struct TKingStepLists* routeSquares);
    BYTE FindPendulumSecondSquare(int square, const struct TSquareList24& guards,
                                  const struct TSquareList24& passOver) const;
    BYTE FindApproachSquareNextToBlackKing();
    BYTE FindApproachSquareByKingTrials(const struct TSeaSnakeDescriptor& descriptor);
    void CollectWhiteKingSquaresForDecisiveMove(struct TSquareList65& out, const TMove& move);
    // The three field-table builders; bMode picks the square test (0, 1, 2).
    struct TSeaSnakeKingTable& BuildSquareVerdictTableMode0(struct TSeaSnakeKingTable& table,
                                                            struct TSeaSnakeDescriptor& descriptor,
                                                            std::map<BYTE, struct TSquareList24>& candidates);
    struct TSeaSnakeKingTable& BuildSquareVerdictTableMode1(struct TSeaSnakeKingTable& table,
                                                            struct TSeaSnakeDescriptor& descriptor,
                                                            std::map<BYTE, struct TSquareList24>& candidates);
    struct TSeaSnakeKingTable& BuildSquareVerdictTableMode2(struct TSeaSnakeKingTable& table,
                                                            struct TSeaSnakeDescriptor& descriptor,
                                                            std::map<BYTE, struct TSquareList24>& candidates);
    // STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
    // services the Sea snake asks whose owners are not built yet.
    BYTE CountGoodMovesOfBlackMan(int square);
    BYTE CountBlackFiguresWithGoodMoves();
    bool IsWhiteKingExposedToChecks();
    bool HasMobileBlackFigure();
    bool CanWhiteRookBlockadePromotionSquare(int rookSquare, int promotionSquare, int excludedSquare);
    BYTE FindApproachSquareNearPendulum(int square2, int square1, const struct TSeaSnakeDescriptor& descriptor);
    BYTE TestWhiteKingSquareStage1(int file, int rank, const struct TSeaSnakeDescriptor& descriptor,
                                   struct TSquareList24& candidates, bool& bStop);
    BYTE TestWhiteKingSquareStage2(int file, int rank, const struct TSeaSnakeDescriptor& descriptor,
                                   struct TSquareList24& candidates, bool& bStop);
    BYTE TestWhiteKingSquareStage3(int file, int rank, const struct TSeaSnakeDescriptor& descriptor,
                                   struct TSquareList24& candidates, bool& bStop);
    void BuildKingTableFallbackStage1(struct TSeaSnakeKingTable& table, const struct TSeaSnakeDescriptor& descriptor);
    void BuildKingTableFallbackStage2(struct TSeaSnakeKingTable& table, const struct TSeaSnakeDescriptor& descriptor);
    void BuildKingTableFallbackStage3(struct TSeaSnakeKingTable& table, const struct TSeaSnakeDescriptor& descriptor);
    bool DetectSeaSnake(BYTE count, const TMove* moves);
    bool DetectSeaSnakeAfterForcedLine();
    BYTE ListWhiteMovesForcingSingleReply(TMove* out);
    bool HasSingleSafeBlackReplyAvoidingShortMate(TMove& out);
    BYTE CountMobileBlackMenAfterPass();
    BYTE FindSingleBlackReplyAvoidingMateInFour(TMove& out);
    bool HasBlackRefutingReplyAtOnce();
    bool HasRunningBlackPawn();
    bool CanBlackPawnRunToPromotion(int square);
    void CollectPawnsBoxingInBlackBishops();
    // Edge rules of the automatic choice (engine/heuristics/selection/edge_rules.cpp).
    void FilterRookAndQueenSquares(struct TSquareList24& out, const struct TSquareList24& in) const;
    bool DoesLinePieceControlBlackKingZone(int square) const;
    void FilterLinePiecesControllingBlackKingZone(struct TSquareList24& out, const struct TSquareList24& in) const;
    // Quick-mode safety check (engine/heuristics/selection/quick_mode_safety.cpp): the two
    // decisions that force the closing pass, and their counters of mobile men.
    BYTE CheckQuickModeAgainstZugzwang(BYTE flights, TTrialSearchCache* cache);
    BYTE CheckQuickModeForLoneWhiteMan();
    bool HasBlackQuietEscapeFromMateInOne();
    BYTE CountBlackMenWithSafeMoveNotEnPrise(struct TSquareList24* list);
    BYTE CountBlackMenWithSafeMoveNoMateInOne(struct TSquareList24* list);
    BYTE CountBlackMenWithLegalMove(struct TSquareList24* list);
    BYTE CountBlackMenWithLegalMoveNoList();
    BYTE CountWhiteMenWithSafeTempoMove(struct TSquareList65& list);
    BYTE CountWhiteOfficersWithSafeMove(struct TSquareList65* list);
    BYTE MinMobileBlackMenAfterQuietWhiteMove();
    bool IsBlackBishopDiagonallyAdjacent(int file, int rank) const;
    // --- end area: first-move preparation, automatic choice, relaxation ---
    // --- area: promotion tests, promotion races, safe-check mates, save-queen and promoted-figure tests (engine/heuristics/verdict) ---
    // White to move holds a new queen or will at once: a queen promoted on this
    // line (by White's last move for the second form), else a 7th-rank pawn
    // promoting now onto a square where it stays. The byte is not read.
    bool IsWhiteQueenAssured(BYTE unused = 1);
    bool IsWhiteQueenAssuredByLastMove();
    // The 7th-rank scan of the two above, without the queen shortcut.
    bool HasWhiteImmediatePromotion();
    // A white man arriving on `to` (from `from`, lifted meanwhile) cannot be taken there.
    bool IsWhiteArrivalSafe(int from, int to);
    // The fewest white moves to a new queen in a one-sided look-ahead (pawn
    // moves for White, passes or the first evasion for Black), 1 to 3, or 255.
    BYTE CountWhiteMovesToSafePromotion(bool bAllowCaptures);
    // The same after the white king takes back on the square.
    BYTE CountPromotionMovesAfterKingRecapture(int square);
    // Black can stop the white pawn on the square (6th or 7th rank) from queening;
    // the 7th-rank test and the two below it have Black to move.
    bool CanBlackStopSixthRankPawn(int square);
    bool CanBlackStopSeventhRankPawn(int square);
    bool CanBlackSecurePromotionSquare(int square);
    // White to move cannot keep the white pawn on the square safe.
    bool CanBlackWinSupportingPawn(int square);
    // White forces mate within seven plies by checks that the obvious capture
    // does not refute, Black never having two replies that avoid a mate in one.
    // The byte is not read (the cap is seven plies).
    bool HasMateBySafeChecks(BYTE unused = 7);
    bool HasMateBySafeChecksInner(int plies);
    // Tests of the promoted-figure sections.
    bool IsBlackKingConfinedForQueenRace();
    bool CanWhiteUncoverLineToSquare(int square);
    bool DidWhitePromoteQueenRecently(BYTE unused = 3) const;
    // Tests of the save-queen/rook section: the temporary register knows a mate
    // here; a retake, evasion or pass leaves Black short of replies (0, 1 or 2).
    bool IsDoubtfulSaveQueenRookA();
    BYTE IsDoubtfulSaveQueenRookB();
    // Black to move: 1 mated or a single legal reply, 2 exactly two pawn moves
    // with the king stuck on the edge, else 0 (stalemate too).
    BYTE IsBlackShortOfReplies();
    // --- end area: promotion tests, promotion races, safe-check mates, save-queen and promoted-figure tests ---
    // --- area: black-reply ordering's position tests (engine/ordering) ---
    // White to move: a legal move that gives check, found from the geometry
    // (white_checking_move_test.cpp); in check only the parries that check count.
    bool HasWhiteForcingMove() const;
    bool HasWhiteCheckingMoveWhileInCheck() const;
    bool CanWhiteQueenGiveCheck(int queenSquare) const;
    bool DoesWhiteEnPassantDiscoverCheck(int pawnFile, int pawnRank) const;
    bool CanWhiteManLeaveLine(int file, int rank, int fileStep, int rankStep) const;
    bool CanWhiteKnightMove(int file, int rank) const;
    // The black king's steps to the centre over unattacked squares (capped at
    // 6), its unattacked walks, and a square's score from it (black_king_paths.cpp).
    BYTE CountBlackKingStepsToCentre() const;
    BYTE SearchBlackKingPathToCentre(int square, BYTE* attackTable, BYTE* stepTable, int depth) const;
    bool CanBlackKingWalkUnattacked(int steps, int file, int rank) const;
    BYTE GetBlackKingDistanceScore(int file, int rank) const;
    // A rank-2 black pawn White cannot stop by simple means (unstoppable_black_pawn.cpp).
    BYTE FindUnstoppableBlackPawn() const;
    bool IsBlackPawnPromotionUnstoppable(int square) const;
    // Black wins at least `goal` within the plies against White's replies; at
    // the top (out list given) the count of such moves (black_material_gain.cpp).
    BYTE CanBlackForceMaterialGain(int plies, int goal, int balance, TMove* out);
    BYTE GetBestWhiteCaptureValue() const;
    // White to move: Black survives every line of checks within the plies (checking_mate_escape.cpp).
    BYTE EscapesCheckingMate(int plies);
    // White in check: an answer exists; the king's safe steps (white_check_answers.cpp).
    bool CanWhiteAnswerCheck() const;
    bool CanWhiteParryCheckWithoutKingStep() const;
    bool HasWhiteKingSafeStep() const;
    BYTE CountWhiteKingFreeSquares() const;
    // White's answers played out one or two plies (white_answer_quick_tests.cpp).
    bool HasWhiteMoveSafeFromUnparriedChecks();
    bool HasWhiteMoveFailingQuickMateTest();
    bool IsBlackMateInTwo();
    // A white pawn's step or capture onto the target: {playable, material White
    // then keeps on the target, 8 when nothing can take} (board/pawn_advance_rating.cpp).
    void RateWhitePawnAdvance(BYTE (&out)[2], int pawnFile, int pawnRank, int targetFile, int targetRank) const;
    // Services the ordering's surveys read (ordering_survey_services.cpp): White's
    // most advanced pawn and first figure, Black's men en prise, the racing pawns.
    BYTE FindMostAdvancedWhitePawn() const;
    BYTE FindFirstWhiteFigure() const;
    BYTE ListBlackPiecesEnPrise(BYTE* squares, BYTE* flags) const;
    void CollectRunningBlackPawns(struct TSquareList24& winning, BYTE* captureMarks, struct TSquareList24& flagged) const;
    void ClassifyBlackPawnsByRace(struct TSquareList24& winning, BYTE* captureMarks, struct TSquareList24& flagged) const;
    // After the reply loop (after_reply_loop.cpp).
    bool AreAllKeptMovesFromOneSquare(const TMove* moves, BYTE count) const;
    void FavourBlackRookMovesNextToWhiteKing(TMove* moves, int count) const;
    // --- end area: black-reply ordering's position tests ---
    // --- area: edge sections of the verdict (engine/heuristics/verdict/edge_*.cpp and the tests beside them) ---
    // Tests of the keep-king-on-the-edge section, White to move: a seventh-rank
    // pawn queens where Black cannot take it with check or a mate threat (A); the
    // black defender of (file, rank) can be removed with the square emptied (B);
    // a forced check line mates (C); Black's last move, a pawn push, is one White
    // copes with (D).
    bool IsDoubtfulKeepKingOnTheEdgeA();
    bool IsDoubtfulKeepKingOnTheEdgeB(int file, int rank, int square);
    bool IsDoubtfulKeepKingOnTheEdgeC();
    bool IsDoubtfulKeepKingOnTheEdgeD();
    // White has a pawn far enough on to relax the edge heuristics (either side to move).
    bool HasPawnForEdgeRelaxation();
    // Tests of the extended-edge section: White's lone queen wins the black figure
    // on (file, rank) with a checking fork or capture; the squares two king steps
    // away the black king reaches over free neighbours; the next black figure
    // after the square (255 starts at a1), 255 when none.
    bool IsDoubtfulKeepKingWithinExtEdgeA(int file, int rank);
    BYTE IsDoubtfulKeepKingWithinExtEdgeB();
    BYTE FindNextBlackFigureSquare(int square) const;
    // Position tests of the edge sections: Black has a figure that its last move
    // did not just promote; the side undid its previous move; the last move
    // touched the black king's square of the search root; the black king's free
    // neighbours counted up to two; a white man whose any move gives a
    // discovered check; a white move leaving the king no way off the edge; White's
    // heavy and minor pieces bearing on the black king's zone; a material gain
    // near the black king within three plies.
    bool HasBlackFigureBesidesNewPromotion() const;
    bool IsLastMoveReversal() const;
    bool DoesLastMoveTouchRootKingSquare() const;
    BYTE CountBlackKingFreeSquaresUpToTwo() const;
    bool HasWhiteDiscoveredCheckPiece() const;
    bool CanWhiteSealBlackKingOnEdge();
    BYTE CountWhiteHeavyPiecesNearBlackKing() const;
    BYTE CountWhiteMinorPiecesNearBlackKing() const;
    bool CanWhiteWinMaterialNearBlackKing();
    // STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
    // auxiliary searches the edge tests call, until their owners declare them.
    bool CanWhiteRemoveSquareDefender(int file, int rank);
    bool FindWhiteCheckWithSingleReply(TMove& out);
    BYTE ListBlackInterpositions(int checker, int king, TMove* out) const;
    bool HasMateInTwoAfterForcedLine();
    BYTE CountWhiteKingStepsToSquare(int kingFile, int kingRank, int targetFile, int targetRank,
                                     const BYTE* allowed) const;
    bool CanWhiteManReachPawnPath(int file, int rank) const;
    bool IsCheckFollowedByMate();
    bool CanWhiteCoverSquaresBetween(int file1, int rank1, int file2, int rank2) const;
    bool SolveSubPositionWithRegister();
    bool HasMateInThreeWithRegister();
    // --- end area: edge sections of the verdict ---
    // --- area: blocking-figure section of the verdict (engine/heuristics/verdict) ---
    // Predicates of the SH_DONTLETFIGUREUNBLOCK section (blocking_figure_predicates.cpp).
    // Listed black rooks and queens still on the board, plus those a key-figure setter
    // dropped from the list.
    BYTE CountListedBlackHeavyFigures() const;
    // A white rook or queen on the square's rank or file with at most one man between.
    bool IsRookOrQueenLinedUpWithSquare(int file, int rank) const;
    // White queens within reach of the squares around the black king.
    BYTE CountWhiteQueensReachingBlackKingZone() const;
    // White can capture on the square so that every black recapture still leaves
    // White a promotion (a pawn on the seventh rank, at least 3 plies left).
    bool CanWhiteCaptureOnSquareKeepingPromotion(int square);
    // Black officers within two of the black king; the man on `square` (255: none)
    // counts only when White does not attack it.
    BYTE CountBlackOfficersNearBlackKing(int square) const;
    // Distinct unpinned white men (king aside) attacking the squares next to the black king.
    BYTE CountWhiteAttackersOfBlackKingZoneForUnblock() const;
    // White's last move took a black officer and Black's remaining officers are hemmed
    // in by their own men (or none is left).
    bool IsDoubtfulDontLetFigureUnblockE() const;
    // The squeeze and only-move tests (blocking_figure_squeeze.cpp): White keeps Black
    // in a bind with quiet moves until every reply allows mate in one; the black move
    // played from this position was all Black could do but slide to empty squares.
    bool IsDoubtfulDontLetFigureUnblockB();
    bool IsDoubtfulDontLetFigureUnblockC(const TMove& move) const;
    // STAND-IN declarations of short mates of the auxiliary sub-searches and of the
    // evaluators that the section calls (engine/heuristics/unblock_pending_services.cpp).
    BYTE HasMateInTwoWithRegister();
    BYTE HasMateInTwoExcusingUnblock();
    BYTE HasNarrowMateInTwoExcusingUnblock();
    BYTE HasNarrowMateInThreeExcusingUnblock();
    signed char HasBlackNonPawnMove();
    // --- end area: blocking-figure section of the verdict ---
    // --- area: surrounded-king verdict (engine/heuristics/king_zone_predicates.cpp,
    // engine/heuristics/verdict/surrounded_king_*.cpp) ---
    // Square predicates around the black king. White covers the square, line
    // pieces seeing through white men other than pawns (a battery).
    bool IsSquareAttackedByWhiteWithXray(int file, int rank) const;
    // A square next to (file, rank) Black does not guard and White attacks twice, the queen among them.
    bool HasSupportedQueenSquareNextTo(int file, int rank) const;
    // A white queen or rook reaches the square two files or ranks beside the black king along its own line.
    bool IsWhiteQueenAlignedWithBlackKing() const;
    // From the black king's rank (file) along the file (rank): a white rook or queen first.
    bool IsFileHeldByWhiteRookOrQueen(int file) const;
    bool IsRankHeldByWhiteRookOrQueen(int rank) const;
    // An unpinned black officer guards a free square next to the black king.
    bool IsBlackKingZoneGuardedByPiece() const;
    // Free squares two king steps from the black king, counted up to 3.
    BYTE CountFreeRingSquaresUpToThree() const;
    // Free squares around (file, rank) for the lifted black king, less half of those on the edge.
    BYTE CountWeightedFreeSquaresAround(int file, int rank) const;
    // Unpinned black officers guarding squares next to the black king, one per (square, guard).
    BYTE CountBlackPieceGuardsOfKingZone() const;
    // A white queen on `queen` takes up the line next to the black king through (file, rank) in one move.
    bool CanWhiteQueenReachRankNextToKing(int kingFile, int rank, int queen) const;
    bool CanWhiteQueenReachFileNextToKing(int file, int kingRank, int queen) const;
    // The black king's free squares after the corrections of the surrounded-king
    // heuristic (A: at most two white queens; C: edge squares weigh half).
    BYTE IsDoubtfulAssertBlackKingSurroundedA(BYTE threshold, BYTE mode) const;
    BYTE IsDoubtfulAssertBlackKingSurroundedC(BYTE threshold, BYTE mode) const;
    // A double check leaving the black king fewer than three flight squares (true keeps the reply).
    bool IsDoubtfulAssertBlackKingSurroundedB(BYTE unused);
    // A quiet white king step two from the black king boxes it in (true keeps the reply).
    bool IsDoubtfulAssertBlackKingSurroundedD();
    // Exceptions of the surrounded-king section.
    bool CanWhiteReplaceCapturedMan() const;
    BYTE ListDiscoveredCheckKingSteps(BYTE* out) const;
    BYTE FindSafeQueenCaptureOnKingLine();
    BYTE FindSafeQueenCaptureOnKingLineByScan();
    bool CanWhiteTakeCheckerAndForcePromotion(int checkerSquare);
    // --- end area: surrounded-king verdict ---

    // --- area: per-move evaluator (engine/ordering/evaluator/white_move_evaluator.cpp) ---
    // Plays the record's move on the next node (White to move here; from = to is White's
    // pass), tries every black reply against a short mate test and returns the number of
    // refutations, or -1 (illegal), 32, N + 48, N + 96, 127 (white_move_evaluator.h).
    // The position is left unchanged; the record's m_pAfter is the context's slot.
    // Arguments: the caller's record, evaluate shallow (depth 1 or 3), count the white
    // pieces frozen by pins, a byte no member reads (pass 0), test whether White can take
    // a checking refutation's man.
    std::int16_t EvaluateWhiteMove(struct TWhiteMoveEvaluation& record, BYTE bShallow, BYTE bCountPinned,
                                   BYTE unused, BYTE bCheckReply);
    // The same with the sweeping-rook mate tests (under SH_SWEEPINGWHITEROOK).
    std::int16_t EvaluateWhiteMoveSweepingRook(struct TWhiteMoveEvaluation& record, BYTE bShallow,
                                               BYTE bCountPinned, BYTE unused, BYTE bCheckReply);
    // For order keys: every winning refutation is counted in m_bSafeLanding.
    std::int16_t EvaluateWhiteMoveForKey(struct TWhiteMoveEvaluation& record, BYTE bShallow, BYTE bCountPinned,
                                         BYTE unused, BYTE bCheckReply);
    std::int16_t EvaluateWhiteMoveForKeySweepingRook(struct TWhiteMoveEvaluation& record, BYTE bShallow,
                                                     BYTE bCountPinned, BYTE unused, BYTE bCheckReply);
    // For the first-move preparation: deeper in crowded positions, no uncapturable-check test.
    std::int16_t EvaluateWhiteMoveForFirstMoves(struct TWhiteMoveEvaluation& record, BYTE bShallow,
                                                BYTE bCountPinned, BYTE unused, BYTE bCheckReply);
    // Position tests of the evaluator (engine/ordering/evaluator/evaluator_position_tests.cpp).
    // Black to move: Black can take on the square with its next move.
    bool CanBlackTakeOnSquareAtOnce(int square);
    // The position repeats an ancestor an even number of plies up over reversible moves.
    bool RepeatsEarlierPosition() const;
    // The plies left of an ancestor 3, 5, 7 or 9 plies up (other side to move) that the
    // position repeats; 1 when none of the four matches, 0 when the test does not apply.
    WORD GetTempoRepetitionPlies() const;
    // After a white pawn's move to the seventh rank: some pawn there promotes safely.
    bool HasSafeWhitePromotion();
    // Services the evaluator asks of other units. Mate in two without the register
    // probe first (engine/search/mate_in_two.cpp).
    bool IsMateInTwoWithoutProbe();
    // STAND-IN declarations (engine/heuristics/evaluator_pending_services.cpp): the white
    // rooks and queens with a free line into the black king's neighbourhood; the white
    // man on the square can win a black figure at once.
    BYTE CountWhiteMajorsOnBlackKingLines() const;
    bool CanWhitePieceWinBlackFigure(int square);
    // --- end area: per-move evaluator ---
    // --- area: predicates of the per-move evaluators (engine/ordering/evaluator/evaluator_predicates.cpp) ---
    // Step squares next to the square whose content shares no colour with the man on it.
    BYTE CountOrthogonalStepSquares(int square) const;
    BYTE CountDiagonalStepSquares(int square) const;
    // Black's last move took an undefended bishop or knight off the edge to a defended square
    // (a bishop only from a corner-like square with one free diagonal step to an open one).
    bool DidBlackMinorPieceLeaveEdgeSafely() const;
    bool IsFindForcedMateBeyondMateInOne() const;
    // The index of the square in the position's must-not-unblock list, or NO_SQUARE.
    BYTE FindListedFigureIndex(int square) const;
    // The listed figure on the square stood, when listed, on a square the immobility search recorded.
    bool IsListedFigureRecordedImmobile(int square) const;
    // FindUnpinnedBlackAttackerExceptKing with one square emptied for the call.
    bool FindUnpinnedBlackAttackerIgnoringSquare(int file, int rank, BYTE* out, int ignored);
    // A white pass on a node copied from its parent; false, the node untouched, when White
    // was in check there.
    bool MakeWhiteNullMoveInPlace();
    // Plays the black move on the next node and counts the black pieces walled in there;
    // 0 when the move cannot be played. The context's must-not-unblock record is kept.
    BYTE FindImmobileBlackPiecesAfterBlackMove(TMove move);
    // A listed figure that attacks the square and is free to take there.
    bool DoesUnpinnedListedFigureAttackSquare(int target) const;
    // No path of pushes into empty squares and captures of white men leads the pawn to the first rank.
    bool IsBlackPawnBlockedFromPromotion(int square, bool bRequirePawn) const;
    // After a quiet white move and Black's reply: the black pawn above the square White left
    // can step onto it and so free a listed figure, with nothing else of White's gained.
    bool DoesVacatedSquareLetBlackPawnUnblock();
    bool AreCapturableBlackMenUnchangedSince(const TChessboard& before) const;
    // Material Black wins at once after White's last move, on the piece-value scale
    // (engine/ordering/evaluator/last_move_order_class.cpp); with the flag an even exchange
    // of the moved man counts as a loss of its value less one. Black to move. The context's
    // m_sqLostHeavyPiece names the white queen or rook when its loss decided the class.
    signed char GetLastMoveOrderClass(bool bEvenExchangeCounts);
    // The only white queen (or, without a queen, the only rook), not the man that moved,
    // hangs: 9 or 5 with its square written to m_sqLostHeavyPiece, else 0.
    BYTE GetWhiteQueenOrRookEnPriseValue();
    // The value of the black man the king leaves hanging by taking on the edge square.
    BYTE GetBlackLossAfterKingStepToEdge(int file, int rank);
    BYTE GetBlackManAbandonedByKingValue() const;
    // A black man of the kind attacks the square and may take there.
    bool CanBlackKnightTakeOnSquare(int file, int rank) const;
    bool CanBlackBishopTakeOnSquare(int file, int rank) const;
    bool CanBlackRookTakeOnSquare(int file, int rank) const;
    bool CanBlackQueenTakeOnSquare(int file, int rank) const;
    signed char CombineWithHeavyPieceEnPrise(signed char own);
    signed char GetDiscoveredCheckOrderClass() const;
    signed char GetPawnMoveOrderClass();
    bool CanBlackTakeDoubleStepEnPassant(int file, int rank) const;
    signed char GetQueenOrPromotionOrderClass();
    signed char GetMinorOrKingMoveOrderClass(bool bEvenExchangeCounts, int file, int rank);
    signed char GetRookMoveOrderClass();
    // One of the context's current moves checks with a checker Black cannot take
    // (engine/ordering/evaluator/uncapturable_checks.cpp).
    bool HasWhiteUncapturableCheckInMoveList();
    // The shortest forced line to the context's target square (depth 1..7, or 1..4), its
    // first move in out; 0 when none or no target square, out then untouched.
    BYTE FindShortestTargetSquareLine(TMove& out);
    BYTE FindShortestGuardedTargetSquareLine(TMove& out);
    BYTE FindShortestTargetSquareLineUpToFour(TMove& out);
    // The forced-line searches to the target square; a success leaves the line's first
    // move in the context's m_moveTargetLineFound.
    bool SearchForcedLineToTargetSquare(BYTE depth);
    bool SearchForcedLineToTargetSquareGuarded(BYTE depth);
    bool SearchForcedLineToTargetSquareAtFour();
    // --- end area: predicates of the per-move evaluators ---
    // --- area: set-up of the white-move pre-evaluation (engine/ordering/preevaluation/) ---
    // Endgame patterns the set-up asks about (pattern_tests.cpp): races, immobile
    // and locked-in men, the must-not-unblock list and the queen's manoeuvre.
    // Trial moves are played in the next child slot; a man lifted is put back.
    bool IsEdgeHeuristicActive(bool bWithSurroundedKing) const;
    BYTE GetWhiteBishopSquare() const;
    // Squares of the locked-in white figures from a1 on (out may be null); their count.
    int ListLockedInWhitePieces(BYTE* out);
    BYTE GetMostValuableBlockedFigure() const;
    void KeepOnlyBlockedFigure(int square);
    bool HasBlackPawnAheadOfWhitePawn(int file, int rank) const;
    BYTE FindDangerousBlackPawn();
    // -1 a white fast passer races a dangerous black pawn, 1 a black pawn outruns White, else 0.
    int ClassifyBlackPawnRace();
    bool AreBlackPawnsHarmlessForQueen();
    bool DoesCapturingLastBlackPieceLoseRace();
    bool IsRookGuardingPromotionRank() const;
    bool IsBlackDefenceFrozen();
    // Fills the context's m_aBarredWhiteKingSquares (emptied first) with the squares a queen manoeuvre needs.
    void CollectQueenManoeuvreSquares();
    // The queen manoeuvre's move tree replayed from this position: the squares
    // Black could use against it go to the context's m_aBarredWhiteKingSquares.
    void CollectManoeuvreTreeSquares(const struct TMoveTreeLevel& level, int nodeBlackKing);
    // Services of the white king's route steps, the queen manoeuvre search and
    // the single-ply threat tests that the set-up asks; those not built yet are
    // STAND-INs in engine/ordering/candidate_move_services.cpp.
    BYTE GetWhiteKingStepTowardsBlackKing();
    bool IsSquareNextWhiteKingStepWhenCleared(int square);
    bool FindPieceMoveOpeningWhiteKingRoute(int square, TMove& out);
    BYTE FindSquareNotAttackedByBlackBetween(int a, int b) const;
    bool HasSafeCaptureOfBlackPieceWithThreat();
    bool SearchQueenManoeuvreToPosition(WORD plies, struct TMoveTreeLevel& level, const TChessboard& target,
                                        bool bKingMoved, bool bTempo);
    // The first white pawn on the seventh rank that promotes at once without the
    // new piece being taken (safe_promotion_scan.cpp); 255 when none.
    BYTE FindSafePromotionPawn();
    // Small tests of the evaluation pass (evaluation_position_tests.cpp).
    BYTE EvaluateDiagonalPiece(int square) const;
    // Two rook moves shuffling back and forth: earlier target << 8 | later target, else 0.
    WORD FindRookShuffle() const;
    bool HasTwoWhiteLinePieces(int df, int dr) const;
    bool IsNearUnblockListSquare(int square) const;
    // 1 a black rook or bishop is boxed in, 2 a bishop on the first rank behind a black pawn; else 0.
    BYTE IsBlackPieceTrapped(int square);
    bool IsPawnPathAttackedByBlack(int file, int rank) const;
    bool IsOnlyExtraBlackPieceRookNearKing() const;
    bool IsEdgeSquareCoveredOnlyByKnight(int square) const;
    bool IsXRayBackedByBlackSlider(const TMove& move, int square) const;
    bool HasQueenForkSquare(int a, int b) const;
    // Black to move: the most flights the black king has after a legal reply (9 on a cut-off).
    BYTE MaxBlackKingFlightsAfterReplies();
    // The only black attacker of the square is an undefended pawn: its square, else 0.
    BYTE FindLoneBlackPawnAttacker(int square);
    // --- end area: set-up of the white-move pre-evaluation ---
    // --- area: evaluation pass of the white-move pre-evaluation (engine/ordering/preevaluation/) ---
    // Services of the per-move evaluators the pass asks (engine/ordering/candidate_move_services.cpp).
    // A white king move from the context's hand-over list uncovers a check that Black cannot take safely.
    bool HasSafeDiscoveredCheckByKingMove(BYTE square, BYTE flag);
    // White's attackers (unpinned, x-rays counted) summed over the squares next to the black king.
    int CountWhiteAttacksOnBlackKingField() const;
    // A black figure White can win (undefended and attacked, or taken by a pawn, or a queen attacked cheaply).
    bool HasWinnableBlackPiece(BYTE, BYTE);
    // A white pawn on the seventh rank beside or in front of the black king's file, its push square empty.
    bool HasWhitePawnReadyNearBlackKing() const;
    // Forcing wins aimed at the context's recorded square: the first depth up to the limit, 0 none.
    WORD FindRecordedSquareWinA(TMove& move, int limit);
    WORD FindRecordedSquareWinB(TMove& move, int limit);
    WORD FindRecordedSquareWinC(TMove& move, int limit);
    // Black to move (after a white move): after the reply the square still holds a white figure with a directional move.
    bool IsPieceStillActiveAfterReply(int square, const TMove& reply);
    // Black to move (after a white move): after the reply White mates within three plies by forcing moves.
    bool DoesReplyAllowForcedMate(const TMove& reply);
    // Black men other than pawns within two squares of the black king (the king not counted).
    int CountBlackFiguresNearBlackKing() const;
    // White has a legal checking capture that Black cannot answer by retaking.
    bool HasSafeCheckingCapture(int square, BYTE);
    // 0..9: the value of the white material Black threatens to win.
    BYTE GetWhiteMaterialAtRisk();
    // Squares of the ray from (file, rank) by (fileStep, rankStep) that no black man guards.
    int CountUnguardedSquaresOnRay(int file, int rank, int fileStep, int rankStep) const;
    // The members of the per-move evaluator the pass calls are declared with the evaluator.
    // --- end area: evaluation pass of the white-move pre-evaluation ---
    // --- area: sacrifice analysis of a white move (engine/ordering/evaluator/sacrifice_analysis.cpp) ---
    // Asked of the position before the record's move (White to move), with the position
    // after it on this position's child slot: sets the record's offers-material and
    // forcing-sacrifice flags. The trial lines below play on the next child slots of `after`.
    void AnalyseWhiteMoveSacrifice(struct TWhiteMoveEvaluation& record, TChessboard& after);
    // Black to move: 2 when the capture from the square onto the target is illegal or lets
    // White mate in one, 1 when it only stops such a mate by a check a line piece could
    // discover again, 0 otherwise (also when the make-move refuses it).
    BYTE RateBlackCaptureOnSquare(BYTE target, BYTE capturer);
    // Black to move: after every black capture on the target White has a safe check.
    bool DoAllBlackCapturesAllowSafeCheck(BYTE target);
    // Black to move: every black capture on the target is met by a white recapture that
    // keeps the attack on the black king's zone while no black piece can move.
    bool CanWhiteAnswerEveryCaptureOnSquare(BYTE target);
    // Moves onto the target, unchecked for pins (the make-move rejects illegal ones); room
    // for kMaxArrivalsOnSquare moves; the order key byte is left unwritten.
    BYTE GenerateWhiteArrivalsOnSquare(BYTE target, TMove* out) const;
    BYTE GenerateBlackArrivalsOnSquare(BYTE target, TMove* out) const;
    // The black man on the square has a legal move (false for other squares).
    bool CanBlackManMove(int file, int rank);
    // Nothing on the three files below the black pawn's square stops it for good: no white
    // king or pawn, no pinned black man on its file, no locked-in white piece on its file
    // or covering it from beside. On the first rank: the white king is not next to it.
    bool CanBlackPawnRunFreely(int file, int rank) const;
    // Services the per-move evaluator's analyses after its reply loop ask for. White to
    // move: a forced mate by the move evaluators' forcing moves within the budget of White
    // moves (1 mate, 0 none); a mate by a series of checks, Black's replies onto the
    // excluded square (-1 none) left out.
    template <int Level>
    BYTE FindMateFFMForMoveEvaluation(WORD moves);
    bool CanWhiteMateByChecks(int excludedSquare);
    // --- end area: sacrifice analysis of a white move ---
    // --- area: white-move pre-evaluation tests (engine/ordering/pretests/) ---
    // Squares, pawns, history (pre_evaluation_aux_tests.cpp). The checking-move
    // trial is made in the next child slot; the rest only read the position
    // (a man lifted for a test is put back).
    bool IsLegalCheckingMove(const TMove& move) const;
    bool IsFileBelowEmptyAndUnattacked(int square) const;
    bool IsWhitePawnBelowWithOpenSides(int file, int rank) const;
    bool HasBlackPawnAboveOnFile(int file, int rank) const;
    bool HasBlockedBlackPawnOnFile(int file) const;
    // Rank of the first pawn of either colour below the square (0 when none);
    // bPassedOther is set (never cleared) when another man is passed on the way.
    int FindPawnBelowOnFile(int file, int rank, bool& bPassedOther) const;
    BYTE FindBlackPieceOnLongDiagonal(int square) const;
    bool IsSquareBackedByWhiteHeavyPiece(int file, int rank) const;
    // Asked of the position two plies back: could White have played the move there?
    bool WasMovePlayableTwoPliesEarlier(const TMove& move) const;
    BYTE FindLastMovedBlackFigureSquare() const;
    // The last white move took a man within three steps of the black king, and Black cannot take back.
    bool IsLastCaptureSafeNearBlackKing() const;
    BYTE FindRunawayBlackPawn() const;
    // No passed white pawn outside the black king's square beats the black pawn to promotion.
    bool IsBlackPawnAheadInRace(int blackPawnSquare);
    // STAND-IN (engine/ordering/candidate_move_services.cpp): both answer false until built.
    bool HasRunningBlackPawnOnPawnFile(int whitePawnSquare, int nextSquare);
    bool CanWhiteFigureStopPawn(int blackPawnSquare);
    BYTE CountBlackPawnMovesFrom(int file, int rank) const;
    BYTE CountBlackPawnMoves() const;
    // The rook-pair edge pattern (rook_pair_edge_pattern.cpp).
    bool IsRookPairPattern() const;
    BYTE CountRookPairCheckLines() const;
    BYTE FindRookPairEdgeRank(BYTE& usedRook) const;
    BYTE FindRookPairEdgeFile(BYTE& usedRook) const;
    BYTE EvaluateRookPair(int edgeFile, int edgeRank) const;
    // The white king's route for the king-near pair (king_near_pair.cpp): the
    // route's first step and its length less one, both 255 when there is none.
    std::pair<BYTE, BYTE> EvaluateKingNearPair(BYTE& firstStep, BYTE& length);
    bool DoesKingSquareReleaseBlackPawn(int square);
    // STAND-IN (engine/ordering/candidate_move_services.cpp): answers false until built.
    bool DoesWhitePieceBearOnKingField(int file, int rank) const;
    // The queen-against-rook win search (queen_rook_win_search.cpp): the shortest
    // depth up to maxDepth at which White wins the black rook or mates, 0 when none.
    WORD FindQueenWinOfBlackRook(TMove& firstMove, WORD maxDepth);
    bool CanQueenWinBlackRook(WORD depth);
    // STAND-IN (engine/ordering/candidate_move_services.cpp): the black half of the
    // search above, and the check ordering of White's moves, which keeps the order.
    bool DoAllBlackRepliesLeadToGoal(WORD depth);
    BYTE OrderWhiteMovesByCheck(TMove* moves, BYTE count);
    // --- end area: white-move pre-evaluation tests ---
    // --- area: sweeping-rook pawn target (engine/ordering/preevaluation/sweeping_rook_target.cpp) ---
    // Under SH_SWEEPINGWHITEROOK: the black pawn the white rook can go after.
    // Negative: minus the square of a pawn on the rook's own file; positive: the
    // square of a pawn a lift along the rook's rank brings under attack; 0 none.
    // Trials are made in the child slots and the node is left as it was, except
    // that an invalid piece-square list gets its first rook entry refreshed.
    signed char FindRookFilePawnTarget();
    // Black to move after the rook move: some black move defends the pawn on the
    // square, without the man that moved simply being lost or allowing a checking mate in two.
    bool HasRookFilePawnEscape(int square);
    // Black can bring a man to bear on the square without allowing a mate in
    // one (White to move: after a white pass; false when White is in check).
    bool CanBlackMeetThreatOnSquare(int square);
    // Black moves of men other than the one on the excluded square (255 none)
    // after which the moving man attacks the square (board/black_exits.cpp);
    // the buffer holds kMaxMoves records.
    BYTE ListBlackMovesAttackingSquareExcept(int file, int rank, TMove* out, int excluded) const;
    // Services of the per-move evaluators (engine/ordering/candidate_move_services.cpp).
    // The first man above the square on its file is a black pawn the rook can
    // go after: its square, else 0.
    BYTE FindRookTargetPawnAbove(int square) const;
    // After a black pass (none in check) the pattern mate-in-one scan finds a
    // mate; its move is left in the search context.
    bool IsPatternMateThreat();
    // Black to move: some legal reply defeats the pattern mate aimed at the
    // target square (the white man on the second square being the threat).
    bool HasReplyBreakingPatternMate(int targetSquare, int square);
    // The black knight (within three steps of its king), rook or queen on the
    // square attacks an empty square next to the black king.
    bool DoesBlackFigureCoverKingField(int file, int rank) const;
    // 255 when the black king stands on no edge line (corners aside) and on no
    // second line (b2, g2, b7, g7 aside); else 1 when the square's rank (king
    // against the a- or h-side) or file (against the first or eighth rank) is
    // more than two (three) lines from the king's, and 0 otherwise.
    BYTE IsRookLineTwoFromBlackKing(int square) const;
    BYTE IsRookLineThreeFromBlackKing(int square) const;
    // After a white move: from the first-rank square's file a rook line leads
    // along a rank next to the king's to a black figure standing beside the king.
    bool FindBlackFigureBesideKingOnRookLine(int square) const;
    // The listed blocked figures whose entries are marked: one stands on the
    // square; one within a step of the square stands undefended.
    bool IsMarkedBlockedFigureSquare(int square) const;
    bool HasUndefendedMarkedBlockedFigureNear(int square) const;
    // --- end area: sweeping-rook pawn target ---
    // --- area: score rules B of the evaluation pass (engine/ordering/preevaluation/
    // edge_net_search.cpp, score_rules_b.cpp) ---
    // Can White keep the black king on the edge with at most `checks` checks (the
    // side to move follows from the plies left); with bNear the kings must also
    // stay two steps apart. Trial moves are made in the search context's child slots.
    bool CanWhiteKeepKingOnEdge(int checks, bool bNear);
    // Black to move after a white check: does every reply leave the king on the edge
    // or allow White an answer?
    bool DoesCheckKeepKingOnEdge(int checks, bool bNear);
    // The king and rook-line tests of the score rules (board/king_field_tests.cpp).
    // After a white king move to rank 7 or 8: a white pawn on the seventh rank on a file
    // beside the king can promote onto a square no black man guards.
    bool CanKingFreeAdjacentPromotion() const;
    // A black pawn next to the black king can still move.
    bool HasActiveBlackPawnNextToKing() const;
    // What the white rook (or queen) on the square does against the black king: bits 0-1
    // the best of the two lines (0 nothing, 1 a cut two lines off, 2 a cut next to the
    // king, 3 a check), bits 2-3 its rank, bits 4-5 its file, bits 6-7 its safety (1 out
    // of the king's reach, 2 and no other black man takes it).
    BYTE ClassifyRookLines(int file, int rank) const;
    // Black to move: every legal reply allows a mate in one or two or the heuristic mate
    // in three (engine/ordering/evaluator/heuristic_short_mates.cpp).
    bool DoAllBlackRepliesLoseQuickly();
    // STAND-IN (engine/ordering/evaluator/heuristic_short_mates.cpp): White to move; answer
    // the exact mate in one or two until the heuristic five- and seven-ply searches are built.
    bool IsMateInThreeHeuristic();
    bool IsMateInFourHeuristic();
    // --- end area: score rules B of the evaluation pass ---
};
static_assert(offsetof(TChessboard, m_aBoard) == 0, "dumps store the 64 squares first");
static_assert(sizeof(TChessboard) == 144, "the position record is 144 bytes");

// The initial game position (pieces and kings only; the caller validates).
void SetupInitialPosition(TChessboard& board);


/*
 * Rebuilds what a position derives from its 64 squares, namely counts, white piece lists, king
 * squares and checkers, and decides whether the position is acceptable. ValidatePosition and
 * TryValidatePosition share one path: take a byte snapshot, rebuild in place, and restore the
 * snapshot if the scan was cut short. They differ only in reporting failure, by exception or by
 * false. Two further functions turn square names into numbers and back, with a1 as 0 and h8 as 63.
 */
#include "board/validation.h"

#include <cstring>
#include <string>

namespace {

// Only the first failure met is reported: an edge-rank pawn ends the scan before the kings are
// judged, and the attack test needs exactly one king of each colour.
enum class TValidationFailure { None, PawnOnEdgeRank, KingCount, BothKingsAttacked };

// The square number has the parity of its file, so adding the rank gives the parity of file plus
// rank: c1 is 2 + 0, dark; e8 is 60 + 7 = 67, light.
constexpr bool IsSquareDark(int sq) { return ((sq + (sq >> 3)) & 1) == 0; }

// The rebuild itself, in place. A pawn on an edge rank stops it half-way (the
// callers put the record back then); the other failures leave it rebuilt.
TValidationFailure RebuildDerivedFields(TChessboard& b, bool bClearHeuristics)
{
    // The counts must start at zero because they also serve as indexes into the white lists during
    // the scan. The lists are presumed valid until a man does not fit.
    b.m_nWhiteQueens = b.m_nBlackQueens = b.m_nWhiteRooks = b.m_nBlackRooks = 0;
    b.m_nWhiteBishops = b.m_nBlackBishops = b.m_nWhiteKnights = b.m_nBlackKnights = 0;
    b.m_nWhitePawns = b.m_nBlackPawns = 0;
    b.m_bPieceSquaresValid = 1;

    int whiteKings = 0;
    int blackKings = 0;
    // Going up by square number fixes the list order: the lower square comes first, whatever order
    // the lists had before.
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE piece = b.m_aBoard[sq];
        if (piece == PIECE_EMPTY)
            continue;
        const auto file = static_cast<BYTE>(SquareFile(sq));
        const auto rank = static_cast<BYTE>(SquareRank(sq));
        switch (piece) {
        // With two kings of one colour the later square wins; with none the old file and rank
        // remain. Both cases are caught by the king count below.
        case WHITE_KING:
            b.m_byWhiteKingFile = file;
            b.m_byWhiteKingRank = rank;
            ++whiteKings;
            break;
        case BLACK_KING:
            b.m_byBlackKingFile = file;
            b.m_byBlackKingRank = rank;
            ++blackKings;
            break;
        case WHITE_PAWN:
        case BLACK_PAWN:
        // A marked black pawn is still a pawn: the counts must stay in step with the squares.
        case BLACK_PAWN | BLACK_PAWN_NO_PUSH:
            if (rank == 0 || rank == 7)
                return TValidationFailure::PawnOnEdgeRank;
            if (piece == WHITE_PAWN)
                ++b.m_nWhitePawns;
            else
                ++b.m_nBlackPawns;
            break;
        case WHITE_QUEEN:
            // One flag covers the queen square and all the lists: once a second queen clears it,
            // rooks, knights and bishops found later are counted but no longer listed.
            if (b.m_bPieceSquaresValid) {
                if (b.m_nWhiteQueens == 0)
                    b.m_byWhiteQueenSquare = static_cast<BYTE>(sq);
                else
                    b.m_bPieceSquaresValid = 0;
            }
            ++b.m_nWhiteQueens;
            break;
        case WHITE_ROOK:
        case WHITE_KNIGHT: {
            // References to the matching count and list let rooks and knights share the code; up
            // to two of each are listed.
            BYTE& count = piece == WHITE_ROOK ? b.m_nWhiteRooks : b.m_nWhiteKnights;
            BYTE* list = piece == WHITE_ROOK ? b.m_aWhiteRookSquares : b.m_aWhiteKnightSquares;
            if (b.m_bPieceSquaresValid) {
                if (count < 2)
                    list[count] = static_cast<BYTE>(sq);
                else
                    b.m_bPieceSquaresValid = 0;
            }
            ++count;
            break;
        }
        case WHITE_BISHOP:
            if (b.m_bPieceSquaresValid) {
                // Two bishops are listed only on squares of different colour: c1 and f1 fit, c1
                // and e3 are both dark and clear the flag.
                if (b.m_nWhiteBishops == 0)
                    b.m_aWhiteBishopSquares[0] = static_cast<BYTE>(sq);
                else if (b.m_nWhiteBishops == 1 && IsSquareDark(sq) != IsSquareDark(b.m_aWhiteBishopSquares[0]))
                    b.m_aWhiteBishopSquares[1] = static_cast<BYTE>(sq);
                else
                    b.m_bPieceSquaresValid = 0;
            }
            ++b.m_nWhiteBishops;
            break;
        case BLACK_QUEEN: ++b.m_nBlackQueens; break;
        case BLACK_ROOK: ++b.m_nBlackRooks; break;
        case BLACK_BISHOP: ++b.m_nBlackBishops; break;
        case BLACK_KNIGHT: ++b.m_nBlackKnights; break;
        default: break; // bytes of no known man are left alone
        }
    }
    // Must precede the attack tests, which rely on both king squares. On this return the checkers,
    // capture counts and edge distance keep their earlier values.
    if (whiteKings != 1 || blackKings != 1)
        return TValidationFailure::KingCount;

    // A negative value means that no man attacks the king, which is how the test further down
    // reads it.
    b.m_chWhiteKingChecker = static_cast<signed char>(b.CollectBlackAttackersOfSquare(b.m_byWhiteKingFile, b.m_byWhiteKingRank));
    b.m_chBlackKingChecker = static_cast<signed char>(b.CollectWhiteAttackersOfSquare(b.m_byBlackKingFile, b.m_byBlackKingRank));

    ClearCaptureCounts(b);
    SetBlackKingEdgeDistance(b, KingEdgeDistance(b.m_byBlackKingFile, b.m_byBlackKingRank));

    // One king in check is accepted, and the side to move is not consulted.
    if (b.m_chWhiteKingChecker >= 0 && b.m_chBlackKingChecker >= 0)
        return TValidationFailure::BothKingsAttacked;

    // Reached only by an accepted position, so a failure leaves status and heuristics as they
    // were.
    if (bClearHeuristics) {
        ClearAllStatus(b);
        b.m_dwSpecialHeuristics = 0;
    }
    return TValidationFailure::None;
}

const char* FailureMessage(TValidationFailure failure)
{
    switch (failure) {
    case TValidationFailure::PawnOnEdgeRank: return kPawnsOnEdgeRanksMessage;
    case TValidationFailure::KingCount: return kIllegalKingCountMessage;
    case TValidationFailure::BothKingsAttacked: return kBothKingsAttackedMessage;
    case TValidationFailure::None: break;
    }
    return "";
}

} // namespace

// A raw byte copy, which C++ defines only for trivially copyable types; a member owning memory
// would break both this and Restore.
TBoardSnapshot::TBoardSnapshot(const TChessboard& board)
{
    std::memcpy(m_bytes, static_cast<const void*>(&board), sizeof m_bytes);
}

void TBoardSnapshot::Restore(TChessboard& board) const
{
    std::memcpy(static_cast<void*>(&board), m_bytes, sizeof m_bytes);
}

namespace {

// The rebuild, with the record put back only when a pawn on an edge rank
// stopped the scan half-way (counts of some squares only, which no position
// has). A wrong king count or both kings in check leave the fields rebuilt
// from the whole board, the checkers included.
TValidationFailure RebuildOrPutBackHalfDone(TChessboard& board, bool bClearHeuristics)
{
    // Has to be taken before the call, since the rebuild overwrites the record as it goes.
    const TBoardSnapshot before(board);
    const TValidationFailure failure = RebuildDerivedFields(board, bClearHeuristics);
    if (failure == TValidationFailure::PawnOnEdgeRank)
        before.Restore(board);
    return failure;
}

} // namespace

// Returns true or throws, never false; callers that want an answer without an exception use
// TryValidatePosition.
bool TChessboard::ValidatePosition(bool bClearHeuristics)
{
    const TValidationFailure failure = RebuildOrPutBackHalfDone(*this, bClearHeuristics);
    if (failure != TValidationFailure::None)
        throw ChessException(FailureMessage(failure));
    return true;
}

bool TChessboard::TryValidatePosition(bool bClearHeuristics)
{
    return RebuildOrPutBackHalfDone(*this, bClearHeuristics) == TValidationFailure::None;
}

// Reads the first two characters and ignores the rest; the file letter may be upper case. "e4"
// gives 4 + 8 * 3 = 28. Failure throws a std::string, which a handler for std::exception does not
// catch.
BYTE String2Field(std::string_view text)
{
    if (text.size() >= 2) {
        char letter = text[0];
        if (letter >= 'A' && letter <= 'Z')
            letter = static_cast<char>(letter - 'A' + 'a');
        const char digit = text[1];
        if (letter >= 'a' && letter <= 'h' && digit >= '1' && digit <= '8')
            return static_cast<BYTE>((letter - 'a') + 8 * (digit - '1'));
    }
    throw std::string("Error in String2Field() ") + std::string(text);
}

// The view points into static storage, so it stays valid, but no terminator follows the two
// characters. Square 28 starts at offset 56, "e4".
std::string_view FieldName(int square)
{
    static constexpr char kNames[] = "a1b1c1d1e1f1g1h1a2b2c2d2e2f2g2h2a3b3c3d3e3f3g3h3a4b4c4d4e4f4g4h4"
                                     "a5b5c5d5e5f5g5h5a6b6c6d6e6f6g6h6a7b7c7d7e7f7g7h7a8b8c8d8e8f8g8h8";
    if (square < 0 || square >= 64)
        return "??";
    return std::string_view(kNames + 2 * square, 2);
}

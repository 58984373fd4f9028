// Line walks of the black line pieces and the king-zone questions of Black's
// reply ordering (declared in line_piece_predicates.h).
#include "engine/ordering/line_piece_predicates.h"

#include <cstdint>
#include <cstdlib>

#include "board/square_geometry.h"

namespace {

// Walks rook and bishop lines square by square with file and rank steps, to measure mobility, to
// see which squares near a target a slider covers, and to find white men on a line. The mobility
// counts share one walker, and the target question collects its squares in a bitset first. The
// last routine combines attack and alignment tests to decide whether the white king is kept from a
// square and its promotion square. Nothing here changes the board, and an off-board square yields
// zero, false or NO_SQUARE.
struct TStep {
    int df, dr;
};
constexpr TStep kBishopMobilitySteps[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr TStep kRookSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// The order matters here, unlike in the mobility table whose counts are summed: the search returns
// its first hit, so an earlier direction wins even over a nearer man on a later one.
constexpr TStep kDiagonalSearchSteps[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The man on the starting square is never read, so the caller may ask about an empty square. Zero
// means either no mobility or a square outside 0 to 63.
BYTE CountLineMobility(const TChessboard& board, int square, const TStep (&steps)[4])
{
    if (square < 0 || square > 63)
        return 0;
    int count = 0;
    for (const TStep& step : steps)
        for (int f = SquareFile(square) + step.df, r = SquareRank(square) + step.dr; OnBoard(f, r);
             f += step.df, r += step.dr) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man == PIECE_EMPTY) {
                ++count;
                continue;
            }
            // A white man can be taken and counts once; a black man blocks without counting. Two
            // empty squares and then a white man give 3, with a black man instead 2.
            if (IsWhitePiece(man))
                ++count;
            break;
        }
    return static_cast<BYTE>(count);
}

// One walk from the slider's square with the given step (a zero step stays
// on the slider's own square): the squares next to the target (or the target)
// it passes are noted, up to and including the first man.
void NoteWalkNearTarget(const TChessboard& board, int slider, int target, int df, int dr, std::uint64_t& noted)
{
    for (int f = SquareFile(slider) + df, r = SquareRank(slider) + dr; OnBoard(f, r); f += df, r += dr) {
        const int s = MakeSquare(f, r);
        if (KingDistance(s, target) <= 1)
            noted |= std::uint64_t{1} << s;
        if (board.m_aBoard[s] != PIECE_EMPTY || (df == 0 && dr == 0))
            return;
    }
}

// Keeps a diagonal step diagonal when slider and target share a file or rank. From file 2, rank 2
// towards file 2, rank 4 the raw step (0, 1) becomes (1, 1) on one diagonal and (-1, 1) on the
// other.
int OrFallback(int step, int fallback) { return step != 0 ? step : fallback; }

// The promotion square for the white king's way by S, or -1 (see the header's rule).
int PromotionSquareBy(const TChessboard& board, int square)
{
    const int file = SquareFile(square);
    if (!IsWhitePiece(board.m_aBoard[file]))
        return file;
    if (file > 0 && IsWhitePiece(board.m_aBoard[file - 1]))
        return file - 1;
    if (file < 7 && IsWhitePiece(board.m_aBoard[file + 1]))
        return file + 1;
    return -1;
}

bool IsOnLineOf(int a, int b) { return a == b || AreAligned(a, b); }

bool IsAttackedByBlack(const TChessboard& board, int square)
{
    return board.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
}

} // namespace

BYTE CountBlackBishopMobility(const TChessboard& board, int square)
{
    return CountLineMobility(board, square, kBishopMobilitySteps);
}

BYTE CountBlackRookMobility(const TChessboard& board, int square) { return CountLineMobility(board, square, kRookSteps); }

// Only lines that can touch the target's neighbourhood are walked, each towards the target. Two
// walks may coincide when slider and target are diagonal neighbours, so the bitset keeps a square
// from counting twice.
BYTE CountSliderSquaresAroundSquare(const TChessboard& board, int target, int slider)
{
    if (target < 0 || target > 63 || slider < 0 || slider > 63)
        return 0;
    const BYTE man = board.m_aBoard[slider];
    const int pf = SquareFile(slider), pr = SquareRank(slider);
    const int af = SquareFile(target), ar = SquareRank(target);
    std::uint64_t noted = 0;
    if (PieceType(man) & TYPE_ROOK) {
        if (std::abs(pf - af) <= 1)
            NoteWalkNearTarget(board, slider, target, 0, Sign(ar - pr), noted);
        if (std::abs(pr - ar) <= 1)
            NoteWalkNearTarget(board, slider, target, Sign(af - pf), 0, noted);
    }
    if (PieceType(man) & TYPE_BISHOP) {
        // Squares around the target differ from it by up to 2 in file minus rank, hence the limit
        // of 2 here against 1 for files and ranks.
        if (std::abs((pf - pr) - (af - ar)) <= 2)
            NoteWalkNearTarget(board, slider, target, OrFallback(Sign(af - pf), Sign(ar - pr)),
                               OrFallback(Sign(ar - pr), Sign(af - pf)), noted);
        if (std::abs((pf + pr) - (af + ar)) <= 2)
            NoteWalkNearTarget(board, slider, target, OrFallback(Sign(af - pf), Sign(pr - ar)),
                               OrFallback(Sign(ar - pr), Sign(pf - af)), noted);
    }
    int count = 0;
    // Each pass clears the lowest set bit, so the loop runs once per noted square.
    for (; noted != 0; noted &= noted - 1)
        ++count;
    return static_cast<BYTE>(count);
}

bool DoesLineFromSquareHitUndefendedWhiteMinor(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    for (const TStep& step : kRookSteps)
        for (int f = SquareFile(square) + step.df, r = SquareRank(square) + step.dr; OnBoard(f, r);
             f += step.df, r += step.dr) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (man == PIECE_EMPTY)
                continue;
            if ((man == WHITE_BISHOP || man == WHITE_KNIGHT) && !board.IsSquareAttackedByWhite(f, r))
                return true;
            // Only the first man on a line matters; a defended minor or any other man shields
            // whatever stands behind it.
            break;
        }
    return false;
}

BYTE FindWhitePieceOnDiagonalsPassingBlack(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return NO_SQUARE;
    for (const TStep& step : kDiagonalSearchSteps)
        for (int f = SquareFile(square) + step.df, r = SquareRank(square) + step.dr; OnBoard(f, r);
             f += step.df, r += step.dr)
            if (IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]))
                return static_cast<BYTE>(MakeSquare(f, r));
    return NO_SQUARE;
}

// Every test can only refuse: true remains when none of them returns false.
bool AreWhiteKingStepsToSquareAttacked(const TChessboard& board, int square)
{
    const int king = board.WhiteKingSquare();
    if (board.m_chWhiteKingChecker == NO_CHECKER || king < 0 || square < 0 || square >= 16)
        return false;
    const int promotion = PromotionSquareBy(board, square);
    if (promotion < 0 || IsOnLineOf(promotion, king))
        return false;
    if (KingDistance(king, square) == 1 && !IsAttackedByBlack(board, square))
        return false;
    const int landed = board.m_LastMove.to;
    if (landed > 63 || !IsOnLineOf(landed, promotion))
        return false;
    // The square is treated as empty because a man leaving it may open a black line to the
    // promotion square.
    if (KingDistance(landed, promotion) <= 1 &&
        !board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(promotion), SquareRank(promotion), square))
        return false;
    if (KingDistance(king, promotion) <= 2) {
        // Element 0 holds the count, leaving room for three squares. The alignment test above must
        // stay first: orthogonally adjacent squares can share four neighbours, while a knight's
        // jump apart they share two.
        BYTE common[4] = {};
        GetCommonNeighbourSquares(king, promotion, common);
        for (int i = 1; i <= common[0]; ++i)
            if (!IsAttackedByBlack(board, common[i]))
                return false;
    }
    return true;
}

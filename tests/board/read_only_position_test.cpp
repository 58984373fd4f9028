// The questions asked of a position the caller may only read never write it,
// not even for a moment (a man lifted and put back is a race with any other
// thread reading the position, and undefined on a truly const one). Each
// position is copied onto a memory page the process may only read and the
// questions are asked there: a write would stop the child process with a
// fault. The answers must also be those asked of a writable copy.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>

#include "board/black_exits.h"
#include "board/black_king_zone.h"
#include "board/black_mobility.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/legality.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/pawn_advance_rating.h"
#include "board/pawn_races.h"
#include "board/piece_mobility.h"
#include "board/small_patterns.h"
#include "board/white_king_room.h"
#include "board/white_safe_moves.h"
#include "support/move_line.h"

namespace {

// A copy of a position on a page of its own that may only be read.
class TReadOnlyPosition {
public:
    explicit TReadOnlyPosition(const TChessboard& position)
    {
        m_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_page = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_page == MAP_FAILED) {
            m_page = nullptr;
            return;
        }
        std::memcpy(m_page, &position, sizeof position);
        if (mprotect(m_page, m_size, PROT_READ) != 0) {
            munmap(m_page, m_size);
            m_page = nullptr;
        }
    }
    ~TReadOnlyPosition()
    {
        if (m_page != nullptr)
            munmap(m_page, m_size);
    }
    TReadOnlyPosition(const TReadOnlyPosition&) = delete;
    TReadOnlyPosition& operator=(const TReadOnlyPosition&) = delete;

    bool IsReady() const { return m_page != nullptr; }
    const TChessboard& Position() const { return *static_cast<const TChessboard*>(m_page); }

private:
    void* m_page = nullptr;
    std::size_t m_size = 0;
};

// Folds every answer into one number, so that the answers on the read-only
// page can be compared with those on a writable copy.
struct TDigest {
    std::uint64_t value = 1469598103934665603ull;
    void Add(std::uint64_t answer) { value = (value ^ answer) * 1099511628211ull; }
};

void AskMoveQuestions(const TChessboard& p, TDigest& digest)
{
    TMove white[kMaxMoves];
    const BYTE whites = GenerateLegalWhiteMoves(p, white);
    digest.Add(whites);
    for (BYTE i = 0; i < whites; ++i) {
        const TMove& m = white[i];
        digest.Add(m.ToWord());
        digest.Add(p.CanBlackTakeMovedWhiteMan(m));
        digest.Add(IsMovedManExposed(p, m));
        if (p.m_aBoard[m.from] == WHITE_PAWN && SquareFile(m.from) != SquareFile(m.to) && p.m_aBoard[m.to] == PIECE_EMPTY)
            digest.Add(p.DoesWhiteEnPassantExposeKing(m));
        if (p.m_aBoard[m.from] == WHITE_PAWN && SquareFile(m.from) == SquareFile(m.to)) {
            BYTE rating[2] = {};
            RateWhitePawnAdvance(p, rating, SquareFile(m.from), SquareRank(m.from), SquareFile(m.to), SquareRank(m.to));
            digest.Add(rating[0] * 256u + rating[1]);
        }
        if (p.m_aBoard[m.from] == WHITE_PAWN && SquareRank(m.to) == 7)
            digest.Add(IsWhitePromotionMoveSafe(p, SquareFile(m.from), SquareRank(m.from), SquareFile(m.to), 7));
    }
    TMove black[kMaxMoves];
    const BYTE blacks = GenerateLegalBlackMoves(p, black);
    digest.Add(blacks);
    for (BYTE i = 0; i < blacks; ++i) {
        const TMove& m = black[i];
        digest.Add(m.ToWord());
        if (IsBlackPawnByte(p.m_aBoard[m.from]) && SquareFile(m.from) != SquareFile(m.to) && p.m_aBoard[m.to] == PIECE_EMPTY) {
            digest.Add(p.DoesBlackEnPassantExposeKing(m));
            digest.Add(DoesBlackEnPassantOpenLineToKing(p, m));
        }
    }
}

void AskSquareQuestions(const TChessboard& p, TDigest& digest)
{
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s), r = SquareRank(s);
        TMove onto[kMaxMoves];
        digest.Add(p.GenerateLegalWhiteMovesOntoSquare(s, onto));
        digest.Add(CanBlackTakeOnSquare(p, s));
        digest.Add(CountBlackRookExits(p, s, 0));
        digest.Add(CountBlackQueenExits(p, s, 0));
        digest.Add(HasProtectedFlightSquare(p, s));
        digest.Add(DoesBlackRecaptureOn(p, f, r));
        digest.Add(CountSafeSquaresForBlackKingAround(p, f, r));
        digest.Add(CanBlackPieceMoveLegally(p, f, r));
        for (int t = 0; t < 64; t += 9) {
            digest.Add(p.IsWhitePinnedWithSquareEmptied(f, r, SquareFile(t), SquareRank(t), (s + t) % 64));
            digest.Add(p.IsBlackPinnedWithSquareEmptied(f, r, SquareFile(t), SquareRank(t), (s + t) % 64));
            digest.Add(CanBlackPawnPromoteWithSquaresVacated(p, s, t));
        }
    }
}

void AskPositionQuestions(const TChessboard& p, TDigest& digest)
{
    digest.Add(p.CanBlackEscapeCheck());
    digest.Add(p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank));
    digest.Add(p.IsBlackStalemated());
    digest.Add(GetBestBlackCaptureValue(p));
    digest.Add(CanWhiteCaptureCheckingPiece(p));
    digest.Add(CanWhitePawnPromoteSafely(p));
    digest.Add(CanWhiteKingMove(p));
    for (int n = 0; n < 3; ++n)
        digest.Add(HasMoreBlackKingFreeSquaresThan(p, n));
}

std::uint64_t AskEverything(const TChessboard& p)
{
    TDigest digest;
    AskPositionQuestions(p, digest);
    AskMoveQuestions(p, digest);
    AskSquareQuestions(p, digest);
    return digest.value;
}

struct TCase {
    const char* what;
    const char* fen;
    std::initializer_list<const char*> moves;
};

// Positions whose questions take the lifting paths: a king in check from a
// slider (its own square must read as empty behind it), en passant captures
// along the king's rank, a checker next to the king, pawns about to promote.
const TCase kCases[] = {
    {"black king checked along the back rank", "R3k3/8/8/3Q4/8/8/8/4K3 b - - 0 1", {}},
    {"black king checked along a diagonal", "4k3/5n2/8/8/8/8/8/3BK3 w - - 0 1", {"d1a4"}},
    {"white king checked by a rook next to it", "4k3/8/8/8/8/8/3r4/4K3 b - - 0 1", {"d2d1"}},
    {"white king checked along the first rank", "4k3/8/8/8/8/8/8/r3K2R w - - 0 1", {}},
    {"white takes en passant along the king's rank", "4k3/3p4/8/r3P2K/8/8/8/8 b - - 0 1", {"d7d5"}},
    {"black takes en passant along the king's rank", "8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", {"e2e4"}},
    {"pawns on the seventh with kings near", "r3k3/1P4P1/8/8/8/8/5p2/4K2R w - - 0 1", {}},
    {"many men, Black to move", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R b - - 0 1", {}},
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.what << " (" << c.fen << ")"; }

class ReadOnlyPosition : public testing::TestWithParam<TCase> {};

TEST_P(ReadOnlyPosition, ItsQuestionsAnswerWithoutWritingIt)
{
    const TCase& c = GetParam();
    TLine line(c.fen, c.moves);
    ASSERT_NE(line.last, nullptr);
    const TChessboard writable = *line.last;
    const std::uint64_t expected = AskEverything(writable);
    EXPECT_EQ(std::memcmp(&writable, line.last, sizeof writable), 0) << "asking changed the copy";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TReadOnlyPosition page(*line.last);
            if (!page.IsReady())
                std::_Exit(3);
            std::_Exit(AskEverything(page.Position()) == expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.what << ": exit 1 is another answer than on a writable copy, a fault is a write";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyPosition, testing::ValuesIn(kCases));

} // namespace

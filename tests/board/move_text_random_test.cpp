// Short notation over random legal play: every legal move gets a text no
// other legal move of the same position shares, the text names the right
// piece, destination and promotion, and the number of rivals matches the
// legal moves of the same kind of man to the same square.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "board/move_text.h"
#include "board/square_lists.h"
#include "support/board_perft.h"
#include "support/fixture_positions.h"

namespace {

std::string SquareName(int sq)
{
    return std::string{static_cast<char>('a' + SquareFile(sq)), static_cast<char>('1' + SquareRank(sq))};
}

char Letter(BYTE type)
{
    switch (type & TYPE_MASK) {
    case TYPE_KING: return 'K';
    case TYPE_BISHOP: return 'B';
    case TYPE_ROOK: return 'R';
    case TYPE_QUEEN: return 'Q';
    case TYPE_KNIGHT: return 'N';
    default: return '?';
    }
}

// Checks every legal move of pos; answers the number of legal moves.
int CheckShortTexts(const TChessboard& pos, const std::string& where, int& disambiguated)
{
    TMove moves[kMaxMoves] = {};
    const BYTE n = perft::LegalMoves(pos, moves);
    std::map<std::string, int> seen;
    for (BYTE i = 0; i < n; ++i) {
        const TMove m = moves[i];
        TChessboard* child = perft::ChildSlot(pos);
        TMove made = m;
        if (!perft::MakeOnBoard(*child, made))
            continue;
        char buffer[kShortMoveTextSize];
        child->LastMoveToShortText(buffer);
        const std::string text = buffer;
        const std::string context = where + " move " + SquareName(m.from) + SquareName(m.to) + " text " + text;
        EXPECT_EQ(seen.count(text), 0u) << context;
        seen[text] = i;

        const BYTE man = pos.m_aBoard[m.from];
        const BYTE type = PieceType(man);
        if (type == TYPE_KING && std::abs(SquareFile(m.to) - SquareFile(m.from)) == 2) {
            EXPECT_EQ(text, SquareFile(m.to) == 6 ? "0-0" : "0-0-0") << context;
            continue;
        }
        // Piece letter first, destination (and promotion) last.
        std::string tail = SquareName(m.to);
        if (m.Promotion() != 0)
            tail += Letter(m.Promotion());
        if (text.size() < tail.size()) {
            ADD_FAILURE() << context;
            continue;
        }
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << context;
        if (type != TYPE_PAWN) {
            EXPECT_EQ(text[0], Letter(type)) << context;
        }

        // Rivals: other men of the same kind with a legal move to the same
        // square (pawns only when taking a man standing there).
        const bool takesMan = pos.m_aBoard[m.to] != PIECE_EMPTY;
        int rivals = 0, sameFile = 0;
        for (BYTE j = 0; j < n; ++j) {
            const TMove& o = moves[j];
            if (o.from == m.from || o.to != m.to || pos.m_aBoard[o.from] != man || o.Promotion() != m.Promotion())
                continue;
            if (type == TYPE_KING || (type == TYPE_PAWN && !takesMan))
                continue;
            ++rivals;
            sameFile += SquareFile(o.from) == SquareFile(m.from);
        }
        TSquareList24 list;
        EXPECT_EQ(child->GetLastMoveDisambiguation(list), rivals) << context;
        disambiguated += rivals != 0;

        // The disambiguation sits between the piece letter and the capture
        // mark or destination.
        std::string middle = text.substr(type == TYPE_PAWN ? 0 : 1, text.size() - tail.size() - (type == TYPE_PAWN ? 0 : 1));
        if (!middle.empty() && (middle.back() == ':' || middle.back() == '-'))
            middle.pop_back();
        const bool capture = takesMan || (type == TYPE_PAWN && SquareFile(m.from) != SquareFile(m.to));
        std::string expected;
        if (rivals == 1)
            expected = sameFile ? SquareName(m.from).substr(1) : SquareName(m.from).substr(0, 1);
        else if (rivals >= 2)
            expected = SquareName(m.from);
        else if (type == TYPE_PAWN && capture)
            expected = SquareName(m.from).substr(0, 1);
        EXPECT_EQ(middle, expected) << context;
    }
    return n;
}

} // namespace

TEST(MoveTextRandom, ShortTextsOfRandomPlayAreUniqueAndMinimal)
{
    std::mt19937 rng(20261217);
    const auto fens = fixtures::FixtureFens();
    ASSERT_GE(fens.size(), 5u);
    constexpr int kPlies = 16;
    int checked = 0, disambiguated = 0;
    for (const std::string& fen : fens) {
        for (int game = 0; game < 3; ++game) {
            perft::TBoardRoot root;
            ASSERT_TRUE(perft::SetUp(root, fen, kPlies + 1)) << fen;
            const TChessboard* pos = &root.board;
            for (int ply = 0; ply < kPlies; ++ply) {
                const std::string where = fen + " ply " + std::to_string(ply);
                if (CheckShortTexts(*pos, where, disambiguated) == 0)
                    break;
                ++checked;
                TMove moves[kMaxMoves] = {};
                const BYTE n = perft::LegalMoves(*pos, moves);
                TChessboard* child = perft::ChildSlot(*pos);
                TMove m = moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
                if (!perft::MakeOnBoard(*child, m))
                    break;
                pos = child;
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(disambiguated, 20) << checked;
}

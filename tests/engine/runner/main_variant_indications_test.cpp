// The main variant as sort indications: White's moves numbered, captures and
// checks marked, playing stopped at a move that cannot be made or when no
// plies are left; and the engine entry puts the result in force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/move_text.h"
#include "engine/runner/main_variant_indications.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"
#include "problems/variants.h"
#include "support/mate_search_setup.h"
#include "engine/runner/engine_entry.h"

namespace {

// Turns lists of move texts into variants and checks the sort indications made from them, first by
// direct conversion and then through a solve. The helper takes even indexes as White's moves, so a
// list must begin with White. It stores each text beside the parsed move. The direct tests compare
// the resulting text, feed it back to the parser and check that the board is unchanged. The last
// test stores such a variant in a problem and reads which indications the run put in force.
TProblemVariant VariantOf(const std::vector<const char*>& texts)
{
    TProblemVariant variant(L"v");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TVariantMove move;
        ParseMoveText(move.m_move, texts[i], i % 2 == 0);
        move.m_text = texts[i];
        variant.m_moves.push_back(move);
    }
    return variant;
}

} // namespace

TEST(MainVariantIndications, WhiteMovesNumberedWithCapturesAndChecks)
{
    struct Case {
        const char* fen;
        int n;
        std::vector<const char*> moves;
        const char* expected;
        const char* why;
    };
    // The mate length sets how much is played. With n = 3 there is room for all five moves of the
    // first list, giving three numbered White moves. The same list with n = 2 ends after three
    // plies, so the check on a8 never appears.
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 3, {"Ra1-a7", "Kh8-g8", "Ke1-e2", "Kg8-h8", "Ra7-a8"},
         "1.Ra1-a7; 2.Ke1-e2; 3.Ra7-a8+", "the rook's last move checks along the eighth rank"},
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 2, {"Ra1-a7", "Kh8-g8", "Ke1-e2", "Kg8-h8", "Ra7-a8"},
         "1.Ra1-a7; 2.Ke1-e2", "three plies: the fifth move is not played"},
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 3, {"Ra1-a7", "Kh8-h7", "Ke1-e2"}, "1.Ra1-a7",
         "the black king may not step onto the rook's rank: playing stops"},
        {"7k/8/8/8/8/8/r7/R3K3 w - - 0 1", 2, {"Ra1:a2", "Kh8-g7", "Ra2-a7"}, "1.Ra1:a2; 2.Ra2-a7+",
         "a capture, then a check along the seventh rank"},
        {"7k/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1, {"e5:d6"}, "1.e5:d6", "en passant takes onto an empty square"},
        {"7k/4P3/8/8/8/8/8/K7 w - - 0 1", 1, {"e7-e8Q"}, "1.e7-e8Q+", "a promotion that checks along the last rank"},
        {"6k1/8/8/8/8/8/8/4K2R w K - 0 1", 1, {"0-0"}, "1.0-0", "castling short"},
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", 2, {}, "", "no moves, no text"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, c.n, 1)) << c.fen;
        // A copy taken before the conversion, whose 64 squares are compared with the root
        // afterwards.
        const TChessboard before = setup.root;
        const std::string text = ToSortIndicationsText(VariantOf(c.moves), setup.root);
        EXPECT_EQ(text, c.expected) << c.why;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(before.m_aBoard), 64),
                  std::string(reinterpret_cast<const char*>(setup.root.m_aBoard), 64))
            << "the start position is not changed: " << c.why;
        TSortIndicationMap map;
        // Whatever the conversion writes must be readable as indications, and that includes the
        // empty text of the last case.
        EXPECT_NO_THROW(ParseSortIndicationsText(map, text)) << c.why;
    }
}

TEST(MainVariantIndications, NoTextWithoutASearchContext)
{
    TChessboard board;
    bool bCastlingDenied = false, bEnPassantGiven = false;
    ASSERT_TRUE(board.SetFromFEN("7k/8/8/8/8/8/8/R3K3 w - - 0 1", bCastlingDenied, bEnPassantGiven));
    // Three plies are enough to play the one move given, so the empty text cannot be blamed on
    // plies having run out.
    board.m_shPliesLeft = board.m_shPliesAtStart = 3;
    EXPECT_EQ(ToSortIndicationsText(VariantOf({"Ra1-a7"}), board), "");
}

// A solve of a problem that asks for its main variant as sort indications
// has the variant's White moves in force; without the request its own are.
TEST(MainVariantIndications, TheEngineEntryPutsTheMainVariantInForce)
{
    for (const bool bUseMainVariant : {true, false}) {
        TChessProblem problem;
        ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, "7k/8/8/8/8/8/r7/R3K3 w - - 0 1", 2, 1));
        TProblemVariant main = VariantOf({"Ra1:a2", "Kh8-g7", "Ra2-a7"});
        // Replaces the helper's placeholder name with the main variant's name in the current
        // language, which is also the key it is stored under.
        main.SetName(MainVariantName(engine_settings::LanguageId));
        problem.m_variants[main.GetName()] = main;
        // The problem's own indication differs from every move of the variant, so the result shows
        // which of the two sources was used.
        ParseSortIndicationsText(problem.m_sortIndications, "1.Ke1-d1");
        if (bUseMainVariant)
            problem.m_wOptions |= PO_USEMAINVARIANTASSORTINDICATIONS;
        RunSolver(problem);
        TSortIndicationMap expected;
        // With the option set, the rook takes on a2, the king steps to g7 and the rook checks from
        // a7, hence the plus sign on the second move only.
        ParseSortIndicationsText(expected, bUseMainVariant ? "1.Ra1:a2; 2.Ra2-a7+" : "1.Ke1-d1");
        // Both maps are turned into text by the same function, so only their content can differ,
        // not the way it was written.
        EXPECT_EQ(SortIndicationsToText(*problem.Run().m_effectiveSortIndications), SortIndicationsToText(expected))
            << bUseMainVariant;
    }
}

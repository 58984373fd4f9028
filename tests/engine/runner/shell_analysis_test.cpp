// The engine routines behind the shell's analyses: the choice of Black's
// defence, the registers' defence lists, the free-play move, the move
// verdicts by precalculated data (which answer "none" here: no data is
// installed) and the depth ladder of a later-position solve. Chess truth
// comes from the legal move generator and the plain minimax of the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/legality.h"
#include "board/material_patterns.h"
#include "board/position_flags.h"
#include "engine/runner/later_position_solve.h"
#include "engine/runner/defence_choice.h"
#include "engine/search/free_play_move.h"
#include "engine/runner/register_defences.h"
#include "engine/search/probes/register_move_verdicts.h"
#include "engine/search/search_context.h"
#include "registers/temporary/aggregated_register.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

using enum TSearchResult;

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// A position of the FEN with the given plies left (odd: White to move).
bool SetUpWithPlies(TSearchSetup& setup, const std::string& fen, WORD plies)
{
    if (!setup.SetUp(fen, 1, 1))
        return false;
    setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = plies;
    setup.problem->m_shPlies = setup.problem->m_shStartPlies = plies;
    return true;
}

std::vector<TMove> Legal(const TChessboard& position)
{
    TMove moves[kMaxMoves] = {};
    const BYTE n = bruteforce::LegalMoves(position, moves);
    return std::vector<TMove>(moves, moves + n);
}

// White's mating moves in one in the position (White to move).
int CountMatesInOne(const TChessboard& position)
{
    int count = 0;
    for (const TMove& m : Legal(position)) {
        TChessboard* after = PrepareChildSlot(position);
        TMove made = m;
        if (MakeWhiteMove(*after, made) && bruteforce::BlackLosesWithin(*after, 1))
            ++count;
    }
    return count;
}

TEST(DefenceChoice, ASingleLegalReplyIsChosenWithoutSearch)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "k7/2K5/8/8/8/8/8/1R6 b - - 0 1", 4));
    const std::vector<TMove> legal = Legal(setup.root);
    ASSERT_EQ(legal.size(), 1u);
    EXPECT_EQ(MoveCoordinates(ChooseDefenceByElimination(setup.root)), MoveCoordinates(legal.front()));
}

TEST(DefenceChoice, ADrawCutoffIsChosenAtOnceAndFoundByThePrecalculatedListToo)
{
    // Kxb7 leaves White without mating material; h6 and h5 keep the rook on the board.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "k7/1R5p/8/8/8/8/8/7K b - - 0 1", 4));
    ASSERT_EQ(Legal(setup.root).size(), 3u);
    EXPECT_EQ(MoveCoordinates(ChooseDefenceByElimination(setup.root)), "a8b7");

    std::vector<TMoveWithText> defences;
    EXPECT_EQ(CollectRegisterDefences(setup.root, defences, false), SEARCH_UNDECIDED) << "the empty register cannot tell";
    EXPECT_EQ(FindLongestDefenceByGlobalRegister(setup.root, defences, false), 0) << "the cut-off escapes";
    ASSERT_EQ(defences.size(), 1u);
    EXPECT_EQ(MoveCoordinates(defences.front().move), "a8b7");
    EXPECT_EQ(defences.front().text, "Ka8:b7");
}

TEST(DefenceChoice, RegisterListsNeedMoreThanTwoPlies)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "k7/1R5p/8/8/8/8/8/7K b - - 0 1", 2));
    std::vector<TMoveWithText> defences;
    EXPECT_EQ(CollectRegisterDefences(setup.root, defences, true), SEARCH_UNDECIDED);
    EXPECT_TRUE(defences.empty());
}

TEST(DefenceChoice, MainVariantDefenceLeavesWhiteTheFewestMatingMoves)
{
    int checked = 0;
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates(2)) {
        if (checked == 12)
            break;
        TSearchSetup start;
        ASSERT_TRUE(start.SetUp(row.fen, 2, 1));
        TChessboard* afterKey = PrepareChildSlot(start.root);
        TMove key = matesearch::ParseCoordinates(*row.keys.begin());
        ASSERT_TRUE(MakeWhiteMove(*afterKey, key));
        TSearchSetup defence;
        ASSERT_TRUE(SetUpWithPlies(defence, afterKey->GetFENString(false), 2));
        const std::vector<TMove> replies = Legal(defence.root);
        if (replies.empty())
            continue;
        ++checked;
        defence.problem->m_byLastSolveMode = 2;
        std::vector<TDefenceChoice> listed;
        const TMove chosen = ChooseMainVariantDefence(defence.root, 1, nullptr, &listed);
        // The fewest mating moves any reply leaves, by the plain generator.
        int fewest = 1000;
        int ofChosen = -1;
        for (const TMove& reply : replies) {
            TChessboard* after = PrepareChildSlot(defence.root);
            TMove made = reply;
            ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made)), BLACK_MOVE_REFUSED);
            const int mates = CountMatesInOne(*after);
            ASSERT_GT(mates, 0) << row.fen << " " << MoveCoordinates(reply);
            fewest = std::min(fewest, mates);
            if (IsSameMove(reply, chosen))
                ofChosen = mates;
        }
        EXPECT_EQ(ofChosen, fewest) << row.fen << " chose " << MoveCoordinates(chosen);
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(MoveCoordinates(listed.front().move), MoveCoordinates(chosen));
    }
    EXPECT_EQ(checked, 12);
}

// After a3-a2 Rb8 mates; some knight move (Nb3, Na6, Nb7, Nd7, Ne6) stops
// it. The sweep collects a2, then meets a reply without a mate in one and ends
// without a best defence: the result is none, and the defences collected go out.
TEST(DefenceChoice, WithoutABestDefenceTheCollectedOnesStillGoOut)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "7k/8/6K1/2n5/8/p7/8/1R6 b - - 0 1", 2));
    bool bEscape = false;
    for (const TMove& reply : Legal(setup.root)) {
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove made = reply;
        ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made)), BLACK_MOVE_REFUSED);
        const bool bMated = bruteforce::WhiteMatesIn(*after, 1);
        if (MoveCoordinates(reply) == "a3a2") {
            ASSERT_TRUE(bMated);
        }
        bEscape = bEscape || !bMated;
    }
    ASSERT_TRUE(bEscape);
    setup.problem->m_byLastSolveMode = 2;
    std::vector<TDefenceChoice> listed;
    const TMove chosen = ChooseMainVariantDefence(setup.root, 1, nullptr, &listed);
    EXPECT_EQ(chosen.from, 0);
    EXPECT_EQ(chosen.to, 0);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(MoveCoordinates(listed.front().move), "a3a2");
    for (const TDefenceChoice& d : listed) {
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove made = d.move;
        ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, made)), BLACK_MOVE_REFUSED);
        EXPECT_TRUE(bruteforce::WhiteMatesIn(*after, 1)) << MoveCoordinates(d.move) << " is listed but escapes";
    }
}

TEST(DefenceChoice, AQueenIsPreferredToTheUnderPromotionOfTheSameMove)
{
    // A pawn promoting on one square (to 1), or on the square beside it (to 0).
    const auto promotion = [](BYTE to, BYTE type, bool bThreat) {
        return TDefenceChoice{TMove{.from = 9, .to = to, .flags = type}, "", bThreat};
    };
    const TDefenceChoice knight = promotion(1, TYPE_KNIGHT, false);
    const TDefenceChoice rook = promotion(1, TYPE_ROOK, false);
    const TDefenceChoice queen = promotion(1, TYPE_QUEEN, false);
    const TDefenceChoice queenAnsweredByThreat = promotion(1, TYPE_QUEEN, true);
    const TDefenceChoice knightAnsweredByThreat = promotion(1, TYPE_KNIGHT, true);
    const TDefenceChoice queenElsewhere = promotion(0, TYPE_QUEEN, false);
    const TDefenceChoice kingMove{TMove{.from = 60, .to = 59}, "", false};
    const struct {
        std::vector<TDefenceChoice> defences;
        TMove first; // the choice, moved to the front
    } cases[] = {
        {{knight, rook, queen}, queen.move},
        {{knight, queenElsewhere}, knight.move},                       // another square's queen is another move
        {{knight, queenAnsweredByThreat}, knight.move},                // the threat answers the queen, not the knight
        {{knightAnsweredByThreat, queenAnsweredByThreat}, queenAnsweredByThreat.move},
        {{knightAnsweredByThreat, queen}, queen.move},                 // the first's hint set: any queen record
        {{queen, knight}, queen.move},
        {{kingMove, queen}, kingMove.move},                           // no promotion first: it stays
    };
    for (const auto& c : cases) {
        std::vector<TDefenceChoice> defences = c.defences;
        const TDefenceChoice chosen = TakeFirstDefencePreferringQueen(defences);
        EXPECT_EQ(chosen.move, c.first) << MoveCoordinates(c.defences.front().move);
        EXPECT_EQ(defences.front().move, c.first);
        EXPECT_EQ(defences.size(), c.defences.size());
    }
    std::vector<TDefenceChoice> none;
    EXPECT_TRUE(TakeFirstDefencePreferringQueen(none).move.IsNull());
}

TEST(FreePlayMove, WinsTheQueenForAPawnAndLeavesADefendedPawnToTheQueen)
{
    TSearchSetup setup;
    // The e4 pawn takes the queen that e6 defends: 9 - 1.
    ASSERT_TRUE(SetUpWithPlies(setup, "4k3/8/4p3/3q4/4P3/8/8/4K3 w - - 0 1", 201));
    EXPECT_EQ(WhiteCaptureGain(setup.root), 8);
    EXPECT_FALSE(ArePiecesSafe(setup.root, COLOR_BLACK));
    TSearchSetup quiet;
    ASSERT_TRUE(SetUpWithPlies(quiet, "4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", 201));
    EXPECT_TRUE(ArePiecesSafe(quiet.root, COLOR_BLACK)) << "one attacker, one defender, a cheaper man";
    EXPECT_EQ(WhiteCaptureGain(quiet.root), 0);
}

TEST(FreePlayMove, OpeningTermAppliesAbove235PliesAndPunishesAnEarlyRook)
{
    for (const WORD plies : {WORD{237}, WORD{236}}) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", plies));
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove move = matesearch::ParseCoordinates("e2e4");
        ASSERT_TRUE(MakeWhiteMove(*after, move));
        const std::int32_t score = EvaluateFreePlayMove(*after, move);
        if (after->m_shPliesLeft > 235)
            EXPECT_GT(score, 0) << "e4 attacks d5 and f5";
        else
            EXPECT_EQ(score, 0) << "equal material, nothing to win";
    }
    // The rook on White's third rank attacks no centre square: 10 * (2 + 1) off.
    TSearchSetup rook;
    ASSERT_TRUE(SetUpWithPlies(rook, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 251));
    TChessboard* after = PrepareChildSlot(rook.root);
    TMove move = matesearch::ParseCoordinates("a1a3");
    ASSERT_TRUE(MakeWhiteMove(*after, move));
    EXPECT_EQ(EvaluateFreePlayMove(*after, move), 5 * 100 - 30);
}

TEST(FreePlayMove, AnAnswerIsLegalAndADrawCutoffAloneGivesNone)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 254));
    std::vector<TMove> chosen;
    ChooseFreePlayMove(setup.root, chosen);
    ASSERT_EQ(chosen.size(), 1u);
    bool bLegal = false;
    for (const TMove& m : Legal(setup.root))
        bLegal = bLegal || IsSameMove(m, chosen.front());
    EXPECT_TRUE(bLegal) << MoveCoordinates(chosen.front());

    TSearchSetup cutoff;
    ASSERT_TRUE(SetUpWithPlies(cutoff, "k7/1R6/8/8/8/8/8/7K b - - 0 1", 4));
    ASSERT_EQ(Legal(cutoff.root).size(), 1u);
    std::vector<TMove> none;
    ChooseFreePlayMove(cutoff.root, none);
    EXPECT_TRUE(none.empty());
}

TEST(RegisterMoveVerdicts, MatesAndStalematesAreSettledWithoutData)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", 3));
    TMoveVerdicts verdicts;
    (void)ClassifyMovesByGlobalRegister(setup.root, nullptr, verdicts);
    int mates = 0;
    int stalemates = 0;
    for (const TMove& m : Legal(setup.root)) {
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove made = m;
        ASSERT_TRUE(MakeWhiteMove(*after, made));
        if (!Legal(*after).empty())
            continue;
        const bool bMate = bruteforce::IsAttackedByWhite(*after, after->BlackKingSquare());
        const std::int16_t key = bMate ? 1 : kVerdictNoMate;
        (bMate ? mates : stalemates)++;
        bool bListed = false;
        for (const TMoveWithText& entry : verdicts[key])
            bListed = bListed || IsSameMove(entry.move, m);
        EXPECT_TRUE(bListed) << MoveCoordinates(m);
    }
    EXPECT_GT(mates, 0);
    EXPECT_GT(stalemates, 0);

    TMoveVerdicts none;
    setup.root.m_shPliesLeft = 1;
    EXPECT_EQ(ClassifyMovesByGlobalRegister(setup.root, nullptr, none), 0);
    EXPECT_TRUE(none.empty());
}

// After Kb8 White mates at once (Rh8: b8, a8 and c8 on the rook's rank, a7 and
// c7 guarded by the king). Only a register entry of no mate within the plies
// left calls the reply an escape: a known mate, a doubtful entry and no entry
// at all do not.
TEST(DefenceChoice, OnlyARecordedNoMateShowsThatAReplyEscapes)
{
    enum class TEntry { None, Doubtful, Mate, NoMate };
    const struct {
        TEntry entry;
        bool bNoEscape;
        const char* why;
    } cases[] = {
        {TEntry::None, true, "nothing stored after the reply"},
        {TEntry::Doubtful, true, "a doubtful entry stored after the reply"},
        {TEntry::Mate, true, "the mate stored after the reply"},
        {TEntry::NoMate, false, "no mate within the plies left stored after the reply"},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, "k7/8/1K6/8/8/8/8/7R b - - 0 1", 4));
        TChessboard* after = matesearch::Play(setup.root, "a8b8");
        ASSERT_NE(after, nullptr);
        ASSERT_EQ(Legal(setup.root).size(), 1u) << "Kb8 is Black's only move";
        ASSERT_EQ(CountMatesInOne(*after), 1) << "Rh8 mates";
        TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
        ASSERT_NE(reg, nullptr);
        if (c.entry == TEntry::Doubtful)
            reg->InsertDoubtful(after->m_shPliesLeft, *after, after->m_dwSpecialHeuristics, after->m_dwHeurParams);
        else if (c.entry == TEntry::Mate)
            reg->Insert(after->m_shPliesLeft, *after, true);
        else if (c.entry == TEntry::NoMate)
            reg->Insert(after->m_shPliesLeft, *after, false);
        EXPECT_EQ(RegisterShowsNoEscape(setup.root, matesearch::ParseCoordinates("a8b8")), c.bNoEscape) << c.why;
    }
}

TEST(RegisterMoveVerdicts, TwoKnightsCannotMateAKingInTheMiddle)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "8/8/8/3k4/8/8/8/1N4NK b - - 0 1", 6));
    TMoveVerdicts verdicts;
    (void)ClassifyMovesByGlobalRegister(setup.root, nullptr, verdicts);
    const std::vector<TMove> legal = Legal(setup.root);
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts.begin()->first, kVerdictNoMate);
    EXPECT_EQ(verdicts.begin()->second.size(), legal.size());
}

// After a7-a6 Black keeps its right to castle short (Ke8, Rh8 unmoved). Against a lone
// bishop with no black man next to the black king White cannot mate, and that draw stands
// whatever the right; with a white queen no material rule applies and the right leaves the
// move undecided.
TEST(RegisterMoveVerdicts, ACastlingRightLeavesAMoveUndecidedUnlessAMaterialRuleDeclaresTheDraw)
{
    const struct {
        const char* fen;
        std::int16_t key;
    } cases[] = {
        {"4k2r/p7/8/8/8/8/8/B3K3 b k - 0 1", kVerdictNoMate},
        {"4k2r/p7/8/8/8/8/8/Q3K3 b k - 0 1", kVerdictUndecided},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, c.fen, 4));
        TChessboard* after = matesearch::Play(setup.root, "a7a6");
        ASSERT_NE(after, nullptr);
        ASSERT_FALSE(HasNoCastlingOrEnPassant(*after)) << "the right to castle stays";
        TMoveVerdicts verdicts;
        (void)ClassifyMovesByGlobalRegister(setup.root, nullptr, verdicts);
        const TMove pawnMove = matesearch::ParseCoordinates("a7a6");
        std::int16_t listedUnder = 0;
        for (const auto& [key, entries] : verdicts)
            for (const TMoveWithText& entry : entries)
                if (IsSameMove(entry.move, pawnMove))
                    listedUnder = key;
        EXPECT_EQ(listedUnder, c.key) << c.fen;
    }
}

TEST(LaterPositionSolve, DepthLadderGoesFromShortMatesToTheFullDepth)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 1, 1));
    EXPECT_EQ(BuildDepthLadder(setup.root, 1, 0, THeuristicsSetting::Chosen), (std::vector<WORD>{1}));
    EXPECT_EQ(BuildDepthLadder(setup.root, 9, 0, THeuristicsSetting::Chosen), (std::vector<WORD>{1, 3, 5, 9}));
    EXPECT_EQ(BuildDepthLadder(setup.root, 11, 0, THeuristicsSetting::Chosen), (std::vector<WORD>{1, 3, 5, 7, 11}));
    EXPECT_EQ(BuildDepthLadder(setup.root, 9, 7, THeuristicsSetting::Chosen), (std::vector<WORD>{1, 3, 5, 7, 9}));
    // 13 plies only on a line whose white moves were not all marked by the ordering.
    EXPECT_EQ(BuildDepthLadder(setup.root, 17, 0, THeuristicsSetting::Chosen), (std::vector<WORD>{1, 3, 5, 7, 9, 11, 17}));
    ClearMark(setup.root, kMarkMarkedLine);
    EXPECT_EQ(BuildDepthLadder(setup.root, 17, 0, THeuristicsSetting::Chosen), (std::vector<WORD>{1, 3, 5, 7, 9, 11, 13, 17}));
    // A preset heuristics setting drops 13 only when the register knew a mate.
    EXPECT_EQ(BuildDepthLadder(setup.root, 17, 0, THeuristicsSetting::Preset), (std::vector<WORD>{1, 3, 5, 7, 9, 11, 13, 17}));
    EXPECT_EQ(BuildDepthLadder(setup.root, 17, 15, THeuristicsSetting::Preset), (std::vector<WORD>{1, 3, 5, 7, 9, 11, 15, 17}));
    EXPECT_EQ(BuildDepthLadder(setup.root, 17, 15, THeuristicsSetting::Chosen), (std::vector<WORD>{1, 3, 5, 7, 9, 11, 13, 15, 17}));
}

TEST(LaterPositionSolve, MaterialRulesRefuteOnlyWhereWhiteCannotMate)
{
    struct TCase {
        const char* fen;
        TMaterialRuling ruling;
        const char* why;
    } const cases[] = {
        {"kn6/1b6/8/3K4/8/5N2/8/8 w - - 0 1", TMaterialRuling::Undecided,
         "lone knight, cornered king with two men beside it: 2 + 3 + 2 = 7 is not below 4 + 1"},
        {"kn6/8/8/3K4/8/5N2/8/8 w - - 0 1", TMaterialRuling::Refutes, "a lone knight against king and one man"},
        {"k7/8/8/3K4/8/8/8/8 w - - 0 1", TMaterialRuling::Refutes, "no white man left"},
        {"k7/8/8/3K4/8/8/8/5B2 w - - 0 1", TMaterialRuling::Refutes, "a lone bishop against the bare king"},
        {"k7/8/8/3K4/8/8/8/1R6 w - - 0 1", TMaterialRuling::Undecided, "a rook can mate"},
        {"8/8/8/3k4/8/8/8/1N4NK w - - 0 1", TMaterialRuling::Refutes, "two knights, the bare king in the middle"},
        {"8/8/8/3k4/8/8/3p4/1N4NK w - - 0 1", TMaterialRuling::Undecided, "two knights against a pawn"},
    };
    for (const TCase& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, c.fen, 5)) << c.fen;
        EXPECT_EQ(JudgeByMaterialRules(setup.root), c.ruling) << c.why;
    }
}

TEST(LaterPositionSolve, PreAnalysisIsAbandonedWithoutPrecalculatedData)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "k7/8/8/3K4/8/8/8/1R6 w - - 0 1", 5));
    const DWORD mask = setup.root.m_dwSpecialHeuristics;
    const TRegisterPreAnalysis result = PreAnalyseByGlobalRegister(setup.root);
    EXPECT_FALSE(result.bDecided) << "a rook's replies are neither in the data nor refuted by the rules";
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, mask);
}

} // namespace

// Black Ka4 with six plies left (White Kh3, Rg5, Rg7, Ba6, Be4, Ne8). The brute force below
// says which replies White mates after within three moves and which escape. The choice by
// elimination finds an escape; while the problem stands stopped its node searches are cut short
// and nothing deeper than two moves is eliminated, so the reply it leaves is one White mates
// after: after a stop it would name as Black's defence a move that is no refutation.
TEST(DefenceChoice, AfterAStopTheChoiceByEliminationNamesAReplyWhiteMatesAfter)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4N3/6R1/B7/6R1/k3B3/7K/8/8 b - - 0 1", 3, 1));
    ASSERT_EQ(setup.root.m_shPliesLeft, 6);
    const auto matedWithinThree = [&setup](const TMove& reply) {
        TChessboard* after = perft::ChildSlot(setup.root);
        TMove played = reply;
        return bruteforce::MakeMove(*after, played) && bruteforce::WhiteMatesIn(*after, 3);
    };
    bool bEscapeExists = false;
    for (const TMove& reply : Legal(setup.root))
        bEscapeExists = bEscapeExists || !matedWithinThree(reply);
    ASSERT_TRUE(bEscapeExists);

    const TMove chosen = ChooseDefenceByElimination(setup.root);
    EXPECT_FALSE(matedWithinThree(chosen)) << MoveCoordinates(chosen);

    setup.problem->Run().m_schedulerState.StopAll();
    const TMove chosenAfterStop = ChooseDefenceByElimination(setup.root);
    setup.problem->Run().m_schedulerState.SetNormal();
    EXPECT_TRUE(matedWithinThree(chosenAfterStop)) << MoveCoordinates(chosenAfterStop);
}

// Black Kh8 against Ka1 and Rg1 with four plies left: Kh7 is Black's only legal move and White
// has no mate in one after it (the brute force says both), so the shortcut names it. While the
// problem stands stopped the shortcut names no reply: a stop cuts the mate tests short, and a
// reply would survive only because its test was cut.
TEST(DefenceChoice, TheOnlySurvivingReplyIsNamedButNotWhileTheProblemIsStopped)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "7k/8/8/8/8/8/8/K5R1 b - - 0 1", 4));
    const std::vector<TMove> legal = Legal(setup.root);
    ASSERT_EQ(legal.size(), 1u);
    TChessboard* after = perft::ChildSlot(setup.root);
    TMove played = legal.front();
    ASSERT_TRUE(bruteforce::MakeMove(*after, played));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(*after, 1));

    TMove only{};
    ASSERT_TRUE(FindSingleSurvivingDefence(setup.root, only));
    EXPECT_EQ(MoveCoordinates(only), MoveCoordinates(legal.front()));

    setup.problem->Run().m_schedulerState.StopAll();
    TMove afterStop{};
    EXPECT_FALSE(FindSingleSurvivingDefence(setup.root, afterStop));
    setup.problem->Run().m_schedulerState.SetNormal();
}

// The text that "Copy variants" puts on the clipboard: the main variant whole
// and the others without the moves they repeat, or, without a main variant,
// every variant whole.
#include <gtest/gtest.h>

#include <string>

#include "app/clipboard_commands.h"
#include "app/language_texts.h"
#include "app/settings.h"
#include "problems/chess_problem.h"
#include "support/squares.h"

namespace {

TVariantMove Move(const char* from, const char* to, const char* text)
{
    TVariantMove move;
    move.m_move.from = static_cast<BYTE>(Sq(from));
    move.m_move.to = static_cast<BYTE>(Sq(to));
    move.m_text = text;
    return move;
}

TProblemVariant Variant(const std::wstring& name, std::initializer_list<TVariantMove> moves)
{
    TProblemVariant variant(name);
    variant.GetMoves().assign(moves);
    return variant;
}

} // namespace

TEST(CopyVariants, WithoutAMainVariantEveryVariantIsWrittenWhole)
{
    SetLanguageId(1);
    TChessProblem problem;
    problem.m_variants.emplace(L"A", Variant(L"A", {Move("a1", "a7", "Ra1-a7")}));
    problem.m_variants.emplace(L"B", Variant(L"B", {Move("a1", "a8", "Ra1-a8")}));
    EXPECT_EQ(BuildVariantsText(problem, false), L"1.Ra1-a7\n1.Ra1-a8\n");
}

TEST(CopyVariants, AfterTheMainVariantOthersLeaveOutTheMovesTheyRepeat)
{
    SetLanguageId(1);
    TChessProblem problem;
    const std::wstring main = L"Main variant";
    problem.m_variants.emplace(main, Variant(main, {Move("a1", "a7", "Ra1-a7"), Move("h8", "g8", "Kh8-g8")}));
    problem.m_variants.emplace(L"B", Variant(L"B", {Move("a1", "a7", "Ra1-a7"), Move("h8", "h7", "Kh8-h7")}));
    EXPECT_EQ(BuildVariantsText(problem, false), L"1.Ra1-a7 Kh8-g8\n1. ...Kh8-h7\n");
}

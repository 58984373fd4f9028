#include "app/change_history.h"

#include <cstring>

#include "problems/chess_problem.h"

WORD OddStipulation(WORD plies)
{
    // (plies + 1) / 2 moves, written back as the plies of White's last move. No plies
    // stay 0: 2 * 0 - 1 would wrap to 65535, which an undo would give the problem as its
    // stipulation, past the search's ply stack.
    const int moves = (plies + 1) / 2;
    return moves == 0 ? WORD{0} : static_cast<WORD>(moves * 2 - 1);
}

TProblemSnapshot::TProblemSnapshot(const TChessboard& startPosition)
{
    std::memcpy(squares.data(), startPosition.m_aBoard, 64);
    const TChessProblem* problem = startPosition.m_pProblem;
    if (!problem)
        return;
    stipulation = OddStipulation(problem->m_shPlies);
    description = problem->m_description;
    variants = problem->m_variants;
    tags = problem->m_tags;
}

void TChangeHistories::RecordChangeWithDescription(const TChessboard& start, const std::wstring& oldDescription)
{
    TProblemSnapshot& step = undo.emplace_back(start);
    step.description = oldDescription;
}

void TChangeHistories::RecordChangeWithVariants(const TChessboard& start, const TVariantMap& oldVariants)
{
    TProblemSnapshot& step = undo.emplace_back(start);
    step.variants = oldVariants;
}

void TChangeHistories::Push(const TChessboard& start, bool bClearRedo, const std::wstring* oldDescription,
                            const TVariantMap* oldVariants)
{
    if (bClearRedo)
        redo.clear();
    if (oldDescription)
        RecordChangeWithDescription(start, *oldDescription);
    else if (oldVariants)
        RecordChangeWithVariants(start, *oldVariants);
    else
        undo.emplace_back(start);
}

void TChangeHistories::Clear()
{
    undo.clear();
    redo.clear();
}

bool TagSetsDiffer(const std::set<std::wstring>& a, const std::set<std::wstring>& b)
{
    if (a.size() != b.size())
        return true;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (*x != *y)
            return true;
    return false;
}

bool IsStepLimitedToTextAndTags(const TProblemSnapshot& step, const TChessProblem& problem, const TChessboard* shownStart)
{
    if (step.stipulation / 2 + 1 != (problem.m_shPlies + 1) / 2)
        return false;
    if (!shownStart || std::memcmp(step.squares.data(), shownStart->m_aBoard, 64) != 0)
        return false;
    if (!AreVariantMapsEqual(step.variants, problem.m_variants))
        return false;
    return step.description != problem.m_description || TagSetsDiffer(step.tags, problem.m_tags);
}

void SplitByAnyOf(const std::string& text, std::vector<std::string>& fields, const std::string& delimiters)
{
    fields.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (delimiters.find(text[i]) == std::string::npos)
            continue;
        fields.emplace_back(text, start, i - start);
        start = i + 1;
    }
    if (start < text.size())
        fields.emplace_back(text, start);
}

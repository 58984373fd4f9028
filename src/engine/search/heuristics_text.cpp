// The texts of the special heuristics and their parameters, as the analysis
// log, the relaxation log and the window show them (declared in
// engine/search/heuristics_text.h).
#include "engine/search/heuristics_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "board/position_flags.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

// No comma is written while the text is empty, so the first item never starts with one.
void AppendAfterComma(std::string& text, const char* item)
{
    if (!text.empty())
        text += ',';
    text += item;
}

// The parts follow a fixed order. Capture count 2, the advanced-pawn trigger, 3 deferred moves
// with companion 1, corner and strict give "C2A,D3,M1,incl.corner,strict".
void AppendExtEdgeText(std::string& text, const THeuristicParameters& p)
{
    if (p.parameters.BandCaptureCount() != 0)
        text += "C" + std::to_string(p.parameters.BandCaptureCount());
    if (p.parameters.BandAdvancedPawnTrigger())
        text += "A";
    if (p.parameters.BandDeferMoves() != 0)
        text += ",D" + std::to_string(p.parameters.BandDeferMoves()) + ",M" + std::to_string(p.parameters.BandDeferCompanion());
    if (p.parameters.EdgeCornerIncluded())
        AppendAfterComma(text, "incl.corner");
    if (p.parameters.ExtendedEdgeStrict())
        AppendAfterComma(text, "strict");
}

} // namespace

// Gathers the values into a plain record, so the text functions need no position. Where the
// position has no search context or no problem, the fields that would come from it keep the
// record's defaults.
THeuristicParameters ReadHeuristicParameters(const TChessboard& position)
{
    THeuristicParameters p;
    p.oneColorPlay = OneColourMode(position);
    if (const TSearchContext* ctx = position.m_pSearchContext) {
        p.unblockEff = ctx->m_unblockState.EffParameter();
        p.unblockCount = ctx->m_unblockState.BlockingFigureCount();
        // Every slot is copied whatever the count says. The reader has to stop at unblockCount.
        for (int i = 0; i < kMaxUnblockFigures; ++i)
            p.unblockSquares[static_cast<std::size_t>(i)] = ctx->m_unblockState.BlockingFigureSquares()[i];
        p.applyUnblockDynamically = ctx->m_unblockState.UnblockAppliedDynamically();
        p.parameters = ctx->m_heuristicParams;
        p.seaSnakeApproach = ctx->m_seaSnakeState.SeaSnake().m_ucApproachSquare;
        p.seaSnakeTurnBack = ctx->m_seaSnakeState.SeaSnake().m_ucTurnBackSquare;
        p.seaSnakeVariant = ctx->m_seaSnakeState.SeaSnakeVariant();
        p.ffmLevel = ctx->m_forcedMateState.ForcedMateLevel();
        p.ffmCustom = ctx->m_forcedMateState.ForcedMateCustomMode();
        p.ffmPreliminary = ctx->m_forcedMateState.PreliminaryForcedMate();
    }
    if (const TChessProblem* problem = position.m_pProblem) {
        p.keyLine = problem->m_byKeyLineFile;
        // The cast to an unsigned word matters for the text: shifting a negative value right by 8
        // would not give the plain high byte.
        p.keyDiagonal = static_cast<WORD>(problem->m_shKeyDiagonal);
    }
    return p;
}

// The switch compares the whole value, so a mask of several bits is not taken apart here;
// SpecialHeuristicsMask2String does that first. An empty result means there is nothing to show,
// and the caller then leaves out the brackets.
std::string HeuristicParams2String(DWORD bit, const THeuristicParameters& p)
{
    std::string text;
    switch (bit) {
    case SH_KEEPKINGONTHEEDGE:
        // The almost-strict flag shows only when the strict flag is set too; alone it prints
        // nothing.
        if (p.parameters.EdgeStrict())
            text += p.parameters.EdgeAlmostStrict() ? "ALMOST_STRICT" : "STRICT";
        if (p.parameters.EdgeCornerIncluded())
            AppendAfterComma(text, "incl.corner");
        // The band settings are shared with SH_KEEPKINGWITHINEXTEDGE. They appear here only if at
        // least one is nonzero and they are not reserved for the extended edge.
        if ((p.parameters.BandAdvancedPawnTrigger() != 0 || p.parameters.BandCaptureCount() != 0 || p.parameters.BandDeferMoves() != 0) && p.parameters.BandExtendedEdgeOnly() == 0) {
            if (p.parameters.EdgeStrict())
                text += ",";
            AppendExtEdgeText(text, p);
        }
        break;
    case SH_KEEPKINGWITHINEXTEDGE:
        AppendExtEdgeText(text, p);
        break;
    case SH_ONECOLORPLAYPOSSIBLE:
        switch (p.oneColorPlay) {
        case 1: text = "WhiteFieldsOnly"; break;
        case 2: text = "BlackFieldsOnly"; break;
        case 3: text = "SeparatedBlackBishop"; break;
        default: break;
        }
        break;
    case SH_DONTLEAVEMAINDIAGONAL:
        // 255 means that no square is set, and nothing is printed.
        if (p.parameters.MainDiagonalSquare() != 255)
            text = Field2String(p.parameters.MainDiagonalSquare());
        break;
    case SH_DONTLETFIGUREUNBLOCK: {
        if (p.unblockEff)
            text += "EFF";
        // Read as signed, a count of 255 becomes -1 and lists no figure. The second loop condition
        // keeps a large count inside the array.
        const int count = static_cast<signed char>(p.unblockCount);
        for (int i = 0; i < count && i < kMaxUnblockFigures; ++i) {
            if (i > 0 || p.unblockEff)
                text += ",";
            text += Field2String(p.unblockSquares[static_cast<std::size_t>(i)]);
        }
        break;
    }
    case SH_FINDFORCEDMATE: {
        static constexpr const char* kLevels[] = {"CheckOnly", "#1", "#1+", "#2", "#2+", "#3", "#4", "#5"};
        // Level 2 is the first name, so level 5 takes index 3, "#2". A level outside 2 to 9 has no
        // name, but the suffixes below can still be printed.
        if (p.ffmLevel >= 2 && p.ffmLevel <= 9)
            text = kLevels[p.ffmLevel - 2];
        if (p.ffmPreliminary)
            text += "-Preliminary";
        if (p.ffmCustom)
            text += "-Custom";
        break;
    }
    case SH_DONTLETPROMOTEDQUEENMOVE:
    case SH_DONTLETPROMOTEDFIGUREMOVE:
        if (p.parameters.PromotedStrict())
            text = "strict";
        break;
    case SH_KEYLINE:
        // A file outside a..h (no key line) would print an arbitrary byte: print nothing.
        if (p.keyLine < 8)
            text = std::string(1, static_cast<char>('A' + p.keyLine));
        break;
    case SH_KEYDIAGONAL:
        // The low byte is the first square shown and the high byte the second.
        text = Field2String(p.keyDiagonal & 0xFF) + "-" + Field2String(p.keyDiagonal >> 8);
        break;
    case SH_DONTLOSEANYFIGURES:
        if (p.parameters.LostFiguresMode() == 1)
            text = "incl.pawns";
        else if (p.parameters.LostFiguresMode() >= 2)
            text = "incl.pawnsBeforePromo";
        break;
    case SH_KEYFIELD:
        text = Field2String(p.parameters.KeyFieldSquare());
        break;
    case SH_ASSERTBLACKKINGSURROUNDED:
        if (p.parameters.SurroundedStrict())
            text = "strict";
        break;
    case SH_KEYWHITEFIGURE:
        text = Field2String(p.parameters.KeyFigureSquare());
        break;
    case SH_KEEPKINGNEARCORNER:
        // The sign selects the unit: 2 prints "2S", -3 prints "3M", and 0 falls to the second
        // branch as "0M".
        if (p.parameters.NearCornerLimit() > 0)
            text = std::to_string(p.parameters.NearCornerLimit()) + "S";
        else
            text = std::to_string(-static_cast<int>(p.parameters.NearCornerLimit())) + "M";
        break;
    case SH_SEASNAKE:
        text = Field2String(p.seaSnakeApproach) + "," + Field2String(p.seaSnakeTurnBack);
        if (p.seaSnakeVariant > 0)
            text += "," + std::to_string(p.seaSnakeVariant);
        break;
    default:
        break;
    }
    return text;
}

// Reads all parameters of the position anew on each call. To describe several bits of one
// position, read them once and use HeuristicParams2String.
std::string SpecialHeuristicParams2String(DWORD bit, const TChessboard* position)
{
    if (position == nullptr)
        return std::string();
    return HeuristicParams2String(bit, ReadHeuristicParameters(*position));
}

// Earlier contents of the set are dropped. Mask 5 gives the two entries 1 and 4.
void SpecialHeuristicsMask2Set(DWORD mask, std::set<DWORD>& set)
{
    set.clear();
    for (int i = 0; i < 32; ++i)
        if (mask & (DWORD{1} << i))
            set.insert(DWORD{1} << i);
}

std::string SpecialHeuristicsMask2String(DWORD mask, const THeuristicParameters& params)
{
    std::set<DWORD> bits;
    SpecialHeuristicsMask2Set(mask, bits);
    std::string text;
    // The set is ordered, so heuristics are listed by rising bit value and equal masks list them
    // in the same order.
    for (DWORD bit : bits) {
        std::string item = SpecialHeuristic2String(bit);
        const std::string parameters = HeuristicParams2String(bit, params);
        if (!parameters.empty())
            item += "(" + parameters + ")";
        // The whole item is compared, so the short name replaces only the plain forms:
        // "SH_KEEPKINGONTHEEDGE(STRICT,incl.corner)" stays as it is. Changing the spelling of
        // "STRICT" or "ALMOST_STRICT" in HeuristicParams2String would silently switch these names
        // off.
        if (item == "SH_KEEPKINGONTHEEDGE(STRICT)" || item == "SH_KEEPKINGONTHEEDGE(strict)")
            item = "SH_DONTLETKINGMOVE";
        else if (item == "SH_KEEPKINGONTHEEDGE(ALMOST_STRICT)")
            item = "SH_DONTLETKINGMOVE(excptns)";
        if (!text.empty())
            text += ", ";
        text += item;
    }
    // This note depends on the parameters alone, so it is added even when the mask is empty.
    if (params.applyUnblockDynamically == 0)
        text += " (CannotApplyDLFUDynamically)";
    return text;
}

// The parameters come from the search context and the problem as they are now, not from the packed
// word in m_dwHeurParams, so the text can differ from a word stored earlier.
std::string SpecialHeuristics2String(const TChessboard& position)
{
    return SpecialHeuristicsMask2String(position.m_dwSpecialHeuristics, ReadHeuristicParameters(position));
}

#include "app/moves_made.h"

#include <map>
#include <memory>
#include <mutex>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/solve_reports.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "engine/shell/analysis.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/aggregated_register.h"
#include "problems/variants.h"
#include "board/material_patterns.h"

namespace {

// The contexts the positions of moves made live in, one per problem, owned
// here: a problem's positions hold no context between searches.
std::mutex g_boardContextsLock;
std::map<const TChessProblem*, std::unique_ptr<TSearchContext>> g_boardContexts;


// Which answers of the make-move leave the child to be shown: a plain made
// move only (a move played by hand, which the engine's cut-offs refuse), or a
// move that stands, cut off or not (a move replayed: the user already made it).
enum class TChildShown { WhenMadePlainly, WhenItStands };

// The move played on the next ply of the displayed position's search context;
// null when the make-move refuses it (its answer in `result` when asked).
TChessboard* PlayOnChild(TChessboard& position, const TMove& move, BYTE* result = nullptr,
                         TChildShown shown = TChildShown::WhenMadePlainly)
{
    if (!position.m_pSearchContext && position.m_pProblem && &position == position.m_pProblem->GetStartPosition())
        AttachBoardContext(*position.m_pProblem);
    if (!position.m_pSearchContext)
        return nullptr;
    TChessboard* child = PrepareChildSlot(position);
    TMove made = move;
    const BYTE answer = position.IsWhiteToMove() ? MakeWhiteMoveUnpruned(*child, made)
                                                 : SettleOwedBlackMoveCuts(*child, MakeBlackMoveDrawCutoffOnly(*child, made, false));
    if (result)
        *result = answer;
    // A refused white move stops half way (the board placed, the record or
    // the plies not): that child is never shown, also not for a replayed move.
    if (position.IsWhiteToMove())
        return answer != WHITE_MOVE_REFUSED ? child : nullptr;
    if (shown == TChildShown::WhenItStands)
        // A refused move leaves the child half made: it is never shown.
        return IsMoveMade(answer) ? child : nullptr;
    return answer == BLACK_MOVE_MADE ? child : nullptr;
}

// What the status line says after a white move of a direct mate: "Stalemate", the threats, or nothing.
std::wstring WhiteMoveThreatText(TChessProblem& problem, TChessboard& after)
{
    std::wstring text;
    if (problem.GetType() == 1) {
        TMove replies[kMaxMoves] = {};
        const bool checked = after.m_chBlackKingChecker != static_cast<signed char>(NO_SQUARE);
        if (!checked && GenerateLegalBlackMoves(after, replies) == 0)
            return SelectTextByLanguage(L"Pat", L"Stalemate", L"Пат");
        after.m_dwSpecialHeuristics = 0;
        after.m_dwHeurParams = ComputeHeurParams(after);
        TThreatMap threats;
        if (FindThreats(after, 7, threats) != 0)
            AppendThreatText(text, threats, false);
    }
    return text;
}

// What the status line says after a white move dropped on the board: the threat text, else the
// kind of the mate, else Black's defences.
std::wstring WhiteMoveComment(TChessProblem& problem, TChessboard& after)
{
    std::wstring text = WhiteMoveThreatText(problem, after);
    if (text.empty()) {
        const BYTE kind = GetCheckmateKind(after, true);
        text = kind == 0 ? after.GetDefencesText() : GetMateQualityText(kind);
    }
    return text;
}

// What the precalculated data say about the position after a black move,
// when they hold its type: the status says it and true is answered.
bool ReportKnownMateFromRegister(const TChessboard& after)
{
    int men = 0;
    for (BYTE square : after.m_aBoard)
        men += square != PIECE_EMPTY;
    const bool bSingleQueenMate =
        after.m_pSearchContext != nullptr && after.m_pSearchContext->m_singleQueenState.PatternMode() != 0xFF;
    if ((men > 7 && !bSingleQueenMate) || !HasNoCastlingOrEnPassant(after))
        return false;
    TGlobalRegisterUse use(GetGlobalRegisterForPosition(after));
    if (!use.Get())
        return false;
    const WORD value = use.Get()->IsMateByIndex(after);
    if (value == 0)
        SetStatusText(SelectTextByLanguage(L"Brak mata w tej pozycji", L"No mate in this position",
                                           L"У цій позиції мату немає"));
    else if (value != kGlobalRegisterNoValue && value < 0x8000)
        SetStatusText(SelectTextByLanguage(L"#", L"#", L"#") + std::to_wstring(value / 2 + 1) +
                      SelectTextByLanguage(L" w bieżącej pozycji", L" in current position", L" у поточній позиції"));
    return true;
}

// A mate in one, or a mate the problem's temporary register knows, of the
// position after a black move; empty when neither is known.
std::wstring KnownMateText(TChessProblem& problem, TChessboard& after)
{
    if (after.m_shPliesLeft == 0)
        return {};
    if (IsMateInOne(after))
        return SelectTextByLanguage(L"#1 w bieżącej pozycji", L"#1 in current position", L"#1 у поточній позиції");
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    if (!reg)
        return {};
    reg->ResizeBuckets(problem.GetStartPosition()->m_shPliesAtStart < 15 ? 0x4000 : 0x80000, true);
    const DWORD mask = after.m_dwSpecialHeuristics;
    const DWORD params = after.m_dwHeurParams;
    if (reg->Find(601, after, mask, params) != 1)
        return {};
    std::int16_t plies = reg->FindShortestMatePlies(599, after, mask, params);
    if (plies <= 0)
        plies = 601;
    return SelectTextByLanguage(L"Rej.tymcz.: #", L"Temp.reg.: #", L"Тимч.реєстр: #") + std::to_wstring(plies / 2 + 1) +
           SelectTextByLanguage(L" (lub mniej) w bieżącej pozycji", L" (or less) in current position",
                                L" (або менше) у поточній позиції");
}

} // namespace

TSearchContext& AttachBoardContext(TChessProblem& problem)
{
    TChessboard* start = problem.GetStartPosition();
    std::lock_guard lock(g_boardContextsLock);
    std::unique_ptr<TSearchContext>& context = g_boardContexts[&problem];
    if (!context || context->m_placement.Owner() != start)
        context = std::make_unique<TSearchContext>(start);
    context->BindRun(&problem); // the problem's current solving record: a solve may have replaced it
    if (!start->m_pSearchContext)
        start->m_pSearchContext = context.get();
    return *context;
}

void ForgetBoardContexts()
{
    std::lock_guard lock(g_boardContextsLock);
    g_boardContexts.clear();
}

void UndoMoves(bool bClearStatus, bool bNoTablebaseQuery)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!problem || !displayed || displayed == problem->GetStartPosition())
        return;
    const int made = static_cast<std::int16_t>(displayed->m_shPliesAtStart - displayed->m_shPliesLeft);
    if (made <= 0)
        return;
    const auto [move, text] = displayed->GetLastMoveWithText();
    // The move waits in the redo list with its plain text; marks belong to the moves made.
    FindOrAppendMoveRecord(DisplayedProblem().redoLists[problem->m_nNumber], TMoveWithText{move, text});
    // The moves made from the start position live in the board context's stacks.
    if (TChessboard* parent = made > 1 ? WritableParent(*displayed) : nullptr) {
        SetDisplayedPosition(parent, bNoTablebaseQuery);
    } else {
        SetDisplayedPosition(problem->GetStartPosition(), bNoTablebaseQuery);
        SetPositionSettingMode(false);
    }
    if (bClearStatus)
        SetStatusText(L"");
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void RedoMove(bool bNoTablebaseQuery)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!problem || !displayed)
        return;
    TRedoList& list = DisplayedProblem().redoLists[problem->m_nNumber];
    if (list.moves.empty())
        return;
    const TMove move = list.moves.back().move;
    TChessboard* child = nullptr;
    if (displayed->TryValidatePosition(false) && IsLegalMove(*displayed, move))
        child = PlayOnChild(*displayed, move, nullptr, TChildShown::WhenItStands);
    if (!child) {
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Nieprawidłowy ruch", L"Illegal move", L"Неправильний хід"),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    const std::wstring text = displayed->IsWhiteToMove() ? WhiteMoveComment(*problem, *child) : std::wstring();
    SetDisplayedPosition(child, bNoTablebaseQuery);
    list.moves.pop_back();
    SetStatusText(text);
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void ReturnToStartPosition(bool bClearStatus)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    for (TChessboard* d = DisplayedProblem().displayedPosition.load();
         problem && d && d != problem->GetStartPosition() && d->m_shPliesAtStart != d->m_shPliesLeft;
         d = DisplayedProblem().displayedPosition.load()) {
        const bool more = d->m_pParent && d->m_pParent->m_shPliesLeft != d->m_shPliesAtStart;
        UndoMoves(bClearStatus, more);
        if (DisplayedProblem().displayedPosition.load() == d)
            break; // nothing was taken back
    }
}

bool MakeMoveOnBoard(const TMove& move)
{
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!DisplayedProblem().currentProblem.load() || !displayed || displayed->m_shPliesLeft == 0 ||
        !IsLegalMove(*displayed, move))
        return false;
    TChessboard* child = PlayOnChild(*displayed, move);

    if (!child)
        return false;
    // The position-setting flag stays as it is (a later position shown is play mode).
    SetDisplayedPosition(child, false);
    SyncRedoMovesWithMove(move, -1);
    RepaintMainWindow(false);
    RequestMenuRefresh();
    return true;
}

TDroppedMove PlayDroppedMove(const TMove& move)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!problem || !displayed || displayed->m_shPliesLeft == 0)
        return TDroppedMove::Illegal;
    if (displayed->m_shPliesLeft == displayed->m_shPliesAtStart) {
        std::wstring invalid;
        try {
            displayed->ValidatePosition(true);
        } catch (const ChessException& e) {
            invalid = SelectTextByLanguage(L"Niepoprawna pozycja: ", L"Invalid position: ", L"Неправильна позиція: ") +
                      NarrowToWide(e.m_strMessage);
        } catch (...) {
            invalid = SelectTextByLanguage(L"Niepoprawna pozycja", L"Invalid position", L"Неправильна позиція");
        }
        // A checked black king is named also when the validation failed for another reason.
        const int king = displayed->BlackKingSquare();
        if (king >= 0 && displayed->IsSquareAttackedByWhite(king & 7, king >> 3))
            invalid = SelectTextByLanguage(L"Niepoprawna pozycja: Czarny król nie może być szachowany w pozycji "
                                           L"wyjściowej.",
                                           L"Invalid position: Black king cannot be checked in starting position.",
                                           L"Неправильна позиція: Чорний король не може бути під шахом у початковій "
                                           L"позиції.");
        if (!invalid.empty()) {
            SetStatusText(invalid);
            RepaintMainWindow(false);
            return TDroppedMove::InvalidStart;
        }
    }
    if (!IsLegalMove(*displayed, move))
        return TDroppedMove::Illegal;
    const bool bWhite = displayed->IsWhiteToMove();
    BYTE answer = 0;
    TChessboard* child = PlayOnChild(*displayed, move, &answer);
    if (IsMoveCutOff(answer)) {
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Program odmawia wykonania tego ruchu.\nUniemożliwia on "
                                                      L"zamatowanie czarnego króla...",
                                                      L"Engine refuses to make this move.\nIt makes mating black "
                                                      L"king impossible...",
                                                      L"Рушій відмовляється робити цей хід.\nВін унеможливлює мат "
                                                      L"чорному королю..."),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
        return TDroppedMove::Refused;
    }
    if (!child)
        return TDroppedMove::Illegal;
    std::wstring status;
    if (bWhite) {
        status = WhiteMoveComment(*problem, *child);
        SetStatusText(status);
    } else if (!ReportKnownMateFromRegister(*child)) {
        SetStatusText(KnownMateText(*problem, *child));
    }
    // The position-setting flag stays as it is (a later position shown is play mode).
    SyncRedoMovesWithMove(move, -1);
    SetDisplayedPosition(child, false);
    RepaintMainWindow(false);
    RequestMenuRefresh();
    return TDroppedMove::Made;
}

bool PlayListedMove(const TMove& move)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!problem || !displayed)
        return false;
    if (displayed->m_shPliesLeft == 0) {
        const std::wstring moves = std::to_wstring(problem->GetStartPosition()->m_shPliesAtStart / 2 + 1);
        SetStatusText(SelectTextByLanguage(L"Nie można wykonać więcej posunięć ze względu na warunek #" + moves,
                                           L"No more moves can be made because of stipulation #" + moves,
                                           L"Більше ходів зробити не можна через умову #" + moves));
        RepaintMainWindow(false);
        return false;
    }
    if (!IsLegalMove(*displayed, move))
        return false;
    const bool bWhite = displayed->IsWhiteToMove();
    // The details list every legal move, also a black one after which White cannot mate: it is
    // played like any other (only a refused move, a half-made child, is not shown).
    TChessboard* child = PlayOnChild(*displayed, move, nullptr, TChildShown::WhenItStands);
    if (!child)
        return false;
    const std::wstring text = bWhite ? WhiteMoveThreatText(*problem, *child) : std::wstring();
    // The position-setting flag stays as it is: the details are listed in play mode only, and a
    // later position shown is play mode whatever the flag holds.
    SyncRedoMovesWithMove(move, -1);
    SetDisplayedPosition(child, false);
    SetStatusText(text);
    RepaintMainWindow(false);
    RequestMenuRefresh();
    return true;
}

std::string MovesMadeMark(const TChessboard& after, bool bLastListed, bool bMateTested)
{
    // Only the last listed move can reach a mate or a stalemate; the others show their check.
    if (bLastListed && bMateTested)
        return MoveMarkAfter(after);
    const BYTE check = after.GetCheckState();
    if (check != 0)
        return check == 2 ? "++" : "+";
    TMove replies[kMaxMoves] = {};
    return bLastListed && !after.IsWhiteToMove() && GenerateLegalBlackMoves(after, replies) == 0 ? "=" : "";
}

#include "app/clipboard_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include <wx/msgdlg.h>

#include "app/change_history.h"
#include "app/diagram_recognizer.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/position_setting.h"
#include "app/position_utilities.h"
#include "app/positions_of_type.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/stored_variants.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "app/undo_redo.h"
#include "board/attacks.h"
#include "board/fen.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "problems/pasted_listing.h"
#include "problems/problem_text.h"
#include "problems/text_encoding.h"
#include "registers/temporary/solved_register.h"
#include "problems/position_mirror.h"

namespace {

// ---------------------------------------------------------------------------
// Copy

bool AskYesNo(const std::wstring& text)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
}

} // namespace

// Whether a double step of the last move could be taken en passant by a
// man standing beside it (the position read on its own would allow it).
bool EnPassantAmbiguous(const TChessboard& position)
{
    const TMove& last = position.m_LastMove;
    const int to = last.to;
    if (position.IsWhiteToMove()) {
        // En passant: a pawn barred from advancing after its double step is still taken in passing.
        if (to < 32 || to > 39 || last.from != to + 16 || !IsBlackPawnByte(position.m_aBoard[to]))
            return false;
        if (position.m_chWhiteKingChecker != static_cast<signed char>(NO_SQUARE) && position.m_chWhiteKingChecker != to)
            return false;
        return (SquareFile(to) > 0 && position.m_aBoard[to - 1] == WHITE_PAWN) ||
               (SquareFile(to) < 7 && position.m_aBoard[to + 1] == WHITE_PAWN);
    }
    if (to < 24 || to > 31 || last.from != to - 16 || position.m_aBoard[to] != WHITE_PAWN)
        return false;
    if (position.m_chBlackKingChecker != static_cast<signed char>(NO_SQUARE) && position.m_chBlackKingChecker != to)
        return false;
    // En passant: a black pawn barred from advancing still captures in passing.
    return (SquareFile(to) > 0 && IsBlackPawnByte(position.m_aBoard[to - 1])) ||
           (SquareFile(to) < 7 && IsBlackPawnByte(position.m_aBoard[to + 1]));
}

namespace {

// The castling rights a position read on its own would give (2 queen side, 1
// king side) against those the game that led to it keeps.
bool CastlingAmbiguous(const TChessboard& position, bool bWhite)
{
    const int king = bWhite ? 4 : 60;
    const int queenRook = bWhite ? 0 : 56;
    const int kingRook = bWhite ? 7 : 63;
    const BYTE kingPiece = bWhite ? WHITE_KING : BLACK_KING;
    const BYTE rookPiece = bWhite ? WHITE_ROOK : BLACK_ROOK;
    const auto& b = position.m_aBoard;
    if (b[king] != kingPiece || (b[queenRook] != rookPiece && b[kingRook] != rookPiece))
        return false;
    const int expected = (b[queenRook] == rookPiece ? 2 : 0) + (b[kingRook] == rookPiece ? 1 : 0);
    const TChessboard* root = position.GetSearchRoot();
    auto reached = [&](int square) {
        for (const TChessboard* p = &position; p && p != root && p->m_pParent; p = p->m_pParent)
            if (p->m_LastMove.to == square || p->m_LastMove.from == square)
                return true;
        return false;
    };
    int actual = 0;
    if (root && root->m_aBoard[king] == kingPiece && !reached(king)) {
        if (b[queenRook] == rookPiece && root->m_aBoard[queenRook] == rookPiece && !reached(queenRook))
            actual += 2;
        if (b[kingRook] == rookPiece && root->m_aBoard[kingRook] == rookPiece && !reached(kingRook))
            actual += 1;
    }
    return actual != expected;
}

// ---------------------------------------------------------------------------
// Paste

// The text without move numbers: a digit 1-9 at the start or after a blank
// starts a number, dropped up to and including the next '.' or blank.
std::string WithoutMoveNumbers(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const bool bNumber = text[i] >= '1' && text[i] <= '9' && (i == 0 || text[i - 1] == ' ');
        if (!bNumber) {
            out += text[i++];
            continue;
        }
        while (i < text.size() && text[i] != '.' && text[i] != ' ')
            ++i;
        if (i < text.size())
            ++i;
    }
    return out;
}

struct TPasteRun {
    TChessProblem& problem;
    bool bMirror;
    bool bUnicode = false;
    TRedoList savedRedo{};
    std::wstring description{};
    bool bCastlingNote = false;
    bool bEnPassantNote = false;
};

void ShowStart(TChessProblem& problem)
{
    DisplayedProblem().redoLists[problem.m_nNumber].moves.clear();
    if (DisplayedProblem().displayedPosition.load() != problem.GetStartPosition())
        SetDisplayedPosition(problem.GetStartPosition(), true);
}

void MirrorPasted(TPasteRun& run, const wchar_t* castlingNote)
{
    TChessProblem& problem = run.problem;
    if (!MirrorFiles(*problem.GetStartPosition()))
        InformUser(castlingNote);
    if (!problem.m_variants.empty()) {
        if (!MirrorVariantMap(problem.m_variants))
            InformUser(SelectTextByLanguage(L"Nie wszystkie zawarte w pozycji warianty zostały poprawnie obrócone (roszada).",
                                        L"Some variants that position contains were not rotated properly (castling)",
                                        L"Деякі варіанти позиції не вдалося правильно віддзеркалити (рокіровка)"));
        if (Settings().showMainVariant)
            DisplayMainVariant(false, true, false, true);
    }
}

// Steps c to h: the text replaces the start position.
void PasteAsPosition(TPasteRun& run, const std::string& text, const std::wstring& wide)
{
    TChessProblem& problem = run.problem;
    TChessboard* start = problem.GetStartPosition();
    ShowStart(problem);
    // A text that is no FEN placement goes on to the other readers; a placement with an
    // unknown letter or of a position that is not legal fails the paste with the FEN reader's words.
    bool bRead = start->SetFromFEN(text, run.bCastlingNote, run.bEnPassantNote);
    if (!bRead && SetPositionFromIdText(start->m_aBoard, text)) {
        start->m_shPliesLeft = start->m_shPliesAtStart = problem.m_shPlies;
        start->ValidatePosition(true);
        bRead = true;
    }
    if (!bRead) {
        std::string problemText = text;
        const std::size_t pair = text.find(" #");
        if (pair != std::string::npos && pair > 0 &&
            std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pair),
                        [](char c) { return c >= '0' && c <= '9'; }))
            problemText = text.substr(pair + 1);
        try {
            run.description = ParseProblemText(*start, problemText);
        } catch (...) {
            if (!run.bUnicode)
                throw;
            TDatabaseListing listing;
            ParseDatabaseListing(listing, wide);
            // A listing with any field read is applied, with or without a placement line.
            if (!listing.m_bFound) {
                SetStatusText(L"");
                RepaintMainWindow(false);
                throw;
            }
            ApplyDatabaseListing(*start, listing);
            run.description.clear();
        }
    }
    if (auto* reg = problem.GetSolvedSubproblemsRegister())
        reg->SetProblemPosition(*start, nullptr);
    if (run.bMirror)
        MirrorPasted(run, SelectTextByLanguage(L"Uwaga: w lustrzanym odbiciu zmieniają się możliwości roszowalności",
                                               L"Note: in the mirror position possibilities of castling are changed",
                                               L"Увага: у дзеркальній позиції змінюються можливості рокіровки"));
    if (run.description.empty())
        return;
    if (!run.bMirror) {
        problem.m_description = run.description;
    } else if (run.description.rfind(L"Mirror: ", 0) == 0) {
        problem.m_description = run.description.substr(8);
    } else {
        problem.m_description = L"Mirror: " + run.description;
    }
}

// Pasted text read as a move list, played from the current position.
bool PasteAsMoves(TPasteRun& run, const std::string& text)
{
    TChessboard* current = DisplayedProblem().displayedPosition.load();
    if (!current || current->m_pProblem != &run.problem)
        return false;
    AttachBoardContext(run.problem);
    if (!current->m_pSearchContext)
        return false;
    // The moves are collected and the redo list synced only once the whole text
    // has played: a text failing half-way leaves the list as it was, since the
    // positions it reached are never shown.
    std::vector<TMove> played;
    TChessboard* reached = ReplayMoveText(*current, WithoutMoveNumbers(text),
                                          [&played](DWORD word, int) { played.push_back(TMove::FromWord(word)); });
    // No move played (the pasted words were all move numbers, as a bare placement "1N6/5KN1/..." reads):
    // no move list, so the position readers get it; taking it for none would drop the placement.
    if (!reached || reached == current)
        return false;
    for (const TMove& move : played)
        SyncRedoMovesWithMove(move, -1);
    // The position-setting flag stays as it is: the paste left the mode first when it stood at
    // the start, and a later position shown is play mode.
    SetDisplayedPosition(reached, false);
    return true;
}

// The online tablebase query of the position pasted, unless a stored variant
// is played on the board or the problem list is open.
void StartTablebaseQueryAfterPaste(TChessboard* current)
{
    if (current && DisplayedProblem().variantPresentationCount.load() == 0 && !IsProblemComboOpen() &&
        GetDisplayHooks().startTablebaseQuery)
        GetDisplayHooks().startTablebaseQuery(*current);
}

void FinishPaste(TPasteRun& run)
{
    if (GetDisplayHooks().reapplyProgressPanelSize)
        GetDisplayHooks().reapplyProgressPanelSize();
    TChessboard* current = DisplayedProblem().displayedPosition.load();
    if (current)
        ShowPrecalcDataForDisplayedPosition(*current);
    RepaintMainWindow(false);
    RequestMenuRefresh();
    StartTablebaseQueryAfterPaste(current);
    if (run.bCastlingNote || run.bEnPassantNote)
        InformUser(SelectTextByLanguage(
            L"Uwaga: Program nie uwzględnia dodatkowej informacji o roszowalności ani o biciu w przelocie (problemy "
            L"są rozwiązywane standardowo: wszystkie dostępne roszady są możliwe; bicie w przelocie nie jest możliwe "
            L"w pierwszym ruchu)",
            L"Note: Program does not consider additional information about castling or en passant (problems are "
            L"solved in a standard way: all available castlings are treated as possible; en passant is not possible "
            L"in the first move)",
            L"Увага: Програма не враховує додаткову інформацію про рокіровку чи взяття на проході (задачі "
            L"розв'язуються стандартно: усі доступні рокіровки вважаються можливими; взяття на проході в першому "
            L"ході неможливе)"));
}

// A reader's failure: the redo list as it was, the reader's words, and no undo entry.
void FailPaste(TPasteRun& run, const std::wstring& reason)
{
    DisplayedProblem().redoLists[run.problem.m_nNumber] = run.savedRedo;
    InformUser(SelectTextByLanguage(L"Operacja nie powiodła się:\n", L"Operation failed:\n", L"Операція не вдалася:\n") +
                   reason,
               wxICON_WARNING);
    DropLastProblemChange();
    RequestMenuRefresh();
}

void PasteText(TPasteRun& run, const TClipboardContent& content)
{
    run.bUnicode = content.bUnicode;
    std::string text;
    try {
        text = WideToUtf8(content.text);
    } catch (...) {
        text.clear();
    }
    text = TrimSpaces(text);
    const std::wstring wide = content.text;
    // The readers fail with a text; anything else leaves the command, whose
    // caller tells it ("Error pasting data from clipboard"), and the undo entry stays.
    try {
        if (!PasteAsMoves(run, text))
            PasteAsPosition(run, text, wide);
    } catch (const std::string&) {
        FailPaste(run, CurrentExceptionText());
        return;
    } catch (const std::wstring&) {
        FailPaste(run, CurrentExceptionText());
        return;
    } catch (const ChessException&) {
        FailPaste(run, CurrentExceptionText());
        return;
    }
    FinishPaste(run);
}

void PasteBitmap(TPasteRun& run, const TClipboardContent& content)
{
    ShowStart(run.problem);
    PasteBitmapAsPosition(content, run.problem);
    if (run.bMirror)
        MirrorPasted(run, SelectTextByLanguage(L"Uwaga: w lustrzanym odbiciu zmieniają się możliwości roszowalności",
                                               L"Note: in mirror position possiblities of castling are changed",
                                               L"Увага: у дзеркальній позиції змінюються можливості рокіровки"));
    // A picture has no castling or en-passant fields to note, and the window keeps its size.
    TChessboard* current = DisplayedProblem().displayedPosition.load();
    if (current)
        ShowPrecalcDataForDisplayedPosition(*current);
    RepaintMainWindow(false);
    StartTablebaseQueryAfterPaste(current);
}

} // namespace

void CopyFENCommand(const TBoardView& board, bool bPlacementOnly)
{
    const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (board.progressPreviewIndex != -1) {
        if (!bPlacementOnly) {
            InformUser(SelectTextByLanguage(L"Kod FEN niedostępny", L"FEN code is unavailable", L"Код FEN недоступний"));
            return;
        }
        TChessboard preview;
        std::copy(board.progressPreviewPlacement.begin(), board.progressPreviewPlacement.end(),
                  preview.m_aBoard);
        CopyTextToClipboard(preview.GetFENString(true));
        return;
    }
    if (!displayed)
        return;
    CopyTextToClipboard(displayed->GetFENString(bPlacementOnly));
}

void CopyAnalysedMoveFENCommand(const TBoardView& board)
{
    TChessboard preview;
    std::copy(board.progressPreviewPlacement.begin(), board.progressPreviewPlacement.end(),
              preview.m_aBoard);
    CopyTextToClipboard(preview.GetFENString(true));
}

void CopyPositionCommand(const TBoardView& board, const TChessboard* position, bool bWithVariants, bool bWithTags)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    std::wstring text;
    if (!position) {
        BYTE squares[64];
        std::copy(board.progressPreviewPlacement.begin(), board.progressPreviewPlacement.end(), squares);
        const TChessboard* start = problem->GetStartPosition();
        text = WriteProblemTextFromCurrentPosition(board.progressPreviewIndex + 1,
                                                   start->m_shPliesAtStart - board.progressPreviewIndex - 1,
                                                   problem->m_description, squares);
    } else {
        if (position != problem->GetStartPosition() &&
            !AskYesNo(SelectTextByLanguage(
                L"Bieżąca pozycja nie jest pozycją wyjściową problemu.\nCzy chcesz mimo to kontynuować?",
                L"Current position is not a starting position of the problem.\nDo you want to continue?",
                L"Поточна позиція не є початковою позицією задачі.\nБажаєте продовжити?")))
            return;
        if (position->m_pParent &&
            (EnPassantAmbiguous(*position) || CastlingAmbiguous(*position, true) ||
             CastlingAmbiguous(*position, false)) &&
            !AskYesNo(SelectTextByLanguage(
                L"Bieżąca pozycja traktowana niezależnie może być interpretowana odmiennie niż oryginalny problem "
                L"(kwestie bicia w przelocie i/lub roszady)\nCzy chcesz mimo to kontynuować?",
                L"Current position treated independently can be interpreted in another way than the "
                L"original/starting position (castling and/or en-passant issues)\nDo you want to continue?",
                L"Поточна позиція, розглянута окремо, може тлумачитися інакше, ніж початкова позиція (питання "
                L"рокіровки та/або взяття на проході)\nБажаєте продовжити?")))
            return;
        text = std::to_wstring(problem->m_nNumber) + L" " + WriteProblemText(*position, bWithVariants, 1, bWithTags);
    }
    CopyUnicodeTextToClipboard(text);
}

bool CopyMovesMadeCommand(bool bShortNotation)
{
    if (IsCurrentProblemPending())
        return false;
    std::vector<const TChessboard*> chain;
    for (const TChessboard* p = DisplayedProblem().displayedPosition.load(); p && p->m_pParent; p = p->m_pParent)
        chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    std::string text;
    for (std::size_t count = 0; count < chain.size(); ++count) {
        const TChessboard& after = *chain[count];
        if (count % 2 == 0)
            text += std::to_string(count / 2 + 1) + ". ";
        char move[16] = {};
        if (bShortNotation)
            after.LastMoveToShortText(move);
        else
            after.LastMoveToText(move);
        text += move;
        const signed char checker = after.IsWhiteToMove() ? after.m_chWhiteKingChecker : after.m_chBlackKingChecker;
        if (count + 1 == chain.size() && GetCheckmateKind(after, false) != 0)
            text += "x";
        else if (checker == 64)
            text += "++";
        else if (checker >= 0 && checker < 64)
            text += "+";
        text += ' ';
    }
    CopyTextToClipboard(text);
    return true;
}

std::wstring BuildVariantsText(TChessProblem& problem, bool bShortNotation)
{
    bool bAnyComment = false;
    for (const auto& [name, variant] : problem.m_variants)
        for (const TVariantMove& move : variant.m_moves)
            bAnyComment = bAnyComment || !move.m_annotation.empty();
    bool bComments = true;
    if (bAnyComment) {
        const int answer = ShowMessageBoxByLanguage(
            MainWindowOrNull(),
            SelectTextByLanguage(L"Czy dodać także komentarze?", L"Do you want to include comments?",
                                 L"Додати також коментарі?"),
            TCaption::Question, wxYES_NO | wxCANCEL | wxICON_QUESTION);
        if (answer == wxCANCEL)
            return {};
        bComments = answer == wxYES;
    }
    const TChessboard* start = nullptr;
    if (!IsProblemPending(problem.m_nNumber, false)) {
        ReturnToStartPosition();
        start = problem.GetStartPosition();
    }
    std::wstring text;
    const auto mainIt = problem.m_variants.find(MainVariantName(CurrentLanguageId()));
    // Without a main variant nothing leads the others: each is written whole.
    if (mainIt == problem.m_variants.end()) {
        for (const auto& [name, variant] : problem.m_variants)
            text += variant.ToText(bComments, 0x80, true, nullptr, nullptr, start, bShortNotation) + L"\n";
        return text;
    }
    const TProblemVariant& main = mainIt->second;
    text += main.ToText(bComments, 0x80, true, nullptr, nullptr, start, bShortNotation) + L"\n";
    auto sharedLength = [&main](const TProblemVariant& v) {
        std::size_t n = 0;
        while (n < v.m_moves.size() && n < main.m_moves.size() && IsSameMove(v.m_moves[n].m_move, main.m_moves[n].m_move) &&
               v.m_moves[n].m_annotation == main.m_moves[n].m_annotation)
            ++n;
        return n;
    };
    std::vector<const TProblemVariant*> others;
    for (const auto& [name, variant] : problem.m_variants)
        if (&variant != &main)
            others.push_back(&variant);
    std::stable_sort(others.begin(), others.end(), [&](const TProblemVariant* a, const TProblemVariant* b) {
        return sharedLength(*a) > sharedLength(*b);
    });
    const TProblemVariant* previous = &main;
    for (const TProblemVariant* variant : others) {
        text += variant->ToText(bComments, 0x80, true, &main, previous, start, bShortNotation) + L"\n";
        previous = variant;
    }
    return text;
}

void CopyVariantsCommand(bool bShortNotation)
{
    if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
        CopyUnicodeTextToClipboard(BuildVariantsText(*problem, bShortNotation));
}

bool PasteBitmapAsPosition(const TClipboardContent& picture, TChessProblem& problem)
{
    const std::wstring notRecognised = SelectTextByLanguage(L"Nie udało się rozpoznanie bitmapy",
                                                            L"Image was not recognized properly",
                                                            L"Зображення не вдалося розпізнати");
    // A picture too large to read safely was never decoded: no 32-bit picture, so the format box.
    if (picture.depth != 32 || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        InformUser(SelectTextByLanguage(L"Program nie obsługuje tego formatu", L"Program is unable handle this format",
                                        L"Програма не підтримує цей формат"));
        return false;
    }
    TDiagramRecognizer recognizer;
    if (!recognizer.Recognize(picture.width, picture.height, picture.pixels.data())) {
        InformUser(notRecognised);
        return false;
    }
    TChessboard* start = problem.GetStartPosition();
    std::copy(recognizer.m_squares.begin(), recognizer.m_squares.end(), start->m_aBoard);
    // The squares alone would leave the kings' squares, the counts and the checks of the old
    // position: they are derived again, and a position that does not validate keeps its squares as read.
    start->m_shPliesLeft = start->m_shPliesAtStart = problem.m_shPlies;
    start->TryValidatePosition(true);
    if (auto* reg = problem.GetSolvedSubproblemsRegister())
        reg->SetProblemPosition(*start, nullptr);
    return true;
}

void PasteCommand(TChessProblem& problem, bool bMirror)
{
    if (IsCurrentProblemPending() || SolveShared().mainVariantPlay.IsActive() ||
        SolveShared().variantPresentation.IsActive()) {
        InformUser(SelectTextByLanguage(L"Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                                    L"Analysis pending - position cannot be modified",
                                    L"Аналіз триває - позицію змінити неможливо"));
        return;
    }
    if (IsSettingAtStart())
        TogglePositionSettingMode();
    RecordProblemChange(*problem.GetStartPosition(), true, nullptr, nullptr);
    TPasteRun run{problem, bMirror};
    run.savedRedo = DisplayedProblem().redoLists[problem.m_nNumber];
    TClipboardContent content;
    if (!ReadClipboard(content) || content.kind == TClipboardContent::TKind::Nothing) {
        InformUser(OperationFailedText());
        DropLastProblemChange();
        return;
    }
    if (content.kind == TClipboardContent::TKind::Text)
        PasteText(run, content);
    else
        PasteBitmap(run, content);
}

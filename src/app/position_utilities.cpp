/*
 * Edits a problem's start position, compares the moves played with its stored variants, and turns
 * tablebase and register data into moves grouped by value. The shift and the quarter turn build a
 * new set of squares while the colour swap works on the board itself; all three then rebuild the
 * position's fields and bind the solved register again. The moves played are read back through the
 * parent links of the boards, so the boards of a line must outlive the calls made on it. Both
 * groupings add to the caller's map under a signed 16-bit key and do not clear it first.
 */
#include "app/position_utilities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <limits>
#include <optional>

#include <wx/utils.h>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/small_patterns.h"
#include "platform/process.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "board/fen.h"
#include "problems/variants.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/solved_register.h"
#include "tablebase/lichess_answer.h"
#include "engine/shell/positions.h"

namespace {

// Squares count from a1 = 0 along the ranks, so f8 is 7 * 8 + 5 = 61. With g8 between them the two
// kings do not touch.
constexpr int kWhiteKingSquareOfScratch = 61; // f8
constexpr int kBlackKingSquareOfScratch = 63; // h8
constexpr int kFirstRequiredManSquare = 8;    // a2

// The start position's fields rebuilt after its squares changed (an invalid
// position stays as it is, silently) and the solved register bound to it.
void RevalidateStartPosition(TChessProblem& problem)
{
    TChessboard* start = problem.GetStartPosition();
    try {
        start->ValidatePosition(true);
    } catch (...) {
    }
    // Runs after a failed validation too, since the exception ends in the handler above: the
    // register must follow the new squares in either case.
    if (auto* reg = problem.GetSolvedSubproblemsRegister())
        reg->SetProblemPosition(*start, nullptr);
}

// New squares for the start position, then revalidated and bound as above.
void ReplaceStartSquares(TChessProblem& problem, const std::array<BYTE, 64>& squares)
{
    TChessboard* start = problem.GetStartPosition();
    for (int s = 0; s < 64; ++s)
        start->m_aBoard[s] = squares[s];
    RevalidateStartPosition(problem);
}

} // namespace

std::vector<TMove> MovesMade(const TChessboard& position)
{
    std::vector<TMove> moves;
    // The start has no parent, so the walk stops before taking its last move. The moves come out
    // newest first and are turned round on return: start, A, B is collected as B, A and returned
    // as A, B.
    for (const TChessboard* p = &position; p && p->m_pParent; p = p->m_pParent)
        moves.push_back(p->m_LastMove);
    return {moves.rbegin(), moves.rend()};
}

void SwapColoursOfStartPosition(TChessProblem& problem)
{
    MirrorBoardSwapColours(*problem.GetStartPosition());
    RevalidateStartPosition(problem);
    problem.m_description = L"B&Wh.swapped: " + problem.m_description;
}

void ShiftStartPosition(TChessProblem& problem, int delta)
{
    const TChessboard* start = problem.GetStartPosition();
    // Filled apart from the board, because writing in place would overwrite men that have not been
    // moved yet. Squares that no man reaches keep the array's zero.
    std::array<BYTE, 64> squares{};
    // Steps of 1 and 8 either way are known; another delta gives no step in either direction and
    // leaves the squares as they were.
    const int df = delta == -1 ? -1 : delta == 1 ? 1 : 0;
    const int dr = delta == 8 ? 1 : delta == -8 ? -1 : 0;
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s) + df;
        const int r = SquareRank(s) + dr;
        // File and rank are tested separately so that a man on the edge drops off the board
        // instead of wrapping: h1 (7) shifted by 1 would otherwise land on a2 (8).
        if (f >= 0 && f < 8 && r >= 0 && r < 8)
            squares[MakeSquare(f, r)] = start->m_aBoard[s];
    }
    ReplaceStartSquares(problem, squares);
}

void RotateStartPosition90(TChessProblem& problem)
{
    const TChessboard* start = problem.GetStartPosition();
    std::array<BYTE, 64> squares{};
    // A clockwise quarter turn: file f, rank r goes to file r, rank 7 - f. So a1 (0, 0) goes to a8
    // (0, 7), and a8 goes to h8 (7, 7).
    for (int s = 0; s < 64; ++s)
        squares[MakeSquare(SquareRank(s), 7 - SquareFile(s))] = start->m_aBoard[s];
    ReplaceStartSquares(problem, squares);

    std::wstring& description = problem.m_description;
    const std::wstring prefix = L"Rotated ";
    const std::size_t degree = description.find(L'\u00B0');
    // An earlier turn is recognised by the prefix at the very beginning and a degree sign after
    // it. The last test keeps the length of the number's substring below from going negative.
    const bool marked = description.rfind(prefix, 0) == 0 && degree != std::wstring::npos && degree > prefix.size() - 1;
    const long angle = marked ? std::wcstol(description.substr(prefix.size(), degree - prefix.size()).c_str(), nullptr, 10)
                              : 0;
    // A number that is not a multiple of 90 is taken as part of the problem's own text, so a new
    // prefix goes before it.
    if (!marked || angle % 90 != 0) {
        description = L"Rotated 90\u00B0: " + description;
        return;
    }
    const std::size_t colon = description.find(L": ");
    if (colon == std::wstring::npos)
        return;
    const std::wstring rest = description.substr(colon + 2);
    // The angle grows in place instead of prefixes piling up: 90 becomes 180, then 270, and the
    // next turn completes the circle, so the prefix is dropped.
    description = angle == 270 ? rest : L"Rotated " + std::to_wstring(angle + 90) + L"\u00B0: " + rest;
}

void AddToStipulation(TChessProblem& problem, int moves)
{
    // Computed as int so that a large decrease goes below zero instead of wrapping round in the
    // unsigned field. A move is two plies, which keeps the parity unless a limit is hit: 3 plies
    // less 2 moves is -1 and becomes 1, and 598 plus 1 move is 600 and becomes 599.
    int plies = static_cast<int>(problem.m_shPlies) + 2 * moves;
    plies = plies >= 600 ? 599 : plies <= 0 ? 1 : plies;
    problem.m_shPlies = problem.m_shStartPlies = static_cast<WORD>(plies);
    if (TChessboard* start = problem.GetStartPosition())
        start->m_shPliesAtStart = start->m_shPliesLeft = static_cast<WORD>(plies);
}

// Number of leading moves the variant shares with the moves made, followed by the moves that can
// be redone. The redo list counts only when every move made matches: a difference at the second
// move returns 1 at once.
std::uint16_t VariantMatchLength(const TChessboard& position, const std::vector<TMoveWithText>& redo,
                                 const TProblemVariant& variant)
{
    const auto& moves = variant.GetMoves();
    std::uint16_t i = 0;
    for (const TMove& made : MovesMade(position)) {
        if (i >= moves.size() || !IsSameMove(moves[i].m_move, made))
            return i;
        ++i;
    }
    // The next move to redo stands at the back of the list, hence the reverse walk. With two moves
    // made and matched and a redo list of D, C, a variant continuing C, D matches to length 4.
    for (auto it = redo.rbegin(); it != redo.rend() && i < moves.size() && IsSameMove(moves[i].m_move, it->move); ++it)
        ++i;
    return i;
}

std::uint16_t MainVariantMatchLength(TChessProblem& problem, const TChessboard& position,
                                     const std::vector<TMoveWithText>& redo)
{
    const TProblemVariant* main = problem.FindMainVariant();
    return main ? VariantMatchLength(position, redo, *main) : 0;
}

std::uint16_t LongestVariantMatch(TChessProblem& problem, const TChessboard& position,
                                  const std::vector<TMoveWithText>& redo, const TProblemVariant** variant)
{
    std::uint16_t best = 0;
    for (const auto& [name, candidate] : problem.m_variants) {
        const std::uint16_t length = VariantMatchLength(position, redo, candidate);
        // The strict comparison lets the first of equally long matches win. When nothing matches,
        // the caller's pointer is left untouched, so it must be initialised before the call; when
        // set, it points into the problem's own variants.
        if (length > best) {
            best = length;
            if (variant)
                *variant = &candidate;
        }
    }
    return best;
}

bool MovesMadeEqualMainVariant(TChessProblem& problem)
{
    const TProblemVariant* main = problem.FindMainVariant();
    const TChessboard* current = problem.GetCurrentPosition();
    const TChessboard* start = problem.GetStartPosition();
    if (!main || !current || current == start)
        return false;
    // The plies made are counted along the chain back to the start. That is the start's plies
    // left less the current position's, except after a stipulation change with moves on the
    // board, where the difference no longer counts the moves made.
    const std::vector<TMove> made = MovesMade(*current);
    // A line that is just the beginning of the main variant, or goes on beyond it, does not count
    // as equal. Equal lengths also keep the indexing below in range.
    if (made.size() != main->GetMoves().size())
        return false;
    for (std::size_t i = 0; i < made.size(); ++i)
        if (!IsSameMove(made[i], main->GetMoves()[i].m_move))
            return false;
    return true;
}

bool TVariantNameLess::operator()(const TProblemVariant* a, const TProblemVariant* b) const
{
    // Names alone decide, so a set with this order holds one variant per name.
    return a->GetName() < b->GetName();
}

void ComputeVariantBranches(TChessProblem& problem, const TChessboard& position,
                            std::map<const TChessboard*, TVariantSet>& branching,
                            std::map<const TChessboard*, TVariantSet>& following,
                            std::map<std::string, TVariantSet>& nextMove)
{
    std::vector<const TChessboard*> path; // P0 (the start) ... the position
    for (const TChessboard* p = &position; p; p = p->m_pParent)
        path.push_back(p);
    std::reverse(path.begin(), path.end());
    // The variants still in agreement with the moves made. It starts with all of them and shrinks
    // along the path.
    TVariantSet onPath;
    for (const auto& [name, variant] : problem.m_variants)
        onPath.insert(&variant);
    // The path includes the start, so it has one board more than there are moves; path[k + 1]
    // holds the move played from path[k].
    const std::size_t made = path.size() - 1;
    std::size_t k = 0;
    for (; k < made && !onPath.empty(); ++k) {
        const TMove& move = path[k + 1]->m_LastMove;
        // Collected first and erased afterwards, so that the set is not changed while it is being
        // walked. A variant that has already ended differs in nothing and stays: with moves A, B
        // made, variant A, X leaves at k = 1 while the one-move variant A remains.
        TVariantSet leaving;
        for (const TProblemVariant* variant : onPath)
            if (variant->GetMoves().size() > k && !IsSameMove(variant->GetMoves()[k].m_move, move))
                leaving.insert(variant);
        if (leaving.empty())
            continue;
        // Stored before the erasing, so it also holds the variants that leave here. Positions
        // where no variant leaves get no entry in either map.
        following[path[k]] = onPath;
        branching[path[k]].insert(leaving.begin(), leaving.end());
        for (const TProblemVariant* variant : leaving)
            onPath.erase(variant);
    }
    nextMove.clear();
    // Every variant left before the last move made, so none can offer a continuation from this
    // position.
    if (k < made && onPath.empty())
        return;
    for (const TProblemVariant* variant : onPath)
        if (variant->GetMoves().size() > made)
            nextMove[variant->GetMoves()[made].GetText()].insert(variant);
    // Grouped by move text, the continuations are a choice when there are at least two; a single
    // next move is reported as none.
    if (nextMove.size() < 2)
        nextMove.clear();
}

// Compares the squares alone: side to move and stipulation play no part. A problem without a start
// position equals no other.
bool HaveSameStartSquares(const TChessProblem& a, const TChessProblem& b)
{
    const TChessboard* x = a.GetStartPosition();
    const TChessboard* y = b.GetStartPosition();
    if (!x || !y)
        return false;
    for (int s = 0; s < 64; ++s)
        if (x->m_aBoard[s] != y->m_aBoard[s])
            return false;
    return true;
}

std::wstring FindOtherProblemWithSamePosition(const TChessProblem& problem)
{
    // Held over the whole walk, for the other problems are read through pointers kept in the
    // collection. The result is a text of its own, such as "12. #3 " and the description for
    // problem 12 with 5 plies.
    TCriticalSectionLock lock(g_collectionLock);
    for (const auto& [number, other] : g_openCollection.m_problems) {
        if (!other || other == &problem || !HaveSameStartSquares(*other, problem))
            continue;
        return std::to_wstring(number) + L". #" + std::to_wstring((other->m_shPlies + 1) / 2) + L" " +
               other->m_description;
    }
    return {};
}

// The limit is 61 - 8 = 53 characters: the last then stands on square 60, next to the king on f8.
// A word that is refused leaves the sample unchanged.
bool MaterialSamplePosition(const std::string& word, TChessboard& sample)
{
    // The men stand from a2 on, before the kings' squares: a longer word
    // names more men than a board can take.
    if (word.size() > static_cast<std::size_t>(kWhiteKingSquareOfScratch - kFirstRequiredManSquare))
        return false;
    sample = TChessboard();
    sample.PutPiece(kWhiteKingSquareOfScratch, WHITE_KING);
    sample.PutPiece(kBlackKingSquareOfScratch, BLACK_KING);
    for (std::size_t i = 0; i < word.size(); ++i) {
        // strchr also finds the zero that ends its string, so a zero byte inside the word has to
        // be excluded separately.
        const char letter = word[i];
        // The piece-letter table knows K P B R Q N of either case; the Polish letters the move texts
        // accept (G W H S) name no man here, and any other character leaves its square empty.
        const BYTE type = std::strchr("KPBRQNkpbrqn", letter) != nullptr && letter != '\0' ? FigureLetterToType(letter) : 0;
        // An upper-case letter makes a white man and a lower-case one a black man: "Qr" puts a
        // white queen on a2 and a black rook on b2.
        if (type != 0)
            sample.PutPiece(kFirstRequiredManSquare + static_cast<int>(i),
                            static_cast<BYTE>(type | (std::isupper(static_cast<unsigned char>(letter)) ? COLOR_WHITE
                                                                                                        : COLOR_BLACK)));
    }
    sample.TryValidatePosition(true);
    return true;
}

bool HasRequiredPrecalcData(const TChessProblem& problem, bool bAllSolutions)
{
    // One word without a register, or too long for a sample, makes the answer false; an empty set
    // requires nothing and gives true.
    const std::set<std::string>& words = bAllSolutions ? problem.m_allSolutionsRequires : problem.m_requires;
    for (const std::string& word : words) {
        TChessboard scratch;
        if (!MaterialSamplePosition(word, scratch))
            return false;
        // The look-up counts a use of the register: give it back at once.
        const TGlobalRegisterUse use(GetGlobalRegisterByMaterial(scratch));
        if (!use.Get())
            return false;
    }
    return true;
}

std::string NextSpaceSeparatedWord(const std::string& text, std::size_t& cursor)
{
    // npos asks for the first word; otherwise the cursor may be at most the text's size, since
    // substr throws beyond it.
    std::size_t at = cursor == std::string::npos ? 0 : cursor;
    while (at < text.size() && text[at] == ' ')
        ++at;
    // Cut to the size so that the cursor left behind is not npos, which would start the text over.
    // From " KQ kr" the calls give "KQ" (cursor 3), "kr" (cursor 6) and then an empty word.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    cursor = end;
    return text.substr(at, end - at);
}

bool TDefenceRecordLess::operator()(const TDefenceRecord& a, const TDefenceRecord& b) const
{
    // The hint plays no part in the order, so a set using it keeps the first of two records with
    // the same move. FindDefenceRecord is stricter and wants the same hint too.
    return TMoveIdentityLess()(a.record.move, b.record.move);
}

void SwapDefenceRecords(TDefenceRecord& a, TDefenceRecord& b)
{
    if (&a != &b)
        std::swap(a, b);
}

std::pair<TMove, BYTE> DefenceRecordMoveAndHint(const TDefenceRecord& record)
{
    return {record.record.move, record.hint};
}

TDefenceRecord MakeDefenceRecord(const TMoveWithText& record, BYTE hint)
{
    return TDefenceRecord{record, hint};
}

std::vector<TDefenceRecord>::const_iterator FindDefenceRecord(std::vector<TDefenceRecord>::const_iterator first,
                                                              std::vector<TDefenceRecord>::const_iterator last,
                                                              const TDefenceRecord& record)
{
    return std::find_if(first, last, [&record](const TDefenceRecord& candidate) {
        return IsSameMove(candidate.record.move, record.record.move) && candidate.hint == record.hint;
    });
}

std::size_t CountRecordsWithoutHint(const std::vector<TDefenceRecord>& records)
{
    return static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [](const TDefenceRecord& r) { return r.hint == 0; }));
}

std::int16_t TablebaseMoveValue(std::int16_t dtm, signed char result, bool bWhiteToMove)
{
    constexpr std::int16_t kWin = 32767;
    // Values are seen from White's side, positive when White wins. The answer's result is that of
    // the opponent, who is to move next, so -1 is a win for the side making the move.
    const std::int16_t whiteWins = bWhiteToMove ? kWin : -kWin;
    // Without a distance just the outcome can be told: 32767 either way for a win, 0 for a draw,
    // and -32768 for a result of -2 or below, which no win can take.
    if (dtm == kLichessNoDtm) {
        if (result <= -2)
            return std::numeric_limits<std::int16_t>::min();
        if (result == 0)
            return 0;
        return result == -1 ? whiteWins : static_cast<std::int16_t>(-whiteWins);
    }
    if (dtm == 0) {
        if (result == -1)
            return whiteWins;
        return result >= 1 ? static_cast<std::int16_t>(-whiteWins) : 0;
    }
    if (!bWhiteToMove)
        return dtm;
    // After White's move the distance is Black's, so its sign is turned. A positive even value is
    // raised to the next odd one: -4 gives 5, -3 gives 3, while 6 gives -6.
    const int value = -static_cast<int>(dtm);
    return static_cast<std::int16_t>(value > 0 && value % 2 == 0 ? value + 1 : value);
}

bool GroupTablebaseMovesByValue(const TLichessAnswer* answer, std::map<std::int16_t, TDefenceRecordSet>& groups,
                                const TChessboard& position)
{
    if (!answer || answer->moveCount < 0)
        return false;
    const bool white = position.IsWhiteToMove();
    for (const TLichessMove& entry : answer->moves) {
        TMove move;
        move.from = entry.from;
        move.to = entry.to;
        move.flags = entry.promotion;
        // A square number of 64 or more reads as an empty square instead of reaching past the
        // board's bytes; the target square is tested likewise.
        const BYTE piece = entry.from < 64 ? position.m_aBoard[entry.from] : static_cast<BYTE>(PIECE_EMPTY);
        const bool pawn = PieceType(piece) == TYPE_PAWN;
        // A pawn captures exactly when it changes file. Looking at the target square would miss en
        // passant, where that square is empty.
        const bool capture = pawn ? SquareFile(entry.from) != SquareFile(entry.to)
                                  : entry.to < 64 && position.m_aBoard[entry.to] != PIECE_EMPTY;
        char text[kMoveTextSize] = {};
        MoveToText(move, text, piece, capture);
        const std::int16_t value = TablebaseMoveValue(entry.Dtm(), static_cast<signed char>(entry.result), white);
        groups[value].insert(TDefenceRecord{{move, text}, entry.dtz});
    }
    return true;
}

namespace {

// Negative on purpose for its use below: a single test for value <= 0 catches both no mate and no
// value.
constexpr std::int16_t kNoRegisterValue = std::numeric_limits<std::int16_t>::min();

// White to move: White's moves to mate stored for the position, 0 for none,
// kNoRegisterValue when the data has no value for it.
std::int16_t StoredMovesToMate(const TChessboard& whiteToMove, const TGlobalRegister* entry)
{
    if (entry == nullptr)
        return kNoRegisterValue;
    const WORD plies = entry->IsMateByIndex(whiteToMove);
    if (plies == 0)
        return 0;
    if (plies == kGlobalRegisterNoValue || plies >= 0x8000)
        return kNoRegisterValue;
    // The mating side makes the first and the last ply, so 5 plies are 5 / 2 + 1 = 3 moves and 1
    // ply is 1 move.
    return static_cast<std::int16_t>(plies / 2 + 1);
}

// Black to move after White's move: the mate White keeps against Black's best
// defence, counted from before that move.
std::int16_t MovesToMateAfterWhiteMove(const TChessboard& blackToMove, const TGlobalRegister* entry)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(blackToMove, replies);
    // Black has no reply: in check it is mate by the move just made, hence 1, otherwise stalemate
    // and 0.
    if (count == 0)
        return blackToMove.m_chBlackKingChecker != NO_CHECKER ? 1 : 0;
    std::int16_t longest = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard after = blackToMove;
        // The copy took over the parent link as well, so it is set to the board the reply is
        // played from.
        after.m_pParent = &blackToMove;
        if (!IsMoveMade(MakePlainBlackMove(after, replies[i])))
            continue;
        const std::int16_t value = StoredMovesToMate(after, entry);
        // One reply that avoids the mate or has no stored value settles the answer; the first such
        // reply in generation order decides which of the two is returned.
        if (value <= 0)
            return value;
        longest = std::max(longest, value);
    }
    // White's own move is added to the longest defence: replies leaving mates in 2 and 3 give 4.
    return static_cast<std::int16_t>(longest + 1);
}

} // namespace

bool GroupRegisterMovesByValue(const TChessboard& position, const TGlobalRegister* entry,
                               std::map<std::int16_t, TDefenceRecordSet>& groups)
{
    const bool white = position.IsWhiteToMove();
    TMove moves[kMaxMoves];
    const BYTE count = white ? GenerateLegalWhiteMoves(position, moves) : GenerateLegalBlackMoves(position, moves);
    // Turns false as soon as one move has no value. Such a move is still listed, under
    // kNoRegisterValue, and a position without legal moves counts as complete.
    bool complete = true;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard after = position;
        after.m_pParent = &position;
        TMove move = moves[i];
        const BYTE piece = position.m_aBoard[move.from];
        const bool capture = position.m_aBoard[move.to] != PIECE_EMPTY ||
                             (PieceType(piece) == TYPE_PAWN && SquareFile(move.from) != SquareFile(move.to));
        if (!IsMoveMade(white ? MakePlainWhiteMove(after, move) : MakePlainBlackMove(after, move)))
            continue;
        // The register is asked with White to move. After Black's move that is the position
        // itself; after White's move each of Black's replies has to be tried first.
        const std::int16_t value = white ? MovesToMateAfterWhiteMove(after, entry) : StoredMovesToMate(after, entry);
        complete = complete && value != kNoRegisterValue;
        char text[kMoveTextSize] = {};
        MoveToText(move, text, piece, capture);
        groups[value].insert(TDefenceRecord{{move, text}, 0});
    }
    return complete;
}

namespace {

// The modifier bits of the toolkit's input events (the windowing kit's fixed values).
constexpr unsigned kShiftHeld = 1u << 0;
constexpr unsigned kControlHeld = 1u << 2;

// The modifiers that the input event being handled carries, when one is being handled. The
// toolkit's own function is looked up once at run time: the window layer exposes no such state,
// and its keyboard query answers for the keys as they are now, which differs from the event's
// when a key was let go while the event waited in the queue.
std::optional<unsigned> ModifiersOfHandledEvent()
{
    using TCurrentEventState = int (*)(unsigned*);
    // The result is kept for the whole run, a null one included: if the function is not found at
    // the first call, later calls use the keyboard query as well.
    static const auto currentEventState =
        reinterpret_cast<TCurrentEventState>(platform::LoadedFunction("gtk_get_current_event_state"));
    unsigned state = 0;
    // A zero return means that no event state is at hand, which differs from a state of 0, an
    // event handled with no modifier held.
    if (currentEventState == nullptr || currentEventState(&state) == 0)
        return std::nullopt;
    return state;
}

bool IsModifierHeld(unsigned bit, wxKeyCode key)
{
    // Tests whether there is a state, not its value: an event with no modifiers answers false here
    // and does not fall through to the keyboard.
    if (const std::optional<unsigned> state = ModifiersOfHandledEvent())
        return (*state & bit) != 0;
    return wxGetKeyState(key);
}

} // namespace

bool IsCtrlDown()
{
    return IsModifierHeld(kControlHeld, WXK_CONTROL);
}

bool IsShiftDown()
{
    return IsModifierHeld(kShiftHeld, WXK_SHIFT);
}

// Looks for a white pawn on the eighth rank or a black one on the first; pawns on their own side's
// first rank are passed over. The result is a square, such as 56 for a8, or one of two special
// codes, which a caller must rule out before using it as an index.
BYTE FindPromotionSquarePawn(const TChessboard& position)
{
    BYTE found = kNoPromotionSquarePawn;
    for (int file = 0; file < 8; ++file) {
        for (const int square : {MakeSquare(file, 7), MakeSquare(file, 0)}) {
            const BYTE man = position.m_aBoard[square];
            const bool bOnPromotionSquare =
                SquareRank(square) == 7 ? man == WHITE_PAWN : IsBlackPawnByte(man);
            if (!bOnPromotionSquare)
                continue;
            if (found != kNoPromotionSquarePawn)
                return kSeveralPromotionSquarePawns;
            found = static_cast<BYTE>(square);
        }
    }
    return found;
}

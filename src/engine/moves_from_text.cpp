/*
 * Turns the text of a move into squares, tests it against the position and plays it. The playing
 * path first tries to expand a short form into a long one by finding the one man that can reach
 * the named square, then reads the long form, asks the move generator and a trial move whether it
 * is legal, and plays it into the search context's slot for the next ply. A whole line of text is
 * played by feeding each resulting position to the next move. The strict description parser and
 * the search for the man report failure by throwing, while the functions that play text return a
 * null pointer.
 */
#include "engine/moves_from_text.h"

#include <cctype>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/fen.h"
#include "problems/variants.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "problems/text_encoding.h"

namespace {

constexpr bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

bool IsOwnMan(const TChessboard& b, BYTE piece)
{
    // Whose man counts as own follows the side to move in this position, so the answer for one
    // square flips after a move. Empty squares are ruled out before any colour test.
    return piece != PIECE_EMPTY && (b.IsWhiteToMove() ? IsWhitePiece(piece) : IsBlackPiece(piece));
}

// Throws a std::string, so a caller needs a handler for that type or a catch-all like MakeMove's.
// The noreturn mark lets FindPosFrom end in this call without returning a value.
[[noreturn]] void ThrowFindPosFrom() { throw std::string("Error in FindPosFrom()"); }

// The copy a move is played on: the context's slot for the next ply.
TChessboard* NextSlot(const TChessboard& position)
{
    // Null means there is no context or the plies left exceed its stack, and callers must handle
    // it: the two legality tests fall back to a local copy, MakeMove gives up.
    if (position.m_pSearchContext == nullptr || position.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return nullptr;
    return PrepareChildSlot(position);
}

// Expects a copy on which the move is not yet made, since its side to move selects the white or
// black routine. Callers read a result of 0 as a refused move.
BYTE PlayInSearch(TChessboard& copy, TMove& move)
{
    if (copy.IsWhiteToMove())
        return MakeWhiteMove(copy, move) ? WHITE_MOVE_MADE : WHITE_MOVE_REFUSED;
    return SettleOwedBlackMoveCuts(copy, MakeBlackMove(copy, move));
}

} // namespace

void ThrowShortNotationNotSupported() { throw ChessException("Short notation not supported."); }

// Accepts the long form only and throws at the first test that fails. The caller's move is filled
// before most tests run, so after an exception it may already hold the refused squares.
TMove ParseMoveDescription(const TChessboard& board, TMove& move, const char* text)
{
    if (text == nullptr || text[0] == '\0')
        throw ChessException("Empty string");
    // A text of spaces only trims to nothing and is refused below as too short.
    const std::string s = TrimmedText(text);
    const bool bWhite = board.IsWhiteToMove();
    const BYTE own = bWhite ? COLOR_WHITE : COLOR_BLACK;
    std::size_t mark = s.find(':');
    if (mark == std::string::npos)
        mark = s.find('x');
    if (mark == 0)
        throw ChessException("Improper move description");
    // A letter straight before the capture mark means the origin square is not written out: in
    // "Rxd1" the mark is at 1 behind 'R', so it is short, while in "Ra1xd1" it follows the digit
    // '1' and passes. Fewer than five characters cannot hold two squares and a separator.
    if (s[0] != '0' && ((mark != std::string::npos && IsLetterByte(s[mark - 1])) || s.size() < 5))
        ThrowShortNotationNotSupported();
    ParseMoveText(move, s.c_str(), bWhite);
    const BYTE mover = board.m_aBoard[move.from];
    // Two leading letters mean a figure letter followed by a file, as in "Ra1-d1"; a single one is
    // a pawn's file, as in "e2-e4". The man on the origin square must agree with that reading.
    const bool bPieceNamed = s.size() > 3 && IsLetterByte(s[0]) && IsLetterByte(s[1]);
    if (bPieceNamed ? (FigureLetterToType(s[0]) | own) != mover : mover != (own | TYPE_PAWN))
        throw ChessException("Improper move description");
    if (IsOwnMan(board, board.m_aBoard[move.to]))
        throw ChessException("Improper move description");

    const bool bPawn = PieceType(mover) == TYPE_PAWN;
    const int forward = bWhite ? 8 : -8;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = board.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(move.to), SquareRank(move.to), attackers);
    bool bAttacks = false;
    for (BYTE i = 0; i < count; ++i)
        bAttacks |= attackers[i] == move.from;
    // A man that does not attack its destination can only be a pawn stepping straight ahead onto
    // an empty square. For White's e2-e4, 12 + 16 = 28, the origin is on rank index 1, and square
    // 20 between them must be empty.
    if (!bAttacks) {
        const int homeRank = bWhite ? 1 : 6;
        const bool bAdvance = bPawn && board.m_aBoard[move.to] == PIECE_EMPTY &&
                              (move.to == move.from + forward ||
                               (move.to == move.from + 2 * forward && SquareRank(move.from) == homeRank &&
                                board.m_aBoard[move.from + forward] == PIECE_EMPTY));
        if (!bAdvance)
            throw ChessException("Illegal move");
    }
    if (bPawn && SquareFile(move.from) != SquareFile(move.to) && !IsOwnMan(board, board.m_aBoard[move.to]) &&
        board.m_aBoard[move.to] == PIECE_EMPTY) {
        const int passed = board.m_LastMove.to;
        const BYTE enemyPawn = bWhite ? BLACK_PAWN : WHITE_PAWN;
        // The pawn to be taken must have just made a double step and stand directly behind the
        // target. For e5-d6 the target is 43 and Black's last move ran from 51 to 35: 43 - 35 = 8
        // and 51 - 35 = 16. Without a parent position the capture is refused.
        const bool bEnPassant = board.m_pParent != nullptr && passed < 64 &&
                                (board.m_aBoard[passed] & ~BLACK_PAWN_NO_PUSH) == enemyPawn &&
                                std::abs(passed - move.to) == 8 && std::abs(board.m_LastMove.to - board.m_LastMove.from) == 16;
        if (!bEnPassant)
            throw ChessException("Illegal move");
    }
    // A promotion only by an own pawn reaching its last rank: tested only for other men, a pawn's
    // promotion short of its last rank would pass and be played, making a man no move can make.
    if (move.Promotion() != 0 && (!bPawn || SquareRank(move.to) != (bWhite ? 7 : 0)))
        throw ChessException("Illegal move");
    // The tests above look only at the board, so the make-move routine gets the last word when
    // plies remain. With no plies left the move is accepted on those tests alone.
    if (board.m_shPliesLeft != 0) {
        TChessboard local = board;
        local.m_pParent = &board;
        TChessboard* copy = NextSlot(board);
        if (copy == nullptr)
            copy = &local;
        // The make-move routine takes its move by reference, so it gets a copy and the caller
        // receives the move as parsed.
        TMove played = move;
        if (PlayInSearch(*copy, played) == 0)
            throw ChessException("Illegal move");
    }
    return move;
}

// Works backwards from the destination to the men of that kind which could arrive there, and
// returns the square of the only one left. None, or several that the extra character cannot
// separate, ends in an exception. Pins and checks are not weighed here.
int FindPosFrom(const TChessboard& position, BYTE piece, int destination, char disambiguation)
{
    if (destination < 0 || destination > 63)
        ThrowFindPosFrom();
    // A bare type without colour bits is taken to belong to the side to move.
    if (piece < COLOR_WHITE)
        piece |= position.IsWhiteToMove() ? COLOR_WHITE : COLOR_BLACK;
    const bool bWhite = IsWhitePiece(piece);
    const BYTE* board = position.m_aBoard;
    if (PieceType(piece) == TYPE_KING) {
        const int king = bWhite ? position.WhiteKingSquare() : position.BlackKingSquare();
        if (king < 0)
            ThrowFindPosFrom();
        return king;
    }
    // A pawn yields at most two squares, and each knight jump or line at most one, so no more than
    // eight are ever stored.
    int candidates[16];
    int n = 0;
    const auto add = [&](int square) {
        if (n < 16)
            candidates[n++] = square;
    };
    const int file = SquareFile(destination);
    const int rank = SquareRank(destination);
    if (PieceType(piece) == TYPE_PAWN) {
        const int back = bWhite ? -1 : 1;
        const BYTE ownPawn = bWhite ? WHITE_PAWN : BLACK_PAWN;
        const BYTE enemyPawn = bWhite ? BLACK_PAWN : WHITE_PAWN;
        const auto isOwnPawn = [&](int f, int r) {
            return OnBoard(f, r) && (board[MakeSquare(f, r)] & ~BLACK_PAWN_NO_PUSH) == ownPawn;
        };
        const auto diagonals = [&] {
            for (const int f : {file - 1, file + 1})
                if (isOwnPawn(f, rank + back))
                    add(MakeSquare(f, rank + back));
        };
        // On an occupied square a pawn can arrive only diagonally. On an empty one the nearer pawn
        // is tried before the double step, because it would block the pawn behind it.
        if (board[destination] != PIECE_EMPTY) {
            diagonals();
        } else if (isOwnPawn(file, rank + back)) {
            add(MakeSquare(file, rank + back));
        } else if (rank == (bWhite ? 3 : 4)) {
            // Double step: for e4 the square e3 must be empty and an own pawn must stand on e2,
            // which gives 12.
            if (board[MakeSquare(file, rank + back)] != PIECE_EMPTY || !isOwnPawn(file, rank + 2 * back))
                ThrowFindPosFrom();
            add(MakeSquare(file, rank + 2 * back));
        } else if (rank == (bWhite ? 5 : 2)) {
            // En passant needs the last move to be the enemy pawn's double step past this square.
            // The earlier test for a straight push cannot hide the case, since the square it looks
            // at then holds the enemy pawn.
            const int passed = MakeSquare(file, rank + back);
            const TMove& last = position.m_LastMove;
            if ((board[passed] & ~BLACK_PAWN_NO_PUSH) == enemyPawn && last.to == passed &&
                last.from == MakeSquare(file, rank - back))
                diagonals();
        }
    } else if (PieceType(piece) == TYPE_KNIGHT) {
        static constexpr int kJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
        for (const auto& j : kJumps)
            if (OnBoard(file + j[0], rank + j[1]) && board[MakeSquare(file + j[0], rank + j[1])] == piece)
                add(MakeSquare(file + j[0], rank + j[1]));
    } else {
        static constexpr int kLines[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 8; ++i) {
            const bool bStraight = i < 4;
            // Lines are chosen by type bits rather than by equality, so a man whose value contains
            // both the rook's and the bishop's bits is sought along all eight.
            if ((piece & (bStraight ? TYPE_ROOK : TYPE_BISHOP)) != (bStraight ? TYPE_ROOK : TYPE_BISHOP))
                continue;
            for (int f = file + kLines[i][0], r = rank + kLines[i][1]; OnBoard(f, r); f += kLines[i][0], r += kLines[i][1]) {
                const BYTE man = board[MakeSquare(f, r)];
                // Empty squares are walked over and the first man met ends the line, so a man
                // standing behind another is not a candidate.
                if (man == PIECE_EMPTY)
                    continue;
                if (man == piece)
                    add(MakeSquare(f, r));
                break;
            }
        }
    }
    // A single candidate is returned without looking at the extra character, even if that
    // character names another file or rank.
    if (n == 1)
        return candidates[0];
    if (n > 1 && disambiguation != ' ') {
        int kept = -1;
        int found = 0;
        for (int i = 0; i < n; ++i) {
            // Anything but a file letter is compared as a rank. With rooks on d1 and d8 both able
            // to reach d5, 'd' matches twice and fails, while '8' keeps only d8.
            const bool bMatch = IsFileLetter(disambiguation) ? SquareFile(candidates[i]) == disambiguation - 'a'
                                                             : SquareRank(candidates[i]) == disambiguation - '1';
            if (bMatch) {
                kept = candidates[i];
                ++found;
            }
        }
        if (found == 1)
            return kept;
    }
    ThrowFindPosFrom();
}

// An empty result means the text is not in short form, and MakeMove then reads it as it stands. A
// short text for which no single man is found throws instead, out of FindPosFrom.
std::optional<std::string> ParseShortMoveText(const TChessboard& board, const std::string& text)
{
    // A hyphen marks long forms and castling, neither of which is expanded here.
    if (text.find('-') != std::string::npos)
        return std::nullopt;
    const std::size_t colon = text.find(':');
    // A colon is accepted only as the second character, as in "e:d5", and only once.
    if (colon != std::string::npos && (colon != 1 || text.find(':', 2) != std::string::npos))
        return std::nullopt;
    // For a text of spaces find_first_not_of gives npos; capping it at the size yields an empty
    // string where substr would throw.
    std::string t = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty())
        return std::nullopt;
    const bool bTwoFiles = t.size() == 2 && IsFileLetter(t[0]) && IsFileLetter(t[1]);
    const bool bPawn = t.size() == 2 || IsFileLetter(t[0]);
    const BYTE type = bPawn ? static_cast<BYTE>(TYPE_PAWN) : FigureLetterToType(t[0]);

    std::size_t end = t.size();
    while (end > 0 && (t[end - 1] == '#' || t[end - 1] == '+' || t[end - 1] == 'x'))
        --end;
    // Walks back over capital figure letters: "e8Q" has end 3 and promotionAt 2, so the square is
    // read from 0. Only capitals count, which keeps the file letter 'b' out of it.
    std::size_t promotionAt = end;
    while (promotionAt > 0 && (t[promotionAt - 1] == 'B' || t[promotionAt - 1] == 'N' || t[promotionAt - 1] == 'Q' ||
                               t[promotionAt - 1] == 'R'))
        --promotionAt;
    // A lone piece letter is the mover, not a promotion.
    if (promotionAt == 0)
        promotionAt = end;
    const char promotion = promotionAt < end ? t[promotionAt] : '\0';

    int destination = -1;
    std::size_t destinationAt = 0;
    if (bTwoFiles) {
        const int from = t[0] - 'a';
        const int to = t[1] - 'a';
        // A pair of files such as "ed" names no rank, so ranks are tried from the bottom up and
        // the first fitting capture wins. A white pawn on e5 against a black pawn on d6 matches at
        // j = 4 and gives d6. The highest target is rank index 6, so no promotion is found this
        // way.
        for (int j = 1; j <= 5 && destination < 0; ++j) {
            const bool bCapture = board.m_aBoard[MakeSquare(from, j)] == WHITE_PAWN &&
                                  (board.m_aBoard[MakeSquare(to, j + 1)] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN;
            // En passant needs its own test because the target square is empty; the evidence is
            // the last move, two ranks down the other file to the pawn's side.
            const bool bEnPassant = j == 4 && board.m_aBoard[MakeSquare(from, j)] == WHITE_PAWN &&
                                    board.m_LastMove.from == MakeSquare(to, 6) && board.m_LastMove.to == MakeSquare(to, 4);
            // Only a capture onto a neighbouring file is a pawn's move; other pairs of files name none.
            if (std::abs(from - to) == 1 && (bCapture || bEnPassant))
                destination = MakeSquare(to, j + 1);
        }
        if (destination < 0)
            return std::nullopt;
        destinationAt = 1;
    } else {
        if (promotionAt < 2)
            return std::nullopt;
        destinationAt = promotionAt - 2;
        const char f = t[destinationAt];
        const char r = t[destinationAt + 1];
        if (!IsFileLetter(f) || !IsRankDigit(r))
            return std::nullopt;
        destination = MakeSquare(f - 'a', r - '1');
    }
    char disambiguation = ' ';
    // The character before the square may tell two men apart, but for a figure index 0 is its own
    // letter and must not be used. In "Rad1" the square starts at 2 and 'a' is taken; in "Bd5" it
    // starts at 1 and nothing is.
    if (!bTwoFiles && destinationAt >= 1 && destinationAt - 1 >= (bPawn ? 0u : 1u)) {
        const char c = t[destinationAt - 1];
        if (IsFileLetter(c) || IsRankDigit(c) || c == ' ')
            disambiguation = c;
    } else if (bTwoFiles) {
        disambiguation = t[0];
    }
    const int from = FindPosFrom(board, type, destination, disambiguation);
    std::string longForm;
    if (!bPawn)
        longForm += t[0];
    // The long form is what MakeMove reads: with a rook on a1 "Rad1" becomes "Ra1-d1", and with a
    // pawn on e7 "e8Q" becomes "e7-e8Q".
    longForm += static_cast<char>('a' + SquareFile(from));
    longForm += static_cast<char>('1' + SquareRank(from));
    longForm += '-';
    longForm += static_cast<char>('a' + SquareFile(destination));
    longForm += static_cast<char>('1' + SquareRank(destination));
    if (promotion != '\0')
        longForm += promotion;
    return longForm;
}

// Two stages: the move must be among those generated for its man, and then a trial on a copy must
// not be refused. The trial may use the context's slot for the next ply, so a child position kept
// there does not survive this call.
bool IsLegalMove(const TChessboard& board, TMove move)
{
    // The range tests come first because the origin square indexes the board.
    if (move.from > 63 || move.to > 63 || !IsOwnMan(board, board.m_aBoard[move.from]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = board.IsWhiteToMove() ? board.GenerateWhitePieceMoves(move.from, moves) : board.GenerateBlackPieceMoves(move.from, moves);
    bool bListed = false;
    for (BYTE i = 0; i < count && !bListed; ++i)
        bListed = IsSameMove(moves[i], move);
    if (!bListed)
        return false;
    TChessboard local = board;
    local.m_pParent = &board;
    TChessboard* copy = NextSlot(board);
    if (copy == nullptr)
        copy = &local;
    TMove played = move;
    return (board.IsWhiteToMove() ? MakeWhiteMoveUnpruned(*copy, played) : SettleOwedBlackMoveCuts(*copy, MakeBlackMoveDrawCutoffOnly(*copy, played))) != 0;
}

// Checks a stored move against the board without playing it: the squares, the man named in the
// text, the pin and a clear path. It does not test whether a king's destination is attacked.
bool IsStoredVariantMoveValid(const TChessboard& board, const TVariantMove& stored)
{
    const int from = stored.m_move.from;
    const int to = stored.m_move.to;
    const std::string& text = stored.GetText();
    if (from > 63 || to > 63 || from == to || text.size() < 2)
        return false;
    const BYTE mover = board.m_aBoard[from];
    BYTE type = TYPE_PAWN;
    try {
        // A letter in second place means the first names a figure, as in "Ra1-d1"; "0-" stands for
        // castling and so for the king; anything else is a pawn.
        if (IsLetterByte(text[1]) || (text[1] == '-' && text[0] == '0'))
            type = text[0] == '0' ? static_cast<BYTE>(TYPE_KING) : FigureLetterToType(text[0]);
    } catch (const std::string&) {
        return false;
    }
    if (!IsOwnMan(board, mover) || IsOwnMan(board, board.m_aBoard[to]))
        return false;
    if (PieceType(mover) != TYPE_KING &&
        (IsWhitePiece(mover) ? IsWhiteMoveBlockedByPin(board, from, to) : IsBlackMoveBlockedByPin(board, from, to)))
        return false;
    if ((mover & type) != type)
        return false;
    // A knight jumps, so the path test below does not apply to it.
    if (PieceType(mover) == TYPE_KNIGHT)
        return true;
    // Squares on no common line are refused rather than walked.
    return IsLineClear(board, from, to) || (KingDistance(from, to) == 1);
}

// Returns the position after the move, or null for every failure, exceptions included. The result
// lies in the search context's slot, so the caller must not free it, and another move tried from
// the same position may overwrite it.
TChessboard* MakeMove(const TChessboard& position, const std::string& text, const TMovePlayedCallback& played)
{
    try {
        std::string t = text;
        if (const auto longForm = ParseShortMoveText(position, text))
            t = *longForm;
        if (position.m_shPliesLeft == 0)
            return nullptr;
        t = t.substr(std::min(t.find_first_not_of(' '), t.size()));
        const bool bWhite = position.IsWhiteToMove();
        const BYTE own = bWhite ? COLOR_WHITE : COLOR_BLACK;
        TMove move{};
        if (!t.empty() && t[0] == '0') {
            const int rank = bWhite ? 0 : 7;
            // The castling text must match exactly. Only the king's two squares are set here;
            // whether castling is possible is left to IsLegalMove.
            if (t != "0-0" && t != "0-0-0")
                return nullptr;
            move.from = static_cast<BYTE>(MakeSquare(4, rank));
            move.to = static_cast<BYTE>(MakeSquare(t == "0-0" ? 6 : 2, rank));
        } else {
            if (t.size() < 5)
                return nullptr;
            const bool bPiece = IsLetterByte(t[1]);
            const BYTE type = bPiece ? FigureLetterToType(t[0]) : static_cast<BYTE>(TYPE_PAWN);
            const std::size_t at = bPiece ? 1 : 0;
            // For "Ra1-d1" at is 1: the origin is read at 1 and 2, the target at 4 and 5, and the
            // character between them is not examined.
            if (t.size() < at + 5 || !IsFileLetter(t[at]) || !IsRankDigit(t[at + 1]) || !IsFileLetter(t[at + 3]) ||
                !IsRankDigit(t[at + 4]))
                return nullptr;
            move.from = static_cast<BYTE>(MakeSquare(t[at] - 'a', t[at + 1] - '1'));
            move.to = static_cast<BYTE>(MakeSquare(t[at + 3] - 'a', t[at + 4] - '1'));
            const BYTE mover = position.m_aBoard[move.from];
            if (PieceType(mover) != type || !IsOwnMan(position, mover) || IsOwnMan(position, position.m_aBoard[move.to]))
                return nullptr;
            const int df = SquareFile(move.to) - SquareFile(move.from);
            const int dr = SquareRank(move.to) - SquareRank(move.from);
            // The path is tested only when the squares share a rank, file or diagonal, which
            // leaves knight moves out.
            if ((df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) && !IsLineClear(position, move.from, move.to))
                return nullptr;
            const bool bLastRank = type == TYPE_PAWN && SquareRank(move.to) == (bWhite ? 7 : 0);
            const bool bLetter = t.size() > at + 5 && IsLetterByte(t[at + 5]);
            // A promotion letter is required exactly when a pawn reaches its last rank: "e7-e8" is
            // refused without one and "e2-e4Q" because of one.
            if (bLastRank != bLetter)
                return nullptr;
            if (bLetter)
                move.flags = FigureLetterToType(t[at + 5]);
        }
        (void)own;
        if (!IsLegalMove(position, move))
            return nullptr;
        // The slot is prepared again because the legality trial may already have played its move
        // in it.
        TChessboard* child = NextSlot(position);
        if (child == nullptr)
            return nullptr;
        // This routine differs from the one used in the legality trial, so it may still refuse;
        // the exception then ends in the catch below as a null result.
        if (PlayInSearch(*child, move) == 0)
            throw std::string("Invalid move in MakeMove() : ") + text;
        // Reported only once the move stands on the child. If the callback throws, the caller gets
        // null although the move was played.
        if (played)
            played(move.ToWord(), -1);
        return child;
    } catch (...) {
        return nullptr;
    }
}

// Plays the moves of the text one after another and returns the last position, or the starting one
// when the text is blank. The first failing move gives null, but the callback has by then been
// told of the moves before it.
TChessboard* ReplayMoveText(TChessboard& position, const std::string& text, const TMovePlayedCallback& played)
{
    TChessboard* current = &position;
    int number = 1;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            return current;
        // The move number is optional and is skipped only when it equals the expected one; any
        // other stays part of the token. In "1.e4 e5 2.d4" the count becomes 2 once Black has
        // replied.
        const std::string prefix = std::to_string(number) + ".";
        if (text.compare(i, prefix.size(), prefix) == 0) {
            i += prefix.size();
            while (i < text.size() && text[i] == ' ')
                ++i;
        }
        // A token ends at a space or the end only; after a trailing move
        // number the empty token is played and fails.
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ')
            ++end;
        // A token may have at most 14 characters.
        if (end - i >= 15)
            return nullptr;
        TChessboard* next = MakeMove(*current, text.substr(i, end - i), played);
        if (next == nullptr)
            return nullptr;
        current = next;
        i = end;
        // The number rises when White is to move again, so a line begun by Black gives White's
        // first move the number 2.
        if (current->IsWhiteToMove())
            ++number;
    }
}

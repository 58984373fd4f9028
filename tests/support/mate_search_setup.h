// A problem with a root position read from FEN, its own search context and a
// sized temporary register, as the mate-search tests and benchmarks need it;
// a bare root with chosen plies; and the rows of the direct-mate fixture.
#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "perft_driver.h"
#include "reachable_position.h"
#include "squares.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/heur_params.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/runner/solve_settings.h"

namespace matesearch {

// The problem the position is searched for from now on: set on the position,
// and its context (when it has one) bound to the problem's solving record.
inline void AttachProblem(TChessboard& position, TChessProblem* problem)
{
    position.m_pProblem = problem;
    if (position.m_pSearchContext != nullptr)
        position.m_pSearchContext->BindRun(problem);
}

struct TDirectMate {
    std::string fen;
    int n = 0;
    std::set<std::string> keys; // "e2e4", "e7e8q"
};

// The rows of a file in the form of directmates.tsv (comment lines skipped),
// all of them or only the mates in n; LoadDirectMates reads the fixture.
inline std::vector<TDirectMate> LoadDirectMatesFrom(const std::string& path, int n = 0)
{
    std::vector<TDirectMate> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        TDirectMate row;
        std::string moves;
        std::string keys;
        std::getline(fields, row.fen, '\t');
        std::getline(fields, moves, '\t');
        std::getline(fields, keys, '\t');
        row.n = std::stoi(moves);
        if (n != 0 && row.n != n)
            continue;
        std::istringstream words(keys);
        for (std::string key; words >> key;)
            row.keys.insert(key);
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<TDirectMate> LoadDirectMates(int n = 0)
{
    return LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/directmates.tsv", n);
}

// Coordinates of a move with the promotion letter, as the fixture writes keys.
inline std::string MoveCoordinates(const TMove& m)
{
    std::string text;
    text += static_cast<char>('a' + SquareFile(m.from));
    text += static_cast<char>('1' + SquareRank(m.from));
    text += static_cast<char>('a' + SquareFile(m.to));
    text += static_cast<char>('1' + SquareRank(m.to));
    switch (m.Promotion()) {
    case TYPE_QUEEN: text += 'q'; break;
    case TYPE_ROOK: text += 'r'; break;
    case TYPE_BISHOP: text += 'b'; break;
    case TYPE_KNIGHT: text += 'n'; break;
    default: break;
    }
    return text;
}

// "h7h8q" -> the move record (order key 0); the inverse of MoveCoordinates.
inline TMove ParseCoordinates(const std::string& text)
{
    TMove move;
    move.from = static_cast<BYTE>(Sq(text.c_str()));
    move.to = static_cast<BYTE>(Sq(text.c_str() + 2));
    if (text.size() > 4) {
        switch (text[4]) {
        case 'q': move.flags = TYPE_QUEEN; break;
        case 'r': move.flags = TYPE_ROOK; break;
        case 'b': move.flags = TYPE_BISHOP; break;
        case 'n': move.flags = TYPE_KNIGHT; break;
        default: break;
        }
    }
    return move;
}

// Is the move one of the row's keys (from, to and promotion compared)?
inline bool IsKey(const TDirectMate& row, const TMove& move) { return row.keys.count(MoveCoordinates(move)) != 0; }

// The position of a FEN, its own search context and no problem, with the
// given plies left (odd: White to move; the plies at start the same unless
// given). Unchecked: the position, or the side the plies give the move to,
// may be one no game reaches.
inline bool SetUpWithPliesUnchecked(perft::TRoot& root, const std::string& fen, WORD plies, WORD pliesAtStart = 0)
{
    if (!perft::SetUpUnchecked(root, fen, 1))
        return false;
    root.board.m_shPliesLeft = plies;
    root.board.m_shPliesAtStart = pliesAtStart != 0 ? pliesAtStart : plies;
    return true;
}

// SetUpWithPliesUnchecked, and the test fails when the side not to move is
// in check or the plies give the move to the side the FEN does not.
inline bool SetUpWithPlies(perft::TRoot& root, const std::string& fen, WORD plies, WORD pliesAtStart = 0)
{
    if (!SetUpWithPliesUnchecked(root, fen, plies, pliesAtStart))
        return false;
    reachable::ExpectReachable(root.board, fen);
    return true;
}

// A root read from FEN with plies of the right parity for the side to move:
// one more than given when Black moves first.
inline bool SetUpFen(perft::TRoot& root, const std::string& fen, WORD plies)
{
    const bool black = fen.find(" b ") != std::string::npos;
    return SetUpWithPlies(root, fen, static_cast<WORD>(black ? plies + 1 : plies));
}

// The child after a move (coordinates) made by the search's make-moves from
// the position in its child slot; nullptr when refused.
inline TChessboard* Play(TChessboard& from, const char* move)
{
    TChessboard* child = PrepareChildSlot(from);
    TMove m = ParseCoordinates(move);
    const bool made = from.IsWhiteToMove() ? MakeWhiteMove(*child, m) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) != BLACK_MOVE_REFUSED;
    return made ? child : nullptr;
}

// The positions with White to move that a solve of the fixture's three-movers
// meets in its first plies: each root (five plies left) and every position
// after White's first move and Black's reply (three plies left), with
// visit(position, where). The roots get the given problem and plies at the
// start (0: the same five), so that a test can run with the temporary
// register's rules for deep levels. The walk is the same on every run. False
// when a row does not set up.
template <class F>
bool ForEachThreeMoverWhitePosition(TChessProblem* problem, WORD pliesAtStart, F&& visit)
{
    for (const auto& row : LoadDirectMates(3)) {
        perft::TRoot root;
        if (!SetUpWithPlies(root, row.fen, 5, pliesAtStart))
            return false;
        AttachProblem(root.board, problem);
        visit(root.board, row.fen);
        TMove whiteMoves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(root.board, whiteMoves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* afterWhite = PrepareChildSlot(root.board);
            TMove move = whiteMoves[i];
            if (!MakeWhiteMove(*afterWhite, move))
                continue;
            TMove replies[kMaxMoves] = {};
            const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
            for (BYTE j = 0; j < replyCount; ++j) {
                // Tests run on the reply position use only the slots below it.
                TChessboard* afterBlack = PrepareChildSlot(*afterWhite);
                TMove reply = replies[j];
                if (SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)) != BLACK_MOVE_REFUSED)
                    visit(*afterBlack, row.fen + " " + MoveCoordinates(move) + " " + MoveCoordinates(reply));
            }
        }
    }
    return true;
}

// The white nodes one move below a white node: after each legal white move,
// those after the first and the last of Black's legal replies (a sample that
// keeps the tree small), with visit(position, move, reply). Each is made in
// the child slots above `white`.
template <class F>
void ForEachSampledWhiteChild(TChessboard& white, F&& visit)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(white, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* black = PrepareChildSlot(white);
        TMove move = moves[i];
        if (!MakeWhiteMove(*black, move))
            continue;
        TMove replies[kMaxMoves] = {};
        const BYTE n = GenerateLegalBlackMoves(*black, replies);
        for (BYTE j = 0; j < n; j = static_cast<BYTE>(j + std::max(1, n - 1))) {
            TChessboard* next = PrepareChildSlot(*black);
            TMove reply = replies[j];
            if (SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, reply)) != BLACK_MOVE_REFUSED)
                visit(*next, moves[i], replies[j]);
        }
    }
}

// Every position after White's first move and Black's reply in each of the
// fixture's three-movers, the root set five plies deep; false when a row
// does not set up.
template <class F>
bool ForEachThreeMoverReplyPosition(F&& visit)
{
    return ForEachThreeMoverWhitePosition(nullptr, 0, [&](TChessboard& position, const std::string&) {
        if (position.m_shPliesLeft == 3)
            visit(position);
    });
}

// A problem to be solved through its engine entry: the FEN as its start
// position, "#n", all key moves wanted, the given number of threads. False
// when the FEN does not make a valid position. Unchecked: the start may be
// one no game reaches (for the tests of the engine's own refusal).
inline bool SetUpProblemForEngineEntryUnchecked(TChessProblem& problem, const std::string& fen, int n, int threads,
                                                bool* pCastlingDenied = nullptr)
{
    problem.SetMateMoves(n);
    problem.m_bySolveModeRequest = 2;
    problem.m_byRequestedThreads = static_cast<BYTE>(threads);
    TChessboard* start = PrepareSolveSettings(problem, 0);
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    try {
        const bool bRead = start->SetFromFEN(fen, bCastlingDenied, bEnPassantGiven);
        if (pCastlingDenied != nullptr)
            *pCastlingDenied = bCastlingDenied;
        return bRead;
    } catch (...) {
        return false;
    }
}

// SetUpProblemForEngineEntryUnchecked, and the test fails when the start, as
// the solve reads it (White to move), is one no game reaches.
inline bool SetUpProblemForEngineEntry(TChessProblem& problem, const std::string& fen, int n, int threads,
                                       bool* pCastlingDenied = nullptr)
{
    if (!SetUpProblemForEngineEntryUnchecked(problem, fen, n, threads, pCastlingDenied))
        return false;
    // The start read once more on a scratch record: only its men are asked.
    TChessboard start;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    if (start.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven)) {
        start.m_shPliesLeft = start.m_shPliesAtStart = 1;
        reachable::ExpectReachable(start, fen);
    }
    return true;
}

// A root with the side to move of the FEN: plies left 2n - 1 with White to
// move, 2n with Black; plies at start pliesAtStart (the plies left unless a
// test wants the position to sit deeper in a longer problem).
struct TSearchSetup {
    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();
    TChessboard root;
    std::unique_ptr<TSearchContext> context;

    // The test fails when the side not to move stands in check.
    bool SetUp(const std::string& fen, int n, BYTE passMode, int pliesAtStart = 0)
    {
        if (!SetUpUnchecked(fen, n, passMode, pliesAtStart))
            return false;
        reachable::ExpectReachable(root, fen);
        return true;
    }

    // The same for a position no game need reach.
    bool SetUpUnchecked(const std::string& fen, int n, BYTE passMode, int pliesAtStart = 0)
    {
        bool bCastlingDenied = false;
        bool bEnPassantGiven = false;
        if (!root.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven) || !root.SetCheckersAndEdgeDistance())
            return false;
        const bool bBlackToMove = reachable::FenSideToMove(fen) == 'b';
        const WORD plies = static_cast<WORD>(bBlackToMove ? 2 * n : 2 * n - 1);
        root.m_shPliesLeft = plies;
        root.m_shPliesAtStart = static_cast<WORD>(pliesAtStart != 0 ? pliesAtStart : plies);
        root.m_pParent = nullptr;
        root.m_pProblem = problem.get();
        root.m_byPassMode = passMode;
        root.m_dwSpecialHeuristics = 0;
        context = std::make_unique<TSearchContext>(&root);
        root.m_pSearchContext = context.get();
        root.m_dwHeurParams = ComputeHeurParams(root);
        problem->m_shPlies = problem->m_shStartPlies = root.m_shPliesAtStart;
        problem->m_bySchedulerLevels = 0;
        problem->m_byMultithreadingLevels = 0;
        problem->GetTemporaryRegister()->ResizeBuckets(RegisterBucketsForPlies(root.m_shPliesAtStart), false);
        return true;
    }

    // Every legal first move with the black node's answer after it.
    std::vector<std::pair<TMove, TSearchResult>> AnswerEveryFirstMove()
    {
        std::vector<std::pair<TMove, TSearchResult>> answers;
        TMove moves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(root, moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* child = PrepareChildSlot(root);
            TMove move = moves[i];
            if (!MakeWhiteMove(*child, move))
                continue;
            answers.emplace_back(move, FindBlackDefence(*child));
        }
        return answers;
    }

    // The first moves after which the black node answers mate.
    std::set<std::string> KeysFound()
    {
        std::set<std::string> keys;
        for (const auto& [move, answer] : AnswerEveryFirstMove())
            if (answer == TSearchResult::SEARCH_MATE)
                keys.insert(MoveCoordinates(move));
        return keys;
    }
};

// A position from FEN with the given plies left (odd: White to move), in a
// longer problem so that it is not the root of the search.
// The test fails when no game reaches the position with those plies.
struct TPositionSetup : TSearchSetup {
    bool SetUpWithPlies(const std::string& fen, WORD plies)
    {
        if (!SetUpWithPliesUnchecked(fen, plies))
            return false;
        reachable::ExpectReachable(root, fen);
        return true;
    }

    bool SetUpWithPliesUnchecked(const std::string& fen, WORD plies)
    {
        if (!SetUpUnchecked(fen, 6, 1))
            return false;
        root.m_shPliesLeft = plies;
        return true;
    }
};

} // namespace matesearch

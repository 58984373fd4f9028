// The white king's island test, the lifted pendulum man and the king's step
// count over a field set.
#include "engine/heuristics/sea_snake/white_king_island.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

#include "board/attacks.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

BYTE* BlackFigureCounter(TChessboard& board, BYTE piece)
{
    switch (piece) {
    case BLACK_BISHOP:
        return &board.m_nBlackBishops;
    case BLACK_ROOK:
        return &board.m_nBlackRooks;
    case BLACK_QUEEN:
        return &board.m_nBlackQueens;
    case BLACK_KNIGHT:
        return &board.m_nBlackKnights;
    default:
        return nullptr;
    }
}

// The white king stands on the tested square with the pendulum man lifted
// and the island's heuristics in force while this lives; everything goes
// back when it ends, also when a test throws.
class TKingOnTestSquare {
public:
    TKingOnTestSquare(TChessboard& position, int square)
        : m_position(position), m_square(square), m_home(position.WhiteKingSquare()), m_content(position.m_aBoard[square]),
          m_mask(position.m_dwSpecialHeuristics), m_params(position.m_dwHeurParams)
    {
        LiftSeaSnakePendulumPiece(position, m_lifted);
        position.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETFIGUREUNBLOCK);
        position.m_dwHeurParams = ComputeHeurParams(position);
        if (m_home >= 0)
            position.m_aBoard[m_home] = PIECE_EMPTY;
        position.m_aBoard[square] = WHITE_KING;
        position.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(square));
        position.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(square));
        if (IsBlackPawnByte(m_content))
            --position.m_nBlackPawns;
    }
    ~TKingOnTestSquare()
    {
        TChessboard& p = m_position;
        p.m_aBoard[m_square] = m_content;
        if (IsBlackPawnByte(m_content))
            ++p.m_nBlackPawns;
        if (m_home >= 0) {
            p.m_aBoard[m_home] = WHITE_KING;
            p.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(m_home));
            p.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(m_home));
        } else {
            p.m_byWhiteKingFile = p.m_byWhiteKingRank = NO_SQUARE;
        }
        if (m_lifted[0] < 64)
            p.PutPiece(m_lifted[0], m_lifted[1]);
        p.m_dwSpecialHeuristics = m_mask;
        p.m_dwHeurParams = m_params;
    }
    TKingOnTestSquare(const TKingOnTestSquare&) = delete;
    TKingOnTestSquare& operator=(const TKingOnTestSquare&) = delete;

private:
    TChessboard& m_position;
    const int m_square;
    const int m_home;
    const BYTE m_content;
    const DWORD m_mask;
    const DWORD m_params;
    BYTE m_lifted[2] = {NO_SQUARE, 0};
};

// Black's pawn pushes on the king's file above it: the single steps, and the
// double step of a pawn on its starting rank with both squares below free.
int CollectPawnPushesAbove(const TChessboard& position, int file, int rank, std::array<TMove, 8>& pushes)
{
    int n = 0;
    for (int r = rank + 1; r <= 7; ++r) {
        const int from = MakeSquare(file, r);
        const int below = MakeSquare(file, r - 1);
        if (!IsBlackPawnByte(position.m_aBoard[from]) || position.m_aBoard[below] != PIECE_EMPTY)
            continue;
        TMove single;
        single.from = static_cast<BYTE>(from);
        single.to = static_cast<BYTE>(below);
        pushes[n++] = single;
        if (r == 6 && position.m_aBoard[MakeSquare(file, 4)] == PIECE_EMPTY) {
            TMove twice = single;
            twice.to = static_cast<BYTE>(MakeSquare(file, 4));
            pushes[n++] = twice;
        }
    }
    return n;
}

// After the push, has the king on the square no route to the approach square?
bool DoesPushShutTheKingIn(TChessboard& position, const TMove& push, int square)
{
    const TChessboard* base = &position;
    if (position.IsWhiteToMove()) {
        base = MakeWhitePassOnChildCopy(position);
        if (base == nullptr)
            return false;
    }
    if (!HasChildSlot(*base))
        return false;
    TChessboard* child = PrepareChildSlot(*base);
    TMove move = push;
    // A push the make-move cuts off is skipped like a refused one.
    if (SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move)) != BLACK_MOVE_MADE)
        return false;
    const TSeaSnakeDescriptor& d = position.m_pSearchContext->m_seaSnakeState.SeaSnake();
    if (child->m_pProblem == nullptr || d.m_ucApproachSquare >= 64)
        return false;
    const TKingFieldSetRef fieldSet =
        GetOrCreateKingFieldSet(child->m_pProblem->Run().m_kingFieldCache, *child, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1);
    if (fieldSet == nullptr || d.m_ucApproachSquare >= 64)
        return false;
    BYTE usable[64];
    MakeKingRouteTable(fieldSet->weights, usable);
    BYTE route[kMaxKingRoute];
    const BYTE length = FindKingRoute(*child, SquareFile(square), SquareRank(square), SquareFile(d.m_ucApproachSquare),
                                      SquareRank(d.m_ucApproachSquare), usable, route, 0, &fieldSet->perSquareLists,
                                      kNoKingRoute);
    // Only a finished search that found no route shuts the king in; an
    // interrupted one shows nothing.
    return length == kNoKingRoute;
}

// The depth-first walk of the king path search. Squares once entered stay
// marked, so each square is walked from at most once.
struct TKingPathWalk {
    TChessboard& board;
    const int target;
    const int whiteKing;
    BYTE (&states)[64];
    BYTE (&path)[65];
    bool marked[64] = {};
    bool bStopped = false;

    // The path so far ends on `square` at index `depth`; the length of the
    // path with the target written after a square next to it, else 0.
    int From(int square, int depth)
    {
        path[depth] = static_cast<BYTE>(square);
        if (KingDistance(square, target) == 1) {
            path[depth + 1] = static_cast<BYTE>(target);
            return depth + 2;
        }
        marked[square] = true;
        if (IsSolveStoppedFor(board)) {
            bStopped = true;
            return 0;
        }
        // The open neighbours, nearest to the target first: by king distance,
        // then by the sum of the file and rank distances (the straighter
        // step first), then file step -1, 0, 1 outer, rank step inner.
        std::array<BYTE, 8> steps{};
        int n = 0;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(square) + df, r = SquareRank(square) + dr;
                if ((df == 0 && dr == 0) || !OnBoard(f, r))
                    continue;
                const int next = MakeSquare(f, r);
                if (marked[next] || next == target || !IsOpen(next))
                    continue;
                int at = n++;
                while (at > 0 && Nearness(steps[at - 1]) > Nearness(next)) {
                    steps[at] = steps[at - 1];
                    --at;
                }
                steps[at] = static_cast<BYTE>(next);
            }
        for (int i = 0; i < n && depth + 1 < 64; ++i) {
            if (marked[steps[i]])
                continue;
            const int length = From(steps[i], depth + 1);
            if (length > 0 || bStopped)
                return length;
        }
        return 0;
    }

    // How far a square is from the target, the king distance first.
    int Nearness(int square) const
    {
        const int df = std::abs(SquareFile(square) - SquareFile(target)), dr = std::abs(SquareRank(square) - SquareRank(target));
        return std::max(df, dr) * 16 + df + dr;
    }

    // Open (0) or closed (1); an undecided square (255) is decided once, by
    // whether Black attacks it with the white king lifted.
    bool IsOpen(int square)
    {
        if (states[square] == 255)
            states[square] =
                board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(square), SquareRank(square), whiteKing) ? 1 : 0;
        return states[square] == 0;
    }
};

// The king path search of the auxiliary sub-searches: depth first from the
// from-square over squares the table leaves open (0) or Black does not attack
// with the white king lifted (255, decided once and remembered), each step
// trying the squares nearest the target first, until a square next to the
// target; the path's squares in order with the target last, and their number,
// or 0 when stopped or without a way.
int FindKingPathAvoidingAttacks(TChessboard& board, int from, int to, BYTE (&states)[64], BYTE (&path)[65])
{
    if (from == to) {
        path[0] = static_cast<BYTE>(from);
        return 1;
    }
    TKingPathWalk walk{board, to, board.WhiteKingSquare(), states, path};
    const int length = walk.From(from, 0);
    return walk.bStopped ? 0 : length;
}

} // namespace

void LiftSeaSnakePendulumPiece(TChessboard& board, BYTE (&out)[2])
{
    out[0] = NO_SQUARE;
    out[1] = 0;
    const TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || (board.m_dwSpecialHeuristics & SH_SEASNAKE) == 0)
        return;
    const TSeaSnakeDescriptor& d = ctx->m_seaSnakeState.SeaSnake();
    const BYTE piece = d.m_ucPendulumPiece;
    BYTE* counter = BlackFigureCounter(board, piece);
    if (counter == nullptr)
        return;
    for (const BYTE sq : {d.m_ucPendulumSquare2, d.m_ucPendulumSquare1})
        if (sq < 64 && board.m_aBoard[sq] == piece) {
            board.m_aBoard[sq] = PIECE_EMPTY;
            --*counter;
            out[0] = sq;
            out[1] = piece;
            return;
        }
}

bool CanWhiteKingBeCaughtOnAnIsland(TChessboard& position, int file, int rank)
{
    const int square = MakeSquare(file, rank);
    const BYTE content = position.m_aBoard[square];
    if (content != PIECE_EMPTY && !IsBlackPawnByte(content))
        throw std::logic_error(kIslandTestSquareError);
    const TKingOnTestSquare placed(position, square);
    if (position.IsSquareAttackedByBlack(file, rank))
        return true;
    std::array<TMove, 8> pushes;
    const int count = CollectPawnPushesAbove(position, file, rank, pushes);
    if (count == 0 || position.m_pSearchContext == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
        if (DoesPushShutTheKingIn(position, pushes[i], square))
            return true;
    return false;
}

BYTE CountKingStepsAvoidingFields(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
                                  const signed char* weights)
{
    BYTE states[64];
    for (int sq = 0; sq < 64; ++sq)
        states[sq] = weights[sq] > 0 ? 255 : 1;
    BYTE path[65];
    const int n = FindKingPathAvoidingAttacks(board, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), states, path);
    return n > 0 ? static_cast<BYTE>(n - 1) : NO_SQUARE;
}

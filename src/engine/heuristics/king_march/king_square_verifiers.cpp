// The white-king square verifiers and the square tests in front of them: may
// the white king stand on a square while Black moves, for a king march the
// heuristics plan around a black man going to and fro? Every change to the
// position is undone before an answer; trial moves use the ply slots above it.
#include "engine/heuristics/king_march/king_square_verifiers.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/move_list.h"
#include "board/pawn_bands.h"
#include "board/sea_snake_records.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/king_march/king_square_captures.h"
#include "engine/heuristics/king_march/king_square_setup.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/heuristics/king_march/white_answer_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

bool HasSlotFor(const TChessboard& board)
{
    return board.m_pSearchContext != nullptr && board.m_shPliesLeft != 0 &&
           board.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

// The answer test of the stage for a black move that allows no mate in one,
// by whether the described man was found on the board.
template <TKingSquareStage Stage>
bool AnswerBlackMove(TChessboard& after, const TMove& move, TSquareList24& list, const TSeaSnakeDescriptor& d,
                     bool bDescribedFound)
{
    if constexpr (Stage == TKingSquareStage::Stage1) {
        return bDescribedFound ? FindWhiteAnswerStage1(after, move, &list, d) : FindWhiteAnswerNested(after, move, &list, d);
    } else if constexpr (Stage == TKingSquareStage::Stage2) {
        return bDescribedFound ? FindWhiteAnswerQuiet(after, move, &list, d) : FindWhiteAnswerStage1(after, move, &list, d);
    } else if constexpr (Stage == TKingSquareStage::Stage3) {
        if (!bDescribedFound)
            return FindWhiteAnswerQuiet(after, move, &list, d);
        // The refutation test is handed the black move just made (from * 256 + to)
        // as the move it leaves out; Black's taking it back is a reply like any other.
        const WORD blackMove = static_cast<WORD>(move.from * 256 + move.to);
        return FindWhiteMoveForcingShortMate(after, blackMove, &list, DescriptorBytes(d));
    } else if constexpr (Stage == TKingSquareStage::Nested) {
        return bDescribedFound ? FindWhiteAnswerNested(after, move, &list, d)
                               : CanWhiteWinAfterBlackReply(after, move, &list, d) != 0;
    } else {
        return CanWhiteWinAfterBlackReply(after, move, &list, d) != 0;
    }
}

enum class TVerdict : BYTE { Holds, Fails, GoOn };

// One black move of the verification, from the position with the white king
// placed: skipped, answered, or deciding the verification.
template <TKingSquareStage Stage>
TVerdict JudgeBlackMove(TChessboard& board, const TMove& move, int described, bool bKingMovesIgnored,
                        bool bDescribedFound, TSquareList24& list, const TSeaSnakeDescriptor& d)
{
    if (move.from == described)
        return TVerdict::GoOn;
    const BYTE man = board.m_aBoard[move.from];
    if (bKingMovesIgnored && man == BLACK_KING)
        return TVerdict::GoOn;
    // The pawn filter takes every black pawn, marked or not: a marked pawn's
    // capture is passed over exactly as an unmarked pawn's is.
    if (IsBlackPawnByte(man) &&
        !(IsSquareCoveredDiagonallyFromBelow(board, move.to) && !HasBlackPieceCheckingMove(board) &&
          HasBlackCheckAfterPawnMove(board, move)))
        return TVerdict::GoOn;
    if (board.m_pSearchContext->m_seaSnakeState.SeaSnakeUnresolvedFigures().Contains(move.from))
        return TVerdict::Holds;
    TChessboard* after = PrepareChildSlot(board);
    TMove played = move;
    const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, played));
    if (made == BLACK_MOVE_REFUSED)
        return TVerdict::GoOn;
    if (made != BLACK_MOVE_MADE)
        return TVerdict::Fails;
    if (IsMateInOne(*after) || AnswerBlackMove<Stage>(*after, move, list, d, bDescribedFound))
        return TVerdict::GoOn;
    return TVerdict::Fails;
}

// A black pawn on the square guards it from above against the king; pinned
// to its king it guards only along the pin line. The stage tests count a pin
// only for a pawn on an inner square or with the black king on the edge.
template <TKingSquareStage Stage>
bool IsFreeGuardingPawn(const TChessboard& board, int pawn, int target)
{
    if (!IsBlackPawnByte(board.m_aBoard[pawn])) // a marked pawn attacks the square all the same
        return false;
    const int king = board.BlackKingSquare();
    if (king < 0 || !AreAligned(pawn, king))
        return true;
    if (AreAligned(king, target) && LineStep(king, target) == LineStep(king, pawn))
        return true;
    if constexpr (Stage != TKingSquareStage::Nested) {
        if (IsEdgeSquare(pawn) && !IsEdgeSquare(king))
            return true;
    }
    return !board.IsPinnedToBlackKing(SquareFile(pawn), SquareRank(pawn));
}

// The square holds what the king may stand on: nothing, the white king, a
// black pawn, or the described man on the descriptor's second square.
bool IsSquareOpenForKing(const TChessboard& board, int square, const TSeaSnakeDescriptor& d)
{
    const BYTE man = board.m_aBoard[square];
    // Any black pawn, marked or not: the king takes it on its arrival (a capture).
    if (man == PIECE_EMPTY || man == WHITE_KING || IsBlackPawnByte(man))
        return true;
    return square == d.m_ucPendulumSquare1 && man == d.m_ucPendulumPiece;
}

bool IsAttackedByBlackWithWhiteKingLifted(TChessboard& board, int file, int rank)
{
    const int king = board.WhiteKingSquare();
    if (king < 0)
        return board.IsSquareAttackedByBlack(file, rank);
    TPieceLiftGuard lifted(board, king);
    return board.IsSquareAttackedByBlack(file, rank);
}

// The square is attacked: may the king take the guarding pawns and stand
// there afterwards? Writes the answer to *pOut; the test itself answers 0.
template <TKingSquareStage Stage>
void TestSquareBehindPawns(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& d, bool* pOut)
{
    if (pOut == nullptr || rank > 5 || board.m_nBlackPawns == 0)
        return;
    const int target = MakeSquare(file, rank);
    int squares[2];
    int count = 0;
    if (file > 0)
        squares[count++] = MakeSquare(file - 1, rank + 1);
    if (file < 7)
        squares[count++] = MakeSquare(file + 1, rank + 1);
    bool bGuard = false;
    for (int i = 0; i < count; ++i)
        bGuard = bGuard || IsFreeGuardingPawn<Stage>(board, squares[i], target);
    if (!bGuard)
        return;
    int pawns[2];
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (IsBlackPawnByte(board.m_aBoard[squares[i]])) // a marked pawn attacks the square too
            pawns[found++] = squares[i];
    {
        TRecordRestoreGuard restore(board);
        for (int i = 0; i < found; ++i)
            board.m_aBoard[pawns[i]] = PIECE_EMPTY;
        if (board.IsSquareAttackedByBlack(file, rank))
            return;
    }
    for (int i = 0; i < found; ++i) {
        if (board.IsSquareAttackedByBlack(SquareFile(pawns[i]), SquareRank(pawns[i])))
            return;
        TSquareList24 own;
        bool bOwnOut = false;
        if (TestWhiteKingSquare<Stage>(board, SquareFile(pawns[i]), SquareRank(pawns[i]), d, own, &bOwnOut) == 0)
            return;
    }
    TRecordRestoreGuard restore(board);
    for (int i = 0; i < found; ++i) {
        board.m_aBoard[pawns[i]] = PIECE_EMPTY;
        // Emptying the squares also lowers the pawn count, so the nested test reads a record in step with its board.
        LowerCountOfLiftedMan(board, pawns[i], BLACK_PAWN);
    }
    TSquareList24 own;
    bool bOwnOut = false;
    *pOut = TestWhiteKingSquare<Stage>(board, file, rank, d, own, &bOwnOut) != 0;
}

} // namespace

template <TKingSquareStage Stage>
bool VerifyWhiteKingSquare(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& d, TSquareList24& list)
{
    if (!HasSlotFor(board) || !OnBoard(file, rank) || board.BlackKingSquare() < 0)
        return false;
    if (board.IsWhiteToMove()) {
        TChessboard* passed = PassWhiteTurn(board);
        return passed != nullptr && VerifyWhiteKingSquare<Stage>(*passed, file, rank, d, list);
    }
    TRecordRestoreGuard restore(board);
    const bool bKingMovesIgnored = HasFreePawnPairBesideBlackKing(board);
    PlaceWhiteKingForVerification(board, MakeSquare(file, rank));
    const BYTE described = FindDescribedBlackMan(board, d);
    TMove moves[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, moves);
    for (int i = 0; i < count; ++i) {
        switch (JudgeBlackMove<Stage>(board, moves[i], described, bKingMovesIgnored, described != NO_SQUARE, list, d)) {
        case TVerdict::Holds: return true;
        case TVerdict::Fails: return false;
        case TVerdict::GoOn: break;
        }
    }
    return true;
}

template <TKingSquareStage Stage>
BYTE TestWhiteKingSquare(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& d, TSquareList24& list,
                         bool* pOut)
{
    if (board.IsWhiteToMove()) {
        TChessboard* passed = HasSlotFor(board) ? PassWhiteTurn(board) : nullptr;
        return passed != nullptr ? TestWhiteKingSquare<Stage>(*passed, file, rank, d, list, pOut) : 0;
    }
    if (pOut != nullptr)
        *pOut = false;
    if (!OnBoard(file, rank) || !IsSquareOpenForKing(board, MakeSquare(file, rank), d))
        return 0;
    if (!IsAttackedByBlackWithWhiteKingLifted(board, file, rank))
        return VerifyWhiteKingSquare<Stage>(board, file, rank, d, list) ? 1 : 0;
    TestSquareBehindPawns<Stage>(board, file, rank, d, pOut);
    return 0;
}

// Explicit template instantiations
template bool VerifyWhiteKingSquare<TKingSquareStage::Stage1>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                TSquareList24&);
template bool VerifyWhiteKingSquare<TKingSquareStage::Stage2>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                TSquareList24&);
template bool VerifyWhiteKingSquare<TKingSquareStage::Stage3>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                TSquareList24&);
template bool VerifyWhiteKingSquare<TKingSquareStage::Nested>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                TSquareList24&);
template bool VerifyWhiteKingSquare<TKingSquareStage::Captures>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                                  TSquareList24&);
template BYTE TestWhiteKingSquare<TKingSquareStage::Stage1>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                              TSquareList24&, bool*);
template BYTE TestWhiteKingSquare<TKingSquareStage::Stage2>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                              TSquareList24&, bool*);
template BYTE TestWhiteKingSquare<TKingSquareStage::Stage3>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                              TSquareList24&, bool*);
template BYTE TestWhiteKingSquare<TKingSquareStage::Nested>(TChessboard&, int, int, const TSeaSnakeDescriptor&,
                                                              TSquareList24&, bool*);

// The left-right mirror of a position (declared in problems/position_mirror.h). It is
// defined with the problems because a mirrored position takes its problem's
// solved-positions register along.
#include <utility>

#include "board/check_info.h"
#include "board/chessboard.h"
#include "board/validation.h"
#include "problems/chess_problem.h"
#include "registers/temporary/solved_register.h"
#include "problems/position_mirror.h"

bool MirrorFiles(TChessboard& board)
{
    // Castling does not survive the mirror: the answer warns the caller.
    const bool whiteCastlingMen = (board.m_aBoard[4] == WHITE_KING || board.m_aBoard[3] == WHITE_KING) &&
                                  (board.m_aBoard[0] == WHITE_ROOK || board.m_aBoard[7] == WHITE_ROOK);
    const bool blackCastlingMen = (board.m_aBoard[60] == BLACK_KING || board.m_aBoard[59] == BLACK_KING) &&
                                  (board.m_aBoard[56] == BLACK_ROOK || board.m_aBoard[63] == BLACK_ROOK);
    const bool result = !whiteCastlingMen && !blackCastlingMen;

    const TBoardSnapshot before(board);
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 4; ++file)
            std::swap(board.m_aBoard[MakeSquare(file, rank)], board.m_aBoard[MakeSquare(7 - file, rank)]);
    try {
        board.ValidatePosition(true);
    } catch (...) {
        // Only an invalid position fails here; it is handed back unmirrored.
        before.Restore(board);
        throw;
    }
    // The solved-positions files are named after the position, so the problem's
    // register follows the mirrored squares.
    if (board.m_pProblem != nullptr) {
        if (TChessboardRegister<bool>* solved = board.m_pProblem->GetSolvedSubproblemsRegister())
            solved->SetProblemPosition(board, nullptr);
    }
    // The problem's sort indications name squares of this position: they
    // follow the men (a square left open, 255, stays open).
    if (board.m_pProblem != nullptr) {
        for (auto& [moveNumber, indications] : board.m_pProblem->m_sortIndications) {
            for (TSortIndication& indication : indications) {
                if (indication.from != 255)
                    indication.from = static_cast<BYTE>(MirrorSquareFile(indication.from));
                if (indication.to != 255)
                    indication.to = static_cast<BYTE>(MirrorSquareFile(indication.to));
            }
        }
    }
    return result;
}

/*
 * Searches for a white mate in two by trying moves picked from the geometry between each white man
 * and the black king, instead of all legal moves. If White is in check, the answers to that check
 * are tried and nothing else. Otherwise a look at the squares round the black king may end the
 * search or limit the direct patterns to pawns; then the white men are tried in square order for
 * direct and discovered checks, and captures aimed at the king come last. Tries are made on the
 * next ply slot, which the following try uses again. A false result does not prove that there is
 * no mate.
 */
#include "engine/heuristics/mate_patterns/pattern_mate_in_two.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/side_moves.h"
#include "board/black_king_box.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/queen_check_table.h"
#include "board/small_patterns.h"
#include "board/square_geometry.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/search_context.h"

namespace {

// The move made on the next ply slot when it is accepted and gives check.
TChessboard* MakeCheckingMove(const TChessboard& board, int from, int to, BYTE flags)
{
    TChessboard* child = PrepareChildSlot(board);
    TMove move{};
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    move.flags = flags;
    // Null stands for both a refused move and one without check, so callers need one test. The
    // checker is read after the move is made, since it belongs to the new position.
    if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
        return nullptr;
    return child;
}

bool IsSlider(BYTE man)
{
    const BYTE type = PieceType(man);
    return type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN;
}

// --- stage 1: White in check ---

bool FindMateAnsweringCheck(TChessboard& p)
{
    TMove moves[kMaxMoves];
    const int count = p.GenerateWhiteMovesOutOfCheck(moves);
    const int king = p.BlackKingSquare();
    for (int i = 0; i < count; ++i) {
        TChessboard* q = PrepareChildSlot(p);
        // The move is made from a copy, so moves[i] still holds its squares for the capture tests
        // below.
        TMove move = moves[i];
        if (!MakeWhiteMove(*q, move))
            continue;
        // A checking answer counts just when it mates at once; one that leaves an escape is
        // dropped and its replies are not searched.
        if (q->m_chBlackKingChecker != NO_CHECKER) {
            if (!q->CanBlackEscapeCheck())
                return true;
            continue;
        }
        // The target is read on the board before the move, as afterwards the capturing man stands
        // there. An entry with equal squares would find its own man on the target and pass for a
        // capture.
        const bool bCapture = p.m_aBoard[moves[i].to] != PIECE_EMPTY && moves[i].from != moves[i].to;
        // Quiet captures are costly to prove, so they go on to the reply search just when they
        // land next to the black king or aim at it.
        if (bCapture && (KingDistance(moves[i].to, king) < 2 || IsCaptureAimedAtBlackKing(*q, moves[i].to)) &&
            DoAllBlackMovesAllowMateInOneInRegisterSearch(*q))
            return true;
    }
    return false;
}

// --- stage 2: the king-box preamble ---

enum class TPreamble { AllPieces, PawnsOnly, NoMate };

bool HasWhitePawnOnSeventh(const TChessboard& p)
{
    // Squares 48 to 55 are the seventh rank, one step from promotion.
    for (int s = 48; s < 56; ++s)
        if (p.m_aBoard[s] == WHITE_PAWN)
            return true;
    return false;
}

TPreamble RunPreamble(const TChessboard& p)
{
    // Despite its name the count includes rooks. Below the next test it is 0 or 1, so finding one
    // rook there also means no bishop and no knight.
    const int minors = p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
    const int king = p.BlackKingSquare();
    // Any of these conditions skips the king-box analysis and leaves all patterns on. The king
    // test must come before the analysis, which needs a black king off the edge here.
    if (p.m_nWhiteQueens != 0 || HasStatus(p, kStatusEarlyMultithreading) || p.m_bPieceSquaresValid == 0 || minors >= 2 ||
        king < 0 || IsEdgeSquare(king) || HasWhitePawnOnSeventh(p))
        return TPreamble::AllPieces;
    BYTE pairShape = 0, rowShape = 0;
    const int open = AnalyseBlackKingBox(p, pairShape, rowShape);
    // With no piece besides pawns and king, a single open square is enough to give up.
    if (minors == 0)
        return open > 0 ? TPreamble::NoMate : TPreamble::AllPieces;
    // One rook copes with up to two open squares: 2 keeps all patterns, 3 ends the search.
    if (p.m_nWhiteRooks == 1)
        return open >= 3 ? TPreamble::NoMate : TPreamble::AllPieces;
    if (p.m_nWhiteKnights == 1) {
        // For one knight, 4 open squares end the search, and so do 3 with a zero row shape. With 3
        // and another row shape the pawn patterns remain; 2 or fewer keep everything.
        if (open >= 4 || (open == 3 && rowShape == 0))
            return TPreamble::NoMate;
        return open == 3 ? TPreamble::PawnsOnly : TPreamble::AllPieces;
    }
    // One bishop.
    if (open >= 3)
        return TPreamble::NoMate;
    // For one bishop, 2 open squares with a zero pair shape leave the pawn patterns; 2 with
    // another shape, or fewer, keep everything.
    return open == 2 && pairShape == 0 ? TPreamble::PawnsOnly : TPreamble::AllPieces;
}

// --- stage 3: the patterns of each kind of man ---

// No move of the path (up to, not including, the first position without a
// parent) ended on one of the two squares.
bool AreSquaresUntouched(const TChessboard& p, int a, int b)
{
    // Testing the landing squares is enough: a king or rook that left home and came back must have
    // ended a move there, and so must a man that captured on that square.
    for (const TChessboard* x = &p; x != nullptr && x->m_pParent != nullptr; x = x->m_pParent)
        if (x->m_LastMove.to == a || x->m_LastMove.to == b)
            return false;
    return true;
}

// Castling on one side: the rook at home now and at the root, neither it nor
// the king moved on the path, the black king on the file of the rook's new
// square behind an open file, and the king's two squares not attacked.
bool TryCastling(TChessboard& p, int rookSquare, int kingTo, int rookTo)
{
    const TChessboard* root = p.m_pSearchContext->m_placement.Root();
    const int king = p.BlackKingSquare();
    // The caller has already found the white king on 4. The root is checked too, because the path
    // test tells nothing about how the men stood before the path began.
    if (p.m_aBoard[rookSquare] != WHITE_ROOK || !IsPathClear(p.m_aBoard, 4, rookSquare) || root == nullptr ||
        root->m_aBoard[4] != WHITE_KING || root->m_aBoard[rookSquare] != WHITE_ROOK || !AreSquaresUntouched(p, 4, rookSquare) ||
        SquareFile(king) != SquareFile(rookTo) || !IsPathClear(p.m_aBoard, rookTo, king))
        return false;
    // These are the square the king crosses and the one it lands on. Its starting square needs no
    // test, since a White in check never gets this far.
    if (p.IsSquareAttackedByBlack(SquareFile(rookTo), 0) || p.IsSquareAttackedByBlack(SquareFile(kingTo), 0))
        return false;
    return IsCastlingMatingInTwo(p, kingTo);
}

bool TryKingPattern(TChessboard& p, int square)
{
    // Castling is the one direct pattern of the king. Its other moves can check just by uncovering
    // a line, which the discovered-check stage handles.
    if (square != 4)
        return false;
    // On the king's side the rook goes from 7 to 5 and the king to 6; on the queen's side the rook
    // goes from 0 to 3 and the king to 2.
    return TryCastling(p, 7, 6, 5) || TryCastling(p, 0, 2, 3);
}

// The last move was a black double step landing on the square; by any black
// pawn, marked or not, since White may take either en passant.
bool WasBlackDoubleStepTo(const TChessboard& p, int square)
{
    // Black pawns move toward lower squares, so a double step such as 52 to 36 gives a difference
    // of 16.
    return p.m_pParent != nullptr && p.m_LastMove.to == square && p.m_LastMove.from - p.m_LastMove.to == 16 &&
           IsBlackPawnByte(p.m_aBoard[square]);
}

bool TryPawnOnSeventh(TChessboard& p, int f)
{
    const int from = MakeSquare(f, 6);
    const int king = p.BlackKingSquare();
    const int whiteKing = p.WhiteKingSquare();
    const bool bPinned = p.IsPinnedToWhiteKing(f, 6);
    // Zero is the push, which needs an empty square; -1 and 1 are the captures, which need a black
    // man.
    for (const int df : {0, -1, 1}) {
        const int tf = f + df;
        if (tf < 0 || tf > 7)
            continue;
        const int to = MakeSquare(tf, 7);
        if (df == 0 ? p.m_aBoard[to] != PIECE_EMPTY : !IsBlackPiece(p.m_aBoard[to]))
            continue;
        // A pinned pawn moves only along its pin line.
        if (bPinned && !(AreAligned(whiteKing, to) && LineStep(whiteKing, from) == LineStep(from, to)))
            continue;
        const int kf = SquareFile(king), kr = SquareRank(king);
        const bool bStraight = kr == 7 || kf == tf;
        const bool bDiagonal = AreOnDiagonal(king, to);
        // The pawn's old square is passed along because the pawn no longer stands there: from 60 a
        // new queen checks a king on 44 through the emptied 52.
        if ((bStraight || bDiagonal) && IsLineClear(p, to, king, from)) {
            // The second try promotes to the piece that moves along the checking line alone. It
            // controls fewer squares than the queen, which leaves Black other replies.
            if (IsCheckingPromotionMatingInTwo(p, from, to, TYPE_QUEEN) ||
                IsCheckingPromotionMatingInTwo(p, from, to, bStraight ? TYPE_ROOK : TYPE_BISHOP))
                return true;
        }
        // A product of 2 means distances of 1 and 2, a knight's jump from the promotion square to
        // the king.
        if (std::abs(kf - tf) * std::abs(kr - 7) == 2 && IsCheckingPromotionMatingInTwo(p, from, to, TYPE_KNIGHT))
            return true;
    }
    return false;
}

bool TryPawnPattern(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int king = p.BlackKingSquare();
    const int kf = SquareFile(king), kr = SquareRank(king);
    // En passant onto a line of the black king.
    if (r == 4) {
        for (const int df : {-1, 1}) {
            const int bf = f + df;
            if (bf < 0 || bf > 7 || !WasBlackDoubleStepTo(p, MakeSquare(bf, 4)))
                continue;
            const int pawn = MakeSquare(bf, 4);
            // Capturing en passant empties two squares of this rank, so a slider may check along
            // it, or along a diagonal through the captured pawn's square.
            if ((AreOnDiagonal(pawn, king) || kr == 4) && IsMatingMove(p, f, 4, bf, 5))
                return true;
        }
    }
    // A pawn checks from the rank just below the king, so one step must bring it there. Rank 6 is
    // left to the promotion code.
    if (r < 6 && kr == r + 2) {
        const int ahead = square + 8;
        // A push checks a king one file away: from 28 to 36 the pawn attacks 45.
        if (std::abs(kf - f) == 1 && p.m_aBoard[ahead] == PIECE_EMPTY) {
            if (IsMatingMove(p, f, r, f, r + 1))
                return true;
        } else if (kf == f) {
            // A king on the pawn's own file is checked after a capture to either side: with the
            // pawn on 28 and the king on 44, from 35 or 37. The file test comes first so that no
            // square is read across the board's edge.
            for (const int df : {-1, 1})
                if (f + df >= 0 && f + df <= 7 && IsBlackPiece(p.m_aBoard[ahead + df]) && IsMatingMove(p, f, r, f + df, r + 1))
                    return true;
        }
        // A king two files away is checked after a capture on the file between: from 28 to 37 the
        // pawn attacks 46.
        if (std::abs(kf - f) == 2) {
            const int between = MakeSquare((kf + f) / 2, r + 1);
            if (IsBlackPiece(p.m_aBoard[between]) && IsMatingMove(p, f, r, SquareFile(between), r + 1))
                return true;
        }
        // En passant with a mate in two, after the plain tries above.
        if (r == 4)
            for (const int df : {-1, 1}) {
                // The king stands on rank 6 here, and the pawn landing on rank 5 attacks the files
                // beside its new one: its old file f and f + 2 * df. Unlike the tries above, this
                // one also follows Black's replies.
                const int bf = f + df;
                if (bf >= 0 && bf <= 7 && WasBlackDoubleStepTo(p, MakeSquare(bf, 4)) && (kf == f || kf == f + 2 * df) &&
                    IsCheckingMoveMatingInTwo(p, square, MakeSquare(bf, 5)))
                    return true;
            }
    }
    // A double step lands on rank 3 and checks on rank 4, as from 12 to 28 with the king on 35.
    // Both squares ahead must be empty.
    if (r == 1 && kr == 4 && std::abs(kf - f) == 1 && p.m_aBoard[square + 8] == PIECE_EMPTY &&
        p.m_aBoard[square + 16] == PIECE_EMPTY && IsMatingMove(p, f, 1, f, 3))
        return true;
    return r == 6 && TryPawnOnSeventh(p, f);
}

// The first man met walking from `from` toward the black king: when it is
// black with a clear line beyond it, its capture is tried.
bool TryCaptureOfFirstManTowardKing(TChessboard& p, int from)
{
    const int king = p.BlackKingSquare();
    const int step = LineStep(from, king);
    // The caller must pass a square on a line with the king, or the walk would not end there. With
    // the king next to `from` the loop does not run.
    for (int s = from + step; s != king; s += step) {
        if (p.m_aBoard[s] == PIECE_EMPTY)
            continue;
        return IsBlackPiece(p.m_aBoard[s]) && IsLineClear(p, s, king) &&
               IsMatingMove(p, SquareFile(from), SquareRank(from), SquareFile(s), SquareRank(s));
    }
    return false;
}

bool TryBishopPattern(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    // A bishop stays on its colour, so a king on the other colour can never be checked by it.
    if (SquareColour(square) != SquareColour(king))
        return false;
    if (AreOnDiagonal(square, king))
        return TryCaptureOfFirstManTowardKing(p, square);
    const int df = SquareFile(king) - SquareFile(square), dr = SquareRank(king) - SquareRank(square);
    // The bishop heads for the king along the longer distance and tries both sides of the other.
    // From 2 with the king on 52 the rays reach the king's diagonals on 16 and 38. Equal distances
    // were handled above.
    const bool bAlongFiles = std::abs(df) > std::abs(dr);
    for (const int side : {-1, 1}) {
        const int sf = bAlongFiles ? Sign(df) : side;
        const int sr = bAlongFiles ? side : Sign(dr);
        for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; OnBoard(f, r); f += sf, r += sr) {
            const int s = MakeSquare(f, r);
            const BYTE man = p.m_aBoard[s];
            if (!AreOnDiagonal(s, king)) {
                // A man met before the king's diagonal blocks the ray.
                if (man != PIECE_EMPTY)
                    break;
                continue;
            }
            if ((man == PIECE_EMPTY || IsBlackPiece(man)) && IsLineClear(p, s, king) &&
                IsMatingMove(p, SquareFile(square), SquareRank(square), f, r))
                return true;
            // The ray ends at its first crossing with a diagonal of the king, whether or not the
            // move there mates.
            break;
        }
    }
    return false;
}

bool TryRookPattern(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    if (AreOnFileOrRank(square, king))
        return TryCaptureOfFirstManTowardKing(p, square);
    // A rook off the king's lines can reach them on two squares: from 0 with the king on 52 these
    // are 48 and 4.
    const int crossings[2] = {MakeSquare(SquareFile(square), SquareRank(king)), MakeSquare(SquareFile(king), SquareRank(square))};
    for (const int c : crossings)
        if (!IsWhitePiece(p.m_aBoard[c]) && IsPathClear(p.m_aBoard, square, c) && IsLineClear(p, c, king) &&
            IsMatingMove(p, SquareFile(square), SquareRank(square), SquareFile(c), SquareRank(c)))
            return true;
    return false;
}

// The queen is pinned to its own king along a line other than the one toward `target`.
bool IsQueenPinnedAwayFrom(const TChessboard& p, int queen, int target)
{
    const int whiteKing = p.WhiteKingSquare();
    if (!p.IsPinnedToWhiteKing(SquareFile(queen), SquareRank(queen)))
        return false;
    // The target is on the pin line when the step from king to queen equals the step from queen to
    // target, as 8 for squares 4, 20 and 52.
    return !(AreAligned(whiteKing, target) && LineStep(whiteKing, queen) == LineStep(queen, target));
}

bool TryQueenPattern(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    // The table is indexed by the king's square first, then the queen's. An entry holds the start
    // of a square group and a flag for a queen already in line with the king.
    const WORD entry = QueenCheckSquareIndex[king][square];
    if (entry == kQueenCheckNoGroup)
        return false;
    if ((entry & kQueenCheckAligned) != 0) {
        const int between = FindOnlyManBetween(p.m_aBoard, square, king);
        // The queen can check along the line they share by taking the single man between them. The
        // pin is tested first, which saves making a move that must be refused.
        if (between >= 0 && IsBlackPiece(p.m_aBoard[between]) && !IsQueenPinnedAwayFrom(p, square, between) &&
            IsMatingMove(p, SquareFile(square), SquareRank(square), SquareFile(between), SquareRank(between)))
            return true;
    }
    // The flag has to be cleared before the entry serves as an index. The group's first byte is
    // its length, so the codes start at 1.
    const BYTE* group = &QueenCheckSquareGroups[entry & ~kQueenCheckAligned];
    int previous = square;
    bool bRayOpen = false;
    for (int i = 1; i <= group[0]; ++i) {
        const BYTE code = group[i];
        const int s = code & 63;
        // A code this high opens a new direction, and the walk starts again from the queen. The
        // low six bits give the square in either case.
        if (code >= kQueenCheckFirstInDirection) {
            previous = square;
            bRayOpen = true;
        }
        if (!bRayOpen)
            continue;
        // The ray ends where its path from the previous listed square is blocked.
        if (!IsPathClear(p.m_aBoard, previous, s)) {
            bRayOpen = false;
            continue;
        }
        const BYTE man = p.m_aBoard[s];
        if ((man == PIECE_EMPTY || IsBlackPiece(man)) && IsLineClear(p, s, king) &&
            IsMatingMove(p, SquareFile(square), SquareRank(square), SquareFile(s), SquareRank(s)))
            return true;
        // A black man may be captured, but the queen cannot pass it, so the ray stays closed until
        // the next direction starts.
        if (man != PIECE_EMPTY)
            bRayOpen = false;
        // The next path test covers just the stretch from here, which works because this square
        // and those before it were empty.
        previous = s;
    }
    return false;
}

bool TryKnightPattern(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    const int distance = std::abs(SquareFile(king) - SquareFile(square)) + std::abs(SquareRank(king) - SquareRank(square));
    // One jump must bring the knight to a checking square, so the king has to be two jumps away.
    // Two jumps change the summed distance by 2, 4 or 6 when they do not cancel out; an odd sum
    // such as 5 can be refused at once.
    if (distance != 2 && distance != 4 && distance != 6)
        return false;
    for (const auto& jump : kKnightJumpSteps) {
        const int f = SquareFile(square) + jump[0], r = SquareRank(square) + jump[1];
        if (!OnBoard(f, r))
            continue;
        const int s = MakeSquare(f, r);
        const int kdf = std::abs(SquareFile(king) - f), kdr = std::abs(SquareRank(king) - r);
        // Distances of 1 and 2 give the product 2, so the knight would check from here. From 28
        // with the king on 60, the jump to 45 qualifies.
        if (kdf * kdr == 2 && !IsWhitePiece(p.m_aBoard[s]) && IsMatingMove(p, SquareFile(square), SquareRank(square), f, r))
            return true;
    }
    return false;
}

bool TryPatternOfMan(TChessboard& p, int square)
{
    switch (PieceType(p.m_aBoard[square])) {
    case TYPE_KING: return TryKingPattern(p, square);
    case TYPE_PAWN: return TryPawnPattern(p, square);
    case TYPE_BISHOP: return TryBishopPattern(p, square);
    case TYPE_ROOK: return TryRookPattern(p, square);
    case TYPE_QUEEN: return TryQueenPattern(p, square);
    case TYPE_KNIGHT: return TryKnightPattern(p, square);
    default: return false;
    }
}

// --- stage 4: discovered checks ---

// The moves of the front man of a battery that may leave its line.
int GenerateBatteryFrontMoves(const TChessboard& p, int square, bool bDiagonal, TMove* out)
{
    const int f = SquareFile(square), r = SquareRank(square);
    switch (PieceType(p.m_aBoard[square])) {
    case TYPE_KING: return p.GenerateWhiteKingMoves(f, r, out);
    case TYPE_PAWN: return p.GenerateWhitePawnMovesLeavingLine(f, r, out);
    case TYPE_KNIGHT: return p.GenerateWhiteKnightMoves(f, r, out);
    // A bishop in front on a diagonal would attack the king itself, so it uncovers nothing there;
    // the rook is left out on files and ranks for the same reason.
    case TYPE_BISHOP: return bDiagonal ? 0 : p.GenerateWhiteBishopMoves(square, out);
    case TYPE_ROOK: return bDiagonal ? p.GenerateWhiteRookMoves(square, out) : 0;
    default: return 0;
    }
}

// A white slider of the line's kind stands first behind the man, away from the king.
bool IsBatteryBehind(const TChessboard& p, int square, int king, bool bDiagonal)
{
    // The signs are taken from king to man, so the walk continues away from the king behind the
    // man.
    const int sf = Sign(SquareFile(square) - SquareFile(king)), sr = Sign(SquareRank(square) - SquareRank(king));
    const int bf = SquareFile(square) + sf, br = SquareRank(square) + sr;
    if (!OnBoard(bf, br))
        return false;
    // On the board's edge only a line along that edge continues behind the man.
    const int f = SquareFile(square), r = SquareRank(square);
    const bool bAlongEdge = (sf == 0 && (f == 0 || f == 7)) || (sr == 0 && (r == 0 || r == 7));
    if (IsEdgeSquare(square) && !bAlongEdge)
        return false;
    const BYTE slider = bDiagonal ? WHITE_BISHOP : WHITE_ROOK;
    for (int x = bf, y = br; OnBoard(x, y); x += sf, y += sr) {
        const BYTE man = p.m_aBoard[MakeSquare(x, y)];
        if (man == PIECE_EMPTY)
            continue;
        // The first man behind decides. Another man standing before the slider means there is no
        // battery.
        return man == slider || man == WHITE_QUEEN;
    }
    return false;
}

bool TryDiscoveredCheck(TChessboard& p, int square)
{
    const int king = p.BlackKingSquare();
    const BYTE type = PieceType(p.m_aBoard[square]);
    bool bDiagonal;
    if (AreOnFileOrRank(square, king)) {
        // A rook or queen on this line would already attack along it. Without a white rook or
        // queen there is also nothing to uncover, which saves the walk.
        if (type == TYPE_ROOK || type == TYPE_QUEEN || p.m_nWhiteRooks + p.m_nWhiteQueens == 0)
            return false;
        bDiagonal = false;
    } else if (AreOnDiagonal(square, king)) {
        if (type == TYPE_BISHOP || type == TYPE_QUEEN || p.m_nWhiteBishops + p.m_nWhiteQueens == 0)
            return false;
        bDiagonal = true;
    } else {
        return false;
    }
    // The man must be the sole obstacle between slider and king, or moving it away gives no check.
    if (!IsPathClear(p.m_aBoard, square, king) || !IsBatteryBehind(p, square, king, bDiagonal))
        return false;
    TMove moves[kMaxMovesPerMan];
    const int count = GenerateBatteryFrontMoves(p, square, bDiagonal, moves);
    // The flags are passed on so that promotions keep their piece. A move that stays on the line
    // and gives no check is refused when it is tried.
    for (int i = 0; i < count; ++i)
        if (IsCheckingPromotionMatingInTwo(p, moves[i].from, moves[i].to, moves[i].flags))
            return true;
    return false;
}

// --- stage 5: captures aimed at the black king ---

bool FindAimedCaptureMate(TChessboard& p)
{
    // These captures need not give check, so the mate can come with White's next move at the
    // earliest, and one ply is too few.
    if (p.m_shPliesLeft < 2)
        return false;
    TMove captures[kMaxMoves];
    const int count = AppendWhiteCapturesInOrder(p, captures, 0);
    for (int i = 0; i < count; ++i) {
        TChessboard* q = PrepareChildSlot(p);
        TMove move = captures[i];
        // The aim is tested on the position after the capture, where the capturing man stands on
        // the target. The cheap tests come before the search of Black's replies.
        if (MakeWhiteMove(*q, move) && IsCaptureAimedAtBlackKing(*q, captures[i].to) &&
            DoAllBlackMovesAllowMateInOneInRegisterSearch(*q))
            return true;
    }
    return false;
}

} // namespace

bool IsCaptureAimedAtBlackKing(const TChessboard& after, int square)
{
    // The capturing man is the one now on the square: after a capture that
    // promotes, the new queen, rook or bishop, whose line is the one aimed at
    // the king (the aimed-slider test reads the man on the square it is given).
    return IsOnPinLineToBlackKing(after, square) ||
           (IsSlider(after.m_aBoard[square]) && after.IsSliderAimedAtBlackKingThroughOnePiece(square));
}

bool IsMatingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    // Accepts mate at once and nothing longer. Most direct patterns use it with flags 0; a check
    // that needs a second white move goes through the mate-in-two test below.
    const TChessboard* child = MakeCheckingMove(board, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), 0);
    return child != nullptr && !child->CanBlackEscapeCheck();
}

bool IsCheckingPromotionMatingInTwo(TChessboard& board, int from, int to, BYTE flags)
{
    TChessboard* child = MakeCheckingMove(board, from, to, flags);
    if (child == nullptr)
        return false;
    // An immediate mate counts whatever the plies left; the search of replies needs more than one.
    // A checker that Black can capture is not turned down beforehand.
    if (!child->CanBlackEscapeCheck())
        return true;
    return board.m_shPliesLeft > 1 && DoAllBlackMovesAllowMateInOne(*child);
}

bool IsCheckingMoveMatingInTwo(TChessboard& board, int from, int to) { return IsCheckingPromotionMatingInTwo(board, from, to, 0); }

bool IsCastlingMatingInTwo(TChessboard& board, int kingTo) { return IsCheckingPromotionMatingInTwo(board, 4, kingTo, 0); }

bool FindPatternMateInTwo(TChessboard& board)
{
    // The tries need the context's child slots, and the patterns index boards and tables by the
    // black king's square, so both must exist before any stage runs.
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.BlackKingSquare() < 0)
        return false;
    // In check, most pattern moves would be illegal, so the answers to the check replace all later
    // stages.
    if (board.m_chWhiteKingChecker != NO_CHECKER)
        return FindMateAnsweringCheck(board);
    const TPreamble preamble = RunPreamble(board);
    if (preamble == TPreamble::NoMate)
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsWhitePiece(man))
            continue;
        // The pawn limit applies to direct patterns alone; discovered checks are tried for the
        // other men too, since the slider behind them does the checking.
        if ((preamble == TPreamble::AllPieces || PieceType(man) == TYPE_PAWN) && TryPatternOfMan(board, s))
            return true;
        if (TryDiscoveredCheck(board, s))
            return true;
    }
    // Captures come last because each one that passes the aim test needs a search of Black's
    // replies.
    return FindAimedCaptureMate(board);
}

// Services of the per-move evaluators that the scoring rules of the white-move
// pre-evaluation ask about the position after a move. A test that plays
// moves uses the ply slots above the position; a man lifted is put back.
#pragma once

#include "board/chessboard.h"

// Every black reply (the pseudo-legal moves, a pass under one-colour play, or
// the replies out of check) is legal-tested and answered by a mate within the
// plies; a reply rated as a cut-off fails. Without a legal reply: true only
// when Black is in check.
bool DoesEveryBlackReplyLoseWithin(TChessboard& position, int plies);
// Some black pawn has an empty square in front of it and may step there
// (not pinned, or pinned along its file).
bool CanSomeBlackPawnAdvance(const TChessboard& position);
// A white pawn stands on the file below the rank.
bool HasWhitePawnOnFileBelowRank(const TChessboard& position, int file, int rank);
// Some square of the box (files firstFile..lastFile, ranks 0..lastRank) that
// no black man but the king attacks is held firmly by White: next to the
// white king; next to the black king and covered by two white men; or, away
// from both kings, attacked by a white man.
bool DoesWhiteControlBoxSquare(TChessboard& position, int firstFile, int lastFile, int lastRank);
// The bishop on the square has a diagonal step onto a square off the board's
// edge that no man of its own side holds and that no pin to its own king forbids.
bool HasBishopFreeInnerStep(const TChessboard& position, int square);
// True when Black has no move; otherwise the black replies that take on the
// square are played, and each must be answered: White takes back on the
// square (the king only where Black does not guard it) or mates in one.
bool TestBlackCapturesOnSquare(TChessboard& position, int square);
// The position gives a check the checker cannot be taken from, every legal
// reply is a king move, and each reply that does not bring the king nearer
// the edge still allows the short heuristic mate.
bool IsForcingCheckTowardsEdge(TChessboard& position);
// With the square emptied, White attacks a square of files firstFile..lastFile
// on ranks 0..lastRank (the line-scanning attack test).
bool IsBoxAttackedByWhite(TChessboard& position, int firstFile, int lastFile, int lastRank, int emptiedSquare);
// DoesWhiteControlBoxSquare with the man on the square lifted (and put back).
bool DoesWhiteControlBoxSquareWithout(TChessboard& position, int firstFile, int lastFile, int lastRank, int square);

// The black king's route found by the route rating, for the escort test.
struct TBlackKingRouteRecord {
    BYTE target = 255;
    BYTE blackKing = 255;
    BYTE whiteKing = 255;
};
// With Black without figures and White with at most one (lifted for the
// test): 255 when the listed black pawns stand far from the black king on
// average, 1 without listed pawns, else 0.
BYTE RateBlackKingRoutesToPawnsWithRoute(TChessboard& position, const struct TSquareList24& pawns,
                                         TBlackKingRouteRecord& route);
// With the white king two steps from the record's pawn and the kings placed as
// the record says: a common neighbour of the white king and the pawn, free of
// white men and not attacked by Black, with the white king on which the route
// rating above answers not 0.
bool CanWhiteKingEscortCapture(TChessboard& position, const struct TSquareList24& pawns,
                               const TBlackKingRouteRecord& route);

// The try for long zugzwang problems in which a black rook, pinned on a
// diagonal between the white queen and the black king, stands next to the
// king: White wants to lose a move, which the ordinary search under its
// heuristics does not find.
#pragma once

#include "board/chessboard.h"

// Fewer plies are not worth the try: the ordinary search finds the key.
inline constexpr WORD kPinnedRookTryMinPlies = 21;

// The white queen's square when a white queen and the black king stand on one
// diagonal with only black rooks between them, the one nearest the king next
// to it; -1 otherwise (no queen, nothing or another man in between).
int FindQueenPinningRookNextToKing(const TChessboard& position);

// The deepest zugzwang probe of the try for a position with these plies left:
// one more than a third of them with bit 0 set, at most 14.
int PinnedRookProbeDepthLimit(WORD plies);

// The position answers the try's conditions on material, plies, check and pass
// mode and the diagonal pin (before the probes).
bool IsPinnedRookTryDue(const TChessboard& position);

// The try at the root: true with the key when the move mates (the solve
// entry and the first-move drivers ask it before the passes).
bool TryMateWithDiagonallyPinnedRook(TChessboard& root, TMove& key);

// The try at the root with its key as a solve takes it: true with the move the
// try's search recorded in the context's key field, else the move the try
// returned. The field is cleared first: one left from an earlier solve of the
// context would be taken for this try's key. `attempt` is the try.
using TPinnedRookAttempt = bool (*)(TChessboard&, TMove&);
bool FindPinnedRookKey(TChessboard& R, TMove& key, TPinnedRookAttempt attempt = TryMateWithDiagonallyPinnedRook);

// The try of the main search where no key is wanted (inside a quicker-mate test).
bool TryMateWithDiagonallyPinnedRookWithoutKey(TChessboard& position);

// The try of the defence analysis (the searches below its root): the same
// steps with the refutation-search nodes, without the key move.
bool TryMateWithDiagonallyPinnedRookInRefutationSearch(TChessboard& position);

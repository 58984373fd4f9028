// The user's hints about which moves the engine should try first, with their text form
// "[~] [n.] [F] sqrFrom [| - | : | >] sqrTo [+]" items separated by ";" or ",".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

struct TSortIndication {
    BYTE piece = 0;            // piece code (type | 0x40), 0 when not given
    BYTE from = 255;           // 255 when not given
    BYTE to = 0;
    BYTE separator = 255;      // 1 ":", 0 ">" and castling, 255 "-" or none
    BYTE checks = 0;           // 1 "+", 2 "++"
    BYTE promotion = 0;        // promotion piece type, 0 none
    std::int16_t moveNumber = 0; // 0 when not given
    BYTE tilde = 0;            // the description began with "~"
    BYTE parsed = 0;           // made from text; the match then also asks the line's history

    friend bool operator==(const TSortIndication&, const TSortIndication&) = default;
};

// Records grouped by move number (0: any move), each group in text order.
using TSortIndicationMap = std::map<std::int16_t, std::vector<TSortIndication>>;

// Reads one description; throws a narrow std::string on malformed text.
void ParseSortIndication(TSortIndication& record, const std::string& text);
// Replaces the map by the items of the text; on failure the map keeps its old contents and the
// narrow-string exception is rethrown.
void ParseSortIndicationsText(TSortIndicationMap& map, const std::string& text);
std::string SortIndicationToText(const TSortIndication& record);
// All records, groups ascending, joined with "; ".
std::string SortIndicationsToText(const TSortIndicationMap& map);
bool AreSortIndicationMapsEqual(const TSortIndicationMap& remembered, const TSortIndicationMap& current);

// The indications given for one White move number (0: any move), or null.
const std::vector<TSortIndication>* FindSortIndicationsForMoveNumber(const TSortIndicationMap& map,
                                                                     std::int16_t moveNumber);
// Does the indication describe the last move that led to the position (to,
// from, capture, piece, check given at least, promotion)? The position's
// parent is the position before that move.
bool DoesSortIndicationMatchLastMove(const TSortIndication& indication, const TChessboard& position);
// The same for a move from the position before it, with the check level the
// caller knows for it (0 none, 1 check, 2 double or discovered check).
bool DoesSortIndicationMatchMove(const TSortIndication& indication, const TChessboard& before, const TMove& move,
                                 BYTE checkLevel);
// The position follows White's candidate move number k, its parents reach
// back through the earlier moves of the line. True when, for every move
// number below k that has indications, White's move of that number matched
// one of them or one given for any move; checked newest first.
bool MatchMovePatternsInHistory(const TSortIndicationMap& map, std::int16_t k, const TChessboard& position);
// The indication matches the last move of the position after White's
// candidate move number k; one made from text (its history mark) also needs
// the line before to match as MatchMovePatternsInHistory says.
bool DoesSortIndicationMatchCandidate(const TSortIndicationMap& map, std::int16_t k, const TSortIndication& indication,
                                      const TChessboard& position);

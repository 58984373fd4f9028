// The online endgame tablebase's answer about one position: the result and
// distances of the position and of each of its moves, read from the JSON
// body of the service, and the client that asks for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/chessboard.h"
#include "tablebase/http_connect.h"

// Results, for the side to move.
enum : BYTE {
    LICHESS_DRAW = 0,
    LICHESS_WIN = 1,
    LICHESS_UNDETERMINED = 254,
    LICHESS_LOSS = 255,
};
// A distance the service did not give.
inline constexpr std::int16_t kLichessNoDtm = static_cast<std::int16_t>(0x8000);
inline constexpr BYTE kLichessNoDtz = 255;
// An answer that is missing or could not be read.
inline constexpr std::int16_t kLichessInvalidMoveCount = -1;
// More moves than this make an answer unreadable.
inline constexpr int kMaxLichessMoves = 248;

// One move of an answer; the 8 bytes are also its file form.
struct TLichessMove {
    BYTE from = 0;      // a1 = 0 ... h8 = 63
    BYTE to = 0;
    BYTE promotion = 0; // piece type: 0 none, TYPE_BISHOP, TYPE_KNIGHT, TYPE_QUEEN, TYPE_ROOK
    BYTE reserved = 0;
    BYTE result = LICHESS_UNDETERMINED; // of the position after the move, for the side then to move
    BYTE dtmLow = 0x00;                 // dtm after the move, little-endian
    BYTE dtmHigh = 0x80;
    BYTE dtz = kLichessNoDtz;

    std::int16_t Dtm() const { return static_cast<std::int16_t>(dtmLow | (dtmHigh << 8)); }
    void SetDtm(std::int16_t dtm)
    {
        dtmLow = static_cast<BYTE>(dtm & 0xFF);
        dtmHigh = static_cast<BYTE>((static_cast<std::uint16_t>(dtm) >> 8) & 0xFF);
    }
    friend bool operator==(const TLichessMove&, const TLichessMove&) = default;
};
static_assert(sizeof(TLichessMove) == 8, "the file form of a move is 8 bytes");

struct TLichessAnswer {
    BYTE result = LICHESS_UNDETERMINED;
    std::int16_t dtm = kLichessNoDtm;
    BYTE dtz = kLichessNoDtz;
    std::int16_t moveCount = 0; // kLichessInvalidMoveCount: missing or unreadable
    std::vector<TLichessMove> moves; // exactly moveCount entries when it is positive

    // The answer that stands for "nothing known": it never passes the validity test.
    static TLichessAnswer Undetermined();
    friend bool operator==(const TLichessAnswer&, const TLichessAnswer&) = default;
};

// "win" and "cursed-win" 1, "loss" and "blessed-loss" 255, "draw" 0, anything else 254.
BYTE ParseLichessCategory(std::string_view category);
// A dtz value (empty: null) as one byte: 0..254 as given (larger capped at
// 254), a loss at distance d as d, and 255 for null or a loss beyond 255.
// The value is cut to 16 bits first; the reader below refuses a dtz beyond
// them before it comes here.
BYTE ParseLichessDtz(std::optional<std::int64_t> value);

// Reads the body of the service. Never throws for what the body holds except
// a move whose first four characters are no two square names (a
// ChessException naming the text): every other fault gives the undetermined
// answer or an answer with kLichessInvalidMoveCount. A dtm or dtz that no
// distance can be (beyond 16 bits, or a number no 64-bit integer holds)
// refuses the answer: the undetermined answer for the position's own, an
// unreadable move (kLichessInvalidMoveCount) for a move's. Neither is stored.
TLichessAnswer ReadLichessAnswer(std::string_view body);

// Whether an answer may be stored: known result (254 only with a known dtm,
// unless the answer comes from a file), 0..255 moves, every move with a known
// result code and two different squares on the board.
bool IsValidLichessAnswer(const TLichessAnswer& answer, bool bFromFile = false);

// A move as an answer names it: from, to and promotion type (0 none).
struct TLichessMoveKey {
    BYTE from = 0;
    BYTE to = 0;
    BYTE promotion = 0;
    friend auto operator<=>(const TLichessMoveKey&, const TLichessMoveKey&) = default;
};
// The legal moves of the side to move in the position, as answers name them.
std::vector<TLichessMoveKey> LegalLichessMoves(const TChessboard& position);
// Whether every move of the answer is among these legal moves: an answer that
// names a move its position does not have is about another position (or no
// answer at all) and is neither stored nor used.
bool AreLichessMovesAmong(const TLichessAnswer& answer, const std::vector<TLichessMoveKey>& legal);

// The body that stands for an answer when the client has no connection.
inline constexpr const char* kNoInternetConnectionText = "No internet connection";
// Request paths longer than this are not sent.
inline constexpr std::size_t kMaxLichessRequestPath = 511;

class CLiChessHTTP : public HTTPConnect {
public:
    using HTTPConnect::HTTPConnect;

    // Asks the service about a FEN text whose blanks are written as "_".
    TLichessAnswer QueryPosition(std::string_view fenWithUnderscores);
};

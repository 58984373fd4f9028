#include "tablebase/lichess_answer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/validation.h"

namespace {

using nlohmann::json;

// Integers as the service writes them; a fractional number is cut toward zero.
// Empty for anything else, and for a number that no 64-bit integer holds (a
// float beyond that range, not finite, or an unsigned beyond the signed range).
std::optional<std::int64_t> IntegerOf(const json& value)
{
    if (value.is_number_unsigned()) {
        const std::uint64_t v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // 2^63 is exact as a double; the range is checked before the cast, which is undefined beyond it.
        const double v = std::trunc(value.get<double>());
        constexpr double kLimit = 9223372036854775808.0;
        if (!std::isfinite(v) || v >= kLimit || v < -kLimit)
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
}

BYTE ResultFromWdl(std::int64_t wdl)
{
    return wdl > 0 ? LICHESS_WIN : wdl < 0 ? LICHESS_LOSS : LICHESS_DRAW;
}

// Whether a distance fits the 16 bits the answer keeps it in, beside the
// value that stands for "no distance".
bool IsDistanceInRange(std::int64_t v)
{
    return v > std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

// A distance to mate: null (or anything but a number) unknown; empty (the
// answer refused) for a number that no distance can be.
std::optional<std::int16_t> DtmOf(const json& value)
{
    if (!value.is_number())
        return kLichessNoDtm;
    const std::optional<std::int64_t> v = IntegerOf(value);
    if (!v || !IsDistanceInRange(*v))
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

// The dtz of an object: 255 when it has none; empty (the answer refused) for
// a number that no distance can be.
std::optional<BYTE> DtzOf(const json& object)
{
    const auto it = object.find("dtz");
    if (it == object.end() || !it->is_number())
        return kLichessNoDtz;
    const std::optional<std::int64_t> v = IntegerOf(*it);
    if (!v || !IsDistanceInRange(*v))
        return std::nullopt;
    return ParseLichessDtz(v);
}

BYTE CategoryOf(const json& value)
{
    return value.is_string() ? ParseLichessCategory(value.get<std::string>()) : BYTE{LICHESS_UNDETERMINED};
}

// The result of a move: its "wdl" when it has one, else its "category"
// (absent: unreadable). A "wdl" of null is the service saying that it does
// not know the result after this move, as for the position itself: the move
// is kept as undetermined (its score files it as not determined), so that one
// such move does not throw away the answers of all the others. A "wdl" that
// is neither null nor a number makes the move unreadable.
std::optional<BYTE> MoveResultOf(const json& move)
{
    if (const auto wdl = move.find("wdl"); wdl != move.end()) {
        if (wdl->is_null())
            return LICHESS_UNDETERMINED;
        const std::optional<std::int64_t> v = IntegerOf(*wdl);
        if (!v)
            return std::nullopt;
        return ResultFromWdl(*v);
    }
    const auto category = move.find("category");
    if (category == move.end())
        return std::nullopt;
    return CategoryOf(*category);
}

std::optional<BYTE> PromotionOf(char letter)
{
    switch (letter) {
    case 'b': return TYPE_BISHOP;
    case 'n': return TYPE_KNIGHT;
    case 'q': return TYPE_QUEEN;
    case 'r': return TYPE_ROOK;
    default: return std::nullopt;
    }
}

// A square of a move's "uci" text; the program's error for a text that names no square.
BYTE SquareOfUci(std::string_view text)
{
    try {
        return String2Field(text);
    } catch (const std::string& error) {
        throw ChessException(error);
    }
}

// One entry of "moves"; empty when it makes the answer unreadable.
std::optional<TLichessMove> ReadMove(const json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto uci = entry.find("uci");
    if (uci == entry.end() || !uci->is_string())
        return std::nullopt;
    const std::string text = uci->get<std::string>();
    if (text.size() < 4 || text.size() > 5)
        return std::nullopt;
    TLichessMove move;
    move.from = SquareOfUci(std::string_view(text).substr(0, 2));
    move.to = SquareOfUci(std::string_view(text).substr(2, 2));
    if (text.size() == 5) {
        const std::optional<BYTE> promotion = PromotionOf(text[4]);
        if (!promotion)
            return std::nullopt;
        move.promotion = *promotion;
    }
    const std::optional<BYTE> result = MoveResultOf(entry);
    const auto dtmKey = entry.find("dtm");
    if (!result || dtmKey == entry.end())
        return std::nullopt;
    const std::optional<std::int16_t> dtm = DtmOf(*dtmKey);
    const std::optional<BYTE> dtz = DtzOf(entry);
    if (!dtm || !dtz)
        return std::nullopt;
    move.result = *result;
    move.SetDtm(*dtm);
    move.dtz = *dtz;
    return move;
}

void ReadMoves(const json& body, TLichessAnswer& answer)
{
    const auto moves = body.find("moves");
    if (moves == body.end() || !moves->is_array() || moves->size() > static_cast<std::size_t>(kMaxLichessMoves)) {
        answer.moveCount = kLichessInvalidMoveCount;
        return;
    }
    std::vector<TLichessMove> read;
    read.reserve(moves->size());
    for (const json& entry : *moves) {
        const std::optional<TLichessMove> move = ReadMove(entry);
        if (!move) {
            answer.moveCount = kLichessInvalidMoveCount;
            return;
        }
        read.push_back(*move);
    }
    answer.moveCount = static_cast<std::int16_t>(read.size());
    answer.moves = std::move(read);
}

} // namespace

TLichessAnswer TLichessAnswer::Undetermined()
{
    TLichessAnswer answer;
    answer.moveCount = kLichessInvalidMoveCount;
    return answer;
}

BYTE ParseLichessCategory(std::string_view category)
{
    if (category == "win" || category == "cursed-win")
        return LICHESS_WIN;
    if (category == "loss" || category == "blessed-loss")
        return LICHESS_LOSS;
    if (category == "draw")
        return LICHESS_DRAW;
    return LICHESS_UNDETERMINED;
}

BYTE ParseLichessDtz(std::optional<std::int64_t> value)
{
    if (!value)
        return kLichessNoDtz;
    const int v = static_cast<std::int16_t>(*value);
    if (v >= 0)
        return static_cast<BYTE>(v < 254 ? v : 254);
    if (v >= -255)
        return static_cast<BYTE>(-v);
    return kLichessNoDtz;
}

// The keys are read from the structure of the body: a key that the top level
// lacks is not taken from a move, nor a move's key from a later move.
TLichessAnswer ReadLichessAnswer(std::string_view body)
{
    const json parsed = json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return TLichessAnswer::Undetermined();

    TLichessAnswer answer;
    const auto dtm = parsed.find("dtm");
    const auto wdl = parsed.find("wdl");
    const std::optional<std::int64_t> wdlValue = wdl == parsed.end() ? std::nullopt : IntegerOf(*wdl);
    if (wdl != parsed.end() && wdl->is_null() && dtm != parsed.end()) {
        // The service says it does not know the result: the category is not asked.
        answer.result = LICHESS_UNDETERMINED;
    } else if (wdlValue && dtm != parsed.end()) {
        answer.result = ResultFromWdl(*wdlValue);
    } else {
        const auto category = parsed.find("category");
        if (category == parsed.end())
            return TLichessAnswer::Undetermined();
        answer.result = CategoryOf(*category);
    }
    // Without a distance to mate nothing of the answer is used.
    if (dtm == parsed.end())
        return TLichessAnswer::Undetermined();
    const std::optional<std::int16_t> dtmValue = DtmOf(*dtm);
    const std::optional<BYTE> dtzValue = DtzOf(parsed);
    // A distance no position can have: the whole answer is refused (and so never stored).
    if (!dtmValue || !dtzValue)
        return TLichessAnswer::Undetermined();
    answer.dtm = *dtmValue;
    answer.dtz = *dtzValue;
    ReadMoves(parsed, answer);
    return answer;
}

bool IsValidLichessAnswer(const TLichessAnswer& answer, bool bFromFile)
{
    switch (answer.result) {
    case LICHESS_WIN:
    case LICHESS_DRAW:
    case LICHESS_LOSS:
        break;
    case LICHESS_UNDETERMINED:
        if (!bFromFile && answer.dtm == kLichessNoDtm)
            return false;
        break;
    default:
        return false;
    }
    if (answer.moveCount < 0 || answer.moveCount > 255)
        return false;
    if (answer.moves.size() != static_cast<std::size_t>(answer.moveCount))
        return false;
    for (const TLichessMove& move : answer.moves) {
        const BYTE r = move.result;
        if (r != LICHESS_UNDETERMINED && r != LICHESS_LOSS && r != LICHESS_DRAW && r != LICHESS_WIN)
            return false;
        if (move.from == move.to || move.from >= 64 || move.to >= 64)
            return false;
    }
    return true;
}

TLichessAnswer CLiChessHTTP::QueryPosition(std::string_view fenWithUnderscores)
{
    std::string body = kNoInternetConnectionText;
    const std::string path = "standard?fen=" + std::string(fenWithUnderscores);
    if (IsConnected() && path.size() <= kMaxLichessRequestPath)
        body = GetHTMLPage(path);
    return ReadLichessAnswer(body);
}

std::vector<TLichessMoveKey> LegalLichessMoves(const TChessboard& position)
{
    TMove moves[kMaxMoves];
    BYTE count = 0;
    if (position.IsWhiteToMove()) {
        count = GenerateAllWhiteMovesInOrder(position, moves);
        count = position.FilterLegalWhiteMoves(moves, count);
    } else {
        count = GenerateAllBlackMovesInOrder(position, moves);
        count = position.FilterLegalBlackMoves(moves, count);
    }
    std::vector<TLichessMoveKey> legal;
    legal.reserve(count);
    for (BYTE i = 0; i < count; ++i)
        legal.push_back({moves[i].from, moves[i].to, static_cast<BYTE>(moves[i].Promotion())});
    std::sort(legal.begin(), legal.end());
    return legal;
}

bool AreLichessMovesAmong(const TLichessAnswer& answer, const std::vector<TLichessMoveKey>& legal)
{
    return std::all_of(answer.moves.begin(), answer.moves.end(), [&](const TLichessMove& move) {
        const TLichessMoveKey key{move.from, move.to, static_cast<BYTE>(move.promotion & TYPE_MASK)};
        return std::binary_search(legal.begin(), legal.end(), key);
    });
}

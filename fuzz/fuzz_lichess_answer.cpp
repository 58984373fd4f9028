// The online tablebase's answer as a damaged or hostile service may send it:
// the reader of the body, the validity test the cache applies before it
// stores an answer, and the record the cache would write. A square that is
// no square may be reported only by the program's own error; an answer that
// passes the test must keep exactly its moves and encode as a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "tablebase/lichess_answer.h"
#include "tablebase/lichess_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body = fuzz::AsText(data, size);
    TLichessAnswer answer;
    try {
        answer = ReadLichessAnswer(body);
    } catch (const ChessException&) {
        return 0;
    }
    if (!IsValidLichessAnswer(answer))
        return 0;
    if (answer.moves.size() != static_cast<std::size_t>(answer.moveCount))
        std::abort();
    for (const TLichessMove& move : answer.moves)
        if (move.from >= 64 || move.to >= 64 || move.from == move.to)
            std::abort();
    if (EncodeLichessRecord("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", answer).empty())
        std::abort();
    return 0;
}

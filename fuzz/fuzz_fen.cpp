// FEN text as typed or pasted: the whole-position reader, the rank reader
// and the placement shifts of the position editor.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "board/fen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(fuzz::AsText(data, size));
    fuzz::Guarded([&] {
        TChessboard position;
        bool castlingDenied = false;
        bool enPassantGiven = false;
        // Only text that the reader accepts is written back. The written string is compared with
        // nothing, so this exercises the writer alone.
        if (position.SetFromFEN(text, castlingDenied, enPassantGiven)) {
            std::string written;
            fuzz::Guarded([&] { written = position.GetFENString(false); });
        }
    });
    fuzz::Guarded([&] { IsValidFEN(text); });
    BYTE lost = 0;
    fuzz::Guarded([&] { ShiftFenUp(text, lost); });
    fuzz::Guarded([&] { ShiftFenDown(text, lost); });
    fuzz::Guarded([&] { ShiftFenLeft(text, lost); });
    fuzz::Guarded([&] { ShiftFenRight(text, lost); });
    BYTE squares[64] = {};
    // From here on the calls run outside Guarded, so an exception from either reader leaves the
    // entry point and ends the run.
    SetPositionFromIdText(squares, text);
    BYTE rank[8] = {};
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = ParseFenRank(text, at, rank);
        // The walk ends when the returned index does not advance; without this test a reader that
        // gives back the same index would loop forever.
        if (next <= at)
            break;
        at = next;
    }
    return 0;
}

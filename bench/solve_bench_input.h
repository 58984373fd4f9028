// Reading of solve-bench's input: the move count of a line, the castling and
// en-passant fields of its FEN, and the short form in which a rejected line
// is shown.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace solve_bench {

// Longest piece of an input line that a message repeats.
inline constexpr std::size_t kShownLineChars = 80;
// Fields of a whole FEN; a line's FEN may give fewer.
inline constexpr std::size_t kFenFields = 6;

// A whole field as a decimal number (digits only: no sign, blank, exponent
// or trailing text) from least to most; none otherwise.
inline std::optional<int> ParseWholeNumber(std::string_view field, int least, int most)
{
    if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int n = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), n);
    if (error != std::errc() || end != field.data() + field.size() || n < least || n > most)
        return std::nullopt;
    return n;
}

// The move count of a line: the whole field, 1 to maxMoves.
inline std::optional<int> ParseMoveCount(std::string_view field, int maxMoves)
{
    return ParseWholeNumber(field, 1, maxMoves);
}

// The castling and en-passant fields of a FEN with White to move, judged
// against its placement, and the count of its fields (at most six). A field that cannot be (a castling right without
// king and rook at home, an en-passant square that is no square or that no
// black pawn can just have passed) refuses the line: its reason. A possible
// en-passant square is only noted (note): as in the window, en passant is not
// possible on the first move. A placement that cannot be read is left to the
// position's own check.
struct TFenFieldVerdict {
    std::optional<std::string> refusal;
    std::optional<std::string> note;
};

inline TFenFieldVerdict JudgeFenFields(std::string_view fen)
{
    TFenFieldVerdict verdict;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < fen.size();) {
        const std::size_t end = std::min(fen.find(' ', i), fen.size());
        if (end > i)
            fields.emplace_back(fen.substr(i, end - i));
        i = end + 1;
    }
    if (fields.empty())
        return verdict;
    // Placement, side, castling, en passant and the two move counters: a
    // seventh field is no part of a FEN (a column separator lost, or two
    // lines run together), and what it meant is not guessed.
    if (fields.size() > kFenFields) {
        verdict.refusal = "the FEN has " + std::to_string(fields.size()) + " fields where a FEN has at most " +
                          std::to_string(kFenFields);
        return verdict;
    }
    // board[rank][file], rank 0 the first rank; '.' empty.
    char board[8][8];
    for (auto& rank : board)
        for (char& square : rank)
            square = '.';
    int rank = 7, file = 0;
    for (const char c : fields[0]) {
        if (c == '/') {
            if (file != 8 || rank == 0)
                return verdict;
            --rank, file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (std::string_view("KQRBNPkqrbnp").find(c) != std::string_view::npos && file < 8) {
            board[rank][file++] = c;
        } else {
            return verdict;
        }
        if (file > 8)
            return verdict;
    }
    if (rank != 0 || file != 8)
        return verdict;
    const std::string castling = fields.size() > 2 ? fields[2] : "-";
    if (castling != "-") {
        std::string seen;
        for (const char c : castling) {
            if (std::string_view("KQkq").find(c) == std::string_view::npos || seen.find(c) != std::string::npos) {
                verdict.refusal = "the castling field " + castling + " is not one";
                return verdict;
            }
            seen += c;
            const bool white = c == 'K' || c == 'Q';
            const int home = white ? 0 : 7;
            const char king = white ? 'K' : 'k', rook = white ? 'R' : 'r';
            const int rookFile = (c == 'K' || c == 'k') ? 7 : 0;
            if (board[home][4] != king || board[home][rookFile] != rook) {
                verdict.refusal = "the castling field " + castling + " gives " + c +
                                  " without its king and rook at home";
                return verdict;
            }
        }
    }
    const std::string passant = fields.size() > 3 ? fields[3] : "-";
    if (passant != "-") {
        if (passant.size() != 2 || passant[0] < 'a' || passant[0] > 'h' || passant[1] < '1' || passant[1] > '8') {
            verdict.refusal = "the en-passant field " + passant + " is not a square";
            return verdict;
        }
        const int f = passant[0] - 'a';
        // With White to move the square was just passed by a black pawn: on
        // the sixth rank, empty, the pawn on the fifth, its start square empty.
        if (passant[1] != '6' || board[5][f] != '.' || board[4][f] != 'p' || board[6][f] != '.') {
            verdict.refusal = "the en-passant field " + passant + " cannot be with White to move";
            return verdict;
        }
        verdict.note = "the en-passant field " + passant +
                       " is not taken into account: en passant is not possible on the first move";
    }
    return verdict;
}

// The text as a message shows it: whole when short, else its first
// kShownLineChars bytes (not cutting a UTF-8 character), "..." and the
// length in bytes.
inline std::string ShortLine(std::string_view text)
{
    if (text.size() <= kShownLineChars)
        return std::string(text);
    std::size_t cut = kShownLineChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace solve_bench

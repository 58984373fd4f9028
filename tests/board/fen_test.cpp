/*
 * Checks the way between FEN text and TChessboard in both directions, and the helpers that work on
 * placements alone. Read turns a text into a root position, and Line plays moves on linked copies
 * so that the side, castling, en passant and move number can be checked against the moves played.
 * The reading tests separate three outcomes: success, a false return for text that is no
 * placement, and an exception for an illegal position or unknown letter. After either kind of
 * refusal the record must be byte for byte what it was. The last tests cover position ids, shifts
 * and placement distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position_id.h"
#include "support/fixture_positions.h"
#include "support/squares.h"

namespace {


// Splits on any run of whitespace, so repeated spaces give no empty fields. In a full FEN index 0
// is the placement, 1 the side, 2 castling, 3 en passant, 4 and 5 the two counters.
std::vector<std::string> Fields(const std::string& fen)
{
    std::istringstream in(fen);
    std::vector<std::string> out;
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

using fixtures::FixtureFens;

// A root position read from a FEN, White to move.
TChessboard Read(const std::string& fen, WORD plies = 5)
{
    TChessboard b;
    // Equal ply counts mean that no move has been played yet, and an odd count means White to
    // move.
    b.m_shPliesLeft = b.m_shPliesAtStart = plies;
    bool denied = false;
    bool ep = false;
    EXPECT_TRUE(b.SetFromFEN(fen, denied, ep)) << fen;
    return b;
}

// Moves made on copies that point to their parents, as the searches make them.
struct Line {
    // A deque keeps references to its elements valid when push_back adds another. The children
    // hold m_pParent pointers into it, so a vector, which may move its elements as it grows, would
    // leave those pointers dangling.
    std::deque<TChessboard> nodes;
    explicit Line(const TChessboard& root) { nodes.push_back(root); }
    // Moves one man without testing legality. A capture simply overwrites the target, and
    // castling, en passant and promotion are not handled, so callers must stick to plain moves.
    // Returns the node stored in the deque, which is the one later children point to.
    const TChessboard& Play(const char* from, const char* to)
    {
        const TChessboard& parent = nodes.back();
        TChessboard child = parent;
        child.m_pParent = &parent;
        const int f = Sq(from);
        const int t = Sq(to);
        child.m_aBoard[t] = child.m_aBoard[f];
        child.m_aBoard[f] = PIECE_EMPTY;
        child.m_LastMove = TMove{static_cast<BYTE>(f), static_cast<BYTE>(t), 0, 0};
        child.m_shPliesLeft = static_cast<WORD>(parent.m_shPliesLeft - 1);
        // The copy still carries the parent's counters and king data; this runs after the board,
        // last move and ply count are in place, so that derived fields are worked out from the new
        // position.
        child.ValidatePosition(false);
        nodes.push_back(child);
        return nodes.back();
    }
};

const char* const kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(FigureLetters, PolishLettersReadAsTheirPieces)
{
    struct Case {
        char letter;
        BYTE type;
    };
    // English and Polish letters share one table, in either case: G and B both give 4, W and R
    // give 8, S and N give 16. The queen's 12 is the bishop's 4 and the rook's 8 together.
    const Case cases[] = {{'K', 1}, {'k', 1}, {'P', 2}, {'p', 2}, {'B', 4}, {'G', 4}, {'g', 4}, {'R', 8}, {'W', 8},
                          {'w', 8}, {'Q', 12}, {'H', 12}, {'h', 12}, {'N', 16}, {'S', 16}, {'s', 16}};
    for (const auto& c : cases)
        EXPECT_EQ(FigureLetterToType(c.letter), c.type) << c.letter;
    // A bad letter is thrown as a std::string and not as a ChessException, so a caller needs a
    // handler for that type too. The letter 'e', which the writer uses for an unknown black code,
    // cannot be read back.
    for (char bad : {'X', 'e', '1', ' '}) {
        try {
            FigureLetterToType(bad);
            ADD_FAILURE() << bad;
        } catch (const std::string& message) {
            EXPECT_EQ(message, std::string("Unknown figure letter: ") + bad);
        }
    }
}

TEST(FenWriting, InitialPositionGivesTheStandardText)
{
    const TChessboard b = Read(kInitial);
    EXPECT_EQ(b.GetFENString(false), kInitial);
    EXPECT_EQ(b.GetFENString(true), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    char buffer[TChessboard::kFENBufferSize];
    // The last argument replaces the move number: 17 is written where GetFENString gives 1.
    EXPECT_STREQ(b.WriteFENToBuffer(buffer, false, 17), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 17");
}

TEST(FenWriting, SideEnPassantAndMoveNumberFollowTheLine)
{
    Line line(Read(kInitial));
    // The en passant square is written after every double step in this line, though no enemy pawn
    // stands ready to capture. The move number goes up only after Black's move, and the halfmove
    // counter stays 0 even after the knight move.
    EXPECT_EQ(line.Play("e2", "e4").GetFENString(false),
              "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(line.Play("e7", "e5").GetFENString(false),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
    EXPECT_EQ(line.Play("g1", "f3").GetFENString(false),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 2");
    EXPECT_EQ(line.Play("d7", "d6").GetFENString(false),
              "rnbqkbnr/ppp2ppp/3p4/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3");
}

TEST(FenWriting, RookThatLeftAndCameBackLosesItsLetter)
{
    Line line(Read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    line.Play("h1", "h2");
    EXPECT_EQ(line.Play("a8", "a7").GetFENString(false), "4k2r/r7/8/8/8/8/7R/R3K3 w Qk - 0 2");
    line.Play("h2", "h1");
    // All men are back on the squares of the root, yet K and q are gone: the letters depend on the
    // line played, not on the board alone. The king's step to d1 then also takes Q, leaving only
    // k.
    EXPECT_EQ(line.Play("a7", "a8").GetFENString(false), "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 3");
    EXPECT_EQ(line.Play("e1", "d1").GetFENString(false), "r3k2r/8/8/8/8/8/8/R2K3R b k - 0 3");
}

TEST(FenWriting, UnknownSquareBytesAreWrittenAsE)
{
    TChessboard b = Read("4k3/8/8/8/8/8/8/4K3");
    // These bytes are written past the reader and not validated. 0x43 has the white bit and no
    // valid type, so it comes out as 'E'; 0x83 is its black counterpart and comes out as 'e'.
    b.m_aBoard[Sq("a2")] = 0x43;
    b.m_aBoard[Sq("b2")] = 0x83;
    b.m_aBoard[Sq("c2")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH; // a marked black pawn is a pawn
    EXPECT_EQ(b.GetFENString(true), "4k3/8/8/8/8/8/Eep5/4K3");
}

TEST(FenReading, EveryFixturePositionSurvivesTheRoundTrip)
{
    const auto fens = FixtureFens();
    // Keeps the loop from passing on an empty or shortened fixture list.
    ASSERT_GT(fens.size(), 200u);
    for (const auto& fen : fens) {
        TChessboard b;
        b.m_shPliesLeft = b.m_shPliesAtStart = 1;
        // Both flags start out true, so a reader that forgot to set them would be noticed.
        bool denied = true;
        bool ep = true;
        ASSERT_TRUE(b.SetFromFEN(fen, denied, ep)) << fen;
        EXPECT_FALSE(ep) << fen;
        const std::string written = b.GetFENString(false);
        const auto in = Fields(fen);
        const auto out = Fields(written);
        ASSERT_EQ(out.size(), 6u) << written;
        EXPECT_EQ(out[0], in[0]) << fen;
        EXPECT_EQ(out[1], in[1]) << fen;
        EXPECT_EQ(out[3], in[3]) << fen;
        // The counters of the text are not kept: a freshly read root writes 0 and 1 whatever the
        // fixture says.
        EXPECT_EQ(out[4], "0");
        EXPECT_EQ(out[5], "1");
        // Castling is derived from the men: every letter of the text is written, and more
        // only when the reader reported a castling that the text denies.
        for (char c : in[2]) {
            if (c != '-') {
                EXPECT_NE(out[2].find(c), std::string::npos) << fen;
            }
        }
        EXPECT_EQ(out[2] == in[2], !denied) << fen;

        // Reading the written text again must change nothing: same squares, same text, and no
        // castling denied, because the writer already lists every castling it derives from the
        // men.
        TChessboard again;
        again.m_shPliesLeft = again.m_shPliesAtStart = 1;
        ASSERT_TRUE(again.SetFromFEN(written, denied, ep)) << written;
        EXPECT_FALSE(denied) << written;
        EXPECT_EQ(std::memcmp(again.m_aBoard, b.m_aBoard, 64), 0) << written;
        EXPECT_EQ(again.GetFENString(false), written);
    }
}

TEST(FenReading, ReadsThePlacementAndValidates)
{
    TChessboard b;
    bool denied = false;
    bool ep = false;
    // Spaces at both ends are dropped, and W, G, S and H on the first rank are read as rook,
    // bishop, knight and queen.
    ASSERT_TRUE(b.SetFromFEN("  4k3/8/8/8/8/8/8/WGSHK3 w - - 0 1  ", denied, ep));
    EXPECT_EQ(b.m_aBoard[Sq("a1")], WHITE_ROOK);
    EXPECT_EQ(b.m_aBoard[Sq("b1")], WHITE_BISHOP);
    EXPECT_EQ(b.m_aBoard[Sq("c1")], WHITE_KNIGHT);
    EXPECT_EQ(b.m_aBoard[Sq("d1")], WHITE_QUEEN);
    EXPECT_EQ(b.m_nWhiteKnights, 1); // validated
    EXPECT_EQ(b.m_byBlackKingFile, 4);
    EXPECT_EQ(b.m_chBlackKingChecker, NO_CHECKER);
}

TEST(FenReading, CastlingAndEnPassantFieldsAreOnlyCompared)
{
    struct Case {
        const char* fen;
        bool denied;
        bool enPassant;
    };
    // Denied means that the text withholds a castling whose king and rook stand at home: "Kkq"
    // lacks Q although e1 and a1 are occupied by them. The en passant flag only reports that the
    // field names a square. Missing trailing fields are accepted.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", true, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", true, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R", false, false}, // placement only: nothing denied
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", false, false}, // letters without the men are ignored
        {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", false, true},
        {"4k3/8/8/8/4Pp2/8/8/4K3   b   -   e3", false, true},
        {"4k3/8/8/8/8/8/8/4K3 w -", false, false},
    };
    for (const auto& c : cases) {
        TChessboard b;
        // Starting from the opposite of the expected value proves that the reader writes both
        // flags in every case.
        bool denied = !c.denied;
        bool ep = !c.enPassant;
        ASSERT_TRUE(b.SetFromFEN(c.fen, denied, ep)) << c.fen;
        EXPECT_EQ(denied, c.denied) << c.fen;
        EXPECT_EQ(ep, c.enPassant) << c.fen;
    }
}

TEST(FenReading, DeniedCastlingStillCountsForTheSolver)
{
    // The solver treats every castling with its men at home as possible.
    TChessboard b;
    bool denied = false;
    bool ep = false;
    ASSERT_TRUE(b.SetFromFEN("4k3/8/8/8/8/8/8/4K2R w - - 0 1", denied, ep));
    EXPECT_TRUE(denied);
    EXPECT_TRUE(b.CanWhiteCastle(true));
}

TEST(FenReading, MalformedTextsAreRefusedAndLeaveThePositionAlone)
{
    const TChessboard original = Read(kInitial);
    // Each of these is answered with false and no exception, because the text does not have the
    // shape of a placement.
    const char* const notPlacements[] = {
        "",
        "   ",
        "4k3",
        "8/8/8/8/8/8/8",                       // seven ranks
        "8/8/8/8/8/8/8/8/8",                   // nine ranks
        "4k3/8/8/8/8/8/8/4K3/",                // empty ninth rank
        "4k3/8/8/8/8/8/8/4K4",                 // nine squares
        "4k3/8/8/8/8/8/8/4K2",                 // seven squares
        "4k3/8/8/8/8/8/8/9",                   // digit 9
        "4k3/8/8/8/8/8/8/0K7",                 // digit 0
        "4k3/8/8/8/8/8/8/4K3{",                // a brace
        "4k3/8/8/8/8/8/8/4K3?",                // not a letter or digit
        "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        " w KQkq - 0 1 4k3/8/8/8/8/8/8/4K3",   // the placement must come first
        "4k3//8/8/8/8/8/4K3",
        "4k3/8/8/8/8/8/8/4K3\t",              // only spaces are trimmed: a tab or a line
        "\t4k3/8/8/8/8/8/8/4K3 w - - 0 1",    // break at either end is a character of the text
        "4k3/8/8/8/8/8/8/4K3\n",
        "4k3/8/8/8/8/8/8/4K3\r",
    };
    for (const char* text : notPlacements) {
        TChessboard b = original;
        bool denied = true;
        bool ep = true;
        EXPECT_FALSE(b.SetFromFEN(text, denied, ep)) << '"' << text << '"';
        // The flags are cleared even on refusal, so a caller never sees values left from an
        // earlier read.
        EXPECT_FALSE(denied);
        EXPECT_FALSE(ep);
        // The whole record is compared, not just the squares, so a counter or king field touched
        // before the refusal would show.
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&b), static_cast<const void*>(&original), sizeof b), 0) << text;
    }

    struct Thrown {
        const char* text;
        const char* message;
    };
    // These texts are well-formed placements, so the failure comes from the rules of the position
    // and arrives as a ChessException instead of false.
    const Thrown invalid[] = {
        {"8/8/8/8/8/8/8/8", "Illegal number of kings."},
        {"4k3/8/8/8/8/8/8/4K2p w - - 0 1", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
        {"8/8/8/3kK3/8/8/8/8", "Both kings attacked."},
    };
    for (const auto& c : invalid) {
        TChessboard b = original;
        bool denied = false;
        bool ep = false;
        try {
            b.SetFromFEN(c.text, denied, ep);
            ADD_FAILURE() << c.text;
        } catch (const ChessException& e) {
            EXPECT_EQ(e.m_strMessage, c.message);
        }
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&b), static_cast<const void*>(&original), sizeof b), 0) << c.text;
    }

    TChessboard b = original;
    bool denied = false;
    bool ep = false;
    try {
        // The X takes the place of a man and the rank still adds up to eight squares, but the
        // letter names no piece. Unlike '?', which gives false, it raises a std::string.
        b.SetFromFEN("4k3/8/8/8/8/8/8/4K2X w - - 0 1", denied, ep);
        ADD_FAILURE();
    } catch (const std::string& message) {
        EXPECT_EQ(message, "Unknown figure letter: X");
    }
    EXPECT_EQ(std::memcmp(static_cast<const void*>(&b), static_cast<const void*>(&original), sizeof b), 0);
}

TEST(FenReading, TextThatMustBeAFenSaysWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Here every failure is a ChessException, including the unknown letter that SetFromFEN throws
    // as a string. Ranks are named as on the board, counting down from 8: the short third group of
    // "4k3/8/7/8/8/8/8/4K3" is reported as rank 6.
    const Case cases[] = {
        {"", "Empty FEN placement"},
        {"4k3 w - - 0 1", "FEN placement without '/'"},
        {"{4k3/8/8/8/8/8/8/4K3}", "FEN placement with '{'"},
        {"8/8/8/8/8/8/8", "Only 7 ranks in the FEN placement"},
        {"8/8/8/8/8/8/8/8/8", "More than 8 ranks in the FEN placement"},
        {"4k3/8/8/8/8/8/8/4K4", "More than 8 squares in rank 1 of the FEN placement"},
        {"4k3/8/7/8/8/8/8/4K3", "Fewer than 8 squares in rank 6 of the FEN placement"},
        {"4k3/8/8/8/8/8/8/4K2", "Fewer than 8 squares in rank 1 of the FEN placement"},
        {"4k3/8/8/8/8/8/8/4K2X", "Unknown figure letter: X"},
        {"4k3/8/8/9/8/8/8/4K3", "Unexpected character '9' in rank 5 of the FEN placement"},
        {"4k3/8/8/8/8/8/8/4K3\x01", "Unexpected character code 1 in rank 1 of the FEN placement"},
        {"4k3/8/8/8/8/8/8/8", "Illegal number of kings."},
    };
    const TChessboard original = Read(kInitial);
    for (const auto& c : cases) {
        TChessboard b = original;
        bool denied = true;
        bool ep = true;
        try {
            b.SetFromFENOrThrow(c.text, denied, ep);
            ADD_FAILURE() << c.text;
        } catch (const ChessException& e) {
            EXPECT_EQ(e.m_strMessage, c.message) << c.text;
        }
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&b), static_cast<const void*>(&original), sizeof b), 0) << c.text;
    }
    TChessboard b;
    bool denied = true;
    bool ep = true;
    // The counters may be absent here as well. The dash denies castlings for which all men are at
    // home, and e3 sets the en passant flag.
    b.SetFromFENOrThrow("r3k2r/8/8/8/8/8/8/R3K2R w - e3", denied, ep);
    EXPECT_TRUE(denied);
    EXPECT_TRUE(ep);
    EXPECT_EQ(b.m_nBlackRooks, 2);
}

TEST(FenReading, MutatedTextsNeverCorruptThePosition)
{
    // Every fixture FEN with one character dropped, doubled or replaced: the reader either
    // reads a valid position or refuses, and a refusal leaves the record as it was.
    const std::string alphabet = "kqrbnpKQRBNP12345678/ -wWxX9{0";
    // A small generator with a fixed seed gives the same mutations on each run, so a failure can
    // be repeated. Unsigned arithmetic wraps without harm, and each call yields 15 bits, 0 to
    // 32767.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const TChessboard original = Read(kInitial);
    int read = 0;
    for (const auto& fen : FixtureFens()) {
        for (int trial = 0; trial < 12; ++trial) {
            std::string text = fen;
            const std::size_t at = next() % text.size();
            // Twelve trials give each fixture four texts of each kind: one character dropped, one
            // doubled, one replaced from the alphabet.
            switch (trial % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, text[at]); break;
            default: text[at] = alphabet[next() % alphabet.size()]; break;
            }
            TChessboard b = original;
            bool denied = false;
            bool ep = false;
            bool ok = false;
            // Both exception types count as a refusal: ok stays false and the branch below checks
            // that the record is unchanged.
            try {
                ok = b.SetFromFEN(text, denied, ep);
            } catch (const ChessException&) {
            } catch (const std::string&) {
            }
            if (ok) {
                ++read;
                // The 2 stands for the kings, which have no counter in this sum. In the initial
                // position 16 pawns, 2 kings, 2 queens and 4 each of rooks, bishops and knights
                // make 32, the same as 64 minus 32 empty squares.
                EXPECT_EQ(b.m_nWhitePawns + b.m_nBlackPawns + 2 + b.m_nWhiteQueens + b.m_nBlackQueens + b.m_nWhiteRooks +
                              b.m_nBlackRooks + b.m_nWhiteBishops + b.m_nBlackBishops + b.m_nWhiteKnights +
                              b.m_nBlackKnights,
                          64 - std::count(std::begin(b.m_aBoard), std::end(b.m_aBoard), PIECE_EMPTY))
                    << text;
            } else {
                EXPECT_EQ(std::memcmp(static_cast<const void*>(&b), static_cast<const void*>(&original), sizeof b), 0)
                    << text;
            }
        }
    }
    // Without one successful read, the counter check above would never have run.
    EXPECT_GT(read, 0);
}

TEST(FenReading, IsValidFENTellsPositionsFromOtherTexts)
{
    EXPECT_TRUE(IsValidFEN(kInitial));
    EXPECT_TRUE(IsValidFEN("4k3/8/8/8/8/8/8/4K3"));
    EXPECT_FALSE(IsValidFEN("8/8/8/8/8/8/8"));
    EXPECT_FALSE(IsValidFEN("{ comment }"));
    // A well-formed placement without kings throws instead of returning false, so callers must be
    // ready for both.
    EXPECT_THROW(IsValidFEN("8/8/8/8/8/8/8/8"), ChessException);
}

TEST(PositionIdText, DecodesIdsAndRefusesOtherTexts)
{
    const TChessboard b = Read(kInitial);
    const std::string text = TChessboardId(b.m_aBoard).ToAlphanum6();
    BYTE squares[64] = {};
    ASSERT_TRUE(SetPositionFromIdText(squares, text));
    EXPECT_EQ(std::memcmp(squares, b.m_aBoard, 64), 0);

    // The filler byte makes any write visible, which shows that a refused text leaves the caller's
    // squares alone.
    BYTE untouched[64];
    std::memset(untouched, 0x11, sizeof untouched);
    EXPECT_FALSE(SetPositionFromIdText(untouched, "not an id!"));
    for (BYTE v : untouched)
        ASSERT_EQ(v, 0x11);
}

TEST(FenShifts, MoveEveryManOneFileOrRank)
{
    struct Case {
        std::string (*shift)(std::string_view, BYTE&);
        const char* in;
        const char* out;
        int lost;
    };
    // The count is of men pushed over the edge: shifting right drops the king on h8 and moves the
    // one on a1 to b1, so 1 is lost, while shifting down drops a full first rank, 8 men. Kings may
    // be lost too, so a result need not be a legal position. A text that is no placement gives an
    // empty string and 0.
    const Case cases[] = {
        {ShiftFenRight, "7k/8/8/8/8/8/8/K7", "8/8/8/8/8/8/8/1K6", 1},
        {ShiftFenLeft, "7k/8/8/8/8/8/8/K7", "6k1/8/8/8/8/8/8/8", 1},
        {ShiftFenRight, "4k3/pppppppp/8/8/8/8/1P6/4K3", "5k2/1ppppppp/8/8/8/8/2P5/5K2", 1},
        {ShiftFenLeft, "4k3/pppppppp/8/8/8/8/1P6/4K3", "3k4/ppppppp1/8/8/8/8/P7/3K4", 1},
        {ShiftFenLeft, "4k3/8/8/8/8/8/8/1K6", "3k4/8/8/8/8/8/8/K7", 0},
        {ShiftFenUp, "4k3/8/8/8/8/8/8/4K3", "8/8/8/8/8/8/4K3/8", 1},
        {ShiftFenDown, "4k3/8/8/8/8/8/8/4K3", "8/4k3/8/8/8/8/8/8", 1},
        {ShiftFenDown, "4k3/8/8/8/8/8/8/RNBQKBNR", "8/4k3/8/8/8/8/8/8", 8},
        {ShiftFenUp, "4k3", "", 0},
        {ShiftFenDown, "4k3", "", 0},
    };
    for (const auto& c : cases) {
        BYTE lost = 0;
        EXPECT_EQ(c.shift(c.in, lost), c.out) << c.in;
        EXPECT_EQ(lost, c.lost) << c.in;
    }
}

TEST(FenShifts, ParseFenRankReadsOneGroup)
{
    BYTE rank[8];
    const std::string_view text = "r3k2r/8";
    const std::size_t next = ParseFenRank(text, 0, rank);
    // The group "r3k2r" fills indexes 0 to 4 and the slash is 5, so the next group starts at 6.
    // The last group has no slash after it, and the offset returned is the length of the text.
    EXPECT_EQ(next, 6u);
    const BYTE expected[8] = {BLACK_ROOK, 0, 0, 0, BLACK_KING, 0, 0, BLACK_ROOK};
    EXPECT_EQ(std::memcmp(rank, expected, 8), 0);
    EXPECT_EQ(ParseFenRank(text, next, rank), text.size());
    // Never more than eight squares, whatever the text.
    EXPECT_EQ(ParseFenRank("QQQQQQQQQQQ9K", 0, rank), 13u);
    for (BYTE v : rank)
        EXPECT_EQ(v, WHITE_QUEEN);
}

TEST(PlacementDistance, CountsMenOutOfPlaceAndTriesTransforms)
{
    const TChessboard initial = Read(kInitial);
    EXPECT_EQ(initial.GetPlacementDistance("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", false), 0);
    // A pawn standing elsewhere counts once; a missing man counts once.
    EXPECT_EQ(initial.GetPlacementDistance("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", false), 1);
    // A moved pawn leaves one square and occupies another but is still one man out of place, so it
    // costs 1, the same as a missing pawn.
    EXPECT_EQ(initial.GetPlacementDistance("rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR", false), 1);
    EXPECT_EQ(initial.GetPlacementDistance(kInitial, false), 0); // the rest of a FEN is ignored

    const TChessboard kings = Read("6k1/8/8/8/8/8/8/K7");
    EXPECT_EQ(kings.GetPlacementDistance("7k/8/8/8/8/8/8/1K6", false), 2);
    EXPECT_EQ(kings.GetPlacementDistance("7k/8/8/8/8/8/8/1K6", true), 0); // shifted one file
    const TChessboard inner = Read("8/8/6k1/8/8/8/K7/8");
    EXPECT_EQ(inner.GetPlacementDistance("8/6k1/8/8/8/K7/8/8", false), 2);
    EXPECT_EQ(inner.GetPlacementDistance("8/6k1/8/8/8/K7/8/8", true), 0); // shifted one rank
    // Mirroring takes b8 to g8 and h1 to a1, an exact match, yet the distance is 1, whereas an
    // exact match after a shift gives 0.
    EXPECT_EQ(kings.GetPlacementDistance("1k6/8/8/8/8/8/8/7K", true), 1); // mirrored

    // Texts that are no placement still give a distance and never fail.
    EXPECT_LE(kings.GetPlacementDistance("", true), 2);
    EXPECT_LE(kings.GetPlacementDistance("///////////////", true), 2);
    EXPECT_LE(kings.GetPlacementDistance("99999999/x", true), 2);
}

} // namespace

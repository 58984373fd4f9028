// Rows of tables of position questions: the position as FEN, the square or
// move asked about, the answer worked out by hand and why.
#pragma once

// One row of a table of square questions: the position, the square asked
// about, the answer worked out by hand and why.
struct TSquareCase {
    const char* fen;
    const char* square;
    bool expected;
    const char* why;
};

// One row of a table of questions asked after a move: the position, the move
// (coordinates), the answer worked out by hand and why.
struct TMoveCase {
    const char* fen;
    const char* move;
    bool expected;
    const char* why;
};

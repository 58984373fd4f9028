// Squares by name in the tests.
#pragma once

// "e4" -> 28: file a-h and rank 1-8 to the board's square index.
constexpr int Sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

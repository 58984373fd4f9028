// The positions of the outside fixtures (perft.tsv and directmates.tsv), for
// the tests that run over every fixture position.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

// The FEN of every data line of both files (the first tab-separated field).
inline std::vector<std::string> FixtureFens()
{
    std::vector<std::string> fens;
    for (const char* name : {"/perft.tsv", "/directmates.tsv"}) {
        std::ifstream in(std::string(TQ_FIXTURES_DIR) + name);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#')
                fens.push_back(line.substr(0, line.find('\t')));
    }
    return fens;
}

// The piece placement (first FEN field) of every fixture position.
inline std::vector<std::string> FixturePlacements()
{
    std::vector<std::string> placements;
    for (const std::string& fen : FixtureFens())
        placements.push_back(fen.substr(0, fen.find(' ')));
    return placements;
}

} // namespace fixtures

// A check of a short mate test against brute force on the positions met in
// the first moves of the fixture's three-movers: every root (five plies) and
// a sample of the positions after White's first move and Black's reply
// (three plies, White to move). The rows sit in a problem of eleven plies
// so that the test's register stores and probes take place.
//
// At three plies the test must answer mate exactly when brute force finds a
// mate in two; at the root it may answer either (the fixture's mate needs
// three moves, and none is shorter). A second run (by the register-probing
// twin when there is one) must give the same answers, and every register
// entry left for a visited position must agree with brute force.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brute_force_mate.h"
#include "mate_search_setup.h"
#include "engine/search/short_mates/short_mates.h"

namespace shortmateanswers {

using TMateTest = std::function<bool(TChessboard&)>;

struct TReport {
    int positions = 0; // positions with White to move asked
    int mates = 0;     // of them, mates in two by brute force
    std::vector<std::string> failures;
};

// The register's entry for the position agrees with the truth (matesIn(n):
// White mates in at most n moves).
inline bool DoesEntryAgree(TChessboard& position, const std::function<bool(int)>& matesIn, std::string& why)
{
    WORD mate = 0, noMate = 0;
    if (!shortmates::ReadMainTableLengths(position, mate, noMate))
        return true;
    const int plies = position.m_shPliesLeft;
    if (mate != 0 && !matesIn((std::min<int>(mate, plies) + 1) / 2)) {
        why = "stored mate within " + std::to_string(mate) + " plies";
        return false;
    }
    if (noMate != 0 && matesIn((std::min<int>(noMate, plies) + 1) / 2)) {
        why = "stored no mate within " + std::to_string(noMate) + " plies";
        return false;
    }
    return true;
}

// Runs the test and its register twin (the test itself when none) over the
// sample: every root and every stride-th reply position of each row.
inline TReport CheckOnThreeMovers(const TMateTest& test, const TMateTest& twin, int stride)
{
    TReport report;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        matesearch::TSearchSetup setup;
        if (!setup.SetUp(row.fen, 3, 1, 11)) {
            report.failures.push_back(row.fen + ": does not set up");
            continue;
        }
        TChessboard& root = setup.root;
        // The fixture's rows mate in three and in no fewer moves.
        const auto rootMatesIn = [](int moves) { return moves >= 3; };
        auto ask = [&](TChessboard& position, bool bExact) {
            ++report.positions;
            const auto matesIn = [&](int moves) {
                return bExact ? bruteforce::WhiteMatesIn(position, moves) : rootMatesIn(moves);
            };
            const bool bTruth = bExact && matesIn(2);
            report.mates += bTruth ? 1 : 0;
            const TChessboard before = position;
            const bool bFirst = test(position);
            const bool bSecond = twin(position);
            std::string why;
            if (std::memcmp(&before, &position, sizeof before) != 0)
                why = "the position changed";
            else if (bExact && bFirst != bTruth)
                why = bTruth ? "mate in two missed" : "mate claimed";
            else if (bSecond != bFirst)
                why = "second run differs";
            else
                DoesEntryAgree(position, matesIn, why);
            if (!why.empty())
                report.failures.push_back(row.fen + " [" + position.GetFENString(true) + "] " + why);
        };
        ask(root, false);
        TMove whiteMoves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(root, whiteMoves);
        int visited = 0;
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* afterWhite = PrepareChildSlot(root);
            TMove move = whiteMoves[i];
            if (!MakeWhiteMove(*afterWhite, move))
                continue;
            TMove replies[kMaxMoves] = {};
            const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
            for (BYTE j = 0; j < replyCount; ++j) {
                if (visited++ % stride != 0)
                    continue;
                TChessboard* afterBlack = PrepareChildSlot(*afterWhite);
                TMove reply = replies[j];
                if (SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)) == BLACK_MOVE_MADE)
                    ask(*afterBlack, true);
            }
        }
    }
    return report;
}

} // namespace shortmateanswers

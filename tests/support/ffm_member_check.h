// Checks the level tests of the forced-mate node members run over their
// tables of members: a row is the six values of one member as the level's
// member table names them. Each check answers a gtest assertion result that
// names the row and the position it failed on.
//
//   CheckMemberIsListed(row)        the lookup reaches the member compiled for the row
//   CheckLevelListIsExactly(L, t)   the variant list of level L holds exactly the rows of t
//   RunThroughSlot(row, board, n)   a fabricated worker slot reaches the member, same answer as the direct call
//   CaptureDriverSlots(row, ...)    every slot the driver starts carries exactly the row's values
//   CheckLogTwin(row, samples)      the logging and the plain member answer alike
//   ConfirmMatesByBruteForce(...)   every mate a member answers is one by the exhaustive search
//   ExpectEveryMemberOfTable(...)   all of the above for every row of a level's table
//
// The sample positions are fixture rows set up as FindForcedMate pass
// positions (SH_FINDFORCEDMATE); every check sets its sample up afresh, with
// an empty temporary register, so one member's stores never answer another's
// probe.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/forcedmate/forced_mate.h"
#include "support/mate_search_setup.h"

namespace ffmcheck {

// No mate-length bound: only the plies left of the position limit the search.
constexpr WORD kOpenMoves = 0x7FFF;

std::string Describe(const TFFMVariant& v);

// The rows of a member table given as the values each column takes: every
// combination of them at one level, in the variant list's order (VerifyHeuristics
// outermost, then the log, the register, the cap, the quicker-mate depth).
struct TMemberColumns {
    std::vector<signed char> verify{1, 0, -1};
    std::vector<bool> log{false, true};
    std::vector<bool> useTmpReg{true, false};
    std::vector<bool> queenMoveDepthCap{false, true};
    std::vector<short> quickerMateDepth{9, 11};
};
std::vector<TFFMVariant> MemberTableRows(int level, const TMemberColumns& columns = {});

// A level's member table made once for the whole run: MemberTableRows with
// the default columns, and at level 2 the three pre-stage members (verify 1,
// 0 and -1, no log, the register, no cap, depth -11) after them.
const std::vector<TFFMVariant>& LevelTableRows(int level);

// The members the variant list holds at a level, in the list's order.
std::vector<TFFMVariant> ListedMembersOfLevel(int level);

// FindFFMNodeMember(row) is non-null and is the member compiled for the row.
testing::AssertionResult CheckMemberIsListed(const TFFMVariant& row);

// The list's members at the level are exactly the table's rows (no row
// missing, none more, none twice).
testing::AssertionResult CheckLevelListIsExactly(int level, const std::vector<TFFMVariant>& rows);

// One sample: a fixture row's position, optionally after a first move and a
// reply, in a pass whose problem is pliesAtStartExtra plies deeper than the
// row (0: the row's own depth; more: the register's rules for deep nodes).
struct TSample {
    std::string fen;
    int n = 0;                       // the row's mate length
    std::vector<std::string> line;   // moves played from the row's position
    int pliesAtStartExtra = 0;
    bool bKnownMate = false;         // the fixture says White mates within the plies left
    std::string Where() const;
};

// A sample set up afresh: the pass root (SH_FINDFORCEDMATE, full search,
// the level in the context) and the position the sample names, which lies in
// the context's ply stack when the sample has a line.
struct TSampleBoard {
    matesearch::TSearchSetup setup;
    TChessboard* position = nullptr;
};
// nullptr when the row does not set up or a move of the line is refused.
std::unique_ptr<TSampleBoard> SetUpSample(const TSample& sample, int level, int levels = 0, int threadsPerLevel = 1);

// What the provider takes from the fixtures.
struct TSampleChoice {
    int twoMoverRoots = 4;        // roots of the first #2 rows
    int threeMoverRoots = 2;      // roots of the first #3 rows
    int threeMoverReplyRows = 2;  // #3 rows whose positions after a first move and reply are sampled
    int repliesPerRow = 3;        // of those, this many positions per row (spread over the row's moves)
    int pliesAtStartExtra = 0;
};
// A handful of positions from directmates.tsv, the same on every run.
std::vector<TSample> SamplePositions(const TSampleChoice& choice = {});
// The default samples at their own depth and again in a problem six plies
// deeper, where the register members probe and fill the register (levels 2
// and 3); made once.
const std::vector<TSample>& SamplesAndSixPliesDeeper();
// The default samples at their own depth, then the first two #2 and the
// first #3 roots and one #3 row's positions after a first move and a reply
// in a problem ten plies deeper (levels 7 to 9); made once.
const std::vector<TSample>& SamplesAndTenPliesDeeper();
// The first sample after a first move and a reply (it lies in the ply
// stack), else the first sample.
const TSample& FirstSampleWithLine(const std::vector<TSample>& samples);

// Runs the row's member through a worker slot filled as the driver fills one
// (the position, its legal moves as the dealt column, VerifyHeuristics as a
// byte) and DispatchMultithreadingLevelFFM, and the direct call
// RunFindMateFFM(row, board, nMoves) on the same sample set up afresh: the
// answers must agree. The slot's member runs with the workers' move limit, so
// nMoves must not bound the search below the plies left. *pAnswer gets the
// direct answer.
testing::AssertionResult RunThroughSlot(const TFFMVariant& row, const TSample& sample, WORD nMoves = kOpenMoves,
                                        TSearchResult* pAnswer = nullptr);

// The same on a position the caller set up (with its problem and context):
// the direct call first, then the slot, on the same position.
testing::AssertionResult RunThroughSlot(const TFFMVariant& row, TChessboard& board, WORD nMoves = kOpenMoves,
                                        TSearchResult* pAnswer = nullptr);

// What one driver run showed: its answer and the variant every lookup of a
// member asked for (the driver's own and each started worker's).
struct TDriverCapture {
    TFFMHandOff answer;
    std::vector<TFFMVariant> asked;
};
// Runs StartMultithreadingLevelFFMVariant(row, ...) on the sample's position (which
// must have a line, so that it lies in the ply stack) with its legal moves as
// the candidates, on `threads` workers, while a testing lookup records every
// slot's values; every recorded variant must be the row's, and at least one
// worker must have asked.
testing::AssertionResult CaptureDriverSlots(const TFFMVariant& row, const TSample& sample, int threads = 2,
                                            TDriverCapture* pCapture = nullptr);

// The same on a node the caller set up (in its context's ply stack, with a
// problem whose multithreading levels let it hand off) and a list of its own.
testing::AssertionResult CaptureDriverSlots(const TFFMVariant& row, TChessboard& node, BYTE count, TMove* list,
                                            TDriverCapture* pCapture = nullptr);

// The logging and the plain member of the row's other values give the same
// answer on every sample (each run on the sample set up afresh).
testing::AssertionResult CheckLogTwin(const TFFMVariant& row, const std::vector<TSample>& samples,
                                      WORD nMoves = kOpenMoves);

// Every 1 the row's member answers on a sample is confirmed by an exhaustive
// search without heuristics within min(plies left, 2 nMoves - 1) plies; a
// member with the queen-move cap must mate within those plies too. *pMates
// counts the mates answered.
testing::AssertionResult ConfirmMatesByBruteForce(const TFFMVariant& row, const std::vector<TSample>& samples,
                                                  WORD nMoves = kOpenMoves, int* pMates = nullptr);

// A slot of the level with a quicker-mate depth that no member of the level
// has: DispatchMultithreadingLevelFFM throws the entry's error text before
// any member runs, and the thread procedure run on such a slot publishes
// SEARCH_INTERRUPTED (no member searched: no verdict), keeps that text as the
// problem's worker failure and stops the solve. The
// sample must have a line (its position lies in the ply stack).
testing::AssertionResult CheckEntryRefusesDepth(int level, short depth, const TSample& sample, bool bLog = false);

// The row's member run on the sample set up afresh, entered as a worker's
// first node is: with the moves (coordinates, "h7h8q") handed over in the
// context in place of the node's own candidates. *pNodes gets the forced-mate
// nodes the run entered on this thread. 0xFF when the sample does not set up.
TSearchResult RunWithHandOver(const TFFMVariant& row, const TSample& sample, const std::vector<std::string>& moves,
                     std::uint64_t* pNodes = nullptr, WORD nMoves = kOpenMoves);

// The exhaustive answer: does White, to move, mate within `plies` plies? The
// plain minimax up to three moves, the core search without heuristics beyond.
bool IsMateWithinPlies(const TChessboard& position, int plies);

// How a level's table test runs its rows: the samples every row is entered
// on (through the slot, the logging twin, its mates confirmed open), further
// samples whose mates are confirmed open too (deep in a longer problem, where
// the register is probed and filled), and move limits under which the mates
// on the samples are confirmed as well.
struct TTableRun {
    std::vector<TSample> samples;
    std::vector<TSample> deep;
    std::vector<WORD> bounds;
    bool bExpectMatesOfEachKind = false; // a mate open, one deep and one under a limit, not only one in all
};

// Every row of the table: listed, entered through a fabricated slot on each
// sample, the slots of its driver carrying exactly the row (on the first
// sample with a line), the logging twin answering alike, every mate confirmed
// by the exhaustive search. A pre-stage row (quicker-mate depth -11) has no
// logging twin and always searches open. At least one mate must be answered.
void ExpectEveryMemberOfTable(const std::vector<TFFMVariant>& rows, const TTableRun& run);

} // namespace ffmcheck

/*
 * Compares the forced-mate search functions chosen by a TFFMVariant with a table of expected
 * variants, and compares their answers with each other and with an independent search. Sample
 * positions are built from the direct-mate collections and set up on fresh boards by SetUpSample.
 * Each variant can then be run directly, through a worker slot, through the multithreading driver,
 * or with its log flag flipped. Mate claims are checked by IsMateWithinPlies on a separate board.
 * ExpectEveryMemberOfTable strings these checks together for a whole table. The recording lookup
 * used for the driver check keeps its list in globals shared by the worker threads.
 */
#include "support/ffm_member_check.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <sstream>
#include <utility>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/ffm_level_traits.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_node.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/temp_folder.h"

using enum TSearchResult;

namespace ffmcheck {

// The int{} conversions make the byte-sized fields print as numbers; streamed as they are, they
// would come out as characters.
std::string Describe(const TFFMVariant& v)
{
    std::ostringstream out;
    out << "{level " << int{v.level} << ", verify " << int{v.verify} << ", log " << v.log << ", tmpReg "
        << v.useTmpReg << ", qCap " << v.queenMoveDepthCap << ", depth " << v.quickerMateDepth << "}";
    return out.str();
}

// A sample reads as its FEN followed by the moves played from it, so a failure message is enough
// to rebuild the position. The extra depth is named only when it is not zero.
std::string TSample::Where() const
{
    std::string where = fen;
    for (const std::string& move : line)
        where += " " + move;
    if (pliesAtStartExtra != 0)
        where += " (problem " + std::to_string(pliesAtStartExtra) + " plies deeper)";
    return where;
}

// Builds the full product of the columns, with depth changing fastest and verify slowest. Two
// verify values, two log values and three depths, with one value in each other column, give 2 * 2
// * 3 = 12 rows. One empty column leaves no rows at all.
std::vector<TFFMVariant> MemberTableRows(int level, const TMemberColumns& columns)
{
    std::vector<TFFMVariant> rows;
    for (signed char verify : columns.verify)
        for (bool log : columns.log)
            for (bool tmpReg : columns.useTmpReg)
                for (bool qCap : columns.queenMoveDepthCap)
                    for (short depth : columns.quickerMateDepth)
                        rows.push_back(TFFMVariant{static_cast<BYTE>(level), verify, log, tmpReg, qCap, depth});
    return rows;
}

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid. Levels run from 0 to 9. A level outside that range makes at() throw, and
// this includes a negative one, which becomes a huge index in the cast.
const std::vector<TFFMVariant>& LevelTableRows(int level)
{
    static const std::vector<std::vector<TFFMVariant>> tables = [] {
        std::vector<std::vector<TFFMVariant>> all;
        for (int l = 0; l <= 9; ++l)
            all.push_back(MemberTableRows(l));
        // Level 2 has three rows outside the regular product, one for each verify value, all at
        // depth -11 and without a logging form. ExpectEveryMemberOfTable recognises them by that
        // depth and leaves out the checks that do not apply.
        for (signed char verify : {1, 0, -1})
            all[2].push_back(TFFMVariant{2, verify, false, true, false, -11});
        return all;
    }();
    return tables.at(static_cast<std::size_t>(level));
}

std::vector<TFFMVariant> ListedMembersOfLevel(int level)
{
    std::vector<TFFMVariant> members;
    const TFFMNodeMemberEntry* table = FFMNodeMemberTable();
    for (int i = 0; i < kFFMNodeVariantCount; ++i)
        if (table[i].variant.level == level)
            members.push_back(table[i].variant);
    return members;
}

// Ties the lookup and the list together: the row must find a member, must be listed, and must be
// the sole entry holding that member. Distinct variants may therefore not share one function.
testing::AssertionResult CheckMemberIsListed(const TFFMVariant& row)
{
    const TFFMNodeMember member = FindFFMNodeMember(row);
    if (member == nullptr)
        return testing::AssertionFailure() << Describe(row) << " has no member";
    if (!IsListedFFMVariant(row))
        return testing::AssertionFailure() << Describe(row) << " has a member but is not in the list";
    const TFFMNodeMemberEntry* table = FFMNodeMemberTable();
    int holders = 0;
    for (int i = 0; i < kFFMNodeVariantCount; ++i) {
        if (table[i].member != member)
            continue;
        ++holders;
        // Another variant with the same member fails at once, so that the message can name it. The
        // count after the loop is left to catch the same variant entered twice, or a member the
        // lookup returns but the table does not hold.
        if (!(table[i].variant == row))
            return testing::AssertionFailure() << Describe(row) << " reaches the member of " << Describe(table[i].variant);
    }
    if (holders != 1)
        return testing::AssertionFailure() << Describe(row) << ": " << holders << " entries share its member";
    return testing::AssertionSuccess();
}

// Compares the two lists as sets in both directions and also rejects duplicates on either side;
// order does not matter. All differences are gathered before failing, so one run shows everything
// that is missing, extra or repeated.
testing::AssertionResult CheckLevelListIsExactly(int level, const std::vector<TFFMVariant>& rows)
{
    const std::vector<TFFMVariant> listed = ListedMembersOfLevel(level);
    auto has = [](const std::vector<TFFMVariant>& in, const TFFMVariant& v) {
        return std::count(in.begin(), in.end(), v);
    };
    testing::AssertionResult result = testing::AssertionSuccess();
    bool ok = true;
    std::ostringstream why;
    for (const TFFMVariant& row : rows) {
        if (has(rows, row) != 1) {
            ok = false;
            why << "\n  the table names " << Describe(row) << " more than once";
        }
        if (has(listed, row) == 0) {
            ok = false;
            why << "\n  the list lacks " << Describe(row);
        }
    }
    for (const TFFMVariant& v : listed) {
        if (has(rows, v) == 0) {
            ok = false;
            why << "\n  the list holds " << Describe(v) << ", which the table does not name";
        }
        if (has(listed, v) != 1) {
            ok = false;
            why << "\n  the list holds " << Describe(v) << " more than once";
        }
    }
    if (!ok)
        return testing::AssertionFailure() << "level " << level << ":" << why.str();
    return testing::AssertionSuccess() << "level " << level << ": " << listed.size() << " members";
}

// Returns nullptr when the position does not set up or a move of the line cannot be played, so
// callers test the result first. With an empty line, position points at setup.root inside the
// returned object, which must therefore outlive every use of the position.
std::unique_ptr<TSampleBoard> SetUpSample(const TSample& sample, int level, int levels, int threadsPerLevel)
{
    auto board = std::make_unique<TSampleBoard>();
    matesearch::TSearchSetup& setup = board->setup;
    // A mate in n takes n white moves and n - 1 replies: n = 3 gives 5 plies, and with 6 extra
    // plies the problem starts at 11.
    const int plies = 2 * sample.n - 1;
    if (!setup.SetUp(sample.fen, sample.n, 1, plies + sample.pliesAtStartExtra))
        return nullptr;
    setup.problem->m_bFullSearch = 1;
    setup.context->m_forcedMateState.SetForcedMateLevel(static_cast<BYTE>(level));
    // With levels at 0 the threading settings stay as SetUp left them, and threadsPerLevel is
    // ignored.
    if (levels > 0) {
        setup.problem->m_byMultithreadingLevels = static_cast<BYTE>(levels);
        setup.context->m_levelWorker.SetThreadCap(static_cast<BYTE>(threadsPerLevel));
    }
    // The flag is set before ComputeHeurParams is given the root, and both before the line is
    // played, so the moves start from a fully configured root.
    setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    TChessboard* position = &setup.root;
    for (const std::string& move : sample.line) {
        position = matesearch::Play(*position, move.c_str());
        if (position == nullptr)
            return nullptr;
    }
    board->position = position;
    return board;
}

namespace {

// Takes the first count rows in the order they are loaded; a count of zero or less adds nothing.
// The roots are marked as known mates because they come from the collection of mates in n, and
// extra plies do not take that mate away.
void AddRoots(std::vector<TSample>& samples, int n, int count, int extra)
{
    int taken = 0;
    for (const auto& row : matesearch::LoadDirectMates(n)) {
        if (taken++ >= count)
            break;
        samples.push_back(TSample{row.fen, n, {}, extra, true});
    }
}

// Positions after a first move and a reply (the first and the last legal
// reply to each legal first move), `perRow` of them spread over the row.
void AddReplyPositions(std::vector<TSample>& samples, int n, int rows, int perRow, int extra)
{
    int taken = 0;
    for (const auto& row : matesearch::LoadDirectMates(n)) {
        // A row counts towards the limit before it is set up, so one that is skipped below is not
        // replaced by a later row.
        if (taken++ >= rows)
            break;
        const TSample root{row.fen, n, {}, extra, true};
        auto board = SetUpSample(root, 2);
        if (board == nullptr)
            continue;
        std::vector<std::vector<std::string>> lines;
        matesearch::ForEachSampledWhiteChild(*board->position, [&](TChessboard&, const TMove& move, const TMove& reply) {
            lines.push_back({matesearch::MoveCoordinates(move), matesearch::MoveCoordinates(reply)});
        });
        if (lines.empty() || perRow <= 0)
            continue;
        // Spreads the picks over the whole row: 40 lines with perRow 4 give a step of 10 and the
        // indices 0, 10, 20 and 30. With 3 lines the division gives 0, and the lower bound of 1
        // keeps the loop moving forward.
        const std::size_t step = std::max<std::size_t>(1, lines.size() / static_cast<std::size_t>(perRow));
        int added = 0;
        // The key's lines first: a position where the member has a mate to find.
        for (const auto& line : lines)
            if (row.keys.count(line[0]) != 0) {
                // After the key of a mate in n, every reply still leaves a mate in n - 1, so this
                // position is a known mate. It uses up one of the perRow places: in the example of
                // 40 lines the spread then adds only 0, 10 and 20.
                samples.push_back(TSample{row.fen, n, line, extra, true});
                ++added;
                break;
            }
        // These lines are not marked as known mates, so a mate claimed on one of them has to be
        // confirmed by a search.
        for (std::size_t i = 0; i < lines.size() && added < perRow; i += step, ++added)
            samples.push_back(TSample{row.fen, n, lines[i], extra, false});
    }
}

std::string AnswerText(TSearchResult answer) { return std::to_string(int{ResultCode(answer)}); }

} // namespace

// Roots come before the positions with a line, and two-movers are sampled as roots only. A caller
// that needs a position below the root has to look for one, as FirstSampleWithLine does.
std::vector<TSample> SamplePositions(const TSampleChoice& choice)
{
    std::vector<TSample> samples;
    AddRoots(samples, 2, choice.twoMoverRoots, choice.pliesAtStartExtra);
    AddRoots(samples, 3, choice.threeMoverRoots, choice.pliesAtStartExtra);
    AddReplyPositions(samples, 3, choice.threeMoverReplyRows, choice.repliesPerRow, choice.pliesAtStartExtra);
    return samples;
}

namespace {

// The default samples stay in front, so a search for the first sample with a line finds one at the
// normal depth if there is any.
std::vector<TSample> SamplePositionsAndDeeper(const TSampleChoice& deeper)
{
    std::vector<TSample> samples = SamplePositions();
    const std::vector<TSample> deep = SamplePositions(deeper);
    samples.insert(samples.end(), deep.begin(), deep.end());
    return samples;
}

} // namespace

// Built once and then shared by all callers. With 6 extra plies the added two-movers start at 3 +
// 6 = 9 plies and the three-movers at 5 + 6 = 11.
const std::vector<TSample>& SamplesAndSixPliesDeeper()
{
    static const std::vector<TSample> samples = [] {
        TSampleChoice deeper;
        deeper.pliesAtStartExtra = 6;
        return SamplePositionsAndDeeper(deeper);
    }();
    return samples;
}

// The same scheme with 10 extra plies, so 13 for a two-mover and 15 for a three-mover, on a
// smaller choice of rows. The number of replies per row keeps its default.
const std::vector<TSample>& SamplesAndTenPliesDeeper()
{
    static const std::vector<TSample> samples = [] {
        TSampleChoice deeper;
        deeper.twoMoverRoots = 2;
        deeper.threeMoverRoots = 1;
        deeper.threeMoverReplyRows = 1;
        deeper.pliesAtStartExtra = 10;
        return SamplePositionsAndDeeper(deeper);
    }();
    return samples;
}

// The list must not be empty, because front() is undefined on an empty vector. If no sample has a
// line, the first one is returned, and the checks that need a position below the root then report
// that themselves. The reference points into the caller's list.
const TSample& FirstSampleWithLine(const std::vector<TSample>& samples)
{
    for (const TSample& s : samples)
        if (!s.line.empty())
            return s;
    return samples.front();
}

namespace {

// The row's member through a slot filled as the driver fills one, on node.
testing::AssertionResult AnswerThroughSlot(const TFFMVariant& row, TChessboard& node, TSearchResult& answer)
{
    // The slot holds a bare pointer to this array. That works because the dispatch below runs to
    // its answer before the function returns.
    TMove column[kMaxMoves] = {};
    TMultithreadingLevelThreadFFM slot;
    slot.pSearchedPosition = &node;
    slot.shBranchId = node.m_pSearchContext->m_placement.BranchId();
    slot.byMoveCount = GenerateLegalWhiteMoves(node, column);
    slot.pMoves = column;
    slot.bLog = row.log ? 1 : 0;
    slot.byFFMLevel = row.level;
    slot.bQueenMoveDepthCap = row.queenMoveDepthCap ? 1 : 0;
    slot.bUseTmpReg = row.useTmpReg ? 1 : 0;
    // The slot carries this value as an unsigned byte, so -1 travels as 255 while 0 and 1 stay as
    // they are.
    slot.byVerifyHeuristics = static_cast<BYTE>(row.verify == -1 ? 255 : row.verify);
    slot.m_shLookForQuickerMateDepth = row.quickerMateDepth;
    // Reads the variant back before running anything. A field lost on the way into the slot would
    // otherwise select another member, which might still give the same answer and hide the
    // mistake.
    if (!(SlotVariantOf(slot) == row))
        return testing::AssertionFailure() << "a slot filled with " << Describe(row) << " reads as "
                                           << Describe(SlotVariantOf(slot));
    answer = DispatchMultithreadingLevelFFM(slot);
    return testing::AssertionSuccess();
}

// The slot carries no move limit, so the two answers can be compared only if the limit does not
// cut the direct call short. With 3 plies left, nMoves 1 allows 1 ply and is refused, while nMoves
// 2 allows 3 and passes.
testing::AssertionResult CheckMoveLimit(const TChessboard& node, WORD nMoves)
{
    if (nMoves != kOpenMoves && 2 * nMoves - 1 < node.m_shPliesLeft)
        return testing::AssertionFailure() << "nMoves " << nMoves << " bounds the search below the plies left "
                                           << node.m_shPliesLeft << "; the worker's member runs unbounded";
    return testing::AssertionSuccess();
}

} // namespace

// Each run gets its own board, so nothing the direct call leaves in its search context can
// influence the slot's answer. pAnswer receives the direct answer even when the two then differ,
// but is left untouched if the setup or the move limit fails first.
testing::AssertionResult RunThroughSlot(const TFFMVariant& row, const TSample& sample, WORD nMoves, TSearchResult* pAnswer)
{
    auto direct = SetUpSample(sample, row.level);
    auto dealt = SetUpSample(sample, row.level);
    if (direct == nullptr || dealt == nullptr)
        return testing::AssertionFailure() << sample.Where() << " does not set up";
    if (testing::AssertionResult limit = CheckMoveLimit(*direct->position, nMoves); !limit)
        return limit << " (" << sample.Where() << ")";
    const TSearchResult directAnswer = RunFindMateFFM(row, *direct->position, nMoves);
    if (pAnswer != nullptr)
        *pAnswer = directAnswer;
    TSearchResult slotAnswer = SEARCH_NO_MATE;
    if (testing::AssertionResult filled = AnswerThroughSlot(row, *dealt->position, slotAnswer); !filled)
        return filled;
    if (slotAnswer != directAnswer)
        return testing::AssertionFailure() << Describe(row) << " on " << sample.Where() << ": the slot answers "
                                           << AnswerText(slotAnswer) << ", the direct call " << AnswerText(directAnswer);
    return testing::AssertionSuccess();
}

// Here both runs use the caller's board and search context, the direct call first, so the slot's
// run starts from whatever state the first one left.
testing::AssertionResult RunThroughSlot(const TFFMVariant& row, TChessboard& board, WORD nMoves, TSearchResult* pAnswer)
{
    if (testing::AssertionResult limit = CheckMoveLimit(board, nMoves); !limit)
        return limit;
    const TSearchResult directAnswer = RunFindMateFFM(row, board, nMoves);
    if (pAnswer != nullptr)
        *pAnswer = directAnswer;
    TSearchResult slotAnswer = SEARCH_NO_MATE;
    if (testing::AssertionResult filled = AnswerThroughSlot(row, board, slotAnswer); !filled)
        return filled;
    if (slotAnswer != directAnswer)
        return testing::AssertionFailure() << Describe(row) << " on " << board.GetFENString(false)
                                           << ": the slot answers " << AnswerText(slotAnswer) << ", the direct call "
                                           << AnswerText(directAnswer);
    return testing::AssertionSuccess();
}

namespace {

// Guards g_asked, because the driver's worker threads record their lookups at the same time.
std::mutex g_askedLock;
std::vector<TFFMVariant> g_asked;

// Notes the variant and passes it on to the real lookup, so recording does not change which member
// runs. The lock is released before the lookup itself.
TFFMNodeMember RecordingLookup(const TFFMVariant& v)
{
    {
        const std::lock_guard<std::mutex> hold(g_askedLock);
        g_asked.push_back(v);
    }
    return FindFFMNodeMember(v);
}

// The testing lookup in place for one scope.
struct TRecordingLookup {
    // Scopes must not overlap or nest: they share one list, which is cleared here, and the
    // destructor installs nullptr instead of the lookup that was set before.
    TRecordingLookup()
    {
        const std::lock_guard<std::mutex> hold(g_askedLock);
        g_asked.clear();
        SetFFMMemberLookupForTesting(&RecordingLookup);
    }
    ~TRecordingLookup() { SetFFMMemberLookupForTesting(nullptr); }
    TRecordingLookup(const TRecordingLookup&) = delete;
    TRecordingLookup& operator=(const TRecordingLookup&) = delete;
    std::vector<TFFMVariant> Take()
    {
        const std::lock_guard<std::mutex> hold(g_askedLock);
        return std::exchange(g_asked, {});
    }
};

} // namespace

testing::AssertionResult CaptureDriverSlots(const TFFMVariant& row, TChessboard& node, BYTE count, TMove* list,
                                            TDriverCapture* pCapture)
{
    TDriverCapture capture;
    {
        // The inner scope ends the recording before the checks start, so the exhaustive search
        // further down runs without the recording lookup. The list has to be taken while the scope
        // is still open, after the driver has returned.
        TRecordingLookup lookup;
        capture.answer = StartMultithreadingLevelFFMVariant(row, node, count, list, kOpenMoves);
        capture.asked = lookup.Take();
    }
    // Filled before the checks, so the caller can inspect the capture even when one of them fails.
    if (pCapture != nullptr)
        *pCapture = capture;
    if (!capture.answer.IsAnswered())
        return testing::AssertionFailure() << Describe(row) << " on " << node.GetFENString(false)
                                           << ": no worker was started";
    // The driver asks once for the node's member, each worker twice for its slot's.
    if (capture.asked.size() < 3)
        return testing::AssertionFailure() << Describe(row) << ": only " << capture.asked.size() << " lookups";
    // The answer alone would not show a slot that carries a wrong flag, since another variant can
    // reach the same result. So each recorded lookup has to equal the row.
    for (const TFFMVariant& v : capture.asked)
        if (!(v == row))
            return testing::AssertionFailure() << "the driver of " << Describe(row) << " started a slot carrying "
                                               << Describe(v);
    // Only a claimed mate is verified; any other answer passes here without a search.
    if (capture.answer == TFFMHandOff::Answered(SEARCH_MATE) && !IsMateWithinPlies(node, node.m_shPliesLeft))
        return testing::AssertionFailure() << Describe(row) << " on " << node.GetFENString(false)
                                           << ": the workers answer a mate the exhaustive search does not find";
    return testing::AssertionSuccess() << capture.asked.size() << " lookups";
}

// Prepares a position the driver can split: below the root, with threading set for two levels, and
// with at least two legal moves. A sample that does not meet this is reported as a failure, not
// skipped.
testing::AssertionResult CaptureDriverSlots(const TFFMVariant& row, const TSample& sample, int threads,
                                            TDriverCapture* pCapture)
{
    if (sample.line.empty())
        return testing::AssertionFailure() << sample.Where() << ": the driver needs a position below the root";
    auto board = SetUpSample(sample, row.level, 2, threads);
    if (board == nullptr)
        return testing::AssertionFailure() << sample.Where() << " does not set up";
    TChessboard& node = *board->position;
    TMove list[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(node, list);
    if (count < 2)
        return testing::AssertionFailure() << sample.Where() << " has fewer than two moves to deal";
    return CaptureDriverSlots(row, node, count, list, pCapture);
}

// Both forms are derived from the row, so its own log value does not matter, but both must have a
// member. Each sample is searched on two fresh boards, so the second search gains nothing from the
// first.
testing::AssertionResult CheckLogTwin(const TFFMVariant& row, const std::vector<TSample>& samples, WORD nMoves)
{
    TFFMVariant plain = row;
    plain.log = false;
    TFFMVariant logging = row;
    logging.log = true;
    if (FindFFMNodeMember(plain) == nullptr || FindFFMNodeMember(logging) == nullptr)
        return testing::AssertionFailure() << Describe(row) << " has no logging and plain pair";
    // The logging member writes its analysis log into a folder of its own.
    const support::TTempProgramFolder logFolder("ffm_log_twin");
    for (const TSample& sample : samples) {
        auto a = SetUpSample(sample, row.level);
        auto b = SetUpSample(sample, row.level);
        if (a == nullptr || b == nullptr)
            return testing::AssertionFailure() << sample.Where() << " does not set up";
        const TSearchResult plainAnswer = RunFindMateFFM(plain, *a->position, nMoves);
        const TSearchResult logAnswer = RunFindMateFFM(logging, *b->position, nMoves);
        if (plainAnswer != logAnswer)
            return testing::AssertionFailure() << Describe(row) << " on " << sample.Where() << ": plain "
                                               << AnswerText(plainAnswer) << ", logging " << AnswerText(logAnswer);
    }
    return testing::AssertionSuccess();
}

namespace {

// A slot for the level and depth on the sample's position, the other values
// those of the level's main member.
void FillSlot(TMultithreadingLevelThreadFFM& slot, TChessboard& node, int level, short depth, bool bLog)
{
    // No move list is filled in, since the slots made here are for an entry that is expected to
    // refuse the depth before it runs a member.
    slot.pSearchedPosition = &node;
    slot.shBranchId = node.m_pSearchContext->m_placement.BranchId();
    slot.byFFMLevel = static_cast<BYTE>(level);
    slot.bLog = bLog ? 1 : 0;
    slot.bUseTmpReg = 1;
    slot.bQueenMoveDepthCap = 0;
    slot.byVerifyHeuristics = 1;
    slot.m_shLookForQuickerMateDepth = depth;
}

} // namespace

// Tests the refusal on two routes. Called directly, the dispatch must throw a runtime_error with
// the exact entry text. Called through the thread procedure, the error must instead end up as a
// finished slot with an interrupted result, and its text must be kept with the solve.
testing::AssertionResult CheckEntryRefusesDepth(int level, short depth, const TSample& sample, bool bLog)
{
    if (sample.line.empty())
        return testing::AssertionFailure() << sample.Where() << ": the entry needs a position below the root";
    auto direct = SetUpSample(sample, level);
    auto threaded = SetUpSample(sample, level);
    if (direct == nullptr || threaded == nullptr)
        return testing::AssertionFailure() << sample.Where() << " does not set up";
    {
        TMultithreadingLevelThreadFFM slot;
        FillSlot(slot, *direct->position, level, depth, bLog);
        try {
            DispatchMultithreadingLevelFFM(slot);
            return testing::AssertionFailure() << "level " << level << " depth " << depth << ": the entry ran a member";
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()) != kFFMEntryDepthError)
                return testing::AssertionFailure() << "level " << level << " depth " << depth << ": the entry fails with \""
                                                   << e.what() << "\"";
        }
    }
    TMultithreadingLevelThreadFFM slot;
    FillSlot(slot, *threaded->position, level, depth, bLog);
    // The slot is marked as running by hand, because no driver has started it. The thread
    // procedure is then called as a plain function on this thread, so the state and result can be
    // read right after it returns.
    slot.state.store(kSlotRunning);
    FindMateMultithreadingLevelThreadProcFFM(&slot);
    if (slot.state.load() != kSlotDone || slot.result.load() != SEARCH_INTERRUPTED)
        return testing::AssertionFailure() << "level " << level << " depth " << depth << ": the worker published state "
                                           << int{slot.state.load()} << ", result " << int{ResultCode(slot.result.load())};
    // The text is looked up in the problem of the second board. The direct call used the first, so
    // it cannot have left the failure found here.
    const std::optional<std::string> failure = threaded->setup.problem->Run().m_workerFailure.Take();
    if (!failure || *failure != kFFMEntryDepthError)
        return testing::AssertionFailure() << "level " << level << " depth " << depth
                                           << ": the solve keeps no failure with the entry's text";
    return testing::AssertionSuccess();
}

// Answers SEARCH_DOUBTFUL without writing pNodes if the sample does not set up. The handed-over
// moves are given as coordinates, and their number must fit in a byte.
TSearchResult RunWithHandOver(const TFFMVariant& row, const TSample& sample, const std::vector<std::string>& moves,
                     std::uint64_t* pNodes, WORD nMoves)
{
    auto board = SetUpSample(sample, row.level);
    if (board == nullptr)
        return SEARCH_DOUBTFUL;
    std::vector<TMove> list;
    for (const std::string& move : moves)
        list.push_back(matesearch::ParseCoordinates(move));
    TSearchContext& ctx = *board->position->m_pSearchContext;
    ctx.m_handOver.HandOverMoves(list.data(), static_cast<BYTE>(list.size()), 2);
    // The counter keeps growing over the life of the thread, so the nodes of this run are the
    // difference between two readings. Nodes entered on other threads are not included.
    const std::uint64_t before = ffmnode::FFMNodesEnteredOnThisThread();
    const TSearchResult answer = RunFindMateFFM(row, *board->position, nMoves);
    if (pNodes != nullptr)
        *pNodes = ffmnode::FFMNodesEnteredOnThisThread() - before;
    return answer;
}

// Counts White's moves within the plies, with White to move: 5 plies give 3 moves, 4 give 2, and 0
// gives none and so no mate. The search runs on a board rebuilt from the FEN, apart from the
// search state of the position under test. A failed setup also answers false.
bool IsMateWithinPlies(const TChessboard& position, int plies)
{
    const int moves = (plies + 1) / 2;
    if (moves <= 0)
        return false;
    matesearch::TSearchSetup scratch;
    if (!scratch.SetUp(position.GetFENString(false), moves, 1))
        return false;
    // Up to three moves are settled by plain brute force. Longer ones go to the engine's own white
    // search with full search switched on.
    if (moves <= 3)
        return bruteforce::WhiteMatesIn(scratch.root, moves);
    scratch.problem->m_bFullSearch = 1;
    return IsMateResult(FindWhiteMate(scratch.root));
}

namespace {

// The exhaustive answers already found, by position and plies.
bool CachedMateWithinPlies(const TChessboard& position, int plies)
{
    // Different variants meet the same samples, so each position is searched once per depth. The
    // depth is part of the key because the same position can be a mate in 5 plies but not in 3.
    // The map has no lock, so calls must come from one thread.
    static std::map<std::pair<std::string, int>, bool> cache;
    const auto key = std::make_pair(position.GetFENString(false), plies);
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    const bool mate = IsMateWithinPlies(position, plies);
    cache.emplace(key, mate);
    return mate;
}

} // namespace

// Accepts only a mate or no mate as an answer, and verifies just the mates. pMates is added to,
// not set, so a caller can total several calls; a failing call leaves it unchanged.
testing::AssertionResult ConfirmMatesByBruteForce(const TFFMVariant& row, const std::vector<TSample>& samples,
                                                  WORD nMoves, int* pMates)
{
    int mates = 0;
    for (const TSample& sample : samples) {
        auto board = SetUpSample(sample, row.level);
        if (board == nullptr)
            return testing::AssertionFailure() << sample.Where() << " does not set up";
        TChessboard& position = *board->position;
        const TSearchResult answer = RunFindMateFFM(row, position, nMoves);
        if (answer != SEARCH_MATE && answer != SEARCH_NO_MATE)
            return testing::AssertionFailure() << Describe(row) << " on " << sample.Where() << " answers "
                                               << AnswerText(answer);
        if (answer != SEARCH_MATE)
            continue;
        ++mates;
        // The tighter of the two limits counts: with 9 plies left and nMoves 2 it is 3 plies, with
        // 3 left and nMoves 5 it is 3 as well. From kOpenMoves / 2 upwards, nMoves is treated as
        // no limit.
        const int plies = std::min<int>(position.m_shPliesLeft, nMoves >= kOpenMoves / 2 ? kOpenMoves : 2 * nMoves - 1);
        // A known mate is accepted without a search only if the move limit leaves the full depth.
        // A known mate in three under nMoves 1 has just 1 ply, so a claim there still has to be
        // searched.
        if (!(sample.bKnownMate && plies >= position.m_shPliesLeft) && !CachedMateWithinPlies(position, plies))
            return testing::AssertionFailure() << Describe(row) << " on " << sample.Where() << " answers a mate within "
                                               << plies << " plies that the exhaustive search does not find";
    }
    if (pMates != nullptr)
        *pMates += mates;
    return testing::AssertionSuccess() << mates << " mates";
}

void ExpectEveryMemberOfTable(const std::vector<TFFMVariant>& rows, const TTableRun& run)
{
    ASSERT_FALSE(run.samples.empty());
    // The table's logging rows write their analysis logs into a folder of their own.
    const support::TTempProgramFolder logFolder("ffm_member_table");
    // The driver check refuses a root position, so one sample with a line is picked up front and
    // used for every row.
    const TSample* withLine = nullptr;
    for (const TSample& sample : run.samples)
        if (!sample.line.empty()) {
            withLine = &sample;
            break;
        }
    ASSERT_NE(withLine, nullptr) << "no sample lies below a pass root";
    int openMates = 0;
    int deepMates = 0;
    int boundMates = 0;
    for (const TFFMVariant& row : rows) {
        SCOPED_TRACE(Describe(row));
        // The rows at depth -11 skip the log comparison, as the table has no logging form of them,
        // and the runs under a move limit.
        const bool bPreStage = row.quickerMateDepth == -11;
        EXPECT_TRUE(CheckMemberIsListed(row));
        for (const TSample& sample : run.samples)
            EXPECT_TRUE(RunThroughSlot(row, sample));
        EXPECT_TRUE(CaptureDriverSlots(row, *withLine));
        // One comparison covers both forms of a variant, so it is made from the plain row and not
        // repeated for the logging one.
        if (!row.log && !bPreStage) {
            EXPECT_TRUE(CheckLogTwin(row, run.samples));
        }
        EXPECT_TRUE(ConfirmMatesByBruteForce(row, run.samples, kOpenMoves, &openMates));
        if (!run.deep.empty()) {
            EXPECT_TRUE(ConfirmMatesByBruteForce(row, run.deep, kOpenMoves, &deepMates));
        }
        if (bPreStage)
            continue;
        for (WORD nMoves : run.bounds)
            EXPECT_TRUE(ConfirmMatesByBruteForce(row, run.samples, nMoves, &boundMates)) << "nMoves " << nMoves;
    }
    // Since only claimed mates are verified, members that answered no mate everywhere would pass
    // the checks above. At least one mate over the whole table shows that the samples put them to
    // use.
    EXPECT_GT(openMates + deepMates + boundMates, 0) << "no member answered a mate on the samples";
    // The stricter form wants a mate from each kind of run, so that many mates at the normal depth
    // cannot hide none in the deep or limited runs. Kinds without samples or bounds are left out.
    if (run.bExpectMatesOfEachKind) {
        EXPECT_GT(openMates, 0) << "no member answered a mate at the samples' own depth";
        if (!run.deep.empty()) {
            EXPECT_GT(deepMates, 0) << "no member answered a mate deep in a longer problem";
        }
        if (!run.bounds.empty()) {
            EXPECT_GT(boundMates, 0) << "no member answered a mate under a move limit";
        }
    }
}

} // namespace ffmcheck

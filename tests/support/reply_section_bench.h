// One classification section of Black's reply ordering run on one reply, as
// the ordering runs it: the call and cycle surveyed by the real survey steps,
// the reply prepared by the real preparation (no verdict: pass mode 2), then
// the section alone. The answer is the change the section made to the
// reply's coarse and fine scores.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "support/reply_section_probe.h"
#include "mate_search_setup.h"
#include "board/chessboard.h"
#include "engine/ordering/black_replies/reply_sections.h"

namespace replybench {

struct TScoreChange {
    int coarse = 0;
    int fine = 0;
    int Key() const { return 4 * coarse + fine; }
    friend bool operator==(const TScoreChange&, const TScoreChange&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TScoreChange& c)
{
    return out << "{coarse " << c.coarse << ", fine " << c.fine << "}";
}

using TSection = ordering::TSectionFlow (*)(TChessboard&, ordering::TOrderingCall&, TMove*, int&);
using TTweak = std::function<void(ordering::TOrderingCall&)>;

// A position with Black to move: the FEN's placement with `plies` left (even),
// deep inside a longer problem, with the given status bits and SH_ mask. With
// a white move the FEN is read with White to move and the move is played
// first (the position then has a parent, e.g. for en passant).
struct TReplyBench {
    matesearch::TSearchSetup setup;
    TChessboard* position = nullptr;

    TReplyBench(const char* fen, int plies, WORD status = 0, DWORD heuristics = 0, const char* whiteMove = nullptr)
    {
        const int n = plies / 2 + 1;
        EXPECT_TRUE(setup.SetUp(fen, n + 2, 2)) << fen;
        TChessboard& root = setup.root;
        if (whiteMove == nullptr) {
            root.m_shPliesLeft = static_cast<WORD>(plies);
            EXPECT_TRUE(root.SetCheckersAndEdgeDistance()) << fen;
            position = &root;
        } else {
            root.m_shPliesLeft = static_cast<WORD>(plies + 1);
            position = matesearch::Play(root, whiteMove);
            EXPECT_NE(position, nullptr) << whiteMove;
        }
        if (position != nullptr) {
            position->m_wStatus = status;
            position->m_dwSpecialHeuristics = heuristics;
        }
    }

    // The section's change to the reply's scores; `tweak` may set call values
    // after the surveys. The reply must pass its preparation.
    template <class Member>
    TScoreChange Score(TSection section, const char* reply, const TTweak& tweak = {})
    {
        TScoreChange change;
        if (position == nullptr)
            return change;
        ordering::TOrderingCall call;
        replyprobe::SurveyAsTheOrderingDoes<Member>(*position, call);
        if (tweak)
            tweak(call);
        TMove moves[1] = {matesearch::ParseCoordinates(reply)};
        call.replyIndex = 0;
        int result = 0;
        EXPECT_EQ(ordering::PrepareReply<Member>(*position, call, moves, result), ordering::TReplyStep::Judge) << reply;
        if (call.replyPosition == nullptr)
            return change;
        const int coarse = call.coarseScore, fine = call.fineScore;
        section(*position, call, moves, result);
        change.coarse = call.coarseScore - coarse;
        change.fine = call.fineScore - fine;
        return change;
    }
};

// One row of a table of section cases: the position (Black to move) with its
// plies left, status bits and SH_ mask, the reply, the change worked out by
// hand and why.
struct TScoreCase {
    const char* fen;
    int plies;
    WORD status;
    DWORD heuristics;
    const char* reply;
    TScoreChange expected;
    const char* why;
};

// Runs the section of the member on every row and compares the changes.
template <class Member, std::size_t N>
void ExpectScoreChanges(TSection section, const TScoreCase (&cases)[N])
{
    for (const TScoreCase& c : cases) {
        TReplyBench bench(c.fen, c.plies, c.status, c.heuristics);
        EXPECT_EQ(bench.Score<Member>(section, c.reply), c.expected) << c.why << ": " << c.fen << " " << c.reply;
    }
}

// The member kinds the section tests run.
using TFull = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using TReduced = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;

} // namespace replybench

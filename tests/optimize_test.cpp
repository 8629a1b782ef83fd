// The solution optimiser through the engine's verbs: solutions with detours we add come back at the
// best counts an exhaustive search of our own finds, swapped independent pushes lose their extra
// walk, strings that do not solve a level are refused with their reason, and a cancel keeps the best
// string so far. Every string is replayed by the tests' own replay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "level/level_set.h"
#include "optimize/optimizer.h"
#include "probes/engine_probe.h"
#include "tests/test_levels.h"

namespace cw {
// Ends and stops print as their words in test failures.
inline void PrintTo(OptimizeEnd e, std::ostream* os) {
    *os << endText(e);
}
inline void PrintTo(OptimizeStop s, std::ostream* os) {
    *os << stopText(s);
}
inline void PrintTo(const SolutionSize& s, std::ostream* os) {
    *os << s.moves << " moves, " << s.pushes << " pushes";
}
} // namespace cw

namespace {

// One box in an open room: the box goes three cells right.
const std::string room = cwtest::rows({
    "########",
    "#      #",
    "#      #",
    "# @$  .#",
    "#      #",
    "#      #",
    "########",
});

// Two boxes, each four cells from its goal on its own row, the player between the rows.
const std::string twin = cwtest::rows({
    "#########",
    "#       #",
    "# $   . #",
    "#@      #",
    "# $   . #",
    "#       #",
    "#########",
});

// Two boxes in a long room, each nine cells from its goal on its own row.
const std::string hall = cwtest::rows({
    "##############",
    "#            #",
    "# $        . #",
    "#@           #",
    "# $        . #",
    "#            #",
    "##############",
});

// One box that reaches its goal with three pushes and a long walk, or with five pushes and less.
const std::string twoWays = cwtest::rows({
    "#######",
    "# #   #",
    "# $  @#",
    "# .   #",
    "#     #",
    "#######",
});

// Budget of the runs that end by themselves: passes at the widest windows find nothing more on
// levels this small long before it.
constexpr int AmpleSeconds = 600;

class OptimizeTest : public testing::Test {
  protected:
    // Loads the level into the engine, as the command line does.
    void load(const std::string& level) {
        text_ = level;
        set_ = std::make_unique<cw::LevelSet>(engine_.levelToLoad(), "");
        ASSERT_TRUE(set_->loadPasted(level));
        ASSERT_EQ(engine_.level().levelStatus, cw::Outcome::Ready);
    }

    cw::OptimizeResult optimize(const std::string& moves, cw::OptimizeGoal goal = cw::OptimizeGoal::Pushes) {
        EXPECT_EQ(cwtest::replayFault(text_, moves), "") << "the given solution must solve the level";
        return engine_.optimizeMoves(moves, AmpleSeconds, goal);
    }

    // The result holds a solution that our own replay accepts, and the engine's trace holds it.
    void expectSolves(const cw::OptimizeResult& r) {
        EXPECT_EQ(cwtest::replayFault(text_, r.moves), "") << r.moves;
        EXPECT_EQ(engine_.trace().text(), r.moves);
        EXPECT_EQ(engine_.trace().moveCount, r.after.moves);
        EXPECT_EQ(engine_.trace().pushCount, r.after.pushes);
        EXPECT_EQ(r.after, cw::sizeOf(r.moves));
    }

    cw::Engine engine_;
    std::unique_ptr<cw::LevelSet> set_;
    std::string text_;
};

TEST_F(OptimizeTest, DetoursComeBackAtTheFewestPushes) {
    struct Case {
        const char* name;
        const std::string& level;
        int fewestPushes; // worked out by hand, and checked by the exhaustive search below
        const char* moves;
    } cases[] = {
        {"a box pushed away and back, then round three sides", room, 3, "RurrdLullddrUluRRRurD"},
        {"the first box round a bend", twin, 8, "uurDldRRdrUluRRdlllldRRRR"},
        {"both boxes the long way", twin, 8, "uurDldRRdrUluRRdddlllUluRRurDldRR"},
        {"the pushes-first path of a level that has a shorter walk", twoWays, 3, "dlllluRRurDrdLL"},
        {"a box parked and fetched back after the other went its whole way", hall, 18,
         "uRdldRRRRRRRRRuullllllLulldRRRRRRRRR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.level);
        const cwtest::BestCounts best = cwtest::bestCounts(c.level, true);
        ASSERT_EQ(best.pushes, c.fewestPushes);
        const cw::OptimizeResult r = optimize(c.moves);
        EXPECT_EQ(r.end, cw::OptimizeEnd::Shorter) << r.reason;
        EXPECT_EQ(r.stop, cw::OptimizeStop::Done);
        EXPECT_EQ(r.before, cw::sizeOf(c.moves));
        EXPECT_EQ(r.after.pushes, c.fewestPushes);
        // Among the solutions of the fewest pushes, the fewest moves.
        EXPECT_EQ(r.after.moves, best.moves);
        expectSolves(r);
    }
}

TEST_F(OptimizeTest, SwappedIndependentPushesLoseTheirExtraWalk) {
    load(twin);
    // Each box is pushed twice, left for the other box and fetched again: the pushes are the fewest,
    // the walks between them are not.
    const std::string swapped = "uRRdlldRRuuRRdlldRR";
    ASSERT_EQ(cw::sizeOf(swapped).pushes, cwtest::bestCounts(twin, true).pushes);
    const cw::OptimizeResult r = optimize(swapped);
    EXPECT_EQ(r.end, cw::OptimizeEnd::Shorter) << r.reason;
    EXPECT_EQ(r.after.pushes, r.before.pushes);
    EXPECT_EQ(r.after.moves, cwtest::bestCounts(twin, true).moves);
    EXPECT_LT(r.after.moves, r.before.moves);
    expectSolves(r);
}

TEST_F(OptimizeTest, MovesFirstTradesPushesForWalking) {
    load(twoWays);
    const cwtest::BestCounts pushesFirst = cwtest::bestCounts(twoWays, true);
    const cwtest::BestCounts movesFirst = cwtest::bestCounts(twoWays, false);
    // The level is chosen so that the two orders disagree.
    ASSERT_LT(pushesFirst.pushes, movesFirst.pushes);
    ASSERT_LT(movesFirst.moves, pushesFirst.moves);
    const cw::OptimizeResult r = optimize("dlllluRdrruulDrdL", cw::OptimizeGoal::Moves);
    EXPECT_EQ(r.end, cw::OptimizeEnd::Shorter) << r.reason;
    EXPECT_EQ(r.before.pushes, pushesFirst.pushes);
    EXPECT_EQ(r.after.moves, movesFirst.moves);
    EXPECT_EQ(r.after.pushes, movesFirst.pushes);
    expectSolves(r);
}

TEST_F(OptimizeTest, ABestSolutionStandsAsGiven) {
    load(room);
    const cw::OptimizeResult r = optimize("RRR");
    EXPECT_EQ(r.end, cw::OptimizeEnd::NotShorter);
    EXPECT_EQ(r.moves, "RRR");
    EXPECT_EQ(r.after, r.before);
    expectSolves(r);
}

TEST_F(OptimizeTest, StringsThatDoNotSolveAreRefusedWithTheirReason) {
    load(room);
    struct Case {
        const char* moves;
        const char* reason;
    } cases[] = {
        {"RRx", "letter 3 'x': not a move"},
        {"RR R", "letter 3 ' ': not a move"},
        {"lL", "letter 2 'L': the player walks into a wall"},
        {"rRR", "letter 1 'r': the player walks into a box (a push is written in capitals)"},
        {"U", "letter 1 'U': no box to push"},
        {"RRRR", "letter 4 'R': the box is blocked"},
        {"RR", "the moves end with 1 box off the goals"},
        {"", "the moves end with 1 box off the goals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        EXPECT_NE(cwtest::replayFault(text_, c.moves), "");
        // A solution the engine held before is dropped with the refused string.
        cw::EngineProbe::trace(engine_).assign(engine_.level(), "RRR");
        const cw::OptimizeResult r = engine_.optimizeMoves(c.moves, AmpleSeconds, cw::OptimizeGoal::Pushes);
        EXPECT_EQ(r.end, cw::OptimizeEnd::Refused);
        EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
        EXPECT_EQ(r.moves, "");
        EXPECT_EQ(engine_.trace().length, 0);
    }
}

TEST_F(OptimizeTest, ALevelThatIsNotReadyIsRefused) {
    set_ = std::make_unique<cw::LevelSet>(engine_.levelToLoad(), "");
    // Two boxes, one goal.
    ASSERT_TRUE(set_->loadPasted(cwtest::rows({"######", "#@$$.#", "######"})));
    ASSERT_NE(engine_.level().levelStatus, cw::Outcome::Ready);
    const cw::OptimizeResult r = engine_.optimizeMoves("R", AmpleSeconds, cw::OptimizeGoal::Pushes);
    EXPECT_EQ(r.end, cw::OptimizeEnd::Refused);
    EXPECT_NE(r.reason.find("not ready"), std::string::npos) << r.reason;
}

// The optimiser asked to stop at its first kept change: it ends at its next poll with that change.
TEST_F(OptimizeTest, ACancelKeepsTheBestStringSoFar) {
    load(twin);
    const std::string given = "uurDldRRdrUluRRdlllldRRRR";
    ASSERT_EQ(cwtest::replayFault(text_, given), "");
    cw::RunControl control;
    cw::Optimizer optimizer(cw::EngineProbe::stores(engine_).nodeStoreTwo() + cw::StoreTwoNodeTable.offset,
                            cw::StoreTwoNodeTable.bytes);
    const cw::SolutionSize before = cw::sizeOf(given);
    cw::OptimizeRequest request;
    request.deadlineMs = cw::nowMs() + std::int64_t{AmpleSeconds} * 1000;
    std::vector<cw::SolutionSize> seen;
    request.improved = [&](const cw::SolutionSize& size) {
        seen.push_back(size);
        if (cw::shorter(size, before, request.goal)) control.stopRequest.store(cw::StopRequest::Cancel);
    };
    const cw::OptimizeResult r = optimizer.run(engine_.level(), given, request, control);
    EXPECT_EQ(r.stop, cw::OptimizeStop::Cancel);
    EXPECT_EQ(r.end, cw::OptimizeEnd::Shorter);
    ASSERT_FALSE(seen.empty());
    // The string returned is the last one announced: nothing was kept after the cancel.
    EXPECT_EQ(r.after, seen.back());
    EXPECT_TRUE(cw::shorter(r.after, before, request.goal));
    EXPECT_EQ(cwtest::replayFault(text_, r.moves), "") << r.moves;
    EXPECT_EQ(control.optimizeMoves.load(), r.after.moves);
    EXPECT_EQ(control.optimizePushes.load(), r.after.pushes);
}

TEST_F(OptimizeTest, ACancelHeldBeforeTheStartKeepsTheSolution) {
    load(twin);
    const std::string given = "uurDldRRdrUluRRdlllldRRRR";
    cw::EngineProbe::trace(engine_).assign(engine_.level(), given);
    engine_.holdCancel();
    const cw::OptimizeResult r = engine_.optimizeSolution(AmpleSeconds, cw::OptimizeGoal::Pushes);
    engine_.releaseCancel();
    EXPECT_EQ(r.stop, cw::OptimizeStop::Cancel);
    // Shortest walks alone may already be shorter; whatever stands replays and is never longer.
    EXPECT_FALSE(cw::shorter(r.before, r.after, cw::OptimizeGoal::Pushes));
    expectSolves(r);
    EXPECT_EQ(engine_.control().stopRequest.load(), cw::StopRequest::None);
}

TEST_F(OptimizeTest, TheSolutionOfARunIsShortenedInTheEngine) {
    load(twin);
    ASSERT_EQ(engine_.solveLevel(), cw::Outcome::Solved);
    const cw::SolutionSize found{engine_.trace().moveCount, engine_.trace().pushCount};
    const cw::OptimizeResult r = engine_.optimizeSolution(AmpleSeconds, cw::OptimizeGoal::Pushes);
    EXPECT_EQ(r.before, found);
    EXPECT_NE(r.end, cw::OptimizeEnd::Refused);
    EXPECT_NE(r.end, cw::OptimizeEnd::ReplayFault);
    const cwtest::BestCounts best = cwtest::bestCounts(twin, true);
    EXPECT_EQ(r.after.pushes, best.pushes);
    EXPECT_EQ(r.after.moves, best.moves);
    expectSolves(r);
    // A later run starts from a clean node table although the optimiser wrote over it.
    ASSERT_EQ(engine_.solveLevel(), cw::Outcome::Solved);
    EXPECT_EQ(cwtest::replayFault(text_, engine_.trace().text()), "");
}

} // namespace

// Rooms, basins and the packing plan of the feature search on small levels of our own: where the
// rooms lie, the order a dead-end row of goals must be filled in, a plan that parks a box, and what
// the packing feature then counts; the levels solved by the feature search with replayed strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "probes/engine_probe.h"
#include "search/feature/packing_plan.h"
#include "search/feature/position_features.h"
#include "search/feature/rooms.h"
#include "tests/test_levels.h"

namespace {

using cwtest::rows;

// A level loaded and prepared as the driver does, with its rooms and plan made from the prepared
// start as the feature search makes them.
struct PlanFixture : ::testing::Test {
    std::unique_ptr<cw::Engine> engine = std::make_unique<cw::Engine>();
    cw::Board walls{};
    cw::RoomMap rooms;
    cw::PackingPlanner planner;
    cw::RunControl control;
    std::string text;

    cw::PlanVerdict plan(const std::vector<std::string>& level) {
        text = rows(level);
        EXPECT_EQ(cwtest::load(engine->levelToLoad(), text), cw::Outcome::Ready);
        EXPECT_EQ(cw::EngineProbe::prepareRun(*engine), cw::Outcome::Ready);
        const cw::SearchPosition& s = start();
        for (int c = 0; c < lv().cellCount; c++)
            walls[c] = s.searchBoard[c] == cw::Blocked ? cw::Blocked : cw::Free;
        rooms.build(lv(), walls.data());
        control.timeLimitSec = 60;
        control.startClock();
        return planner.build(lv(), walls.data(), s.goalList.data(), s.boxList.data(), s.boxCount,
                             s.pushMask.data(), rooms, control);
    }
    const cw::Level& lv() const { return engine->level(); }
    const cw::SearchPosition& start() { return cw::EngineProbe::start(*engine); }
    int at(int row, int column) const { return cwtest::cell(lv(), row, column); }
    // The cells the plan holds after all its steps, read forwards from an empty board.
    std::set<int> heldAtTheEnd() const {
        std::set<int> held;
        for (const cw::PlanStep& s : planner.steps()) {
            if (s.from >= 0) {
                EXPECT_EQ(held.erase(s.from), 1u) << "a step moves a box the plan never brought";
            }
            EXPECT_TRUE(held.insert(s.to).second) << "a step brings a box onto a held cell";
        }
        return held;
    }
    void expectSolvedByTheFeatureSearch() {
        engine->setSolverChoice(cw::SolverChoice::Feature);
        engine->setTimeLimit(20);
        ASSERT_EQ(engine->solveLevel(), cw::Outcome::Solved) << text;
        EXPECT_EQ(cwtest::replayFault(text, engine->trace().text()), "") << text;
    }
};

// Rooms are the cells covered by 2 x 3 blocks of floor; a one-wide corridor joins two of them and
// belongs to neither; the basin of a goal is where a lone box can be pushed onto it with the other
// goals full.
TEST_F(PlanFixture, RoomsCorridorsAndBasinsOfASmallBoard) {
    plan({"###########", //
          "#   #     #", //
          "# $     $ #", //
          "#@  #. .  #", //
          "###########"});
    ASSERT_EQ(rooms.roomCount(), 2);
    const int left = rooms.roomOf(at(1, 1)), right = rooms.roomOf(at(1, 5));
    EXPECT_NE(left, right);
    for (const int c : {at(1, 3), at(2, 2), at(3, 1)}) EXPECT_EQ(rooms.roomOf(c), left);
    for (const int c : {at(1, 9), at(3, 5), at(2, 7)}) EXPECT_EQ(rooms.roomOf(c), right);
    EXPECT_EQ(rooms.roomOf(at(2, 4)), -1); // the doorway between the two walls is corridor
    EXPECT_EQ(rooms.links(),
              (std::vector<std::pair<int, int>>{{std::min(left, right), std::max(left, right)}}));
    // The goals are both in the right room, so the left one, which holds no goal, is the sink.
    const std::vector<std::uint8_t>& basin = planner.basin();
    EXPECT_EQ(basin[static_cast<std::size_t>(at(2, 2))], 1); // the left box can come over
    EXPECT_EQ(basin[static_cast<std::size_t>(at(1, 1))], 0); // a corner: no push leaves it
    EXPECT_EQ(basin[static_cast<std::size_t>(at(3, 1))], 0);
}

// Goals in a dead-end row entered from its right end: a box on the goal by the entrance first would
// shut the two behind it. The plan fills them deepest first, the packing feature counts only in that
// order, and the level is solved.
TEST_F(PlanFixture, ADeadEndRowOfGoalsIsFilledFromTheBackAndCountedInThatOrder) {
    const std::vector<std::string> level = {"########", //
                                            "#...   #", //
                                            "####   #", //
                                            "#  $   #", //
                                            "# $ $@ #", //
                                            "#      #", //
                                            "########"};
    ASSERT_EQ(plan(level), cw::PlanVerdict::Planned);
    std::vector<int> filled;
    for (const cw::PlanStep& s : planner.steps()) {
        EXPECT_EQ(s.from, -1); // straight from the sink, no parking here
        filled.push_back(s.to);
    }
    EXPECT_EQ(filled, (std::vector<int>{at(1, 1), at(1, 2), at(1, 3)}));

    cw::FeatureEvaluator features;
    features.prepare(lv(), walls.data(), cw::FeatureOptions{});
    features.usePlan(planner.steps(), planner.basin());
    const auto packedWith = [&](std::vector<std::int16_t> boxes) {
        cw::Board board = walls;
        for (const int b : boxes) board[b] = cw::BoxOn;
        return features.evaluate(board.data(), boxes.data(), static_cast<int>(boxes.size()), at(5, 5)).packed;
    };
    const auto cell = [&](int row, int column) { return static_cast<std::int16_t>(at(row, column)); };
    EXPECT_EQ(packedWith({cell(1, 3), cell(3, 3), cell(4, 2)}), 0); // the entrance goal first: no progress
    EXPECT_EQ(packedWith({cell(1, 1), cell(3, 3), cell(4, 2)}), 1);
    EXPECT_EQ(packedWith({cell(1, 1), cell(1, 3), cell(4, 2)}), 1); // out of order counts only so far
    EXPECT_EQ(packedWith({cell(1, 1), cell(1, 2), cell(4, 2)}), 2);
    expectSolvedByTheFeatureSearch();
}

// A plan that parks a box: it comes from the sink to a cell that is no goal, and a later step moves
// it on to its goal. Read forwards, the plan ends holding exactly the goals.
TEST_F(PlanFixture, APlanThatParksABoxEndsOnTheGoals) {
    const std::vector<std::string> level = {"#########", //
                                            "#       #", //
                                            "# # #   #", //
                                            "# $ @$# #", //
                                            "#   . . #", //
                                            "## $. # #", //
                                            "#  ##   #", //
                                            "#########"};
    ASSERT_EQ(plan(level), cw::PlanVerdict::Planned);
    bool parked = false;
    for (const cw::PlanStep& s : planner.steps())
        parked = parked || (s.from >= 0 && lv().goalMap[s.from] == 0);
    EXPECT_TRUE(parked);
    const std::set<int> goals(start().goalList.begin(), start().goalList.begin() + start().boxCount);
    EXPECT_EQ(heldAtTheEnd(), goals);
    expectSolvedByTheFeatureSearch();
}

// Without a room free of goals there is no sink: no plan, and packing counts boxes on goals.
TEST_F(PlanFixture, EveryRoomHoldingGoalsLeavesNoSink) {
    EXPECT_EQ(plan({"#######", "#@ $ .#", "#######"}), cw::PlanVerdict::NoSink);
    EXPECT_TRUE(planner.steps().empty());
}

} // namespace

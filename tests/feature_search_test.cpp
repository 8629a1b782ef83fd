#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "probes/engine_probe.h"
#include "search/feature/feature_space.h"
#include "search/feature/hotspots.h"
#include "search/feature/macro_moves.h"
#include "search/feature/rooms.h"
#include "tests/level_fixture.h"
#include "tests/test_levels.h"

namespace {

using cwtest::rows;

cw::Features cellOf(int packed) {
    cw::Features f;
    f.packed = static_cast<std::uint8_t>(packed);
    return f;
}

// The worked example of the move choice: per cell the candidate of least node weight plus move
// weight, cells in turn. A holds one node of weight 7 whose cheapest move weighs 3; B a node of
// weight 0 with a move of 19 and one of weight 5 with a move of 25; C a node of weight 17 with moves
// of 8 and 11. The children weigh 10, 19 and 25; C's other move comes next round at 28.
TEST(FeatureSpace, EachCellInTurnGivesItsLeastWeightMove) {
    cw::FeatureSpace space;
    const std::uint32_t a = space.cellFor(cellOf(1));
    const std::uint32_t b = space.cellFor(cellOf(2));
    const std::uint32_t c = space.cellFor(cellOf(3));
    // node numbers: 0 in A; 1 and 2 in B; 3 in C.
    space.file(a, {7 + 3, cellOf(1), 0, 0});
    space.file(b, {5 + 25, cellOf(2), 2, 0});
    space.file(b, {0 + 19, cellOf(2), 1, 0});
    space.file(c, {17 + 8, cellOf(3), 3, 0});
    const auto live = [](const cw::Candidate&) { return true; };
    cw::Candidate next{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken; // (node, child weight)
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(space.next(next, live, false));
        taken.emplace_back(next.node, next.priority);
        if (next.node == 3) space.file(c, {17 + 11, cellOf(3), 3, 1}); // the node's next move
    }
    EXPECT_EQ(taken, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 10}, {1, 19}, {3, 25}}));
    // A is empty and leaves the round; B gives its other node, then C its second move.
    ASSERT_TRUE(space.next(next, live, false));
    EXPECT_EQ(std::pair(next.node, next.priority), std::pair(2u, 30u));
    ASSERT_TRUE(space.next(next, live, false));
    EXPECT_EQ(std::pair(next.node, next.priority), std::pair(3u, 28u));
    EXPECT_FALSE(space.next(next, live, false));
}

TEST(FeatureSpace, StaleCandidatesAreDroppedAndTiesGoToTheBetterResult) {
    cw::FeatureSpace space;
    const std::uint32_t a = space.cellFor(cellOf(1));
    cw::Features worse = cellOf(1), better = cellOf(2);
    space.file(a, {4, worse, 0, 0});
    space.file(a, {4, better, 1, 0});
    space.file(a, {2, worse, 2, 0}); // least weight, but its node is dead
    const auto live = [](const cw::Candidate& k) { return k.node != 2; };
    cw::Candidate next{};
    ASSERT_TRUE(space.next(next, live, false));
    EXPECT_EQ(next.node, 1u); // equal weight: the move that packs more first
    ASSERT_TRUE(space.next(next, live, true));
    EXPECT_EQ(next.node, 0u);
    EXPECT_FALSE(space.next(next, live, false));
}

// The positions one box reaches by pushes of its own, searched cell by cell over (box, player): every
// resulting position once, as (box cell, the player's region by its smallest cell).
std::set<std::pair<int, int>> pushedPositions(const cw::Level& lv, cw::Board board, int box, int player) {
    const auto regionOf = [&](int from) {
        std::vector<int> queue{from};
        std::vector<char> seen(static_cast<std::size_t>(lv.cellCount), 0);
        seen[static_cast<std::size_t>(from)] = 1;
        int lowest = from;
        for (std::size_t h = 0; h < queue.size(); h++)
            for (int d = 0; d < 4; d++) {
                const int n = queue[h] + lv.dirOffset[d];
                if (board[n] != cw::Free || seen[static_cast<std::size_t>(n)]) continue;
                seen[static_cast<std::size_t>(n)] = 1;
                lowest = std::min(lowest, n);
                queue.push_back(n);
            }
        return lowest;
    };
    board[box] = cw::Free;
    std::set<std::pair<int, int>> states{{box, player}}; // (box, player cell)
    std::vector<std::pair<int, int>> queue{{box, player}};
    std::set<std::pair<int, int>> positions;
    for (std::size_t h = 0; h < queue.size(); h++) {
        const auto [b, p] = queue[h];
        board[b] = cw::BoxOn;
        positions.insert({b, regionOf(p)});
        for (int d = 0; d < 4; d++) {
            const int n = p + lv.dirOffset[d];
            std::pair<int, int> next{b, n};
            if (n == b) {
                const int beyond = b + lv.dirOffset[d];
                if (board[beyond] != cw::Free) continue;
                next = {beyond, b};
            } else if (board[n] != cw::Free) {
                continue;
            }
            if (states.insert(next).second) queue.push_back(next);
        }
        board[b] = cw::Free;
    }
    board[box] = cw::BoxOn;
    positions.erase({box, regionOf(player)});
    return positions;
}

// On random small boards of walls and boxes with a goal under every cell (so nothing freezes off a
// goal) and every cell live, the macro moves of each box are exactly the positions its pushes reach.
TEST(MacroMoves, EqualTheBruteForcePushesOfEachBox) {
    std::mt19937 random(20261213);
    int compared = 0;
    for (int round = 0; round < 300; round++) {
        cw::Level lv;
        const int width = 6 + static_cast<int>(random() % 3), height = 5 + static_cast<int>(random() % 3);
        lv.setGeometry(width, height);
        cw::Board board{};
        std::vector<int> floor;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const int c = y * width + x;
                const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                board[c] = edge || random() % 5 == 0 ? cw::Blocked : cw::Free;
                lv.goalMap[c] = 1;
                if (board[c] == cw::Free) floor.push_back(c);
            }
        if (floor.size() < 5) continue;
        std::shuffle(floor.begin(), floor.end(), random);
        const int boxCount = 1 + static_cast<int>(random() % 3);
        std::vector<std::int16_t> boxes;
        for (int i = 0; i < boxCount; i++) {
            boxes.push_back(static_cast<std::int16_t>(floor[static_cast<std::size_t>(i)]));
            board[floor[static_cast<std::size_t>(i)]] = cw::BoxOn;
        }
        const int player = floor[static_cast<std::size_t>(boxCount)];
        std::array<std::uint64_t, cw::MaxCells> live{};
        live.fill(1);
        cw::MacroMoveGenerator generator;
        std::vector<cw::MacroMove> moves;
        const cw::Board before = board;
        generator.generate(lv, board.data(), boxes.data(), boxCount, player, live.data(), moves);
        EXPECT_EQ(board, before) << "the board is restored";
        for (int i = 0; i < boxCount; i++) {
            std::set<std::pair<int, int>> generated;
            for (const cw::MacroMove& m : moves)
                if (m.box == i) {
                    EXPECT_EQ(m.from, boxes[static_cast<std::size_t>(i)]);
                    EXPECT_TRUE(generated.insert({m.to, m.player}).second) << "a position given twice";
                }
            EXPECT_EQ(generated, pushedPositions(lv, board, boxes[static_cast<std::size_t>(i)], player))
                << "round " << round << " box " << i;
            compared += static_cast<int>(generated.size());
        }
    }
    EXPECT_GT(compared, 1000); // the boards are not all walled shut
}

// A level solved by the feature search alone, its string replayed by the tests' own checker.
struct FeatureCase {
    const char* name;
    std::vector<std::string> level;
    const char* options; // the --feature-options list, "" for the defaults
};

class FeatureSolves : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(FeatureSolves, WithAReplayCheckedString) {
    const FeatureCase& c = GetParam();
    const std::string text = rows(c.level);
    auto engine = std::make_unique<cw::Engine>();
    ASSERT_EQ(cwtest::load(engine->levelToLoad(), text), cw::Outcome::Ready);
    cw::FeatureOptions options;
    std::string why;
    ASSERT_TRUE(cw::parseFeatureOptions(c.options, options, why)) << why;
    engine->setFeatureOptions(options);
    engine->setSolverChoice(cw::SolverChoice::Feature);
    engine->setTimeLimit(20);
    ASSERT_EQ(engine->solveLevel(), cw::Outcome::Solved) << text;
    EXPECT_EQ(engine->control().solvedBy.load(), cw::SolvedBy::Feature);
    EXPECT_EQ(cwtest::replayFault(text, engine->trace().text()), "") << text;
}

const std::vector<std::string> TwoRooms = {
    "##########", //
    "#   #    #", //
    "# $ $  . #", //
    "#  ## $  #", //
    "#@ #  . .#", //
    "##########",
};

INSTANTIATE_TEST_SUITE_P(
    Levels, FeatureSolves,
    ::testing::Values(FeatureCase{"OneBox", {"#######", "#@ $ .#", "#######"}, ""},
                      FeatureCase{"TwoRooms", TwoRooms, ""}, FeatureCase{"TwoRoomsAStar", TwoRooms, "astar"},
                      FeatureCase{"TwoRoomsBare", TwoRooms,
                                  "no-connectivity,no-advisors,no-plan,no-deadlocks"},
                      FeatureCase{"TwoRoomsProjected", TwoRooms, "projection,weights=1:100"}),
    [](const ::testing::TestParamInfo<FeatureCase>& info) { return std::string(info.param.name); });

// One engine solves level after level: nothing a run leaves behind (boxes walled in on their goals,
// the plan, the rooms, the corral verdicts) may leak into the next, which is smaller here so that a
// stale wall or cell of the first would lie off its board.
TEST(FeatureSearch, OneEngineSolvesLevelAfterLevel) {
    // The first leaves a box walled in on its goal in the corner, cell 8; on the second, 11 wide,
    // cell 8 is the top wall above open floor.
    const std::vector<std::vector<std::string>> levels = {
        {"#######", "#.  . #", "# $ $ #", "#  @  #", "#######"},
        {"###########", "#.       .#", "#  $   $  #", "#    @    #", "###########"},
        {"##########", "#  ....  #", "# $$$$@  #", "#        #", "##########"},
        TwoRooms,
        {"#######", "#@ $ .#", "#######"},
    };
    auto engine = std::make_unique<cw::Engine>();
    engine->setSolverChoice(cw::SolverChoice::Feature);
    engine->setTimeLimit(20);
    for (const auto& level : levels) {
        const std::string text = rows(level);
        ASSERT_EQ(cwtest::load(engine->levelToLoad(), text), cw::Outcome::Ready) << text;
        ASSERT_EQ(engine->solveLevel(), cw::Outcome::Solved) << text;
        EXPECT_EQ(cwtest::replayFault(text, engine->trace().text()), "") << text;
    }
}

// The player is shut in below a box in the doorway and every goal lies beyond it: nothing packs before
// that box moves. The search's first box move opens the door (the areas of free floor go from two to
// one), and the solution replays.
TEST(FeatureSearch, ALevelThatNeedsAConnectivityMoveFirst) {
    const std::string text = rows({"#########", //
                                   "#  . .  #", //
                                   "#   .   #", //
                                   "####$####", //
                                   "#  $ $  #", //
                                   "#   @   #", //
                                   "#########"});
    auto engine = std::make_unique<cw::Engine>();
    ASSERT_EQ(cwtest::load(engine->levelToLoad(), text), cw::Outcome::Ready);
    engine->setSolverChoice(cw::SolverChoice::Feature);
    engine->setTimeLimit(20);
    ASSERT_EQ(engine->solveLevel(), cw::Outcome::Solved);
    EXPECT_EQ(cwtest::replayFault(text, engine->trace().text()), "");
    const std::vector<cw::FeatureStep>& steps = cw::EngineProbe::feature(*engine).steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().from, cwtest::cell(engine->level(), 3, 4));
    cw::FeatureSearchProbe probe(cw::EngineProbe::feature(*engine));
    EXPECT_EQ(probe.features(0).connectivity, 2);
}

// The features of a node's moves worked out from the node (room links, hotspots) equal those counted
// afresh on each move's board, over random positions of a level of rooms and corridors of our own.
TEST(FeatureSearch, FeaturesOfMovesFromTheirNodeEqualThoseCountedAfresh) {
    const std::string text = rows({"##############", //
                                   "#    #   #   #", //
                                   "# $  $   # $ #", //
                                   "#            #", //
                                   "## ### # #####", //
                                   "#  $   #  .  #", //
                                   "# .  $   .$  #", //
                                   "#  @ .  .  . #", //
                                   "##############"});
    auto engine = std::make_unique<cw::Engine>();
    ASSERT_EQ(cwtest::load(engine->levelToLoad(), text), cw::Outcome::Ready);
    engine->setTimeLimit(60);
    ASSERT_EQ(cw::EngineProbe::prepareRun(*engine), cw::Outcome::Ready);
    const cw::Level& lv = engine->level();
    const cw::SearchPosition& start = cw::EngineProbe::start(*engine);
    cw::Board board{};
    for (int c = 0; c < lv.cellCount; c++)
        board[c] = start.searchBoard[c] == cw::Blocked ? cw::Blocked : cw::Free;
    cw::RoomMap rooms;
    rooms.build(lv, board.data());
    ASSERT_GE(rooms.links().size(), 2u);
    cw::HotspotTable hotspots;
    ASSERT_TRUE(hotspots.build(lv, board.data(), start.pushMask.data(), rooms, engine->control()));
    cw::MacroMoveGenerator generator;
    std::mt19937 random(5);
    std::vector<std::int16_t> boxes(start.boxList.begin(), start.boxList.begin() + start.boxCount);
    int player = start.searchPlayer;
    int compared = 0;
    for (int step = 0; step < 40; step++) {
        for (const int b : boxes) board[b] = cw::BoxOn;
        rooms.noteNode(board.data());
        hotspots.noteNode(lv, boxes.data(), start.boxCount);
        std::vector<cw::MacroMove> moves;
        generator.generate(lv, board.data(), boxes.data(), start.boxCount, player, start.pushMask.data(),
                           moves);
        for (const cw::MacroMove& m : moves) {
            std::vector<std::int16_t> after = boxes;
            after[static_cast<std::size_t>(m.box)] = m.to;
            board[m.from] = cw::Free;
            board[m.to] = cw::BoxOn;
            EXPECT_EQ(rooms.brokenLinksAfter(board.data(), m.from, m.to), rooms.brokenLinks(board.data()));
            EXPECT_EQ(hotspots.countAfter(lv, m.box, m.to), hotspots.count(lv, after.data(), start.boxCount));
            board[m.to] = cw::Free;
            board[m.from] = cw::BoxOn;
            compared++;
        }
        for (const int b : boxes) board[b] = cw::Free;
        if (moves.empty()) break;
        const cw::MacroMove& m = moves[random() % moves.size()];
        boxes[static_cast<std::size_t>(m.box)] = m.to;
        player = m.player;
    }
    EXPECT_GT(compared, 200);
}

// A level without a solution whose every line of moves ends where nothing moves: each such node is
// dead, and so, one by one, is every node above it, the start last; the search ends by itself.
TEST(FeatureSearch, DeadNodesTakeTheirParentsWithThem) {
    auto engine = std::make_unique<cw::Engine>();
    ASSERT_EQ(cwtest::load(engine->levelToLoad(), rows({"############", "#@ $   $ ..#", "############"})),
              cw::Outcome::Ready);
    engine->setTimeLimit(20);
    ASSERT_EQ(cw::EngineProbe::prepareRun(*engine), cw::Outcome::Ready);
    cw::FeatureSearch& search = cw::EngineProbe::feature(*engine);
    cw::FeatureOptions options;
    options.deadlocks = false; // only positions without moves die here
    search.setOptions(options);
    EXPECT_EQ(search.run(cw::EngineProbe::start(*engine)), cw::Outcome::Failed);
    const cw::FeatureStats stats = search.stats();
    EXPECT_EQ(stats.created, 3u); // the start, the first box one cell on, and two cells on
    EXPECT_EQ(stats.dead, 3u);
    EXPECT_TRUE(cw::FeatureSearchProbe(search).dead(0));
}

} // namespace

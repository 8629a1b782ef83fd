// Levels solvable by construction, solved with a short limit: none may end "Impossible", and every
// reported solution must pass a replay written apart from the engine.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "probes/random_levels.h"
#include "tests/test_levels.h"

namespace {

TEST(RandomLevels, GeneratedLevelsAreParsedReadyAndDiffer) {
    const std::string a = cwtest::randomSolvableLevel(1);
    EXPECT_EQ(a, cwtest::randomSolvableLevel(1));
    EXPECT_NE(a, cwtest::randomSolvableLevel(2));
    cw::Level level;
    EXPECT_EQ(cwtest::load(level, a), cw::Outcome::Ready) << a;
    EXPECT_EQ(level.levelStartsSolved, 0);
}

// 300 levels in six tests of 50 seeds each: a level runs at most its 3 s limit, so even a solver that
// ran every level to its limit would end each test at about 150 s, well inside CTest's 300 s.
constexpr int SeedsPerGroup = 50;
constexpr int LimitSeconds = 3;

class RandomLevelGroup : public ::testing::TestWithParam<int> {};

TEST_P(RandomLevelGroup, SolvableLevelsAreNeverImpossibleAndSolutionsReplay) {
    auto engine = std::make_unique<cw::Engine>();
    int solved = 0, runs = 0;
    const std::uint64_t first = static_cast<std::uint64_t>(GetParam()) * SeedsPerGroup + 1;
    for (std::uint64_t seed = first; seed < first + SeedsPerGroup; ++seed) {
        cwtest::RandomLevelOptions o;
        o.boxes = 1 + static_cast<int>(seed % 4);
        o.width = 7 + static_cast<int>(seed % 4);
        o.height = 7 + static_cast<int>((seed / 4) % 3);
        const std::string text = cwtest::randomSolvableLevel(seed, o);
        ASSERT_EQ(cwtest::load(engine->levelToLoad(), text), cw::Outcome::Ready) << text;
        engine->setTimeLimit(LimitSeconds);
        const cw::Outcome outcome = engine->solveLevel();
        ++runs;
        EXPECT_NE(outcome, cw::Outcome::Impossible) << "seed " << seed << "\n" << text;
        EXPECT_NE(outcome, cw::Outcome::TraceMiss) << "seed " << seed << "\n" << text;
        if (outcome != cw::Outcome::Solved) continue;
        ++solved;
        EXPECT_EQ(cwtest::replayFault(text, engine->trace().text()), "") << "seed " << seed << "\n" << text;
    }
    // Small levels: a solver that gives up on them is broken, not slow.
    EXPECT_GE(solved, runs * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLevelGroup, ::testing::Range(0, 6));

} // namespace

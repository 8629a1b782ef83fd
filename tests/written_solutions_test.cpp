// The tests' own reading of level texts and of the solutions the front ends write, on which every
// replay of a test rests: levels found as a level set finds them, a replay that refuses what is not a
// solution, and move strings taken from `solve` output, result files and the window's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_levels.h"

namespace {

using cwtest::rows;

const std::string twoPushes = rows({"#######", "#@ $ .#", "#######"}); // solved by "rRR"

TEST(LevelsOf, FindsLevelsAsALevelSetDoes) {
    const std::string level = twoPushes;
    std::string crlf, cr, indented;
    for (const std::string line : {"#######", "#@ $ .#", "#######"}) {
        crlf += line + "\r\n";
        cr += line + "\r";
        indented += "   " + line + "\n";
    }
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> levels;
    };
    const std::vector<Case> cases = {
        {"LF", level, {level}},
        {"CR LF", crlf, {level}},
        {"CR", cr, {level}},
        {"indented, kept as written", indented, {indented}},
        {"a title with a '#' before it", "# my levels, no. 1\n" + level, {level}},
        {"two levels apart by a line of spaces", level + "   \n" + level, {level, level}},
        {"a block of two players is none", rows({"#####", "#@@$.#", "#####"}) + "\n" + level, {level}},
        {"a line with a tab ends a block", rows({"#######", "#@ $ .#", "#\t#"}), {}},
        {"a vertical tab anywhere splits CR LF", crlf + "\v", {}},
        {"the text ends at a NUL", std::string("title\n") + '\0' + level, {}},
        {"too narrow", rows({"#@", "#$", "#."}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cwtest::levelsOf(c.text), c.levels) << c.what;
        EXPECT_EQ(cwtest::nthLevel(c.text, 1), c.levels.empty() ? "" : c.levels[0]) << c.what;
    }
    EXPECT_EQ(cwtest::nthLevel(level + "\n" + crlf, 2), level);
    EXPECT_EQ(cwtest::nthLevel(level, 2), "");
}

TEST(ReplayFault, AcceptsOnlyASolution) {
    // A room the player cannot reach holds a box off its goal: it takes no part.
    const std::string walledOff = rows({"##########", "#@ $ .#$.#", "##########"});
    struct Case {
        std::string level, moves, fault; // fault: empty, or the start of the reason
    };
    const std::vector<Case> cases = {
        {twoPushes, "rRR", ""},
        {twoPushes, "rrR", "letter 2 'r': walk into a wall or box"},
        {twoPushes, "rRRR", "letter 4 'R': box blocked"},
        {twoPushes, "R", "letter 1 'R': no box to push"},
        {twoPushes, "rR", "a box is not on a goal at the end"},
        {twoPushes, "rRx", "letter 3 'x': not a move"},
        {rows({"##########", "#@$..#$ ##", "##########"}), "R", "a goal is empty at the end"},
        {walledOff, "rRR", ""},
        {"no level here\n", "", "no level in the text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cwtest::replayFault(c.level, c.moves).substr(0, c.fault.size()), c.fault) << c.moves;
}

// Each text holds solutions of the set "twoPushes, then the same again"; the faults name their level.
TEST(ReplayWritten, FindsEverySolutionAndEachFault) {
    const std::string set = twoPushes + "\n" + twoPushes;
    const std::string header = "# Cratewise Ver7.3 by korrin (Aug/2021)\n# LevelSetName: set (2 levels)\n";
    struct Case {
        const char* what;
        std::string written;
        int solutions;
        std::string faults;
    };
    const std::vector<Case> cases = {
        {"solve output", "Solved\n3 moves, 2 pushes\nrRR\n", 1, ""},
        {"solve output, counts wrong", "Solved\n4 moves, 1 pushes\nrRR\n", 1,
         "level 2: 4 moves written beside 3 letters\nlevel 2: 1 pushes written beside 2 pushing letters\n"},
        {"solve output, a letter wrong", "Solved\n3 moves, 1 pushes\nrrR\n", 1,
         "level 2: letter 2 'r': walk into a wall or box\n"},
        {"result file",
         header + "   1[ 7* 3(  1)]   0sec     3moves    2pushes\n\t\trRR\n   2[ 7* 3(  1)]   0sec Failed\n",
         1, ""},
        {"result file, a solved line without move lines",
         header +
             "   1[ 7* 3(  1)]   0sec     3moves    2pushes\n   2[ 7* 3(  1)]   0sec     3moves    2pushes\n"
             "\t\trRR\n",
         2,
         "level 1: 3 moves written beside 0 letters\nlevel 1: 2 pushes written beside 0 pushing letters\n"
         "level 1: a box is not on a goal at the end\n"},
        {"result file, cut short",
         header + "   2[ 7* 3(  1)]   0sec     3moves    2pushes TraceOut\n\t\trR\n", 1,
         "level 2: the move string was cut short\nlevel 2: 3 moves written beside 2 letters\n"
         "level 2: 2 pushes written beside 1 pushing letters\nlevel 2: a box is not on a goal at the end\n"},
        {"window text", "rRR\r\n", 1, ""},
        {"window text, cut short", "rR\r\n[TraceOver]\r\n", 1,
         "level 2: the move string was cut short\nlevel 2: a box is not on a goal at the end\n"},
        {"nothing solved", "Failed (Timeout)\n", 0, ""},
    };
    for (const Case& c : cases) {
        const cwtest::Replayed r = cwtest::replayWritten(set, c.written, 2);
        EXPECT_EQ(r.solutions, c.solutions) << c.what;
        EXPECT_EQ(r.faults, c.faults) << c.what;
    }
}

} // namespace

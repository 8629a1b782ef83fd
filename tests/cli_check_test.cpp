// Solutions leaving and coming back through the command line: `batch --solutions` writes a level file
// that `list` and `check` read back, `check` replays moves from its options, standard input or a
// solution block, and `solve --format` prints the bare string or the block.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/test_levels.h"

namespace {

using cwtest::rows;

// Six levels of our own in the conventions collection files use: four the solver finishes at once,
// one impossible, one irregular.
std::string ownSet() {
    // Titles as the listing below reads them: a line before the board (Alpha, Delta), a ';'
    // comment line (Beta), and a 'Title:' line after the board (Gamma, with an Author line), while
    // the '::' line gives no title. Level 4 is impossible, and level 5, whose third row has no
    // wall on the right, is irregular.
    return "\nAlpha\n" + rows({"#######", "#@ $ .#", "#######"}) +                                   //
           "\n; Beta, \"the second\"\n" + rows({"######", "#@   #", "# $$ #", "# .. #", "######"}) + //
           "\n" + rows({"########", "#      #", "# $  $ #", "#  ..@ #", "########"}) +               //
           "Title: Gamma\nAuthor: Us\n" +                                                            //
           "\nDelta\n" + rows({"######", "#$   #", "#  .@#", "######"}) +                            //
           "\n:: open to the right ::\n" + rows({"#######", "#     #", "# $.@", "#######"}) +        //
           "\n" + rows({"#####", "#@$.#", "#####"});
}

class CliCheck : public testing::Test {
  protected:
    void SetUp() override { write("set.txt", ownSet()); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    void write(const std::string& name, const std::string& text) const {
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(file(name), std::ios::binary) << text;
    }
    cwtest::ScratchDir dir_;
};

// The move lines of each solution block of a written file, in level order; empty for a level without.
std::vector<std::string> solutionBlocks(const std::string& text, int levels) {
    std::vector<std::string> blocks;
    std::size_t at = 0;
    for (int n = 1; n <= levels; ++n) {
        const std::string board = cwtest::nthLevel(text, n);
        // Searching from the end of the previous board means an identical board earlier in the
        // file is never matched.
        at = text.find(board, at) + board.size();
        // After the last level a blank line ends the search; if none follows, find gives npos and
        // substr takes the rest of the text.
        const std::string next = n < levels ? cwtest::nthLevel(text, n + 1) : std::string("\n\n");
        const std::string between = text.substr(at, text.find(next, at) - at);
        const std::size_t block = between.find("Solution\n");
        blocks.push_back(block == std::string::npos
                             ? std::string()
                             : between.substr(block + 9, between.find('\n', block + 9) - block - 9));
    }
    return blocks;
}

TEST_F(CliCheck, SolutionsWrittenByABatchReadBack) {
    const cwtest::CliResult batch = cwtest::runCli(
        {"batch", file("set.txt"), "-t", "20", "-o", file("result.txt"), "--solutions", file("out.sok")});
    ASSERT_EQ(batch.status, 1) << batch.err; // two levels cannot be solved
    const std::string out = cwtest::readFile(file("out.sok"));
    // rfind at position 0 tests only for a prefix: the collection is named after the input's file
    // name without its extension.
    EXPECT_EQ(out.rfind("Collection: set\n", 0), 0u) << out;

    // The written file lists as the input does: the same sizes, verdicts and titles.
    const cwtest::CliResult listed = cwtest::runCli({"list", file("set.txt")});
    // Each line: number, width*height, boxes in parentheses, the verdict, a tab and the title.
    EXPECT_EQ(listed.out,
              "   1 [ 7* 3(  1)] Ready\tAlpha\n"
              "   2 [ 6* 5(  2)] Ready\tBeta, \"the second\"\n"
              "   3 [ 8* 5(  2)] Ready\tGamma\n"
              "   4 [ 6* 4(  1)] Impossible: a box that can never be pushed stands off a goal (column 2, "
              "row 2)\tDelta\n"
              "   5 [ 7* 4(  1)] Irregular: an open side: the player can walk to the edge of the map "
              "(column 7, row 3)\t\n"
              "   6 [ 5* 3(  1)] Ready\t\n");
    // The written file must list exactly as the input does.
    EXPECT_EQ(cwtest::runCli({"list", file("out.sok")}).out, listed.out);
    EXPECT_NE(out.find("Author: Us\n"), std::string::npos) << out;

    // Every solved level is solved by its block, by check and by the tests' own replay on the input.
    const std::vector<std::string> blocks = solutionBlocks(out, 6);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // Levels 4 and 5 are the impossible and the irregular one, so they get no block.
        const bool solvable = n != 4 && n != 5;
        const std::string& moves = blocks[static_cast<std::size_t>(n - 1)];
        const cwtest::CliResult check = cwtest::runCli({"check", file("out.sok"), "-l", std::to_string(n)});
        if (solvable) {
            ASSERT_FALSE(moves.empty());
            EXPECT_EQ(cwtest::replayFault(cwtest::nthLevel(ownSet(), n), moves), "");
            EXPECT_EQ(check.status, 0) << check.err;
            // The printed count equals the block's length, so the written block holds one letter
            // per move, with no repeat counts.
            EXPECT_EQ(check.out.rfind("Solved: " + std::to_string(moves.size()) + " moves, ", 0), 0u)
                << check.out;
        } else {
            EXPECT_TRUE(moves.empty());
            EXPECT_EQ(check.status, 2);
            EXPECT_EQ(check.out, "");
            EXPECT_NE(check.err.find("has no solution block"), std::string::npos) << check.err;
        }
    }
}

TEST_F(CliCheck, MovesFromOptionsStandardInputAndBlocks) {
    const std::string level = rows({"#######", "#@ $ .#", "#######"});
    // On this level r walks to the cell beside the box, and two R's push it two cells onto the
    // goal: 3 moves, 2 pushes. '2R' writes R twice.
    write("one.txt", level + "Solution\n r2R\n");
    // The same moves, split over two lines of standard input.
    write("moves.txt", "r\n2R\n");
    // Each case gives the arguments, the file given as standard input, and the expected status,
    // output and error; a null error asks only that some error is printed.
    const struct {
        std::vector<std::string> args;
        const char* input;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"check", file("one.txt")}, "/dev/null", 0, "Solved: 3 moves, 2 pushes\n", ""},
        {{"check", file("one.txt"), "--moves", "rRR"}, "/dev/null", 0, "Solved: 3 moves, 2 pushes\n", ""},
        {{"check", file("one.txt"), "--moves", "r2(R)"}, "/dev/null", 0, "Solved: 3 moves, 2 pushes\n", ""},
        {{"check", file("one.txt"), "--moves", "-"}, "moves.txt", 0, "Solved: 3 moves, 2 pushes\n", ""},
        {{"check", file("one.txt"), "--moves", "rR"},
         "/dev/null",
         1,
         "Not solved: after all 2 moves (1 pushes) 1 box stands off a goal\n",
         ""},
        {{"check", file("one.txt"), "--moves", "rRRR"},
         "/dev/null",
         1,
         "Not solved: letter 4 of 4 ('R', from column 5, row 2) pushes the box into a wall\n",
         ""},
        {{"check", file("one.txt"), "--moves", "rRz"},
         "/dev/null",
         2,
         "",
         "cratewise check: the moves cannot be read: 'z' (character 3) is no move letter (u r d l walk, U R "
         "D L "
         "push)\n"},
        {{"check", file("one.txt"), "-l", "2"},
         "/dev/null",
         2,
         "",
         "cratewise check: level 2 cannot be reached: the set's levels end at level 1\n"},
        {{"check", "-", "--moves", "-"}, "one.txt", 2, "", nullptr},
        {{"check", file("one.txt"), "--moves"}, "/dev/null", 2, "", nullptr},
    };
    // rR leaves the box one cell short, and rRRR's fourth letter pushes it from the goal into the
    // wall with the player at column 5. z is no letter, level 2 lies past the one-level file, and
    // both inputs from standard input, like a --moves with no value, are refused.
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        // Paths other than /dev/null name files in the scratch folder.
        const std::string in = std::string(c.input) == "/dev/null" ? c.input : file(c.input);
        const cwtest::CliResult r = cwtest::runCli(c.args, in);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        if (c.err != nullptr) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_FALSE(r.err.empty()); // a refusal always says why
        }
    }
    // A level without a block and no --moves: nothing to check.
    write("bare.txt", level);
    const cwtest::CliResult bare = cwtest::runCli({"check", file("bare.txt")});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err,
              "cratewise check: level 1 has no solution block (a line \"Solution\" and the moves) after "
              "its board; give the moves with --moves\n");
}

TEST_F(CliCheck, SolveFormats) {
    // lurd prints the bare string and one newline.
    const cwtest::CliResult lurd = cwtest::runCli({"solve", file("set.txt"), "-l", "2", "--format", "lurd"});
    ASSERT_EQ(lurd.status, 0) << lurd.err;
    ASSERT_FALSE(lurd.out.empty());
    const std::string moves = lurd.out.substr(0, lurd.out.size() - 1);
    // Holds only if the output ends in its newline.
    EXPECT_EQ(lurd.out, moves + "\n");
    EXPECT_EQ(cwtest::replayFault(cwtest::nthLevel(ownSet(), 2), moves), "");

    const cwtest::CliResult sok = cwtest::runCli({"solve", file("set.txt"), "-l", "2", "--format", "sok"});
    ASSERT_EQ(sok.status, 0) << sok.err;
    EXPECT_EQ(sok.out.rfind("Solution\n", 0), 0u) << sok.out;
    // Drops the 9 characters of the Solution line and the final newline before replaying.
    EXPECT_EQ(cwtest::replayFault(cwtest::nthLevel(ownSet(), 2), sok.out.substr(9, sok.out.size() - 10)), "");

    // The report stays the default.
    const cwtest::CliResult report = cwtest::runCli({"solve", file("set.txt"), "-l", "2"});
    EXPECT_EQ(report.out.rfind("Solved\n", 0), 0u) << report.out;

    // Without a solution standard output stays empty; the verdict and its reason go to standard error.
    const cwtest::CliResult impossible =
        cwtest::runCli({"solve", file("set.txt"), "-l", "4", "--format", "lurd"});
    EXPECT_EQ(impossible.status, 1);
    EXPECT_EQ(impossible.out, "");
    EXPECT_EQ(
        impossible.err,
        "cratewise solve: Impossible: a box that can never be pushed stands off a goal (column 2, row 2)\n");
    const cwtest::CliResult said = cwtest::runCli({"solve", file("set.txt"), "-l", "4"});
    // Without --format the verdict goes to standard output instead.
    EXPECT_EQ(said.out, "Impossible: a box that can never be pushed stands off a goal (column 2, row 2)\n");

    const cwtest::CliResult bad = cwtest::runCli({"solve", file("set.txt"), "--format", "xsb"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("cratewise solve: --format needs lurd or sok, not 'xsb'\n", 0), 0u) << bad.err;
}

TEST_F(CliCheck, StatisticsEndWithTheTitleAndOutputsAreNotTheInput) {
    // --to 2 runs Alpha and Beta only, so Beta's row ends the file.
    const cwtest::CliResult batch = cwtest::runCli(
        {"batch", file("set.txt"), "--to", "2", "-t", "20", "-o", "/dev/null", "--stats", file("stats.csv")});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string csv = cwtest::readFile(file("stats.csv"));
    const std::size_t header = csv.find('\n');
    // The header's last six characters before its newline.
    EXPECT_EQ(csv.substr(header - 6, 6), ",title");
    const std::size_t first = csv.find('\n', header + 1);
    EXPECT_EQ(csv.substr(first - 6, 6), ",Alpha");
    // A title with a comma and quotes is quoted, its quotes doubled.
    const std::string second = ",\"Beta, \"\"the second\"\"\"\n";
    // Beta's row is the last, so its quoted title ends the file.
    EXPECT_EQ(csv.substr(csv.size() - second.size()), second);

    // A --solutions path equal to the input is refused with status 2, and the input is left
    // unchanged.
    const cwtest::CliResult same = cwtest::runCli({"batch", file("set.txt"), "--solutions", file("set.txt")});
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("is the input the levels are read from"), std::string::npos) << same.err;
    EXPECT_EQ(cwtest::readFile(file("set.txt")), ownSet());
}

} // namespace

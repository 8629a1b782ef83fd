// `cratewise batch` as a user runs it: argument errors, an unwritable result file, and a whole run on
// levels that end without a search, with the result file and the statistics rows checked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/test_levels.h"

namespace {

// status stays -1 when the pipe cannot be opened or the program ends by a signal.
struct Ran {
    int status = -1;
    std::string out;
};

// Runs the program with `arguments` (shell words), standard output captured, stderr discarded.
Ran runCli(const std::string& arguments) {
    // Standard error is discarded here; tests that check it use cwtest::runCli, which returns it.
    const std::string command = std::string(CRATEWISE_CLI) + " " + arguments + " 2>/dev/null";
    Ran ran;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return ran;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, got);
    const int raw = pclose(pipe);
    // Only a normal exit yields the program's exit code; any other end gives -1, which no expected
    // status matches.
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return ran;
}

class CliBatchTest : public testing::Test {
  protected:
    void SetUp() override {
        // As the expectations below show, no level needs a search: level 1 is skipped as strange,
        // level 2 has its one box on a goal already, and level 3 is skipped as impossible.
        levels_ = dir_.path() / "three.txt";
        std::ofstream(levels_) << cwtest::rows({"######", "#@$$.#", "######"}) << "\n"
                               << cwtest::rows({"#####", "#@* #", "#####"}) << "\n"
                               << cwtest::rows({"#####", "#$  #", "# @.#", "#####"});
        // Keep the program's own scratch files inside the test folder.
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }

    std::string levels() const { return levels_.string(); }

    cwtest::ScratchDir dir_;
    std::filesystem::path levels_;
};

TEST_F(CliBatchTest, BadRangesAreRefusedBeforeAnythingRuns) {
    // The set has 3 levels, so 0 and 4 lie outside it; a reversed range, a word, a missing value
    // and a zero time limit are refused too.
    const char* ranges[] = {"--from 0", "--from 4", "--to 4",          "--from 3 --to 2",
                            "--from x", "--to",     "--from 2 --to 0", "-t 0"};
    const auto result = dir_.path() / "result.txt";
    for (const char* range : ranges) {
        const Ran ran = runCli("batch " + levels() + " " + range + " -o " + result.string());
        EXPECT_EQ(ran.status, 2) << range;
        // No result file is left behind, so the refusal comes before the output is opened.
        EXPECT_FALSE(std::filesystem::exists(result)) << range;
    }
}

TEST_F(CliBatchTest, UnwritableResultFileIsRefused) {
    const auto folder = dir_.path() / "a-folder";
    std::filesystem::create_directories(folder);
    // A folder, and a file whose parent folder does not exist.
    const std::string targets[] = {folder.string(), (dir_.path() / "missing" / "result.txt").string()};
    for (const std::string& target : targets) {
        const Ran ran = runCli("batch " + levels() + " -o " + target);
        EXPECT_EQ(ran.status, 3) << target; // an output that cannot be written
        EXPECT_EQ(ran.out, "") << target;
    }
}

TEST_F(CliBatchTest, WritesResultFileAndStatistics) {
    const auto result = dir_.path() / "result.txt";
    const auto stats = dir_.path() / "stats.csv";
    // --from 2 skips level 1, and -t 9 appears as TimeLimit 9sec in the header.
    const Ran ran = runCli("batch " + levels() + " --from 2 -t 9 --trace -o " + result.string() +
                           " --stats " + stats.string());
    ASSERT_EQ(ran.status, 1); // level 3 is not solved
    EXPECT_EQ(ran.out, "");
    // Dates are the local time of the run: mask them.
    const std::string text = std::regex_replace(cwtest::readFile(result),
                                                std::regex("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d"), "DATE");
    // Level 2 counts as solved with 0 moves and 0 pushes; level 3 counts as skipped, not failed;
    // level 1 has no row.
    EXPECT_EQ(text, "# Cratewise Ver7.3 by korrin (Aug/2021)\n"
                    "# LevelSetName: three (3 levels)\n"
                    "# MaxSize [50*50(64)] Memory 3.5GB TimeLimit 9sec\n"
                    " No.  W  H   B    Time        [DATE Start]\n"
                    "------------------------------------------------------\n"
                    "   2[ 5* 3(  1)]   0sec     0moves    0pushes\n"
                    "   3[ 5* 4(  1)]   0sec Skiped Impossible\n"
                    "------------------------------------------------------\n"
                    "# Solved:   1 levels         [DATE Finish]\n"
                    "# Failed:   0 levels\n"
                    "# Skiped:   1 levels\n");
    const std::string csv = cwtest::readFile(stats);
    // Outcome 8 is Solved and 7 is Skiped Impossible; the stage and stage time columns stay empty
    // for levels that ran no search.
    const std::regex rows("number,width,height,boxes,outcome,outcome_text,elapsed_ms,moves,pushes,solved_by,"
                          "thread_one_nodes,thread_two_nodes,stage,stage1_ms,stage2_ms,feature_nodes,"
                          "moves_before,pushes_before,optimize_ms,title\n"
                          "2,5,3,1,8,Solved,\\d+,0,0,0,0,0,,,,0,0,0,,\n"
                          "3,5,4,1,7,Skiped Impossible,\\d+,0,0,0,0,0,,,,0,0,0,,\n");
    EXPECT_TRUE(std::regex_match(csv, rows)) << csv;
    // The written solutions are replayed on the level file: one solution, no faults.
    const cwtest::Replayed replayed = cwtest::replayWritten(cwtest::readFile(levels_), text);
    EXPECT_EQ(replayed.solutions, 1);
    EXPECT_EQ(replayed.faults, "");
}

// --solver picks the searches; the statistics say which one solved (1 thread one, 3 thread two's
// bidirectional search, 4 the feature search, whose stage column names it), and a list that names
// something else, or a search twice, is refused with the reason.
TEST_F(CliBatchTest, SolverOptionPicksTheSearchingThread) {
    const auto two = dir_.path() / "two.txt";
    std::ofstream(two) << cwtest::rows({"#######", "#@    #", "# $ $ #", "# . . #", "#######"}) << "\n"
                       << cwtest::rows({"#######", "#     #", "# $@$ #", "#.   .#", "#######"});
    const auto stats = dir_.path() / "stats.csv";
    const auto result = dir_.path() / "result.txt";
    // Each pair holds the word and a fragment of the row: solved_by 1 or 3, or for the feature
    // search 4 followed by zero node counts for both threads and the stage name.
    for (const auto& [word, by] :
         {std::pair{"one", ",1,"}, std::pair{"two", ",3,"}, std::pair{"feature", ",4,0,0,feature,"}}) {
        const Ran ran = runCli("batch " + two.string() + " --solver " + word + " -t 20 --trace -o " +
                               result.string() + " --stats " + stats.string());
        ASSERT_EQ(ran.status, 0) << word;
        const cwtest::Replayed replayed =
            cwtest::replayWritten(cwtest::readFile(two), cwtest::readFile(result));
        EXPECT_EQ(replayed.solutions, 2) << word;
        EXPECT_EQ(replayed.faults, "") << word;
        const std::string csv = cwtest::readFile(stats);
        // Searching for a newline followed by the number finds each level's row and skips the
        // header line.
        for (const char* row : {"\n1,", "\n2,"}) {
            const std::size_t at = csv.find(row);
            ASSERT_NE(at, std::string::npos) << csv;
            // The row's text without its newline, from the number to the line end.
            const std::string line = csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
            EXPECT_NE(line.find(",8,Solved,"), std::string::npos) << line;
            EXPECT_NE(line.find(by), std::string::npos) << word << ": " << line;
        }
    }
    // Each refused list, with a fragment of the reason it must print.
    for (const auto& [word, why] :
         {std::pair{"three", "'three' is no search"}, std::pair{"one,one", "'one' is named twice"},
          std::pair{"one,", "an empty name"}, std::pair{"feature,both", "'both' is no search"}}) {
        const cwtest::CliResult refused =
            cwtest::runCli({"batch", two.string(), "--solver", word, "-o", "/dev/null"});
        EXPECT_EQ(refused.status, 2) << word;
        EXPECT_NE(refused.err.find(why), std::string::npos) << word << ": " << refused.err;
    }
    // A list races the searches it names; whichever solves, the string solves the level.
    const Ran raced = runCli("solve " + two.string() + " -l 2 --solver one,feature -t 20");
    EXPECT_EQ(raced.status, 0);
    EXPECT_EQ(cwtest::replayWritten(cwtest::readFile(two), raced.out, 2).faults, "") << raced.out;
    // A single named search also solves level 2 alone, and its string replays as one solution.
    const Ran solved = runCli("solve " + two.string() + " -l 2 --solver one -t 20");
    EXPECT_EQ(solved.status, 0);
    const cwtest::Replayed replayed = cwtest::replayWritten(cwtest::readFile(two), solved.out, 2);
    EXPECT_EQ(replayed.solutions, 1) << solved.out;
    EXPECT_EQ(replayed.faults, "") << solved.out;
    // --solver with no value after it is an argument error.
    EXPECT_EQ(runCli("solve " + two.string() + " --solver").status, 2);
}

TEST_F(CliBatchTest, WithoutResultPathTheFileGoesToStandardOutput) {
    // --to 1 runs only the strange level, which is skipped, so the exit status is 1.
    const Ran ran = runCli("batch " + levels() + " --to 1");
    ASSERT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find("# LevelSetName: three (3 levels)\n"), std::string::npos);
    EXPECT_NE(ran.out.find("\n   1[ 6* 3(  2)]   0sec Skiped Strange\n---"), std::string::npos);
    EXPECT_NE(ran.out.find("# Skiped:   1 levels\n"), std::string::npos);
    // No row for level 2 is written.
    EXPECT_EQ(ran.out.find("   2["), std::string::npos);
}

} // namespace

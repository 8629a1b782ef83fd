// A batch split into shards and merged gives what one batch over the whole range gives: the same
// level lines (times aside), the same summary counts and statistics rows, and move strings that
// replay on the levels; shards run one after another or side by side under GNU parallel. Bad shard
// words and every merge that cannot be done are refused with their reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/test_levels.h"

namespace {

namespace fs = std::filesystem;

// The words joined by spaces, as a shell command line.
std::string words(std::initializer_list<std::string> parts) {
    std::string line;
    for (const std::string& p : parts) {
        if (!line.empty()) line += ' ';
        line += p;
    }
    return line;
}

// Level lines and summary counts without the seconds and the dates.
std::string withoutTimes(const std::string& text) {
    std::string out = std::regex_replace(text, std::regex("\\]\\s*\\d+sec"), "]Nsec");
    return std::regex_replace(out, std::regex("\\[\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d (Start|Finish)\\]"),
                              "[DATE]");
}

// Statistics rows without the elapsed milliseconds (column 7) and what depends on which thread
// solved first (columns 10 to 15: solved by, the node counts, the stage, the stage times); the
// columns after them (the feature search's nodes, the title) are kept.
std::string withoutRaces(const std::string& csv) {
    const std::regex racy("^(([^,]*,){6})[^,]*,([^,]*,[^,]*,)[^,]*,[^,]*,[^,]*,[^,]*,[^,]*,[^,]*,([^\n]*)$",
                          std::regex::multiline);
    return std::regex_replace(csv, racy, "$1,$3$4");
}

// The numbers of a result file's level lines, in the order written.
std::vector<int> levelNumbers(const std::string& result) {
    std::vector<int> numbers;
    const std::regex line("^ *(\\d+)\\[", std::regex::multiline);
    for (auto it = std::sregex_iterator(result.begin(), result.end(), line); it != std::sregex_iterator();
         ++it)
        numbers.push_back(std::stoi((*it)[1]));
    return numbers;
}

class CliShards : public ::testing::Test {
  protected:
    void SetUp() override {
        // Eight levels of our own: six solved ones, an impossible one (7) and an irregular one (8).
        // The titles hold a comma and quotes, which the statistics quote and the merge keeps.
        for (int i = 0; i < 6; i++) {
            std::string middle(10, ' ');
            middle.front() = '#';
            middle.back() = '#';
            middle.replace(static_cast<std::size_t>(1 + i), 3, "@$.");
            // Appended piece by piece: GCC 12 warns wrongly on the concatenation of temporaries here.
            set_ += "\nRoom ";
            set_ += std::to_string(i + 1);
            set_ += ", \"east\"\n";
            set_ += cwtest::rows({"##########", middle.c_str(), "##########"});
        }
        set_ += '\n';
        set_ += cwtest::rows({"######", "#$ @.#", "#    #", "######"});
        set_ += '\n';
        set_ += cwtest::rows({"#######", "#     #", "# $.@", "#######"});
        std::ofstream(file("set.txt")) << set_;
    }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // `batch` over the set with thread two alone, so that each level's move string is the same in
    // every run, the move strings written, and `more` after the common words.
    std::vector<std::string> batch(const std::vector<std::string>& more) const {
        std::vector<std::string> args{"batch", file("set.txt"), "-t", "10", "--solver", "two", "--trace"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Checks a merged result and statistics file against a single batch's over the same range, and
    // replays the merged file's move strings.
    void expectSameAsSingle(const std::string& merged, const std::string& mergedCsv,
                            const std::string& single, const std::string& singleCsv, int solved) const {
        const std::string one = cwtest::readFile(single);
        const std::string joined = cwtest::readFile(merged);
        EXPECT_NE(one.find("# Solved: " + std::string(solved < 10 ? "  " : " ") + std::to_string(solved) +
                           " levels"),
                  std::string::npos)
            << one;
        EXPECT_EQ(withoutTimes(joined), withoutTimes(one));
        EXPECT_EQ(withoutRaces(cwtest::readFile(mergedCsv)), withoutRaces(cwtest::readFile(singleCsv)));
        for (const std::string* text : {&joined, &one}) {
            const cwtest::Replayed replayed = cwtest::replayWritten(set_, *text);
            EXPECT_EQ(replayed.solutions, solved) << *text;
            EXPECT_EQ(replayed.faults, "") << *text;
        }
    }

    cwtest::ScratchDir dir_;
    std::string set_;
};

// Shard K of N runs the levels whose position in the range, counted from 0 at its first level, is
// K - 1 modulo N; three shards of levels 2 to 8, run one after another, cover the range once.
TEST_F(CliShards, ShardsRunEveryNthLevelOfTheRangeAndMergeToTheSingleRun) {
    const cwtest::CliResult single = cwtest::runCli(
        batch({"--from", "2", "--to", "8", "-o", file("one.txt"), "--stats", file("one.csv")}));
    ASSERT_EQ(single.status, 1) << single.err; // levels 7 and 8 are not solved
    const std::vector<std::vector<int>> expected = {{2, 5, 8}, {3, 6}, {4, 7}};
    std::vector<std::string> inputs;
    for (int k = 1; k <= 3; k++) {
        const std::string n = std::to_string(k);
        const std::string result = file("s" + n + ".txt");
        const std::string csv = file("s" + n + ".csv");
        const cwtest::CliResult shard = cwtest::runCli(
            batch({"--from", "2", "--to", "8", "--shard", n + "/3", "-o", result, "--stats", csv}));
        EXPECT_EQ(shard.status, k == 2 ? 0 : 1) << shard.err; // shards 1 and 3 hold level 8 or 7
        const std::string text = cwtest::readFile(result);
        EXPECT_NE(text.find("# Shard: " + std::to_string(k) + "/3 of levels 2-8\n"), std::string::npos)
            << text;
        EXPECT_EQ(levelNumbers(text), expected[static_cast<std::size_t>(k - 1)]) << text;
        inputs.push_back(result);
        inputs.push_back(csv);
    }
    std::vector<std::string> merge{"merge", "-o", file("merged.txt"), "--stats", file("merged.csv")};
    merge.insert(merge.end(), inputs.rbegin(), inputs.rend()); // in any order
    const cwtest::CliResult merged = cwtest::runCli(merge);
    ASSERT_EQ(merged.status, 0) << merged.err;
    expectSameAsSingle(file("merged.txt"), file("merged.csv"), file("one.txt"), file("one.csv"), 5);
    EXPECT_NE(cwtest::readFile(file("merged.csv")).find(",\"Room 6, \"\"east\"\"\"\n7,"), std::string::npos);
}

TEST_F(CliShards, ThreeShardsThroughParallelMergeToTheSingleRun) {
    if (std::system("parallel --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed";
    const cwtest::CliResult single =
        cwtest::runCli(batch({"-o", file("one.txt"), "--stats", file("one.csv")}));
    ASSERT_EQ(single.status, 1) << single.err; // two levels are not solved
    std::string shards = "parallel " + std::string(CRATEWISE_CLI);
    for (const std::string& word :
         batch({"--shard", "{}/3", "-o", file("s{}.txt"), "--stats", file("s{}.csv")}))
        shards += " " + word;
    shards += " ::: 1 2 3 2>/dev/null";
    std::system(shards.c_str());
    const std::string merge = words({CRATEWISE_CLI, "merge", "-o", file("merged.txt"), "--stats",
                                     file("merged.csv"), file("s1.txt"), file("s2.txt"), file("s3.txt"),
                                     file("s1.csv"), file("s2.csv"), file("s3.csv")});
    ASSERT_EQ(std::system(merge.c_str()) >> 8, 0);
    expectSameAsSingle(file("merged.txt"), file("merged.csv"), file("one.txt"), file("one.csv"), 6);
}

TEST_F(CliShards, ShardWordsOutsideOneToNAreRefused) {
    for (const char* word : {"0/3", "4/3", "1/0", "0/0", "-1/3", "junk", "1/3x", "1/", "/3", "1:3", ""}) {
        const cwtest::CliResult r = cwtest::runCli(batch({"--shard", word, "-o", file("r.txt")}));
        EXPECT_EQ(r.status, 2) << word;
        EXPECT_NE(r.err.find("--shard needs K/N with 1 <= K <= N, not '" + std::string(word) + "'"),
                  std::string::npos)
            << word << ": " << r.err;
        EXPECT_FALSE(fs::exists(file("r.txt"))) << word;
    }
    const cwtest::CliResult bare = cwtest::runCli({"batch", file("set.txt"), "--shard"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.err.find("--shard needs K/N"), std::string::npos) << bare.err;
}

// What merge refuses (status 2, nothing written), what it writes but reports (levels no file holds:
// status 1) and outputs it cannot write (status 3).
TEST_F(CliShards, MergeErrorsAreSaidWithTheirStatus) {
    for (int k = 1; k <= 3; k++) {
        const std::string n = std::to_string(k);
        const cwtest::CliResult shard = cwtest::runCli(
            batch({"--shard", n + "/3", "-o", file("s" + n + ".txt"), "--stats", file("s" + n + ".csv")}));
        ASSERT_NE(shard.status, 2) << shard.err;
    }
    std::ofstream(file("other.csv")) << "number,width,height,boxes,outcome\n1,10,3,1,8\n";
    const std::string out = file("merged.txt");
    const std::string s1 = file("s1.txt"), s2 = file("s2.txt"), s3 = file("s3.txt");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string said; // part of stderr
    };
    const std::vector<Case> cases = {
        {"no -o", {"merge", s1, s2, s3}, 2, "-o RESULT is needed"},
        {"no inputs", {"merge", "-o", out}, 2, "no files to merge"},
        {"an unreadable input",
         {"merge", "-o", out, s1, file("none.txt")},
         2,
         "cannot read " + file("none.txt")},
        {"a CSV without --stats",
         {"merge", "-o", out, s1, s2, s3, file("s1.csv")},
         2,
         file("s1.csv") + " is a statistics file; give --stats CSV"},
        {"--stats without a CSV",
         {"merge", "-o", out, "--stats", file("m.csv"), s1, s2, s3},
         2,
         "--stats given, but no statistics file among the inputs"},
        {"a shard twice", {"merge", "-o", out, s1, s2, s1}, 2, "shard 1 is given twice; nothing written"},
        {"not a result file", {"merge", "-o", out, s1, file("set.txt")}, 2, "is not a result file"},
        {"statistics of other columns",
         {"merge", "-o", out, "--stats", file("m.csv"), s1, s2, s3, file("s1.csv"), file("other.csv")},
         2,
         "has other columns than"},
        {"levels in no file", {"merge", "-o", out, s1, s3}, 1, "3 levels of the range are in no file: 2 5 8"},
        {"an unwritable result", {"merge", "-o", file("no/merged.txt"), s1, s2, s3}, 3, "cannot write"},
        {"unwritable statistics",
         {"merge", "-o", out, "--stats", file("no/m.csv"), s1, s2, s3, file("s1.csv"), file("s2.csv"),
          file("s3.csv")},
         3,
         "cannot write '" + file("no/m.csv") + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(out);
        const cwtest::CliResult r = cwtest::runCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // Refused: nothing written. Levels missing: the file is written with the levels there are.
        EXPECT_EQ(fs::exists(out), c.status != 2 && c.args[2] == out);
        if (c.status == 1) {
            const std::string merged = cwtest::readFile(out);
            EXPECT_EQ(levelNumbers(merged), (std::vector<int>{1, 3, 4, 6, 7}));
            EXPECT_EQ(cwtest::replayWritten(set_, merged).faults, "") << merged;
        }
    }
}

} // namespace

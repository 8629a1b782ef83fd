// The optimiser on the command line: `optimize` with a string given or read from standard input and
// its refusals, `solve --optimize`, and `batch --optimize` with the counts before in the statistics,
// which `merge` carries. Every move string printed is replayed by the tests' own replay.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_levels.h"

namespace {

// Two boxes, each four cells from its goal on its own row.
const std::string twin = cwtest::rows({
    "#########",
    "#       #",
    "# $   . #",
    "#@      #",
    "# $   . #",
    "#       #",
    "#########",
});
// One box in an open room, three cells from its goal.
const std::string room = cwtest::rows({
    "########",
    "#      #",
    "#      #",
    "# @$  .#",
    "#      #",
    "#      #",
    "########",
});
// Both boxes of `twin` pushed round a bend: 12 pushes where 8 do.
const std::string twinDetour = "uurDldRRdrUluRRdddlllUluRRurDldRR";

// The lines after the first, joined: the move string as printed in lines of 50.
std::string movesAfterFirstLine(const std::string& out) {
    std::istringstream in(out);
    std::string line, moves;
    std::getline(in, line);
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 50u);
        moves += line;
    }
    return moves;
}

int countOf(const std::string& moves, bool pushes) {
    int n = 0;
    for (char c : moves) n += !pushes || (c >= 'A' && c <= 'Z') ? 1 : 0;
    return n;
}

// The fields of a CSV line.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) out.push_back(f);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

class CliOptimize : public testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(file("levels.txt")) << twin << "\n" << room;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

    cwtest::ScratchDir dir_;
};

TEST_F(CliOptimize, AGivenStringComesBackShorterAndReplays) {
    const cwtest::CliResult r =
        cwtest::runCli({"optimize", file("levels.txt"), "-l", "1", "--moves", twinDetour});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string moves = movesAfterFirstLine(r.out);
    EXPECT_EQ(cwtest::replayFault(twin, moves), "") << moves;
    const cwtest::BestCounts best = cwtest::bestCounts(twin, true);
    EXPECT_EQ(countOf(moves, true), best.pushes);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              std::to_string(countOf(moves, false)) + " moves, " + std::to_string(countOf(moves, true)) +
                  " pushes (before: " + std::to_string(countOf(twinDetour, false)) + " moves, " +
                  std::to_string(countOf(twinDetour, true)) + " pushes)");
    const std::string before = "optimised from " + std::to_string(countOf(twinDetour, false)) + " moves, " +
                               std::to_string(countOf(twinDetour, true)) + " pushes to ";
    EXPECT_NE(r.err.find(before), std::string::npos) << r.err;

    // The same string from standard input, in lines as `solve` prints them and with CR LF endings.
    std::ofstream(file("moves.txt")) << twinDetour.substr(0, 20) << "\r\n" << twinDetour.substr(20) << "\r\n";
    const cwtest::CliResult piped =
        cwtest::runCli({"optimize", file("levels.txt"), "--moves", "-", "-t", "30"}, file("moves.txt"));
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, r.out);
}

TEST_F(CliOptimize, MovesFirstIsAskedFor) {
    // Level 2 solved with the fewest moves that are all pushes: nothing to trade either way.
    const cwtest::CliResult r = cwtest::runCli(
        {"optimize", file("levels.txt"), "-l", "2", "--moves", "RRR", "--optimize-for", "moves"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 moves, 3 pushes (before: 3 moves, 3 pushes)\nRRR\n");
    EXPECT_NE(r.err.find("no shorter solution found"), std::string::npos) << r.err;
}

TEST_F(CliOptimize, RefusalsSayWhyAndPrintNothing) {
    std::ofstream(file("irregular.txt")) << cwtest::rows({"######", "#@$$.#", "######"});
    std::ofstream(file("in.txt")) << twin;
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"optimize", file("levels.txt"), "--moves", "uRRRR"},
         "the moves do not solve level 1: the moves end"},
        {{"optimize", file("levels.txt"), "--moves", "uRRRRRR"}, "level 1: letter 7 'R': the box is blocked"},
        {{"optimize", file("levels.txt")}, "--moves STRING (or - for standard input) is required"},
        {{"optimize", "-", "--moves", "-"}, "standard input cannot give both the levels and the moves"},
        {{"optimize", file("levels.txt"), "--moves", "RRR", "--optimize-for", "boxes"},
         "--optimize-for needs pushes or moves, not 'boxes'"},
        {{"optimize", file("levels.txt"), "-l", "3", "--moves", "RRR"}, "level 3 cannot be reached"},
        {{"optimize", file("irregular.txt"), "--moves", "RR"}, "cannot be solved as it stands: Irregular"},
        {{"optimize", file("levels.txt"), "--moves", "RRR", "-t", "0"}, "-t needs a whole number from 1"},
        {{"solve", file("levels.txt"), "--optimize", "-1"}, "--optimize needs a whole number from 0"},
        {{"batch", file("levels.txt"), "--optimize-for", "all"}, "--optimize-for needs pushes or moves"},
    };
    for (const Case& c : cases) {
        const cwtest::CliResult r = cwtest::runCli(c.args, file("in.txt"));
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.said;
    }
}

TEST_F(CliOptimize, SolvePrintsTheShortenedSolution) {
    const cwtest::CliResult r = cwtest::runCli({"solve", file("levels.txt"), "-t", "30", "--optimize", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.substr(0, 7), "Solved\n");
    const std::string rest = r.out.substr(7);
    const std::string moves = movesAfterFirstLine(rest);
    EXPECT_EQ(cwtest::replayFault(twin, moves), "") << moves;
    EXPECT_EQ(rest.substr(0, rest.find('\n')), std::to_string(countOf(moves, false)) + " moves, " +
                                                   std::to_string(countOf(moves, true)) + " pushes");
    // Small enough for the optimiser to reach the best counts of the exhaustive search.
    const cwtest::BestCounts best = cwtest::bestCounts(twin, true);
    EXPECT_EQ(countOf(moves, true), best.pushes);
    EXPECT_EQ(countOf(moves, false), best.moves);
    EXPECT_TRUE(r.err.find("cratewise solve: optimised from") != std::string::npos ||
                r.err.find("cratewise solve: no shorter solution found") != std::string::npos)
        << r.err;
}

// The statistics keep their columns and gain the counts before at the end; the result file shows
// the shortened solutions, which replay.
TEST_F(CliOptimize, BatchWritesTheCountsBeforeAndMergeCarriesThem) {
    const std::string header =
        "number,width,height,boxes,outcome,outcome_text,elapsed_ms,moves,pushes,solved_by,"
        "thread_one_nodes,thread_two_nodes,stage,stage1_ms,stage2_ms,feature_nodes,moves_before,"
        "pushes_before,optimize_ms,title";
    const std::string levels[] = {twin, room};
    for (const bool optimize : {false, true}) {
        SCOPED_TRACE(optimize ? "optimised" : "as found");
        std::vector<std::string> args = {
            "batch",   file("levels.txt"), "-t", "30", "--trace", "-o", file("result.txt"),
            "--stats", file("stats.csv")};
        if (optimize) args.insert(args.end(), {"--optimize", "30"});
        const cwtest::CliResult r = cwtest::runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream csv(cwtest::readFile(file("stats.csv")));
        std::string line;
        std::getline(csv, line);
        EXPECT_EQ(line, header);
        for (int level = 1; level <= 2; level++) {
            ASSERT_TRUE(std::getline(csv, line));
            const std::vector<std::string> f = fields(line);
            ASSERT_EQ(f.size(), 20u) << line;
            EXPECT_EQ(f[0], std::to_string(level));
            EXPECT_EQ(f[5], "Solved");
            const int moves = std::stoi(f[7]), pushes = std::stoi(f[8]);
            const int movesBefore = std::stoi(f[16]), pushesBefore = std::stoi(f[17]);
            if (optimize) {
                EXPECT_LE(pushes, pushesBefore) << line;
                EXPECT_TRUE(pushes < pushesBefore || moves <= movesBefore) << line;
                EXPECT_NE(f[18], "") << line;
                EXPECT_EQ(pushes, cwtest::bestCounts(levels[level - 1], true).pushes) << line;
            } else {
                EXPECT_EQ(moves, movesBefore) << line;
                EXPECT_EQ(pushes, pushesBefore) << line;
                EXPECT_EQ(f[18], "") << line;
            }
        }
        // The move lines under each level line of the result file replay on that level.
        std::istringstream result(cwtest::readFile(file("result.txt")));
        int level = 0;
        std::string moves;
        auto check = [&] {
            if (level > 0) {
                EXPECT_EQ(cwtest::replayFault(levels[level - 1], moves), "") << level << ": " << moves;
            }
        };
        while (std::getline(result, line)) {
            if (line.rfind("\t\t", 0) == 0) {
                moves += line.substr(2);
            } else if (line.size() > 4 && line[4] == '[') {
                check();
                level = std::stoi(line.substr(0, 4));
                moves.clear();
            }
        }
        check();
        EXPECT_EQ(level, 2);
    }

    // Two shards of an optimised batch merge into one statistics file with the same columns.
    for (const char* shard : {"1/2", "2/2"}) {
        const std::string name = std::string("shard") + shard[0];
        const cwtest::CliResult r =
            cwtest::runCli({"batch", file("levels.txt"), "-t", "30", "--optimize", "30", "--shard", shard,
                            "-o", file(name + ".txt"), "--stats", file(name + ".csv")});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const cwtest::CliResult merged =
        cwtest::runCli({"merge", "-o", file("merged.txt"), "--stats", file("merged.csv"), file("shard1.txt"),
                        file("shard2.txt"), file("shard1.csv"), file("shard2.csv")});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const std::string one = cwtest::readFile(file("shard1.csv"));
    const std::string two = cwtest::readFile(file("shard2.csv"));
    EXPECT_EQ(cwtest::readFile(file("merged.csv")), one + two.substr(two.find('\n') + 1));
}

} // namespace

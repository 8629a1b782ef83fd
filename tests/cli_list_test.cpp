// cratewise list run as a program: its lines, its errors and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level/sample_set.h"
#include "tests/test_levels.h"

namespace {

namespace fs = std::filesystem;
using cwtest::rows;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

class CliList : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return dir_.file(name); }
    // The file's path in single quotes, for the shell.
    std::string quotedFile(const std::string& name) const {
        std::string quoted = "'";
        quoted += file(name);
        quoted += '\'';
        return quoted;
    }

    // Runs `cratewise list <args>` with the settings folder inside the temp dir.
    CliRun list(const std::string& args, const std::string& stdinFile = "/dev/null") const {
        // The command goes through the shell, so `args` are pasted in unquoted and each path is
        // wrapped in single quotes here. XDG_CONFIG_HOME points into the scratch folder, so no
        // settings outside it are read or written. Standard input comes from `stdinFile`, which
        // defaults to /dev/null so the program never waits on a terminal. Each call overwrites
        // out.txt and err.txt and then reads them back.
        const std::string command = "XDG_CONFIG_HOME='" + file("config") + "' '" CRATEWISE_CLI "' list " +
                                    args + " <'" + stdinFile + "' >'" + file("out.txt") + "' 2>'" +
                                    file("err.txt") + "'";
        CliRun run;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, and a run ended by a signal rather than by exit is
        // reported as -1.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = cwtest::readFile(file("out.txt"));
        run.err = cwtest::readFile(file("err.txt"));
        return run;
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream out(file(name), std::ios::binary);
        out << text;
    }

    cwtest::ScratchDir dir_;
};

// Splits on '\n' and drops the final newline, so "a\nb\n" gives {"a", "b"} and "" gives an empty
// vector.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A closed room 51 columns wide and 5 rows high, with one box next to its goal. The
// EveryStateTextWithItsReason test expects it to be listed as "51* 5" and Size Over.
std::string wideLevel() {
    std::string wall(51, '#');
    std::string inner(51, ' ');
    inner.front() = '#';
    inner.back() = '#';
    std::string middle = inner;
    middle.replace(1, 4, "@ $.");
    return wall + "\n" + inner + "\n" + middle + "\n" + inner + "\n" + wall + "\n";
}

TEST_F(CliList, SampleSetByDefaultAndByFlag) {
    // With no arguments and with --sample, `list` prints the same six sample levels.
    for (const std::string args : {"", "--sample"}) {
        SCOPED_TRACE(args);
        const CliRun run = list(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = splitLines(run.out);
        ASSERT_EQ(lines.size(), 6u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            char expected[8];
            // Builds the expected opening of each line: for i = 0, "%4d [" gives "   1 [", six
            // characters, which fits the 8-byte buffer with its terminator.
            std::snprintf(expected, sizeof expected, "%4d [", static_cast<int>(i + 1));
            EXPECT_EQ(lines[i].substr(0, 6), expected);
            // The sample levels' labels are their titles.
            const std::string label = cw::sampleLevelLabel(static_cast<int>(i + 1));
            // The 7 is the length of " Ready\t", so this compares the tail of the line from the
            // state word to the end.
            EXPECT_EQ(lines[i].substr(lines[i].size() - label.size() - 7), " Ready\t" + label);
        }
    }
}

TEST_F(CliList, EveryStateTextWithItsReason) {
    // Five blocks, one for each state; the "; five levels" line becomes the first level's title,
    // and the others have empty titles.
    const std::string text = "; five levels\n" + rows({"#######", "#     #", "# $.@ #", "#######"}) + "\n" +
                             wideLevel() + "\n" + rows({"######", "#$   #", "#  .@#", "######"}) + "\n" +
                             rows({"#######", "#     #", "# $.@", "#######"}) + "\n" +
                             rows({"########", "#      #", "# $$$@ #", "# .... #", "########"});
    write("set.txt", text);
    const CliRun run = list(quotedFile("set.txt"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out,
        "   1 [ 7* 4(  1)] Ready\tfive levels\n"
        "   2 [51* 5(  1)] Size Over\t\n"
        "   3 [ 6* 4(  1)] Impossible: a box that can never be pushed stands off a goal (column 2, row 2)\t\n"
        "   4 [ 7* 4(  1)] Irregular: an open side: the player can walk to the edge of the map (column 7, "
        "row 3)\t\n"
        "   5 [ 8* 5(  3)] Irregular: the numbers of boxes and goals differ (3 boxes, 4 goals)\t\n");

    // 65 boxes and 65 goals in a closed 20 x 23 room.
    auto line = [](char fill, int n) {
        // Builds one 20-character row with walls at both ends and columns 1 to n filled with
        // `fill`.
        std::string row(20, ' ');
        row.front() = '#';
        row.back() = '#';
        for (int c = 1; c <= n; ++c) row[static_cast<std::size_t>(c)] = fill;
        row += '\n';
        return row;
    };
    std::string many = std::string(20, '#');
    many += '\n';
    std::string top = line(' ', 0);
    top[1] = '@';
    many += top;
    // Five rounds of 13 boxes and 13 goals give 65 of each. The room is 20 wide and 1 + 1 + 5 × 4
    // + 1 = 23 rows high.
    for (int r = 0; r < 5; ++r) many += line('$', 13) + line(' ', 0) + line('.', 13) + line(' ', 0);
    many.append(20, '#');
    many += '\n';
    write("many.txt", many);
    EXPECT_EQ(list(quotedFile("many.txt")).out, "   1 [20*23( 65)] Boxes Over\t\n");
}

TEST_F(CliList, StandardInputAndFolder) {
    const std::string level = rows({"#######", "#     #", "# $.@ #", "#######"});
    write("in.txt", "title\n" + level + "\n" + level);
    // A line above the first board is taken as that board's title, so level 1 shows "title" and
    // level 2 shows nothing after the tab.
    const CliRun piped = list("-", file("in.txt"));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "   1 [ 7* 4(  1)] Ready\ttitle\n   2 [ 7* 4(  1)] Ready\t\n");

    fs::create_directory(file("folder"));
    // Three numbered files in a folder are listed as three levels.
    for (int n = 1; n <= 3; ++n) write("folder/lv0" + std::to_string(n) + ".txt", level);
    const CliRun folder = list(quotedFile("folder"));
    EXPECT_EQ(folder.status, 0);
    EXPECT_EQ(splitLines(folder.out).size(), 3u);
}

TEST_F(CliList, Failures) {
    const CliRun missing = list(quotedFile("missing.txt"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    // A missing file prints nothing on standard output and exactly one line on standard error.
    EXPECT_EQ(splitLines(missing.err).size(), 1u);
}

// A text without a level: list, solve, batch and check each name the reason, from the whole text,
// and end with status 2 before anything runs.
TEST_F(CliList, EveryReasonForNoLevel) {
    // 13000 spaces push the text past the window; the expected reasons show that the whole text is
    // judged, not only its start.
    const std::string pad(13000, ' '); // longer than the text window, so the reason is not only its start
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "the text is empty"},
        {"words only", "no levels in here\n" + pad + "\n", "no line is a map line"},
        {"two rows", rows({"#####", "#@$.#"}), "1 block dropped: fewer than 3 rows"},
        {"narrow", rows({"##", "#@", "#$", "#.", "##"}), "1 block dropped: narrower than 3 columns"},
        {"no box", rows({"#####", "#@ .#", "#####"}), "1 block dropped: no box"},
        {"no goal", rows({"####", "#@$#", "####"}), "1 block dropped: no goal"},
        {"no player", rows({"#####", "# $.#", "#####"}), "1 block dropped: no player"},
        {"two players", rows({"######", "#@$.@#", "######"}), "1 block dropped: two players"},
        {"two blocks", rows({"####", "#@$#", "####"}) + pad + "\n" + rows({"#####", "#@ .#", "#####"}),
         "2 blocks dropped, the first: no goal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("none.txt", c.text);
        const std::string why = std::string("no level found: ") + c.reason + "\n";
        // Each command is checked with the file given by path and with the same text from standard
        // input. Standard error must match exactly, with the command's own name in front of the
        // reason.
        for (const std::string command : {"list", "solve", "batch", "check"}) {
            SCOPED_TRACE(command);
            const cwtest::CliResult fromFile = cwtest::runCli({command, file("none.txt")});
            EXPECT_EQ(fromFile.status, 2);
            EXPECT_EQ(fromFile.out, "");
            EXPECT_EQ(fromFile.err, "cratewise " + command + ": " + why);
            const cwtest::CliResult piped = cwtest::runCli({command, "-"}, file("none.txt"));
            EXPECT_EQ(piped.status, 2);
            EXPECT_EQ(piped.err, "cratewise " + command + ": " + why);
        }
    }
    fs::create_directory(file("empty-folder"));
    const cwtest::CliResult folder = cwtest::runCli({"list", file("empty-folder")});
    EXPECT_EQ(folder.status, 2);
    // An empty folder gives its own reason, which names the numbered files it looks for.
    EXPECT_EQ(folder.err,
              "cratewise list: no level found: no file numbered 1 (such as map1.txt or level001.xsb) "
              "holds a level\n");
}

TEST_F(CliList, SharedCollections) {
    const std::string levels = CRATEWISE_SHARED_LEVELS;
    // Skips rather than fails when the shared collections are not installed.
    if (!fs::exists(levels + "/microban.xsb")) GTEST_SKIP() << "benchmark collections not present";
    const CliRun microban = list("'" + levels + "/microban.xsb'");
    EXPECT_EQ(microban.status, 0);
    const std::vector<std::string> lines = splitLines(microban.out);
    EXPECT_EQ(lines.size(), 155u);
    // Each board follows a ";N" line, which is its title.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each microban board follows a ";N" line, so level i's title is its own number and ends
        // the line.
        const std::string end = " Ready\t" + std::to_string(i + 1);
        EXPECT_EQ(lines[i].substr(lines[i].size() - end.size()), end) << lines[i];
    }
    const CliRun xsokoban = list("'" + levels + "/xsokoban-90.txt'");
    EXPECT_EQ(splitLines(xsokoban.out).size(), 90u);
}

} // namespace

#pragma once
// Small helpers for tests: level texts written row by row.
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "solver/board.h"

namespace cw {
// Outcomes print as their code and name in test failures.
inline std::ostream& operator<<(std::ostream& os, Outcome o) {
    return os << code(o) << " (" << outcomeName(o) << ")";
}
inline void PrintTo(Outcome o, std::ostream* os) {
    *os << o;
}
} // namespace cw

namespace cwtest {

// Whether this build runs under a sanitizer, which makes processes slow to start and to end.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// What a wall-clock upper bound allows on top of the time it is about: on a loaded machine (two cores
// shared with another build) a process may wait seconds for a core, and a sanitizer build starts and
// ends its processes far more slowly. Lower bounds take none.
constexpr std::chrono::milliseconds ClockSlack{Sanitized ? 10'000 : 5'000};

// Joins rows with LF, each row ended by LF.
std::string rows(std::initializer_list<const char*> lines);

// Joins rows with LF, each row ended by LF.
std::string rows(const std::vector<std::string>& lines);

// The level turned by k quarter turns clockwise (k = 0..3), mirrored left to right first for k = 4..7:
// the eight symmetries of the square. Short rows are padded with spaces first.
std::vector<std::string> symmetry(const std::vector<std::string>& lines, int k);

// The levels of a text as a level set finds them, read apart from the engine's parser: lines end at
// LF, CR or vertical tab (CR LF is one break unless the text holds a vertical tab); a map line holds a
// '#' and nothing but "-_ .$*@+#"; a run of map lines is a level when it has at least three rows and
// columns, exactly one player, a box and a goal. The text ends at its first NUL. Each level is its
// map lines as written, ended by LF.
std::vector<std::string> levelsOf(const std::string& text);

// The counts of a best solution of a tiny level, by an exhaustive cheapest-first search of our own
// over every position (box cells and the player's cell): a walk costs one move, a push one push and
// one move, weighed pushes first or moves first. {-1, -1} when the level has no solution. Meant for
// levels of a few boxes in a few dozen cells.
struct BestCounts {
    int pushes = -1;
    int moves = -1;
};
BestCounts bestCounts(const std::string& levelText, bool pushesFirst);

// The n-th level (from 1) of a text of several, as levelsOf reads them; empty when there is none.
std::string nthLevel(const std::string& text, int n);

// Replays a move string on the first level of a text (levelsOf), with rules of its own, apart from
// the engine: every letter must be a walk onto a free cell or a push of a box onto a free cell, and
// at the end every box and goal that the player's area holds must be a box on a goal (what lies
// outside the walls around the player takes no part). Empty when it solves, else the reason.
std::string replayFault(const std::string& levelText, std::string_view moves);

// A solution as a front end wrote it: the output of `solve`, a level line of a result file with its
// move lines, or the window's result text (lines of letters, CR LF).
struct WrittenSolution {
    int level = 0;  // its level's number in the set
    int moves = -1; // the counts written beside it; -1 where none were
    int pushes = -1;
    bool cut = false;    // marked as cut short ("TraceOut", "[TraceOver]")
    std::string letters; // the move lines joined
};
std::vector<WrittenSolution> writtenSolutions(const std::string& written, int solveLevel = 1);

// Every solution in `written` (see writtenSolutions; `solveLevel` is the level of a `solve` output)
// replayed with replayFault on its level's original text, `levelOf(number)`, and checked against
// the counts written beside it. A solution cut short is a fault too.
struct Replayed {
    int solutions = 0;  // how many were found
    std::string faults; // one line per fault; empty when each one replays
};
Replayed replayWritten(const std::function<std::string(int)>& levelOf, const std::string& written,
                       int solveLevel = 1);
// The same with the levels of a set's whole text (nthLevel).
Replayed replayWritten(const std::string& setText, const std::string& written, int solveLevel = 1);

// The one level every test uses that needs a run that goes on until it is stopped (a time limit, a
// cancel, Ctrl-C, a kill, a closed window) while both threads search and publish positions. It cannot
// be solved: above a crowded room of 18 boxes lie two goals, each in a row "goal, door cell, nook"
// whose door cell opens down into the room. A box reaches a goal only from its door cell, pushed by
// a player in its nook, and it enters the door cell only from the room below, leaving the player
// outside; each nook is reached otherwise only through the other row's goal (one passage leads from
// each goal over the rows to the other row's nook). Whichever goal is filled first closes the only
// way to the other's nook. Every analysis of one box alone finds both goals open, so no check before
// the search refuses it, and the search goes on until its stop (runs of 20 s, each thread alone and
// both together, all ended by their limit).
std::string endlessLevel();

// Parses the text in full into the level and returns the verdict.
cw::Outcome load(cw::Level& level, std::string text);

// Cell index of (row, column) on the loaded level.
inline int cell(const cw::Level& level, int row, int column) {
    return row * level.boardWidth + column;
}

// A fresh folder of its own, removed with everything in it at the end. Tests run as separate
// processes side by side, so no two may share a fixed scratch path.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

// The command-line program run as a child process, with its standard input, output and error
// taken from or written to files, so that tests can send it signals and time its end.
class CliProcess {
  public:
    // Starts CRATEWISE_CLI with `args`; stdin from `inPath`, stdout and stderr into `outPath` and
    // `errPath`, and `env` (NAME=value entries) added to the environment.
    // With `shell`, /bin/sh runs that command line instead, `args` after it.
    CliProcess(const std::vector<std::string>& args, const std::string& inPath, const std::string& outPath,
               const std::string& errPath, const std::vector<std::string>& env = {},
               const std::string& shell = "");
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void interrupt() const; // sends SIGINT
    void kill() const;      // sends SIGKILL
    // Waits for the end, at most `limitMs`; the exit status, or -1 when it did not end by itself
    // (it is then killed) or ended by a signal.
    int wait(int limitMs);
    // Waits until the program blocks SIGINT for its own handling, at most `limitMs`; false when it
    // did not, or ended first. A signal sent earlier would meet the default action, not the program.
    bool waitInterruptTaken(int limitMs) const;

  private:
    int pid_ = -1;
};

// Runs the program to its end (at most 60 s) and returns its exit status, standard output and error.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};
CliResult runCli(const std::vector<std::string>& args, const std::string& inPath = "/dev/null",
                 const std::vector<std::string>& env = {});
// The same for a shell command line run by /bin/sh (for ulimit and the like).
CliResult runCli(const std::vector<std::string>& args, const std::string& inPath,
                 const std::vector<std::string>& env, const std::string& shellCommand);

// The whole content of a file, empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

} // namespace cwtest

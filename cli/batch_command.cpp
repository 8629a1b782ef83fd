// `cratewise batch`: solves a range of levels one after another, writes the result file to a path or
// to standard output, and optionally one statistics row per level.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "batch/batch_run.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/load_set.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "engine/engine.h"
#include "level/level_set.h"

namespace cwcli {

namespace {

// Command-line settings of a batch as readArgs leaves them; from and to stay 0 when not given, and
// checkRange fills them in.
struct BatchArgs {
    std::string source = "--sample";
    int from = 0; // 0: not given
    int to = 0;
    int seconds = 600;
    std::string resultPath;
    bool trace = false;
    std::string statsPath;
    std::string solutionsPath;
    int shardIndex = 1;
    int shardCount = 1;
    cw::SolverChoice solver = cw::SolverChoice::Both;
    cw::FeatureOptions featureOptions;
    int optimizeSeconds = 0;
    cw::OptimizeGoal goal = cw::OptimizeGoal::Pushes;
    bool help = false;
};

bool readArgs(const Args& args, BatchArgs& out) {
    OptionReader opts(args);
    while (opts.more()) {
        // Each option is offered to every reader in turn and the first that takes it consumes it;
        // the error is reached only when none does.
        if (opts.takeHelp(out.help) || opts.take("--from", out.from, 1) || opts.take("--to", out.to, 1) ||
            opts.take("-t", out.seconds, 1) || opts.take("-o", out.resultPath) ||
            opts.takeFlag("--trace", out.trace) || opts.take("--stats", out.statsPath) ||
            opts.take("--solutions", out.solutionsPath) ||
            opts.takeShard("--shard", out.shardIndex, out.shardCount) || opts.take("--solver", out.solver) ||
            opts.take("--feature-options", out.featureOptions) ||
            opts.take("--optimize", out.optimizeSeconds, 0) || opts.take("--optimize-for", out.goal) ||
            opts.takeSource(out.source))
            continue;
        // The reader's error is printed with the usage text; runBatch turns false into
        // ExitBadInput.
        std::fprintf(stderr, "cratewise batch: %s\n%s", opts.error().c_str(), batchUsage());
        return false;
    }
    return true;
}

// Checks --from and --to against the loaded set and fills in the defaults.
bool checkRange(BatchArgs& a, int levelTotal) {
    // The defaults cover the whole set: from 1, to the set's level total.
    if (a.from == 0) a.from = 1;
    if (a.to == 0) a.to = levelTotal;
    const char* problem = nullptr;
    // 160 bytes hold each message; snprintf cuts anything longer.
    char text[160];
    // Only the first failing check is reported. Example: a set of 10 levels with --from 12 --to 5
    // names --from, not the reversed range.
    if (a.from > levelTotal) {
        std::snprintf(text, sizeof text, "--from %d is beyond the last level of the set (%d)", a.from,
                      levelTotal);
        problem = text;
    } else if (a.to > levelTotal) {
        std::snprintf(text, sizeof text, "--to %d is beyond the last level of the set (%d)", a.to,
                      levelTotal);
        problem = text;
    } else if (a.from > a.to) {
        std::snprintf(text, sizeof text, "--from %d comes after --to %d", a.from, a.to);
        problem = text;
    }
    if (problem == nullptr) return true;
    std::fprintf(stderr, "cratewise batch: %s\n", problem);
    return false;
}

// Whether `path` names a file the set reads its levels from: writing there would destroy the input.
bool isInputFile(const cw::LevelSet& set, const std::string& source, const std::string& path) {
    struct stat out {};
    // A path that cannot be stat'ed, such as one that does not exist yet, is not an input.
    if (::stat(path.c_str(), &out) != 0) return false;
    // Device and inode are compared, so a link or another spelling of an input path is still
    // caught.
    if (set.readsFile(out.st_dev, out.st_ino)) return true;
    if (set.levelSource() != cw::SourceFolder) return false;
    std::error_code error;
    // With the error_code form an unreadable folder gives an empty loop, and the path counts as no
    // input.
    for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
        struct stat in {};
        if (::stat(entry.path().c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return true;
    }
    return false;
}

// A text field of the statistics: quoted, with its quotes doubled, when it holds a comma, a quote or
// a line break, or begins or ends with a blank.
std::string csvField(const std::string& text) {
    // Example: a, b becomes "a, b" and say "hi" becomes "say ""hi""".
    const bool plain = text.find_first_of(",\"\r\n") == std::string::npos &&
                       (text.empty() || (text.front() != ' ' && text.back() != ' '));
    if (plain) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A millisecond figure of the statistics, empty for -1 (never).
std::string msOrEmpty(std::int64_t ms) {
    // -1 becomes an empty cell rather than the text -1.
    return ms < 0 ? std::string() : std::to_string(ms);
}

// One machine-readable row per level run; remembers whether any row was lost.
class StatsFile {
  public:
    // Closing here drops any failure; finish calls close itself to get it.
    ~StatsFile() { close(); }
    bool open(const std::string& path) {
        path_ = path;
        // Binary mode writes line ends unchanged; an existing file is truncated.
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr) return false;
        // Columns only ever join at the end, so scripts that read them by number keep working.
        write("number,width,height,boxes,outcome,outcome_text,elapsed_ms,moves,pushes,solved_by,"
              "thread_one_nodes,thread_two_nodes,stage,stage1_ms,stage2_ms,feature_nodes,moves_before,"
              "pushes_before,optimize_ms,title\n");
        return true;
    }
    void row(const cw::LevelReport& r) {
        if (file_ == nullptr) return;
        char line[400];
        // The title comes last, so the columns before it keep their numbers.
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%s,%lld,%d,%d,%d,%lld,%lld,%s,%s,%s,%lld,%d,%d,%s,",
                      r.number, r.width, r.height, r.boxes, cw::code(r.outcome), cw::outcomeName(r.outcome),
                      static_cast<long long>(r.elapsedMs), r.moveCount, r.pushCount,
                      static_cast<int>(r.solvedBy), static_cast<long long>(r.threadOneNodes),
                      static_cast<long long>(r.threadTwoNodes), cw::stageName(r.solvedStage),
                      msOrEmpty(r.stageOneMs).c_str(), msOrEmpty(r.stageTwoMs).c_str(),
                      static_cast<long long>(r.featureNodes), r.movesBefore, r.pushesBefore,
                      msOrEmpty(r.optimizeMs).c_str());
        // The title is joined after the fixed-size buffer, so the buffer never cuts a long title.
        write((line + csvField(r.title) + "\n").c_str());
    }
    // Closes the file; the reason the first row was lost, or empty when every row was written.
    std::string close() {
        // A second call finds file_ null and returns the same text; a failed fclose is kept only
        // when no write failed before.
        if (file_ != nullptr && std::fclose(file_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
        file_ = nullptr;
        return failure_;
    }
    const std::string& path() const { return path_; }

  private:
    void write(const char* text) {
        // Every write is flushed, so a failing disk shows at the row it hits; only the first errno
        // text is kept.
        if (std::fputs(text, file_) < 0 || std::fflush(file_) != 0)
            if (failure_.empty()) failure_ = std::strerror(errno);
    }

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;
};

// The progress line on a terminal's stderr and the per-level lines, from two threads.
class Progress {
  public:
    // Carriage return and line clearing are used only when stderr is a terminal.
    explicit Progress(const cw::RunControl& control)
        : control_(control), terminal_(isatty(STDERR_FILENO) == 1) {}

    void levelShown(int number) {
        level_.store(number);
        // The start is kept as a raw tick count so it fits in an atomic that tick reads from
        // another thread.
        levelStart_.store(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    void levelDone(const cw::LevelReport& r) {
        // All printing shares print_, since tick can run while the batch thread prints.
        std::lock_guard lock(print_);
        char optimized[160] = "";
        if (r.optimizeMs >= 0)
            std::snprintf(optimized, sizeof optimized,
                          "; optimised in %lld ms from %d moves, %d pushes to %d, %d",
                          static_cast<long long>(r.optimizeMs), r.movesBefore, r.pushesBefore, r.moveCount,
                          r.pushCount);
        // On a terminal the line first clears the live progress line.
        std::fprintf(stderr, "%slevel %d: %s, %lld s (%lld ms)%s; solved %d, failed %d\n",
                     terminal_ ? "\r\033[K" : "", r.number, cw::outcomeName(r.outcome),
                     static_cast<long long>(r.seconds), static_cast<long long>(r.elapsedMs), optimized,
                     r.solvedCount, r.failedCount);
        // Level 0 tells tick that no level runs, so the live line stays away until the next
        // levelShown.
        level_.store(0);
    }
    void say(const std::string& text) {
        std::lock_guard lock(print_);
        std::fprintf(stderr, "%s%s\n", terminal_ ? "\r\033[K" : "", text.c_str());
    }
    // The live line, refreshed while a level runs; only on a terminal.
    void tick() {
        const int level = level_.load();
        if (!terminal_ || level == 0) return;
        // Rebuilds the duration from its tick count to get the whole seconds the level has run.
        const auto started = std::chrono::steady_clock::duration(levelStart_.load());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now().time_since_epoch() - started)
                                 .count();
        // Thread one's count is the sum of its three searches' node counts, as in the reports.
        const long long one = static_cast<long long>(control_.orderNodeCount.load()) +
                              control_.placeNodeCount.load() + control_.meetNodeCount.load();
        // The lock covers only printing, so counters are read without it and a line never
        // interleaves with levelDone or say.
        std::lock_guard lock(print_);
        std::fprintf(stderr, "\r\033[Klevel %d  %lld s  thread1 %lld  thread2 %d  solved %d  failed %d",
                     level, static_cast<long long>(seconds), one, control_.twoNodeCount.load(),
                     control_.solvedCount.load(), control_.failedCount.load());
        std::fflush(stderr);
    }

  private:
    const cw::RunControl& control_;
    const bool terminal_;
    std::atomic<int> level_{0};
    std::atomic<std::chrono::steady_clock::rep> levelStart_{0};
    std::mutex print_;
};

// The outputs a batch writes to, opened after the set is loaded and checked.
struct Outputs {
    cw::ResultFile result;
    StatsFile stats;
    cw::ResultFile solutions;
};

int openOutputs(const BatchArgs& a, const cw::LevelSet& set, Outputs& out) {
    // All three paths are checked before anything is opened, so a refused path leaves no output
    // truncated.
    for (const std::string* path : {&a.resultPath, &a.statsPath, &a.solutionsPath}) {
        if (!path->empty() && isInputFile(set, a.source, *path)) {
            std::fprintf(stderr,
                         "cratewise batch: '%s' is the input the levels are read from; write elsewhere\n",
                         path->c_str());
            return ExitBadInput;
        }
    }
    if (a.resultPath.empty()) {
        // Without -o the result file goes to standard output.
        out.result.useStream(stdout);
    } else if (!out.result.open(a.resultPath)) {
        std::fprintf(stderr, "cratewise batch: cannot open '%s' for writing: %s\n", a.resultPath.c_str(),
                     std::strerror(errno));
        return ExitOutputLost;
    }
    if (!a.statsPath.empty() && !out.stats.open(a.statsPath)) {
        std::fprintf(stderr, "cratewise batch: cannot open '%s' for writing: %s\n", a.statsPath.c_str(),
                     std::strerror(errno));
        return ExitOutputLost;
    }
    if (!a.solutionsPath.empty() && !out.solutions.open(a.solutionsPath)) {
        std::fprintf(stderr, "cratewise batch: cannot open '%s' for writing: %s\n", a.solutionsPath.c_str(),
                     std::strerror(errno));
        return ExitOutputLost;
    }
    return ExitDone;
}

// The exit status of a finished batch; every lost output is named on stderr.
int finish(const BatchArgs& a, const cw::BatchSummary& summary, const cw::LevelSet& set, Outputs& out,
           Progress& progress) {
    // Example: five levels run and four solved gives ExitNotSolved; no level run counts as all
    // solved.
    int status = summary.solvedCount == summary.levelsRun ? ExitDone : ExitNotSolved;
    // A cancel takes precedence; otherwise lastLevel below --to means the set could not be stepped
    // to the end of the range.
    if (summary.cancelled) {
        status = ExitCancelled;
    } else if (summary.lastLevel < a.to) {
        std::string text = "cratewise batch: level " + std::to_string(summary.lastLevel + 1) +
                           " cannot be reached: the batch ended at level " +
                           std::to_string(summary.lastLevel);
        // The set's own reason, when it has one, is added.
        if (!set.sourceFault().empty()) text += ": " + set.sourceFault();
        progress.say(text);
        status = ExitBadInput;
    }
    bool lost = false;
    if (summary.linesLost > 0) {
        // Losses are named through progress.say so they do not run into a live line.
        progress.say("cratewise batch: " + std::to_string(summary.linesLost) +
                     " lines of the result file could not be written to " +
                     (a.resultPath.empty() ? std::string("standard output") : "'" + a.resultPath + "'"));
        lost = true;
    }
    if (summary.solutionLinesLost > 0) {
        progress.say("cratewise batch: " + std::to_string(summary.solutionLinesLost) +
                     " parts of the solutions file could not be written to '" + a.solutionsPath + "'");
        lost = true;
    }
    const std::string statsFailure = out.stats.close();
    if (!statsFailure.empty()) {
        progress.say("cratewise batch: rows of the statistics could not be written to '" + a.statsPath +
                     "': " + statsFailure);
        lost = true;
    }
    // A result file on standard output has been named already; anything else lost there is named here.
    if (a.resultPath.empty() && summary.linesLost > 0)
        std::fflush(stdout);
    else if (!finishStdout("cratewise batch"))
        lost = true;
    // Any lost output outranks a cancel, an unsolved level or an unreachable level.
    return lost ? ExitOutputLost : status;
}

} // namespace

int runBatch(const Args& args) {
    BatchArgs a;
    if (!readArgs(args, a)) return ExitBadInput;
    if (a.help) {
        std::fputs(batchUsage(), stdout);
        // Usage goes to stdout, so the exit status reflects whether that write got through.
        return finishStdout("cratewise batch") ? ExitDone : ExitOutputLost;
    }
    InterruptWatcher interrupt; // until the outputs are open, Ctrl-C ends the program at once
    auto engine = std::make_unique<cw::Engine>();
    cw::LevelSet set(engine->levelToLoad(), "");
    std::string error;
    if (loadSet(set, a.source, error) != LoadOk) {
        std::fprintf(stderr, "cratewise batch: %s\n", error.c_str());
        return ExitBadInput;
    }
    if (!checkRange(a, set.levelTotal())) return ExitBadInput;
    set.goTo(a.from);
    // goTo ending elsewhere means the set's levels stop before --from, even though checkRange
    // passed.
    if (set.levelNumber() != a.from) {
        std::fprintf(stderr,
                     "cratewise batch: level %d cannot be reached: the set's levels end at level %d\n",
                     a.from, set.levelNumber());
        return ExitBadInput;
    }
    if (!engine->storesReady()) {
        std::fprintf(stderr, "cratewise batch: Out of memory.\n");
        return ExitCannotRun;
    }
    // Declared before batch, so it outlives the BatchRun that writes to it.
    Outputs out;
    // Outputs are opened only after the set and range checks, so a rejected run creates no output
    // files.
    if (const int opened = openOutputs(a, set, out); opened != ExitDone) return opened;

    // Solver choice and feature options go on the engine before BatchRun is built.
    engine->setSolverChoice(a.solver);
    engine->setFeatureOptions(a.featureOptions);
    cw::BatchRun batch(*engine, set);
    Progress progress(engine->control());
    cw::BatchOptions options;
    options.first = a.from;
    options.last = a.to;
    options.wTrace = a.trace;
    options.timeLimitSec = a.seconds;
    options.optimizeSec = a.optimizeSeconds;
    options.optimizeGoal = a.goal;
    options.shardIndex = a.shardIndex;
    options.shardCount = a.shardCount;
    // The result file is always set, either the opened path or standard output; the solutions file
    // only with --solutions.
    options.output = &out.result;
    if (!a.solutionsPath.empty()) options.solutions = &out.solutions;
    cw::BatchHooks hooks;
    hooks.levelShown = [&progress](int number) { progress.levelShown(number); };
    // The statistics row is written before the progress line for each level.
    hooks.levelDone = [&progress, &out](const cw::LevelReport& r) {
        out.stats.row(r);
        progress.levelDone(r);
        // A found solution that stands because its shortening failed is worth a line of its own.
        if (r.optimizeMs >= 0 && r.optimizeEnd == cw::OptimizeEnd::ReplayFault)
            progress.say("cratewise batch: level " + std::to_string(r.number) +
                         ": the found solution stands: " + r.optimizeNote);
    };
    // On a terminal the live line is redrawn on each watcher tick while the batch runs.
    interrupt.onTick([&progress] { progress.tick(); }, 200);
    // From here Ctrl-C cancels the batch instead of ending the program, so the result file still
    // gets its cancel line and summary.
    interrupt.onInterrupt([&batch, &progress] {
        batch.cancel();
        progress.say("cratewise batch: cancelled");
    });
    const cw::BatchSummary summary = batch.run(options, hooks);
    // The watcher is stopped before finish, so no tick draws over the closing messages.
    interrupt.stop();
    return finish(a, summary, set, out, progress);
}

} // namespace cwcli

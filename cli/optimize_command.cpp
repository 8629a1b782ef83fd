// `cratewise optimize`: shortens a solution someone brings for one level of a set and prints the
// counts before and after and the shortened move string.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/load_set.h"
#include "cli/optimize_note.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "engine/engine.h"
#include "level/level_set.h"
#include "level/text_source.h"
#include "solver/trace.h"

namespace cwcli {

namespace {

// A move string from standard input: letters spread over lines as `solve` prints them, so at most
// this much, which is far more than the longest solution a trace holds.
constexpr std::int64_t MovesInputLimit = 1 << 20;

struct OptimizeArgs {
    std::string source = "--sample";
    int levelNumber = 1;
    std::string moves;
    bool movesGiven = false;
    int seconds = 60;
    cw::OptimizeGoal goal = cw::OptimizeGoal::Pushes;
    bool help = false;
};

bool readArgs(const Args& args, OptimizeArgs& a) {
    OptionReader opts(args);
    std::string error;
    while (opts.more()) {
        if (opts.take("--moves", a.moves)) {
            a.movesGiven = true;
            continue;
        }
        if (opts.takeHelp(a.help) || opts.take("-l", a.levelNumber, 1) || opts.take("-t", a.seconds, 1) ||
            opts.take("--optimize-for", a.goal) || opts.takeSource(a.source))
            continue;
        error = opts.error();
        break;
    }
    if (error.empty() && !a.help && !a.movesGiven)
        error = "--moves STRING (or - for standard input) is required";
    if (error.empty() && a.movesGiven && a.moves == "-" && a.source == "-")
        error = "standard input cannot give both the levels and the moves";
    if (error.empty()) return true;
    std::fprintf(stderr, "cratewise optimize: %s\n%s", error.c_str(), optimizeUsage());
    return false;
}

// The move string without the white space it was written with; false with `error` when it cannot be read.
bool readMoves(const OptimizeArgs& a, std::string& moves, std::string& error) {
    std::string text = a.moves;
    if (a.moves == "-" && !cw::readAllLimited(STDIN_FILENO, "standard input", MovesInputLimit, text, error))
        return false;
    moves.clear();
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) == 0) moves += c;
    if (moves.size() > static_cast<std::size_t>(cw::MaxTraceLetters)) {
        error = "the moves hold " + std::to_string(moves.size()) + " letters, more than the " +
                std::to_string(cw::MaxTraceLetters) + " a solution may have";
        return false;
    }
    return true;
}

void printResult(const cw::OptimizeResult& r, const cw::Trace& trace) {
    std::printf("%d moves, %d pushes (before: %d moves, %d pushes)\n", trace.moveCount, trace.pushCount,
                r.before.moves, r.before.pushes);
    const std::string_view text = trace.text();
    for (std::size_t i = 0; i < text.size(); i += 50)
        std::printf("%.*s\n", static_cast<int>(std::min<std::size_t>(50, text.size() - i)), text.data() + i);
}

// The exit status of an optimisation that ran: a fault of ours and a cancel are not a plain success.
int statusOf(const cw::OptimizeResult& r) {
    if (r.end == cw::OptimizeEnd::ReplayFault) return ExitCannotRun;
    if (r.stop == cw::OptimizeStop::Cancel) return ExitCancelled;
    return ExitDone;
}

} // namespace

int runOptimize(const Args& args) {
    OptimizeArgs a;
    if (!readArgs(args, a)) return ExitBadInput;
    if (a.help) {
        std::fputs(optimizeUsage(), stdout);
        return finishStdout("cratewise optimize") ? ExitDone : ExitOutputLost;
    }
    InterruptWatcher interrupt; // until the run is set up, Ctrl-C ends the program at once
    std::string moves;
    std::string error;
    if (!readMoves(a, moves, error)) {
        std::fprintf(stderr, "cratewise optimize: %s\n", error.c_str());
        return ExitBadInput;
    }
    auto engine = std::make_unique<cw::Engine>();
    cw::LevelSet set(engine->levelToLoad(), "");
    if (loadSet(set, a.source, error) != LoadOk) {
        std::fprintf(stderr, "cratewise optimize: %s\n", error.c_str());
        return ExitBadInput;
    }
    set.goTo(a.levelNumber);
    if (set.levelNumber() != a.levelNumber) {
        std::fprintf(stderr,
                     "cratewise optimize: level %d cannot be reached: the set's levels end at level %d%s%s\n",
                     a.levelNumber, set.levelNumber(), set.sourceFault().empty() ? "" : ": ",
                     set.sourceFault().c_str());
        return ExitBadInput;
    }
    if (engine->level().levelStatus != cw::Outcome::Ready) {
        std::fprintf(stderr, "cratewise optimize: level %d cannot be solved as it stands: %s\n",
                     a.levelNumber, cw::stateText(engine->level().levelStatus));
        return ExitBadInput;
    }
    if (!engine->storesReady()) {
        std::fprintf(stderr, "cratewise optimize: Out of memory.\n");
        return ExitCannotRun;
    }
    // Held on the engine, so a Ctrl-C just before the optimiser starts still stops it.
    interrupt.onInterrupt([&engine] { engine->holdCancel(); });
    const cw::OptimizeResult r = engine->optimizeMoves(moves, a.seconds, a.goal);
    interrupt.stop();
    if (r.end == cw::OptimizeEnd::Refused) {
        std::fprintf(stderr, "cratewise optimize: the moves do not solve level %d: %s\n", a.levelNumber,
                     r.reason.c_str());
        return ExitBadInput;
    }
    std::fprintf(stderr, "cratewise optimize: %s\n", optimizeNote(r).c_str());
    printResult(r, engine->trace());
    return finishStdout("cratewise optimize") ? statusOf(r) : ExitOutputLost;
}

} // namespace cwcli

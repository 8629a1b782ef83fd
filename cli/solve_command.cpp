// `cratewise solve`: runs the solver on one level of a set and prints the outcome and the moves.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/load_set.h"
#include "cli/optimize_note.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "cli/verdict_text.h"
#include "engine/engine.h"
#include "level/level_entry.h"
#include "level/level_set.h"

namespace cwcli {

namespace {

std::string trimmed(const char* text) {
    std::string s(text);
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

void printSolution(const cw::Trace& trace) {
    std::printf("%d moves, %d pushes\n", trace.moveCount, trace.pushCount);
    const std::string_view text = trace.text();
    for (std::size_t i = 0; i < text.size(); i += 50)
        std::printf("%.*s\n", static_cast<int>(std::min<std::size_t>(50, text.size() - i)), text.data() + i);
}

// How a solution is printed: the outcome, counts and lines of 50 letters; the bare move string; or
// the solution block of a level file.
enum class SolveFormat { Report, Lurd, Sok };

struct SolveArgs {
    std::string source = "--sample";
    int levelNumber = 1;
    int seconds = 600;
    cw::SolverChoice solver = cw::SolverChoice::Both;
    cw::FeatureOptions featureOptions;
    SolveFormat format = SolveFormat::Report;
    int optimizeSeconds = 0; // 0: the found solution is printed as found
    cw::OptimizeGoal goal = cw::OptimizeGoal::Pushes;
    bool help = false;
};

bool takeFormat(OptionReader& opts, SolveFormat& format, std::string& error) {
    std::string text;
    if (!opts.take("--format", text)) return false;
    if (text == "lurd") {
        format = SolveFormat::Lurd;
    } else if (text == "sok") {
        format = SolveFormat::Sok;
    } else {
        error = "--format needs lurd or sok, not '" + text + "'";
        return false;
    }
    return true;
}

bool readArgs(const Args& args, SolveArgs& a) {
    OptionReader opts(args);
    std::string formatError;
    while (opts.more()) {
        if (opts.takeHelp(a.help) || opts.take("-l", a.levelNumber, 1) || opts.take("-t", a.seconds, 1) ||
            opts.take("--solver", a.solver) || opts.take("--feature-options", a.featureOptions) ||
            opts.take("--optimize", a.optimizeSeconds, 0) || opts.take("--optimize-for", a.goal) ||
            takeFormat(opts, a.format, formatError) || (formatError.empty() && opts.takeSource(a.source)))
            continue;
        const std::string why = formatError.empty() ? opts.error() : formatError;
        std::fprintf(stderr, "cratewise solve: %s\n%s", why.c_str(), solveUsage());
        return false;
    }
    return true;
}

// Text that is not the asked-for solution: on standard output in the report format, else on standard
// error, so that standard output holds nothing but the solution.
void sayOutcome(SolveFormat format, const std::string& text) {
    if (format == SolveFormat::Report)
        std::printf("%s\n", text.c_str());
    else
        std::fprintf(stderr, "cratewise solve: %s\n", text.c_str());
}

// The outcome line and, when solved, the solution (shortened first when asked); the exit status.
int report(cw::Engine& engine, cw::Outcome outcome, const SolveArgs& a) {
    const SolveFormat format = a.format;
    if (outcome == cw::Outcome::Solved) {
        int status = ExitDone;
        if (a.optimizeSeconds > 0) {
            const cw::OptimizeResult r = engine.optimizeSolution(a.optimizeSeconds, a.goal);
            std::fprintf(stderr, "cratewise solve: %s\n", optimizeNote(r).c_str());
            // The best solution so far is printed, but a script learns that the budget was cut short.
            if (r.stop == cw::OptimizeStop::Cancel) status = ExitCancelled;
        }
        const std::string_view moves = engine.trace().text();
        if (format == SolveFormat::Lurd) {
            std::printf("%.*s\n", static_cast<int>(moves.size()), moves.data());
        } else if (format == SolveFormat::Sok) {
            std::fputs(cw::solutionBlockText(moves).c_str(), stdout);
        } else {
            std::printf("Solved\n");
            printSolution(engine.trace());
        }
        return status;
    }
    sayOutcome(format, trimmed(cw::warningText(outcome)));
    return outcome == cw::Outcome::Cancel ? ExitCancelled : ExitNotSolved;
}

} // namespace

int runSolve(const Args& args) {
    SolveArgs a;
    if (!readArgs(args, a)) return ExitBadInput;
    if (a.help) {
        std::fputs(solveUsage(), stdout);
        return finishStdout("cratewise solve") ? ExitDone : ExitOutputLost;
    }
    InterruptWatcher interrupt; // until the run is set up, Ctrl-C ends the program at once
    auto engine = std::make_unique<cw::Engine>();
    cw::LevelSet set(engine->levelToLoad(), "");
    std::string error;
    if (loadSet(set, a.source, error) != LoadOk) {
        std::fprintf(stderr, "cratewise solve: %s\n", error.c_str());
        return ExitBadInput;
    }
    set.goTo(a.levelNumber);
    if (set.levelNumber() != a.levelNumber) {
        // Never solve another level under the number asked for.
        std::fprintf(stderr,
                     "cratewise solve: level %d cannot be reached: the set's levels end at level %d%s%s\n",
                     a.levelNumber, set.levelNumber(), set.sourceFault().empty() ? "" : ": ",
                     set.sourceFault().c_str());
        return ExitBadInput;
    }
    int status = ExitNotSolved;
    if (engine->level().levelStatus != cw::Outcome::Ready) {
        sayOutcome(a.format, verdictText(engine->level()));
    } else if (!engine->storesReady()) {
        std::fprintf(stderr, "cratewise solve: Out of memory.\n");
        status = ExitCannotRun;
    } else {
        engine->setTimeLimit(a.seconds);
        engine->setSolverChoice(a.solver);
        engine->setFeatureOptions(a.featureOptions);
        // Held on the engine, so a Ctrl-C that comes just before the run starts still cancels it.
        interrupt.onInterrupt([&engine] { engine->holdCancel(); });
        status = report(*engine, engine->solveLevel(), a);
        interrupt.stop();
    }
    return finishStdout("cratewise solve") ? status : ExitOutputLost;
}

} // namespace cwcli

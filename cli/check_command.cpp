// `cratewise check`: replays a move string on a level and says whether it solves it, or at which
// letter it fails and why. The moves come from --moves, standard input, or the solution block that
// follows the level's board in its file.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/load_set.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "level/level_set.h"
#include "level/move_replay.h"
#include "level/move_text.h"

namespace cwcli {

namespace {

struct CheckArgs {
    std::string source = "--sample";
    int levelNumber = 1;
    bool movesGiven = false;
    std::string moves; // the text after --moves; "-" for standard input
    bool help = false;
};

bool readArgs(const Args& args, CheckArgs& a) {
    OptionReader opts(args);
    while (opts.more()) {
        if (opts.take("--moves", a.moves)) {
            a.movesGiven = true;
            continue;
        }
        if (opts.takeHelp(a.help) || opts.take("-l", a.levelNumber, 1) || opts.takeSource(a.source)) continue;
        std::fprintf(stderr, "cratewise check: %s\n%s", opts.error().c_str(), checkUsage());
        return false;
    }
    if (a.movesGiven && a.moves == "-" && a.source == "-") {
        std::fprintf(stderr, "cratewise check: standard input cannot give both the levels and the moves\n%s",
                     checkUsage());
        return false;
    }
    return true;
}

// The move text to check: from the arguments, standard input or the level's solution block. False
// with a message on stderr when there is none.
bool movesToCheck(const CheckArgs& a, cw::LevelSet& set, std::string& text) {
    if (a.movesGiven && a.moves == "-") {
        std::string error;
        if (cw::readAllLimited(STDIN_FILENO, "standard input", cw::MemoryTextLimit, text, error)) return true;
        std::fprintf(stderr, "cratewise check: %s\n", error.c_str());
        return false;
    }
    if (a.movesGiven) {
        text = a.moves;
        return true;
    }
    const cw::LevelNotes& notes = set.notes();
    if (!notes.hasSolution) {
        std::fprintf(stderr,
                     "cratewise check: level %d has no solution block (a line \"Solution\" and the moves) "
                     "after its board; give the moves with --moves\n",
                     a.levelNumber);
        return false;
    }
    text = notes.solution;
    return true;
}

} // namespace

int runCheck(const Args& args) {
    CheckArgs a;
    if (!readArgs(args, a)) return ExitBadInput;
    if (a.help) {
        std::fputs(checkUsage(), stdout);
        return finishStdout("cratewise check") ? ExitDone : ExitOutputLost;
    }
    InterruptWatcher interrupt; // Ctrl-C ends the check at once
    cw::Level level;
    cw::LevelSet set(level, "");
    std::string error;
    if (loadSet(set, a.source, error) != LoadOk) {
        std::fprintf(stderr, "cratewise check: %s\n", error.c_str());
        return ExitBadInput;
    }
    set.goTo(a.levelNumber);
    if (set.levelNumber() != a.levelNumber) {
        std::fprintf(stderr,
                     "cratewise check: level %d cannot be reached: the set's levels end at level %d%s%s\n",
                     a.levelNumber, set.levelNumber(), set.sourceFault().empty() ? "" : ": ",
                     set.sourceFault().c_str());
        return ExitBadInput;
    }
    std::string text;
    if (!movesToCheck(a, set, text)) return ExitBadInput;
    if (!set.sourceFault().empty() || set.notes().board.empty()) {
        std::fprintf(stderr, "cratewise check: level %d cannot be read: %s\n", a.levelNumber,
                     set.sourceFault().empty() ? "its board is gone" : set.sourceFault().c_str());
        return ExitBadInput;
    }
    const cw::MovesRead moves = cw::expandMoves(text);
    if (!moves.ok) {
        std::fprintf(stderr, "cratewise check: the moves cannot be read: %s\n", moves.error.c_str());
        return ExitBadInput;
    }
    const cw::ReplayReport report = cw::replayMoves(set.notes().board, moves.moves);
    std::printf("%s\n", cw::replayReportText(report, moves.moves.size()).c_str());
    const int status = report.solved ? ExitDone : ExitNotSolved;
    return finishStdout("cratewise check") ? status : ExitOutputLost;
}

} // namespace cwcli

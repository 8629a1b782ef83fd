/*
 * Routes the first argument to a sub-command and hands it the arguments after it. Also defines
 * finishStdout, which commands call last so that a lost write to standard output changes the exit
 * status. An exception that escapes a command becomes ExitCannotRun with a message on stderr.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/usage.h"

namespace cwcli {

bool finishStdout(const char* command) {
    // fflush reports only this flush; ferror also catches a write error left by any earlier printf
    // on stdout.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    // errno is read as the failed write left it; when it is zero the message says only "write
    // error".
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", command,
                 errno != 0 ? std::strerror(errno) : "write error");
    return false;
}

} // namespace cwcli

namespace {

int dispatch(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(cwcli::usageText(), stderr);
        return cwcli::ExitBadInput;
    }
    // Skips the program name and the command name, so with argc == 2 the command gets an empty
    // list.
    const cwcli::Args args(argv + 2, argv + argc);
    const char* command = argv[1];
    if (std::strcmp(command, "list") == 0) return cwcli::runList(args);
    if (std::strcmp(command, "solve") == 0) return cwcli::runSolve(args);
    if (std::strcmp(command, "batch") == 0) return cwcli::runBatch(args);
    if (std::strcmp(command, "merge") == 0) return cwcli::runMerge(args);
    if (std::strcmp(command, "check") == 0) return cwcli::runCheck(args);
    if (std::strcmp(command, "optimize") == 0) return cwcli::runOptimize(args);
    // Asked-for help goes to stdout with ExitDone, while a missing or unknown command prints the
    // usage on stderr with ExitBadInput.
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(cwcli::usageText(), stdout);
        return cwcli::finishStdout("cratewise") ? cwcli::ExitDone : cwcli::ExitOutputLost;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::printf("cratewise %s\n", CRATEWISE_VERSION);
        return cwcli::finishStdout("cratewise") ? cwcli::ExitDone : cwcli::ExitOutputLost;
    }
    std::fprintf(stderr, "cratewise: unknown command '%s'\n", command);
    std::fputs(cwcli::usageText(), stderr);
    return cwcli::ExitBadInput;
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so that only the watcher ever takes Ctrl-C.
    cwcli::InterruptWatcher::blockInAllThreads();
    try {
        return dispatch(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cratewise: stopped: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "cratewise: stopped by an unexpected fault\n");
    }
    return cwcli::ExitCannotRun;
}

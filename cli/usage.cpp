/*
 * Builds the command line's help texts at compile time. Each command's synopsis and each shared
 * paragraph (sources, solvers, optimising options, exit statuses) is a macro of adjacent string
 * literals, so every function returns a pointer to one fixed string and builds nothing at run
 * time. usageText joins every synopsis, then the sources and the exit statuses. Each per-command
 * function puts its own synopsis first, then its description, then the shared paragraphs that
 * apply to it. The macros sit in an anonymous namespace, but macros ignore namespaces and stay
 * defined to the end of this file.
 */
#include "cli/usage.h"

namespace cwcli {

namespace {

// Every synopsis ends in a line break, so callers can place them one after another by
// juxtaposition alone.
#define LIST_LINE "cratewise list  [PATH | - | --sample]\n"
// The continuation lines are padded with 16 blanks, the length of "cratewise solve ", so their
// options sit under the options of the first line.
#define SOLVE_LINE                                                                                           \
    "cratewise solve [PATH | - | --sample] [-l N] [-t SECONDS] [--solver both|LIST]\n"                       \
    "                [--feature-options LIST] [--format lurd|sok] [--optimize SECONDS]\n"                    \
    "                [--optimize-for pushes|moves]\n"
// Padded like SOLVE_LINE, since "cratewise batch " is also 16 characters long.
#define BATCH_LINE                                                                                           \
    "cratewise batch [PATH | - | --sample] [--from A] [--to B] [-t SECONDS] [-o RESULT]\n"                   \
    "                [--trace] [--stats CSV] [--solutions OUT] [--shard K/N] [--solver both|LIST]\n"         \
    "                [--feature-options LIST] [--optimize SECONDS] [--optimize-for pushes|moves]\n"

#define CHECK_LINE "cratewise check [PATH | - | --sample] [-l N] [--moves STRING | --moves -]\n"
// The continuation line takes 19 blanks to match the longer "cratewise optimize ".
#define OPTIMIZE_LINE                                                                                        \
    "cratewise optimize [PATH | - | --sample] [-l N] --moves STRING|- [-t SECONDS]\n"                        \
    "                   [--optimize-for pushes|moves]\n"

#define MERGE_LINE "cratewise merge -o RESULT [--stats CSV] FILES...\n"

// Shared by usageText and by every per-command text except mergeUsage, whose inputs are result
// files rather than levels.
#define SOURCES                                                                                              \
    "PATH is a level file or a folder of numbered level files; - reads standard input (at most 64 MiB);\n"   \
    "--sample (the default) is the built-in set.\n"

// Used only by solve and batch, the two commands that start solver threads.
#define SOLVERS                                                                                              \
    "--solver both (the default) races solver threads one and two; a list such as one,feature or feature\n"  \
    "runs the searches it names (one, two, feature), each on a thread of its own, the first to solve\n"      \
    "winning. --feature-options switches parts of the feature search off for measuring: astar,\n"            \
    "no-connectivity, projection, no-advisors, weights=A:B, no-plan, no-rooms, no-hotspots,\n"               \
    "no-deadlocks, no-pi-corrals, no-room-deadlocks, patterns, nodes=N.\n"
// Also used only by solve and batch. The optimize command describes --optimize-for in its own
// words.
#define OPTIMIZE_OPTIONS                                                                                     \
    "--optimize SECONDS shortens each solution found within that time (0, the default, leaves it as\n"       \
    "found); --optimize-for pushes (the default) cuts pushes first and then moves, moves the other way\n"    \
    "round.\n"

// The general exit table. optimizeUsage writes its own, because there code 2 also covers moves
// that do not solve and code 4 also covers a failed replay.
#define EXIT_STATUSES                                                                                        \
    "Exit status: 0 done (listed, solved, every level of the batch solved, the moves solve the level);\n"    \
    "1 not solved (a level of the batch not solved, moves that do not solve); 2 bad arguments or input,\n"   \
    "or a level out of reach; 3 some output could not be written; 4 the solver could not run (out of\n"      \
    "memory); 130 cancelled by Ctrl-C.\n"

} // namespace

// "usage: " is seven characters, so each later synopsis is led by seven blanks to line up under
// the first. The full text leaves out the SOLVERS and OPTIMIZE_OPTIONS paragraphs.
const char* usageText() {
    return "usage: " LIST_LINE "       " SOLVE_LINE "       " BATCH_LINE "       " CHECK_LINE
           "       " MERGE_LINE "       " OPTIMIZE_LINE "       cratewise --version\n\n" SOURCES
           "\n" EXIT_STATUSES;
}

const char* listUsage() {
    return "usage: " LIST_LINE
           "Prints one line per level: number, width, height, boxes, its state (with the reason after\n"
           "Irregular and Impossible), then a tab and its title.\n" SOURCES EXIT_STATUSES;
}

const char* solveUsage() {
    // Some sentences are split across adjacent literals, as in "either way " and "anything\n". The
    // blank must stay at the end of the first piece, or the two words run together.
    return "usage: " SOLVE_LINE
           "Solves level N (default 1) within SECONDS (default 600) and prints the outcome, then the move\n"
           "and push counts and the move string in lines of 50. --format lurd prints only the move\n"
           "string, --format sok a solution block (a line \"Solution\", then the moves); either way "
           "anything\n"
           "else goes to standard error.\n" SOLVERS OPTIMIZE_OPTIONS SOURCES EXIT_STATUSES;
}

const char* batchUsage() {
    // The description ends with a line break before SOLVERS, so each shared paragraph starts on
    // its own line.
    return "usage: " BATCH_LINE
           "Solves levels A to B (default: all) and writes the result file to RESULT (standard output\n"
           "without -o); --trace adds each move string; --stats writes one CSV row per level. --solutions\n"
           "writes each level run to OUT as a level file: its title, its board and, when solved, a solution\n"
           "block. --shard K/N solves only the levels whose position in the range is K modulo N, so N jobs\n"
           "cover the range once.\n" SOLVERS OPTIMIZE_OPTIONS SOURCES EXIT_STATUSES;
}

const char* checkUsage() {
    // The walk and push letters are split across two literals here as well, and the trailing blank
    // after "U R D L " keeps the words apart.
    return "usage: " CHECK_LINE
           "Replays a move string on level N (default 1) and says whether it solves it, with its moves and\n"
           "pushes, or at which letter it fails and why. The moves are u r d l (walks) and U R D L "
           "(pushes),\n"
           "plain or run-length (3r2U); --moves - reads them from standard input; without --moves the\n"
           "solution block after the level's board in its file is checked.\n" SOURCES EXIT_STATUSES;
}

const char* mergeUsage() {
    // No SOURCES paragraph here, because merge takes result files as its trailing FILES arguments.
    return "usage: " MERGE_LINE
           "Joins the result files of the shards of one batch (and, with --stats, their statistics files)\n"
           "into one, as one batch over the whole range would have written it. Files of different "
           "collections\n"
           "or ranges, or a level given twice, are refused and nothing is written; missing levels are "
           "reported.\n" EXIT_STATUSES;
}

const char* optimizeUsage() {
    // SOURCES ends in a line break, so the custom exit-status paragraph that follows it starts on
    // a line of its own.
    return "usage: " OPTIMIZE_LINE
           "Shortens a solution of level N (default 1) brought as STRING, or read from standard input with\n"
           "--moves - (white space is left out), within SECONDS (default 60); prints the move and push "
           "counts\n"
           "after and before and the move string in lines of 50. A string that does not solve the level is\n"
           "refused with where it fails. --optimize-for pushes (the default) cuts pushes first and then\n"
           "moves, moves the other way round. Ctrl-C stops it with the best solution so far.\n" SOURCES
           "Exit status: 0 done; 2 bad arguments or input, a level out of reach, or moves that do not solve\n"
           "the level; 3 standard output could not be written; 4 out of memory, or the shortened solution\n"
           "failed its replay (the given one is printed); 130 cancelled by Ctrl-C (the best so far is\n"
           "printed).\n";
}

} // namespace cwcli

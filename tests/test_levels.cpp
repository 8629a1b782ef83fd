/*
 * Shared helpers for the tests: building level text from rows and its eight symmetries, and
 * finding levels in a text as a level set does. Written solutions are checked by replaying them on
 * their level. bestCounts finds the fewest pushes and moves of a small level by exhaustive search.
 * ScratchDir gives a temporary folder removed on destruction. CliProcess and runCli start the
 * command-line program with files on its standard streams, wait for it under a time limit and read
 * back what it wrote. Data flows from levelsOf to nthLevel to replayWritten, which parses with
 * writtenSolutions and plays with replayFault.
 */
#include "tests/test_levels.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "level/parser.h"

namespace cwtest {

// Every line, the last included, ends with '\n', which is the form levelsOf also returns.
std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string rows(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Rows are first padded with spaces to the longest width so the grid is rectangular. For k of 4 or
// more each row is mirrored, then the grid turns clockwise k % 4 times, so k from 0 to 7 gives the
// eight symmetries. For example, rows "ab","cd" turned once give "ca","db".
std::vector<std::string> symmetry(const std::vector<std::string>& lines, int k) {
    std::size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, line.size());
    std::vector<std::string> grid;
    for (const std::string& line : lines) grid.push_back(line + std::string(width - line.size(), ' '));
    if (k >= 4)
        for (std::string& line : grid) std::reverse(line.begin(), line.end());
    for (int turn = 0; turn < k % 4; turn++) {
        // A turned grid has one row per old column, each as long as the old row count.
        std::vector<std::string> turned(grid.empty() ? 0 : grid[0].size(), std::string(grid.size(), ' '));
        for (std::size_t r = 0; r < grid.size(); r++)
            for (std::size_t c = 0; c < grid[r].size(); c++) turned[c][grid.size() - 1 - r] = grid[r][c];
        grid = turned;
    }
    return grid;
}

namespace {

// Characters a map line may hold. '-' and '_' count as floor beside the space, as the Floor list
// shows.
constexpr std::string_view LevelChars = "-_ .$*@+#";
constexpr std::string_view Floor = "-_ ";
// A level set keeps this much of a text in memory; whether it holds a vertical tab decides how the
// levels are found.
constexpr std::size_t BufferBytes = 11'999;

struct Line {
    std::string_view text;
    std::size_t next; // where the next line starts
};

// The line at `pos`; with `pairs`, CR LF is one break.
Line lineAt(std::string_view text, std::size_t pos, bool pairs) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '\v') ++end;
    Line line{text.substr(pos, end - pos), end};
    if (end < text.size()) ++line.next;
    if (pairs && end < text.size() && text[end] == '\r' && line.next < text.size() && text[line.next] == '\n')
        ++line.next;
    return line;
}

// A map line needs at least one '#' and nothing outside LevelChars, so an empty line or any other
// text ends a level.
bool isMapLine(std::string_view line) {
    return line.find('#') != std::string_view::npos &&
           line.find_first_not_of(LevelChars) == std::string_view::npos;
}

// Whether the lines make a level: three rows and columns or more (counted from the leftmost to the
// rightmost character that is not floor), one player, a box and a goal.
bool isLevel(const std::vector<std::string>& lines) {
    std::size_t left = 50, right = 0;
    int players = 0, boxes = 0, goals = 0;
    for (const std::string& line : lines) {
        const std::size_t first = line.find_first_not_of(Floor);
        if (first == std::string::npos) continue;
        left = std::min(left, first);
        right = std::max(right, line.find_last_not_of(Floor) + 1);
        for (char c : line) {
            players += c == '@' || c == '+';
            boxes += c == '$' || c == '*';
            goals += c == '.' || c == '*' || c == '+';
        }
    }
    // Example: three rows "#####", "#@$.#", "#####" span five columns and hold one player, a box
    // and a goal, so they are a level. Two rows would not be.
    return lines.size() >= 3 && right >= left + 3 && players == 1 && boxes > 0 && goals > 0;
}

} // namespace

// The loop runs once more after the text ends, with an empty line, so that a level reaching the
// very end is still flushed into the list.
std::vector<std::string> levelsOf(const std::string& whole) {
    // The text ends at its first NUL, as a C string does.
    const std::string_view text(whole.c_str());
    // CR LF counts as one break only when the first BufferBytes characters hold no vertical tab.
    const bool pairs = text.substr(0, BufferBytes).find('\v') == std::string_view::npos;
    std::vector<std::string> levels;
    std::vector<std::string> run;
    for (std::size_t pos = 0;;) {
        const bool end = pos >= text.size();
        const Line line = end ? Line{{}, pos} : lineAt(text, pos, pairs);
        if (!end && isMapLine(line.text)) {
            run.emplace_back(line.text);
        } else {
            // A run that is not a level, such as a lone wall line, is dropped.
            if (isLevel(run)) levels.push_back(rows(run));
            run.clear();
        }
        if (end) break;
        pos = line.next;
    }
    return levels;
}

// Levels are numbered from 1; any number out of range gives "".
std::string nthLevel(const std::string& text, int n) {
    const std::vector<std::string> levels = levelsOf(text);
    return n >= 1 && n <= static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(n - 1)] : "";
}

// Replays the moves on the first level in the text. It returns "" when every box ends on a goal,
// else the reason, naming the failing letter by its position counted from 1. When the level has
// more than one player mark, the last one found is used.
std::string replayFault(const std::string& levelText, std::string_view moves) {
    const std::vector<std::string> levels = levelsOf(levelText);
    if (levels.empty()) return "no level in the text";
    std::vector<std::string> grid;
    std::istringstream in(levels[0]);
    for (std::string line; std::getline(in, line);) grid.push_back(line);
    int pr = -1, pc = -1;
    for (int r = 0; r < static_cast<int>(grid.size()); r++)
        for (int c = 0; c < static_cast<int>(grid[r].size()); c++)
            if (grid[r][c] == '@' || grid[r][c] == '+') {
                pr = r;
                pc = c;
            }
    // Cells beyond a row's end or outside the grid read as wall, so ragged rows need no padding.
    auto at = [&](int r, int c) -> char {
        if (r < 0 || r >= static_cast<int>(grid.size()) || c < 0 || c >= static_cast<int>(grid[r].size()))
            return '#';
        return grid[r][c];
    };
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
    // The player's area: every cell he could reach were no box in the way.
    std::vector<std::vector<bool>> area(grid.size());
    for (std::size_t r = 0; r < grid.size(); r++) area[r].assign(grid[r].size(), false);
    std::vector<std::pair<int, int>> todo{{pr, pc}};
    area[static_cast<std::size_t>(pr)][static_cast<std::size_t>(pc)] = true;
    while (!todo.empty()) {
        const auto [r, c] = todo.back();
        todo.pop_back();
        for (int d = 0; d < 4; d++) {
            const int nr = r + dr[d], nc = c + dc[d];
            if (at(nr, nc) == '#' || area[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)])
                continue;
            area[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] = true;
            todo.emplace_back(nr, nc);
        }
    }
    auto hasBox = [](char ch) { return ch == '$' || ch == '*'; };
    auto isGoal = [](char ch) { return ch == '.' || ch == '*' || ch == '+'; };
    // '+' and '@' are not free because the only player on the grid is the one moving.
    auto isFree = [&](char ch) { return ch == ' ' || ch == '-' || ch == '_' || ch == '.'; };
    auto put = [&](int r, int c, bool box, bool player) {
        const bool goal = isGoal(grid[r][c]);
        // A cell keeps its goal mark whatever now stands on it, so a box on a goal becomes '*' and
        // an emptied goal becomes '.' again.
        grid[r][c] = box ? (goal ? '*' : '$') : player ? (goal ? '+' : '@') : (goal ? '.' : ' ');
    };
    const std::string letters = "urdl";
    for (std::size_t i = 0; i < moves.size(); i++) {
        const char letter = moves[i];
        // Lower case walks and upper case pushes. The index into "urdl" picks the matching entry
        // of dr and dc: up, right, down, left.
        const auto d = letters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
        const std::string where = "letter " + std::to_string(i + 1) + " '" + letter + "': ";
        if (d == std::string::npos) return where + "not a move";
        const bool push = std::isupper(static_cast<unsigned char>(letter)) != 0;
        const int nr = pr + dr[d], nc = pc + dc[d];
        if (push) {
            if (!hasBox(at(nr, nc))) return where + "no box to push";
            if (!isFree(at(nr + dr[d], nc + dc[d]))) return where + "box blocked";
            put(nr + dr[d], nc + dc[d], true, false);
        } else if (!isFree(at(nr, nc))) {
            return where + "walk into a wall or box";
        }
        // The old cell is cleared before the player is placed, and on a push the player's new cell
        // overwrites the box's old one.
        put(pr, pc, false, false);
        put(nr, nc, false, true);
        pr = nr;
        pc = nc;
    }
    for (std::size_t r = 0; r < grid.size(); r++)
        for (std::size_t c = 0; c < grid[r].size(); c++) {
            if (!area[r][c]) continue;
            if (grid[r][c] == '$') return "a box is not on a goal at the end";
            if (grid[r][c] == '.' || grid[r][c] == '+') return "a goal is empty at the end";
        }
    return "";
}

// A uniform-cost search over states of sorted box cells plus the player's cell. Costs are pairs
// compared in order, so with pushesFirst it minimises pushes and then moves, otherwise moves and
// then pushes. Either way the result is pushes first, then moves. An unsolvable level empties the
// queue and gives a value-initialised result.
BestCounts bestCounts(const std::string& levelText, bool pushesFirst) {
    std::vector<std::string> grid;
    std::istringstream in(levelText);
    for (std::string line; std::getline(in, line);)
        if (line.find('#') != std::string::npos) grid.push_back(line);
    std::size_t longest = 0;
    for (const std::string& line : grid) longest = std::max(longest, line.size());
    const int width = static_cast<int>(longest) + 1; // a wall column past every row
    std::set<int> walls, goals;
    std::vector<int> boxes;
    int player = -1;
    for (int r = 0; r < static_cast<int>(grid.size()); r++)
        for (int c = 0; c < width; c++) {
            // Cells past a row's end are walls. With the extra column, a step right from a row's
            // last cell lands on a wall instead of wrapping into the next row.
            const char ch = c < static_cast<int>(grid[r].size()) ? grid[r][c] : '#';
            const int at = r * width + c;
            if (ch == '#') walls.insert(at);
            if (ch == '$' || ch == '*') boxes.push_back(at);
            if (ch == '.' || ch == '*' || ch == '+') goals.insert(at);
            if (ch == '@' || ch == '+') player = at;
        }
    // Boxes are kept sorted so the same set of cells always makes the same state key.
    std::sort(boxes.begin(), boxes.end());
    using State = std::pair<std::vector<int>, int>;
    using Cost = std::pair<int, int>; // the first weighed count, then the other
    std::map<State, Cost> seen;
    std::priority_queue<std::tuple<Cost, State>, std::vector<std::tuple<Cost, State>>, std::greater<>> open;
    const State start{boxes, player};
    seen[start] = {0, 0};
    open.push({{0, 0}, start});
    const int step[4] = {-width, 1, width, -1};
    while (!open.empty()) {
        const auto [cost, state] = open.top();
        open.pop();
        // A queue entry whose cost has since been improved is stale and is skipped.
        if (seen[state] != cost) continue;
        const auto& [cells, at] = state;
        // Entries leave the queue in cost order, so the first state with every box on a goal
        // carries the best counts.
        if (std::all_of(cells.begin(), cells.end(), [&](int b) { return goals.count(b) != 0; })) {
            return pushesFirst ? BestCounts{cost.first, cost.second} : BestCounts{cost.second, cost.first};
        }
        for (int d = 0; d < 4; d++) {
            const int next = at + step[d];
            if (walls.count(next) != 0) continue;
            State child{cells, next};
            int pushes = 0;
            const auto box = std::find(child.first.begin(), child.first.end(), next);
            if (box != child.first.end()) {
                const int beyond = next + step[d];
                // A box cannot be pushed into a wall or into another box.
                if (walls.count(beyond) != 0 || std::find(cells.begin(), cells.end(), beyond) != cells.end())
                    continue;
                *box = beyond;
                std::sort(child.first.begin(), child.first.end());
                pushes = 1;
            }
            // Every step is one move; a push adds one to the push count as well.
            const Cost c = pushesFirst ? Cost{cost.first + pushes, cost.second + 1}
                                       : Cost{cost.first + 1, cost.second + pushes};
            const auto known = seen.find(child);
            if (known != seen.end() && known->second <= c) continue;
            seen[child] = c;
            open.push({c, child});
        }
    }
    return {};
}

namespace {

bool isMoveLine(std::string_view line) {
    return !line.empty() && line.find_first_not_of("urdlURDL") == std::string_view::npos;
}

} // namespace

// Reads solutions in one of three written forms, tried in this order: the solve command's output,
// a result file's level lines, and otherwise the window's result text. solveLevel gives the level
// number for the two forms that do not state one.
std::vector<WrittenSolution> writtenSolutions(const std::string& written, int solveLevel) {
    std::vector<std::string> lines;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line);) {
        // Carriage returns are stripped so CR LF text parses like LF text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<WrittenSolution> found;
    // The output of `solve`: "Solved", the counts, then the moves in lines of 50.
    if (!lines.empty() && lines[0] == "Solved") {
        WrittenSolution s;
        s.level = solveLevel;
        // When the counts line does not parse, moves and pushes keep whatever WrittenSolution
        // starts with.
        if (lines.size() > 1) std::sscanf(lines[1].c_str(), "%d moves, %d pushes", &s.moves, &s.pushes);
        for (std::size_t i = 2; i < lines.size(); i++) s.letters += lines[i];
        found.push_back(s);
        return found;
    }
    // A result file: a solved level line says its moves and pushes; with --trace the move lines
    // follow it, each after two tabs.
    static const std::regex levelLine(R"(^ *(\d+)\[.*\] *\d+sec *(\d+)moves *(\d+)pushes( TraceOut)?$)");
    bool resultFile = false;
    for (std::size_t i = 0; i < lines.size(); i++) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, levelLine)) continue;
        resultFile = true;
        WrittenSolution s;
        s.level = std::stoi(m[1]);
        s.moves = std::stoi(m[2]);
        s.pushes = std::stoi(m[3]);
        s.cut = m[4].matched;
        // The trace lines after a level line start with two tabs. The outer index is advanced past
        // them so they are not tried as level lines.
        for (; i + 1 < lines.size() && lines[i + 1].rfind("\t\t", 0) == 0; i++)
            s.letters += lines[i + 1].substr(2);
        found.push_back(s);
    }
    if (resultFile) return found;
    // The window's result text: the moves in lines of 50, "[TraceOver]" when cut short.
    WrittenSolution s;
    s.level = solveLevel;
    for (const std::string& line : lines) {
        if (line == "[TraceOver]") s.cut = true;
        if (isMoveLine(line)) s.letters += line;
    }
    // Text with no move letters and no cut marker gives no solution at all.
    if (!s.letters.empty() || s.cut) found.push_back(s);
    return found;
}

// Counts the solutions found and collects one fault line per problem, each prefixed "level N: ".
// The written move count is checked against the letters, the written push count against the
// upper-case letters, and then the letters are replayed on levelOf(level). Negative written counts
// skip their check.
Replayed replayWritten(const std::function<std::string(int)>& levelOf, const std::string& written,
                       int solveLevel) {
    Replayed r;
    for (const WrittenSolution& s : writtenSolutions(written, solveLevel)) {
        r.solutions++;
        const std::string level = "level " + std::to_string(s.level) + ": ";
        const int pushes = static_cast<int>(std::count_if(s.letters.begin(), s.letters.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) != 0;
        }));
        if (s.cut) r.faults += level + "the move string was cut short\n";
        if (s.moves >= 0 && s.moves != static_cast<int>(s.letters.size()))
            r.faults += level + std::to_string(s.moves) + " moves written beside " +
                        std::to_string(s.letters.size()) + " letters\n";
        if (s.pushes >= 0 && s.pushes != pushes)
            r.faults += level + std::to_string(s.pushes) + " pushes written beside " +
                        std::to_string(pushes) + " pushing letters\n";
        if (const std::string fault = replayFault(levelOf(s.level), s.letters); !fault.empty())
            r.faults += level + fault + "\n";
    }
    return r;
}

Replayed replayWritten(const std::string& setText, const std::string& written, int solveLevel) {
    // Levels are looked up by number in the set text through nthLevel, so a missing level gives ""
    // and replayFault reports that no level is in the text.
    return replayWritten([&setText](int n) { return nthLevel(setText, n); }, written, solveLevel);
}

std::string endlessLevel() {
    return rows({
        "#########",
        "#       #",
        "# ##### #",
        "# #   # #",
        "#.  #.  #",
        "## ### ##########",
        "#@             #",
        "#  # #   # #.  #",
        "#   # $  .  #$ #",
        "# ##. .$   ##  #",
        "#     # #.$    #",
        "# $$. . #$#  $ #",
        "# #.$..# $.#$$ #",
        "#  $$$ #.   .. #",
        "#   . $  .#$ $ #",
        "#              #",
        "################",
    });
}

// The text is taken by value so parseLevel gets a writable buffer without touching the caller's
// string. The outcome is both stored in the level and returned.
cw::Outcome load(cw::Level& level, std::string text) {
    level.levelStatus = cw::parseLevel(level, text.data(), cw::ParseFull);
    return level.levelStatus;
}

// mkdtemp makes a folder with a unique name; if it fails, path_ stays empty and the destructor
// removes nothing.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cratewise-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Errors while removing are ignored so a destructor never throws.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string& name) const {
    return (path_ / name).string();
}

CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& inPath,
                       const std::string& outPath, const std::string& errPath,
                       const std::vector<std::string>& env, const std::string& shell) {
    // The program path comes from the build as CRATEWISE_CLI. With a shell command, /bin/sh -c
    // runs that command instead, and args follow it as the shell's positional words.
    std::vector<std::string> words{CRATEWISE_CLI};
    if (!shell.empty()) words = {"/bin/sh", "-c", shell};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv and envp point into words and environment, which must outlive the posix_spawn call
    // below.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    // The extra settings are appended after the inherited environment.
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard input comes from inPath; standard output and error go to files that are created or
    // truncated.
    posix_spawn_file_actions_addopen(&files, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The test runner may block signals; the child starts with none blocked, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // pid_ is set only when the spawn succeeds, and every other method checks it first.
    if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
}

CliProcess::~CliProcess() {
    // With a limit of 0, wait finds the deadline already passed, so a child still running here is
    // killed and reaped.
    if (pid_ > 0) wait(0);
}

void CliProcess::interrupt() const {
    if (pid_ > 0) ::kill(pid_, SIGINT);
}

void CliProcess::kill() const {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

// Polls the child's /proc status every millisecond and returns true once its blocked-signal mask
// has SIGINT's bit set. SIGINT is 2, so that is bit 1, mask 0x2. The check depends on Linux's
// /proc.
bool CliProcess::waitInterruptTaken(int limitMs) const {
    if (pid_ <= 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    const std::string status = "/proc/" + std::to_string(pid_) + "/status";
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("SigBlk:", 0) != 0) continue;
            const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
            if ((blocked >> (SIGINT - 1)) & 1) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Polls every 2 ms without blocking. At the deadline the child is killed with SIGKILL and reaped,
// and -1 is returned. A child that exits in time gives its exit code; one ended by a signal gives
// -1. pid_ is cleared either way, so a later call returns -1.
int CliProcess::wait(int limitMs) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int raw = 0;
    for (;;) {
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &raw, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

CliResult runCli(const std::vector<std::string>& args, const std::string& inPath,
                 const std::vector<std::string>& env) {
    return runCli(args, inPath, env, "");
}

CliResult runCli(const std::vector<std::string>& args, const std::string& inPath,
                 const std::vector<std::string>& env, const std::string& shellCommand) {
    // dir is declared before process, so the process is waited for and destroyed before the folder
    // holding its output is removed.
    const ScratchDir dir;
    CliProcess process(args, inPath, dir.file("out"), dir.file("err"), env, shellCommand);
    CliResult result;
    // The child gets 60 seconds before it is killed.
    result.status = process.wait(60'000);
    result.out = readFile(dir.file("out"));
    result.err = readFile(dir.file("err"));
    return result;
}

// Binary mode returns the bytes unchanged; a missing file gives "".
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace cwtest

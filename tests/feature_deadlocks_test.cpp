// The feature search's deadlock tests on positions of tiny random levels of our own, each reached from
// its level's start by random pushes: every "dead" must be a position that an exhaustive search of
// the test's own cannot solve, every test must find some, and a pruned move list must keep a solvable
// position solvable. One instance of the tests serves every level in turn, another is made afresh for each:
// they must agree, so nothing a level leaves behind reaches the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "probes/engine_probe.h"
#include "search/feature/deadlock_patterns.h"
#include "search/feature/deadlocks.h"
#include "search/feature/macro_moves.h"
#include "search/feature/pi_corral.h"
#include "solver/region_mark.h"
#include "tests/test_levels.h"

namespace {

constexpr int Width = 7;
constexpr int Height = 7;

// A level of walls round a room with some walls inside, `boxes` boxes, as many goals and a player.
std::vector<std::string> randomLevel(std::mt19937& random, int boxes) {
    std::vector<std::string> rows(Height, std::string(Width, ' '));
    std::vector<std::pair<int, int>> floor;
    for (int r = 0; r < Height; r++)
        for (int c = 0; c < Width; c++) {
            const bool edge = r == 0 || c == 0 || r == Height - 1 || c == Width - 1;
            if (edge || random() % 6 == 0)
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
            else
                floor.emplace_back(r, c);
        }
    std::shuffle(floor.begin(), floor.end(), random);
    if (static_cast<int>(floor.size()) < 2 * boxes + 1) return {};
    for (int i = 0; i < boxes; i++) {
        const auto [br, bc] = floor[static_cast<std::size_t>(i)];
        rows[static_cast<std::size_t>(br)][static_cast<std::size_t>(bc)] = '$';
        const auto [gr, gc] = floor[static_cast<std::size_t>(boxes + i)];
        rows[static_cast<std::size_t>(gr)][static_cast<std::size_t>(gc)] = '.';
    }
    const auto [pr, pc] = floor[static_cast<std::size_t>(2 * boxes)];
    rows[static_cast<std::size_t>(pr)][static_cast<std::size_t>(pc)] = '@';
    return rows;
}

// The level's rows with its boxes and player where `boxes` and `player` put them.
std::string positionText(std::vector<std::string> rows, const std::vector<std::int16_t>& boxes, int player) {
    for (std::string& row : rows)
        for (char& ch : row) ch = ch == '$' ? ' ' : ch == '*' ? '.' : ch == '@' ? ' ' : ch == '+' ? '.' : ch;
    const auto put = [&](int cell, char plain, char onGoal) {
        char& ch = rows[static_cast<std::size_t>(cell / Width)][static_cast<std::size_t>(cell % Width)];
        ch = ch == '.' ? onGoal : plain;
    };
    for (const int b : boxes) put(b, '$', '*');
    put(player, '@', '+');
    return cwtest::rows(rows);
}

// Whether the position solves, by a breadth-first search of our own over every box set and the
// player's area (7 x 7 cells fit one 64-bit word each), apart from the engine's searches.
bool solvable(const std::vector<std::string>& rows, const std::vector<std::int16_t>& boxes, int player) {
    std::uint64_t walls = 0, goals = 0, start = 0;
    for (int c = 0; c < Width * Height; c++) {
        const char ch = rows[static_cast<std::size_t>(c / Width)][static_cast<std::size_t>(c % Width)];
        if (ch == '#') walls |= std::uint64_t{1} << c;
        if (ch == '.' || ch == '*' || ch == '+') goals |= std::uint64_t{1} << c;
    }
    for (const int b : boxes) start |= std::uint64_t{1} << b;
    // The player's area as a mask; the border is all wall, so shifts never wrap into the floor.
    const auto area = [walls](std::uint64_t boxSet, int from) {
        const std::uint64_t open = ~(walls | boxSet);
        std::uint64_t seen = std::uint64_t{1} << from;
        for (;;) {
            const std::uint64_t grown = (seen | seen << 1 | seen >> 1 | seen << Width | seen >> Width) & open;
            if (grown == seen) return seen;
            seen = grown;
        }
    };
    std::unordered_set<std::uint64_t> seen;
    std::vector<std::pair<std::uint64_t, int>> queue;
    const auto add = [&](std::uint64_t boxSet, int at) {
        const int lowest = std::countr_zero(area(boxSet, at));
        // 49 cells: the box set in the low bits, the player's smallest cell above them.
        if (seen.insert(boxSet | std::uint64_t(lowest) << 50).second) queue.emplace_back(boxSet, lowest);
    };
    add(start, player);
    const int step[4] = {-Width, 1, Width, -1};
    for (std::size_t h = 0; h < queue.size(); h++) {
        const auto [boxSet, at] = queue[h];
        if ((boxSet & ~goals) == 0) return true;
        const std::uint64_t reach = area(boxSet, at);
        for (std::uint64_t left = boxSet; left != 0; left &= left - 1) {
            const int b = std::countr_zero(left);
            for (const int d : step) {
                const int stand = b - d, dest = b + d;
                if ((reach >> stand & 1) == 0 || ((walls | boxSet) >> dest & 1) != 0) continue;
                add((boxSet & ~(std::uint64_t{1} << b)) | std::uint64_t{1} << dest, b);
            }
        }
    }
    return false;
}

struct Seen {
    std::map<cw::DeadBy, int> dead;
    int stuck = 0;             // windows that can never be cleared
    int stuckBeyondFreeze = 0; // of them, positions without a frozen box off its goal
    int deadMoves = 0;         // moves that leave a box without a goal
    int corrals = 0;           // positions whose moves were cut to a corral's barrier
};

TEST(FeatureDeadlocks, EveryDeadPositionIsUnsolvableAndEveryTestFindsSome) {
    std::mt19937 random(1213);
    cw::RunControl control; // its clock runs, or every corral search would stop at once
    control.timeLimitSec = 3600;
    control.startClock();
    auto engine = std::make_unique<cw::Engine>();
    engine->setTimeLimit(600);
    // One instance for every level, as a search keeps it from run to run.
    cw::DeadlockTests shared(engine->level(), control);
    Seen seen;
    // Enough positions that every test has had its say; fewer in the slow sanitizer builds.
    const int wanted = cwtest::Sanitized ? 400 : 1500;
    const auto enough = [&](int positions) {
        return positions >= wanted && seen.dead.size() == 4 && seen.stuck > 0 && seen.deadMoves > 0 &&
               seen.corrals > 0;
    };
    int positions = 0;
    for (int round = 0; round < 20000 && !enough(positions); round++) {
        const std::vector<std::string> rows = randomLevel(random, 2 + static_cast<int>(random() % 3));
        if (rows.empty()) continue;
        if (cwtest::load(engine->levelToLoad(), cwtest::rows(rows)) != cw::Outcome::Ready) continue;
        if (cw::EngineProbe::prepareRun(*engine) != cw::Outcome::Ready) continue;
        const cw::Level& lv = engine->level();
        const cw::SearchPosition& start = cw::EngineProbe::start(*engine);
        // Levels whose analysis walls a box in stand apart from their text: left out.
        if (start.boxCount != lv.levelBoxCount || lv.boardWidth != Width) continue;
        cw::Board walls{};
        for (int c = 0; c < lv.cellCount; c++)
            walls[c] = start.searchBoard[c] == cw::Blocked ? cw::Blocked : cw::Free;
        cw::FeatureOptions options;
        cw::DeadlockTests fresh(lv, control);
        ASSERT_TRUE(fresh.prepare(walls.data(), start.pushMask.data(), start.goalList.data(), start.boxCount,
                                  options));
        ASSERT_TRUE(shared.prepare(walls.data(), start.pushMask.data(), start.goalList.data(), start.boxCount,
                                   options));
        cw::DeadlockPatterns patterns;
        patterns.prepare(lv);
        cw::PiCorrals corrals;
        cw::MacroMoveGenerator generator;

        std::vector<std::int16_t> boxes(start.boxList.begin(), start.boxList.begin() + start.boxCount);
        int player = start.searchPlayer;
        for (int step = 0; step < 8; step++) {
            cw::Board board = walls;
            for (const int b : boxes) board[b] = cw::BoxOn;
            const std::string text = positionText(rows, boxes, player);
            // The exhaustive search is costly: asked only where a verdict needs it, once.
            std::optional<bool> solved;
            const auto live = [&] {
                if (!solved) solved = solvable(rows, boxes, player);
                return *solved;
            };
            positions++;

            const cw::DeadBy by = fresh.nodeDead(board.data(), boxes.data(), start.boxCount, player, -1);
            EXPECT_EQ(shared.nodeDead(board.data(), boxes.data(), start.boxCount, player, -1), by) << text;
            if (by != cw::DeadBy::None) {
                EXPECT_FALSE(live()) << "called dead (" << static_cast<int>(by) << "):\n" << text;
                seen.dead[by]++;
            }
            for (const int b : boxes)
                if (patterns.windowDead(board.data(), b)) {
                    EXPECT_FALSE(live()) << "a window calls it dead:\n" << text;
                    seen.stuck++;
                    seen.stuckBeyondFreeze += by != cw::DeadBy::FrozenOffGoal;
                    break;
                }
            std::vector<cw::MacroMove> moves;
            generator.generate(lv, board.data(), boxes.data(), start.boxCount, player, start.pushMask.data(),
                               moves);
            if (by == cw::DeadBy::None) {
                bool checked = false; // one dead move per position is searched out, for time
                for (const cw::MacroMove& m : moves) {
                    const bool dead = fresh.moveDeadlocks(m.box, m.to);
                    EXPECT_EQ(shared.moveDeadlocks(m.box, m.to), dead) << text;
                    if (!dead || checked) continue;
                    checked = true;
                    std::vector<std::int16_t> after = boxes;
                    after[static_cast<std::size_t>(m.box)] = m.to;
                    EXPECT_FALSE(solvable(rows, after, m.player))
                        << "a move called dead, box " << m.from << " to " << m.to << ":\n"
                        << text;
                    seen.deadMoves++;
                }
            }
            // A solvable position whose moves are cut to a corral's barrier keeps a solvable move.
            const std::uint64_t barrier = corrals.barrierToOpen(
                lv, board.data(), boxes.data(), start.boxCount, generator.region(), start.pushMask.data());
            if (barrier != 0 && live()) {
                seen.corrals++;
                bool kept = false;
                for (const cw::MacroMove& m : moves) {
                    if ((barrier >> m.box & 1) == 0 || kept) continue;
                    std::vector<std::int16_t> after = boxes;
                    after[static_cast<std::size_t>(m.box)] = m.to;
                    kept = solvable(rows, after, m.player);
                }
                EXPECT_TRUE(kept) << "the corral's moves lose every solution:\n" << text;
            }
            if (moves.empty()) break;
            const cw::MacroMove& m = moves[random() % moves.size()];
            boxes[static_cast<std::size_t>(m.box)] = m.to;
            player = m.player;
        }
    }
    std::printf("%d positions; dead by test:", positions);
    for (const auto& [by, n] : seen.dead) std::printf(" %d:%d", static_cast<int>(by), n);
    std::printf("; stuck %d (%d not frozen), dead moves %d, corrals %d\n", seen.stuck, seen.stuckBeyondFreeze,
                seen.deadMoves, seen.corrals);
    EXPECT_GE(positions, wanted);
    for (const cw::DeadBy by :
         {cw::DeadBy::FrozenOffGoal, cw::DeadBy::GoalsClosed, cw::DeadBy::NoAssignment, cw::DeadBy::Corral})
        EXPECT_GT(seen.dead[by], 0) << "never found dead by test " << static_cast<int>(by);
    EXPECT_GT(seen.stuck, 0);
    EXPECT_GT(seen.deadMoves, 0);
    EXPECT_GT(seen.corrals, 0);
}

} // namespace

/*
 * Two fuzz bodies push raw bytes through the level parser and through the solving engine, and
 * abort the process when a promised property fails, so the fuzzer records a crash. parseInput runs
 * the parser in check mode on a copy of the bytes. It then loads them as a pasted set and walks it
 * forward, checking level numbers and the board bounds of each ready level, and then walks it
 * back. solveInput keeps one static engine across inputs and bounds each solve by a one-second
 * limit and a cancel after 300 ms. It replays any solution on the raw text, apart from the parser.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "level/level_set.h"
#include "level/parser.h"
#include "tests/test_levels.h"

namespace cwfuzz {

namespace {

// Aborts rather than returning, so a fuzzer or a replayed crash sees the broken promise as a
// crash; the message on stderr names which promise broke.
void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// The level's tables as a ready verdict promises them.
void checkReady(const cw::Level& level) {
    require(level.boardWidth >= 3 && level.boardWidth <= cw::MaxWidth, "width in range");
    require(level.boardHeight >= 3 && level.boardHeight <= cw::MaxHeight, "height in range");
    require(cw::edgeCellsBlocked(level), "edge cells blocked");
    require(level.movableBoxCount <= cw::MaxBoxes, "movable boxes in range");
    require(level.baseBoard[level.startPlayer] == cw::Free, "player on a free cell");
}

} // namespace

void parseInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    cw::Level level;
    std::string copy = text;
    // Check mode gets a copy, so that the comparison below can catch any write the parser makes
    // into its buffer.
    const cw::Outcome check = cw::parseLevel(level, copy.data(), cw::ParseCheck);
    require(check == cw::Outcome::NoLevel || check == cw::Outcome::Ready, "check mode gives 0 or 1");
    require(copy == text, "the parse leaves the text as it was");

    cw::LevelSet set(level, "");
    if (!set.loadPasted(text)) return;
    const int total = set.levelTotal();
    require(total >= 1 && set.levelNumber() == 1, "a loaded set starts at level 1");
    // After n - 1 calls of nextLevel the set must stand at level n; the loop breaks on the last
    // level, so its number is compared with the total afterwards.
    for (int n = 1;; ++n) {
        require(set.levelNumber() == n, "stepping counts one by one");
        if (level.levelStatus == cw::Outcome::Ready) checkReady(level);
        if (!set.hasNext()) break;
        set.nextLevel();
    }
    require(set.levelNumber() == total, "stepping forward reaches the counted total");
    while (set.hasPrev()) set.prevLevel();
    require(set.levelNumber() >= 1, "stepping back stays in the set");
}

void solveInput(const std::uint8_t* data, std::size_t size) {
    // Static, so every input of a run meets whatever the previous solve left in the engine; while
    // its stores are not ready, each input is skipped.
    static auto engine = std::make_unique<cw::Engine>();
    if (!engine->storesReady()) return;
    std::string text(reinterpret_cast<const char*>(data), size);
    cw::LevelSet set(engine->levelToLoad(), "");
    if (!set.loadPasted(text) || engine->level().levelStatus != cw::Outcome::Ready) return;
    if (engine->level().movableBoxCount > 12) return; // keep each input short
    engine->setTimeLimit(1);
    // The cancel at 300 ms comes well inside the one-second limit, and the join follows the solve
    // so the thread never outlives it.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine->cancel();
    });
    const cw::Outcome outcome = engine->solveLevel();
    stopper.join();
    require(outcome != cw::Outcome::TraceMiss, "a found solution passes the engine's replay");
    // Replayed on the bytes as they came, read apart from the parser, so that a parser fault is not
    // shared by the engine and the replay.
    if (outcome == cw::Outcome::Solved)
        require(cwtest::replayFault(text, engine->trace().text()).empty(),
                "a solution replays on the input's first level");
}

} // namespace cwfuzz

#pragma once
// The main search's corral test. After a push, a free area next to the box that the player cannot
// reach is examined with only the boxes bordering it (at most 18): a small push search, fewest boxes
// first, decides whether they can open the area or all reach goals. Verdicts are cached in a table of
// corral records that lives for one run of the calling search; when a budget runs out the test
// answers "no deadlock". The placement search and the probe search each own one instance.
#include <array>
#include <cstdint>

#include "search/main/stage_tables.h"
#include "solver/board.h"
#include "solver/corral_search.h"
#include "solver/run_control.h"

namespace cw {

// The main search's corral search: records of up to 18 boxes, a budget per test and per calling
// search, the player keyed by his region.
struct PenVariant {
    static constexpr int MaxBoxes = PenMaxBoxes;
    static constexpr int TestRecordLimit = PenNewLimit;
    static constexpr int RunRecordLimit = PenMarkLimit;
    static constexpr bool NormalisedKey = true;
};

class PenCorral {
  public:
    // pollStop: the instance checks the stop request and the deadline in its search loop.
    PenCorral(const Level& level, const RunControl& control, bool pollStop)
        : lv_(level), poll_(pollStop ? &control : nullptr), search_(level) {}

    // The table: PenTableSize records at `offset` bytes into `store`, which reads as zero bytes.
    void attach(std::byte* store, std::size_t offset) { search_.attach(store, offset, PenTableSize); }
    // Empties the table and restarts the test counter (at the start of the calling search).
    void clearTable() {
        search_.clear();
        wallsReady_ = false;
    }
    // A later stage has written over the table's bytes: the next clearTable zeroes all of them.
    void overwritten() { search_.overwritten(); }
    const ProbeStats& probeStats() const { return search_.probeStats(); }

    // The caller's position: its board (8 walls, 2 boxes), its box cells and the push masks of its
    // level. The arrays must stay valid while tests run; the box list is read at every test.
    void setCaller(int* board, const int* boxes, const int* boxCount, const std::uint64_t* pushMask) {
        board_ = board;
        boxes_ = boxes;
        boxCount_ = boxCount;
        search_.setRules(pushMask, FreezeRule::OffGoal, poll_);
    }

    // After the push that brought a box to `cell`, with the player's normalised cell `player` and his
    // reach marked non-zero in `reach`: true when a cut-off area around the box proves a deadlock.
    bool penTest(int cell, int player, const int* reach);

    // Test numbers and budgets, for tests.
    CorralCounters& counters() { return search_.counters(); }
    int recordsMade() const { return search_.counters().recordsMade; }
    // Tests since the last clearTable that found their position unknown with the calling search's
    // record budget used up, and so answered "no deadlock" without a search.
    int markSpentTests() const { return search_.counters().runSpentTests; }

  private:
    // The boxes bordering penArea_, then their search: Dead, Open (or not proven), TooLarge, Stopped.
    CorralResult penBoxes(int player);

    const Level& lv_;
    const RunControl* const poll_;
    CorralSearch<PenVariant> search_;

    int* board_ = nullptr;
    const int* boxes_ = nullptr;
    const int* boxCount_ = nullptr;

    Board penArea_{};
    Board known_{};
    Board union_{};
    Board area0_{};
    bool wallsReady_ = false; // the search holds the caller's walls
};

} // namespace cw

#pragma once
// The corral test of the bidirectional searches. After a push, every free area next to the pushed
// box that the player cannot reach is tested with only the boxes bordering it, on a board that holds
// nothing but walls and those boxes: a small best-first push search, fewest boxes first, looks for a
// state in which no box that still borders a corral stands off a goal. None found: a deadlock.
// Answers are cached per subproblem (its active boxes and normalised player) until the next set-up
// of the calling search. The small variant serves the meeting search; the large one, with more
// boxes and pairs of corrals, serves the full search.
#include <array>
#include <cstddef>
#include <cstdint>

#include "search/bidir/stage.h"
#include "solver/board.h"
#include "solver/corral_search.h"
#include "solver/node_stores.h"
#include "solver/primitives.h"
#include "solver/region_mark.h"
#include "solver/run_control.h"

namespace cw {

constexpr int SubsetTestInsertLimit = 200; // records one test may make

// What sets the two variants apart.
struct SmallSubset {
    static constexpr int MaxBoxes = 6;
    static constexpr std::uint32_t Slots = 24'001;
    static constexpr int TestRecordLimit = SubsetTestInsertLimit;
    static constexpr int RunRecordLimit = 20'000;
    static constexpr bool NormalisedKey = true;
    static constexpr StoreRegion Region = StoreOneSmallCorral;
    static constexpr bool Pairs = false;        // also test each corral joined with one beyond a box
    static constexpr bool GoalGroupRule = true; // a push freezing a group on goals may freeze a neighbour
};
struct LargeSubset {
    static constexpr int MaxBoxes = 18;
    static constexpr std::uint32_t Slots = 1'868'107;
    static constexpr int TestRecordLimit = SubsetTestInsertLimit;
    static constexpr int RunRecordLimit = 1'557'000;
    static constexpr bool NormalisedKey = true;
    static constexpr StoreRegion Region = StoreOneLargeCorral;
    static constexpr bool Pairs = true;
    static constexpr bool GoalGroupRule = false;
};

static_assert(sizeof(CorralRecord<SmallSubset::MaxBoxes>) == 32 &&
              sizeof(CorralRecord<LargeSubset::MaxBoxes>) == 56);
static_assert(SmallSubset::Region.offset % 64 == 0 && SmallSubset::Slots * 32 <= SmallSubset::Region.bytes);
static_assert(LargeSubset::Region.offset % 64 == 0 &&
              std::size_t{LargeSubset::Slots} * 56 <= LargeSubset::Region.bytes);

template <typename Variant> class SubsetCorral {
  public:
    using Node = CorralRecord<Variant::MaxBoxes>;

    SubsetCorral(const Level& level, const RunControl& control, const StageCopies& stage, RangeLists& ranges)
        : lv_(level), stage_(stage), search_(level) {
        search_.setRules(stage.stagePushMask.data(),
                         Variant::GoalGroupRule ? FreezeRule::GoalGroup : FreezeRule::OffGoal, &control,
                         &ranges);
    }

    // The table: Variant::Slots records at `offset` bytes into `store` (thread one's store, or a
    // test's buffer), which reads as zero bytes.
    void attach(std::byte* store, std::size_t offset) { search_.attach(store, offset, Variant::Slots); }
    bool ready() const { return search_.ready(); }
    // A later stage has written over the table's bytes: the next set-up zeroes all of them.
    void overwritten() { search_.overwritten(); }

    // At the set-up of the calling search: empties the table (the cost follows what the last search
    // filled), restarts the test numbers and takes the walls from stageBoard.
    void setUp() {
        search_.clear();
        search_.takeWalls(stage_.stageBoard.data());
    }

    // After the push that brought a box to `cell`, the position on stageBoard and in stageBoxList,
    // the player's normalised cell `player` and his region marked (non-zero) in `reach`: true when
    // a corral next to the box is a deadlock (or the run was stopped meanwhile: the push is refused).
    bool corralTest(int cell, int player, const int* reach);
    // The same with the player's region flooded here.
    bool corralTest(int cell, int player) {
        region_.fill(lv_, stage_.stageBoard.data(), player);
        return corralTest(cell, player, region_.data());
    }

    // Test numbers and budgets, and the search's board, for tests.
    CorralCounters& counters() { return search_.counters(); }
    const int* subsetBoard() const { return search_.board(); }

  private:
    bool corralsAround(int cell, int player, const int* reach);
    bool corralsAndPairsAround(int cell, int player, const int* reach);
    // One corral, given as the cells marked in `area` (or in `also`, when given): Dead, Open (or not
    // proven), TooLarge (more boxes than the variant takes) or Stopped.
    CorralResult corralSubsetTest(const int* area, int player, const int* also = nullptr);
    // A search's answer that refuses the push: a deadlock, or a stop.
    static bool refuses(CorralResult r) { return r == CorralResult::Dead || r == CorralResult::Stopped; }

    const Level& lv_;
    const StageCopies& stage_;
    CorralSearch<Variant> search_;

    RegionMark region_; // the player's region, where the caller has none at hand
    RegionMark seen_;   // the corrals tested already, beside the player's region
    RegionMark area_;
    RegionMark first_;
    RegionMark covered_;
};

extern template class SubsetCorral<SmallSubset>;
extern template class SubsetCorral<LargeSubset>;
using SmallCorral = SubsetCorral<SmallSubset>;
using LargeCorral = SubsetCorral<LargeSubset>;

} // namespace cw

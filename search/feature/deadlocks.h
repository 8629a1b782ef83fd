#pragma once
// The feature search's deadlock tests. Each is safe: it calls a position dead only when no solution
// can start from it, and a test that runs into its limit says "not proven". The cheap ones run on
// every move as it is generated (a dead move is no move); the costly ones run once a node is made
// (a dead node has no moves).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/feature/feature_options.h"
#include "search/feature/macro_moves.h"
#include "solver/board.h"
#include "solver/corral_search.h"
#include "solver/region_mark.h"
#include "solver/run_control.h"

namespace cw {

// The corral test's records: up to 20 boxes, the player keyed by his region, a few hundred records per
// test. Most corrals open or die within a few dozen records; a larger budget found few more deadlocks
// and cost a fifth of the node rate on long runs.
struct FeatureCorralVariant {
    static constexpr int MaxBoxes = 20;
    static constexpr int TestRecordLimit = 300;
    static constexpr int RunRecordLimit = 1'000'000'000;
    static constexpr bool NormalisedKey = true;
};
// Frozen sets whose lone-box reach is kept: a search meets a few at a time, each made cell by cell.
constexpr std::size_t FrozenSetsKept = 32;
// Slots of the corral records' table: it keeps verdicts for the whole run.
constexpr std::uint32_t FeatureCorralRecords = 1u << 20;

// Which test found a position dead.
enum class DeadBy {
    None,          // not proven dead
    FrozenOffGoal, // a box that can never move stands off its goal
    GoalsClosed,   // boxes frozen on goals leave a goal no box could ever be pushed onto last
    NoAssignment,  // the boxes cannot each have a goal they can reach
    Corral,        // a corral the player cannot enter can never be opened
};

class DeadlockTests {
  public:
    DeadlockTests(const Level& level, const RunControl& control);
    ~DeadlockTests();
    DeadlockTests(const DeadlockTests&) = delete;
    DeadlockTests& operator=(const DeadlockTests&) = delete;

    // A run's start: the empty board (walls only), the live cells (pushMask non-zero) and which goal
    // bit of pushMask each goal cell has. False when the corral table cannot be had.
    bool prepare(const int* emptyBoard, const std::uint64_t* pushMask, const int* goalList, int boxCount,
                 const FeatureOptions& options);

    // Whether the position on `board` (boxes BoxOn) is dead: boxes frozen on goals leave some box
    // without a goal it can reach, or a corral the player cannot enter can never be opened. `moved`
    // is the cell the last move brought a box to, -1 for the start: only the corrals beside it are
    // new, the others were tested in the parent. Sets up the box-to-goal assignment that
    // moveDeadlocks starts from.
    DeadBy nodeDead(int* board, const std::int16_t* boxes, int boxCount, int player, int moved);

    // After nodeDead said no for the same position: whether moving box `index` to `to` leaves some
    // box without a goal (the boxes' assignment to goals they can reach by pushes has no room for it).
    bool moveDeadlocks(int index, int to);

    // The corral test's records made and its table's probes, for the bench.
    int corralRecords() const { return corral_ ? corral_->counters().recordsMade : 0; }
    double corralProbes() const { return corral_ ? corral_->probeStats().meanProbes() : 0.0; }
    std::uint64_t corralTests() const { return corral_ ? corral_->probeStats().finds : 0; }

  private:
    // The goals a lone box on `cell` can reach with the boxes frozen on goals as walls (their own
    // goals left out); without frozen boxes, the start's push mask.
    std::uint64_t reachableGoals(int cell);
    void useFrozenSet();
    void fillReach(std::vector<std::uint64_t>& goals);
    // Goals that no box could be pushed onto last, with the frozen boxes as walls: each must hold a
    // box already. False when one does not.
    bool frozenGoalsLeaveRoom(const int* board);
    // An assignment of every box to a goal it may reach, boxes' masks in mask_; false when none.
    bool assignAll();
    bool augment(int box, std::uint64_t& visited);
    // The corrals of the position: areas of free floor the player's region does not hold.
    bool corralDead(int* board, const std::int16_t* boxes, int boxCount, int player, int moved);

    const Level& lv_;
    const RunControl& control_;
    const std::uint64_t* pushMask_ = nullptr;
    FeatureOptions options_;
    int boxCount_ = 0;
    std::array<std::uint64_t, MaxCells> goalBit_{}; // the goal's own bit, 0 off goals

    // The assignment of the node being expanded: per box its mask and goal bit, per goal bit its box.
    std::array<std::uint64_t, MaxBoxes> mask_{};
    std::array<int, MaxBoxes> goalOf_{}; // bit number, -1 for none
    std::array<int, MaxBoxes> boxOf_{};  // per bit number, -1 for none
    std::array<std::uint64_t, MaxBoxes> trialMask_{};
    std::array<int, MaxBoxes> trialGoalOf_{};
    std::array<int, MaxBoxes> trialBoxOf_{};

    // The boxes frozen on goals in the node being expanded, and the reach of lone boxes beside them,
    // kept per frozen set for the sets met last.
    std::vector<int> frozen_;
    std::uint64_t frozenKey_ = 0;
    struct FrozenReach {
        std::uint64_t key = 0;
        std::vector<std::uint64_t> goals; // per cell
    };
    std::vector<FrozenReach> reach_; // a few sets, the oldest replaced first
    std::size_t nextReach_ = 0;
    FrozenReach* current_ = nullptr;
    Board walled_{}; // walls and the frozen boxes
    std::vector<int> walledCells_;
    std::vector<int> goalCells_;
    MacroMoveGenerator generator_;
    std::vector<MacroMove> moves_;

    std::unique_ptr<CorralSearch<FeatureCorralVariant>> corral_;
    struct FreeBytes {
        void operator()(std::byte* p) const;
    };
    std::unique_ptr<std::byte, FreeBytes> corralBytes_;
    RegionMark region_;
    std::array<int, MaxCells> areaStamp_{};
    std::array<int, MaxCells> queue_{};
    int areaGeneration_ = 0;
};

} // namespace cw

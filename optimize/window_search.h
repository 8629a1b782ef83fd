#pragma once
// The search of one window: from the window's root, a push search over its movable boxes for a way
// to any of its targets that is cheaper than the solution's. With the player keyed by his region it
// counts pushes alone (the moves step finds the walks later) and is breadth first from both ends, by
// pushes from the root and by pulls from the last target, a layer of the smaller side at a time; with
// the player keyed by his cell it goes forward only, cheapest first in the goal's order of pushes and
// moves, walks counted. No move puts a box off the window's cells or freezes a box off its goal.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "optimize/solution_board.h"
#include "optimize/solution_size.h"
#include "optimize/stop_check.h"
#include "optimize/walk_map.h"
#include "optimize/window.h"
#include "solver/keyed_table.h"
#include "solver/region_mark.h"

namespace cw {

enum class PlayerKey {
    Region, // the smallest cell of his region: positions that differ only in his place are one
    Cell,   // his own cell, so that walks can be counted
};

// A node of a window search; its movable boxes are kept apart, sorted, in the search's box pool.
struct WindowNode {
    std::uint64_t key;
    std::uint32_t parent; // number + 1 of the node it was pushed from, 0 for the root
    std::uint32_t moves;  // from the root (Cell searches)
    std::uint16_t pushes; // from the root
    std::int16_t player;  // as the search keys him
    std::int16_t from;    // the pushed box's cell before the push that made this node
    std::int8_t dir;      // of that push, or of the pull that made a backward node
    std::uint8_t flags;   // NodeExpanded, NodeBackward
};
constexpr std::uint8_t NodeExpanded = 1; // cheapest first: its cost is final
constexpr std::uint8_t NodeBackward = 2; // reached by pulls from the last target; `from` is the pulled
                                         // box's cell before the pull
static_assert(sizeof(WindowNode) == 24);

// The widest window's node cap: larger tables would only let single windows run longer.
constexpr std::uint32_t MaxWindowNodes = 4'000'000;

// A way found: the pushes from the window's root to the position `target` pushes into the solution.
struct WindowFind {
    int target = -1;
    std::vector<Push> path;
};

class WindowSearch {
  public:
    // The node table and the boxes of its nodes in [memory, memory + bytes), 64-byte aligned.
    void attach(std::byte* memory, std::size_t bytes);
    bool ready() const { return table_.ready(); }

    // Searches the window until its targets are out of reach, its node cap is hit or the phase ends.
    // True with `found` filled when a cheaper way to a target turned up.
    bool search(const SolutionBoard& sb, const Window& w, PlayerKey key, OptimizeGoal goal,
                const StopCheck& stop, RunControl& control, WindowFind& found);

    // Nodes stored by every search so far.
    std::uint64_t nodesStored() const { return stored_; }

  private:
    // The best way found: the solution's first `lead` pushes or the chain of forward nodes to
    // `forward`, then the `link` push when there is one, then back along the chain of backward nodes
    // from `backward` to the last target.
    struct Hit {
        int target = -1;
        int primaryGain = 0;
        int secondaryGain = 0;
        int lead = 0;
        std::uint32_t forward = 0;
        bool linked = false;
        Push link{};
        std::uint32_t backward = NoNode;
    };
    static constexpr std::uint32_t NoNode = UINT32_MAX;
    // One side of the two-ended search: the nodes stored in layer order and the depth of the layer
    // at its head.
    struct Side {
        std::vector<std::uint32_t> queue;
        std::size_t head = 0;
        int depth = 0;
    };

    bool fromBothEnds(const SolutionBoard& sb, const Window& w, const StopCheck& stop, RunControl& control,
                      Hit& hit);
    // Expands the layer at the head of `side`; false when the table filled up or the phase ended.
    bool expandLayer(const SolutionBoard& sb, const Window& w, bool backward, const StopCheck& stop,
                     RunControl& control, Hit& hit);
    bool cheapestFirst(const SolutionBoard& sb, const Window& w, OptimizeGoal goal, const StopCheck& stop,
                       RunControl& control, Hit& hit);
    void pathOf(const SolutionBoard& sb, const Window& w, const Hit& hit, std::vector<Push>& path);

    std::uint32_t numberOf(const WindowNode& n) { return static_cast<std::uint32_t>(&n - &table_.at(0)); }
    std::int16_t* boxesOf(std::uint32_t n) { return boxes_ + std::size_t{n} * static_cast<std::size_t>(m_); }
    WindowNode* lookup(std::uint64_t key, int player, const std::int16_t* boxes);
    WindowNode* addNode(std::uint64_t key, int player, const std::int16_t* boxes, RunControl& control);
    void placeBoxes(const std::int16_t* boxes, int value);
    // The child's sorted boxes: the node's with its j-th box moved to `to`.
    void childBoxes(const std::int16_t* boxes, int j, int to);
    void offerLive(RunControl& control, int player);

    NodeTable<WindowNode> table_;
    std::int16_t* boxes_ = nullptr;
    std::size_t boxEntries_ = 0;
    int m_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint64_t stored_ = 0;
    Board board_{};
    RegionMark region_;
    RegionMark childRegion_;
    WalkMap walk_;
    std::array<std::int16_t, MaxBoxes> child_{};
    std::vector<std::pair<std::uint64_t, std::uint32_t>> heap_; // (cost, node number), cheapest on top
    Side forward_;
    Side backward_;
    std::uint32_t polls_ = 0;
};

} // namespace cw

#pragma once
// One window of the solution as the window searches see it: the position after `first` pushes (the
// root), the positions after each of the next pushes up to the lookahead (the targets), and the cells
// boxes may stand on: every cell a box of the window's pushes passes, widened by a few steps. Boxes
// on those cells are the window's movable boxes; every other box stays where it is.
#include <cstdint>
#include <span>
#include <vector>

#include "optimize/push_list.h"
#include "optimize/solution_board.h"
#include "optimize/walk_map.h"

namespace cw {

struct WindowParams {
    int lookahead;         // pushes of the solution after the root that the targets span
    int radius;            // steps around the cells the window's boxes pass that boxes may use
    std::uint32_t nodeCap; // nodes one search of the window may store
    int stride;            // pushes from one window's root to the next when a window finds nothing
};

// A position of the solution inside the window, with what the solution spends to reach it.
struct WindowTarget {
    std::uint64_t key; // movable boxes and the normalised player
    int index;         // pushes of the whole solution before it
    int player;        // normalised player cell
    int pushes;        // from the root
    int moves;         // from the root
    int nextWalk;      // the solution's walk after it to its next push; 0 at the end
    int nextStand;     // where that walk ends; -1 at the end
};

class Window {
  public:
    // The window at position `first` of `list`, whose working board and player cell are given.
    void build(const SolutionBoard& sb, const PushList& list, int first, const int* board, int player,
               const WindowParams& params, WalkMap& walk);

    int first() const { return first_; }
    const WindowParams& params() const { return params_; }
    bool allowed(int cell) const { return allowedStamp_[cell] == allowedGen_; }
    // The root's board without its movable boxes.
    const int* base() const { return base_.data(); }
    int movable() const { return movable_; }
    std::span<const std::int16_t> rootBoxes() const { return {rootBoxes_.data(), rootBoxes_.size()}; }
    std::uint64_t rootBoxesKey() const { return rootKey_; }
    int rootPlayer() const { return rootPlayer_; }
    // The most pushes, and the most moves with the walk after, the solution spends on any target.
    int mostPushes() const { return mostPushes_; }
    int mostMoves() const { return mostMoves_; }
    int targetCount() const { return static_cast<int>(targets_.size()); }

    // The last target, which the window searches also reach backwards, by pulls.
    const WindowTarget& last() const { return targets_.back(); }
    std::span<const std::int16_t> lastBoxes() const { return {lastBoxes_.data(), lastBoxes_.size()}; }
    std::uint64_t lastBoxesKey() const { return lastKey_; }
    // The solution's pushes from the root on.
    const Push& push(int n) const { return pushes_[static_cast<std::size_t>(n)]; }

    // Whether the last target (or the root) has a box on `cell`, and how many of `boxes` stand off its
    // boxes. A push moves one box one cell, so it changes that count by at most one: a position that
    // has `off` boxes off the last target's is at least `off` pushes from it, and from the root.
    bool onLast(int cell) const { return lastStamp_[cell] == allowedGen_; }
    bool onRoot(int cell) const { return rootStamp_[cell] == allowedGen_; }
    int offLast(const std::int16_t* boxes) const {
        int off = 0;
        for (int j = 0; j < movable_; j++) off += onLast(boxes[j]) ? 0 : 1;
        return off;
    }
    int offRoot(const std::int16_t* boxes) const {
        int off = 0;
        for (int j = 0; j < movable_; j++) off += onRoot(boxes[j]) ? 0 : 1;
        return off;
    }

    // The target with this key, normalised player and sorted movable boxes; the latest when the
    // solution passes the position more than once. Null when none.
    const WindowTarget* find(std::uint64_t key, int player, const std::int16_t* boxes) const;

  private:
    void markAllowed(const SolutionBoard& sb, const PushList& list);
    void addTarget(const WindowTarget& t, const std::int16_t* boxes);

    // The target table has at least this many slots per target, so that walks stay short.
    static constexpr int SlotsPerTarget = 4;
    static constexpr int StampLimit = 1 << 30;

    int first_ = 0;
    WindowParams params_{};
    Board allowedStamp_{};
    int allowedGen_ = 0;
    Board base_{};
    Board lastStamp_{}; // the last target's movable boxes, stamped with allowedGen_
    Board rootStamp_{}; // the root's
    std::vector<std::int16_t> lastBoxes_;
    std::uint64_t lastKey_ = 0;
    std::vector<Push> pushes_;
    std::array<int, MaxCells> queue_{};
    Board reach_{};
    int movable_ = 0;
    std::vector<std::int16_t> rootBoxes_;
    std::uint64_t rootKey_ = 0;
    int rootPlayer_ = 0;
    int mostPushes_ = 0;
    int mostMoves_ = 0;
    std::vector<WindowTarget> targets_;
    std::vector<std::int16_t> targetBoxes_; // movable() entries per target, sorted
    std::vector<int> slots_;                // target number + 1, 0 for an empty slot
};

// Sorts a short list of box cells that was sorted but for the entry at `changed`.
void resortBoxes(std::int16_t* boxes, int count, int changed);

} // namespace cw

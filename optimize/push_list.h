#pragma once
// The solution being optimised: its pushes and, before each, the player's walk to it. The moves are
// the walks' letters and one letter per push; the string is rebuilt from them on demand.
#include <span>
#include <string>
#include <vector>

#include "optimize/solution_board.h"
#include "optimize/walk_map.h"

namespace cw {

// Walks for `pushes` played from `board` with the player on `player`, each a shortest one, then the
// walk to `next` when it is given. Plays the pushes on `board` and moves `player` along. False when
// a push cannot be played there: its box is missing, the cell beyond is taken, or the player cannot
// reach its side.
bool planWalks(const SolutionBoard& sb, int* board, int& player, std::span<const Push> pushes,
               const Push* next, WalkMap& walk, std::vector<std::string>& walks);

class PushList {
  public:
    // Pushes read off a solution, with a shortest walk before each.
    void assign(const SolutionBoard& sb, std::vector<Push> pushes, WalkMap& walk);

    int pushCount() const { return static_cast<int>(pushes_.size()); }
    int moveCount() const { return moves_; }
    const Push& push(int t) const { return pushes_[static_cast<std::size_t>(t)]; }
    int walkLength(int t) const { return static_cast<int>(walks_[static_cast<std::size_t>(t)].size()); }
    std::span<const Push> pushes() const { return pushes_; }
    // The move string.
    std::string text() const;

    // Replaces pushes [first, last) by `pushes` and the walks from `first` on by `walks`, which hold
    // one walk per new push and, when pushes follow `last`, the walk before the first of them.
    void replace(int first, int last, std::span<const Push> pushes, std::span<const std::string> walks);

  private:
    std::vector<Push> pushes_;
    std::vector<std::string> walks_;
    int moves_ = 0;
};

} // namespace cw

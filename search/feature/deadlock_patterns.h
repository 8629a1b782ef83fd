#pragma once
// Deadlock patterns: 4 x 4 windows of walls, goals and boxes whose boxes can never all end on the
// window's goals or leave it, whatever lies outside. A window's verdict comes from a small push search
// of its own boxes, with every cell outside the window free and open to the player, a box pushed out
// of the window gone, and the player in any area: more moves than the board allows, and boxes from
// outside only ever stand in the way, so a window that still cannot be cleared makes the position
// dead. Windows are searched when first met and their verdicts kept for the run (the patterns are
// found by these searches, not taken from any table).
#include <cstdint>
#include <vector>

#include "solver/board.h"

namespace cw {

// The states one window's search may visit before it says "not proven": a window holds at most a
// handful of boxes; a window that is not dead is nearly always cleared within a few hundred.
constexpr int PatternSearchStates = 600;

class DeadlockPatterns {
  public:
    void prepare(const Level& lv);
    // After a box came to `to` on `board` (boxes BoxOn, walls Blocked): whether a window holding it
    // can never be cleared.
    bool windowDead(const int* board, int to);
    std::uint64_t windowsSearched() const { return searched_; }

  private:
    // The window's cells as three bits each (0 floor, 1 wall, 2 box, +4 on a goal), row by row from
    // its top left; its boxes off goals counted in `loose`.
    std::uint64_t windowKey(const int* board, int top, int left, int& loose) const;
    bool deadWindow(std::uint64_t key);
    bool searchWindow(std::uint64_t key);

    const Level* lv_ = nullptr;
    // Verdicts by window key, open addressing: (key + 1) << 1 | dead.
    std::vector<std::uint64_t> known_;
    std::size_t knownCount_ = 0;
    std::uint64_t searched_ = 0;
};

} // namespace cw

#pragma once
// Deadlock patterns: 4 x 4 windows of walls and boxes in which some box can never move, whatever
// lies outside the window. A window's verdict comes from a small push search of its own boxes, with
// every cell outside the window free and open to the player, a box pushed out of the window gone,
// and the player in any area: more moves than the board allows, so a box that still never moves is
// stuck for good. Windows are searched when first met and their verdicts kept for the run (the
// patterns are found by these searches, not taken from any table). A box stuck off its goal makes
// the position dead.
#include <cstdint>
#include <vector>

#include "solver/board.h"

namespace cw {

// The states one window's search may visit before it says "not proven": a window holds at most a
// handful of boxes, whose positions rarely pass a few hundred.
constexpr int PatternSearchStates = 4'000;

class DeadlockPatterns {
  public:
    void prepare(const Level& lv);
    // After a box came to `to` on `board` (boxes BoxOn, walls Blocked): whether a window holding it
    // holds a box off its goal that can never move.
    bool stuckOffGoal(const int* board, int to);
    std::uint64_t windowsSearched() const { return searched_; }

  private:
    // The window's cells as two bits each (0 floor, 1 wall, 2 box), row by row from its top left.
    std::uint32_t windowKey(const int* board, int top, int left, int& boxes) const;
    // The window cells (bits) whose boxes can never move.
    std::uint16_t stuckBoxes(std::uint32_t key);
    std::uint16_t searchWindow(std::uint32_t key);

    const Level* lv_ = nullptr;
    // Verdicts by window key, open addressing: key + 1 in the high half, the stuck cells below.
    std::vector<std::uint64_t> known_;
    std::size_t knownCount_ = 0;
    std::uint64_t searched_ = 0;
};

} // namespace cw

#pragma once
// The fewest pushes that take one box alone from one cell to another while every other box stays
// where it is: the shared one-box search (solver/box_moves.h) run breadth first from the box's cell,
// keeping the state each state came from so the pushes can be read back.
#include <array>
#include <vector>

#include "optimize/solution_board.h"
#include "solver/box_moves.h"
#include "solver/primitives.h"
#include "solver/region_mark.h"

namespace cw {

class BoxRoute {
  public:
    // Pushes of the box on `from` to `to`, at most `most` of them, on `board` (the box on `from`)
    // with the player on `player`; the box never enters a cell from which no goal can be reached.
    // False when there is no such way. The board is as it was on return.
    bool find(const SolutionBoard& sb, int* board, int player, int from, int to, int most,
              std::vector<Push>& path);

  private:
    struct Hooks;

    std::array<int, MaxRangeEntries> cell_{};
    std::array<int, MaxRangeEntries> sides_{};
    std::array<int, MaxRangeEntries> parent_{};
    std::array<int, MaxRangeEntries> depth_{};
    SidesSeen seen_;
    RegionMark region_;
};

} // namespace cw

#pragma once
// Corrals the player must open first. An area of free floor he cannot reach is closed by walls and
// the boxes beside it (its barrier). When every push a barrier box could ever get before the barrier
// changes goes into the area, and the player can make each of those pushes now, some solution (if
// there is one) starts with one of them: pushes of other boxes never touch the area or its barrier,
// so the first barrier push of any solution can be made first and the others after it unchanged. A
// barrier push out of the area would need a side that stays a wall, a barrier box, the area itself
// or a dead cell. The search then tries only the moves of the barrier's boxes.
#include <cstdint>
#include <vector>

#include "solver/board.h"
#include "solver/region_mark.h"

namespace cw {

class PiCorrals {
  public:
    // The boxes (as bits of their indices) of the area whose barrier's moves are the fewest among
    // such areas, 0 when there is none. `region` is the player's region on `board` (boxes BoxOn),
    // `live` non-zero where a box may stand.
    std::uint64_t barrierToOpen(const Level& lv, const int* board, const std::int16_t* boxes, int boxCount,
                                const RegionMark& region, const std::uint64_t* live);

  private:
    // Whether the area numbered `area` is one the player must open first, its barrier in `barrier`.
    bool mustOpen(const Level& lv, const int* board, const std::int16_t* boxes, int boxCount,
                  const RegionMark& region, const std::uint64_t* live, int area, std::uint64_t& barrier);

    std::vector<int> area_;  // per cell: the area it belongs to, -1 for none
    std::vector<int> boxAt_; // per cell: the index of the box there, -1 for none
    std::vector<int> queue_;
};

} // namespace cw

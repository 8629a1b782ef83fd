#pragma once
// Hotspots: boxes that stand in other boxes' way to the goals. Before the search, for every live
// cell X and every corridor cell Y a lone box on X passes, the table says whether a wall on Y lowers
// the number of goals that box can reach (decided: a wall, not a box, on Y; only corridor cells, as a
// single cell in a room hardly ever cuts a way; the player may start beside X on any side). A box on
// Y is then a hotspot when some box off its goal stands on such an X.
#include <cstdint>
#include <vector>

#include "search/feature/macro_moves.h"
#include "search/feature/rooms.h"
#include "solver/board.h"
#include "solver/run_control.h"

namespace cw {

// How long the table may take before the search does without it: it grows with the level's cells.
constexpr std::int64_t HotspotTableMs = 2'000;

class HotspotTable {
  public:
    // False when it ran out of time (no table then).
    bool build(const Level& lv, const int* emptyBoard, const std::uint64_t* pushMask, const RoomMap& rooms,
               const RunControl& control);
    bool ready() const { return ready_; }

    // Whether a box on `y` lowers the goals a box on `x` can reach.
    bool blocks(int x, int y) const {
        return (bits_[static_cast<std::size_t>(x) * words_ + static_cast<std::size_t>(y) / 64] >> (y % 64) &
                1) != 0;
    }
    // The boxes that block some box off its goal.
    int count(const Level& lv, const std::int16_t* boxes, int boxCount) const;
    // How many boxes off their goals box `index` blocks.
    int blockedBy(const Level& lv, const std::int16_t* boxes, int boxCount, int index) const;

    // The count after one box moves, from what a node's position was noted to hold: noteNode once per
    // node, then countAfter for each of its moves (box `index` to `to`) in the time of the boxes.
    void noteNode(const Level& lv, const std::int16_t* boxes, int boxCount);
    int countAfter(const Level& lv, int index, int to) const;

  private:
    // The goals and the cells a lone box on `x` reaches by pushes.
    int reach(int x, std::vector<std::uint8_t>& cells);

    const Level* lv_ = nullptr;
    const std::uint64_t* pushMask_ = nullptr;
    Board board_{};
    std::vector<std::uint64_t> bits_;
    std::size_t words_ = 0;
    bool ready_ = false;
    MacroMoveGenerator generator_;
    std::vector<MacroMove> moves_;
    std::vector<std::int16_t> noted_; // the noted node's boxes
    std::vector<int> blocked_;        // per noted box, the boxes off goals it blocks
};

} // namespace cw

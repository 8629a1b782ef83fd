#pragma once
// The feature search's move: one box from its cell to another by pushes (or, run backwards, pulls)
// of that box alone, with walks between. A destination the player can end beside in different areas gives one
// move per resulting position (decided: one per distinct position, which keeps the search complete). Pushes
// onto dead cells and pushes that freeze a box off its goal are no moves.
#include <array>
#include <cstdint>
#include <vector>

#include "solver/board.h"
#include "solver/box_moves.h"
#include "solver/primitives.h"
#include "solver/region_mark.h"

namespace cw {

struct MacroMove {
    std::int16_t box;    // its index in the position's box list
    std::int16_t from;   // its cell before
    std::int16_t to;     // its cell after
    std::int16_t player; // the player's normalised cell after
};

class MacroMoveGenerator {
  public:
    // The moves of the position on `board` (walls Blocked, boxes BoxOn) with the boxes in `boxes`
    // and the player's normalised cell `player`; `pushMask` is non-zero where a box may still reach
    // a goal. Appends to `out`, box by box, each box's destinations in cell order. The board is
    // restored before it returns.
    void generate(const Level& lv, int* board, const std::int16_t* boxes, int boxCount, int player,
                  const std::uint64_t* pushMask, std::vector<MacroMove>& out) {
        generateMoves<true>(lv, board, boxes, boxCount, player, pushMask, out);
    }
    // The same by pulls, for the search that runs a level backwards: a box may be pulled only over
    // cells where `pushMask` is non-zero (cells a box pushed forwards can pass), and nothing freezes.
    void generatePulls(const Level& lv, int* board, const std::int16_t* boxes, int boxCount, int player,
                       const std::uint64_t* pushMask, std::vector<MacroMove>& out) {
        generateMoves<false>(lv, board, boxes, boxCount, player, pushMask, out);
    }

    // The player's region of the last generate's position.
    const RegionMark& region() const { return region_; }

  private:
    template <bool Push> struct Hooks;
    template <bool Push>
    void generateMoves(const Level& lv, int* board, const std::int16_t* boxes, int boxCount, int player,
                       const std::uint64_t* pushMask, std::vector<MacroMove>& out);
    RegionMark region_;
    RegionMark child_;
    SidesSeen seen_;
    std::array<int, MaxRangeEntries> cells_{};
    std::array<int, MaxRangeEntries> sides_{};
    std::array<int, MaxRangeEntries> players_{};
    std::vector<std::uint32_t> taken_; // (cell, player) pairs of one box, to keep one move each
};

} // namespace cw

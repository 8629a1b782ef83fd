// Macro move generation: the breadth-first move of one box, its states turned into distinct moves.
#include "search/feature/macro_moves.h"

#include <algorithm>

namespace cw {

// Callbacks through which boxMoveStates searches one box's states. Push chooses pushes with the
// freeze test, or pulls without it.
template <bool Push> struct MacroMoveGenerator::Hooks {
    const Level& lv;
    int* board;
    const std::uint64_t* pushMask;
    SidesSeen& seen;
    MovedBoxRegion moved;

    bool proceed(int) const { return true; }
    // A cell is entered only where pushMask is set and this side's bit is not yet in seen, so each
    // (cell, side) is expanded once.
    bool enters(int to, int dir) const { return pushMask[to] != 0 && (seen[to] & dir) == 0; }
    int region(int to, int stand, int& sides) { return moved.region(to, stand, sides); }
    void reached(int to, int sides) { seen.add(to, sides); }
    // A box pushed frozen off its goal can never move again: nothing beyond it is a move either.
    bool accept(int, int to, int, int, int) { return !Push || freezeTest(lv, board, to) != 1; }
    void leaveRegion(int to) { moved.leave(to); }
};

template <bool Push>
void MacroMoveGenerator::generateMoves(const Level& lv, int* board, const std::int16_t* boxes, int boxCount,
                                       int player, const std::uint64_t* pushMask,
                                       std::vector<MacroMove>& out) {
    // The returned cell is the player's cell of the starting position, compared with each state's
    // player below.
    const int lowest = region_.fill(lv, board, player);
    for (int i = 0; i < boxCount; i++) {
        const int b = boxes[i];
        int startSides = 0;
        // Directions are the bits 1, 2, 4 and 8. A box with no side in the player's region cannot
        // be moved and gives no moves.
        for (int e = 1; e <= 8; e <<= 1)
            if (region_[b + lv.dirBitOffset[e]] != 0) startSides |= e;
        if (startSides == 0) continue;
        seen_.clear();
        seen_.add(b, startSides);
        Hooks<Push> hooks{lv, board, pushMask, seen_, MovedBoxRegion(lv, board, region_, child_, b, lowest)};
        // State 0 is the start itself, so the destinations are read from index 1.
        const int states =
            boxMoveStates<Push>(lv.dirBitOffset.data(), board, b, startSides, lowest,
                                {cells_.data(), sides_.data(), players_.data(), MaxRangeEntries}, hooks);
        // Puts the box back on b, so the next box is searched on the unchanged position.
        board[b] = BoxOn;
        taken_.clear();
        for (int s = 1; s < states; s++) {
            // Back on its own cell with the player where he was: the same position.
            if (cells_[s] == b && players_[s] == lowest) continue;
            // Packs the cell into the high 16 bits and the player into the low ones (cell 37 with
            // player 12 gives 37<<16|12). Sorting and removing duplicates then keeps one move per
            // position, in cell order.
            taken_.push_back(static_cast<std::uint32_t>(cells_[s]) << 16 |
                             static_cast<std::uint32_t>(players_[s]));
        }
        std::sort(taken_.begin(), taken_.end());
        taken_.erase(std::unique(taken_.begin(), taken_.end()), taken_.end());
        for (const std::uint32_t t : taken_)
            out.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(b),
                           static_cast<std::int16_t>(t >> 16), static_cast<std::int16_t>(t & 0xFFFF)});
    }
}

// Explicit instantiations, because the template is defined only here and the header's generate and
// generatePulls call it.
template void MacroMoveGenerator::generateMoves<true>(const Level&, int*, const std::int16_t*, int, int,
                                                      const std::uint64_t*, std::vector<MacroMove>&);
template void MacroMoveGenerator::generateMoves<false>(const Level&, int*, const std::int16_t*, int, int,
                                                       const std::uint64_t*, std::vector<MacroMove>&);

} // namespace cw

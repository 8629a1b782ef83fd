/*
 * Finds the fewest pushes of one box from `from` to `to` with every other box fixed, by running
 * boxMoveStates breadth first with Hooks that limit the depth, skip dead cells and record each
 * state's parent. Each state is a box cell in cell_ with the player sides it can be pushed from.
 * parent_ and depth_ share its slot number, and slot 0 is the start. find builds the start state,
 * runs the search, puts the box back and reads the pushes off the parent chain.
 */
#include "optimize/box_route.h"

#include <algorithm>

namespace cw {

// Callbacks for boxMoveStates: `current` is the slot being expanded, and `found` is the first slot
// whose cell is `to`, or -1 until there is one.
struct BoxRoute::Hooks {
    BoxRoute& r;
    const SolutionBoard& sb;
    const int* board;
    int to;
    int most;
    int current = 0;
    int found = -1;

    bool proceed(int h) {
        current = h;
        // Once a slot on `to` is known, false stops the expansion of further states.
        return found < 0;
    }
    bool enters(int cell, int side) const {
        // A side is entered only while the state's depth is below `most`, on a cell not marked
        // dead, and when that side of the cell was not reached before.
        return r.depth_[static_cast<std::size_t>(current)] < most && sb.deadCell[cell] == 0 &&
               (r.seen_[cell] & side) == 0;
    }
    int region(int cell, int stand, int& sides) {
        const int lowest = r.region_.fill(sb.lv, board, stand);
        for (int e = 1; e <= 8; e <<= 1)
            if (r.region_[cell + sb.lv.dirBitOffset[e]] != 0) sides |= e;
        return lowest;
    }
    void reached(int cell, int sides) { r.seen_.add(cell, sides); }
    bool accept(int, int cell, int, int, int slot) {
        r.parent_[static_cast<std::size_t>(slot)] = current;
        r.depth_[static_cast<std::size_t>(slot)] = r.depth_[static_cast<std::size_t>(current)] + 1;
        // Only the first arrival on `to` is kept; in breadth first order it has the fewest pushes.
        if (cell == to && found < 0) found = slot;
        return true;
    }
    void leaveRegion(int) const {}
};

bool BoxRoute::find(const SolutionBoard& sb, int* board, int player, int from, int to, int most,
                    std::vector<Push>& path) {
    path.clear();
    if (from == to) return true;
    const Level& lv = sb.lv;
    seen_.clear();
    region_.fill(lv, board, player);
    int sides = 0;
    for (int e = 1; e <= 8; e <<= 1)
        if (region_[from + lv.dirBitOffset[e]] != 0) sides |= e;
    // When the player reaches no side of the box, it cannot be pushed at all.
    if (sides == 0) return false;
    seen_.add(from, sides);
    depth_[0] = 0;
    parent_[0] = -1;
    Hooks hooks{*this, sb, board, to, most};
    boxMoveStates<true>(lv.dirBitOffset.data(), board, from, sides, player,
                        {cell_.data(), sides_.data(), nullptr, MaxRangeEntries}, hooks);
    // Puts the box back on `from`, so the board is as it was on return, also when nothing was
    // found.
    board[from] = BoxOn;
    if (hooks.found < 0) return false;
    // Follows the parents from the found slot back to slot 0, whose parent is -1. Each step's cell
    // difference is matched against dirOffset to get its direction, and the pushes come out last
    // first, hence the reverse.
    for (int s = hooks.found; parent_[static_cast<std::size_t>(s)] >= 0;
         s = parent_[static_cast<std::size_t>(s)]) {
        const int at = cell_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(s)])];
        const int step = cell_[static_cast<std::size_t>(s)] - at;
        int dir = 0;
        while (lv.dirOffset[dir] != step) dir++;
        path.push_back({at, dir});
    }
    std::reverse(path.begin(), path.end());
    return true;
}

} // namespace cw

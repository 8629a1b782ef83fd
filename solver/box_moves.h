#pragma once
// The states one box reaches by moves of its own, breadth first: a state is the box's cell and the
// sides of it the player can reach (direction bits). Pushes move the box away from the player, who
// ends on its old cell; pulls move it toward him, and he steps back. Every search over one box's
// moves runs this loop; what it may enter, how it finds the player's region and which states it
// keeps are its hooks:
//   bool proceed(int h)                          before state h is expanded; false ends the search
//   bool enters(int to, int dir)                 beyond a free cell (and a free cell behind for a pull)
//   int region(int to, int stand, int& sides)   the player's cell (as the caller keys it) and the
//                                                box's sides in his region, the box on `to` and
//                                                the player on `stand`
//   void reached(int to, int sides)              the sides found, kept or not
//   bool accept(int from, int to, int dir, int player, int slot)   keep the state, in slot `slot`
//   void leaveRegion(int to)                     undoes what region() changed
// The board shows the box on `to` during region, reached and accept. The box's start cell is left
// free; the caller puts it back.
#include "solver/board.h"
#include "solver/region_mark.h"

namespace cw {

struct BoxMoveStates {
    int* cell;
    int* sides;
    int* player; // may be null
    int capacity;
};

template <bool Push, typename Hooks>
int boxMoveStates(const int* dirBitOffset, int* board, int box, int startSides, int startPlayer,
                  const BoxMoveStates& out, Hooks& hooks) {
    board[box] = Free;
    out.cell[0] = box;
    out.sides[0] = startSides;
    if (out.player != nullptr) out.player[0] = startPlayer;
    int count = 1;
    for (int h = 0; h < count && hooks.proceed(h); h++) {
        const int c = out.cell[h];
        const int s = out.sides[h];
        for (int e = 1; e <= 8; e <<= 1) {
            if ((s & e) == 0) continue;
            const int step = dirBitOffset[e];
            const int to = Push ? c - step : c + step;
            const int stand = Push ? c : to + step;
            if (board[to] != Free) continue;
            if (!Push && board[stand] != Free) continue;
            if (!hooks.enters(to, e) || count >= out.capacity) continue;
            board[to] = BoxOn; // the box stands on `to` for this state
            int sides = 0;
            const int player = hooks.region(to, stand, sides);
            hooks.reached(to, sides);
            if (hooks.accept(c, to, e, player, count)) {
                out.cell[count] = to;
                out.sides[count] = sides;
                if (out.player != nullptr) out.player[count] = player;
                count++;
            }
            hooks.leaveRegion(to);
            board[to] = Free;
        }
    }
    return count;
}

// Per cell, the sides a box move reached it with; clearing costs the cells set.
class SidesSeen {
  public:
    void add(int cell, int sides) {
        if (sides_[cell] == 0 && sides != 0) cells_[count_++] = cell;
        sides_[cell] |= sides;
    }
    void clear() {
        for (int i = 0; i < count_; i++) sides_[cells_[i]] = 0;
        count_ = 0;
    }
    int operator[](int cell) const { return sides_[cell]; }

  private:
    Board sides_{};
    Board cells_{};
    int count_ = 0;
};

// The region step most callers share: the start's region (the box on `box`) shifted by the box's
// two cells, where nothing else changes; else a flood of `child` from where the player stands.
class MovedBoxRegion {
  public:
    MovedBoxRegion(const Level& lv, const int* board, RegionMark& start, RegionMark& child, int box,
                   int lowest)
        : lv_(lv), board_(board), start_(start), child_(child), box_(box), lowest_(lowest) {}

    int region(int to, int stand, int& sides) {
        int p = start_.shift(lv_, board_, box_, to, lowest_);
        shifted_ = p >= 0;
        if (!shifted_) p = child_.fill(lv_, board_, stand);
        const RegionMark& r = reach();
        for (int e = 1; e <= 8; e <<= 1)
            if (r[to + lv_.dirBitOffset[e]] != 0) sides |= e;
        return p;
    }
    void leave(int to) {
        if (shifted_) start_.unshift(box_, to);
    }
    // The region of the state region() found last, until leave().
    const RegionMark& reach() const { return shifted_ ? start_ : child_; }

  private:
    const Level& lv_;
    const int* board_;
    RegionMark& start_;
    RegionMark& child_;
    const int box_;
    const int lowest_;
    bool shifted_ = false;
};

} // namespace cw

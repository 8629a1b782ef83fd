/*
 * Builds the searches' board routines from one breadth-first flood over raw cell offsets: region
 * and distance floods, two frozen-box tests, and one templated one-box range search that the six
 * push and pull routines run with different flags. The range search keeps its per-thread state in
 * RangeScratch, whose begin() opens every call. It drives boxMoveStates through hooks that drop
 * repeated states via the side map and find each new player region either by shifting the start
 * region or by a stamped flood. matchFeasible strips closed groups from a 0/1 matrix, and
 * pushDeadlockTest combines it with freezeTest to judge a push onto goals.
 */
#include "solver/primitives.h"

#include "solver/box_moves.h"
#include "solver/flood.h"

namespace cw {

namespace {

using CellArray = std::array<int, MaxCells>;

// A flood over the free cells of a working board, stepping by raw offsets: every board handed to
// the searches keeps its edge cells blocked, so no step leaves it.
template <typename Enter>
inline int flood(const int* board, const int* off, int* queue, int start, Enter&& enter) {
    // The step lambda moves by off[d] and allows only cells that are 0 on the board; what happens
    // to an allowed cell is up to `enter`, whose result 0 skips it, 1 enters it and 2 (in
    // floodSides) ends the flood.
    return breadthFirst(
        queue, start,
        [board, off](int c, int d, int& n) {
            n = c + off[d];
            return board[n] == 0;
        },
        enter);
}

// Floods the cells that do not carry `gen` in stamp yet. Stamps make a fresh region per state without
// clearing the mark array. Returns the smallest cell entered.
inline int floodStamp(const int* board, int* stamp, int gen, int start, const int* off, int* queue) {
    stamp[start] = gen;
    int lowest = start;
    flood(board, off, queue, start, [&](int n, int) {
        if (stamp[n] == gen) return 0;
        stamp[n] = gen;
        if (n < lowest) lowest = n;
        return 1;
    });
    return lowest;
}

// As floodStamp, but stops as soon as every free neighbour of the box cell `box` is in the region:
// the sides are all a range search without normalised players needs. `start` is itself a neighbour.
inline void floodSides(const int* board, int* stamp, int gen, int start, int box, const int* off,
                       int* queue) {
    // needed counts the box's free neighbours; start is one of them, so found starts at 1 and a
    // box with a single free side returns without flooding.
    int needed = 0;
    for (int d = 0; d < 4; ++d) needed += board[box + off[d]] == 0 ? 1 : 0;
    int found = 1;
    stamp[start] = gen;
    if (found >= needed) return;
    // off[2] is the downward step of one row, so it serves as the board width: for box 50 on a
    // 10-wide board the sides are 49, 51, 40 and 60.
    const int width = off[2];
    flood(board, off, queue, start, [&](int n, int) {
        if (stamp[n] == gen) return 0;
        stamp[n] = gen;
        const int delta = n - box;
        const bool side = delta == 1 || delta == -1 || delta == width || delta == -width;
        return side && ++found >= needed ? 2 : 1;
    });
}

// Builds the side set as direction bits 1, 2, 4 and 8, one bit per neighbour of box that carries
// this flood's stamp.
inline int sidesInRegion(const Level& lv, const int* stamp, int gen, int box) {
    int s = 0;
    if (stamp[box + lv.dirBitOffset[1]] == gen) s |= 1;
    if (stamp[box + lv.dirBitOffset[2]] == gen) s |= 2;
    if (stamp[box + lv.dirBitOffset[4]] == gen) s |= 4;
    if (stamp[box + lv.dirBitOffset[8]] == gen) s |= 8;
    return s;
}

} // namespace

void RangeScratch::begin() {
    sides_.clear();
    // A call uses at most one flood generation per entry, MaxRangeEntries in all.
    if (floodGen_ > (1 << 30)) {
        floodStamp_.fill(0);
        floodGen_ = 0;
    }
}

// The one breadth-first search behind all six range routines, over states (box cell, side set).
// cells and sideSets are the state queue; players (may be null) receives the player cell per entry.
template <bool Push, bool RecordStart, bool Normalised> struct RangeSearch {
    const Level& lv;
    const int* board;
    RangeScratch& scratch;
    int box;
    int startPlayer;
    int* pushDirs;

    static int run(const Level& lv, int* board, RangeScratch& scratch, int box, int player, int* cells,
                   int* sideSets, int* players, int* pushDirs) {
        scratch.begin();
        if (pushDirs != nullptr) *pushDirs = 0;

        // fill marks the player's region with the box on its cell and returns the normalised
        // player cell, which Normalised searches store as each entry's player.
        RegionMark& region = scratch.region_;
        const int startPlayer = region.fill(lv, board, player);
        // s0 holds the box's sides the player can reach now; with none, no push or pull can start.
        int s0 = 0;
        for (int b = 1; b <= 8; b <<= 1)
            if (region[box + lv.dirBitOffset[b]] != 0) s0 |= b;
        // Normalised lists still report the start as one entry with an empty side set, so
        // pullRangeList and pushRangeList return at least 1.
        if (s0 == 0) {
            if constexpr (!Normalised) {
                return 0;
            } else {
                cells[0] = box;
                sideSets[0] = 0;
                players[0] = startPlayer;
                return 1;
            }
        }
        // Recording the start's sides keeps the search from listing the start again when the box
        // comes back; pushRange skips this.
        if constexpr (RecordStart) scratch.addSides(box, s0);
        RangeSearch hooks{lv, board, scratch, box, startPlayer, pushDirs};
        const int entries =
            boxMoveStates<Push>(lv.dirBitOffset.data(), board, box, s0, Normalised ? startPlayer : player,
                                {cells, sideSets, players, MaxRangeEntries}, hooks);
        // The box's start cell gets BoxOn back after the search, as the callers expect their
        // board.
        board[box] = BoxOn;
        return entries;
    }

    bool proceed(int) const { return true; }
    // A state is new only if its direction bit is not yet in the side map at `to`, so each (cell,
    // side) pair is entered at most once.
    bool enters(int to, int dir) const { return (scratch.sidesAt(to) & dir) == 0; }
    // The start's region shifted by the box's two cells, where nothing else changes; else a flood.
    int region(int to, int stand, int& sides) {
        RegionMark& start = scratch.region_;
        // A negative result means the shifted start region cannot be used and the flood below runs
        // instead; a usable shift is undone by unshift before returning.
        int lowest = start.shift(lv, board, box, to, startPlayer);
        if (lowest >= 0) {
            for (int e = 1; e <= 8; e <<= 1)
                if (start[to + lv.dirBitOffset[e]] != 0) sides |= e;
            start.unshift(box, to);
            return Normalised ? lowest : stand;
        }
        int* stamp = scratch.floodStamp_.data();
        const int gen = scratch.nextFlood();
        // Stamping the box cell first keeps the flood out of it.
        stamp[to] = gen;
        // Without normalisation the standing cell itself names the region, so only the box's sides
        // need flooding; Normalised floods the whole region to find its lowest cell.
        lowest = stand;
        if constexpr (Normalised) {
            lowest = floodStamp(board, stamp, gen, stand, lv.dirOffset.data(), scratch.queue_.data());
        } else {
            floodSides(board, stamp, gen, stand, to, lv.dirOffset.data(), scratch.queue_.data());
        }
        sides = sidesInRegion(lv, stamp, gen, to);
        return lowest;
    }
    void reached(int to, int sides) { scratch.addSides(to, sides); }
    // Every move is accepted; for pushes the direction bits are ORed into *pushDirs, which only
    // pushRangeList passes.
    bool accept(int, int, int dir, int, int) {
        if constexpr (Push) {
            if (pushDirs != nullptr) *pushDirs |= dir;
        }
        return true;
    }
    void leaveRegion(int) const {}
};

namespace {

// Axis 0 steps by dirOffset[2], one row; axis 1 by dirOffset[1], one cell.
inline int freezeAxis(const Level& lv, int axis) {
    return axis == 0 ? lv.dirOffset[2] : lv.dirOffset[1];
}

} // namespace

int reachFill(const Level& lv, const int* board, int* mark, int start) {
    CellArray queue;
    mark[start] = 1;
    int lowest = start;
    flood(board, lv.dirOffset.data(), queue.data(), start, [&](int n, int) {
        if (mark[n] != 0) return 0;
        mark[n] = 1;
        if (n < lowest) lowest = n;
        return 1;
    });
    return lowest;
}

int distanceFill(const Level& lv, const int* board, int* dist, int start) {
    // Only the first lv.cellCount entries of dist are cleared.
    for (int i = 0; i < lv.cellCount; ++i) dist[i] = 0;
    CellArray queue;
    dist[start] = 1;
    return flood(board, lv.dirOffset.data(), queue.data(), start, [&](int n, int from) {
        if (dist[n] != 0) return 0;
        // A cell's value is its parent's plus one; with start at 1, a cell two steps away holds 3.
        dist[n] = dist[from] + 1;
        return 1;
    });
}

void labelFill(const Level& lv, const int* twoBoard, int* label, int start, int value) {
    CellArray queue;
    label[start] = value;
    flood(twoBoard, lv.dirOffset.data(), queue.data(), start, [&](int n, int) {
        if (label[n] != 0) return 0;
        label[n] = value;
        return 1;
    });
}

int freezeTest(const Level& lv, int* board, int cell) {
    // A box with both neighbours free along some axis can still be pushed along it.
    for (int axis = 0; axis < 2; ++axis) {
        const int step = freezeAxis(lv, axis);
        if (board[cell - step] == 0 && board[cell + step] == 0) return 0;
    }
    int result = lv.goalMap[cell] != 0 ? 2 : 1;
    board[cell] = 8; // recursive calls see this box as a wall
    for (int axis = 0; axis < 2; ++axis) {
        const int step = freezeAxis(lv, axis);
        const int p = cell - step;
        const int q = cell + step;
        // A wall on either side blocks this axis outright.
        if (board[p] == 8 || board[q] == 8) continue;
        int d = 0;
        // A neighbouring box blocks only if it is frozen itself; any frozen neighbour whose group
        // has a box off a goal makes the whole answer 1.
        if (board[p] == 2) {
            d = freezeTest(lv, board, p);
            if (d == 1) result = 1;
        }
        int e = 0;
        if (board[q] == 2) {
            e = freezeTest(lv, board, q);
            if (e == 1) result = 1;
        }
        // Neither neighbour is a wall or a frozen box, so the box can move along this axis.
        if (d == 0 && e == 0) {
            board[cell] = 2;
            return 0;
        }
    }
    // The cell is restored on every return path so the caller's board comes back unchanged.
    board[cell] = 2;
    return result;
}

int freezeTestFlag(const Level& lv, int* board, int cell, RangeLists& ctx) {
    for (int axis = 0; axis < 2; ++axis) {
        const int step = freezeAxis(lv, axis);
        const int p = cell - step;
        const int q = cell + step;
        // Unlike freezeTest, the cell is a wall only while this axis's neighbours are tested, and
        // the goal check comes after both axes proved blocked.
        if (board[p] == 8 || board[q] == 8) continue;
        if (board[p] == 0 && board[q] == 0) return 0;
        board[cell] = 8;
        const bool blocked = (board[p] == 2 && freezeTestFlag(lv, board, p, ctx) == 1) ||
                             (board[q] == 2 && freezeTestFlag(lv, board, q, ctx) == 1);
        board[cell] = 2;
        if (!blocked) return 0;
    }
    // Any frozen box off a goal met anywhere in the recursion sets the flag; clearing it is left
    // to the caller.
    if (lv.goalMap[cell] == 0) ctx.frozenOffGoal = 1;
    return 1;
}

int pushRange(const Level& lv, int* twoBoard, RangeScratch& scratch, int box, int player, int* cells,
              int* players) {
    // The search needs side sets but the caller does not get them, so they live on the stack.
    std::array<int, MaxRangeEntries> sideSets;
    return RangeSearch<true, false, false>::run(lv, twoBoard, scratch, box, player, cells, sideSets.data(),
                                                players, nullptr);
}

int pushRangeOn(const Level& lv, int* board, RangeScratch& scratch, int box, int player, int* cells,
                int* players) {
    std::array<int, MaxRangeEntries> sideSets;
    return RangeSearch<true, true, false>::run(lv, board, scratch, box, player, cells, sideSets.data(),
                                               players, nullptr);
}

int pullRange(const Level& lv, int* board, RangeScratch& scratch, int box, int player, int* cells,
              int* players) {
    std::array<int, MaxRangeEntries> sideSets;
    return RangeSearch<false, true, false>::run(lv, board, scratch, box, player, cells, sideSets.data(),
                                                players, nullptr);
}

int pullRangeCount(const Level& lv, int* board, RangeScratch& scratch, int box, int player) {
    // cells and sideSets are filled and then dropped; only the count is returned.
    std::array<int, MaxRangeEntries> cells;
    std::array<int, MaxRangeEntries> sideSets;
    return RangeSearch<false, true, false>::run(lv, board, scratch, box, player, cells.data(),
                                                sideSets.data(), nullptr, nullptr);
}

// Normalised entries store the lowest cell of the player's region as each entry's player.
int pullRangeList(const Level& lv, int* board, int box, int player, RangeLists& out) {
    out.rangeCount =
        RangeSearch<false, true, true>::run(lv, board, out.scratch, box, player, out.rangeCell.data(),
                                            out.rangeSides.data(), out.rangePlayer.data(), nullptr);
    return out.rangeCount;
}

int pushRangeList(const Level& lv, int* board, int box, int player, RangeLists& out) {
    out.rangeCount =
        RangeSearch<true, true, true>::run(lv, board, out.scratch, box, player, out.rangeCell.data(),
                                           out.rangeSides.data(), out.rangePlayer.data(), &out.rangePushDirs);
    return out.rangeCount;
}

int matchFeasible(int* matrix, int n, int prune) {
    std::array<bool, MaxBoxes> rowGone{};
    std::array<bool, MaxBoxes> colGone{};
    std::array<bool, MaxBoxes> marked{};
    int remaining = n;
    // Only lines with at most half the remaining live crosses are tried as the start of a group.
    int half = remaining / 2;

    // One pass over the lines (rows, or columns when `byRows` is false) against the crosses: l lines
    // sharing the same l crosses close a group; more lines than crosses cannot match. Returns -1 when
    // no assignment exists, else whether a group was removed.
    auto pass = [&](bool byRows) -> int {
        std::array<bool, MaxBoxes>& lineGone = byRows ? rowGone : colGone;
        std::array<bool, MaxBoxes>& crossGone = byRows ? colGone : rowGone;
        auto at = [matrix, byRows](int line, int cross) -> int& {
            return byRows ? matrix[line * MaxBoxes + cross] : matrix[cross * MaxBoxes + line];
        };
        bool removed = false;
        for (int i = 0; i < n; ++i) {
            if (lineGone[i]) continue;
            int l = 0;
            // l counts the line's entries in live crosses; a line with none can never be matched.
            for (int j = 0; j < n; ++j) l += (!crossGone[j] && at(i, j) != 0) ? 1 : 0;
            if (l == 0) return -1;
            if (l > half) continue;
            marked.fill(false);
            marked[i] = true;
            int m = 1;
            // Later lines equal to line i in every live cross join its group; m counts the group.
            for (int i2 = i + 1; i2 < n; ++i2) {
                if (lineGone[i2]) continue;
                bool same = true;
                for (int j = 0; j < n && same; ++j) same = crossGone[j] || at(i2, j) == at(i, j);
                if (same) {
                    marked[i2] = true;
                    ++m;
                }
            }
            // m lines sharing only l crosses cannot all be matched: if rows 0, 1 and 2 all have 1
            // only in columns 2 and 5, l is 2 and m is 3.
            if (l < m) return -1;
            if (l > m) continue;
            // With l equal to m the group uses up its crosses: for rows 0 and 1 over columns 2 and
            // 5, both columns and both rows leave the matrix and remaining drops by 2.
            for (int j = 0; j < n; ++j) {
                if (crossGone[j] || at(i, j) == 0) continue;
                if (prune != 0) {
                    for (int x = 0; x < n; ++x)
                        if (!marked[x]) at(x, j) = 0;
                }
                crossGone[j] = true;
            }
            for (int x = 0; x < n; ++x)
                if (marked[x]) lineGone[x] = true;
            remaining -= l;
            half = remaining / 2;
            removed = true;
        }
        return removed ? 1 : 0;
    };

    // Row and column passes alternate until neither removes a group; a result of 1 only means no
    // closed group rules an assignment out.
    for (;;) {
        const int rows = pass(true);
        if (rows < 0) return 0;
        const int cols = pass(false);
        if (cols < 0) return 0;
        if (rows == 0 && cols == 0) return 1;
    }
}

int maskMatchFeasible(const Level& lv, const std::uint32_t* masks, const int* workBoxList, int n) {
    (void)lv;
    // Rows and columns use stride MaxBoxes, the layout matchFeasible reads.
    std::array<int, MaxBoxes * MaxBoxes> matrix;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t mask = masks[workBoxList[i]];
        for (int k = 0; k < n; ++k) matrix[i * MaxBoxes + k] = static_cast<int>((mask >> k) & 1u);
    }
    return matchFeasible(matrix.data(), n, 0);
}

int pushDeadlockTest(const Level& lv, int* stageBoard, const int* stageCorridor, int cell, int player,
                     RangeLists& ctx) {
    const int frozen = freezeTest(lv, stageBoard, cell);
    if (frozen == 0) return 0;
    if (frozen == 1) return 1;
    // A group frozen on goals only hurts where it closes a corridor for the other boxes.
    if (stageCorridor[cell] == 0) return 0;

    // The test board keeps the walls, makes the frozen cell a wall and frees every other box, so
    // each box is ranged alone; boxes and goals are listed in cell order, at most MaxBoxes of
    // each.
    CellArray board;
    std::array<int, MaxBoxes> boxes;
    std::array<int, MaxBoxes> goals;
    int boxCount = 0;
    int goalCount = 0;
    for (int c = 0; c < lv.cellCount; ++c) {
        const bool blocked = stageBoard[c] == 8 || c == cell;
        board[c] = blocked ? 8 : 0;
        if (blocked) continue;
        if (stageBoard[c] == 2 && boxCount < MaxBoxes) boxes[boxCount++] = c;
        if (lv.goalMap[c] != 0 && goalCount < MaxBoxes) goals[goalCount++] = c;
    }
    std::array<int, MaxBoxes * MaxBoxes> matrix;
    for (int j = 0; j < boxCount; ++j) {
        const int box = boxes[j];
        board[box] = 2;
        pushRangeList(lv, board.data(), box, player, ctx);
        board[box] = 0;
        // A box standing on a goal reaches it.
        auto reaches = [&](int goal) { return goal == box || ctx.scratch.sidesAt(goal) != 0; };
        // Row i is goal i and column j is box j; rows past goalCount stay all zero, so fewer goals
        // than boxes makes matchFeasible fail.
        for (int i = 0; i < boxCount; ++i)
            matrix[i * MaxBoxes + j] = (i < goalCount && reaches(goals[i])) ? 1 : 0;
    }
    // The push is a deadlock when the remaining boxes cannot all be matched to the remaining
    // goals.
    return matchFeasible(matrix.data(), boxCount, 0) == 0 ? 1 : 0;
}

} // namespace cw

/*
 * Fills step distances from one cell over the free cells and reads shortest walks back from them.
 */
#include "optimize/walk_map.h"

#include <algorithm>

#include "solver/trace.h"

namespace cw {

void WalkMap::flood(const Level& lv, const int* board, int start, int goal) {
    // Every stamp is cleared before the generation could overflow, and gen_ restarts at 1, so no
    // stale stamp can equal a new generation.
    if (++gen_ >= StampLimit) {
        stamp_.fill(0);
        gen_ = 1;
    }
    stamp_[start] = gen_;
    dist_[start] = 0;
    lowest_ = start;
    if (start == goal) return;
    int head = 0;
    int tail = 0;
    queue_[tail++] = start;
    while (head < tail) {
        const int c = queue_[head++];
        for (int d = 0; d < 4; d++) {
            const int n = c + lv.dirOffset[d];
            if (board[n] != Free || stamp_[n] == gen_) continue;
            stamp_[n] = gen_;
            dist_[n] = dist_[c] + 1;
            if (n < lowest_) lowest_ = n;
            // Stopping at the goal leaves later cells unstamped, and lowest_ covers only the cells
            // seen so far.
            if (n == goal) return;
            queue_[tail++] = n;
        }
    }
}

void WalkMap::appendWalk(const Level& lv, int to, std::string& out) const {
    const std::size_t first = out.size();
    int cell = to;
    // Steps back from `to` to any neighbour one step nearer the start and writes the letter of the
    // forward step. The letters come out last first, so only the appended part is reversed.
    while (dist_[cell] > 0) {
        for (int d = 0; d < 4; d++) {
            const int back = cell - lv.dirOffset[d];
            if (stamp_[back] == gen_ && dist_[back] == dist_[cell] - 1) {
                out += moveLetters[d][0];
                cell = back;
                break;
            }
        }
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

} // namespace cw

// Corrals the player must open first: the areas, their barriers and the test of every barrier push.
#include "search/feature/pi_corral.h"

#include <bit>

namespace cw {

std::uint64_t PiCorrals::barrierToOpen(const Level& lv, const int* board, const std::int16_t* boxes,
                                       int boxCount, const RegionMark& region, const std::uint64_t* live) {
    area_.assign(static_cast<std::size_t>(lv.cellCount), -1);
    boxAt_.assign(static_cast<std::size_t>(lv.cellCount), -1);
    for (int i = 0; i < boxCount; i++) boxAt_[static_cast<std::size_t>(boxes[i])] = i;
    int areas = 0;
    for (int c = 0; c < lv.cellCount; c++) {
        if (board[c] != Free || region[c] != 0 || area_[static_cast<std::size_t>(c)] >= 0) continue;
        queue_.assign(1, c);
        area_[static_cast<std::size_t>(c)] = areas;
        for (std::size_t h = 0; h < queue_.size(); h++)
            for (int d = 0; d < 4; d++) {
                const int n = queue_[h] + lv.dirOffset[d];
                if (board[n] != Free || area_[static_cast<std::size_t>(n)] >= 0) continue;
                area_[static_cast<std::size_t>(n)] = areas;
                queue_.push_back(n);
            }
        areas++;
    }
    std::uint64_t best = 0;
    int fewest = 0;
    for (int a = 0; a < areas; a++) {
        std::uint64_t barrier = 0;
        if (!mustOpen(lv, board, boxes, boxCount, region, live, a, barrier)) continue;
        const int count = std::popcount(barrier);
        if (best == 0 || count < fewest) {
            best = barrier;
            fewest = count;
        }
    }
    return best;
}

bool PiCorrals::mustOpen(const Level& lv, const int* board, const std::int16_t* boxes, int boxCount,
                         const RegionMark& region, const std::uint64_t* live, int area,
                         std::uint64_t& barrier) {
    const auto inArea = [&](int c) { return area_[static_cast<std::size_t>(c)] == area; };
    bool needed = false; // a barrier box off its goal, or a goal in the area: a solution must open it
    barrier = 0;
    for (int i = 0; i < boxCount; i++) {
        const int b = boxes[i];
        for (int d = 0; d < 4; d++) {
            if (inArea(b + lv.dirOffset[d])) {
                barrier |= std::uint64_t{1} << i;
                needed = needed || lv.goalMap[b] == 0;
                break;
            }
        }
    }
    if (barrier == 0) return false;
    const auto onBarrier = [&](int c) {
        const int i = boxAt_[static_cast<std::size_t>(c)];
        return i >= 0 && (barrier >> i & 1) != 0;
    };
    for (int c = 0; c < lv.cellCount && !needed; c++) needed = inArea(c) && lv.goalMap[c] != 0;
    if (!needed) return false;
    for (std::uint64_t left = barrier; left != 0; left &= left - 1) {
        const int b = boxes[std::countr_zero(left)];
        for (int d = 0; d < 4; d++) {
            const int stand = b - lv.dirOffset[d];
            const int dest = b + lv.dirOffset[d];
            // Sides that stay closed until the barrier changes: no push from or onto them.
            if (board[stand] == Blocked || onBarrier(stand) || inArea(stand)) continue;
            if (board[dest] == Blocked || onBarrier(dest) || live[dest] == 0) continue;
            if (!inArea(dest)) return false;      // a push out of the area may come: no pruning
            if (region[stand] == 0) return false; // a push into it the player cannot make now
        }
    }
    return true;
}

} // namespace cw

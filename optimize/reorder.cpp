// Moves at fixed pushes: a run is a stretch of pushes of one box; where a run and a neighbouring
// block of runs move other boxes, playing them the other way round keeps every push and may save
// walking (a box pushed twice with another box between is then pushed twice in a row). The walks of
// the swapped stretch and of the push after it are counted anew; a swap that is shorter and replays
// is kept.
#include <algorithm>

#include "optimize/optimize_run.h"

namespace cw {

namespace {

// How many runs a run may jump in one swap. Further reaches more merges of one box's pushes but
// costs each pass as many more tries, each walking the swapped stretch.
constexpr int ReorderReach = 8;

} // namespace

// The end of the run that starts at push t: the first later push of another box, or of the same box
// from another cell.
int OptimizeRun::runEnd(int t) const {
    int e = t + 1;
    while (e < list_.pushCount() && list_.push(e).from == sb_.target(list_.push(e - 1))) e++;
    return e;
}

void OptimizeRun::shortenMoves() {
    while (!stop_.over() && reorderPass()) {
    }
}

bool OptimizeRun::reorderPass() {
    const int cells = sb_.lv.cellCount;
    std::copy(sb_.start.begin(), sb_.start.begin() + cells, t_.cursor.begin());
    int player = sb_.startPlayer;
    bool improved = false;
    int first = 0;
    while (first < list_.pushCount()) {
        if (stop_.over()) return improved;
        const int one = runEnd(first);
        bool swapped = false;
        // The run moved behind the next `g` runs, and the `g` runs from here moved behind the next one.
        int blockEnd = one;
        int behindEnd = first;
        for (int g = 1; g <= ReorderReach && !swapped; g++) {
            if (blockEnd >= list_.pushCount()) break;
            blockEnd = runEnd(blockEnd);
            swapped = trySwap(first, one, blockEnd, player);
            behindEnd = runEnd(behindEnd);
            if (!swapped && g > 1 && behindEnd < list_.pushCount())
                swapped = trySwap(first, behindEnd, runEnd(behindEnd), player);
        }
        if (swapped) {
            improved = true;
            continue; // the same place again: the runs from here changed
        }
        for (; first < one; first++) {
            playPush(sb_, t_.cursor.data(), list_.push(first));
            player = list_.push(first).from;
        }
    }
    return improved;
}

// Plays pushes [middle, last) before [first, middle) from the cursor's position; kept when the walks
// of the stretch and of the push after it are shorter and the whole string replays.
bool OptimizeRun::trySwap(int first, int middle, int last, int player) {
    t_.pushes.clear();
    const std::span<const Push> all = list_.pushes();
    t_.pushes.insert(t_.pushes.end(), all.begin() + middle, all.begin() + last);
    t_.pushes.insert(t_.pushes.end(), all.begin() + first, all.begin() + middle);
    int before = 0;
    for (int t = first; t < last; t++) before += list_.walkLength(t);
    const Push* next = last < list_.pushCount() ? &list_.push(last) : nullptr;
    if (next != nullptr) before += list_.walkLength(last);

    std::copy(t_.cursor.begin(), t_.cursor.begin() + sb_.lv.cellCount, t_.scratch.begin());
    int walker = player;
    if (!planWalks(sb_, t_.scratch.data(), walker, t_.pushes, next, t_.walk, t_.walks)) return false;
    int after = 0;
    for (const std::string& w : t_.walks) after += static_cast<int>(w.size());
    return after < before && commit(first, last, t_.pushes, t_.walks);
}

} // namespace cw

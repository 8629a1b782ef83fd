// Box reroutes: a solution often parks a box and fetches it much later, with many other pushes
// between, too far apart for a window to span. Here one box's pushes from one of its pushes to a
// later one are replaced by the fewest pushes that take it from its cell before the first to its cell
// after the last, played either before or after the other boxes' pushes between, which keep their
// order. A reroute is kept when the whole string replays and is shorter.
#include <algorithm>

#include "optimize/optimize_run.h"

namespace cw {

// Pushes from `from` to every cell for a box alone on the board, the player anywhere it must stand:
// no way round other boxes is shorter, so a stretch that already takes no more pushes is left alone.
// -1 where the box never gets. Into t_.reach.
void OptimizeRun::emptyBoardDistances(int from) {
    const Level& lv = sb_.lv;
    std::fill(t_.reach.begin(), t_.reach.begin() + lv.cellCount, -1);
    t_.reach[from] = 0;
    int tail = 0;
    t_.queue[tail++] = from;
    for (int head = 0; head < tail; head++) {
        const int c = t_.queue[head];
        for (int d = 0; d < 4; d++) {
            const int to = c + lv.dirOffset[d];
            if (lv.baseBoard[to] == Blocked || lv.baseBoard[c - lv.dirOffset[d]] == Blocked ||
                t_.reach[to] >= 0)
                continue;
            t_.reach[to] = t_.reach[c] + 1;
            t_.queue[tail++] = to;
        }
    }
}

// Which box each push moves, the boxes numbered by their cells at the start.
void OptimizeRun::numberBoxes() {
    Board id;
    int boxes = 0;
    for (int c = 0; c < sb_.lv.cellCount; c++) id[c] = sb_.start[c] == BoxOn ? boxes++ : -1;
    t_.boxOfPush.resize(static_cast<std::size_t>(list_.pushCount()));
    t_.pushesOfBox.resize(static_cast<std::size_t>(boxes));
    for (std::vector<int>& own : t_.pushesOfBox) own.clear();
    for (int t = 0; t < list_.pushCount(); t++) {
        const Push& p = list_.push(t);
        const int box = id[p.from];
        t_.boxOfPush[static_cast<std::size_t>(t)] = box;
        t_.pushesOfBox[static_cast<std::size_t>(box)].push_back(t);
        id[sb_.target(p)] = box;
        id[p.from] = -1;
    }
}

void OptimizeRun::rerouteBoxes() {
    bool kept = true;
    while (kept && !stop_.phaseOver()) {
        kept = false;
        numberBoxes();
        for (std::size_t box = 0; box < t_.pushesOfBox.size() && !kept; box++) {
            const std::vector<int>& own = t_.pushesOfBox[box];
            for (std::size_t a = 0; a + 1 < own.size() && !kept; a++) {
                emptyBoardDistances(list_.push(own[a]).from);
                // The longest stretches first: they hold the most to save.
                for (std::size_t b = own.size() - 1; b > a && !kept; b--) {
                    if (stop_.phaseOver()) return;
                    const int used = static_cast<int>(b - a + 1);
                    const int fewest = t_.reach[sb_.target(list_.push(own[b]))];
                    if (fewest >= 0 && fewest < used)
                        kept = tryReroute(static_cast<int>(box), own[a], own[b]);
                }
            }
        }
    }
}

// The box's pushes in [first, last] replaced by a shorter way of its own, played before the other
// boxes' pushes between or after them.
bool OptimizeRun::tryReroute(int box, int first, int last) {
    const int cells = sb_.lv.cellCount;
    std::copy(sb_.start.begin(), sb_.start.begin() + cells, t_.cursor.begin());
    for (int t = 0; t < first; t++) playPush(sb_, t_.cursor.data(), list_.push(t));
    const int player = first > 0 ? list_.push(first - 1).from : sb_.startPlayer;
    const int from = list_.push(first).from;
    const int to = sb_.target(list_.push(last));
    int used = 0;
    t_.others.clear();
    for (int t = first; t <= last; t++) {
        if (t_.boxOfPush[static_cast<std::size_t>(t)] == box)
            used++;
        else
            t_.others.push_back(list_.push(t));
    }
    const Push* next = last + 1 < list_.pushCount() ? &list_.push(last + 1) : nullptr;

    for (const bool before : {true, false}) {
        std::copy(t_.cursor.begin(), t_.cursor.begin() + cells, t_.scratch.begin());
        int walker = player;
        if (!before) {
            // The others first, with the box still on its old cell.
            bool playable = true;
            for (const Push& p : t_.others) {
                if (t_.scratch[p.from] != BoxOn || t_.scratch[sb_.target(p)] != Free) playable = false;
                if (!playable) break;
                playPush(sb_, t_.scratch.data(), p);
                walker = p.from;
            }
            if (!playable) continue;
        }
        if (!t_.route.find(sb_, t_.scratch.data(), walker, from, to, used - 1, t_.path)) continue;
        t_.pushes.clear();
        if (before) t_.pushes.insert(t_.pushes.end(), t_.path.begin(), t_.path.end());
        t_.pushes.insert(t_.pushes.end(), t_.others.begin(), t_.others.end());
        if (!before) t_.pushes.insert(t_.pushes.end(), t_.path.begin(), t_.path.end());
        std::copy(t_.cursor.begin(), t_.cursor.begin() + cells, t_.scratch.begin());
        walker = player;
        if (planWalks(sb_, t_.scratch.data(), walker, t_.pushes, next, t_.walk, t_.walks) &&
            commit(first, last + 1, t_.pushes, t_.walks))
            return true;
    }
    return false;
}

} // namespace cw

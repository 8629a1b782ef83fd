// The window passes: a window at every few pushes of the solution, searched for a cheaper way to a
// later position, which replaces the solution's pushes between when it is found.
#include <algorithm>

#include "optimize/optimize_run.h"

namespace cw {

namespace {

// Widths of the passes, narrowest first. Each width looks further along the solution, so it finds
// longer detours at a higher cost per window; its node cap bounds that cost. Wide windows keep boxes
// to the cells the solution uses (radius 0): around a long stretch even one cell more lets so many
// boxes move that the searches fill their caps near the root. The stride spares wide windows from
// starting at every push: a search from one root passes the solution's next positions anyway.
constexpr WindowParams RegionWidths[] = {
    {8, 1, 2'000, 1},    {16, 1, 8'000, 1},    {32, 1, 40'000, 2},
    {64, 0, 200'000, 4}, {128, 0, 800'000, 8}, {256, 0, 3'000'000, 16},
};
// Keyed by his cell the player splits every position into several, so the same caps reach less far.
constexpr WindowParams CellWidths[] = {
    {8, 1, 4'000, 1}, {16, 1, 20'000, 1}, {32, 1, 100'000, 2}, {64, 0, 400'000, 4}, {128, 0, 1'500'000, 8},
};

} // namespace

std::span<const WindowParams> windowWidths(PlayerKey key) {
    if (key == PlayerKey::Region) return RegionWidths;
    return CellWidths;
}

// A pass that finds something is run again at its width, over the windows that span its changes;
// one that finds nothing makes way for the next width. The last width finding nothing ends the phase.
void OptimizeRun::widen(std::span<const WindowParams> widths, PlayerKey key) {
    for (const WindowParams& width : widths) {
        bool everyWindow = true;
        while (!stop_.phaseOver() && windowPass(width, key, everyWindow)) {
            rerouteBoxes();
            shortenMoves();
            everyWindow = false;
        }
    }
}

bool OptimizeRun::changedSince(int first, int lookahead, int pass) const {
    const int last = std::min(list_.pushCount(), first + lookahead + 1);
    for (int t = first; t < last; t++)
        if (changedIn_[static_cast<std::size_t>(t)] >= pass) return true;
    return false;
}

bool OptimizeRun::windowPass(const WindowParams& params, PlayerKey key, bool everyWindow) {
    const int since = pass_++;
    const int cells = sb_.lv.cellCount;
    std::copy(sb_.start.begin(), sb_.start.begin() + cells, t_.cursor.begin());
    int player = sb_.startPlayer;
    bool improved = false;
    int first = 0;
    while (first < list_.pushCount() && !stop_.phaseOver()) {
        // A window that cut the solution is tried again at the same root: the solution ahead changed.
        if ((everyWindow || changedSince(first, params.lookahead, since)) &&
            tryWindow(first, player, params, key)) {
            improved = true;
            continue;
        }
        const int next = std::min(list_.pushCount(), first + params.stride);
        for (; first < next; first++) {
            playPush(sb_, t_.cursor.data(), list_.push(first));
            player = list_.push(first).from;
        }
    }
    return improved;
}

bool OptimizeRun::tryWindow(int first, int player, const WindowParams& params, PlayerKey key) {
    t_.window.build(sb_, list_, first, t_.cursor.data(), player, params, t_.walk);
    if (!t_.search.search(sb_, t_.window, key, request_.goal, stop_, control_, t_.found)) return false;
    const int last = t_.found.target;
    std::copy(t_.cursor.begin(), t_.cursor.begin() + sb_.lv.cellCount, t_.scratch.begin());
    int walker = player;
    const Push* next = last < list_.pushCount() ? &list_.push(last) : nullptr;
    if (!planWalks(sb_, t_.scratch.data(), walker, t_.found.path, next, t_.walk, t_.walks)) {
        dropped_++; // a way the search found that cannot be played: never kept
        return false;
    }
    return commit(first, last, t_.found.path, t_.walks);
}

} // namespace cw

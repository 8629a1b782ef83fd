// The window search behind the deadlock patterns and the table of windows met.
#include "search/feature/deadlock_patterns.h"

#include <array>
#include <bit>
#include <unordered_set>

namespace cw {

namespace {

constexpr int Side = 4;
constexpr int Cells = Side * Side;
constexpr int Outside = Cells; // the node standing for every cell around the window

bool wallAt(std::uint64_t key, int cell) {
    return (key >> (3 * cell) & 3) == 1;
}
bool boxAt(std::uint64_t key, int cell) {
    return (key >> (3 * cell) & 3) == 2;
}
bool goalAt(std::uint64_t key, int cell) {
    return (key >> (3 * cell) & 4) != 0;
}

// The window cell one step from `cell` in direction d (up, right, down, left), or Outside.
constexpr int stepFrom(int cell, int d) {
    const int r = cell / Side + (d == 0 ? -1 : d == 2 ? 1 : 0);
    const int c = cell % Side + (d == 3 ? -1 : d == 1 ? 1 : 0);
    return r < 0 || c < 0 || r >= Side || c >= Side ? Outside : r * Side + c;
}

// Per node, the bits of the nodes next to it: window cells by their four sides, the edge cells and
// the outside both ways.
constexpr std::array<std::uint32_t, Cells + 1> Neighbours = [] {
    std::array<std::uint32_t, Cells + 1> n{};
    for (int cell = 0; cell < Cells; cell++)
        for (int d = 0; d < 4; d++) {
            const int next = stepFrom(cell, d);
            n[static_cast<std::size_t>(cell)] |= 1u << next;
            if (next == Outside) n[Outside] |= 1u << cell;
        }
    return n;
}();

// The player's area holding `start` (a window cell or Outside), as bits of window cells and bit 16
// for the outside; its smallest node in `lowest`.
std::uint32_t areaOf(std::uint32_t walls, std::uint32_t boxes, int start, int& lowest) {
    const std::uint32_t open = (~(walls | boxes) & 0xFFFFu) | 1u << Outside;
    std::uint32_t seen = 1u << start, frontier = seen;
    while (frontier != 0) {
        std::uint32_t grown = 0;
        for (std::uint32_t f = frontier; f != 0; f &= f - 1)
            grown |= Neighbours[static_cast<std::size_t>(std::countr_zero(f))];
        frontier = grown & open & ~seen;
        seen |= frontier;
    }
    lowest = std::countr_zero(seen);
    return seen;
}

} // namespace

void DeadlockPatterns::prepare(const Level& lv) {
    lv_ = &lv;
    if (known_.empty()) known_.assign(std::size_t{1} << 16, 0);
}

std::uint64_t DeadlockPatterns::windowKey(const int* board, int top, int left, int& loose) const {
    std::uint64_t key = 0;
    loose = 0;
    for (int r = 0; r < Side; r++)
        for (int c = 0; c < Side; c++) {
            const int cell = (top + r) * lv_->boardWidth + left + c;
            const int v = board[cell];
            std::uint64_t code = v == Blocked ? 1 : v == BoxOn ? 2 : 0;
            if (code != 1 && lv_->goalMap[cell] != 0) code |= 4;
            loose += code == 2;
            key |= code << (3 * (r * Side + c));
        }
    return key;
}

bool DeadlockPatterns::windowDead(const int* board, int to) {
    const int w = lv_->boardWidth, h = lv_->boardHeight;
    if (w < Side || h < Side) return false;
    const int row = to / w, col = to % w;
    for (int top = std::max(0, row - Side + 1); top <= std::min(row, h - Side); top++)
        for (int left = std::max(0, col - Side + 1); left <= std::min(col, w - Side); left++) {
            int loose = 0;
            const std::uint64_t key = windowKey(board, top, left, loose);
            // Every box on a goal already: nothing to clear.
            if (loose > 0 && deadWindow(key)) return true;
        }
    return false;
}

bool DeadlockPatterns::deadWindow(std::uint64_t key) {
    if (knownCount_ * 2 >= known_.size()) {
        // Half full: start afresh rather than let walks grow (the windows met again are searched again).
        std::fill(known_.begin(), known_.end(), 0);
        knownCount_ = 0;
    }
    const std::uint64_t tag = (key + 1) << 1;
    std::size_t slot = static_cast<std::size_t>((tag * 0x9E3779B97F4A7C15u) >> 40) & (known_.size() - 1);
    while (known_[slot] != 0) {
        if ((known_[slot] & ~std::uint64_t{1}) == tag) return (known_[slot] & 1) != 0;
        slot = (slot + 1) & (known_.size() - 1);
    }
    const bool dead = searchWindow(key);
    known_[slot] = tag | (dead ? 1 : 0);
    knownCount_++;
    return dead;
}

// Breadth first over (boxes, the player's area) from every area the player may stand in; a box
// pushed across the window's edge leaves. Dead when no state has every box left on a goal; a search
// that runs out of states proves nothing.
bool DeadlockPatterns::searchWindow(std::uint64_t key) {
    searched_++;
    std::uint32_t walls = 0, start = 0, goals = 0;
    for (int c = 0; c < Cells; c++) {
        if (wallAt(key, c)) walls |= 1u << c;
        if (boxAt(key, c)) start |= 1u << c;
        if (goalAt(key, c)) goals |= 1u << c;
    }
    struct State {
        std::uint32_t boxes;
        int player; // the smallest node of the player's area
    };
    std::vector<State> queue;
    std::unordered_set<std::uint64_t> seen;
    const auto add = [&](std::uint32_t boxes, int player) {
        int lowest = player;
        areaOf(walls, boxes, player, lowest);
        if (seen.insert(std::uint64_t{boxes} | std::uint64_t(lowest) << 16).second)
            queue.push_back({boxes, lowest});
    };
    std::uint32_t covered = 0;
    for (int n = 0; n <= Outside; n++) {
        if ((covered >> n & 1) != 0 || (n < Cells && ((walls | start) >> n & 1) != 0)) continue;
        int lowest = n;
        covered |= areaOf(walls, start, n, lowest);
        add(start, n);
    }
    for (std::size_t h = 0; h < queue.size(); h++) {
        const State s = queue[h];
        if ((s.boxes & ~goals) == 0) return false;
        if (static_cast<int>(queue.size()) > PatternSearchStates) return false;
        int lowest = s.player;
        const std::uint32_t reach = areaOf(walls, s.boxes, s.player, lowest);
        for (int b = 0; b < Cells; b++) {
            if ((s.boxes >> b & 1) == 0) continue;
            for (int d = 0; d < 4; d++) {
                const int stand = stepFrom(b, d ^ 2);
                const int dest = stepFrom(b, d);
                if ((reach >> stand & 1) == 0) continue;
                std::uint32_t boxes = s.boxes & ~(1u << b);
                if (dest != Outside) {
                    if (((walls | s.boxes) >> dest & 1) != 0) continue;
                    boxes |= 1u << dest;
                }
                add(boxes, b);
            }
        }
    }
    return true;
}

} // namespace cw

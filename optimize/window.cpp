/*
 * Builds one window. It marks the cells its boxes may use, splits the root board into fixed and
 * movable boxes, and replays the solution's next pushes to record each later position as a target
 * in a small open-addressed table. allowedGen_ stamps the allowed cells, the root's and last
 * target's box cells and the widening's queue marks, so one increment invalidates them all for the
 * next build. find looks a search position up in that table by key, normalised player and sorted
 * boxes.
 */
#include "optimize/window.h"

#include <algorithm>
#include <cstring>

#include "solver/keyed_table.h"
#include "solver/position_key.h"

namespace cw {

// Moves the changed entry left past larger values or right past smaller ones. For example,
// {10,9,12} with entry 0 changed becomes {9,10,12}.
void resortBoxes(std::int16_t* boxes, int count, int changed) {
    int i = changed;
    const std::int16_t v = boxes[i];
    while (i > 0 && boxes[i - 1] > v) {
        boxes[i] = boxes[i - 1];
        i--;
    }
    while (i + 1 < count && boxes[i + 1] < v) {
        boxes[i] = boxes[i + 1];
        i++;
    }
    boxes[i] = v;
}

// The cells the window's pushes move boxes from and to, widened by `radius` steps over the floor;
// cells of the widening from which a box can never reach a goal stay out.
void Window::markAllowed(const SolutionBoard& sb, const PushList& list) {
    // All four stamp arrays share allowedGen_, so they are cleared together before it could wrap.
    if (++allowedGen_ >= StampLimit) {
        allowedStamp_.fill(0);
        reach_.fill(0);
        lastStamp_.fill(0);
        rootStamp_.fill(0);
        allowedGen_ = 1;
    }
    const Level& lv = sb.lv;
    int tail = 0;
    const int last = std::min(list.pushCount(), first_ + params_.lookahead);
    // reach_ keeps a cell from being queued twice in one build.
    auto seed = [&](int cell) {
        if (reach_[cell] == allowedGen_) return;
        reach_[cell] = allowedGen_;
        queue_[tail++] = cell;
    };
    for (int t = first_; t < last; t++) {
        seed(list.push(t).from);
        seed(sb.target(list.push(t)));
    }
    // The seeds are the cells the window's own pushes use. They stay allowed even when dead, so
    // every box cell of the solution's own way fits the window.
    const int seeds = tail;
    // Breadth first by rings: each ring is one step further from the seeds.
    int head = 0;
    // Radius 1 adds each seed's floor neighbours, and radius 0 keeps just the seeds. Only walls
    // stop the widening, not boxes.
    for (int ring = 0; ring < params_.radius && head < tail; ring++) {
        const int ringEnd = tail;
        for (; head < ringEnd; head++) {
            const int c = queue_[head];
            for (int d = 0; d < 4; d++) {
                const int n = c + lv.dirOffset[d];
                if (lv.baseBoard[n] != Blocked) seed(n);
            }
        }
    }
    for (int i = 0; i < tail; i++)
        if (i < seeds || sb.deadCell[queue_[i]] == 0) allowedStamp_[queue_[i]] = allowedGen_;
}

void Window::build(const SolutionBoard& sb, const PushList& list, int first, const int* board, int player,
                   const WindowParams& params, WalkMap& walk) {
    first_ = first;
    params_ = params;
    markAllowed(sb, list);
    const Level& lv = sb.lv;

    rootBoxes_.clear();
    // Box cells are found in ascending order, so rootBoxes_ starts sorted, the form that find and
    // the searches compare.
    for (int c = 0; c < lv.cellCount; c++) {
        base_[c] = board[c];
        if (board[c] == BoxOn && allowed(c)) {
            rootBoxes_.push_back(static_cast<std::int16_t>(c));
            // base_ keeps walls and the fixed boxes only; the movable ones are taken off it.
            base_[c] = Free;
        }
    }
    movable_ = static_cast<int>(rootBoxes_.size());
    for (const std::int16_t c : rootBoxes_) rootStamp_[c] = allowedGen_;
    rootKey_ = boxesKey(rootBoxes_.data(), movable_);
    rootPlayer_ = player;

    // The targets: the solution played on from the root, one position per push.
    const int last = std::min(list.pushCount(), first + params.lookahead);
    targets_.clear();
    targetBoxes_.clear();
    pushes_.assign(list.pushes().begin() + first, list.pushes().begin() + last);
    // The table gets at least four slots per target and never fewer than 16, for example 32 for a
    // lookahead of 8. An empty slot therefore always ends a probe.
    slots_.assign(static_cast<std::size_t>(std::max(16, SlotsPerTarget * (last - first))), 0);
    Board scratch;
    std::copy(board, board + lv.cellCount, scratch.begin());
    std::vector<std::int16_t> boxes = rootBoxes_;
    std::uint64_t key = rootKey_;
    int moves = 0;
    mostPushes_ = 0;
    mostMoves_ = 0;
    for (int t = first; t < last; t++) {
        const Push& p = list.push(t);
        const int to = sb.target(p);
        playPush(sb, scratch.data(), p);
        key = movedBoxKey(key, p.from, to);
        // Each push's from cell is a seed and so allowed, so the box it moves is one of the
        // movable boxes tracked here. The list is resorted after the move.
        const auto at = std::find(boxes.begin(), boxes.end(), static_cast<std::int16_t>(p.from));
        *at = static_cast<std::int16_t>(to);
        resortBoxes(boxes.data(), movable_, static_cast<int>(at - boxes.begin()));
        // Each push costs its walk to the stand cell plus the push itself.
        moves += list.walkLength(t) + 1;

        // The player stands on p.from after the push, and the full flood's lowest cell is the
        // normalised player that the targets are keyed by.
        walk.flood(lv, scratch.data(), p.from);
        WindowTarget target{};
        target.index = t + 1;
        target.player = walk.lowest();
        target.key = positionKey(key, target.player);
        target.pushes = t + 1 - first;
        target.moves = moves;
        const bool followed = t + 1 < list.pushCount();
        target.nextWalk = followed ? list.walkLength(t + 1) : 0;
        target.nextStand = followed ? sb.stand(list.push(t + 1)) : -1;
        mostPushes_ = std::max(mostPushes_, target.pushes);
        mostMoves_ = std::max(mostMoves_, target.moves + target.nextWalk);
        addTarget(target, boxes.data());
    }
    for (const std::int16_t c : boxes) lastStamp_[c] = allowedGen_;
    lastBoxes_ = boxes;
    lastKey_ = key;
}

// Probes linearly from the key's home slot. An empty slot takes a new entry; a slot holding the
// same key, player and boxes is pointed at the new one. targets_ and targetBoxes_ only grow, so
// entry n's boxes start at n times movable_, and a replaced entry stays stored but unreachable.
void Window::addTarget(const WindowTarget& t, const std::int16_t* boxes) {
    const std::size_t m = static_cast<std::size_t>(movable_);
    const auto size = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t s = homeSlot(t.key, size);; s = s + 1 == size ? 0 : s + 1) {
        int& slot = slots_[s];
        if (slot != 0) {
            const WindowTarget& other = targets_[static_cast<std::size_t>(slot - 1)];
            if (other.key != t.key || other.player != t.player ||
                std::memcmp(targetBoxes_.data() + static_cast<std::size_t>(slot - 1) * m, boxes,
                            m * sizeof(std::int16_t)) != 0)
                continue;
        }
        // A later pass through the same position replaces the earlier: cutting to it saves more.
        targets_.push_back(t);
        targetBoxes_.insert(targetBoxes_.end(), boxes, boxes + m);
        slot = static_cast<int>(targets_.size());
        return;
    }
}

// Probes the same sequence as addTarget and gives up at the first empty slot, which the table's
// sizing guarantees.
const WindowTarget* Window::find(std::uint64_t key, int player, const std::int16_t* boxes) const {
    const std::size_t m = static_cast<std::size_t>(movable_);
    const auto size = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t s = homeSlot(key, size);; s = s + 1 == size ? 0 : s + 1) {
        const int slot = slots_[s];
        if (slot == 0) return nullptr;
        const WindowTarget& t = targets_[static_cast<std::size_t>(slot - 1)];
        if (t.key == key && t.player == player &&
            std::memcmp(targetBoxes_.data() + static_cast<std::size_t>(slot - 1) * m, boxes,
                        m * sizeof(std::int16_t)) == 0)
            return &t;
    }
}

} // namespace cw

/*
 * Searches one window for a way from the root to a position of the solution that costs less than
 * the solution's own pushes there. search clears the node table, stores the root first as node 0,
 * and runs one of two searches. With the region player key it searches breadth first by pushes
 * from the root and by pulls from the last target, layer by layer, until the two meet. With the
 * cell key it searches cheapest first on pushes and moves in the goal's order. Both keep the best
 * cut so far in a Hit, whose parent chains pathOf turns into pushes. board_ holds the fixed boxes,
 * and each expansion places a node's boxes on it and lifts them again.
 */
#include "optimize/window_search.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "solver/position_key.h"
#include "solver/primitives.h"

namespace cw {

namespace {

// Expansions between two polls of the stop: each costs microseconds, so a cancel is seen within a
// fraction of a millisecond, and the clock is read rarely enough not to show.
constexpr std::uint32_t PollEvery = 128;
// Nodes between two updates of the shared progress count, which the window reads five times a second.
constexpr std::uint64_t PublishEvery = 4096;
// Bytes of the given memory per node: two index entries, the node and the boxes of about 28
// movable boxes. Windows with more boxes store fewer nodes.
constexpr std::size_t BytesPerNode = 2 * sizeof(IndexEntry) + sizeof(WindowNode) + 56;

// Puts the primary count in the high 32 bits and the secondary in the low ones, so comparing
// packed costs orders by primary first: (3, 40) packs below (4, 0).
std::uint64_t packedCost(int primary, int secondary) {
    return (static_cast<std::uint64_t>(primary) << 32) | static_cast<std::uint32_t>(secondary);
}

} // namespace

// Splits the given memory into the node table and, after it, the box store; with null memory
// nothing is attached.
void WindowSearch::attach(std::byte* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    const auto maxNodes =
        static_cast<std::uint32_t>(std::min<std::size_t>(MaxWindowNodes, bytes / BytesPerNode));
    // The index gets at least twice as many entries as there may be nodes.
    const std::uint32_t entries = std::max(IndexFirstEntries, 2 * maxNodes);
    // Rounds the table's size to a multiple of 64 with at least 64 bytes to spare; for example,
    // 100 bytes take 192. The box store starts right after it.
    const std::size_t tableBytes =
        (std::size_t{entries} * sizeof(IndexEntry) + std::size_t{maxNodes} * sizeof(WindowNode) + 127) / 64 *
        64;
    table_.attach(memory, tableBytes, entries, maxNodes);
    boxes_ = reinterpret_cast<std::int16_t*>(memory + tableBytes);
    boxEntries_ = (bytes - tableBytes) / sizeof(std::int16_t);
}

// Keys can collide, so a match must also have the same player cell and the same sorted box list.
WindowNode* WindowSearch::lookup(std::uint64_t key, int player, const std::int16_t* boxes) {
    const std::size_t bytes = static_cast<std::size_t>(m_) * sizeof(std::int16_t);
    return table_.find(key, [&](const WindowNode& n) {
        return n.player == player && std::memcmp(boxesOf(numberOf(n)), boxes, bytes) == 0;
    });
}

// Stores the node the last lookup did not find; null when the window's cap is reached.
WindowNode* WindowSearch::addNode(std::uint64_t key, int player, const std::int16_t* boxes,
                                  RunControl& control) {
    // capacity_ is the cap set in search, at most the table's own capacity.
    if (table_.count() >= capacity_) return nullptr;
    WindowNode* n = table_.add();
    if (n == nullptr) return nullptr;
    n->key = key;
    n->player = static_cast<std::int16_t>(player);
    std::memcpy(boxesOf(numberOf(*n)), boxes, static_cast<std::size_t>(m_) * sizeof(std::int16_t));
    // Only every PublishEvery-th stored node updates the shared count, clamped to the largest int.
    if (++stored_ % PublishEvery == 0)
        control.optimizeNodeCount.store(static_cast<int>(std::min<std::uint64_t>(stored_, INT_MAX)),
                                        std::memory_order_relaxed);
    return n;
}

void WindowSearch::placeBoxes(const std::int16_t* boxes, int value) {
    for (int j = 0; j < m_; j++) board_[boxes[j]] = value;
}

// Keeps the child's box list sorted, so one position always has one list and memcmp finds it.
void WindowSearch::childBoxes(const std::int16_t* boxes, int j, int to) {
    std::copy(boxes, boxes + m_, child_.begin());
    child_[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(to);
    resortBoxes(child_.data(), m_, j);
}

// The whole position for a front end that asked: the fixed boxes on the board and the movable ones.
void WindowSearch::offerLive(RunControl& control, int player) {
    if (!control.threadOneLive.wanted()) [[likely]]
        return;
    // board_ holds the base's fixed boxes and the node's movable boxes, which the caller places
    // just before this call. At most MaxBoxes are sent.
    std::array<int, MaxBoxes> all{};
    int n = 0;
    for (int c = 0; c < MaxCells && n < MaxBoxes; c++)
        if (board_[c] == BoxOn) all[static_cast<std::size_t>(n++)] = c;
    control.threadOneLive.publish(all.data(), n, player);
}

bool WindowSearch::search(const SolutionBoard& sb, const Window& w, PlayerKey key, OptimizeGoal goal,
                          const StopCheck& stop, RunControl& control, WindowFind& found) {
    found.target = -1;
    found.path.clear();
    m_ = w.movable();
    // A window with no movable boxes or no targets has nothing to search.
    if (!ready() || m_ == 0 || w.targetCount() == 0) return false;
    table_.clear();
    // Each node takes m_ box entries from the store, so the cap is the least of the window's node
    // cap, the table's capacity and the store's room. For example, 28,000 entries with 14 boxes
    // allow 2,000 nodes.
    capacity_ = static_cast<std::uint32_t>(std::min<std::size_t>(
        {w.params().nodeCap, table_.capacity(), boxEntries_ / static_cast<std::size_t>(m_)}));
    std::copy(w.base(), w.base() + MaxCells, board_.begin());

    int rootPlayer = w.rootPlayer();
    // With the region key, the root's player becomes region_.fill's result over the root with its
    // boxes on; the boxes are then lifted again.
    if (key == PlayerKey::Region) {
        placeBoxes(w.rootBoxes().data(), BoxOn);
        rootPlayer = region_.fill(sb.lv, board_.data(), rootPlayer);
        placeBoxes(w.rootBoxes().data(), Free);
    }
    const std::uint64_t rootKey = positionKey(w.rootBoxesKey(), rootPlayer);
    // The lookup comes first because addNode stores the node that the last lookup missed.
    lookup(rootKey, rootPlayer, w.rootBoxes().data());
    if (addNode(rootKey, rootPlayer, w.rootBoxes().data(), control) == nullptr) return false;

    Hit hit;
    if (key == PlayerKey::Region)
        fromBothEnds(sb, w, stop, control, hit);
    else
        cheapestFirst(sb, w, goal, stop, control, hit);
    // Only hit is read here, not the searches' return values. A cut found before a stop or a full
    // table is therefore still used.
    if (hit.target < 0) return false;
    found.target = hit.target;
    pathOf(sb, w, hit, found.path);
    return true;
}

bool WindowSearch::fromBothEnds(const SolutionBoard& sb, const Window& w, const StopCheck& stop,
                                RunControl& control, Hit& hit) {
    // The forward side starts from the root, node 0, at depth 0.
    forward_.queue.assign(1, 0);
    forward_.head = 0;
    forward_.depth = 0;
    backward_.queue.clear();
    backward_.head = 0;
    backward_.depth = 0;
    // The solution may come back to the root's position: then the loop between goes at no cost.
    const WindowNode& root = table_.at(0);
    if (const WindowTarget* t = w.find(root.key, root.player, boxesOf(0)); t != nullptr) {
        hit = Hit{};
        hit.target = t->index;
        hit.primaryGain = t->pushes;
    }
    const WindowTarget& last = w.last();
    // Only the root is stored at this point, so a found position means the last target equals the
    // root, and no backward side starts.
    if (lookup(last.key, last.player, w.lastBoxes().data()) == nullptr) {
        WindowNode* b = addNode(last.key, last.player, w.lastBoxes().data(), control);
        if (b == nullptr) return false;
        b->flags = NodeBackward;
        backward_.queue.push_back(numberOf(*b));
    }
    for (;;) {
        // After layers to these depths every way of at most their sum is known; a side that ran out
        // of nodes has stored every position that leads on, so the other side alone bounds the rest.
        const int limit = w.mostPushes() - hit.primaryGain;
        const bool forwardLeft = forward_.head < forward_.queue.size();
        const bool backwardLeft = backward_.head < backward_.queue.size();
        if (!forwardLeft && !backwardLeft) return true;
        // reach is the fewest pushes that a way not yet seen can take. For example, with
        // mostPushes 10 and no gain, layers at depths 4 and 5 give reach 10, which cannot beat 10,
        // so the search ends.
        const int reach = (forwardLeft ? forward_.depth : 0) + (backwardLeft ? backward_.depth : 0) + 1;
        if (reach >= limit) return true;
        // The side with fewer nodes left in its current layer grows next; an empty forward side
        // leaves only the backward one.
        const bool backward = !forwardLeft || (backwardLeft && backward_.queue.size() - backward_.head <
                                                                   forward_.queue.size() - forward_.head);
        if (!expandLayer(sb, w, backward, stop, control, hit)) return false;
    }
}

bool WindowSearch::expandLayer(const SolutionBoard& sb, const Window& w, bool backward, const StopCheck& stop,
                               RunControl& control, Hit& hit) {
    const Level& lv = sb.lv;
    Side& side = backward ? backward_ : forward_;
    // end is fixed before the loop, so the children appended now form the next layer, and the
    // depth rises only after the whole layer.
    const std::size_t end = side.queue.size();
    const int depth = side.depth + 1; // of the children
    const int lastIndex = w.last().index;
    for (; side.head < end; side.head++) {
        if (++polls_ % PollEvery == 0 && stop.phaseOver()) return false;
        const std::uint32_t q = side.queue[side.head];
        const WindowNode node = table_.at(q);
        const std::int16_t* boxes = boxesOf(q);
        // A node with more boxes off the other end than pushes to spare leads to nothing shorter.
        const int limit = w.mostPushes() - hit.primaryGain;
        const int off = backward ? w.offRoot(boxes) : w.offLast(boxes);
        // For example, with limit 6, a node 3 pushes deep with 3 boxes off the other end is
        // skipped.
        if (node.pushes + off >= limit) continue;
        placeBoxes(boxes, BoxOn);
        offerLive(control, node.player);
        // region_ marks the cells the player reaches with the node's boxes on; its result goes to
        // shift below.
        const int lowest = region_.fill(lv, board_.data(), node.player);
        // node.key with playerKey(node.player) xored out gives the boxes' key that movedBoxKey
        // updates for each child.
        const std::uint64_t parentBoxes = node.key ^ playerKey(node.player);
        bool full = false;
        for (int j = 0; j < m_ && !full; j++) {
            const int b = boxes[j];
            for (int d = 0; d < 4 && !full; d++) {
                // A push moves the box away from the player, who steps onto its cell; a pull moves it
                // onto the player's cell, and he steps back.
                const int step = lv.dirOffset[d];
                const int to = b + step;
                // after is where the player stands once the move is done: on b after a push, or
                // one step beyond `to` after a pull, which must be free.
                const int after = backward ? to + step : b;
                if (backward ? region_[to] == 0 || board_[after] != Free
                             : region_[b - step] == 0 || board_[to] != Free)
                    continue;
                if (!w.allowed(to)) continue;
                // Only the moved box changes the off count: minus one if it leaves an off cell,
                // plus one if it lands on one.
                const int childOff = backward ? off - (w.onRoot(b) ? 0 : 1) + (w.onRoot(to) ? 0 : 1)
                                              : off - (w.onLast(b) ? 0 : 1) + (w.onLast(to) ? 0 : 1);
                if (depth + childOff >= limit) continue;
                board_[b] = Free;
                board_[to] = BoxOn;
                if (freezeTest(lv, board_.data(), to) != 1) {
                    // Children that freezeTest rates 1 at the moved box are skipped. When shift
                    // gives the child's player from the parent's region, unshift restores that
                    // region for the next child; otherwise the child's region is flooded afresh
                    // from where the player stands.
                    int player = region_.shift(lv, board_.data(), b, to, lowest);
                    if (player >= 0)
                        region_.unshift(b, to);
                    else
                        player = childRegion_.fill(lv, board_.data(), after);
                    childBoxes(boxes, j, to);
                    const std::uint64_t k = positionKey(movedBoxKey(parentBoxes, b, to), player);
                    // The push from the node to the child, or back from a pulled child to the node.
                    const Push link = backward ? Push{to, (d + 2) & 3} : Push{b, d};
                    // A target reached: forward, a cut from the root; backward, a cut from it to the last.
                    if (const WindowTarget* t = w.find(k, player, child_.data()); t != nullptr) {
                        // mostPushes is the last target's count, since each later target has one
                        // push more. Backward, the child is target t reached by depth pulls, so
                        // the solution's mostPushes minus t->pushes from t onward becomes depth:
                        // 12, 5 and 3 give a gain of 4.
                        const int gain = backward ? w.mostPushes() - t->pushes - depth : t->pushes - depth;
                        if (gain > hit.primaryGain) {
                            hit = Hit{};
                            hit.target = backward ? lastIndex : t->index;
                            hit.primaryGain = gain;
                            // A backward cut first plays the solution's own pushes up to t, then
                            // the link, then the pulls read back.
                            hit.lead = backward ? t->pushes : 0;
                            hit.forward = backward ? 0 : q;
                            hit.linked = true;
                            hit.link = link;
                            hit.backward = backward ? q : NoNode;
                        }
                    }
                    // A position already stored on the same side was reached at no greater depth,
                    // so only a first visit or a meeting with the other side counts.
                    WindowNode* other = lookup(k, player, child_.data());
                    if (other == nullptr) {
                        WindowNode* c = addNode(k, player, child_.data(), control);
                        if (c == nullptr) {
                            full = true;
                        } else {
                            // parent is stored as the node number plus one, so it is never 0 for a
                            // child; pathOf follows it until it finds a 0.
                            c->parent = q + 1;
                            c->pushes = static_cast<std::uint16_t>(depth);
                            c->from = static_cast<std::int16_t>(b);
                            c->dir = static_cast<std::int8_t>(d);
                            c->flags = backward ? NodeBackward : 0;
                            side.queue.push_back(numberOf(*c));
                        }
                    } else if (((other->flags & NodeBackward) != 0) != backward &&
                               w.mostPushes() - depth - other->pushes > hit.primaryGain) {
                        // The two ends meet.
                        hit = Hit{};
                        hit.target = lastIndex;
                        // The way through the meeting takes depth pushes on this side and
                        // other->pushes on the other.
                        hit.primaryGain = w.mostPushes() - depth - other->pushes;
                        hit.forward = backward ? numberOf(*other) : q;
                        hit.linked = true;
                        hit.link = link;
                        hit.backward = backward ? q : numberOf(*other);
                    }
                }
                board_[to] = Free;
                board_[b] = BoxOn;
            }
        }
        placeBoxes(boxes, Free);
        // A full table ends the search only after this node's boxes are lifted off board_.
        if (full) return false;
    }
    side.depth++;
    return true;
}

bool WindowSearch::cheapestFirst(const SolutionBoard& sb, const Window& w, OptimizeGoal goal,
                                 const StopCheck& stop, RunControl& control, Hit& hit) {
    const Level& lv = sb.lv;
    const bool pushesFirst = goal == OptimizeGoal::Pushes;
    // Nothing costlier than the solution's way to its costliest target can beat it.
    const int bound = pushesFirst ? w.mostPushes() : w.mostMoves();
    // costOf packs the goal's first count high, and with std::greater the heap pops the cheapest
    // entry first.
    auto costOf = [&](int pushes, int moves) {
        return pushesFirst ? packedCost(pushes, moves) : packedCost(moves, pushes);
    };
    const auto later = std::greater<std::pair<std::uint64_t, std::uint32_t>>();
    heap_.clear();
    heap_.emplace_back(costOf(0, 0), 0);
    std::uint32_t expansions = 0;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const auto [cost, q] = heap_.back();
        heap_.pop_back();
        WindowNode& ref = table_.at(q);
        // A node can sit in the heap several times; only the entry matching its current cost is
        // expanded, and only once.
        if ((ref.flags & NodeExpanded) != 0 || costOf(ref.pushes, static_cast<int>(ref.moves)) != cost)
            continue;
        // The count starts at 0, so the stop is also polled at the first expansion.
        if (expansions++ % PollEvery == 0 && stop.phaseOver()) return false;
        ref.flags |= NodeExpanded;
        const WindowNode node = ref;
        // Pops come in cost order, so once the primary count passes the bound every node left does
        // too, and the search ends with true.
        if (static_cast<int>(cost >> 32) > bound) break;

        const std::int16_t* boxes = boxesOf(q);
        // With pushes first, pushes that cannot beat the solution's to any target (see
        // Window::offLast); a way with as many pushes may still save moves.
        const int pushBound = w.mostPushes() - hit.primaryGain;
        const int off = w.offLast(boxes);
        placeBoxes(boxes, BoxOn);
        offerLive(control, node.player);
        walk_.flood(lv, board_.data(), node.player);
        const std::uint64_t nodeBoxes = node.key ^ playerKey(node.player);
        // Nodes are keyed by the player's exact cell but targets by the normalised one, so the key
        // is rebuilt from the flood's lowest cell.
        if (const WindowTarget* t = w.find(positionKey(nodeBoxes, walk_.lowest()), walk_.lowest(), boxes);
            t != nullptr) {
            // The walk to the solution's next push counts on both sides. A node at 20 moves
            // needing 3 more steps, against a target at 22 moves with a 4-step walk, gains 3
            // moves.
            const int after = t->nextStand >= 0 ? walk_.distance(t->nextStand) : 0;
            const SolutionSize ours{static_cast<int>(node.moves) + after, node.pushes};
            const SolutionSize theirs{t->moves + t->nextWalk, t->pushes};
            const int primaryGain = primaryOf(theirs, goal) - primaryOf(ours, goal);
            const int secondaryGain = secondaryOf(theirs, goal) - secondaryOf(ours, goal);
            // after is -1 when the next stand is out of reach, and such a position is not taken.
            // The gains must beat the best so far in the goal's order.
            if (after >= 0 &&
                std::pair(primaryGain, secondaryGain) > std::pair(hit.primaryGain, hit.secondaryGain)) {
                hit = Hit{};
                hit.target = t->index;
                hit.primaryGain = primaryGain;
                hit.secondaryGain = secondaryGain;
                hit.forward = q;
            }
        }
        bool full = false;
        for (int j = 0; j < m_ && !full; j++) {
            const int b = boxes[j];
            for (int d = 0; d < 4 && !full; d++) {
                const int to = b + lv.dirOffset[d];
                // The push needs the player's walk to the cell behind the box; -1 means he cannot
                // get there.
                const int walk = walk_.distance(b - lv.dirOffset[d]);
                if (walk < 0 || board_[to] != Free || !w.allowed(to)) continue;
                const int pushes = node.pushes + 1;
                const int moves = static_cast<int>(node.moves) + walk + 1;
                const int childOff = off - (w.onLast(b) ? 0 : 1) + (w.onLast(to) ? 0 : 1);
                // For example, with pushBound 10, a child at 7 pushes with 4 boxes off the last
                // target is cut.
                if (pushesFirst && pushes + childOff > pushBound) continue;
                const std::uint64_t childCost = costOf(pushes, moves);
                if (static_cast<int>(childCost >> 32) > bound) continue;
                board_[b] = Free;
                board_[to] = BoxOn;
                if (freezeTest(lv, board_.data(), to) != 1) {
                    childBoxes(boxes, j, to);
                    // After a push the player stands on b, which is the child's key player in this
                    // search.
                    const std::uint64_t k = positionKey(movedBoxKey(nodeBoxes, b, to), b);
                    WindowNode* c = lookup(k, b, child_.data());
                    // An expanded node keeps its cost. An unexpanded one takes the new way only if
                    // it is strictly cheaper, and its older heap entry goes stale.
                    const bool cheaper =
                        c == nullptr || ((c->flags & NodeExpanded) == 0 &&
                                         childCost < costOf(c->pushes, static_cast<int>(c->moves)));
                    // A new child is stored after the missed lookup; a null store means the table
                    // is full.
                    if (c == nullptr) c = addNode(k, b, child_.data(), control);
                    if (c == nullptr) {
                        full = true;
                    } else if (cheaper) {
                        c->parent = q + 1;
                        c->pushes = static_cast<std::uint16_t>(pushes);
                        c->moves = static_cast<std::uint32_t>(moves);
                        c->from = static_cast<std::int16_t>(b);
                        c->dir = static_cast<std::int8_t>(d);
                        heap_.emplace_back(childCost, numberOf(*c));
                        std::push_heap(heap_.begin(), heap_.end(), later);
                    }
                }
                board_[to] = Free;
                board_[b] = BoxOn;
            }
        }
        placeBoxes(boxes, Free);
        if (full) return false;
    }
    return true;
}

void WindowSearch::pathOf(const SolutionBoard& sb, const Window& w, const Hit& hit, std::vector<Push>& path) {
    path.clear();
    // The forward chain runs from the hit back to the root, so it is collected backwards and then
    // turned round.
    for (std::uint32_t n = hit.forward; table_.at(n).parent != 0; n = table_.at(n).parent - 1)
        path.push_back({table_.at(n).from, table_.at(n).dir});
    std::reverse(path.begin(), path.end());
    // For a backward target cut, hit.forward is the root, and the solution's first lead pushes
    // reach the target.
    for (int n = 0; n < hit.lead; n++) path.push_back(w.push(n));
    if (hit.linked) path.push_back(hit.link);
    if (hit.backward == NoNode) return;
    // Each pull read backwards is a push of the pulled box from its new cell back to its old one.
    for (std::uint32_t n = hit.backward; table_.at(n).parent != 0; n = table_.at(n).parent - 1) {
        const WindowNode& node = table_.at(n);
        // (dir + 2) & 3 turns each direction into its opposite in the order up, right, down, left.
        path.push_back({node.from + sb.lv.dirOffset[node.dir], (node.dir + 2) & 3});
    }
}

} // namespace cw

// The packing planner: basins, the sink room, and the backward search that empties the goals.
#include "search/feature/packing_plan.h"

#include <algorithm>

#include "solver/position_key.h"
#include "solver/region_mark.h"

namespace cw {

namespace {

// The step distance of every floor cell from the nearest of `sources` on `board`; -1 where none leads.
std::vector<int> distancesFrom(const Level& lv, const int* board, const std::vector<int>& sources) {
    std::vector<int> dist(static_cast<std::size_t>(lv.cellCount), -1);
    std::vector<int> queue;
    for (const int s : sources) {
        dist[static_cast<std::size_t>(s)] = 0;
        queue.push_back(s);
    }
    for (std::size_t head = 0; head < queue.size(); head++) {
        const int x = queue[head];
        for (int d = 0; d < 4; d++) {
            const int n = x + lv.dirOffset[d];
            if (board[n] == Blocked || dist[static_cast<std::size_t>(n)] >= 0) continue;
            dist[static_cast<std::size_t>(n)] = dist[static_cast<std::size_t>(x)] + 1;
            queue.push_back(n);
        }
    }
    return dist;
}

// Heap order of a cell's nodes: least weight, then the boxes farthest from the goals, then the
// oldest (decided: the planner's distance score is the summed step distance to the nearest goal).
struct PlanEntry {
    std::uint32_t weight;
    std::int32_t score;
    std::int32_t node;
};
bool laterEntry(const PlanEntry& a, const PlanEntry& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    if (a.score != b.score) return a.score < b.score;
    return a.node > b.node;
}

} // namespace

PlanVerdict PackingPlanner::build(const Level& lv, const int* emptyBoard, const int* goals, const int* boxes,
                                  int boxCount, const std::uint64_t* pushMask, const RoomMap& rooms,
                                  const RunControl& control) {
    lv_ = &lv;
    pushMask_ = pushMask;
    rooms_ = &rooms;
    goals_.assign(goals, goals + boxCount);
    steps_.clear();
    nodesMade_ = 0;
    for (int c = 0; c < lv.cellCount; c++) board_[c] = emptyBoard[c] == Blocked ? Blocked : Free;
    goalDistance_ = distancesFrom(lv, board_.data(), goals_);
    chooseBasin(boxes, boxCount);
    // First the one sink nearest the widest basin's goal, where the boxes pass last; when that plan
    // cannot take every box off, every room without goals drains (decided: the two in turn, as each
    // solves levels the other does not).
    bool anySink = false;
    for (const bool everyRoom : {false, true}) {
        if (!chooseSinks(everyRoom)) continue;
        anySink = true;
        const std::int32_t best = searchBackwards(control);
        nodesMade_ += static_cast<int>(nodes_.size());
        if (best >= 0) {
            readForwards(best);
            return PlanVerdict::Planned;
        }
    }
    return anySink ? PlanVerdict::NoWayOut : PlanVerdict::NoSink;
}

// The backward search from the solved position: the node that took every box off, or -1.
std::int32_t PackingPlanner::searchBackwards(const RunControl& control) {
    nodes_.clear();
    keys_.assign(std::size_t{1} << 14, 0);
    makeRoots();
    // The round over cells of (boxes left, boxes on goals), each cell's best node expanded whole.
    std::vector<std::vector<PlanEntry>> cells;
    std::vector<std::uint32_t> cellKeys;
    std::size_t cursor = 0;
    const auto file = [&](std::int32_t index) {
        const Node& n = nodes_[static_cast<std::size_t>(index)];
        const std::uint32_t key = std::uint32_t{n.left} << 16 | n.onGoals;
        auto it = std::find(cellKeys.begin(), cellKeys.end(), key);
        if (it == cellKeys.end()) {
            cellKeys.push_back(key);
            cells.emplace_back();
            it = cellKeys.end() - 1;
        }
        auto& heap = cells[static_cast<std::size_t>(it - cellKeys.begin())];
        heap.push_back({n.weight, n.score, index});
        std::push_heap(heap.begin(), heap.end(), laterEntry);
    };
    if (nodes_.empty()) return -1;
    std::int32_t best = 0;
    const auto better = [this](std::int32_t a, std::int32_t b) {
        const Node& x = nodes_[static_cast<std::size_t>(a)];
        const Node& y = nodes_[static_cast<std::size_t>(b)];
        return x.left != y.left ? x.left < y.left : x.score > y.score;
    };
    for (std::size_t i = 0; i < nodes_.size(); i++) {
        file(static_cast<std::int32_t>(i));
        if (better(static_cast<std::int32_t>(i), best)) best = static_cast<std::int32_t>(i);
    }
    while (nodes_[static_cast<std::size_t>(best)].left > 0 &&
           static_cast<int>(nodes_.size()) < PlanNodeLimit && !control.stopped()) {
        bool any = false;
        for (std::size_t tried = 0; tried < cells.size() && !any; tried++) {
            auto& heap = cells[cursor % cells.size()];
            cursor++;
            if (heap.empty()) continue;
            std::pop_heap(heap.begin(), heap.end(), laterEntry);
            const std::int32_t index = heap.back().node;
            heap.pop_back();
            any = true;
            const std::size_t before = nodes_.size();
            expand(index);
            for (std::size_t i = before; i < nodes_.size(); i++) {
                const auto child = static_cast<std::int32_t>(i);
                if (better(child, best)) best = child;
                file(child);
            }
        }
        if (!any) break; // nothing left to expand
    }
    return nodes_.empty() || nodes_[static_cast<std::size_t>(best)].left > 0 ? -1 : best;
}

void PackingPlanner::basinOf(int goal, std::vector<std::uint8_t>& into) {
    into.assign(static_cast<std::size_t>(lv_->cellCount), 0);
    for (const int g : goals_)
        if (g != goal) board_[g] = Blocked;
    const std::int16_t box = static_cast<std::int16_t>(goal);
    board_[goal] = BoxOn;
    into[static_cast<std::size_t>(goal)] = 1;
    for (int d = 0; d < 4; d++) {
        const int side = goal + lv_->dirOffset[d];
        if (board_[side] != Free) continue;
        pulls_.clear();
        generator_.generatePulls(*lv_, board_.data(), &box, 1, side, pushMask_, pulls_);
        for (const MacroMove& m : pulls_) into[static_cast<std::size_t>(m.to)] = 1;
    }
    board_[goal] = Free;
    for (const int g : goals_)
        if (g != goal) board_[g] = Free;
}

// The solved position with the player in each area of free floor that touches a box: the player's
// place at the end is not known, so every place he could push the last box from starts a line
// (decided).
void PackingPlanner::makeRoots() {
    for (const int g : goals_) board_[g] = BoxOn;
    RegionMark region;
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(lv_->cellCount), 0);
    for (const int g : goals_) {
        for (int d = 0; d < 4; d++) {
            const int side = g + lv_->dirOffset[d];
            if (board_[side] != Free || taken[static_cast<std::size_t>(side)] != 0) continue;
            region.fill(*lv_, board_.data(), side);
            for (int c = 0; c < lv_->cellCount; c++)
                if (region[c] != 0) taken[static_cast<std::size_t>(c)] = 1;
            Node root;
            root.boxes.assign(goals_.begin(), goals_.end());
            root.parent = -1;
            root.player = static_cast<std::int16_t>(side);
            root.weight = 0;
            takeOffSinkable(root);
            unloadNode(root);
            if (!seen(keyOf(root))) nodes_.push_back(std::move(root));
            loadGoals();
        }
    }
    for (const int g : goals_) board_[g] = Free;
}

void PackingPlanner::loadGoals() {
    for (const int g : goals_) board_[g] = BoxOn;
}

// The basin fed by the most of the start's boxes (ties: the wider, then the first goal) is the one
// the packing ends through: the boxes outside it the plan must bring in first.
void PackingPlanner::chooseBasin(const int* boxes, int boxCount) {
    std::vector<std::uint8_t> basin;
    int bestBoxes = -1;
    long bestSize = -1;
    for (const int g : goals_) {
        basinOf(g, basin);
        int fed = 0;
        for (int i = 0; i < boxCount; i++) fed += basin[static_cast<std::size_t>(boxes[i])];
        const long size = std::count(basin.begin(), basin.end(), 1);
        if (fed > bestBoxes || (fed == bestBoxes && size > bestSize)) {
            bestBoxes = fed;
            bestSize = size;
            lastGoal_ = g;
            basin_ = basin;
        }
    }
}

// Sinks are rooms without goals: every such room, or only the one with a cell in the widest basin
// nearest its goal (decided: nearest by the walk from that goal with the other goals walled). False
// when there is none.
bool PackingPlanner::chooseSinks(bool everyRoom) {
    std::vector<std::uint8_t> free(static_cast<std::size_t>(rooms_->roomCount()), 1);
    for (const int g : goals_)
        if (rooms_->roomOf(g) >= 0) free[static_cast<std::size_t>(rooms_->roomOf(g))] = 0;
    sink_.assign(free.size(), 0);
    if (everyRoom) {
        sink_ = free;
        return std::find(sink_.begin(), sink_.end(), 1) != sink_.end();
    }
    for (const int g : goals_)
        if (g != lastGoal_) board_[g] = Blocked;
    const std::vector<int> dist = distancesFrom(*lv_, board_.data(), {lastGoal_});
    for (const int g : goals_) board_[g] = Free;
    int nearest = -1, room = -1;
    for (int c = 0; c < lv_->cellCount; c++) {
        const int r = rooms_->roomOf(c);
        if (r < 0 || free[static_cast<std::size_t>(r)] == 0 || basin_[static_cast<std::size_t>(c)] == 0)
            continue;
        const int d = dist[static_cast<std::size_t>(c)];
        if (d >= 0 && (nearest < 0 || d < nearest)) {
            nearest = d;
            room = r;
        }
    }
    if (room < 0) return false;
    sink_[static_cast<std::size_t>(room)] = 1;
    return true;
}

void PackingPlanner::loadNode(const Node& n) {
    for (const int b : n.boxes) board_[b] = BoxOn;
}
void PackingPlanner::unloadNode(const Node& n) {
    for (const int b : n.boxes) board_[b] = Free;
}

bool PackingPlanner::inSink(int cell) const {
    const int r = rooms_->roomOf(cell);
    return r >= 0 && sink_[static_cast<std::size_t>(r)] != 0;
}

void PackingPlanner::takeOffSinkable(Node& n) {
    RegionMark region;
    for (bool more = true; more;) {
        more = false;
        pulls_.clear();
        generator_.generatePulls(*lv_, board_.data(), n.boxes.data(), static_cast<int>(n.boxes.size()),
                                 n.player, pushMask_, pulls_);
        for (const MacroMove& m : pulls_) {
            if (!inSink(m.to)) continue;
            n.pulls.push_back({m.from, -1});
            board_[m.from] = Free;
            n.boxes.erase(n.boxes.begin() + m.box);
            n.player = m.player;
            more = true;
            break;
        }
    }
    n.player = static_cast<std::int16_t>(region.fill(*lv_, board_.data(), n.player));
    n.left = static_cast<std::uint16_t>(n.boxes.size());
    n.onGoals = 0;
    n.score = 0;
    for (const int b : n.boxes) {
        n.onGoals = static_cast<std::uint16_t>(n.onGoals + lv_->goalMap[b]);
        n.score += goalDistance_[static_cast<std::size_t>(b)];
    }
}

std::uint64_t PackingPlanner::keyOf(const Node& n) const {
    return positionKey(boxesKey(n.boxes.data(), static_cast<int>(n.boxes.size())), n.player);
}

// An open-addressed set of 64-bit keys (0 is never a key of a position with a player): true when
// the key was there already. A collision of whole keys only costs the plan a position.
bool PackingPlanner::seen(std::uint64_t key) {
    if (key == 0) key = 1;
    if (nodes_.size() * 2 >= keys_.size()) {
        std::vector<std::uint64_t> old(keys_.size() * 2, 0);
        old.swap(keys_);
        for (const std::uint64_t k : old)
            if (k != 0) seen(k);
    }
    std::size_t slot = static_cast<std::size_t>(key >> 20) & (keys_.size() - 1);
    while (keys_[slot] != 0) {
        if (keys_[slot] == key) return true;
        slot = (slot + 1) & (keys_.size() - 1);
    }
    keys_[slot] = key;
    return false;
}

// Every pull of every box is a child; the advisor's (a box off a goal pulled farthest from the
// goals, areas of free floor not more) weighs 0, the rest 1.
void PackingPlanner::expand(std::int32_t index) {
    const Node parent = nodes_[static_cast<std::size_t>(index)];
    loadNode(parent);
    std::vector<MacroMove> moves;
    generator_.generatePulls(*lv_, board_.data(), parent.boxes.data(), static_cast<int>(parent.boxes.size()),
                             parent.player, pushMask_, moves);
    int advised = -1;
    for (int i = 0; i < static_cast<int>(moves.size()); i++) {
        const MacroMove& m = moves[static_cast<std::size_t>(i)];
        if (lv_->goalMap[m.from] == 0) continue;
        if (advised < 0 ||
            goalDistance_[static_cast<std::size_t>(m.to)] >
                goalDistance_[static_cast<std::size_t>(moves[static_cast<std::size_t>(advised)].to)])
            advised = i;
    }
    for (int i = 0; i < static_cast<int>(moves.size()); i++)
        makeChild(parent, index, moves[static_cast<std::size_t>(i)], i == advised);
    unloadNode(parent);
}

// The child of a pull, its sinkable boxes taken off; -1 when the position was made before. The
// parent's boxes are on board_ and are put back so.
int PackingPlanner::makeChild(const Node& parent, std::int32_t parentIndex, const MacroMove& m,
                              bool advised) {
    Node child;
    child.boxes = parent.boxes;
    child.boxes[static_cast<std::size_t>(m.box)] = m.to;
    child.parent = parentIndex;
    child.player = m.player;
    child.weight = static_cast<std::uint16_t>(parent.weight + (advised ? 0 : 1));
    child.pulls.push_back({m.from, m.to});
    unloadNode(parent);
    loadNode(child);
    takeOffSinkable(child);
    unloadNode(child);
    loadNode(parent);
    if (seen(keyOf(child))) return -1;
    nodes_.push_back(std::move(child));
    return static_cast<int>(nodes_.size()) - 1;
}

// The pulls from the start to `best`, read backwards: a pull off the board becomes a box coming from
// the sink, a pull from one cell to another a box moved back.
void PackingPlanner::readForwards(std::int32_t best) {
    std::vector<PlanStep> backwards;
    for (std::int32_t i = best; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
        const auto& pulls = nodes_[static_cast<std::size_t>(i)].pulls;
        backwards.insert(backwards.end(), pulls.rbegin(), pulls.rend());
    }
    // backwards now runs from the last pull to the first: read forwards, each becomes a step.
    steps_.clear();
    for (const PlanStep& p : backwards) steps_.push_back({p.to, p.from});
}

} // namespace cw

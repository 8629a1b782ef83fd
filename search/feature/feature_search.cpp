// The feature search's nodes: the start node, node creation with its moves, their features and the
// advisors' weights, the transposition table, dead nodes and the solution's box moves.
#include "search/feature/feature_search.h"

#include <algorithm>
#include <cstdlib>

#include "search/feature/advisors.h"
#include "solver/position_key.h"

namespace cw {

namespace {

// The index may hold twice the node limit's entries, so it stays at most half full.
constexpr std::uint32_t TableIndexEntries = 2 * FeatureNodeLimit;

} // namespace

// Deleter for tableBytes_; it hands the block that setUpTable got from calloc back to free.
void FeatureSearch::FreeBytes::operator()(std::byte* p) const {
    std::free(p);
}

FeatureSearch::FeatureSearch(const Level& level, RunControl& control)
    : lv_(level), control_(control), deadlocks_(level, control) {}
FeatureSearch::~FeatureSearch() = default;

// Resets everything one run builds up so run can be called again on the same level. The block held
// in tableBytes_ stays allocated, and setUpTable allocates only while table_ is not ready.
void FeatureSearch::clearRun() {
    nodes_.clear();
    boxArena_.clear();
    space_.clear();
    steps_.clear();
    moveBytes_ = 0;
    stats_ = {};
    table_.clear();
}

// Returns a copy of the counters kept during the run, with the node count, the cell count and the
// corral figures read at the moment of the call.
FeatureStats FeatureSearch::stats() const {
    FeatureStats s = stats_;
    s.created = nodes_.size();
    s.cells = static_cast<std::uint32_t>(space_.cellCount());
    s.corralRecords = deadlocks_.corralRecords();
    s.corralProbes = deadlocks_.corralProbes();
    return s;
}

// The table's bytes come from calloc, whose large blocks are fresh zero pages the kernel hands out
// only when touched, so an easy level costs the pages it fills.
bool FeatureSearch::setUpTable() {
    if (table_.ready()) return true;
    // There are TableIndexEntries index slots (twice the node limit), one TableEntry for each node
    // up to FeatureNodeLimit, and 64 spare bytes so the start can be moved to a 64-byte boundary.
    const std::size_t indexBytes = std::size_t{TableIndexEntries} * sizeof(IndexEntry);
    const std::size_t bytes = indexBytes + std::size_t{FeatureNodeLimit} * sizeof(TableEntry) + 64;
    auto* raw = static_cast<std::byte*>(std::calloc(bytes, 1));
    if (raw == nullptr) return false;
    tableBytes_.reset(raw);
    // This is the distance to the next 64-byte boundary. If raw % 64 is 24, pad is 40; if raw % 64
    // is 0, pad is (64 - 0) % 64 = 0. pad never exceeds 63, so the bytes - 64 handed to the table
    // always fit after it.
    const std::size_t pad = (64 - reinterpret_cast<std::uintptr_t>(raw) % 64) % 64;
    table_.attach(raw + pad, bytes - 64, TableIndexEntries, FeatureNodeLimit);
    return table_.ready();
}

Outcome FeatureSearch::run(const SearchPosition& start) {
    clearRun();
    boxCount_ = start.boxCount;
    pushMask_ = start.pushMask;
    // board_ keeps only the walls. Every cell that is not Blocked becomes Free, boxes included,
    // and loadBoxes puts the boxes of one position back while that position is worked on.
    for (int c = 0; c < lv_.cellCount; c++) board_[c] = start.searchBoard[c] == Blocked ? Blocked : Free;
    // With no boxes the level counts as solved before any table or preparation, and steps_ stays
    // empty from clearRun.
    if (boxCount_ == 0) return Outcome::Solved;
    if (!setUpTable()) return Outcome::Failed;
    // The evaluator is prepared before prepareFeatures, which attaches rooms, hotspots and the
    // plan to it.
    evaluator_.prepare(lv_, board_.data(), options_);
    patterns_.prepare(lv_);
    prepareFeatures(start);
    if (!deadlocks_.prepare(board_.data(), pushMask_.data(), start.goalList.data(), boxCount_, options_))
        return Outcome::Failed;
    // Both box buffers are sized before makeRoot, because generating the root's moves copies into
    // workBoxes_.
    childBoxes_.assign(static_cast<std::size_t>(boxCount_), 0);
    workBoxes_.assign(static_cast<std::size_t>(boxCount_), 0);

    const std::int32_t root = makeRoot(start);
    if (root < 0) return Outcome::Failed;
    // The root is nodes_[0] because clearRun emptied nodes_. A start that is already solved
    // returns with no steps.
    if (solved(boxesOf(nodes_[0]))) return Outcome::Solved;
    return options_.mode == FeatureMode::WeightedAStar ? runAStar() : runCellCycle();
}

// Decided for levels without a plan (no sink room outside the goals, or the backward search could
// not empty them): packing counts the boxes on goals and no box is out of plan.
void FeatureSearch::prepareFeatures(const SearchPosition& start) {
    // The rooms are built first because the room deadlocks, the hotspot table and the planner all
    // read rooms_.
    rooms_.build(lv_, board_.data());
    roomDeadlocks_.prepare(lv_, board_.data(), rooms_, pushMask_.data());
    if (options_.rooms) evaluator_.useRooms(&rooms_);
    // The evaluator uses hotspots only when the option is on and the build returned true.
    stats_.hotspotTable =
        options_.hotspots && hotspots_.build(lv_, board_.data(), pushMask_.data(), rooms_, control_);
    if (stats_.hotspotTable) evaluator_.useHotspots(&hotspots_);
    // NoSink stays as the verdict when planning is switched off.
    stats_.plan = PlanVerdict::NoSink;
    if (!options_.plan) return;
    stats_.plan = planner_.build(lv_, board_.data(), start.goalList.data(), start.boxList.data(), boxCount_,
                                 pushMask_.data(), rooms_, control_);
    stats_.planNodes = planner_.nodesMade();
    if (stats_.plan != PlanVerdict::Planned) return;
    evaluator_.usePlan(planner_.steps(), planner_.basin());
    stats_.planSteps = static_cast<int>(planner_.steps().size());
}

std::int32_t FeatureSearch::makeRoot(const SearchPosition& start) {
    std::vector<std::int16_t> boxes(static_cast<std::size_t>(boxCount_));
    for (int i = 0; i < boxCount_; i++)
        boxes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(start.boxList[i]);
    loadBoxes(boxes.data());
    // The player value returned by before_.fill is the one stored in the node and mixed into its
    // key.
    const int player = before_.fill(lv_, board_.data(), start.searchPlayer);
    const Features f = evaluator_.evaluate(board_.data(), boxes.data(), boxCount_, player);
    const std::uint64_t key = positionKey(boxesKey(boxes.data(), boxCount_), player);
    // makeNode expects findNode to have been called for the position on board_. The result is
    // ignored because the table is still empty.
    findNode(key, player);
    const std::int32_t root = makeNode(key, boxes.data(), player, f, -1, MacroMove{}, 0);
    // Afterwards board_ again holds only walls, which expandMove relies on.
    unloadBoxes(boxes.data());
    return root;
}

void FeatureSearch::loadBoxes(const std::int16_t* boxes) {
    for (int i = 0; i < boxCount_; i++) board_[boxes[i]] = BoxOn;
}
// Resets each box cell to Free. This is correct only because board_ held no boxes before
// loadBoxes.
void FeatureSearch::unloadBoxes(const std::int16_t* boxes) {
    for (int i = 0; i < boxCount_; i++) board_[boxes[i]] = Free;
}

// True when every box stands on a cell with a nonzero goalMap entry.
bool FeatureSearch::solved(const std::int16_t* boxes) const {
    for (int i = 0; i < boxCount_; i++)
        if (lv_.goalMap[boxes[i]] == 0) return false;
    return true;
}

// A key match alone is not enough. The stored node must have the same player and each of its boxes
// must be BoxOn on board_. Since box counts are equal, this means the same box set, so key
// collisions are rejected. The position must be loaded on board_ beforehand.
std::int32_t FeatureSearch::findNode(std::uint64_t key, int player) {
    const TableEntry* e = table_.find(key, [&](const TableEntry& t) {
        const Node& n = nodes_[t.node];
        if (n.player != player) return false;
        const std::int16_t* b = boxesOf(n);
        for (int i = 0; i < boxCount_; i++)
            if (board_[b[i]] != BoxOn) return false;
        return true;
    });
    return e == nullptr ? -1 : static_cast<std::int32_t>(e->node);
}

std::int32_t FeatureSearch::makeNode(std::uint64_t key, const std::int16_t* boxes, int player,
                                     const Features& f, std::int32_t parent, const MacroMove& via,
                                     std::uint32_t weight) {
    // A nodeLimit of 0 means FeatureNodeLimit; any other value is capped at it. For example, 5000
    // gives min(5000, FeatureNodeLimit).
    const std::uint32_t limit =
        options_.nodeLimit != 0 ? std::min(options_.nodeLimit, FeatureNodeLimit) : FeatureNodeLimit;
    if (nodes_.size() >= limit || bytesUsed() > FeatureMemoryBudget) return -1;
    TableEntry* e = table_.add();
    // A full table refuses the node just as a limit does.
    if (e == nullptr) return -1;
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    // The entry gets the index the node is about to take, which is the current size of nodes_.
    e->node = index;
    Node& n = nodes_.emplace_back();
    n.key = key;
    n.boxes = static_cast<std::uint32_t>(boxArena_.size());
    boxArena_.insert(boxArena_.end(), boxes, boxes + boxCount_);
    n.parent = parent;
    n.via = via;
    n.weight = weight;
    n.player = static_cast<std::int16_t>(player);
    n.features = f;
    // best starts as the node's own features and takes the parent's best when that is better by
    // betterCell. The result is the best cell along the path. For example, if the parent's best
    // has packed 3 and the child has packed 2, with the same outOfPlan, the child's best keeps
    // packed 3.
    n.best = f;
    stats_.bestPacked = std::max<int>(stats_.bestPacked, f.packed);
    if (parent >= 0) {
        const Node& p = nodes_[static_cast<std::size_t>(parent)];
        n.depth = static_cast<std::uint16_t>(p.depth + 1);
        if (betterCell(p.best, f)) n.best = p.best;
    }
    control_.featureNodeCount.store(static_cast<int>(nodes_.size()), std::memory_order_relaxed);
    publishLive(n);
    // A solved node returns before the deadlock test and move generation. It has no moves, is
    // never filed and is not marked dead.
    if (solved(boxes)) return static_cast<std::int32_t>(index);
    // moved is the cell the last move brought a box to, or -1 at the root.
    if (deadlocks_.nodeDead(board_.data(), boxes, boxCount_, player, parent >= 0 ? via.to : -1) !=
        DeadBy::None)
        stats_.deadNodes++;
    else
        generateMoves(n);
    // open starts at the move count. A node found dead has no moves, so open is 0 and the node is
    // marked dead below.
    n.open = static_cast<std::uint32_t>(n.moves.size());
    // Only the cell cycle files nodes under cells.
    if (options_.mode == FeatureMode::CellCycle) fileNode(index);
    // Covers both a node found dead and one whose moves were all pruned. markDead may then kill
    // its ancestors as well.
    if (n.moves.empty()) markDead(index);
    return static_cast<std::int32_t>(index);
}

void FeatureSearch::generateMoves(Node& n) {
    macros_.clear();
    const std::int16_t* boxes = boxesOf(n);
    generator_.generate(lv_, board_.data(), boxes, boxCount_, n.player, pushMask_.data(), macros_);
    const std::size_t generated = macros_.size();
    // Moves dropped by moveDead are counted as deadMoves.
    std::erase_if(macros_, [this](const MacroMove& m) { return moveDead(m); });
    stats_.deadMoves += generated - macros_.size();
    if (options_.deadlocks && options_.piCorrals) {
        const std::uint64_t barrier = piCorrals_.barrierToOpen(lv_, board_.data(), boxes, boxCount_,
                                                               generator_.region(), pushMask_.data());
        if (barrier != 0) {
            const std::size_t before = macros_.size();
            // barrier is a bitmask over box indices, and only moves of boxes whose bit is set
            // survive. For example, barrier 0b101 keeps moves of boxes 0 and 2.
            std::erase_if(macros_, [barrier](const MacroMove& m) { return (barrier >> m.box & 1) == 0; });
            stats_.corralPruned += before - macros_.size();
        }
    }
    // resultOf edits one entry of workBoxes_ at a time and restores it, so the copy must start as
    // the node's boxes.
    std::copy(boxes, boxes + boxCount_, workBoxes_.begin());
    evaluator_.noteNode(board_.data(), boxes, boxCount_);
    // before_ takes this node's player region for newPushesOf. It is refilled only when advisors
    // are on.
    if (options_.advisors) before_.fill(lv_, board_.data(), n.player);
    n.moves.resize(macros_.size());
    for (std::size_t i = 0; i < macros_.size(); i++) {
        FeatureMove& m = n.moves[i];
        m.macro = macros_[i];
        // resultOf must come before newPushesOf, which reads the areas of the evaluation resultOf
        // just made.
        m.result = resultOf(m.macro);
        if (options_.advisors) m.newPushes = static_cast<std::uint16_t>(newPushesOf(m.macro, before_));
    }
    adviseMoves({lv_, n.features, boxes, boxCount_, stats_.hotspotTable ? &hotspots_ : nullptr, options_},
                n.moves);
    stats_.movesWeighed += n.moves.size();
    for (const FeatureMove& m : n.moves) stats_.advised += m.advisedBy != 0;
    sortMoves(n);
    // Capacity is counted after shrinking, and dropMoves subtracts the same amount, so moveBytes_
    // matches the live lists.
    n.moves.shrink_to_fit();
    moveBytes_ += n.moves.capacity() * sizeof(FeatureMove);
}

bool FeatureSearch::nodeDead(const std::int16_t* boxes, int player, int moved) {
    if (deadlocks_.nodeDead(board_.data(), boxes, boxCount_, player, moved) != DeadBy::None) return true;
    // The room test needs the cell a box was moved to, so it never applies to the start.
    return options_.deadlocks && options_.roomDeadlocks && moved >= 0 &&
           roomDeadlocks_.dead(board_.data(), moved, player);
}

bool FeatureSearch::moveDead(const MacroMove& m) {
    if (!options_.deadlocks) return false;
    // The cheaper test on box and destination runs first. The pattern test needs the board
    // changed.
    if (deadlocks_.moveDeadlocks(m.box, m.to)) return true;
    if (!options_.patterns) return false;
    // The move is applied to board_ briefly and undone in reverse. This assumes `from` held a box
    // and `to` was Free.
    board_[m.from] = Free;
    board_[m.to] = BoxOn;
    const bool stuck = patterns_.windowDead(board_.data(), m.to);
    board_[m.to] = Free;
    board_[m.from] = BoxOn;
    return stuck;
}

Features FeatureSearch::resultOf(const MacroMove& m) {
    // board_ and workBoxes_ both show the move during evaluation, and both are restored before
    // returning.
    board_[m.from] = Free;
    board_[m.to] = BoxOn;
    workBoxes_[static_cast<std::size_t>(m.box)] = m.to;
    const Features f =
        evaluator_.evaluateMove(board_.data(), workBoxes_.data(), boxCount_, m.player, m.box, m.to);
    workBoxes_[static_cast<std::size_t>(m.box)] = m.from;
    board_[m.to] = Free;
    board_[m.from] = BoxOn;
    return f;
}

// Uses the areas of the evaluation just made for this move: the player's area after it is the one
// holding m.player.
int FeatureSearch::newPushesOf(const MacroMove& m, const RegionMark& before) {
    board_[m.from] = Free;
    board_[m.to] = BoxOn;
    const int own = evaluator_.areaOf(m.player);
    int count = 0;
    for (int i = 0; i < boxCount_; i++) {
        const int b = workBoxes_[static_cast<std::size_t>(i)];
        if (b == m.from) continue;
        for (int d = 0; d < 4; d++) {
            // stand is the cell the player pushes from and beyond is where the box would go. A
            // push counts when beyond is free with a nonzero pushMask, and stand lies in the
            // player's area after the move but not in before. For example, a box whose left side
            // has just become reachable, with a free live cell on its right, adds 1.
            const int stand = b - lv_.dirOffset[d];
            const int beyond = b + lv_.dirOffset[d];
            if (board_[beyond] != Free || pushMask_[beyond] == 0) continue;
            if (evaluator_.areaOf(stand) == own && before[stand] == 0) count++;
        }
    }
    board_[m.to] = Free;
    board_[m.from] = BoxOn;
    return count;
}

// Best first: least weight, then the tie-break order of what the move leads to, then the order the
// moves were made in (decided: generation order breaks the last ties, so runs repeat).
void FeatureSearch::sortMoves(Node& n) {
    // stable_sort keeps generation order among moves that compare equal.
    std::stable_sort(n.moves.begin(), n.moves.end(), [](const FeatureMove& a, const FeatureMove& b) {
        if (a.weight != b.weight) return a.weight < b.weight;
        return betterFeatures(a.result, b.result);
    });
}

// The caller must ensure next < moves.size(). priority is the node weight plus the move weight;
// for example, node weight 3 and an advised move of weight 0 give 3.
Candidate FeatureSearch::candidateOf(std::uint32_t index) const {
    const Node& n = nodes_[index];
    const FeatureMove& m = n.moves[n.next];
    return {n.weight + m.weight, m.result, index, n.next};
}

// With projection, a node worse than the best cell on its path is filed under that cell, where its
// greater weight makes it wait; it is never dropped (decided: "best" by the four dimensions in the
// tie-break order, over the node's own values and its ancestors').
void FeatureSearch::fileNode(std::uint32_t index) {
    Node& n = nodes_[index];
    n.cell = space_.cellFor(options_.projection ? n.best : n.features);
    // At most one candidate per node is filed at a time: the one for its next move. A node with no
    // untried move is not filed.
    if (n.next < n.moves.size()) space_.file(n.cell, candidateOf(index));
}

Outcome FeatureSearch::runCellCycle() {
    // A candidate is stale when its node died or the node's next moved past it. Stale candidates
    // are discarded inside space_.next.
    const auto live = [this](const Candidate& c) {
        const Node& n = nodes_[c.node];
        return !n.dead && n.next == c.move;
    };
    bool sameCell = false;
    Candidate c{};
    for (;;) {
        if (control_.stopped()) return Outcome::Timeout;
        if (!space_.next(c, live, sameCell)) return Outcome::Failed; // every move tried: nothing is left
        std::int32_t child = -1;
        const Expansion e = expandMove(c.node, c.move, child);
        // Reaching the node limit, the memory budget or a full table ends the run as Failed.
        if (e == Expansion::Limit) return Outcome::Failed;
        // expandMove has already advanced next, so the node's following move is filed, provided it
        // is still alive and has moves left.
        if (!nodes_[c.node].dead && nodes_[c.node].next < nodes_[c.node].moves.size())
            space_.file(nodes_[c.node].cell, candidateOf(c.node));
        if (e == Expansion::Created && solved(boxesOf(nodes_[static_cast<std::size_t>(child)]))) {
            buildSteps(static_cast<std::uint32_t>(child));
            return Outcome::Solved;
        }
        // A known position adds no node: the same cell gets another go (decided: a visit to a cell
        // adds one node where it can).
        sameCell = e == Expansion::Known;
    }
}

FeatureSearch::Expansion FeatureSearch::expandMove(std::uint32_t index, std::uint32_t m,
                                                   std::int32_t& child) {
    Node& n = nodes_[index];
    const FeatureMove move = n.moves[m];
    // next advances before anything else, so a move that reaches a known position is still used
    // up.
    n.next = m + 1;
    const std::uint64_t key = childPosition(n, move.macro);
    // findNode and makeNode both need the child position on board_. It is unloaded before
    // returning.
    loadBoxes(childBoxes_.data());
    child = findNode(key, move.macro.player);
    Expansion result = Expansion::Known;
    if (child < 0) {
        child = makeNode(key, childBoxes_.data(), move.macro.player, move.result,
                         static_cast<std::int32_t>(index), move.macro, n.weight + move.weight);
        result = child < 0 ? Expansion::Limit : Expansion::Created;
    } else if (stats_.known++, nodes_[static_cast<std::size_t>(child)].dead) {
        moveLedToDeadNode(index);
    }
    unloadBoxes(childBoxes_.data());
    // nodes_[index] is read again here because makeNode or markDead may have changed the node.
    if (nodes_[index].next >= nodes_[index].moves.size()) dropMoves(nodes_[index]);
    return result;
}

std::uint64_t FeatureSearch::childPosition(const Node& n, const MacroMove& m) {
    const std::int16_t* b = boxesOf(n);
    std::copy(b, b + boxCount_, childBoxes_.begin());
    childBoxes_[static_cast<std::size_t>(m.box)] = m.to;
    // Removing the parent's player term from the key leaves the box part. movedBoxKey updates that
    // part for the one box moved, and the move's player is then added.
    const std::uint64_t boxes = n.key ^ playerKey(n.player);
    return positionKey(movedBoxKey(boxes, m.from, m.to), m.player);
}

// Dead: no move, or every move led to a dead node. Each death takes one live move from the tree
// parent; a node reached again through a transposition tells only its tree parent (decided: the
// conservative choice, which never calls a live node dead).
void FeatureSearch::markDead(std::uint32_t index) {
    // Each death decrements the parent's open count, and the parent dies only at zero. For
    // example, with open 2, the first child's death leaves 1 and stops; the second leaves 0 and
    // the walk goes up. A dead parent stops the walk so it is not counted twice.
    std::int32_t i = static_cast<std::int32_t>(index);
    while (i >= 0) {
        Node& n = nodes_[static_cast<std::size_t>(i)];
        n.dead = true;
        stats_.dead++;
        dropMoves(n);
        const std::int32_t p = n.parent;
        if (p < 0) return;
        Node& parent = nodes_[static_cast<std::size_t>(p)];
        if (parent.dead || --parent.open > 0) return;
        i = p;
    }
}

void FeatureSearch::moveLedToDeadNode(std::uint32_t index) {
    Node& n = nodes_[index];
    // A node that is already dead is left alone, so open is not decremented twice.
    if (!n.dead && --n.open == 0) markDead(index);
}

void FeatureSearch::dropMoves(Node& n) {
    moveBytes_ -= n.moves.capacity() * sizeof(FeatureMove);
    // Swapping with an empty vector releases the capacity, which clear would keep. The bytes are
    // subtracted before the swap, while capacity is still known.
    std::vector<FeatureMove>().swap(n.moves);
}

void FeatureSearch::buildSteps(std::uint32_t index) {
    steps_.clear();
    // The walk goes from the solved node to the root, taking each node's via move and player. The
    // root contributes no step, and the list is reversed into start order.
    for (std::int32_t i = static_cast<std::int32_t>(index);
         nodes_[static_cast<std::size_t>(i)].parent >= 0;) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        steps_.push_back({n.via.from, n.via.to, n.player});
        i = n.parent;
    }
    std::reverse(steps_.begin(), steps_.end());
}

std::size_t FeatureSearch::bytesUsed() const {
    // The table is not counted here; its size is fixed in setUpTable.
    return moveBytes_ + boxArena_.capacity() * sizeof(std::int16_t) + nodes_.size() * sizeof(Node);
}

void FeatureSearch::publishLive(const Node& n) {
    // This runs from makeNode, where the node's position is loaded on board_.
    if (control_.featureLive.wanted())
        control_.featureLive.publishWithFixedBoxes(lv_, board_.data(), boxesOf(n), boxCount_, n.player);
}

} // namespace cw

// The placement search: breadth first over box configurations, one box moved by any number of
// pushes per step, until an eligible box stands on a target and the smaller level with it there is
// accepted. Restarts keep the nodes of the boxes that moved least when the node limit is reached.
#include "search/main/main_search.h"

#include "solver/analysis.h"
#include "solver/box_moves.h"
#include "solver/chain.h"

namespace cw {

// Row `row` of placeMatrix gets the low n bits of mask, highest bit first: column j takes bit
// n-1-j. For example, with n = 3 and mask 0b110, the row becomes 1 1 0. Columns from n onward are
// left untouched.
void MainSearch::setPlaceRow(int row, std::uint64_t mask) {
    const int n = placeBoxCount;
    int* r = &placeMatrix[row * MaxBoxes];
    for (int j = 0; j < n; j++) r[j] = static_cast<int>((mask >> (n - 1 - j)) & 1u);
}

void MainSearch::startPlacementTable() {
    // The queue, the node count and placeCurrent all start empty. So the root stored below has a
    // null parent, and that null ends the ancestor walks in keepLeastMovedBoxes and recordPath.
    placeTable_.clear();
    placeQueueHead = nullptr;
    placeQueueTail = nullptr;
    placeNodeCount = 0;
    placeCurrent = nullptr;
    storePlacementNode(RootMove, placePlayer);
}

// The caller must already have freed the previous node's boxes from placeBoard; placementLoop does
// this at the end of each turn. Each box's placeMatrix row is rebuilt from its cell's push mask
// and copied to placeMatrixSaved. This lets placementLoop restore row i after placementStateKept
// rewrites it while box i is tried.
void MainSearch::loadPlacementNode(const PlacementNode* node) {
    const int n = placeBoxCount;
    for (int i = 0; i < n; i++) {
        placeBoxList[i] = node->cell[i];
        placeBoard[placeBoxList[i]] = BoxOn;
        setPlaceRow(i, placePushMask[placeBoxList[i]]);
        for (int j = 0; j < n; j++) placeMatrixSaved[i * MaxBoxes + j] = placeMatrix[i * MaxBoxes + j];
    }
}

Step MainSearch::placementCycle() {
    startPlacementTable();
    Step r = placementLoop();
    // A restart runs only while the last run ended at the node limit. If every restart also hits
    // the limit, NodeLimit is returned.
    for (int restart = 0; restart < PlaceRestarts && r == Step::NodeLimit; restart++) r = restartPlacement();
    return r;
}

bool MainSearch::keepLeastMovedBoxes() {
    const int n = placeBoxCount;
    std::array<int, MaxBoxes> count{};
    // A slot with player 0 is empty. The root is left out, so each count is the number of stored
    // nodes made by moving that box.
    for (std::uint32_t i = 0; i < PlaceTableSize; i++) {
        const PlacementNode& node = placeTable_[i];
        if (node.player != 0 && node.movedBox != RootMove) count[node.movedBox]++;
    }
    // The boxes that moved least, with nodes; a box without nodes is never chosen.
    auto least = [&](int skipA, int skipB) {
        int best = -1;
        for (int b = 0; b < n; b++) {
            if (b == skipA || b == skipB || count[b] == 0) continue;
            // The comparison is strict, so on equal counts the lower box index wins. Example:
            // counts {5, 0, 2, 9} give b1 = box 2, because box 1 has no nodes and is skipped, then
            // b2 = box 0. Their sum is 7, so b3 = box 3 only when the threshold is above 7.
            if (best < 0 || count[b] < count[best]) best = b;
        }
        return best;
    };
    const int b1 = least(-1, -1);
    const int b2 = b1 < 0 ? -1 : least(b1, -1);
    // Whether a third box is kept depends on the level's box count: up to 20 boxes uses
    // ThirdBoxNodesSmall, more uses ThirdBoxNodesLarge. A third box is added only when the first
    // two together have fewer nodes than that threshold.
    const int threshold = lv_.levelBoxCount <= 20 ? ThirdBoxNodesSmall : ThirdBoxNodesLarge;
    const int b3 = (b2 >= 0 && count[b1] + count[b2] < threshold) ? least(b1, b2) : -1;

    PlacementNode* head = nullptr;
    PlacementNode* tail = nullptr;
    for (PlacementNode* node = placeQueueHead; node != nullptr;) {
        PlacementNode* next = node->queueNext;
        const int m = node->movedBox;
        if (m != RootMove && (m == b1 || m == b2 || m == b3)) {
            // Marks the node and its ancestors. The walk stops at the first node already marked,
            // because that node's ancestors were marked by an earlier walk. The root is therefore
            // kept as an ancestor, though never queued.
            for (PlacementNode* a = node; a != nullptr && a->mark == 0; a = a->parent) a->mark = 1;
            node->queueNext = nullptr;
            if (tail == nullptr)
                head = node;
            else
                tail->queueNext = node;
            tail = node;
        }
        node = next;
    }
    placeQueueHead = head;
    placeQueueTail = tail;
    if (head == nullptr) return false;
    // Kept nodes have their mark cleared so the next restart starts clean. Every other node is
    // freed by setting its player to 0 and lowering the count, which makes room under the node
    // limit and lets those positions be stored again.
    for (std::uint32_t i = 0; i < PlaceTableSize; i++) {
        PlacementNode& node = placeTable_[i];
        if (node.player == 0) continue;
        if (node.mark != 0) {
            node.mark = 0;
        } else {
            node.player = 0;
            placeNodeCount--;
        }
    }
    return true;
}

Step MainSearch::restartPlacement() {
    // Dry when no queued node was moved by a chosen box.
    return keepLeastMovedBoxes() ? placementLoop() : Step::Dry;
}

// The whole position for the window: the boxes the earlier placements fixed on their goals are
// walls on the placement board.
void MainSearch::publishLive(int player) {
    control_.threadOneLive.publishWithFixedBoxes(lv_, placeBoard.data(), placeBoxList.data(), placeBoxCount,
                                                 player);
}

Step MainSearch::placementLoop() {
    // The corral verdicts live for one run of this loop. The boxes are lifted from placeBoard,
    // leaving only walls and earlier placements, because each node's boxes are loaded onto it
    // fresh.
    placeCorral_.clearTable();
    const int n = placeBoxCount;
    for (int c = 0; c < lv_.cellCount; c++)
        if (placeBoard[c] == BoxOn) placeBoard[c] = Free;
    Step result = Step::Stopped;
    while (!stopped()) {
        // The meeting search is stepped once per node, so its result can end this search.
        if (meet_.meetSearchSteps() == Step::Solved) {
            result = Step::Solved;
            break;
        }
        // The limit is checked before each node is taken. Stores past PlaceHardCap are refused
        // separately in storePlacementNode.
        if (placeNodeCount > PlaceNodeLimit) {
            result = Step::NodeLimit;
            break;
        }
        PlacementNode* node = placeQueueHead;
        if (node == nullptr) {
            result = Step::Dry;
            break;
        }
        placeQueueHead = node->queueNext;
        if (placeQueueHead == nullptr) placeQueueTail = nullptr;
        placeCurrent = node;
        loadPlacementNode(node);
        if (control_.threadOneLive.wanted()) [[unlikely]]
            publishLive(node->player);
        Step r = Step::Continue;
        for (int i = 0; i < n && r == Step::Continue; i++) {
            // The box that produced this node is not expanded again here.
            if (i == node->movedBox) continue;
            r = expandBox(i, node->player);
            // Restores row i to the node's own matrix, since trying box i's states rewrote it.
            for (int j = 0; j < n; j++) placeMatrix[i * MaxBoxes + j] = placeMatrixSaved[i * MaxBoxes + j];
        }
        if (r != Step::Continue) {
            // A placement found by this search is written to the trace and path record. Outside
            // mode 1, a position that repeats an earlier placement end turns the result into Dry.
            // When the meeting search has solved instead, nothing is recorded.
            if (r == Step::Solved && !meet_.solved()) {
                recordPath();
                result = (placeMode != 1 && repetitionTest()) ? Step::Dry : Step::Solved;
            } else {
                result = r;
            }
            break;
        }
        // Frees this node's boxes so the next node can load its own.
        for (int i = 0; i < n; i++) placeBoard[placeBoxList[i]] = Free;
    }
    control_.placeNodeCount.store(placeNodeCount, std::memory_order_relaxed);
    return result;
}

Step MainSearch::expandBox(int i, int player) {
    const int c0 = placeBoxList[i];
    const int states = placementRange(i, player);
    // Zero states means the player touches no side of box i and its cell still holds it. On a
    // negative count the run was stopped.
    if (states == 0) return Step::Continue;
    if (states < 0) return Step::Stopped;
    // placementRange has put box i back at c0, so this key is the node's own. Each child key is
    // derived from it by movedBoxKey.
    const std::uint64_t boxes = boxesKey(placeBoxList.data(), placeBoxCount);
    // Targets are tried before any child is stored, so an accepted placement ends the expansion at
    // once.
    const Step r = tryTargetsOfBox(i, states, boxes);
    if (r != Step::Continue) return r;
    storeBoxChildren(i, states, boxes);
    placeBoard[c0] = BoxOn;
    return Step::Continue;
}

// A pushed box may enter a cell of the placement's push mask, not yet reached from that side, and
// not a goal kept for a later box; its state is kept when placementStateKept says so.
struct MainSearch::PlacementMoves {
    MainSearch& s;
    const int box; // its index
    MovedBoxRegion moved;
    bool stopped = false;

    // One box of a large level reaches thousands of states: look at the clock per state.
    bool proceed(int) {
        stopped = s.stopped();
        return !stopped;
    }
    bool enters(int to, int dir) const {
        // The cell must have a non-zero push mask, must not yet be reached from side dir, and must
        // not be a late goal.
        return s.placePushMask[to] != 0 && (s.seen_[to] & dir) == 0 && s.lateGoal[to] == 0;
    }
    int region(int to, int stand, int& sides) { return moved.region(to, stand, sides); }
    void reached(int to, int sides) { s.seen_.add(to, sides); }
    bool accept(int from, int to, int, int player, int) {
        // The box's new cell goes into placeBoxList so the freeze, matrix and corral tests see it.
        // placementRange puts c0 back afterwards.
        s.placeBoxList[box] = to;
        return s.placementStateKept(box, from, to, player, moved.reach());
    }
    void leaveRegion(int to) { moved.leave(to); }
};

int MainSearch::placementRange(int i, int player) {
    const int c0 = placeBoxList[i];
    int* board = placeBoard.data();
    seen_.clear();
    const int a0 = placeReach_.fill(lv_, board, player);
    int sides0 = 0;
    // sides0 gets bit b for each of the four direction bits whose neighbour cell the player
    // reaches. If there is none, the box cannot be pushed at all.
    for (int bit = 1; bit <= 8; bit <<= 1)
        if (placeReach_[c0 + lv_.dirBitOffset[bit]] != 0) sides0 |= bit;
    seen_.add(c0, sides0);
    if (sides0 == 0) return 0;

    PlacementMoves moves{*this, i, MovedBoxRegion(lv_, board, placeReach_, childReach_, c0, a0)};
    const int states =
        boxMoveStates<true>(lv_.dirBitOffset.data(), board, c0, sides0, a0,
                            {bfsCell_.data(), bfsSides_.data(), bfsPlayer_.data(), MaxRangeEntries}, moves);
    if (moves.stopped) return -1;
    // The lists hold entry 0 as the box's start; the readers of bfsCell_ begin at entry 1.
    placeBoxList[i] = c0;
    return states;
}

bool MainSearch::placementStateKept(int i, int from, int to, int player, const RegionMark& reach) {
    // Frozen states are dropped, judged by freezeTest answering 1.
    if (freezeTest(lv_, placeBoard.data(), to) == 1) return false;
    // When the push mask is unchanged, the row and so the assignment are the same as before. Only
    // a changed mask needs row i rebuilt and matchFeasible asked again; an answer of 0 drops the
    // state.
    if (placePushMask[to] != placePushMask[from]) {
        setPlaceRow(i, placePushMask[to]);
        if (matchFeasible(placeMatrix.data(), placeBoxCount, 0) == 0) return false;
    }
    return !placeCorral_.penTest(to, player, reach.data());
}

Step MainSearch::tryTargetsOfBox(int i, int states, std::uint64_t boxes) {
    const int c0 = placeBoxList[i];
    int* board = placeBoard.data();
    for (int k = 0; k < placeTargetCount; k++) {
        if (placeTargetBoxes[k][i] != 1) continue;
        const int t = placeTargetCell[k];
        const int allowed = placeTargetSides[k];
        // Skipped when no allowed side ever reached t, or when the box only has its start state.
        if ((seen_[t] & allowed) == 0 || states <= 1) continue;
        for (int j = 1; j < states; j++) {
            if (bfsCell_[j] != t || (bfsSides_[j] & allowed) == 0) continue;
            // The player's cell of this state is where the smaller level starts.
            placePlayer = bfsPlayer_[j];
            Step r;
            if (placeMode == 1) {
                // In mode 1 the target is made Blocked and tryPlacement gets cells 0, 0. In the
                // other modes the box stands on t and the old and new cells are passed to
                // orderSearchAgain.
                board[t] = Blocked;
                r = tryPlacement(0, 0);
                board[t] = BoxOn;
            } else {
                board[t] = BoxOn;
                r = tryPlacement(c0, t);
            }
            if (r == Step::Full || r == Step::Stopped) return r;
            if (r == Step::Solved) {
                if (meet_.solved()) return Step::Solved;
                placeBoxList[i] = t;
                // Stored even past the hard cap, so placeProbe ends at this node and recordPath
                // can walk the chain to it.
                storePlacementNode(movedBoxKey(boxes, c0, t), i, placePlayer, false);
                return Step::Solved;
            }
            // After a refusal the target is freed, and the next state reaching t from an allowed
            // side is tried with its own player cell.
            board[t] = Free;
        }
    }
    return Step::Continue;
}

void MainSearch::storeBoxChildren(int i, int states, std::uint64_t boxes) {
    const int c0 = placeBoxList[i];
    int* board = placeBoard.data();
    for (int j = 1; j < states; j++) {
        const int d = bfsCell_[j];
        // Cells a box only passes through are not stored as positions.
        if (placeCorridorCode[d] == CorridorPassThrough) continue;
        // The match in storePlacementNode compares stored cells with placeBoard. So the board must
        // hold exactly this child's boxes: box i at d, with c0 already freed by placementRange.
        board[d] = BoxOn;
        placeBoxList[i] = d;
        storePlacementNode(movedBoxKey(boxes, c0, d), i, bfsPlayer_[j], true);
        board[d] = Free;
    }
    placeBoxList[i] = c0;
}

void MainSearch::storePlacementNode(std::uint64_t boxes, int movedBox, int player, bool capped) {
    const int n = placeBoxCount;
    const auto found = placeTable_.find(
        positionKey(boxes, player), [](const PlacementNode& x) { return x.player == 0; },
        [&](const PlacementNode& x) {
            // A hash match counts only with the same player cell and every stored box cell showing
            // BoxOn on placeBoard.
            if (x.player != player) return false;
            for (int i = 0; i < n; i++)
                if (placeBoard[x.cell[i]] != BoxOn) return false;
            return true;
        });
    if (found.known) {
        // A known position is not queued again. placeProbe still points at it.
        placeProbe = found.record;
        return;
    }
    // Past the hard cap only the accepted placement itself is stored; the loop ends at its next look.
    if (capped && placeNodeCount >= PlaceHardCap) return;
    placeNodeCount++;
    placeTable_.stats.stored++;
    // The count is published every 1,024 stored nodes, and once more when placementLoop ends.
    if ((placeNodeCount & 1023) == 0)
        control_.placeNodeCount.store(placeNodeCount, std::memory_order_relaxed);
    PlacementNode& node = *found.record;
    placeTable_.noteFilled(&node);
    for (int i = 0; i < n; i++) node.cell[i] = static_cast<std::int16_t>(placeBoxList[i]);
    // Nodes are appended at the queue's tail, which keeps the search breadth first. The parent is
    // the node being expanded.
    node.parent = placeCurrent;
    node.player = static_cast<std::int16_t>(player);
    node.movedBox = static_cast<std::uint8_t>(movedBox);
    node.mark = 0;
    node.queueNext = nullptr;
    if (placeQueueTail == nullptr)
        placeQueueHead = &node;
    else
        placeQueueTail->queueNext = &node;
    placeQueueTail = &node;
    placeProbe = &node;
}

Step MainSearch::tryPlacement(int oldCell, int placedCell) {
    placementsTried++;
    // prepareSearch rebuilds the search position for the smaller level. Results other than Solved
    // and Ready count as a failure below.
    const Prepared prepared = prepareSearch(lv_, pos_, placeBoard.data(), placePlayer, ranges_);
    if (prepared == Prepared::Solved) return Step::Solved;
    if (prepared == Prepared::Ready) {
        const Step d = probeSearch();
        if (d == Step::Stopped) return Step::Stopped;
        if (d == Step::Solved) {
            if (meet_.solved()) return Step::Solved;
            // Once the probe search finds the smaller level solvable, a new goal-order search must
            // also succeed for the placement to be accepted. If that search runs dry, the attempt
            // falls through to the failure count.
            const Step a = orderSearchAgain(oldCell, placedCell);
            if (a == Step::Solved) {
                if (placeMode != 1) fallbackPlacements++;
                return Step::Solved;
            }
            if (a != Step::Dry) return a;
        } else {
            // The probe search ended Dry or Full.
            prunePlacementQueue();
        }
    }
    if (meet_.state() == MeetState::Running) {
        // Each refused placement gives the meeting search two steps.
        for (int k = 0; k < 2; k++)
            if (meet_.meetSearchSteps() == Step::Solved) return Step::Solved;
    }
    if (placeMode == 1) {
        // Failures are counted per mode. Passing a mode's limit ends the stage with Full.
        if (++orderedFailCount > OrderedFailLimit) return Step::Full;
    } else {
        if (++fallbackFailCount > FallbackFailLimit) return Step::Full;
    }
    return Step::Continue;
}

void MainSearch::prunePlacementQueue() {
    const int cells = lv_.cellCount;
    const int n = pos_.boxCount;
    int* board = scratchBoard_.data();
    Board& mark = pullMarks; // idle outside a goal-order pass
    // Each stored probe position is taken in turn. The position's unparked boxes are set on the
    // walls of searchBoard, marked 2, and the player's reach among them is filled.
    for (std::uint32_t slot = 0; slot < ProbeTableSize; slot++) {
        const OrderNode& probe = probeTable_[slot];
        if (probe.player == 0) continue;
        if (placeQueueHead == nullptr || stopped()) return;
        for (int c = 0; c < cells; c++) {
            board[c] = pos_.searchBoard[c] == Blocked ? Blocked : Free;
            mark[c] = 0;
        }
        int k = 0;
        for (int j = 0; j < n; j++) {
            if (probe.state[j] == SlotParked) continue;
            board[probe.cell[j]] = BoxOn;
            mark[probe.cell[j]] = 2;
            k++;
        }
        reach_.fill(lv_, board, probe.player);

        PlacementNode* kept = nullptr;
        for (PlacementNode* q = placeQueueHead; q != nullptr;) {
            PlacementNode* next = q->queueNext;
            // A queued node is dropped when its player stands in that reach and its boxes cover
            // every marked cell. In that case hits equals k, the number of unparked boxes. Queue
            // order is kept for the rest.
            bool covers = reach_[q->player] != 0;
            if (covers) {
                int hits = 0;
                for (int i = 0; i < placeBoxCount; i++) hits += mark[q->cell[i]] == 2 ? 1 : 0;
                covers = hits == k;
            }
            if (!covers) {
                if (kept == nullptr)
                    placeQueueHead = q;
                else
                    kept->queueNext = q;
                kept = q;
            }
            q = next;
        }
        // When every queued node was dropped, the queue is emptied.
        if (kept == nullptr) {
            placeQueueHead = nullptr;
            placeQueueTail = nullptr;
            return;
        }
        kept->queueNext = nullptr;
        placeQueueTail = kept;
    }
}

void MainSearch::recordPath() {
    int written = 0;
    auto record = [&](const PlacementNode* parent, const PlacementNode* child) {
        const int k = child->movedBox;
        trace_.appendBoxMove(lv_, child->cell[k], child->player, parent->cell[k]);
        if (path.pathLength < MaxPath) {
            path.pathFrom[path.pathLength] = parent->cell[k];
            path.pathTo[path.pathLength] = child->cell[k];
            path.pathPlayer[path.pathLength] = child->player;
            path.pathPlacementEnd[path.pathLength] = 0;
        } else {
            path.pathOverflow = 1;
        }
        path.pathLength++;
        written++;
    };
    // Reverse the parent links so the chain can be walked from the root, then put them back.
    PlacementNode* root = reverseChain(placeProbe);
    for (PlacementNode* p = root; p != nullptr && p->parent != nullptr; p = p->parent) record(p, p->parent);
    reverseChain(root);
    // The last move of this placement is flagged, so repetitionTest compares only at placement
    // ends. Past MaxPath the length still grows and pathOverflow is set, and no flag is written.
    if (written > 0 && path.pathLength <= MaxPath) path.pathPlacementEnd[path.pathLength - 1] = 1;
}

bool MainSearch::repetitionTest() {
    if (path.pathOverflow != 0 || path.pathLength == 0) return false;
    const int cells = lv_.cellCount;
    // repeatA_ applies every recorded move. repeatB_ replays them one at a time, taking 2 from the
    // move's from-cell and adding 2 to its to-cell, so the two arrays can be compared after each
    // earlier move.
    for (int c = 0; c < cells; c++) repeatA_[c] = repeatB_[c] = lv_.baseBoard[c];
    for (int i = 0; i < path.pathLength; i++) {
        repeatA_[path.pathFrom[i]] -= 2;
        repeatA_[path.pathTo[i]] += 2;
    }
    const int a = path.pathPlayer[path.pathLength - 1];
    for (int i = 0; i + 1 < path.pathLength; i++) {
        repeatB_[path.pathFrom[i]] -= 2;
        repeatB_[path.pathTo[i]] += 2;
        // Compares only at earlier placement ends whose player cell is the same as the last
        // entry's. Example: moving a box A→B and, at a later placement, B→A with the same player
        // cell leaves both boards equal.
        if (path.pathPlacementEnd[i] != 1 || path.pathPlayer[i] != a) continue;
        bool same = true;
        for (int c = 0; c < cells && same; c++) same = repeatA_[c] == repeatB_[c];
        if (same) return true;
    }
    return false;
}

} // namespace cw

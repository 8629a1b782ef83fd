// Deadlock tests of the feature search: the boxes' assignment to goals and the corral test.
#include "search/feature/deadlocks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include "solver/position_key.h"
#include "solver/primitives.h"

namespace cw {

namespace {

// Kuhn's augmenting path over goal bits: box `box` takes a goal of its mask not yet visited, moving
// the goal's owner on to another of its goals where it must.
bool augmentOn(int box, std::uint64_t& visited, const std::uint64_t* mask, int* goalOf, int* boxOf) {
    std::uint64_t open = mask[box] & ~visited;
    while (open != 0) {
        const int g = std::countr_zero(open);
        open &= open - 1;
        visited |= std::uint64_t{1} << g;
        if (boxOf[g] < 0 || augmentOn(boxOf[g], visited, mask, goalOf, boxOf)) {
            boxOf[g] = box;
            goalOf[box] = g;
            return true;
        }
    }
    return false;
}

} // namespace

void DeadlockTests::FreeBytes::operator()(std::byte* p) const {
    std::free(p);
}

DeadlockTests::DeadlockTests(const Level& level, const RunControl& control) : lv_(level), control_(control) {}
DeadlockTests::~DeadlockTests() = default;

bool DeadlockTests::prepare(const int* emptyBoard, const std::uint64_t* pushMask, const int* goalList,
                            int boxCount, const FeatureOptions& options) {
    pushMask_ = pushMask;
    boxCount_ = boxCount;
    options_ = options;
    goalBit_.fill(0);
    goalCells_.assign(goalList, goalList + boxCount);
    for (int i = 0; i < boxCount; i++) goalBit_[goalList[i]] = std::uint64_t{1} << (boxCount - 1 - i);
    if (!corral_) {
        // calloc's large blocks are fresh zero pages, faulted in only where records are written.
        const std::size_t bytes =
            std::size_t{FeatureCorralRecords} * sizeof(CorralRecord<FeatureCorralVariant::MaxBoxes>);
        auto* raw = static_cast<std::byte*>(std::calloc(bytes, 1));
        if (raw == nullptr) return false;
        corralBytes_.reset(raw);
        corral_ = std::make_unique<CorralSearch<FeatureCorralVariant>>(lv_);
        corral_->attach(raw, 0, FeatureCorralRecords);
    }
    for (int c = 0; c < lv_.cellCount; c++) walled_[c] = emptyBoard[c] == Blocked ? Blocked : Free;
    reach_.assign(FrozenSetsKept, FrozenReach{});
    walledCells_.clear();
    current_ = nullptr;
    nextReach_ = 0;
    corral_->clear();
    corral_->takeWalls(emptyBoard);
    corral_->setRules(pushMask, FreezeRule::OffGoal, &control_);
    return corral_->ready();
}

DeadBy DeadlockTests::nodeDead(int* board, const std::int16_t* boxes, int boxCount, int player, int moved) {
    if (!options_.deadlocks) return DeadBy::None;
    // A box frozen off goals can never be placed; one frozen on its goal is a wall from now on.
    frozen_.clear();
    frozenKey_ = 0;
    for (int i = 0; i < boxCount; i++) {
        const int b = boxes[i];
        // Off goals only the start is tested: a move that froze a box off its goal was no move.
        if (goalBit_[b] == 0 && moved >= 0) continue;
        const int frozen = freezeTest(lv_, board, b);
        if (frozen == 1) return DeadBy::FrozenOffGoal;
        if (frozen == 2) {
            frozen_.push_back(b);
            frozenKey_ ^= boxKey(b);
        }
    }
    useFrozenSet();
    if (!frozen_.empty() && !frozenGoalsLeaveRoom(board)) return DeadBy::GoalsClosed;
    for (int i = 0; i < boxCount; i++) {
        const int b = boxes[i];
        mask_[static_cast<std::size_t>(i)] = walled_[b] == Blocked ? goalBit_[b] : reachableGoals(b);
    }
    if (!assignAll()) return DeadBy::NoAssignment;
    return corralDead(board, boxes, boxCount, player, moved) ? DeadBy::Corral : DeadBy::None;
}

// Finds or makes the reach table of the node's frozen set and walls the frozen boxes in.
void DeadlockTests::useFrozenSet() {
    for (int c : walledCells_) walled_[c] = Free;
    walledCells_.clear();
    current_ = nullptr;
    if (frozen_.empty()) return;
    for (const int c : frozen_) {
        walled_[c] = Blocked;
        walledCells_.push_back(c);
    }
    for (FrozenReach& r : reach_)
        if (r.key == frozenKey_ && !r.goals.empty()) current_ = &r;
    if (current_ != nullptr) return;
    current_ = &reach_[nextReach_];
    nextReach_ = (nextReach_ + 1) % reach_.size();
    current_->key = frozenKey_;
    fillReach(current_->goals);
}

// Every cell's goals at once, pulled from each goal left: a lone box pushed from c onto g is a box
// pulled from g to c, the player beside g on any side at the end of the pushes.
void DeadlockTests::fillReach(std::vector<std::uint64_t>& goals) {
    goals.assign(static_cast<std::size_t>(lv_.cellCount), 0);
    for (const int g : goalCells_) {
        if (walled_[g] != Free) continue;
        goals[static_cast<std::size_t>(g)] |= goalBit_[g];
        const std::int16_t box = static_cast<std::int16_t>(g);
        walled_[g] = BoxOn;
        bool flooded = false;
        for (int d = 0; d < 4; d++) {
            const int side = g + lv_.dirOffset[d];
            if (walled_[side] != Free || (flooded && generator_.region()[side] != 0)) continue;
            flooded = true;
            moves_.clear();
            generator_.generatePulls(lv_, walled_.data(), &box, 1, side, pushMask_, moves_);
            for (const MacroMove& m : moves_) goals[static_cast<std::size_t>(m.to)] |= goalBit_[g];
        }
        walled_[g] = Free;
    }
}

std::uint64_t DeadlockTests::reachableGoals(int cell) {
    return current_ == nullptr ? pushMask_[cell] : current_->goals[static_cast<std::size_t>(cell)];
}

// With the frozen boxes as walls and every other goal holding a box, boxes are pulled off one by
// one wherever the two cells beyond a side are free (wherever the player may stand: more pulls than
// he could make, so nothing live is called dead). A goal whose box never comes off could never be
// filled later: it must hold a box now.
bool DeadlockTests::frozenGoalsLeaveRoom(const int* board) {
    std::vector<int> left;
    for (const int g : goalCells_)
        if (walled_[g] == Free) left.push_back(g);
    for (const int g : left) walled_[g] = BoxOn;
    for (bool more = true; more;) {
        more = false;
        for (int& g : left) {
            if (g < 0) continue;
            for (int d = 0; d < 4; d++) {
                const int stand = g + lv_.dirOffset[d];
                if (walled_[stand] == Free && walled_[stand + lv_.dirOffset[d]] == Free) {
                    walled_[g] = Free;
                    g = -1;
                    more = true;
                    break;
                }
            }
        }
    }
    bool room = true;
    for (const int g : left) {
        if (g < 0) continue;
        walled_[g] = Free;
        if (board[g] != BoxOn) room = false;
    }
    return room;
}

bool DeadlockTests::assignAll() {
    goalOf_.fill(-1);
    boxOf_.fill(-1);
    for (int i = 0; i < boxCount_; i++) {
        std::uint64_t visited = 0;
        if (!augmentOn(i, visited, mask_.data(), goalOf_.data(), boxOf_.data())) return false;
    }
    return true;
}

bool DeadlockTests::moveDeadlocks(int index, int to) {
    if (!options_.deadlocks) return false;
    const std::uint64_t m = reachableGoals(to);
    const auto i = static_cast<std::size_t>(index);
    if (goalOf_[i] >= 0 && (m >> goalOf_[i] & 1) != 0) return false;
    trialMask_ = mask_;
    trialGoalOf_ = goalOf_;
    trialBoxOf_ = boxOf_;
    trialMask_[i] = m;
    if (trialGoalOf_[i] >= 0) trialBoxOf_[static_cast<std::size_t>(trialGoalOf_[i])] = -1;
    trialGoalOf_[i] = -1;
    std::uint64_t visited = 0;
    return !augmentOn(index, visited, trialMask_.data(), trialGoalOf_.data(), trialBoxOf_.data());
}

bool DeadlockTests::corralDead(int* board, const std::int16_t* boxes, int boxCount, int player, int moved) {
    region_.fill(lv_, board, player);
    // Number the areas outside the player's region; stamps tell this call's areas apart.
    if (++areaGeneration_ > (1 << 30)) {
        areaStamp_.fill(0);
        areaGeneration_ = 1;
    }
    const int base = areaGeneration_;
    int areas = 0;
    for (int c = 0; c < lv_.cellCount; c++) {
        if (board[c] != Free || region_[c] != 0 || areaStamp_[c] >= base) continue;
        const int id = base + areas;
        areas++;
        int head = 0, tail = 0;
        queue_[tail++] = c;
        areaStamp_[c] = id;
        while (head < tail) {
            const int x = queue_[head++];
            for (int d = 0; d < 4; d++) {
                const int n = x + lv_.dirOffset[d];
                if (board[n] != Free || areaStamp_[n] >= base) continue;
                areaStamp_[n] = id;
                queue_[tail++] = n;
            }
        }
    }
    areaGeneration_ += areas;
    if (areas == 0) return false;
    // The areas beside the moved box are the ones its move made or changed; the others, and their
    // union, were tested in the parent already.
    std::vector<int> fresh;
    if (moved >= 0) {
        for (int k = 0; k < 8; k++) {
            const int n = moved + lv_.ringOffset[k];
            if (board[n] == Free && areaStamp_[n] >= base &&
                std::find(fresh.begin(), fresh.end(), areaStamp_[n]) == fresh.end())
                fresh.push_back(areaStamp_[n]);
        }
        if (fresh.empty()) return false;
    }

    // Each corral on its own, then all of them together (the smaller tests first, as they are cheaper
    // and their verdicts are kept): the boxes that border it, tested alone.
    const auto borders = [&](int box, int area) {
        for (int k = 0; k < 8; k++) {
            const int n = box + lv_.ringOffset[k];
            if (board[n] == Free && (area < 0 ? areaStamp_[n] >= base : areaStamp_[n] == area)) return true;
        }
        return false;
    };
    for (int a = 0; a < (areas == 1 ? 1 : areas + 1); a++) {
        const int area = a < areas ? base + a : -1;
        if (moved >= 0 && area >= 0 && std::find(fresh.begin(), fresh.end(), area) == fresh.end()) continue;
        corral_->clearBoxes();
        bool fits = true;
        for (int i = 0; i < boxCount && fits; i++)
            if (borders(boxes[i], area)) fits = corral_->addBox(boxes[i]);
        if (!fits || corral_->boxCount() == 0) continue;
        if (corral_->run(player) == CorralResult::Dead) return true;
        if (control_.stopped()) return false;
    }
    return false;
}

} // namespace cw

// Deadlock tests of the feature search: the boxes' assignment to goals and the corral test.
#include "search/feature/deadlocks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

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
    corral_->clear();
    corral_->takeWalls(emptyBoard);
    corral_->setRules(pushMask, FreezeRule::OffGoal, &control_);
    return corral_->ready();
}

bool DeadlockTests::nodeDead(int* board, const std::int16_t* boxes, int boxCount, int player, int moved) {
    if (!options_.deadlocks) return false;
    for (int i = 0; i < boxCount; i++) {
        const int b = boxes[i];
        mask_[static_cast<std::size_t>(i)] = pushMask_[b];
        // A box frozen on its goal keeps that goal; one frozen off goals can never be placed.
        if (goalBit_[b] != 0 || pushMask_[b] == 0) {
            const int frozen = freezeTest(lv_, board, b);
            if (frozen == 1) return true;
            if (frozen == 2) mask_[static_cast<std::size_t>(i)] = goalBit_[b];
        }
    }
    if (!assignAll()) return true;
    return corralDead(board, boxes, boxCount, player, moved);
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
    const std::uint64_t m = pushMask_[to];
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

// The round over the feature space's cells and each cell's heap of candidates.
#include "search/feature/feature_space.h"

#include <algorithm>

namespace cw {

void FeatureSpace::clear() {
    cells_.clear();
    index_.clear();
    round_.clear();
    cursor_ = 0;
    lastPlace_ = 0;
    hasLast_ = false;
}

std::uint32_t FeatureSpace::cellFor(const Features& f) {
    const auto [it, added] = index_.try_emplace(f.cellKey(), static_cast<std::uint32_t>(cells_.size()));
    if (added) cells_.push_back({f, {}, false});
    return it->second;
}

void FeatureSpace::file(std::uint32_t cell, const Candidate& c) {
    Cell& k = cells_[cell];
    k.heap.push_back(c);
    std::push_heap(k.heap.begin(), k.heap.end(), laterCandidate);
    if (!k.inRound) {
        k.inRound = true;
        round_.push_back(cell);
    }
}

bool FeatureSpace::take(Cell& cell, Candidate& out, const std::function<bool(const Candidate&)>& live) {
    while (!cell.heap.empty()) {
        std::pop_heap(cell.heap.begin(), cell.heap.end(), laterCandidate);
        out = cell.heap.back();
        cell.heap.pop_back();
        if (live(out)) return true;
    }
    return false;
}

bool FeatureSpace::next(Candidate& out, const std::function<bool(const Candidate&)>& live, bool sameCell) {
    if (sameCell && hasLast_ && lastPlace_ < round_.size()) {
        if (take(cells_[round_[lastPlace_]], out, live)) return true;
        // The cell ran dry; it leaves the round when its turn comes again.
    }
    while (!round_.empty()) {
        if (cursor_ >= round_.size()) cursor_ = 0;
        Cell& cell = cells_[round_[cursor_]];
        if (take(cell, out, live)) {
            lastPlace_ = cursor_;
            hasLast_ = true;
            cursor_++;
            return true;
        }
        // An exhausted cell leaves the round; a candidate filed there later brings it back.
        cell.inRound = false;
        round_.erase(round_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        hasLast_ = false;
    }
    return false;
}

} // namespace cw

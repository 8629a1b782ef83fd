// Feature values: boxes on goals, areas of free floor and the box sides of the player's area.
#include "search/feature/position_features.h"

#include <algorithm>

namespace cw {

// Must run before usePlan, which reads lv_->cellCount. It clears any plan, rooms and hotspots from
// an earlier run. floor_ keeps only the non-wall cells, so labelAreas never scans walls.
void FeatureEvaluator::prepare(const Level& lv, const int* emptyBoard, const FeatureOptions& options) {
    lv_ = &lv;
    options_ = options;
    planned_ = false;
    rooms_ = nullptr;
    hotspots_ = nullptr;
    floor_.clear();
    for (int c = 0; c < lv.cellCount; c++)
        if (emptyBoard[c] != Blocked) floor_.push_back(c);
}

void FeatureEvaluator::usePlan(const std::vector<PlanStep>& steps, const std::vector<std::uint8_t>& basin) {
    planned_ = true;
    plan_ = steps;
    basin_ = basin;
    // Cells are rounded up to whole 64-bit words: 100 cells take 2 words and 128 take 2.
    words_ = (lv_->cellCount + 63) / 64;
    // Row 0 is all clear, holding nothing before the first step. Each row k after it is built from
    // row k - 1.
    held_.assign((plan_.size() + 1) * static_cast<std::size_t>(words_), 0);
    for (std::size_t k = 1; k <= plan_.size(); k++) {
        // Row k starts as a copy of row k - 1, and then step k - 1 is applied. Its `from` bit is
        // cleared only when from >= 0, and its `to` bit is set.
        std::copy(held_.begin() + static_cast<std::ptrdiff_t>((k - 1) * words_),
                  held_.begin() + static_cast<std::ptrdiff_t>(k * words_),
                  held_.begin() + static_cast<std::ptrdiff_t>(k * words_));
        std::uint64_t* row = &held_[k * static_cast<std::size_t>(words_)];
        const PlanStep& step = plan_[k - 1];
        if (step.from >= 0) row[step.from / 64] &= ~(std::uint64_t{1} << (step.from % 64));
        row[step.to / 64] |= std::uint64_t{1} << (step.to % 64);
    }
}

// missing is the net count of cells held by the first k + 1 steps that have no box. Example: step
// 0 is to 5, step 1 is from 5 to 9, and the only box is on 9. At k = 0 missing is 1. At k = 1 cell
// 9 has a box and the freed cell 5 takes missing back to 0, so best becomes 2.
int FeatureEvaluator::planSteps(const int* board) const {
    int missing = 0;
    int best = 0;
    for (std::size_t k = 0; k < plan_.size(); k++) {
        const PlanStep& step = plan_[k];
        if (board[step.to] != BoxOn) missing++;
        if (step.from >= 0 && board[step.from] != BoxOn) missing--;
        if (missing == 0) best = static_cast<int>(k) + 1;
    }
    return best;
}

// `steps` must be at most plan_.size(), as planSteps returns, or the row read runs past held_. A
// box counts when its cell is neither held by that row nor in the basin.
int FeatureEvaluator::outOfPlan(const std::int16_t* boxes, int boxCount, int steps) const {
    const std::uint64_t* row = &held_[static_cast<std::size_t>(steps) * static_cast<std::size_t>(words_)];
    int out = 0;
    for (int i = 0; i < boxCount; i++) {
        const int b = boxes[i];
        if ((row[b / 64] >> (b % 64) & 1) == 0 && basin_[static_cast<std::size_t>(b)] == 0) out++;
    }
    return out;
}

// Keeps the node's box cells so evaluateMove can find where the moved box stood. Call it once per
// node, before evaluateMove on that node's moves.
void FeatureEvaluator::noteNode(const int* board, const std::int16_t* boxes, int boxCount) {
    boxesNoted_.assign(boxes, boxes + boxCount);
    if (hotspots_ != nullptr) hotspots_->noteNode(*lv_, boxes, boxCount);
    if (rooms_ != nullptr) rooms_->noteNode(board);
}

Features FeatureEvaluator::evaluateMove(const int* board, const std::int16_t* boxes, int boxCount, int player,
                                        int index, int to) {
    // These fields switch evaluate to the incremental room and hotspot counts. Resetting
    // movedIndex_ to -1 afterwards makes a plain evaluate count fully again.
    movedIndex_ = index;
    movedFrom_ = boxesNoted_[static_cast<std::size_t>(index)];
    movedTo_ = to;
    const Features f = evaluate(board, boxes, boxCount, player);
    movedIndex_ = -1;
    return f;
}

Features FeatureEvaluator::evaluate(const int* board, const std::int16_t* boxes, int boxCount, int player) {
    Features f;
    if (planned_) {
        const int steps = planSteps(board);
        f.packed = featureByte(steps);
        f.outOfPlan = featureByte(outOfPlan(boxes, boxCount, steps));
    } else {
        f.packed = featureByte(packedCount(boxes, boxCount));
    }
    // Areas are labelled even when connectivity is off, because mobility and areaOf rely on them.
    const int areas = labelAreas(board);
    if (options_.connectivity) f.connectivity = featureByte(areas);
    const int own = areaOf(player);
    // Mobility counts (box, direction) pairs whose neighbour lies in the player's area. A free
    // cell beside two boxes therefore counts twice.
    int sides = 0;
    for (int i = 0; i < boxCount; i++)
        for (int d = 0; d < 4; d++)
            if (areaOf(boxes[i] + lv_->dirOffset[d]) == own) sides++;
    f.mobility = static_cast<std::uint16_t>(sides);
    if (rooms_ != nullptr)
        f.roomLinks = featureByte(movedIndex_ >= 0 ? rooms_->brokenLinksAfter(board, movedFrom_, movedTo_)
                                                   : rooms_->brokenLinks(board));
    if (hotspots_ != nullptr)
        f.hotspots = featureByte(movedIndex_ >= 0 ? hotspots_->countAfter(*lv_, movedIndex_, movedTo_)
                                                  : hotspots_->count(*lv_, boxes, boxCount));
    return f;
}

int FeatureEvaluator::packedCount(const std::int16_t* boxes, int boxCount) const {
    int packed = 0;
    for (int i = 0; i < boxCount; i++) packed += lv_->goalMap[boxes[i]];
    return packed;
}

int FeatureEvaluator::labelAreas(const int* board) {
    // Generation stamps save clearing areaStamp_ on every call. When the counter wraps to 0 the
    // stamps are wiped, so stale stamps never match.
    if (++generation_ == 0) {
        areaStamp_.fill(0);
        generation_ = 1;
    }
    const std::uint32_t g = generation_;
    const int* off = lv_->dirOffset.data();
    int areas = 0;
    for (const int c : floor_) {
        if (board[c] != Free || areaStamp_[c] == g) continue;
        areaStamp_[c] = g;
        area_[c] = areas;
        int head = 0, tail = 0;
        // The stamp admits each cell to queue_ once, so tail stays within the cell count and
        // MaxCells.
        queue_[tail++] = c;
        while (head < tail) {
            const int x = queue_[head++];
            for (int d = 0; d < 4; d++) {
                const int n = x + off[d];
                if (board[n] != Free || areaStamp_[n] == g) continue;
                areaStamp_[n] = g;
                area_[n] = areas;
                queue_[tail++] = n;
            }
        }
        areas++;
    }
    return areas;
}

} // namespace cw

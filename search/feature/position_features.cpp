// Feature values: boxes on goals, areas of free floor and the box sides of the player's area.
#include "search/feature/position_features.h"

namespace cw {

void FeatureEvaluator::prepare(const Level& lv, const int* emptyBoard, const FeatureOptions& options) {
    lv_ = &lv;
    options_ = options;
    floor_.clear();
    for (int c = 0; c < lv.cellCount; c++)
        if (emptyBoard[c] != Blocked) floor_.push_back(c);
}

Features FeatureEvaluator::evaluate(const int* board, const std::int16_t* boxes, int boxCount, int player) {
    Features f;
    f.packed = featureByte(packedCount(boxes, boxCount));
    const int areas = labelAreas(board);
    if (options_.connectivity) f.connectivity = featureByte(areas);
    const int own = areaOf(player);
    int sides = 0;
    for (int i = 0; i < boxCount; i++)
        for (int d = 0; d < 4; d++)
            if (areaOf(boxes[i] + lv_->dirOffset[d]) == own) sides++;
    f.mobility = static_cast<std::uint16_t>(sides);
    return f;
}

int FeatureEvaluator::packedCount(const std::int16_t* boxes, int boxCount) const {
    int packed = 0;
    for (int i = 0; i < boxCount; i++) packed += lv_->goalMap[boxes[i]];
    return packed;
}

int FeatureEvaluator::labelAreas(const int* board) {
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

#pragma once
// The feature values of a position on a working board: packing, connectivity (the areas of free
// floor) and mobility (the box sides the player reaches). One evaluator belongs to one search and
// keeps its scratch tables from call to call.
#include <array>
#include <cstdint>
#include <vector>

#include "search/feature/feature_options.h"
#include "search/feature/features.h"
#include "solver/board.h"

namespace cw {

class FeatureEvaluator {
  public:
    // The level's geometry and its empty board (walls only, boxes lifted).
    void prepare(const Level& lv, const int* emptyBoard, const FeatureOptions& options);

    // The features of the position on `board` (boxes BoxOn) with the player's region holding
    // `player`.
    Features evaluate(const int* board, const std::int16_t* boxes, int boxCount, int player);

    // The areas of the last evaluate: the area number of a free cell, -1 for others.
    int areaOf(int cell) const { return areaStamp_[cell] == generation_ ? area_[cell] : -1; }

  private:
    // Numbers the areas of free floor from 0; returns how many there are.
    int labelAreas(const int* board);
    int packedCount(const std::int16_t* boxes, int boxCount) const;

    const Level* lv_ = nullptr;
    FeatureOptions options_;
    std::vector<int> floor_; // the cells that are not walls, in cell order
    std::array<int, MaxCells> area_{};
    std::array<std::uint32_t, MaxCells> areaStamp_{};
    std::array<int, MaxCells> queue_{};
    std::uint32_t generation_ = 0;
};

} // namespace cw

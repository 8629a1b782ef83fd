#pragma once
// The feature values of a position on a working board: packing, connectivity (the areas of free
// floor) and mobility (the box sides the player reaches). One evaluator belongs to one search and
// keeps its scratch tables from call to call.
#include <array>
#include <cstdint>
#include <vector>

#include "search/feature/feature_options.h"
#include "search/feature/features.h"
#include "search/feature/hotspots.h"
#include "search/feature/packing_plan.h"
#include "search/feature/rooms.h"
#include "solver/board.h"

namespace cw {

class FeatureEvaluator {
  public:
    // The level's geometry and its empty board (walls only, boxes lifted).
    void prepare(const Level& lv, const int* emptyBoard, const FeatureOptions& options);
    // Counts packing in the order of `steps` (a plan read forwards) and boxes outside `basin` that the
    // plan does not hold as out of plan; without a plan packing is the boxes on goals.
    void usePlan(const std::vector<PlanStep>& steps, const std::vector<std::uint8_t>& basin);
    void dropPlan() { planned_ = false; }
    // Counts the room links boxes break and the hotspots, when their switches are on.
    void useRooms(RoomMap* rooms) { rooms_ = rooms; }
    void useHotspots(HotspotTable* hotspots) { hotspots_ = hotspots; }
    bool planned() const { return planned_; }

    // The features of the position on `board` (boxes BoxOn) with the player's region holding
    // `player`.
    Features evaluate(const int* board, const std::int16_t* boxes, int boxCount, int player);
    // The same for the position after box `index` of the node noted last moved (`boxes` shows it
    // moved to `to`): what only the moved box changes is worked out from the node.
    void noteNode(const int* board, const std::int16_t* boxes, int boxCount);
    Features evaluateMove(const int* board, const std::int16_t* boxes, int boxCount, int player, int index,
                          int to);

    // The areas of the last evaluate: the area number of a free cell, -1 for others.
    int areaOf(int cell) const { return areaStamp_[cell] == generation_ ? area_[cell] : -1; }

  private:
    // Numbers the areas of free floor from 0; returns how many there are.
    int labelAreas(const int* board);
    int packedCount(const std::int16_t* boxes, int boxCount) const;
    // The plan steps the position on `board` fulfils: the most steps k whose boxes all stand.
    int planSteps(const int* board) const;
    int outOfPlan(const std::int16_t* boxes, int boxCount, int steps) const;

    const Level* lv_ = nullptr;
    FeatureOptions options_;
    std::vector<int> floor_; // the cells that are not walls, in cell order
    bool planned_ = false;
    RoomMap* rooms_ = nullptr;
    HotspotTable* hotspots_ = nullptr;
    int movedIndex_ = -1; // the box evaluateMove moved, -1 outside it
    int movedFrom_ = 0;
    int movedTo_ = 0;
    std::vector<std::int16_t> boxesNoted_;
    std::vector<PlanStep> plan_;
    std::vector<std::uint8_t> basin_;
    // After step k of the plan, bit c of held_[k * words_ + c / 64] says whether it holds cell c.
    std::vector<std::uint64_t> held_;
    int words_ = 0;
    std::array<int, MaxCells> area_{};
    std::array<std::uint32_t, MaxCells> areaStamp_{};
    std::array<int, MaxCells> queue_{};
    std::uint32_t generation_ = 0;
};

} // namespace cw

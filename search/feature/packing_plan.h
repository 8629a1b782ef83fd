#pragma once
// The packing plan: the level run backwards from its solved position. Boxes are pulled off the goals,
// and a box is taken off the board once it can be pulled into a sink room (a room without goals, where
// boxes wait on their way to the goals), until none is left. Read forwards, the pulls give the order the
// goals are filled in and the cells where boxes must wait (parked) first. The search that finds them is a
// small feature search of its own: cells of (boxes left, boxes on goals), fewer of both better, with
// an advisor that pulls a box off a goal as far as it goes.
#include <cstdint>
#include <vector>

#include "search/feature/macro_moves.h"
#include "search/feature/rooms.h"
#include "solver/board.h"
#include "solver/run_control.h"

namespace cw {

// One step of the plan read forwards: a box comes to `to`, from `from` where an earlier step left it,
// or from the sink when `from` is -1.
struct PlanStep {
    std::int16_t from;
    std::int16_t to;
};

// Nodes the backward search may make before it gives up (the plan's iteration cap): enough for the
// orders a goal room with parking needs, small enough to cost a fraction of a second.
constexpr int PlanNodeLimit = 3'000;

// Why there is no plan, for the bench and the tests.
enum class PlanVerdict {
    Planned,  // a plan empties the board
    NoSink,   // no room outside the goals lies in the widest basin
    NoWayOut, // the backward search could not take every box off within its cap
};

class PackingPlanner {
  public:
    // Plans for the level with walls `emptyBoard`, goals `goals` and the start's boxes `boxes`;
    // `pushMask` non-zero where a box may stand. Runs within the run's stop requests.
    PlanVerdict build(const Level& lv, const int* emptyBoard, const int* goals, const int* boxes,
                      int boxCount, const std::uint64_t* pushMask, const RoomMap& rooms,
                      const RunControl& control);

    const std::vector<PlanStep>& steps() const { return steps_; }
    // The basin the plan feeds from: the cells from which a box can still be pushed onto the goal
    // filled last, every other goal holding a box. 1 inside, 0 outside.
    const std::vector<std::uint8_t>& basin() const { return basin_; }
    int nodesMade() const { return nodesMade_; }

  private:
    struct Node {
        std::vector<std::int16_t> boxes; // the boxes still on the board, 0 where one was taken off
        std::vector<PlanStep> pulls;     // what made it from its parent, backwards: from -> to
        std::int32_t parent;
        std::int16_t player;
        std::uint16_t left;
        std::uint16_t onGoals;
        std::uint16_t weight;
        std::int32_t score; // summed distance of the boxes from the goals: more is better
    };

    // The cells a lone box on goal `goal` can be pulled to with every other goal holding a box.
    void basinOf(int goal, std::vector<std::uint8_t>& into);
    void chooseBasin(const int* boxes, int boxCount);
    bool chooseSinks(bool everyRoom);
    std::int32_t searchBackwards(const RunControl& control);
    bool inSink(int cell) const;
    void makeRoots();
    void loadGoals();
    // Takes every box off that can be pulled into the sink, recording the pulls; the player moves
    // with them. The node's boxes are loaded on board_ and stay so.
    void takeOffSinkable(Node& n);
    void loadNode(const Node& n);
    void unloadNode(const Node& n);
    int makeChild(const Node& parent, std::int32_t parentIndex, const MacroMove& m, bool advised);
    void expand(std::int32_t index);
    void readForwards(std::int32_t best);
    bool seen(std::uint64_t key);
    std::uint64_t keyOf(const Node& n) const;

    const Level* lv_ = nullptr;
    const std::uint64_t* pushMask_ = nullptr;
    const RoomMap* rooms_ = nullptr;
    std::vector<int> goals_;
    Board board_{};
    std::vector<int> goalDistance_; // step distance from the nearest goal on the empty board
    std::vector<std::uint8_t> basin_;
    std::vector<std::uint8_t> sink_; // per room: whether a box pulled into it leaves the board
    int lastGoal_ = -1;
    std::vector<Node> nodes_;
    int nodesMade_ = 0;
    std::vector<std::uint64_t> keys_; // an open-addressed set of the keys of positions made
    std::vector<PlanStep> steps_;
    std::vector<MacroMove> pulls_;
    MacroMoveGenerator generator_;
};

} // namespace cw

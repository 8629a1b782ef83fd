#pragma once
// The feature search: a tree of real positions joined by macro moves, steered through a space of
// features. Every node is filed under the cell of its feature values; the search goes round the
// cells, and at each takes the least-weight untried move of all the cell's nodes, so effort spreads
// over every kind of progress instead of one score. Advisors mark the moves that improve a feature
// as free, so lines of such moves are tried first. Nodes are few and costly (each knows all its
// moves and the features each would give), a few hundred a second.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "search/feature/deadlock_patterns.h"
#include "search/feature/deadlocks.h"
#include "search/feature/feature_move.h"
#include "search/feature/feature_options.h"
#include "search/feature/feature_space.h"
#include "search/feature/hotspots.h"
#include "search/feature/packing_plan.h"
#include "search/feature/pi_corral.h"
#include "search/feature/position_features.h"
#include "search/feature/room_deadlock.h"
#include "search/feature/rooms.h"
#include "solver/board.h"
#include "solver/keyed_table.h"
#include "solver/outcome.h"
#include "solver/run_control.h"

namespace cw {

// What a run did, for the bench.
struct FeatureStats {
    std::uint64_t created = 0;              // nodes made
    std::uint64_t known = 0;                // moves that led to a position already known
    std::uint64_t dead = 0;                 // nodes found dead
    std::uint64_t movesWeighed = 0;         // moves generated and given their features
    std::uint64_t advised = 0;              // moves an advisor proposed
    std::uint64_t deadNodes = 0;            // nodes the deadlock tests found dead as they were made
    std::uint64_t deadMoves = 0;            // moves the deadlock tests dropped
    std::uint64_t corralPruned = 0;         // moves left out for a corral the player must open first
    std::uint32_t cells = 0;                // cells of the feature space
    int bestPacked = 0;                     // the most packing any node reached
    PlanVerdict plan = PlanVerdict::NoSink; // whether packing followed a plan
    int planSteps = 0;
    int planNodes = 0;         // nodes the planner made
    bool hotspotTable = false; // whether the hotspot table was made in time
    int corralRecords = 0;     // records the corral tests made
    double corralProbes = 0;   // slots the corral table's finds looked at, on average
};

// One box move of a solution: the box from `from` to `to`, the player ending in the area of `player`.
struct FeatureStep {
    int from;
    int to;
    int player;
};

class FeatureSearch {
  public:
    FeatureSearch(const Level& level, RunControl& control);
    ~FeatureSearch();
    FeatureSearch(const FeatureSearch&) = delete;
    FeatureSearch& operator=(const FeatureSearch&) = delete;

    void setOptions(const FeatureOptions& options) { options_ = options; }
    const FeatureOptions& options() const { return options_; }

    // Searches from the prepared start: Solved (steps() holds the box moves), Failed (nothing left
    // to try, or a limit reached) or Timeout (stopped).
    Outcome run(const SearchPosition& start);
    const std::vector<FeatureStep>& steps() const { return steps_; }
    std::uint32_t nodeCount() const { return static_cast<std::uint32_t>(nodes_.size()); }
    FeatureStats stats() const;

  private:
    friend class FeatureSearchProbe; // the window of tests and benches (probes/)

    struct Node {
        std::uint64_t key = 0;   // the position's key
        std::uint32_t boxes = 0; // offset of its box cells in boxArena_
        std::int32_t parent = -1;
        MacroMove via{}; // the parent's move that made it
        std::uint32_t weight = 0;
        std::uint32_t cell = 0; // the cell it is filed under
        std::uint32_t open = 0; // moves not known to lead only to dead nodes
        std::uint32_t next = 0; // its cheapest untried move (the moves are sorted)
        std::int16_t player = 0;
        std::uint16_t depth = 0;
        Features features;
        Features best; // the best cell on its path, itself included
        bool dead = false;
        std::vector<FeatureMove> moves; // dropped once dead or every move is tried
    };
    struct TableEntry {
        std::uint32_t node;
    };
    // What an expansion found.
    enum class Expansion { Known, Created, Limit };

    void clearRun();
    bool setUpTable();
    // What the features of the run stand on: rooms, the hotspot table and the packing plan (without
    // one, packing counts the boxes on goals).
    void prepareFeatures(const SearchPosition& start);
    std::int32_t makeRoot(const SearchPosition& start);
    // The node of the position loaded on board_ with player `player`, or -1.
    std::int32_t findNode(std::uint64_t key, int player);
    // A new node for the position loaded on board_ that findNode did not know; -1 past a limit.
    std::int32_t makeNode(std::uint64_t key, const std::int16_t* boxes, int player, const Features& f,
                          std::int32_t parent, const MacroMove& via, std::uint32_t weight);
    void loadBoxes(const std::int16_t* boxes);
    void unloadBoxes(const std::int16_t* boxes);
    const std::int16_t* boxesOf(const Node& n) const { return &boxArena_[n.boxes]; }
    // The node's moves with the features each leads to, advised, weighed and sorted best first; the
    // node's position loaded on board_.
    void generateMoves(Node& n);
    // Whether the position loaded on board_ is dead; `moved` the cell the last move brought a box
    // to, -1 for the start.
    bool nodeDead(const std::int16_t* boxes, int player, int moved);
    // Whether move `m` of the position on board_ is dead: a box without a goal it can reach, or a
    // window where a box off its goal can never move.
    bool moveDead(const MacroMove& m);
    // The features after move `m` of the position on board_ whose box list is workBoxes_.
    Features resultOf(const MacroMove& m);
    // Pushes of boxes other than the moved one that the move opens: the player newly reaches the side
    // a box is pushed from, and the cell beyond is free and live.
    int newPushesOf(const MacroMove& m, const RegionMark& before);
    void sortMoves(Node& n);
    void fileNode(std::uint32_t index);
    Candidate candidateOf(std::uint32_t index) const;

    Outcome runCellCycle();
    Outcome runAStar();
    // Tries move `m` of node `index`: the child is made unless known. `child` is its index.
    Expansion expandMove(std::uint32_t index, std::uint32_t m, std::int32_t& child);
    // The position after move `m` of node `n`, into childBoxes_; its key.
    std::uint64_t childPosition(const Node& n, const MacroMove& m);
    bool solved(const std::int16_t* boxes) const;
    // A node with nothing left to try: dead, and so perhaps its parents up the tree.
    void markDead(std::uint32_t index);
    void moveLedToDeadNode(std::uint32_t index);
    // Frees the move lists no longer needed: of dead nodes, and of nodes whose moves are all tried.
    void dropMoves(Node& n);
    void buildSteps(std::uint32_t index);
    std::size_t bytesUsed() const;
    void publishLive(const Node& n);

    const Level& lv_;
    RunControl& control_;
    FeatureOptions options_;

    Board board_{}; // walls of the prepared start; boxes of the position being worked on
    std::array<std::uint64_t, MaxCells> pushMask_{};
    int boxCount_ = 0;

    std::deque<Node> nodes_; // a deque, so a node stays where it is while others are made
    std::vector<std::int16_t> boxArena_;
    std::vector<std::int16_t> childBoxes_;
    std::vector<std::int16_t> workBoxes_;
    std::vector<MacroMove> macros_;
    std::size_t moveBytes_ = 0;

    FeatureSpace space_;
    struct FreeBytes {
        void operator()(std::byte* p) const;
    };
    std::unique_ptr<std::byte, FreeBytes> tableBytes_; // the table's index and entries (calloc)
    NodeTable<TableEntry> table_;
    MacroMoveGenerator generator_;
    FeatureEvaluator evaluator_;
    DeadlockTests deadlocks_;
    RoomMap rooms_;
    PackingPlanner planner_;
    HotspotTable hotspots_;
    PiCorrals piCorrals_;
    DeadlockPatterns patterns_;
    RoomDeadlocks roomDeadlocks_;
    RegionMark before_; // the player's region in the node whose moves are weighed
    std::vector<FeatureStep> steps_;
    FeatureStats stats_;
};

} // namespace cw

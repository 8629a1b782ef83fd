#pragma once
// The feature search's switches and tuning. The defaults are the search as built; the bench turns
// its parts off one by one to show what each adds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cw {

// How the search picks its next move.
enum class FeatureMode {
    CellCycle,    // round the cells of the feature space, the least-weight move of each
    WeightedAStar // the control: one open list of nodes by depth + weight x packing still missing
};

struct FeatureOptions {
    FeatureMode mode = FeatureMode::CellCycle;
    bool connectivity = true; // the player-area count as a dimension of the feature space
    // A child worse than the best cell on its path is filed under that cell, where its weight
    // postpones it. Off by default: it measured worse on our collections (see the bench notes).
    bool projection = false;
    bool advisors = true;  // advisors mark one move each as free
    int advisorWeight = 0; // an advisor's move
    int otherWeight = 1;   // every other move
    bool deadlocks = true; // the deadlock tests beyond dead cells and frozen boxes
    bool piCorrals = true; // with them: only the moves that open a corral the player must open first
    // With them, 4 x 4 windows that can never be cleared; off unless asked: on our collections they
    // cost a sixth of the time and found little the other tests miss.
    bool patterns = false;
    bool roomDeadlocks = true;   // with them: rooms whose boxes can never leave nor all stand on goals
    bool plan = true;            // packing in the order of a plan, and boxes out of plan as a dimension
    bool rooms = true;           // the room links boxes break as a dimension, with its advisor
    bool hotspots = true;        // hotspots and mobility break ties; the hotspot and opener advisors
    std::uint32_t nodeLimit = 0; // nodes to make at most, 0 for the search's own limit (for the bench)

    bool operator==(const FeatureOptions&) const = default;
};

// Reads a comma list of switches off the defaults: astar, no-connectivity, projection, no-advisors,
// weights=A:B, no-deadlocks, no-pi-corrals, patterns, no-room-deadlocks, no-plan, no-rooms, no-hotspots,
// nodes=N. False with `why` for anything else.
bool parseFeatureOptions(std::string_view text, FeatureOptions& options, std::string& why);

// The weighted A* control's weight on the packing still missing: higher is greedier.
constexpr int AStarWeight = 3;
// Nodes the search may create. Nodes are few and costly (hundreds a second), so this bounds memory
// rather than time.
constexpr std::uint32_t FeatureNodeLimit = 4'000'000;
// The bytes the nodes and their move lists may take in all; past them the search ends without a
// solution, as the other searches do when their tables are full.
constexpr std::size_t FeatureMemoryBudget = std::size_t{900} << 20;

} // namespace cw

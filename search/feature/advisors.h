#pragma once
// The advisors: each looks at a new node's moves and proposes at most one, the best by the
// tie-break order of what it leads to; a proposed move weighs the advisor weight, every other move
// the other weight. So lines made of advised moves are tried before any "difficult" move.
#include <vector>

#include "search/feature/feature_move.h"
#include "search/feature/feature_options.h"
#include "search/feature/hotspots.h"
#include "solver/board.h"

namespace cw {

// What the advisors see of the node: its features, its boxes, and the hotspot table (null without).
struct AdvisorView {
    const Level& lv;
    const Features& now;
    const std::int16_t* boxes;
    int boxCount;
    const HotspotTable* hotspots;
    const FeatureOptions& options;
};

// Packing: a move that packs more. Connectivity: a move that leaves fewer areas. Room links: a move
// that breaks fewer links between rooms. Out of plan: a move that brings a box into the plan's reach
// without leaving more areas. Hotspots: a move that leaves fewer hotspots. Opener: a move of the box
// that blocks the most others to where it blocks fewer, or else (when it cannot) a move of a box
// beside it (decided: one of the eight cells round it) that leaves no more areas. Explorer: the move
// that opens the most new pushes (decided: counted per box side newly reached whose push lands on a
// live cell; ties by the tie-break order), which may cost connectivity.
void adviseMoves(const AdvisorView& view, std::vector<FeatureMove>& moves);

} // namespace cw

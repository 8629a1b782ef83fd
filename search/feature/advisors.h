#pragma once
// The advisors: each looks at a new node's moves and proposes at most one, the best by the
// tie-break order of what it leads to; a proposed move weighs the advisor weight, every other move
// the other weight. So lines made of advised moves are tried before any "difficult" move.
#include <vector>

#include "search/feature/feature_move.h"
#include "search/feature/feature_options.h"

namespace cw {

// Packing: a move that packs more. Connectivity: a move that leaves fewer areas. Explorer: the move
// that opens the most new pushes (decided: counted per box side newly reached whose push lands on a
// live cell; ties by the tie-break order), which may cost connectivity.
void adviseMoves(const Features& now, std::vector<FeatureMove>& moves, const FeatureOptions& options);

} // namespace cw

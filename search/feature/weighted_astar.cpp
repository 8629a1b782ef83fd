// The control the feature search is measured against: weighted A* on the same nodes, moves and
// packing feature, one open list ordered by depth + AStarWeight x the packing still missing.
#include <algorithm>

#include "search/feature/feature_search.h"

namespace cw {

Outcome FeatureSearch::runAStar() {
    struct Open {
        std::uint32_t f;
        std::uint32_t node;
    };
    // Least f first; among equals the node made first, so runs repeat.
    const auto later = [](const Open& a, const Open& b) { return a.f != b.f ? a.f > b.f : a.node > b.node; };
    const auto score = [this](const Node& n) {
        return static_cast<std::uint32_t>(n.depth + AStarWeight * (boxCount_ - n.features.packed));
    };
    std::vector<Open> open{{score(nodes_[0]), 0}};
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const std::uint32_t index = open.back().node;
        open.pop_back();
        while (!nodes_[index].dead && nodes_[index].next < nodes_[index].moves.size()) {
            if (control_.stopped()) return Outcome::Timeout;
            std::int32_t child = -1;
            const Expansion e = expandMove(index, nodes_[index].next, child);
            if (e == Expansion::Limit) return Outcome::Failed;
            if (e != Expansion::Created) continue;
            const Node& n = nodes_[static_cast<std::size_t>(child)];
            if (solved(boxesOf(n))) {
                buildSteps(static_cast<std::uint32_t>(child));
                return Outcome::Solved;
            }
            if (!n.dead) {
                open.push_back({score(n), static_cast<std::uint32_t>(child)});
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    return Outcome::Failed;
}

} // namespace cw

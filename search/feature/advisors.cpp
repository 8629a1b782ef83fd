// The advisors' choices among a node's moves.
#include "search/feature/advisors.h"

namespace cw {

namespace {

// The best move by the tie-break order among those `wanted` accepts, -1 for none.
template <typename Wanted> int bestMove(const std::vector<FeatureMove>& moves, Wanted&& wanted) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(moves.size()); i++) {
        const FeatureMove& m = moves[static_cast<std::size_t>(i)];
        if (!wanted(m)) continue;
        if (best < 0 || betterFeatures(m.result, moves[static_cast<std::size_t>(best)].result)) best = i;
    }
    return best;
}

int explorerMove(const std::vector<FeatureMove>& moves) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(moves.size()); i++) {
        const FeatureMove& m = moves[static_cast<std::size_t>(i)];
        if (m.newPushes == 0) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const FeatureMove& b = moves[static_cast<std::size_t>(best)];
        if (m.newPushes > b.newPushes || (m.newPushes == b.newPushes && betterFeatures(m.result, b.result)))
            best = i;
    }
    return best;
}

} // namespace

void adviseMoves(const Features& now, std::vector<FeatureMove>& moves, const FeatureOptions& options) {
    for (FeatureMove& m : moves) {
        m.weight = static_cast<std::uint8_t>(options.otherWeight);
        m.advisedBy = 0;
    }
    if (!options.advisors) return;
    const int packing = bestMove(moves, [&](const FeatureMove& m) { return m.result.packed > now.packed; });
    const int connectivity =
        options.connectivity
            ? bestMove(moves, [&](const FeatureMove& m) { return m.result.connectivity < now.connectivity; })
            : -1;
    const int explorer = explorerMove(moves);
    // Out of plan: a move that brings a box into the plan's reach without leaving more areas.
    const int outOfPlan = bestMove(moves, [&](const FeatureMove& m) {
        return m.result.outOfPlan < now.outOfPlan && m.result.connectivity <= now.connectivity;
    });
    const std::pair<int, Advisor> proposals[] = {{packing, Advisor::Packing},
                                                 {connectivity, Advisor::Connectivity},
                                                 {explorer, Advisor::Explorer},
                                                 {outOfPlan, Advisor::OutOfPlan}};
    for (const auto& [i, who] : proposals) {
        if (i < 0) continue;
        FeatureMove& m = moves[static_cast<std::size_t>(i)];
        m.weight = static_cast<std::uint8_t>(options.advisorWeight);
        m.advisedBy = static_cast<std::uint8_t>(m.advisedBy | static_cast<std::uint8_t>(who));
    }
}

} // namespace cw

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
        // The first accepted move is taken as it comes; a later one replaces it only when
        // betterFeatures ranks it above the current best, so otherwise the earlier index stays.
        if (best < 0 || betterFeatures(m.result, moves[static_cast<std::size_t>(best)].result)) best = i;
    }
    return best;
}

// The move with the most new pushes, ties going to the better features; moves with no new pushes
// are skipped, so the result is -1 when no move has any.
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

// The box that blocks the most boxes off their goals, -1 for none.
int hottestBox(const AdvisorView& v) {
    int best = -1, most = 0;
    for (int i = 0; i < v.boxCount; i++) {
        const int blocked = v.hotspots->blockedBy(v.lv, v.boxes, v.boxCount, i);
        // Only a strictly larger count replaces the best, starting from zero: a box that blocks
        // nothing is never chosen, and among equal counts the lower index stays.
        if (blocked > most) {
            most = blocked;
            best = i;
        }
    }
    return best;
}

// First choice is a move of the hottest box that lowers the number it blocks; failing that, a move
// starting on a cell next to that box that does not raise connectivity.
int openerMove(const AdvisorView& v, const std::vector<FeatureMove>& moves) {
    const int hot = hottestBox(v);
    if (hot < 0) return -1;
    const int blocked = v.hotspots->blockedBy(v.lv, v.boxes, v.boxCount, hot);
    // A scratch copy of the boxes: each candidate puts the hot box on its target cell, counts,
    // then restores it, so every candidate is judged against the node's own position.
    std::vector<std::int16_t> moved(v.boxes, v.boxes + v.boxCount);
    const int away = bestMove(moves, [&](const FeatureMove& m) {
        if (m.macro.box != hot) return false;
        moved[static_cast<std::size_t>(hot)] = m.macro.to;
        const bool fewer = v.hotspots->blockedBy(v.lv, moved.data(), v.boxCount, hot) < blocked;
        moved[static_cast<std::size_t>(hot)] = v.boxes[hot];
        return fewer;
    });
    if (away >= 0) return away;
    const int cell = v.boxes[hot];
    return bestMove(moves, [&](const FeatureMove& m) {
        bool beside = false;
        // Checks the move's start cell against the eight ring neighbours of the hot box's cell.
        for (int k = 0; k < 8; k++) beside = beside || m.macro.from == cell + v.lv.ringOffset[k];
        return beside && m.result.connectivity <= v.now.connectivity;
    });
}

} // namespace

// Each move first gets otherWeight and no advisor bits; each advisor then names at most one move,
// which gets advisorWeight and that advisor's bit ORed in, so one move can collect several bits.
void adviseMoves(const AdvisorView& view, std::vector<FeatureMove>& moves) {
    const FeatureOptions& options = view.options;
    const Features& now = view.now;
    for (FeatureMove& m : moves) {
        m.weight = static_cast<std::uint8_t>(options.otherWeight);
        m.advisedBy = 0;
    }
    if (!options.advisors) return;
    const int packing = bestMove(moves, [&](const FeatureMove& m) { return m.result.packed > now.packed; });
    const int connectivity =
        bestMove(moves, [&](const FeatureMove& m) { return m.result.connectivity < now.connectivity; });
    const int roomLinks =
        bestMove(moves, [&](const FeatureMove& m) { return m.result.roomLinks < now.roomLinks; });
    const int outOfPlan = bestMove(moves, [&](const FeatureMove& m) {
        return m.result.outOfPlan < now.outOfPlan && m.result.connectivity <= now.connectivity;
    });
    const int hotspot =
        bestMove(moves, [&](const FeatureMove& m) { return m.result.hotspots < now.hotspots; });
    // Without hotspot data there is no hottest box, so the opener proposes nothing.
    const int opener = view.hotspots != nullptr ? openerMove(view, moves) : -1;
    const int explorer = explorerMove(moves);
    const std::pair<int, Advisor> proposals[] = {
        {packing, Advisor::Packing},     {connectivity, Advisor::Connectivity},
        {roomLinks, Advisor::RoomLinks}, {outOfPlan, Advisor::OutOfPlan},
        {hotspot, Advisor::Hotspot},     {opener, Advisor::Opener},
        {explorer, Advisor::Explorer}};
    for (const auto& [i, who] : proposals) {
        if (i < 0) continue;
        FeatureMove& m = moves[static_cast<std::size_t>(i)];
        m.weight = static_cast<std::uint8_t>(options.advisorWeight);
        m.advisedBy = static_cast<std::uint8_t>(m.advisedBy | static_cast<std::uint8_t>(who));
    }
}

} // namespace cw

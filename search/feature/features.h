#pragma once
// The features of a position. The first four are the dimensions of the feature space: one tuple of
// their values is a cell. Hotspots and mobility only break ties. A feature that is switched off
// stays 0, so it neither splits cells nor breaks ties.
#include <cstdint>

namespace cw {

struct Features {
    std::uint8_t outOfPlan = 0;    // boxes outside the plan's reach: fewer is better
    std::uint8_t packed = 0;       // boxes packed in plan order (or on goals): more is better
    std::uint8_t connectivity = 0; // areas the boxes cut the free floor into: fewer is better
    std::uint8_t roomLinks = 0;    // links between rooms that boxes break: fewer is better
    std::uint8_t hotspots = 0;     // boxes that block other boxes' way to goals: fewer is better
    std::uint16_t mobility = 0;    // box sides the player reaches: more is better

    bool operator==(const Features&) const = default;

    // The cell of the feature space the values fall in.
    std::uint32_t cellKey() const {
        return std::uint32_t{outOfPlan} << 24 | std::uint32_t{packed} << 16 |
               std::uint32_t{connectivity} << 8 | roomLinks;
    }
};

// The four feature-space dimensions, best first: true when `a` is better than `b`.
inline bool betterCell(const Features& a, const Features& b) {
    if (a.outOfPlan != b.outOfPlan) return a.outOfPlan < b.outOfPlan;
    if (a.packed != b.packed) return a.packed > b.packed;
    if (a.connectivity != b.connectivity) return a.connectivity < b.connectivity;
    return a.roomLinks < b.roomLinks;
}

// The tie-break order between two resulting positions of equal weight: the cell's dimensions, then
// fewer hotspots, then more mobility. True when `a` comes first.
inline bool betterFeatures(const Features& a, const Features& b) {
    if (!(a.outOfPlan == b.outOfPlan && a.packed == b.packed && a.connectivity == b.connectivity &&
          a.roomLinks == b.roomLinks))
        return betterCell(a, b);
    if (a.hotspots != b.hotspots) return a.hotspots < b.hotspots;
    return a.mobility > b.mobility;
}

// Clamps a count into a feature's byte.
inline std::uint8_t featureByte(int value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace cw

#pragma once
// One move of a feature-search node: the macro move, the features of the position it leads to, what
// the advisors need to know of it, and its weight.
#include <cstdint>

#include "search/feature/features.h"
#include "search/feature/macro_moves.h"

namespace cw {

// The advisors, as bits of the set that proposed a move.
enum class Advisor : std::uint8_t {
    Packing = 1,
    Connectivity = 2,
    Explorer = 4,
    OutOfPlan = 8,
    RoomLinks = 16,
    Hotspot = 32,
    Opener = 64,
};

struct FeatureMove {
    MacroMove macro{};
    Features result{};           // the features of the position it leads to
    std::uint16_t newPushes = 0; // pushes of other boxes it opens from floor the player could not reach
    std::uint8_t weight = 1;
    std::uint8_t advisedBy = 0; // Advisor bits
};

} // namespace cw

#pragma once
// Which searches run in a run, each on a thread of its own beside the others; the first to solve
// wins. Both is the design's race of thread one and thread two, the default; the feature search
// joins it, or runs alone, when named.
#include <string>
#include <string_view>

namespace cw {

struct SolverChoice {
    bool one = true;      // thread one: the main search and its bidirectional stages
    bool two = true;      // thread two: the packing-order and bidirectional solvers
    bool feature = false; // the feature search

    static const SolverChoice Both;
    static const SolverChoice One;
    static const SolverChoice Two;
    static const SolverChoice Feature;

    bool operator==(const SolverChoice&) const = default;
    bool any() const { return one || two || feature; }
};

inline constexpr SolverChoice SolverChoice::Both{true, true, false};
inline constexpr SolverChoice SolverChoice::One{true, false, false};
inline constexpr SolverChoice SolverChoice::Two{false, true, false};
inline constexpr SolverChoice SolverChoice::Feature{false, false, true};

// Reads "both", or a comma list of one, two and feature, each at most once. False for anything else,
// with `why` saying what was wrong.
bool parseSolverChoice(std::string_view text, SolverChoice& choice, std::string& why);
// The list form: "both", or e.g. "one,feature".
std::string solverChoiceName(const SolverChoice& choice);

} // namespace cw

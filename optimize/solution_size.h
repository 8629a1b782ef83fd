#pragma once
// What the optimiser counts and in which order it weighs the counts.
#include <string_view>

namespace cw {

// Fewer pushes first and then fewer moves, or the other way round.
enum class OptimizeGoal { Pushes, Moves };

struct SolutionSize {
    int moves = 0;
    int pushes = 0;
    bool operator==(const SolutionSize&) const = default;
};

// The counts of a move string: every letter a move, the capitals pushes.
inline SolutionSize sizeOf(std::string_view moves) {
    SolutionSize s;
    s.moves = static_cast<int>(moves.size());
    for (char c : moves) s.pushes += c >= 'A' && c <= 'Z' ? 1 : 0;
    return s;
}

// The count weighed first, and the one that decides between equals.
inline int primaryOf(const SolutionSize& s, OptimizeGoal goal) {
    return goal == OptimizeGoal::Pushes ? s.pushes : s.moves;
}
inline int secondaryOf(const SolutionSize& s, OptimizeGoal goal) {
    return goal == OptimizeGoal::Pushes ? s.moves : s.pushes;
}

// Whether `a` is shorter than `b` by the goal's order.
inline bool shorter(const SolutionSize& a, const SolutionSize& b, OptimizeGoal goal) {
    if (primaryOf(a, goal) != primaryOf(b, goal)) return primaryOf(a, goal) < primaryOf(b, goal);
    return secondaryOf(a, goal) < secondaryOf(b, goal);
}

} // namespace cw

#pragma once
// The feature space: the cells the search's nodes are filed under and the round it goes over them.
// Each cell keeps, per node filed there, that node's cheapest move not yet tried; the search takes
// from each non-empty cell in turn the candidate of least weight (the node's weight plus the
// move's), ties broken by the features the move leads to, then by the order nodes and moves were
// made, so a run repeats exactly.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "search/feature/features.h"

namespace cw {

struct Candidate {
    std::uint32_t priority; // the node's weight plus the move's
    Features result;        // what the move leads to
    std::uint32_t node;
    std::uint32_t move;
};

// Heap order: true when `a` comes out after `b`.
inline bool laterCandidate(const Candidate& a, const Candidate& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    if (!(a.result == b.result)) return betterFeatures(b.result, a.result);
    if (a.node != b.node) return a.node > b.node;
    return a.move > b.move;
}

class FeatureSpace {
  public:
    void clear();

    // The cell of the given feature values, made when first asked for.
    std::uint32_t cellFor(const Features& f);
    const Features& cellFeatures(std::uint32_t cell) const { return cells_[cell].features; }
    std::size_t cellCount() const { return cells_.size(); }

    // Files a candidate under `cell`. A cell joins the round when it first holds one, after the cells
    // already in it (decided: the end of the current round, so a new cell waits its turn).
    void file(std::uint32_t cell, const Candidate& c);

    // The next cell's best candidate that `live` accepts (stale ones are dropped). With `sameCell`
    // the cell of the last answer is asked again first, so a turn that met only a known position
    // is not lost. False when no cell holds a candidate any more.
    bool next(Candidate& out, const std::function<bool(const Candidate&)>& live, bool sameCell);

  private:
    struct Cell {
        Features features;
        std::vector<Candidate> heap;
        bool inRound = false;
    };
    // The cell's best live candidate, or false (the cell is then empty).
    bool take(Cell& cell, Candidate& out, const std::function<bool(const Candidate&)>& live);

    std::vector<Cell> cells_;
    std::unordered_map<std::uint32_t, std::uint32_t> index_; // cell key -> cells_ index
    std::vector<std::uint32_t> round_;                       // the cells of the round, in joining order
    std::size_t cursor_ = 0;                                 // the next cell's place in round_
    std::size_t lastPlace_ = 0;                              // the place of the last answer's cell
    bool hasLast_ = false;
};

} // namespace cw

#pragma once
// Shortest walks of the player over the free cells of a working board (0 free, 2 box, 8 blocked):
// step distances from one cell by a breadth-first flood. Floods are told apart by a generation
// stamp, so a walk costs the cells it visits and never a pass over the board.
#include <array>
#include <string>

#include "solver/board.h"

namespace cw {

class WalkMap {
  public:
    // Distances from `start`; with `goal` >= 0 the flood stops once that cell is reached.
    void flood(const Level& lv, const int* board, int start, int goal = -1);
    // Steps from the start to `cell`, -1 when the flood did not reach it.
    int distance(int cell) const { return stamp_[cell] == gen_ ? dist_[cell] : -1; }
    // The smallest cell index reached: the normalised player cell after a whole flood.
    int lowest() const { return lowest_; }
    // Appends the letters (u r d l) of a shortest walk from the start to `to`, which the flood reached.
    void appendWalk(const Level& lv, int to, std::string& out) const;

  private:
    // Stamps restart before they could wrap; each flood takes one.
    static constexpr int StampLimit = 1 << 30;

    std::array<int, MaxCells> dist_{};
    std::array<int, MaxCells> stamp_{};
    std::array<int, MaxCells> queue_{};
    int gen_ = 0;
    int lowest_ = 0;
};

} // namespace cw

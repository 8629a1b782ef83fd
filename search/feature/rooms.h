#pragma once
// Rooms of a level: floor wide enough to hold boxes side by side. A cell covered by some 2 x 3 or
// 3 x 2 block of floor belongs to a room, blocks that share a cell make one room, and every other
// floor cell is corridor. Two rooms are linked when a path joins them through corridor alone. Built
// once per run on the empty board (walls only).
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "solver/board.h"

namespace cw {

class RoomMap {
  public:
    void build(const Level& lv, const int* emptyBoard);

    // The room of a cell, -1 for corridor and walls.
    int roomOf(int cell) const { return room_[cell]; }
    int roomCount() const { return roomCount_; }
    // The cells of each room, in cell order.
    const std::vector<int>& cellsOf(int room) const { return cells_[static_cast<std::size_t>(room)]; }
    // Pairs of linked rooms (a < b), each once.
    const std::vector<std::pair<int, int>>& links() const { return links_; }

    // The links that boxes on `board` break: from every part of each room the boxes leave (decided:
    // each part floods on its own), the player walks through the room and corridors without entering
    // another room; a link is kept when some part of either room touches the other room's free floor,
    // else it is broken. Each link counts once.
    int brokenLinks(const int* board);
    // The same for a node's moves: noteNode once with the node's board, then brokenLinksAfter with
    // each move's board (the box moved from `from` to `to`).
    void noteNode(const int* board);
    int brokenLinksAfter(const int* board, int from, int to);

  private:
    void markBlocks(const Level& lv, const int* emptyBoard);
    void numberRooms(const Level& lv);
    void findLinks(const Level& lv, const int* emptyBoard);
    int findRoot(int cell);
    std::uint64_t floodRoom(const int* board, int r, std::array<std::uint64_t, MaxCells>* reach);
    int countBroken(const std::vector<std::uint64_t>& touched) const;

    std::array<int, MaxCells> room_{};
    std::array<int, MaxCells> parent_{}; // union-find over covered cells, -1 for uncovered
    const Level* lv_ = nullptr;
    std::vector<std::uint64_t> touched_;          // per room, the rooms its parts touch (64 at most)
    std::vector<std::uint64_t> noted_;            // touched_ of the noted node
    std::array<std::uint64_t, MaxCells> reach_{}; // per cell, the rooms whose floods covered it there
    std::array<std::uint32_t, MaxCells> stamp_{}; // flood stamps of brokenLinks
    std::array<int, MaxCells> queue_{};
    std::uint32_t generation_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<std::pair<int, int>> links_;
    int roomCount_ = 0;
};

} // namespace cw

#pragma once
// Room deadlocks: a room whose boxes can never leave it nor all stand on its goals. Only the boxes in
// the room and on the corridor cells beside it are kept, the player where he is; a small search of
// their macro moves looks for a box that leaves, or for all of them on goals. Boxes elsewhere only
// ever stand in the way, so a search that runs out of moves proves the position dead; one that runs
// into its limit proves nothing. Verdicts are kept by the kept boxes and the player's area.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "search/feature/macro_moves.h"
#include "search/feature/rooms.h"
#include "solver/board.h"

namespace cw {

// Positions one room test may make before it says "not proven": rooms hold a few boxes, and a room
// that is not dead usually lets one out within a few moves.
constexpr int RoomSearchPositions = 300;

class RoomDeadlocks {
  public:
    // The walls (`emptyBoard`), the rooms and the live cells of the run.
    void prepare(const Level& lv, const int* emptyBoard, const RoomMap& rooms, const std::uint64_t* live);
    // Whether the room a box was just moved into (`to`) can never be cleared, on `board` (boxes BoxOn)
    // with the player's region holding `player`.
    bool dead(const int* board, int to, int player);

  private:
    bool searchRoom(std::vector<std::int16_t> boxes, int player);
    bool inArea(int cell) const { return area_[static_cast<std::size_t>(cell)] == areaMark_; }

    const Level* lv_ = nullptr;
    const RoomMap* rooms_ = nullptr;
    const std::uint64_t* live_ = nullptr;
    Board walls_{};
    Board work_{};
    std::vector<int> area_; // cells of the room under test and its corridor cells: areaMark_
    int areaMark_ = 0;
    std::unordered_map<std::uint64_t, bool> known_;
    MacroMoveGenerator generator_;
};

} // namespace cw

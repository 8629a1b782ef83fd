// The room test: the room's boxes alone, searched until one leaves or all stand on goals.
#include "search/feature/room_deadlock.h"

#include <algorithm>
#include <unordered_set>

#include "solver/position_key.h"
#include "solver/region_mark.h"

namespace cw {

// walls_ keeps walls as Blocked and everything else Free, and each test adds its own boxes. known_
// is emptied because its verdicts depend on the rooms and the live cells given here.
void RoomDeadlocks::prepare(const Level& lv, const int* emptyBoard, const RoomMap& rooms,
                            const std::uint64_t* live) {
    lv_ = &lv;
    rooms_ = &rooms;
    live_ = live;
    for (int c = 0; c < lv.cellCount; c++) walls_[c] = emptyBoard[c] == Blocked ? Blocked : Free;
    area_.assign(static_cast<std::size_t>(lv.cellCount), 0);
    areaMark_ = 0;
    known_.clear();
}

bool RoomDeadlocks::dead(const int* board, int to, int player) {
    const int room = rooms_->roomOf(to);
    // A box moved into corridor is never tested.
    if (room < 0) return false;
    // The room and the corridor cells next to it.
    areaMark_++;
    for (const int c : rooms_->cellsOf(room)) {
        area_[static_cast<std::size_t>(c)] = areaMark_;
        for (int d = 0; d < 4; d++) {
            const int n = c + lv_->dirOffset[d];
            if (walls_[n] != Blocked && rooms_->roomOf(n) < 0) area_[static_cast<std::size_t>(n)] = areaMark_;
        }
    }
    std::vector<std::int16_t> boxes;
    bool offGoal = false;
    for (int c = 0; c < lv_->cellCount; c++) {
        if (board[c] != BoxOn || !inArea(c)) continue;
        boxes.push_back(static_cast<std::int16_t>(c));
        offGoal = offGoal || lv_->goalMap[c] == 0;
    }
    // If every kept box is already on a goal, the room is not dead.
    if (!offGoal) return false;
    work_ = walls_;
    for (const int b : boxes) work_[b] = BoxOn;
    RegionMark region;
    // The region is filled with only the kept boxes in place. They are lifted again so work_ holds
    // walls alone between uses.
    const int lowest = region.fill(*lv_, work_.data(), player);
    for (const int b : boxes) work_[b] = Free;
    // The room number is mixed into the key, so the same boxes and player area tested for
    // different rooms keep separate verdicts.
    const std::uint64_t key = positionKey(boxesKey(boxes.data(), static_cast<int>(boxes.size())), lowest) ^
                              static_cast<std::uint64_t>(room) * 0x9E3779B97F4A7C15u;
    const auto known = known_.find(key);
    if (known != known_.end()) return known->second;
    // Both verdicts are cached, including false from the position limit.
    const bool verdict = searchRoom(boxes, lowest);
    known_.emplace(key, verdict);
    return verdict;
}

// Breadth first over the kept boxes' macro moves on work_ (walls and those boxes).
bool RoomDeadlocks::searchRoom(std::vector<std::int16_t> start, int player) {
    struct Position {
        std::vector<std::int16_t> boxes;
        int player;
    };
    std::vector<Position> queue{{std::move(start), player}};
    std::unordered_set<std::uint64_t> seen;
    const auto keyOf = [](const Position& p) {
        return positionKey(boxesKey(p.boxes.data(), static_cast<int>(p.boxes.size())), p.player);
    };
    seen.insert(keyOf(queue[0]));
    std::vector<MacroMove> moves;
    for (std::size_t h = 0; h < queue.size(); h++) {
        // The limit is checked against queue length before each expansion. A queue over the limit
        // gives false, meaning not proven.
        if (static_cast<int>(queue.size()) > RoomSearchPositions) return false;
        const Position p = queue[h];
        // The position's boxes are placed only while moves are generated, then lifted, so work_ is
        // walls only between positions.
        for (const int b : p.boxes) work_[b] = BoxOn;
        moves.clear();
        generator_.generate(*lv_, work_.data(), p.boxes.data(), static_cast<int>(p.boxes.size()), p.player,
                            live_, moves);
        for (const int b : p.boxes) work_[b] = Free;
        for (const MacroMove& m : moves) {
            // A box able to leave the area proves the room is not dead.
            if (!inArea(m.to)) return false; // a box leaves the room
            Position next{p.boxes, m.player};
            next.boxes[static_cast<std::size_t>(m.box)] = m.to;
            if (std::all_of(next.boxes.begin(), next.boxes.end(),
                            [this](int b) { return lv_->goalMap[b] != 0; }))
                return false;
            if (seen.insert(keyOf(next)).second) queue.push_back(std::move(next));
        }
    }
    // Every reachable position keeps all boxes in the area and never all on goals, so the room is
    // dead.
    return true;
}

} // namespace cw

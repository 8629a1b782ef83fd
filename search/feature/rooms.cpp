// Rooms from blocks of floor, and the links between them through corridors.
#include "search/feature/rooms.h"

#include <algorithm>
#include <bit>

namespace cw {

void RoomMap::build(const Level& lv, const int* emptyBoard) {
    lv_ = &lv;
    markBlocks(lv, emptyBoard);
    numberRooms(lv);
    findLinks(lv, emptyBoard);
}

int RoomMap::findRoot(int cell) {
    while (parent_[cell] != cell) {
        parent_[cell] = parent_[parent_[cell]];
        cell = parent_[cell];
    }
    return cell;
}

// Every all-floor block of 2 rows by 3 columns or 3 rows by 2 columns joins its cells into one set.
void RoomMap::markBlocks(const Level& lv, const int* emptyBoard) {
    std::fill(parent_.begin(), parent_.begin() + lv.cellCount, -1);
    const int w = lv.boardWidth;
    for (const auto& [rows, cols] : {std::pair{2, 3}, std::pair{3, 2}}) {
        for (int r = 0; r + rows <= lv.boardHeight; r++) {
            for (int c = 0; c + cols <= w; c++) {
                bool floor = true;
                for (int y = 0; y < rows && floor; y++)
                    for (int x = 0; x < cols && floor; x++)
                        floor = emptyBoard[(r + y) * w + c + x] != Blocked;
                if (!floor) continue;
                const int first = r * w + c;
                for (int y = 0; y < rows; y++) {
                    for (int x = 0; x < cols; x++) {
                        const int cell = (r + y) * w + c + x;
                        if (parent_[cell] < 0) parent_[cell] = cell;
                        const int a = findRoot(cell);
                        if (parent_[first] < 0) parent_[first] = first;
                        const int b = findRoot(first);
                        if (a != b) parent_[a] = b;
                    }
                }
            }
        }
    }
}

void RoomMap::numberRooms(const Level& lv) {
    std::fill(room_.begin(), room_.begin() + lv.cellCount, -1);
    cells_.clear();
    roomCount_ = 0;
    std::array<int, MaxCells> number{};
    std::fill(number.begin(), number.begin() + lv.cellCount, -1);
    for (int c = 0; c < lv.cellCount; c++) {
        if (parent_[c] < 0) continue;
        const int root = findRoot(c);
        if (number[root] < 0) {
            number[root] = roomCount_++;
            cells_.emplace_back();
        }
        room_[c] = number[root];
        cells_[static_cast<std::size_t>(room_[c])].push_back(c);
    }
}

// From each room, a flood through corridor cells; every other room it touches is linked to it.
void RoomMap::findLinks(const Level& lv, const int* emptyBoard) {
    links_.clear();
    std::vector<int> seen(static_cast<std::size_t>(lv.cellCount), -1);
    std::vector<int> queue;
    for (int a = 0; a < roomCount_; a++) {
        queue.clear();
        for (const int c : cells_[static_cast<std::size_t>(a)]) queue.push_back(c);
        for (const int c : queue) seen[static_cast<std::size_t>(c)] = a;
        for (std::size_t head = 0; head < queue.size(); head++) {
            const int x = queue[head];
            for (int d = 0; d < 4; d++) {
                const int n = x + lv.dirOffset[d];
                if (emptyBoard[n] == Blocked || seen[static_cast<std::size_t>(n)] == a) continue;
                seen[static_cast<std::size_t>(n)] = a;
                const int b = room_[n];
                if (b < 0) {
                    queue.push_back(n);
                } else if (b != a) {
                    const std::pair<int, int> link{std::min(a, b), std::max(a, b)};
                    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
                }
            }
        }
    }
    std::sort(links_.begin(), links_.end());
}

// Rooms past the 64th are left out of the count: their links are never broken (a level of that many
// rooms is beyond the collections'; the count only steers the search).
int RoomMap::brokenLinks(const int* board) {
    if (links_.empty()) return 0;
    const int counted = std::min(roomCount_, 64);
    touched_.assign(static_cast<std::size_t>(counted), 0);
    for (int r = 0; r < counted; r++) touched_[static_cast<std::size_t>(r)] = floodRoom(board, r, nullptr);
    return countBroken(touched_);
}

void RoomMap::noteNode(const int* board) {
    if (links_.empty()) return;
    const int counted = std::min(roomCount_, 64);
    noted_.assign(static_cast<std::size_t>(counted), 0);
    std::fill(reach_.begin(), reach_.begin() + lv_->cellCount, 0);
    for (int r = 0; r < counted; r++) noted_[static_cast<std::size_t>(r)] = floodRoom(board, r, &reach_);
}

// Only the rooms whose floods the move can change are flooded again: those that reached `to` or a
// cell beside it (the box now stands there), those that reached a cell beside `from` (now free, so
// their flood may go on through it), and the rooms of both cells.
int RoomMap::brokenLinksAfter(const int* board, int from, int to) {
    if (links_.empty()) return 0;
    std::uint64_t changed = reach_[to] | reach_[from];
    for (int d = 0; d < 4; d++) changed |= reach_[to + lv_->dirOffset[d]] | reach_[from + lv_->dirOffset[d]];
    for (const int c : {from, to})
        if (room_[c] >= 0 && room_[c] < 64) changed |= std::uint64_t{1} << room_[c];
    touched_ = noted_;
    for (std::uint64_t left = changed & ((noted_.size() >= 64 ? 0 : std::uint64_t{1} << noted_.size()) - 1);
         left != 0; left &= left - 1) {
        const int r = std::countr_zero(left);
        touched_[static_cast<std::size_t>(r)] = floodRoom(board, r, nullptr);
    }
    return countBroken(touched_);
}

// The flood of room r's free cells through its own cells and corridors, boxes blocking: the rooms it
// touches. With `reach`, the cells it covers get room r's bit.
std::uint64_t RoomMap::floodRoom(const int* board, int r, std::array<std::uint64_t, MaxCells>* reach) {
    const int* off = lv_->dirOffset.data();
    if (++generation_ == 0) {
        stamp_.fill(0);
        generation_ = 1;
    }
    const std::uint32_t g = generation_;
    const std::uint64_t bit = std::uint64_t{1} << r;
    std::uint64_t touched = 0;
    for (const int start : cells_[static_cast<std::size_t>(r)]) {
        if (board[start] != Free || stamp_[start] == g) continue;
        int head = 0, tail = 0;
        queue_[tail++] = start;
        stamp_[start] = g;
        while (head < tail) {
            const int x = queue_[head++];
            if (reach != nullptr) (*reach)[x] |= bit;
            for (int d = 0; d < 4; d++) {
                const int n = x + off[d];
                if (board[n] != Free || stamp_[n] == g) continue;
                const int other = room_[n];
                if (other >= 0 && other != r) {
                    if (other < 64) touched |= std::uint64_t{1} << other;
                    continue;
                }
                stamp_[n] = g;
                queue_[tail++] = n;
            }
        }
    }
    return touched;
}

int RoomMap::countBroken(const std::vector<std::uint64_t>& touched) const {
    int broken = 0;
    for (const auto& [a, b] : links_) {
        if (a >= 64 || b >= 64) continue;
        const bool kept = (touched[static_cast<std::size_t>(a)] >> b & 1) != 0 ||
                          (touched[static_cast<std::size_t>(b)] >> a & 1) != 0;
        broken += kept ? 0 : 1;
    }
    return broken;
}

} // namespace cw

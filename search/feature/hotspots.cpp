// The hotspot table and the hotspot count of a position.
#include "search/feature/hotspots.h"

namespace cw {

// Each row x gets its bits by comparison: reach first counts the goals a lone box on x attains,
// then each corridor cell y on that path is walled in turn and the count taken again. A lower
// count sets bit y in row x, so the work is about one generate per side for each (x, y) pair.
bool HotspotTable::build(const Level& lv, const int* emptyBoard, const std::uint64_t* pushMask,
                         const RoomMap& rooms, const RunControl& control) {
    lv_ = &lv;
    pushMask_ = pushMask;
    // Stays false until every row is done, so a table cut short by time or a stop is never
    // reported ready.
    ready_ = false;
    for (int c = 0; c < lv.cellCount; c++) board_[c] = emptyBoard[c] == Blocked ? Blocked : Free;
    // Rows are rounded up to whole 64-bit words: 100 cells give 2 words, so bits_ holds 200 words,
    // row x starting at x times 2.
    words_ = static_cast<std::size_t>((lv.cellCount + 63) / 64);
    bits_.assign(static_cast<std::size_t>(lv.cellCount) * words_, 0);
    const std::int64_t until = nowMs() + HotspotTableMs;
    std::vector<std::uint8_t> path(static_cast<std::size_t>(lv.cellCount), 0);
    std::vector<std::uint8_t> scratch;
    for (int x = 0; x < lv.cellCount; x++) {
        // Walls and cells with no pushMask bit keep an all-zero row, so blocks(x, y) is false for
        // them.
        if (board_[x] != Free || pushMask[x] == 0) continue;
        // The deadline is checked once per row, so the last row may run past it.
        if (control.stopped() || nowMs() > until) return false;
        const int goals = reach(x, path);
        for (int y = 0; y < lv.cellCount; y++) {
            // Only cells the lone box actually reaches can cut its way, and cells inside a room
            // are skipped.
            if (y == x || path[static_cast<std::size_t>(y)] == 0 || rooms.roomOf(y) >= 0) continue;
            board_[y] = Blocked;
            const int fewer = reach(x, scratch);
            // The wall comes off before the next y, so each test adds exactly one wall to the
            // empty board.
            board_[y] = Free;
            // Only a strict drop counts: 3 goals falling to 2 sets the bit, 3 staying 3 does not.
            if (fewer < goals)
                bits_[static_cast<std::size_t>(x) * words_ + static_cast<std::size_t>(y) / 64] |=
                    std::uint64_t{1} << (y % 64);
        }
    }
    ready_ = true;
    return true;
}

int HotspotTable::reach(int x, std::vector<std::uint8_t>& cells) {
    cells.assign(static_cast<std::size_t>(lv_->cellCount), 0);
    cells[static_cast<std::size_t>(x)] = 1;
    const std::int16_t box = static_cast<std::int16_t>(x);
    // The box stands on x during generation so the moves start from it; it is lifted again before
    // the goals are counted.
    board_[x] = BoxOn;
    bool flooded = false;
    for (int d = 0; d < 4; d++) {
        const int side = x + lv_->dirOffset[d];
        // A side already in the region of an earlier side adds nothing.
        if (board_[side] != Free || (flooded && generator_.region()[side] != 0)) continue;
        // Set only after the first generate, because region() holds nothing from this box until
        // then.
        flooded = true;
        moves_.clear();
        generator_.generate(*lv_, board_.data(), &box, 1, side, pushMask_, moves_);
        for (const MacroMove& m : moves_) cells[static_cast<std::size_t>(m.to)] = 1;
    }
    board_[x] = Free;
    int goals = 0;
    for (int c = 0; c < lv_->cellCount; c++) goals += cells[static_cast<std::size_t>(c)] & lv_->goalMap[c];
    return goals;
}

int HotspotTable::count(const Level& lv, const std::int16_t* boxes, int boxCount) const {
    int hot = 0;
    // A box counts once, however many boxes it blocks.
    for (int i = 0; i < boxCount; i++) hot += blockedBy(lv, boxes, boxCount, i) > 0 ? 1 : 0;
    return hot;
}

int HotspotTable::blockedBy(const Level& lv, const std::int16_t* boxes, int boxCount, int index) const {
    const int y = boxes[index];
    int blocked = 0;
    for (int j = 0; j < boxCount; j++) {
        const int x = boxes[j];
        // Only boxes off their goals can be blocked, and a box never counts as blocking itself.
        if (j != index && lv.goalMap[x] == 0 && blocks(x, y)) blocked++;
    }
    return blocked;
}

// Caches the boxes and each box's blockedBy count, so countAfter needs one pass over the boxes
// instead of one per pair.
void HotspotTable::noteNode(const Level& lv, const std::int16_t* boxes, int boxCount) {
    noted_.assign(boxes, boxes + boxCount);
    blocked_.resize(static_cast<std::size_t>(boxCount));
    for (int i = 0; i < boxCount; i++)
        blocked_[static_cast<std::size_t>(i)] = blockedBy(lv, boxes, boxCount, i);
}

// Only the pairs holding the moved box change: it leaves `from` and blocks from `to`.
int HotspotTable::countAfter(const Level& lv, int index, int to) const {
    const int from = noted_[static_cast<std::size_t>(index)];
    const bool wasLoose = lv.goalMap[from] == 0, isLoose = lv.goalMap[to] == 0;
    int hot = 0, movedBlocks = 0;
    for (std::size_t i = 0; i < noted_.size(); i++) {
        if (static_cast<int>(i) == index) continue;
        const int y = noted_[i];
        const int blocked =
            blocked_[i] - (wasLoose && blocks(from, y) ? 1 : 0) + (isLoose && blocks(to, y) ? 1 : 0);
        hot += blocked > 0 ? 1 : 0;
        // The moved box's own count is taken again from `to`, against the other boxes off their
        // goals.
        if (lv.goalMap[y] == 0 && blocks(y, to)) movedBlocks++;
    }
    return hot + (movedBlocks > 0 ? 1 : 0);
}

} // namespace cw

#pragma once
// The search behind every corral test. A caller finds a free area the player cannot reach and hands
// over the boxes bordering it; this search pushes those boxes alone, on a board that holds nothing
// else but walls, fewest boxes still bordering a corral first, and looks for a position in which none
// of them stands off a goal. None found: the area is a deadlock. Answers are kept per subproblem
// (the boxes still bordering a corral and the player) in a table that lives for one run of the
// calling search. What sets the tests apart comes in through the variant (box limit, record budgets,
// how the player is keyed) and the rules (which cells a box may enter, what freezes, whether to poll
// the stop request); which areas are tried stays with the caller.
#include <array>
#include <cstddef>
#include <cstdint>

#include "solver/board.h"
#include "solver/corral_result.h"
#include "solver/fifo_buckets.h"
#include "solver/keyed_table.h"
#include "solver/position_key.h"
#include "solver/primitives.h"
#include "solver/region_mark.h"
#include "solver/run_control.h"

namespace cw {

template <int Boxes> struct CorralRecord {
    std::uint32_t stamp; // the test that made it or last queued it
    std::int16_t boxes[Boxes];
    std::int16_t player; // 0 marks an empty slot
    std::uint8_t count;
    std::uint8_t result; // CorralRecordUndecided (still open), CorralRecordOpen or CorralRecordDead
    CorralRecord* next;
};

// Which pushes inside a corral search lead nowhere.
enum class FreezeRule {
    OffGoal,   // the push freezes a box off its goal
    AnyFrozen, // the push freezes a box, on its goal or off it
    GoalGroup, // OffGoal, or the push freezes a group on goals that freezes a neighbour off its goal
};

// The test numbers and record budgets, readable (and, by tests, writable) by the caller.
struct CorralCounters {
    std::uint32_t stamp = 0; // the number of the next test
    int runRecords = 0;      // starts a test at its number; one more per record made
    int testRecords = 0;     // records the current test made
    int recordsMade = 0;     // since the last clear
    int runSpentTests = 0;   // tests answered "no deadlock" unsearched because runRecords ran out
};

// Variant: MaxBoxes, TestRecordLimit (records one test may make), RunRecordLimit (the bound on
// runRecords), NormalisedKey (a record keys the player by his region's smallest cell, not his cell).
template <typename Variant> class CorralSearch {
  public:
    static constexpr int MaxBoxes = Variant::MaxBoxes;
    using Record = CorralRecord<MaxBoxes>;

    explicit CorralSearch(const Level& level) : lv_(level) {}

    // The table: `slotCount` records at `offset` bytes into `store`, which reads as zero bytes.
    void attach(std::byte* store, std::size_t offset, std::uint32_t slotCount) {
        table_.attach(store == nullptr ? nullptr : reinterpret_cast<Record*>(store + offset), slotCount,
                      slotCount);
    }
    bool ready() const { return table_.ready(); }
    // A later stage has written over the table's bytes: the next clear zeroes all of them.
    void overwritten() { table_.overwritten(); }
    const ProbeStats& probeStats() const { return table_.stats; }

    // Empties the table (the cost follows what was filled) and restarts the test numbers.
    void clear() {
        table_.clear();
        counters_ = {};
    }
    // The walls of the caller's board, without its boxes.
    void takeWalls(const int* board) {
        for (int c = 0; c < lv_.cellCount; c++) board_[c] = board[c] == Blocked ? Blocked : Free;
    }
    // pushMask: where a box may stand (none: any free cell); poll: checked before each node (none:
    // the search runs to its budget); flags: freezeTestFlag's scratch, needed for GoalGroup.
    void setRules(const std::uint64_t* pushMask, FreezeRule freeze, const RunControl* poll,
                  RangeLists* flags = nullptr) {
        pushMask_ = pushMask;
        freeze_ = freeze;
        poll_ = poll;
        flags_ = flags;
    }

    // The boxes of the next test: false when there are more than the variant takes.
    void clearBoxes() { boxCount_ = 0; }
    bool addBox(int cell) {
        if (boxCount_ == MaxBoxes) return false;
        boxList_[boxCount_++] = cell;
        return true;
    }
    int boxCount() const { return boxCount_; }

    // The test of the boxes added, with the player on `player`: Dead, Open (or not proven) or Stopped.
    CorralResult run(int player);

    CorralCounters& counters() { return counters_; }
    const CorralCounters& counters() const { return counters_; }
    const int* board() const { return board_.data(); }

  private:
    // Looks up or makes the record of the boxes in boxList_ with the player on `player`: Open
    // (solved or not proven), Dead (a kept deadlock) or Pending (queued now or earlier in this test).
    // `region`, when given, marks the player's region on board_ and `lowest` its smallest cell.
    CorralResult lookup(int player, const int* region = nullptr, int lowest = 0);
    // Expands one queued record: true when a child is solved or cannot be proven dead.
    bool childOpens(const Record& rec);
    bool pushFreezes(int cell);
    void putBoxes(int value) {
        for (int i = 0; i < boxCount_; i++) board_[boxList_[i]] = value;
    }

    const Level& lv_;
    SlotTable<Record> table_;
    FifoBuckets<Record, &Record::next, MaxBoxes> queue_; // by boxes bordering a corral, fewest first
    CorralCounters counters_;
    Board board_{}; // 8 walls, 2 the test's boxes, 0 elsewhere; walls only between tests
    std::array<int, MaxBoxes> boxList_{};
    int boxCount_ = 0;
    Record* last_ = nullptr; // the record the last lookup found or made
    bool atRoot_ = false;
    RegionMark nodeMark_;
    RegionMark lookupMark_;

    const std::uint64_t* pushMask_ = nullptr;
    FreezeRule freeze_ = FreezeRule::OffGoal;
    const RunControl* poll_ = nullptr;
    RangeLists* flags_ = nullptr;
};

template <typename V> CorralResult CorralSearch<V>::run(int player) {
    const std::uint32_t s = counters_.stamp;
    counters_.runRecords = static_cast<int>(s);
    counters_.testRecords = 0;
    counters_.stamp = s + 1;
    queue_.clear();

    putBoxes(BoxOn);
    atRoot_ = true;
    const CorralResult r = lookup(player);
    atRoot_ = false;
    putBoxes(Free);
    if (r != CorralResult::Pending) {
        counters_.stamp = s; // answered without a search: the test number is free again
        return r;
    }
    if (counters_.runRecords >= V::RunRecordLimit) return CorralResult::Open;
    Record* const root = last_;
    for (;;) {
        if (poll_ != nullptr && poll_->stopped()) return CorralResult::Stopped;
        const Record* rec = queue_.take();
        if (rec == nullptr) {
            root->result = CorralRecordDead;
            return CorralResult::Dead;
        }
        if (childOpens(*rec)) {
            // A child solved, or past a record limit, which can prove nothing: no deadlock is kept,
            // so the same subproblem is not searched again in vain.
            root->result = CorralRecordOpen;
            return CorralResult::Open;
        }
    }
}

template <typename V> bool CorralSearch<V>::childOpens(const Record& rec) {
    int* board = board_.data();
    boxCount_ = rec.count;
    for (int i = 0; i < boxCount_; i++) boxList_[i] = rec.boxes[i];
    putBoxes(BoxOn);
    const int lowest = nodeMark_.fill(lv_, board, rec.player);
    for (int i = 0; i < boxCount_; i++) {
        const int e = boxList_[i];
        board[e] = Free;
        for (int d = 0; d < 4; d++) {
            const int behind = e + lv_.dirOffset[d];
            const int t = e - lv_.dirOffset[d];
            if (nodeMark_[behind] == 0 || board[t] != Free) continue;
            if (pushMask_ != nullptr && pushMask_[t] == 0) continue;
            board[t] = BoxOn;
            boxList_[i] = t;
            // The child's region: the record's shifted by the pushed box, where nothing else changes.
            const int shifted = nodeMark_.shift(lv_, board, e, t, lowest);
            const bool open = !pushFreezes(t) && (shifted >= 0 ? lookup(behind, nodeMark_.data(), shifted)
                                                               : lookup(behind)) == CorralResult::Open;
            if (shifted >= 0) nodeMark_.unshift(e, t);
            if (open) {
                putBoxes(Free);
                return true;
            }
            board[t] = Free;
        }
        // Box i goes back on e in the list too, so that later children are keyed on where it stands.
        board[e] = BoxOn;
        boxList_[i] = e;
    }
    putBoxes(Free);
    return false;
}

template <typename V> bool CorralSearch<V>::pushFreezes(int t) {
    int* board = board_.data();
    if (freeze_ == FreezeRule::OffGoal) return freezeTest(lv_, board, t) == 1;
    if (freeze_ == FreezeRule::AnyFrozen) return freezeTest(lv_, board, t) != 0;
    flags_->frozenOffGoal = 0;
    if (freezeTestFlag(lv_, board, t, *flags_) == 0) return false;
    if (flags_->frozenOffGoal != 0) return true;
    // Frozen on goals: with it as a wall, a neighbour off its goal may be frozen by it.
    board[t] = Blocked;
    bool frozen = false;
    for (int r = 0; r < 8 && !frozen; r++) {
        const int n = t + lv_.ringOffset[r];
        frozen = board[n] == BoxOn && lv_.goalMap[n] == 0 && freezeTestFlag(lv_, board, n, *flags_) == 1;
    }
    board[t] = BoxOn;
    return frozen;
}

template <typename V> CorralResult CorralSearch<V>::lookup(int player, const int* region, int lowest) {
    int* board = board_.data();
    const auto& ring = lv_.ringOffset;
    int q = lowest;
    if (region == nullptr) {
        q = lookupMark_.fill(lv_, board, player);
        region = lookupMark_.data();
    }
    // The boxes next to a free cell outside the player's region stay in the subproblem; the others
    // leave it.
    std::array<int, MaxBoxes> kept{};
    std::array<int, MaxBoxes> released{};
    int keptCount = 0;
    int releasedCount = 0;
    std::uint64_t boxes = 0;
    bool offGoal = false;
    for (int i = 0; i < boxCount_; i++) {
        const int b = boxList_[i];
        int k = 0;
        while (k < 8 && !(board[b + ring[k]] == Free && region[b + ring[k]] == 0)) k++;
        if (k == 8) {
            released[releasedCount++] = b;
            continue;
        }
        kept[keptCount++] = b;
        boxes ^= boxKey(b);
        offGoal = offGoal || lv_.goalMap[b] == 0;
    }
    if (!offGoal) return CorralResult::Open;

    for (int i = 0; i < releasedCount; i++) board[released[i]] = Free;
    if constexpr (V::NormalisedKey) {
        // Without the released boxes the region grows; with none it is the one at hand.
        if (releasedCount > 0) q = lookupMark_.fill(lv_, board, player);
    } else {
        q = player;
    }
    const std::uint32_t stamp = counters_.stamp;
    // An empty record, or one an earlier test left undecided, ends the walk; a new record goes there.
    const auto found = table_.find(
        positionKey(boxes, q),
        [stamp](const Record& r) {
            return r.player == 0 || (r.stamp != stamp && r.result == CorralRecordUndecided);
        },
        [&](const Record& r) {
            if (r.count != keptCount || r.player != static_cast<std::int16_t>(q)) return false;
            for (int i = 0; i < keptCount; i++)
                if (board[r.boxes[i]] != BoxOn) return false;
            return true;
        });
    last_ = found.record;
    for (int i = 0; i < releasedCount; i++) board[released[i]] = BoxOn;

    Record& r = *found.record;
    if (found.known) {
        if (r.result == CorralRecordOpen) return CorralResult::Open;
        return r.result == CorralRecordDead ? CorralResult::Dead : CorralResult::Pending;
    }
    const bool runSpent = counters_.runRecords >= V::RunRecordLimit;
    if (runSpent || counters_.testRecords >= V::TestRecordLimit) {
        if (atRoot_ && runSpent) counters_.runSpentTests++;
        return CorralResult::Open;
    }
    counters_.runRecords++;
    counters_.testRecords++;
    counters_.recordsMade++;
    if (r.player == 0) table_.noteFilled(&r);
    r.stamp = stamp;
    for (int i = 0; i < keptCount; i++) r.boxes[i] = static_cast<std::int16_t>(kept[i]);
    r.player = static_cast<std::int16_t>(q);
    r.count = static_cast<std::uint8_t>(keptCount);
    r.result = CorralRecordUndecided;
    queue_.append(&r, MaxBoxes - keptCount);
    return CorralResult::Pending;
}

} // namespace cw

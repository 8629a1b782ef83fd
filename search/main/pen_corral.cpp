// The main search's corral test: cut-off areas around a pushed box, searched with their bordering
// boxes alone, verdicts cached per calling search.
#include "search/main/pen_corral.h"

#include "solver/primitives.h"

namespace cw {

namespace {

bool touchesMarked(const Level& lv, const int* marks, int cell) {
    for (int k = 0; k < 8; k++)
        if (marks[cell + lv.ringOffset[k]] != 0) return true;
    return false;
}

} // namespace

bool PenCorral::penTest(int cell, int player, const int* reach) {
    const int cells = lv_.cellCount;
    const int* board = board_;
    // Most pushes cut no area off: then there is nothing to test.
    bool cutOff = false;
    for (int k = 0; k < 8 && !cutOff; k++) {
        const int n = cell + lv_.ringOffset[k];
        cutOff = board[n] == Free && reach[n] == 0;
    }
    if (!cutOff) return false;
    for (int c = 0; c < cells; c++) known_[c] = reach[c];
    for (int k = 0; k < 8; k++) {
        const int n = cell + lv_.ringOffset[k];
        if (board[n] != Free || known_[n] != 0) continue;
        for (int c = 0; c < cells; c++) penArea_[c] = 0;
        reachFill(lv_, board, penArea_.data(), n);
        const CorralResult d = penBoxes(player);
        if (d == CorralResult::Dead) return true;
        for (int c = 0; c < cells; c++) known_[c] |= penArea_[c];
        if (d == CorralResult::TooLarge || d == CorralResult::Stopped) continue;

        // Widen: the area together with each free area beyond one of its bordering boxes.
        for (int c = 0; c < cells; c++) {
            union_[c] = penArea_[c] | reach[c];
            area0_[c] = penArea_[c];
        }
        const int boxCount = *boxCount_;
        for (int b = 0; b < boxCount; b++) {
            const int box = boxes_[b];
            if (!touchesMarked(lv_, area0_.data(), box)) continue;
            for (int r = 0; r < 8; r++) {
                const int f = box + lv_.ringOffset[r];
                if (board[f] != Free || union_[f] != 0) continue;
                for (int c = 0; c < cells; c++) penArea_[c] = 0;
                reachFill(lv_, board, penArea_.data(), f);
                for (int c = 0; c < cells; c++) penArea_[c] |= area0_[c];
                if (penBoxes(player) == CorralResult::Dead) return true;
                for (int c = 0; c < cells; c++) union_[c] |= penArea_[c];
            }
        }
    }
    return false;
}

CorralResult PenCorral::penBoxes(int player) {
    search_.clearBoxes();
    const int boxCount = *boxCount_;
    for (int b = 0; b < boxCount; b++) {
        const int box = boxes_[b];
        if (touchesMarked(lv_, penArea_.data(), box) && !search_.addBox(box)) return CorralResult::TooLarge;
    }
    // The caller's walls stay put during its search; they are taken once per calling search.
    if (!wallsReady_) {
        search_.takeWalls(board_);
        wallsReady_ = true;
    }
    return search_.run(player);
}

} // namespace cw

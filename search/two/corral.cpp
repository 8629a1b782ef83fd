// Corral deadlock test of thread two: a free area next to the moved box that the player cannot reach
// is examined as a reduced problem of the boxes around it, decided by a small push search whose
// verdicts are kept in the pattern cache.
#include "search/two/two_solver.h"

namespace cw {

namespace {

bool contains(const int* list, int count, int value) {
    for (int i = 0; i < count; i++)
        if (list[i] == value) return true;
    return false;
}

} // namespace

bool TwoSolver::corralDeadlock(int u, int t) {
    for (int c = 0; c < lv_.cellCount; c++) corralMark_[c] = 0;
    reachFill(lv_, two_.threadTwoBoard.data(), corralMark_.data(), t);
    return corralDeadlock(u, t, corralMark_.data());
}

bool TwoSolver::corralDeadlock(int u, int t, const int* reach) {
    corralAreas = -1;
    const int cells = lv_.cellCount;
    const int* board = two_.threadTwoBoard.data();
    const auto& ring = lv_.ringOffset;

    // Cheap exit first: when every free cell around the box is reachable there is no corral.
    bool cutOff = false;
    for (int k = 0; k < 8 && !cutOff; k++) {
        const int c = u + ring[k];
        cutOff = board[c] == Free && reach[c] == 0;
    }
    if (!cutOff) return false;

    // The player's area is `reach` already; only the others are flooded.
    int* label = corralLabel_.data();
    for (int c = 0; c < cells; c++) label[c] = reach[c] != 0 ? 1 : 0;
    int next = 2;
    for (int c = 0; c < cells; c++)
        if (board[c] == Free && label[c] == 0) labelFill(lv_, board, label, c, next++);
    corralAreas = next - 2;

    int areas[8];
    int areaCount = 0;
    for (int k = 0; k < 8; k++) {
        const int c = u + ring[k];
        if (board[c] == Free && label[c] != 1 && !contains(areas, areaCount, label[c]))
            areas[areaCount++] = label[c];
    }
    if (areaCount == 0) return false;

    int kept = 0;
    for (int i = 0; i < areaCount; i++) {
        const CorralResult r = corralSearch(t, areas[i], -1);
        if (r == CorralResult::Dead) return true;
        if (r != CorralResult::TooLarge) areas[kept++] = areas[i];
    }
    std::vector<int>& pairs = corralPairs_;
    for (int i = 0; i < kept; i++) {
        const int a = areas[i];
        pairs.clear();
        for (int j = 0; j < two_.threadTwoBoxCount; j++) {
            const int w = two_.workBoxList[j];
            bool touches = false;
            for (int k = 0; k < 8 && !touches; k++)
                touches = label[w + ring[k]] == a && board[w + ring[k]] == Free;
            if (!touches) continue;
            for (int k = 0; k < 8; k++) {
                const int c = w + ring[k];
                if (board[c] != Free) continue;
                const int l = label[c];
                if (l != 1 && l != a && !contains(pairs.data(), static_cast<int>(pairs.size()), l))
                    pairs.push_back(l);
            }
        }
        for (int b : pairs)
            if (corralSearch(t, a, b) == CorralResult::Dead) return true;
    }
    return false;
}

CorralResult TwoSolver::corralSearch(int t, int a, int b) {
    if (!gatherCorralBoxes(a, b)) return CorralResult::TooLarge;
    // The packing solver also refuses a box frozen on its goal.
    corral_.setRules(nullptr, packingMode ? FreezeRule::AnyFrozen : FreezeRule::OffGoal, &control_);
    corral_.takeWalls(two_.threadTwoBoard.data());
    return corral_.run(t);
}

// The boxes next to a free cell labelled a (or b, when not negative) into the corral search; false
// when there are more than it takes.
bool TwoSolver::gatherCorralBoxes(int a, int b) {
    const int* board = two_.threadTwoBoard.data();
    const int* label = corralLabel_.data();
    corral_.clearBoxes();
    for (int j = 0; j < two_.threadTwoBoxCount; j++) {
        const int w = two_.workBoxList[j];
        bool touches = false;
        for (int k = 0; k < 8 && !touches; k++) {
            const int c = w + lv_.ringOffset[k];
            touches = board[c] == Free && (label[c] == a || (b >= 0 && label[c] == b));
        }
        if (touches && !corral_.addBox(w)) return false;
    }
    return true;
}

} // namespace cw

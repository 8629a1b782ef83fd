// The corral test of the bidirectional searches: finding the corrals next to a pushed box and
// handing the boxes bordering each to the corral search.
#include "search/bidir/subset_corral.h"

namespace cw {

template <typename V> bool SubsetCorral<V>::corralTest(int cell, int player, const int* reach) {
    return V::Pairs ? corralsAndPairsAround(cell, player, reach) : corralsAround(cell, player, reach);
}

template <typename V> bool SubsetCorral<V>::corralsAround(int cell, int player, const int* reach) {
    const int* board = stage_.stageBoard.data();
    seen_.clear();
    for (int k = 0; k < 8; k++) {
        const int x = cell + lv_.ringOffset[k];
        if (board[x] != Free || reach[x] != 0 || seen_[x] != 0) continue;
        area_.fill(lv_, board, x);
        if (refuses(corralSubsetTest(area_.data(), player))) return true;
        seen_.add(lv_, board, x);
    }
    return false;
}

// Each corral alone, then joined with each free area beyond one of the boxes that border it: two
// corrals may be dead together where neither is alone.
template <typename V> bool SubsetCorral<V>::corralsAndPairsAround(int cell, int player, const int* reach) {
    const int* board = stage_.stageBoard.data();
    const auto& ring = lv_.ringOffset;
    seen_.clear();
    for (int k = 0; k < 8; k++) {
        const int x = cell + ring[k];
        if (board[x] != Free || reach[x] != 0 || seen_[x] != 0) continue;
        first_.fill(lv_, board, x);
        if (refuses(corralSubsetTest(first_.data(), player))) return true;
        seen_.add(lv_, board, x);
        // Covered: the player's region (reach), this corral and the areas joined to it so far.
        covered_.fill(lv_, board, x);
        for (int j = 0; j < stage_.stageBoxCount; j++) {
            const int b = stage_.stageBoxList[j];
            bool borders = false;
            for (int r = 0; r < 8 && !borders; r++) borders = first_[b + ring[r]] != 0;
            if (!borders) continue;
            for (int r = 0; r < 8; r++) {
                const int y = b + ring[r];
                if (board[y] != Free || reach[y] != 0 || covered_[y] != 0) continue;
                area_.fill(lv_, board, y);
                if (refuses(corralSubsetTest(area_.data(), player, first_.data()))) return true;
                covered_.add(lv_, board, y);
            }
        }
    }
    return false;
}

template <typename V>
CorralResult SubsetCorral<V>::corralSubsetTest(const int* area, int player, const int* also) {
    const auto& ring = lv_.ringOffset;
    search_.clearBoxes();
    for (int j = 0; j < stage_.stageBoxCount; j++) {
        const int b = stage_.stageBoxList[j];
        bool borders = false;
        for (int r = 0; r < 8 && !borders; r++)
            borders = area[b + ring[r]] != 0 || (also != nullptr && also[b + ring[r]] != 0);
        if (borders && !search_.addBox(b)) return CorralResult::TooLarge; // not tested by this variant
    }
    return search_.run(player);
}

template class SubsetCorral<SmallSubset>;
template class SubsetCorral<LargeSubset>;

} // namespace cw

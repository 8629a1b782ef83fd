/*
 * Holds a solution as pushes with the walk before each, and plans shortest walks for a stretch of
 * pushes. planWalks plays the pushes on a board, flooding WalkMap from the player to each push's
 * standing cell. assign uses it on the whole solution, and replace splices in pushes and walks
 * planned elsewhere, keeping moves_ equal to the push count plus the walk letters so that text()
 * can reserve exactly.
 */
#include "optimize/push_list.h"

#include "solver/trace.h"

namespace cw {

bool planWalks(const SolutionBoard& sb, int* board, int& player, std::span<const Push> pushes,
               const Push* next, WalkMap& walk, std::vector<std::string>& walks) {
    walks.clear();
    auto walkTo = [&](const Push& p) {
        const int stand = sb.stand(p);
        // A push needs its box on `from` and a free standing cell. The loop below also checks the
        // cell beyond, while `next` needs only its stand.
        if (board[p.from] != BoxOn || board[stand] != Free) return false;
        walk.flood(sb.lv, board, player, stand);
        if (walk.distance(stand) < 0) return false;
        walks.emplace_back();
        walk.appendWalk(sb.lv, stand, walks.back());
        return true;
    };
    for (const Push& p : pushes) {
        if (!walkTo(p) || board[sb.target(p)] != Free) return false;
        playPush(sb, board, p);
        // After a push the player stands on the cell the box left.
        player = p.from;
    }
    // `next` is walked to but not played, so the caller can count the walk before the push that
    // follows a stretch.
    return next == nullptr || walkTo(*next);
}

void PushList::assign(const SolutionBoard& sb, std::vector<Push> pushes, WalkMap& walk) {
    pushes_ = std::move(pushes);
    Board board = sb.start;
    int player = sb.startPlayer;
    // A string that replayed has pushes that can be played with any walks before them.
    planWalks(sb, board.data(), player, pushes_, nullptr, walk, walks_);
    moves_ = pushCount();
    for (const std::string& w : walks_) moves_ += static_cast<int>(w.size());
}

std::string PushList::text() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(moves_));
    for (std::size_t t = 0; t < pushes_.size(); t++) {
        text += walks_[t];
        text += moveLetters[4 + pushes_[t].dir][0];
    }
    return text;
}

void PushList::replace(int first, int last, std::span<const Push> pushes,
                       std::span<const std::string> walks) {
    const auto f = static_cast<std::ptrdiff_t>(first);
    const auto l = static_cast<std::ptrdiff_t>(last);
    // With pushes after `last`, the walk before push `last` is replaced too. With 10 pushes,
    // replacing [3, 5) by three pushes removes walks 3 to 5 and expects four new walks.
    const bool followed = last < pushCount();
    // The walks that change: those of the replaced pushes and, when pushes follow, the next one's.
    const std::ptrdiff_t oldWalkEnd = followed ? l + 1 : l;
    for (std::ptrdiff_t t = f; t < oldWalkEnd; t++) moves_ -= static_cast<int>(walks_[t].size());
    moves_ += static_cast<int>(pushes.size()) - static_cast<int>(last - first);
    for (const std::string& w : walks) moves_ += static_cast<int>(w.size());

    pushes_.erase(pushes_.begin() + f, pushes_.begin() + l);
    pushes_.insert(pushes_.begin() + f, pushes.begin(), pushes.end());
    walks_.erase(walks_.begin() + f, walks_.begin() + oldWalkEnd);
    walks_.insert(walks_.begin() + f, walks.begin(), walks.end());
}

} // namespace cw

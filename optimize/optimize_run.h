#pragma once
// One run of the optimiser over one solution: the solution as it stands and the steps that shorten
// it. The schedule and the commit of changes are in optimizer.cpp, the window passes in
// window_pass.cpp, the new order of pushes in reorder.cpp.
#include <span>
#include <string>
#include <vector>

#include "optimize/box_route.h"
#include "optimize/optimizer.h"
#include "optimize/push_list.h"
#include "optimize/solution_board.h"
#include "optimize/stop_check.h"
#include "optimize/walk_map.h"
#include "optimize/window.h"
#include "optimize/window_search.h"

namespace cw {

// The optimiser's scratch, kept from run to run so that no run allocates its large tables again.
struct OptimizerTables {
    SolutionBoard board;
    WalkMap walk;
    Window window;
    WindowSearch search;
    WindowFind found;
    Board cursor{}; // the position a pass has reached
    Board scratch{};
    std::vector<Push> pushes;
    std::vector<std::string> walks;
    // Box reroutes: which box each push moves, each box's pushes, and the one-box search.
    BoxRoute route;
    std::vector<int> boxOfPush;
    std::vector<std::vector<int>> pushesOfBox;
    std::vector<Push> others;
    std::vector<Push> path;
    Board reach{};
    std::array<int, MaxCells> queue{};
};

// The widths of the window passes for a way of keying the player, narrowest first.
std::span<const WindowParams> windowWidths(PlayerKey key);

class OptimizeRun {
  public:
    OptimizeRun(const Level& level, OptimizerTables& tables, const OptimizeRequest& request,
                RunControl& control, StopCheck& stop)
        : level_(level), t_(tables), sb_(tables.board), request_(request), control_(control), stop_(stop) {}

    OptimizeResult run(std::string_view moves);

  private:
    // Replaces pushes [first, last) and their walks (see PushList::replace) when the whole string then
    // replays and is shorter; true when the change was kept.
    bool commit(int first, int last, std::span<const Push> pushes, std::span<const std::string> walks);
    // Progress words and the caller's hook after a kept change.
    void announce();

    // Window passes (window_pass.cpp): passes at each width in turn until one finds nothing.
    void widen(std::span<const WindowParams> widths, PlayerKey key);
    bool windowPass(const WindowParams& params, PlayerKey key, bool everyWindow);
    // Whether a window at `first` spans pushes changed since the last pass began.
    bool changedSince(int first, int lookahead, int pass) const;
    bool tryWindow(int first, int player, const WindowParams& params, PlayerKey key);

    // Box reroutes (reroute.cpp): one box's pushes between two of them replaced by its fewest, all
    // other pushes kept in order, until no reroute is kept.
    void rerouteBoxes();
    void numberBoxes();
    bool tryReroute(int box, int first, int last);
    void emptyBoardDistances(int from);

    // Moves at fixed pushes (reorder.cpp): passes of swapped runs until one changes nothing.
    void shortenMoves();
    bool reorderPass();
    bool trySwap(int first, int middle, int last, int player);
    int runEnd(int t) const;

    const Level& level_;
    OptimizerTables& t_;
    const SolutionBoard& sb_;
    const OptimizeRequest& request_;
    RunControl& control_;
    StopCheck& stop_;
    PushList list_;
    // Per push of list_, the number of the pass during which it last changed (its walk included), so
    // a pass repeated at one width searches only the windows over changes since the last.
    std::vector<int> changedIn_;
    int pass_ = 0;
    SolutionSize best_;
    int dropped_ = 0;
};

} // namespace cw

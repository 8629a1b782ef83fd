/*
 * Drives one optimisation. Optimizer::run refuses a level that is not ready; otherwise it builds
 * the shared board, passes the moves to an OptimizeRun, and then sets why the search stopped.
 * OptimizeRun::run reads the pushes, rebuilds them with shortest walks, then reroutes boxes,
 * reorders pushes, runs window passes and reorders again, each under StopCheck. Every change goes
 * through commit, which keeps it only when it is shorter for the goal and the whole string
 * replays; commit then updates best_, the per-push change marks and the progress words.
 */
#include "optimize/optimizer.h"

#include "optimize/optimize_run.h"
#include "solver/trace.h"

namespace cw {

namespace {

// The share of the budget the pushes phase may take when pushes come first; the rest is left to the
// searches that count walks. More finds more pushes on long solutions, less leaves more for moves.
constexpr std::int64_t PushPhasePercent = 70;

} // namespace

const char* goalName(OptimizeGoal goal) {
    return goal == OptimizeGoal::Pushes ? "pushes" : "moves";
}

const char* endText(OptimizeEnd end) {
    switch (end) {
    case OptimizeEnd::Shorter:
        return "shorter";
    case OptimizeEnd::NotShorter:
        return "not shorter";
    case OptimizeEnd::Refused:
        return "refused";
    case OptimizeEnd::ReplayFault:
        return "replay fault";
    }
    return "";
}

const char* stopText(OptimizeStop stop) {
    switch (stop) {
    case OptimizeStop::Done:
        return "done";
    case OptimizeStop::Budget:
        return "budget";
    case OptimizeStop::Cancel:
        return "cancel";
    }
    return "";
}

Optimizer::Optimizer(std::byte* memory, std::size_t bytes) : tables_(std::make_unique<OptimizerTables>()) {
    // The window searches use the caller's memory, while the tables are allocated once here and
    // reused by every run.
    tables_->search.attach(memory, bytes);
}

Optimizer::~Optimizer() = default;

OptimizeResult Optimizer::run(const Level& level, std::string_view moves, const OptimizeRequest& request,
                              RunControl& control) {
    StopCheck stop(control, request.deadlineMs);
    const std::int64_t started = nowMs();
    OptimizeResult result;
    if (level.levelStatus != Outcome::Ready) {
        result.end = OptimizeEnd::Refused;
        result.before = sizeOf(moves);
        result.after = result.before;
        result.reason = std::string("the level is not ready to solve (") + stateText(level.levelStatus) + ")";
    } else {
        tables_->board.build(level);
        OptimizeRun run(level, *tables_, request, control, stop);
        result = run.run(moves);
    }
    result.elapsedMs = nowMs() - started;
    // A cancel is reported ahead of the budget when both apply; when neither applies, the default
    // Done stands.
    if (stop.cancelled())
        result.stop = OptimizeStop::Cancel;
    else if (nowMs() >= request.deadlineMs)
        result.stop = OptimizeStop::Budget;
    return result;
}

void OptimizeRun::announce() {
    control_.optimizeMoves.store(best_.moves, std::memory_order_relaxed);
    control_.optimizePushes.store(best_.pushes, std::memory_order_relaxed);
    if (request_.improved) request_.improved(best_);
}

bool OptimizeRun::commit(int first, int last, std::span<const Push> pushes,
                         std::span<const std::string> walks) {
    // The change is tried on a copy, so a rejected one leaves list_ untouched.
    PushList next = list_;
    next.replace(first, last, pushes, walks);
    const SolutionSize size{next.moveCount(), next.pushCount()};
    if (!shorter(size, best_, request_.goal)) return false;
    // A zero from replayCheck is taken as a failed replay: the change is counted in dropped_ and
    // thrown away.
    if (replayCheck(level_, next.text()) == 0) {
        dropped_++;
        return false;
    }
    list_ = std::move(next);
    // Keeps changedIn_ in step with the pushes. The replaced entries go, one entry per new push
    // marked pass_ takes their place, and the push after the stretch is marked too because its
    // walk changed. For first 2, last 5 and two new pushes, entries 2 and 3 are new, and entry 4
    // (the old push 5) gets pass_.
    const auto f = changedIn_.begin() + first;
    changedIn_.erase(f, changedIn_.begin() + last);
    changedIn_.insert(changedIn_.begin() + first, pushes.size(), pass_);
    const std::size_t after = static_cast<std::size_t>(first) + pushes.size();
    if (after < changedIn_.size()) changedIn_[after] = pass_;
    best_ = size;
    announce();
    return true;
}

OptimizeResult OptimizeRun::run(std::string_view moves) {
    const std::int64_t started = nowMs();
    OptimizeResult result;
    result.before = sizeOf(moves);
    result.after = result.before;
    std::vector<Push> pushes;
    result.reason = readPushes(sb_, moves, pushes);
    if (!result.reason.empty()) {
        result.end = OptimizeEnd::Refused;
        return result;
    }
    // Holds the given string first, so a NotShorter result returns it unchanged.
    result.moves = moves;
    best_ = result.before;
    announce();

    // Shortest walks before every push: never longer than the walks given.
    list_.assign(sb_, std::move(pushes), t_.walk);
    // Every push starts as unchanged, in pass 0.
    changedIn_.assign(static_cast<std::size_t>(list_.pushCount()), 0);
    const SolutionSize walked{list_.moveCount(), list_.pushCount()};
    // The rebuilt string is kept only when it is shorter for the goal. A rebuild that fails its
    // replay ends the run at once.
    if (shorter(walked, best_, request_.goal)) {
        if (replayCheck(level_, list_.text()) == 0) {
            result.end = OptimizeEnd::ReplayFault;
            result.reason = "the solution rebuilt with shortest walks failed its replay";
            return result;
        }
        best_ = walked;
        announce();
    }
    // Reroutes and reorders come before the window passes, and a last reorder follows them. Only
    // the pushes goal runs the Region-keyed passes.
    rerouteBoxes();
    shortenMoves();
    if (request_.goal == OptimizeGoal::Pushes) {
        // The Region passes get PushPhasePercent of the time left: with started 0 and deadline
        // 10000, their phase ends at 7000, leaving 3000 for the Cell passes and the last reorder.
        stop_.phaseUntil(started + (stop_.deadlineMs() - started) * PushPhasePercent / 100);
        widen(windowWidths(PlayerKey::Region), PlayerKey::Region);
        stop_.endPhase();
    }
    widen(windowWidths(PlayerKey::Cell), PlayerKey::Cell);
    shortenMoves();

    result.droppedChanges = dropped_;
    const std::string text = list_.text();
    const SolutionSize size = sizeOf(text);
    // Compares the result with the given size, not with best_, and replays the whole string once
    // more before taking it.
    if (!shorter(size, result.before, request_.goal)) {
        result.end = OptimizeEnd::NotShorter;
    } else if (replayCheck(level_, text) == 0) {
        result.end = OptimizeEnd::ReplayFault;
        result.reason = "the shortened solution failed its last replay";
    } else {
        result.end = OptimizeEnd::Shorter;
        result.moves = text;
        result.after = size;
    }
    return result;
}

} // namespace cw

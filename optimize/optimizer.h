#pragma once
// The solution optimiser: takes a solved level and its move string and, within a time budget, returns
// a solution that is never longer and usually much shorter. Window searches along the solution cut
// pushes (or moves, by the goal); shortest walks and a new order of independent pushes cut moves at
// fixed pushes. Every change is replayed whole before it is kept, so at any moment, also on a cancel
// or at the end of the budget, the best string so far stands and replays.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "optimize/solution_size.h"
#include "solver/board.h"
#include "solver/run_control.h"

namespace cw {

struct OptimizerTables;

// How an optimisation ended for the solution it was given.
enum class OptimizeEnd {
    Shorter,     // a shorter solution replaced it
    NotShorter,  // nothing shorter was found: it stands
    Refused,     // it does not solve the level (`reason` says where it fails), or the level is not ready
    ReplayFault, // the shorter string failed its last replay: the given one stands (`reason` says so)
};

// Why the optimiser stopped searching.
enum class OptimizeStop {
    Done,   // a pass at the widest windows found nothing more
    Budget, // the time budget ran out
    Cancel, // the run's stop request (the user's cancel)
};

struct OptimizeRequest {
    OptimizeGoal goal = OptimizeGoal::Pushes;
    std::int64_t deadlineMs = 0; // the nowMs() at which the budget ends
    // Called on the optimiser's thread after every change that was kept, with the new counts.
    std::function<void(const SolutionSize&)> improved;
};

struct OptimizeResult {
    OptimizeEnd end = OptimizeEnd::NotShorter;
    OptimizeStop stop = OptimizeStop::Done;
    std::string moves; // the solution to keep: the shorter one, else the one given; empty when refused
    SolutionSize before;
    SolutionSize after;
    std::string reason;     // why a string was refused or a result dropped
    int droppedChanges = 0; // changes that failed their replay and were not kept
    std::int64_t elapsedMs = 0;
};

class Optimizer {
  public:
    // The window searches keep their nodes in [memory, memory + bytes) (64-byte aligned); they never
    // write outside it. Without memory only the moves are shortened.
    Optimizer(std::byte* memory, std::size_t bytes);
    ~Optimizer();
    Optimizer(const Optimizer&) = delete;
    Optimizer& operator=(const Optimizer&) = delete;

    // Shortens `moves`, a solution of `level` (a parsed, ready level), until the request's deadline,
    // a stop request on `control` or the end of its passes. Writes the progress words of `control`.
    OptimizeResult run(const Level& level, std::string_view moves, const OptimizeRequest& request,
                       RunControl& control);

  private:
    std::unique_ptr<OptimizerTables> tables_; // scratch kept from run to run
};

// "pushes" or "moves".
const char* goalName(OptimizeGoal goal);
// What the end says in plain words ("shorter", "not shorter", "refused", "replay fault").
const char* endText(OptimizeEnd end);
// "done", "budget", "cancel".
const char* stopText(OptimizeStop stop);

} // namespace cw

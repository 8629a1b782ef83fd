#pragma once
// What every loop of the optimiser polls: the run's stop request (the user's cancel) and the end of
// its time budget, and optionally the earlier end of one phase of the budget.
#include <cstdint>

#include "solver/run_control.h"

namespace cw {

class StopCheck {
  public:
    StopCheck(const RunControl& control, std::int64_t deadlineMs)
        : control_(control), deadlineMs_(deadlineMs), phaseEndMs_(deadlineMs) {}

    // Whether the current phase must end: a cancel, the budget's end or the phase's end.
    bool phaseOver() const { return control_.stopRequested() || nowMs() >= phaseEndMs_; }
    // Whether the whole run must end: a cancel or the budget's end.
    bool over() const { return control_.stopRequested() || nowMs() >= deadlineMs_; }
    bool cancelled() const { return control_.stopRequested(); }

    // The current phase ends at `ms` (never past the budget's end); endPhase() lifts that again.
    void phaseUntil(std::int64_t ms) { phaseEndMs_ = ms < deadlineMs_ ? ms : deadlineMs_; }
    void endPhase() { phaseEndMs_ = deadlineMs_; }
    std::int64_t deadlineMs() const { return deadlineMs_; }

  private:
    const RunControl& control_;
    const std::int64_t deadlineMs_;
    std::int64_t phaseEndMs_;
};

} // namespace cw

/*
 * Free helpers of the run control: milliseconds of the steady clock, the statistics' stage names,
 * and a process-wide serial for live positions.
 */
#include "solver/run_control.h"

#include <atomic>
#include <chrono>

namespace cw {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* stageName(SolvedStage stage) {
    switch (stage) {
    case SolvedStage::Main:
        return "main";
    case SolvedStage::MeetDuringMain:
        return "meet-in-main";
    case SolvedStage::Meet:
        return "meet";
    case SolvedStage::Full:
        return "full";
    case SolvedStage::Feature:
        return "feature";
    case SolvedStage::None:
        break;
    }
    return "";
}

std::uint64_t LivePosition::nextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    // fetch_add returns the old value, so serials start at 1 and 0 is never handed out.
    return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace cw

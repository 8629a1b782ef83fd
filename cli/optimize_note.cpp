/*
 * Builds the one-line note on an optimisation from its result: the case of OptimizeEnd picks the
 * wording, filled with the counts before and after, the elapsed time and why the search stopped. A
 * count of dropped changes is added at the end.
 */
#include "cli/optimize_note.h"

#include <cstdio>

namespace cwcli {

namespace {

std::string counts(const cw::SolutionSize& s) {
    return std::to_string(s.moves) + " moves, " + std::to_string(s.pushes) + " pushes";
}

// Why the search stopped, as it reads after the seconds.
const char* stoppedBy(cw::OptimizeStop stop) {
    switch (stop) {
    case cw::OptimizeStop::Done:
        return "";
    case cw::OptimizeStop::Budget:
        return ", when its time ran out";
    case cw::OptimizeStop::Cancel:
        return ", cancelled";
    }
    // Reached only for a value that is none of the three stops, so the caller still gets a string.
    return "";
}

} // namespace

std::string optimizeNote(const cw::OptimizeResult& r) {
    char seconds[32];
    // Elapsed time to one decimal: 3240 ms prints "3.2 s".
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(r.elapsedMs) / 1000.0);
    std::string note;
    switch (r.end) {
    case cw::OptimizeEnd::Shorter:
        note = "optimised from " + counts(r.before) + " to " + counts(r.after) + " in " + seconds +
               stoppedBy(r.stop);
        break;
    case cw::OptimizeEnd::NotShorter:
        note = "no shorter solution found in " + std::string(seconds) + stoppedBy(r.stop) +
               "; the solution stands (" + counts(r.before) + ")";
        break;
    case cw::OptimizeEnd::Refused:
        note = "the moves do not solve the level: " + r.reason;
        break;
    case cw::OptimizeEnd::ReplayFault:
        note = "the solution stands (" + counts(r.before) + "): " + r.reason;
        break;
    }
    // Added after every case, Refused included.
    if (r.droppedChanges > 0)
        note += "; " + std::to_string(r.droppedChanges) + " changes failed their replay and were dropped";
    return note;
}

} // namespace cwcli

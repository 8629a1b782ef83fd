/*
 * Fills the enable table from a window state. If the stores are not ready, every control is off. A
 * batch, solve or play leaves only its own stopping control on. Otherwise loading, level
 * selection, solving and trace controls follow the loaded set and the trace.
 */
#include "ui/enable_rules.h"

namespace cwui {

EnableTable enableRules(const EnableState& s) {
    EnableTable on{};
    if (!s.storesReady) return on;
    if (s.batch) {
        on[CtlOption] = true;
        return on;
    }
    if (s.solving) {
        on[s.optimizing ? CtlOptimize : CtlSolve] = true;
        return on;
    }
    if (s.playing) {
        on[CtlPlay] = true;
        return on;
    }
    on[CtlSample] = on[CtlText] = on[CtlFile] = on[CtlFolder] = true;
    if (s.levelTotal > 1) {
        on[CtlLevelEdit] = on[CtlGo] = true;
        on[CtlPrev] = s.levelNumber != 1;
        on[CtlNext] = s.levelNumber != s.levelTotal;
    }
    on[CtlSolve] = s.levelTotal > 0 && s.levelState == cw::Outcome::Ready;
    on[CtlOptimize] = on[CtlSolve] && s.solutionLength > 0;
    if (s.solutionLength > 0) {
        // Top and Back need a step already taken. At index 0 of a 5-move solution, only Play and
        // Forward are on; at index 5, only Top and Back are.
        on[CtlTop] = on[CtlStepBack] = s.moveIndex != 0;
        on[CtlPlay] = on[CtlStepForward] = s.moveIndex < s.solutionLength;
    }
    on[CtlOption] = true;
    return on;
}

} // namespace cwui

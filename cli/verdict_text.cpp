#include "cli/verdict_text.h"

#include "level/reason_text.h"

namespace cwcli {

std::string verdictText(const cw::Level& level) {
    const cw::Outcome status = level.levelStatus;
    // A level ready to solve says so, where the window shows nothing.
    if (status == cw::Outcome::Ready) return "Ready";
    std::string text = cw::stateText(status);
    // Size Over and Boxes Over say why by their names; the other two need the reason.
    if (status == cw::Outcome::Irregular || status == cw::Outcome::Impossible) {
        const std::string why = cw::verdictReasonText(level);
        if (!why.empty()) text += ": " + why;
    }
    return text;
}

} // namespace cwcli

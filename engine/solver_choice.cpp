// The --solver list: its reading and its written form.
#include "engine/solver_choice.h"

namespace cw {

// "both" is accepted only as the whole text, so "both,feature" fails on the name "both". On
// failure `choice` is left as it was.
bool parseSolverChoice(std::string_view text, SolverChoice& choice, std::string& why) {
    if (text == "both") {
        choice = SolverChoice::Both;
        return true;
    }
    SolverChoice c{false, false, false};
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // When there is no further comma, a count of npos takes the rest of the text as the last
        // name.
        const std::string_view name =
            text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        bool* slot = name == "one"       ? &c.one
                     : name == "two"     ? &c.two
                     : name == "feature" ? &c.feature
                                         : nullptr;
        // A repeated name finds its flag already set. For example, "one,one" fails on the second
        // "one" with "'one' is named twice".
        if (slot == nullptr || *slot) {
            why.assign(1, '\'');
            why.append(name);
            why.append(slot == nullptr ? "' is no search" : "' is named twice");
            // "one,,two" or a trailing comma yields an empty name. The quoted message would then
            // read "'' is no search", so it is replaced.
            if (name.empty()) why = "an empty name";
            return false;
        }
        *slot = true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    choice = c;
    return true;
}

std::string solverChoiceName(const SolverChoice& choice) {
    // Both is checked first, so {true, true, false} prints "both" rather than "one,two". An
    // all-false choice yields an empty string.
    if (choice == SolverChoice::Both) return "both";
    std::string s;
    for (const auto& [on, name] :
         {std::pair{choice.one, "one"}, {choice.two, "two"}, {choice.feature, "feature"}}) {
        if (!on) continue;
        if (!s.empty()) s += ',';
        s += name;
    }
    return s;
}

} // namespace cw

// The bench's switches of the feature search, read from a comma list.
#include "search/feature/feature_options.h"

#include <charconv>

namespace cw {

namespace {

// "A:B" into two weights of 0 to 255.
bool readWeights(std::string_view text, int& advisor, int& other) {
    // Splits at the first colon only, so "1:2:3" fails because "2:3" is not a whole number;
    // "1:100" gives advisor 1 and other 100.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const auto number = [](std::string_view s, int& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole piece must be read: an empty piece, trailing text or a value out of 0 to 255
        // such as "-1" or "300" fails.
        return ec == std::errc() && end == s.data() + s.size() && out >= 0 && out <= 255;
    };
    return number(text.substr(0, colon), advisor) && number(text.substr(colon + 1), other);
}

// `text` followed by `name` in quotes (appended piece by piece: GCC 12 warns wrongly on the
// concatenation of temporaries here).
std::string quoted(const char* text, std::string_view name) {
    std::string s(text);
    s.push_back('\'');
    s.append(name);
    s.push_back('\'');
    return s;
}

} // namespace

bool parseFeatureOptions(std::string_view text, FeatureOptions& options, std::string& why) {
    // Switches are applied to a fresh copy of the defaults, and `options` is written only on
    // success, so a failed parse leaves the caller's options as they were.
    FeatureOptions o;
    if (text.empty()) {
        options = o;
        return true;
    }
    std::size_t start = 0;
    // The bound is `<=` so that a trailing or doubled comma yields an empty name, which then fails
    // as an unknown option ("astar," is rejected).
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view name =
            text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // Names are matched exactly, and a repeated switch simply applies again, so with
        // "weights=1:2,weights=3:4" the last one wins.
        if (name == "astar") {
            o.mode = FeatureMode::WeightedAStar;
        } else if (name == "no-connectivity") {
            o.connectivity = false;
        } else if (name == "projection") {
            o.projection = true;
        } else if (name == "no-advisors") {
            o.advisors = false;
        } else if (name == "no-rooms") {
            o.rooms = false;
        } else if (name == "no-hotspots") {
            o.hotspots = false;
        } else if (name == "no-plan") {
            o.plan = false;
        } else if (name == "no-room-deadlocks") {
            o.roomDeadlocks = false;
        } else if (name == "patterns") {
            o.patterns = true;
        } else if (name == "no-pi-corrals") {
            o.piCorrals = false;
        } else if (name == "no-deadlocks") {
            o.deadlocks = false;
        } else if (name.substr(0, 6) == "nodes=") {
            const std::string_view n = name.substr(6);
            // `nodeLimit` is unsigned, so "-5" or a value beyond 32 bits is rejected, and
            // "nodes=0" is refused below.
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), o.nodeLimit);
            if (ec != std::errc() || end != n.data() + n.size() || o.nodeLimit == 0) {
                why = quoted("nodes needs a whole number of at least 1, not ", name);
                return false;
            }
        } else if (name.substr(0, 8) == "weights=") {
            if (!readWeights(name.substr(8), o.advisorWeight, o.otherWeight)) {
                why = quoted("weights need two numbers of 0 to 255 such as weights=1:100, not ", name);
                return false;
            }
        } else {
            why = quoted("no feature option is called ", name);
            return false;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    options = o;
    return true;
}

} // namespace cw

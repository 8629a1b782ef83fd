/*
 * Each take method looks only at the argument at the cursor pos_; when it is not the flag it
 * returns false and changes nothing, so commands chain takes with || and fall through to error()
 * when none matches. On success the cursor moves past the flag and its value. On a bad value
 * error_ is set and the cursor stays on the flag, which ends the command's loop, and error() then
 * reports error_, or else why nothing took the argument at the cursor.
 */
#include "cli/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cwcli {

bool OptionReader::take(const char* flag, int& value, int minimum) {
    if (!more() || args_[pos_] != flag) return false;
    if (pos_ + 1 >= args_.size()) {
        error_ = std::string(flag) + " needs a number";
        return false;
    }
    const std::string& text = args_[pos_ + 1];
    char* end = nullptr;
    // Cleared so that an ERANGE seen below comes from this call alone.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // An empty value would pass the end check, as strtoll stops on the terminator; "12s" fails on
    // *end, "0" fails for minimum 1, and the upper bound keeps the cast to int exact.
    if (text.empty() || *end != '\0' || errno != 0 || v < minimum || v > MaxNumberArgument) {
        error_ = std::string(flag) + " needs a whole number from " + std::to_string(minimum) + " to " +
                 std::to_string(MaxNumberArgument) + ", not '" + text + "'";
        return false;
    }
    value = static_cast<int>(v);
    pos_ += 2;
    return true;
}

bool OptionReader::take(const char* flag, std::string& value) {
    if (!more() || args_[pos_] != flag) return false;
    if (pos_ + 1 >= args_.size()) {
        error_ = std::string(flag) + " needs a value";
        return false;
    }
    value = args_[pos_ + 1];
    pos_ += 2;
    return true;
}

bool OptionReader::take(const char* flag, cw::SolverChoice& value) {
    std::string text;
    // The string take has already moved two places, so pos_ is put back on failure to leave the
    // flag at the cursor.
    const std::size_t at = pos_;
    if (!take(flag, text)) return false;
    std::string why;
    if (!cw::parseSolverChoice(text, value, why)) {
        error_ =
            std::string(flag) + " needs both, or a list of one, two and feature such as one,feature: " + why;
        pos_ = at;
        return false;
    }
    return true;
}

bool OptionReader::take(const char* flag, cw::FeatureOptions& value) {
    std::string text;
    const std::size_t at = pos_;
    if (!take(flag, text)) return false;
    std::string why;
    if (!cw::parseFeatureOptions(text, value, why)) {
        error_ = std::string(flag) + ": " + why;
        pos_ = at;
        return false;
    }
    return true;
}

bool OptionReader::take(const char* flag, cw::OptimizeGoal& value) {
    std::string text;
    const std::size_t at = pos_;
    if (!take(flag, text)) return false;
    if (text == "pushes") {
        value = cw::OptimizeGoal::Pushes;
    } else if (text == "moves") {
        value = cw::OptimizeGoal::Moves;
    } else {
        error_ = std::string(flag) + " needs pushes or moves, not '" + text + "'";
        pos_ = at;
        return false;
    }
    return true;
}

bool OptionReader::takeFlag(const char* flag, bool& value) {
    if (!more() || args_[pos_] != flag) return false;
    value = true;
    pos_++;
    return true;
}

bool OptionReader::takeShard(const char* flag, int& index, int& count) {
    if (!more() || args_[pos_] != flag) return false;
    if (pos_ + 1 >= args_.size()) {
        error_ = std::string(flag) + " needs K/N";
        return false;
    }
    const std::string& text = args_[pos_ + 1];
    int k = 0, n = 0;
    char rest = 0;
    // The %c catches trailing text: "2/4" gives 2 conversions, "2/4x" gives 3 and "2" gives 1, and
    // only 2 is taken.
    if (std::sscanf(text.c_str(), "%d/%d%c", &k, &n, &rest) != 2 || n < 1 || k < 1 || k > n ||
        n > MaxNumberArgument) {
        error_ = std::string(flag) + " needs K/N with 1 <= K <= N, not '" + text + "'";
        return false;
    }
    index = k;
    count = n;
    pos_ += 2;
    return true;
}

bool OptionReader::takeOperand(std::string& value) {
    if (!more()) return false;
    const std::string& a = args_[pos_];
    // A lone "-" is an operand; a longer word that starts with a dash is left as an option.
    if (a.size() > 1 && a[0] == '-') return false;
    value = a;
    pos_++;
    return true;
}

bool OptionReader::takeSource(std::string& source) {
    // Once a source is taken, later plain words stay untaken, so error() names them as a second
    // source.
    if (!more() || sourceTaken_) return false;
    const std::string& a = args_[pos_];
    if (a.size() > 1 && a[0] == '-' && a != "--sample") return false;
    source = a;
    sourceTaken_ = true;
    pos_++;
    return true;
}

std::string OptionReader::error() const {
    if (!error_.empty()) return error_;
    if (!more()) return "bad arguments";
    const std::string& a = args_[pos_];
    // "--sample" is excluded here as in takeSource, so a second "--sample" is reported as a second
    // source.
    if (a.size() > 1 && a[0] == '-' && a != "--sample") return "unknown option '" + a + "'";
    return "only one level source may be given, not also '" + a + "'";
}

} // namespace cwcli

/*
 * Reads and writes an INI-style settings file. Every read loads the whole file afresh, finds the
 * first section whose name matches without regard to case, and then the first matching key inside
 * that section; nothing is kept between calls. A write loads the lines, replaces or inserts one
 * "key=value" line, and saves the whole file to a temporary file beside it before renaming it into
 * place. The free functions map Settings fields onto the sections BATCH, OPTION and FILE, put
 * defaults in place of out-of-range numbers, and store remembered places as folders ending in "/".
 */
#include "level/settings_file.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "level/settings_folder.h"

namespace cw {

namespace {

using Lines = std::vector<std::string>;

// Trims only spaces, tabs and "\r", so a line of blanks becomes empty.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Folds ASCII letters only; all other bytes must match exactly.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isComment(std::string_view text) {
    return !text.empty() && (text.front() == ';' || text.front() == '#');
}

// The name of a "[name]" line, nullopt for any other line.
std::optional<std::string_view> sectionOf(std::string_view line) {
    // "[ Batch ] x" gives "Batch", and any text after ']' is ignored. "[]" gives an empty name,
    // while "[abc" with no ']' is no section.
    const std::string_view text = trim(line);
    if (text.size() < 2 || text.front() != '[') return std::nullopt;
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(text.substr(1, close - 1));
}

// The key of a "key=value" line, nullopt for comments and lines without "=".
std::optional<std::string_view> keyOf(std::string_view line) {
    const std::string_view text = trim(line);
    const auto eq = text.find('=');
    // The comment test runs on the trimmed text, so an indented "; a=1" is still a comment. The
    // key ends at the first '=', so "k = a=b" has the key "k".
    if (isComment(text) || eq == std::string_view::npos) return std::nullopt;
    return trim(text.substr(0, eq));
}

// Lines without their "\n"; empty when the file is missing, nullopt when it is there but cannot be read.
std::optional<Lines> loadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // A file that is missing gives no lines, so a later write creates it. A file that exists
        // but cannot be opened, or whose existence cannot be checked, gives nullopt, so
        // writeString then leaves it untouched.
        if (std::filesystem::exists(path, ec) || ec) return std::nullopt;
        return Lines{};
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return std::nullopt;
    Lines lines;
    std::istringstream split(all.str());
    // getline drops each "\n" but keeps a "\r", which writeString uses to tell the file's line
    // ends.
    for (std::string line; std::getline(split, line);) lines.push_back(std::move(line));
    return lines;
}

// Range [begin, end) of the first section called `section`: begin is its header line; nullopt if none.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const Lines& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines[i]);
        if (!name || !sameText(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionOf(lines[end])) ++end;
        return std::pair{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const Lines& lines, std::size_t begin, std::size_t end,
                                   std::string_view key) {
    for (std::size_t i = begin; i < end; ++i) {
        const auto name = keyOf(lines[i]);
        if (name && sameText(*name, key)) return i;
    }
    return std::nullopt;
}

// Writes beside the target and renames, so a failure never leaves a half-written settings file.
bool saveLines(const std::string& path, const Lines& lines) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        out.flush();
        if (!out) {
            std::error_code ignored;
            // A folder that happens to carry the temporary file's name is left alone.
            if (!std::filesystem::is_directory(temp, ignored)) std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

// The path up to and including its last "/", nullopt when it holds none.
std::optional<std::string> folderWithSlash(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(0, slash + 1);
}

} // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

const std::string& SettingsFile::path() const {
    return path_;
}

std::string SettingsFile::readString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
    const auto lines = loadLines(path_);
    if (!lines) return fallback;
    const auto range = findSection(*lines, section);
    if (!range) return fallback;
    const auto at = findKey(*lines, range->first + 1, range->second, key);
    if (!at) return fallback;
    const std::string& line = (*lines)[*at];
    // The value is everything after the first '=', trimmed, so "k = a=b" reads as "a=b".
    return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
}

int SettingsFile::readInt(const std::string& section, const std::string& key, int fallback) const {
    const std::string text = readString(section, key, "");
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // Falls back for a missing or empty value, for text that is not wholly a number ("12x", or
    // "+3", which from_chars rejects), and for values outside the range of int.
    return (text.empty() || ec != std::errc() || stop != end) ? fallback : value;
}

bool SettingsFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    auto loaded = loadLines(path_);
    if (!loaded) return false;
    Lines& lines = *loaded;
    // Keep the file's own line ends: a file written with "\r\n" stays that way.
    bool crlf = false;
    // If any line ends in "\r", every new line gets "\r" too, which saveLines' "\n" completes to
    // "\r\n".
    for (const std::string& line : lines) crlf = crlf || (!line.empty() && line.back() == '\r');
    const std::string eol = crlf ? "\r" : "";
    const std::string entry = key + "=" + value + eol;

    const auto range = findSection(lines, section);
    if (!range) {
        // A new section goes at the end of the file, after one blank line unless the last line is
        // already blank.
        if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back(eol);
        lines.push_back("[" + section + "]" + eol);
        lines.push_back(entry);
    } else if (const auto at = findKey(lines, range->first + 1, range->second, key)) {
        lines[*at] = entry;
    } else {
        // After the section's last non-blank line, so a blank line before the next section stays there.
        std::size_t insert = range->second;
        while (insert > range->first + 1 && trim(lines[insert - 1]).empty()) --insert;
        // With the lines "[A]", "x=1", "", "[B]", the range is 0..3 and insert steps back to 2, so
        // the new entry lands after "x=1".
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), entry);
    }
    return saveLines(path_, lines);
}

bool SettingsFile::writeInt(const std::string& section, const std::string& key, int value) {
    return writeString(section, key, std::to_string(value));
}

std::string settingsFilePath() {
    return settingsFolder() + "/korrin.ini";
}

Settings readSettings(const SettingsFile& file) {
    const Settings defaults;
    Settings s;
    s.playAfter = file.readInt("BATCH", "PlayAfter", defaults.playAfter);
    s.output = file.readInt("BATCH", "Output", defaults.output);
    s.wTrace = file.readInt("BATCH", "wTrace", defaults.wTrace);
    s.uTime = file.readInt("OPTION", "uTime", defaults.uTime);
    // A uTime below 1 and a Speed outside 0..3 are replaced by the defaults.
    if (s.uTime < 1) s.uTime = defaults.uTime;
    s.speed = file.readInt("OPTION", "Speed", defaults.speed);
    if (s.speed < 0 || s.speed > 3) s.speed = defaults.speed;
    // Read as written; the window falls back to both for a list it cannot read.
    s.solvers = file.readString("OPTION", "Solvers", defaults.solvers);
    s.inputFile = file.readString("FILE", "InputFile", defaults.inputFile);
    s.inputFolder = file.readString("FILE", "InputFolder", defaults.inputFolder);
    s.outputFile = file.readString("FILE", "OutputFile", defaults.outputFile);
    return s;
}

bool writeOptions(SettingsFile& file, const Settings& s, const std::string& resultPath) {
    bool ok = file.writeInt("BATCH", "PlayAfter", s.playAfter);
    // Putting the write before "&& ok" makes every option get written even after an earlier
    // failure; ok still ends up false if any write failed.
    ok = file.writeInt("BATCH", "Output", s.output) && ok;
    ok = file.writeInt("BATCH", "wTrace", s.wTrace) && ok;
    ok = file.writeInt("OPTION", "uTime", s.uTime) && ok;
    ok = file.writeInt("OPTION", "Speed", s.speed) && ok;
    ok = file.writeString("OPTION", "Solvers", s.solvers) && ok;
    // The output file is stored only as its folder plus "*", and only when the result path holds a
    // "/".
    if (const auto folder = folderWithSlash(resultPath))
        ok = file.writeString("FILE", "OutputFile", *folder + "*") && ok;
    return ok;
}

bool rememberInputFile(SettingsFile& file, const std::string& chosenFile) {
    const auto folder = folderWithSlash(chosenFile);
    // A path without "/" stores nothing and still counts as success.
    return !folder || file.writeString("FILE", "InputFile", *folder + "*");
}

bool rememberInputFolder(SettingsFile& file, const std::string& chosenFolder) {
    const auto folder = folderWithSlash(chosenFolder);
    return !folder || file.writeString("FILE", "InputFolder", *folder);
}

std::string rememberedFolder(const std::string& value) {
    return folderWithSlash(value).value_or("");
}

} // namespace cw

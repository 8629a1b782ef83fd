/*
 * Picks a LevelSet loader from the form of the source string and turns the set's own failure
 * reports into one of the three load outcomes with a message. A name that is not empty, "--sample"
 * or "-" is tried as a folder before it is taken as a file.
 */
#include "cli/load_set.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace cwcli {

int loadSet(cw::LevelSet& set, const std::string& source, std::string& error) {
    error.clear();
    bool loaded = false;
    if (source.empty() || source == "--sample") {
        loaded = set.loadSample();
    } else if (source == "-") {
        std::string text;
        if (!cw::readAllLimited(STDIN_FILENO, "standard input", cw::MemoryTextLimit, text, error)) {
            set.clear();
            return LoadUnreadable;
        }
        loaded = set.loadPasted(text);
    } else {
        std::error_code code;
        if (std::filesystem::is_directory(source, code)) {
            // Listing the folder once here gives LoadUnreadable with the system's reason when it
            // cannot be opened; an error inside is_directory instead makes it return false, so the
            // source goes to loadFile.
            std::filesystem::directory_iterator probe(source, code);
            if (code) {
                error = "cannot read " + source + ": " + code.message();
                set.clear();
                return LoadUnreadable;
            }
            loaded = set.loadFolder(source);
        } else {
            loaded = set.loadFile(source);
            // A failed file with a load error is unreadable; a failure without one falls to the
            // no-level message below.
            if (!loaded && !set.loadError().empty()) {
                error = set.loadError();
                return LoadUnreadable;
            }
        }
    }
    if (!loaded) {
        error = "no level found";
        if (!set.noLevelReason().empty()) error += ": " + set.noLevelReason();
        return LoadNoLevels;
    }
    return LoadOk;
}

} // namespace cwcli

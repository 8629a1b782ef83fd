/*
 * Writes levels as level-file text. A collection header comes first, then each level's entry with
 * its title, its board unchanged, its author and an optional solution block. Free-text values pass
 * through oneLine, so a stray line break in a name cannot start a line that a reader would take as
 * a new key or board row.
 */
#include "level/level_entry.h"

namespace cw {

namespace {

// A value on a line of its own: line breaks and other control characters become blanks.
std::string oneLine(std::string_view value) {
    std::string s(value);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return s;
}

} // namespace

std::string collectionHeaderText(std::string_view setName) {
    return "Collection: " + oneLine(setName) + "\n";
}

std::string solutionBlockText(std::string_view moves) {
    std::string text = "Solution\n";
    text.append(moves);
    text += '\n';
    return text;
}

std::string levelEntryText(const LevelNotes& notes, std::optional<std::string_view> moves) {
    std::string text = "\n";
    // A title goes out bare only when readsBackAsTitleLine accepts it. Otherwise it is written as
    // a "Title:" key, and an empty title writes nothing.
    if (readsBackAsTitleLine(notes.title))
        text += notes.title + "\n";
    else if (!notes.title.empty())
        text += "Title: " + oneLine(notes.title) + "\n";
    text += notes.board;
    if (!notes.author.empty()) text += "Author: " + oneLine(notes.author) + "\n";
    // Any present `moves`, even an empty string, writes a block. The moves are not passed through
    // oneLine.
    if (moves) text += solutionBlockText(*moves);
    return text;
}

} // namespace cw

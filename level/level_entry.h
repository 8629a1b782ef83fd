#pragma once
// Levels written back as a level file that players import: per level its title, the board as it was
// read and, for a solved level, a solution block with the move string. Written so that the notes
// reader gives back the same title, author and solution.
#include <optional>
#include <string>
#include <string_view>

#include "level/level_notes.h"

namespace cw {

// The first line of a written collection: "Collection: NAME".
std::string collectionHeaderText(std::string_view setName);

// The solution block: a line "Solution", then the move string on one line, in mixed case as it is.
std::string solutionBlockText(std::string_view moves);

// One level: a blank line, its title (alone on a line, or as a `Title:` key when it would not read
// back from a line of its own; nothing when it has none), the board, an `Author:` key when known and
// the solution block when `moves` holds a solution.
std::string levelEntryText(const LevelNotes& notes, std::optional<std::string_view> moves);

} // namespace cw

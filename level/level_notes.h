#pragma once
// What the text around a board says about its level. Collection files carry more than boards: a
// title line above a board, `Title:` and `Author:` keys, `;` lines naming or numbering a level, `::`
// comment lines and solution blocks after a board. None of it changes how a board parses; it only
// gives the level a title, an author and a solution to check.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cw {

struct LevelNotes {
    std::string title;  // empty when the text gives none
    std::string author; // from an `Author:` key
    std::string board;  // the board's map lines as read, each ended by a line feed
    bool hasSolution = false;
    std::string solution; // the solution block's move text, lines joined (possibly run-length)
};

// Where the stretch of text before a board begins: at the text's start, right after the previous
// board (its first lines may belong to that board), or cut short by the reading limit.
enum class StretchStart { TextStart, AfterBoard, Cut };
// Where the stretch after a board ends: at the text's end, right before the next board, or cut short.
enum class StretchEnd { TextEnd, BeforeBoard, Cut };

// The title, author and solution block that the stretch before a board (back to the previous board)
// and the stretch after it (up to the next board) give the level. A `Title:` key comes first, then a
// title line (the last non-blank line above the board when a blank line or the text's start precedes
// it), then a `;` line. The board itself is not read here.
LevelNotes readNotes(std::string_view before, StretchStart start, std::string_view after, StretchEnd end);

// Reads `count` bytes at `offset` of a text into `into`: the number read, 0 past the end, -1 when the
// text cannot be read.
using TextReader = std::function<long(std::int64_t offset, char* into, long count)>;

// How far around a board its notes are looked for. A solution block may be long.
constexpr long NotesBeforeReach = 16 * 1024;
constexpr long NotesAfterReach = 4 * 1024 * 1024;

// The notes and the board of the level whose first map line starts at `boardStart` of the text.
LevelNotes readNotesAt(const TextReader& read, std::int64_t boardStart);

// Text position of the first map line of the text, or -1 when it has none (within the after reach).
std::int64_t firstMapLine(const TextReader& read);

// Whether a title, written alone on a line above a board, reads back as that title.
bool readsBackAsTitleLine(std::string_view title);

} // namespace cw

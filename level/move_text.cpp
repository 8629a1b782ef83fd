/*
 * Expands run-length move text into plain letters in one pass from left to right. A count is
 * applied to the letter or bracketed group right after it. A letter is appended and then repeated
 * in place. A '(' records where its group's letters begin in the output, and the matching ')'
 * repeats that whole stretch. Groups nest through a stack, so "2(u3(R))" first becomes "uRRR" at
 * the inner ')' and then "uRRRuRRR" at the outer one. Every append is checked against
 * MaxExpandedMoves, and the first fault ends reading with an error that names the character.
 */
#include "level/move_text.h"

#include <cstring>
#include <vector>

namespace cw {

namespace {

bool isMoveLetter(char c) {
    return c != '\0' && std::strchr("udlrUDLR", c) != nullptr;
}

bool isSpacing(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "'x' (character 5)", the way a fault names a character of the text.
std::string place(char c, std::size_t index) {
    std::string text = "'";
    // Control and non-ASCII bytes are shown as two hex digits instead of themselves, e.g. a tab at
    // index 4 gives "byte 0x09 (character 5)".
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
        static const char hex[] = "0123456789abcdef";
        text = "byte 0x";
        text += hex[(static_cast<unsigned char>(c) >> 4) & 15];
        text += hex[static_cast<unsigned char>(c) & 15];
    } else {
        text += c;
        text += '\'';
    }
    return text + " (character " + std::to_string(index + 1) + ")";
}

// An open group: where its letters begin in the output, its count and where it opened.
struct Group {
    std::size_t start;
    std::size_t count;
    std::size_t opened;
};

// Appends `piece` so that it stands `count` times in all; false when that is too long.
bool repeat(std::string& out, std::size_t from, std::size_t count) {
    // The piece is everything appended since `from`. The test checks that (count - 1) * length
    // fits in the room left below MaxExpandedMoves; dividing instead of multiplying keeps the
    // product from overflowing. For example, length 3 and count 5 need 12 free letters. A count of
    // 1 or an empty group appends nothing.
    const std::size_t length = out.size() - from;
    if (count > 1 && length > 0 && (count - 1) > (MaxExpandedMoves - out.size()) / length) return false;
    if (length == 1) {
        out.append(count - 1, out[from]);
        return true;
    }
    for (std::size_t k = 1; k < count; ++k) out.append(out, from, length);
    return true;
}

} // namespace

MovesRead expandMoves(std::string_view text) {
    MovesRead read;
    std::string& out = read.moves;
    std::vector<Group> groups;
    const std::string tooLong =
        "the moves expand to more than " + std::to_string(MaxExpandedMoves) + " letters";
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isSpacing(c)) {
            ++i;
            continue;
        }
        std::size_t count = 1;
        const std::size_t countAt = i;
        if (isDigit(c)) {
            count = 0;
            // Tests after each digit, so count never grows past ten times the limit plus 9 and
            // cannot overflow. Leading zeros are allowed: "03r" means "rrr".
            while (i < text.size() && isDigit(text[i])) {
                count = count * 10 + static_cast<std::size_t>(text[i] - '0');
                if (count > MaxExpandedMoves) {
                    read.error = tooLong;
                    return read;
                }
                ++i;
            }
            if (count == 0) {
                read.error = "a count of 0 at " + place(text[countAt], countAt);
                return read;
            }
            // The count must be followed at once by a letter or '(': blanks in between, as in "3
            // r", and a count before ')' are both rejected.
            if (i >= text.size() || !(isMoveLetter(text[i]) || text[i] == '(')) {
                read.error = "the count at " + place(text[countAt], countAt) +
                             " is not followed by a move letter or a group in brackets";
                return read;
            }
        }
        const char what = text[i];
        if (isMoveLetter(what)) {
            const std::size_t from = out.size();
            // Tests the room for this one letter; repeat then tests the room for its copies.
            if (out.size() >= MaxExpandedMoves) {
                read.error = tooLong;
                return read;
            }
            out += what;
            if (!repeat(out, from, count)) {
                read.error = tooLong;
                return read;
            }
        } else if (what == '(') {
            // Holds the output length as the group's start, its count, and the index of '(' for
            // the "not closed" error.
            groups.push_back({out.size(), count, i});
        } else if (what == ')') {
            if (groups.empty()) {
                read.error = place(what, i) + " closes no group";
                return read;
            }
            // Repeats everything appended since this group's '(', including the nested groups
            // already expanded inside it.
            const Group g = groups.back();
            groups.pop_back();
            if (!repeat(out, g.start, g.count)) {
                read.error = tooLong;
                return read;
            }
        } else {
            read.error = place(what, i) + " is no move letter (u r d l walk, U R D L push)";
            return read;
        }
        ++i;
    }
    if (!groups.empty()) {
        // Only the innermost group still open is named.
        read.error = "the group opened at " + place('(', groups.back().opened) + " is not closed";
        return read;
    }
    read.ok = true;
    return read;
}

} // namespace cw

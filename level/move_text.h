#pragma once
// Move strings as people exchange them: the letters u r d l (walks) and U R D L (pushes), plain or
// run-length encoded, where a count repeats the letter or the group in brackets after it ("3r2U" is
// "rrrUU", "2(uR)" is "uRuR"). Blanks and line breaks between letters are ignored.
#include <cstddef>
#include <string>
#include <string_view>

namespace cw {

// The most letters a move text may expand to.
constexpr std::size_t MaxExpandedMoves = std::size_t{64} << 20;

struct MovesRead {
    bool ok = false;
    std::string moves; // the plain letters
    std::string error; // why the text is no move string, naming the character (counted from 1)
};

// The plain move string of `text`.
MovesRead expandMoves(std::string_view text);

} // namespace cw

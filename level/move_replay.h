#pragma once
// Plays a move string on a board as it was read, letter by letter, and says whether it solves the
// level or where and why it fails. Used to check solutions that come from outside.
#include <cstddef>
#include <string>
#include <string_view>

namespace cw {

// Why a letter could not be played.
enum class MoveFault {
    None,
    NoMoveLetter,   // not one of u r d l U R D L
    WalkOffMap,     // the player would leave the map
    WalkIntoWall,   // a wall is in the way
    WalkIntoBox,    // a lower-case letter meets a box: pushes are written in upper case
    PushWithoutBox, // an upper-case letter meets no box: walks are written in lower case
    BoxIntoWall,    // the box ahead has a wall (or the map's edge) behind it
    BoxIntoBox,     // the box ahead has another box behind it
};

struct ReplayReport {
    bool solved = false;
    MoveFault fault = MoveFault::None;
    std::size_t failedLetter = 0; // number (from 1) of the letter that could not be played; 0 for none
    char letter = 0;              // that letter
    int column = 0;               // where the player stood before it, counted from 1 in the board as read
    int row = 0;
    std::size_t moves = 0; // letters played
    std::size_t pushes = 0;
    int boxesOffGoals = 0; // after the last letter played
};

// Plays `moves` (plain letters u r d l U R D L) on `board`, the level's map lines.
ReplayReport replayMoves(std::string_view board, std::string_view moves);

// "Solved: 97 moves, 34 pushes", or "Not solved: " and where and why, for a string of `letters`.
std::string replayReportText(const ReplayReport& report, std::size_t letters);

} // namespace cw

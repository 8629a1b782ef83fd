#pragma once
// The level as the optimiser replays and searches it, built from the level text's cells alone: walls
// and outside cells blocked, every box of the text a box (also those the parser fixed on their
// goals, which no push can move anyway), every goal of the text a goal. The solver's own tables are
// left alone: a solve walls in dead ends, which a string someone brings may still walk through.
#include <string>
#include <vector>

#include "solver/board.h"

namespace cw {

// One push: the box's cell before it and its direction (0 up, 1 right, 2 down, 3 left). The player
// stands on from - step before it and on `from` after it.
struct Push {
    int from = 0;
    int dir = 0;
};

struct SolutionBoard {
    Level lv;      // a copy: baseBoard holds only the blocked cells, goalMap every goal of the text
    Board start{}; // the start position as a working board: 0 free, 2 box, 8 blocked
    int startPlayer = 0;
    int boxCount = 0;
    Board deadCell{}; // 1 where a box can never be pushed to any goal, even alone on the board

    void build(const Level& level);

    int step(int dir) const { return lv.dirOffset[dir]; }
    // Where the player stands for a push, and where the box goes.
    int stand(const Push& p) const { return p.from - lv.dirOffset[p.dir]; }
    int target(const Push& p) const { return p.from + lv.dirOffset[p.dir]; }
};

// Plays a push on a working board; the player is then on p.from.
inline void playPush(const SolutionBoard& sb, int* board, const Push& p) {
    board[p.from] = Free;
    board[sb.target(p)] = BoxOn;
}

// Replays `moves` strictly from the start: every letter must be a walk onto a free cell or a push of
// a box onto a free cell, and every box must stand on a goal after the last. Fills `pushes`; returns
// an empty string, or where and why the string fails ("letter 17 'R': no box to push").
std::string readPushes(const SolutionBoard& sb, std::string_view moves, std::vector<Push>& pushes);

} // namespace cw

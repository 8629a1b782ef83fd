/*
 * Turns a level into the optimiser's board and replays move strings on it. build rewrites the
 * blocked cells, goals and start board from the level's raw cells before it marks dead cells,
 * because that flood reads the blocked cells and goals it has just set. readPushes plays the
 * letters on a copy of the start board, keeps each push, and returns at the first letter that
 * breaks a rule.
 */
#include "optimize/solution_board.h"

#include <cctype>

#include "solver/trace.h"

namespace cw {

namespace {

// Cells a box can reach a goal from, found by pulling a lone box away from every goal: a box on y
// can be pushed onto x when the player fits on the far side of y.
void markDeadCells(SolutionBoard& sb) {
    const Level& lv = sb.lv;
    Board live{};
    Board queue{};
    int tail = 0;
    // Every goal on an open cell is live and seeds the flood; a goal flag on a wall or outside
    // cell is left out.
    for (int c = 0; c < lv.cellCount; c++)
        if (lv.goalMap[c] != 0 && lv.baseBoard[c] != Blocked) {
            live[c] = 1;
            queue[tail++] = c;
        }
    for (int head = 0; head < tail; head++) {
        const int x = queue[head];
        for (int d = 0; d < 4; d++) {
            const int y = x + lv.dirOffset[d];
            const int z = y + lv.dirOffset[d];
            // A box on y moves onto x when pushed towards it with the player on z. A wall on
            // either cell, or y already live, leaves y as it is.
            if (lv.baseBoard[y] == Blocked || lv.baseBoard[z] == Blocked || live[y] != 0) continue;
            live[y] = 1;
            queue[tail++] = y;
        }
    }
    // Dead means open yet never reached, so blocked cells are never marked dead.
    for (int c = 0; c < lv.cellCount; c++) sb.deadCell[c] = lv.baseBoard[c] != Blocked && live[c] == 0;
}

// Positions count from 1 for the reader, so index 16 shows as letter 17; an unprintable letter
// shows as '?'.
std::string letterFault(std::size_t index, char letter, const char* why) {
    std::string text = "letter " + std::to_string(index + 1) + " '";
    text += std::isprint(static_cast<unsigned char>(letter)) != 0 ? letter : '?';
    return text + "': " + why;
}

} // namespace

void SolutionBoard::build(const Level& level) {
    lv = level;
    boxCount = 0;
    for (int c = 0; c < lv.cellCount; c++) {
        const int cell = level.levelCells[c];
        const bool blocked = (cell & (CellWall | CellOutside)) != 0;
        lv.baseBoard[c] = blocked ? Blocked : Free;
        lv.goalMap[c] = (cell & CellGoal) != 0 && !blocked ? 1 : 0;
        start[c] = blocked ? Blocked : (cell & CellBox) != 0 ? BoxOn : Free;
        if (start[c] == BoxOn) boxCount++;
    }
    // Cells from cellCount up to MaxCells are blocked in the start board, so anything read there
    // on a copy of it counts as a wall.
    for (int c = lv.cellCount; c < MaxCells; c++) start[c] = Blocked;
    startPlayer = level.levelPlayer;
    markDeadCells(*this);
}

std::string readPushes(const SolutionBoard& sb, std::string_view moves, std::vector<Push>& pushes) {
    pushes.clear();
    Board board = sb.start;
    int player = sb.startPlayer;
    for (std::size_t i = 0; i < moves.size(); i++) {
        const char letter = moves[i];
        int dir = -1;
        bool push = false;
        // The low two bits of k give the direction, and entries 4 to 7 are the pushes.
        for (int k = 0; k < 8; k++)
            if (moveLetters[k][0] == letter) {
                dir = k & 3;
                push = k >= 4;
            }
        if (dir < 0) return letterFault(i, letter, "not a move (u r d l walk, U R D L push)");
        const int next = player + sb.step(dir);
        if (board[next] == Blocked) return letterFault(i, letter, "the player walks into a wall");
        if (!push && board[next] == BoxOn)
            return letterFault(i, letter, "the player walks into a box (a push is written in capitals)");
        if (push && board[next] != BoxOn) return letterFault(i, letter, "no box to push");
        if (push) {
            const Push p{next, dir};
            // The box's target must be plain floor: a wall or another box there stops the replay.
            if (board[sb.target(p)] != Free) return letterFault(i, letter, "the box is blocked");
            playPush(sb, board.data(), p);
            pushes.push_back(p);
        }
        player = next;
    }
    int off = 0;
    for (int c = 0; c < sb.lv.cellCount; c++)
        if (board[c] == BoxOn && sb.lv.goalMap[c] == 0) off++;
    if (off > 0)
        return "the moves end with " + std::to_string(off) + (off == 1 ? " box" : " boxes") +
               " off the goals";
    return "";
}

} // namespace cw

/*
 * Turns the searches' box moves into walk and push letters, and checks finished strings by replay.
 * A Trace keeps a working board and player beside its letters. reset copies the level's board, and
 * assign replays a given string onto it. appendBoxMove searches (cell, direction) states of one
 * box in push order, then replayChain writes the walks and pushes of the best chain, updating
 * board and player after each push. replayCheck works alone on the level's own cell flags.
 */
#include "solver/trace.h"

#include "solver/primitives.h"

namespace cw {

// Index k is direction k & 3, with pushes at 4 to 7, so one dirOffset entry serves a walk and its
// push.
const std::array<const char*, 8> moveLetters = {"u", "r", "d", "l", "U", "R", "D", "L"};

namespace {

// An offset that matches no direction gives 0, the up letter.
int directionOf(const Level& lv, int step) {
    for (int d = 0; d < 4; d++)
        if (lv.dirOffset[d] == step) return d;
    return 0;
}

} // namespace

void Trace::clearText() {
    traceOver = 0;
    pushCount = 0;
    moveCount = 0;
    length = 0;
    solutionText[0] = '\0';
}

void Trace::reset(const Level& lv) {
    clearText();
    traceBoard = lv.baseBoard;
    tracePlayer = lv.startPlayer;
}

void Trace::appendLetter(char letter) {
    if (length >= letterLimit) {
        traceOver = 1;
        return;
    }
    solutionText[length++] = letter;
    solutionText[length] = '\0';
}

void Trace::assign(const Level& lv, std::string_view moves) {
    reset(lv);
    for (char letter : moves) {
        // A letter that matches none of the eight leaves board and player as they were, yet is
        // still counted and appended.
        for (int k = 0; k < 8; k++) {
            if (moveLetters[k][0] != letter) continue;
            const int next = tracePlayer + lv.dirOffset[k & 3];
            // A push empties the box's cell and sets BoxOn one cell further; the player then steps
            // into the emptied cell.
            if (k >= 4) {
                traceBoard[next] = Free;
                traceBoard[next + lv.dirOffset[k & 3]] = BoxOn;
                pushCount++;
            }
            tracePlayer = next;
        }
        moveCount++;
        appendLetter(letter);
    }
}

void Trace::appendWalk(const Level& lv, int dest, int start) {
    if (start == dest) return;
    distanceFill(lv, traceBoard.data(), walkDist_.data(), dest);
    // walkDist_ counts from dest with 0 for unreachable, so start's value less one is the number
    // of steps, each to a neighbour one lower.
    if (walkDist_[start] == 0) return;
    const int steps = walkDist_[start] - 1;
    moveCount += steps;
    int cell = start;
    int dir = 0;
    for (int s = 0; s < steps; s++) {
        // The current direction is tried first, then the next ones in u r d l order, so straight
        // runs are kept.
        for (int t = 0; t < 4; t++) {
            const int e = (dir + t) & 3;
            const int next = cell + lv.dirOffset[e];
            if (walkDist_[next] == walkDist_[cell] - 1) {
                appendLetter(moveLetters[e][0]);
                cell = next;
                dir = e;
                break;
            }
        }
    }
}

int Trace::appendBoxMove(const Level& lv, int to, int playerAfter, int from) {
    // distFinal_ is the player's reach from playerAfter with the box already at to; distNow_ is
    // the reach now, with the box back at from.
    int* board = traceBoard.data();
    board[from] = Free;
    board[to] = BoxOn;
    distanceFill(lv, board, distFinal_.data(), playerAfter);
    board[to] = Free;
    board[from] = BoxOn;
    distanceFill(lv, board, distNow_.data(), tracePlayer);

    const int slotCount = lv.cellCount * 4;
    // Zero marks an unset slot; pushes start at 1, so a stored count is never mistaken for it.
    std::fill(statePushes_.begin(), statePushes_.begin() + slotCount, 0);
    states_.clear();
    int best = -1;

    // Enters a state when its (cell, direction) pair is unset or improved; tracks the best arrival.
    auto enter = [&](int prev, int cell, int dir, int pushes, int cost, int parent) {
        const int slot = cell * 4 + dir;
        const int seen = statePushes_[slot];
        if (seen != 0 && !(pushes < seen || (pushes == seen && cost < stateCost_[slot]))) return;
        statePushes_[slot] = pushes;
        stateCost_[slot] = cost;
        states_.push_back({prev, cell, dir, pushes, cost, parent});
        if (cell == to && distFinal_[prev] != 0) {
            const PushState& b = best >= 0 ? states_[best] : states_.back();
            if (best < 0 || pushes < b.pushes || (pushes == b.pushes && cost < b.cost))
                best = static_cast<int>(states_.size()) - 1;
        }
    };

    for (int d = 0; d < 4; d++) {
        const int next = from + lv.dirOffset[d];
        if (board[next] == Free && distNow_[from - lv.dirOffset[d]] != 0)
            enter(from, next, d, 1, distNow_[from - lv.dirOffset[d]], -1);
    }

    // states_ is read as a queue whose push counts never fall; the box's start cell is freed
    // because later pushes move the box away.
    if (best < 0) {
        board[from] = Free;
        for (std::size_t i = 0; i < states_.size(); i++) {
            // A copy, because enter may grow states_ and move its elements.
            const PushState s = states_[i];
            // States after this one have at least as many pushes, so none of their successors can
            // beat the best.
            if (best >= 0 && s.pushes >= states_[best].pushes) break;
            board[s.to] = BoxOn;
            distanceFill(lv, board, distNow_.data(), s.from);
            board[s.to] = Free;
            for (int t = 0; t < 4; t++) {
                const int e = (s.dir + t) & 3;
                const int next = s.to + lv.dirOffset[e];
                const int behind = s.to - lv.dirOffset[e];
                if (board[next] == Free && distNow_[behind] != 0)
                    enter(s.to, next, e, s.pushes + 1, s.cost + distNow_[behind], static_cast<int>(i));
            }
        }
        board[from] = BoxOn;
    }
    if (best < 0) return 0;
    replayChain(lv, best);
    return 1;
}

void Trace::replayChain(const Level& lv, int state) {
    chain_.clear();
    for (int s = state; s >= 0; s = states_[s].parent) chain_.push_back(s);
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const PushState& s = states_[*it];
        // 2 * from - to is the cell behind the box: from 12 and to 13 give 11.
        appendWalk(lv, 2 * s.from - s.to, tracePlayer);
        moveCount++;
        pushCount++;
        appendLetter(moveLetters[4 + directionOf(lv, s.to - s.from)][0]);
        traceBoard[s.from] = Free;
        traceBoard[s.to] = BoxOn;
        tracePlayer = s.from;
    }
}

int replayCheck(const Level& lv, std::string_view moves) {
    Board cells = lv.levelCells;
    int player = lv.levelPlayer;
    for (char letter : moves) {
        int dir = -1;
        bool push = false;
        for (int k = 0; k < 8; k++)
            if (moveLetters[k][0] == letter) {
                dir = k & 3;
                push = k >= 4;
            }
        if (dir < 0) return 0;
        cells[player] &= ~CellPlayer;
        const int next = player + lv.dirOffset[dir];
        if (next < 0 || next >= lv.cellCount || cells[next] == CellWall) return 0;
        if (cells[next] & CellBox) {
            if (!push) return 0; // a walk into a box is no move
            const int beyond = next + lv.dirOffset[dir];
            if (beyond < 0 || beyond >= lv.cellCount || (cells[beyond] & (CellWall | CellBox | CellOutside)))
                return 0;
            cells[next] &= ~CellBox;
            cells[beyond] |= CellBox;
        } else if (push) {
            return 0;
        }
        if (cells[next] & CellOutside) return 0;
        player = next;
        cells[player] |= CellPlayer;
    }
    // A cell holding a goal alone or a box alone means a box stands off a goal.
    for (int c = 0; c < lv.cellCount; c++) {
        const int v = cells[c] & ~CellPlayer;
        if (v == CellGoal || v == CellBox) return 0;
    }
    return 1;
}

} // namespace cw

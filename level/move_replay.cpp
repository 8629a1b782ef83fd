/*
 * Replays a move string on a copy of the board text. ReplayBoard splits the map into rows, reads
 * cells past a short row's end as floor, and lifts the player marker off the map so the cells hold
 * only walls, boxes, goals and floor. From then on the player's position lives in replayMoves'
 * locals, not in the board. replayMoves turns each letter into a row and column step, asks faultOf
 * whether it can be played, and stops at the first fault with the player's place before that
 * letter; otherwise it moves any pushed box and then the player. replayReportText turns the
 * finished report into one line.
 */
#include "level/move_replay.h"

#include <algorithm>
#include <vector>

namespace cw {

namespace {

// The board as read, cell by cell; short lines are padded with floor.
class ReplayBoard {
  public:
    // Splits on "\n" and drops a trailing "\r", so CRLF text reads like LF text; width is the
    // longest line. A final "\n" adds no empty row, since p then equals the size: "ab\n" gives the
    // one row "ab". Empty text gives no rows and no player.
    explicit ReplayBoard(std::string_view text) {
        std::size_t p = 0;
        while (p < text.size()) {
            std::size_t e = text.find('\n', p);
            if (e == std::string_view::npos) e = text.size();
            std::string_view line = text.substr(p, e - p);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            rows_.emplace_back(line);
            width_ = std::max(width_, static_cast<int>(line.size()));
            p = e + 1;
        }
        // If several player markers appear, the last in row order wins, and every one of them is
        // replaced by the goal or floor it stands on.
        for (int r = 0; r < height(); ++r)
            for (int c = 0; c < width_; ++c) {
                const char ch = at(r, c);
                if (ch == '@' || ch == '+') {
                    playerRow_ = r;
                    playerCol_ = c;
                    set(r, c, ch == '+' ? '.' : ' ');
                }
            }
    }

    int height() const { return static_cast<int>(rows_.size()); }
    bool onMap(int r, int c) const { return r >= 0 && c >= 0 && r < height() && c < width_; }
    // Cells past the end of a short row read as floor. r must be a valid row, since only the
    // column is checked.
    char at(int r, int c) const {
        const std::string& row = rows_[static_cast<std::size_t>(r)];
        return c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : ' ';
    }
    // Off-map cells count as walls, so pushing a box toward the map's edge reports BoxIntoWall.
    bool wall(int r, int c) const { return !onMap(r, c) || at(r, c) == '#'; }
    bool box(int r, int c) const { return onMap(r, c) && (at(r, c) == '$' || at(r, c) == '*'); }
    bool goal(int r, int c) const { return at(r, c) == '.' || at(r, c) == '*'; }
    // Moves the box from one cell to the next, keeping the goals.
    void moveBox(int r, int c, int r2, int c2) {
        set(r, c, goal(r, c) ? '.' : ' ');
        set(r2, c2, goal(r2, c2) ? '*' : '$');
    }
    // Only '$' is counted, because '*' is a box already on a goal.
    int boxesOffGoals() const {
        int n = 0;
        for (int r = 0; r < height(); ++r)
            for (int c = 0; c < width_; ++c) n += at(r, c) == '$' ? 1 : 0;
        return n;
    }
    bool hasPlayer() const { return playerRow_ >= 0; }
    int playerRow() const { return playerRow_; }
    int playerColumn() const { return playerCol_; }

  private:
    // Grows a short row with floor when writing past its end: pushing a box into column 2 of the
    // row "#$" makes the row three cells long.
    void set(int r, int c, char ch) {
        std::string& row = rows_[static_cast<std::size_t>(r)];
        if (static_cast<int>(row.size()) <= c) row.resize(static_cast<std::size_t>(c) + 1, ' ');
        row[static_cast<std::size_t>(c)] = ch;
    }

    std::vector<std::string> rows_;
    int width_ = 0;
    int playerRow_ = -1;
    int playerCol_ = -1;
};

// Row and column steps of a move letter; false for any other character.
bool step(char letter, int& dr, int& dc, bool& push) {
    switch (letter) {
    case 'u':
    case 'U':
        dr = -1, dc = 0;
        break;
    case 'd':
    case 'D':
        dr = 1, dc = 0;
        break;
    case 'l':
    case 'L':
        dr = 0, dc = -1;
        break;
    case 'r':
    case 'R':
        dr = 0, dc = 1;
        break;
    default:
        return false;
    }
    // Upper case marks a push, lower case a walk; both give the same step.
    push = letter >= 'A' && letter <= 'Z';
    return true;
}

// The fault of playing one letter from (r, c), or None.
MoveFault faultOf(const ReplayBoard& b, int r, int c, int dr, int dc, bool push) {
    // The checks run in a fixed order. Leaving the map is tested before walls, because wall() also
    // treats off-map cells as walls. A lower-case letter onto free floor is fine, while an
    // upper-case one there is PushWithoutBox.
    const int r1 = r + dr, c1 = c + dc;
    if (!b.onMap(r1, c1)) return MoveFault::WalkOffMap;
    if (b.wall(r1, c1)) return MoveFault::WalkIntoWall;
    if (!b.box(r1, c1)) return push ? MoveFault::PushWithoutBox : MoveFault::None;
    if (!push) return MoveFault::WalkIntoBox;
    if (b.wall(r1 + dr, c1 + dc)) return MoveFault::BoxIntoWall;
    if (b.box(r1 + dr, c1 + dc)) return MoveFault::BoxIntoBox;
    return MoveFault::None;
}

const char* faultText(MoveFault fault) {
    switch (fault) {
    case MoveFault::None:
        return "";
    case MoveFault::NoMoveLetter:
        return "is no move letter";
    case MoveFault::WalkOffMap:
        return "walks off the map";
    case MoveFault::WalkIntoWall:
        return "walks into a wall";
    case MoveFault::WalkIntoBox:
        return "walks into a box (a push is written in upper case)";
    case MoveFault::PushWithoutBox:
        return "pushes, but no box is there (a walk is written in lower case)";
    case MoveFault::BoxIntoWall:
        return "pushes the box into a wall";
    case MoveFault::BoxIntoBox:
        return "pushes the box into another box";
    }
    return "";
}

} // namespace

ReplayReport replayMoves(std::string_view board, std::string_view moves) {
    ReplayBoard b(board);
    ReplayReport report;
    // Without a player both stay -1 and the loop plays nothing, so the report is never solved.
    int r = b.playerRow(), c = b.playerColumn();
    for (std::size_t i = 0; b.hasPlayer() && i < moves.size(); ++i) {
        int dr = 0, dc = 0;
        bool push = false;
        MoveFault fault = MoveFault::NoMoveLetter;
        if (step(moves[i], dr, dc, push)) fault = faultOf(b, r, c, dr, dc, push);
        if (fault != MoveFault::None) {
            report.fault = fault;
            report.failedLetter = i + 1;
            report.letter = moves[i];
            // Row and column are counted from 1 and give the player's place before the failing
            // letter.
            report.row = r + 1;
            report.column = c + 1;
            break;
        }
        if (push) {
            // The box moves from the cell ahead to the one beyond; faultOf has already checked
            // that both cells are on the map.
            b.moveBox(r + dr, c + dc, r + 2 * dr, c + 2 * dc);
            ++report.pushes;
        }
        r += dr;
        c += dc;
        ++report.moves;
    }
    report.boxesOffGoals = b.boxesOffGoals();
    // A board whose boxes all stand on goals counts as solved even for an empty move string, with
    // 0 moves.
    report.solved = b.hasPlayer() && report.fault == MoveFault::None && report.boxesOffGoals == 0;
    return report;
}

// `letters` is only shown as the total, e.g. "Not solved: letter 3 of 10 ('U', from column 4, row
// 2) pushes, but no box is there (...)".
std::string replayReportText(const ReplayReport& report, std::size_t letters) {
    if (report.solved)
        return "Solved: " + std::to_string(report.moves) + " moves, " + std::to_string(report.pushes) +
               " pushes";
    if (report.fault != MoveFault::None) {
        std::string text = "Not solved: letter " + std::to_string(report.failedLetter) + " of " +
                           std::to_string(letters) + " ('";
        text += report.letter;
        text += "', from column " + std::to_string(report.column) + ", row " + std::to_string(report.row) +
                ") " + faultText(report.fault);
        return text;
    }
    // Reached when every letter was played but '$' boxes remain, or when the board had no player:
    // "after all 0 moves (0 pushes) 1 box stands off a goal".
    const int off = report.boxesOffGoals;
    return "Not solved: after all " + std::to_string(report.moves) + " moves (" +
           std::to_string(report.pushes) + " pushes) " + std::to_string(off) +
           (off == 1 ? " box stands off a goal" : " boxes stand off goals");
}

} // namespace cw

// Level parser: verdicts, sizes, margins, frozen boxes, outside cells, line breaks, bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/parser.h"
#include "tests/test_levels.h"

namespace {

using cwtest::rows;

// Parses a copy of text and checks that the parser left the text as it was; the verdict as its code.
int parse(cw::Level& level, const std::string& text, int mode) {
    // The text is copied into a writable buffer with a closing NUL because parseLevel takes a
    // plain char pointer; the test text itself stays a std::string that may hold NUL or high
    // bytes.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    // A byte-for-byte snapshot taken before the call, so the check below fails if the parser
    // writes into the buffer, for example by cutting lines in place.
    const std::vector<char> before = buffer;
    // cw::code turns the parse result into the integer verdicts these tests compare: 0 and 1 in
    // check mode, and 0, 1 or 4 to 7 in full mode.
    const int verdict = cw::code(cw::parseLevel(level, buffer.data(), mode));
    EXPECT_EQ(buffer, before) << "text changed by the parse";
    return verdict;
}

// Joins n copies of piece; for n of zero or less the loop never runs and the result is empty.
std::string repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// A closed room of width w and height h: player, box and goal on the second row.
std::string room(int w, int h) {
    // The top wall is w characters; with h rows in all there are h - 2 inner rows, so room(6, 51)
    // gives 51 rows.
    std::string text = std::string(w, '#') + "\n";
    for (int r = 1; r < h - 1; ++r) {
        std::string line(static_cast<std::size_t>(w), ' ');
        line.front() = '#';
        line.back() = '#';
        // Only the first inner row gets the pieces, in columns 1 to 4: room(6, 4) gives "######",
        // "#@ $.#", "#    #", "######". With w of 6 or more the right wall in column w - 1 is
        // kept.
        if (r == 1) line.replace(1, 4, "@ $.");
        text += line;
        text += '\n';
    }
    return text + std::string(w, '#') + "\n";
}

// A room with `boxes` movable boxes and as many goals, in alternating rows; a '*' stuck in the
// top-right corner is added when withCorner is set.
std::string crowdedRoom(int boxes, bool withCorner) {
    const int inner = 18;
    const int perRow = inner - 1; // the last column stays free below the corner box
    // The lines are built without side walls; each one gets a '#' at both ends below, so the board
    // is inner + 2 = 20 columns wide.
    std::vector<std::string> lines;
    std::string top = std::string(inner, ' ');
    top[0] = '@';
    // The '*' sits in the top-right inner corner, against the top wall and the right wall.
    if (withCorner) top[inner - 1] = '*';
    lines.push_back(top);
    // Each pass adds four lines: a row of boxes, a free row, a matching row of goals and another
    // free row. For 65 boxes the groups are 17, 17, 17 and 14, giving 16 lines plus the top line,
    // so 17 inner rows and a height of 19. For 64 boxes the groups are 17, 17, 17 and 13, which
    // gives the same height.
    for (int left = boxes; left > 0; left -= perRow) {
        const int n = left < perRow ? left : perRow;
        lines.push_back(std::string(n, '$') + std::string(inner - n, ' '));
        lines.push_back(std::string(inner, ' '));
        lines.push_back(std::string(n, '.') + std::string(inner - n, ' '));
        lines.push_back(std::string(inner, ' '));
    }
    std::string text = std::string(inner + 2, '#') + "\n";
    for (const std::string& line : lines) text += "#" + line + "#\n";
    return text + std::string(inner + 2, '#') + "\n";
}

// check is the expected verdict in ParseCheck mode and full is the one in ParseFull mode. width
// and height are the expected board size, and a width of 0 skips the size check. boxes is the
// expected levelBoxCount.
struct VerdictCase {
    const char* name;
    std::string text;
    int check;
    int full;
    int width;
    int height;
    int boxes;
};

// Level texts and what the parser must say about them.
std::vector<VerdictCase> verdictCases() {
    // Check mode gives only 0 or 1, so a size that is too large (4), an open or miscounted board
    // (6) or a box stuck off a goal (7) still passes a check with 1 and is only turned down by the
    // full parse.
    return {
        {"plain room", rows({"#######", "#     #", "# $.@ #", "#     #", "#######"}), 1, 1, 7, 5, 1},
        {"title before the level", "My title\n; comment\n\n" + room(6, 4), 1, 1, 6, 4, 1},
        {"empty text", "", 0, 0, 0, 0, 0},
        {"only comments", "hello\nworld\n", 0, 0, 0, 0, 0},
        {"two rows", rows({"#####", "#@$.#"}), 0, 0, 5, 2, 1},
        {"width two", rows({"##", "#@", "$.", "##"}), 0, 0, 0, 0, 0},
        {"no box", rows({"#####", "#@ .#", "#####"}), 0, 0, 5, 3, 0},
        {"no goal", rows({"#####", "#@$ #", "#####"}), 0, 0, 5, 3, 1},
        {"no player", rows({"#####", "# $.#", "#####"}), 0, 0, 5, 3, 1},
        {"two players", rows({"######", "#@$.@#", "######"}), 0, 0, 6, 3, 1},
        {"player and player on goal", rows({"######", "#@$.+#", "#$   #", "######"}), 0, 0, 6, 4, 2},
        {"51 rows", room(6, 51), 1, 4, 6, 51, 1},
        {"51 columns", room(51, 4), 1, 4, 51, 4, 1},
        {"50 by 50", room(50, 50), 1, 1, 50, 50, 1},
        {"box in a corner off a goal", rows({"######", "#$   #", "#  .@#", "######"}), 1, 7, 6, 4, 1},
        {"box in a corner on a goal", rows({"######", "#*   #", "# $.@#", "######"}), 1, 1, 6, 4, 2},
        {"dent with a wall in front", rows({"#######", "###.###", "# $ @ #", "#######"}), 1, 7, 7, 4, 1},
        {"dent holding a box", rows({"#######", "###*###", "# $.@ #", "#     #", "#######"}), 1, 1, 7, 5, 2},
        {"dent with room in front", rows({"#######", "###.###", "#     #", "# $ @ #", "#######"}), 1, 1, 7, 5,
         1},
        {"gap in the outer wall", rows({"#######", "#     #", "# $.@", "#######"}), 1, 6, 7, 4, 1},
        {"player on the edge", rows({"#####", "@ $.#", "#####"}), 1, 6, 5, 3, 1},
        {"four goals three boxes",
         rows({"########", "#      #", "# $$$@ #", "# .... #", "#      #", "########"}), 1, 6, 8, 6, 3},
        {"65 movable boxes", crowdedRoom(65, false), 1, 5, 20, 19, 65},
        {"65 boxes, one fixed", crowdedRoom(64, true), 1, 1, 20, 19, 65},
        {"64 movable boxes", crowdedRoom(64, false), 1, 1, 20, 19, 64},
        {"letter in a wall line", rows({"#######", "#  @  #", "# $.  #", "###a###"}), 1, 6, 7, 3, 1},
    };
}

// Each case is parsed twice, into fresh Level objects, so one mode's output cannot leak into the
// other.
TEST(Parser, VerdictsAndSizes) {
    for (const VerdictCase& c : verdictCases()) {
        SCOPED_TRACE(c.name);
        cw::Level level;
        EXPECT_EQ(parse(level, c.text, cw::ParseCheck), c.check);
        // Cases that yield no board, such as empty text or "width two", give width 0 and have
        // their sizes skipped; the box count is still compared for every case.
        if (c.width > 0) {
            EXPECT_EQ(level.boardWidth, c.width);
            EXPECT_EQ(level.boardHeight, c.height);
        }
        EXPECT_EQ(level.levelBoxCount, c.boxes);
        cw::Level full;
        EXPECT_EQ(parse(full, c.text, cw::ParseFull), c.full);
        EXPECT_EQ(full.levelBoxCount, c.boxes);
        if (c.width > 0) {
            EXPECT_EQ(full.boardWidth, c.width);
            EXPECT_EQ(full.boardHeight, c.height);
        }
    }
}

// Titles, keys, comments and solution blocks around a board only name the level: every case above
// parses to the same verdict and the same tables with each of them around it.
TEST(Parser, NotesAroundABoardChangeNothing) {
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } notes[] = {
        {"title line", "Collection: ours\n\nA title\n", ""},
        {"; line", "; 12\n", "\n; 13\n"},
        {"keys", "Title: above\n", "Title: below\nAuthor: someone\n"},
        {"comments", ":: a comment ::\n", ":: another\n"},
        {"solution block", "", "Solution\nuuRRdd\n3l2(uR)\n\n"},
        {"solution on its header line", "", "Solution: urDL\n"},
    };
    // The bare full-mode parse is the reference. Each note then wraps the same board and must
    // leave the verdict and every table equal to that reference.
    for (const VerdictCase& c : verdictCases()) {
        cw::Level bare;
        const int bareVerdict = parse(bare, c.text, cw::ParseFull);
        for (const auto& n : notes) {
            SCOPED_TRACE(std::string(c.name) + ", " + n.name);
            const std::string text = n.before + c.text + n.after;
            cw::Level checked;
            // Check mode is compared with the table's verdict rather than with the bare parse,
            // since the note lines must not change it either.
            EXPECT_EQ(parse(checked, text, cw::ParseCheck), c.check);
            cw::Level level;
            EXPECT_EQ(parse(level, text, cw::ParseFull), bareVerdict);
            EXPECT_EQ(level.boardWidth, bare.boardWidth);
            EXPECT_EQ(level.boardHeight, bare.boardHeight);
            EXPECT_EQ(level.levelBoxCount, bare.levelBoxCount);
            EXPECT_EQ(level.movableBoxCount, bare.movableBoxCount);
            EXPECT_EQ(level.verdictReason, bare.verdictReason);
            EXPECT_EQ(level.reasonCell, bare.reasonCell);
            EXPECT_EQ(level.startPlayer, bare.startPlayer);
            EXPECT_EQ(level.levelCells, bare.levelCells);
            EXPECT_EQ(level.baseBoard, bare.baseBoard);
            EXPECT_EQ(level.goalMap, bare.goalMap);
        }
    }
}

TEST(Parser, FullParseLoadsTables) {
    cw::Level level;
    ASSERT_EQ(parse(level, rows({"#######", "#     #", "# $.@ #", "#     #", "#######"}), cw::ParseFull), 1);
    // 7 columns by 5 rows gives 35 cells, stored row by row.
    EXPECT_EQ(level.cellCount, 35);
    // A cell index is row * width + column, so the '@' in row 2, column 4 is cell 18.
    EXPECT_EQ(level.startPlayer, 2 * 7 + 4);
    EXPECT_EQ(level.levelPlayer, level.startPlayer);
    EXPECT_EQ(level.levelCells[2 * 7 + 2], cw::CellBox);
    EXPECT_EQ(level.levelCells[2 * 7 + 3], cw::CellGoal);
    EXPECT_EQ(level.levelCells[2 * 7 + 4], cw::CellPlayer);
    EXPECT_EQ(level.baseBoard[2 * 7 + 2], cw::BoxOn);
    EXPECT_EQ(level.baseBoard[2 * 7 + 3], cw::Free);
    EXPECT_EQ(level.baseBoard[0], cw::Blocked);
    EXPECT_EQ(level.goalMap[2 * 7 + 3], 1);
    EXPECT_EQ(level.goalMap[2 * 7 + 2], 0);
    EXPECT_EQ(level.movableBoxCount, 1);
    EXPECT_EQ(level.levelStartsSolved, 0);
    // Moving one row up or down is a step of the board width (7); moving one column left or right
    // is a step of 1.
    const std::array<int, 4> dirs = {-7, 1, 7, -1};
    EXPECT_EQ(level.dirOffset, dirs);
}

TEST(Parser, MarginIsRemovedFromAllLines) {
    const std::string plain = rows({"#######", "#     #", "# $.@ #", "#     #", "#######"});
    const std::string indented = rows({"   #######", "   #     #", "   # $.@ #", "   #     #", "   #######"});
    // '-' and '_' in the leading margin are cut just like spaces, so all three texts give the same
    // tables.
    const std::string dashed = rows({"---#######", "___#     #", " --# $.@ #", "   #     #", "   #######"});
    cw::Level a;
    cw::Level b;
    cw::Level c;
    ASSERT_EQ(parse(a, plain, cw::ParseFull), 1);
    ASSERT_EQ(parse(b, indented, cw::ParseFull), 1);
    ASSERT_EQ(parse(c, dashed, cw::ParseFull), 1);
    for (const cw::Level* other : {&b, &c}) {
        EXPECT_EQ(other->boardWidth, a.boardWidth);
        EXPECT_EQ(other->startPlayer, a.startPlayer);
        EXPECT_EQ(other->levelCells, a.levelCells);
        EXPECT_EQ(other->baseBoard, a.baseBoard);
    }
    // One line indented less than the others sets the margin for all.
    cw::Level d;
    // The second line starts after only 2 spaces, so only 2 columns are cut from each line. The
    // first line keeps one leading space, giving cell 0 outside and a width of 8, and row 1 starts
    // at cell 8 with its '#'.
    ASSERT_EQ(parse(d, rows({"   #######", "  ##     #", "   # $.@ #", "   #######"}), cw::ParseFull), 1);
    EXPECT_EQ(d.boardWidth, 8);
    EXPECT_EQ(d.levelCells[0], cw::CellOutside);
    EXPECT_EQ(d.levelCells[8], cw::CellWall);
}

TEST(Parser, TrailingFloorAndShortLines) {
    cw::Level level;
    // The lines are 9, 10, 10, 8 and 6 characters long, yet the width is 8: blanks and '-' or '_'
    // after a line's last wall do not widen the board, while short lines are padded.
    ASSERT_EQ(
        parse(level, rows({" #####   ", "##   ###--", "#  $.@ #__", "##   ###", " #####"}), cw::ParseFull),
        1);
    EXPECT_EQ(level.boardWidth, 8);
    EXPECT_EQ(level.boardHeight, 5);
    // Corner floor and padding the player never reaches are outside.
    for (int cell : {0, 6, 7, 32, 38, 39}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(level.levelCells[cell], cw::CellOutside);
        EXPECT_EQ(level.baseBoard[cell], cw::Blocked);
    }
    // Cell 10 is row 1, column 2, an inner floor cell the player can reach; plain floor carries no
    // flags.
    EXPECT_EQ(level.levelCells[8 + 2], 0);
}

TEST(Parser, LinesThatEndALevel) {
    const std::string top = rows({"#######", "#     #", "# $.@ #"});
    const std::string bottom = rows({"#     #", "#######"});
    const std::vector<std::pair<const char*, std::string>> enders = {{"title line", "Title\n"},
                                                                     {"line of spaces", "    \n"},
                                                                     {"empty line", "\n"},
                                                                     {"tab in a wall line", "#\t#####\n"},
                                                                     {"letter in a wall line", "###x###\n"}};
    for (const auto& [name, ender] : enders) {
        SCOPED_TRACE(name);
        cw::Level level;
        // Each ender line stops the board after the three rows above it. Its bottom row "# $.@ #"
        // then faces nothing, which gives verdict 6 (open side).
        EXPECT_EQ(parse(level, top + ender + bottom, cw::ParseFull), 6); // open at its cut bottom
        EXPECT_EQ(level.boardHeight, 3);
    }
    cw::Level whole;
    // The title line separates two complete levels, and the board that is parsed is the first
    // 5-row one.
    EXPECT_EQ(parse(whole, top + bottom + "Title\n" + top + bottom, cw::ParseFull), 1);
    EXPECT_EQ(whole.boardHeight, 5);
}

TEST(Parser, FrozenBoxesBecomeWalls) {
    cw::Level level;
    // Cell 7 is row 1, column 1 of a 6-wide board: the '*' sits in a corner, so that box can never
    // leave its goal.
    ASSERT_EQ(parse(level, rows({"######", "#*   #", "# $.@#", "######"}), cw::ParseFull), 1);
    // The fixed box is turned into a blocked cell and taken out of goalMap, so the search sees one
    // movable box and one goal. levelCells still records both the box and the goal.
    EXPECT_EQ(level.baseBoard[7], cw::Blocked);
    EXPECT_EQ(level.goalMap[7], 0);
    EXPECT_EQ(level.levelCells[7], cw::CellBox | cw::CellGoal);
    EXPECT_EQ(level.movableBoxCount, 1);
    EXPECT_EQ(level.levelBoxCount, 2);

    // Phase B: a box already in an unreachable dent is fixed there.
    cw::Level dent;
    // Cell 10 is row 1, column 3 of a 7-wide board: the '*' in the one-cell dent.
    ASSERT_EQ(parse(dent, rows({"#######", "###*###", "# $.@ #", "#     #", "#######"}), cw::ParseFull), 1);
    EXPECT_EQ(dent.baseBoard[10], cw::Blocked);
    EXPECT_EQ(dent.goalMap[10], 0);
    EXPECT_EQ(dent.movableBoxCount, 1);

    // A box pressed against a fixed box in a corner, off a goal, can never move.
    cw::Level pair;
    // The '$' at cell 9 has the wall above it and the fixed '*' on its left, so it can never be
    // pushed to the goal at row 2. That gives verdict 7.
    EXPECT_EQ(parse(pair, rows({"#######", "#*$  @#", "#.    #", "#######"}), cw::ParseFull), 7);
}

TEST(Parser, LevelStartsSolved) {
    cw::Level solved;
    // Every box already stands on a goal, so the level is flagged as solved at the start while its
    // verdict stays 1.
    ASSERT_EQ(parse(solved, rows({"######", "#    #", "# *@ #", "#    #", "######"}), cw::ParseFull), 1);
    EXPECT_EQ(solved.levelStartsSolved, 1);
    cw::Level open;
    ASSERT_EQ(parse(open, rows({"######", "#   .#", "# *@ #", "# $  #", "######"}), cw::ParseFull), 1);
    EXPECT_EQ(open.levelStartsSolved, 0);
}

TEST(Parser, UnreachableCellsAreOutside) {
    // A closed-off pocket holding a goal and a box: both become outside, the goal stays in goalMap.
    cw::Level level;
    const int verdict =
        parse(level, rows({"#########", "#   #*  #", "# $.#   #", "# @ #####", "#####"}), cw::ParseFull);
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(level.levelCells[9 + 5], cw::CellOutside);
    EXPECT_EQ(level.baseBoard[9 + 5], cw::Blocked);
    EXPECT_EQ(level.levelCells[9 + 6], cw::CellOutside);
    // Cell 10 is reachable floor next to the player's side, so it keeps no flags.
    EXPECT_EQ(level.levelCells[9 + 1], 0);
}

TEST(Parser, LineBreakKinds) {
    const std::vector<const char*> lines = {"#######", "#     #", "# $.@ #", "#     #", "#######"};
    const std::vector<std::pair<const char*, std::string>> kinds = {
        {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"vertical tab", "\v"}};
    cw::Level reference;
    // The rows helper gives the reference tables, and each kind of line break must reproduce them
    // exactly.
    ASSERT_EQ(parse(reference, rows({lines[0], lines[1], lines[2], lines[3], lines[4]}), cw::ParseFull), 1);
    for (const auto& [name, brk] : kinds) {
        SCOPED_TRACE(name);
        std::string text;
        for (const char* line : lines) text += std::string(line) + brk;
        cw::Level level;
        ASSERT_EQ(parse(level, text, cw::ParseFull), 1);
        EXPECT_EQ(level.boardHeight, 5);
        EXPECT_EQ(level.levelCells, reference.levelCells);
    }
    // After a line ended by a vertical tab, CR LF is two breaks: an empty line ends the level.
    cw::Level split;
    // Here the first line ends with \v, and the \r\n after the second line then yields an empty
    // line. The board keeps only two rows, which is too few, so the check gives 0.
    EXPECT_EQ(parse(split, "#######\v#     #\r\n# $.@ #\r\n#     #\r\n#######\r\n", cw::ParseCheck), 0);
    EXPECT_EQ(split.boardHeight, 2);
    cw::Level mixed;
    // When the text uses \r\n throughout, a final \v is just one more line end, so all 5 rows are
    // kept.
    EXPECT_EQ(parse(mixed, "#######\r\n#     #\r\n# $.@ #\r\n#     #\r\n#######\v", cw::ParseCheck), 1);
    EXPECT_EQ(mixed.boardHeight, 5);
}

TEST(Parser, CheckModeWritesOnlyCounts) {
    cw::Level level;
    // The fields are filled with sentinel values (77, 123, 456, 1) so the test can see which ones
    // check mode overwrites.
    level.levelCells.fill(77);
    level.baseBoard.fill(77);
    level.startPlayer = 123;
    level.cellCount = 456;
    level.goalRoomPacked = 1;
    ASSERT_EQ(parse(level, rows({"#######", "#     #", "# $.@ #", "#######"}), cw::ParseCheck), 1);
    EXPECT_EQ(level.boardWidth, 7);
    EXPECT_EQ(level.boardHeight, 4);
    EXPECT_EQ(level.levelBoxCount, 1);
    EXPECT_EQ(level.levelStartsSolved, 0);
    // goalRoomPacked is cleared even in check mode, while the tables, startPlayer and cellCount
    // keep their sentinels.
    EXPECT_EQ(level.goalRoomPacked, 0);
    EXPECT_EQ(level.levelCells[0], 77);
    EXPECT_EQ(level.baseBoard[0], 77);
    EXPECT_EQ(level.startPlayer, 123);
    EXPECT_EQ(level.cellCount, 456);
}

TEST(Parser, SizeOverLoadsNoBoard) {
    cw::Level level;
    level.levelCells.fill(77);
    level.goalRoomPacked = 1;
    // A board 60 wide is over the size limit: verdict 4. The width is still reported, but the
    // tables are not written.
    EXPECT_EQ(parse(level, room(60, 5), cw::ParseFull), 4);
    EXPECT_EQ(level.boardWidth, 60);
    EXPECT_EQ(level.levelCells[0], 77);
    EXPECT_EQ(level.goalRoomPacked, 0);
}

TEST(Parser, WideMarginIsOnlyPartlyRemoved) {
    // A margin of 55 columns: only 50 are cut; the 5 blank columns left become outside.
    std::string text;
    for (const char* line : {"#######", "#     #", "# $.@ #", "#######"})
        text += std::string(55, ' ') + line + "\n";
    cw::Level level;
    // The 5 uncut blank columns plus the 7-wide board give a width of 12. Column 5 holds the first
    // wall, and the blanks in front of it are outside.
    EXPECT_EQ(parse(level, text, cw::ParseFull), 1);
    EXPECT_EQ(level.boardWidth, 12);
    EXPECT_EQ(level.levelCells[0], cw::CellOutside);
    EXPECT_EQ(level.levelCells[5], cw::CellWall);
}

TEST(Parser, BadInputNeverCrashes) {
    const std::string level = rows({"#######", "#     #", "# $.@ #", "#######"});
    const std::vector<std::pair<const char*, std::string>> inputs = {
        {"binary bytes", std::string("\x01\x02\xff\xfe#$.@\x80\x7f", 10) + level},
        {"NUL inside", level.substr(0, 10) + std::string(1, '\0') + level.substr(10)},
        {"100,000-character wall line",
         rows({"#######", "#     #", "# $.@ #"}) + std::string(100000, '#') + "\n"},
        {"100,000 characters of trailing floor",
         rows({"#######", "# $.@ #"}) + "#" + std::string(100000, ' ') + "#\n#######\n"},
        {"10,000 rows", "#######\n" + repeat("# $.@ #\n", 1) + repeat("#     #\n", 10000) + "#######\n"},
        {"only line breaks", std::string(5000, '\n') + std::string(5000, '\r')},
        {"only walls", repeat(std::string(80, '#') + "\n", 80)},
    };
    for (const auto& [name, text] : inputs) {
        SCOPED_TRACE(name);
        cw::Level a;
        const int check = parse(a, text, cw::ParseCheck);
        // However broken the input, check mode only ever gives 0 or 1, and full mode stays within
        // 0, 1 and 4 to 7.
        EXPECT_TRUE(check == 0 || check == 1);
        cw::Level b;
        const int full = parse(b, text, cw::ParseFull);
        EXPECT_TRUE(full == 0 || (full >= 4 && full <= 7) || full == 1) << full;
    }
    cw::Level tall;
    // The rows are a top wall, the player row, 10,000 floor rows and a bottom wall, which gives
    // 10,003 rows. That is over the size limit, so the verdict is 4.
    EXPECT_EQ(parse(tall, "#######\n# $.@ #\n" + repeat("#     #\n", 10000) + "#######\n", cw::ParseFull), 4);
    EXPECT_EQ(tall.boardHeight, 10003);
    cw::Level cut;
    // The NUL follows "#######\n#". The case expects 0, as for a text that ends after the first
    // row.
    EXPECT_EQ(parse(cut, level.substr(0, 10) + std::string(1, '\0') + level.substr(10), cw::ParseCheck), 0);
}

TEST(Parser, RandomTextsGiveVerdicts) {
    // Repeated characters are drawn more often: '#' has 7 of the 27 slots. sizeof minus 1 leaves
    // out the closing NUL.
    const char alphabet[] = "#######  $$..@+*-_\n\n\r\v\t;a\x01\xff";
    std::uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // A linear congruential step that wraps modulo 2^32. The fixed seed makes the same 3000
        // texts come out on every run.
        seed = seed * 1664525u + 1013904223u;
        // The top 12 bits give 0 to 4095, and the modulo turns that into a length of 0 to 399.
        const int length = static_cast<int>(seed >> 20) % 400;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        cw::Level level;
        const int check = parse(level, text, cw::ParseCheck);
        // The same Level is reused for both parses, so the full parse must not depend on what the
        // check left behind.
        const int full = parse(level, text, cw::ParseFull);
        ASSERT_TRUE(check == 0 || check == 1);
        // Full mode gives some verdict other than 0 exactly when check mode accepts the text: the
        // two modes must agree on which texts form a board at all.
        ASSERT_EQ(full != 0, check == 1) << text;
        // For a ready level, the start cell must lie on the board and be flagged as the player,
        // and the movable boxes must fit within cw::MaxBoxes.
        if (full == 1) {
            ASSERT_GE(level.startPlayer, 0);
            ASSERT_LT(level.startPlayer, level.cellCount);
            ASSERT_TRUE(level.levelCells[level.startPlayer] & cw::CellPlayer);
            ASSERT_LE(level.movableBoxCount, cw::MaxBoxes);
        }
    }
}

TEST(Parser, MapLineTest) {
    // The cases below only pass if a line that is a map line holds at least one '#' and nothing
    // but board characters. Blank lines, lines without a wall, letters and tabs are all turned
    // down.
    EXPECT_TRUE(cw::isMapLine("#", 1));
    EXPECT_TRUE(cw::isMapLine("-_ .$*@+#", 9));
    EXPECT_FALSE(cw::isMapLine("", 0));
    EXPECT_FALSE(cw::isMapLine("   ", 3));
    EXPECT_FALSE(cw::isMapLine("$.@", 3));
    EXPECT_FALSE(cw::isMapLine("##a##", 5));
    EXPECT_FALSE(cw::isMapLine("#\t#", 3));
    EXPECT_TRUE(cw::isMapLine("##a##", 2)); // only the given length counts
}

} // namespace

namespace {

// The reason beside each verdict, and the verdict itself unchanged by it.
TEST(ParserReasons, EveryVerdictSaysWhy) {
    struct Case {
        const char* name;
        std::string text;
        int mode;
        int verdict;
        cw::VerdictReason reason;
        // The cell uses the same row * width + column numbering: 9 is the blank closing row 1 of a
        // 5-wide board, 6 is the stuck '$', and 10 is the goal in the dent.
        int cell; // -1 when no cell is named
    } cases[] = {
        {"ready", "#####\n#@$.#\n#####\n", cw::ParseFull, 1, cw::VerdictReason::Fine, -1},
        {"two rows", "#####\n#@$.#\n", cw::ParseFull, 0, cw::VerdictReason::TooFewRows, -1},
        {"no box", "#####\n#@ .#\n#####\n", cw::ParseCheck, 0, cw::VerdictReason::NoBox, -1},
        {"no goal", "#####\n#@$ #\n#####\n", cw::ParseFull, 0, cw::VerdictReason::NoGoal, -1},
        {"no player", "#####\n# $.#\n#####\n", cw::ParseFull, 0, cw::VerdictReason::NoPlayer, -1},
        {"two players", "######\n#@$.@#\n######\n", cw::ParseCheck, 0, cw::VerdictReason::TwoPlayers, -1},
        {"size over", room(51, 5), cw::ParseFull, 4, cw::VerdictReason::TooLarge, -1},
        {"open side", "#####\n#@$. \n#####\n", cw::ParseFull, 6, cw::VerdictReason::OpenSide, 9},
        {"count mismatch", "######\n#@$..#\n######\n", cw::ParseFull, 6, cw::VerdictReason::CountMismatch,
         -1},
        {"frozen off goal", "#####\n#$ .#\n#@  #\n#####\n", cw::ParseFull, 7,
         cw::VerdictReason::BoxFrozenOffGoal, 6},
        {"goal out of reach", "#######\n###.###\n#  $ @#\n#######\n", cw::ParseFull, 7,
         cw::VerdictReason::GoalOutOfReach, 10},
    };
    for (const auto& c : cases) {
        cw::Level level;
        EXPECT_EQ(parse(level, c.text, c.mode), c.verdict) << c.name;
        EXPECT_EQ(level.verdictReason, c.reason) << c.name;
        if (c.cell >= 0) {
            EXPECT_EQ(level.reasonCell, c.cell) << c.name;
        }
        // reasonText gives an empty string exactly for Fine, and a text for every other reason.
        EXPECT_EQ(std::string(cw::reasonText(c.reason)).empty(), c.reason == cw::VerdictReason::Fine)
            << c.name;
    }
}

TEST(ParserReasons, SurveyCountsLevelsAndDroppedBlocks) {
    struct Case {
        std::string text;
        int levels, dropped;
        cw::VerdictReason first;
    } cases[] = {
        {"Title\n#####\n#@$.#\n#####\n\n#####\n#@$ #\n#####\n\n#####\n#@@.#\n#$  #\n#####\n", 1, 2,
         cw::VerdictReason::NoGoal},
        {"#####\r\n#@$.#\r\n#####\r\n", 1, 0, cw::VerdictReason::Fine},
        {"#####\v#@$.#\r\n#####\n", 0, 2,
         cw::VerdictReason::TooFewRows}, // a vertical tab: CR LF is two breaks
        {"no map line at all\n", 0, 0, cw::VerdictReason::Fine},
        {"", 0, 0, cw::VerdictReason::Fine},
    };
    for (const auto& c : cases) {
        // surveyBlocks takes the whole text and counts ready levels and dropped blocks. Text with
        // no map line yields no block at all, so the count stays 0 and the reason stays Fine.
        const cw::BlockSurvey s = cw::surveyBlocks(c.text);
        EXPECT_EQ(s.levels, c.levels) << c.text;
        EXPECT_EQ(s.dropped, c.dropped) << c.text;
        EXPECT_EQ(s.firstReason, c.first) << c.text;
    }
}

} // namespace

// Move strings from outside: the run-length form against the plain one, and the replay that says
// where and why a string fails, checked against the tests' own replay.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "level/move_replay.h"
#include "level/move_text.h"
#include "tests/test_levels.h"

namespace {

using cwtest::rows;

// The run-length form of a plain string, written apart from the reader: runs of 2 or more letters as
// a count and the letter.
std::string runLength(const std::string& plain) {
    std::string out;
    for (std::size_t i = 0; i < plain.size();) {
        std::size_t j = i;
        while (j < plain.size() && plain[j] == plain[i]) ++j;
        if (j - i > 1) out += std::to_string(j - i);
        out += plain[i];
        i = j;
    }
    return out;
}

TEST(MoveText, RunLengthFormsGiveTheirPlainStrings) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"", ""},          {"uRdL", "uRdL"},         {"3r2U", "rrrUU"}, {"12l", "llllllllllll"},
        {"2(uR)", "uRuR"}, {"2(u2(r))L", "urrurrL"}, {"3()", ""},       {"u r\nd\r\n\tl", "urdl"},
        {"1u1R", "uR"},
    };
    for (const auto& c : cases) {
        const cw::MovesRead read = cw::expandMoves(c.text);
        EXPECT_TRUE(read.ok) << c.text << ": " << read.error;
        EXPECT_EQ(read.moves, c.plain) << c.text;
    }
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string plain;
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            // Runs are likely, so counts of several digits come up.
            const char letter = "udlrUDLR"[random() % 8];
            plain.append(1 + random() % (i % 9 == 0 ? 40 : 3), letter);
        }
        const cw::MovesRead read = cw::expandMoves(runLength(plain));
        ASSERT_TRUE(read.ok) << runLength(plain) << ": " << read.error;
        EXPECT_EQ(read.moves, plain) << runLength(plain);
    }
}

TEST(MoveText, FaultsNameTheCharacter) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"uRx", "'x' (character 3) is no move letter (u r d l walk, U R D L push)"},
        {"u#", "'#' (character 2) is no move letter (u r d l walk, U R D L push)"},
        {"3", "the count at '3' (character 1) is not followed by a move letter or a group in brackets"},
        {"rr 2 u", "the count at '2' (character 4) is not followed by a move letter or a group in brackets"},
        {"0r", "a count of 0 at '0' (character 1)"},
        {"2(ur", "the group opened at '(' (character 2) is not closed"},
        {"ur)", "')' (character 3) closes no group"},
        {"99999999999r", "the moves expand to more than 67108864 letters"},
        {"9999(9999(r))", "the moves expand to more than 67108864 letters"},
    };
    for (const auto& c : cases) {
        const cw::MovesRead read = cw::expandMoves(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text;
    }
}

// A room with one box in front of a goal, a free cell beyond the goal.
const std::string room = rows({"#######", "#     #", "#@$ . #", "#######"});

TEST(MoveReplay, EveryFaultWithItsLetterAndPlace) {
    const struct {
        const char* moves;
        cw::MoveFault fault;
        std::size_t letter;
        int column;
        int row;
        const char* text;
    } cases[] = {
        {"RR", cw::MoveFault::None, 0, 0, 0, "Solved: 2 moves, 2 pushes"},
        {"RRlrR", cw::MoveFault::None, 0, 0, 0,
         "Not solved: after all 5 moves (3 pushes) 1 box stands off a goal"},
        {"", cw::MoveFault::None, 0, 0, 0,
         "Not solved: after all 0 moves (0 pushes) 1 box stands off a goal"},
        {"l", cw::MoveFault::WalkIntoWall, 1, 2, 3,
         "Not solved: letter 1 of 1 ('l', from column 2, row 3) walks into a wall"},
        {"r", cw::MoveFault::WalkIntoBox, 1, 2, 3,
         "Not solved: letter 1 of 1 ('r', from column 2, row 3) walks into a box (a push is written in upper "
         "case)"},
        {"uR", cw::MoveFault::PushWithoutBox, 2, 2, 2,
         "Not solved: letter 2 of 2 ('R', from column 2, row 2) pushes, but no box is there (a walk is "
         "written in "
         "lower case)"},
        {"RRRR", cw::MoveFault::BoxIntoWall, 4, 5, 3,
         "Not solved: letter 4 of 4 ('R', from column 5, row 3) pushes the box into a wall"},
        {"ux", cw::MoveFault::NoMoveLetter, 2, 2, 2,
         "Not solved: letter 2 of 2 ('x', from column 2, row 2) is no move letter"},
        {"RRulr", cw::MoveFault::None, 0, 0, 0, "Solved: 5 moves, 2 pushes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        const cw::ReplayReport r = cw::replayMoves(room, c.moves);
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.failedLetter, c.letter);
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.solved, cwtest::replayFault(room, c.moves).empty());
        EXPECT_EQ(cw::replayReportText(r, std::string(c.moves).size()), c.text);
    }
    // The other box can meet the first one.
    const std::string pair = rows({"######", "#@$$.#", "#   .#", "######"});
    const cw::ReplayReport blocked = cw::replayMoves(pair, "R");
    EXPECT_EQ(blocked.fault, cw::MoveFault::BoxIntoBox);
    EXPECT_EQ(cw::replayReportText(blocked, 1),
              "Not solved: letter 1 of 1 ('R', from column 2, row 2) pushes the box "
              "into another box");
    // An open side: the player walks off the map.
    const cw::ReplayReport off = cw::replayMoves(rows({"####", "@$.#", "####"}), "l");
    EXPECT_EQ(off.fault, cw::MoveFault::WalkOffMap);
}

// Random strings on a few levels: the replay solves exactly when the tests' own replay finds no
// fault, and counts what it played.
TEST(MoveReplay, AgreesWithAReplayOfItsOwn) {
    const std::string levels[] = {
        room,
        rows({"#####", "#@$.#", "#####"}),
        "   " + rows({"#####", "   #+$ #", "   #   #", "   #####"}),
    };
    std::mt19937 random(11);
    int solved = 0;
    for (const std::string& level : levels) {
        for (int round = 0; round < 400; ++round) {
            std::string moves;
            const int length = static_cast<int>(random() % 12);
            for (int i = 0; i < length; ++i) moves += "udlrUDLR"[random() % 8];
            const cw::ReplayReport r = cw::replayMoves(level, moves);
            EXPECT_EQ(r.solved, cwtest::replayFault(level, moves).empty()) << level << moves;
            if (r.fault == cw::MoveFault::None) {
                EXPECT_EQ(r.moves, moves.size()) << moves;
            }
            solved += r.solved ? 1 : 0;
        }
    }
    EXPECT_GT(solved, 0); // some strings solve the small rooms, so both answers are met
}

} // namespace

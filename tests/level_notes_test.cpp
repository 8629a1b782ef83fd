// The text around a board: titles, authors and solution blocks in each convention collection files
// use, read through the level set from pasted text, from a file far larger than the text window and
// from a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level/level_entry.h"
#include "level/level_notes.h"
#include "level/level_set.h"
#include "tests/test_levels.h"

namespace {

using cwtest::rows;

// Two small boards that differ, each ended by a line feed.
const std::string boardA = rows({"#####", "#@$.#", "#####"});
// One column wider than boardA, so a board read back shows which level it came from; both end in a
// line feed, so text appended after them starts a new line.
const std::string boardB = rows({"######", "#@ $.#", "######"});

// One level's expected notes; the defaults let a case give only a title, or a title and an author,
// for a level without a solution block.
struct Expected {
    Expected(std::string t, std::string a = "", bool has = false, std::string moves = "")
        : title(std::move(t)), author(std::move(a)), hasSolution(has), solution(std::move(moves)) {}
    std::string title;
    std::string author;
    bool hasSolution;
    std::string solution;
};

// The notes of every level of a pasted text, stepped through in order.
std::vector<cw::LevelNotes> notesOf(const std::string& text) {
    cw::Level level;
    cw::LevelSet set(level, "");
    std::vector<cw::LevelNotes> all;
    // A text that does not load gives an empty list, and the size check of the caller then reports
    // it.
    if (!set.loadPasted(text)) return all;
    // The first level is current right after loading, so its notes are taken before any stepping.
    all.push_back(set.notes());
    while (set.hasNext()) {
        set.nextLevel();
        all.push_back(set.notes());
    }
    return all;
}

TEST(LevelNotes, TitlesOfEveryConvention) {
    const struct {
        const char* name;
        std::string text;
        std::vector<Expected> levels;
    } cases[] = {
        {"title line at the text's start", "First\n" + boardA, {{"First"}}},
        {"title line after a blank line", boardA + "\nSecond\n" + boardB, {{""}, {"Second"}}},
        {"a line right after a board is no title line", boardA + "Trailing\n" + boardB, {{""}, {""}}},
        {"blank lines between title line and board", "\nSpaced\n\n\n" + boardA, {{"Spaced"}}},
        {"two lines above a board: neither", "\nOne\nTwo\n" + boardA, {{""}}},
        {"keys after the board", boardA + "Title: Keyed\nAuthor: Someone\n", {{"Keyed", "Someone"}}},
        {"keys in any case", boardA + "TITLE:  Loud \nauthor: quiet\n", {{"Loud", "quiet"}}},
        {"key above the board", "\nTitle: Above\n" + boardA, {{"Above"}}},
        {"a key beats a title line", "Plain\n" + boardA + "Title: Key\n", {{"Key"}}},
        {"a title line beats a ; line", "; 9\n\nNamed\n" + boardA, {{"Named"}}},
        {"; line above", ";12\n" + boardA + "\n; XS 3\n" + boardB, {{"12"}, {"XS 3"}}},
        {"; line below, then a blank line", boardA + "; 7\n\n" + boardB, {{"7"}, {""}}},
        {"; line between boards names the lower", boardA + "; two\n" + boardB, {{""}, {"two"}}},
        {"key between boards belongs to the upper", boardA + "Title: one\n" + boardB, {{"one"}, {""}}},
        {"comment lines are never shown and separate nothing",
         ":: made by hand ::\n\nNamed\n:: note ::\n" + boardA + ":: x\nAuthor: A\n",
         {{"Named", "A"}}},
        {"a comment alone is no title", ":: only a comment ::\n" + boardA, {{""}}},
        {"a key line is no title line", "\nAuthor: X\n" + boardA, {{"", "X"}}},
        {"a collection header apart from the board", "Collection: Set\nAuthor: Me\n\n" + boardA, {{""}}},
        {"tabs and blanks around a title", "\t Tabbed\tTitle \n" + boardA, {{"Tabbed Title"}}},
        {"CR LF line ends",
         "Crlf\r\n#####\r\n#@$.#\r\n#####\r\nTitle: K\r\nSolution\r\nR\r\n",
         {{"K", "", true, "R"}}},
        {"a title that begins like a solution header", "Solution Hill\n" + boardA, {{"Solution Hill"}}},
        {"solution block after the board",
         boardA + "Solution\nuu\nRR\n\n" + boardB,
         {{"", "", true, "uuRR"}, {""}}},
        {"solution on the header line", boardA + "Solution: 3r2U\n", {{"", "", true, "3r2U"}}},
        {"solution header with a remark", boardA + "Solution (moves)\n2(rR)\n", {{"", "", true, "2(rR)"}}},
        {"a solution block ends at a line that is no moves",
         boardA + "Solution\nrR\nThe end\n",
         {{"", "", true, "rR"}}},
        {"moves above the next board are no title",
         boardA + "Solution\nR\n" + boardB,
         {{"", "", true, "R"}, {""}}},
        {"an empty solution block", boardA + "Solution\n\n", {{"", "", true, ""}}},
    };
    // The level count is asserted first, because the per-level comparisons index c.levels by the
    // position in got.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<cw::LevelNotes> got = notesOf(c.text);
        ASSERT_EQ(got.size(), c.levels.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Numbers the level from 1 in failure messages.
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(got[i].title, c.levels[i].title);
            EXPECT_EQ(got[i].author, c.levels[i].author);
            EXPECT_EQ(got[i].hasSolution, c.levels[i].hasSolution);
            EXPECT_EQ(got[i].solution, c.levels[i].solution);
        }
    }
}

TEST(LevelNotes, TheBoardIsKeptAsRead) {
    // The expected board keeps its leading blanks, so the notes must hold the lines as they stand
    // in the text.
    const std::string indented = "   #####\n   #@$.#\n   #####\n";
    // The blank line ends the first board; the title line above it must not become part of the
    // board's text.
    const std::vector<cw::LevelNotes> got = notesOf("Title\n" + indented + "\n" + boardB);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].board, indented);
    EXPECT_EQ(got[1].board, boardB);
}

// What a level entry holds reads back as the same title, author, board and solution, also for titles
// that cannot stand alone on a line.
TEST(LevelNotes, WrittenEntriesReadBack) {
    // Titles that look like a ; line, a comment, a key, a board row or a solution header, and an
    // empty one: the writer must set each down in a form the reader does not take for those.
    const char* titles[] = {"Plain", "",         "; semi",       ":: colons", "Key: like",
                            "####",  "Solution", "Solution (2)", "Dull"};
    // The header comes first, as in a written file, and must not be read as the first level's
    // notes.
    std::string text = cw::collectionHeaderText("set");
    std::vector<std::string> written;
    for (const char* title : titles) {
        cw::LevelNotes notes;
        notes.title = title;
        notes.author = "author " + std::to_string(written.size());
        // Alternating boards make a level shifted by one place show up in the board check.
        notes.board = written.size() % 2 == 0 ? boardA : boardB;
        const std::string moves = written.size() % 3 == 0 ? "" : "uR";
        // Entries 0, 3 and 6 are written with no solution at all (nullopt) and must read back
        // without a solution block; the rest carry the moves uR.
        text += cw::levelEntryText(notes, written.size() % 3 == 0 ? std::nullopt : std::optional(moves));
        written.push_back(title);
    }
    const std::vector<cw::LevelNotes> got = notesOf(text);
    ASSERT_EQ(got.size(), written.size()) << text;
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(written[i]);
        EXPECT_EQ(got[i].title, written[i]);
        EXPECT_EQ(got[i].author, "author " + std::to_string(i));
        EXPECT_EQ(got[i].board, i % 2 == 0 ? boardA : boardB);
        EXPECT_EQ(got[i].hasSolution, i % 3 != 0);
        EXPECT_EQ(got[i].solution, i % 3 == 0 ? "" : "uR");
    }
}

// A file many times the window, stepped to its end and back: every level keeps its own notes,
// also where the comments above a title reach beyond how far the notes are looked for.
TEST(LevelNotes, LargeFileBothWays) {
    const cwtest::ScratchDir dir;
    std::string text;
    const int total = 60;
    for (int i = 1; i <= total; ++i) {
        // Levels 7, 14 and so on up to 56 get a ; line longer than NotesBeforeReach above their
        // title line, so the title must still be found past it.
        if (i % 7 == 0) text += std::string(cw::NotesBeforeReach + 100, ';') + "\n";
        text += "\nLevel " + std::to_string(i) + "\n" + (i % 2 == 0 ? boardA : boardB);
        // The 900 moves swell each level so the file outgrows the text window; the assertion below
        // makes sure it does.
        text += "Author: A" + std::to_string(i) + "\nSolution\n" + std::string(900, 'u') + "\n";
    }
    // Binary mode keeps the line feeds exactly as written.
    std::ofstream(dir.file("big.txt"), std::ios::binary) << text;
    ASSERT_GT(text.size(), 5u * cw::TextBufferSize);
    cw::Level level;
    cw::LevelSet set(level, "");
    ASSERT_TRUE(set.loadFile(dir.file("big.txt")));
    ASSERT_EQ(set.levelTotal(), total);
    // Each level was built from its own number: title and author carry it, and even numbers use
    // boardA, so any level read with another's notes fails here.
    auto check = [&] {
        const int n = set.levelNumber();
        SCOPED_TRACE(n);
        EXPECT_EQ(set.notes().title, "Level " + std::to_string(n));
        EXPECT_EQ(set.notes().author, "A" + std::to_string(n));
        EXPECT_EQ(set.notes().board, n % 2 == 0 ? boardA : boardB);
        EXPECT_EQ(set.notes().solution.size(), 900u);
    };
    check();
    while (set.hasNext()) {
        set.nextLevel();
        check();
    }
    EXPECT_EQ(set.levelNumber(), total);
    // Walking back from the far end makes the reader find each level's notes again from the other
    // side.
    while (set.hasPrev()) {
        set.prevLevel();
        check();
    }
    EXPECT_EQ(set.levelNumber(), 1);
    // Reading the file across windows in both directions must leave no fault recorded.
    EXPECT_TRUE(set.sourceFault().empty());
}

TEST(LevelNotes, FolderFilesAndTheSampleSet) {
    const cwtest::ScratchDir dir;
    std::filesystem::create_directory(dir.file("set"));
    // Each file holds one level whose title comes only from the ; line above it, and whose
    // solution is a single move.
    for (int n = 1; n <= 3; ++n)
        std::ofstream(dir.file("set/map" + std::to_string(n) + ".txt")) << "; file " << n << "\n"
                                                                        << boardA << "Solution\nR\n";
    cw::Level level;
    cw::LevelSet set(level, "");
    ASSERT_TRUE(set.loadFolder(dir.file("set")));
    for (int n = 1; n <= 3; ++n) {
        // The title carries the file's number, so level n must come from mapn.txt.
        set.goTo(n);
        EXPECT_EQ(set.notes().title, "file " + std::to_string(n));
        EXPECT_EQ(set.notes().solution, "R");
    }
    // The same set object then loads the sample set, replacing the folder.
    ASSERT_TRUE(set.loadSample());
    set.goTo(2);
    EXPECT_EQ(set.notes().title, "Grain Loft");
}

} // namespace

// The enable table for every window state, and the window applying it to its controls.
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "tests/test_levels.h"
#include "ui/enable_rules.h"
#include "ui/main_window.h"
#include "ui/scripted_dialogs.h"

namespace {

using cwui::EnableState;

// One row per state: the 15 flags as a string in control order
// (Sample Text File Folder Prev Edit Go Next Solve Top <- Play -> Option Optimize).
struct Case {
    const char* name;
    EnableState state;
    // Character i of expected is '1' when control i must be enabled; it is compared with the
    // string that cwuitest::flags builds from the rule result.
    const char* expected;
};

// Builds a state with stores ready and the level Ready. Length and index default to 0, which the
// table treats as having no solution: ready(5, 3) gives "111111111000010", with Top through -> all
// off.
EnableState ready(int total, int number, int length = 0, int index = 0) {
    EnableState s;
    s.storesReady = true;
    s.levelTotal = total;
    s.levelNumber = number;
    s.levelState = cw::Outcome::Ready;
    s.solutionLength = length;
    s.moveIndex = index;
    return s;
}

// Takes the state by value, so one ready() base can feed several rows with different activity
// flags.
EnableState with(EnableState s, bool batch, bool solving, bool playing) {
    s.batch = batch;
    s.solving = solving;
    s.playing = playing;
    return s;
}

// Used on top of solving in the table. The optimizing row expects only Optimize and not Solve, so
// this flag takes precedence over solving.
EnableState optimizing(EnableState s) {
    s.optimizing = true;
    return s;
}

TEST(EnableRules, TableOfStates) {
    EnableState noStores = ready(5, 2, 10, 3);
    // Keeps a level and a solution loaded, so clearing storesReady by itself must turn all 15
    // flags off.
    noStores.storesReady = false;
    EnableState notReady = ready(5, 2);
    // Level 2 of 5 otherwise matches the middle-level row; the Irregular outcome turns off only
    // Solve (flag 9).
    notReady.levelState = cw::Outcome::Irregular;
    const Case cases[] = {
        {"stores missing", noStores, "000000000000000"},
        {"batch", with(ready(5, 2, 10, 3), true, true, true), "000000000000010"},
        {"solving", with(ready(5, 2), false, true, false), "000000001000000"},
        {"optimizing", optimizing(with(ready(5, 2, 10, 3), false, true, false)), "000000000000001"},
        {"playing", with(ready(5, 2, 10, 3), false, false, true), "000000000001000"},
        {"nothing loaded", ready(0, 0), "111100000000010"},
        {"one-level set", ready(1, 1), "111100001000010"},
        {"first level", ready(5, 1), "111101111000010"},
        {"middle level", ready(5, 3), "111111111000010"},
        {"last level", ready(5, 5), "111111101000010"},
        {"level not ready", notReady, "111111110000010"},
        {"solution at start", ready(5, 3, 10, 0), "111111111001111"},
        {"solution in the middle", ready(5, 3, 10, 4), "111111111111111"},
        {"solution at its end", ready(5, 3, 10, 10), "111111111110011"},
    };
    // The row name is streamed into each failure, so a mismatch names the state that broke.
    for (const Case& c : cases) EXPECT_EQ(cwuitest::flags(cwui::enableRules(c.state)), c.expected) << c.name;
}

TEST(EnableRules, WindowWithOneLevelSetDisablesTheSelector) {
    cwui::ScriptedDialogs dialogs;
    cwui::MainWindow window(dialogs);
    // One box and one goal in a single level, so the pasted set has levelTotal 1, the same case as
    // the one-level-set row of the table.
    cwuitest::pasteLevels(window, dialogs, cwtest::rows({"#####", "#@$.#", "#####"}));
    ASSERT_EQ(window.levelSet().levelTotal(), 1);
    EXPECT_EQ(window.statusText(1014), QStringLiteral("TextBox"));
    for (int id : {1005, 1006, 1007}) EXPECT_FALSE(cwuitest::button(window, id)->isEnabled()) << id;
    EXPECT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("id1034"))->isEnabled());
    EXPECT_TRUE(cwuitest::button(window, 1008)->isEnabled());
}

TEST(EnableRules, WindowStartsWithOnlyTheLoadersAndOption) {
    cwui::ScriptedDialogs dialogs;
    cwui::MainWindow window(dialogs);
    ASSERT_TRUE(window.engine().storesReady());
    // A fresh window with stores ready and no levels must give exactly the nothing-loaded row of
    // the table.
    EXPECT_EQ(cwuitest::flags(window.enableTable()), "111100000000010");
    EXPECT_EQ(window.statusText(1014), QStringLiteral("Levels are not loaded."));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Cratewise Ver7.3 by korrin (Aug/2021)"));
    EXPECT_FALSE(cwuitest::button(window, 1009)->isEnabled());
    EXPECT_TRUE(cwuitest::button(window, 1013)->isEnabled());
}

} // namespace

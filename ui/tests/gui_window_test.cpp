// The main window's commands: level selection, solving through the worker thread and its outcomes,
// the trace viewer, the text dialog, settings across a restart and shutdown.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "gui_fixture.h"
#include "level/sample_set.h"
#include "level/settings_folder.h"
#include "probes/engine_probe.h"
#include "tests/test_levels.h"
#include "ui/main_window.h"
#include "ui/number_edit.h"
#include "ui/options_dialog.h"
#include "ui/scripted_dialogs.h"
#include "ui/text_dialog.h"

namespace {

using cwuitest::button;

// Three small levels that differ in width, so the level line tells them apart.
std::string threeLevels() {
    return cwtest::rows(
        {"#####", "#@$.#", "#####", "", "######", "#@ $.#", "######", "", "#######", "#@  $.#", "#######"});
}

// Puts a solution into the engine as a finished run would.
void giveSolution(cw::Engine& engine, const std::string& moves, int pushes) {
    cw::Trace& trace = cw::EngineProbe::trace(engine);
    std::memcpy(trace.solutionText.data(), moves.data(), moves.size());
    trace.length = static_cast<int>(moves.size());
    trace.moveCount = static_cast<int>(moves.size());
    trace.pushCount = pushes;
}

class WindowTest : public ::testing::Test {
  protected:
    // Looks the level field up by its object name on every call, so each test reads the live
    // widget. The result is null when no child carries that name, and the callers dereference it
    // without a check.
    QLineEdit* levelEdit() { return window_.findChild<QLineEdit*>(QStringLiteral("id1034")); }

    // The members are built in this order on purpose. The temporary config exists before the
    // window reads its settings, and the scripted dialogs exist before the window keeps a
    // reference to them. Destruction runs in reverse, so the window is gone before either of them.
    cwuitest::TempConfig config_;
    cwui::ScriptedDialogs dialogs_;
    cwui::MainWindow window_{dialogs_};
};

// Loads three levels of widths 5, 6 and 7, so each clamped number can be checked against both the
// set's position and the field's text.
TEST_F(WindowTest, GoClampsToTheLevelsOfTheSet) {
    cwuitest::pasteLevels(window_, dialogs_, threeLevels());
    ASSERT_EQ(window_.levelSet().levelTotal(), 3);
    EXPECT_EQ(window_.statusText(1014), QStringLiteral("TextBox (3 levles)"));
    struct Case {
        const char* typed;
        int level;
    } cases[] = {{"2", 2}, {"0", 1}, {"3", 3}, {"-4", 1}, {"99", 3}, {"123456", 3}, {"", 1}};
    for (const auto& c : cases) {
        levelEdit()->setText(QString::fromLatin1(c.typed));
        button(window_, 1006)->click();
        // The field is rewritten with the clamped number, not left as typed. That is why "123456"
        // is expected to read back as "3".
        EXPECT_EQ(window_.levelSet().levelNumber(), c.level) << c.typed;
        EXPECT_EQ(levelEdit()->text(), QString::number(c.level)) << c.typed;
    }
    // The last case leaves level 1 selected. The line reads as the level number in four places,
    // then width 5, height 3 and 1 box, the same layout that the asprintf check further down
    // builds from the engine.
    EXPECT_EQ(window_.statusText(1015), QStringLiteral("   1 [ 5* 3(  1)]"));
}

// The level line carries the level's title after its size, as far as it fits, the whole title in its
// tooltip; a level without one, and the sample set (whose line above names its level), show none.
TEST_F(WindowTest, LevelLineShowsTheTitle) {
    const std::string longTitle = "The long gallery of the north wing, where every crate waits its turn";
    // The first level is preceded by a title line, the second has none, the third has a title too
    // long for the label, and the fourth carries its title as a line starting with "; ".
    cwuitest::pasteLevels(window_, dialogs_,
                          "Short\n" + cwtest::rows({"#####", "#@$.#", "#####"}) + "\n" +
                              cwtest::rows({"######", "#@ $.#", "######"}) + "\n" + longTitle + "\n" +
                              cwtest::rows({"#######", "#@  $.#", "#######"}) + "\n; boxed in\n" +
                              cwtest::rows({"######", "#$   #", "#  .@#", "######"}));
    ASSERT_EQ(window_.levelSet().levelTotal(), 4);
    auto* line = window_.findChild<QLabel*>(QStringLiteral("id1015"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("   1 [ 5* 3(  1)]  Short"));
    EXPECT_EQ(line->toolTip(), QStringLiteral("Short"));
    // Remembers the label's width while no level state is shown, so that the narrower field beside
    // "Impossible" can be compared against it.
    const int wide = line->width();
    window_.nextCommand();
    EXPECT_EQ(line->text(), QStringLiteral("   2 [ 6* 3(  1)]"));
    EXPECT_TRUE(line->toolTip().isEmpty());
    window_.nextCommand();
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("   3 [ 7* 3(  1)]  The ")));
    // Elision ends the visible text with the single ellipsis character, while the tooltip keeps
    // the whole title.
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString(); // elided
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width());
    EXPECT_EQ(line->toolTip(), QString::fromStdString(longTitle));
    // Beside a level state the line keeps to its own field.
    window_.nextCommand();
    // The fourth level's box starts in a corner, and the window reports that state in its own
    // status field, next to the level line.
    EXPECT_EQ(window_.statusText(1016), QStringLiteral("Impossible"));
    EXPECT_LT(line->width(), wide);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("   4 [ 6* 4(  1)]"))) << line->text().toStdString();
    EXPECT_EQ(line->toolTip(), QStringLiteral("boxed in"));

    window_.sampleCommand();
    // The sample set's line is built from the engine's own level sizes, and nothing follows the
    // closing bracket.
    EXPECT_EQ(line->text(), QString::asprintf("   1 [%2d*%2d(%3d)]", window_.engine().level().boardWidth,
                                              window_.engine().level().boardHeight,
                                              window_.engine().level().levelBoxCount));
}

TEST_F(WindowTest, SelectingALevelClearsTheSolution) {
    cwuitest::pasteLevels(window_, dialogs_, threeLevels());
    using Step = void (cwui::MainWindow::*)();
    // Each selection command is called through a member pointer, so the same setup and checks
    // cover next, previous and go.
    const Step steps[] = {&cwui::MainWindow::nextCommand, &cwui::MainWindow::prevCommand,
                          &cwui::MainWindow::goCommand};
    for (Step step : steps) {
        // Stores a solution before every step, so each command is shown to clear it on its own
        // rather than relying on an earlier pass.
        giveSolution(window_.engine(), "rR", 1);
        // The enable rules are applied by hand after the trace is written directly, because the
        // window does not notice that change on its own.
        window_.applyEnableRules();
        ASSERT_TRUE(button(window_, 1011)->isEnabled());
        levelEdit()->setText(QStringLiteral("2"));
        (window_.*step)();
        EXPECT_EQ(window_.engine().trace().length, 0);
        EXPECT_EQ(window_.engine().trace().moveCount, 0);
        EXPECT_FALSE(button(window_, 1011)->isEnabled());
        EXPECT_TRUE(window_.statusText(1018).isEmpty());
    }
}

TEST_F(WindowTest, SolveOnASolvedLevelOpensTheResultInstead) {
    cwuitest::pasteLevels(window_, dialogs_, threeLevels());
    // A one-move solution with one push is stored, so the level counts as solved before Solve is
    // pressed.
    giveSolution(window_.engine(), "R", 1);
    window_.applyEnableRules();
    const int runsBefore = dialogs_.textRuns;
    QString label;
    // Runs while the dialog is open and copies the label's text out, since the dialog is gone by
    // the time the click returns.
    dialogs_.textScript = [&label](cwui::TextDialog& dialog) {
        EXPECT_EQ(dialog.mode(), cwui::TextDialog::ResultMode);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Result"));
        label = dialog.findChild<QWidget*>(QStringLiteral("id1014"))->property("text").toString();
    };
    button(window_, 1008)->click();
    EXPECT_EQ(dialogs_.textRuns, runsBefore + 1);
    EXPECT_FALSE(window_.solving());
    EXPECT_FALSE(window_.workerRunning());
    // The label pads the counts to fixed widths, six for moves and five for pushes, as the
    // snprintf check in the next test builds it.
    EXPECT_EQ(label, QStringLiteral("Solved     1moves    1pushes"));
}

TEST_F(WindowTest, RealSolveEndsWithTheResultAndNoWarning) {
    window_.sampleCommand();
    // The sample set's fourth level is solved through the real worker thread.
    levelEdit()->setText(QStringLiteral("4"));
    window_.goCommand();
    EXPECT_TRUE(window_.statusText(1014).startsWith(QStringLiteral("Sample (6levels)   ")));
    std::string shownLabel, shownMoves;
    dialogs_.textScript = [&](cwui::TextDialog& dialog) {
        shownLabel =
            dialog.findChild<QWidget*>(QStringLiteral("id1014"))->property("text").toString().toStdString();
        shownMoves = dialog.resultText().toStdString();
    };
    button(window_, 1008)->click();
    EXPECT_TRUE(window_.solving());
    EXPECT_EQ(button(window_, 1008)->text(), QStringLiteral("Cancel"));
    // While solving, the enable table is expected to have a single set entry, matching the Solve
    // button that now reads "Cancel".
    EXPECT_EQ(cwuitest::flags(window_.enableTable()), "000000001000000");
    ASSERT_TRUE(cwuitest::waitForWorker(window_));
    EXPECT_EQ(window_.lastOutcome(), cw::Outcome::Solved);
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(dialogs_.textRuns, 1);
    const cw::Trace& t = window_.engine().trace();
    ASSERT_GT(t.moveCount, 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Solved%6dmoves%5dpushes", t.moveCount, t.pushCount);
    EXPECT_EQ(shownLabel, expected);
    // What the window shows, and what it holds to step through, is a solution of the level's text.
    const cwtest::Replayed shown = cwtest::replayWritten(cw::sampleSetText(), shownMoves, 4);
    EXPECT_EQ(shown.solutions, 1) << shownMoves;
    EXPECT_EQ(shown.faults, "") << shownMoves;
    EXPECT_EQ(cwtest::replayFault(cwtest::nthLevel(cw::sampleSetText(), 4), t.text()), "");
    // After a solve the step counter starts at zero out of the total number of moves, and the
    // board is rewound to its start.
    EXPECT_EQ(window_.statusText(1018), QStringLiteral("0/%1m").arg(t.moveCount));
    EXPECT_EQ(button(window_, 1008)->text(), QStringLiteral("Solve"));
    EXPECT_TRUE(button(window_, 1011)->isEnabled());
    EXPECT_FALSE(button(window_, 1009)->isEnabled());
    EXPECT_EQ(window_.boardView().moveIndex(), 0);
}

TEST_F(WindowTest, CancelledSolveShowsOneWarning) {
    // A level that never finishes gives the second click time to cancel before the worker ends on
    // its own.
    cwuitest::pasteLevels(window_, dialogs_, cwtest::endlessLevel());
    const int runsBefore = dialogs_.textRuns;
    button(window_, 1008)->click();
    button(window_, 1008)->click(); // "Cancel"
    ASSERT_TRUE(cwuitest::waitForWorker(window_));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].kind, QStringLiteral("warning"));
    // The warning text is padded to a fixed width. Only the text dialog count and the cleared
    // trace show that no partial result was kept.
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral(" Canceled          "));
    EXPECT_EQ(dialogs_.textRuns, runsBefore); // no result shown
    EXPECT_EQ(window_.engine().trace().length, 0);
}

TEST(WindowOutcomes, EveryOutcomeButSolvedShowsExactlyOneWarning) {
    cwuitest::TempConfig config;
    struct Case {
        int outcome;
        const char* text;
    } cases[] = {{3, " Canceled          "},  {7, " Impossible        "},  {9, " Failed            "},
                 {10, " Failed (Timeout)  "}, {11, " Failed (TraceMiss)"}, {2, " Failed (?)"},
                 {0, " Failed (?)"}};
    for (const auto& c : cases) {
        cwui::ScriptedDialogs dialogs;
        // The run leaves a partial string behind; a failed run must not keep it.
        cwui::MainWindow window(dialogs, [&c](cw::Engine& engine) {
            giveSolution(engine, "rr", 0);
            return static_cast<cw::Outcome>(c.outcome);
        });
        cwuitest::pasteLevels(window, dialogs, threeLevels());
        const int runsBefore = dialogs.textRuns;
        button(window, 1008)->click();
        ASSERT_TRUE(cwuitest::waitForWorker(window));
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.outcome;
        EXPECT_EQ(dialogs.messages[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(dialogs.messages[0].text, QString::fromLatin1(c.text)) << c.outcome;
        EXPECT_EQ(dialogs.textRuns, runsBefore);
        EXPECT_EQ(window.engine().trace().length, 0);
        EXPECT_FALSE(button(window, 1011)->isEnabled());
        // After every failed outcome, Solve is enabled again and Play stays disabled.
        EXPECT_TRUE(button(window, 1008)->isEnabled());
    }
}

TEST_F(WindowTest, PlayRunsToTheEndAndPlayAtTheEndStopsAtOnce) {
    cwuitest::pasteLevels(window_, dialogs_, threeLevels());
    levelEdit()->setText(QStringLiteral("3"));
    window_.goCommand();
    // Three moves with one push on the level of width 7. topCommand rewinds the board so that play
    // starts at move 0.
    giveSolution(window_.engine(), "rrR", 1);
    window_.topCommand();
    button(window_, 1011)->click();
    EXPECT_TRUE(window_.playing());
    EXPECT_EQ(button(window_, 1011)->text(), QStringLiteral("Pause"));
    EXPECT_EQ(cwuitest::flags(window_.enableTable()), "000000000001000");
    // Playback runs on a timer, so the test waits up to five seconds for it to stop by itself.
    ASSERT_TRUE(cwuitest::waitUntil([this] { return !window_.playing(); }, 5000));
    EXPECT_EQ(window_.boardView().moveIndex(), 3);
    EXPECT_EQ(window_.statusText(1018), QStringLiteral("3/3m"));
    EXPECT_EQ(window_.statusText(1019), QStringLiteral("1/1p"));
    EXPECT_EQ(button(window_, 1011)->text(), QStringLiteral("Play"));
    EXPECT_FALSE(button(window_, 1011)->isEnabled());

    // Playing from the end must stop straight away and leave the index at 3.
    window_.playCommand(); // at the end already
    ASSERT_TRUE(cwuitest::waitUntil([this] { return !window_.playing(); }, 2000));
    EXPECT_EQ(window_.boardView().moveIndex(), 3);

    window_.stepBackCommand();
    window_.stepBackCommand();
    window_.stepBackCommand();
    EXPECT_EQ(window_.boardView().moveIndex(), 0);
    // Stepping back three times returns to move 0, and the player's facing returns to 0 as well.
    EXPECT_EQ(window_.boardView().lastFacing(), 0);
    EXPECT_EQ(window_.statusText(1018), QStringLiteral("0/3m"));
}

TEST(WindowSettings, SurviveARestart) {
    cwuitest::TempConfig config;
    {
        cwui::ScriptedDialogs dialogs;
        cwui::MainWindow window(dialogs);
        // Defaults on a fresh config: uTime is 600 and speed is 3.
        EXPECT_EQ(window.settings().uTime, 600);
        EXPECT_EQ(window.settings().speed, 3);
        dialogs.optionsScript = [](cwui::OptionsDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("id1037"))->setText(QStringLiteral("77"));
            dialog.findChild<QRadioButton*>(QStringLiteral("id1038"))->setChecked(true);
            // okPressed applies the typed 77 and the radio choice before the dialog closes.
            dialog.okPressed();
        };
        window.optionCommand();
        EXPECT_EQ(window.settings().uTime, 77);
    }
    // By the time the first window is destroyed, the settings file exists in the settings folder.
    EXPECT_TRUE(QFile::exists(config.settingsFolder() + QStringLiteral("/korrin.ini")));
    cwui::ScriptedDialogs dialogs;
    cwui::MainWindow window(dialogs);
    EXPECT_EQ(window.settings().uTime, 77);
    // Checking that radio button is stored as speed 0, and reopening the dialog shows it checked
    // again.
    EXPECT_EQ(window.settings().speed, 0);
    QString shownTime;
    bool slowChecked = false;
    dialogs.optionsScript = [&](cwui::OptionsDialog& dialog) {
        shownTime = dialog.findChild<QLineEdit*>(QStringLiteral("id1037"))->text();
        slowChecked = dialog.findChild<QRadioButton*>(QStringLiteral("id1038"))->isChecked();
    };
    window.optionCommand();
    EXPECT_EQ(shownTime, QStringLiteral("77"));
    EXPECT_TRUE(slowChecked);
}

// A level of 10 rows, about 110 characters, numbered by the position of its box.
std::string numberedLevel(int n) {
    // The first two rows plus six inner rows plus two closing rows give 10 rows of 11 characters
    // each, and a blank line follows, so each level is 111 characters long.
    std::string text = "##########\n#@       #\n";
    for (int r = 0; r < 6; ++r) {
        std::string row = "#        #\n";
        // The box and its goal share a column of 1 + n % 8, which falls within the eight inner
        // columns. Numbers eight apart therefore give the same level; for example, 9 and 1 both
        // use column 2.
        if (r == 2) row[static_cast<std::size_t>(1 + n % 8)] = '$';
        if (r == 4) row[static_cast<std::size_t>(1 + n % 8)] = '.';
        text += row;
    }
    text += "#        #\n##########\n\n";
    return text;
}

TEST_F(WindowTest, PasteLongerThanTheTextBufferLoadsEveryLevel) {
    std::string text;
    int count = 0;
    while (text.size() < 20'000) text += numberedLevel(count++);
    // Guards the premise that the pasted text exceeds the engine's text buffer.
    ASSERT_GT(text.size(), static_cast<std::size_t>(cw::TextBufferBytes));
    cwuitest::pasteLevels(window_, dialogs_, text);
    EXPECT_EQ(window_.levelSet().levelTotal(), count);
    EXPECT_EQ(window_.statusText(1014), QStringLiteral("TextBox (%1 levles)").arg(count));
    levelEdit()->setText(QString::number(count));
    // Selecting the very last level proves that levels past the buffer's size were parsed, not
    // only counted.
    window_.goCommand();
    EXPECT_EQ(window_.levelSet().levelNumber(), count);
    EXPECT_EQ(window_.engine().level().levelStatus, cw::Outcome::Ready);
}

TEST_F(WindowTest, EmptyPasteOrCloseBoxChangesNothing) {
    // Pressing OK on the empty field must neither load anything nor replace the "not loaded"
    // status.
    dialogs_.textScript = [](cwui::TextDialog& dialog) { dialog.okPressed(); };
    window_.textCommand();
    EXPECT_EQ(window_.levelSet().levelTotal(), 0);
    EXPECT_EQ(window_.statusText(1014), QStringLiteral("Levels are not loaded."));

    window_.sampleCommand();
    window_.textCommand(); // OK on an empty field
    EXPECT_EQ(window_.levelSet().levelTotal(), 6);
    QApplication::clipboard()->setText(QString::fromStdString(threeLevels()));
    // The script pastes text and then returns without pressing OK, which stands for closing the
    // box, so the sample set must stay loaded.
    dialogs_.textScript = [](cwui::TextDialog& dialog) { dialog.pasteFromClipboard(); }; // then the close box
    window_.textCommand();
    EXPECT_EQ(window_.levelSet().levelSetName(), "Sample");
    EXPECT_EQ(window_.levelSet().levelTotal(), 6);
    // The three text dialog runs are the empty OK, the OK with the sample set loaded, and the
    // paste that was then closed.
    EXPECT_EQ(dialogs_.textRuns, 3);
}

TEST_F(WindowTest, TextWithoutLevelsIsALoadError) {
    // With no set loaded before (an earlier set would be kept, see gui_desktop_test).
    cwuitest::pasteLevels(window_, dialogs_, "no level here\n");
    EXPECT_EQ(window_.statusText(1014), QStringLiteral("Load Error!!"));
    EXPECT_TRUE(window_.statusText(1015).isEmpty());
    EXPECT_TRUE(levelEdit()->text().isEmpty());
    EXPECT_EQ(window_.statusText(1017), QStringLiteral("0 sec"));
    // After the load error, only the first four entries of the enable table and one near the end
    // stay set.
    EXPECT_EQ(cwuitest::flags(window_.enableTable()), "111100000000010");
}

TEST_F(WindowTest, FileCommandLoadsAndRemembersTheFolder) {
    const QString folder = config_.path() + QStringLiteral("/levels");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Only the last extension is stripped from the set's name, so "garden.v2.txt" is named
    // "garden.v2".
    const QString path = folder + QStringLiteral("/garden.v2.txt");
    std::ofstream(path.toStdString()) << threeLevels();
    dialogs_.chosenPath = path;
    window_.fileCommand();
    EXPECT_EQ(window_.levelSet().levelTotal(), 3);
    EXPECT_EQ(window_.levelSet().levelSetName(), "garden.v2");
    // The remembered input is the folder with a wildcard, and the next file dialog starts in that
    // folder followed by a slash.
    EXPECT_EQ(window_.settings().inputFile, (folder + QStringLiteral("/*")).toStdString());
    window_.fileCommand();
    EXPECT_EQ(dialogs_.lastStart, folder + QStringLiteral("/"));
}

TEST(TextDialog, ResultOfOneHundredMovesShowsTwoLinesOfFifty) {
    struct Case {
        int letters;
        bool traceOver;
        const char* lines; // line lengths, then the marker line when cut short
    } cases[] = {{100, false, "50,50"}, {120, false, "50,50,20"}, {50, true, "50,[TraceOver]"}};
    for (const auto& c : cases) {
        cwui::TextDialog dialog(cwui::TextDialog::ResultMode);
        std::string moves;
        // Letters cycle through eight move letters in both cases, so the joined lines can be
        // compared with the exact input.
        for (int i = 0; i < c.letters; ++i) moves += "urdlURDL"[i % 8];
        dialog.showResult(moves, c.traceOver, c.letters, c.letters / 2);
        const QStringList lines = dialog.resultText().split(u'\n', Qt::SkipEmptyParts);
        QStringList described;
        for (const QString& line : lines)
            described << (line.startsWith(u'[') ? line : QString::number(line.size()));
        EXPECT_EQ(described.join(u','), QString::fromLatin1(c.lines)) << c.letters;
        // left() cuts the joined text at the letter count, which drops the marker line in the case
        // where the trace ran over.
        EXPECT_EQ(lines.join(QString()).left(c.letters), QString::fromStdString(moves));
        dialog.copyToClipboard();
        EXPECT_EQ(QApplication::clipboard()->text(), dialog.resultText());
    }
}

TEST(WindowShutdown, DeletesTheScratchFileAndWaitsForARunningSolve) {
    cwuitest::TempConfig config;
    const std::string scratch = cw::pasteFilePath();
    {
        cwui::ScriptedDialogs dialogs;
        cwui::MainWindow window(dialogs);
        // Long enough to be kept in the scratch file; its first level runs until it is stopped.
        std::string text = cwtest::endlessLevel() + "\n";
        // The pasted text is padded to at least 15,000 characters, so the window keeps it in the
        // scratch file, which the next check confirms.
        for (int i = 0; text.size() < 15'000; ++i) text += numberedLevel(i);
        cwuitest::pasteLevels(window, dialogs, text);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(scratch)));
        ASSERT_EQ(window.levelSet().levelNumber(), 1);
        button(window, 1008)->click();
        // The window is destroyed at the end of this scope while the solve is still running. The
        // scratch file must already be gone once destruction has returned.
        EXPECT_TRUE(window.workerRunning());
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(scratch)));
}

} // namespace

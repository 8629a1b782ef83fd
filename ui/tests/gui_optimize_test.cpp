// The window's Optimize command: it runs on the worker like a solve, Cancel keeps the best solution so
// far, and the trace viewer then shows the shorter solution, which replays.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "gui_fixture.h"
#include "probes/engine_probe.h"
#include "tests/test_levels.h"
#include "ui/main_window.h"
#include "ui/scripted_dialogs.h"

namespace {

using cwuitest::button;

constexpr int OptimizeId = 1045;

// Two boxes, each four cells from its goal on its own row.
const std::string twin = cwtest::rows({
    "#########",
    "#       #",
    "# $   . #",
    "#@      #",
    "# $   . #",
    "#       #",
    "#########",
});
// Both boxes pushed round a bend: 12 pushes where 8 do.
const std::string twinDetour = "uurDldRRdrUluRRdddlllUluRRurDldRR";

class OptimizeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cwuitest::pasteLevels(window_, dialogs_, twin);
        ASSERT_EQ(window_.levelSet().levelTotal(), 1);
    }
    // Puts a solution into the engine as a finished run leaves it.
    void giveSolution(const std::string& moves) {
        cw::EngineProbe::trace(window_.engine()).assign(window_.engine().level(), moves);
        window_.applyEnableRules();
    }

    cwuitest::TempConfig config_;
    cwui::ScriptedDialogs dialogs_;
    cwui::MainWindow window_{dialogs_};
};

TEST_F(OptimizeWindowTest, OnlyASolutionCanBeOptimized) {
    EXPECT_FALSE(button(window_, OptimizeId)->isEnabled());
    window_.optimizeCommand(); // the key's command does nothing either
    EXPECT_FALSE(window_.workerRunning());
    giveSolution(twinDetour);
    EXPECT_TRUE(button(window_, OptimizeId)->isEnabled());
    EXPECT_TRUE(button(window_, OptimizeId)->toolTip().endsWith(QStringLiteral("(F6)")))
        << button(window_, OptimizeId)->toolTip().toStdString();
}

TEST_F(OptimizeWindowTest, TheTraceViewerShowsTheShorterSolution) {
    giveSolution(twinDetour);
    button(window_, OptimizeId)->click();
    EXPECT_TRUE(window_.optimizing());
    EXPECT_EQ(button(window_, OptimizeId)->text(), QStringLiteral("Cancel"));
    // Only the control that stops the run may be used while it runs.
    EXPECT_EQ(cwuitest::flags(window_.enableTable()), "000000000000001");
    ASSERT_TRUE(cwuitest::waitForWorker(window_));

    const cw::OptimizeResult& r = window_.lastOptimize();
    EXPECT_EQ(r.end, cw::OptimizeEnd::Shorter);
    const cw::Trace& t = window_.engine().trace();
    EXPECT_EQ(cwtest::replayFault(twin, std::string(t.text())), "") << t.text();
    const cwtest::BestCounts best = cwtest::bestCounts(twin, true);
    EXPECT_EQ(t.pushCount, best.pushes);
    EXPECT_EQ(t.moveCount, best.moves);
    EXPECT_EQ(button(window_, OptimizeId)->text(), QStringLiteral("Optimize"));
    EXPECT_FALSE(window_.optimizing());
    EXPECT_EQ(window_.boardView().moveIndex(), 0);
    EXPECT_EQ(window_.statusText(1018), QStringLiteral("0/%1m").arg(t.moveCount));
    EXPECT_EQ(window_.statusText(1019), QStringLiteral("0/%1p").arg(t.pushCount));
    EXPECT_TRUE(window_.reasonText().startsWith(QStringLiteral("Optimized from 33 moves, 12 pushes to ")))
        << window_.reasonText().toStdString();
    EXPECT_TRUE(button(window_, 1011)->isEnabled()); // Play the new solution
    EXPECT_TRUE(dialogs_.messages.empty());

    // Stepping through replays the new string on the board.
    for (int i = 0; i < t.moveCount; i++) window_.stepForwardCommand();
    EXPECT_EQ(window_.boardView().moveIndex(), t.moveCount);
}

// F6 starts it and F6 cancels it at once: whether the optimiser saw the cancel or ended first, a
// solution that replays and is never longer stands, and the window is ready again.
TEST_F(OptimizeWindowTest, CancelKeepsASolutionThatReplays) {
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    giveSolution(twinDetour);
    button(window_, 1012)->setFocus(); // away from the level-number edit, which keeps its own keys
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(window_.optimizing() || !window_.workerRunning());
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window_,
                    Qt::Key_F6);
    ASSERT_TRUE(cwuitest::waitForWorker(window_));
    const cw::Trace& t = window_.engine().trace();
    EXPECT_EQ(cwtest::replayFault(twin, std::string(t.text())), "") << t.text();
    EXPECT_LE(t.pushCount, 12);
    EXPECT_LE(t.moveCount, static_cast<int>(twinDetour.size()));
    EXPECT_EQ(button(window_, OptimizeId)->text(), QStringLiteral("Optimize"));
    EXPECT_TRUE(button(window_, OptimizeId)->isEnabled());
    EXPECT_FALSE(window_.reasonText().isEmpty());
    EXPECT_EQ(window_.engine().control().stopRequest.load(), cw::StopRequest::None);
}

} // namespace

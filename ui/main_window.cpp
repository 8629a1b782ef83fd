/*
 * Runs the solver's main window. It lays out fixed-geometry controls around a resizable board,
 * binds each button and key to a command, and loads levels through set_ into the engine, which
 * view_ then draws. Solve, Optimize and batch runs go to one worker thread through startWorker.
 * The worker leaves its result in lastOutcome_, lastOptimize_ or batchSummary_ and hands
 * runFinished to the window thread with onWindow. While a run is on, timer_ polls the engine's run
 * control every 200 ms for seconds, progress and published positions. applyEnableRules is called
 * again after each change of solving_, batch_, playing_, the set or the trace, so only the control
 * that stops an activity stays usable.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include "batch/result_file.h"
#include "level/reason_text.h"
#include "level/settings_folder.h"
#include "ui/board_widget.h"
#include "ui/colors.h"
#include "ui/dialogs.h"
#include "ui/number_edit.h"
#include "ui/options_dialog.h"
#include "ui/progress.h"
#include "ui/text_dialog.h"

// The tile sheet and icon live in the library's resources, which a static library must register itself.
static void initResources() {
    Q_INIT_RESOURCE(cratewise);
}

namespace cwui {

namespace {

// Indexed by settings_.speed, clamped to 0..3 in playCommand: speed 1 steps every 200 ms, and a
// speed of 9 falls to index 3, every 5 ms.
constexpr int PlayIntervalMs[4] = {600, 200, 60, 5}; // Slow, Nomal, Fast, HighSpeed
constexpr int ProgressIntervalMs = 200;
// The pace of the playback a batch asks for after a solved level through its playAfter hook,
// whatever the speed setting.
constexpr int BatchPlayIntervalMs = 5;

// Registers the resources before the first ":/" path is read; the sheet is converted to
// premultiplied ARGB32 for drawing.
QImage loadTiles(const char* name) {
    initResources();
    return QImage(QString::fromLatin1(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The file types the File command offers, level files first.
const QString LevelFileFilter = QStringLiteral("Level files (*.xsb *.txt *.sok);;All files (*)");

// Why the parser gave a level its verdict, in plain words; empty for a ready level.
QString verdictReason(const cw::Level& lv) {
    return QString::fromStdString(cw::verdictReasonText(lv));
}

// What a survey of a text says about the blocks that are not levels, e.g. "2 blocks dropped, the
// first: no goal"; empty when none was dropped.
QString droppedBlocks(const cw::BlockSurvey& survey) {
    return QString::fromStdString(cw::droppedBlocksText(survey));
}

// Why a text holds no level.
QString noLevelIn(const cw::BlockSurvey& survey, const QString& what) {
    // With no dropped block, the text had no map line at all; otherwise the survey's note names
    // how many blocks were dropped and why.
    if (survey.dropped == 0) return QStringLiteral("no level in %1: no line of it is a map line").arg(what);
    return QStringLiteral("no level in %1 (%2)").arg(what, droppedBlocks(survey));
}

// The keys of the commands. A command runs only where its button may be pressed.
struct ShortcutRow {
    const char* keys;
    const char* tip; // the button's tooltip, before the keys
    int control;     // the button it presses, or one of the two keys below, always available
};
// Negative values mark keys with no button. The shortcut lambda tests them before indexing
// controls_, and the tooltip loop skips them.
constexpr int HelpKey = -1;
constexpr int QuitKey = -2;
// The order of these rows is the order of the Keys section in helpText and of actions_.
constexpr ShortcutRow ShortcutRows[] = {
    {"Ctrl+R", "Load the built-in sample set", CtlSample},
    {"Ctrl+T", "Paste levels as text", CtlText},
    {"Ctrl+O", "Load a level file", CtlFile},
    {"Ctrl+Shift+O", "Load a folder of numbered level files", CtlFolder},
    {"PgUp", "Previous level", CtlPrev},
    {"PgDown", "Next level", CtlNext},
    {"F5", "Solve the level, or cancel the run", CtlSolve},
    {"F6", "Shorten the solution within the time limit, or cancel and keep the best so far", CtlOptimize},
    {"Home", "Back to the start of the solution", CtlTop},
    {"Left", "One step back", CtlStepBack},
    {"Space", "Play the solution, or pause it", CtlPlay},
    {"Right", "One step forward", CtlStepForward},
    {"Ctrl+,", "Options, time limit and batch; cancels a batch", CtlOption},
    {"F1", "Help", HelpKey},
    {"Ctrl+Q", "Quit", QuitKey},
};

} // namespace

QString MainWindow::helpText() {
    QString text = QStringLiteral("Keys\n");
    // Each key is shown in the platform's native notation, followed by a tab and the tip.
    for (const ShortcutRow& row : ShortcutRows)
        text += QStringLiteral("  %1\t%2\n")
                    .arg(QKeySequence(QString::fromLatin1(row.keys)).toString(QKeySequence::NativeText),
                         QString::fromLatin1(row.tip));
    text += QStringLiteral(
        "\nOutcomes\n"
        "  Solved: the move string was found and checked by replaying it; it opens as text.\n"
        "  Impossible: the level was proven unsolvable, by the checks before the search or by a\n"
        "    search that covered every position.\n"
        "  Failed: the searches ended without a solution (a table was full, or every way was pruned).\n"
        "  Failed (Timeout): the time limit (Option) ran out first.\n"
        "  Failed (TraceMiss): a solution was found but failed its replay check.\n"
        "  Canceled: you pressed Cancel.\n"
        "\nOptimize shortens the solution shown (fewer pushes, then fewer moves) within the time limit;\n"
        "Cancel keeps the best solution found so far. The line under the progress bars says how much\n"
        "shorter it got, or why the solution stands.\n"
        "\nLevel states\n"
        "  Irregular: the map is open at a side, or boxes and goals differ in number.\n"
        "  Impossible: a box that can never be pushed stands off a goal, or no box can reach a goal.\n"
        "  Size Over / Boxes Over: more than 50 x 50 cells or 64 movable boxes.\n"
        "The line under the progress bars says why a level or a load was refused.");
    return text;
}

namespace {

// The object name "id<id>" is how statusText and layoutControls find the label again.
QLabel* label(QWidget* parent, int id, QRect where, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("id%1").arg(id));
    l->setGeometry(where);
    return l;
}

void setTextColor(QWidget* w, QColor color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

void setBarColor(QProgressBar* bar, QColor color) {
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, color);
    bar->setPalette(p);
}

} // namespace

// set_ is built from engine_'s level and settings_ from settingsFile_. Members are built in
// declaration order, so engine_ and settingsFile_ must be declared before the members that use
// them.
MainWindow::MainWindow(Dialogs& dialogs, SolveFunction solve, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), solve_(std::move(solve)), engine_(std::make_unique<cw::Engine>()),
      set_(engine_->levelToLoad(), cw::pasteFilePath()), settingsFile_(cw::settingsFilePath()),
      settings_(cw::readSettings(settingsFile_)), resultPath_(settings_.outputFile),
      view_(loadTiles(":/art/tiles.png"), loadTiles(":/art/tiles-96.png")) {
    setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    // Read once. When false, enableRules turns every control off for the window's whole life.
    storesReady_ = engine_->storesReady();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);
    buildControls();
    buildShortcuts();
    setWindowTitle(QString::fromLatin1(cw::titleLine));
    setLine_->setText(QStringLiteral("Levels are not loaded."));

    timer_ = new QTimer(this);
    timer_->setInterval(ProgressIntervalMs);
    connect(timer_, &QTimer::timeout, this, &MainWindow::tick);
    playTimer_ = new QTimer(this);
    connect(playTimer_, &QTimer::timeout, this, &MainWindow::playTick);

    // view_ draws into its own buffer; the callback only asks the board widget to repaint it.
    view_.onDrawn([this] { board_->update(); });
    view_.drawOpening(settings_.uTime, storesReady_);
    // The batch counts and the LookIn button appear only once a batch starts (see startBatch).
    solvedCount_->clear();
    failedCount_->clear();
    lookIn_->hide();
    applyEnableRules();

    // Centres the window on the primary screen's free area; with no screen it stays where Qt put
    // it.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

MainWindow::~MainWindow() {
    closing_ = true;
    // The worker hands its end to this thread and waits, so keep serving events until it is done.
    while (worker_.running()) {
        if (batchRun_) batchRun_->cancel();
        engine_->holdCancel();
        playing_.store(false);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker_.join();
    std::remove(cw::pasteFilePath().c_str());
}

void MainWindow::buildControls() {
    // The controls sit at fixed places at the normal size; a larger window gives the board the room.
    setMinimumSize(NormalWidth, NormalHeight);
    resize(NormalWidth, NormalHeight);
    // The group frames are only borders: the buttons are children of the window, placed inside
    // each frame's x range.
    const struct {
        int id;
        const char* title;
        int x;
        int w;
    } groups[] = {{1025, "Level Loader", 12, 208},
                  {1026, "Level Selector", 226, 174},
                  {1027, "Solver", 406, 116},
                  {1028, "Trace Viewer", 528, 178},
                  {1029, "Batch etc.", 712, 70}};
    for (const auto& g : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(g.title), this);
        box->setObjectName(QStringLiteral("id%1").arg(g.id));
        box->setGeometry(g.x, 12, g.w, 50);
    }

    const struct {
        Control control;
        int id;
        const char* caption;
        int x;
        int w;
    } buttons[] = {{CtlSample, 1001, "Sample", 20, 46},      {CtlText, 1002, "Text", 68, 46},
                   {CtlFile, 1003, "File", 116, 46},         {CtlFolder, 1004, "Folder", 164, 46},
                   {CtlPrev, 1005, "Prev", 234, 46},         {CtlGo, 1006, "Go", 316, 26},
                   {CtlNext, 1007, "Next", 344, 46},         {CtlSolve, 1008, "Solve", 414, 46},
                   {CtlOptimize, 1045, "Optimize", 462, 52}, {CtlTop, 1009, "Top", 536, 36},
                   {CtlStepBack, 1010, "<-", 574, 36},       {CtlPlay, 1011, "Play", 612, 46},
                   {CtlStepForward, 1012, "->", 658, 36},    {CtlOption, 1013, "Option", 720, 52}};
    // controls_ is indexed by Control. CtlLevelEdit has no button here, which is why
    // applyEnableRules routes that entry to levelEdit_.
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QStringLiteral("id%1").arg(b.id));
        button->setGeometry(b.x, 28, b.w, 24);
        // With auto-default off on every button, Go alone stays the default, so Enter loads the
        // typed level wherever the focus is.
        button->setAutoDefault(false);
        controls_[static_cast<std::size_t>(b.control)] = button;
    }
    controls_[CtlGo]->setDefault(true);
    levelEdit_ = new NumberEdit(this);
    levelEdit_->setObjectName(QStringLiteral("id1034"));
    levelEdit_->setGeometry(282, 31, 34, 19);
    levelEdit_->setAlignment(Qt::AlignRight);
    lookIn_ = new QPushButton(QStringLiteral("LookIn"), this);
    lookIn_->setObjectName(QStringLiteral("id1042"));
    lookIn_->setGeometry(720, 63, 52, 24);
    lookIn_->setAutoDefault(false);

    setLine_ = label(this, 1014, {20, 68, 238, 18});
    levelLine_ = label(this, 1015, {258, 68, LevelLineNarrow, 18});
    stateLine_ = label(this, 1016, {364, 68, 86, 18});
    seconds_ = label(this, 1017, {430, 68, 70, 18});
    moves_ = label(this, 1018, {500, 68, 108, 18});
    pushes_ = label(this, 1019, {608, 68, 94, 18});
    // The colours go through bgr, given in the same 0xBBGGRR-style order as the other calls in
    // this file.
    setTextColor(setLine_, bgr(0xFF0000));
    setTextColor(stateLine_, bgr(0x0000FF));

    board_ = new BoardWidget(view_, this);
    board_->setObjectName(QStringLiteral("id1030"));
    // A change of the board's scale can change the buffer's size, so everything is placed again.
    board_->onScaleChanged([this] { layoutControls(); });
    board_->setGeometry(12, 88, 769, 481);

    label(this, 1021, {12, 579, 50, 14}, QStringLiteral("Thread1"));
    label(this, 1022, {12, 599, 50, 14}, QStringLiteral("Thread2"));
    barOne_ = new QProgressBar(this);
    barOne_->setObjectName(QStringLiteral("id1023"));
    barTwo_ = new QProgressBar(this);
    barTwo_->setObjectName(QStringLiteral("id1024"));
    barOne_->setGeometry(64, 578, 630, 14);
    barTwo_->setGeometry(64, 598, 630, 14);
    // Each bar is a fixed range; updateProgress maps the engine's counts onto it with barPosition.
    barOne_->setRange(0, BarOneMax);
    barTwo_->setRange(0, BarTwoMax);
    for (QProgressBar* bar : {barOne_, barTwo_}) {
        bar->setTextVisible(false);
        bar->setValue(0);
    }
    setBarColor(barOne_, bgr(0xFF5A5A));
    setBarColor(barTwo_, bgr(0xFFAA00));
    label(this, 1043, {702, 579, 38, 14}, QStringLiteral("Solved"));
    label(this, 1044, {702, 599, 38, 14}, QStringLiteral("Failed"));
    solvedCount_ = label(this, 1020, {740, 579, 40, 14});
    failedCount_ = label(this, 1031, {740, 599, 40, 14});
    reason_ = new QLabel(this);
    reason_->setObjectName(QStringLiteral("reasonLine"));
    setTextColor(reason_, bgr(0x0000A0));
    // Runs last, since it touches board_, both bars and reason_, which must all exist.
    layoutControls();

    connect(controls_[CtlSample], &QPushButton::clicked, this, &MainWindow::sampleCommand);
    connect(controls_[CtlText], &QPushButton::clicked, this, &MainWindow::textCommand);
    connect(controls_[CtlFile], &QPushButton::clicked, this, &MainWindow::fileCommand);
    connect(controls_[CtlFolder], &QPushButton::clicked, this, &MainWindow::folderCommand);
    connect(controls_[CtlPrev], &QPushButton::clicked, this, &MainWindow::prevCommand);
    connect(controls_[CtlGo], &QPushButton::clicked, this, &MainWindow::goCommand);
    connect(levelEdit_, &QLineEdit::returnPressed, this, &MainWindow::goCommand);
    connect(controls_[CtlNext], &QPushButton::clicked, this, &MainWindow::nextCommand);
    connect(controls_[CtlSolve], &QPushButton::clicked, this, &MainWindow::solveCommand);
    connect(controls_[CtlOptimize], &QPushButton::clicked, this, &MainWindow::optimizeCommand);
    connect(controls_[CtlTop], &QPushButton::clicked, this, &MainWindow::topCommand);
    connect(controls_[CtlStepBack], &QPushButton::clicked, this, &MainWindow::stepBackCommand);
    connect(controls_[CtlPlay], &QPushButton::clicked, this, &MainWindow::playCommand);
    connect(controls_[CtlStepForward], &QPushButton::clicked, this, &MainWindow::stepForwardCommand);
    connect(controls_[CtlOption], &QPushButton::clicked, this, &MainWindow::optionCommand);
    connect(lookIn_, &QPushButton::clicked, this, &MainWindow::lookInCommand);
}

// Everything below the board keeps its distance from the window's bottom edge, right-hand labels from
// its right edge; the board frame takes the rest.
void MainWindow::layoutControls() {
    // Growth beyond the normal size, never negative because that size is also the minimum. A
    // window 100 px wider and 40 px taller gives dx = 100, dy = 40. The board and bars widen by
    // 100, the board grows 40 taller, and the Solved/Failed labels shift right by 100 and down by
    // 40.
    const int dx = std::max(0, width() - NormalWidth);
    const int dy = std::max(0, height() - NormalHeight);
    board_->setGeometry(12, 88, 769 + dx, 481 + dy);
    // The view's buffer grows with the board; the pixel ratio lets it draw sharply on a dense
    // screen.
    view_.setViewSize(QSize(BufferWidth + dx, BufferHeight + dy), devicePixelRatioF());
    const struct {
        const char* id;
        int x, y, w, h;
        bool right; // moves with the right edge
    } below[] = {{"id1021", 12, 579, 50, 14, false}, {"id1022", 12, 599, 50, 14, false},
                 {"id1043", 702, 579, 38, 14, true}, {"id1044", 702, 599, 38, 14, true},
                 {"id1020", 740, 579, 40, 14, true}, {"id1031", 740, 599, 40, 14, true}};
    // These labels were made by label() with the same ids; a missing one is skipped.
    for (const auto& b : below)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(b.id)))
            w->setGeometry(b.x + (b.right ? dx : 0), b.y + dy, b.w, b.h);
    barOne_->setGeometry(64, 578 + dy, 630 + dx, 14);
    barTwo_->setGeometry(64, 598 + dy, 630 + dx, 14);
    // The reason line spans the board's width, just below the second bar.
    reason_->setGeometry(12, 618 + dy, 769 + dx, 18);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize can arrive while buildControls is still running, before the board and bars exist.
    // Placing controls then would touch null pointers.
    if (board_ != nullptr) layoutControls();
}

void MainWindow::buildShortcuts() {
    for (const ShortcutRow& row : ShortcutRows) {
        const QKeySequence keys(QString::fromLatin1(row.keys));
        auto* action = new QAction(QString::fromLatin1(row.tip), this);
        action->setShortcut(keys);
        // Window scope: the keys work whichever child has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // Always enabled, so an arrow key is never passed on to a button (where it would move the focus);
        // the command itself asks whether its button may be pressed.
        addAction(action);
        actions_.push_back(action);
        const int control = row.control;
        // Help and Quit always run. Any other key clicks its button only when the button is
        // enabled, so a key can never start what enableRules forbids.
        connect(action, &QAction::triggered, this, [this, control] {
            if (control == HelpKey) {
                helpCommand();
            } else if (control == QuitKey) {
                close();
            } else if (QPushButton* b = controls_[static_cast<std::size_t>(control)]; b->isEnabled()) {
                b->click();
            }
        });
        // Tooltips go only on real buttons; Help and Quit have none to carry them.
        if (control >= 0) {
            QPushButton* button = controls_[static_cast<std::size_t>(control)];
            button->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(row.tip),
                                                             keys.toString(QKeySequence::NativeText)));
        }
    }
    controls_[CtlGo]->setToolTip(QStringLiteral("Go to the level of this number (Enter)"));
    lookIn_->setToolTip(QStringLiteral("Open the batch's result file"));
    // Every push button, LookIn included, gets the filter that swallows arrow keys.
    for (QPushButton* b : findChildren<QPushButton*>()) b->installEventFilter(this);
}

// Up and Down would move the focus from button to button; here they do nothing.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true drops the key press before the button sees it. The window's Left and
        // Right actions still carry the trace-viewer commands.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::helpCommand() {
    dialogs_.information(this, helpText());
}

QString MainWindow::reasonText() const {
    return reason_->text();
}

void MainWindow::setReason(const QString& text) {
    reason_->setText(text);
    reason_->setToolTip(text);
}

// The load's note (blocks dropped) and the shown level's own reason, side by side.
void MainWindow::showLevelReason() {
    // The load note comes first. The verdict's reason is added only for a level that is not Ready,
    // with the state's name before it when stateText gives one.
    QStringList parts;
    if (!loadNote_.isEmpty()) parts << loadNote_;
    const QString why = verdictReason(engine_->level());
    if (!why.isEmpty() && shownState_ != cw::Outcome::Ready) {
        const QString state = QString::fromLatin1(cw::stateText(shownState_));
        parts << (state.isEmpty() ? why : state + QStringLiteral(": ") + why);
    }
    // With neither part, the line is cleared.
    setReason(parts.join(QStringLiteral("; ")));
}

QString MainWindow::statusText(int id) const {
    // Looks the label up by its "id<id>" name; an unknown id gives an empty string.
    const auto* l = findChild<QLabel*>(QStringLiteral("id%1").arg(id));
    return l != nullptr ? l->text() : QString();
}

EnableState MainWindow::enableState() const {
    EnableState s;
    s.storesReady = storesReady_;
    s.batch = batch_;
    s.solving = solving_;
    s.optimizing = optimizing_;
    // playing_ is atomic because the batch worker's playAfter hook polls it from its own thread.
    s.playing = playing_.load();
    // While a run is on, the worker owns the level set and the trace; their rules do not apply then.
    if (!batch_ && !solving_) {
        // Outside a run these fields stay at their defaults (0 and NoLevel). enableRules returns
        // early for batch and solving anyway, so they are never read then.
        s.levelTotal = set_.levelTotal();
        s.levelNumber = set_.levelNumber();
        s.levelState = shownState_;
        s.solutionLength = engine_->trace().length;
        s.moveIndex = view_.moveIndex();
    }
    return s;
}

void MainWindow::applyEnableRules() {
    // The table is kept in enabled_ as well as applied to the widgets.
    enabled_ = enableRules(enableState());
    for (int c = 0; c < ControlCount; ++c) {
        const bool on = enabled_[static_cast<std::size_t>(c)];
        if (c == CtlLevelEdit)
            levelEdit_->setEnabled(on);
        else
            controls_[static_cast<std::size_t>(c)]->setEnabled(on);
    }
}

// ---- Loading and selecting levels.

void MainWindow::sampleCommand() {
    // The sample set has no survey, so no note from an earlier load may stand beside it.
    loadNote_.clear();
    showSet(set_.loadSample());
}

void MainWindow::textCommand() {
    TextDialog dialog(TextDialog::PasteMode, this);
    if (dialogs_.runText(dialog) != QDialog::Accepted) return;
    // An accepted dialog with no text is reported, and the loaded set is left alone.
    if (!dialog.pasted()) {
        setReason(QStringLiteral("nothing was pasted: the text is empty"));
        return;
    }
    // The survey is taken before loading, both to refuse a text without levels and to explain a
    // failure afterwards.
    const cw::BlockSurvey survey = cw::surveyBlocks(dialog.pastedText());
    const QString what = QStringLiteral("the pasted text");
    // A paste without a level would only throw the loaded set away.
    if (survey.levels == 0 && set_.levelTotal() > 0) {
        setReason(QStringLiteral("Load Error!! %1; the earlier set is kept").arg(noLevelIn(survey, what)));
        return;
    }
    // Set before loading, because showSet reaches showLevelReason through levelChanged and shows
    // this note next to the level.
    loadNote_ = droppedBlocks(survey);
    const bool loaded = set_.loadPasted(dialog.pastedText());
    showSet(loaded);
    // showSet cleared the reason line on failure, so the loader's own error is written afterwards.
    // The survey's explanation is used only when the loader gave none.
    if (!loaded)
        setReason(set_.loadError().empty() ? noLevelIn(survey, what)
                                           : QString::fromStdString(set_.loadError()));
}

void MainWindow::fileCommand() {
    const QString start = QString::fromStdString(cw::rememberedFolder(settings_.inputFile));
    const QString chosen = dialogs_.openFile(this, QStringLiteral("Select File"), start, LevelFileFilter);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    // The remembered file is read back from the settings file, so settings_ holds exactly what was
    // stored.
    cw::rememberInputFile(settingsFile_, path);
    settings_.inputFile = cw::readSettings(settingsFile_).inputFile;
    loadNote_.clear();
    const bool loaded = set_.loadFile(path);
    showSet(loaded);
    if (loaded) return;
    // The failure reason is chosen in order: the loader's error, then an existing file of zero
    // bytes, then a survey of the text the loader read.
    const QFileInfo info(chosen);
    if (!set_.loadError().empty())
        setReason(QString::fromStdString(set_.loadError()));
    else if (info.isFile() && info.size() == 0)
        setReason(QStringLiteral("the file %1 is empty").arg(info.fileName()));
    else
        setReason(noLevelIn(cw::surveyBlocks(set_.textBuffer()), info.fileName()));
}

void MainWindow::folderCommand() {
    const QString start = QString::fromStdString(settings_.inputFolder);
    const QString chosen = dialogs_.chooseFolder(this, start);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    // As in fileCommand, the stored folder is read back from the settings file.
    cw::rememberInputFolder(settingsFile_, path);
    settings_.inputFolder = cw::readSettings(settingsFile_).inputFolder;
    loadNote_.clear();
    const bool loaded = set_.loadFolder(path);
    showSet(loaded);
    if (loaded) return;
    // The loader's error comes first, then a path that is not a folder, then a folder with no
    // level in its file numbered 1.
    if (!set_.loadError().empty())
        setReason(QString::fromStdString(set_.loadError()));
    else if (!QFileInfo(chosen).isDir())
        setReason(QStringLiteral("cannot read the folder %1").arg(chosen));
    else
        setReason(QStringLiteral("no level in the folder: no file numbered 1 (such as map1.txt or "
                                 "level001.xsb) holds a level"));
}

void MainWindow::prevCommand() {
    // The same bounds as the enable rules, so a stray call on level 1 changes nothing.
    if (set_.levelNumber() < 2) return;
    loadNote_.clear();
    set_.prevLevel();
    levelChanged();
}

void MainWindow::goCommand() {
    if (set_.levelTotal() < 1) return;
    // The typed number is clamped into the set: typing 999 in a set of 40 levels goes to level 40.
    const int wanted = std::clamp(readNumber(levelEdit_->text(), 5), 1, set_.levelTotal());
    loadNote_.clear();
    set_.goTo(wanted);
    levelChanged();
}

void MainWindow::nextCommand() {
    if (set_.levelNumber() >= set_.levelTotal()) return;
    loadNote_.clear();
    set_.nextLevel();
    levelChanged();
}

void MainWindow::showSet(bool loaded) {
    // Applied first so the controls already match the new set while the level is drawn.
    applyEnableRules();
    if (loaded) {
        const QString name = QString::fromStdString(set_.levelSetName());
        setLine_->setText(
            set_.levelTotal() < 2 ? name : QStringLiteral("%1 (%2 levles)").arg(name).arg(set_.levelTotal()));
        levelChanged();
    } else {
        // A failed load leaves no level shown. The fields are cleared, the state goes to NoLevel,
        // any run and trace are dropped, and the board shows the load error.
        setLine_->setText(QStringLiteral("Load Error!!"));
        levelLine_->clear();
        levelLine_->setToolTip({});
        stateLine_->clear();
        levelEdit_->clear();
        shownState_ = cw::Outcome::NoLevel;
        resetRun();
        // Cleared here; callers that know why the load failed set the reason after this returns.
        setReason({});
        view_.drawLoadError();
    }
    seconds_->setText(QStringLiteral("0 sec"));
    moves_->clear();
    pushes_->clear();
    applyEnableRules();
}

void MainWindow::levelChanged() {
    // The new level's state starts as the parser's verdict, which gates Solve and Optimize.
    shownState_ = engine_->level().levelStatus;
    showLevel();
}

void MainWindow::showLevel() {
    // Level number 0 means no set is loaded, so nothing is drawn.
    if (set_.levelNumber() == 0) return;
    const cw::Level& lv = engine_->level();
    // The sample set's line names its current level through sampleLabel, so it is rewritten on
    // every level change.
    if (set_.levelSetName() == "Sample")
        setLine_->setText(QStringLiteral("%1 (%2levels)   %3")
                              .arg(QString::fromStdString(set_.levelSetName()))
                              .arg(set_.levelTotal())
                              .arg(QString::fromLatin1(set_.sampleLabel())));
    levelEdit_->setText(QString::number(set_.levelNumber()));
    stateLine_->setText(QString::fromLatin1(cw::stateText(shownState_)));
    showLevelLine(lv);
    seconds_->setText(QStringLiteral("0 sec"));
    moves_->clear();
    pushes_->clear();
    // During a batch the counts belong to the running batch, whose levelDone hook sets them.
    if (!batch_) {
        solvedCount_->clear();
        failedCount_->clear();
        lookIn_->hide();
    }
    // A new level drops the previous level's run, trace and live position before anything is
    // drawn.
    resetRun();
    // Kept for barOneCount, which counts progress differently for a level solved from the start.
    startsSolved_ = lv.levelStartsSolved;
    updateProgress();
    view_.drawLevelAtStart(lv, shownState_);
    showLevelReason();
    liveLevel_ = lv; // no run is going on: the level is the window's to copy
    applyEnableRules();
}

// Number, size and boxes, then the level's title as far as it fits (all of it in the tooltip). The
// line reaches over the state field while that is empty; the sample set's line above names its level.
void MainWindow::showLevelLine(const cw::Level& lv) {
    // Level 3, 7 wide, 3 high, with 1 box, gives "   3 [ 7* 3(  1)]".
    const QString head = QString::asprintf("%4d [%2d*%2d(%3d)]", set_.levelNumber(), lv.boardWidth,
                                           lv.boardHeight, lv.levelBoxCount);
    // stateLine_ is filled in showLevel before this is called, so its emptiness decides the width.
    const int width = stateLine_->text().isEmpty() ? LevelLineWide : LevelLineNarrow;
    levelLine_->resize(width, levelLine_->height());
    const QString title = set_.isSample() ? QString() : QString::fromStdString(set_.notes().title);
    levelLine_->setToolTip(title);
    if (title.isEmpty()) {
        levelLine_->setText(head);
        return;
    }
    const QFontMetrics metrics(levelLine_->font());
    // The room left for the title is the width minus the head, two spaces and a 4 px margin, never
    // below 0. The title is cut with an ellipsis to fit that room.
    const int room = std::max(0, width - metrics.horizontalAdvance(head + QStringLiteral("  ")) - 4);
    levelLine_->setText(head + QStringLiteral("  ") + metrics.elidedText(title, Qt::ElideRight, room));
}

void MainWindow::resetRun() {
    engine_->clearRun();
    // live_ loses any handoff, and liveDrawn_ goes to 0, so the first snapshot a new run publishes
    // is drawn.
    live_.forget();
    liveDrawn_ = 0;
}

void MainWindow::updateProgress() {
    const cw::RunControl& c = engine_->control();
    if (optimizing_) {
        // The optimiser's window searches stand where thread one's nodes would.
        barOne_->setValue(barPosition(c.optimizeNodeCount.load(std::memory_order_relaxed), BarOneMax));
        barTwo_->setValue(0);
        return;
    }
    // Outside optimisation, thread one's bar depends on startsSolved_; thread two's uses its own
    // count.
    barOne_->setValue(barPosition(barOneCount(c, startsSolved_), BarOneMax));
    barTwo_->setValue(barPosition(barTwoCount(c), BarTwoMax));
}

// ---- Solving.

void MainWindow::solveCommand() {
    if (solving_) {
        // Held until the run has ended, so a cancel just before the run starts is not lost.
        engine_->holdCancel();
        return;
    }
    // Once a solution exists, Solve opens it as text instead of solving again.
    if (engine_->trace().length > 0) {
        openResult();
        return;
    }
    // A level that is not Ready, or no level at all, is never handed to the solver.
    if (shownState_ != cw::Outcome::Ready || set_.levelNumber() == 0) return;
    // solving_ and the enable rules change before the worker starts, so only Cancel is usable by
    // the time it runs.
    solving_ = true;
    applyEnableRules();
    controls_[CtlSolve]->setText(QStringLiteral("Cancel"));
    // The time limit, the solver choice and the clock are set before startWorker, since the worker
    // reads them as soon as it starts.
    engine_->setTimeLimit(settings_.uTime);
    engine_->setSolverChoice(chosenSolvers());
    engine_->startClock();
    timer_->start(ProgressIntervalMs);
    startWorker(WorkerSolve);
}

cw::SolverChoice MainWindow::chosenSolvers() const {
    cw::SolverChoice choice;
    std::string why;
    // An unreadable solver setting falls back to both solvers; the parser's message is discarded.
    return cw::parseSolverChoice(settings_.solvers, choice, why) ? choice : cw::SolverChoice::Both;
}

void MainWindow::optimizeCommand() {
    if (optimizing_) {
        // Held until the optimiser has ended, as a solve's cancel is; the best solution so far stays.
        engine_->holdCancel();
        return;
    }
    // Optimising needs a standing solution on a Ready level and no other run going on.
    if (solving_ || engine_->trace().length == 0 || shownState_ != cw::Outcome::Ready) return;
    // solving_ is set too, so enableRules takes its solving branch and, with optimizing_, leaves
    // only Optimize usable.
    solving_ = true;
    optimizing_ = true;
    applyEnableRules();
    controls_[CtlOptimize]->setText(QStringLiteral("Cancel"));
    setReason(QStringLiteral("Optimizing %1 moves, %2 pushes...")
                  .arg(engine_->trace().moveCount)
                  .arg(engine_->trace().pushCount));
    // The live handoff and the drawn serial are cleared so the optimiser's positions draw from
    // scratch.
    live_.forget();
    liveDrawn_ = 0;
    engine_->startClock();
    timer_->start(ProgressIntervalMs);
    startWorker(WorkerOptimize);
}

void MainWindow::openResult() {
    TextDialog dialog(TextDialog::ResultMode, this);
    const cw::Trace& t = engine_->trace();
    // A nonzero traceOver tells the dialog that the move string was cut short.
    dialog.showResult(t.text(), t.traceOver != 0, t.moveCount, t.pushCount);
    dialogs_.runText(dialog);
}

void MainWindow::tick() {
    const cw::RunControl& c = engine_->control();
    // Runs every 200 ms while timer_ is on, which is during solves, optimisations and batch
    // levels.
    const std::int64_t seconds = c.elapsedSeconds();
    seconds_->setText(QString::asprintf("%4lld sec", static_cast<long long>(seconds)));
    if (optimizing_) {
        moves_->setText(QStringLiteral("%1m").arg(c.optimizeMoves.load(std::memory_order_relaxed)));
        pushes_->setText(QStringLiteral("%1p").arg(c.optimizePushes.load(std::memory_order_relaxed)));
    }
    cw::Level level;
    TracePosition live;
    // A position the worker handed over with take is drawn first, in place of a search snapshot.
    if (live_.read(level, live)) {
        view_.drawLive(level, live);
    } else {
        // The position a thread published since the last tick, and a request for the next one.
        const cw::LiveSnapshot newest = c.newestLive();
        engine_->requestLive();
        // Serial 0 means nothing has been published. The same serial as last time, say 7 twice in
        // a row, is not drawn again.
        if (newest.serial != 0 && newest.serial != liveDrawn_) {
            liveDrawn_ = newest.serial;
            TracePosition searched;
            for (int i = 0; i < newest.boxCount; ++i)
                searched.traceBoard[static_cast<std::size_t>(newest.boxes[static_cast<std::size_t>(i)])] = 2;
            searched.tracePlayer = newest.player;
            view_.drawLive(liveLevel_, searched);
        }
    }
    updateProgress();
}

void MainWindow::startWorker(int mode) {
    // The lambda runs on the worker thread. Each branch leaves its result in a member that the
    // window thread reads after runFinished.
    worker_.start(mode, [this, mode] {
        if (mode == WorkerSolve) {
            // solve_, when given, replaces the engine's own solve.
            lastOutcome_.store(solve_ ? solve_(*engine_) : engine_->solveLevel());
            // The run's last position is handed over for the next tick to draw.
            live_.take(*engine_);
        } else if (mode == WorkerOptimize) {
            lastOptimize_ = engine_->optimizeSolution(settings_.uTime, cw::OptimizeGoal::Pushes);
            live_.take(*engine_);
        } else {
            runBatch();
        }
        // The end is handed to the window thread, which then picks the mode's finish method.
        onWindow([this] { runFinished(); });
    });
}

void MainWindow::runFinished() {
    // worker_.mode() is still the mode passed to start when this runs.
    if (worker_.mode() == WorkerSolve)
        solveFinished();
    else if (worker_.mode() == WorkerOptimize)
        optimizeFinished();
    else
        batchFinished();
}

void MainWindow::solveFinished() {
    timer_->stop();
    solving_ = false;
    // Drops the cancel held by solveCommand, so it cannot end the next run.
    engine_->releaseCancel();
    controls_[CtlSolve]->setText(QStringLiteral("Solve"));
    const cw::Outcome outcome = lastOutcome_.load();
    // Without a solution, any partial trace is dropped, so Solve stays a solve and Optimize stays
    // off.
    if (outcome != cw::Outcome::Solved) engine_->dropSolution();
    view_.top(engine_->level());
    if (outcome == cw::Outcome::Solved) updateMoveFields();
    seconds_->setText(
        QString::asprintf("%5lld sec", static_cast<long long>(engine_->control().runSeconds.load())));
    updateProgress();
    // A short pause before the outcome is shown, on a timer so the window keeps drawing.
    finishPending_ = true;
    QTimer::singleShot(200, this, [this] { showSolveOutcome(); });
}

void MainWindow::showSolveOutcome() {
    finishPending_ = false;
    // solveFinished cleared solving_ without applying the rules, so the controls stay locked
    // during the 200 ms pause and are freed here.
    applyEnableRules();
    // No dialog while the window is closing.
    if (closing_) return;
    const cw::Outcome outcome = lastOutcome_.load();
    if (outcome != cw::Outcome::Solved)
        dialogs_.warning(this, QString::fromLatin1(cw::warningText(outcome)));
    else
        openResult();
    // The board goes back to the level's start after the dialog.
    view_.top(engine_->level());
}

// The trace viewer starts the solution that stands over; the reason line says what changed.
void MainWindow::optimizeFinished() {
    timer_->stop();
    solving_ = false;
    optimizing_ = false;
    engine_->releaseCancel();
    controls_[CtlOptimize]->setText(QStringLiteral("Optimize"));
    const cw::OptimizeResult& r = lastOptimize_;
    // Whole seconds, rounded down: 12345 ms shows as "12 sec".
    seconds_->setText(QString::asprintf("%5lld sec", static_cast<long long>(r.elapsedMs / 1000)));
    live_.forget();
    view_.top(engine_->level());
    // The move fields now show the solution that stands, shortened or not.
    updateMoveFields();
    updateProgress();
    const QString was = QStringLiteral("%1 moves, %2 pushes").arg(r.before.moves).arg(r.before.pushes);
    // A cancel is noted in the message, whichever way the optimisation ended.
    const QString cancelled = r.stop == cw::OptimizeStop::Cancel ? QStringLiteral(" (cancelled)") : QString();
    switch (r.end) {
    case cw::OptimizeEnd::Shorter:
        setReason(QStringLiteral("Optimized from %1 to %2 moves, %3 pushes%4")
                      .arg(was)
                      .arg(r.after.moves)
                      .arg(r.after.pushes)
                      .arg(cancelled));
        break;
    case cw::OptimizeEnd::NotShorter:
        setReason(
            QStringLiteral("No shorter solution found%1; the solution stands (%2)").arg(cancelled, was));
        break;
    case cw::OptimizeEnd::Refused:
    // A refusal and a failed replay share one message, carrying the optimiser's reason.
    case cw::OptimizeEnd::ReplayFault:
        setReason(QStringLiteral("The solution stands (%1): %2").arg(was, QString::fromStdString(r.reason)));
        break;
    }
    applyEnableRules();
}

void MainWindow::updateMoveFields() {
    const cw::Trace& t = engine_->trace();
    // For example "12/40m": 12 steps taken in the viewer out of 40 moves.
    moves_->setText(QStringLiteral("%1/%2m").arg(view_.moveIndex()).arg(t.moveCount));
    pushes_->setText(QStringLiteral("%1/%2p").arg(view_.pushes()).arg(t.pushCount));
}

// ---- Trace viewer.

void MainWindow::topCommand() {
    view_.top(engine_->level());
    updateMoveFields();
    applyEnableRules();
}

void MainWindow::stepForwardCommand() {
    // The fields change only when a step was taken; the rules always update, since Top, Back and
    // Play depend on the index.
    if (view_.stepForward(engine_->level(), engine_->trace().text())) updateMoveFields();
    applyEnableRules();
}

void MainWindow::stepBackCommand() {
    if (view_.stepBack(engine_->level(), engine_->trace().text())) updateMoveFields();
    applyEnableRules();
}

void MainWindow::playCommand() {
    // While playing, the Play button reads Pause, and pressing it again stops play.
    if (playing_.load()) {
        stopPlaying();
        return;
    }
    playing_.store(true);
    applyEnableRules();
    controls_[CtlPlay]->setText(QStringLiteral("Pause"));
    // An out-of-range speed is clamped: 7 plays at the HighSpeed interval of 5 ms.
    playTimer_->start(PlayIntervalMs[std::clamp(settings_.speed, 0, 3)]);
}

void MainWindow::stopPlaying() {
    playTimer_->stop();
    playing_.store(false);
    applyEnableRules();
    controls_[CtlPlay]->setText(QStringLiteral("Play"));
}

void MainWindow::playTick() {
    const std::string_view moves = engine_->trace().text();
    // A step that fails ends the playback.
    if (!view_.stepForward(engine_->level(), moves)) {
        stopPlaying();
        return;
    }
    updateMoveFields();
    applyEnableRules();
    // Playback also stops once the index reaches the end of the move text, so the timer does not
    // run on.
    if (static_cast<std::size_t>(view_.moveIndex()) >= moves.size()) stopPlaying();
}

// ---- Batch.

void MainWindow::optionCommand() {
    // During a batch this button reads Cancel; the cancel goes to the batch run, which ends at its
    // own pace.
    if (batch_) {
        if (batchRun_) batchRun_->cancel();
        return;
    }
    // The dialog is told whether a set is loaded, with its name and its size, so it can offer a
    // batch range.
    const OptionsContext context{set_.levelTotal() > 0, set_.levelSetName(), set_.levelTotal()};
    OptionsDialog dialog(dialogs_, settingsFile_, settings_, resultPath_, context, this);
    // Without a batch request, only the options the dialog saved take effect.
    if (dialogs_.runOptions(dialog) != QDialog::Accepted || !dialog.batchRequested()) return;
    resultFile_ = dialog.takeResultFile();
    startBatch(dialog.rangeFrom(), dialog.rangeTo());
}

void MainWindow::lookInCommand() {
    const QString path = QString::fromStdString(resultPath_);
    // openPath fails when no handler is present; the warning then shows the path so it can be
    // opened by hand.
    if (!dialogs_.openPath(path))
        dialogs_.warning(this, QStringLiteral("No program to open the result file is installed "
                                              "(xdg-open of xdg-utils opens it).\n\nThe result file is:\n%1")
                                   .arg(path));
}

void MainWindow::startBatch(int first, int last) {
    // Both flags are set: enableRules' batch branch leaves only Option (now Cancel), and the level
    // fields in enableState are skipped.
    batch_ = true;
    solving_ = true;
    applyEnableRules();
    controls_[CtlOption]->setText(QStringLiteral("Cancel"));
    // LookIn appears only when the dialog gave a result file to write.
    if (resultFile_) lookIn_->show();
    solvedCount_->setText(QStringLiteral("0"));
    failedCount_->setText(QStringLiteral("0"));
    // Reset and filled on every batch, so no option from an earlier batch carries over.
    batchOptions_ = cw::BatchOptions{};
    batchOptions_.first = first;
    batchOptions_.last = last;
    batchOptions_.playAfter = settings_.playAfter != 0;
    batchOptions_.wTrace = settings_.wTrace != 0;
    batchOptions_.timeLimitSec = settings_.uTime;
    engine_->setSolverChoice(chosenSolvers());
    // The batch writes into resultFile_, which the window owns and keeps until batchFinished
    // resets it, after batchRun_.
    batchOptions_.output = resultFile_.get();
    batchRun_ = std::make_unique<cw::BatchRun>(*engine_, set_);
    timer_->start(ProgressIntervalMs);
    startWorker(WorkerBatch);
}

// Worker thread: the batch loop, with every window change handed to the window thread.
void MainWindow::runBatch() {
    cw::BatchHooks hooks;
    // Each hook runs on the worker thread, and every widget change inside it goes through
    // onWindow.
    hooks.levelShown = [this](int) { onWindow([this] { levelChanged(); }); };
    hooks.levelDone = [this](const cw::LevelReport& report) {
        live_.take(*engine_);
        // The lambda reads report by reference, so it relies on onWindow returning only after the
        // window thread has run it.
        onWindow([this, &report] {
            solvedCount_->setText(QString::number(report.solvedCount));
            failedCount_->setText(QString::number(report.failedCount));
            // A level cancelled mid-run is drawn again at its start.
            if (report.outcome == cw::Outcome::Cancel) view_.drawLevelAtStart(engine_->level(), shownState_);
        });
    };
    hooks.progressStart = [this] { onWindow([this] { timer_->start(ProgressIntervalMs); }); };
    hooks.progressStop = [this] { onWindow([this] { timer_->stop(); }); };
    // The window plays the solution at 5 ms a step. The worker polls every 200 ms until playTick
    // stops play, a cancel arrives, or the destructor clears playing_; only then does it stop the
    // timer and go on to the next level.
    hooks.playAfter = [this] {
        onWindow([this] {
            live_.forget();
            view_.top(engine_->level());
            updateMoveFields();
            playing_.store(true);
            playTimer_->start(BatchPlayIntervalMs);
        });
        while (playing_.load() && !batchRun_->cancelRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        onWindow([this] {
            playTimer_->stop();
            playing_.store(false);
        });
    };
    // The summary and last outcome are read by batchFinished on the window thread after
    // runFinished.
    batchSummary_ = batchRun_->run(batchOptions_, hooks);
    lastOutcome_.store(batchSummary_.lastOutcome);
}

void MainWindow::batchFinished() {
    timer_->stop();
    // Unless a solution is still playing, the board shows the last level at its start.
    if (!playing_.load()) view_.drawLevelAtStart(engine_->level(), shownState_);
    playing_.store(false);
    batch_ = false;
    solving_ = false;
    // A batch that ended on a solved level leaves its solution in the trace viewer.
    if (lastOutcome_.load() == cw::Outcome::Solved) {
        view_.top(engine_->level());
        updateMoveFields();
    }
    applyEnableRules();
    controls_[CtlOption]->setText(QStringLiteral("Option"));
    const cw::LocalStamp& s = batchSummary_.start;
    const cw::LocalStamp& f = batchSummary_.finish;
    const bool cancelled = batchSummary_.lastOutcome == cw::Outcome::Cancel;
    // The format prints both stamps as year/month/day hour:minute, with zero-padded fields,
    // labelled Start and Finish or Start and Cancel.
    const QString text =
        QString::asprintf(cancelled ? "  Batch is canceled.\n\n%4d/%02d/%02d %02d:%02d Start\n"
                                      "%4d/%02d/%02d %02d:%02d Cancel\n"
                                    : "  Batch is finished.\n\n%4d/%02d/%02d %02d:%02d Start\n"
                                      "%4d/%02d/%02d %02d:%02d Finish\n",
                          s.year, s.month, s.day, s.hour, s.minute, f.year, f.month, f.day, f.hour, f.minute);
    // The run is dropped before the result file, since the batch output points into resultFile_.
    batchRun_.reset();
    resultFile_.reset();
    // No dialog while the window is closing.
    if (!closing_) dialogs_.information(this, text);
}

} // namespace cwui

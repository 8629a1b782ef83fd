/*
 * Builds the "Option" dialog by hand with fixed geometry, fills it from the window's Settings and
 * remembered result path, and writes them back only when OK or Batch Start passes its checks. The
 * constructor sets each widget's starting state itself and connects the slots afterwards, so the
 * setChecked calls made during setup trigger no slot. OK goes straight to finishOk. Batch Start
 * first checks the level range, the time limit and the solver choice, opens the result file when
 * Output is checked, records the range, and then ends through the same finishOk. The window reads
 * batchRequested, rangeFrom, rangeTo and takeResultFile once the dialog has closed.
 */
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

#include "engine/solver_choice.h"
#include "ui/dialogs.h"
#include "ui/number_edit.h"

namespace cwui {

namespace {

// Creates a label owned by parent at a fixed position; the object name is set only when an id is
// given, so unnamed labels keep Qt's empty object name.
QLabel* staticText(QWidget* parent, const QString& text, QRect where, const char* id = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(where);
    if (id != nullptr) label->setObjectName(QString::fromLatin1(id));
    return label;
}

// Places and names an already created widget and hands back the same pointer with its own type, so
// one expression can create, place and store a widget. The ids become object names, which is what
// findChild looks up, as the batch test does for the checkboxes and edits.
template <typename W> W* placed(W* widget, QRect where, const char* id) {
    widget->setGeometry(where);
    if (id != nullptr) widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

// A path that is only a remembered folder ("folder/*") stands for no file yet.
bool isFilePath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash != std::string::npos && path.compare(slash + 1, std::string::npos, "*") != 0;
}

} // namespace

// The three refusal texts are class constants, so a caller can compare a shown warning with them
// instead of repeating the wording.
const QString OptionsDialog::EmptyRangeText =
    QStringLiteral("The range is empty: \"from\" must be 1 or more and \"to\" not below it.");
const QString OptionsDialog::ZeroTimeText = QStringLiteral("The time limit must be 1 second or more.");
const QString OptionsDialog::NoSolverText = QStringLiteral("Choose at least one solver.");

OptionsDialog::OptionsDialog(Dialogs& dialogs, cw::SettingsFile& file, cw::Settings& settings,
                             std::string& resultPath, const OptionsContext& context, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), file_(file), settings_(settings), resultPath_(resultPath),
      loaded_(context.levelsLoaded) {
    setWindowTitle(QStringLiteral("Option"));
    // Every child below is placed with absolute geometry and nothing reflows, so the size is fixed
    // to match.
    setFixedSize(420, 366);

    auto* batchGroup =
        placed(new QGroupBox(QStringLiteral("Batch solution"), this), {10, 6, 400, 214}, nullptr);
    // The group box is a sibling of the controls inside its frame, not their parent; lower() keeps
    // it beneath each of them in the stacking order, whatever order they were created in.
    batchGroup->lower();
    // The three info lines start empty; only a loaded set fills them, and without one only line2
    // gets the not-loaded note.
    QLabel* line1 = staticText(this, {}, {20, 24, 380, 18}, "id1014");
    QLabel* line2 = staticText(this, {}, {20, 42, 380, 18}, "id1015");
    QLabel* line3 = staticText(this, {}, {20, 60, 380, 18}, "id1016");
    playAfter_ =
        placed(new QCheckBox(QStringLiteral(" Play the Trace Viewer after solved. (High Speed)"), this),
               {20, 84, 380, 20}, "id1031");
    output_ = placed(new QCheckBox(QStringLiteral(" Output file."), this), {20, 108, 200, 20}, "id1032");
    path_ = placed(new QLineEdit(this), {20, 132, 300, 22}, "id1034");
    browse_ = placed(new QPushButton(QStringLiteral("browse"), this), {326, 130, 74, 26}, "id1001");
    trace_ = placed(new QCheckBox(QStringLiteral(" +Trace data"), this), {20, 158, 200, 20}, "id1033");
    staticText(this, QStringLiteral("Solver range: from"), {20, 186, 120, 20});
    fromEdit_ = placed(new NumberEdit(this), {140, 184, 56, 22}, "id1035");
    staticText(this, QStringLiteral("to"), {202, 186, 16, 20});
    toEdit_ = placed(new NumberEdit(this), {220, 184, 56, 22}, "id1036");
    batchStart_ = placed(new QPushButton(QStringLiteral("Batch Start"), this), {300, 182, 100, 26}, "id1002");

    auto* others = placed(new QGroupBox(QStringLiteral("Others"), this), {10, 226, 400, 98}, nullptr);
    others->lower();
    staticText(this, QStringLiteral("Trace Viewer speed:"), {20, 246, 130, 20});
    // The index i is the value stored in settings_.speed, both when a button is checked on opening
    // and when finishOk reads them back, so the order of the names fixes what each stored speed
    // means. The last button is 84 wide instead of 62 for its longer label.
    const char* speedNames[4] = {"Slow", "Nomal", "Fast", "HighSpeed"};
    const char* speedIds[4] = {"id1038", "id1039", "id1040", "id1041"};
    const int speedX[4] = {150, 206, 270, 324};
    for (int i = 0; i < 4; ++i)
        speed_[i] = placed(new QRadioButton(QString::fromLatin1(speedNames[i]), this),
                           {speedX[i], 246, i == 3 ? 84 : 62, 20}, speedIds[i]);
    staticText(this, QStringLiteral("Time limit:"), {20, 272, 80, 20});
    time_ = placed(new NumberEdit(this), {100, 270, 70, 22}, "id1037");
    time_->setAlignment(Qt::AlignRight);
    staticText(this, QStringLiteral("sec"), {176, 272, 30, 20});
    // Which searches race: the two solver threads of the design and the feature search.
    staticText(this, QStringLiteral("Solvers:"), {20, 298, 80, 20});
    // solvers_ indices 0, 1 and 2 match the SolverChoice fields one, two and feature, both when
    // they are checked on opening and when finishOk rebuilds the choice.
    const char* solverNames[3] = {"thread one", "thread two", "feature"};
    const char* solverIds[3] = {"solverOne", "solverTwo", "solverFeature"};
    const int solverX[3] = {100, 196, 292};
    for (int i = 0; i < 3; ++i)
        solvers_[i] = placed(new QCheckBox(QString::fromLatin1(solverNames[i]), this),
                             {solverX[i], 298, 94, 20}, solverIds[i]);
    ok_ = placed(new QPushButton(QStringLiteral("OK"), this), {326, 330, 84, 28}, "id1");
    // As the default button, OK is what Enter presses in the dialog, and that path still goes
    // through finishOk's checks.
    ok_->setDefault(true);

    // Opening: the stored batch options and the remembered result file.
    playAfter_->setChecked(settings_.playAfter != 0);
    output_->setChecked(settings_.output != 0);
    trace_->setChecked(settings_.wTrace != 0);
    if (isFilePath(resultPath_)) path_->setText(QString::fromStdString(resultPath_));
    // With levels loaded, line2 names the set and its level count, and the range defaults to the
    // whole set, from 1 to levelTotal.
    if (loaded_) {
        line1->setText(QString::fromLatin1(cw::titleLine));
        line2->setText(QStringLiteral("LevelSetName: %1 (%2 levels)")
                           .arg(QString::fromStdString(context.setName))
                           .arg(context.levelTotal));
        char memory[80];
        // snprintf writes at most sizeof memory bytes, terminator included, so a longer text would
        // be cut rather than run past the buffer.
        std::snprintf(memory, sizeof memory, "MaxSize [%d*%d(%d)] Memory %sGB", 50, 50, 64, "3.5");
        line3->setText(QString::fromLatin1(memory));
        // The toggled signal of Output is not connected yet, so the disabled state outputToggled
        // would give an unchecked Output is set here by hand; the path is also cleared, dropping
        // the remembered file shown above.
        if (!output_->isChecked()) {
            path_->clear();
            path_->setEnabled(false);
            trace_->setEnabled(false);
            browse_->setEnabled(false);
        }
        fromEdit_->setText(QStringLiteral("1"));
        toEdit_->setText(QString::number(context.levelTotal));
        // For the same reason Batch Start's enabled state is computed once here, from the already
        // checked Play after and Output boxes.
        updateBatchStart();
    } else {
        // Without levels every batch control is disabled, Batch Start included, so only speed,
        // time limit, solvers and OK stay usable.
        line2->setText(QStringLiteral("              Levels are not loaded."));
        for (QWidget* w : std::initializer_list<QWidget*>{playAfter_, output_, path_, trace_, fromEdit_,
                                                          toEdit_, browse_, batchStart_})
            w->setEnabled(false);
    }
    // An out-of-range stored speed leaves all four buttons unchecked; finishOk assigns speed only
    // from a checked button, so that stored value is written back unchanged.
    if (settings_.speed >= 0 && settings_.speed < 4) speed_[settings_.speed]->setChecked(true);
    time_->setText(QString::number(settings_.uTime));
    cw::SolverChoice choice;
    std::string why;
    // An unparsable solver string falls back to cw::SolverChoice::Both; the reason returned in why
    // is not shown.
    if (!cw::parseSolverChoice(settings_.solvers, choice, why)) choice = cw::SolverChoice::Both;
    solvers_[0]->setChecked(choice.one);
    solvers_[1]->setChecked(choice.two);
    solvers_[2]->setChecked(choice.feature);

    // Connected last, after every initial setChecked, so setup triggers none of these slots.
    connect(output_, &QCheckBox::toggled, this, &OptionsDialog::outputToggled);
    connect(playAfter_, &QCheckBox::toggled, this, &OptionsDialog::updateBatchStart);
    connect(browse_, &QPushButton::clicked, this, &OptionsDialog::browse);
    connect(batchStart_, &QPushButton::clicked, this, &OptionsDialog::batchStart);
    connect(ok_, &QPushButton::clicked, this, &OptionsDialog::okPressed);
}

OptionsDialog::~OptionsDialog() = default;

std::unique_ptr<cw::ResultFile> OptionsDialog::takeResultFile() {
    // Moves the file out: a second call returns null, and it is null from the start when no batch
    // opened one.
    return std::move(resultFile_);
}

void OptionsDialog::outputToggled() {
    // Path, trace and browse are usable only while Output is checked; Batch Start is then
    // re-evaluated because it also depends on Output.
    const bool on = output_->isChecked();
    trace_->setEnabled(on);
    path_->setEnabled(on);
    browse_->setEnabled(on);
    updateBatchStart();
}

void OptionsDialog::updateBatchStart() {
    // Batch Start needs something to do with the results: Play after off and Output on enables it,
    // both off disables it.
    batchStart_->setEnabled(playAfter_->isChecked() || output_->isChecked());
}

void OptionsDialog::browse() {
    // Starts the save dialog at the remembered file when there is one, otherwise at what
    // cw::rememberedFolder derives from the stored path.
    const std::string start = isFilePath(resultPath_) ? resultPath_ : cw::rememberedFolder(resultPath_);
    QString chosen = dialogs_.saveFile(this, QStringLiteral("save as"), QString::fromStdString(start));
    // An empty answer leaves the edit as it was.
    if (chosen.isEmpty()) return;
    // Only the last path part is checked for a dot: "/a.b/result" becomes "/a.b/result.txt", while
    // "/a/result.csv" is kept. With no slash, lastIndexOf gives -1 and mid(0) checks the whole
    // name.
    const qsizetype slash = chosen.lastIndexOf(u'/');
    if (!chosen.mid(slash + 1).contains(u'.')) chosen += QStringLiteral(".txt");
    path_->setText(chosen);
}

// Every check comes before the result file is opened, so a refused start leaves an existing file alone.
void OptionsDialog::batchStart() {
    const int from = readNumber(fromEdit_->text(), 9);
    const int to = readNumber(toEdit_->text(), 9);
    // Both ends must be 1 or more and from must not be above to: from 3 to 5 passes, while 5 to 3
    // or 0 to 5 is refused with EmptyRangeText.
    if (to < from || from <= 0 || to <= 0) {
        dialogs_.warning(this, EmptyRangeText);
        return;
    }
    // The time and solver checks repeat those in finishOk so that a refusal comes before the
    // result file is opened.
    if (readNumber(time_->text(), 9) <= 0) {
        dialogs_.warning(this, ZeroTimeText);
        return;
    }
    if (!solverChosen()) {
        dialogs_.warning(this, NoSolverText);
        return;
    }
    if (output_->isChecked()) {
        // The path is cut to its first 260 characters before opening, and that cut text is what
        // resultPath_ remembers.
        const std::string path = path_->text().left(260).toStdString();
        auto file = std::make_unique<cw::ResultFile>();
        // On a failed open nothing in settings_ or resultPath_ has changed and resultFile_ stays
        // null, so the dialog stays open with the earlier state.
        if (!file->open(path)) {
            dialogs_.error(this, QStringLiteral(" Can't open output file."));
            return;
        }
        // The file, the path and the output flags change only after a successful open. The trace
        // flag is saved only together with Output, so an unchecked Output leaves the stored trace
        // choice as it was.
        resultFile_ = std::move(file);
        resultPath_ = path;
        settings_.output = 1;
        settings_.wTrace = trace_->isChecked() ? 1 : 0;
    } else {
        settings_.output = 0;
    }
    settings_.playAfter = playAfter_->isChecked() ? 1 : 0;
    // The range and batch_ are set before finishOk. Its checks read the same time and solver
    // fields that just passed, so its return value is not needed here.
    from_ = from;
    to_ = to;
    batch_ = true;
    finishOk();
}

void OptionsDialog::okPressed() {
    // OK skips the range and the result file, so batchRequested stays false and takeResultFile
    // returns null.
    finishOk();
}

bool OptionsDialog::finishOk() {
    const int seconds = readNumber(time_->text(), 9);
    if (seconds <= 0) {
        dialogs_.warning(this, ZeroTimeText);
        return false;
    }
    if (!solverChosen()) {
        dialogs_.warning(this, NoSolverText);
        return false;
    }
    // Radio buttons with one parent are auto-exclusive in Qt, so at most one is checked and the
    // loop assigns at most once.
    for (int i = 0; i < 4; ++i)
        if (speed_[i]->isChecked()) settings_.speed = i;
    settings_.uTime = seconds;
    // The three checkboxes are turned back into a SolverChoice and stored by name, the form
    // parseSolverChoice reads when the dialog next opens.
    settings_.solvers = cw::solverChoiceName(
        cw::SolverChoice{solvers_[0]->isChecked(), solvers_[1]->isChecked(), solvers_[2]->isChecked()});
    cw::writeOptions(file_, settings_, resultPath_); // a failed write only loses the settings
    // accept() closes the dialog as Accepted only after settings_ and the settings file have been
    // updated.
    accept();
    return true;
}

bool OptionsDialog::solverChosen() const {
    // At least one of the three searches must be chosen; all three unchecked is refused with
    // NoSolverText.
    return solvers_[0]->isChecked() || solvers_[1]->isChecked() || solvers_[2]->isChecked();
}

} // namespace cwui

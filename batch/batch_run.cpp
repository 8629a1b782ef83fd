/*
 * Solves a range of the loaded level set through the engine, one level at a time. run steps the
 * set and picks the levels of its shard. For each picked level, runOne calls runLevel to solve and
 * time it, then fillReport and optimize fill the LevelReport. runOne then writes the result line
 * and the solutions entry and calls the hooks. The engine's batch counters, reset at the start,
 * give the per-level and final solved, failed and skipped counts. cancel sets a flag that run and
 * runOne check between and after levels, and holds a cancel on the engine that run and the
 * destructor release.
 */
#include "batch/batch_run.h"

#include <chrono>

#include "engine/engine.h"
#include "level/level_entry.h"
#include "level/level_set.h"

namespace cw {

BatchRun::~BatchRun() {
    // Also released here, so a cancel() made after run returned, or on a batch that never ran,
    // does not stay on the engine.
    engine_.releaseCancel();
}

// The driver clears stopRequest at both ends of a run, so the batch holds its cancel on the engine:
// every run that starts afterwards sees it at once.
void BatchRun::cancel() {
    // The flag is what run and runOne read between and after levels; the engine hold is what stops
    // the level being solved.
    cancelRequest_.store(true);
    engine_.holdCancel();
}

BatchSummary BatchRun::run(const BatchOptions& options, const BatchHooks& hooks) {
    const auto clock = options.clock ? options.clock : std::function<LocalStamp()>(localStampNow);
    engine_.setTimeLimit(options.timeLimitSec);
    // Counters start from zero, so the summary and each report count only this batch; control
    // refers to the engine's live counters.
    engine_.resetBatchCounts();
    const RunControl& control = engine_.control();

    BatchSummary summary;
    summary.start = clock();
    ResultFile* out = options.output;
    // Example: last 0 on a set of 40 levels runs to level 40.
    const int last = options.last > 0 ? options.last : set_.levelTotal();
    if (out != nullptr) {
        const std::string shard =
            options.shardCount > 1
                ? shardLineText(options.shardIndex, options.shardCount, options.first, last)
                : std::string();
        out->writeHeader(
            headerText(set_.levelSetName(), set_.levelTotal(), options.timeLimitSec, summary.start, shard));
    }
    if (options.solutions != nullptr)
        options.solutions->writeHeader(collectionHeaderText(set_.levelSetName()));
    if (hooks.progressStart) hooks.progressStart();

    // An empty set skips the loop: no level is run and lastOutcome stays NoLevel.
    if (set_.levelTotal() > 0) {
        if (set_.levelNumber() != options.first) set_.goTo(options.first);
        for (;;) {
            if (cancelRequested()) {
                // Cancelled between two runs: the next level does not start.
                summary.lastOutcome = Outcome::Cancel;
                if (out != nullptr) out->append(cancelLineText());
                break;
            }
            // Recorded for every level stepped on, also those another shard runs, so lastLevel
            // reaches the range's end only when stepping got there.
            summary.lastLevel = set_.levelNumber();
            // A shard runs every shardCount-th level of the range, counted from its first.
            const int position = set_.levelNumber() - options.first;
            // Example: first 3, shardCount 4, shardIndex 2: positions 1, 5, 9 match, so levels 4,
            // 8 and 12 run. With one shard the test is 0 == 0 for every level.
            if (position % options.shardCount == (options.shardIndex - 1) % options.shardCount) {
                summary.lastOutcome = runOne(options, hooks);
                summary.levelsRun++;
            }
            // A level skipped by the shard leaves lastOutcome as the last level run set it.
            if (summary.lastOutcome == Outcome::Cancel || atRangeEnd(last)) break;
            set_.nextLevel();
        }
    }

    if (hooks.progressStop) hooks.progressStop();
    summary.cancelled = summary.lastOutcome == Outcome::Cancel;
    summary.finish = clock();
    summary.solvedCount = control.solvedCount.load();
    summary.failedCount = control.failedCount.load();
    summary.skippedCount = control.skippedCount.load();
    if (out != nullptr) {
        out->append(
            summaryText(summary.solvedCount, summary.failedCount, summary.skippedCount, summary.finish));
        summary.linesLost = out->lostCount();
    }
    if (options.solutions != nullptr) summary.solutionLinesLost = options.solutions->lostCount();
    // Dropped at the end of every run, so the engine accepts runs again after a cancelled batch.
    engine_.releaseCancel();
    return summary;
}

// Runs the current level, writes its line and hands it to the hooks; its outcome, Cancel when the
// batch was cancelled meanwhile.
Outcome BatchRun::runOne(const BatchOptions& options, const BatchHooks& hooks) {
    ResultFile* out = options.output;
    engine_.clearRun();
    if (hooks.levelShown) hooks.levelShown(set_.levelNumber());
    LevelReport report;
    Outcome outcome = runLevel(report, options);
    if (out != nullptr) {
        // A cancelled level gets the cancel line in place of its level line.
        if (outcome == Outcome::Cancel) {
            out->append(cancelLineText());
        } else {
            LevelLine line{report.number, report.width,     report.height,    report.boxes,    report.seconds,
                           outcome,       report.moveCount, report.pushCount, report.traceOver};
            std::string text = levelLineText(line);
            // The move string goes with the line only for a solved level and only with wTrace.
            if (outcome == Outcome::Solved && options.wTrace) text += traceLinesText(engine_.trace().text());
            out->append(text);
        }
    }
    // Every level run gets an entry, cancelled ones too; only a whole solution gets a solution
    // block.
    if (options.solutions != nullptr) writeSolutionEntry(*options.solutions, outcome);
    if (hooks.levelDone) hooks.levelDone(report);
    // Progress is stopped around playing and restarted only when no cancel came while playing.
    if (outcome == Outcome::Solved && options.playAfter && hooks.playAfter) {
        if (hooks.progressStop) hooks.progressStop();
        hooks.playAfter();
        if (!cancelRequested() && hooks.progressStart) hooks.progressStart();
    }
    // The result file then holds the level's own line followed by a cancel line.
    if (outcome != Outcome::Cancel && cancelRequested()) {
        // The cancel came while the run was ending or while its solution played.
        outcome = Outcome::Cancel;
        if (out != nullptr) out->append(cancelLineText());
    }
    return outcome;
}

Outcome BatchRun::runLevel(LevelReport& report, const BatchOptions& options) {
    // Only the solver call is timed; the optimiser's time goes to optimizeMs.
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = engine_.solveLevel();
    const auto ended = std::chrono::steady_clock::now();
    report.outcome = outcome;
    report.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count();
    if (outcome == Outcome::Cancel) engine_.dropSolution(); // a cancelled level keeps no solution
    fillReport(report);
    // Copied before optimize overwrites moveCount and pushCount; without it both pairs are equal.
    report.movesBefore = report.moveCount;
    report.pushesBefore = report.pushCount;
    if (outcome == Outcome::Solved && options.optimizeSec > 0) optimize(report, options);
    return outcome;
}

// The level as a level file holds it, with its solution block when a whole solution was found.
void BatchRun::writeSolutionEntry(ResultFile& file, Outcome outcome) {
    const Trace& trace = engine_.trace();
    // A trace with traceOver non-zero is written without a solution block even when solved.
    const bool solved = outcome == Outcome::Solved && trace.traceOver == 0;
    file.append(levelEntryText(set_.notes(), solved ? std::optional(trace.text()) : std::nullopt));
}

// Shortens the solution found; the report then counts the shorter one, and the found one's counts
// stay in movesBefore and pushesBefore.
void BatchRun::optimize(LevelReport& report, const BatchOptions& options) {
    const OptimizeResult r = engine_.optimizeSolution(options.optimizeSec, options.optimizeGoal);
    report.optimizeMs = r.elapsedMs;
    report.optimizeEnd = r.end;
    report.optimizeNote = r.reason;
    // Re-read from the trace after the optimiser ran, since it may have replaced the solution.
    report.moveCount = engine_.trace().moveCount;
    report.pushCount = engine_.trace().pushCount;
    report.traceOver = engine_.trace().traceOver;
}

void BatchRun::fillReport(LevelReport& report) const {
    const Level& level = engine_.level();
    const RunControl& control = engine_.control();
    // Times and node figures count only when the level's status is Ready; otherwise seconds and
    // nodes are 0 and stage times -1.
    const bool wasRun = level.levelStatus == Outcome::Ready;
    report.number = set_.levelNumber();
    report.title = set_.notes().title;
    report.width = level.boardWidth;
    report.height = level.boardHeight;
    report.boxes = level.levelBoxCount;
    report.seconds = wasRun ? control.runSeconds.load() : 0;
    report.moveCount = engine_.trace().moveCount;
    report.pushCount = engine_.trace().pushCount;
    report.traceOver = engine_.trace().traceOver;
    report.solvedBy = control.solvedBy.load();
    report.solvedStage = control.solvedStage.load();
    report.stageOneMs = wasRun ? control.stageOneStartMs.load() : -1;
    report.stageTwoMs = wasRun ? control.stageTwoStartMs.load() : -1;
    // The first term is 64-bit, so the three node counts are summed in 64 bits.
    report.threadOneNodes = wasRun ? std::int64_t{control.orderNodeCount.load()} +
                                         control.placeNodeCount.load() + control.meetNodeCount.load()
                                   : 0;
    report.threadTwoNodes = wasRun ? control.twoNodeCount.load() : 0;
    report.featureNodes = wasRun ? control.featureNodeCount.load() : 0;
    report.solvedCount = control.solvedCount.load();
    report.failedCount = control.failedCount.load();
    report.skippedCount = control.skippedCount.load();
}

bool BatchRun::atRangeEnd(int last) const {
    // The range ends at last, or earlier when the set has no next level; run then breaks instead
    // of stepping.
    return set_.levelNumber() >= last || !set_.hasNext();
}

} // namespace cw

#include "level/reason_text.h"

namespace cw {

namespace {

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// " (column 3, row 2)" of a cell, counted from 1 as a user reads the map; empty for no cell.
std::string cellPlace(const Level& level, int cell) {
    if (cell < 0 || level.boardWidth <= 0) return {};
    return " (column " + std::to_string(cell % level.boardWidth + 1) + ", row " +
           std::to_string(cell / level.boardWidth + 1) + ")";
}

} // namespace

std::string verdictReasonText(const Level& level) {
    if (level.verdictReason == VerdictReason::Fine) return {};
    std::string text = reasonText(level.verdictReason);
    if (level.verdictReason == VerdictReason::CountMismatch)
        text += " (" + counted(level.levelBoxCount, "box", "boxes") + ", " +
                counted(level.levelGoalCount, "goal", "goals") + ")";
    else if (level.verdictReason == VerdictReason::TooManyBoxes)
        text += " (" + std::to_string(level.movableBoxCount) + ")";
    return text + cellPlace(level, level.reasonCell);
}

std::string droppedBlocksText(const BlockSurvey& survey) {
    if (survey.dropped == 0) return {};
    const std::string why = reasonText(survey.firstReason);
    if (survey.dropped == 1) return "1 block dropped: " + why;
    return std::to_string(survey.dropped) + " blocks dropped, the first: " + why;
}

std::string noLevelReason(std::string_view text) {
    if (text.empty()) return "the text is empty";
    const BlockSurvey survey = surveyBlocks(text);
    if (survey.dropped > 0) return droppedBlocksText(survey);
    // Blocks that pass the parser yet were not found are longer than the text window holds.
    if (survey.levels > 0) return "its blocks of map lines are too long to be read as levels";
    return "no line is a map line";
}

} // namespace cw

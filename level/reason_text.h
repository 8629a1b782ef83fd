#pragma once
// Why a level got its verdict, and why a text holds no level, in the words every front end shows.
#include <string>
#include <string_view>

#include "level/parser.h"
#include "solver/board.h"

namespace cw {

// The parser's reason for the level's verdict, with the counts or the cell it concerns, e.g. "the
// numbers of boxes and goals differ (3 boxes, 4 goals)"; empty for a ready level.
std::string verdictReasonText(const Level& level);

// What a survey says about the blocks of map lines that are no level: "1 block dropped: no goal", "2
// blocks dropped, the first: no goal"; empty when none was dropped.
std::string droppedBlocksText(const BlockSurvey& survey);

// Why a text holds no level: "the text is empty", "no line is a map line", or the dropped blocks.
std::string noLevelReason(std::string_view text);

} // namespace cw

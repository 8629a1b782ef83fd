#pragma once
// The verdict of a level as the command line prints it.
#include <string>

#include "solver/board.h"

namespace cwcli {

// "Ready", "Size Over", "Boxes Over", or "Irregular" and "Impossible" with the parser's reason after
// them ("Impossible: a box that can never be pushed stands off a goal (column 2, row 2)").
std::string verdictText(const cw::Level& level);

} // namespace cwcli

#pragma once
// What the command line says about an optimisation on standard error, shared by solve, batch and
// optimize: how much shorter the solution got, or why the solution it was given stands.
#include <string>

#include "optimize/optimizer.h"

namespace cwcli {

// One line without its line feed, e.g. "optimised from 530 moves, 120 pushes to 412 moves, 97 pushes
// in 3.2 s" or "the found solution stands: the shortened solution failed its last replay".
std::string optimizeNote(const cw::OptimizeResult& r);

} // namespace cwcli

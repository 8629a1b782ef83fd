// The feature search alone on levels of a collection: per level the outcome, nodes, nodes per second,
// the cells of its feature space, dead nodes, known positions met again, the best packing reached and
// the moves weighed per node, so a change to one of its parts can be judged by more than solved
// levels.
//
//   build/bench/feature_bench FILE FROM TO SECONDS [OPTIONS]   (OPTIONS as --feature-options takes)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "level/level_set.h"
#include "probes/engine_probe.h"

int main(int argc, char** argv) {
    // Fewer than four arguments gives the usage and exit status 2; only the options string is
    // optional.
    if (argc < 5) {
        std::fprintf(stderr, "usage: feature_bench FILE FROM TO SECONDS [OPTIONS]\n");
        return 2;
    }
    const std::string file = argv[1];
    const int from = std::atoi(argv[2]);
    const int to = std::atoi(argv[3]);
    const int seconds = std::atoi(argv[4]);
    cw::FeatureOptions options;
    std::string why;
    // An options string that does not parse ends the bench before loading, with the reason
    // parseFeatureOptions gave.
    if (argc > 5 && !cw::parseFeatureOptions(argv[5], options, why)) {
        std::fprintf(stderr, "feature_bench: %s\n", why.c_str());
        return 2;
    }
    auto engine = std::make_unique<cw::Engine>();
    cw::LevelSet set(engine->levelToLoad(), "");
    // A bare file name is looked up under CRATEWISE_SHARED_LEVELS, so x.txt becomes that folder
    // followed by /x.txt; any path holding a slash is used as given.
    const std::string path =
        file.find('/') == std::string::npos ? std::string(CRATEWISE_SHARED_LEVELS) + "/" + file : file;
    if (!set.loadFile(path)) {
        std::fprintf(stderr, "feature_bench: cannot load %s\n", path.c_str());
        return 2;
    }
    int solved = 0;
    double total = 0;
    for (int number = from; number <= to; number++) {
        set.goTo(number);
        // goTo lands elsewhere when the number is past the set's end, and the bench stops there.
        if (set.levelNumber() != number) break;
        engine->setTimeLimit(seconds);
        // A level the engine does not prepare as Ready is listed but neither searched nor timed.
        if (cw::EngineProbe::prepareRun(*engine) != cw::Outcome::Ready) {
            std::printf("%3d  not searched\n", number);
            continue;
        }
        cw::FeatureSearch& search = cw::EngineProbe::feature(*engine);
        // The parsed options are set again on each level's search before it runs.
        search.setOptions(options);
        const auto start = std::chrono::steady_clock::now();
        const cw::Outcome r = search.run(cw::EngineProbe::start(*engine));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const cw::FeatureStats st = search.stats();
        // The comparison adds 1 for a solved level and 0 otherwise.
        solved += r == cw::Outcome::Solved;
        total += s;
        // Moves per node and the advised share divide by 1 instead of 0 when no node or no move
        // was counted.
        std::printf(
            "%3d %-8s %7.2f s %8llu nodes %7.0f/s %6u cells %8llu dead %8llu known packed %2d/%2d "
            "%5.0f moves/node %4.1f%% advised, dead %llu nodes %llu moves, plan %s %d steps %d nodes, corral "
            "%d records %.1f probes, %llu moves left out for corrals\n",
            number, r == cw::Outcome::Solved ? "solved" : cw::outcomeName(r), s,
            static_cast<unsigned long long>(st.created), static_cast<double>(st.created) / s, st.cells,
            static_cast<unsigned long long>(st.dead), static_cast<unsigned long long>(st.known),
            st.bestPacked, cw::EngineProbe::start(*engine).boxCount,
            static_cast<double>(st.movesWeighed) / static_cast<double>(st.created ? st.created : 1),
            100.0 * static_cast<double>(st.advised) /
                static_cast<double>(st.movesWeighed ? st.movesWeighed : 1),
            static_cast<unsigned long long>(st.deadNodes), static_cast<unsigned long long>(st.deadMoves),
            st.plan == cw::PlanVerdict::Planned
                ? "made"
                : (st.plan == cw::PlanVerdict::NoSink ? "no-sink" : "no-way-out"),
            st.planSteps, st.planNodes, st.corralRecords, st.corralProbes,
            static_cast<unsigned long long>(st.corralPruned));
        // Flushed per level so each line shows as soon as the level ends, also when stdout is a
        // pipe or a file.
        std::fflush(stdout);
    }
    // The count of levels asked for includes those not searched and any past an early stop.
    std::printf("solved %d of %d in %.1f s\n", solved, to - from + 1, total);
    return 0;
}

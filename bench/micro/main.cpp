// The readers open "data/..." by relative names: find the data folder the way the game does.
#include "app/DataLocation.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    enterDataHome();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

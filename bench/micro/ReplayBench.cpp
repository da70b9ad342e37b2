// What recording a replay adds to a frame of the shell: the frame's time and, on a busy
// frame, four keys (two players pressing and letting go), appended to the record of a match
// under way. The recorder's room is reserved when the match starts; the counter
// "grown" says how many times the record had to grow while measured (0: no allocation in
// the steady state). Reading a replay back is measured on a long match's file.
#include "app/KeyEvent.h"
#include "game/Game.h"
#include "game/ReplayRecorder.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

void BM_ReplayRecordFrame(benchmark::State& state) {
    Game empty;
    ReplayRecorder recorder;
    recorder.begin(ReplayStart(), empty);
    const KeyEvent up(int32_t{101}), w('w');
    int64_t grown = 0;
    int frames = 0;
    for (auto _ : state) {
        const size_t room = recorder.getReplay().ops.capacity();
        recorder.key(up, true);
        recorder.key(w, true);
        recorder.key(up, false);
        recorder.key(w, false);
        recorder.frame(16);
        grown += recorder.getReplay().ops.capacity() != room;
        // A match of ten minutes at 60 frames a second is within the reserved room with
        // its keys; past that the record starts over, as a new match's would.
        if (++frames == 10000) {
            state.PauseTiming();
            recorder.begin(ReplayStart(), empty);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["grown"] = static_cast<double>(grown);
}
BENCHMARK(BM_ReplayRecordFrame)->Unit(benchmark::kNanosecond);

void BM_ReplayReadTenMinutes(benchmark::State& state) {
    Game empty;
    ReplayRecorder recorder;
    recorder.begin(ReplayStart(), empty);
    for (int frame = 0; frame < 36000; ++frame) {
        if (frame % 30 == 0) recorder.key(KeyEvent('w'), frame % 60 == 0);
        recorder.frame(16);
    }
    std::ostringstream out;
    Replay replay = recorder.getReplay();
    replay.start.levelFile = "data/level_dunes.opt";
    replay.start.players = {{"data/rover_buggy.opt", Seat(), {}}, {"data/rover_scout.opt", Seat(), {}}};
    replay.end.points = {5, 5};
    replay.write(out);
    const std::string text = out.str();
    for (auto _ : state) {
        std::istringstream in(text);
        Replay read;
        std::string error;
        if (!Replay::read(in, read, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(read.ops.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReplayReadTenMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

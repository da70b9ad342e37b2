// A running two-player match on the dunes: one physics step with 500 live dust particles,
// and one frame of two views at 1024 x 768 with the terrain shader on, drawn into an
// off-screen buffer of that size. The frame also counts the C++ allocations it makes.
#include "BenchSupport.h"

#include "app/FrameClock.h"
#include "game/Game.h"
#include "gfx/RenderSettings.h"
#include "particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<long> allocations{0};

int32_t stillClock() { return 0; }

struct BenchMatch {
    BenchMatch() : clock(&stillClock) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        settings.init();
        settings.setShaders(true);
        settings.setWindowSize(1024, 768);
        const char* rovers[] = {"data/rover_buggy.opt", "data/rover_scout.opt"};
        std::fflush(stdout);
        game.setup(2, "data/level_dunes.opt", rovers, settings);
        game.setFrameClock(&clock);
        clock.reset();
        for (int i = 0; i < 100; ++i) game.update();  // the rovers settle
    }
    RenderSettings settings;
    FrameClock clock;
    Game game;
};

void fillParticles(ParticleSystem& particles) {
    particles.setInterval(0);
    while (particles.getCount() < 500) particles.emit(0, 0, 1, 0.001f, 0.001f, 0, 0.00001f);
}

void BM_PhysicsStepTwoRovers500Particles(benchmark::State& state) {
    if (!bench::ensureGl()) {
        state.SkipWithError("no X display");
        return;
    }
    BenchMatch match;
    fillParticles(*match.game.getParticles());
    for (auto _ : state) match.game.update();  // a frame of 0 ms: one step
    state.counters["particles"] = match.game.getParticles()->getCount();
}
BENCHMARK(BM_PhysicsStepTwoRovers500Particles)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FrameTwoViews1024x768Shaders(benchmark::State& state) {
    if (!bench::ensureGl()) {
        state.SkipWithError("no X display");
        return;
    }
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1024, 768);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1024, 768);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    {
        BenchMatch match;
        fillParticles(*match.game.getParticles());
        match.game.draw();  // display lists are built at the first draw
        glFinish();
        long allocated = 0;
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const long before = allocations.load();
            match.game.draw();
            allocated += allocations.load() - before;
            glFinish();
        }
        state.counters["allocations_per_frame"] =
            static_cast<double>(allocated) / static_cast<double>(state.iterations());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
}
BENCHMARK(BM_FrameTwoViews1024x768Shaders)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

// Counting replacements of the global allocation functions; GCC cannot see that these
// new and delete belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

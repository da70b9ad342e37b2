/*
 * Measures the bench scene in-process. Each measurement builds its own BenchMatch and warms it up.
 * It then times batches or frames with monotonicMs, while allocationsDuring counts heap
 * allocations in the timed part. Steps are reported in microseconds and frames in milliseconds,
 * each as a median over samples. Frames end with a swap and glFinish, so the rendering work falls
 * inside the interval; measureFrameFloor times the same loop with nothing drawn. openBenchWindow
 * must succeed first, because everything after it issues GL calls into its current context.
 */
#include "InProcess.h"

#include "AllocationCount.h"
#include "BenchMatch.h"
#include "Figures.h"
#include "common/GlWindow.h"

#include "ai/ComputerDriver.h"
#include "gfx/RenderSettings.h"
#include "particles/ParticleSystem.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

// Under callgrind only the measured frames are counted (start it with --collect-atstart=no).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kWarmUpSteps = 200;
constexpr int kWarmUpFrames = 10;

// GLUT needs a display callback; the bench draws its frames itself.
void noDisplay() {}

// The game's own render settings for the bench window, shaders on unless asked otherwise.
void prepareSettings(RenderSettings& settings, bool shaders = true) {
    settings.init();
    // Shaders are switched only when init left them in the other state.
    if (settings.useShaders() != shaders) settings.setShaders(shaders);
    settings.setWindowSize(kWidth, kHeight);
}

void drawFrame(Game& game) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game.draw();
}

void writePicture(const std::string& path) {
    // Three bytes per RGB pixel: 1024 * 768 * 3 = 2359296.
    std::vector<unsigned char> pixels(size_t{kWidth} * kHeight * 3);
    // Packs rows without padding, so row r starts at byte r * 1024 * 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    // GL returns rows bottom first and PPM wants them top first, so the rows are written in
    // reverse.
    for (int row = kHeight - 1; row >= 0; --row)
        std::fwrite(&pixels[size_t(row) * kWidth * 3], 1, size_t{kWidth} * 3, file);
    std::fclose(file);
}

}  // namespace

bool openBenchWindow() {
    if (!devsupport::openGlWindow("rover-rumble-bench", kWidth, kHeight)) return false;
    glutDisplayFunc(noDisplay);
    // Let the window be mapped and shown before anything is measured.
    for (int i = 0; i < 20; ++i) {
        // Twenty event rounds 10 ms apart, about 200 ms in all.
        glutMainLoopEvent();
        usleep(10000);
    }
    // A window manager may give another size, and every figure assumes 1024 x 768, so a different
    // size is refused.
    if (glutGet(GLUT_WINDOW_WIDTH) != kWidth || glutGet(GLUT_WINDOW_HEIGHT) != kHeight) {
        std::fprintf(stderr, "the window is %d x %d, not %d x %d\n", glutGet(GLUT_WINDOW_WIDTH),
                     glutGet(GLUT_WINDOW_HEIGHT), kWidth, kHeight);
        return false;
    }
    std::fprintf(stderr, "GL: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

StepFigures measurePhysicsStep(int batches, int stepsPerBatch) {
    RenderSettings settings;
    prepareSettings(settings);
    BenchMatch match(2, settings);
    Game& game = match.getGame();
    for (int i = 0; i < kWarmUpSteps; ++i) {
        // Tops up once every stepsPerBatch warm-up steps, as the measured batches below do.
        if (i % stepsPerBatch == 0) match.topUpParticles();
        game.update();
    }
    std::vector<double> perStep;
    long allocations = 0;
    double particles = 0;
    for (int b = 0; b < batches; ++b) {
        match.topUpParticles();
        const double start = monotonicMs();
        allocations += allocationsDuring([&] {
            for (int i = 0; i < stepsPerBatch; ++i) game.update();
        });
        // Milliseconds to microseconds per step: 5 ms over 50 steps gives 100 us.
        perStep.push_back((monotonicMs() - start) * 1000 / stepsPerBatch);
        // Read after the batch, so particles that died during it show; the mean tells how near the
        // cap the dust stayed.
        particles += game.getParticles()->getCount();
    }
    const double steps = double(batches) * stepsPerBatch;
    // Allocations are divided by all measured steps, not by batches.
    return {median(perStep), double(allocations) / steps, particles / batches};
}

// The match's players are all people to it; the bench's own drivers press the keys of
// players 1 to 3 before each step, so only their thinking lies between the clock readings.
ComputerFigures measureComputerStep(int batches, int stepsPerBatch) {
    RenderSettings settings;
    prepareSettings(settings);
    BenchMatch match(4, settings);
    Game& game = match.getGame();
    std::vector<std::unique_ptr<ComputerDriver>> drivers;
    for (int p = 1; p < 4; ++p)
        drivers.push_back(
            std::make_unique<ComputerDriver>(game, p, ComputerLevel::Normal, 7 + static_cast<uint64_t>(p)));
    for (int i = 0; i < kWarmUpSteps; ++i) {
        for (auto& driver : drivers) driver->think();
        game.update();
    }
    std::vector<double> perStep;
    double worst = 0;
    long allocations = 0;
    for (int b = 0; b < batches; ++b) {
        double thinking = 0;
        for (int i = 0; i < stepsPerBatch; ++i) {
            // Only the drivers' thinking is timed; game.update runs outside the interval.
            const double start = monotonicMs();
            allocations += allocationsDuring([&] {
                for (auto& driver : drivers) driver->think();
            });
            const double took = monotonicMs() - start;
            thinking += took;
            // The worst single step stays in milliseconds here and becomes microseconds at the
            // return.
            worst = std::max(worst, took);
            game.update();
        }
        perStep.push_back(thinking * 1000 / stepsPerBatch);
    }
    return {median(perStep), worst * 1000, double(allocations) / (double(batches) * stepsPerBatch)};
}

FrameFigures measureFrame(int players, int frames, const std::string& picturePath, bool shaders) {
    RenderSettings settings;
    prepareSettings(settings, shaders);
    BenchMatch match(players, settings);
    Game& game = match.getGame();
    // Display lists are compiled at the first draw.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        drawFrame(game);
        glutSwapBuffers();
        glFinish();
    }
    // Drawn and read back from the back buffer before the swap, since the read takes GL_BACK.
    if (!picturePath.empty()) {
        drawFrame(game);
        glFinish();
        writePicture(picturePath);
        glutSwapBuffers();
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> processCpu;
    long allocations = 0;
    // Under callgrind this starts counting at the first measured frame; without the valgrind
    // header the macro is empty.
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i) {
        const double start = monotonicMs();
        const double cpuStart = threadCpuMs();
        const double processStart = processCpuMs();
        // Only the drawing is counted; the swap and glFinish fall outside the tally but inside the
        // times.
        allocations += allocationsDuring([&] { drawFrame(game); });
        glutSwapBuffers();
        glFinish();
        wall.push_back(monotonicMs() - start);
        cpu.push_back(threadCpuMs() - cpuStart);
        processCpu.push_back(processCpuMs() - processStart);
    }
    CALLGRIND_TOGGLE_COLLECT;
    return {median(wall),
            median(cpu),
            median(processCpu),
            double(allocations) / frames,
            game.getParticles()->getCount(),
            game.getItemCount()};
}

double measureFrameFloor(int frames) {
    // Warms up the clear and swap path as measureFrame does, so the first samples aren't outliers.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glFinish();
    }
    std::vector<double> wall;
    for (int i = 0; i < frames; ++i) {
        const double start = monotonicMs();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSwapBuffers();
        glFinish();
        wall.push_back(monotonicMs() - start);
    }
    return median(wall);
}

}  // namespace bench

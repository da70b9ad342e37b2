// The soak's reading of the game console: what fails a run, what moves it on, and the
// noise that must do neither.
#include "ConsoleScan.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs one console line with what scanLine must report for it: the kind, the player
// number (-1 where the line names none) and the model path ("" where it names none).
struct Case {
    const char* line;
    LineKind kind;
    int player;
    const char* model;
};

// The expectations set the rules. A GL error name counts wherever it starts in the line, even
// glued to earlier text, as long as it ends the line (a trailing "\r" aside). The same name
// followed by more words is Other. Winner, draw, put-back and model lines count only when whole:
// the draw line without "- GAME OVER", a put-back line cut short and "new model " with no path are
// all Other, as is the empty line.
const Case kCases[] = {
    {"==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010", LineKind::SanitizerReport, -1,
     ""},
    {"==4711==ERROR: LeakSanitizer: detected memory leaks", LineKind::SanitizerReport, -1, ""},
    {"AddressSanitizer:DEADLYSIGNAL", LineKind::SanitizerReport, -1, ""},
    {"src/rover/Rover.cpp:88:17: runtime error: signed integer overflow", LineKind::SanitizerReport, -1, ""},
    {"SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior src/x.cpp:1:2", LineKind::SanitizerReport, -1, ""},
    {"Tracer caught signal 11: addr=0x0 pc=0x0 sp=0x0", LineKind::SanitizerReport, -1, ""},
    {"GL_INVALID_ENUM", LineKind::GlError, -1, ""},
    {"GL_INVALID_VALUE\r", LineKind::GlError, -1, ""},
    {"GGL_INVALID_OPERATION", LineKind::GlError, -1, ""},
    {"GL_OUT_OF_MEMORY", LineKind::GlError, -1, ""},
    {"GL_STACK_UNDERFLOW", LineKind::GlError, -1, ""},
    // A message printed without a line break carries the next line's start.
    {"Textur dust1.tga konnte nicht geladen werdenGL_STACK_OVERFLOW", LineKind::GlError, -1, ""},
    {"player 1 hat item aufgenommen", LineKind::ItemTaken, 1, ""},
    {"player 0 hat item aufgenommen", LineKind::ItemTaken, 0, ""},
    {"PLAYER 0 HAT GEWONNEN - GAME OVER", LineKind::Winner, 0, ""},
    {"PLAYER 1 HAT GEWONNEN - GAME OVER", LineKind::Winner, 1, ""},
    {"NOBODY HAT GEWONNEN - GAME OVER", LineKind::Draw, -1, ""},
    {"player 1 put back at its start", LineKind::PutBack, 1, ""},
    {"player 0 put back at its start\r", LineKind::PutBack, 0, ""},
    {"new model data/buggy.ms3d", LineKind::RoverModel, -1, "data/buggy.ms3d"},
    {"model exists data/scout.ms3d", LineKind::RoverModel, -1, "data/scout.ms3d"},
    // Noise and the game's other lines.
    {"player 1 hat 3 Punkte", LineKind::Other, -1, ""},
    {"player 0 wurde durch item abgeschossen - aua", LineKind::Other, -1, ""},
    {"NOBODY HAT GEWONNEN", LineKind::Other, -1, ""},
    {"player 0 put back at its", LineKind::Other, -1, ""},
    {"AL lib: (EE) alc_cleanup: 1 device not closed", LineKind::Other, -1, ""},
    {"ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default", LineKind::Other, -1, ""},
    {"Ready for GLSL", LineKind::Other, -1, ""},
    {"GL_INVALID_ENUM is what the shader log names", LineKind::Other, -1, ""},
    {"new model ", LineKind::Other, -1, ""},
    {"", LineKind::Other, -1, ""},
};

// EXPECT rather than ASSERT lets every row run after one fails. Streaming the line into each check
// names the row that failed.
TEST(ConsoleScan, SortsTheLinesOfTheGameAndItsRuntimes) {
    for (const Case& c : kCases) {
        const ConsoleLine seen = scanLine(c.line);
        EXPECT_EQ(seen.kind, c.kind) << c.line;
        EXPECT_EQ(seen.player, c.player) << c.line;
        EXPECT_EQ(seen.model, c.model) << c.line;
    }
}

}  // namespace

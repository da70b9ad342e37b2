// The game's sounds, each synthesised from its own seed. Effects and engine loops are mono
// 22050 Hz; the match's drum loop is stereo 22050 Hz and the menu tune stereo 44100 Hz.
#pragma once

#include "audio_dsp.h"

namespace content {
namespace audio {

constexpr int kEffectRate = 22050;
constexpr int kMenuRate = 44100;

Samples ballLaunch();
Samples aimedShot();
Samples beamerSweep();
Samples mineDrop();
Samples itemHit();
Samples shieldHum();
Samples roverBump();

// Engine idles: a low rumble at rest pitch that the game speeds up 2 to 6 times in motion.
Samples scoutEngine();
Samples buggyEngine();
Samples crawlerEngine();

Stereo drumLoop();
Stereo menuTune();

}  // namespace audio
}  // namespace content

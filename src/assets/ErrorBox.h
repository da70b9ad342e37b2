// The native error box: a modal message with a caption, a text and an error icon, shown
// when a model cannot be loaded.
//
// With no display (DISPLAY unset or empty) or with the environment variable
// ROVER_RUMBLE_NO_DIALOGS set (tests, CI, scripted runs), and whenever the box cannot be
// shown, the caption and text go to the console as "caption: text" and nothing blocks.
#pragma once

void showErrorBox(const char* text, const char* caption);

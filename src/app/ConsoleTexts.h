// What the game says on its console, where the text is fixed: the design's own lines (German
// and typing included: "to many", "Textur", "fmod") and the few of ours that the soak driver
// and the tests read back. Players, scripts and tests know these lines byte for byte; change
// none of them to read better. Lines that only explain a refused file are written where the
// file is read.
//
// Each text is a printf format, and the compiler checks the arguments against it as if it
// were written at the call.
#pragma once

namespace console {

// --- Start-up ---------------------------------------------------------------------------

inline constexpr char kModeNotAvailable[] = "The selected mode is not available\n";
inline constexpr char kGlslReady[] = "Ready for GLSL\n";
inline constexpr char kNoGlsl[] = "No GLSL support\n";
inline constexpr char kNoSound[] = "[ERROR] Could not initialise fmod\n";

// --- Files ------------------------------------------------------------------------------

// An option file without the key: key, file name.
inline constexpr char kOptionNotFound[] = "Option \"%s\" not found in \"%s\".\n";
// A TGA file that will not load: its path. No line break: the caller goes on on that line.
inline constexpr char kTextureNotFound[] = "Texture %s not found!";
// A texture the cache or the dust could not make, the terrain's sand: the file's name. No
// line break either.
inline constexpr char kTextureNotLoaded[] = "Textur %s konnte nicht geladen werden";
// A sound file that cannot be read.
inline constexpr char kSoundNotOpened[] = "[ERROR] could not open file\n";
// A model shared through the match's cache: the name it is known by.
inline constexpr char kModelExists[] = "model exists %s\n";
inline constexpr char kNewModel[] = "new model %s\n";
// The message box for a model that will not load (an item's adds a backslash and its file).
inline constexpr char kModelNotLoaded[] = "Couldn't load the model data";
inline constexpr char kErrorCaption[] = "Error";

// --- A match ----------------------------------------------------------------------------

inline constexpr char kTooManyPlayers[] = "to many players for this map\n";
// Player numbers from 0.
inline constexpr char kItemTaken[] = "player %d hat item aufgenommen\n";
inline constexpr char kItemHit[] = "player %d wurde durch item abgeschossen - aua\n";
inline constexpr char kPointsLeft[] = "player %d hat %d Punkte\n";
inline constexpr char kWinner[] = "PLAYER %d HAT GEWONNEN - GAME OVER\n";
// Ours: the last two went out together (or the one player of a match for one).
inline constexpr char kDraw[] = "NOBODY HAT GEWONNEN - GAME OVER\n";
// Ours: a rover that could not go on was put back (the soak counts them).
inline constexpr char kPutBack[] = "player %d put back at its start\n";

// --- GL errors, one a frame by name ------------------------------------------------------

inline constexpr char kGlInvalidEnum[] = "GL_INVALID_ENUM";
inline constexpr char kGlInvalidValue[] = "GL_INVALID_VALUE";
inline constexpr char kGlInvalidOperation[] = "GGL_INVALID_OPERATION";
inline constexpr char kGlStackOverflow[] = "GL_STACK_OVERFLOW";
inline constexpr char kGlStackUnderflow[] = "GL_STACK_UNDERFLOW";
inline constexpr char kGlOutOfMemory[] = "GL_OUT_OF_MEMORY";
inline constexpr const char* kGlErrors[] = {kGlInvalidEnum,   kGlInvalidValue,   kGlInvalidOperation,
                                            kGlStackOverflow, kGlStackUnderflow, kGlOutOfMemory};

}  // namespace console

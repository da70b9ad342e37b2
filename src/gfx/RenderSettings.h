// The one graphics context of the program, shared by the menu and every match: detail
// switches from data/detail.opt, the fixed GL state, the light colours (light 0 is a
// directional light fixed in the world, lights 1 to 4 are the players' headlights), the
// window size, the split-screen grid, and the per-player viewport and camera.
//
// `init` runs at start-up and on every return to the menu; it puts everything back, the
// polygon mode with the wireframe flag included, except a missing GLSL: once shaders are
// switched off with setShaders(false) no detail file turns them on again.
//
// The detail file's "realtime" switch (read without missing-key messages, so older files
// stay silent) tells the match how to pace its physics steps; see StepPacer.
#pragma once

#include <GL/glew.h>

// A viewport rectangle in window pixels, origin in the lower-left corner.
struct ViewportRect {
    int x;
    int y;
    int width;
    int height;
};

class RenderSettings {
public:
    // Holds the values of `init` but touches no GL state.
    RenderSettings();

    void init();
    void setWindowSize(int width, int height);
    void setPlayerCount(int n);

    void setViewport(int player) const;
    void setCamera(const float eye[3], const float center[3], const float up[3]) const;

    void scaleLights(float factor);
    bool toggleWireframe();

    void setShaders(bool on);
    bool useShaders() const { return shaders != 0; }
    bool isWireframe() const { return wireframe != 0; }
    // The match runs its steps at a steady pace of the wall clock ("realtime" 1).
    bool useRealtime() const { return realtime != 0; }

    GLenum getLight(int player) const;
    int getViewportWidth() const { return width / columns; }
    int getViewportHeight() const { return height / rows; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // The rectangle that setViewport gives to a player.
    ViewportRect viewportFor(int player) const;
    // Aspect ratio of one view, as setCamera passes it to the projection.
    float getAspect() const;
    // Vertical view angle in degrees: narrower the farther the looked-at point is along y,
    // but never below kNarrowestView (a zero or negative angle leaves no picture or turns
    // it upside down).
    static constexpr float kWidestView = 30.0f;
    static constexpr float kNarrowestView = 1.0f;
    static float fieldOfView(const float eye[3], const float center[3]);

private:
    void resetFields();
    void passLight0Colours() const;
    void passSpotColours(GLenum light) const;

    int width;
    int height;
    int columns;
    int rows;
    GLenum lights[4];
    float light0Ambient[4];
    float light0Diffuse[4];
    float light0Specular[4];
    float light0Position[4];
    float spotAmbient[4];
    float spotDiffuse[4];
    float spotSpecular[4];
    int shaders;
    int wireframe;
    int realtime;
    bool shadersAllowed;  // false for the rest of the run once the machine lacks GLSL
};

// The graphics context: fixed GL state, lights, split-screen viewports and the camera.

#include "gfx/RenderSettings.h"

#include "config/OptionFile.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void copy4(float* to, float a, float b, float c, float d) {
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

void scale4(float* colour, float factor) {
    for (int i = 0; i < 4; ++i) colour[i] *= factor;
}

}  // namespace

// Shaders and realtime stay off until init reads the detail file; shadersAllowed starts true so
// the first init may turn shaders on.
RenderSettings::RenderSettings() : shaders(0), realtime(0), shadersAllowed(true) { resetFields(); }

// Everything `init` sets without GL, apart from the shader switch.
void RenderSettings::resetFields() {
    wireframe = 0;
    width = 800;
    height = 600;
    columns = 1;
    rows = 2;
    const GLenum spots[4] = {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4};
    std::memcpy(lights, spots, sizeof lights);
    copy4(light0Ambient, 0.4f, 0.4f, 0.4f, 1.0f);
    copy4(light0Diffuse, 0.05f, 0.05f, 0.05f, 1.0f);
    copy4(light0Specular, 0.5f, 0.5f, 0.5f, 0.0f);
    // With w = 0, light 0 is a direction, towards (2, 3, 1), not a point.
    copy4(light0Position, 2.0f, 3.0f, 1.0f, 0.0f);
    copy4(spotAmbient, 0.1f, 0.1f, 0.1f, 1.0f);
    copy4(spotDiffuse, 1.0f, 1.0f, 0.7f, 1.0f);
    copy4(spotSpecular, 0.1f, 0.1f, 0.1f, 1.0f);
}

void RenderSettings::init() {
    OptionFile detail("data/detail.opt");
    detail.setReportMissing(true);
    detail.find("shaders");
    // Shaders come on only when they are still allowed and the file's value is not 0.
    shaders = (shadersAllowed && detail.getInt() != 0) ? 1 : 0;
    detail.setReportMissing(false);
    // A missing key leaves realtime at 0 without a message.
    realtime = detail.find("realtime") && detail.getInt() != 0 ? 1 : 0;

    // This also resets size and grid (800 x 600, 1 x 2), so setWindowSize and setPlayerCount have
    // to come after each init.
    resetFields();
    glPolygonMode(GL_FRONT, GL_FILL);  // the wireframe flag is 0 again

    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    passLight0Colours();
    // Passed under whatever modelview is current now; setCamera passes it again for each view.
    glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
    for (GLenum light : lights) {
        passSpotColours(light);
        // A 90 degree cutoff lights the whole half-space in front of the lamp; exponent 6 dims it
        // towards the edge.
        glLightf(light, GL_SPOT_CUTOFF, 90.0f);
        glLightf(light, GL_SPOT_EXPONENT, 6.0f);
        glDisable(light);  // a rover switches its own light on
    }

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMatrixMode(GL_MODELVIEW);
}

void RenderSettings::passLight0Colours() const {
    glLightfv(GL_LIGHT0, GL_AMBIENT, light0Ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0Diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light0Specular);
}

void RenderSettings::passSpotColours(GLenum light) const {
    glLightfv(light, GL_AMBIENT, spotAmbient);
    glLightfv(light, GL_DIFFUSE, spotDiffuse);
    glLightfv(light, GL_SPECULAR, spotSpecular);
}

void RenderSettings::setWindowSize(int w, int h) {
    width = w;
    height = h;
}

void RenderSettings::setPlayerCount(int n) {
    // 1 player gets the whole window, 2 get one column of two views, and any other count, 0 or
    // negative included, gets a 2 x 2 grid.
    if (n == 1) {
        columns = 1;
        rows = 1;
    } else if (n == 2) {
        columns = 1;
        rows = 2;
    } else {
        columns = 2;
        rows = 2;
    }
}

// The upper views start one pixel below the window's top edge.
ViewportRect RenderSettings::viewportFor(int player) const {
    const int w = getViewportWidth();
    const int h = getViewportHeight();
    // For example, 800 x 600 in one column of two rows gives h = 300 and top = 299, and player 1
    // starts at y = 0.
    const int top = height - h - 1;
    // Right views end at the window's right edge: at 801 wide, w = 400 and right = 401.
    const int right = width - w;
    switch (player) {
        case 0: return {0, top, w, h};
        case 1: return columns == 1 ? ViewportRect{0, 0, w, h} : ViewportRect{right, top, w, h};
        case 2: return {0, 0, w, h};
        case 3: return {right, 0, w, h};
        default: return {0, 0, w, h};
    }
}

void RenderSettings::setViewport(int player) const {
    const ViewportRect r = viewportFor(player);
    glViewport(r.x, r.y, r.width, r.height);
}

float RenderSettings::getAspect() const {
    return static_cast<float>(getViewportWidth()) / static_cast<float>(getViewportHeight());
}

float RenderSettings::fieldOfView(const float eye[3], const float center[3]) {
    // Eye y 10 and centre y 30 give 30 - 20 / 2 = 20 degrees; a gap of 58 or more ends at 1.
    const float angle = kWidestView - std::fabs(eye[1] - center[1]) / 2.0f;
    return std::clamp(angle, kNarrowestView, kWidestView);
}

void RenderSettings::setCamera(const float eye[3], const float center[3], const float up[3]) const {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Nothing nearer than 1 or farther than 50 units from the eye is drawn.
    gluPerspective(fieldOfView(eye, center), getAspect(), 1.0, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], center[0], center[1], center[2], up[0], up[1], up[2]);
    // Light 0 is a direction in world coordinates: pass it again under the new view.
    glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
}

void RenderSettings::scaleLights(float factor) {
    // Scaling compounds, alpha included: two calls with 0.5 leave a quarter until init resets the
    // colours.
    for (float* colour : {light0Ambient, light0Diffuse, light0Specular, spotAmbient, spotDiffuse, spotSpecular}) {
        scale4(colour, factor);
    }
    passLight0Colours();
    // GL keeps its own copy of light colours, so the scaled arrays reach the lights only when
    // passed again.
    for (GLenum light : lights) passSpotColours(light);
}

bool RenderSettings::toggleWireframe() {
    wireframe = wireframe ? 0 : 1;
    glPolygonMode(GL_FRONT, wireframe ? GL_LINE : GL_FILL);
    return wireframe != 0;
}

void RenderSettings::setShaders(bool on) {
    shadersAllowed = on;
    shaders = on ? 1 : 0;
}

// An index outside 0 to 3 falls back to player 0's light.
GLenum RenderSettings::getLight(int player) const { return (player >= 0 && player < 4) ? lights[player] : lights[0]; }

// The menu's screens: full-window pictures drawn as textured rectangles in pixel
// coordinates, and the turning previews drawn into sub-viewports under a fixed camera.
// The map screen is laid out on a 1024 x 768 grid and stretched with the window (its
// aspect is not kept); the rover screen is laid out in fractions of the window. Pixel
// values are truncated toward zero.
//
// On leaving, the viewport and matrices are those of the last view set, blending is off
// and texturing and light 0 are on; the rover screen also leaves the depth test on.
#include "menu/Menu.h"

#include "gfx/RenderSettings.h"
#include "gfx/TexturedQuad.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int pixels(float value) { return static_cast<int>(value); }

// The previews stand in a brighter light than a match's views: they are small, seen against
// a black sky, and must show the ground's relief at a glance. Light 0 gets this ambient
// colour while a preview draws and has its own back afterwards.
constexpr GLfloat kPreviewAmbient[4] = {1.45f, 1.45f, 1.45f, 1};

void brightenLight0() {
    glPushAttrib(GL_LIGHTING_BIT);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kPreviewAmbient);
}

void restoreLight0() { glPopAttrib(); }

// A preview rover is shown 12 times its size, unless its reach (half the diagonal of its
// footprint with the wheels) would take it out of its frame as it turns: a larger rover
// is shrunk to this reach. It is lifted by half a wheel radius, so its wheels, which hang
// below the chassis centre, clear the frame's lower edge.
constexpr float kPreviewRoverScale = 12;
constexpr float kPreviewRoverReach = 15.5f;

void placePreviewRover(const Rover& rover) {
    const float r = rover.getWheelRadius();
    const float reach = std::hypot(rover.getLength() + 2 * r, rover.getWidth() + r) / 2;
    const float scale = reach > 0 ? std::min(kPreviewRoverScale, kPreviewRoverReach / reach) : kPreviewRoverScale;
    glScalef(scale, scale, scale);
    glTranslatef(0, 0, r / 2);
}

// A line of text in the toolkit's bitmap font, centred on x, leaving the depth buffer as it
// was. Only where the toolkit runs (the game and checks with a window); elsewhere nothing
// is drawn.
void drawCentredText(int x, int y, const char* text) {
    if (glutGet(GLUT_INIT_STATE) == 0) return;
    const auto* line = reinterpret_cast<const unsigned char*>(text);
    const int width = glutBitmapLength(GLUT_BITMAP_HELVETICA_18, line);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1.0f, 0.9f, 0.4f);
    glRasterPos2f(static_cast<float>(x - width / 2), static_cast<float>(y));
    glutBitmapString(GLUT_BITMAP_HELVETICA_18, line);
    glPopAttrib();
}

}  // namespace

// ---------------------------------------------------------------- layout

MenuRect Menu::mapPreviewRect(int width, int height) {
    const float w = static_cast<float>(width) / 1024.0f;
    const float h = static_cast<float>(height) / 768.0f;
    return {pixels(w * 250), pixels(h * 150), pixels(w * 700), pixels(h * 350)};
}

MenuRect Menu::lineUpTextPlace(int width, int height) {
    const MenuRect preview = mapPreviewRect(width, height);
    return {preview.x, preview.y + pixels(static_cast<float>(height) / 768.0f * 14), preview.width, 0};
}

Menu::RoverRow Menu::roverRow(int width, int height, int players, int row) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float r = h * 0.7f / static_cast<float>(players);
    const float bottom = h * 0.15f + static_cast<float>(row) * r;
    RoverRow layout;
    layout.label = {pixels(w * 0.1f), pixels(bottom + r * 0.3f), pixels(w * 0.2f), pixels(r * 0.2f)};
    layout.number = {pixels(w * 0.31f), pixels(bottom + r * 0.3f), pixels(w * 0.05f), pixels(r * 0.2f)};
    layout.frame = {pixels(w * 0.4f), pixels(bottom), pixels(w * 0.5f), pixels(r * 0.9f)};
    return layout;
}

// ---------------------------------------------------------------- building blocks

void Menu::setOverlayView() const {
    const int width = renderSettings->getWidth();
    const int height = renderSettings->getHeight();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The light is given after the camera, so it is a fixed direction in preview space.
void Menu::setPreviewView(int x, int y, int w, int h) const {
    glViewport(x, y, w, h);
    glLoadIdentity();
    gluLookAt(0, 35, 20, 0, 0, 0, 0, 0, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, static_cast<double>(w) / static_cast<double>(h), 1, 70);
    glMatrixMode(GL_MODELVIEW);
}

// Full emission shows the texture at its own brightness whatever the light does.
void Menu::drawQuad(int x, int y, int w, int h, float z, unsigned int texture) const {
    static const GLfloat kFullEmission[4] = {1, 1, 1, 0};
    glMaterialfv(GL_FRONT, GL_EMISSION, kFullEmission);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHT0);
    glEnable(GL_TEXTURE_2D);
    drawTexturedQuad(texture, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                     static_cast<float>(y + h), z);

    glEnable(GL_LIGHT0);
    glDisable(GL_BLEND);
}

// ---------------------------------------------------------------- screens

void Menu::draw() {
    switch (state) {
        case Title: drawTitle(); break;
        case MapSelect: drawMapSelection(); break;
        case RoverSelect: drawRoverSelection(); break;
        case Finished: break;
    }
}

void Menu::drawTitle() const {
    setOverlayView();
    drawQuad(0, 0, renderSettings->getWidth(), renderSettings->getHeight(), 0, textures[TitleTexture]);
}

// The picture lies at depth 0 of the overlay, in front of the whole preview: the terrain,
// and the line-up's name at the preview's foot, show only where the picture is transparent.
void Menu::drawMapSelection() const {
    const int width = renderSettings->getWidth();
    const int height = renderSettings->getHeight();
    const MenuRect view = mapPreviewRect(width, height);
    setPreviewView(view.x, view.y, view.width, view.height);
    if (previewTerrain && previewTerrain->getSize() > 0) {
        glRotatef(angle, 0, 0, 1);
        const float scale = 50.0f / previewTerrain->getSize();
        glScalef(scale, scale, scale);
        brightenLight0();
        previewTerrain->draw();
        restoreLight0();
    }
    setOverlayView();
    const MenuRect foot = lineUpTextPlace(width, height);
    drawCentredText(foot.x + foot.width / 2, foot.y, kLineUps[lineUp].name);
    drawQuad(0, 0, width, height, 0, textures[MapScreenTexture]);
}

// The rectangles are drawn without the depth test and leave the depth buffer clear, so
// the rovers are depth-tested only among themselves. Player 0 is the top row.
void Menu::drawRoverSelection() const {
    const int width = renderSettings->getWidth();
    const int height = renderSettings->getHeight();
    glDisable(GL_DEPTH_TEST);
    setOverlayView();
    drawQuad(0, 0, width, height, 0, textures[RoverScreenTexture]);
    for (int row = 0; row < playerCount; ++row) {
        const int player = playerCount - 1 - row;
        const RoverRow layout = roverRow(width, height, playerCount, row);
        const MenuRect& label = layout.label;
        const MenuRect& number = layout.number;
        const MenuRect& frame = layout.frame;
        drawQuad(label.x, label.y, label.width, label.height, 0.1f, textures[PlayerLabelTexture]);
        drawQuad(number.x, number.y, number.width, number.height, 0.1f, textures[NumberTexture1 + player]);
        drawQuad(frame.x, frame.y, frame.width, frame.height, 0.1f, textures[RoverFrameTexture]);
        if (isComputer(player)) drawCentredText(label.x + label.width / 2, label.y - 22, "computer");
    }
    glEnable(GL_DEPTH_TEST);

    for (int row = 0; row < playerCount; ++row) {
        const int player = playerCount - 1 - row;
        const MenuRect frame = roverRow(width, height, playerCount, row).frame;
        setPreviewView(frame.x, frame.y, frame.width, frame.height);
        if (!confirmed[player]) glRotatef(angle, 0, 0, 1);
        if (!previewRovers[player]) continue;
        placePreviewRover(*previewRovers[player]);
        previewRovers[player]->draw();
    }
}

// A match's picture: one view per person at the keyboard (or per computer when nobody is).
// Every view draws the whole scene under the chase camera of the player it follows, so with
// n views everything is drawn n times. Between the terrain and the rovers, the ground marks
// (GroundMarks.h) show who is who, where items lie and how high things fly.
#include "game/Game.h"

#include "app/FrameClock.h"
#include "game/GroundMarks.h"
#include "game/Player.h"
#include "game/Tuning.h"
#include "gfx/RenderSettings.h"
#include "items/Item.h"
#include "particles/ParticleSystem.h"
#include "rover/Rover.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>

namespace {

// The camera stands 10 units inside the terrain's low-y edge at height 22, level with its
// rover in x, and looks at the rover.
void setViewCamera(const Game& game, int p) {
    const Vec3 rover = game.getPlayer(p)->getRover()->getPosition();
    const float size = game.getTerrain() ? game.getTerrain()->getSize() : 0;
    const float center[3] = {rover.x, rover.y, rover.z};
    const float eye[3] = {rover.x, tuning::kCameraInset - size / 2, tuning::kCameraHeight};
    const float up[3] = {0, 1, 0};
    game.getRenderSettings()->setCamera(eye, center, up);
}

// `handOver`: each part goes to the rasteriser as soon as it is drawn (see Game::draw).
void drawView(const Game& game, int view, int p, bool handOver) {
    RenderSettings& settings = *game.getRenderSettings();
    const int count = game.getPlayerCount();
    const auto partDone = [handOver] {
        if (handOver) glFlush();
    };
    game.setUpView(view);
    if (game.getTerrain()) game.getTerrain()->draw();
    partDone();
    marks::drawGroundMarks();
    for (int i = 0; i < count; ++i) game.getPlayer(i)->getRover()->draw();
    partDone();
    for (int i = 0; i < game.getItemCount(); ++i) game.getItem(i)->draw();
    if (game.getParticles()) game.getParticles()->draw();
    partDone();
    game.getPlayer(p)->drawHud(settings.getViewportWidth(), settings.getViewportHeight());
    partDone();
}

}  // namespace

// Every rover's headlight is placed under this view's camera, so the lights stand where
// the rovers are in the world whichever view is drawn.
void Game::setUpView(int view) const {
    renderSettings->setViewport(view);
    setViewCamera(*this, getViewPlayer(view));
    for (int i = 0; i < playerCount; ++i) players[static_cast<size_t>(i)]->getRover()->updateHeadlight();
}

// The match's first frame is the one where the software rasteriser compiles a shader for
// every new combination of drawing state, on this thread, while its own threads wait for the
// frame's end. Flushed part by part, that frame is filled on those threads while the next
// part's shaders compile; later frames compile nothing and go to the rasteriser whole.
void Game::draw() {
    if (!renderSettings) return;
    marks::prepareGroundMarks(*this, frameClock ? frameClock->getTime() : 0);
    const bool handOver = !firstFrameDrawn;
    glPushMatrix();
    for (int view = 0; view < getViewCount(); ++view) drawView(*this, view, getViewPlayer(view), handOver);
    glPopMatrix();
    firstFrameDrawn = true;
}

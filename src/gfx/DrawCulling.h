// What a mesh (a block of the terrain, a model) can skip in one view, decided on its bounding
// box: being drawn at all (the box lies wholly outside the view), and the terrain shader's per-pixel
// headlight (the light cannot reach any point of the box). Both answers are conservative: a
// box they pass over may still be out of sight or out of reach, never the other way round,
// so a skipped block or light changes no pixel.
#pragma once

struct CullBox {
    float low[3];
    float high[3];
};

// True when every corner of the box (drawing coordinates, under the column-major modelview
// and projection matrices GL gives back) lies beyond the same plane of the view volume.
bool outsideView(const CullBox& box, const float modelview[16], const float projection[16]);

// The same under the GL context's current modelview and projection matrices.
bool outsideCurrentView(const CullBox& box);

// True when the headlight gives no point of the box any light: a light nobody has placed
// (w = 0), every point behind the lamp (the cone is cut off at 90 degrees), or every point
// at least `reach` away. Position and direction are in eye coordinates, as GL keeps a light.
bool beyondHeadlight(const CullBox& box, const float modelview[16], const float position[4], const float direction[3],
                     float reach);

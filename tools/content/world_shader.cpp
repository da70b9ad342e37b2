// The terrain shader: the sand's one pass with shaders on. It samples the sand, lights it
// as the fixed pipeline would (the ground's material under light 0, per vertex) and
// multiplies that by the night: a dim base with relief from a sun over the map, hollows
// darker than crests, steep faces darker and greyer than the sand around them (rock), and the
// players' headlights (lights 1 to 4) as bright cones on the sand, where a factor of 1 keeps
// the lit sand and less darkens it. The relief has to carry the landform on its own: the
// fixed lights light every slope almost alike.
//
// Rules the text must keep: the file is an option file whose two sources are multi-line
// texts, and a source line ending in a closing bracket would end its text early, so no line
// ends in one. GLSL cannot see whether a light is enabled; a light nobody has placed keeps
// its default directional position (w = 0), which is how absent players' lights are told
// apart from headlights (always positional).
#include "content.h"
#include "world_parts.h"

#include <string>

namespace content {
namespace {

// One cone: the fall-off is the headlights' spot exponent of 6 as products (pow would cost
// two transcendentals per light and pixel), the cut-off is their 90 degrees (nothing behind
// the lamp), and a light nobody has placed (w = 0) multiplies its share by 0 -- no branch,
// which a software rasteriser would run through for every pixel anyway.
const char* const kHeadlight = R"(const float headlightReach = 16.0;

vec3 headlight(gl_LightSourceParameters light, vec3 position, vec3 normal)
{
    vec3 fromLight = position - light.position.xyz;
    float squared = max(dot(fromLight, fromLight), 1.0e-6);
    float inverse = inversesqrt(squared);
    float dist = squared * inverse;
    float along = max(dot(fromLight, light.spotDirection) * inverse, 0.0);
    float along2 = along * along;
    float cone = along2 * along2 * along2;
    float facing = clamp(0.3 - 2.0 * dot(normal, fromLight) * inverse, 0.0, 1.0);
    float reach = 1.0 - smoothstep(headlightReach * 0.3, headlightReach, dist);
    return light.diffuse.rgb * (cone * facing * reach * 1.2 * light.position.w);
}
)";

// Players 3 and 4 (matches of more than two) get their cones lit per vertex: the sand's grid
// is fine against a cone 16 units long, and the two lights per pixel that every view of a
// two-player match would pay for nothing are a fifth of a frame on a software rasteriser.
// The night is lit per vertex too, for the same reason.
const std::string kVertexShader = std::string(R"(#version 110
// Eye-space position and normal for the headlights of players 1 and 2, lit per pixel. The
// rest is lit per vertex and handed on as two colours: the sand's fixed light, and the night
// (relief, hollows and crests, rock) with the cones of players 3 and 4. The height is the
// vertex's height-file value, which the mesh passes as its y coordinate.
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;
varying vec3 fixedLight;

// The shading sun stands fixed over the map, in the north-west; the normal is the mesh's own
// (y up, in height-file units, so slopes come out steeper than they stand), and the sun sees
// it tilted twice as far again, so that the gentle dunes read as clearly as the cliffs.
const vec3 shadingSun = vec3(-0.45, 0.75, -0.48);
const vec3 hollowTint = vec3(0.70, 0.65, 0.62);
const vec3 crestTint = vec3(1.0, 0.98, 0.97);
const vec3 rockTint = vec3(0.62, 0.64, 0.70);
)") + kHeadlight + R"(
// What the fixed pipeline makes of the ground's material under the directional light 0
// alone: the material has no specular colour, and the normal goes in as transformed,
// unnormalised, as the pipeline takes it when normalising is off.
vec3 sandLight(vec3 normal)
{
    float diffuse = max(dot(normal, normalize(gl_LightSource[0].position.xyz)), 0.0);
    vec3 light = gl_FrontLightModelProduct.sceneColor.rgb + gl_FrontLightProduct[0].ambient.rgb;
    return clamp(light + diffuse * gl_FrontLightProduct[0].diffuse.rgb, 0.0, 1.0);
}

void main()
{
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 transformedNormal = gl_NormalMatrix * gl_Normal;
    eyeNormal = normalize(transformedNormal);
    fixedLight = sandLight(transformedNormal);
    vec3 up = normalize(gl_Normal);
    float sunlight = dot(normalize(up * vec3(2.0, 1.0, 2.0)), normalize(shadingSun));
    float relief = clamp(0.1 + 1.25 * sunlight, 0.3, 1.0);
    float t = smoothstep(-1.5, 3.5, gl_Vertex.y * 0.25);
    vec3 rock = mix(vec3(1.0), rockTint, smoothstep(0.12, 0.4, 1.0 - up.y));
    vertexLight = mix(hollowTint, crestTint, t) * rock * relief;
    vertexLight += headlight(gl_LightSource[3], eyePosition, eyeNormal);
    vertexLight += headlight(gl_LightSource[4], eyePosition, eyeNormal);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";

// Few varyings: a software rasteriser sets up each one for every triangle of every view.
const char* const kFragmentHead = R"(#version 110
// The sand on texture unit 0, lit, times the night: 1 keeps it, less darkens it.
uniform sampler2D sand;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;
varying vec3 fixedLight;
)";

const std::string kFragmentShader = std::string(kFragmentHead) + kHeadlight + R"(
void main()
{
    vec3 normal = normalize(eyeNormal);
    vec3 lit = vertexLight + headlight(gl_LightSource[1], eyePosition, normal);
    lit += headlight(gl_LightSource[2], eyePosition, normal);
    vec3 sandColour = texture2D(sand, gl_TexCoord[0].st).rgb * fixedLight;
    gl_FragColor = vec4(sandColour * min(lit, vec3(1.0)), 1.0);
}
)";

// The same for ground that neither headlight of players 1 and 2 can reach (the terrain
// tells that from each block's bounds and the reach above): both their shares are exactly
// 0 there, so leaving them out changes no pixel and saves most of the pixel's work.
const std::string kFragmentShaderUnlit = std::string(kFragmentHead) + R"(
void main()
{
    vec3 sandColour = texture2D(sand, gl_TexCoord[0].st).rgb * fixedLight;
    gl_FragColor = vec4(sandColour * min(vertexLight, vec3(1.0)), 1.0);
}
)";

// The same for ground that only one of them can reach (`lamp` is its GL light, 1 or 2): the
// other one's share is exactly 0 there.
const std::string kFragmentShaderOneLight = std::string(kFragmentHead) + R"(uniform int lamp;
)" + kHeadlight + R"(
void main()
{
    vec3 normal = normalize(eyeNormal);
    vec3 lit = vertexLight + headlight(gl_LightSource[lamp], eyePosition, normal);
    vec3 sandColour = texture2D(sand, gl_TexCoord[0].st).rgb * fixedLight;
    gl_FragColor = vec4(sandColour * min(lit, vec3(1.0)), 1.0);
}
)";

std::string shaderFileText() {
    return std::string("Rover Rumble terrain shader\n") +
           "GLSL 1.10 vertex and fragment program of the terrain's lit sand\n" + "vertex shader:[s:\n" + kVertexShader +
           "]\n" + "fragment shader:[s:\n" + kFragmentShader + "]\n" + "fragment shader with one headlight:[s:\n" +
           kFragmentShaderOneLight + "]\n" + "fragment shader beyond the headlights:[s:\n" + kFragmentShaderUnlit +
           "]\n";
}

}  // namespace

bool writeTerrainShader(const std::string& dir) { return writeFile(dir + "/terrain.shader", shaderFileText()); }

}  // namespace content

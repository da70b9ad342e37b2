Rover Rumble terrain shader
GLSL 1.10 vertex and fragment program of the terrain's multiplying second pass
vertex shader:[s:
#version 110
// Eye-space position and normal for the headlights of players 1 and 2, lit per pixel. The
// rest is lit per vertex and handed on as one colour: the night (relief, hollows and crests,
// rock) and the cones of players 3 and 4. The height is the vertex's height-file value,
// which the mesh passes as its y coordinate.
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;

// The shading sun stands fixed over the map, in the north-west; the normal is the mesh's own
// (y up, in height-file units, so slopes come out steeper than they stand), and the sun sees
// it tilted twice as far again, so that the gentle dunes read as clearly as the cliffs.
const vec3 shadingSun = vec3(-0.45, 0.75, -0.48);
const vec3 hollowTint = vec3(0.70, 0.65, 0.62);
const vec3 crestTint = vec3(1.0, 0.98, 0.97);
const vec3 rockTint = vec3(0.62, 0.64, 0.70);
const float headlightReach = 16.0;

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

void main()
{
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 up = normalize(gl_Normal);
    float sunlight = dot(normalize(up * vec3(2.0, 1.0, 2.0)), normalize(shadingSun));
    float relief = clamp(0.1 + 1.25 * sunlight, 0.3, 1.0);
    float t = smoothstep(-1.5, 3.5, gl_Vertex.y * 0.25);
    vec3 rock = mix(vec3(1.0), rockTint, smoothstep(0.12, 0.4, 1.0 - up.y));
    vertexLight = mix(hollowTint, crestTint, t) * rock * relief;
    vertexLight += headlight(gl_LightSource[3], eyePosition, eyeNormal);
    vertexLight += headlight(gl_LightSource[4], eyePosition, eyeNormal);
    gl_Position = ftransform();
}
]
fragment shader:[s:
#version 110
// Multiplies the sand: 1 keeps it, less darkens it.
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;
const float headlightReach = 16.0;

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

void main()
{
    vec3 normal = normalize(eyeNormal);
    vec3 lit = vertexLight + headlight(gl_LightSource[1], eyePosition, normal);
    lit += headlight(gl_LightSource[2], eyePosition, normal);
    gl_FragColor = vec4(min(lit, vec3(1.0)), 1.0);
}
]

Rover Rumble terrain shader
GLSL 1.10 vertex and fragment program of the terrain's lit sand
vertex shader:[s:
#version 110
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
]
fragment shader:[s:
#version 110
// The sand on texture unit 0, lit, times the night: 1 keeps it, less darkens it.
uniform sampler2D sand;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;
varying vec3 fixedLight;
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
    vec3 sandColour = texture2D(sand, gl_TexCoord[0].st).rgb * fixedLight;
    gl_FragColor = vec4(sandColour * min(lit, vec3(1.0)), 1.0);
}
]
fragment shader with one headlight:[s:
#version 110
// The sand on texture unit 0, lit, times the night: 1 keeps it, less darkens it.
uniform sampler2D sand;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;
varying vec3 fixedLight;
uniform int lamp;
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
    vec3 lit = vertexLight + headlight(gl_LightSource[lamp], eyePosition, normal);
    vec3 sandColour = texture2D(sand, gl_TexCoord[0].st).rgb * fixedLight;
    gl_FragColor = vec4(sandColour * min(lit, vec3(1.0)), 1.0);
}
]
fragment shader beyond the headlights:[s:
#version 110
// The sand on texture unit 0, lit, times the night: 1 keeps it, less darkens it.
uniform sampler2D sand;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 vertexLight;
varying vec3 fixedLight;

void main()
{
    vec3 sandColour = texture2D(sand, gl_TexCoord[0].st).rgb * fixedLight;
    gl_FragColor = vec4(sandColour * min(vertexLight, vec3(1.0)), 1.0);
}
]

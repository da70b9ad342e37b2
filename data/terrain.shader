Rover Rumble terrain shader
Second pass over the textured terrain: darkens the ground with height and light
vertex shader:[s:
#version 110
varying vec3 normal;
varying float height;
void main()
{
    normal = normalize(gl_NormalMatrix * gl_Normal);
    height = gl_Vertex.z;
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
]
fragment shader:[s:
#version 110
varying vec3 normal;
varying float height;
void main()
{
    vec3 toLight = normalize(gl_LightSource[0].position.xyz);
    float lit = 0.6 + 0.4 * max(dot(normalize(normal), toLight), 0.0);
    float shade = clamp(0.75 + height * 0.05, 0.5, 1.0);
    gl_FragColor = vec4(gl_Color.rgb * lit * shade, 0.5);
}
]

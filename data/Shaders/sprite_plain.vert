// Plain sprites: one colour per quad and straight texture coordinates, so only the two texture
// coordinates are interpolated per pixel; the colour stays flat.
uniform mat4 uViewProj;
in vec3 aPosition;
in vec4 aColor;
in vec3 aUV0;
flat out vec4 vColor;
out vec2 vUV0;
void main() {
  vColor = aColor;
  vUV0 = aUV0.xy;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}

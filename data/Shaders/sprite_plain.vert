// Plain sprites: one colour per quad and straight texture coordinates, so only the two texture
// coordinates are interpolated per pixel; the colour (tint included) stays flat.
//! default _Color 1 1 1 1
uniform mat4 uViewProj;
uniform vec4 _Color;
in vec3 aPosition;
in vec4 aColor;
in vec3 aUV0;
flat out vec4 vColor;
out vec2 vUV0;
void main() {
  vColor = aColor * _Color;
  vUV0 = aUV0.xy;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}

// Vertex stage of the cloudless atmosphere: the gradient coordinate is linear in the disc's
// radial set, so it is worked out per vertex and only clamped per pixel.
uniform mat4 uViewProj;
uniform float _GradientMultiplier;
in vec3 aPosition;
in vec4 aColor;
in vec3 aUV0;
out vec4 vColor;
out float vGradient;
void main() {
  vColor = aColor;
  vGradient = aUV0.y * (_GradientMultiplier + 1.0) - _GradientMultiplier;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}

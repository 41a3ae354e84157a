// Shared vertex stage: positions arrive in world space, so one matrix places everything.
uniform mat4 uViewProj;
in vec3 aPosition;
in vec4 aColor;
in vec3 aUV0;
in vec3 aUV1;
in vec2 aUV2;
out vec4 vColor;
out vec3 vUV0;
out vec3 vUV1;
out vec2 vUV2;
void main() {
  vColor = aColor;
  vUV0 = aUV0;
  vUV1 = aUV1;
  vUV2 = aUV2;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}

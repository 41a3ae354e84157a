// Sprites, text and lines use only set 0: a lean vertex stage keeps the others from being fetched.
uniform mat4 uViewProj;
in vec3 aPosition;
in vec4 aColor;
in vec3 aUV0;
out vec4 vColor;
out vec3 vUV0;
void main() {
  vColor = aColor;
  vUV0 = aUV0;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}

// Copies the source picture (post-processing pass without an effect).
uniform sampler2D _MainTex;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUV0.xy);
}

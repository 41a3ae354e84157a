// The atmosphere without its cloud band, drawn while the band is out of sight: the same sky as
// "atmosphere" there, with no cloud read per pixel.
uniform sampler2D _GradientTex;
in vec4 vColor;
in float vGradient;
out vec4 fragColor;
void main() {
  float g = clamp(vGradient, 0.0, 1.0);
  fragColor = texture(_GradientTex, vec2(g, g)) * vColor;
}

// Copies the source picture (post-processing pass without an effect), laid over the background
// the quad's vertex colours carry (transparent black when the camera has none): the picture is
// premultiplied, as alpha blending onto a transparent start leaves it.
uniform sampler2D _MainTex;
in vec4 vColor;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  vec4 w = texture(_MainTex, vUV0.xy);
  fragColor = w + (1.0 - w.a) * vColor;
}

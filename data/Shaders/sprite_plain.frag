// Plain sprites: texture x the quad's tinted colour, without the projective divide of "sprite".
uniform sampler2D _MainTex;
flat in vec4 vColor;
in vec2 vUV0;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUV0) * vColor;
}

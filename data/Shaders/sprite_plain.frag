// Plain sprites: texture x quad colour x tint, without the projective divide of "sprite".
//! default _Color 1 1 1 1
uniform sampler2D _MainTex;
uniform vec4 _Color;
flat in vec4 vColor;
in vec2 vUV0;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUV0) * vColor * _Color;
}

// Sprites, text, lines and plain meshes: texture x vertex colour x tint. Texture coordinates may be
// projective (xy / (z + 1)).
//! default _Color 1 1 1 1
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec4 vColor;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUV0.xy / (vUV0.z + 1.0)) * vColor * _Color;
}

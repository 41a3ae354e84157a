// Part sprite meshes: the main texture (set 0) lit by the shade texture (set 1), both projective.
// The shade's grey level g lights the colour by 1 + (g - 0.5) x _Intensity: 0.5 leaves it as it
// is, and _Intensity 0 turns shading off (the map view). A missing shade that falls back to the
// main texture still gives soft shading.
//! default _Color 1 1 1 1
//! default _Intensity 1.45
uniform sampler2D _MainTex;
uniform sampler2D _ShadeTex;
uniform vec4 _Color;
uniform float _Intensity;
in vec4 vColor;
in vec3 vUV0;
in vec3 vUV1;
out vec4 fragColor;
void main() {
  vec4 base = texture(_MainTex, vUV0.xy / (vUV0.z + 1.0)) * vColor * _Color;
  vec4 shade = texture(_ShadeTex, vUV1.xy / (vUV1.z + 1.0));
  float grey = dot(shade.rgb, vec3(0.299, 0.587, 0.114));
  float light = max(1.0 + (grey - 0.5) * _Intensity * shade.a, 0.0);
  fragColor = vec4(base.rgb * light, base.a);
}

// Post-processing: mixes the picture towards a colour and scales its brightness (screen flashes,
// fades, the menu backdrop's dimming).
//! default _Color 1 1 1 0
//! default _Brightness 1
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Brightness;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUV0.xy);
  fragColor = vec4(mix(c.rgb * _Brightness, _Color.rgb, _Color.a), 1.0);
}

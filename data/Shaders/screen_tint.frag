// Post-processing: mixes the picture towards a colour and scales its brightness (screen flashes,
// fades, the menu backdrop's dimming). The picture is first laid over the background in the quad's
// vertex colours (transparent black when the camera has none), as blit does.
//! default _Color 1 1 1 0
//! default _Brightness 1
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Brightness;
in vec4 vColor;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  vec4 w = texture(_MainTex, vUV0.xy);
  vec3 c = w.rgb + (1.0 - w.a) * vColor.rgb;
  fragColor = vec4(mix(c * _Brightness, _Color.rgb, _Color.a), 1.0);
}

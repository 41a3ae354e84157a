// Post-processing colour grading of the flight view: a colour multiplier, a hue shift in degrees,
// saturation (0 grey, 1 unchanged) and contrast around middle grey. The defaults change nothing.
//! default _Hue 0
//! default _Saturation 1
//! default _Contrast 1
//! default _Multiplier 1 1 1 1
uniform sampler2D _MainTex;
uniform float _Hue;
uniform float _Saturation;
uniform float _Contrast;
uniform vec4 _Multiplier;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  vec3 c = texture(_MainTex, vUV0.xy).rgb * _Multiplier.rgb;
  // Hue: rotation about the grey axis.
  float a = radians(_Hue);
  vec3 k = vec3(0.57735);
  float cs = cos(a);
  c = c * cs + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cs);
  float lum = dot(c, vec3(0.3, 0.59, 0.11));
  c = mix(vec3(lum), c, _Saturation);
  c = (c - 0.5) * _Contrast + 0.5;
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}

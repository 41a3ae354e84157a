// Atmosphere picture: a disc from the body's centre (set 0: x the rim vertex index, y 0 at the
// centre and 1 at the top of the atmosphere). The gradient runs from the surface (0) to the top
// (1); it may be a strip in either direction. The cloud band starts _CloudStartY gradient heights
// up, is 1/_CloudSizeY of the disc thick, repeats _CloudSizeX times per _RimVertices rim vertices
// and drifts by _PosX.
//! default _RimVertices 64
//! default _Alpha 0
uniform sampler2D _GradientTex;
uniform sampler2D _CouldTex;
uniform float _GradientMultiplier;
uniform float _CloudStartY;
uniform float _CloudSizeY;
uniform float _CloudSizeX;
uniform float _Alpha;
uniform float _PosX;
uniform float _RimVertices;
in vec4 vColor;
in vec3 vUV0;
out vec4 fragColor;
void main() {
  float r = vUV0.y;
  float g = clamp(r * (_GradientMultiplier + 1.0) - _GradientMultiplier, 0.0, 1.0);
  vec4 sky = texture(_GradientTex, vec2(g, g));
  float around = vUV0.x / (max(r, 1e-6) * max(_RimVertices, 1.0));
  float v = _CloudSizeY * (r - _CloudStartY / (_GradientMultiplier + 1.0));
  vec4 cloud = texture(_CouldTex, vec2(around * _CloudSizeX + _PosX, v));
  float c = (v >= 0.0 && v <= 1.0) ? cloud.a * _Alpha : 0.0;
  fragColor = vec4(mix(sky.rgb, cloud.rgb, c), max(sky.a, c)) * vColor;
}

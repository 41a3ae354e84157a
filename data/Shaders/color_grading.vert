// Colour grading as one affine map: multiplier, hue rotation about the grey axis, saturation and
// contrast are each linear in the colour (contrast adds an offset), so the vertex stage folds them
// into a matrix and an offset once, and each pixel pays one matrix product.
//! default _Hue 0
//! default _Saturation 1
//! default _Contrast 1
//! default _Multiplier 1 1 1 1
uniform mat4 uViewProj;
uniform float _Hue;
uniform float _Saturation;
uniform float _Contrast;
uniform vec4 _Multiplier;
in vec3 aPosition;
in vec4 aColor;
in vec3 aUV0;
out vec4 vColor;
out vec2 vUV0;
flat out mat3 vGrade;
flat out vec3 vOffset;
void main() {
  float a = radians(_Hue);
  float cs = cos(a);
  vec3 k = vec3(0.57735);
  // c cos a + (k x c) sin a + k (k . c)(1 - cos a), as a matrix (columns).
  mat3 turn = mat3(0.0, k.z, -k.y, -k.z, 0.0, k.x, k.y, -k.x, 0.0);
  mat3 hue = cs * mat3(1.0) + sin(a) * turn + (1.0 - cs) * outerProduct(k, k);
  // mix(luminance, c, s): every row adds (1 - s) times the luminance weights.
  mat3 saturation = _Saturation * mat3(1.0) + (1.0 - _Saturation) * outerProduct(vec3(1.0), vec3(0.3, 0.59, 0.11));
  mat3 multiplier = mat3(_Multiplier.r, 0.0, 0.0, 0.0, _Multiplier.g, 0.0, 0.0, 0.0, _Multiplier.b);
  vGrade = _Contrast * saturation * hue * multiplier;
  vOffset = vec3(0.5 - 0.5 * _Contrast);
  vColor = aColor;
  vUV0 = aUV0.xy;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
